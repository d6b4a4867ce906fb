// The X11 presenter's input: key and button events of the server as the
// display's input events, the keysyms of the virtual keys, and the monitors.
#include "x11.h"

#include <display/keytable.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>

#include <X11/keysym.h>

#include "x11_private.h"

#include <X11/extensions/Xinerama.h>

namespace display {

namespace {

struct KeysymKey {
    KeySym keysym;
    UINT virtualKey;
    bool extended;
};

// The keysyms of the unshifted level of each key (letters, digits and
// punctuation are found by their character in the key table instead).
const KeysymKey g_keysyms[] = {
    { XK_BackSpace, 0x08, false },    { XK_Tab, 0x09, false },
    { XK_ISO_Left_Tab, 0x09, false }, { XK_Return, 0x0D, false },
    { XK_Pause, 0x13, false },        { XK_Caps_Lock, 0x14, false },
    { XK_Escape, 0x1B, false },       { XK_space, 0x20, false },
    { XK_Prior, 0x21, true },         { XK_Next, 0x22, true },
    { XK_End, 0x23, true },           { XK_Home, 0x24, true },
    { XK_Left, 0x25, true },          { XK_Up, 0x26, true },
    { XK_Right, 0x27, true },         { XK_Down, 0x28, true },
    { XK_Print, 0x2C, true },         { XK_Insert, 0x2D, true },
    { XK_Delete, 0x2E, true },        { XK_Super_L, 0x5B, true },
    { XK_Super_R, 0x5C, true },       { XK_Menu, 0x5D, true },
    { XK_KP_Insert, 0x60, false },    { XK_KP_0, 0x60, false },
    { XK_KP_End, 0x61, false },       { XK_KP_1, 0x61, false },
    { XK_KP_Down, 0x62, false },      { XK_KP_2, 0x62, false },
    { XK_KP_Next, 0x63, false },      { XK_KP_3, 0x63, false },
    { XK_KP_Left, 0x64, false },      { XK_KP_4, 0x64, false },
    { XK_KP_Begin, 0x65, false },     { XK_KP_5, 0x65, false },
    { XK_KP_Right, 0x66, false },     { XK_KP_6, 0x66, false },
    { XK_KP_Home, 0x67, false },      { XK_KP_7, 0x67, false },
    { XK_KP_Up, 0x68, false },        { XK_KP_8, 0x68, false },
    { XK_KP_Prior, 0x69, false },     { XK_KP_9, 0x69, false },
    { XK_KP_Multiply, 0x6A, false },  { XK_KP_Add, 0x6B, false },
    { XK_KP_Subtract, 0x6D, false },  { XK_KP_Delete, 0x6E, false },
    { XK_KP_Decimal, 0x6E, false },   { XK_KP_Divide, 0x6F, true },
    { XK_KP_Enter, 0x0D, true },      { XK_F1, 0x70, false },
    { XK_F2, 0x71, false },           { XK_F3, 0x72, false },
    { XK_F4, 0x73, false },           { XK_F5, 0x74, false },
    { XK_F6, 0x75, false },           { XK_F7, 0x76, false },
    { XK_F8, 0x77, false },           { XK_F9, 0x78, false },
    { XK_F10, 0x79, false },          { XK_F11, 0x7A, false },
    { XK_F12, 0x7B, false },          { XK_Num_Lock, 0x90, false },
    { XK_Scroll_Lock, 0x91, false },  { XK_Shift_L, 0xA0, false },
    { XK_Shift_R, 0xA1, false },      { XK_Control_L, 0xA2, false },
    { XK_Control_R, 0xA3, true },     { XK_Alt_L, 0xA4, false },
    { XK_Alt_R, 0xA5, true },         { XK_ISO_Level3_Shift, 0xA5, true },
    { XK_minus, 0xBD, false },        { XK_equal, 0xBB, false },
    { XK_bracketleft, 0xDB, false },  { XK_bracketright, 0xDD, false },
    { XK_semicolon, 0xBA, false },    { XK_apostrophe, 0xDE, false },
    { XK_grave, 0xC0, false },        { XK_backslash, 0xDC, false },
    { XK_comma, 0xBC, false },        { XK_period, 0xBE, false },
    { XK_slash, 0xBF, false },
};

UINT VirtualKeyOfKeysym(KeySym keysym, bool* extended)
{
    *extended = false;
    if (keysym >= XK_a && keysym <= XK_z)
        return (UINT)('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return (UINT)('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return (UINT)('0' + (keysym - XK_0));
    for (const KeysymKey& key : g_keysyms)
        if (key.keysym == keysym) {
            *extended = key.extended;
            return key.virtualKey;
        }
    return 0;
}

// The keysyms a virtual key is sent by.
std::vector<KeySym> KeysymsOf(UINT virtualKey)
{
    std::vector<KeySym> keysyms;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return { XK_a + (virtualKey - 'A') };
    if (virtualKey >= '0' && virtualKey <= '9')
        return { XK_0 + (virtualKey - '0') };
    const UINT generic = GenericVirtualKey(virtualKey);
    for (const KeysymKey& key : g_keysyms)
        if (key.virtualKey == virtualKey
            || (generic == virtualKey && GenericVirtualKey(key.virtualKey) == virtualKey
                && key.virtualKey != virtualKey))
            keysyms.push_back(key.keysym);
    return keysyms;
}

// The character a key press types in the server's layout, with its
// modifiers (Shift, the third level), as UTF-8. Keysyms of Latin-1 letters
// are their code points and those from 0x1000000 up carry theirs; others
// (keypad, function and legacy keysyms) type nothing here, and the window
// system's own table types them.
std::string TextOf(XKeyEvent* event)
{
    char ignored[16];
    KeySym keysym = 0;
    XLookupString(event, ignored, sizeof ignored, &keysym, nullptr);
    uint32_t code = 0;
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        code = (uint32_t)keysym;
    else if (keysym >= 0x1000100 && keysym <= 0x110FFFF)
        code = (uint32_t)(keysym - 0x1000000);
    if (!code || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    std::string text;
    if (code < 0x80) {
        text += (char)code;
    } else if (code < 0x800) {
        text += (char)(0xC0 | code >> 6);
        text += (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += (char)(0xE0 | code >> 12);
        text += (char)(0x80 | (code >> 6 & 0x3F));
        text += (char)(0x80 | (code & 0x3F));
    } else {
        text += (char)(0xF0 | code >> 18);
        text += (char)(0x80 | (code >> 12 & 0x3F));
        text += (char)(0x80 | (code >> 6 & 0x3F));
        text += (char)(0x80 | (code & 0x3F));
    }
    return text;
}

} // namespace

std::vector<unsigned> x11::KeycodesOf(Display* display, UINT virtualKey)
{
    std::vector<unsigned> keycodes;
    for (KeySym keysym : KeysymsOf(virtualKey)) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        if (code && std::find(keycodes.begin(), keycodes.end(), code) == keycodes.end())
            keycodes.push_back(code);
    }
    return keycodes;
}

UINT x11::VirtualKeyOf(Display* display, unsigned keycode, bool* extended)
{
    // The key's keysym in the first group, unshifted: Shift+1 is still the
    // key '1', whatever it types.
    KeySym keysym = XkbKeycodeToKeysym(display, (KeyCode)keycode, 0, 0);
    return VirtualKeyOfKeysym(keysym, extended);
}

void X11Presenter::keyEvent(void* data)
{
    XKeyEvent& event = static_cast<XEvent*>(data)->xkey;
    if (event.window == m_root) {
        // Only our key grabs on the root deliver keys there: a hot key.
        bool extended = false;
        const UINT virtualKey = x11::VirtualKeyOf(m_display, event.keycode, &extended);
        if (event.type != KeyPress || !virtualKey)
            return;
        InputEvent input;
        input.kind = InputEvent::Kind::HotKey;
        input.virtualKey = virtualKey;
        input.point = POINT { event.x_root, event.y_root };
        input.modifiers = ((event.state & Mod1Mask) ? 0x1 : 0) | ((event.state & ControlMask) ? 0x2 : 0)
            | ((event.state & ShiftMask) ? 0x4 : 0) | ((event.state & Mod4Mask) ? 0x8 : 0);
        Inject(input);
        return;
    }
    InputEvent input;
    input.kind = InputEvent::Kind::Key;
    input.down = event.type == KeyPress;
    input.point = POINT { event.x_root, event.y_root };
    bool extended = false;
    input.virtualKey = x11::VirtualKeyOf(m_display, event.keycode, &extended);
    if (input.down && !(event.state & ControlMask))
        input.text = TextOf(&event);
    // Evdev keycodes are the kernel's key numbers plus 8, which are the
    // set-1 scan codes of the common keys: a key whose keysym we do not know
    // (a letter of another layout) is the US key at its place.
    const KeyInfo* placed = event.keycode >= 8 ? KeyByScanCode(event.keycode - 8, extended) : nullptr;
    if (!input.virtualKey && placed)
        input.virtualKey = placed->virtualKey;
    if (!input.virtualKey) {
        if (input.text.empty() && input.down)
            return;
        input.virtualKey = 0xE7; // VK_PACKET: a character from no key of the table
    }
    input.extended = extended;
    const KeyInfo* key = KeyByVirtualKey(input.virtualKey);
    input.scanCode = key ? key->scanCode : 0;
    Inject(input);
}

void X11Presenter::buttonEvent(void* data)
{
    XButtonEvent& event = static_cast<XEvent*>(data)->xbutton;
    InputEvent input;
    input.point = POINT { event.x_root, event.y_root };
    const bool down = event.type == ButtonPress;
    switch (event.button) {
    case 4:
    case 5:
    case 6:
    case 7:
        // The wheel presses and releases a button for each notch.
        if (!down)
            return;
        input.kind = InputEvent::Kind::Wheel;
        input.wheelDelta = event.button == 4 || event.button == 7 ? 120 : -120;
        input.horizontal = event.button >= 6;
        if (event.button == 6)
            input.wheelDelta = -120;
        break;
    default:
        input.kind = InputEvent::Kind::MouseButton;
        input.down = down;
        switch (event.button) {
        case 1:
            input.button = MouseButton::Left;
            break;
        case 2:
            input.button = MouseButton::Middle;
            break;
        case 3:
            input.button = MouseButton::Right;
            break;
        case 8:
            input.button = MouseButton::X1;
            break;
        case 9:
            input.button = MouseButton::X2;
            break;
        default:
            return;
        }
    }
    Inject(input);
}

std::vector<Monitor> x11::Monitors(Display* display, Window root, int width, int height)
{
    // Xinerama's heads, clipped to the screen. Heads that overlap (cloned
    // outputs, or screens a server stacks at one origin) become one monitor
    // of their bounds: monitors never overlap.
    std::vector<RECT> heads;
    int event = 0, error = 0, count = 0;
    const RECT screen { 0, 0, width, height };
    if (XineramaQueryExtension(display, &event, &error) && XineramaIsActive(display)) {
        XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
        for (int i = 0; i < count; ++i) {
            RECT head { screens[i].x_org, screens[i].y_org, screens[i].x_org + screens[i].width,
                        screens[i].y_org + screens[i].height };
            if (IntersectRect(&head, &head, &screen))
                heads.push_back(head);
        }
        if (screens)
            XFree(screens);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < heads.size() && !merged; ++i)
            for (size_t j = i + 1; j < heads.size() && !merged; ++j) {
                RECT overlap;
                if (IntersectRect(&overlap, &heads[i], &heads[j])) {
                    UnionRect(&heads[i], &heads[i], &heads[j]);
                    heads.erase(heads.begin() + (std::ptrdiff_t)j);
                    merged = true;
                }
            }
    }
    std::vector<Monitor> monitors;
    for (const RECT& head : heads) {
        Monitor monitor;
        monitor.bounds = monitor.workArea = head;
        monitor.primary = head.left == 0 && head.top == 0;
        monitors.push_back(monitor);
    }
    if (std::none_of(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; }))
        monitors.clear(); // no monitor at the origin: the screen is one
    if (monitors.empty()) {
        Monitor monitor;
        monitor.bounds = monitor.workArea = screen;
        monitor.primary = true;
        monitors.push_back(monitor);
    }
    // The desktop's work area (the first desktop's), where a window manager
    // publishes one, narrows the monitors it overlaps.
    ::Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, AtomOf(_NET_WORKAREA), 0, 4, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data)
            == Success
        && data && format == 32 && items >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        RECT work { (LONG)v[0], (LONG)v[1], (LONG)(v[0] + v[2]), (LONG)(v[1] + v[3]) };
        for (Monitor& monitor : monitors) {
            RECT part;
            if (IntersectRect(&part, &monitor.bounds, &work))
                monitor.workArea = part;
        }
    }
    if (data)
        XFree(data);
    return monitors;
}

} // namespace display

