// The main window on its own template: the controls bound with their
// pictures, states, tips and colours, the menu's checks, the title, the
// command line, the first place on the screen, and the minimised window's
// icon.
#include "RecordingHarness.h"

#include "recorder/capture/RecModePopupMenu.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"

#include <user/sysmetrics.h>

#include <cstdlib>

namespace {

namespace ua = lintavo::user::automation;

// The main window with its blocking steps replaced: each override notes what it was asked and
// returns a prepared answer at once, so a test can drive a command to its end without a modal loop
// waiting for a user.
class InitNotingDlg : public harness::TestRavloDlg {
public:
    int startupDialogs = 0;
    std::vector<std::string> opened;
    // The Mode popup's answer: the item chosen, -1 a click beside it.
    int modeChoice = -1;
    BOOL modeOfferedSound = FALSE;
    // Filled while the popup would be open, so it tells the state in the middle of the Mode
    // command, which a test cannot see once the command has returned.
    bool recordKeyFreeUnderPopup = false;
    // The Rec button's questions are answered No.
    int questions = 0;
    INT_PTR RunModalDialog(CDialog&) override
    {
        // The dialog is counted but not shown. IDCANCEL ends the command that asked, so one click
        // normally adds one question.
        ++questions;
        return IDCANCEL;
    }
    INT_PTR RunModePopup(CRecModePopupMenu& popup, int, int) override
    {
        modeOfferedSound = popup.m_bAudio;
        // Windows refuses a key combination that is already registered, so success here means the
        // window has given up F2 for the time of the popup. The trial registration is dropped
        // again at once, otherwise the window could not take the key back afterwards.
        recordKeyFreeUnderPopup = ::RegisterHotKey(GetSafeHwnd(), 99, 0, VK_F2) != FALSE;
        ::UnregisterHotKey(GetSafeHwnd(), 99);
        // The choice is stored in the popup as well as expressed in the result: a row gives IDOK
        // with its number, while -1 gives IDCANCEL.
        popup.m_nChosen = modeChoice;
        return modeChoice >= 0 ? IDOK : IDCANCEL;
    }

protected:
    void RunStartupDialog() override { ++startupDialogs; }
    void OpenCommandLineProject(const CString& path) override { opened.emplace_back(path); }
};

// Opens the window afresh for each case on an empty profile. The members are destroyed in reverse
// order, so the window and the command line's text go before the application object.
class DialogInit : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    // The window is closed before the profile is cleared, so that anything stored on closing is
    // wiped too and cannot reach the next test.
    void TearDown() override
    {
        Close();
        Clear();
        // The pointer leads into the fixture's own string, which is destroyed before the
        // application object; it must not be left dangling.
        app.m_lpCmdLine = nullptr;
    }
    // A null entry name deletes the whole section, so settings written by an earlier row or test
    // fall back to their defaults.
    void Clear()
    {
        app.WriteProfileString("Settings", nullptr, nullptr);
        app.WriteProfileString("Startup", nullptr, nullptr);
    }
    // May be called repeatedly: an earlier window is closed first. A failed Create is reported but
    // does not stop the test, and the pointer returned is not null even then. The fixture keeps
    // ownership, so the pointer is valid until the next Open or Close.
    InitNotingDlg* Open(const char* commandLine = "")
    {
        Close();
        line = commandLine;
        // Set before Create, because the window reads the command line while it starts. The text
        // is kept in a member since the application stores just the pointer.
        app.m_lpCmdLine = line.data();
        window = std::make_unique<InitNotingDlg>();
        EXPECT_TRUE(window->Create(CRavloDlg::IDD));
        ua::Pump();
        return window.get();
    }
    void Close()
    {
        // Does nothing without a window. The handle is destroyed while the object is still whole,
        // so that the messages of its end reach the derived class; in the destructor they no
        // longer would.
        if (window) {
            window->DestroyWindow();
            window.reset();
        }
    }
    // Searches the submenus too. An item that is not there gives -1 as a UINT, which has every
    // flag set, so a test for a removed item must compare the whole value.
    UINT State(UINT command) const { return ::GetMenuState(::GetMenu(window->GetSafeHwnd()), command, MF_BYCOMMAND); }

