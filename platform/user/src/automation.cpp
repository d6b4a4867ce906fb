// Test automation over the display's input queue.
#include <user/automation.h>

#include <user/dropfiles.h>
#include <user/ole.h>

#include "display_adapter.h"
#include "frame.h"

#include <win32/global_memory.h>

#include <cstring>

namespace lintavo::user::automation {

namespace {

// Fakes user input for tests: mouse and keyboard calls build timestamped events here and hand them
// to screen::Inject. Points are screen coordinates, which CenterOf and ClientPoint compute from a
// window. None of the injecting functions dispatches messages; Pump does that for the calling
// thread. The rest finds windows by id, class or text, reads their state, arranges an answer for a
// coming modal dialog and delivers dropped files.
screen::Input Event(screen::Input::Kind kind, POINT point)
{
    screen::Input e;
    e.kind = kind;
    e.point = point;
    e.time = DWORD(ClockNow());
    return e;
}

void Button(POINT point, int button, bool down)
{
    screen::Input e = Event(screen::Input::Kind::Button, point);
    e.button = button;
    e.down = down;
    screen::Inject(e);
}

void Key(UINT vk, bool down)
{
    screen::Input e = Event(screen::Input::Kind::Key, screen::Cursor());
    e.vk = vk;
    e.down = down;
    screen::Inject(e);
}

struct Search {
    int id;
    LPCSTR class_name;
    LPCSTR text;
    bool by_id;
    HWND found;
};

// Tests one window against the Search behind lparam. Returning FALSE stops the enumeration, so the
// first match wins and found stays null when nothing matches.
BOOL CALLBACK Visit(HWND hwnd, LPARAM lparam)
{
    auto* s = reinterpret_cast<Search*>(lparam);
    bool match;
    if (s->by_id) {
        match = GetDlgCtrlID(hwnd) == s->id && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD);
    } else {
        char name[256] = "";
        GetClassNameA(hwnd, name, sizeof name);
        // A null class or text matches everything. Class names compare without case, while text
        // must be equal in full, case included.
        match = (!s->class_name || lstrcmpiA(name, s->class_name) == 0) && (!s->text || TextOf(hwnd) == s->text);
    }
    if (match) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND Find(HWND parent, Search s)
{
    // With a parent only its descendants are searched, not the parent itself; without one each
    // top-level window is tested and then its descendants.
    if (parent) {
        EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&s));
        return s.found;
    }
    struct Top {
        static BOOL CALLBACK Each(HWND top, LPARAM lparam)
        {
            auto* s = reinterpret_cast<Search*>(lparam);
            if (!Visit(top, lparam))
                return FALSE;
            EnumChildWindows(top, Visit, lparam);
            return s->found ? FALSE : TRUE;
        }
    };
    EnumWindows(Top::Each, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

} // namespace

void MoveMouse(POINT point)
{
    screen::Inject(Event(screen::Input::Kind::Move, point));
}

void Press(POINT point, int button)
{
    Button(point, button, true);
}

void Release(POINT point, int button)
{
    Button(point, button, false);
}

void Click(POINT point, int button)
{
    MoveMouse(point);
    Press(point, button);
    Release(point, button);
}

void DoubleClick(POINT point)
{
    Click(point);
    Click(point);
}

void Drag(POINT from, POINT to, int steps)
{
    MoveMouse(from);
    Press(from);
    if (steps < 1)
        steps = 1;
    // Multiplying before dividing makes the last step land exactly on the target: from (0,0) to
    // (10,20) in 4 steps the moves are (2,5), (5,10), (7,15), (10,20).
    for (int i = 1; i <= steps; ++i)
        MoveMouse(POINT { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
    Release(to);
}

void Wheel(POINT point, int delta)
{
    screen::Input e = Event(screen::Input::Kind::Wheel, point);
    e.wheel = delta;
    screen::Inject(e);
}

void KeyDown(UINT vk)
{
    Key(vk, true);
}

void KeyUp(UINT vk)
{
    Key(vk, false);
}

void PressKey(UINT vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

// Spells text as key presses on a US keyboard layout, wrapping each shifted character in its own
// Shift down and up. Characters with no key in the tables are skipped, and a CR LF pair presses
// Enter twice.
void Type(const char* text)
{
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    static const struct {
        UINT vk;
        char plain, shifted;
    } kKeys[] = {
        { 0xBA, ';', ':' },  { 0xBB, '=', '+' }, { 0xBC, ',', '<' },  { 0xBD, '-', '_' },
        { 0xBE, '.', '>' },  { 0xBF, '/', '?' }, { 0xC0, '`', '~' },  { 0xDB, '[', '{' },
        { 0xDC, '\\', '|' }, { 0xDD, ']', '}' }, { 0xDE, '\'', '"' },
    };
    for (const char* p = text ? text : ""; *p; ++p) {
        char c = *p;
        UINT vk = 0;
        bool shift = false;
        if (c >= 'a' && c <= 'z') {
            vk = UINT(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            vk = UINT(c);
            shift = true;
        } else if (c >= '0' && c <= '9') {
            vk = UINT(c);
        } else if (c == ' ') {
            vk = 0x20;
        } else if (c == '\n' || c == '\r') {
            vk = 0x0D;
        } else if (c == '\t') {
            vk = 0x09;
        } else if (const char* d = std::strchr(kShiftedDigits, c)) {
            // The index in the string is the digit: '!' sits at 1, so it becomes Shift plus the 1
            // key.
            vk = UINT('0' + (d - kShiftedDigits));
            shift = true;
        } else {
            for (auto& k : kKeys) {
                if (k.plain == c)
                    vk = k.vk;
                else if (k.shifted == c) {
                    vk = k.vk;
                    shift = true;
                }
                if (vk)
                    break;
            }
        }
        if (!vk)
            continue;
        if (shift)
            KeyDown(0x10);
        PressKey(vk);
        if (shift)
            KeyUp(0x10);
    }
}

void Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // PeekMessageA has removed the quit message, so it is posted again for the caller's
            // own loop; returning at once keeps this loop from fetching it over and over.
            PostQuitMessage(int(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

POINT CenterOf(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

POINT ClientPoint(HWND hwnd, int x, int y)
{
    POINT p { x, y };
    ClientToScreen(hwnd, &p);
    return p;
}

void ClickWindow(HWND hwnd)
{
    Click(CenterOf(hwnd));
}

HWND FindControl(HWND parent, int id)
{
    return Find(parent, Search { id, nullptr, nullptr, true, nullptr });
}

HWND FindDescendant(HWND parent, LPCSTR class_name, LPCSTR text)
{
    return Find(parent, Search { 0, class_name, text, false, nullptr });
}

std::string TextOf(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    std::string text(size_t(n) + 1, '\0');
    int got = GetWindowTextA(hwnd, text.data(), n + 1);
    text.resize(size_t(got));
    return text;
}

ControlState StateOf(HWND hwnd)
{
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof name);
    bool button = lstrcmpiA(name, "Button") == 0;
    // Focus is that of the calling thread, and BM_GETCHECK goes only to buttons because another
    // class could give that message number its own meaning.
    return ControlState { IsWindowVisible(hwnd) != FALSE, IsWindowEnabled(hwnd) != FALSE, GetFocus() == hwnd,
                          button ? UINT(SendMessageA(hwnd, BM_GETCHECK, 0, 0)) : 0u };
}

} // namespace lintavo::user::automation

namespace lintavo::user::automation {

void AnswerNextModal(std::function<void(HWND dialog)> answer)
{
    SetNextModalAnswer(std::move(answer));
}

// True also when the wake event is signalled or a message is waiting, so it does not prove that an
// answer was set. PM_NOREMOVE leaves that message in the queue.
bool ModalAnswerArranged()
{
    if (HasNextModalAnswer())
        return true;
    if (WaitForSingleObject(screen::WakeEvent(), 0) == WAIT_OBJECT_0)
        return true;
    MSG waiting;
    return PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

void ClickInNextMessageBox(const char* button_text)
{
    std::string text = button_text ? button_text : "";
    // The lambda runs later, so it holds its own copy of the label. The match is exact, mnemonic
    // ampersand included, and when no button matches nothing is clicked.
    AnswerNextModal([text](HWND dialog) {
        if (HWND button = FindDescendant(dialog, "Button", text.c_str()))
            ClickWindow(button);
    });
}

} // namespace lintavo::user::automation

namespace lintavo::user::automation {

bool DropFiles(HWND window, POINT point, const std::vector<std::string>& files)
{
    HWND target = window;
    // Climbs to the nearest window that accepts files. The WS_CHILD test matters because GetParent
    // gives the owner for a popup, and a drop must not pass to the owner.
    while (target && !(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = (GetWindowLongPtrA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
    if (!target) {
        POINT screen = point;
        ClientToScreen(window, &screen);
        return DropFilesOnTarget(window, screen, files) != DROPEFFECT_NONE;
    }
    MapWindowPoints(window, target, &point, 1);
    HGLOBAL block = BuildDropFiles(files, point);
    if (!block)
        return false;
    // A posted WM_DROPFILES passes the block to the receiver, so only a failed post leaves it to
    // be freed here. True means posted, not yet handled.
    if (PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0))
        return true;
    GlobalFree(block);
    return false;
}

} // namespace lintavo::user::automation
