// The caption painter: its gradient and title painted into bitmaps, and on
// frames on the headless display, where its caption replaces the system's.
#include "uiext/CaptionPainter.h"

#include "testing/Canvas.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The message that Install is given and that PaintedFrame maps to OnPaintCaption; with another
// number the frame would never be asked to paint.
constexpr UINT kPaintCaption = WM_APP + 10;
// Channels that stay whole when a quarter is taken off: 200, 100, 0 become 150, 75, 0.
constexpr COLORREF kCaption = RGB(200, 100, 0);

// Sets the colour for the whole display and lets open windows handle the notice of it. Nothing
// puts it back, so a test sets or asks for the colours it relies on.
void SetColor(int index, COLORREF color)
{
    SetSysColors(1, &index, &color);
    ua::Pump();
}

// A frame whose caption the painter paints through the frame's own handler.
class PaintedFrame : public CFrameWnd {
public:
    explicit PaintedFrame(DWORD style = WS_OVERLAPPEDWINDOW, int captionWidth = 384)
    {
        // The outer width is the caption's plus a border on each side, and the border's size
        // depends on the style. A default frame so has a caption 384 wide, the first width of the
        // gradient test, whose numbers hold on the frame too.
        int frame = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
        Create(nullptr, "Frame", style, CRect(20, 20, 20 + captionWidth + 2 * frame, 220));
        ShowWindow(SW_SHOW);
        ua::Pump();
    }
    LRESULT OnPaintCaption(WPARAM wp, LPARAM lp)
    {
        // Noted before the painter acts, so the list keeps the order in which the messages came.
        m_paints.push_back(lp != 0);
        m_painter.PaintMyCaption(wp, lp, m_appTitle);
        return 0;
    }
    afx_msg void OnNcPaint()
    {
        // The default painting runs first, so that the pixel read below shows what it did to the
        // caption.
        Default();
        // What the frame's own painting left of the caption.
        CCaptionRect caption(*this);
        // A window DC reaches the title bar, which a client DC does not, and counts from the
        // window's top left corner.
        HDC dc = ::GetWindowDC(m_hWnd);
        m_underCaption = ::GetPixel(dc, caption.left + caption.Width() / 2, caption.top + caption.Height() / 2);
        ::ReleaseDC(m_hWnd, dc);
    }
    // Takes x and y from the caption's own corner, so the positions match those on a canvas.
    COLORREF CaptionPixel(int x, int y)
    {
        CCaptionRect caption(*this);
        HDC dc = ::GetWindowDC(m_hWnd);
        COLORREF c = ::GetPixel(dc, caption.left + x, caption.top + y);
        ::ReleaseDC(m_hWnd, dc);
        return c;
    }
    // The base class would delete the object here, but these frames are locals or members and not
    // on the heap.
    void PostNcDestroy() override { }

    CCaptionPainter m_painter;
    CString m_appTitle = "App";
    std::vector<bool> m_paints; // one per paint message: whether it came with a PAINTCAP
    // Stays invalid until the first WM_NCPAINT has been handled.
    COLORREF m_underCaption = CLR_INVALID;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintedFrame, CFrameWnd)
ON_MESSAGE(kPaintCaption, OnPaintCaption)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

// Paints a caption of the given width into a canvas with a frame that has
// neither icon nor buttons.
struct PaintedStrip {
    // Calls the painter directly instead of through the frame's message, so the canvas gets the
    // caption alone. The canvas starts out magenta, which makes any pixel left unpainted stand
    // out.
    explicit PaintedStrip(int width, BOOL active = TRUE, CString title = "")
        : frame(WS_POPUP | WS_BORDER, 100)
        , canvas(width, 18, RGB(255, 0, 255))
    {
        frame.m_painter.Install(&frame, kPaintCaption);
        PAINTCAP pc { CSize(width, 18), CDC::FromHandle(canvas.dc), active };
        frame.m_painter.PaintMyCaption(active, reinterpret_cast<LPARAM>(&pc), title);
    }
    // The window goes before the frame object that handles its messages.
    ~PaintedStrip() { frame.DestroyWindow(); }
    PaintedFrame frame;
    Canvas canvas;
};

