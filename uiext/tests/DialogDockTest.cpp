// The dialog bar and its dialog: the bar made round the dialog, its dynamic
// layout, the floating width kept through docking, Enter and Escape, the
// double click only in a frame that docks, and the caption of a floating
// dialog.
#include "uiext/DialogDock.h"

#include "uiext/tests/DockingHost.h"

#include <gtest/gtest.h>

using namespace docking_tests;

namespace {

// Makes dialog bars on a docking frame, floats, docks and resizes them or sends them input, and
// then reads back window sizes, styles, titles and the docked state. The fixture gives its tests a
// fresh application and frame and closes them afterwards; the bars are locals of the test bodies
// and so go before the frame. The layout test needs no window at all, and the double click test
// builds its own frames because it compares three kinds of main window.
struct DialogDockFixture : ::testing::Test {
    void SetUp() override { frame = MakeFrame(app); }
    void TearDown() override { CloseFrame(app, frame); }
    DockApp app;
    DockFrame* frame {};
};

TEST_F(DialogDockFixture, TheBarIsMadeRoundItsDialog)
{
    auto bar = MakeDialogBar(frame, kColoursDialog);
    ASSERT_TRUE(bar);
    CDialog* dialog = bar->GetDockedWindow();
    ASSERT_TRUE(dialog && ::IsWindow(dialog->m_hWnd));
    EXPECT_EQ(::GetParent(dialog->m_hWnd), bar->m_hWnd);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(UINT(bar->GetDlgCtrlID()), kColoursDialog);
    EXPECT_EQ(bar->GetBarStyle(), DWORD(0x1405));
    EXPECT_EQ(::GetClassLongPtrA(bar->m_hWnd, GCL_STYLE) & 0xFFFF,
              ULONG_PTR(CS_NOCLOSE | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    // The dialog's size as its template makes it, grown by the bar's
    // borders: 6 left and right, 2 top and bottom, and 2 for
    // CBRS_BORDER_RIGHT.
    auto* reference = new CDockableDlg(kColoursDialog, nullptr);
    // Creates the same template through CDialog's own Create, without a bar round it, to learn the
    // size the template gives on this display instead of fixing it in numbers.
    ASSERT_TRUE(reference->CDialog::Create(MAKEINTRESOURCEA(kColoursDialog), frame));
    CRect inner = WindowRect(reference->m_hWnd);
    reference->DestroyWindow();
    // 6 + 6 + 2 = 14 across and 2 + 2 = 4 down: a dialog of 186 x 95 would give a bar of 200 x 99.
    EXPECT_EQ(bar->GetWidth(), inner.Width() + 14);
    EXPECT_EQ(bar->GetFloatWidth(), inner.Width() + 14);
    EXPECT_EQ(bar->GetHeight(), inner.Height() + 4);
    EXPECT_EQ(bar->CalcFixedLayout(TRUE, TRUE), CSize(bar->GetWidth(), bar->GetHeight()));
    MINMAXINFO limits {};
    bar->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(CPoint(limits.ptMaxTrackSize), CPoint(600, 600));
    EXPECT_EQ(limits.ptMaxSize.x, 400);
}

TEST(CDialogDock, DynamicLayout)
{
    struct Row {
        const char* name;
        int length;
        DWORD mode;
        CSize size;
        int floatWidth;
    };
    // From 100 x 200 with the floating width 24.
    const Row rows[] = {
        { "length 0 changes nothing", 0, LM_HORZ, { 100, 200 }, 24 },
        { "a negative length neither", -1, LM_LENGTHY, { 100, 200 }, 24 },
        { "a width", 150, LM_HORZ, { 150, 200 }, 24 },
        { "a height", 150, LM_LENGTHY, { 100, 150 }, 24 },
        { "committed", 150, LM_HORZ | LM_COMMIT, { 150, 200 }, 150 },
        { "the floating width", 150, LM_MRUWIDTH, { 24, 200 }, 24 },
    };
    for (const Row& row : rows) {
        // A new bar for each row, so a committed width cannot carry over into the next. In the
        // last row the length of 150 is ignored and the stored floating width of 24 is used.
        CDialogDock bar;
        EXPECT_EQ(bar.CalcDynamicLayout(row.length, row.mode), row.size) << row.name;
        EXPECT_EQ(bar.GetFloatWidth(), row.floatWidth) << row.name;
    }
}

TEST_F(DialogDockFixture, AFloatingWidthSurvivesDocking)
{
    auto bar = MakeDialogBar(frame, kColoursDialog);
    frame->FloatControlBar(bar.get(), CPoint(200, 200));
    ASSERT_TRUE(bar->IsFloating());
    // The user's resize of the floating frame commits its width.
    bar->CalcDynamicLayout(250, LM_HORZ | LM_COMMIT);
    // The first toggle docks the bar and the second floats it again; the committed 250 has to come
    // back, not the width the dialog started with.
    bar->m_pDockContext->ToggleDocking();
    ASSERT_FALSE(bar->IsFloating());
    bar->m_pDockContext->ToggleDocking();
    ASSERT_TRUE(bar->IsFloating());
    ua::Pump();
    EXPECT_EQ(WindowRect(bar->m_hWnd).Width(), 250);
}

TEST_F(DialogDockFixture, EnterAndEscapeDoNotCloseTheDialog)
{
    auto bar = MakeDialogBar(frame, kColoursDialog);
    frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
    CDialog* dialog = bar->GetDockedWindow();
    // The handle is kept apart from the object, so the checks at the end do not depend on the
    // object still being there.
    HWND window = dialog->m_hWnd;
    ::SetFocus(::GetDlgItem(window, 4011));
    ua::PressKey(VK_RETURN);
    ua::PressKey(VK_ESCAPE);
    // The same two commands sent directly, so the test does not depend on how the keys are
    // translated.
    dialog->SendMessage(WM_COMMAND, IDOK);
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    ua::Pump();
    EXPECT_TRUE(::IsWindow(window));
    // Ending a modeless dialog only hides it, so a window that still exists is not enough.
    EXPECT_TRUE(::IsWindowVisible(window));
}

TEST(CDialogDock, DoubleClickOnlyInAFrameThatDocks)
{
    DockApp app;
    DockFrame* docking = MakeFrame(app);
    auto* plain = new CFrameWnd;
    plain->Create(nullptr, "Plain", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100));
    DockFrame* noBars = MakeFrame(app, false);
    struct Row {
        const char* name;
        CFrameWnd* main;
        bool floats;
    };
    const Row rows[] = {
        { "a plain frame", plain, false },
        { "a docking frame without dock bars", noBars, false },
        { "a docking frame", docking, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bar is docked in the same frame each time and only the application's main window
        // changes, so the differing results come from that alone.
        app.m_pMainWnd = row.main;
        auto bar = MakeDialogBar(docking, kLayersDialog);
        docking->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
        ua::Pump();
        // On the bar's border, and in its client area.
        bar->SendMessage(WM_NCLBUTTONDBLCLK, HTBORDER, 0);
        EXPECT_EQ(bar->IsFloating() != FALSE, row.floats);
        // Docked again so that the second double click starts from the same state as the first; on
        // a floating bar it would be a different test.
        if (bar->IsFloating())
            docking->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
        bar->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
        ua::Pump();
        EXPECT_EQ(bar->IsFloating() != FALSE, row.floats);
        bar->DestroyWindow();
        ua::Pump();
    }
    // Cleared before the frames go, as destroying the main window would post WM_QUIT.
    app.m_pMainWnd = nullptr;
    plain->DestroyWindow();
    noBars->DestroyWindow();
    CloseFrame(app, docking);
}

TEST_F(DialogDockFixture, RenamingAFloatingDialogRenamesItsFrame)
{
    auto bar = MakeDialogBar(frame, kToolsDialog);
    frame->FloatControlBar(bar.get(), CPoint(300, 200));
    // CWnd's SetWindowText is not virtual, so the type of this pointer decides which version is
    // called.
    auto* dialog = static_cast<CDockableDlg*>(bar->GetDockedWindow());
    dialog->SetWindowText("Palette");
    // The bar's parent is a dock bar, and the floating frame is the parent of that, two levels up.
    HWND mini = ::GetParent(bar->m_pDockBar->m_hWnd);
    EXPECT_EQ(ua::TextOf(mini), "Palette");
    EXPECT_EQ(ua::TextOf(bar->m_hWnd), "Palette");
    EXPECT_EQ(ua::TextOf(dialog->m_hWnd), "Palette");
}

} // namespace
