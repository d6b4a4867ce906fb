/*
 * Passes a window's messages along a list of hooks and turns each into a call of a typed virtual.
 * A message enters at ProcessWindowMessageEx, which asks the hooks in turn; a hook picks a handler
 * by message number, the handler unpacks wParam and lParam and calls the virtual, and Answer turns
 * the reply into a result and a handled flag. Hook and manager point at each other, so AddHook,
 * RemoveHook and CleanUp change the list and the hook's back pointer together.
 */
#include "uiext/MsgHook.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace {

// Each half goes through short so that positions left of or above the origin stay negative: a low
// word of 0xFFFB gives x = -5, not 65531.
CPoint PointOf(LPARAM lParam)
{
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// The class name as the other compiler's run-time type information writes
// it: "class " and the name with its scopes.
std::string TypeNameOf(const CMsgHook& hook)
{
    // CMsgHook has virtual methods, so typeid gives the class of the actual object rather than
    // CMsgHook.
    const char* mangled = typeid(hook).name();
    int status = 0;
    // The returned buffer is allocated with malloc and released by free below. On failure it is
    // null: the mangled name is used instead and free does nothing.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = std::string("class ") + (status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

} // namespace

// Unlinks the hook so that the manager keeps no dangling pointer. CleanUp clears the back pointer
// before deleting, so this step is skipped there.
CMsgHook::~CMsgHook()
{
    if (m_pMsgHookManager)
        m_pMsgHookManager->RemoveHook(this);
}

BOOL CMsgHook::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD msgMapId)
{
    if (msgMapId != 0)
        return FALSE;
    LRESULT (CMsgHook::*handler)(UINT, WPARAM, LPARAM, BOOL&) = nullptr;
    switch (msg) {
    case WM_MOUSEMOVE:
        handler = &CMsgHook::MsgMouseMove;
        break;
    case WM_LBUTTONDOWN:
        handler = &CMsgHook::MsgLButtonDown;
        break;
    case WM_LBUTTONUP:
        handler = &CMsgHook::MsgLButtonUp;
        break;
    case WM_LBUTTONDBLCLK:
        handler = &CMsgHook::MsgLButtonDblClk;
        break;
    case WM_RBUTTONDOWN:
        handler = &CMsgHook::MsgRButtonDown;
        break;
    case WM_RBUTTONUP:
        handler = &CMsgHook::MsgRButtonUp;
        break;
    case WM_RBUTTONDBLCLK:
        handler = &CMsgHook::MsgRButtonDblClk;
        break;
    case WM_SETCURSOR:
        handler = &CMsgHook::MsgSetCursor;
        break;
    case WM_SETFOCUS:
        handler = &CMsgHook::MsgSetFocus;
        break;
    case WM_KILLFOCUS:
        handler = &CMsgHook::MsgKillFocus;
        break;
    case WM_KEYDOWN:
        handler = &CMsgHook::MsgKeyDown;
        break;
    case WM_KEYUP:
        handler = &CMsgHook::MsgKeyUp;
        break;
    case WM_CHAR:
        handler = &CMsgHook::MsgChar;
        break;
    case WM_CONTEXTMENU:
        handler = &CMsgHook::MsgContextMenu;
        break;
    case WM_TIMER:
        handler = &CMsgHook::MsgOnTimer;
        break;
    default:
        return FALSE;
    }
    BOOL handled = TRUE;
    // A listed message that goes unhandled still sets result to 0, while an unlisted one returns
    // above and leaves result as it was.
    result = (this->*handler)(msg, wParam, lParam, handled);
    return handled;
}

// Each handler: handled unless its virtual answers FALSE; the answer 1 when
// handled, else 0.
namespace {

// Reduces the virtual's reply to a flag: a reply of 5 gives handled TRUE and result 1, just as
// TRUE does.
LRESULT Answer(BOOL handledByVirtual, BOOL& bHandled)
{
    bHandled = TRUE;
    if (!handledByVirtual)
        bHandled = FALSE;
    return bHandled ? 1 : 0;
}

using MouseVirtual = BOOL (CMsgHook::*)(UINT, CPoint&);
using KeyVirtual = BOOL (CMsgHook::*)(UINT, UINT, UINT);

} // namespace

// For mouse messages wParam carries the key flags and lParam the position. The virtual gets a
// reference to a local point, so a hook that changes it does not affect the next hook. The call
// through the member pointer is still virtual and reaches the override.
#define LINTAVO_MOUSE_HANDLER(handler, virtualName)                                                                    \
    LRESULT CMsgHook::handler(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)                                      \
    {                                                                                                                  \
        CPoint point = PointOf(lParam);                                                                                \
        MouseVirtual call = &CMsgHook::virtualName;                                                                    \
        return Answer((this->*call)(UINT(wParam), point), bHandled);                                                   \
    }
// For key messages wParam is the key or character code, the low word of lParam the repeat count
// and the high word the flags: 0x001E0001 gives count 1 and flags 0x1E.
#define LINTAVO_KEY_HANDLER(handler, virtualName)                                                                      \
    LRESULT CMsgHook::handler(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)                                      \
    {                                                                                                                  \
        KeyVirtual call = &CMsgHook::virtualName;                                                                      \
        return Answer((this->*call)(UINT(wParam), LOWORD(lParam), HIWORD(lParam)), bHandled);                          \
    }

