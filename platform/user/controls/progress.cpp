// The progress bar ("msctls_progress32"): a range, a position held inside
// it and a step, drawn as a row of blocks in the highlight colour (or one
// solid bar with PBS_SMOOTH), from the left, or from the bottom with
// PBS_VERTICAL.
#include "control_util.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

namespace lintavo::user::controls {

namespace {

constexpr COLORREF kDefaultColor = 0xFF000000; // CLR_DEFAULT

struct ProgressState {
    int low { 0 };
    int high { 100 };
    int pos { 0 };
    int step { 10 };
    COLORREF bar { kDefaultColor };
    COLORREF background { kDefaultColor };
};

// What the classic look shows, gathered before drawing.
struct ProgressLook {
    RECT box {};
    int low, high, pos;
    bool smooth, vertical;
    COLORREF bar, background;
};

void DrawProgress(HDC dc, const ProgressLook& look)
{
    RECT inner = look.box;
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    HBRUSH background = CreateSolidBrush(look.background);
    FillRect(dc, &inner, background);
    DeleteObject(background);
    InflateRect(&inner, -1, -1);
    int length = look.vertical ? inner.bottom - inner.top : inner.right - inner.left;
    int thickness = look.vertical ? inner.right - inner.left : inner.bottom - inner.top;
    if (length <= 0 || thickness <= 0 || look.high <= look.low)
        return;
    int filled = int(std::int64_t(look.pos - look.low) * length / (std::int64_t(look.high) - look.low));
    if (filled <= 0)
        return;
    // The part of the bar from `from` to `to` pixels along it.
    auto span = [&](int from, int to) {
        to = std::min(to, length);
        return look.vertical ? RECT { inner.left, inner.bottom - to, inner.right, inner.bottom - from }
                             : RECT { inner.left + from, inner.top, inner.left + to, inner.bottom };
    };
    HBRUSH bar = CreateSolidBrush(look.bar);
    if (look.smooth) {
        RECT r = span(0, filled);
        FillRect(dc, &r, bar);
    } else {
        // Blocks two thirds as long as the bar is thick, two pixels apart;
        // a block begun is drawn whole.
        int block = std::max(2, thickness * 2 / 3);
        for (int at = 0; at < filled; at += block + 2) {
            RECT r = span(at, at + block);
            FillRect(dc, &r, bar);
        }
    }
    DeleteObject(bar);
}

COLORREF ColorOr(COLORREF chosen, int system)
{
    return chosen == kDefaultColor ? GetSysColor(system) : chosen;
}

void OnPaint(HWND control, const ProgressState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    if (!dc)
        return;
    ProgressLook look;
    GetClientRect(control, &look.box);
    DWORD style = DWORD(GetWindowLongPtrA(control, GWL_STYLE));
    look.low = state.low;
    look.high = state.high;
    look.pos = state.pos;
    look.smooth = style & PBS_SMOOTH;
    look.vertical = style & PBS_VERTICAL;
    look.bar = ColorOr(state.bar, COLOR_HIGHLIGHT);
    look.background = ColorOr(state.background, COLOR_BTNFACE);
    DrawProgress(dc, look);
    EndPaint(control, &ps);
}

// Holds the position within the range and draws again when it moved;
// answers the position before.
int MoveTo(HWND control, ProgressState& state, std::int64_t pos)
{
    int old = state.pos;
    state.pos = int(std::clamp<std::int64_t>(pos, std::min(state.low, state.high), std::max(state.low, state.high)));
    if (state.pos != old)
        InvalidateRect(control, nullptr, FALSE);
    return old;
}

LRESULT SetRange(HWND control, ProgressState& state, int low, int high)
{
    LRESULT old = MAKELONG(WORD(state.low), WORD(state.high));
    if (low != state.low || high != state.high) {
        state.low = low;
        state.high = high;
        InvalidateRect(control, nullptr, FALSE);
    }
    MoveTo(control, state, state.pos);
    return old;
}

// A step past the maximum starts over from the minimum, carrying what went
// past it; one below the minimum comes round from the maximum.
int StepIt(HWND control, ProgressState& state)
{
    std::int64_t low = state.low;
    std::int64_t high = state.high;
    std::int64_t pos = std::int64_t(state.pos) + state.step;
    if (high > low) {
        std::int64_t width = high - low;
        if (pos > high)
            pos = low + (pos - low) % width;
        else if (pos < low)
            pos = high - (low - pos) % width;
    }
    return MoveTo(control, state, pos);
}

LRESULT CALLBACK ProgressProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    ProgressState* state = AttachState<ProgressState>(control, message);
    if (!state)
        return DefWindowProcA(control, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        OnPaint(control, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
    case WM_ENABLE:
        InvalidateRect(control, nullptr, FALSE);
        break;
    case PBM_SETRANGE:
        return SetRange(control, *state, LOWORD(lparam), HIWORD(lparam));
    case PBM_SETRANGE32:
        return SetRange(control, *state, int(wparam), int(lparam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PPBRANGE>(lparam)) {
            range->iLow = state->low;
            range->iHigh = state->high;
        }
        return wparam ? state->low : state->high;
    case PBM_SETPOS:
        return MoveTo(control, *state, int(wparam));
    case PBM_DELTAPOS:
        return MoveTo(control, *state, std::int64_t(state->pos) + int(wparam));
    case PBM_GETPOS:
        return state->pos;
    case PBM_SETSTEP: {
        int old = state->step;
        state->step = int(wparam);
        return old;
    }
    case PBM_STEPIT:
        return StepIt(control, *state);
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF& color = message == PBM_SETBARCOLOR ? state->bar : state->background;
        COLORREF old = color;
        color = COLORREF(lparam);
        InvalidateRect(control, nullptr, FALSE);
        return LRESULT(old);
    }
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

struct Registrar {
    Registrar() { RegisterControlClass(PROGRESS_CLASSA, ProgressProc, CS_PARENTDC); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
