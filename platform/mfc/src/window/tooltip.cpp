// CToolTipCtrl: the framework object of a tooltip.
#include <afx.h>
#include <afx/tooltip.h>

// Registers tools with a tooltip control and changes or removes them later. Each member describes
// its tool through FillInToolInfo, so the same window and tool ID must be passed again to reach
// the tool that AddTool registered.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    HWND owner = parent ? parent->m_hWnd : nullptr;
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& info, CWnd* wnd, UINT_PTR toolId) const
{
    info = TOOLINFOA {};
    info.cbSize = sizeof(info);
    HWND window = wnd ? wnd->m_hWnd : nullptr;
    // An ID of 0 makes the whole window the tool, identified by its handle and owned by its
    // parent, or by itself when it has none. Any other ID names an area inside the window.
    if (toolId == 0) {
        info.hwnd = window ? ::GetParent(window) : nullptr;
        if (!info.hwnd)
            info.hwnd = window;
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(window);
    } else {
        info.hwnd = window;
        info.uId = toolId;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT toolRect, UINT_PTR toolId)
{
    if (!wnd)
        return FALSE;
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    if (toolRect)
        info.rect = *toolRect;
    // The tip watches the tool's window itself.
    info.uFlags |= TTF_SUBCLASS;
    info.hinst = AfxGetResourceHandle();
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect, UINT_PTR toolId)
{
    // The string ID travels in the pointer argument; the control loads the text from the module in
    // hinst.
    return AddTool(wnd, MAKEINTRESOURCEA(textId), toolRect, toolId);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    Send(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect)
{
    if (!rect)
        return;
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    info.rect = *rect;
    Send(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    // Needed when the text is a string ID, as in the overload below.
    info.hinst = AfxGetResourceHandle();
    info.lpszText = const_cast<LPSTR>(text);
    Send(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId)
{
    UpdateTipText(MAKEINTRESOURCEA(textId), wnd, toolId);
}
