// The display: where this process's top-level windows appear, where the
// screen's pixels live and where mouse and keyboard input come from.
//
// One presenter serves the whole process. It is chosen on first use by
// LINTAVO_DISPLAY: "headless" (an in-memory screen, the default when DISPLAY
// is not set) or "x11" (the default when DISPLAY is set). A display that
// cannot be opened (no X server at DISPLAY, an 8-bit X screen, a name that is
// neither) gives no presenter and a message that says why.
//
// The model the window system relies on:
// - The screen is one pixel buffer of width x height pixels, top-down rows of
//   32-bit BGRA words (alpha byte unused, kept 0xFF), covering the virtual
//   screen (0, 0)-(width, height). GDI's screen surface (GetDC(NULL),
//   CreateDC("DISPLAY")) is this same memory, so screen capture reads exactly
//   what is shown. The depth (32, 24, 16, 8) is the colour precision the
//   screen reports and keeps: on 16- and 8-bit screens every changed rectangle
//   is reduced to that precision when the window system reports it.
// - Monitors are rectangles inside the virtual screen; exactly one is the
//   primary and it starts at (0, 0). Each has a work area inside it.
// - The window system composes its top-level windows into the buffer itself:
//   for a changed area it calls PaintDesktop (desktop colour and the foreign
//   windows below ours), draws its windows in Z order, calls
//   PaintForeignAbove, then ScreenChanged.
// - After each composition the window system lists its visible top-level
//   windows to PresentWindows with their pixels. The headless presenter
//   needs nothing more than the composed buffer and ignores the list; the
//   X11 presenter shows each of them as an X window of its own, pushes the
//   changed part of its pixels and reads the real screen back into the
//   buffer where GDI reads the screen DC.
// - Foreign windows stand for other programs' windows: rectangles with a
//   title, a class name and pixels, below or above ours. Tests place them;
//   WindowFromPoint and capture see them.
// - Input arrives as InputEvents in one queue. Injected events update the
//   physical state (IsKeyDown, CursorPos) at once; the window system's pump
//   takes them with TakeInput and turns them into messages. While the queue
//   holds events the wake event (a manual-reset Win32 event) is signalled,
//   so the pump can wait on it with MsgWaitForMultipleObjects-style waits;
//   the notify callback, when set, runs after every injection as well.
// - Time for timers and message times comes from the presenter's clock:
//   the monotonic clock, or a fake clock that only tests move.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {

struct Monitor {
    RECT bounds {};
    RECT workArea {};
    bool primary = false;
    std::string name; // "\\.\DISPLAY1", ... when left empty
};

struct ScreenConfig {
    int width = 1024;
    int height = 768;
    int depth = 32; // 32, 24, 16 or 8
    // Empty: one primary monitor covering the screen, work area included.
    std::vector<Monitor> monitors;
};

enum class Layer { Below, Above };

struct ForeignWindow {
    uint32_t id = 0; // given by PlaceForeignWindow, never 0
    RECT rect {};    // screen coordinates
    std::string title;
    std::string className;
    Layer layer = Layer::Below;
    // Top-down BGRA rows of the rectangle's size, shown opaque whatever
    // their alpha; when empty the window is filled with `color` (0x00BBGGRR).
    std::vector<uint32_t> pixels;
    COLORREF color = 0x00FFFFFF;
};

enum class MouseButton { Left, Right, Middle, X1, X2 };

