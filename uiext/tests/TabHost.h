// What the tab tests share: a parent window whose background is a pattern
// of red and blue columns (or the face colour), which keeps the WM_NOTIFY
// codes it hears, and the pixels of a window read back.
#pragma once

#include <afxwin.h>
#include <user/automation.h>

#include <vector>

namespace tab_tests {

class TabHost : public CWnd {
public:
    std::vector<UINT> codes;
    bool pattern;

    explicit TabHost(bool withPattern)
        : pattern(withPattern)
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 420, 220), nullptr, 0);
    }
    ~TabHost() override { DestroyWindow(); }

    BOOL OnEraseBkgnd(CDC* dc)
    {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        if (pattern)
            for (int x = 0; x < client.right; x += 4)
                dc->FillSolidRect(x, 0, 2, client.bottom, x % 8 ? RGB(0, 0, 255) : RGB(255, 0, 0));
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        *result = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// Included by one source of each test program.
BEGIN_MESSAGE_MAP(TabHost, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

inline COLORREF Pixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

} // namespace tab_tests
