// Painting into window pixels with children clipped, and SetWindowPos with
// a WM_WINDOWPOSCHANGING handler that changes the values.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Windows are painted, moved, stacked and scrolled here, and the result is read back as pixels,
// rectangles and update regions. Drain delivers the pending paints, after which PixelOf looks at a
// window and ScreenPixel at the composed screen. RedPainter serves the clipping, position and
// composition tests: it fills far beyond its client area, so whatever stays free of red was kept
// so by clipping or by another window. It also cuts a proposed width to 150, but leaves cx alone
// under SWP_NOSIZE, where the field carries no meaning. The other tests register procedures of
// their own or use the default one.
LRESULT CALLBACK RedPainter(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT all { -1000, -1000, 1000, 1000 };
        FillRect(dc, &all, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    }
    if (m == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(l);
        if (!(pos->flags & SWP_NOSIZE))
            pos->cx = std::min(pos->cx, 150); // at most 150 wide
    }
    return DefWindowProcA(h, m, w, l);
}

void Drain()
{
    MSG m;
    // WM_PAINT keeps coming for as long as a window has an update region. The loop ends because
    // the procedures validate it, through BeginPaint or DefWindowProcA; one that did neither would
    // keep it running for ever.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

// Takes client coordinates, so a test can name the same spot wherever the window lies on the
// screen.
COLORREF PixelOf(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

TEST(Painting, ParentPaintsAroundAClippedChildOnly)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = RedPainter;
    wc.lpszClassName = "RedPainter";
    RegisterClassA(&wc);
    // The structure is reused because registering copies it. The background brush is set just for
    // the second class, so red comes from WM_PAINT alone and white from erasing the child.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WhiteChild";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    RegisterClassA(&wc);
    struct Case {
        DWORD parent_style;
        COLORREF child_pixel;
    };
    // With WS_CLIPCHILDREN the parent's fill leaves out the child, which stays white; without it
    // the red runs over the child's pixels.
    for (Case c : { Case { WS_CLIPCHILDREN, RGB(255, 255, 255) }, Case { 0, RGB(255, 0, 0) } }) {
        HWND parent = CreateWindowExA(0, "RedPainter", "", WS_POPUP | WS_VISIBLE | c.parent_style, 10, 10, 100, 100,
                                      nullptr, nullptr, nullptr, nullptr);
        HWND child = CreateWindowExA(0, "WhiteChild", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent, nullptr,
                                     nullptr, nullptr);
        Drain(); // parent first, then the child erases its background white
        InvalidateRect(parent, nullptr, TRUE);
        // Invalidating a parent that does not clip its children marks the child as well.
        // Validating it keeps the child from painting white over the very pixels the test is about
        // to read.
        ValidateRect(child, nullptr);
        UpdateWindow(parent);
        EXPECT_EQ(PixelOf(parent, 5, 5), RGB(255, 0, 0));
        EXPECT_EQ(PixelOf(child, 5, 5), c.child_pixel) << "style " << c.parent_style;
        RECT update;
        // BeginPaint cleared the update region, so nothing is left to paint.
        EXPECT_FALSE(GetUpdateRect(parent, &update, FALSE));
        DestroyWindow(parent);
    }
}

TEST(Geometry, PositionChangesGoThroughTheChangingHandler)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = RedPainter;
    wc.lpszClassName = "Limited";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Limited", "", WS_POPUP | WS_BORDER, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
    // The 400 asked for reaches RedPainter in WM_WINDOWPOSCHANGING and comes back as 150; the
    // position and the height of 70 pass unchanged.
    ASSERT_TRUE(MoveWindow(w, 5, 6, 400, 70, FALSE));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 70);
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 148) << "a one-pixel border on each side";
    EXPECT_EQ(r.bottom, 68);
    POINT p { 0, 0 };
    // The client area starts inside the border, so its origin is (5 + 1, 6 + 1) on the screen.
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 7);
    // The reverse calculation: a client width of 148 grows by a pixel on both sides to the 150 of
    // the window.
    RECT adjusted { 0, 0, 148, 68 };
    AdjustWindowRectEx(&adjusted, WS_POPUP | WS_BORDER, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 150);
    // ShowWindow returns whether the window was visible before, not whether the call worked: false
    // here as it was made hidden, true on the next call.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    DestroyWindow(w);
}

} // namespace