struct InputEvent {
    // Close: the user closed `window` from outside (an X window manager's
    // close), which the window system turns into SC_CLOSE. CaptureLost: the
    // capture of `window` could not take the pointer (another program holds
    // it), which ends the capture with WM_CANCELMODE and WM_CAPTURECHANGED.
    // Drag: another program drags files over our windows (XDND): `drag` says
    // which step, `point` where, `paths` the files (UTF-8, absolute); the
    // window system answers each Over and Drop with AnswerDrag.
    enum class Kind { MouseMove, MouseButton, Wheel, Key, HotKey, Close, CaptureLost, Drag };
    enum class DragStep { Over, Leave, Drop };
    Kind kind = Kind::MouseMove;
    POINT point {}; // cursor position for every mouse event
    MouseButton button = MouseButton::Left;
    bool down = false;       // button or key pressed (false: released)
    int wheelDelta = 0;      // multiples of 120; positive is away from the user
    bool horizontal = false; // a horizontal wheel
    UINT virtualKey = 0;     // Key: the key; HotKey: the key of the combination
    UINT scanCode = 0;       // Key: filled from the virtual key when 0
    bool extended = false;   // Key: an extended key (right Ctrl, arrows of the block, ...)
    UINT modifiers = 0;      // HotKey: MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
    uint64_t window = 0;     // Close: the top-level window
    // Key, pressed: the characters the key types in the keyboard's own
    // layout (UTF-8), where the display knows the layout; empty otherwise,
    // and the window system types from its US table.
    std::string text;
    DragStep drag = DragStep::Over;
    std::vector<std::string> paths; // Drag: the files dragged
    // Drag: the DROPEFFECT_ flags the source allows (Over), or the one the
    // last Over was answered with (Drop).
    DWORD effects = 0;
    DWORD time = 0; // the clock's milliseconds at injection
    // The buttons and modifiers held once the event happened, as the MK_
    // flags of mouse messages (MK_LBUTTON 0x01, MK_RBUTTON 0x02, MK_SHIFT
    // 0x04, MK_CONTROL 0x08, MK_MBUTTON 0x10, MK_XBUTTON1 0x20, MK_XBUTTON2
    // 0x40); filled in by Inject.
    WORD held = 0;
};

// A visible top-level window of this process, as the window system lists it
// after composing. The pixels are the window's own surface (top-down BGRA
// rows, the whole window rectangle), valid only during PresentWindows.
struct TopLevelWindow {
    uint64_t id = 0; // the window's handle
    RECT rect {};    // screen coordinates
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    uint64_t owner = 0;
    bool active = false;
    bool hasRegion = false;
    std::vector<RECT> region; // window coordinates, when hasRegion
    DWORD layeredFlags = 0;   // LWA_COLORKEY, LWA_ALPHA (with WS_EX_LAYERED)
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes
};

// A mouse cursor's picture: top-down rows of 0xAARRGGBB words whose colour
// is premultiplied by its alpha, and the hot spot inside it.
struct CursorImage {
    int width = 0;
    int height = 0;
    POINT hotSpot {};
    std::vector<uint32_t> pixels;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual const char* Name() const = 0;

    // The screen. Configure replaces the screen and its monitors (pixels are
    // cleared to the desktop colour) and fails, changing nothing, for a size
    // outside 1..16384, another depth or monitors that break the rules above.
    virtual bool Configure(const ScreenConfig& config, std::string* error = nullptr) = 0;
    virtual ScreenConfig Config() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int Depth() const = 0;
    virtual std::vector<Monitor> Monitors() const = 0; // the primary first
    // Top-down rows of Stride() bytes; valid until the next Configure.
    virtual uint32_t* Pixels() = 0;
    virtual int Stride() const = 0;
    // The desktop colour (0x00BBGGRR) that PaintDesktop fills with.
    virtual void SetDesktopColor(COLORREF color) = 0;

    // Composition, in screen coordinates, clipped to the screen.
    virtual void PaintDesktop(const RECT& area) = 0;
    virtual void PaintForeignAbove(const RECT& area) = 0;
    // The window system has changed `area`: on 16- and 8-bit screens its
    // pixels are reduced to the screen's precision; the area is added to the
    // changed bounds and the change count grows.
    virtual void ScreenChanged(const RECT& area) = 0;
    // The union of the areas changed since the last call (empty if none),
    // and clears it.
    virtual RECT TakeChangedBounds() = 0;
    virtual uint64_t ChangeCount() const = 0;
    // This process's visible top-level windows, topmost first, once `area`
    // (screen coordinates) has been composed. Windows missing from the list
    // are hidden or gone. Called with the window system's lock held: the
    // presenter calls nothing of the window system from here.
    virtual void PresentWindows(const std::vector<TopLevelWindow>& windows, const RECT& area);
    // GDI is about to read `area` of the screen surface (a BitBlt from the
    // screen DC): the X11 presenter copies the real screen there first,
    // other programs' windows included. The headless buffer is the screen.
    virtual void ReadScreen(const RECT& area);
    // GDI has drawn on the screen surface itself (on the screen DC, outside
    // any window's drawing): the X11 presenter shows what changed over its
    // windows, never over other programs'. The headless buffer is the
    // screen.
    virtual void ShowScreenDrawing();

