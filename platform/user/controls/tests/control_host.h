// What the button and static tests share: a red top-level window that
// holds the controls under test, and reading their pixels back.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

namespace control_tests {

// "id:code" of a WM_COMMAND notification.
inline std::string CommandOf(WPARAM wparam)
{
    return std::to_string(LOWORD(wparam)) + ":" + std::to_string(HIWORD(wparam));
}

// The host's WM_ERASEBKGND: red, so that what a control leaves of its
// parent's pixels shows.
inline LRESULT EraseRed(HWND hwnd, WPARAM dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(reinterpret_cast<HDC>(dc), &r, red);
    DeleteObject(red);
    return 1;
}

// A visible 400 by 300 top-level window of its own class, made active.
class TestHost {
public:
    TestHost(const char* class_name, WNDPROC procedure)
    {
        WNDCLASSA wc {};
        if (!GetClassInfoA(nullptr, class_name, &wc)) {
            wc.lpfnWndProc = procedure;
            wc.style = CS_DBLCLKS;
            wc.lpszClassName = class_name;
            RegisterClassA(&wc);
        }
        window = CreateWindowExA(0, class_name, "host", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        SetActiveWindow(window);
    }
    ~TestHost() { DestroyWindow(window); }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // A visible child control at `r` of the host's client area.
    HWND Add(const char* control_class, DWORD style, const char* text, int id, RECT r) const
    {
        return CreateWindowExA(0, control_class, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, window, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    }

    HWND window;
};

inline COLORREF PixelOf(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

// The pixels of the client area in one colour (or, with `other`, in any
// other), and the rectangle around them.
struct Ink {
    int count = 0;
    RECT bounds { 10000, 10000, -1, -1 };
};
inline Ink InkOf(HWND hwnd, COLORREF colour, bool other = false)
{
    RECT r;
    GetClientRect(hwnd, &r);
    HDC dc = GetDC(hwnd);
    Ink ink;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if ((GetPixel(dc, x, y) == colour) != other) {
                ++ink.count;
                ink.bounds = RECT { std::min<LONG>(ink.bounds.left, x), std::min<LONG>(ink.bounds.top, y),
                                    std::max<LONG>(ink.bounds.right, x + 1), std::max<LONG>(ink.bounds.bottom, y + 1) };
            }
    ReleaseDC(hwnd, dc);
    return ink;
}

} // namespace control_tests
