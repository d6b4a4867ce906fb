// The X11 presenter: this process's top-level windows as X windows on the
// server at DISPLAY, input from the server, the real screen read from the
// root window.
//
// The model:
// - The composed buffer of the headless presenter stays: the window system
//   composes into it as before, and GDI's screen surface is that memory.
//   Where GDI reads the screen DC the presenter first copies the area from
//   the root window (other programs' windows included) into it.
// - Each visible top-level window listed to PresentWindows has an X window
//   of its own at its screen rectangle. Its pixels live in an image of the
//   presenter's (shared memory with MIT-SHM), from which changed areas are
//   pushed and Expose events are answered.
// - One connection (XInitThreads) serves every thread; m_x guards it and
//   the presenter's X state. A thread of the presenter's reads the events
//   and turns them into input events of the headless queue.
// - Xlib's headers are seen by the x11*.cpp files only: this header names
//   the server's types through opaque pointers and plain integers.
#pragma once

#include "headless.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <thread>

struct _XDisplay;

namespace display {

// The presenter of the server at DISPLAY, or null with the reason.
Presenter* OpenX11(std::string* error);

class X11Presenter final : public HeadlessPresenter {
public:
    ~X11Presenter() override;

    // Connects and configures the screen from the server; null and the
    // reason when the server cannot be reached or its screen has a depth
    // we do not draw (8 bits and below).
    static X11Presenter* Open(std::string* error);

    const char* Name() const override { return "x11"; }

    void PresentWindows(const std::vector<TopLevelWindow>& windows, const RECT& area) override;
    void SetCapture(uint64_t window) override;
    void Activate(uint64_t window) override;
    void OwnClipboard(std::vector<std::string> targets, ClipboardProvider provide) override;
    std::optional<std::vector<std::string>> ForeignClipboard() override;
    std::optional<std::string> FetchClipboard(const std::string& target) override;
    void ShowCursor(uint64_t id, const std::function<CursorImage()>& picture) override;
    std::optional<CursorImage> ScreenCursor(unsigned long* serial) override;
    bool GrabHotKey(UINT modifiers, UINT virtualKey) override;
    void UngrabHotKey(UINT modifiers, UINT virtualKey) override;
    void AnswerDrag(DWORD effect) override;

    bool IsKeyDown(UINT virtualKey) const override;
    POINT CursorPos() const override;
    void SetCursorPos(POINT point) override;
    void ConfineCursor(const RECT* area) override;
    void Bell(UINT sound) override;

    void ReadScreen(const RECT& area) override;
    void ShowScreenDrawing() override;

    // Other programs' windows are the server's mapped top-level windows
    // (a window manager's frames, titled by the client inside); tests
    // cannot place any.
    uint32_t PlaceForeignWindow(ForeignWindow window, std::string* error) override;
    bool MoveForeignWindow(uint32_t id, const RECT& rect) override;
    bool RemoveForeignWindow(uint32_t id) override;
    std::optional<ForeignWindow> ForeignWindowAt(POINT point, Layer layer) const override;
    std::optional<ForeignWindow> FindForeignWindow(uint32_t id) const override;
    std::vector<ForeignWindow> ForeignWindows() const override;
    std::optional<ForeignWindow> ActiveForeignWindow() const override;

    struct Shown; // one X window of ours

private:
    X11Presenter();
    bool connect(std::string* error);
    void eventLoop();
    void handleEvent(void* event);
    void wakeEventLoop();
    bool grabPointer();
    // The capture ends: another program holds the pointer.
    void loseCapture();

    // x11_windows.cpp
    Shown* createWindow(const TopLevelWindow& window);
    void updateWindow(Shown& shown, const TopLevelWindow& window, bool created);
    void pushPixels(Shown& shown, const TopLevelWindow& window, const RECT& area);
    void putImage(Shown& shown, const RECT& part);
    void destroyWindow(Shown& shown);
    void restack(const std::vector<TopLevelWindow>& windows);
    Shown* shownOf(unsigned long xwindow) const;
    // x11_cursor.cpp
    unsigned long makeCursor(const CursorImage& image);
    void defineCursor(Shown& shown);

    // x11_clipboard.cpp
    void selectionRequest(void* event);
    void selectionNotify(void* event);
    void propertyNotify(void* event);
    void finishFetch(std::optional<std::string> result);

    // x11_dnd.cpp
    void dndMessage(void* event);
    void dndSelection(void* event);
    void dndPosition();
    void dndDrop();
    void dndStatus(DWORD effect);
    void dndFinished(DWORD effect);
    void dndTell(const char* type, long flags, long action, int actionAt);
    void dndReset();
    void dndLeave();

    // x11_foreign.cpp
    std::optional<ForeignWindow> describe(unsigned long xwindow, Layer layer) const;
    bool shapeContains(unsigned long xwindow, POINT local) const;

    // x11_input.cpp
    void keyEvent(void* event);
    void buttonEvent(void* event);

    mutable std::recursive_mutex m_x;
    _XDisplay* m_display = nullptr;
    unsigned long m_root = 0;
    int m_depth = 24;
    void* m_visual = nullptr;
    bool m_shm = false;
    int m_shapeEvent = -1;
    std::map<uint64_t, std::unique_ptr<Shown>> m_windows;
    std::vector<uint64_t> m_stack; // topmost first, as last restacked
    uint64_t m_focused = 0;
    uint64_t m_capture = 0;
    // The capture's window is not on the server yet (a window captures the
    // mouse while it initialises, before it shows): its grab is taken when
    // the window is mapped.
    bool m_captureGrabPending = false;
    unsigned long m_confine = 0;                 // the window ClipCursor confines the pointer to
    std::map<uint64_t, unsigned long> m_cursors; // ours, by handle; 0: hidden
    uint64_t m_cursor = ~0ull;                   // shown now; ~0: the server's own
    bool m_render = false;
    // The clipboard: our selection window, what we offer, and the one fetch
    // in flight (m_fetchLock serialises fetches; m_fetchDone signals).
    unsigned long m_selectionWindow = 0;
    std::vector<std::string> m_offered;
    ClipboardProvider m_provide;
    std::mutex m_fetchLock;
    std::mutex m_fetchState;
    std::condition_variable m_fetchDone;
    bool m_fetching = false;
    bool m_fetched = false;
    std::optional<std::string> m_fetchResult;
    // A block the owner sends in parts (INCR), gathered as they arrive.
    bool m_incremental = false;
    std::string m_parts;
    uint64_t m_progress = 0;
    // The drag another program has over one of our windows (XDND): its
    // source window, our X window, the protocol version, whether it offers
    // a uri list, the files once fetched, the latest position, and where the
    // exchange stands (an Over or Drop waits for the window system).
    struct Drag {
        unsigned long source = 0;
        unsigned long target = 0;
        int version = 0;
        bool uriList = false;
        bool fetching = false;
        bool fetched = false;
        std::vector<std::string> paths;
        POINT point {};
        unsigned long action = 0;
        bool positionWaiting = false;
        bool awaitingStatus = false;
        bool awaitingFinish = false;
        bool dropWaiting = false;
        bool entered = false; // an Over went to the window system
        DWORD effect = 0;     // the latest answer
    } m_drag;
    std::thread m_events;
    std::atomic<bool> m_stopping { false };
    int m_wakeFd = -1;
    // The screen read image (shared memory), made on first read.
    void* m_readImage = nullptr;
    void* m_readSegment = nullptr;
};

} // namespace display
