// WM_NOTIFY to a common control's parent.
#include "common_notify.h"

namespace lintavo::user::controls {

// Fills in and sends WM_NOTIFY headers, and turns wheel and scroll bar messages into row counts
// and row numbers that the caller applies itself.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header)
{
    header->hwndFrom = control;
    header->idFrom = UINT_PTR(GetDlgCtrlID(control));
    header->code = code;
    HWND parent = GetParent(control);
    if (!parent)
        return 0;
    return SendMessageA(parent, WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

int WheelRows(int& rest, WPARAM wparam)
{
    constexpr int kRowsPerNotch = 3;
    rest += GET_WHEEL_DELTA_WPARAM(wparam);
    // Division truncates toward zero and `rest` keeps the remainder with its sign: 80 left over
    // plus a delta of 80 gives one notch, three rows, and 40 kept.
    int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    return notches * kRowsPerNotch;
}

// The result is not clamped: SB_LINEUP from row 0 answers -1, so the caller limits it to
// 0..max_top.
int ScrolledTop(HWND control, WPARAM wparam, int top, int page, int max_top)
{
    page = page < 1 ? 1 : page;
    switch (LOWORD(wparam)) {
    case SB_LINEUP:
        return top - 1;
    case SB_LINEDOWN:
        return top + 1;
    case SB_PAGEUP:
        return top - page;
    case SB_PAGEDOWN:
        return top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Asks the bar for its 32-bit track position, as wParam carries only 16 bits of it.
        SCROLLINFO si { sizeof si, SIF_TRACKPOS };
        GetScrollInfo(control, SB_VERT, &si);
        return si.nTrackPos;
    }
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return max_top;
    }
    return top;
}

} // namespace lintavo::user::controls