TEST(CCaptionPainter, TheActiveGradientRunsInStripsFromTheCaptionColourToBlack)
{
    SetColor(COLOR_ACTIVECAPTION, kCaption);
    struct Case {
        int width;
        int strip;      // the strips' width
        int solid_from; // the caption colour from here to the right end
    };
    // The solid part starts at five sixths of the width, rounded down, and a strip is a
    // sixty-fourth of that, rounded down: 384 gives 320 and 5, 600 gives 500 and 7. 153 and 154
    // lie on either side of a step, 127 giving strips of 1 and 128 strips of 2.
    const Case cases[] = { { 384, 5, 320 }, { 153, 1, 127 }, { 154, 2, 128 }, { 600, 7, 500 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PaintedStrip strip(c.width);
        const Canvas& canvas = strip.canvas;
        for (int x = c.solid_from; x < c.width; ++x)
            ASSERT_EQ(canvas.color(x, 9), kCaption) << x;
        // Each strip one colour, never brighter than the one to its right.
        for (int x = c.solid_from - 1; x > 0; --x) {
            COLORREF here = canvas.color(x, 9), right = canvas.color(x + 1, 9);
            ASSERT_LE(GetRValue(here), GetRValue(right)) << x;
            ASSERT_LE(GetGValue(here), GetGValue(right)) << x;
            // Strips are counted leftwards from the solid part. At 384 wide, x = 319 gives 0, a
            // border; 315 to 318 give 4 to 1, inside the strip; 314 gives 5, the next border.
            // Strips one pixel wide have no inside to check.
            if ((c.solid_from - x - 1) % c.strip != 0) {
                ASSERT_EQ(here, canvas.color(x + 1, 9)) << "inside a strip at " << x;
            }
        }
        EXPECT_EQ(canvas.color(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(canvas.color(0, 17), RGB(0, 0, 0));
    }
    // 384 wide: the first strip starts at 315, the 32nd at 160, where each
    // channel has lost (160 / 320)^2 of itself; the black rest is 5 wide.
    PaintedStrip strip(384);
    EXPECT_EQ(strip.canvas.color(315, 9), kCaption) << "(5 / 320)^2 of a channel is below one step";
    EXPECT_EQ(strip.canvas.color(160, 9), RGB(150, 75, 0));
    EXPECT_EQ(strip.canvas.color(164, 9), RGB(150, 75, 0));
    // The last strip starts at 5 and has lost (315 / 320)^2 of each channel, about 97 percent, so
    // a trace of colour is left.
    EXPECT_NE(strip.canvas.color(5, 9), RGB(0, 0, 0));
    EXPECT_EQ(strip.canvas.color(4, 9), RGB(0, 0, 0));
}

TEST(CCaptionPainter, AScreenWideCaptionFallsMonotonically)
{
    SetColor(COLOR_ACTIVECAPTION, RGB(255, 255, 255));
    // The solid part starts at 3200 here. The square of that times a channel of 255 is above 2.6
    // thousand million, more than a signed 32-bit int holds, so a sum that overflowed would break
    // the steady fall.
    PaintedStrip strip(3840);
    const Canvas& canvas = strip.canvas;
    EXPECT_EQ(canvas.color(3839, 9), RGB(255, 255, 255));
    EXPECT_EQ(canvas.color(3200, 9), RGB(255, 255, 255));
    // White has equal channels, so red stands for all three.
    for (int x = 3199; x > 0; --x)
        ASSERT_LE(GetRValue(canvas.color(x, 9)), GetRValue(canvas.color(x + 1, 9))) << x;
    // Half of 3200 is left to go, which costs a quarter: 255 less 63 is 192.
    EXPECT_EQ(canvas.color(1600, 9), RGB(192, 192, 192)) << "255 less a quarter of it, rounded down";
    EXPECT_EQ(canvas.color(0, 9), RGB(0, 0, 0));
}

TEST(CCaptionPainter, DarkTextOnTheActiveCaptionIsDrawnWhite)
{
    // Black under the active text and grey under the inactive, so that each expected text colour
    // differs from what lies behind it.
    SetColor(COLOR_ACTIVECAPTION, RGB(0, 0, 0));
    SetColor(COLOR_INACTIVECAPTION, RGB(128, 128, 128));
    struct Case {
        const char* what;
        BOOL active;
        COLORREF text;  // COLOR_CAPTIONTEXT, or the inactive text colour
        COLORREF drawn; // the colour the text shows in
    };
    // The limit lies between luminosity 60, which is turned white, and 120, which is kept. The
    // inactive row shows that black stays black there.
    const Case cases[] = {
        { "black, active", TRUE, RGB(0, 0, 0), RGB(255, 255, 255) },
        { "dark blue (luminosity 60), active", TRUE, RGB(0, 0, 128), RGB(255, 255, 255) },
        { "blue (luminosity 120), active", TRUE, RGB(0, 0, 255), RGB(0, 0, 255) },
        { "black, inactive", FALSE, RGB(0, 0, 0), RGB(0, 0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the strip is made, because its constructor already paints.
        SetColor(c.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT, c.text);
        PaintedStrip strip(300, c.active, "WWWW");
        RECT text = strip.canvas.bounds(c.drawn);
        // A real width of pixels in the expected colour shows that the title was drawn in it.
        EXPECT_GT(text.right - text.left, 20);
        EXPECT_GE(text.left, GetSystemMetrics(SM_CXSIZE) + 2) << "after the icon's place";
    }
}

// The scale runs from 0 to 240 and takes only the largest and smallest channel: (max + min) * 240
// / 510, rounded to the nearest. For 10, 200, 90 that is 210 * 240 / 510 = 98.8, so 99; the 90 has
// no part in it.
TEST(CCaptionPainter, GetLuminosity)
{
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(255, 255, 255)), 240);
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(0, 0, 0)), 0);
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(255, 0, 0)), 120);
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(10, 200, 90)), 99);
}