    harness::ProfileApp app { "LintavoDialogInitTests" };
    std::string line;
    std::unique_ptr<InitNotingDlg> window;
    ScratchFolder folder { "dialog-init" };
};

TEST_F(DialogInit, TheControlsOfTheTemplateAreBoundInTheirFirstStates)
{
    InitNotingDlg* w = Open();
    struct Row {
        CWnd* control;
        UINT id;
        bool enabled;
    };
    // The states are those without a recording: what moves through or plays one is disabled, while
    // Rec and the three tool buttons can be used.
    const Row rows[] = {
        { &w->m_btnGotoEnd, IDC_GOTO_END, false },
        { &w->m_btnGotoBeginning, IDC_GOTO_BEGINNING, false },
        { &w->m_btnStepFwd, IDC_STEP_FORWARD, false },
        { &w->m_btnStepBack, IDC_STEP_BACK, false },
        { &w->m_lblPosition, IDC_POSITION_CAPTION, true },
        { &w->m_lblCurrentTime, IDC_CURRENT_TIME, true },
        { &w->m_lblDuration, IDC_DURATION_CAPTION, true },
        { &w->m_lblTotalTime, IDC_TOTAL_TIME, true },
        { &w->m_sliderPosition, IDC_POSITION_SLIDER, false },
        { &w->m_btnMode, IDC_MODE, false },
        { &w->m_btnStop, IDC_STOP, false },
        { &w->m_btnRec, IDC_REC, true },
        { &w->m_btnPlay, IDC_PLAY, false },
        { &w->m_btnCatalogue, IDC_CATALOGUE, true },
        { &w->m_btnWebcam, IDC_WEBCAM, true },
        { &w->m_btnQuiz, IDC_QUIZ, true },
        { w->m_pPeakGraph.get(), IDC_PEAK_GRAPH, true },
        { w->m_pEditingPicture.get(), IDC_VIDEO_PICTURE, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(row.control->GetSafeHwnd(), ::GetDlgItem(w->GetSafeHwnd(), static_cast<int>(row.id)));
        // Looks in the permanent map alone, so a control that was merely found by its id, without
        // being subclassed by its member, would fail here.
        EXPECT_EQ(CWnd::FromHandlePermanent(row.control->GetSafeHwnd()), row.control);
        EXPECT_EQ(row.control->IsWindowEnabled() != FALSE, row.enabled);
    }
    // Every button has its strip; Step Back and Step Forward repeat.
    for (CExploreButton* button :
         { &w->m_btnGotoEnd, &w->m_btnGotoBeginning, &w->m_btnStepFwd, &w->m_btnStepBack, &w->m_btnMode, &w->m_btnStop,
           &w->m_btnRec, &w->m_btnPlay, &w->m_btnCatalogue, &w->m_btnWebcam, &w->m_btnQuiz }) {
        EXPECT_NE(button->m_hBitmap, nullptr);
        EXPECT_EQ(button->m_bAutoRepeat, button == &w->m_btnStepBack || button == &w->m_btnStepFwd);
    }
    EXPECT_EQ(w->m_btnStepBack.m_nRepeatDelay, 600);
    EXPECT_EQ(w->m_btnStepFwd.m_nRepeatInterval, 150);
    EXPECT_NE(w->m_btnMode.m_pToolTip, nullptr);

    // The captions on black, the times on blue, all in white Arial.
    for (auto [label, background] :
         { std::pair { &w->m_lblPosition, RGB(0, 0, 0) }, std::pair { &w->m_lblDuration, RGB(0, 0, 0) },
           std::pair { &w->m_lblCurrentTime, RGB(1, 112, 186) }, std::pair { &w->m_lblTotalTime, RGB(1, 112, 186) } }) {
        EXPECT_EQ(label->m_crBackground, background);
        EXPECT_EQ(label->m_crText, RGB(255, 255, 255));
        // The handles are compared, not the look: the four labels share the one font the window
        // holds.
        EXPECT_EQ(label->GetFont()->GetSafeHandle(), w->m_pLabelFont->GetSafeHandle());
    }

    // The peak graph stands 106 pixels from the left, 44 high (its place
    // at other sizes is the layout's).
    CRect graph;
    // This gives screen coordinates; they are mapped to the client area below, as the two points
    // of the rectangle, before the left edge is checked.
    w->m_pPeakGraph->GetWindowRect(&graph);
    ::MapWindowPoints(nullptr, w->GetSafeHwnd(), reinterpret_cast<POINT*>(&graph), 2);
    EXPECT_EQ(graph.left, 106);
    EXPECT_EQ(graph.Height(), 44);

    CString title;
    w->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Untitled - Quorvane Lintavo");
    EXPECT_TRUE(w->GetExStyle() & WS_EX_ACCEPTFILES);
    EXPECT_NE(w->m_pPictureDropTarget, nullptr);
    EXPECT_TRUE(w->m_pEditingPicture->GetStyle() & WS_CLIPSIBLINGS);
    EXPECT_NE(w->m_hAccel, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(w->SendMessage(WM_QUERYDRAGICON)), w->m_hIcon);
    EXPECT_EQ(reinterpret_cast<HICON>(w->SendMessage(WM_GETICON, ICON_BIG)), w->m_hIcon);
}

TEST_F(DialogInit, TheMenuIsCheckedFromTheProfile)
{
    struct Row {
        const char* name;
        int showFrame, layered, captureTip;
    };
    // The first row writes nothing and so tests the defaults; the second turns each of the three
    // around.
    for (const Row& row : { Row { "defaults", 1, 0, 1 }, Row { "all switched", 0, 1, 0 } }) {
        SCOPED_TRACE(row.name);
        Clear();
        if (row.showFrame == 0) {
            app.WriteProfileInt("Settings", "ShowFlashingFrame", 0);
            app.WriteProfileInt("Settings", "CaptureLayeredWindows", 1);
            app.WriteProfileInt("Settings", "ShowCaptureTip", 0);
            // Ignored: the display offers no acceleration level to change.
            app.WriteProfileInt("Settings", "AutoDisableHwAcc", 1);
        }
        Open();
        ASSERT_NE(::GetMenu(window->GetSafeHwnd()), nullptr);
        EXPECT_EQ((State(32788) & MF_CHECKED) != 0, row.showFrame == 1);
        EXPECT_EQ((State(216) & MF_CHECKED) != 0, row.layered == 1);
        EXPECT_EQ((State(32784) & MF_CHECKED) != 0, row.captureTip == 1);
        // Both flags are masked together, so the item must be greyed and also unchecked, even in
        // the second round where the profile asks for it.
        EXPECT_EQ(State(32789) & (MF_CHECKED | MF_GRAYED), static_cast<UINT>(MF_GRAYED));
        EXPECT_TRUE(State(211) & MF_GRAYED);
        EXPECT_TRUE(State(220) & MF_GRAYED);
        EXPECT_FALSE(State(210) & MF_GRAYED);
        EXPECT_EQ(State(32791), static_cast<UINT>(-1)) << "removed";
        // The bar's items are drawn by the gradient menu.
        EXPECT_EQ(window->m_menu.m_hMenu, ::GetMenu(window->GetSafeHwnd()));
        EXPECT_TRUE(::GetMenuState(window->m_menu.m_hMenu, 0, MF_BYPOSITION) & MF_OWNERDRAW);
        // The window's end takes the menu with it.
        const HMENU bar = window->m_menu.m_hMenu;
        // Called directly instead of through Close, so that the object outlives its handle and its
        // menu member can still be looked at. The Close that follows then just deletes the object.
        window->DestroyWindow();
        EXPECT_FALSE(::IsMenu(bar));
        EXPECT_EQ(window->m_menu.m_hMenu, nullptr);
        Close();
    }
}

TEST_F(DialogInit, TheCommandLineOpensAProjectOrTheStartupDialog)
{
    struct Row {
        const char* name;
        const char* commandLine;
        // An entry that is not set counts as On: the first row expects the startup dialog.
        const char* showDialog; // null: not set
        int startupDialogs;
        std::vector<std::string> opened;
    };
    // Blanks and quotes around the argument are stripped, so a pair of empty quotes counts as no
    // argument. Blanks inside a path stay, and a project takes the place of the startup dialog.
    const Row rows[] = {
        { "empty", "", nullptr, 1, {} },
        { "blanks and quotes", "  \"\" ", "On", 1, {} },
        { "switched off", "", "Off", 0, {} },
        { "a project", " \"/home/me/My Project.ltpr\" ", nullptr, 0, { "/home/me/My Project.ltpr" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        if (row.showDialog)
            app.WriteProfileString("Startup", "ShowDialog", row.showDialog);
        InitNotingDlg* w = Open(row.commandLine);
        EXPECT_EQ(w->startupDialogs, row.startupDialogs);
        EXPECT_EQ(w->opened, row.opened);
        Close();
    }
}

TEST_F(DialogInit, TheFirstPlaceKeepsTheWindowOnTheScreen)
{
    // The work area is 28 pixels lower than the screen, which lets the rows tell which of the two
    // a rule uses.
    const CSize screen(1024, 768);
    const CRect work(0, 0, 1024, 740);
    struct Row {
        const char* name;
        CRect remembered;
        CRect place;
    };
    // A window too large for the work area on either axis gets all of it: 750 is over 740, though
    // under 768. One that fits but runs over an edge is centred on the screen on that axis alone:
    // (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84; the work area would have given 70. Negative
    // coordinates become 0 and the size is kept.
    const Row rows[] = {
        { "not remembered", CRect(), work },
        { "as remembered", CRect(10, 20, 810, 620), CRect(10, 20, 810, 620) },
        { "larger than the work area", CRect(0, 0, 1100, 700), work },
        { "taller than the work area", CRect(0, 0, 800, 750), work },
        { "past the right edge", CRect(500, 20, 1300, 620), CRect(112, 20, 912, 620) },
        { "past the bottom edge", CRect(10, 400, 810, 1000), CRect(10, 84, 810, 684) },
        { "negative coordinates", CRect(-30, -5, 770, 595), CRect(0, 0, 800, 600) },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CRavloDlg::InitialPlacement(row.remembered, screen, work), row.place) << row.name;

    // The remembered place from the profile.
    app.WriteProfileInt("Startup", "initialWndXPos", 40);
    app.WriteProfileInt("Startup", "initialWndYpos", 30);
    app.WriteProfileInt("Startup", "initialWndWidth", 600);
    app.WriteProfileInt("Startup", "initialWndHeight", 480);
    InitNotingDlg* w = Open();
    CRect rect;
    w->GetWindowRect(&rect);
    // The profile holds a size, not a far corner: 40 + 600 = 640 and 30 + 480 = 510. The display
    // must have room for this, or the window would be moved as in the rows above.
    EXPECT_EQ(rect, CRect(40, 30, 640, 510));
}

TEST_F(DialogInit, TheMainWindowAsItLooks)
{
    InitNotingDlg* w = Open();
    // A fixed place and size, so that the picture does not depend on the display's own size.
    w->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    w->ShowWindow(SW_SHOW);
    ua::Pump();
    CRect area;
    w->GetWindowRect(&area);
    std::string path = folder.path() + "/main_window.png";
    // Both variables are needed to write the picture into the source tree; otherwise it goes to
    // the scratch folder. The test checks that the picture could be saved, not what it shows.
    if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
        path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/app/tests/main_window.png";
    EXPECT_TRUE(display::Current().SaveScreenshot(path.c_str(), &area));
    // The corner pictures lie under the controls: the bottom-left one shows
    // left of the Mode button.
    HDC screen = ::GetDC(nullptr);
    // Read from the screen itself, 10 pixels in and 20 up from the corner. A plain dialog
    // background there would mean that the corner picture was not painted.
    const COLORREF corner = ::GetPixel(screen, area.left + 10, area.bottom - 20);
    ::ReleaseDC(nullptr, screen);
    EXPECT_NE(corner, ::GetSysColor(COLOR_3DFACE));
}

TEST_F(DialogInit, TheModeButtonChoosesTheNextRecordingsMode)
{
    InitNotingDlg* w = Open();
    struct Row {
        int choice;
        int soundOn;
        int mode; // m_iRecordMode after
        const char* caption;
    };
    // The rows build on each other: the last one cancels and must keep mode 0 from the row before.
    // Mode 3 appears with sound on and off, since there the setting changes the caption but not
    // the mode; in mode 0 it changes neither.
    const Row rows[] = {
        { 1, 1, 1, "Recording Mode (Audio only Overwrite)" },
        { 2, 1, 2, "Recording Mode (Audio only Insert (freeze video))" },
        { 3, 1, 3, "Recording Mode (Audio and Video Insert)" },
        { 3, 0, 3, "Recording Mode (Video Insert)" },
        { 0, 0, 0, "Recording Mode (Video Overwrite)" },
        { -1, 1, 0, "Recording Mode (Video Overwrite)" }, // a click beside the rows
    };
    std::map<int, std::vector<BYTE>> pictures; // by mode
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        w->modeChoice = row.choice;
        w->m_settings.m_bAudioOn = row.soundOn;
        // Reset for each row, so that a popup that never ran cannot pass on the answer of the row
        // before.
        w->recordKeyFreeUnderPopup = false;
        // The button starts disabled without a recording, so it is enabled by hand.
        w->m_btnMode.EnableButton(true);
        // Sent, not posted: the handler, with the popup's answer inside it, has finished when the
        // next line runs.
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MODE, BN_CLICKED), reinterpret_cast<LPARAM>(w->m_btnMode.m_hWnd));
        EXPECT_EQ(w->m_iRecordMode, row.mode);
        CString caption;
        w->m_btnMode.GetWindowText(caption);
        EXPECT_EQ(std::string(caption), row.caption);
        EXPECT_TRUE(w->recordKeyFreeUnderPopup);
        // The picture of the mode: four states of 40 x 28.
        BITMAP picture {};
        ASSERT_NE(w->m_btnMode.m_hBitmap, nullptr);
        ASSERT_TRUE(::GetObjectA(w->m_btnMode.m_hBitmap, sizeof picture, &picture));
        EXPECT_EQ(CSize(picture.bmWidth, picture.bmHeight), CSize(160, 28));
        std::vector<BYTE> bits(static_cast<size_t>(picture.bmWidthBytes) * picture.bmHeight);
        ::GetBitmapBits(w->m_btnMode.m_hBitmap, static_cast<LONG>(bits.size()), bits.data());
        // Modes 3 and 0 come twice and the later bits replace the earlier, so six rows leave four
        // entries.
        pictures[row.mode] = bits;
        // The project has no sound: the popup offers the video rows alone.
        EXPECT_FALSE(w->modeOfferedSound);
        EXPECT_FALSE(::RegisterHotKey(w->GetSafeHwnd(), 99, 0, VK_F2)) << "the record key is back";
    }
    // One picture for each mode, the sound modes' alike with and without sound.
    ASSERT_EQ(pictures.size(), 4u);
    // Compares the six different pairs. The size is asserted first, because looking up a missing
    // mode would add an empty picture.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
}

// The first question is answered with a cancel, which must end the command there: no second
// question, no recording, and F2 held by the window again, so that registering it once more fails.
TEST_F(DialogInit, TheRecButtonAsksBeforeRecording)
{
    InitNotingDlg* w = Open();
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REC, BN_CLICKED), reinterpret_cast<LPARAM>(w->m_btnRec.m_hWnd));
    EXPECT_EQ(w->questions, 1) << "the begin-recording notice";
    EXPECT_FALSE(w->IsRecording());
    EXPECT_FALSE(::RegisterHotKey(w->GetSafeHwnd(), 99, 0, VK_F2)) << "the record key is back";
}

} // namespace
