// The main window's layout (the children by client size, the frame in the
// picture, the smallest size, the remembered place), full-screen mode and
// the keys that act on the selection.
#include "RecordingHarness.h"

#include "recorder/controls/GradientMenu.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/resources/resource.h"

#include <user/keys.h>

#include <algorithm>

namespace {

namespace ua = lintavo::user::automation;

class LayoutWindow : public CRavloDlg {
public:
    std::vector<LONG> drawn;
    std::vector<UINT> commands;
    bool peakGraphSelection = false;
    int peakGraphDeletes = 0;
    // Commands noted and not carried out (the file commands would open
    // their dialogs).
    bool swallowCommands = false;

    void DrawFrame(LONG frame) override { drawn.push_back(frame); }
    bool DeletePeakGraphSelection() override
    {
        if (!peakGraphSelection)
            return false;
        ++peakGraphDeletes;
        return true;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return swallowCommands ? TRUE : CRavloDlg::OnCommand(wParam, lParam);
    }
};

// The ids the layout places, each made a plain child of the window.
constexpr UINT kChildIds[] = { IDC_PEAK_GRAPH,
                               IDC_MODE,
                               IDC_STOP,
                               IDC_PLAY,
                               IDC_REC,
                               IDC_POSITION_SLIDER,
                               IDC_GOTO_BEGINNING,
                               IDC_STEP_BACK,
                               IDC_STEP_FORWARD,
                               IDC_GOTO_END,
                               IDC_POSITION_CAPTION,
                               IDC_CURRENT_TIME,
                               IDC_DURATION_CAPTION,
                               IDC_TOTAL_TIME,
                               IDC_VIDEO_PICTURE,
                               IDC_CATALOGUE,
                               IDC_WEBCAM,
                               IDC_QUIZ };

CRect ClientRectOf(HWND parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A menu item's text, from its record when the bar draws it.
std::string ItemText(HMENU menu, UINT command)
{
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!::GetMenuItemInfoA(menu, command, FALSE, &info))
        return "(none)";
    if ((info.fType & MFT_OWNERDRAW) && info.dwItemData)
        return std::string(reinterpret_cast<CGradientMenuData*>(info.dwItemData)->m_strText);
    char text[128] = {};
    ::GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

class MainWindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.WriteProfileString("Startup", nullptr, nullptr);
        window = std::make_unique<LayoutWindow>();
        ASSERT_TRUE(harness::CreatePlain(*window));
        for (UINT id : kChildIds)
            ::CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 10, 10,
                              window->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                              nullptr);
        window->SetWindowPos(nullptr, 20, 30, 800, 600, SWP_NOZORDER);
        window->ShowWindow(SW_SHOW);
        ua::Pump();
    }
    void TearDown() override
    {
        if (window->m_pFullScreenWnd)
            window->SetFullScreen(false);
        window->DestroyWindow();
        window.reset();
        app.WriteProfileString("Startup", nullptr, nullptr);
    }
    HWND Child(UINT id) { return ::GetDlgItem(window->GetSafeHwnd(), static_cast<int>(id)); }

    harness::ProfileApp app { "LintavoLayoutTests" };
    std::unique_ptr<LayoutWindow> window;
};

