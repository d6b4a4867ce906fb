// The display behind the window system: an in-memory stand-in holding the
// screen's bounds (GDI's screen surface), the injected input and the
// physical key and cursor state.
#include "display_adapter.h"

#include <gdi/internal.h>

#include <deque>
#include <mutex>

namespace lintavo::user::screen {

namespace {

struct State {
    std::mutex lock;
    std::deque<Input> events;
    POINT cursor {};
    bool keys[256] {};
    HANDLE wake { CreateEventA(nullptr, TRUE, FALSE, nullptr) };
};

State& Get()
{
    static State* state = new State; // never destroyed: other threads may still ask at exit
    return *state;
}

const UINT kButtonKeys[3] = { 0x01, 0x02, 0x04 }; // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON

} // namespace

RECT Bounds()
{
    BITMAP info {};
    if (GetObjectA(gdi::ScreenBitmap(), sizeof info, &info))
        return RECT { 0, 0, info.bmWidth, info.bmHeight };
    return RECT { 0, 0, 1024, 768 };
}

void Inject(const Input& event)
{
    State& s = Get();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (event.kind != Input::Kind::Key)
            s.cursor = event.point;
        if (event.kind == Input::Kind::Button && event.button >= 0 && event.button < 3)
            s.keys[kButtonKeys[event.button]] = event.down;
        if (event.kind == Input::Kind::Key)
            s.keys[event.vk & 0xFF] = event.down;
        Input held = event;
        held.held = (s.keys[0x01] ? MK_LBUTTON : 0) | (s.keys[0x02] ? MK_RBUTTON : 0) | (s.keys[0x04] ? MK_MBUTTON : 0)
            | (s.keys[0x10] ? MK_SHIFT : 0) | (s.keys[0x11] ? MK_CONTROL : 0);
        s.events.push_back(held);
        SetEvent(s.wake);
    }
}

bool TakeInput(Input* event)
{
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.events.empty()) {
        ResetEvent(s.wake);
        return false;
    }
    *event = s.events.front();
    s.events.pop_front();
    if (s.events.empty())
        ResetEvent(s.wake);
    return true;
}

HANDLE WakeEvent()
{
    return Get().wake;
}

POINT Cursor()
{
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.cursor;
}

void SetCursor(POINT point)
{
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.lock);
    s.cursor = point;
}

bool KeyDown(UINT vk)
{
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.keys[vk & 0xFF];
}

} // namespace lintavo::user::screen
