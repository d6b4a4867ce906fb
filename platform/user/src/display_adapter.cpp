// The display behind the window system: the process's presenter, which
// holds the screen, the injected input, the physical key and cursor state
// and the clock. Key events pass through the keyboard state and the hot
// keys first; a hot key makes no key message.
#include "display_adapter.h"

#include <display/presenter.h>
#include <gdi/internal.h>
#include <user/dropfiles.h>
#include <user/keys.h>
#include <user/ole.h>
#include <win32/global_memory.h>
#include <win32/tick_clock.h>

#include <cstring>

namespace lintavo::user::screen {

namespace {

display::Presenter& P()
{
    return display::Current();
}

// A read of the screen DC opens the display, like the first window does,
// so that it reads the real screen even before this process shows one.
struct ScreenReader {
    ScreenReader()
    {
        gdi::SetScreenReadHook([](const RECT& area) { P().ReadScreen(area); });
        // Without a display yet no window of ours is shown anywhere.
        gdi::SetScreenDrawHook([] {
            if (display::Presenter* presenter = display::Existing())
                presenter->ShowScreenDrawing();
        });
    }
};
ScreenReader g_screenReader;

// GetTickCount and timeGetTime follow the clock of the timers: the
// presenter's once it exists (its real clock is the same monotonic clock), so
// that a test's fake clock moves them together. Before the display is open
// the monotonic clock answers; the tick clock never opens a display.
ULONGLONG TickClock()
{
    if (display::Presenter* presenter = display::Existing())
        return presenter->NowMs();
    return win32::MonotonicMilliseconds();
}
struct TickClockHook {
    TickClockHook() { win32::SetTickClock(TickClock); }
    ~TickClockHook() { win32::SetTickClock(nullptr); }
};
TickClockHook g_tickClockHook;

// Files another program drags over our windows. The window under the point
// (as WindowFromPoint finds it) takes them through the OLE target
// registered for it or an ancestor (DragEnter when the target changes,
// DragOver, Drop), or else as WM_DROPFILES at the nearest ancestor that
// accepts files; otherwise the drag is refused there. Each step is
// answered to the display with the effect taken.
struct DragSession {
    IDropTarget* target = nullptr;
    IDataObject* data = nullptr;
    DWORD effect = DROPEFFECT_NONE;
    HWND accepting = nullptr; // WM_DROPFILES goes here
};
DragSession g_drag;

void LeaveTarget()
{
    if (g_drag.target) {
        g_drag.target->DragLeave();
        g_drag.target->Release();
        g_drag.target = nullptr;
    }
}

void EndDrag()
{
    LeaveTarget();
    if (g_drag.data)
        g_drag.data->Release();
    g_drag = DragSession {};
}

HWND AcceptingWindow(HWND window)
{
    while (window && !(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        window = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    return window;
}

DWORD DragOver(const display::InputEvent& event)
{
    const POINTL at { event.point.x, event.point.y };
    const DWORD keys = MK_LBUTTON;
    HWND under = WindowFromPoint(event.point);
    IDropTarget* target = under ? DropTargetFor(under) : nullptr;
    if (target != g_drag.target) {
        LeaveTarget();
        g_drag.target = target;
        if (target) {
            if (!g_drag.data)
                g_drag.data = CreateFileDataObject(event.paths);
            DWORD effect = event.effects;
            if (!g_drag.data || FAILED(target->DragEnter(g_drag.data, keys, at, &effect))) {
                target->Release();
                g_drag.target = nullptr;
                return DROPEFFECT_NONE;
            }
            return AgreeDropEffect(effect, event.effects, keys);
        }
    } else if (target) {
        target->Release(); // the session holds it already
    }
    if (g_drag.target) {
        DWORD effect = event.effects;
        if (FAILED(g_drag.target->DragOver(keys, at, &effect)))
            return DROPEFFECT_NONE;
        return AgreeDropEffect(effect, event.effects, keys);
    }
    g_drag.accepting = under ? AcceptingWindow(under) : nullptr;
    return g_drag.accepting ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DWORD Drop(const display::InputEvent& event)
{
    if (g_drag.target) {
        DWORD effect = event.effects;
        IDropTarget* target = g_drag.target;
        g_drag.target = nullptr; // no DragLeave after Drop
        const HRESULT result = target->Drop(g_drag.data, 0, POINTL { event.point.x, event.point.y }, &effect);
        target->Release();
        return SUCCEEDED(result) ? effect & event.effects : DROPEFFECT_NONE;
    }
    if (!g_drag.accepting || !IsWindow(g_drag.accepting))
        return DROPEFFECT_NONE;
    POINT client = event.point;
    ScreenToClient(g_drag.accepting, &client);
    RECT area {};
    GetClientRect(g_drag.accepting, &area);
    HGLOBAL block = BuildDropFiles(event.paths, client, !PtInRect(&area, client));
    if (!block)
        return DROPEFFECT_NONE;
    if (!PostMessageA(g_drag.accepting, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) {
        GlobalFree(block);
        return DROPEFFECT_NONE;
    }
    return DROPEFFECT_COPY;
}

void TakeDrag(const display::InputEvent& event)
{
    switch (event.drag) {
    case display::InputEvent::DragStep::Over:
        P().AnswerDrag(DragOver(event));
        break;
    case display::InputEvent::DragStep::Leave:
        EndDrag();
        break;
    case display::InputEvent::DragStep::Drop: {
        const DWORD effect = Drop(event);
        EndDrag();
        P().AnswerDrag(effect);
        break;
    }
    }
}

} // namespace

RECT Bounds()
{
    return RECT { 0, 0, P().Width(), P().Height() };
}

void Inject(const Input& e)
{
    display::InputEvent event;
    event.point = e.point;
    event.time = e.time;
    switch (e.kind) {
    case Input::Kind::Move:
        event.kind = display::InputEvent::Kind::MouseMove;
        break;
    case Input::Kind::Button:
        event.kind = display::InputEvent::Kind::MouseButton;
        event.button = e.button == 1 ? display::MouseButton::Right
            : e.button == 2          ? display::MouseButton::Middle
                                     : display::MouseButton::Left;
        event.down = e.down;
        break;
    case Input::Kind::Wheel:
        event.kind = display::InputEvent::Kind::Wheel;
        event.wheelDelta = e.wheel;
        break;
    case Input::Kind::Key:
        event.kind = display::InputEvent::Kind::Key;
        event.virtualKey = e.vk;
        event.down = e.down;
        event.point = P().CursorPos();
        break;
    }
    P().Inject(event);
}

bool TakeInput(Input* out)
{
    for (;;) {
        std::optional<display::InputEvent> event = P().TakeInput();
        if (!event)
            return false;
        if (event->kind == display::InputEvent::Kind::Key || event->kind == display::InputEvent::Kind::HotKey)
            if (::user::TakeKeyInput(*event))
                continue;
        if (event->kind == display::InputEvent::Kind::HotKey)
            continue;
        if (event->kind == display::InputEvent::Kind::CaptureLost) {
            HWND capture = GetCapture();
            if (capture && GetAncestor(capture, GA_ROOT) == reinterpret_cast<HWND>(event->window)) {
                SendMessageA(capture, WM_CANCELMODE, 0, 0);
                ReleaseCapture();
            }
            continue;
        }
        if (event->kind == display::InputEvent::Kind::Drag) {
            TakeDrag(*event);
            continue;
        }
        if (event->kind == display::InputEvent::Kind::Close) {
            // Closed from outside, as the caption's close button would.
            PostMessageA(reinterpret_cast<HWND>(event->window), WM_SYSCOMMAND, SC_CLOSE, 0);
            continue;
        }

        Input e;
        e.point = event->point;
        e.time = event->time;
        e.held = event->held;
        switch (event->kind) {
        case display::InputEvent::Kind::MouseMove:
            e.kind = Input::Kind::Move;
            break;
        case display::InputEvent::Kind::MouseButton:
            if (event->button != display::MouseButton::Left && event->button != display::MouseButton::Right
                && event->button != display::MouseButton::Middle)
                continue; // no messages for the extra buttons here
            e.kind = Input::Kind::Button;
            e.button = event->button == display::MouseButton::Right ? 1
                : event->button == display::MouseButton::Middle     ? 2
                                                                    : 0;
            e.down = event->down;
            break;
        case display::InputEvent::Kind::Wheel:
            if (event->horizontal)
                continue;
            e.kind = Input::Kind::Wheel;
            e.wheel = event->wheelDelta;
            break;
        default:
            e.kind = Input::Kind::Key;
            e.vk = event->virtualKey;
            e.down = event->down;
            e.text = event->text;
            break;
        }
        *out = e;
        return true;
    }
}

HANDLE WakeEvent()
{
    return P().WakeEvent();
}

POINT Cursor()
{
    return P().CursorPos();
}

void SetCursor(POINT point)
{
    P().SetCursorPos(point);
}

bool KeyDown(UINT vk)
{
    return P().IsKeyDown(vk);
}

void Bell(UINT sound)
{
    P().Bell(sound);
}

uint32_t* Pixels()
{
    return P().Pixels();
}

int Stride()
{
    return P().Stride();
}

void PaintDesktop(const RECT& area)
{
    P().PaintDesktop(area);
}

void PaintForeignAbove(const RECT& area)
{
    P().PaintForeignAbove(area);
}

void ScreenChanged(const RECT& area)
{
    P().ScreenChanged(area);
}

void SetRepaint(std::function<void(const RECT&)> repaint)
{
    P().SetRepaintCallback(std::move(repaint));
}

bool PresentsWindows()
{
    static const bool presents = std::strcmp(P().Name(), "headless") != 0;
    return presents;
}

void PresentWindows(const std::vector<display::TopLevelWindow>& windows, const RECT& area)
{
    P().PresentWindows(windows, area);
}

void SetCapture(HWND top)
{
    P().SetCapture(reinterpret_cast<uint64_t>(top));
}

void ConfineCursor(const RECT* area)
{
    P().ConfineCursor(area);
}

namespace {

// A cursor's picture from its bitmaps: a colour bitmap with its own alpha
// as it is, else opaque where the AND mask is clear; a monochrome cursor's
// mask holds the AND half above the XOR half. Pixels that invert the screen
// (AND and colour both set) cannot be shown so and become black.
display::CursorImage PictureOf(HCURSOR cursor)
{
    display::CursorImage image;
    ICONINFO info {};
    if (!GetIconInfo(cursor, &info))
        return image;
    auto pixels = [](HBITMAP bitmap, int width, int height) {
        std::vector<uint32_t> out((size_t)width * height);
        BITMAPINFO header {};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = width;
        header.bmiHeader.biHeight = -height;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        HDC dc = CreateCompatibleDC(nullptr);
        GetDIBits(dc, bitmap, 0, (UINT)height, out.data(), &header, DIB_RGB_COLORS);
        DeleteDC(dc);
        return out;
    };
    BITMAP mask {};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    const int width = mask.bmWidth, height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    if (width > 0 && height > 0) {
        std::vector<uint32_t> andBits = pixels(info.hbmMask, width, mask.bmHeight);
        std::vector<uint32_t> colour = info.hbmColor
            ? pixels(info.hbmColor, width, height)
            : std::vector<uint32_t>(andBits.begin() + (ptrdiff_t)width * height, andBits.end());
        bool hasAlpha = false;
        if (info.hbmColor)
            for (uint32_t p : colour)
                hasAlpha = hasAlpha || (p >> 24) != 0;
        image.width = width;
        image.height = height;
        image.hotSpot = POINT { (LONG)info.xHotspot, (LONG)info.yHotspot };
        image.pixels.resize((size_t)width * height);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const uint32_t c = colour[i] & 0xFFFFFF;
            const bool transparent = (andBits[i] & 0xFFFFFF) != 0;
            if (hasAlpha) {
                // Premultiplied, as the picture wants.
                const uint32_t a = colour[i] >> 24;
                image.pixels[i] = a << 24 | ((c >> 16 & 0xFF) * a / 255) << 16 | ((c >> 8 & 0xFF) * a / 255) << 8
                    | (c & 0xFF) * a / 255;
            } else if (!transparent) {
                image.pixels[i] = 0xFF000000u | c;
            } else {
                image.pixels[i] = c ? 0xFF000000u : 0; // an inverting pixel becomes black
            }
        }
    }
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return image;
}

} // namespace

void Activate(HWND top)
{
    P().Activate(reinterpret_cast<uint64_t>(top));
}

void ShowCursor(HCURSOR cursor)
{
    P().ShowCursor(reinterpret_cast<uint64_t>(cursor), [cursor] { return PictureOf(cursor); });
}

ULONGLONG Now()
{
    return P().NowMs();
}

void UseFakeClock(bool fake)
{
    if (fake && !P().IsFakeClock())
        P().UseFakeClock(P().NowMs());
    else if (!fake)
        P().UseRealClock();
}

bool FakeClock()
{
    return P().IsFakeClock();
}

void AdvanceClock(DWORD milliseconds)
{
    P().AdvanceClock(milliseconds);
}

} // namespace lintavo::user::screen