#include <display/presenter.h>

namespace {

// A null window gives the DC of the whole screen, so this sees what lies on top at that point,
// foreign windows and desktop included.
COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(Composition, WindowsReachTheScreenInZOrderBetweenForeignWindows)
{
    display::Presenter& p = display::Current();
    // A known desktop colour lets the test tell an uncovered pixel from one that still shows a
    // window.
    p.SetDesktopColor(RGB(0, 0, 128));
    WNDCLASSA wc {};
    wc.lpfnWndProc = RedPainter;
    wc.lpszClassName = "RedOnScreen";
    RegisterClassA(&wc);
    display::ForeignWindow above;
    above.rect = { 50, 50, 60, 60 };
    above.layer = display::Layer::Above;
    above.color = RGB(0, 255, 0);
    ASSERT_NE(p.PlaceForeignWindow(above), 0u);
    // Covers 20 to 120 both ways, so it lies under both probes: (30, 30), where it is on top, and
    // (55, 55), where the foreign window hides it.
    HWND w = CreateWindowExA(0, "RedOnScreen", "", WS_POPUP | WS_VISIBLE, 20, 20, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    Drain();
    EXPECT_EQ(ScreenPixel(30, 30), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(55, 55), RGB(0, 255, 0)) << "the foreign window above ours";
    // Now covers 200 to 300 across, which leaves (30, 30) to the desktop and takes in (210, 30).
    MoveWindow(w, 200, 20, 100, 100, TRUE);
    Drain();
    EXPECT_EQ(ScreenPixel(30, 30), RGB(0, 0, 128)) << "uncovered when the window moved";
    EXPECT_EQ(ScreenPixel(210, 30), RGB(255, 0, 0));
    DestroyWindow(w);
    EXPECT_EQ(ScreenPixel(210, 30), RGB(0, 0, 128));

    struct Case {
        DWORD flags;
        COLORREF key;
        BYTE alpha;
        COLORREF shown;
    };
    // For the first row, red is 255 * 128 / 255 = 128 and blue is 128 * 127 / 255, which rounds to
    // 64. A colour key removes pixels of exactly that colour, so the green key in the last row
    // leaves the red window whole.
    const Case layered[] = {
        { LWA_ALPHA, 0, 128, RGB(128, 0, 64) },                // half red over the desktop's blue
        { LWA_COLORKEY, RGB(255, 0, 0), 255, RGB(0, 0, 128) }, // red left out
        { LWA_COLORKEY, RGB(0, 255, 0), 255, RGB(255, 0, 0) },
    };
    for (const Case& c : layered) {
        HWND l = CreateWindowExA(WS_EX_LAYERED, "RedOnScreen", "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
        // A layered window is not shown until its attributes are set, so this comes before the
        // paint and the probe.
        ASSERT_TRUE(SetLayeredWindowAttributes(l, c.key, c.alpha, c.flags));
        Drain();
        EXPECT_EQ(ScreenPixel(320, 320), c.shown) << c.flags;
        DestroyWindow(l);
    }
}

} // namespace

namespace {

TEST(Painting, RedrawWindowReachesChildrenAsItsFlagsSay)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Plain";
    RegisterClassA(&wc);
    struct Case {
        DWORD parent_style;
        UINT flags;
        bool parent_dirty, child_dirty;
    };
    // Without a children flag, the parent's WS_CLIPCHILDREN decides whether the child is marked.
    // RDW_NOCHILDREN and RDW_ALLCHILDREN override the style either way, and RDW_UPDATENOW paints
    // before returning, so the last row finds both windows clean.
    const Case cases[] = {
        { WS_CLIPCHILDREN, RDW_INVALIDATE, true, false },
        { 0, RDW_INVALIDATE, true, true },
        { 0, RDW_INVALIDATE | RDW_NOCHILDREN, true, false },
        { WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true, true },
        { 0, RDW_INVALIDATE | RDW_UPDATENOW, false, false },
    };
    for (const Case& c : cases) {
        HWND parent = CreateWindowExA(0, "Plain", "", WS_POPUP | WS_VISIBLE | c.parent_style, 0, 0, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        HWND child
            = CreateWindowExA(0, "Plain", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent, nullptr, nullptr, nullptr);
        // Clears the paints left from creation, so that an update region found below comes from
        // RedrawWindow.
        Drain();
        RedrawWindow(parent, nullptr, nullptr, c.flags);
        // Without a rectangle to fill, the call just tells whether there is anything to update.
        EXPECT_EQ(GetUpdateRect(parent, nullptr, FALSE) != FALSE, c.parent_dirty) << c.flags;
        EXPECT_EQ(GetUpdateRect(child, nullptr, FALSE) != FALSE, c.child_dirty) << c.flags;
        DestroyWindow(parent);
    }
}

// Sets the maximised size and position and leaves the other limits as the sender filled them in. A
// size of 400 by 300 at (50, 60) gives the rectangle 50, 60, 450, 360.
LRESULT CALLBACK SmallMaximum(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMaxSize = { 400, 300 };
        info->ptMaxPosition = { 50, 60 };
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST(Geometry, MaximisedAsTheMinMaxInfoSays)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PlainMaximum";
    RegisterClassA(&wc);
    wc.lpfnWndProc = SmallMaximum;
    wc.lpszClassName = "SmallMaximum";
    RegisterClassA(&wc);
    // The screen size is read at run time, so the default case holds for whatever size the display
    // has.
    RECT screen { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    struct Case {
        const char* cls;
        RECT expected;
    };
    // By default the screen, with the 4-pixel sizing frame outside it.
    for (const Case& c : { Case { "PlainMaximum", { -4, -4, screen.right + 4, screen.bottom + 4 } },
                           Case { "SmallMaximum", { 50, 60, 450, 360 } } }) {
        HWND w = CreateWindowExA(0, c.cls, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        ShowWindow(w, SW_MAXIMIZE);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << c.cls << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        ShowWindow(w, SW_RESTORE);
        GetWindowRect(w, &r);
        // The normal rectangle survives maximising: left 30 plus width 300.
        EXPECT_EQ(r.right, 330) << c.cls;
        DestroyWindow(w);
    }
}

TEST(Geometry, PlacementAndDeferredPositions)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Placed";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Placed", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    WINDOWPLACEMENT placement {};
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMAXIMIZED));
    // While the window is maximised, the placement still reports the rectangle it will be restored
    // to.
    EXPECT_EQ(placement.rcNormalPosition.left, 30);
    EXPECT_EQ(placement.rcNormalPosition.right, 330);
    ShowWindow(w, SW_RESTORE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.bottom, 240);
    HWND child = CreateWindowExA(0, "Placed", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, nullptr, nullptr, nullptr);
    HDWP set = BeginDeferWindowPos(2);
    // The returned handle replaces the old one because the set may be moved to larger storage.
    // Nothing changes on the screen until EndDeferWindowPos applies the whole set.
    set = DeferWindowPos(set, w, nullptr, 5, 5, 100, 100, SWP_NOZORDER);
    set = DeferWindowPos(set, child, nullptr, 7, 8, 20, 20, SWP_NOZORDER);
    ASSERT_TRUE(EndDeferWindowPos(set));
    GetWindowRect(child, &r);
    // GetWindowRect gives screen coordinates, while the child was placed in its parent's client
    // area. Subtracting the client origin brings back 7 and 8 whatever the width of the frame.
    POINT origin { 0, 0 };
    ClientToScreen(w, &origin);
    EXPECT_EQ(r.left - origin.x, 7);
    EXPECT_EQ(r.top - origin.y, 8);
    set = BeginDeferWindowPos(1);
    EXPECT_EQ(DeferWindowPos(set, (HWND)0x777, nullptr, 0, 0, 1, 1, 0), nullptr) << "not a window";
    DestroyWindow(w);
}

} // namespace

namespace {

TEST(Painting, TransparentChildrenPaintAfterTheSiblingsBeneath)
{
    // Static because the window procedure is a lambda without captures and can reach no local of
    // the test.
    static std::vector<std::string> painted;
    WNDCLASSA wc {};
    wc.lpszClassName = "Named";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) {
            char name[8] = "";
            GetWindowTextA(h, name, sizeof name);
            painted.push_back(name);
        }
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    HWND parent
        = CreateWindowExA(0, "Named", "p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Each child made lies beneath the ones made before it.
    CreateWindowExA(0, "Named", "above", WS_CHILD | WS_VISIBLE, 20, 20, 50, 50, parent, nullptr, nullptr, nullptr);
    CreateWindowExA(WS_EX_TRANSPARENT, "Named", "glass", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, nullptr,
                    nullptr, nullptr);
    CreateWindowExA(0, "Named", "below", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
    // Drops any paint recorded while the windows were being made; the paints still pending come
    // with the Drain.
    painted.clear();
    Drain();
    // In window order glass lies between above and below. WS_EX_TRANSPARENT puts its paint off
    // until below is done, so that it draws over finished pixels.
    EXPECT_EQ(painted, (std::vector<std::string> { "p", "above", "below", "glass" }));
    DestroyWindow(parent);
}

} // namespace

namespace {

TEST(Painting, TheCaretShowsWhenEveryHideIsMatched)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Typing";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Typing", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    Drain();
    // Two pixels wide and ten high; a null bitmap makes it a solid caret, which shows black on the
    // white background.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(PixelOf(w, 5, 5), RGB(255, 255, 255)) << "hidden when made";
    ShowCaret(w);
    EXPECT_EQ(PixelOf(w, 5, 5), RGB(0, 0, 0));
    // Hides add up. Two hides need two shows, so the first ShowCaret leaves one outstanding and
    // the caret stays out of sight.
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w);
    EXPECT_EQ(PixelOf(w, 5, 5), RGB(255, 255, 255)) << "one hide not yet matched";
    ShowCaret(w);
    // Moving a visible caret restores the pixels at the old place and draws it at the new one. It
    // now covers 20 to 21 across and 5 to 14 down, so (21, 14) is its far corner.
    SetCaretPos(20, 5);
    EXPECT_EQ(PixelOf(w, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(w, 21, 14), RGB(0, 0, 0));
    // The repaint erases the whole client area to white, so the caret has to be put back once the
    // paint is over.
    InvalidateRect(w, nullptr, TRUE);
    Drain();
    EXPECT_EQ(PixelOf(w, 21, 14), RGB(0, 0, 0)) << "still there after a paint";
    DestroyCaret();
    EXPECT_EQ(PixelOf(w, 21, 14), RGB(255, 255, 255));
    DestroyWindow(w);
}

} // namespace

namespace {

TEST(Painting, ScrollingMovesPixelsAndInvalidatesWhatIsUncovered)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Scrolled";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    RegisterClassA(&wc);
    HWND w
        = CreateWindowExA(0, "Scrolled", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "Scrolled", "", WS_CHILD | WS_VISIBLE, 30, 30, 5, 5, w, nullptr, nullptr, nullptr);
    // The first paint has to be over before the mark is drawn, or its erase would wipe the red
    // pixel; it also leaves no old update region to mix with the one from scrolling.
    Drain();
    HDC dc = GetDC(w);
    SetPixel(dc, 10, 20, RGB(255, 0, 0));
    ReleaseDC(w, dc);
    RECT uncovered;
    // Everything moves up by 10: the mark goes from row 20 to row 10, and rows 30 to 40 of the
    // 40-pixel window are uncovered. That strip is a single rectangle, hence SIMPLEREGION.
    EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE | SW_SCROLLCHILDREN),
              SIMPLEREGION);
    EXPECT_EQ(PixelOf(w, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(uncovered.top, 30);
    EXPECT_EQ(uncovered.bottom, 40);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.top, 30);
    RECT r;
    GetWindowRect(child, &r);
    // The child started at 30 and moved up by 10. The parent sits at the screen's origin, so
    // screen and client coordinates agree here.
    EXPECT_EQ(r.top, 20) << "the child moved along";
    DestroyWindow(w);
}

} // namespace

