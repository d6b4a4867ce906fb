// The painted frame's geometry and painting.
#include "recorder/controls/PaintedFrame.h"

namespace {

constexpr COLORREF kFrameFill = RGB(255, 255, 255);
constexpr COLORREF kOutline = RGB(124, 108, 133);

struct CaptionColors {
    COLORREF top, bottom;
};
constexpr CaptionColors kActiveCaption { RGB(0xA1, 0xA8, 0xC1), RGB(0x7A, 0x86, 0xA8) };
constexpr CaptionColors kInactiveCaption { RGB(0xC3, 0xC7, 0xD3), RGB(0xB2, 0xB4, 0xC9) };

TRIVERTEX Vertex(int x, int y, COLORREF c)
{
    TRIVERTEX v {};
    v.x = x;
    v.y = y;
    v.Red = COLOR16(GetRValue(c) << 8);
    v.Green = COLOR16(GetGValue(c) << 8);
    v.Blue = COLOR16(GetBValue(c) << 8);
    return v;
}

} // namespace

namespace painted_frame {

CRect CaptionRect(HWND handle)
{
    CRect window, client;
    ::GetWindowRect(handle, &window);
    ::GetClientRect(handle, &client);
    int fy = ::GetSystemMetrics(SM_CYDLGFRAME);
    CRect caption;
    caption.left = (window.Width() - client.Width()) / 2;
    caption.right = caption.left + client.Width();
    caption.top = fy;
    caption.bottom = window.Height() - client.Height() - fy;
    return caption;
}

CRect CloseButtonRect(HWND handle)
{
    CRect caption = CaptionRect(handle);
    CRect button;
    button.left = caption.right - 14;
    button.right = caption.right - 1;
    button.top = caption.top + (caption.Height() - 13) / 2;
    button.bottom = button.top + 13;
    return button;
}

void TrackLeave(HWND handle)
{
    TRACKMOUSEEVENT track { sizeof track, TME_LEAVE | TME_NONCLIENT, handle, 0 };
    ::TrackMouseEvent(&track);
}

DWORD Paint(CWnd& wnd, BOOL active, UINT close, UINT inactiveClose)
{
    DWORD caption = wnd.GetStyle() & WS_CAPTION;
    if (!caption)
        return 0;
    CRect window, client;
    wnd.GetWindowRect(&window);
    wnd.GetClientRect(&client);
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    client.OffsetRect(origin.x - window.left, origin.y - window.top);
    int W = window.Width(), H = window.Height();
    int fx = ::GetSystemMetrics(SM_CXDLGFRAME), fy = ::GetSystemMetrics(SM_CYDLGFRAME);

    CWindowDC dc(&wnd);
    dc.ExcludeClipRect(&client);
    CRect inner(fx, fy, W - fx, H - fy);
    dc.FillSolidRect(&inner, kFrameFill);
    dc.ExcludeClipRect(&inner);
    CRect whole(0, 0, W, H);
    dc.FillSolidRect(&whole, kFrameFill);
    dc.Draw3dRect(&whole, kOutline, kOutline);
    dc.SelectClipRgn(nullptr);

    CRect bar = CaptionRect(wnd.m_hWnd);
    const CaptionColors& colors = active ? kActiveCaption : kInactiveCaption;
    TRIVERTEX vertices[2] = { Vertex(bar.left, bar.top, colors.top), Vertex(bar.right, bar.bottom, colors.bottom) };
    GRADIENT_RECT mesh { 0, 1 };
    dc.GradientFill(vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);

    CString text;
    wnd.GetWindowText(text);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &bar, DT_BOTTOM);
    dc.SetBkMode(oldMode);

    CBitmap shown;
    shown.LoadBitmap(active ? close : inactiveClose);
    if (shown.GetSafeHandle()) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&shown);
        CRect button = CloseButtonRect(wnd.m_hWnd);
        dc.StretchBlt(button.left, button.top, button.Width(), button.Height(), &memory, 0, 0, 13, 13, SRCCOPY);
        memory.SelectObject(old);
    }
    return caption;
}

} // namespace painted_frame
