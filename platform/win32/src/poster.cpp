// The window system's message poster, for layers below it.
#include <win32/poster.h>

#include <atomic>

namespace lintavo::win32 {
namespace {
std::atomic<WindowMessagePoster> g_poster { nullptr };
} // namespace

WindowMessagePoster SetWindowMessagePoster(WindowMessagePoster poster)
{
    return g_poster.exchange(poster);
}

bool HasWindowMessagePoster()
{
    return g_poster.load() != nullptr;
}

BOOL PostToWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    WindowMessagePoster poster = g_poster.load();
    return poster ? poster(window, message, wparam, lparam) : FALSE;
}

} // namespace lintavo::win32
