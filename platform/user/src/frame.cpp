// Non-client metrics of the default frame and caption.
#include "frame.h"

namespace lintavo::user {

namespace {

// All sizes are in pixels. The caption heights include the separating line, so the bar itself is
// one less.
constexpr int kBorder = 1;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kEdge = 2;
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kMenu = 19;

} // namespace

int CaptionHeight(DWORD style, DWORD ex_style)
{
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain border
    // gives no caption.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return 0;
    return (ex_style & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
}

int FrameWidth(DWORD style, DWORD ex_style)
{
    // A sizing frame or a dialog frame of a captioned window includes the
    // one-pixel border around it.
    if (style & WS_THICKFRAME)
        return kSizingFrame;
    // Tested before WS_BORDER because a captioned window has both bits and must get the dialog
    // frame's width.
    if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
        return kDialogFrame;
    if (style & WS_BORDER)
        return kBorder;
    return 0;
}

// Coordinates count from the window's top left corner. With a sizing frame, a normal caption and a
// width of 200, the bar is (4, 4, 196, 22).
RECT CaptionBar(DWORD style, DWORD ex_style, int width)
{
    int caption = CaptionHeight(style, ex_style);
    if (!caption)
        return RECT {};
    int frame = FrameWidth(style, ex_style);
    // The last line of the caption's height separates it from what is
    // below.
    return RECT { frame, frame, width - frame, frame + caption - 1 };
}

RECT CaptionIcon(DWORD style, DWORD ex_style)
{
    if (!(style & WS_SYSMENU) || (ex_style & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME)))
        return RECT {};
    // The width does not matter for the icon, so 0 is passed. The bar's right side is then
    // meaningless, and only its height is tested.
    RECT bar = CaptionBar(style, ex_style, 0);
    if (bar.bottom <= bar.top)
        return RECT {};
    // An 18-pixel bar gives a 16-pixel square icon.
    int size = bar.bottom - bar.top - 2;
    return RECT { bar.left + 2, bar.top + 1, bar.left + 2 + size, bar.top + 1 + size };
}

RECT CaptionButton(DWORD style, DWORD ex_style, int width, int hit)
{
    RECT bar = CaptionBar(style, ex_style, width);
    if (!(style & WS_SYSMENU) || bar.bottom <= bar.top)
        return RECT {};
    bool tool = (ex_style & WS_EX_TOOLWINDOW) != 0;
    // Either box style reserves the places of both buttons, and the help button appears only when
    // neither is set.
    bool boxes = !tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    bool help = !tool && !boxes && (ex_style & WS_EX_CONTEXTHELP);
    // Buttons two pixels narrower and four lower than the bar, two pixels
    // in from its right end; minimise and maximise touch, two pixels left
    // of close, as the help button is.
    int bar_height = bar.bottom - bar.top;
    int w = bar_height - 2;
    int h = bar_height - 4;
    // For the bar (4, 4, 196, 22), buttons are 16 by 14: close spans 178 to 194, maximise 160 to
    // 176 and minimise 144 to 160.
    int right = bar.right - 2;
    switch (hit) {
    case HTCLOSE:
        break;
    case HTMAXBUTTON:
        if (!boxes)
            return RECT {};
        right -= w + 2;
        break;
    case HTMINBUTTON:
        if (!boxes)
            return RECT {};
        right -= 2 * w + 2;
        break;
    case HTHELP:
        if (!help)
            return RECT {};
        right -= w + 2;
        break;
    default:
        return RECT {};
    }
    return RECT { right - w, bar.top + 2, right, bar.top + 2 + h };
}

LRESULT CaptionHitTest(DWORD style, DWORD ex_style, int width, POINT point)
{
    RECT bar = CaptionBar(style, ex_style, width);
    // The caption's separating line belongs to it.
    RECT row { bar.left, bar.top, bar.right, bar.bottom + 1 };
    if (bar.bottom <= bar.top || !PtInRect(&row, point))
        return 0;
    // Buttons that the styles rule out come back as empty rectangles, which contain no point, so
    // no style is tested here. Buttons go before the icon and win where a narrow window makes them
    // overlap.
    for (int hit : { HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP }) {
        RECT button = CaptionButton(style, ex_style, width, hit);
        if (PtInRect(&button, point))
            return hit;
    }
    RECT icon = CaptionIcon(style, ex_style);
    if (PtInRect(&icon, point))
        return HTSYSMENU;
    return HTCAPTION;
}

Insets NonClientInsets(DWORD style, DWORD ex_style, bool menu)
{
    int frame = FrameWidth(style, ex_style);
    // The two edge styles add up: both together give 3 pixels on each side.
    int edge = 0;
    if (ex_style & WS_EX_CLIENTEDGE)
        edge += kEdge;
    if (ex_style & WS_EX_STATICEDGE)
        edge += kBorder;
    Insets insets { frame + edge, frame + edge, frame + edge, frame + edge };
    insets.top += CaptionHeight(style, ex_style);
    // A child window has no menu bar, so the flag is ignored for it.
    if (menu && !(style & WS_CHILD))
        insets.top += kMenu;
    return insets;
}

MINMAXINFO DefaultMinMaxInfo(DWORD style, DWORD ex_style)
{
    Insets insets = NonClientInsets(style, ex_style, false);
    RECT screen;
    {
        // The lock is held just for copying the desktop's rectangle.
        Guard guard(TreeLock());
        screen = Desktop()->rect;
    }
    MINMAXINFO info {};
    LONG sw = screen.right - screen.left;
    LONG sh = screen.bottom - screen.top;
    // A maximised window hangs its frame off the screen: with 4-pixel insets on 1920 by 1080 it is
    // 1928 by 1088 at (-4, -4). The height uses the side insets because the top one includes the
    // caption, which must stay visible.
    info.ptMaxSize = { sw + insets.left + insets.right, sh + insets.left + insets.right };
    info.ptMaxPosition = { -insets.left, -insets.left };
    // A captioned window cannot shrink below its caption and frames, 4 + 19 + 4 = 27 high with a
    // sizing frame.
    info.ptMinTrackSize = { (style & WS_CAPTION) == WS_CAPTION ? 112 : 0,
                            (style & WS_CAPTION) == WS_CAPTION ? insets.top + insets.bottom : 0 };
    info.ptMaxTrackSize = { sw + 12, sh + 12 };
    return info;
}

} // namespace lintavo::user

using namespace lintavo::user;

// Grows a client rectangle to the window around it, in place. With a sizing frame, caption and
// menu, (0, 0, 300, 200) becomes (-4, -42, 304, 204).
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Insets insets = NonClientInsets(style, ex_style, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}
