// The editing picture: its outline and handles, the cursors over them, the
// drags as a user makes them and the results the main window gets (their
// order, values and whether they were sent or posted), the tool tip and
// the drop target.
#include "recorder/editor/VideoPicture.h"

#include "testing/Canvas.h"

#include <afxole.h>
#include <user/automation.h>
#include <user/clipboard.h>
#include <user/ole.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Drives a real picture control with simulated mouse input and drops, and checks what reaches its
// parent window. Input goes to TestPicture, which counts how deep it is in its own message
// handling; the messages it produces land in MainWindow, which stores them as Result records and
// answers a redraw request by wiping the frame. PictureHost joins the two windows, and the tests
// follow one pattern: select an outline, empty the record, act, then take the results after
// pumping. Drops take another path, through the drop target to the two handler methods of
// MainWindow.
struct Result {
    UINT message;
    WPARAM kind;
    LPARAM value;
    bool sent; // it arrived while the picture was still handling its input
    bool selectionShown;
};

// Declared ahead because MainWindow keeps a pointer to it; MainWindow::WindowProc is defined after
// the class, since it needs the members.
class TestPicture;

// The main window: records the picture's messages and takes drops.
class MainWindow : public CWnd, public IPictureDropHandler {
public:
    std::vector<Result> results;
    // Null until PictureHost sets it; WindowProc tests it first, as messages can arrive before
    // that.
    TestPicture* picture = nullptr;
    std::vector<std::string> files;
    std::vector<std::string> blocks;
    CPoint dropPoint;
    BOOL pointGiven = FALSE;

    BOOL InsertMediaFile(const CString& path, CPoint screen) override
    {
        files.emplace_back(path);
        dropPoint = screen;
        return TRUE;
    }
    BOOL InsertObjectsFromMemory(HGLOBAL block, BOOL given, CPoint screen) override
    {
        // Copied by the block's size and not as a C string: the blocks hold binary numbers, whose
        // zero bytes would end a string early. The copy also lets the test compare after the data
        // source has gone.
        const char* bytes = static_cast<const char*>(::GlobalLock(block));
        blocks.emplace_back(bytes, ::GlobalSize(block));
        ::GlobalUnlock(block);
        pointGiven = given;
        dropPoint = screen;
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TestPicture : public CVideoPicture {
public:
    // Above zero while the picture is inside its window procedure. A sent message reaches the main
    // window within that call and sees a depth of 1 or more; a posted one is dispatched later by
    // the pump, when the depth is back at 0.
    int depth = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A counter and not a flag, because handling one message can send the picture another; the
        // inner return must not make the outer call look finished.
        ++depth;
        const LRESULT result = CVideoPicture::WindowProc(message, wParam, lParam);
        --depth;
        return result;
    }
};

LRESULT MainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CVideoPicture::kRedrawFrame || message == CVideoPicture::kMouseResult) {
        // Recorded before the selection is cleared below, so selectionShown tells what the picture
        // had when the message arrived.
        results.push_back(
            { message, wParam, lParam, picture && picture->depth > 0, picture && picture->HasSelection() });
        // As the editor does: the frame painted again without the selection.
        if (message == CVideoPicture::kRedrawFrame && picture) {
            // The picture has to cope with losing its selection and its pixels in the middle of a
            // drag: the outline must be drawn again over the black frame, and the drag must still
            // know its corners.
            picture->ClearSelection();
            HDC dc = ::GetDC(picture->m_hWnd);
            RECT all { 0, 0, 400, 300 };
            ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::ReleaseDC(picture->m_hWnd, dc);
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The main window with a 400 x 300 picture at its client origin.
struct PictureHost {
    PictureHost()
    {
        main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(60, 60, 480, 380), nullptr, 0);
        app.m_pMainWnd = &main;
        // Set before the child is created, so that the picture is known to the main window from
        // its first message on.
        main.picture = &picture;
        picture.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 400, 300), &main, 1114);
        ua::Pump();
    }
    ~PictureHost()
    {
        // The child goes before its parent, and the application lets go of the main window before
        // that is destroyed.
        picture.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
    // Turns a pixel of the picture into the screen point that the mouse functions and the drop
    // handler work with.
    POINT At(int x, int y) { return ua::ClientPoint(picture.m_hWnd, x, y); }
    // The object as the main window hands it: top-left, top-right,
    // bottom-left, bottom-right.
    void Select(POINT tl, POINT tr, POINT bl, POINT br, BOOL movable = TRUE, BOOL pointer = FALSE,
                POINT tip = { -9999, -9999 })
    {
        // This has to come before SetSelection: a right click takes the selection away. It also
        // empties the recorded results.
        ForgetLastClick();
        picture.SetSelection(tl, tr, bl, br, movable, pointer, tip.x, tip.y);
        picture.DrawSelection();
    }
    // A 100 x 50 rectangle at (100, 100), unturned.
    void SelectBox(BOOL movable = TRUE, BOOL pointer = FALSE, POINT tip = { -9999, -9999 })
    {
        Select({ 100, 100 }, { 200, 100 }, { 100, 150 }, { 200, 150 }, movable, pointer, tip);
    }
    std::vector<Result> Take()
    {
        // Posted results are still in the queue until the pump runs; without it they would be
        // missing here and turn up in the next step.
        ua::Pump();
        std::vector<Result> taken;
        // Swapping leaves the record empty, so the next call gives just what came after this one.
        taken.swap(main.results);
        return taken;
    }
    // A right click in a corner, so that the next left press is no double
    // click of the one before; what it reports is dropped.
    void ForgetLastClick()
    {
        ua::Click(At(395, 295), 1);
        ua::Pump();
        main.results.clear();
    }
    // The mouse results alone.
    static std::vector<Result> MouseResults(const std::vector<Result>& all)
    {
        std::vector<Result> only;
        for (const Result& r : all)
            if (r.message == CVideoPicture::kMouseResult)
                only.push_back(r);
        return only;
    }
    CPoint HandleCentre(int handle)
    {
        // The centre of the box around the handle's path, cut to whole pixels. This works for
        // turned handles as well, and the tests use it as the point to hover over or press.
        Gdiplus::RectF bounds;
        picture.HandleOutline(handle).GetBounds(&bounds);
        return CPoint(int(bounds.X + bounds.Width / 2), int(bounds.Y + bounds.Height / 2));
    }

    CWinApp app { "VideoPictureTest" };
    MainWindow main;
    TestPicture picture;
};

