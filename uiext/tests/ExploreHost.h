// What the image-strip button tests share: a parent that keeps the
// commands it hears with the display's time, and the button's colour.
#pragma once

#include <afxwin.h>
#include <display/presenter.h>

#include <vector>

namespace explore_tests {

struct Command {
    UINT id;
    LPARAM control;
    uint64_t at;
};

class ExploreHost : public CWnd {
public:
    std::vector<Command> commands;

    ExploreHost()
    {
        CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "host", WS_POPUP | WS_VISIBLE, CRect(50, 50, 350, 250), nullptr,
                 0);
    }
    ~ExploreHost() override { DestroyWindow(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back({ LOWORD(wParam), lParam, display::Current().NowMs() });
        return TRUE;
    }
};

// The colours of the strip's four images (normal, hot, pressed, disabled).
inline const COLORREF kStateColours[] = { RGB(0, 0, 200), RGB(0, 200, 0), RGB(200, 0, 0), RGB(128, 128, 128) };

inline COLORREF CentreColour(HWND window)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, 10, 8);
    ReleaseDC(window, dc);
    return c;
}

} // namespace explore_tests
