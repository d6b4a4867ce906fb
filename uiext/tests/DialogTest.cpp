// The library's dialog base and colour dialog, on the library the test is
// linked with (libhalvex.so or libhalvex7.so): the stored place fitted to
// the screen and written back, damaged places ignored, the tiled and the
// stretched background, the controls' text colour, the help button, Ctrl+Tab
// in a tab page, an application that is not an EApplication, and the colour
// dialog closed by a double click.
#include "uiext/Dialog.h"
#include "uiext/Application.h"

#include "uiext/tests/DialogHost.h"

#include <afxwin.h>
#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

// Rectangles in failures as their four sides.
inline void PrintTo(const CRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr UINT kFixedDialog = 300;
constexpr UINT kSizableDialog = 301;
constexpr UINT kTabPage = 302;
constexpr UINT kTile = 310;
constexpr int kName = 3001;
constexpr int kHelpButton = 3010;
constexpr const char* kEntry = "Test Dialog";

// A dialog of a derived class, which names its entry before it is made.
class TestDialog : public EDialog {
public:
    explicit TestDialog(UINT id, const char* entry = kEntry, UINT helpButton = 0, UINT helpContext = 0)
        : EDialog(id, nullptr, helpButton, helpContext)
    {
        SetEntryName(entry);
    }
    CNewIconButton& HelpButton() { return m_btnHelp; }
};

CRect WindowRect(CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
}

// Where the dialog opens with `stored` as its stored place (an empty text
// for none), closing it again.
CRect OpenedAt(CWinApp& app, UINT id, const char* stored)
{
    app.WriteProfileString(kDialogPositionsSection, kEntry, stored);
    TestDialog dialog(id);
    EXPECT_TRUE(dialog.Create());
    CRect rect = WindowRect(dialog);
    dialog.DestroyWindow();
    return rect;
}

} // namespace

TEST(EDialog, StoredPlaceIsFittedToTheScreen)
{
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    Settings settings;
    TestApplication app;
    const CRect fixedTemplate = OpenedAt(app, kFixedDialog, "");
    const CRect sizableTemplate = OpenedAt(app, kSizableDialog, "");
    auto at = [](const CRect& rect, int left, int top) {
        CRect moved = rect;
        moved.OffsetRect(left - rect.left, top - rect.top);
        return moved;
    };
    struct Row {
        const char* name;
        UINT dialog;
        const char* stored;
        CRect expected;
    } rows[] = {
        { "negative corner", kSizableDialog, "-20 -5 800 600", CRect(0, 0, 800, 600) },
        { "past the corner", kSizableDialog, "900 700 400 300", CRect(624, 468, 1024, 768) },
        { "larger than the screen", kSizableDialog, "5 5 2000 900", CRect(0, 0, 1024, 768) },
        { "fixed size keeps its size", kFixedDialog, "50 60 800 600", at(fixedTemplate, 50, 60) },
        { "fixed size fitted by the stored size", kFixedDialog, "900 700 400 300", at(fixedTemplate, 624, 468) },
        { "too few numbers", kSizableDialog, "1 2", sizableTemplate },
        { "not numbers", kSizableDialog, "a b c d", sizableTemplate },
        { "beyond the int range", kSizableDialog, "99999999999 0 10 10", sizableTemplate },
        { "a trailing number", kSizableDialog, "10 20 300 200 7", sizableTemplate },
        { "a number with a tail", kSizableDialog, "10 20x 300 200", sizableTemplate },
        { "empty", kSizableDialog, "", sizableTemplate },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenedAt(app, row.dialog, row.stored), row.expected);
    }
}

TEST(EDialog, PlaceWrittenAtCloseIsReadByTheNextOpen)
{
    Settings settings;
    TestApplication app;
    app.WriteProfileString(kDialogPositionsSection, kEntry, "");
    {
        TestDialog dialog(kSizableDialog);
        ASSERT_TRUE(dialog.Create());
        dialog.SetWindowPos(nullptr, 111, 122, 333, 244, SWP_NOZORDER);
        dialog.DestroyWindow();
    }
    EXPECT_EQ(std::string(app.GetProfileString(kDialogPositionsSection, kEntry)), "111 122 333 244");
    TestDialog again(kSizableDialog);
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(WindowRect(again), CRect(111, 122, 444, 366));
    again.DestroyWindow();
}

