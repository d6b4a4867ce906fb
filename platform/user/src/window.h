// The window table and the structures behind window and class handles
// (internal).
//
// One process-wide lock guards the table, the tree and every window's
// fields. It is never held while a window procedure runs: code copies what
// it needs under the lock, lets go, then calls out.
#pragma once

#include <display/presenter.h>
#include <user/winuser.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lintavo::user {

std::recursive_mutex& TreeLock();
using Guard = std::lock_guard<std::recursive_mutex>;

struct WindowClass {
    ATOM atom { 0 };
    std::string name;
    UINT style { 0 };
    WNDPROC proc { nullptr };
    int cls_extra_size { 0 };
    int wnd_extra { 0 };
    HINSTANCE instance { nullptr };
    HICON icon { nullptr };
    HICON icon_small { nullptr };
    HCURSOR cursor { nullptr };
    HBRUSH background { nullptr };
    std::string menu_name;
    LPCSTR menu_ordinal { nullptr };
    bool system { false };
    int windows { 0 };
    std::vector<BYTE> cls_extra;
};

struct Window {
    HWND handle { nullptr };
    std::shared_ptr<WindowClass> cls;
    DWORD thread { 0 };
    WNDPROC proc { nullptr };
    DWORD style { 0 };
    DWORD ex_style { 0 };
    LONG_PTR id { 0 };
    LONG_PTR user_data { 0 };
    HINSTANCE instance { nullptr };
    Window* parent { nullptr };
    Window* owner { nullptr };
    std::vector<Window*> children; // Z order, topmost first
    std::string text;
    std::vector<std::pair<std::string, HANDLE>> props;
    std::vector<BYTE> extra;
    RECT rect {};            // the window, in its parent's client coordinates
    RECT client {};          // the client area, in the window's own coordinates
    HRGN update { nullptr }; // client coordinates; null when nothing to paint
    bool erase_pending { false };
    bool nc_pending { false };
    bool painting { false };
    bool destroying { false };
    bool destroyed { false };
    bool redraw_off { false };
    bool nc_active { false };
    int pressed_button { 0 };   // the caption button held down (HTCLOSE...), 0 for none
    HICON icon_big { nullptr }; // WM_SETICON's; the caption shows the small one, else the big one
    HICON icon_small { nullptr };
    COLORREF layered_key { 0 };
    BYTE layered_alpha { 255 };
    DWORD layered_flags { 0 };
    HRGN region { nullptr }; // window coordinates; null for the whole rectangle
    HMENU menu { nullptr };
    HMENU system_menu { nullptr }; // GetSystemMenu's copy, made when first asked for
    RECT normal {};                // the restored rectangle while minimised or maximised
    HBITMAP surface { nullptr };   // the pixels of a top-level window
    int surface_width { 0 };
    int surface_height { 0 };
};

// The desktop window, root of the tree; it belongs to no thread.
Window* Desktop();
// The window behind a handle, or null (with ERROR_INVALID_WINDOW_HANDLE)
// for an unknown, destroyed or null handle. Under TreeLock().
Window* Find(HWND handle);
Window* FindQuiet(HWND handle);

// Whether `ancestor` is `window` or one of its ancestors.
bool IsSelfOrAncestor(const Window* ancestor, const Window* window);

// The window's client origin in screen coordinates.
POINT ClientOrigin(const Window* window);
POINT WindowOrigin(const Window* window);

std::shared_ptr<WindowClass> FindClass(LPCSTR name);
int CompareNoCase(const std::string& a, const char* b);

// Other programs' top-level windows (foreign_windows.cpp). Their handles
// lie in a range of their own, so IsForeignHandle needs no lookup; the rest
// ask the display and must be called without TreeLock() held.
bool IsForeignHandle(HWND hwnd);
HWND ForeignHandle(uint32_t id);
// The window while the display still lists it.
std::optional<display::ForeignWindow> ForeignWindowOf(HWND hwnd);
// The thread a foreign window is said to belong to: never one of ours.
DWORD ForeignThreadOf(HWND hwnd);
bool IsForeignThread(DWORD thread);
// The topmost foreign window of `layer` at a screen point, or null.
HWND ForeignWindowFromPoint(POINT point, display::Layer layer);
// The other program's window that is the screen's active one, or null.
HWND ActiveForeignWindow();
// The topmost foreign window of that class (case-insensitive) and title.
HWND FindForeignWindow(LPCSTR class_name, LPCSTR window_name);

// Queue side (queue.cpp).
// Drops the queued messages and timers of a window being destroyed.
void ForgetWindowMessages(HWND window, DWORD thread);
// Wakes the queue of `thread` because one of its windows needs painting.
void WakeThread(DWORD thread);

} // namespace lintavo::user
