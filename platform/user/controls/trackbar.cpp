// The track bar ("msctls_trackbar32"): a thumb that slides along a sunken
// channel over a range, with tick marks beside it.
//
// The parent hears of every move the user makes with WM_HSCROLL (WM_VSCROLL
// for TBS_VERT), the control as lParam: arrows TB_LINEUP/TB_LINEDOWN, PgUp
// and PgDn and clicks in the channel TB_PAGEUP/TB_PAGEDOWN (repeating while
// the button is held, until the thumb reaches the pointer), Home and End
// TB_TOP/TB_BOTTOM, the wheel a line per notch (forward toward the
// minimum), a dragged thumb TB_THUMBTRACK on each move and TB_THUMBPOSITION
// on release; each gesture ends with TB_ENDTRACK. Messages that move the
// position (TBM_SETPOS, a new range) tell nobody.
//
// The geometry (channel, thumb, ticks) is computed by one function from
// the client size and styles, so that TBM_GETTHUMBRECT and
// TBM_GETCHANNELRECT stay right for a subclass that paints for itself.
#include "control_util.h"
#include "scrollbar_core.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace lintavo::user::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The thumb's extent along the channel, and its greatest extent across.
constexpr int kThumbAlong = 11;
constexpr int kThumbAcross = 21;
// The channel's inset from the ends of the control, and its thickness.
constexpr int kChannelInset = 8;
constexpr int kChannelThickness = 4;
// Room across for a row of ticks: the gap from the thumb and their length.
constexpr int kTickGap = 2;
constexpr int kTickLength = 3;

enum class Drag { None, Thumb, PageUp, PageDown };

struct TrackState {
    int min { 0 };
    int max { 100 };
    int pos { 0 };
    int line { 1 };
    int page { 20 };
    bool pageSet { false }; // the page follows a fifth of the range until set
    int frequency { 1 };
    std::set<int> tics; // set with TBM_SETTIC
    Drag drag { Drag::None };
    int grab { 0 };         // pointer minus thumb centre at the press
    POINT pointer { 0, 0 }; // where the held button is, in client points
    int wheel { 0 };        // wheel delta short of a notch
};

DWORD StyleOf(HWND control)
{
    return DWORD(GetWindowLongPtrA(control, GWL_STYLE));
}

// Where the parts of the control lie, in client coordinates.
struct TrackLayout {
    bool vertical { false };
    bool ticksBefore { false }; // above, or left of, the channel
    bool ticksAfter { false };
    RECT client {};
    RECT channel {};
    RECT thumb {};
    // The thumb's centre runs from `first` to `last` along the channel.
    int first { 0 };
    int last { 0 };
};

int Along(const TrackLayout& layout, POINT p)
{
    return layout.vertical ? p.y : p.x;
}

// A rectangle given along and across the channel, turned to the control.
RECT Oriented(bool vertical, int alongFrom, int alongTo, int acrossFrom, int acrossTo)
{
    return vertical ? RECT { acrossFrom, alongFrom, acrossTo, alongTo }
                    : RECT { alongFrom, acrossFrom, alongTo, acrossTo };
}

int CentreOf(const TrackState& state, const TrackLayout& layout, int pos)
{
    if (state.max <= state.min)
        return layout.first;
    return layout.first
        + int(std::int64_t(pos - state.min) * (layout.last - layout.first) / (std::int64_t(state.max) - state.min));
}

// The position whose thumb centre lies nearest `along`.
int PositionAt(const TrackState& state, const TrackLayout& layout, int along)
{
    if (layout.last <= layout.first || state.max <= state.min)
        return state.min;
    along = std::clamp(along, layout.first, layout.last);
    std::int64_t span = std::int64_t(state.max) - state.min;
    std::int64_t width = layout.last - layout.first;
    return state.min + int(((along - layout.first) * span + width / 2) / width);
}