TEST(CCaptionPainter, OnTheFrameItsCaptionReplacesTheSystemsAndFollowsTheColours)
{
    SetColor(COLOR_ACTIVECAPTION, kCaption);
    PaintedFrame frame;
    frame.m_painter.Install(&frame, kPaintCaption);
    // Activation paints the active caption once and leaves a bitmap, which the check for no
    // further paint messages below depends on.
    frame.SendMessage(WM_NCACTIVATE, TRUE);
    // Magenta over the window, then a paint: the frame's own painting
    // leaves the caption alone, and ours covers it.
    HDC dc = ::GetWindowDC(frame.m_hWnd);
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    RECT all { 0, 0, 1000, 1000 };
    ::FillRect(dc, &all, magenta);
    ::DeleteObject(magenta);
    ::ReleaseDC(frame.m_hWnd, dc);
    // From here on only the repaint counts, not the messages of the activation.
    frame.m_paints.clear();
    frame.SendMessage(WM_NCPAINT, 1);
    EXPECT_EQ(frame.m_underCaption, RGB(255, 0, 255)) << "the system's caption is not drawn under ours";
    EXPECT_EQ(frame.m_paints, std::vector<bool> {}) << "the active bitmap made at the activation is used again";
    EXPECT_EQ(frame.CaptionPixel(383, 0), kCaption);
    EXPECT_EQ(frame.CaptionPixel(320, 0), kCaption);
    // The loss is 28 of 200 and 14 of 100, each rounded down, which leaves 172 and 86.
    EXPECT_EQ(frame.CaptionPixel(200, 0), RGB(172, 86, 0)) << "the 24th strip: 200 - (120 / 320)^2 * 200";
    EXPECT_EQ(frame.CaptionPixel(2, 0), RGB(0, 0, 0));
    EXPECT_NE(frame.CaptionPixel(383 - GetSystemMetrics(SM_CXSIZE) / 2, 8), kCaption) << "the close button";

    SetColor(COLOR_ACTIVECAPTION, RGB(0, 100, 200));
    ASSERT_FALSE(frame.m_paints.empty());
    EXPECT_FALSE(frame.m_paints.front()) << "the change is told without a PAINTCAP";
    frame.SendMessage(WM_NCPAINT, 1);
    EXPECT_EQ(frame.CaptionPixel(383, 0), RGB(0, 100, 200));
    EXPECT_TRUE(frame.m_paints.back()) << "and a new bitmap painted";

    frame.SendMessage(WM_NCACTIVATE, FALSE);
    // The inactive caption has no gradient: its left end has the same colour as its right end.
    EXPECT_EQ(frame.CaptionPixel(2, 0), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(frame.CaptionPixel(383, 0), GetSysColor(COLOR_INACTIVECAPTION));

    size_t paints = frame.m_paints.size();
    EXPECT_TRUE(::SetWindowTextA(frame.m_hWnd, "Renamed")) << "the text is set";
    EXPECT_EQ(ua::TextOf(frame.m_hWnd), "Renamed");
    EXPECT_GT(frame.m_paints.size(), paints) << "a new title paints anew";

    frame.ShowWindow(SW_MINIMIZE);
    ua::Pump();
    frame.m_paints.clear();
    // Without its bitmap the painter would have to ask for a new one, so the empty list shows that
    // the iconic state alone stopped it.
    frame.m_painter.Invalidate();
    frame.m_painter.PaintCaption();
    EXPECT_EQ(frame.m_paints, std::vector<bool> {}) << "an iconic frame paints nothing";
    frame.DestroyWindow();
}

TEST(CCaptionPainter, WithoutAPaintMessageTheSystemsCaptionIsDrawn)
{
    PaintedFrame frame;
    // No message number means that nobody is asked to paint the caption.
    frame.m_painter.Install(&frame, 0);
    frame.SendMessage(WM_NCACTIVATE, TRUE);
    // 200 lies left of 320, where the gradient would already be darker; the full colour shows the
    // plain caption of the system.
    EXPECT_EQ(frame.CaptionPixel(200, 1), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_NE(frame.CaptionPixel(383 - GetSystemMetrics(SM_CXSIZE) / 2, 8), GetSysColor(COLOR_ACTIVECAPTION));
    frame.SendMessage(WM_NCACTIVATE, FALSE);
    EXPECT_EQ(frame.CaptionPixel(200, 1), GetSysColor(COLOR_INACTIVECAPTION));
    frame.DestroyWindow();
}

// The main window of a program whose active frame is another one.
class MainFrame : public CFrameWnd {
public:
    // Falls back to the window itself, so the test chooses through m_active whether the child with
    // the document or the main window counts as active.
    CFrameWnd* GetActiveFrame() override { return m_active ? m_active : this; }
    CFrameWnd* m_active = nullptr;
};

TEST(CCaptionPainter, TheDocumentTitleAndItsStar)
{
    CWinApp app("CaptionTitles");
    MainFrame main;
    CFrameWnd child;
    CDocument document;
    child.SetActiveDocument(&document);
    // The title is found from the application's main window through its active frame to that
    // frame's document; no window has to be created for it.
    app.m_pMainWnd = &main;
    struct Case {
        const char* title;
        BOOL modified;
        BOOL star;
        bool other_frame;
        const char* expected;
    };
    // The star needs a modified document, the painter's star option and a title that is not empty,
    // and is not added to one that ends in it already. In the last row the main window is itself
    // the active frame and has no document, so the title is empty.
    const Case cases[] = {
        { "Report", TRUE, TRUE, true, "Report*" },
        { "Report*", TRUE, TRUE, true, "Report*" },
        { "Report", FALSE, TRUE, true, "Report" },
        { "Report", TRUE, FALSE, true, "Report" },
        { "", TRUE, TRUE, true, "" },
        { "Report", TRUE, TRUE, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.modified ? " modified" : "") + (c.star ? " star" : ""));
        document.SetTitle(c.title);
        document.SetModifiedFlag(c.modified);
        main.m_active = c.other_frame ? &child : nullptr;
        CCaptionPainter painter;
        // Working out the title needs neither a frame nor a paint message.
        painter.Install(nullptr, 0, c.star);
        EXPECT_EQ(std::string(painter.GetDocTitle()), c.expected);
    }
    // The title as painted: the application's, then the document's in
    // brackets, in the caption font.
    document.SetTitle("Report");
    document.SetModifiedFlag(TRUE);
    main.m_active = &child;
    SetColor(COLOR_INACTIVECAPTION, RGB(128, 128, 128));
    SetColor(COLOR_INACTIVECAPTIONTEXT, RGB(255, 255, 0));
    {
        PaintedFrame plain(WS_POPUP | WS_BORDER, 100);
        plain.m_painter.Install(&plain, kPaintCaption, TRUE);
        // The expected picture starts in the inactive caption's grey, so that both texts are drawn
        // over the same background.
        Canvas painted(300, 18), expected(300, 18, RGB(128, 128, 128));
        PAINTCAP pc { CSize(300, 18), CDC::FromHandle(painted.dc), FALSE };
        plain.m_painter.PaintMyCaption(FALSE, reinterpret_cast<LPARAM>(&pc), "App");
        NONCLIENTMETRICSA metrics {};
        // Has to be set before the call, which goes by it to tell the size of the structure.
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
        HGDIOBJ old = SelectObject(expected.dc, font);
        SetBkMode(expected.dc, TRANSPARENT);
        SetTextColor(expected.dc, RGB(255, 255, 0));
        // The text starts behind the place kept for the icon, even on this frame, which has none.
        RECT text { GetSystemMetrics(SM_CXSIZE) + 2, 0, 300, 18 };
        DrawTextA(expected.dc, " App  -  [Report*]", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        // The font is taken out of the DC before it is deleted, as GDI does not free an object
        // properly while it is selected.
        SelectObject(expected.dc, old);
        DeleteObject(font);
        // Only the pixels in the text colour are compared, so the match rests on the font, the
        // position and the wording.
        EXPECT_EQ(painted.picture(RGB(255, 255, 0)), expected.picture(RGB(255, 255, 0)));
        plain.DestroyWindow();
    }
    PaintedFrame shown;
    document.SetTitle("Notes");
    shown.m_painter.UpdateFrameTitle(shown.m_hWnd, "App");
    // The window's text is plainer than the painted title: a space in place of dash and brackets,
    // and no star although the document is still modified.
    EXPECT_EQ(ua::TextOf(shown.m_hWnd), "App Notes");
    shown.DestroyWindow();
    // main is destroyed before app, being declared after it, so the application must let go of the
    // pointer here.
    app.m_pMainWnd = nullptr;
}

} // namespace
