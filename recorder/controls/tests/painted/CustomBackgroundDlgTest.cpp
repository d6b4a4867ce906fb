// The painted dialog base: the layout functions, the painted frame with its
// caption and close button, the background and the transparent child
// dialogs.
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include <gdi/internal.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A dialog base that counts its frame paints and its cancels (and stays
// open on them).
class CountingDlg : public CCustomBackgroundDlg {
public:
    explicit CountingDlg(UINT id = IDD_TEST_DEMO, CWnd* parent = nullptr)
        : CCustomBackgroundDlg(id, parent)
    {
    }
    ~CountingDlg() override
    {
        // The window is destroyed while the object is still a CountingDlg, so messages sent on the
        // way still reach its overrides. A dialog that was never created has no handle and is
        // skipped.
        if (m_hWnd)
            DestroyWindow();
    }
    int framePaints = 0;
    int cancels = 0;
    int backgroundRequests = 0;
    DWORD PaintFrame() override
    {
        ++framePaints;
        return CCustomBackgroundDlg::PaintFrame();
    }
    // The base is not called, so the dialog survives a click on its close button and a scenario
    // can go on with further steps.
    void OnCancel() override { ++cancels; }
    void InvalidateBackground(BOOL bErase) override
    {
        // Counts requests passed on by a child dialog as well as direct calls, which lets a test
        // follow a request up the chain of parents.
        ++backgroundRequests;
        CCustomBackgroundDlg::InvalidateBackground(bErase);
    }
};

// Compares channel by channel. The default tolerance of 1 allows for rounding at the ends of a
// gradient.
bool Near(COLORREF a, COLORREF b, int tolerance = 1)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
        && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The window's top-left corner on the screen.
CPoint Corner(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.TopLeft();
}

// The number of pixels of the close button on the screen that differ from
// the bitmap `id`.
int CloseButtonDifferences(CCustomBackgroundDlg& dlg, UINT id)
{
    CBitmap bitmap;
    // The -1 makes a missing bitmap fail the callers' comparison with 0 instead of passing as no
    // differences.
    if (!bitmap.LoadBitmap(id))
        return -1;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
    CRect button = dlg.CloseButtonRect();
    // CloseButtonRect counts from the window's corner, frame included, and not from the client
    // area, so adding the corner gives screen coordinates.
    button.OffsetRect(Corner(dlg));
    int differing = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            differing += ::GetPixel(memory, x, y) != ScreenPixel(button.left + x, button.top + y);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return differing;
}

HWND AddChild(CWnd& parent, int id, const RECT& r, bool visible = true)
{
    // For a child window the menu argument carries the control id, by which GetDlgItem finds it
    // later. The parent destroys the child along with itself.
    return ::CreateWindowExA(0, "Static", "", WS_CHILD | (visible ? WS_VISIBLE : 0), r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent.m_hWnd, HMENU(INT_PTR(id)), nullptr, nullptr);
}

CRect ChildRect(CWnd& parent, int id)
{
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points brings it
    // back to the parent's client area, the coordinates AddChild takes.
    CRect r;
    ::GetWindowRect(::GetDlgItem(parent.m_hWnd, id), &r);
    ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

} // namespace

TEST(DialogLayout, MeasuresScalesAndFitsChildren)
{
    CountingDlg dlg(IDD_TEST_EMPTY);
    ASSERT_TRUE(dlg.Create(IDD_TEST_EMPTY));
    // Passed with a count of 0, so the element is not part of the list. Excluding an empty list
    // selects every child.
    const int none[] = { 0 };
    EXPECT_EQ(GetChildrenRect(&dlg, none, 0, TRUE), CRect(0, 0, 0, 0)) << "no children";

    AddChild(dlg, IDC_TEST_A, CRect(10, 20, 30, 40));
    AddChild(dlg, IDC_TEST_B, CRect(50, 10, 70, 30), false); // hidden children count
    AddChild(dlg, IDC_TEST_C, CRect(5, 5, 5, 25));           // empty: adds nothing
    const int a[] = { IDC_TEST_A }, ab[] = { IDC_TEST_A, IDC_TEST_B }, missing[] = { 4242 };
    // With `exclude` TRUE the ids are left out, with FALSE only they count. For every child the
    // union of A and B takes the smallest left and top, 10 and 10, and the largest right and
    // bottom, 70 and 40. Had the zero-width C counted, the left and top would be 5.
    struct Row {
        const char* name;
        const int* ids;
        int count;
        BOOL exclude;
        CRect expected;
    } rows[] = {
        { "every child", none, 0, TRUE, CRect(10, 10, 70, 40) },
        { "all but A", a, 1, TRUE, CRect(50, 10, 70, 30) },
        { "only A", a, 1, FALSE, CRect(10, 20, 30, 40) },
        { "only A and B", ab, 2, FALSE, CRect(10, 10, 70, 40) },
        { "an id of no child", missing, 1, FALSE, CRect(0, 0, 0, 0) },
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetChildrenRect(&dlg, row.ids, row.count, row.exclude), row.expected) << row.name;
    // The second names are the same functions.
    EXPECT_EQ(GetControlsBoundingRect(&dlg, none, 0, TRUE), CRect(10, 10, 70, 40));
}

TEST(DialogLayout, UndoDpiScalingByFlags)
{
    // Flag 1 undoes the scaling of the size and flag 2 that of the position, each by the factor 96
    // / dpi. At 120 dpi that is 0.8: the size 120 x 30 becomes 96 x 24, and the corner (120, 60)
    // becomes (96, 48). With flag 1 alone the corner stays, giving (120, 60)-(216, 84). At 96 dpi
    // the factor is 1 and nothing changes.
    struct Row {
        int dpi;
        UINT flags;
        CRect expected;
    } rows[] = {
        { 96, 3, CRect(120, 60, 240, 90) }, { 120, 3, CRect(96, 48, 192, 72) },  { 120, 1, CRect(120, 60, 216, 84) },
        { 120, 2, CRect(96, 48, 216, 78) }, { 120, 0, CRect(120, 60, 240, 90) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << " dpi, flags " << row.flags);
        CountingDlg dlg(IDD_TEST_EMPTY);
        ASSERT_TRUE(dlg.Create(IDD_TEST_EMPTY));
        dlg.MoveWindow(0, 0, 400, 200);
        AddChild(dlg, IDC_TEST_A, CRect(120, 60, 240, 90));
        AddChild(dlg, IDC_TEST_B, CRect(120, 100, 240, 130));
        const int keep[] = { IDC_TEST_B };
        // The resolution is changed only around the call, so each dialog is built at 96 dpi and
        // later rows and tests start from 96 again.
        gdi::SetLogPixels(row.dpi);
        UndoDpiScaling(&dlg, row.flags, keep, 1);
        gdi::SetLogPixels(96);
        EXPECT_EQ(ChildRect(dlg, IDC_TEST_A), row.expected);
        EXPECT_EQ(ChildRect(dlg, IDC_TEST_B), CRect(120, 100, 240, 130)) << "a listed child stays";
    }
}

TEST(DialogLayout, ProportionalLayoutFillsTheTarget)
{
    CountingDlg dlg(IDD_TEST_EMPTY);
    ASSERT_TRUE(dlg.Create(IDD_TEST_EMPTY));
    dlg.MoveWindow(0, 0, 600, 400);
    AddChild(dlg, IDC_TEST_A, CRect(40, 20, 60, 40));
    AddChild(dlg, IDC_TEST_B, CRect(80, 40, 120, 60));
    // The unknown id stands between two valid ones to show that the layout goes on after it.
    const int ids[] = { IDC_TEST_A, 4242, IDC_TEST_B }; // 4242 names no child: skipped
    // The set (40, 20)-(120, 60), 80 x 40, into 160 x 20 at (100, 200):
    // factors 2 and 0.5.
    EXPECT_EQ(LayoutChildrenProportionally(&dlg, ids, 3, FALSE, 100, 200, 160, 20), CRect(40, 20, 120, 60));
    // A starts at the set's corner, so it lands on (100, 200), and its 20 x 20 becomes 40 x 10. B
    // begins 40 right of and 20 below that corner, which gives 100 + 40 * 2 = 180 and 200 + 20 *
    // 0.5 = 210. The call itself returned the set's rectangle from before the move.
    EXPECT_EQ(ChildRect(dlg, IDC_TEST_A), CRect(100, 200, 140, 210));
    EXPECT_EQ(ChildRect(dlg, IDC_TEST_B), CRect(180, 210, 260, 220));
    EXPECT_EQ(GetChildrenRect(&dlg, ids, 3, FALSE), CRect(100, 200, 260, 220)) << "exactly the target";

    // A set without height moves nothing.
    AddChild(dlg, IDC_TEST_C, CRect(10, 300, 50, 300));
    const int flat[] = { IDC_TEST_C };
    // A height of 0 leaves no vertical factor to compute, so the empty rectangle comes back and
    // the child keeps its place.
    EXPECT_EQ(FitControlsToRect(&dlg, flat, 1, FALSE, 0, 0, 100, 100), CRect(0, 0, 0, 0));
    EXPECT_EQ(ChildRect(dlg, IDC_TEST_C), CRect(10, 300, 50, 300));
}

TEST(CustomBackgroundDlg, ResizesToFitItsChildren)
{
    // A pop-up: margins repeated, the frame added.
    CountingDlg popup(IDD_TEST_NOCAPTION);
    ASSERT_TRUE(popup.Create(IDD_TEST_NOCAPTION));
    CRect window, client;
    popup.GetWindowRect(&window);
    popup.GetClientRect(&client);
    // What the frame takes from the window in each direction. It is measured, not assumed, so the
    // expected sizes hold for other frame widths too.
    int ncX = window.Width() - client.Width(), ncY = window.Height() - client.Height();
    CRect u = GetChildrenRect(&popup, nullptr, 0, TRUE);
    ASSERT_FALSE(u.IsRectEmpty());
    // Noted before the call, because resizing must keep the top-left corner.
    CPoint before = Corner(popup);
    popup.ResizeToFitChildren(5, 7);
    popup.GetWindowRect(&window);
    // u.right already includes the left margin, and twice that margin is added. With children from
    // x 10 to 110 the client width becomes 110 + 20 + 5 = 135.
    EXPECT_EQ(window.Width(), u.right + 2 * u.left + ncX + 5);
    EXPECT_EQ(window.Height(), u.bottom + 2 * u.top + ncY + 7);
    EXPECT_EQ(window.TopLeft(), before) << "not moved";

    // A child dialog: the margins once, no frame.
    CountingDlg host(IDD_TEST_EMPTY);
    ASSERT_TRUE(host.Create(IDD_TEST_EMPTY));
    CountingDlg child(IDD_TEST_CHILD, &host);
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &host));
    u = GetChildrenRect(&child, nullptr, 0, TRUE);
    child.ResizeToFitChildren(3, 4);
    child.GetWindowRect(&window);
    // For the same children from x 10 to 110, a child dialog comes to 110 + 10 + 3 = 123.
    EXPECT_EQ(window.Width(), u.right + u.left + 3);
    EXPECT_EQ(window.Height(), u.bottom + u.top + 4);

    // No children: only the extra margins (and the pop-up's frame).
    CountingDlg empty(IDD_TEST_EMPTY);
    ASSERT_TRUE(empty.Create(IDD_TEST_EMPTY));
    empty.GetWindowRect(&window);
    empty.GetClientRect(&client);
    // The union of no children is all zeros, so the frame and the extra margins are all that
    // remains in the sum.
    CSize frame(window.Width() - client.Width(), window.Height() - client.Height());
    empty.ResizeToFitChildren(11, 12);
    empty.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(frame.cx + 11, frame.cy + 12));
}