    // Foreign windows. Place answers the new id (0 and an error for a
    // rectangle that is empty or pixels of the wrong count); the others
    // answer false for an unknown id. The area they touch is recomposed:
    // the presenter paints the desktop and the foreign windows below, the
    // repaint callback (when set) draws this process's windows over the area,
    // then the presenter paints the foreign windows above and reports the
    // change as ScreenChanged does. The callback runs without the
    // presenter's lock held.
    virtual uint32_t PlaceForeignWindow(ForeignWindow window, std::string* error = nullptr) = 0;
    virtual bool MoveForeignWindow(uint32_t id, const RECT& rect) = 0;
    virtual bool RemoveForeignWindow(uint32_t id) = 0;
    // The topmost foreign window of `layer` containing `point`.
    virtual std::optional<ForeignWindow> ForeignWindowAt(POINT point, Layer layer) const = 0;
    virtual std::optional<ForeignWindow> FindForeignWindow(uint32_t id) const = 0;
    virtual std::vector<ForeignWindow> ForeignWindows() const = 0; // bottom to top
    // The other program's window that is the screen's active one (the X11
    // presenter: _NET_ACTIVE_WINDOW, else the keyboard focus); nullopt when
    // one of ours or none is (the headless display has no other programs).
    virtual std::optional<ForeignWindow> ActiveForeignWindow() const;
    using RepaintCallback = std::function<void(const RECT& area)>;
    virtual void SetRepaintCallback(RepaintCallback callback) = 0;

    // Input. Mouse events move the cursor to their point; key events fill in
    // the scan code.
    virtual void Inject(InputEvent event) = 0;
    void InjectMouseMove(POINT point);
    void InjectMouseButton(POINT point, MouseButton button, bool down);
    void InjectWheel(POINT point, int delta, bool horizontal = false);
    void InjectKey(UINT virtualKey, bool down, bool extended = false);
    void InjectHotKey(UINT modifiers, UINT virtualKey);
    // The oldest waiting event; resets the wake event when none is left
    // (also when the queue was already empty).
    virtual std::optional<InputEvent> TakeInput() = 0;
    virtual bool HasInput() const = 0;
    virtual HANDLE WakeEvent() const = 0; // owned by the presenter
    virtual void SetInputNotify(std::function<void()> notify) = 0;
    // Physical state: keys and buttons as the injected events left them
    // (mouse buttons are VK_LBUTTON, VK_RBUTTON, ...), and the cursor.
    virtual bool IsKeyDown(UINT virtualKey) const = 0;
    virtual POINT CursorPos() const = 0;
    // Moves the cursor without an input event.
    virtual void SetCursorPos(POINT point) = 0;
    // Keeps the pointer inside `area` (screen coordinates, inside the
    // screen) until called with null. The window system keeps the events it
    // takes inside the area itself; the X11 presenter confines the server's
    // pointer, so that it stops at the edge over other programs' windows too.
    virtual void ConfineCursor(const RECT* area);
    // Mouse capture: while a window of this process holds it, every mouse
    // event of the screen comes to this process, also over other programs'
    // windows (the X11 presenter grabs the pointer). `window` is the top-level
    // window of the capturing one; 0 releases.
    virtual void SetCapture(uint64_t window);
    // `window` (a top-level window of ours, listed to PresentWindows) became
    // the active window: the X11 presenter gives it the keyboard focus.
    virtual void Activate(uint64_t window);
    // Hot keys of the whole screen: while grabbed, the combination (MOD_
    // flags and a virtual key) comes to this process as a HotKey event
    // whichever program has the focus (the X11 presenter grabs the key on
    // the root, with and without Caps Lock and Num Lock). False when another
    // program holds the combination. The headless display has no other
    // programs: keys reach the window system as they are.
    // The cursor shown over this process's windows: `id` names one of our
    // cursors (its handle), 0 hides it. The presenter asks for the picture
    // only for an id it has not seen (the headless display never does).
    virtual void ShowCursor(uint64_t id, const std::function<CursorImage()>& picture);
    // The cursor the screen shows now, whichever program set it, with a
    // serial that changes whenever the cursor does; nullopt where the
    // display cannot tell (headless: there is only ours).
    virtual std::optional<CursorImage> ScreenCursor(unsigned long* serial);
    // The clipboard shared with other programs (the X11 CLIPBOARD
    // selection; the headless display has no other programs):
    // - OwnClipboard: this process holds it, offering these targets (MIME
    //   types and atom names); `provide` answers one target's bytes, on the
    //   presenter's own thread, and must not wait for the presenter.
    // - ForeignClipboard: the targets another program holding it offers;
    //   nullopt when no other program holds it.
    // - FetchClipboard: a target's bytes from that program, waiting at most
    //   two seconds; nullopt when it gives none.
    using ClipboardProvider = std::function<std::optional<std::string>(const std::string& target)>;
    virtual void OwnClipboard(std::vector<std::string> targets, ClipboardProvider provide);
    virtual std::optional<std::vector<std::string>> ForeignClipboard();
    virtual std::optional<std::string> FetchClipboard(const std::string& target);
    virtual bool GrabHotKey(UINT modifiers, UINT virtualKey);
    virtual void UngrabHotKey(UINT modifiers, UINT virtualKey);
    // The window system's answer to the latest Drag event, Over or Drop:
    // the DROPEFFECT_ taken (copy 1, move 2, link 4), 0 for refused. The
    // X11 presenter tells the dragging program (XdndStatus, XdndFinished).
    virtual void AnswerDrag(DWORD effect);

