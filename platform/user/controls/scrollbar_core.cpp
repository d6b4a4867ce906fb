// The rules, layout, drawing and mouse tracking shared by the "ScrollBar"
// control and the scroll bars of windows.
#include "scrollbar_core.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace lintavo::user::controls {

namespace {

// The smallest thumb worth grabbing.
constexpr int kMinThumb = 8;
// The tracking loop recognises its own ticks by this id together with the capture window. Ticks
// with another id are dispatched as usual, so the window's other timers keep running during a
// drag.
constexpr UINT_PTR kRepeatTimer = 0x5C0;

// The coordinate along the bar.
int Along(bool vertical, POINT p)
{
    return vertical ? p.y : p.x;
}

int Start(bool vertical, const RECT& r)
{
    return vertical ? r.top : r.left;
}

int End(bool vertical, const RECT& r)
{
    return vertical ? r.bottom : r.right;
}

// The code a press on a part sends.
int CodeOf(BarPart part)
{
    // The horizontal codes SB_LINELEFT, SB_PAGELEFT and so on have the same values as these, so
    // both directions share one table.
    switch (part) {
    case BarPart::LineUp:
        return SB_LINEUP;
    case BarPart::PageUp:
        return SB_PAGEUP;
    case BarPart::PageDown:
        return SB_PAGEDOWN;
    case BarPart::LineDown:
        return SB_LINEDOWN;
    default:
        return SB_THUMBTRACK;
    }
}

// The two-colour checker of the classic track; `pressed` gives the darker
// one of a page area held down.
HBRUSH MakeTrackBrush(bool pressed)
{
    COLORREF a = GetSysColor(pressed ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT);
    COLORREF b = GetSysColor(pressed ? COLOR_3DSHADOW : COLOR_BTNFACE);
    // A COLORREF keeps red in its lowest byte while a 32-bit bitmap pixel keeps blue there, so the
    // two are swapped: 0x00112233 becomes 0x00332211.
    auto pixel = [](COLORREF c) { return DWORD(GetBValue(c)) | DWORD(GetGValue(c)) << 8 | DWORD(GetRValue(c)) << 16; };
    DWORD bits[64];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits[y * 8 + x] = ((x + y) & 1) ? pixel(b) : pixel(a);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, bits);
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The brush holds its own copy of the pattern, so the bitmap can go at once. The brush itself
    // belongs to the caller, which must delete it.
    DeleteObject(bitmap);
    return brush;
}

// The next message of the tracking loop; false at WM_QUIT, which is posted
// again for the loop outside.
bool NextLoopMessage(MSG* m)
{
    BOOL got = GetMessageA(m, nullptr, 0, 0);
    if (got == 0)
        PostQuitMessage(int(m->wParam));
    // GetMessageA answers -1 on an error, which counts as the end of the loop here but posts no
    // second WM_QUIT.
    return got > 0;
}

} // namespace

int MaxScrollPosition(const BarValues& bar)
{
    // Pages of 0 and 1 both take nothing off the end. With a range of 0 to 100 and a page of 10
    // the last position is 100 - 9 = 91. The sums are 64-bit because `page` is unsigned, so `page
    // - 1` would wrap at 0.
    std::int64_t top = std::int64_t(bar.max) - std::max<std::int64_t>(std::int64_t(bar.page) - 1, 0);
    // The floor at `min` keeps the bounds of the std::clamp calls in ApplyScrollInfo in order, as
    // std::clamp requires.
    return int(std::max<std::int64_t>(top, bar.min));
}

bool Scrollable(const BarValues& bar)
{
    // This is the end value of MaxScrollPosition before its floor. For 0 to 100, a page of 100
    // leaves positions 0 and 1, while a page of 101 leaves just 0 and the bar does not scroll.
    return std::int64_t(bar.max) - std::max<std::int64_t>(std::int64_t(bar.page) - 1, 0) > bar.min;
}

bool ValidScrollInfoSize(UINT size)
{
    // The size without nTrackPos is the older form of the structure.
    return size == sizeof(SCROLLINFO) || size == sizeof(SCROLLINFO) - sizeof(int);
}