namespace {

// A shown demo dialog at a known place, active.
struct ShownDemo {
    CountingDlg dlg;
    ShownDemo()
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(dlg.Create(IDD_TEST_DEMO));
        dlg.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        ::SetActiveWindow(dlg.m_hWnd);
        // Lets the first paints and the activation finish, so tests start from a settled picture.
        ua::Pump();
    }
    // Takes window coordinates, as CaptionRect and CloseButtonRect give them, not client
    // coordinates.
    CPoint Screen(CPoint windowPoint) { return windowPoint + Corner(dlg); }
    CPoint CloseCentre() { return Screen(dlg.CloseButtonRect().CenterPoint()); }
};

// Another window to take the activation.
struct OtherWindow {
    // Created visible, so it can take the activation by itself. A test that wants the demo active
    // has to activate it again afterwards.
    HWND hwnd = ::CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 600, 500, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ~OtherWindow() { ::DestroyWindow(hwnd); }
};

} // namespace

TEST(CustomBackgroundDlg, PaintsItsFrameCaptionAndCloseButton)
{
    ShownDemo demo;
    CCustomBackgroundDlg& dlg = demo.dlg;
    ASSERT_TRUE(dlg.m_bActive);
    CRect window;
    dlg.GetWindowRect(&window);
    CPoint o = window.TopLeft();
    // The outline all round, the white frame inside it.
    EXPECT_EQ(ScreenPixel(o.x, o.y), RGB(124, 108, 133));
    EXPECT_EQ(ScreenPixel(window.right - 1, window.bottom - 1), RGB(124, 108, 133));
    EXPECT_EQ(ScreenPixel(o.x + 1, o.y + window.Height() / 2), RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(window.right - 2, window.bottom - 2), RGB(255, 255, 255));
    CRect caption = dlg.CaptionRect();
    // The button is 13 pixels high and has to fit into the caption.
    ASSERT_GT(caption.Height(), 13);
    // Reads the first and last row of the caption in its middle column, so one call checks both
    // ends of the vertical gradient. It reads the live screen and is used again after each change
    // of activation.
    auto rows = [&](COLORREF top, COLORREF bottom) {
        // Left of the text's start and of the button, at the caption's ends.
        int x = o.x + caption.left + caption.Width() / 2;
        EXPECT_TRUE(Near(ScreenPixel(x, o.y + caption.top), top)) << std::hex << ScreenPixel(x, o.y + caption.top);
        EXPECT_TRUE(Near(ScreenPixel(x, o.y + caption.bottom - 1), bottom))
            << std::hex << ScreenPixel(x, o.y + caption.bottom - 1);
    };
    rows(RGB(0xA1, 0xA8, 0xC1), RGB(0x7A, 0x86, 0xA8));
    EXPECT_EQ(CloseButtonDifferences(dlg, 335), 0);
    // The client on the dialog colour, also after the system colours change.
    CRect client;
    dlg.GetClientRect(&client);
    CPoint c(client.right - 3, client.bottom - 3);
    dlg.ClientToScreen(&c);
    EXPECT_EQ(ScreenPixel(c.x, c.y), RGB(224, 223, 227));
    // This changes a colour of the whole system, so the old value is kept and put back below. The
    // client pixel must stay the same although the button face is now green: the dialog's colour
    // does not follow it.
    int element = COLOR_BTNFACE;
    COLORREF old = ::GetSysColor(COLOR_BTNFACE), changed = RGB(10, 120, 30);
    ::SetSysColors(1, &element, &changed);
    ::SendMessageA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ua::Pump();
    EXPECT_EQ(ScreenPixel(c.x, c.y), RGB(224, 223, 227));
    ::SetSysColors(1, &element, &old);

    // Inactive: the other gradient and the inactive button, whatever the hot
    // state.
    dlg.m_nCloseBitmap = 336;
    {
        // The inner block ends the other window only after the demo is active again, so its
        // destruction does not disturb the activation being checked.
        OtherWindow other;
        ::SetActiveWindow(other.hwnd);
        ua::Pump();
        EXPECT_FALSE(dlg.m_bActive);
        rows(RGB(0xC3, 0xC7, 0xD3), RGB(0xB2, 0xB4, 0xC9));
        EXPECT_EQ(CloseButtonDifferences(dlg, 480), 0);
        ::SetActiveWindow(dlg.m_hWnd);
        ua::Pump();
    }
    EXPECT_TRUE(dlg.m_bActive);
    rows(RGB(0xA1, 0xA8, 0xC1), RGB(0x7A, 0x86, 0xA8));
    // The hot button returns: m_nCloseBitmap kept 336 while the inactive picture 480 was drawn in
    // its place.
    EXPECT_EQ(CloseButtonDifferences(dlg, 336), 0);
}