LINTAVO_MOUSE_HANDLER(MsgMouseMove, MouseMove)
LINTAVO_MOUSE_HANDLER(MsgLButtonDown, LButtonDown)
LINTAVO_MOUSE_HANDLER(MsgLButtonUp, LButtonUp)
LINTAVO_MOUSE_HANDLER(MsgLButtonDblClk, LButtonDblClk)
LINTAVO_MOUSE_HANDLER(MsgRButtonDown, RButtonDown)
LINTAVO_MOUSE_HANDLER(MsgRButtonUp, RButtonUp)
LINTAVO_MOUSE_HANDLER(MsgRButtonDblClk, RButtonDblClk)
LINTAVO_KEY_HANDLER(MsgKeyDown, DoOnKeyDown)
LINTAVO_KEY_HANDLER(MsgKeyUp, DoOnKeyUp)
LINTAVO_KEY_HANDLER(MsgChar, DoOnChar)

#undef LINTAVO_MOUSE_HANDLER
#undef LINTAVO_KEY_HANDLER

LRESULT CMsgHook::MsgSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    return Answer(DoSetCursor(LOWORD(lParam), HIWORD(lParam)), bHandled);
}
// The other window is the one losing the focus here, and the one gaining it in MsgKillFocus. It
// can be null, and FromHandle may return a temporary object, so a hook must not keep the pointer.
LRESULT CMsgHook::MsgSetFocus(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    return Answer(DoSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))), bHandled);
}
LRESULT CMsgHook::MsgKillFocus(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    return Answer(DoKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))), bHandled);
}
// The position is in screen coordinates; a menu asked for from the keyboard arrives as -1, -1.
LRESULT CMsgHook::MsgContextMenu(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    return Answer(ContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)), bHandled);
}
LRESULT CMsgHook::MsgOnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    return Answer(DoOnTimer(UINT(wParam)), bHandled);
}

// Sets just the back pointer and leaves the manager's list alone, so joining or leaving a manager
// goes through AddHook and RemoveHook.
void CMsgHook::SetMsgHookManager(CMsgHookManager* pManager)
{
    m_pMsgHookManager = pManager;
}

// CleanUp frees hooks through this virtual, so a hook that does not override it must have been
// created with new.
void CMsgHook::DeleteHook()
{
    delete this;
}

CMsgHookManager::~CMsgHookManager()
{
    // Must run here, while m_hooks still exists. The base destructor then unlinks this manager
    // from a manager of its own, if it has one.
    CleanUp();
}

BOOL CMsgHookManager::ProcessWindowMessageEx(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                             DWORD msgMapId)
{
    // A new hook added during the walk goes to the head, behind the current position, so it first
    // sees the next message.
    POSITION position = m_hooks.GetHeadPosition();
    while (position) {
        // The next one is taken first: the current hook may leave the list.
        CMsgHook* hook = m_hooks.GetNext(position);
        if (hook->ProcessWindowMessage(hWnd, msg, wParam, lParam, result, msgMapId))
            return TRUE;
    }
    return FALSE;
}

void CMsgHookManager::AddHook(CMsgHook* pHook)
{
    if (!pHook)
        return;
    // A hook listed twice would be deleted twice by CleanUp, so the old place is given up first.
    if (POSITION listed = m_hooks.Find(pHook))
        m_hooks.RemoveAt(listed);
    m_hooks.AddHead(pHook);
    pHook->SetMsgHookManager(this);
}

BOOL CMsgHookManager::RemoveHook(CMsgHook* pHook)
{
    // The pointer is used only after it is found in the list, so a null or unlisted hook just
    // gives FALSE.
    POSITION listed = m_hooks.Find(pHook);
    if (!listed)
        return FALSE;
    pHook->SetMsgHookManager(nullptr);
    m_hooks.RemoveAt(listed);
    return TRUE;
}

CMsgHook* CMsgHookManager::LookupHook(CString className)
{
    for (POSITION position = m_hooks.GetHeadPosition(); position;) {
        CMsgHook* hook = m_hooks.GetNext(position);
        std::string name = TypeNameOf(*hook);
        // This strips a set of characters, not the word: "class CFoo" leaves "CFoo", but "class
        // listHook" leaves "istHook", and className must match what is left.
        size_t start = name.find_first_not_of("clas ");
        // If nothing is left, comparing from name.size() compares an empty string; comparing from
        // npos would throw.
        if (name.compare(start == std::string::npos ? name.size() : start, std::string::npos,
                         static_cast<LPCSTR>(className))
            == 0)
            return hook;
    }
    return nullptr;
}

void CMsgHookManager::CleanUp()
{
    // The list is tested afresh each time round, so a hook whose deletion takes other hooks off
    // the list does not upset the loop.
    while (!m_hooks.IsEmpty()) {
        CMsgHook* hook = m_hooks.RemoveHead();
        hook->SetMsgHookManager(nullptr);
        hook->DeleteHook();
    }
}
