// COleDropSource: when a drag starts, goes on, drops or is cancelled.
#include <afxole.h>

#include "ole_interface.h"

// Decides when a drag begins and how it ends. OnBeginDrag runs its own message loop under mouse
// capture until the pointer leaves m_rectStartDrag or the attempt is given up, and records which
// button drops and which cancels. During the system's drag loop the COM interface forwards to
// QueryContinueDrag, which judges by those two buttons, so OnBeginDrag has to run first.
IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

struct COleDropSource::Interface final : lintavo::mfc::OwnedInterface<IDropSource, IID_IDropSource, COleDropSource> {
    using OwnedInterface::OwnedInterface;

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        return m_owner->QueryContinueDrag(escape, keys);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override { return m_owner->GiveFeedback(effect); }
};

COleDropSource::COleDropSource()
    : m_interface(new Interface(this))
{
}

COleDropSource::~COleDropSource()
{
    delete m_interface;
}

LPDROPSOURCE COleDropSource::GetInterface()
{
    return m_interface;
}

DWORD COleDropSource::InternalAddRef()
{
    return ++m_dwRef;
}

DWORD COleDropSource::InternalRelease()
{
    DWORD left = --m_dwRef;
    if (!left)
        delete this;
    return left;
}

BOOL COleDropSource::OnBeginDrag(CWnd* window)
{
    m_bDragStarted = FALSE;
    HWND capture = window ? window->GetSafeHwnd() : nullptr;
    if (!capture)
        return FALSE;
    // The button held when the drag began drops it; the other one cancels.
    DWORD keys = lintavo::user::DragKeyState();
    // With both buttons held the left one counts as the dragging button; the right one does so
    // only when held alone.
    m_dwButtonDrop = (keys & MK_RBUTTON) && !(keys & MK_LBUTTON) ? MK_RBUTTON : MK_LBUTTON;
    m_dwButtonCancel = m_dwButtonDrop == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
    SetCapture(capture);
    MSG m;
    // Losing the capture to another window also ends the wait, with no drag started.
    while (!m_bDragStarted && GetCapture() == capture) {
        BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessage has consumed the quit message; posting it again lets the outer message
            // loop see it too.
            if (got == 0)
                PostQuitMessage(int(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE) {
            // The message's pt is in screen coordinates, as m_rectStartDrag must be.
            if (!m_rectStartDrag.PtInRect(m.pt))
                m_bDragStarted = TRUE;
            continue;
        }
        if ((m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) || m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP
            || m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN)
            break;
        // Other keys are swallowed while waiting. Escape is tested above, since this range
        // contains it too.
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
            continue;
        DispatchMessageA(&m);
    }
    // The capture may have moved elsewhere during the loop, and another window's capture must be
    // left alone.
    if (GetCapture() == capture)
        ReleaseCapture();
    return m_bDragStarted;
}

SCODE COleDropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state)
{
    // Cancelling is tested first: if the dragging button is up while the other is down, the result
    // is a cancel and not a drop.
    if (escape_pressed || (key_state & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    if (!(key_state & m_dwButtonDrop))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}