// The order matters: range first, then page, then position, since each is limited by the ones
// before it. `cbSize` is not looked at here.
int ApplyScrollInfo(BarValues& bar, const SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE) {
        // The width is taken in 64 bits because `nMax - nMin` can overflow an int. A refused range
        // sets the last error, but the page and position in the same call are still applied.
        if (info.nMin > info.nMax || std::int64_t(info.nMax) - info.nMin > INT_MAX)
            SetLastError(ERROR_INVALID_PARAMETER);
        else {
            bar.min = info.nMin;
            bar.max = info.nMax;
        }
    }
    if (info.fMask & SIF_PAGE)
        bar.page = info.nPage;
    // A page never holds more than the whole range.
    std::int64_t width = std::int64_t(bar.max) - bar.min + 1;
    // This runs even without SIF_PAGE, because a smaller range can make the stored page too large.
    // With 0 to 100 the width is 101, so a page of 500 becomes 101 and the position is pinned to
    // 0.
    if (std::int64_t(bar.page) > width)
        bar.page = UINT(width);
    if (info.fMask & SIF_POS)
        bar.pos = info.nPos;
    // The position is limited on each call, so a new range or page alone can move it.
    bar.pos = std::clamp(bar.pos, bar.min, MaxScrollPosition(bar));
    if (bar.tracking)
        bar.track_pos = std::clamp(bar.track_pos, bar.min, MaxScrollPosition(bar));
    return bar.pos;
}

bool ReadScrollInfo(const BarValues& bar, SCROLLINFO* info)
{
    // The mask needs at least one of the SIF_ALL bits; SIF_DISABLENOSCROLL alone names nothing to
    // read and is refused.
    if (!info || !ValidScrollInfoSize(info->cbSize) || !(info->fMask & SIF_ALL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = bar.min;
        info->nMax = bar.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = bar.page;
    if (info->fMask & SIF_POS)
        info->nPos = bar.pos;
    // The older structure ends before `nTrackPos`, so writing it there would run past the caller's
    // memory. Outside a drag the field gets the ordinary position.
    if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO))
        info->nTrackPos = bar.tracking ? bar.track_pos : bar.pos;
    return true;
}

BarLayout LayoutBar(const BarValues& bar, const RECT& box, bool vertical, bool enabled)
{
    BarLayout l;
    l.vertical = vertical;
    l.box = box;
    int length = vertical ? box.bottom - box.top : box.right - box.left;
    // Each arrow takes at most half the bar, so that the two never overlap. With a system size of
    // 16 and a bar of 20, both get 10 and no track is left. A negative length counts as 0.
    int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), std::max(length, 0) / 2);
    // Each part begins as the whole box and keeps its width across the bar; the branches below
    // move just the edges along it.
    l.line_up = l.line_down = l.track = box;
    if (vertical) {
        l.line_up.bottom = box.top + arrow;
        l.line_down.top = box.bottom - arrow;
        l.track.top = l.line_up.bottom;
        l.track.bottom = l.line_down.top;
    } else {
        l.line_up.right = box.left + arrow;
        l.line_down.left = box.right - arrow;
        l.track.left = l.line_up.right;
        l.track.right = l.line_down.left;
    }
    int track = End(vertical, l.track) - Start(vertical, l.track);
    bool shows_thumb = enabled && Scrollable(bar) && bar.disabled_arrows != ESB_DISABLE_BOTH;
    // Without a page the thumb is square; with one it shows the page's
    // share of the range.
    int thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (bar.page) {
        std::int64_t width = std::int64_t(bar.max) - bar.min + 1;
        // A track of 200 pixels with a range of 0 to 99 and a page of 20 gives 200 * 20 / 100 =
        // 40. The product is 64-bit since page and track can both be large.
        thumb = std::max(kMinThumb, int(std::int64_t(track) * bar.page / width));
    }
    // Returning here leaves `thumb` empty, which PartAt and DrawBar take as the sign that the
    // track is inert.
    if (!shows_thumb || thumb > track)
        return l;
    int span = track - thumb;
    int range = MaxScrollPosition(bar) - bar.min;
    // During a drag the thumb is placed by the drag position, so it follows the mouse even if the
    // owner has not changed `pos`.
    int pos = bar.tracking ? bar.track_pos : bar.pos;
    // With the track of 200 and thumb of 40 above, 160 pixels serve the positions 0 to 80, so
    // position 20 puts the thumb 40 pixels into the track. PositionForThumb is the inverse and
    // must keep the same span and range.
    int offset = range > 0 ? int(std::int64_t(pos - bar.min) * span / range) : 0;
    l.thumb = l.track;
    if (vertical) {
        l.thumb.top = l.track.top + offset;
        l.thumb.bottom = l.thumb.top + thumb;
    } else {
        l.thumb.left = l.track.left + offset;
        l.thumb.right = l.thumb.left + thumb;
    }
    return l;
}

// PtInRect leaves out the right and bottom edges, so a pixel on the border between two parts
// belongs to one of them. The crosswise position matters only for being inside the box.
BarPart PartAt(const BarLayout& l, POINT p)
{
    if (!PtInRect(&l.box, p))
        return BarPart::None;
    if (PtInRect(&l.line_up, p))
        return BarPart::LineUp;
    if (PtInRect(&l.line_down, p))
        return BarPart::LineDown;
    // Without a thumb there is no border between the two page areas, so a press on the track hits
    // nothing.
    if (IsRectEmpty(&l.thumb) || !PtInRect(&l.track, p))
        return BarPart::None;
    if (PtInRect(&l.thumb, p))
        return BarPart::Thumb;
    return Along(l.vertical, p) < Start(l.vertical, l.thumb) ? BarPart::PageUp : BarPart::PageDown;
}

