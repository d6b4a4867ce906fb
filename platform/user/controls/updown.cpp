// The up-down control ("msctls_updown32"): a pair of arrow buttons that
// step a position within a range, usually beside a "buddy" edit that shows
// it.
//
// A step asks the parent first (UDN_DELTAPOS; a non-zero answer refuses
// it, and the parent may change the step), then moves the position (held
// in the range, or round to the other end with UDS_WRAP), writes it into
// the buddy with UDS_SETBUDDYINT, and tells the parent with WM_VSCROLL (or
// WM_HSCROLL for UDS_HORZ) SB_THUMBPOSITION; letting go of the button sends
// SB_ENDSCROLL. "Up" moves towards the maximum, so with a range whose
// minimum is above its maximum (the default, 100 to 0) up decreases. A
// held button repeats, the step growing as the acceleration table says.
#include "control_util.h"

#include <commctrl.h>
#include <user/keys.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace lintavo::user::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;
constexpr char kBuddyProperty[] = "LintavoUpDownBuddy";
constexpr char kBuddyProcedure[] = "LintavoUpDownBuddyProc";

enum class Half { None, Up, Down };

struct UpDownState {
    int low { 100 };
    int high { 0 };
    int pos { 0 };
    int base { 10 };
    HWND buddy { nullptr };
    std::vector<UDACCEL> accel { { 0, 1 }, { 2, 5 }, { 5, 20 } };
    Half pressed { Half::None };
    bool pressed_inside { false };
    ULONGLONG pressed_since { 0 };
    Half hot { Half::None };
};

DWORD StyleOf(HWND control)
{
    return DWORD(GetWindowLongPtrA(control, GWL_STYLE));
}

bool Horizontal(HWND control)
{
    return (StyleOf(control) & UDS_HORZ) != 0;
}

// The half of the control under a client point: the upper (or, across,
// the right) half steps up.
Half HalfAt(HWND control, POINT p)
{
    RECT r;
    GetClientRect(control, &r);
    if (!PtInRect(&r, p))
        return Half::None;
    if (Horizontal(control))
        return p.x >= (r.left + r.right) / 2 ? Half::Up : Half::Down;
    return p.y < (r.top + r.bottom) / 2 ? Half::Up : Half::Down;
}

// --- The buddy's text.

// The thousands separator of the buddy's text.
std::string ThousandsSeparator()
{
    return ",";
}

std::string FormatPosition(int pos, int base, bool thousands)
{
    char digits[32];
    if (base == 16) {
        std::snprintf(digits, sizeof digits, "0x%04X", unsigned(pos));
        return digits;
    }
    std::snprintf(digits, sizeof digits, "%lld", std::llabs(static_cast<long long>(pos)));
    std::string text = digits;
    if (thousands) {
        std::string separator = ThousandsSeparator();
        for (int at = int(text.size()) - 3; at > 0; at -= 3)
            text.insert(size_t(at), separator);
    }
    return pos < 0 ? "-" + text : text;
}

// The number in the buddy's text: decimal (thousands separators allowed)
// or, in base 16, hexadecimal with or without "0x". False for anything
// else, or a number outside 32 bits.
bool ParsePosition(const std::string& text, int base, int* out)
{
    std::string separator = ThousandsSeparator();
    size_t at = 0;
    auto skip_spaces = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    skip_spaces();
    bool negative = false;
    if (base == 10 && at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    if (base == 16 && text.compare(at, 2, "0x") == 0)
        at += 2;
    std::int64_t value = 0;
    int digits = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (base == 10 && !separator.empty() && digits && text.compare(at, separator.size(), separator) == 0) {
            at += separator.size() - 1;
            continue;
        }
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
            ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
            : -1;
        if (digit < 0)
            break;
        value = value * base + digit;
        ++digits;
        if (value > 0xFFFFFFFFll)
            return false;
    }
    skip_spaces();
    if (!digits || at != text.size())
        return false;
    if (base == 16)
        value = std::int32_t(std::uint32_t(value));
    else if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = int(value);
    return true;
}

bool InRange(const UpDownState& state, int value)
{
    return value >= std::min(state.low, state.high) && value <= std::max(state.low, state.high);
}

void WriteBuddy(HWND control, const UpDownState& state)
{
    if (state.buddy && (StyleOf(control) & UDS_SETBUDDYINT)) {
        std::string text = FormatPosition(state.pos, state.base, !(StyleOf(control) & UDS_NOTHOUSANDS));
        if (ControlText(state.buddy) != text)
            SetWindowTextA(state.buddy, text.c_str());
    }
}