TrackLayout LayoutOf(HWND control, const TrackState& state)
{
    TrackLayout layout;
    DWORD style = StyleOf(control);
    layout.vertical = style & TBS_VERT;
    bool ticks = !(style & TBS_NOTICKS);
    layout.ticksBefore = ticks && (style & (TBS_BOTH | TBS_TOP));
    layout.ticksAfter = ticks && ((style & TBS_BOTH) || !(style & TBS_TOP));
    GetClientRect(control, &layout.client);
    int length = layout.vertical ? layout.client.bottom : layout.client.right;
    int thickness = layout.vertical ? layout.client.right : layout.client.bottom;
    int tickRoom = kTickGap + kTickLength + 2;
    int before = layout.ticksBefore ? tickRoom : 3;
    int after = layout.ticksAfter ? tickRoom : 3;
    int across = std::clamp(thickness - before - after, 6, kThumbAcross);
    // With room to spare the thumb and its ticks sit in the middle.
    int spare = std::max(0, thickness - before - after - across);
    int thumbTop = before + spare / 2;
    int channelTop = thumbTop + across / 2 - kChannelThickness / 2;
    int channelEnd = std::max(kChannelInset + 1, length - kChannelInset);
    layout.channel = Oriented(layout.vertical, kChannelInset, channelEnd, channelTop, channelTop + kChannelThickness);
    layout.first = kChannelInset;
    layout.last = channelEnd - 1;
    int centre = CentreOf(state, layout, state.pos);
    layout.thumb = Oriented(layout.vertical, centre - kThumbAlong / 2, centre - kThumbAlong / 2 + kThumbAlong, thumbTop,
                            thumbTop + across);
    return layout;
}

