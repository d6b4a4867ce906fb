// Message maps and command routing.
#include <afx.h>
#include <afx/cmdtarget.h>
#include <afx/menu.h>
#include <afx/winapp.h>

// Finds the handler for a window message or command by walking a target's chain of message maps,
// and runs it according to the entry's signature. OnCmdMsg splits the code it is given into
// message and code, searches each map through AfxFindMessageEntry and hands the match to
// DispatchCmdMsg. FindMessageEntry walks the same chain for plain window messages but only returns
// the entry. CCmdUI::DoUpdate sends an update request down the same route, and the handler answers
// by calling Enable, SetCheck, SetRadio or SetText on the CCmdUI.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

// The root of every map chain: no entries, no base.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The AfxSig_end entry is what stops AfxFindMessageEntry, which has no count to go by, so even
    // an empty table needs it.
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, nullptr } };
    static const AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// The first matching entry wins, so a single-ID entry must stand before a range that covers the
// same ID.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message, UINT code, UINT id)
{
    for (const AFX_MSGMAP_ENTRY* entry = entries; entry->nSig != AfxSig_end; ++entry) {
        // Registered messages are read through the pointer at each lookup, so a number assigned
        // after the table was built still takes effect.
        UINT entryMessage = entry->pnRegisteredMessage ? *entry->pnRegisteredMessage : entry->nMessage;
        // A registered message whose number has not been given yet (0)
        // matches nothing.
        if (entryMessage == 0 || entryMessage != message || entry->nCode != code)
            continue;
        if (id >= entry->nID && id <= entry->nLastID)
            return entry;
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    if (message == 0)
        return nullptr;
    // The most derived map is searched first, so a class's entry hides its base's entry for the
    // same message.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        if (const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, 0, 0))
            return entry;
    }
    return nullptr;
}

// pExtra's real type depends on the signature: a CCmdUI for AfxSigCmdUI, an AFX_NOTIFY for the
// notify forms. FALSE tells the caller that the message was not handled here.
BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, const AFX_MSGMAP_ENTRY& entry, void* pExtra)
{
    auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
    switch (entry.nSig) {
    case AfxSigCmd_v:
        (target->*entry.pfn)();
        return TRUE;
    case AfxSigCmd_b:
        return (target->*AfxHandlerAs<AFX_PMSG_B>(entry.pfn))();
    case AfxSigCmd_RANGE:
        (target->*AfxHandlerAs<AFX_PMSG_RANGE>(entry.pfn))(nID);
        return TRUE;
    case AfxSigCmd_EX:
        return (target->*AfxHandlerAs<AFX_PMSG_EX>(entry.pfn))(nID);
    case AfxSigCmdUI: {
        // The handler may ask for the request to go on to the next target.
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        if (!cmdUI)
            return FALSE;
        cmdUI->m_bContinueRouting = FALSE;
        (target->*AfxHandlerAs<AFX_PMSG_CMDUI>(entry.pfn))(cmdUI);
        BOOL handled = !cmdUI->m_bContinueRouting;
        // Cleared again so that one handler's request to continue does not stay in the CCmdUI for
        // later use.
        cmdUI->m_bContinueRouting = FALSE;
        return handled;
    }
    case AfxSigNotify_v:
        if (!notify)
            return FALSE;
        (target->*AfxHandlerAs<AFX_PMSG_NOTIFY>(entry.pfn))(notify->pNMHDR, notify->pResult);
        return TRUE;
    case AfxSigNotify_b:
        if (!notify)
            return FALSE;
        return (target->*AfxHandlerAs<AFX_PMSG_NOTIFY_B>(entry.pfn))(notify->pNMHDR, notify->pResult);
    case AfxSigNotify_RANGE:
        if (!notify)
            return FALSE;
        (target->*AfxHandlerAs<AFX_PMSG_NOTIFY_RANGE>(entry.pfn))(nID, notify->pNMHDR, notify->pResult);
        return TRUE;
    case AfxSigNotify_EX:
        if (!notify)
            return FALSE;
        return (target->*AfxHandlerAs<AFX_PMSG_NOTIFY_EX>(entry.pfn))(nID, notify->pNMHDR, notify->pResult);
    default:
        // A window message's entry is not a command handler.
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The message rides in the high word of the code (0 for WM_COMMAND),
    // except for an update request, whose code is all ones.
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // For example, 0x004E0005 gives message 0x004E (WM_NOTIFY) and code 5. Splitting the update
    // code the same way would give message 0xFFFF and miss the WM_COMMAND entries.
    if (code != CN_UPDATE_COMMAND_UI) {
        if (HIWORD(code) != 0)
            message = HIWORD(code);
        code = LOWORD(code);
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, code, nID);
        if (!entry)
            continue;
        // A caller passing pHandlerInfo only asks who would handle the command; nothing is run.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pmf = entry->pfn;
            return TRUE;
        }
        // The nearest match decides: if its handler returns FALSE, the base maps are not tried.
        return DispatchCmdMsg(this, nID, nCode, *entry, pExtra);
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

// With m_pMenu the item is the menu's item at m_nIndex: the state goes to
// it at once.
void CCmdUI::Enable(BOOL on)
{
    m_bEnabled = on;
    // Records that a handler has decided the state, whichever way, which keeps DoUpdate from
    // disabling the item itself.
    m_bEnableChanged = TRUE;
    if (m_pMenu)
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

void CCmdUI::SetCheck(int check)
{
    // Any nonzero value checks the menu item, while m_nCheck keeps the exact number.
    m_nCheck = check;
    if (m_pMenu)
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL on)
{
    m_nCheck = on ? 1 : 0;
    if (m_pMenu) {
        // A radio item shows the framework's dot as its checked picture.
        if (on)
            ::SetMenuItemBitmaps(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION, nullptr, AfxRadioDotBitmap());
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
    }
}

void CCmdUI::SetText(LPCSTR text)
{
    m_strText = text ? text : "";
    m_bTextSet = TRUE;
    if (m_pMenu) {
        MENUITEMINFOA info { sizeof info, MIIM_STRING };
        // The menu call reads the text from m_strText's own buffer, so the string must be stored
        // first.
        info.dwTypeData = const_cast<LPSTR>(m_strText.GetString());
        ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!target || m_nID == 0)
        return TRUE; // separators and items without a target are left alone
    m_bEnableChanged = FALSE;
    BOOL answered = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that set only the text or check mark still gets here. The item is then disabled
    // only if the target has no command handler for its ID.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info { nullptr, nullptr };
        if (!target->OnCmdMsg(m_nID, CN_COMMAND, this, &info))
            Enable(FALSE);
    }
    // This is the answer to the update request; the search for a command handler does not alter
    // it.
    return answered;
}
