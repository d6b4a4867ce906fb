#include "recorder/capture/Themes.h"

#include <win32/module.h>

void SwitchThemeOff(HWND control)
{
    if (!control)
        return;
    HMODULE themes = LoadLibraryA("uxtheme.dll");
    if (!themes)
        return;
    using SetTheme = LONG (*)(HWND, const wchar_t*, const wchar_t*);
    if (auto set = reinterpret_cast<SetTheme>(GetProcAddress(themes, "SetWindowTheme")))
        set(control, L"", L"");
    FreeLibrary(themes);
}