TEST(CustomBackgroundDlg, WithoutCaptionKeepsTheDefaultFrame)
{
    CountingDlg painted(IDD_TEST_NOCAPTION);
    // A plain CDialog from the same template serves as the reference picture.
    CDialog plain(IDD_TEST_NOCAPTION);
    ASSERT_TRUE(painted.Create(IDD_TEST_NOCAPTION));
    ASSERT_TRUE(plain.Create(IDD_TEST_NOCAPTION));
    // Both stand at the same height at different x positions, so the two frames can be read from
    // the screen in one pass.
    painted.SetWindowPos(nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    plain.SetWindowPos(nullptr, 300, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    ua::Pump();
    CRect a, b, client;
    painted.GetWindowRect(&a);
    plain.GetWindowRect(&b);
    painted.GetClientRect(&client);
    ASSERT_EQ(a.Size(), b.Size());
    ASSERT_GT(a.Width(), client.Width()) << "the dialog frame is there";
    int differing = 0;
    // Each row is compared in the three leftmost columns and the last one, where the side frames
    // are.
    for (int y = 0; y < a.Height(); ++y)
        for (int x : { 0, 1, 2, a.Width() - 1 })
            differing += ScreenPixel(a.left + x, a.top + y) != ScreenPixel(b.left + x, b.top + y);
    EXPECT_EQ(differing, 0);
    // Equal pixels alone could also come from a custom paint that looks the same. The counter
    // shows that PaintFrame was not called at all.
    EXPECT_EQ(painted.framePaints, 0);
    // Only this one needs the call, since CountingDlg destroys its window in its destructor.
    plain.DestroyWindow();
}

TEST(CustomBackgroundDlg, CloseButtonScenarios)
{
    enum Step { MoveOn, MoveOff, MoveOut, PressOn, ReleaseOn, ReleaseOff, Deactivate, Activate };
    // In the press and release row the first move paints the hot button once, and the click adds
    // one paint and one cancel. The pointer is still on the button, so it ends at 336. Leaving
    // afterwards costs a third paint and brings back 335.
    struct Row {
        const char* name;
        std::vector<Step> steps;
        int cancels;
        int paints;  // frame paints over the steps
        UINT bitmap; // the current button at the end
    } rows[] = {
        { "pointer in", { MoveOn }, 0, 1, 336 },
        { "in and out to the frame", { MoveOn, MoveOff }, 0, 2, 335 },
        { "in and out of the window", { MoveOn, MoveOut }, 0, 2, 335 },
        { "moving on the button again", { MoveOn, MoveOn }, 0, 1, 336 },
        { "press and release on it", { MoveOn, PressOn, ReleaseOn }, 1, 2, 336 },
        { "press on it, release elsewhere", { MoveOn, PressOn, ReleaseOff }, 0, 2, 335 },
        // Each change of activation: the default handling's frame paint and
        // the dialog's own.
        { "deactivate and activate", { Deactivate, Activate }, 0, 4, 335 },
        { "released on it, then out", { MoveOn, PressOn, ReleaseOn, MoveOut }, 1, 3, 335 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShownDemo demo;
        OtherWindow other;
        ::SetActiveWindow(demo.dlg.m_hWnd);
        ua::Pump();
        CPoint on = demo.CloseCentre();
        CRect caption = demo.dlg.CaptionRect();
        // On the caption's middle line but away from the button: still on the painted frame, so
        // the pointer leaves the button without leaving the window.
        CPoint frame = demo.Screen(CPoint(caption.left + 30, caption.CenterPoint().y));
        // Left of the dialog, which begins at x 100, and clear of the other window too.
        CPoint out = CPoint(20, 700);
        // Showing and activating the dialog has already painted the frame, so only the difference
        // from here belongs to the steps.
        int before = demo.dlg.framePaints;
        for (Step step : row.steps) {
            switch (step) {
            case MoveOn:
                ua::MoveMouse(on);
                break;
            case MoveOff:
                ua::MoveMouse(frame);
                break;
            case MoveOut:
                ua::MoveMouse(out);
                break;
            case PressOn:
                ua::Press(on);
                break;
            case ReleaseOn:
                ua::Release(on);
                break;
            case ReleaseOff:
                // The pointer moves away with the button still held, so the dialog has to notice
                // both the leaving and a release that happens outside it.
                ua::MoveMouse(out);
                ua::Release(out);
                break;
            case Deactivate:
                ::SetActiveWindow(other.hwnd);
                break;
            case Activate:
                ::SetActiveWindow(demo.dlg.m_hWnd);
                break;
            }
            // Each step is handled in full before the next. Otherwise mouse moves could merge into
            // one and paints could be combined, which would change the counts.
            ua::Pump();
        }
        EXPECT_EQ(demo.dlg.cancels, row.cancels);
        EXPECT_EQ(demo.dlg.framePaints - before, row.paints);
        EXPECT_EQ(demo.dlg.m_nCloseBitmap, row.bitmap);
        // Holds after every row, whether the press was completed, given up or never made: no
        // capture and no pressed state may be left behind.
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_FALSE(demo.dlg.m_bClosePressed);
        // The next row's dialog opens at the same place. A pointer left on the button would make
        // it start hot.
        ua::MoveMouse(out);
        ua::Pump();
    }
}

TEST(CustomBackgroundDlg, WhereTheSystemCloseButtonWouldBeIsCaption)
{
    ShownDemo demo;
    CRect window;
    demo.dlg.GetWindowRect(&window);
    // A point the default hit testing calls the close button but that lies
    // outside the drawn one.
    CRect drawn = demo.dlg.CloseButtonRect();
    drawn.OffsetRect(window.TopLeft());
    // A negative x means not found yet, and both loops stop at the first hit.
    CPoint where(-1, -1);
    // Searches the caption rows from the right edge inwards for up to 60 pixels. DefWindowProcA is
    // asked directly, which goes round the dialog's own hit testing.
    for (int y = window.top; y < window.top + demo.dlg.CaptionRect().bottom && where.x < 0; ++y)
        for (int x = window.right - 1; x > window.right - 60 && where.x < 0; --x)
            if (::DefWindowProcA(demo.dlg.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE
                && !drawn.PtInRect(CPoint(x, y)))
                where = CPoint(x, y);
    // Without such a point the checks below would prove nothing, so the test stops here.
    ASSERT_GE(where.x, 0) << "the default close button lies beside the drawn one";
    // Sent through the dialog's own procedure this time, so the same point now has to count as
    // caption.
    EXPECT_EQ(demo.dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(where.x, where.y)), HTCAPTION);
    EXPECT_EQ(demo.dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(drawn.left + 5, drawn.top + 5)), HTCLOSE);
    // A real drag shows that the answer has its effect: the window follows by (-40, 30), and no
    // cancel comes from it.
    ua::Drag(where, where + CPoint(-40, 30));
    ua::Pump();
    CRect moved;
    demo.dlg.GetWindowRect(&moved);
    EXPECT_EQ(moved.TopLeft(), window.TopLeft() + CPoint(-40, 30));
    EXPECT_EQ(demo.dlg.cancels, 0);
}

namespace {

// A plain dialog base with a transparent child dialog in it and another
// inside that, all shown.
struct Nested {
    // Declared from the outside in, since each dialog takes its parent's address. Destruction runs
    // the other way, so an inner window goes before the one that holds it.
    CountingDlg outer { IDD_TEST_DEMO };
    CountingDlg child { IDD_TEST_CHILD, &outer };
    CountingDlg inner { IDD_TEST_INNER, &child };
    Nested()
    {
        // A child window can only be created in an existing parent, so the outer dialog comes
        // first.
        EXPECT_TRUE(outer.Create(IDD_TEST_DEMO));
        outer.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_TRUE(child.Create(IDD_TEST_CHILD, &outer));
        EXPECT_TRUE(inner.Create(IDD_TEST_INNER, &child));
        // Shown while the outer dialog is still hidden, so the nested dialogs appear together with
        // it.
        child.SetWindowPos(nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        inner.SetWindowPos(nullptr, 60, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        outer.ShowWindow(SW_SHOW);
        ua::Pump();
    }
    // Scribbles over a rectangle of the outer dialog's client area, as a
    // stale picture would stand there.
    void Scribble(const CRect& r)
    {
        // Drawing through GetDC does not mark the area as needing a repaint. The red therefore
        // stays until something really redraws the dialog, which makes it proof of a repaint.
        HDC dc = ::GetDC(outer.m_hWnd);
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc, &r, red);
        ::DeleteObject(red);
        ::ReleaseDC(outer.m_hWnd, dc);
    }
    COLORREF OuterPixel(int x, int y)
    {
        CPoint p(x, y);
        outer.ClientToScreen(&p);
        return ScreenPixel(p.x, p.y);
    }
};

} // namespace

TEST(CustomBackgroundDlg, TransparentChildrenHaveTheBaseRepaint)
{
    Nested n;
    ASSERT_TRUE(n.child.GetExStyle() & WS_EX_TRANSPARENT);
    // The square lies in the outer dialog's corner, clear of the child at (150, 100), so only a
    // repaint of the outer dialog itself can remove it.
    n.Scribble(CRect(2, 2, 12, 12));
    ASSERT_EQ(n.OuterPixel(5, 5), RGB(255, 0, 0));
    // From the innermost level the request climbs to the outer dialog,
    // which is redrawn at once.
    n.inner.InvalidateBackground(TRUE);
    // One request on the middle dialog shows that the inner one passed its own upwards. The pixel
    // is then read without pumping messages, so the redraw must have happened within the call.
    EXPECT_EQ(n.child.backgroundRequests, 1);
    EXPECT_EQ(n.OuterPixel(5, 5), RGB(224, 223, 227));

    // Hiding the transparent child: the outer dialog repaints where it was.
    CRect area;
    n.child.GetWindowRect(&area);
    ::MapWindowPoints(nullptr, n.outer.m_hWnd, reinterpret_cast<LPPOINT>(&area), 2);
    // Like the Windows function, ShowWindow returns whether the window was visible before, so the
    // second call returns FALSE.
    EXPECT_TRUE(n.child.ShowWindow(SW_HIDE)) << "was visible";
    EXPECT_FALSE(n.child.ShowWindow(SW_HIDE)) << "was hidden";
    EXPECT_EQ(n.OuterPixel(area.left + 2, area.top + 2), RGB(224, 223, 227));

    // A plain dialog base invalidates only itself.
    CountingDlg plain(IDD_TEST_NOCAPTION, &n.outer);
    ASSERT_TRUE(plain.Create(IDD_TEST_NOCAPTION, &n.outer));
    plain.ShowWindow(SW_SHOW);
    // Pending paints are finished first. Otherwise the outer dialog could still have an update
    // region from the new window being shown, and the check below would fail.
    ua::Pump();
    EXPECT_FALSE(plain.GetExStyle() & WS_EX_TRANSPARENT);
    plain.InvalidateBackground(TRUE);
    // A null rectangle just asks whether there is an update region, and FALSE keeps the query from
    // erasing anything.
    EXPECT_FALSE(::GetUpdateRect(n.outer.m_hWnd, nullptr, FALSE));
    EXPECT_TRUE(::GetUpdateRect(plain.m_hWnd, nullptr, FALSE));
}

TEST(CustomBackgroundDlg, EditsAndStaticsShowTheDialogColour)
{
    ShownDemo demo;
    HWND edit = demo.dlg.GetDlgItem(IDC_TEST_EDIT)->m_hWnd;
    HWND text = demo.dlg.GetDlgItem(IDC_TEST_TEXT)->m_hWnd;
    HDC dc = ::GetDC(edit);
    // A read-only edit asks its parent for colours with WM_CTLCOLORSTATIC, the same message a
    // static sends, so the dialog has to tell the two apart by the window in lParam.
    EXPECT_EQ(HBRUSH(demo.dlg.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(edit))), demo.dlg.m_hBackgroundBrush);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    // The empty brush leaves a static's background unpainted, so what the dialog drew behind it
    // shows through.
    EXPECT_EQ(HBRUSH(demo.dlg.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(text))), ::GetStockObject(NULL_BRUSH));
    ::ReleaseDC(edit, dc);
    // On the screen: the read-only edit's inside and the space around the
    // static's text on the dialog colour.
    CRect r;
    ::GetClientRect(edit, &r);
    // Near the right edge at half height, where the dialog template's short text does not reach.
    CPoint p(r.right - 3, r.bottom / 2);
    ::ClientToScreen(edit, &p);
    EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(224, 223, 227));
    ::GetClientRect(text, &r);
    p = CPoint(r.right - 2, r.bottom - 1);
    ::ClientToScreen(text, &p);
    EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(224, 223, 227));
}
