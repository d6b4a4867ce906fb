// The icon button that accepts drops.
#include "uiext/DropTargetIcon.h"

BEGIN_MESSAGE_MAP(CDropTargetIcon, CButton)
END_MESSAGE_MAP()

CDropTargetIcon::CDropTargetIcon() = default;

CDropTargetIcon::~CDropTargetIcon()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

void CDropTargetIcon::SetIcon(int nIDResource, HINSTANCE module)
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    if (!module)
        module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    m_hIcon = static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 0, 0, 0));
}

void CDropTargetIcon::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    m_dropTarget.Register(this);
}

void CDropTargetIcon::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (m_hIcon)
        DrawIcon(item->hDC, 0, 0, m_hIcon);
}

DROPEFFECT CDropTargetIcon::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_MOVE;
}

void CDropTargetIcon::OnDragLeave(CWnd*)
{
}

DROPEFFECT CDropTargetIcon::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_MOVE;
}

BOOL CDropTargetIcon::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return TRUE;
}