// The positions that get a tick: the two ends always, every multiple of
// the frequency with TBS_AUTOTICKS, and those TBM_SETTIC added.
std::vector<int> TickPositions(HWND control, const TrackState& state)
{
    std::vector<int> out;
    if (StyleOf(control) & TBS_NOTICKS)
        return out;
    out.push_back(state.min);
    if ((StyleOf(control) & TBS_AUTOTICKS) && state.frequency > 0) {
        // Never more ticks than the channel has pixels.
        std::int64_t step = std::max<std::int64_t>(state.frequency, (std::int64_t(state.max) - state.min) / 4096 + 1);
        for (std::int64_t p = std::int64_t(state.min) + step; p < state.max; p += step)
            out.push_back(int(p));
    }
    for (int t : state.tics)
        if (t > state.min && t < state.max)
            out.push_back(t);
    if (state.max != state.min)
        out.push_back(state.max);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// What the classic look shows, gathered before drawing.
struct TrackLook {
    TrackLayout layout;
    std::vector<int> tickCentres;
    bool pressed { false };
    bool focused { false };
    bool enabled { true };
    bool noThumb { false };
    HBRUSH background { nullptr };
};

void DrawTicks(HDC dc, const TrackLook& look)
{
    const TrackLayout& l = look.layout;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    int thumbFrom = l.vertical ? l.thumb.left : l.thumb.top;
    int thumbTo = l.vertical ? l.thumb.right : l.thumb.bottom;
    for (int c : look.tickCentres) {
        // The ends get a longer tick.
        bool end = c == look.tickCentres.front() || c == look.tickCentres.back();
        int length = kTickLength + (end ? 1 : 0);
        auto line = [&](int from, int to) {
            if (l.vertical) {
                MoveToEx(dc, from, c, nullptr);
                LineTo(dc, to, c);
            } else {
                MoveToEx(dc, c, from, nullptr);
                LineTo(dc, c, to);
            }
        };
        if (l.ticksBefore)
            line(thumbFrom - kTickGap - length, thumbFrom - kTickGap);
        if (l.ticksAfter)
            line(thumbTo + kTickGap, thumbTo + kTickGap + length);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The thumb: a raised block, pointed toward its ticks when they are on
// one side only.
void DrawThumb(HDC dc, const TrackLook& look)
{
    const TrackLayout& l = look.layout;
    RECT t = l.thumb;
    bool pointAfter = l.ticksAfter && !l.ticksBefore;
    bool pointBefore = l.ticksBefore && !l.ticksAfter;
    HBRUSH face = GetSysColorBrush(look.pressed ? COLOR_3DLIGHT : COLOR_BTNFACE);
    if (!pointAfter && !pointBefore) {
        FillRect(dc, &t, face);
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_SOFT);
        return;
    }
    // The point takes half the thumb's width off its far end.
    int half = kThumbAlong / 2;
    POINT p[5];
    if (!l.vertical) {
        int mid = t.left + half;
        if (pointAfter)
            p[0] = { t.left, t.top }, p[1] = { t.right - 1, t.top }, p[2] = { t.right - 1, t.bottom - 1 - half },
            p[3] = { mid, t.bottom - 1 }, p[4] = { t.left, t.bottom - 1 - half };
        else
            p[0] = { t.left, t.bottom - 1 }, p[1] = { t.left, t.top + half }, p[2] = { mid, t.top },
            p[3] = { t.right - 1, t.top + half }, p[4] = { t.right - 1, t.bottom - 1 };
    } else {
        int mid = t.top + half;
        if (pointAfter)
            p[0] = { t.left, t.bottom - 1 }, p[1] = { t.left, t.top }, p[2] = { t.right - 1 - half, t.top },
            p[3] = { t.right - 1, mid }, p[4] = { t.right - 1 - half, t.bottom - 1 };
        else
            p[0] = { t.right - 1, t.top }, p[1] = { t.right - 1, t.bottom - 1 }, p[2] = { t.left + half, t.bottom - 1 },
            p[3] = { t.left, mid }, p[4] = { t.left + half, t.top };
    }
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, p, 5);
    // The points go round clockwise, so each edge faces outward to its
    // left: edges facing left (or straight up) are lit, the rest shaded.
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    for (int i = 0; i < 5; ++i) {
        POINT a = p[i], b = p[(i + 1) % 5];
        int nx = b.y - a.y, ny = a.x - b.x;
        bool lit = nx < 0 || (nx == 0 && ny < 0);
        SelectObject(dc, lit ? light : dark);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
        SetPixel(dc, b.x, b.y, GetSysColor(lit ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(light);
    DeleteObject(dark);
}

void DrawTrackBar(HDC dc, const TrackLook& look)
{
    FillRect(dc, &look.layout.client, look.background);
    RECT channel = look.layout.channel;
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &channel, GetSysColorBrush(look.enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawTicks(dc, look);
    if (!look.noThumb)
        DrawThumb(dc, look);
    if (look.focused) {
        RECT focus = look.layout.client;
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        DrawFocusRect(dc, &focus);
    }
}

void OnPaint(HWND control, const TrackState& state, WPARAM wparam)
{
    PaintControl(control, wparam, [&](HDC dc) {
        TrackLook look;
        look.layout = LayoutOf(control, state);
        for (int p : TickPositions(control, state))
            look.tickCentres.push_back(CentreOf(state, look.layout, p));
        look.pressed = state.drag == Drag::Thumb;
        look.focused = GetFocus() == control && !(SendMessageA(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
        look.enabled = IsWindowEnabled(control);
        look.noThumb = StyleOf(control) & TBS_NOTHUMB;
        look.background = ControlColor(control, dc, WM_CTLCOLORSTATIC);
        DrawTrackBar(dc, look);
    });
}

// --- Moving and telling the parent.

int Clamp(const TrackState& state, std::int64_t pos)
{
    return int(std::clamp<std::int64_t>(pos, state.min, std::max(state.min, state.max)));
}

void Notify(HWND control, int code, int pos = 0)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    UINT message = (StyleOf(control) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessageA(parent, message, MAKEWPARAM(code, WORD(pos)), reinterpret_cast<LPARAM>(control));
}

void MoveTo(HWND control, TrackState& state, std::int64_t pos, bool redraw = true)
{
    int old = state.pos;
    state.pos = Clamp(state, pos);
    if (redraw && state.pos != old)
        InvalidateRect(control, nullptr, FALSE);
}

// A step the user asked for: the new position, then the code to the parent.
void UserStep(HWND control, TrackState& state, int code)
{
    std::int64_t pos = state.pos;
    switch (code) {
    case TB_LINEUP:
        pos -= state.line;
        break;
    case TB_LINEDOWN:
        pos += state.line;
        break;
    case TB_PAGEUP:
        pos -= state.page;
        break;
    case TB_PAGEDOWN:
        pos += state.page;
        break;
    case TB_TOP:
        pos = state.min;
        break;
    case TB_BOTTOM:
        pos = state.max;
        break;
    }
    MoveTo(control, state, pos);
    Notify(control, code);
}

void SetRange(HWND control, TrackState& state, int min, int max, bool redraw)
{
    state.min = min;
    state.max = max;
    if (!state.pageSet)
        state.page = std::max(1, int((std::int64_t(max) - min) / 5));
    MoveTo(control, state, state.pos, false);
    if (redraw)
        InvalidateRect(control, nullptr, FALSE);
}

// --- Mouse.

// Whether the thumb has reached the held pointer, paging toward it.
bool ThumbUnderPointer(HWND control, const TrackState& state)
{
    TrackLayout layout = LayoutOf(control, state);
    int along = Along(layout, state.pointer);
    int centre = CentreOf(state, layout, state.pos);
    if (state.drag == Drag::PageUp)
        return along >= centre - kThumbAlong / 2 || state.pos == state.min;
    return along <= centre + kThumbAlong / 2 || state.pos == std::max(state.min, state.max);
}

void PageStep(HWND control, TrackState& state)
{
    if (ThumbUnderPointer(control, state))
        return;
    UserStep(control, state, state.drag == Drag::PageUp ? TB_PAGEUP : TB_PAGEDOWN);
}

void OnLButtonDown(HWND control, TrackState& state, POINT p)
{
    if (GetFocus() != control)
        SetFocus(control);
    TrackLayout layout = LayoutOf(control, state);
    state.pointer = p;
    SetCapture(control);
    if (!(StyleOf(control) & TBS_NOTHUMB) && PtInRect(&layout.thumb, p)) {
        state.drag = Drag::Thumb;
        state.grab = Along(layout, p) - CentreOf(state, layout, state.pos);
        InvalidateRect(control, nullptr, FALSE);
        return;
    }
    state.drag = Along(layout, p) < CentreOf(state, layout, state.pos) ? Drag::PageUp : Drag::PageDown;
    PageStep(control, state);
    SetTimer(control, kRepeatTimer, kFirstRepeatDelay, nullptr);
}

void OnMouseMove(HWND control, TrackState& state, POINT p)
{
    state.pointer = p;
    if (state.drag != Drag::Thumb)
        return;
    TrackLayout layout = LayoutOf(control, state);
    int pos = PositionAt(state, layout, Along(layout, p) - state.grab);
    if (pos == state.pos)
        return;
    MoveTo(control, state, pos);
    Notify(control, TB_THUMBTRACK, state.pos);
}

// Ends a press; `released` when the button came up (not when the capture
// was taken away), which is when a dragged thumb reports its place.
void EndDrag(HWND control, TrackState& state, bool released)
{
    if (state.drag == Drag::None)
        return;
    Drag was = state.drag;
    state.drag = Drag::None;
    KillTimer(control, kRepeatTimer);
    if (GetCapture() == control)
        ReleaseCapture();
    InvalidateRect(control, nullptr, FALSE);
    if (was == Drag::Thumb && released)
        Notify(control, TB_THUMBPOSITION, state.pos);
    Notify(control, TB_ENDTRACK);
}

void OnTimer(HWND control, TrackState& state)
{
    if (state.drag != Drag::PageUp && state.drag != Drag::PageDown) {
        KillTimer(control, kRepeatTimer);
        return;
    }
    SetTimer(control, kRepeatTimer, kRepeatDelay, nullptr);
    PageStep(control, state);
}

void OnWheel(HWND control, TrackState& state, int delta)
{
    state.wheel += delta;
    int notches = state.wheel / WHEEL_DELTA;
    if (!notches)
        return;
    state.wheel -= notches * WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches); ++i) {
        UserStep(control, state, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
        // The parent may have destroyed the control, and its state, in
        // answer to the step.
        if (!IsWindow(control))
            return;
    }
    Notify(control, TB_ENDTRACK);
}

// --- Keyboard.

int CodeOfKey(WPARAM key)
{
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        return TB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN:
        return TB_LINEDOWN;
    case VK_PRIOR:
        return TB_PAGEUP;
    case VK_NEXT:
        return TB_PAGEDOWN;
    case VK_HOME:
        return TB_TOP;
    case VK_END:
        return TB_BOTTOM;
    }
    return -1;
}

LRESULT CALLBACK TrackBarProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    TrackState* state = AttachState<TrackState>(control, message);
    if (!state)
        return DefWindowProcA(control, message, wparam, lparam);
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_PAINT:
        OnPaint(control, *state, wparam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        InvalidateRect(control, nullptr, FALSE);
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(control, *state, p);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(control, *state, p);
        return 0;
    case WM_LBUTTONUP:
        EndDrag(control, *state, true);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lparam) != control)
            EndDrag(control, *state, false);
        return 0;
    case WM_TIMER:
        if (wparam == kRepeatTimer)
            OnTimer(control, *state);
        return 0;
    case WM_MOUSEWHEEL:
        OnWheel(control, *state, GET_WHEEL_DELTA_WPARAM(wparam));
        return 0;
    case WM_KEYDOWN: {
        int code = CodeOfKey(wparam);
        if (code < 0)
            break;
        UserStep(control, *state, code);
        return 0;
    }
    case WM_KEYUP:
        if (CodeOfKey(wparam) < 0)
            break;
        Notify(control, TB_ENDTRACK);
        return 0;
    case TBM_GETPOS:
        return state->pos;
    case TBM_SETPOS:
        MoveTo(control, *state, int(lparam), wparam != 0);
        return 0;
    case TBM_GETRANGEMIN:
        return state->min;
    case TBM_GETRANGEMAX:
        return state->max;
    case TBM_SETRANGE:
        SetRange(control, *state, short(LOWORD(lparam)), short(HIWORD(lparam)), wparam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        SetRange(control, *state, int(lparam), state->max, wparam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        SetRange(control, *state, state->min, int(lparam), wparam != 0);
        return 0;
    case TBM_SETPAGESIZE: {
        int old = state->page;
        state->page = int(lparam);
        state->pageSet = true;
        return old;
    }
    case TBM_GETPAGESIZE:
        return state->page;
    case TBM_SETLINESIZE: {
        int old = state->line;
        state->line = int(lparam);
        return old;
    }
    case TBM_GETLINESIZE:
        return state->line;
    case TBM_SETTICFREQ:
        state->frequency = int(wparam);
        InvalidateRect(control, nullptr, FALSE);
        return 0;
    case TBM_SETTIC:
        if (int(lparam) <= state->min || int(lparam) >= state->max)
            return FALSE;
        state->tics.insert(int(lparam));
        InvalidateRect(control, nullptr, FALSE);
        return TRUE;
    case TBM_CLEARTICS:
        state->tics.clear();
        if (wparam)
            InvalidateRect(control, nullptr, FALSE);
        return 0;
    case TBM_GETNUMTICS:
        return (StyleOf(control) & TBS_NOTICKS) ? 0 : LRESULT(TickPositions(control, *state).size());
    case TBM_GETTICPOS: {
        // The client coordinate of the tick with this index, ends excluded.
        std::vector<int> ticks = TickPositions(control, *state);
        if (ticks.size() < 3 || wparam >= ticks.size() - 2)
            return -1;
        return CentreOf(*state, LayoutOf(control, *state), ticks[wparam + 1]);
    }
    case TBM_GETTIC: {
        std::vector<int> ticks = TickPositions(control, *state);
        if (ticks.size() < 3 || wparam >= ticks.size() - 2)
            return -1;
        return ticks[wparam + 1];
    }
    case TBM_GETTHUMBRECT:
        if (auto* r = reinterpret_cast<RECT*>(lparam))
            *r = LayoutOf(control, *state).thumb;
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* r = reinterpret_cast<RECT*>(lparam))
            *r = LayoutOf(control, *state).channel;
        return 0;
    case TBM_GETTHUMBLENGTH: {
        RECT t = LayoutOf(control, *state).thumb;
        return (StyleOf(control) & TBS_VERT) ? t.right - t.left : t.bottom - t.top;
    }
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

struct Registrar {
    Registrar() { RegisterControlClass(TRACKBAR_CLASSA, TrackBarProc); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
