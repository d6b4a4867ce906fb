// COleDropTarget: a window's drop target, its handlers called with the
// data object attached and points in the window's client coordinates.
#include <afxole.h>

#include "ole_interface.h"

// Receives drags over one registered window and passes them to overridable handlers. The COM
// interface attaches the incoming data object on entry, keeps it attached while the pointer moves,
// and releases it on leave or after the drop. Handlers get the CWnd, that attached object and
// client coordinates. Register must succeed before any of this happens, and the defaults refuse
// every drag, so a useful target overrides them.
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

struct COleDropTarget::Interface final : lintavo::mfc::OwnedInterface<IDropTarget, IID_IDropTarget, COleDropTarget> {
    using OwnedInterface::OwnedInterface;

    CWnd* Window() const { return CWnd::FromHandle(m_owner->m_hWnd); }
    // COM passes screen coordinates; the conversion uses the registered window.
    CPoint Client(POINTL point) const
    {
        POINT p { point.x, point.y };
        ScreenToClient(m_owner->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        // Saved before the handler's answer overwrites the parameter, and kept for OnDropEx. The
        // mask then limits the answer: with copy and move allowed (1 | 2), an answer of link (4)
        // becomes 0, no effect.
        m_allowed = *effect;
        // FALSE borrows the caller's reference, so the later Release forgets the pointer without
        // releasing the COM object.
        m_owner->m_dataObject.Attach(data, FALSE);
        *effect = m_owner->OnDragEnter(Window(), &m_owner->m_dataObject, keys, Client(point)) & m_allowed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        m_allowed = *effect;
        *effect = m_owner->OnDragOver(Window(), &m_owner->m_dataObject, keys, Client(point)) & m_allowed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        m_owner->OnDragLeave(Window());
        // Comes after the handler, which can therefore still use m_dataObject.
        m_owner->m_dataObject.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        m_owner->m_dataObject.Attach(data, FALSE);
        CWnd* window = Window();
        CPoint at = Client(point);
        DROPEFFECT agreed = *effect;
        // OnDropEx has first say, and gets the effects allowed at the last enter or move as well.
        // Its default of -1 means "not handled" and passes the drop to OnDrop, whose plain TRUE or
        // FALSE becomes the agreed effect or none.
        DROPEFFECT result = m_owner->OnDropEx(window, &m_owner->m_dataObject, agreed, m_allowed, at);
        if (result == DROPEFFECT(-1))
            result = m_owner->OnDrop(window, &m_owner->m_dataObject, agreed, at) ? agreed : DROPEFFECT_NONE;
        *effect = result;
        m_owner->m_dataObject.Release();
        return S_OK;
    }

    // Effects the source allowed at the latest DragEnter or DragOver.
    DWORD m_allowed { DROPEFFECT_NONE };
};

COleDropTarget::COleDropTarget()
    : m_interface(new Interface(this))
{
}

COleDropTarget::~COleDropTarget()
{
    // Not the virtual Revoke: a derived class is gone already.
    if (m_hWnd)
        RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
    m_dataObject.Release();
    // Goes last: until the window is revoked above, the system may still hold this interface.
    delete m_interface;
}

// The target is part of its owner, which revokes it before it goes: the
// count only follows who holds it.
DWORD COleDropTarget::InternalAddRef()
{
    return ++m_dwRef;
}

DWORD COleDropTarget::InternalRelease()
{
    // Reaching zero deletes nothing, unlike in the drag source classes, so a target can be a
    // member of its window object.
    return --m_dwRef;
}

LPDROPTARGET COleDropTarget::GetInterface()
{
    return m_interface;
}

BOOL COleDropTarget::Register(CWnd* window)
{
    // One target serves one window at a time; a second Register fails until Revoke has cleared
    // m_hWnd.
    if (!window || !window->GetSafeHwnd() || m_hWnd)
        return FALSE;
    if (FAILED(RegisterDragDrop(window->GetSafeHwnd(), m_interface)))
        return FALSE;
    // Set only after registration succeeded, so a non-null m_hWnd means there is something to
    // revoke.
    m_hWnd = window->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd)
        RevokeDragDrop(m_hWnd); // a destroyed window has revoked it already
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*)
{
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return DROPEFFECT(-1);
}