TEST(EDialog, WithoutAnEntryNameNothingIsReadOrWritten)
{
    Settings settings;
    TestApplication app;
    const CRect templatePlace = OpenedAt(app, kSizableDialog, "");
    // A value under the empty name must neither move the dialog nor be
    // replaced by its place.
    app.WriteProfileString(kDialogPositionsSection, "", "500 400 100 100");
    TestDialog dialog(kSizableDialog, "");
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(WindowRect(dialog), templatePlace);
    dialog.SetWindowPos(nullptr, 7, 8, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    dialog.DestroyWindow();
    EXPECT_EQ(std::string(app.GetProfileString(kDialogPositionsSection, "")), "500 400 100 100");
}

// A program whose application is the framework's own still has its places
// stored, in the current user's profile.
TEST(EDialog, PlainApplicationStoresPlaces)
{
    Settings settings;
    PlainApplication app;
    EXPECT_EQ(OpenedAt(app, kSizableDialog, "30 40 300 200"), CRect(30, 40, 330, 240));
    EXPECT_EQ(std::string(app.GetProfileString(kDialogPositionsSection, kEntry)), "30 40 300 200");
}

TEST(EDialog, TiledAndStretchedBackground)
{
    Settings settings;
    TestApplication app;
    constexpr COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 200);
    {
        TestDialog dialog(kSizableDialog, "");
        dialog.SetBkBitmap(kTile, false);
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
        ua::Pump();
        // Tiles of 8 x 6 from the client's corner: each seam shows the
        // red corner of the next tile beside the green one of the last.
        for (POINT p : { POINT { 0, 0 }, POINT { 8, 0 }, POINT { 16, 6 }, POINT { 0, 12 }, POINT { 40, 30 } })
            EXPECT_EQ(PixelOf(dialog.m_hWnd, p.x, p.y), red) << p.x << "," << p.y;
        for (POINT p : { POINT { 7, 5 }, POINT { 15, 5 }, POINT { 7, 11 }, POINT { 39, 29 } })
            EXPECT_EQ(PixelOf(dialog.m_hWnd, p.x, p.y), green) << p.x << "," << p.y;
        EXPECT_EQ(PixelOf(dialog.m_hWnd, 1, 0), blue);
        dialog.DestroyWindow();
    }
    {
        TestDialog dialog(kSizableDialog, "");
        ASSERT_TRUE(dialog.Create());
        dialog.SetBkBitmap(kTile, true);
        dialog.ShowWindow(SW_SHOW);
        ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ua::Pump();
        // One picture over the whole client: its corner pixels grow to an
        // eighth of the width and a sixth of the height.
        CRect client;
        dialog.GetClientRect(&client);
        int cellWidth = client.Width() / 8, cellHeight = client.Height() / 6;
        ASSERT_GT(cellWidth, 9);
        EXPECT_EQ(PixelOf(dialog.m_hWnd, cellWidth / 2, cellHeight / 2), red);
        EXPECT_EQ(PixelOf(dialog.m_hWnd, 8, 0), red) << "no seam where a tile would end";
        EXPECT_EQ(PixelOf(dialog.m_hWnd, client.right - cellWidth / 2, client.bottom - cellHeight / 2), green);
        EXPECT_EQ(PixelOf(dialog.m_hWnd, client.Width() / 2, client.Height() / 2), blue);
        dialog.DestroyWindow();
    }
}