LPARAM Pack(int first, int second)
{
    return CVideoPicture::PackPair(first, second);
}

// Whether p lies in the convex quadrilateral tl, tr, br, bl, or within
// `slack` pixels of it.
bool InsideOutline(Gdiplus::PointF p, const std::array<Gdiplus::PointF, 4>& c, float slack)
{
    // Corners come as top-left, top-right, bottom-left, bottom-right; the last two change places
    // here to make a ring that goes round the shape without crossing itself.
    const Gdiplus::PointF ring[4] = { c[0], c[1], c[3], c[2] };
    for (int i = 0; i < 4; ++i) {
        const Gdiplus::PointF a = ring[i], b = ring[(i + 1) % 4];
        const float ex = b.X - a.X, ey = b.Y - a.Y;
        // Dividing the cross product by the edge's length gives a distance in pixels. On the top
        // edge from (100, 100) to (200, 100), the point (150, 125) gives 100 x 25 / 100 = 25,
        // inside, and (150, 98) gives -2, outside even with a slack of 1. Two equal neighbouring
        // corners would divide by zero, so the outline must have a size.
        const float length = std::hypot(ex, ey);
        // Inward is to the right of each edge for a clockwise ring on a
        // screen whose y grows downward.
        const float signedDistance = (ex * (p.Y - a.Y) - ey * (p.X - a.X)) / length;
        if (signedDistance < -slack)
            return false;
    }
    return true;
}

} // namespace

TEST(VideoPicture, PairsPackTheFirstValueHighAndSurviveNegatives)
{
    // Both signs in both places, and the ends of the 16-bit range, beyond which a pair would not
    // fit.
    const struct {
        int first, second;
    } rows[] = { { 0, 0 }, { 120, 45 }, { -5, 7 }, { 7, -5 }, { -300, -2 }, { 32767, -32768 }, { -32768, 32767 } };
    for (auto [first, second] : rows) {
        SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(second));
        const LPARAM packed = CVideoPicture::PackPair(first, second);
        // A negative second value borrows from the first: (7, -5) is 0x00070000 + 0xFFFFFFFB =
        // 0x0006FFFB, so the high half reads 6 and unpacking has to add the 1 back. The sum is
        // made unsigned so that it wraps, and just the low 32 bits are compared, as LPARAM may be
        // wider.
        EXPECT_EQ(int32_t(packed), int32_t(uint32_t(first) * 65536u + uint32_t(second)));
        int a = 0, b = 0;
        CVideoPicture::UnpackPair(packed, a, b);
        EXPECT_EQ(a, first);
        EXPECT_EQ(b, second);
    }
    // Compared as a whole LPARAM this time. A plain click reports the value 0 as well, the same as
    // a drag that ends where it began.
    EXPECT_EQ(CVideoPicture::PackPair(0, 0), 0);
}

