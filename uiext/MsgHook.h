// CMsgHook and CMsgHookManager: a control that lets other objects take part
// in its mouse, keyboard, focus, cursor, context-menu and timer handling
// owns a manager and offers it each message (ProcessWindowMessageEx) before
// handling the message itself.
//
// A hook overrides the handlers of the messages it cares about and answers
// whether it handled the message. The manager offers a message to its hooks
// newest first; the first that handles it ends the walk. A hook may take
// itself out of its manager while it handles a message.
//
// The manager owns its hooks: CleanUp and its destructor delete them. A hook
// deleted by someone else first leaves its manager.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>
#include <atl/message_map.h>

class CMsgHookManager;

class HALVEX_API CMsgHook : public ATL::CMessageMap {
public:
    CMsgHook() = default;
    CMsgHook(const CMsgHook&) = delete;
    CMsgHook& operator=(const CMsgHook&) = delete;

    // The listed messages go to the handler below; TRUE when it handled the
    // message (result 1), FALSE for any other message or map id.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD msgMapId) override;
    virtual ~CMsgHook();

    // Each answers whether it handled the message; none does here.
    virtual BOOL MouseMove(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL LButtonDown(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL LButtonDblClk(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL LButtonUp(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL RButtonDown(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL RButtonDblClk(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL RButtonUp(UINT nFlags, CPoint& point) { return FALSE; }
    virtual BOOL DoSetCursor(UINT nHitTest, UINT nMouseMsg) { return FALSE; }
    virtual BOOL DoSetFocus(CWnd* pOther) { return FALSE; }
    virtual BOOL DoKillFocus(CWnd* pOther) { return FALSE; }
    virtual BOOL DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { return FALSE; }
    virtual BOOL DoOnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { return FALSE; }
    virtual BOOL DoOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { return FALSE; }
    virtual BOOL ContextMenu(CWnd* pWnd, CPoint point) { return FALSE; }
    virtual BOOL DoOnTimer(UINT nIDEvent) { return FALSE; }
    virtual void SetMsgHookManager(CMsgHookManager* pManager);
    // Deletes this hook.
    virtual void DeleteHook();

    CMsgHookManager* GetMsgHookManager() const { return m_pMsgHookManager; }

protected:
    LRESULT MsgMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgLButtonDblClk(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgRButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgRButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgRButtonDblClk(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgSetCursor(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgKillFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgKeyUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgContextMenu(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT MsgOnTimer(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CMsgHookManager* m_pMsgHookManager = nullptr;
};

class HALVEX_API CMsgHookManager : public CMsgHook {
public:
    CMsgHookManager() = default;
    ~CMsgHookManager() override;

    // Offers the message to the hooks front to back; TRUE once one handled
    // it.
    virtual BOOL ProcessWindowMessageEx(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                        DWORD msgMapId);
    // Puts the hook at the front (once: a hook already listed moves there)
    // and makes this its manager.
    virtual void AddHook(CMsgHook* pHook);
    // Unlinks the hook without deleting it; FALSE when it is not listed.
    virtual BOOL RemoveHook(CMsgHook* pHook);
    // The first hook whose run-time class name, as the other compiler
    // writes it ("class " and the name) with every leading c, l, a, s and
    // blank trimmed, equals className.
    virtual CMsgHook* LookupHook(CString className);
    // Unlinks and deletes every hook.
    virtual void CleanUp();

    INT_PTR GetHookCount() const { return m_hooks.GetCount(); }

protected:
    CList<CMsgHook*, CMsgHook*> m_hooks;
};
