// CToolTipCtrl: the framework object of a tooltip ("tooltips_class32").
// Create makes the tip a pop-up owned by the parent's window; AddTool names
// a window tool (TTF_IDISHWND | TTF_SUBCLASS, so the tip sees its mouse
// messages) or a rectangle of the parent, whose messages the owner passes
// on with RelayEvent.
#pragma once

#include <afx/wnd.h>
#include <commctrl.h>

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    BOOL Create(CWnd* parent, DWORD style = 0);

    // The text is a string, LPSTR_TEXTCALLBACK, or (the UINT forms) a
    // string resource of the resource module. A rectangle of NULL and id 0
    // make the window itself the tool.
    BOOL AddTool(CWnd* wnd, LPCSTR text = LPSTR_TEXTCALLBACK, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId = 0);
    int GetToolCount() const { return static_cast<int>(Send(TTM_GETTOOLCOUNT)); }

    void Activate(BOOL active) { Send(TTM_ACTIVATE, active); }
    void RelayEvent(LPMSG msg) { Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Pop() { Send(TTM_POP); }
    void Update() { Send(TTM_UPDATE); }
    void SetDelayTime(UINT delay) { Send(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delay)); }
    void SetDelayTime(DWORD which, int time) { Send(TTM_SETDELAYTIME, which, MAKELPARAM(time, 0)); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(Send(TTM_GETDELAYTIME, which)); }
    int SetMaxTipWidth(int width) { return static_cast<int>(Send(TTM_SETMAXTIPWIDTH, 0, width)); }
    int GetMaxTipWidth() const { return static_cast<int>(Send(TTM_GETMAXTIPWIDTH)); }
    void SetTipBkColor(COLORREF color) { Send(TTM_SETTIPBKCOLOR, color); }
    void SetTipTextColor(COLORREF color) { Send(TTM_SETTIPTEXTCOLOR, color); }

protected:
    // The TOOLINFO of a tool of `wnd`: the window itself when there is no
    // rectangle and no id.
    void FillInToolInfo(TOOLINFOA& info, CWnd* wnd, UINT_PTR toolId) const;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
