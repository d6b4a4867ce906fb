// The two controls the dialog manager's own dialogs need: push buttons and
// static text. (The full set of controls is built on its own.)
#include "frame.h"

#include <gdi/font.h>

namespace lintavo::user {

namespace {

constexpr UINT kBmClick = 0x00F5;  // BM_CLICK
// Compared with the low four bits of the style, which hold the button type, so other style bits
// don't disturb the test.
constexpr DWORD kDefPush = 0x0001; // BS_DEFPUSHBUTTON
constexpr DWORD kCenter = 0x0001;  // SS_CENTER

// Draws the window's text as one line with the mnemonic marks taken out. It measures the stripped
// text, not the stored one, so that centring fits what is really drawn.
void DrawLabel(HWND hwnd, HDC dc, const RECT& box, bool centre)
{
    std::string text = WindowText(hwnd);
    std::string shown;
    // "&Save && Go" comes out as "Save & Go": the first '&' is dropped, and at the pair the ++i
    // steps to the second '&', which is kept. A single '&' at the end is dropped too.
    for (size_t i = 0; i < text.size(); ++i) // '&' marks a mnemonic, "&&" is a '&'
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && ++i))
            shown += text[i];
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size {};
    GetTextExtentPoint32A(dc, shown.c_str(), int(shown.size()), &size);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // A box from 0 to 80 with text 30 wide gives x = (0 + 80 - 30) / 2 = 25. Adding both edges
    // keeps this right when the box doesn't start at 0.
    int x = centre ? (box.left + box.right - size.cx) / 2 : box.left;
    int y = centre ? (box.top + box.bottom - size.cy) / 2 : box.top;
    TextOutA(dc, x, y, shown.c_str(), int(shown.size()));
    if (old)
        SelectObject(dc, old);
}

// Returns a reference to the window's font slot, adding a null one on first use. Use the reference
// at once, since a later call may grow the vector and move its slots. The list is per thread, so a
// window's font is found only on the thread that stored it.
HFONT& FontOf(HWND hwnd)
{
    static thread_local std::vector<std::pair<HWND, HFONT>> fonts;
    for (auto& [h, f] : fonts)
        if (h == hwnd)
            return f;
    fonts.emplace_back(hwnd, nullptr);
    return fonts.back().second;
}

// The parent runs its handler before this returns and may destroy the button there, so callers
// return straight away afterwards.
void Notify(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// Runs first in both window procedures. The caller returns the result only if *handled is true,
// and otherwise goes on with its own cases.
LRESULT CommonMessages(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool* handled)
{
    *handled = true;
    switch (message) {
    case WM_SETFONT:
        FontOf(hwnd) = reinterpret_cast<HFONT>(wparam);
        if (lparam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FontOf(hwnd));
    case WM_NCDESTROY:
        // Handle values can be reused, so the slot is cleared to keep a later window from starting
        // with this font. The message is then reported as unhandled, so that DefWindowProcA still
        // does its own cleanup.
        FontOf(hwnd) = nullptr;
        break;
    }
    *handled = false;
    return 0;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    bool handled;
    LRESULT r = CommonMessages(hwnd, message, wparam, lparam, &handled);
    if (handled)
        return r;
    DWORD style = DWORD(GetWindowLongPtrA(hwnd, GWL_STYLE));
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON | ((style & 0xF) == kDefPush ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT box;
        GetClientRect(hwnd, &box);
        // Both are needed: once the capture has gone elsewhere, the button draws raised even if
        // the property is still set.
        bool pressed = GetCapture() == hwnd && GetPropA(hwnd, "Pressed");
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        if ((style & 0xF) == kDefPush) {
            FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&box, -1, -1);
        }
        DrawEdge(dc, &box, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (pressed)
            OffsetRect(&box, 1, 1);
        DrawLabel(hwnd, dc, box, true);
        if (GetFocus() == hwnd) {
            RECT focus = box;
            InflateRect(&focus, -4, -4);
            DrawFocusRect(dc, &focus);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click and
    // must count as a press as well.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        SetCapture(hwnd);
        SetPropA(hwnd, "Pressed", reinterpret_cast<HANDLE>(1));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP:
        // Only a release that ends this button's own press counts. The capture is given up before
        // the parent is told, so its handler doesn't run with the mouse still held here.
        if (GetCapture() == hwnd) {
            RemovePropA(hwnd, "Pressed");
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, TRUE);
            RECT box;
            GetClientRect(hwnd, &box);
            // The capture also delivers releases outside the button, where coordinates may be
            // negative. On a button 75 wide, a release at x = 80 cancels the click.
            if (PtInRect(&box, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }))
                Notify(hwnd);
        }
        return 0;
    case WM_KEYUP:
        if (wparam == 0x20) // Space
            Notify(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case kBmClick:
        Notify(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    bool handled;
    LRESULT r = CommonMessages(hwnd, message, wparam, lparam, &handled);
    if (handled)
        return r;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Lets the mouse through to the window beneath, so a label never takes a click.
        return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT box;
        GetClientRect(hwnd, &box);
        HWND parent = GetParent(hwnd);
        // The parent may choose the background; without a parent or a brush the button face colour
        // is used.
        auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                                    reinterpret_cast<LPARAM>(hwnd)))
                            : nullptr;
        FillRect(dc, &box, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        DrawLabel(hwnd, dc, box, (GetWindowLongPtrA(hwnd, GWL_STYLE) & 0xF) == kCenter);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        // The text is stored first so that the repaint picks up the new one.
        LRESULT done = DefWindowProcA(hwnd, message, wparam, lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

struct Classes {
    Classes()
    {
        // No background brush is set, as both procedures fill their whole client area in WM_PAINT.
        // The structure is used twice, and "Static" keeps the cursor set for "Button".
        WNDCLASSA wc {};
        wc.style = CS_DBLCLKS | CS_PARENTDC;
        wc.lpfnWndProc = ButtonProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "Button";
        RegisterSystemClass(wc);
        wc.style = CS_PARENTDC;
        wc.lpfnWndProc = StaticProc;
        wc.lpszClassName = "Static";
        RegisterSystemClass(wc);
    }
};
Classes g_classes;

} // namespace

} // namespace lintavo::user