namespace display {

namespace {

// MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN as X modifier masks.
unsigned MaskOf(UINT modifiers)
{
    unsigned mask = 0;
    if (modifiers & 0x1)
        mask |= Mod1Mask;
    if (modifiers & 0x2)
        mask |= ControlMask;
    if (modifiers & 0x4)
        mask |= ShiftMask;
    if (modifiers & 0x8)
        mask |= Mod4Mask;
    return mask;
}

// Caps Lock and Num Lock (Mod2 on every common layout) change no hot key.
const unsigned g_lockMasks[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

} // namespace

bool X11Presenter::GrabHotKey(UINT modifiers, UINT virtualKey)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    const std::vector<unsigned> keycodes = x11::KeycodesOf(m_display, virtualKey);
    if (keycodes.empty())
        return true; // no key sends it here: nothing to hold
    XSync(m_display, False);
    x11::LastError() = 0;
    for (unsigned keycode : keycodes)
        for (unsigned lock : g_lockMasks)
            XGrabKey(m_display, (int)keycode, MaskOf(modifiers) | lock, m_root, False, GrabModeAsync, GrabModeAsync);
    XSync(m_display, False);
    if (x11::LastError() == BadAccess) {
        // Another client holds it: give back what we did get.
        x11::LastError() = 0;
        UngrabHotKey(modifiers, virtualKey);
        return false;
    }
    return true;
}

void X11Presenter::UngrabHotKey(UINT modifiers, UINT virtualKey)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    for (unsigned keycode : x11::KeycodesOf(m_display, virtualKey))
        for (unsigned lock : g_lockMasks)
            XUngrabKey(m_display, (int)keycode, MaskOf(modifiers) | lock, m_root);
    XSync(m_display, False);
}

} // namespace display
