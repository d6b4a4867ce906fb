// Lends PostMessageA to the layers below the window system (the sound
// devices post their CALLBACK_WINDOW notifications through it).
#include <user/winuser.h>
#include <win32/poster.h>

namespace {

struct InstallPoster {
    InstallPoster()
    {
        lintavo::win32::SetWindowMessagePoster(
            [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> BOOL { return PostMessageA(w, m, wp, lp); });
    }
};
InstallPoster g_install;

} // namespace