int PositionForThumb(const BarValues& bar, const BarLayout& l, int edge)
{
    int thumb = End(l.vertical, l.thumb) - Start(l.vertical, l.thumb);
    int span = End(l.vertical, l.track) - Start(l.vertical, l.track) - thumb;
    int range = MaxScrollPosition(bar) - bar.min;
    // A thumb that fills the track, or a range with one position, would otherwise lead to a
    // division by zero or a meaningless offset.
    if (span <= 0 || range <= 0)
        return bar.min;
    // An edge dragged past either end of the track gives the first or last position. With 160
    // pixels for 80 positions, an offset of 41 gives (41 * 80 + 80) / 160 = 21.
    int offset = std::clamp(edge - Start(l.vertical, l.track), 0, span);
    // Rounded to the nearest position, so that each position has its pixel.
    return bar.min + int((std::int64_t(offset) * range + span / 2) / span);
}

void DrawBar(HDC dc, const BarLayout& l, const BarValues& bar, bool enabled, HBRUSH track_brush, bool focused)
{
    bool scrolls = enabled && Scrollable(bar);
    // An arrow is greyed if the window is disabled, if nothing can scroll, or if its own flag is
    // set. It looks pressed just while the mouse is over the held part.
    auto arrow = [&](RECT r, UINT kind, BarPart part, UINT off_flag) {
        if (IsRectEmpty(&r))
            return;
        UINT state = kind;
        if (bar.held == part && bar.held_inside)
            state |= DFCS_PUSHED | DFCS_FLAT;
        if (!scrolls || (bar.disabled_arrows & off_flag))
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
    };
    arrow(l.line_up, l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, BarPart::LineUp, ESB_DISABLE_LTUP);
    arrow(l.line_down, l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, BarPart::LineDown, ESB_DISABLE_RTDN);
    if (IsRectEmpty(&l.track))
        return;
    // Only a brush made here is deleted below; one given by the owner stays the owner's.
    HBRUSH dither = track_brush ? nullptr : MakeTrackBrush(false);
    FillRect(dc, &l.track, track_brush ? track_brush : dither);
    if (dither)
        DeleteObject(dither);
    if (IsRectEmpty(&l.thumb))
        return;
    // The held page area runs from the track's end to the thumb and is painted over the plain
    // track, so this must come before the thumb and after the check that there is one.
    if ((bar.held == BarPart::PageUp || bar.held == BarPart::PageDown) && bar.held_inside) {
        RECT held = l.track;
        if (bar.held == BarPart::PageUp)
            (l.vertical ? held.bottom : held.right) = Start(l.vertical, l.thumb);
        else
            (l.vertical ? held.top : held.left) = End(l.vertical, l.thumb);
        HBRUSH dark = MakeTrackBrush(true);
        FillRect(dc, &held, dark);
        DeleteObject(dark);
    }
    RECT thumb = l.thumb;
    // BF_ADJUST shrinks the rectangle to the inside of the raised edge, which is why a copy of the
    // thumb is used and why the focus rectangle starts from the inner area.
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    if (focused) {
        InflateRect(&thumb, -1, -1);
        DrawFocusRect(dc, &thumb);
    }
}

