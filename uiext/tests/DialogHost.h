// What the dialog tests share: a settings folder of each case's own and the
// application of a program on the library, which keeps the help topics it
// is asked to open.
#pragma once

#include "uiext/Application.h"

#include "testing/ScratchFolder.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// A settings folder of the test's own, so that cases never share a profile.
class Settings : public ScratchFolder {
public:
    Settings()
        : ScratchFolder("settings")
    {
        const char* old = std::getenv("LINTAVO_CONFIG_DIR");
        m_previous = old ? old : "";
        setenv("LINTAVO_CONFIG_DIR", path().c_str(), 1);
    }
    ~Settings() { setenv("LINTAVO_CONFIG_DIR", m_previous.c_str(), 1); }

private:
    std::string m_previous;
};

// The application as a program on the library makes it, keeping the help
// topics it is asked to open.
class TestApplication : public EApplication {
public:
    TestApplication()
        : EApplication("HalvexDialogTest")
    {
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Sarnowe 3.0");
    }
    void WinHelp(DWORD_PTR data, UINT command) override { m_help.push_back({ data, command }); }
    std::vector<std::pair<DWORD_PTR, UINT>> m_help;
};

// An application that is the framework's own, not an EApplication.
class PlainApplication : public CWinApp {
public:
    PlainApplication()
        : CWinApp("HalvexPlainTest")
    {
        SetRegistryKey("Quorvane");
    }
};

// One pixel of a window as drawn.
inline COLORREF PixelOf(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}
