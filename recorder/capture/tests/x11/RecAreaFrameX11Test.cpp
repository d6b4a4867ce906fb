// The recording frame on a real X server: the window the server shows for
// it has bounding and input shapes equal to the frame's region, so the area
// inside the frame takes no clicks of its own and another program's window
// under it gets them.
#include "recorder/capture/RecAreaDlg.h"
#include "testing/X11Fixture.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// After the window system's headers: Xlib's names would clash with theirs.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace ua = lintavo::user::automation;

namespace {

using RecAreaFrameX11 = x11test::X11Test;

TEST_F(RecAreaFrameX11, ShapesAreTheFrameAndTheHoleLetsClicksThrough)
{
    X11_START();
    x11test::Client client(150, 150, 300, 300, "Beneath");
    ASSERT_NE(client.Window(), 0u);

    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Main", WS_POPUP, CRect(900, 700, 1000, 760), nullptr, 0));
    auto frame = std::make_unique<CRecAreaDlg>(&owner);
    ASSERT_TRUE(frame->Create(CRecAreaDlg::IDD, &owner));
    const CRect area(200, 200, 400, 400);
    frame->SetArea(area, "");
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    ua::Pump();
    CRect window;
    frame->GetWindowRect(&window);
    ASSERT_EQ(window, CRect(0, 0, 1024, 768));

    Display* peek = XOpenDisplay(nullptr);
    ASSERT_NE(peek, nullptr);
    // Our window is the one on the frame's left band, above the client.
    Window root = DefaultRootWindow(peek), child = 0;
    int x, y;
    XTranslateCoordinates(peek, root, root, 198, 300, &x, &y, &child);
    ASSERT_NE(child, 0u);
    ASSERT_NE(child, client.Window());
    HRGN expected = CRecAreaDlg::MakeFrameRegion(area, CSize(0, 0), CPoint(0, 0));
    // The frame's neighbourhood is enough: nothing beyond it may be shaped.
    const CRect probe(180, 180, 420, 420);
    for (int kind : { ShapeBounding, ShapeInput }) {
        SCOPED_TRACE(kind == ShapeBounding ? "bounding" : "input");
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(peek, child, kind, &count, &ordering);
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            HRGN part
                = CreateRectRgn(rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height);
            CombineRgn(shape, shape, part, RGN_OR);
            DeleteObject(part);
        }
        if (rects)
            XFree(rects);
        int wrong = 0;
        for (int py = probe.top; py < probe.bottom; ++py)
            for (int px = probe.left; px < probe.right; ++px)
                wrong += (PtInRegion(shape, px, py) != FALSE) != (PtInRegion(expected, px, py) != FALSE);
        EXPECT_EQ(wrong, 0);
        RECT box;
        GetRgnBox(shape, &box);
        EXPECT_EQ(CRect(box), CRect(197, 197, 403, 403));
        DeleteObject(shape);
    }
    DeleteObject(expected);
    XCloseDisplay(peek);

    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "300", "300", "click", "1" }).Join(), 0);
    EXPECT_EQ(client.Line(), "press 300 300 1") << "the hole lets the click through";
    frame.reset();
    owner.DestroyWindow();
}

} // namespace
