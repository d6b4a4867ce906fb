// The scripted stand-in for libclickwell.so (see ClickwellFake.h).
#include "clickwell/fake/ClickwellFake.h"

#include "clickwell/ButtonStates.h"
#include "clickwell/Clickwell.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Event {
    int kind;
    clickwell::Press press;
};

std::mutex g_lock;
std::vector<Event> g_script;
std::size_t g_next = 0;
bool g_refuse = false;
bool g_sampling = false;
bool g_keepClicks = false;
clickwell::ButtonStates g_states;

} // namespace

void ClickwellFakeSetScript(const ClickwellFakeEvent* events, int count, int refuseStart)
{
    std::lock_guard lock(g_lock);
    g_script.clear();
    for (int i = 0; events && i < count; ++i) {
        Event e { events[i].kind, {} };
        e.press.button = events[i].button;
        e.press.eventTime = events[i].time;
        e.press.reportTime = events[i].time ? events[i].time : 1;
        e.press.point = { events[i].x, events[i].y };
        if (events[i].text)
            e.press.text = clickwell::CutText(events[i].text);
        g_script.push_back(e);
    }
    g_next = 0;
    g_refuse = refuseStart != 0;
    g_states = clickwell::ButtonStates();
}

int StartMouseSampling(int keepClicks)
{
    std::lock_guard lock(g_lock);
    if (g_refuse)
        return 0;
    if (!g_sampling) {
        g_sampling = true;
        g_keepClicks = keepClicks != 0;
    }
    return 1;
}

void StopMouseSampling(void)
{
    std::lock_guard lock(g_lock);
    g_sampling = false;
}

int IsMouseSampling(void)
{
    std::lock_guard lock(g_lock);
    return g_sampling ? 1 : 0;
}

void GetMouseButtonStates(int* leftDown, int* rightDown, DWORD* leftPressTime, DWORD* rightPressTime,
                          DWORD* leftDoubleClickTime, DWORD* rightDoubleClickTime, char* text, VARIANT* value,
                          POINT* clickPoint)
{
    clickwell::Report report;
    {
        std::lock_guard lock(g_lock);
        if (g_sampling) {
            for (; g_next < g_script.size(); ++g_next) {
                Event& e = g_script[g_next];
                if (e.kind == CLICKWELL_FAKE_CALL) {
                    ++g_next;
                    break;
                }
                if (e.kind == CLICKWELL_FAKE_PRESS) {
                    clickwell::Press press = e.press;
                    if (!g_keepClicks)
                        press.text.clear();
                    g_states.OnPress(press);
                } else if (e.kind == CLICKWELL_FAKE_RELEASE) {
                    g_states.OnRelease(e.press.button);
                }
            }
            report = g_states.Take();
        }
    }
    clickwell::CopyOut(report, leftDown, rightDown, leftPressTime, rightPressTime, leftDoubleClickTime,
                       rightDoubleClickTime, text, value, clickPoint);
}