TEST(VideoPicture, HandlesAreDrawnInsideTheOutline)
{
    PictureHost host;
    const struct {
        const char* name;
        POINT tl, tr, bl, br;
    } rows[] = {
        { "unturned", { 100, 100 }, { 200, 100 }, { 100, 150 }, { 200, 150 } },
        // Turned by 90 degrees: the top edge runs downwards.
        { "turned by 90 degrees", { 150, 40 }, { 150, 140 }, { 90, 40 }, { 90, 140 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh black canvas for each shape, so no blue is left over from the one before.
        Canvas canvas(400, 300, RGB(0, 0, 0));
        host.picture.SetSelection(row.tl, row.tr, row.bl, row.br, TRUE, FALSE, -9999, -9999);
        host.picture.DrawSelectionOn(canvas.dc, RECT { 0, 0, 400, 300 });
        const std::array<Gdiplus::PointF, 4> corners
            = { host.picture.Corner(0), host.picture.Corner(1), host.picture.Corner(2), host.picture.Corner(3) };
        int blue = 0, outside = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                // Rows run from the top, 400 pixels each, and blue is the lowest byte of a pixel.
                const uint32_t pixel = canvas.bits[y * 400 + x];
                if ((pixel & 0xFF) == 0)
                    continue;
                EXPECT_EQ(pixel & 0xFFFF00, 0u) << "only blue at " << x << ", " << y;
                ++blue;
                // Tested at the middle of the pixel, hence the 0.5; the slack of one pixel allows
                // for edge pixels that the line covers in part.
                if (!InsideOutline(Gdiplus::PointF(x + 0.5f, y + 0.5f), corners, 1.0f))
                    ++outside;
            }
        EXPECT_EQ(outside, 0);
        // Each handle is filled: its centre pixel is full blue.
        for (int handle = 0; handle < CVideoPicture::kHandleCount; ++handle) {
            CPoint centre = host.HandleCentre(handle);
            EXPECT_EQ(canvas.bits[centre.y * 400 + centre.x] & 0xFFFFFF, 0x0000FFu) << "handle " << handle;
            EXPECT_TRUE(InsideOutline(Gdiplus::PointF(float(centre.x), float(centre.y)), corners, 0));
        }
        // An empty canvas would also have nothing outside the outline, so a least amount of blue
        // is asked for.
        EXPECT_GT(blue, 8 * 60);
    }
    // The pointer tip square is filled too, wherever it is.
    Canvas canvas(400, 300, RGB(0, 0, 0));
    // The tip at (300, 250) lies well away from the box, so no edge or handle can colour the
    // pixels looked at. The square must reach from 4 pixels before the tip to 3 after it, 296 to
    // 303 across and 246 to 253 down, and must have ended by y = 255.
    host.picture.SetSelection({ 100, 100 }, { 200, 100 }, { 100, 150 }, { 200, 150 }, TRUE, TRUE, 300, 250);
    host.picture.DrawSelectionOn(canvas.dc, RECT { 0, 0, 400, 300 });
    for (auto [x, y] : { std::pair { 296, 246 }, std::pair { 303, 253 } })
        EXPECT_EQ(canvas.bits[y * 400 + x] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(canvas.bits[255 * 400 + 300] & 0xFFFFFF, 0u);
}

TEST(VideoPicture, CursorsFollowTheHandlesAndTheTurn)
{
    PictureHost host;
    // System cursors are shared, so loading one again gives the same handle and plain comparison
    // is enough.
    auto cursor = [](LPCSTR id) { return ::LoadCursorA(nullptr, id); };
    struct Row {
        int handle; // -1: a point given below
        LPCSTR at0;
        LPCSTR at90;
    };
    // A quarter turn swaps the two diagonals and the two straight cursors. Unturned, the top-left
    // corner is up and to the left of its opposite; turned, it is at (150, 40) with its opposite
    // at (90, 140), so the line between them runs from upper right to lower left.
    const Row rows[] = {
        { CVideoPicture::kTopLeft, IDC_SIZENWSE, IDC_SIZENESW },
        { CVideoPicture::kTopRight, IDC_SIZENESW, IDC_SIZENWSE },
        { CVideoPicture::kBottomLeft, IDC_SIZENESW, IDC_SIZENWSE },
        { CVideoPicture::kBottomRight, IDC_SIZENWSE, IDC_SIZENESW },
        { CVideoPicture::kLeft, IDC_SIZEWE, IDC_SIZENS },
        { CVideoPicture::kRight, IDC_SIZEWE, IDC_SIZENS },
        { CVideoPicture::kTop, IDC_SIZENS, IDC_SIZEWE },
        { CVideoPicture::kBottom, IDC_SIZENS, IDC_SIZEWE },
    };
    for (bool turned : { false, true }) {
        SCOPED_TRACE(turned ? "turned by 90 degrees" : "unturned");
        if (turned)
            host.Select({ 150, 40 }, { 150, 140 }, { 90, 40 }, { 90, 140 });
        else
            host.SelectBox();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.handle);
            CPoint centre = host.HandleCentre(row.handle);
            ua::MoveMouse(host.At(centre.x, centre.y));
            ua::Pump();
            EXPECT_EQ(host.picture.GetSelectionCursor(), cursor(turned ? row.at90 : row.at0));
        }
        // Inside away from the handles, and outside.
        ua::MoveMouse(host.At(turned ? 120 : 150, turned ? 90 : 125));
        ua::Pump();
        // The points are the middles of the two boxes: (150, 125) unturned, and (120, 90) for the
        // turned one, which spans 90 to 150 across and 40 to 140 down.
        EXPECT_EQ(host.picture.GetSelectionCursor(), cursor(IDC_SIZEALL));
        ua::MoveMouse(host.At(350, 250));
        ua::Pump();
        // Null means that the selection asks for no cursor of its own here.
        EXPECT_EQ(host.picture.GetSelectionCursor(), nullptr);
    }
    // A quiz (not movable) changes no cursor; the tip square of a callout
    // shows the move cursor.
    host.SelectBox(FALSE);
    ua::MoveMouse(host.At(150, 125));
    ua::Pump();
    EXPECT_EQ(host.picture.GetSelectionCursor(), nullptr);
    host.SelectBox(TRUE, TRUE, { 300, 250 });
    // Inside the tip square but far outside the box, so the move cursor can come from the tip
    // alone.
    ua::MoveMouse(host.At(301, 251));
    ua::Pump();
    EXPECT_EQ(host.picture.GetSelectionCursor(), cursor(IDC_SIZEALL));
    EXPECT_TRUE(host.Take().empty()) << "hovering reports nothing";
}