TEST_F(MainWindowLayout, EveryChildHasItsPlaceAndTheSideButtonsNeedAHeightOf300)
{
    struct Size {
        int width, height;
        bool sideButtons;
    };
    for (Size size :
         { Size { 700, 520, true }, Size { 1024, 700, true }, Size { 600, 299, false }, Size { 600, 300, true } }) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const int W = size.width, H = size.height;
        window->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(W, H));
        const std::pair<UINT, CRect> expected[] = {
            { IDC_PEAK_GRAPH, CRect(106, H - 94, W - 107, H - 50) },
            { IDC_MODE, CRect(31, H - 42, 69, H - 10) },
            { IDC_STOP, CRect(69, H - 42, 107, H - 10) },
            { IDC_PLAY, CRect(107, H - 42, 145, H - 10) },
            { IDC_REC, CRect(145, H - 42, 184, H - 10) },
            { IDC_POSITION_SLIDER, CRect(196, H - 42, W - 197, H - 11) },
            { IDC_GOTO_BEGINNING, CRect(W - 184, H - 42, W - 146, H - 10) },
            { IDC_STEP_BACK, CRect(W - 146, H - 42, W - 108, H - 10) },
            { IDC_STEP_FORWARD, CRect(W - 108, H - 42, W - 70, H - 10) },
            { IDC_GOTO_END, CRect(W - 70, H - 42, W - 31, H - 10) },
            { IDC_POSITION_CAPTION, CRect(36, H - 86, 91, H - 73) },
            { IDC_CURRENT_TIME, CRect(36, H - 71, 91, H - 58) },
            { IDC_DURATION_CAPTION, CRect(W - 96, H - 86, W - 31, H - 73) },
            { IDC_TOTAL_TIME, CRect(W - 96, H - 71, W - 31, H - 58) },
            { IDC_VIDEO_PICTURE, CRect(1, 0, W - 25, H - 100) },
            { IDC_CATALOGUE, CRect(W - 24, 1, W, 91) },
            { IDC_WEBCAM, CRect(W - 24, 91, W, 181) },
            { IDC_QUIZ, CRect(W - 24, 181, W, 271) },
        };
        for (auto [id, rect] : expected) {
            SCOPED_TRACE(id);
            EXPECT_EQ(ClientRectOf(window->GetSafeHwnd(), Child(id)), rect);
        }
        for (UINT id : { IDC_CATALOGUE, IDC_WEBCAM, IDC_QUIZ })
            EXPECT_EQ(::IsWindowVisible(Child(id)) != FALSE, size.sideButtons) << id;
    }
}

