// Posting a message to a window from a layer below the window system (the
// sound devices' CALLBACK_WINDOW notifications): the window system installs
// its PostMessageA here when it loads.
#pragma once

#include <win32/types.h>

namespace lintavo::win32 {

using WindowMessagePoster = BOOL (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Installs the poster (null removes it) and answers the one replaced.
WindowMessagePoster SetWindowMessagePoster(WindowMessagePoster poster);
// Whether a poster is installed, that is, whether windows exist here.
bool HasWindowMessagePoster();
// Posts through the installed poster; FALSE without one.
BOOL PostToWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace lintavo::win32
