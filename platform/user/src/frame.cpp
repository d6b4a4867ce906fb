// Non-client metrics of the default frame and caption.
#include "frame.h"

namespace lintavo::user {

namespace {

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
    if ((style & WS_CAPTION) != WS_CAPTION)
        return 0;
    return (ex_style & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
}

Insets NonClientInsets(DWORD style, DWORD ex_style, bool menu)
{
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
        frame = kDialogFrame;
    else if (style & WS_BORDER)
        frame = kBorder;
    // A sizing frame or a dialog frame of a captioned window includes the
    // one-pixel border around it.
    if ((style & WS_THICKFRAME) && (style & (WS_BORDER | WS_DLGFRAME)))
        frame = kSizingFrame;
    int edge = 0;
    if (ex_style & WS_EX_CLIENTEDGE)
        edge += kEdge;
    if (ex_style & WS_EX_STATICEDGE)
        edge += kBorder;
    Insets insets { frame + edge, frame + edge, frame + edge, frame + edge };
    insets.top += CaptionHeight(style, ex_style);
    if (menu && !(style & WS_CHILD))
        insets.top += kMenu;
    return insets;
}

MINMAXINFO DefaultMinMaxInfo(DWORD style, DWORD ex_style)
{
    Insets insets = NonClientInsets(style, ex_style, false);
    RECT screen;
    {
        Guard guard(TreeLock());
        screen = Desktop()->rect;
    }
    MINMAXINFO info {};
    LONG sw = screen.right - screen.left;
    LONG sh = screen.bottom - screen.top;
    info.ptMaxSize = { sw + insets.left + insets.right, sh + insets.left + insets.right };
    info.ptMaxPosition = { -insets.left, -insets.left };
    info.ptMinTrackSize = { (style & WS_CAPTION) == WS_CAPTION ? 112 : 0,
                            (style & WS_CAPTION) == WS_CAPTION ? insets.top + insets.bottom : 0 };
    info.ptMaxTrackSize = { sw + 12, sh + 12 };
    return info;
}

} // namespace lintavo::user

using namespace lintavo::user;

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