TEST_F(MainWindowLayout, TheFrameFitsThePictureWithoutEverGrowing)
{
    struct Row {
        const char* name;
        int pictureW, pictureH, frameW, frameH;
        int shownW, shownH, x, y;
    };
    const Row rows[] = {
        { "fits, centred", 400, 300, 200, 100, 200, 100, 100, 100 },
        { "equal", 400, 300, 400, 300, 400, 300, 0, 0 },
        { "wider: at the left, centred vertically", 400, 300, 800, 300, 400, 150, 0, 75 },
        { "taller: at the top, centred horizontally", 400, 300, 400, 600, 200, 300, 100, 0 },
        { "both larger, the height decides", 400, 300, 1000, 1000, 300, 300, 50, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::MoveWindow(Child(IDC_VIDEO_PICTURE), 0, 0, row.pictureW, row.pictureH, FALSE);
        window->m_iFrameWidth = row.frameW;
        window->m_iFrameHeight = row.frameH;
        window->FitFrameToPicture();
        EXPECT_EQ(window->m_iShownWidth, row.shownW);
        EXPECT_EQ(window->m_iShownHeight, row.shownH);
        EXPECT_EQ(window->m_ptImageOrigin, CPoint(row.x, row.y));
    }
}

TEST_F(MainWindowLayout, TheSmallestSizeAndTheRememberedPlace)
{
    MINMAXINFO info {};
    window->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(CPoint(info.ptMinTrackSize), CPoint(500, 470));

    // Sized: the window's rectangle is remembered in "Startup".
    window->SetWindowPos(nullptr, 40, 50, 640, 520, SWP_NOZORDER);
    ua::Pump();
    CRect r;
    window->GetWindowRect(&r);
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndXPos", -1), static_cast<UINT>(r.left));
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndYpos", -1), static_cast<UINT>(r.top));
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndWidth", -1), static_cast<UINT>(r.Width()));
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndHeight", -1), static_cast<UINT>(r.Height()));

    // Dragged: the proposed rectangle.
    RECT proposed { 70, 80, 700, 600 };
    window->SendMessage(WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndXPos", -1), 70u);
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndWidth", -1), 630u);
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndHeight", -1), 520u);

    // Minimised, the record, marker and snapshot keys go; restored, they
    // come back.
    const HWND self = window->GetSafeHwnd();
    window->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    for (int id : { 2, 4, 5 })
        EXPECT_FALSE(user::QueryHotKey(self, id, nullptr, nullptr)) << id;
    window->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    UINT modifiers = 0, key = 0;
    EXPECT_TRUE(user::QueryHotKey(self, 2, &modifiers, &key));
    EXPECT_EQ(key, static_cast<UINT>(VK_F2));
    EXPECT_TRUE(user::QueryHotKey(self, 4, &modifiers, &key));
    EXPECT_EQ(CPoint(modifiers, key), CPoint(MOD_ALT, 'M'));
    EXPECT_TRUE(user::QueryHotKey(self, 5, &modifiers, &key));
}

TEST_F(MainWindowLayout, FullScreenOnAndOffRestoresThePlaceTheStylesAndTheMenu)
{
    CRect before;
    window->GetWindowRect(&before);
    const DWORD style = window->GetStyle(), exStyle = window->GetExStyle();
    const HMENU menu = ::GetMenu(window->GetSafeHwnd());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemText(menu, CRavloDlg::kFullScreenCommand), "F&ull Screen");
    const HWND picture = Child(IDC_VIDEO_PICTURE);

    window->SendMessage(WM_COMMAND, CRavloDlg::kFullScreenCommand, 0);
    ua::Pump();
    ASSERT_NE(window->m_pFullScreenWnd, nullptr);
    const HWND full = window->m_pFullScreenWnd->GetSafeHwnd();
    EXPECT_EQ(::GetParent(picture), full);
    CRect fullClient, pictureRect;
    ::GetClientRect(full, &fullClient);
    ::GetClientRect(picture, &pictureRect);
    EXPECT_EQ(pictureRect.Size(), fullClient.Size());
    EXPECT_TRUE(window->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(window->GetExStyle() & WS_EX_TOPMOST);
    CRect strip, stripClient;
    window->GetWindowRect(&strip);
    window->GetClientRect(&stripClient);
    EXPECT_EQ(strip.TopLeft(), before.TopLeft());
    EXPECT_EQ(strip.Width(), before.Width());
    EXPECT_EQ(stripClient.Height(), CRavloDlg::kControlStripHeight + 17);
    EXPECT_EQ(ItemText(menu, CRavloDlg::kNonFullScreenCommand), "Non Full Screen");
    EXPECT_EQ(ItemText(menu, CRavloDlg::kFullScreenCommand), "(none)");
    // The strip keeps its height.
    MINMAXINFO info {};
    window->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.y, strip.Height());
    EXPECT_EQ(info.ptMaxTrackSize.y, strip.Height());
    // Sizing the strip does not become the remembered place.
    const UINT rememberedHeight = app.GetProfileInt("Startup", "initialWndHeight", 0);
    window->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(stripClient.Width(), stripClient.Height()));
    EXPECT_EQ(app.GetProfileInt("Startup", "initialWndHeight", 0), rememberedHeight);

    // Minimised, the full-screen picture goes with the window and comes back
    // with it.
    window->ShowWindow(SW_MINIMIZE);
    ua::Pump();
    EXPECT_FALSE(::IsWindowVisible(full));
    window->ShowWindow(SW_RESTORE);
    ua::Pump();
    EXPECT_TRUE(::IsWindowVisible(full));

    window->SendMessage(WM_COMMAND, CRavloDlg::kNonFullScreenCommand, 0);
    ua::Pump();
    EXPECT_EQ(window->m_pFullScreenWnd, nullptr);
    EXPECT_FALSE(::IsWindow(full));
    EXPECT_EQ(::GetParent(picture), window->GetSafeHwnd());
    CRect after;
    window->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(window->GetStyle() & ~WS_VISIBLE, style & ~WS_VISIBLE);
    EXPECT_EQ(window->GetExStyle() & ~WS_EX_TOPMOST, exStyle & ~WS_EX_TOPMOST);
    EXPECT_FALSE(window->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(ItemText(menu, CRavloDlg::kFullScreenCommand), "Full Screen");
    EXPECT_EQ(ItemText(menu, CRavloDlg::kNonFullScreenCommand), "(none)");
    CRect client;
    window->GetClientRect(&client);
    EXPECT_EQ(ClientRectOf(window->GetSafeHwnd(), picture), CRect(1, 0, client.Width() - 25, client.Height() - 100));
}

TEST_F(MainWindowLayout, HidingTheWindowClosesTheCompanionWindows)
{
    window->m_pCatalogDlg = new CWnd;
    window->m_pCatalogDlg->CreateEx(0, "Static", "catalogue", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    const HWND catalogue = window->m_pCatalogDlg->GetSafeHwnd();
    window->m_pQuizWizard = new CWnd; // never given a window
    window->ShowWindow(SW_HIDE);
    EXPECT_EQ(window->m_pCatalogDlg, nullptr);
    EXPECT_EQ(window->m_pQuizWizard, nullptr);
    EXPECT_FALSE(::IsWindow(catalogue));

    app.WriteProfileInt("Settings", "ShowCaptureTip", 0);
    window->ShowWindow(SW_SHOW);
    EXPECT_EQ(::GetMenuState(::GetMenu(window->GetSafeHwnd()), 32784, MF_BYCOMMAND) & MF_CHECKED, 0u);
    app.WriteProfileString("Settings", nullptr, nullptr);
    window->ShowWindow(SW_HIDE);
    window->ShowWindow(SW_SHOW);
    EXPECT_EQ(::GetMenuState(::GetMenu(window->GetSafeHwnd()), 32784, MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
}

class MainWindowKeys : public MainWindowLayout {
protected:
    void SetUp() override
    {
        MainWindowLayout::SetUp();
        window->m_iFrameWidth = 320;
        window->m_iFrameHeight = 240;
        overlay = new CBitmapOverlay;
        overlay->AddRef();
        overlay->SetPosition(100, 100);
        overlay->SetSize(50, 40);
        window->m_pSelectedOverlay = overlay;
        edit = ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, window->GetSafeHwnd(), nullptr,
                                 nullptr, nullptr);
    }
    void TearDown() override
    {
        window->m_pSelectedOverlay = nullptr;
        overlay->Release();
        BYTE none[256] = {};
        SetKeyboardState(none);
        MainWindowLayout::TearDown();
    }
    // The key as the message loop hands it to the window first.
    BOOL Key(UINT key, HWND focus)
    {
        ::SetFocus(focus);
        MSG msg { focus, WM_KEYDOWN, key, 0, 0, {} };
        return window->PreTranslateMessage(&msg);
    }
    CPoint Position()
    {
        LONG x = 0, y = 0;
        overlay->GetPosition(x, y);
        return CPoint(x, y);
    }
    void Shift(bool down)
    {
        BYTE keys[256] = {};
        if (down)
            keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        SetKeyboardState(keys);
    }

    CBitmapOverlay* overlay = nullptr;
    HWND edit = nullptr;
};

TEST_F(MainWindowKeys, ArrowsNudgeTheSelectedOverlayAndKeepTenPixelsInside)
{
    struct Row {
        const char* name;
        CPoint start;
        UINT key;
        bool shift;
        CPoint end;
    };
    const Row rows[] = {
        { "left by 1", { 100, 100 }, VK_LEFT, false, { 99, 100 } },
        { "right by 10 with the left Shift", { 100, 100 }, VK_RIGHT, true, { 110, 100 } },
        { "up by 10", { 100, 100 }, VK_UP, true, { 100, 90 } },
        { "down by 1", { 100, 100 }, VK_DOWN, false, { 100, 101 } },
        { "left stops at a right edge of 10", { -35, 0 }, VK_LEFT, true, { -40, 0 } },
        { "left past that point stays", { -45, 0 }, VK_LEFT, false, { -45, 0 } },
        { "right stops at a left edge of width - 10", { 305, 0 }, VK_RIGHT, true, { 310, 0 } },
        { "up stops at a bottom of 10", { 0, -25 }, VK_UP, true, { 0, -30 } },
        { "down stops at a top of height - 10", { 0, 229 }, VK_DOWN, true, { 0, 230 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        overlay->SetPosition(row.start.x, row.start.y);
        window->m_bProjectSaved = 1;
        window->drawn.clear();
        Shift(row.shift);
        EXPECT_TRUE(Key(row.key, window->GetSafeHwnd()));
        EXPECT_EQ(Position(), row.end);
        const bool moved = row.end != row.start;
        EXPECT_EQ(window->m_bProjectSaved, moved ? 0 : 1);
        EXPECT_EQ(window->drawn.size(), moved ? 1u : 0u);
    }

    // An overlay the user may not move takes the key and stays.
    Shift(false);
    overlay->SetPosition(100, 100);
    overlay->SetUserMovableAndSizable(FALSE);
    EXPECT_TRUE(Key(VK_LEFT, window->GetSafeHwnd()));
    EXPECT_EQ(Position(), CPoint(100, 100));
}

TEST_F(MainWindowKeys, DeleteGoesToThePeakGraphOrTheSelectionButNotFromAnEdit)
{
    window->swallowCommands = true;
    // On a button of the window: the selection's Delete command.
    EXPECT_TRUE(Key(VK_DELETE, Child(IDC_PLAY)));
    EXPECT_EQ(window->commands, (std::vector<UINT> { CRavloDlg::kDeleteSelectionCommand }));
    // A marker or snapshot selected in the peak graph goes first.
    window->commands.clear();
    window->peakGraphSelection = true;
    EXPECT_TRUE(Key(VK_DELETE, window->GetSafeHwnd()));
    EXPECT_EQ(window->peakGraphDeletes, 1);
    EXPECT_TRUE(window->commands.empty());

    // Typed into an edit, Delete and the arrows belong to the edit.
    // (The dialog manager hands them to the edit, whose notifications are
    // the only commands then.)
    window->commands.clear();
    Key(VK_DELETE, edit);
    Key(VK_LEFT, edit);
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(window->peakGraphDeletes, 1);
    EXPECT_EQ(std::count(window->commands.begin(), window->commands.end(), CRavloDlg::kDeleteSelectionCommand), 0);
    EXPECT_EQ(Position(), CPoint(100, 100));
    EXPECT_EQ(window->m_bProjectSaved, 1);

    // Without a selection an arrow is the dialog's.
    window->m_pSelectedOverlay = nullptr;
    Key(VK_LEFT, window->GetSafeHwnd());
    EXPECT_EQ(Position(), CPoint(100, 100));
}

TEST_F(MainWindowKeys, EnterAndEscapeCloseNothingAndTheAcceleratorsGiveCommands)
{
    window->SendMessage(WM_COMMAND, IDOK, 0);
    window->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ua::Pump();
    EXPECT_TRUE(::IsWindow(window->GetSafeHwnd()));
    EXPECT_TRUE(window->IsWindowVisible());

    ASSERT_NE(window->m_hAccel, nullptr);
    window->swallowCommands = true;
    // Without a project, Save (greyed from the start) and List Markers
    // (greyed as the menu is prepared) take no key.
    struct Row {
        UINT key;
        bool control, shift;
        UINT command;
    };
    const Row rows[]
        = { { 'O', true, false, 210 },         { 'N', true, false, 57600 },       { 'S', true, false, 0 },
            { 'M', true, false, 0 },           { VK_INSERT, true, false, 32806 }, { VK_DELETE, false, true, 32829 },
            { VK_INSERT, false, true, 32805 }, { VK_TAB, true, true, 32858 },     { VK_TAB, true, false, 32859 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        BYTE keys[256] = {};
        if (row.control)
            keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
        if (row.shift)
            keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        SetKeyboardState(keys);
        window->commands.clear();
        // Handled or not, the accelerator's command reaches the window.
        EXPECT_TRUE(Key(row.key, window->GetSafeHwnd()));
        EXPECT_EQ(window->commands, row.command ? std::vector<UINT> { row.command } : std::vector<UINT> {});
    }
}

} // namespace
