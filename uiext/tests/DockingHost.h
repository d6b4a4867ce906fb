// The docking tests' application and frame: an EApplication with its own
// registry key, and an EMDIFrameWnd that records the custom-draw stages its
// bars send it. Screen pixels are read from the headless presenter.
#pragma once

#include "uiext/Application.h"
#include "uiext/DialogDock.h"
#include "uiext/MDIFrameWnd.h"

#include <afxext.h>
#include <display/presenter.h>
#include <user/automation.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const CRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace docking_tests {

namespace ua = lintavo::user::automation;

constexpr UINT kToolbar = 300;
constexpr UINT kColoursDialog = 401, kLayersDialog = 402, kToolsDialog = 403;
constexpr UINT kRed = 1001, kGreen = 1002, kBlue = 1003;

class DockApp : public EApplication {
public:
    DockApp()
        : EApplication("HalvexDockingTest")
    {
        SetRegistryKey("Quorvane");
    }
};

class DockFrame : public EMDIFrameWnd {
public:
    using EMDIFrameWnd::LoadFloatBarFromRegistry;
    using EMDIFrameWnd::SaveFloatBarInRegistry;
    std::vector<DWORD> m_stages;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == NM_CUSTOMDRAW) {
            m_stages.push_back(reinterpret_cast<NMCUSTOMDRAW*>(lParam)->dwDrawStage);
            *result = 0;
            return TRUE;
        }
        return EMDIFrameWnd::OnNotify(wParam, lParam, result);
    }
};

// A frame of 640 x 480 as the thread's main window, docking everywhere.
inline DockFrame* MakeFrame(CWinApp& app, bool docking = true)
{
    auto* frame = new DockFrame;
    frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480));
    if (docking)
        frame->EnableDocking(CBRS_ALIGN_ANY);
    app.m_pMainWnd = frame;
    ua::Pump();
    return frame;
}

inline void CloseFrame(CWinApp& app, CFrameWnd* frame)
{
    app.m_pMainWnd = nullptr;
    if (::IsWindow(frame->GetSafeHwnd()))
        frame->DestroyWindow();
    ua::Pump();
}

// A dialog bar on a heap dialog of that template, made in `frame`, that may
// dock at every edge.
inline std::unique_ptr<CDialogDock> MakeDialogBar(CFrameWnd* frame, UINT templateId)
{
    auto bar = std::make_unique<CDialogDock>();
    if (!bar->CreateIt(frame, new CDockableDlg(templateId, nullptr)))
        return nullptr;
    bar->EnableDocking(CBRS_ALIGN_ANY);
    return bar;
}

inline COLORREF ScreenPixel(int x, int y)
{
    display::Presenter& screen = display::Current();
    uint32_t v = screen.Pixels()[size_t(y) * size_t(screen.Stride() / 4) + size_t(x)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// How many pixels of `color` the screen rectangle holds.
inline int CountOnScreen(const RECT& r, COLORREF color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += ScreenPixel(x, y) == color;
    return n;
}

// Keeps a picture of the screen rectangle beside the tests when asked to.
inline void KeepPicture(const char* name, const RECT& area)
{
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot(
            (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/" + name).c_str(), &area);
}

inline CRect WindowRect(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
}

// A window's rectangle in another's client coordinates.
inline CRect RectIn(HWND window, HWND in)
{
    CRect r = WindowRect(window);
    ::MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace docking_tests
