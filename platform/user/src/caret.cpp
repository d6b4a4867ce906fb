// The caret.
#include "frame.h"

namespace lintavo::user {

namespace {

// Keeps one caret per thread and draws it by inverting its rectangle, so a second inversion
// restores the pixels. Whatever moves, hides or destroys the caret first calls Erase while the old
// position and size are still known; DrawIfShown then puts it back if it is visible.
// CaretBeforePaint and CaretAfterPaint do the same around painting, so that no inverted pixels are
// painted over.
struct Caret {
    HWND hwnd { nullptr };
    int width { 0 };
    int height { 0 };
    POINT pos {};
    // Number of ShowCaret calls still needed; a new caret starts at 1, and two HideCaret calls
    // then make it 3.
    int hidden { 1 };
    bool drawn { false };
};

thread_local Caret t_caret;
UINT g_blink = 530;

void Toggle()
{
    Caret& c = t_caret;
    if (!IsWindow(c.hwnd))
        return;
    HDC dc = GetDC(c.hwnd);
    if (!dc)
        return;
    RECT r { c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height };
    InvertRect(dc, &r);
    ReleaseDC(c.hwnd, dc);
    c.drawn = !c.drawn;
}

void Erase()
{
    if (t_caret.drawn)
        Toggle();
}

void DrawIfShown()
{
    if (t_caret.hwnd && t_caret.hidden == 0 && !t_caret.drawn)
        Toggle();
}

} // namespace

void CaretBeforePaint(HWND hwnd)
{
    if (t_caret.hwnd == hwnd)
        Erase();
}

void CaretAfterPaint(HWND hwnd)
{
    if (t_caret.hwnd == hwnd)
        DrawIfShown();
}

} // namespace lintavo::user

using namespace lintavo::user;

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height)
{
    if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DestroyCaret();
    // Handles 0 and 1 are not treated as bitmaps; for a real one only its size is used and the
    // shape stays an inverted rectangle.
    if (bitmap && reinterpret_cast<uintptr_t>(bitmap) > 1) {
        BITMAP info {};
        if (GetObjectA(bitmap, sizeof info, &info)) {
            width = info.bmWidth;
            height = info.bmHeight;
        }
    }
    t_caret = Caret { hwnd, width > 0 ? width : 1, height > 0 ? height : 1, POINT {}, 1, false };
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!t_caret.hwnd)
        return FALSE;
    Erase();
    t_caret = Caret {};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    Caret& c = t_caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd))
        return FALSE;
    // Stops at 0, so extra shows cannot offset a later hide.
    if (c.hidden > 0)
        --c.hidden;
    DrawIfShown();
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    Caret& c = t_caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd))
        return FALSE;
    Erase();
    ++c.hidden;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!t_caret.hwnd)
        return FALSE;
    Erase();
    t_caret.pos = { x, y };
    DrawIfShown();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point || !t_caret.hwnd)
        return FALSE;
    *point = t_caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return g_blink;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    g_blink = milliseconds;
    return TRUE;
}
