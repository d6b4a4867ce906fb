// The in-place label edit box of the list view and the tree view; see
// label_edit.h.
#include "label_edit.h"

namespace lintavo::user::controls {

namespace {

constexpr char kControlProperty[] = "LintavoLabelEditControl";
constexpr char kProcedureProperty[] = "LintavoLabelEditProc";

LRESULT CALLBACK LabelEditProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(box, kProcedureProperty));
    if (!previous)
        return DefWindowProcA(box, message, wparam, lparam);
    auto control = static_cast<HWND>(GetPropA(box, kControlProperty));
    switch (message) {
    case WM_GETDLGCODE:
        // Enter and Escape end the edit instead of pressing the dialog's
        // buttons.
        return CallWindowProcA(previous, box, message, wparam, lparam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (control && (wparam == VK_RETURN || wparam == VK_ESCAPE)) {
            SendMessageA(control, kEndEditMessage, wparam == VK_RETURN, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wparam == '\r' || wparam == 0x1B)
            return 0;
        break;
    case WM_KILLFOCUS: {
        LRESULT answer = CallWindowProcA(previous, box, message, wparam, lparam);
        if (control && IsWindow(control) && GetPropA(box, kControlProperty))
            SendMessageA(control, kEndEditMessage, TRUE, 0);
        return answer;
    }
    case WM_NCDESTROY:
        if (GetWindowLongPtrA(box, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(LabelEditProc))
            SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(box, kControlProperty);
        RemovePropA(box, kProcedureProperty);
        return CallWindowProcA(previous, box, message, wparam, lparam);
    }
    return CallWindowProcA(previous, box, message, wparam, lparam);
}

} // namespace

HWND CreateLabelEdit(HWND control, const std::string& text, HFONT font)
{
    HWND box = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT, 0, 0, 0, 0,
                               control, reinterpret_cast<HMENU>(INT_PTR(GetDlgCtrlID(control))), nullptr, nullptr);
    if (!box)
        return nullptr;
    SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetPropA(box, kProcedureProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrA(box, GWLP_WNDPROC)));
    SetPropA(box, kControlProperty, control);
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelEditProc));
    return box;
}

void ReleaseLabelEdit(HWND control, HWND box)
{
    if (!box || !IsWindow(box))
        return;
    RemovePropA(box, kControlProperty);
    if (GetFocus() == box)
        SetFocus(control);
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    PostMessageA(control, kDestroyEditMessage, 0, reinterpret_cast<LPARAM>(box));
}

void DestroyReleasedEdit(HWND control, HWND box, HWND current)
{
    if (box && box != current && IsWindow(box) && GetParent(box) == control)
        DestroyWindow(box);
}

int LabelEditWidth(HWND control, HFONT font, const std::string& text)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return int(extent.cx) + 12;
}

} // namespace lintavo::user::controls