TEST(VideoPicture, MovesReportTheirDistanceOrAPlainClick)
{
    PictureHost host;
    host.SelectBox();
    host.Take();

    // Within the double-click rectangle: a plain click.
    ua::Drag(host.At(150, 125), host.At(152, 126), 2);
    auto got = host.Take();
    ASSERT_FALSE(got.empty());
    // The last entry is the mouse result and is checked apart. Writing i + 1 < size, and not i <
    // size - 1, keeps the unsigned count from wrapping should the list be empty.
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        EXPECT_EQ(got[i].message, CVideoPicture::kRedrawFrame);
        EXPECT_EQ(got[i].kind, 1u);
        EXPECT_EQ(got[i].value, -1);
        // The redraw is sent, so the main window has finished painting the frame before the
        // picture goes on and draws its outline over it.
        EXPECT_TRUE(got[i].sent);
    }
    EXPECT_EQ(got.back().message, CVideoPicture::kMouseResult);
    EXPECT_EQ(got.back().kind, WPARAM(CVideoPicture::kMoveDone));
    EXPECT_EQ(got.back().value, 0);
    // Posted, so the main window handles the end of a move after the picture has left its own
    // input handling.
    EXPECT_FALSE(got.back().sent);
    EXPECT_EQ(host.picture.Corner(0).X, 100) << "a click moves nothing";

    // Held within the rectangle, the outline stays drawn over the frame
    // the main window painted again.
    host.SelectBox();
    host.Take();
    ua::Press(host.At(150, 125));
    ua::MoveMouse(host.At(151, 126));
    ua::Pump();
    HDC dc = ::GetDC(host.picture.m_hWnd);
    // The point (150, 100) is on the top edge of the box where it was selected. Had the outline
    // followed the mouse by (1, 1), its top would be at y = 101. The second point, inside the box,
    // must show the black frame.
    EXPECT_EQ(::GetPixel(dc, 150, 100), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(dc, 150, 125), RGB(0, 0, 0));
    ::ReleaseDC(host.picture.m_hWnd, dc);
    // Ends the press, as the next part must not begin inside an unfinished drag.
    ua::Release(host.At(151, 126));
    host.Take();

    // Away and back to the press point: a started drag of (0, 0).
    host.SelectBox();
    host.Take();
    ua::Press(host.At(150, 125));
    ua::MoveMouse(host.At(180, 140));
    ua::Pump();
    // From (150, 125) to (180, 140) is (30, 15), so the corner goes from (100, 100) to (130, 115).
    EXPECT_EQ(host.picture.Corner(0).X, 130);
    EXPECT_EQ(host.picture.Corner(0).Y, 115);
    // Once the mouse has left the double-click rectangle the drag stays a drag: back at the press
    // point the distance is measured again and comes to zero.
    ua::MoveMouse(host.At(150, 125));
    ua::Release(host.At(150, 125));
    got = PictureHost::MouseResults(host.Take());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, Pack(0, 0));

    // A real move: (30, -20), posted after every redraw, the outline where
    // the mouse took it.
    host.SelectBox();
    host.Take();
    ua::Drag(host.At(150, 125), host.At(180, 105), 3);
    got = host.Take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back().message, CVideoPicture::kMouseResult);
    EXPECT_EQ(got.back().value, Pack(30, -20));
    EXPECT_FALSE(got.back().sent);
    for (size_t i = 0; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i].message, CVideoPicture::kRedrawFrame);
    // All four corners shift alike: (100, 100) becomes (130, 80) and the opposite one (200, 150)
    // becomes (230, 130). They are read after the redraws, in which the main window cleared the
    // selection.
    EXPECT_EQ(host.picture.Corner(0).X, 130);
    EXPECT_EQ(host.picture.Corner(0).Y, 80);
    EXPECT_EQ(host.picture.Corner(3).X, 230);
    EXPECT_EQ(host.picture.Corner(3).Y, 130);
    // The drag must leave no state behind: a capture kept after the release would draw later mouse
    // input to the picture.
    EXPECT_EQ(host.picture.GetDragMode(), CVideoPicture::kNoDrag);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(VideoPicture, CornerAndEdgeDragsReportTheNewSize)
{
    PictureHost host;
    struct Row {
        const char* name;
        int handle;
        POINT to;
        int width, height;
        POINT tl; // the outline's top-left afterwards
    };
    // The box starts as 100 x 50 with the side or corner opposite the handle fixed. For the
    // flatter drag the span is 200 x 80; 200 wide would need a height of 100, so the height
    // decides and gives 160 x 80. For the top-left corner the fixed point is (200, 150), so the
    // smallest box of 26 x 13 starts at (174, 137).
    const Row rows[] = {
        // The bottom-right corner out to (300, 200): 200 x 100, the
        // proportion 1:2 kept.
        { "corner outwards", CVideoPicture::kBottomRight, { 300, 200 }, 200, 100, { 100, 100 } },
        // A span of other proportions: the largest box of 1:2 inside it.
        { "corner out, flatter", CVideoPicture::kBottomRight, { 300, 180 }, 160, 80, { 100, 100 } },
        // Onto and across the opposite corner: 26 wide, the proportion kept.
        { "corner onto the opposite one", CVideoPicture::kBottomRight, { 100, 100 }, 26, 13, { 100, 100 } },
        { "corner across the opposite one", CVideoPicture::kBottomRight, { 40, 30 }, 26, 13, { 100, 100 } },
        { "top-left corner across", CVideoPicture::kTopLeft, { 260, 190 }, 26, 13, { 174, 137 } },
        // Edges follow the mouse without a limit.
        { "right edge out", CVideoPicture::kRight, { 250, 125 }, 150, 50, { 100, 100 } },
        { "right edge onto the left one", CVideoPicture::kRight, { 100, 125 }, 0, 50, { 100, 100 } },
        { "bottom edge onto the top one", CVideoPicture::kBottom, { 150, 100 }, 100, 0, { 100, 100 } },
        { "top edge down", CVideoPicture::kTop, { 150, 120 }, 100, 30, { 100, 120 } },
        { "left edge in", CVideoPicture::kLeft, { 160, 125 }, 40, 50, { 160, 100 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.SelectBox();
        host.Take();
        // The press is at the middle of the handle, which is drawn inside the outline, yet sizes
        // are measured to the mouse itself: the right edge dragged to x = 250 gives 250 - 100 =
        // 150. The distance between press and edge is not carried along.
        CPoint from = host.HandleCentre(row.handle);
        ua::Drag(host.At(from.x, from.y), host.At(row.to.x, row.to.y), 3);
        auto got = host.Take();
        ASSERT_GE(got.size(), 2u);
        for (size_t i = 0; i + 1 < got.size(); ++i) {
            EXPECT_EQ(got[i].message, CVideoPicture::kRedrawFrame);
            EXPECT_TRUE(got[i].sent);
        }
        const Result& last = got.back();
        EXPECT_EQ(last.message, CVideoPicture::kMouseResult);
        EXPECT_EQ(last.kind, WPARAM(CVideoPicture::kResizeDone));
        // Unlike the end of a move, the end of a resize is sent, so it arrives while the picture
        // is still handling the release.
        EXPECT_TRUE(last.sent);
        // Starts at -1 because 0 is a real result here, when an edge is dragged onto the opposite
        // one.
        int width = -1, height = -1;
        CVideoPicture::UnpackPair(last.value, width, height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        EXPECT_EQ(host.picture.Corner(0).X, row.tl.x);
        EXPECT_EQ(host.picture.Corner(0).Y, row.tl.y);
    }
    // Turned by 90 degrees, the bottom-right corner (on the left, below)
    // dragged further out keeps the proportion along the turned axes.
    host.Select({ 150, 40 }, { 150, 140 }, { 90, 40 }, { 90, 140 });
    host.Take();
    // In this outline the width runs down the screen, 40 to 140, and the height runs to the left,
    // 150 to 90. Dragging to (30, 240) gives a width of 240 - 40 = 200 and a height of 150 - 30 =
    // 120, still 100 to 60.
    CPoint from = host.HandleCentre(CVideoPicture::kBottomRight);
    ua::Drag(host.At(from.x, from.y), host.At(30, 240), 3);
    auto got = PictureHost::MouseResults(host.Take());
    ASSERT_EQ(got.size(), 1u);
    int width = 0, height = 0;
    CVideoPicture::UnpackPair(got[0].value, width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);
}

TEST(VideoPicture, PressesOutsideQuizzesTipsAndRightClicks)
{
    PictureHost host;
    const POINT none = { -9999, -9999 }, tip = { 300, 250 };
    const struct {
        const char* name;
        BOOL movable, pointer;
        POINT tip;
        POINT click;
        int button;
        WPARAM kind;
        POINT value;
    } rows[] = {
        { "outside the outline", TRUE, FALSE, none, { 300, 40 }, 0, CVideoPicture::kPressOutside, { 300, 40 } },
        // A quiz is not movable: a press inside it counts as outside ...
        { "inside a quiz", FALSE, TRUE, tip, { 150, 125 }, 0, CVideoPicture::kPressOutside, { 150, 125 } },
        // ... unless it hits the tip square; the tip stays where it was.
        { "on a quiz's tip", FALSE, TRUE, tip, { 301, 249 }, 0, CVideoPicture::kPointerTipMoved, tip },
        { "the right button", TRUE, FALSE, none, { 150, 125 }, 1, CVideoPicture::kRightClick, { 150, 125 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.SelectBox(row.movable, row.pointer, row.tip);
        host.Take();
        ua::Click(host.At(row.click.x, row.click.y), row.button);
        auto got = PictureHost::MouseResults(host.Take());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, row.kind);
        // The value is the clicked point in the picture's own pixels, except for the tip, where it
        // is the place of the tip and not of the click.
        EXPECT_EQ(got[0].value, Pack(row.value.x, row.value.y));
        EXPECT_FALSE(got[0].sent);
        // Outside and with the right button, the selection went first.
        if (row.kind != CVideoPicture::kPointerTipMoved) {
            // False means that the selection was already gone when the main window heard of the
            // press.
            EXPECT_FALSE(got[0].selectionShown);
            EXPECT_FALSE(host.picture.HasSelection());
        }
    }

    // A callout's tip follows the mouse: posted on every move and at the
    // release.
    host.SelectBox(TRUE, TRUE, tip);
    host.Take();
    ua::Drag(host.At(300, 250), host.At(330, 230), 3);
    auto got = host.Take();
    ASSERT_GE(got.size(), 2u);
    // No redraw request may be among these: dragging the tip reports its new place and leaves
    // painting to the main window.
    for (const Result& r : got) {
        EXPECT_EQ(r.message, CVideoPicture::kMouseResult);
        EXPECT_EQ(r.kind, WPARAM(CVideoPicture::kPointerTipMoved));
        EXPECT_FALSE(r.sent);
    }
    EXPECT_EQ(got.back().value, Pack(330, 230));

    // A double click ends with (4, point).
    host.SelectBox();
    host.Take();
    ua::DoubleClick(host.At(150, 125));
    got = PictureHost::MouseResults(host.Take());
    ASSERT_FALSE(got.empty());
    // The presses before the double click may report results of their own, so just the last one is
    // fixed.
    EXPECT_EQ(got.back().kind, WPARAM(CVideoPicture::kDoubleClick));
    EXPECT_EQ(got.back().value, Pack(150, 125));
}

TEST(VideoPicture, InteractivityTip)
{
    PictureHost host;
    host.picture.ShowInteractivityTip();
    ASSERT_TRUE(host.picture.IsTipShown());
    HWND tip = ua::FindDescendant(nullptr, "tooltips_class32", nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), 400);
    EXPECT_EQ(::GetWindowLongA(tip, GWL_STYLE) & (TTS_ALWAYSTIP | TTS_NOPREFIX), TTS_ALWAYSTIP | TTS_NOPREFIX);
    TOOLINFOA info {};
    // The tool tip control needs the size filled in, and it copies the text into the buffer given,
    // so lpszText must point to writable space before the call.
    info.cbSize = sizeof info;
    char text[128] = "";
    info.lpszText = text;
    ASSERT_TRUE(::SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(text, "Use CTRL + Click to test interactivity in preview mode.");
    host.picture.HideInteractivityTip();
    EXPECT_FALSE(host.picture.IsTipShown());
    // Hiding destroys the window and does not merely conceal it, so showing the tip again has to
    // work from nothing.
    EXPECT_FALSE(::IsWindow(tip));
    // Shown again after it went.
    host.picture.ShowInteractivityTip();
    EXPECT_TRUE(host.picture.IsTipShown());
}

TEST(VideoPictureDropTarget, FilesByTheirExtensionAndOnlyTheFirst)
{
    PictureHost host;
    // OLE must be started on this thread before a window can be registered as a drop target.
    AfxOleInit();
    CVideoPictureDropTarget target;
    ASSERT_TRUE(target.RegisterFor(&host.picture, &host.main));
    // The first file alone decides, even when a later one would be accepted. The extension is
    // matched without regard to case, and a dot in a folder's name does not count as one. The long
    // name goes beyond the 260 characters of MAX_PATH and is refused.
    const struct {
        const char* name;
        std::vector<std::string> files;
        DWORD effect;
        const char* taken;
    } rows[] = {
        { "capitals", { "/tmp/x/Holiday.JPG" }, DROPEFFECT_COPY, "/tmp/x/Holiday.JPG" },
        { "two files", { "/tmp/x/a.avi", "/tmp/x/b.png" }, DROPEFFECT_COPY, "/tmp/x/a.avi" },
        { "the first not a picture", { "/tmp/x/notes.txt", "/tmp/x/b.png" }, DROPEFFECT_NONE, nullptr },
        { "no dot", { "/tmp/x.d/README" }, DROPEFFECT_NONE, nullptr },
        { "a metafile", { "/tmp/x/chart.Emf" }, DROPEFFECT_COPY, "/tmp/x/chart.Emf" },
        { "a name longer than a path", { "/tmp/" + std::string(300, 'a') + ".png" }, DROPEFFECT_NONE, nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.main.files.clear();
        const POINT screen = host.At(40, 30);
        EXPECT_EQ(lintavo::user::DropFilesOnTarget(host.picture.m_hWnd, screen, row.files), row.effect);
        ua::Pump();
        if (row.taken) {
            ASSERT_EQ(host.main.files.size(), 1u);
            EXPECT_EQ(host.main.files[0], row.taken);
            EXPECT_EQ(host.main.dropPoint, CPoint(screen));
        } else {
            EXPECT_TRUE(host.main.files.empty());
        }
    }
    // Revoked while the picture's window still exists; the target is also destroyed before the
    // host, being declared after it.
    target.Revoke();
}

TEST(VideoPictureDropTarget, OverlayBlocksAreBoundedBeforeTheyAreHandedOn)
{
    PictureHost host;
    AfxOleInit();
    CVideoPictureDropTarget target(&host.main);
    ASSERT_TRUE(target.Register(&host.picture));
    const UINT format = target.GetOverlayFormat();
    // Registering the same name again gives the same number, so this checks the name under which
    // the blocks travel.
    EXPECT_EQ(format, ::RegisterClipboardFormatA("LTOverlayObject"));

    // One object: its count, a type name, an id and no properties.
    std::string good;
    // Appends the four bytes as they lie in memory, in the machine's own byte order.
    auto put32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put32(good, 1);
    put32(good, 4);
    good += "Type";
    good.append(16, '\x11');
    put32(good, 0);
    std::string tooMany;
    // The same 28 bytes follow as in the good block of 32, but the count in front claims 1000
    // objects instead of 1.
    put32(tooMany, 1000);
    tooMany += good.substr(4);
    std::string none;
    put32(none, 0);
    const struct {
        const char* name;
        std::string bytes;
        BOOL dropped;
    } rows[] = {
        { "a block of one object", good, TRUE },
        { "more objects than the block can hold", tooMany, FALSE },
        { "no objects", none, FALSE },
        { "shorter than its count", "ab", FALSE },
        { "over the bound", std::string(CVideoPictureDropTarget::kMaxOverlayBlock + 1, '\x01'), FALSE },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.main.blocks.clear();
        COleDataSource source;
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, row.bytes.size());
        std::memcpy(::GlobalLock(block), row.bytes.data(), row.bytes.size());
        ::GlobalUnlock(block);
        // The data source takes over the block here, so the test does not free it.
        source.CacheGlobalData(CLIPFORMAT(format), block);
        COleDataObject data;
        // FALSE leaves the interface's reference with the source, which is declared first and so
        // outlives the data object.
        data.Attach(source.GetInterface(), FALSE);
        // Hovering goes by the format alone: even the blocks that the drop refuses get an effect
        // here, and their content is judged in OnDrop.
        EXPECT_EQ(target.OnDragOver(&host.picture, &data, 0, CPoint(10, 10)),
                  DROPEFFECT(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
        EXPECT_EQ(target.OnDrop(&host.picture, &data, DROPEFFECT_COPY, CPoint(10, 20)), row.dropped);
        if (row.dropped) {
            ASSERT_EQ(host.main.blocks.size(), 1u);
            EXPECT_EQ(host.main.blocks[0], row.bytes);
            EXPECT_TRUE(host.main.pointGiven);
            // The target is given a point in the picture's client area, and the handler must
            // receive it as a screen point.
            EXPECT_EQ(host.main.dropPoint, CPoint(host.At(10, 20)));
        } else {
            EXPECT_TRUE(host.main.blocks.empty());
        }
    }
    // Data of neither kind: no effect.
    COleDataSource other;
    // Three bytes: the two letters and the closing zero that CF_TEXT needs.
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(::GlobalLock(text), "ab", 3);
    ::GlobalUnlock(text);
    other.CacheGlobalData(CF_TEXT, text);
    COleDataObject data;
    data.Attach(other.GetInterface(), FALSE);
    EXPECT_EQ(target.OnDragEnter(&host.picture, &data, 0, CPoint(10, 10)), DROPEFFECT(DROPEFFECT_NONE));
    EXPECT_FALSE(target.OnDrop(&host.picture, &data, DROPEFFECT_COPY, CPoint(10, 10)));
    target.Revoke();
}