// The controls' text in the colour set, over the tiled background showing
// through them; kept as a picture to look at (LINTAVO_UPDATE_PICTURES=1
// writes it).
TEST(EDialog, ControlsShowTheBackgroundAndTheTextColour)
{
    Settings settings;
    TestApplication app;
    constexpr COLORREF text = RGB(255, 255, 0);
    TestDialog dialog(kFixedDialog, "", kHelpButton, 0);
    dialog.SetBkBitmap(kTile, false);
    dialog.SetColor(text);
    ASSERT_TRUE(dialog.Create());
    dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_SHOWWINDOW);
    ua::Pump();
    HWND name = ua::FindControl(dialog.m_hWnd, kName);
    ASSERT_NE(name, nullptr);
    CRect client;
    ::GetClientRect(name, &client);
    int textPixels = 0, tilePixels = 0;
    HDC dc = GetDC(name);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            textPixels += c == text;
            tilePixels += c == RGB(0, 0, 200);
        }
    ReleaseDC(name, dc);
    EXPECT_GT(textPixels, 5) << "the label's text in the colour set";
    EXPECT_GT(tilePixels, client.Width() * client.Height() / 2) << "the tile shows through the label";
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        CRect area = WindowRect(dialog);
        display::Current().SaveScreenshot(
            (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/dialog_tiled.png").c_str(), &area);
    }
    dialog.DestroyWindow();
}

TEST(EDialog, HelpButtonOpensItsTopic)
{
    Settings settings;
    TestApplication app;
    {
        // Hidden in the template, shown with an id, drawn as the help icon.
        TestDialog dialog(kFixedDialog, "", kHelpButton, 4711);
        ASSERT_TRUE(dialog.Create());
        HWND help = ua::FindControl(dialog.m_hWnd, kHelpButton);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(::GetWindowLongA(help, GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(dialog.HelpButton().m_hWnd, help);
        EXPECT_NE(dialog.HelpButton().m_hIcon, nullptr);
        dialog.ShowWindow(SW_SHOW);
        ua::ClickWindow(help);
        ua::Pump();
        EXPECT_EQ(app.m_help, (std::vector<std::pair<DWORD_PTR, UINT>> { { 4711, HELP_CONTEXT } }));
        dialog.DestroyWindow();
    }
    {
        // Without an id the control stays hidden and unbound.
        TestDialog dialog(kFixedDialog, "");
        ASSERT_TRUE(dialog.Create());
        EXPECT_FALSE(::GetWindowLongA(ua::FindControl(dialog.m_hWnd, kHelpButton), GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(dialog.HelpButton().m_hWnd, nullptr);
        dialog.DestroyWindow();
    }
}

TEST(EDialog, CtrlTabPassesATabPage)
{
    Settings settings;
    TestApplication app;
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    for (bool tabPage : { false, true }) {
        SCOPED_TRACE(tabPage ? "tab page" : "plain dialog");
        EDialog page(kTabPage, &host);
        page.IsTabPage(tabPage);
        EXPECT_EQ(page.IsTabPage(), tabPage);
        ASSERT_TRUE(page.Create());
        page.ShowWindow(SW_SHOW);
        HWND first = ua::FindControl(page.m_hWnd, 3201);
        ::SetFocus(first);
        ua::KeyDown(VK_CONTROL);
        ua::Pump();
        MSG msg { first, WM_KEYDOWN, VK_TAB, 0 };
        // A plain dialog takes the key; a page leaves it to its owner.
        EXPECT_EQ(page.PreTranslateMessage(&msg), !tabPage);
        ua::KeyUp(VK_CONTROL);
        ua::Pump();
        // Tab alone is the page's own in both.
        MSG tab { first, WM_KEYDOWN, VK_TAB, 0 };
        EXPECT_TRUE(page.PreTranslateMessage(&tab));
        page.DestroyWindow();
    }
    host.DestroyWindow();
}

TEST(EColorDialog, DoubleClickOnASwatchClosesWithIt)
{
    EColorDialog dialog(RGB(255, 255, 255), CC_FULLOPEN);
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CColorDialog)));
    ua::AnswerNextModal([&](HWND window) {
        ua::Pump();
        // The basic grid's second row, first column: 18 by 14 units from (4, 14).
        RECT cell { 4, 28, 22, 42 };
        ::MapDialogRect(window, &cell);
        ua::DoubleClick(ua::ClientPoint(window, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
}