    // The clock: milliseconds, monotonic. With a fake clock time stands
    // still until AdvanceClock; advancing runs the notify callback and
    // signals the wake event so that a waiting pump looks at its timers.
    virtual uint64_t NowMs() const = 0;
    virtual void UseFakeClock(uint64_t startMs) = 0;
    virtual void UseRealClock() = 0;
    virtual bool IsFakeClock() const = 0;
    virtual void AdvanceClock(uint64_t milliseconds) = 0;

    // The warning sound of MessageBeep (`sound` is its MB_ICON* type or
    // 0xFFFFFFFF for the simple beep). The headless display keeps the
    // sounds for tests to take.
    virtual void Bell(UINT sound) = 0;
    virtual std::vector<UINT> TakeBells() = 0;

    // The whole screen, or `area` of it, as a PNG file. False, with a
    // message, for an area outside the screen or a file that cannot be
    // written.
    bool SaveScreenshot(const char* path, const RECT* area = nullptr, std::string* error = nullptr);
    // Whether the screen, or `area` of it, matches the PNG picture at `path`:
    // the same size, and no colour channel of any pixel further than
    // `tolerance` from the picture's. Otherwise false, with what differs
    // (size, or how many pixels and the first of them) in `difference`.
    bool MatchesPicture(const char* path, const RECT* area, int tolerance, std::string* difference = nullptr);
};

// The process's presenter, made on first use as LINTAVO_DISPLAY chooses.
// Null, with the reason in `error`, when that display cannot be opened.
Presenter* Open(std::string* error = nullptr);
// Open(), failing loudly: aborts with the reason when there is no display.
Presenter& Current();
// The process's presenter when Open() has made it, else null; never opens
// one (for callers such as the tick clock that must not open a display).
Presenter* Existing();
// The display LINTAVO_DISPLAY and DISPLAY choose: "headless" or "x11".
std::string ChosenDisplayName();

// A fresh headless presenter, not the process's; for tests of the presenter.
std::unique_ptr<Presenter> MakeHeadless(const ScreenConfig& config = {});

} // namespace display
