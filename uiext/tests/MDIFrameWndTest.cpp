// The docking frame: its four dock bars, whether it docks, the floating
// places kept under "Floating Bars" with the screen rules, and the mini
// frame that refuses to close or dock.
#include "uiext/MDIFrameWnd.h"

#include "uiext/DockBarExt.h"
#include "uiext/tests/DockingHost.h"

#include <gtest/gtest.h>

using namespace docking_tests;

namespace {

// Both the setup and the tests use this section and entry, so a value stored by one test would
// reach the next if the setup did not delete it.
constexpr char kSection[] = "Floating Bars";
constexpr char kEntry[] = "Colours";

// Each test starts with the bar docked on the left and no stored place. A test that needs a
// floating bar must float it first, by FloatControlBar or by loading a place.
struct FrameFixture : ::testing::Test {
    void SetUp() override
    {
        frame = MakeFrame(app);
        bar = MakeDialogBar(frame, kColoursDialog);
        ASSERT_TRUE(bar);
        frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
        // A null value deletes the entry, which is different from storing an empty string.
        app.WriteProfileString(kSection, kEntry, nullptr);
    }
    void TearDown() override { CloseFrame(app, frame); }
    // The default "(none)" is what a deleted entry reads as, so the tests can tell it from a value
    // left alone.
    std::string Stored() { return std::string(app.GetProfileString(kSection, kEntry, "(none)")); }
    // Only meaningful while the bar floats: then the parent of its dock bar is the mini frame.
    CRect MiniFrame() { return WindowRect(::GetParent(bar->m_pDockBar->m_hWnd)); }
    DockApp app;
    DockFrame* frame {};
    std::unique_ptr<CDialogDock> bar;
};

TEST(EMDIFrameWnd, EnableDockingMakesFourDockBars)
{
    DockApp app;
    DockFrame* frame = MakeFrame(app, false);
    EXPECT_FALSE(frame->CanDock());
    // Only the left side is asked for, yet all four dock bars are expected below.
    frame->EnableDocking(CBRS_ALIGN_LEFT);
    EXPECT_TRUE(frame->CanDock());
    const struct {
        UINT id;
        DWORD style;
    } rows[] = {
        { AFX_IDW_DOCKBAR_TOP, 0x56002800 },
        { AFX_IDW_DOCKBAR_BOTTOM, 0x56008200 },
        { AFX_IDW_DOCKBAR_LEFT, 0x56001400 },
        { AFX_IDW_DOCKBAR_RIGHT, 0x56004100 },
    };
    for (const auto& row : rows) {
        CControlBar* dock = frame->GetControlBar(row.id);
        ASSERT_TRUE(dock && dock->IsKindOf(RUNTIME_CLASS(CDockBarExt))) << row.id;
        // MFC keeps the bar's CBRS bits apart from the window style, so both are combined before
        // the comparison.
        EXPECT_EQ(dock->GetStyle() | dock->GetBarStyle(), row.style) << row.id;
    }
    EXPECT_EQ(frame->m_pFloatingFrameClass, RUNTIME_CLASS(CMiniDockFrameWnd));
    CloseFrame(app, frame);
}

TEST_F(FrameFixture, SavingAFloatingPlace)
{
    DockFrame* floating = frame;
    // Docked: the value goes.
    app.WriteProfileString(kSection, kEntry, "1 10 10 50 50");
    floating->SaveFloatBarInRegistry(bar.get(), kEntry);
    EXPECT_EQ(Stored(), "(none)");

    frame->FloatControlBar(bar.get(), CPoint(100, 120));
    ua::Pump();
    floating->SaveFloatBarInRegistry(bar.get(), kEntry);
    CRect window = WindowRect(bar->m_hWnd);
    // The value holds the visible flag, left, top, width and height. The position is the point the
    // bar was floated to, and the size is that of the bar's own window.
    EXPECT_EQ(Stored(), "1 100 120 " + std::to_string(window.Width()) + " " + std::to_string(window.Height()));

    // At x = 0, or past the screen's width less 10, nothing is written.
    for (CPoint at : { CPoint(0, 120), CPoint(1014, 120), CPoint(100, 758) }) {
        // The loading test checks that the screen is 1024 wide, so x = 1014 is exactly the limit
        // of 1024 - 10 and is already refused. "kept" shows that the old value is neither replaced
        // nor deleted, unlike for a docked bar.
        frame->FloatControlBar(bar.get(), at);
        app.WriteProfileString(kSection, kEntry, "kept");
        floating->SaveFloatBarInRegistry(bar.get(), kEntry);
        EXPECT_EQ(Stored(), "kept") << at.x << "," << at.y;
    }
}

TEST_F(FrameFixture, LoadingAFloatingPlace)
{
    // The corrected positions below hold only for this screen size.
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
    DockFrame* floating = frame;
    // Fewer than five numbers, or none: the bar stays docked.
    for (const char* ignored : { "1 2 3", "", "a b c d e" }) {
        app.WriteProfileString(kSection, kEntry, ignored);
        floating->LoadFloatBarFromRegistry(bar.get(), kEntry);
        EXPECT_FALSE(bar->IsFloating()) << ignored;
    }
    // x = 5000 lies off the screen and becomes 0, while y = 100 is kept: each coordinate is
    // corrected by itself.
    app.WriteProfileString(kSection, kEntry, "1 5000 100 180 140");
    floating->LoadFloatBarFromRegistry(bar.get(), kEntry);
    ASSERT_TRUE(bar->IsFloating());
    EXPECT_EQ(MiniFrame().TopLeft(), CPoint(0, 100));
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(bar->GetWidth(), 180);
    EXPECT_EQ(bar->GetHeight(), 140);
    EXPECT_EQ(WindowRect(bar->m_hWnd).Size(), CSize(180, 140));

    // The leading 0 hides the bar, and -5 and 900 both become 0. A size of -1 changes nothing, so
    // the width is still the 180 of the load before; this step depends on that one.
    app.WriteProfileString(kSection, kEntry, "0 -5 900 -1 -1");
    floating->LoadFloatBarFromRegistry(bar.get(), kEntry);
    EXPECT_EQ(MiniFrame().TopLeft(), CPoint(0, 0));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(bar->GetWidth(), 180);
}

// An owner that decides whether its floating frames close.
class AskingFrame : public DockFrame, public CMiniDockCloseNotify {
public:
    bool CanCloseMiniFrame() override
    {
        ++m_asked;
        return m_allow;
    }
    bool m_allow = false;
    int m_asked = 0;
};

TEST(EMiniDockFrameWnd, CloseAndDoubleClickRefused)
{
    DockApp app;
    for (int owner = 0; owner < 3; ++owner) {
        SCOPED_TRACE(owner == 0 ? "no owner" : owner == 1 ? "a refusing owner" : "an allowing owner");
        // Kept beside the frame pointer because it is the same object. The count must be read
        // before CloseFrame, as MFC frames delete themselves when destroyed.
        AskingFrame* asking = owner ? new AskingFrame : nullptr;
        if (asking)
            asking->m_allow = owner == 2;
        DockFrame* frame = asking ? asking : new DockFrame;
        frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        // Set after EnableDocking, which puts CMiniDockFrameWnd here, and before FloatControlBar,
        // which creates the mini frame from this class.
        frame->m_pFloatingFrameClass = RUNTIME_CLASS(EMiniDockFrameWnd);
        app.m_pMainWnd = frame;
        auto bar = MakeDialogBar(frame, kColoursDialog);
        frame->FloatControlBar(bar.get(), CPoint(200, 200));
        HWND mini = ::GetParent(bar->m_pDockBar->m_hWnd);
        ASSERT_TRUE(CWnd::FromHandlePermanent(mini)->IsKindOf(RUNTIME_CLASS(EMiniDockFrameWnd)));
        // Empties the record, so that the count below holds only bells rung from here on.
        display::Current().TakeBells();

        // A double click on the caption leaves the bar floating.
        ::SendMessageA(mini, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        EXPECT_TRUE(bar->IsFloating());

        ::SendMessageA(mini, WM_SYSCOMMAND, SC_CLOSE, 0);
        ua::Pump();
        // Without an owner to ask, the refused close rings once. An owner that answers, either
        // way, keeps it silent, and only the allowing one makes the mini frame disappear.
        EXPECT_EQ(display::Current().TakeBells().size(), owner == 0 ? 1u : 0u);
        EXPECT_EQ(::IsWindowVisible(mini) != FALSE, owner != 2);
        if (asking) {
            EXPECT_EQ(asking->m_asked, 1);
        }
        CloseFrame(app, frame);
    }
}

} // namespace