// Takes the buddy's number as the position when it holds one in the range;
// false when it does not (the position stays).
bool ReadBuddy(HWND control, UpDownState& state)
{
    if (!state.buddy || !(StyleOf(control) & UDS_SETBUDDYINT))
        return true;
    int value;
    if (!ParsePosition(ControlText(state.buddy), state.base, &value) || !InRange(state, value))
        return false;
    state.pos = value;
    return true;
}

// --- Stepping.

int Clamp(const UpDownState& state, std::int64_t pos)
{
    return int(std::clamp<std::int64_t>(pos, std::min(state.low, state.high), std::max(state.low, state.high)));
}

int CurrentIncrement(const UpDownState& state)
{
    if (state.accel.empty())
        return 1;
    ULONGLONG held = state.pressed == Half::None ? 0 : (ClockNow() - state.pressed_since) / 1000;
    UINT increment = state.accel.front().nInc;
    for (const UDACCEL& a : state.accel)
        if (a.nSec <= held)
            increment = a.nInc;
    return int(increment);
}

void SendScroll(HWND control, int code, int pos)
{
    if (HWND parent = GetParent(control))
        SendMessageA(parent, Horizontal(control) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, WORD(pos)),
                     reinterpret_cast<LPARAM>(control));
}

void Step(HWND control, Half half, int increment)
{
    auto* state = StateOf<UpDownState>(control);
    if (!state || half == Half::None || !IsWindowEnabled(control))
        return;
    ReadBuddy(control, *state);
    // Up goes towards the maximum, whichever way the range lies.
    int towards_high = state->high >= state->low ? 1 : -1;
    NMUPDOWN nm {};
    nm.hdr.hwndFrom = control;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(control));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = state->pos;
    nm.iDelta = (half == Half::Up ? 1 : -1) * towards_high * increment;
    HWND parent = GetParent(control);
    if (parent && SendMessageA(parent, WM_NOTIFY, WPARAM(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm)))
        return;
    state = StateOf<UpDownState>(control);
    if (!state)
        return;
    std::int64_t wanted = std::int64_t(state->pos) + nm.iDelta;
    int lowest = std::min(state->low, state->high);
    int highest = std::max(state->low, state->high);
    if ((StyleOf(control) & UDS_WRAP) && (wanted < lowest || wanted > highest))
        state->pos = wanted < lowest ? highest : lowest;
    else
        state->pos = Clamp(*state, wanted);
    WriteBuddy(control, *state);
    SendScroll(control, SB_THUMBPOSITION, state->pos);
}

// --- The buddy: placement beside it, and its arrow keys.

LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto control = static_cast<HWND>(GetPropA(buddy, kBuddyProperty));
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(buddy, kBuddyProcedure));
    if (!previous)
        return DefWindowProcA(buddy, message, wparam, lparam);
    if (control && IsWindow(control) && (message == WM_KEYDOWN || message == WM_KEYUP)
        && (wparam == VK_UP || wparam == VK_DOWN)) {
        if (message == WM_KEYDOWN)
            Step(control, wparam == VK_UP ? Half::Up : Half::Down, 1);
        else if (auto* state = StateOf<UpDownState>(control))
            SendScroll(control, SB_ENDSCROLL, state->pos);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(buddy, kBuddyProperty);
        RemovePropA(buddy, kBuddyProcedure);
        if (auto* state = control ? StateOf<UpDownState>(control) : nullptr)
            if (state->buddy == buddy)
                state->buddy = nullptr;
    }
    return CallWindowProcA(previous, buddy, message, wparam, lparam);
}

void ReleaseBuddy(HWND buddy)
{
    if (!buddy || !IsWindow(buddy) || !GetPropA(buddy, kBuddyProcedure))
        return;
    // Another subclass put on top of ours stays; ours then only forwards.
    if (GetWindowLongPtrA(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(BuddyProc)) {
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(buddy, kBuddyProcedure)));
        RemovePropA(buddy, kBuddyProcedure);
    }
    RemovePropA(buddy, kBuddyProperty);
}

