// CCmdTarget and message maps; CCmdUI, the object a command-update handler
// sets the state of a menu item, button or bar item through.
//
// A class that handles messages writes DECLARE_MESSAGE_MAP() in its body and
// a table between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP() in a
// source file. Each table entry names a message (WM_COMMAND for commands and
// control notifications, WM_NOTIFY, a reflected message, or any message), a
// notification code, a range of ids, the handler's signature and the handler.
// A lookup searches the class's own table first, then its base's, and so on
// up to CCmdTarget, so the most derived handler wins.
//
// Command routing: OnCmdMsg(id, code, extra, info) finds the entry for a
// command (CN_COMMAND), a command-update request (CN_UPDATE_COMMAND_UI, with
// the CCmdUI as extra), a control notification (the notification code), a
// WM_NOTIFY (MAKELONG(code, WM_NOTIFY), with an AFX_NOTIFY as extra) or a
// reflected one (the same with WM_REFLECT_BASE added, id 0), and calls it.
// With info it only answers whether a handler exists and which.
//
// The table entries are built inside a function of the class, so the tables
// are made the first time they are asked for, never in static-initialisation
// order.
#pragma once

#include <afx/object.h>
#include <afxstr.h>

#include <user/controls.h>
#include <user/winuser.h>

// Reflected messages: the parent hands a child's notification back to the
// child under the message number plus this base.
#define WM_REFLECT_BASE 0xBC00

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Common notification codes of WM_NOTIFY.
#define NM_OUTOFMEMORY (0U - 1U)
#define NM_CLICK (0U - 2U)
#define NM_DBLCLK (0U - 3U)
#define NM_RETURN (0U - 4U)
#define NM_RCLICK (0U - 5U)
#define NM_RDBLCLK (0U - 6U)
#define NM_SETFOCUS (0U - 7U)
#define NM_KILLFOCUS (0U - 8U)
#define NM_CUSTOMDRAW (0U - 12U)
#define NM_HOVER (0U - 13U)

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

#define afx_msg

typedef void (CCmdTarget::*AFX_PMSG)();

// The handler signatures a table entry can name.
enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSigCmd_v,        // void ()
    AfxSigCmd_b,        // BOOL ()              reflected command, _EX
    AfxSigCmd_RANGE,    // void (UINT id)
    AfxSigCmd_EX,       // BOOL (UINT id)
    AfxSigCmdUI,        // void (CCmdUI*)
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,     // BOOL (NMHDR*, LRESULT*)  reflected notification, _EX
    AfxSigNotify_RANGE, // void (UINT id, NMHDR*, LRESULT*)
    AfxSigNotify_EX,    // BOOL (UINT id, NMHDR*, LRESULT*)
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM)
    // Window messages with their own parameter crackers start here; the
    // window class dispatches them.
    AfxSig_window_messages = 0x100,
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;                             // the message, or 0xC000 for a registered one
    UINT nCode;                                // the notification code, or CN_UPDATE_COMMAND_UI
    UINT nID;                                  // the first id of the range
    UINT nLastID;                              // the last id of the range
    UINT_PTR nSig;                             // an AfxSig
    AFX_PMSG pfn;                              // the handler, cast back by its signature
    const UINT* pnRegisteredMessage = nullptr; // for ON_REGISTERED_MESSAGE
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg answers when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// The extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        [[maybe_unused]] typedef theClass ThisClass;                                                                   \
        [[maybe_unused]] typedef baseClass TheBaseClass;                                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {

// The message map of a class template over its base, `type_name` being the
// template's parameter: BEGIN_TEMPLATE_MESSAGE_MAP(CMixin, Base, Base).
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)                                                     \
    template <typename type_name>                                                                                      \
    const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const                                                       \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    template <typename type_name>                                                                                      \
    const AFX_MSGMAP* theClass<type_name>::GetThisMessageMap()                                                         \
    {                                                                                                                  \
        typedef theClass<type_name> ThisClass;                                                                         \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, AfxSig_end, nullptr                                                                                \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP map = { &TheBaseClass::GetThisMessageMap, &entries[0] };                                   \
    return &map;                                                                                                       \
    }

// Stores a handler as an entry's pfn, and gives it back at the signature it
// was stored with. The entry macro checks the handler against that signature
// first, and the conversion back is exact.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <typename Handler>
AFX_PMSG AfxStoreHandler(Handler pfn)
{
    return reinterpret_cast<AFX_PMSG>(pfn);
}
template <typename Handler>
Handler AfxHandlerAs(AFX_PMSG pfn)
{
    return reinterpret_cast<Handler>(pfn);
}
#pragma GCC diagnostic pop

// A handler of the given signature, checked against it, as an entry's pfn.
#define AFX_MSG_HANDLER(signature, member) AfxStoreHandler(static_cast<signature>(&ThisClass::member))

typedef void (CCmdTarget::*AFX_PMSG_RANGE)(UINT);
typedef BOOL (CCmdTarget::*AFX_PMSG_EX)(UINT);
typedef BOOL (CCmdTarget::*AFX_PMSG_B)();
typedef void (CCmdTarget::*AFX_PMSG_CMDUI)(CCmdUI*);
typedef void (CCmdTarget::*AFX_PMSG_NOTIFY)(NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*AFX_PMSG_NOTIFY_B)(NMHDR*, LRESULT*);
typedef void (CCmdTarget::*AFX_PMSG_NOTIFY_RANGE)(UINT, NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*AFX_PMSG_NOTIFY_EX)(UINT, NMHDR*, LRESULT*);
typedef LRESULT (CCmdTarget::*AFX_PMSG_LWL)(WPARAM, LPARAM);