// The call does not return until the press is over. A press that is turned down before the capture
// is taken sends no message at all, not even SB_ENDSCROLL.
void TrackBar(const BarTracking& t, POINT start)
{
    BarValues bar;
    RECT box;
    if (!t.read(&bar, &box))
        return;
    // The layout is worked out in the bar's own coordinates.
    auto local = [&](POINT p) { return POINT { p.x - box.left, p.y - box.top }; };
    auto layout = [&] {
        // The layout is made as for an enabled window, so a caller must turn away presses on a
        // disabled one first, as TrackWindowScrollBar does.
        return LayoutBar(bar, RECT { 0, 0, box.right - box.left, box.bottom - box.top }, t.vertical, true);
    };
    BarLayout l = layout();
    BarPart part = PartAt(l, local(start));
    if (part == BarPart::None || !Scrollable(bar) || bar.disabled_arrows == ESB_DISABLE_BOTH)
        return;
    if ((part == BarPart::LineUp && (bar.disabled_arrows & ESB_DISABLE_LTUP))
        || (part == BarPart::LineDown && (bar.disabled_arrows & ESB_DISABLE_RTDN)))
        return;
    // MAKEWPARAM keeps the low 16 bits of the position, so 70000 arrives as 4464. An owner with a
    // larger range gets the full value from `nTrackPos` through ReadScrollInfo.
    auto send = [&](int code, int pos) { SendMessageA(t.notify, t.message, MAKEWPARAM(code, pos), t.lparam); };
    int thickness = t.vertical ? box.right - box.left : box.bottom - box.top;
    // The distance from the thumb's start to the cursor is kept through the drag so that the thumb
    // does not jump. Pressed at 55 with the thumb at 40, it is 15, and a cursor at 75 puts the
    // edge at 60.
    int grab = Along(t.vertical, local(start)) - Start(t.vertical, l.thumb);
    int original = bar.pos;
    SetCapture(t.capture);
    bar.held = part;
    bar.held_inside = true;
    if (part == BarPart::Thumb) {
        bar.tracking = true;
        bar.track_pos = bar.pos;
        t.update(bar);
    } else {
        t.update(bar);
        // The repeat is counted from the press, not from when the owner
        // has finished with the first step.
        SetTimer(t.capture, kRepeatTimer, kFirstRepeatDelay, nullptr);
        send(CodeOf(part), 0);
    }
    bool fast = false;
    POINT cursor = start;
    // Follows the cursor: the thumb to where it points (back to where it was
    // when the cursor strays far to the side), or whether the held part is
    // still under it.
    auto follow = [&](POINT screen) {
        // A timer tick has no movement of its own to report, so the last cursor position is kept
        // for it.
        cursor = screen;
        BarValues now;
        if (!t.read(&now, &box))
            return false;
        // The range and position come from the owner, which may have changed them in answer to a
        // message; the four tracking fields come from this loop, whose copy is the current one.
        now.tracking = bar.tracking;
        now.track_pos = bar.track_pos;
        now.held = bar.held;
        now.held_inside = bar.held_inside;
        bar = now;
        l = layout();
        POINT p = local(screen);
        if (part == BarPart::Thumb) {
            int across = t.vertical ? p.x : p.y;
            // For a bar 16 pixels thick the drag holds from -32 to 47 across it, two thicknesses
            // beyond either side.
            bool strayed = across < -2 * thickness || across >= 3 * thickness;
            int pos = strayed ? original : PositionForThumb(bar, l, Along(t.vertical, p) - grab);
            if (pos != bar.track_pos) {
                bar.track_pos = pos;
                // The new position is stored before the message goes out, so an owner that asks
                // for `nTrackPos` in its handler gets this one.
                t.update(bar);
                send(SB_THUMBTRACK, pos);
            }
        } else {
            // When paging has brought the thumb to the cursor, PartAt no longer answers the held
            // part, and that is what stops the repeat.
            bool inside = PartAt(l, p) == part;
            if (inside != bar.held_inside) {
                bar.held_inside = inside;
                t.update(bar);
            }
        }
        return true;
    };
    MSG m;
    // The capture is checked before waiting for a message, so a handler that releases it or gives
    // it away ends the loop.
    while (GetCapture() == t.capture && NextLoopMessage(&m)) {
        if (m.message == WM_LBUTTONUP) {
            // The last stretch of the movement may have come without a WM_MOUSEMOVE, so the
            // release point is followed too.
            follow(m.pt);
            break;
        }
        if (m.message == WM_MOUSEMOVE) {
            if (!follow(m.pt))
                break;
            continue;
        }
        if (m.message == WM_TIMER && m.hwnd == t.capture && m.wParam == kRepeatTimer) {
            if (!fast) {
                // Setting a timer with the same window and id replaces the first one, so the long
                // delay applies once and the short one from then on.
                SetTimer(t.capture, kRepeatTimer, kRepeatDelay, nullptr);
                fast = true;
            }
            // A page area repeats only while the thumb has not reached the
            // cursor; an arrow while the cursor is on it.
            if (!follow(cursor))
                break;
            if (bar.held_inside)
                send(CodeOf(part), 0);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (part != BarPart::Thumb)
        KillTimer(t.capture, kRepeatTimer);
    // If another window has taken the capture meanwhile, releasing it here would take it from that
    // window.
    if (GetCapture() == t.capture)
        ReleaseCapture();
    // This is sent while the bar is still marked as tracking, so `nTrackPos` still gives the drag
    // position to an owner that reads it.
    if (part == BarPart::Thumb)
        send(SB_THUMBPOSITION, bar.track_pos);
    BarValues now;
    // The values are read again because the owner has just answered the last message. If the bar
    // is gone nothing is stored, but SB_ENDSCROLL still follows.
    if (t.read(&now, &box)) {
        now.tracking = false;
        now.held = BarPart::None;
        now.held_inside = false;
        t.update(now);
    }
    send(SB_ENDSCROLL, 0);
}

} // namespace lintavo::user::controls