void Align(HWND control, HWND buddy)
{
    DWORD style = StyleOf(control);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    HWND parent = GetParent(control);
    RECT b, own;
    GetWindowRect(buddy, &b);
    GetWindowRect(control, &own);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
    int width = own.right - own.left;
    int height = b.bottom - b.top;
    int buddy_width = std::max(0, int(b.right - b.left) - width);
    if (style & UDS_ALIGNRIGHT) {
        SetWindowPos(buddy, nullptr, b.left, b.top, buddy_width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(control, nullptr, b.left + buddy_width, b.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(control, nullptr, b.left, b.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(buddy, nullptr, b.left + width, b.top, buddy_width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND SetBuddy(HWND control, UpDownState& state, HWND buddy)
{
    HWND old = state.buddy;
    if (old == buddy)
        return old;
    ReleaseBuddy(old);
    state.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (!state.buddy)
        return old;
    Align(control, state.buddy);
    if ((StyleOf(control) & UDS_ARROWKEYS) && !GetPropA(state.buddy, kBuddyProcedure)) {
        SetPropA(state.buddy, kBuddyProcedure, reinterpret_cast<HANDLE>(GetWindowLongPtrA(state.buddy, GWLP_WNDPROC)));
        SetWindowLongPtrA(state.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
    }
    if (StyleOf(control) & UDS_ARROWKEYS)
        SetPropA(state.buddy, kBuddyProperty, control);
    WriteBuddy(control, state);
    return old;
}

// --- Drawing.

// A filled triangle pointing the way of the step.
void DrawArrow(HDC dc, const RECT& r, int direction, COLORREF color, int shift)
{
    bool across = direction == VK_LEFT || direction == VK_RIGHT;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    int k = std::max(1, std::min(((across ? h : w) - 4) / 4, ((across ? w : h) - 1) / 2));
    int cx = (r.left + r.right) / 2 + shift;
    int cy = (r.top + r.bottom) / 2 + shift;
    POINT p[3];
    switch (direction) {
    case VK_UP:
        p[0] = { cx, cy - k / 2 - 1 };
        p[1] = { cx - k, cy + (k + 1) / 2 - 1 };
        p[2] = { cx + k, cy + (k + 1) / 2 - 1 };
        break;
    case VK_DOWN:
        p[0] = { cx, cy + k / 2 };
        p[1] = { cx - k, cy - (k + 1) / 2 };
        p[2] = { cx + k, cy - (k + 1) / 2 };
        break;
    case VK_LEFT:
        p[0] = { cx - k / 2 - 1, cy };
        p[1] = { cx + (k + 1) / 2 - 1, cy - k };
        p[2] = { cx + (k + 1) / 2 - 1, cy + k };
        break;
    default:
        p[0] = { cx + k / 2, cy };
        p[1] = { cx - (k + 1) / 2, cy - k };
        p[2] = { cx - (k + 1) / 2, cy + k };
        break;
    }
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

struct ButtonLook {
    RECT box;
    int direction;
    bool pressed, hot, enabled;
};

void DrawButton(HDC dc, const ButtonLook& b)
{
    RECT inner = b.box;
    DrawEdge(dc, &inner, b.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    int shift = b.pressed ? 1 : 0;
    if (!b.enabled) {
        DrawArrow(dc, inner, b.direction, GetSysColor(COLOR_3DHILIGHT), 1);
        DrawArrow(dc, inner, b.direction, GetSysColor(COLOR_GRAYTEXT), 0);
    } else {
        DrawArrow(dc, inner, b.direction, GetSysColor(b.hot ? COLOR_HOTLIGHT : COLOR_BTNTEXT), shift);
    }
}

void OnPaint(HWND control, const UpDownState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    if (!dc)
        return;
    RECT r;
    GetClientRect(control, &r);
    bool horizontal = Horizontal(control);
    bool enabled = IsWindowEnabled(control) && (!state.buddy || IsWindowEnabled(state.buddy));
    bool hot_tracks = (StyleOf(control) & UDS_HOTTRACK) != 0;
    RECT up = r, down = r;
    if (horizontal)
        up.left = down.right = (r.left + r.right) / 2;
    else
        up.bottom = down.top = (r.top + r.bottom) / 2;
    auto look = [&](RECT box, Half half, int direction) {
        return ButtonLook { box, direction, state.pressed == half && state.pressed_inside,
                            hot_tracks && state.hot == half && state.pressed == Half::None, enabled };
    };
    DrawButton(dc, look(up, Half::Up, horizontal ? VK_RIGHT : VK_UP));
    DrawButton(dc, look(down, Half::Down, horizontal ? VK_LEFT : VK_DOWN));
    EndPaint(control, &ps);
}

// --- Mouse.

void OnLButtonDown(HWND control, UpDownState& state, POINT p)
{
    Half half = HalfAt(control, p);
    if (half == Half::None)
        return;
    // The caret stays in the buddy, where the number is typed.
    if (state.buddy && IsWindowVisible(state.buddy))
        SetFocus(state.buddy);
    SetCapture(control);
    state.pressed = half;
    state.pressed_inside = true;
    state.pressed_since = ClockNow();
    // Shown pressed before the owner hears of the step.
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
    SetTimer(control, kRepeatTimer, kFirstDelay, nullptr);
    Step(control, half, CurrentIncrement(state));
}

void EndPress(HWND control, UpDownState& state)
{
    if (state.pressed == Half::None)
        return;
    state.pressed = Half::None;
    state.pressed_inside = false;
    KillTimer(control, kRepeatTimer);
    InvalidateRect(control, nullptr, FALSE);
    if (GetCapture() == control)
        ReleaseCapture();
    SendScroll(control, SB_ENDSCROLL, state.pos);
}

void OnMouseMove(HWND control, UpDownState& state, POINT p)
{
    Half under = HalfAt(control, p);
    if (state.pressed != Half::None) {
        bool inside = under == state.pressed;
        if (inside != state.pressed_inside) {
            state.pressed_inside = inside;
            InvalidateRect(control, nullptr, FALSE);
        }
        return;
    }
    if ((StyleOf(control) & UDS_HOTTRACK) && under != state.hot) {
        state.hot = under;
        InvalidateRect(control, nullptr, FALSE);
        TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, control, 0 };
        TrackMouseEvent(&track);
    }
}

void OnTimer(HWND control, UpDownState& state)
{
    if (state.pressed == Half::None) {
        KillTimer(control, kRepeatTimer);
        return;
    }
    SetTimer(control, kRepeatTimer, kRepeatDelay, nullptr);
    if (state.pressed_inside)
        Step(control, state.pressed, CurrentIncrement(state));
}

// --- Messages.

LRESULT GetPosition(HWND control, UpDownState& state, bool* error)
{
    *error = !ReadBuddy(control, state);
    return state.pos;
}

LRESULT SetPosition(HWND control, UpDownState& state, int pos)
{
    int old = state.pos;
    state.pos = Clamp(state, pos);
    WriteBuddy(control, state);
    return old;
}

void SetRange(HWND control, UpDownState& state, int low, int high)
{
    state.low = low;
    state.high = high;
    state.pos = Clamp(state, state.pos);
    InvalidateRect(control, nullptr, FALSE);
}

LRESULT CALLBACK UpDownProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    UpDownState* state = AttachState<UpDownState>(control, message);
    if (!state)
        return DefWindowProcA(control, message, wparam, lparam);
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_CREATE:
        if (StyleOf(control) & UDS_AUTOBUDDY)
            SetBuddy(control, *state, GetWindow(control, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        ReleaseBuddy(state->buddy);
        state->buddy = nullptr;
        return 0;
    case WM_PAINT:
        OnPaint(control, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(control, *state, p);
        return 0;
    case WM_LBUTTONUP:
        EndPress(control, *state);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lparam) != control)
            EndPress(control, *state);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(control, *state, p);
        return 0;
    case WM_MOUSELEAVE:
        state->hot = Half::None;
        InvalidateRect(control, nullptr, FALSE);
        return 0;
    case WM_TIMER:
        if (wparam == kRepeatTimer)
            OnTimer(control, *state);
        return 0;
    case WM_ENABLE:
        InvalidateRect(control, nullptr, FALSE);
        return 0;
    case UDM_SETRANGE:
        SetRange(control, *state, short(HIWORD(lparam)), short(LOWORD(lparam)));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(WORD(state->high), WORD(state->low));
    case UDM_SETRANGE32:
        SetRange(control, *state, int(wparam), int(lparam));
        return 0;
    case UDM_GETRANGE32:
        if (wparam)
            *reinterpret_cast<LPINT>(wparam) = state->low;
        if (lparam)
            *reinterpret_cast<LPINT>(lparam) = state->high;
        return 0;
    case UDM_SETPOS:
        return short(SetPosition(control, *state, short(LOWORD(lparam))));
    case UDM_GETPOS: {
        bool error;
        LRESULT pos = GetPosition(control, *state, &error);
        return MAKELONG(WORD(pos), error ? 1 : 0);
    }
    case UDM_SETPOS32:
        return SetPosition(control, *state, int(lparam));
    case UDM_GETPOS32: {
        bool error;
        LRESULT pos = GetPosition(control, *state, &error);
        if (lparam)
            *reinterpret_cast<BOOL*>(lparam) = error;
        return pos;
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(control, *state, reinterpret_cast<HWND>(wparam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(state->buddy);
    case UDM_SETACCEL: {
        auto* table = reinterpret_cast<const UDACCEL*>(lparam);
        if (!table || !wparam)
            return FALSE;
        state->accel.assign(table, table + wparam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        if (auto* table = reinterpret_cast<UDACCEL*>(lparam))
            std::copy_n(state->accel.begin(), std::min<size_t>(wparam, state->accel.size()), table);
        return LRESULT(state->accel.size());
    }
    case UDM_SETBASE: {
        if (wparam != 10 && wparam != 16)
            return 0;
        int old = state->base;
        state->base = int(wparam);
        WriteBuddy(control, *state);
        return old;
    }
    case UDM_GETBASE:
        return state->base;
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

struct Registrar {
    Registrar() { RegisterControlClass(UPDOWN_CLASSA, UpDownProc, CS_PARENTDC | CS_DBLCLKS); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