// Commands and their update handlers.
#define ON_COMMAND(id, memberFxn)                                                                                      \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_MSG_HANDLER(AFX_PMSG, memberFxn) },
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_EX, AFX_MSG_HANDLER(AFX_PMSG_EX, memberFxn) },
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, AFX_MSG_HANDLER(AFX_PMSG_RANGE, memberFxn) },
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {                                                                                                                  \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id),                                                                  \
        (WORD)(id), AfxSigCmdUI,          AFX_MSG_HANDLER(AFX_PMSG_CMDUI, memberFxn)                                   \
    },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                              \
    { WM_COMMAND,     CN_UPDATE_COMMAND_UI, (WORD)(id),                                                                \
      (WORD)(idLast), AfxSigCmdUI,          AFX_MSG_HANDLER(AFX_PMSG_CMDUI, memberFxn) },

// Control notifications sent to the parent as WM_COMMAND.
#define ON_CONTROL(code, id, memberFxn)                                                                                \
    { WM_COMMAND, (WORD)(code), (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_MSG_HANDLER(AFX_PMSG, memberFxn) },
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                                  \
    {                                                                                                                  \
        WM_COMMAND,     (WORD)(code),    (WORD)(id),                                                                   \
        (WORD)(idLast), AfxSigCmd_RANGE, AFX_MSG_HANDLER(AFX_PMSG_RANGE, memberFxn)                                    \
    },

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_LBN_ERRSPACE(id, memberFxn) ON_CONTROL(LBN_ERRSPACE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_ERRSPACE(id, memberFxn) ON_CONTROL(CBN_ERRSPACE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn) ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn) ON_CONTROL(STN_DISABLE, id, memberFxn)

// WM_NOTIFY from a child, by notification code and child id.
#define ON_NOTIFY(code, id, memberFxn)                                                                                 \
    {                                                                                                                  \
        WM_NOTIFY,  (WORD)(int)(code), (WORD)(id),                                                                     \
        (WORD)(id), AfxSigNotify_v,    AFX_MSG_HANDLER(AFX_PMSG_NOTIFY, memberFxn)                                     \
    },
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                                   \
    { WM_NOTIFY,      (WORD)(int)(code),  (WORD)(id),                                                                  \
      (WORD)(idLast), AfxSigNotify_RANGE, AFX_MSG_HANDLER(AFX_PMSG_NOTIFY_RANGE, memberFxn) },
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                              \
    { WM_NOTIFY,  (WORD)(int)(code), (WORD)(id),                                                                       \
      (WORD)(id), AfxSigNotify_EX,   AFX_MSG_HANDLER(AFX_PMSG_NOTIFY_EX, memberFxn) },

// Notifications a child handles itself, after its parent reflected them. The
// _EX forms answer whether the parent is spared the notification.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                             \
    {                                                                                                                  \
        WM_NOTIFY + WM_REFLECT_BASE,                                                                                   \
        (WORD)(int)(code),                                                                                             \
        0,                                                                                                             \
        0,                                                                                                             \
        AfxSigNotify_v,                                                                                                \
        AFX_MSG_HANDLER(AFX_PMSG_NOTIFY, memberFxn)                                                                    \
    },
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                          \
    { WM_NOTIFY + WM_REFLECT_BASE,                                                                                     \
      (WORD)(int)(code),                                                                                               \
      0,                                                                                                               \
      0,                                                                                                               \
      AfxSigNotify_b,                                                                                                  \
      AFX_MSG_HANDLER(AFX_PMSG_NOTIFY_B, memberFxn) },
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                            \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(code), 0, 0, AfxSigCmd_v, AFX_MSG_HANDLER(AFX_PMSG, memberFxn) },
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                                         \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(code), 0, 0, AfxSigCmd_b, AFX_MSG_HANDLER(AFX_PMSG_B, memberFxn) },

// Any message, with its parameters as they came: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                                 \
    { (UINT)(message), 0, 0, 0, AfxSig_lwl, AFX_MSG_HANDLER(AFX_PMSG_LWL, memberFxn) },
// A message whose number RegisterWindowMessage gave at run time, kept in the
// UINT variable named.
#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn)                                                              \
    { 0xC000, 0, 0, 0, AfxSig_lwl, AFX_MSG_HANDLER(AFX_PMSG_LWL, memberFxn), &(messageVariable) },

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command, update request or notification to this object's
    // handler; FALSE when it has none (or an _EX handler declined).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The entry for a window message (not a command) in this object's map
    // chain, or NULL; the window class dispatches it.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    // The wait cursor while something takes long; the calls nest, and
    // Restore shows it again after something (a message box) changed it.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Calls a command handler found in a message map with its signature.
    static BOOL DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, const AFX_MSGMAP_ENTRY& entry, void* pExtra);

    DECLARE_MESSAGE_MAP()
};

// The entry of a table (one class's, without its bases) that handles this
// message, code and id, or NULL.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message, UINT code, UINT id);

// The state a command-update handler gives a user-interface item. The base
// class records what was asked (m_bEnabled, m_nCheck, m_strText); menus,
// windows and control bars derive their own to apply it to their items.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // Lets the update request go on to the next command target after this
    // handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks target for the item's state; when no update handler answers and
    // disableIfNoHandler is set, an item that has no command handler either
    // is disabled. TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // What was last asked of this item (for items without a menu or window).
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    CString m_strText;
    BOOL m_bTextSet = FALSE;
};