namespace {

// Fills its background with the colour kept in its user data.
LRESULT CALLBACK ColourChild(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_ERASEBKGND) {
        // The user data is zero until the test sets it, so an erase before that would be black;
        // the tests invalidate the parent once the colours are in place.
        HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrA(h, GWLP_USERDATA)));
        RECT r;
        GetClientRect(h, &r);
        FillRect(reinterpret_cast<HDC>(w), &r, brush);
        DeleteObject(brush);
        // Nonzero says the background is done, so BeginPaint does not report it as still to be
        // erased.
        return 1;
    }
    return DefWindowProcA(h, m, w, l);
}

// Returning TRUE keeps the enumeration going. The vector belongs to the caller and is needed no
// longer than the EnumChildWindows call.
BOOL CALLBACK Gather(HWND h, LPARAM l)
{
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
}

TEST(ZOrder, ALaterChildLiesBeneathTheEarlierOnes)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = ColourChild;
    wc.lpszClassName = "ColourChild";
    RegisterClassA(&wc);
    for (DWORD clip : { DWORD(0), DWORD(WS_CLIPSIBLINGS) }) {
        HWND parent = CreateWindowExA(0, "ColourChild", "", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr, nullptr,
                                      nullptr, nullptr);
        SetWindowLongPtrA(parent, GWLP_USERDATA, RGB(255, 255, 255));
        std::vector<HWND> made;
        const COLORREF colours[] = { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) };
        for (int i = 0; i < 3; ++i) { // overlapping, each 10 pixels further
            // The children cover 0 to 40, 10 to 50 and 20 to 60 in both directions. For a child
            // window the menu argument carries its identifier, here 1 to 3.
            HWND c = CreateWindowExA(0, "ColourChild", "", WS_CHILD | WS_VISIBLE | clip, 10 * i, 10 * i, 40, 40, parent,
                                     HMENU(INT_PTR(i + 1)), nullptr, nullptr);
            SetWindowLongPtrA(c, GWLP_USERDATA, LONG_PTR(colours[i]));
            made.push_back(c);
        }
        EXPECT_EQ(GetWindow(parent, GW_CHILD), made[0]) << "the first made is the first child";
        EXPECT_EQ(GetWindow(made[0], GW_HWNDNEXT), made[1]);
        EXPECT_EQ(GetWindow(made[0], GW_HWNDLAST), made[2]);
        std::vector<HWND> listed;
        // Children are listed from the top down, which here is the same as the order they were
        // made in.
        EnumChildWindows(parent, Gather, reinterpret_cast<LPARAM>(&listed));
        EXPECT_EQ(listed, made);
        // Where all three overlap the first made is found; where only the
        // later two do, the second. Siblings that clip each other also show
        // so; without WS_CLIPSIBLINGS they may paint over each other.
        EXPECT_EQ(WindowFromPoint(POINT { 125, 125 }), made[0]);
        // The parent starts at (100, 100), so this is (45, 45) inside it: beyond the first child,
        // which ends at 40, but within the other two.
        EXPECT_EQ(WindowFromPoint(POINT { 145, 145 }), made[1]);
        // Takes client coordinates of the parent, unlike WindowFromPoint. At 55 just the third
        // child, which reaches to 60, is left.
        EXPECT_EQ(ChildWindowFromPointEx(parent, POINT { 55, 55 }, CWP_ALL), made[2]);
        InvalidateRect(parent, nullptr, TRUE);
        Drain();
        // Pixels are compared just when the siblings clip each other; otherwise the last one
        // painted shows, whatever the window order says.
        if (clip) {
            EXPECT_EQ(PixelOf(parent, 25, 25), colours[0]);
            EXPECT_EQ(PixelOf(parent, 45, 45), colours[1]);
        }
        // Moved to the top, the last made covers the others.
        SetWindowPos(made[2], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_EQ(GetWindow(parent, GW_CHILD), made[2]);
        EXPECT_EQ(WindowFromPoint(POINT { 125, 125 }), made[2]);
        // Raising the window uncovers parts of it that its siblings had hidden, and these are
        // painted here before the pixel is read.
        Drain();
        if (clip) {
            EXPECT_EQ(PixelOf(parent, 25, 25), colours[2]);
        }
        DestroyWindow(parent);
    }
}

} // namespace
