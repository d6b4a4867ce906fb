// The multi-select tree with data items.
#include "uiext/TreeCtrlData.h"

#include "uiext/Application.h"

#include <cstdlib>
#include <vector>

// --- Data items --------------------------------------------------------------

ETreeCtrl::ETreeData::ETreeData() = default;
ETreeCtrl::ETreeData::ETreeData(const ETreeData& other) = default;
ETreeCtrl::ETreeData& ETreeCtrl::ETreeData::operator=(const ETreeData& other) = default;
ETreeCtrl::ETreeData::~ETreeData() = default;

int ETreeCtrl::ETreeData::GetChildren()
{
    return 0;
}

int ETreeCtrl::ETreeData::GetImageIndex()
{
    if (m_nImage != -1)
        return m_nImage;
    if (!m_pTree)
        return -1;
    int index = m_pTree->GetImageIndexFromGUID(m_Guid);
    if (index != -1) {
        m_nImage = index;
        return index;
    }
    CBitmap* bitmap = nullptr;
    unsigned long mask = 0;
    if (!GetImage(bitmap, mask))
        return -1;
    m_nImage = m_pTree->AddImage(bitmap, mask, m_Guid);
    return m_nImage;
}

int ETreeCtrl::ETreeData::GetStateImageIndex()
{
    return 0;
}

void ETreeCtrl::ETreeData::Expand(HTREEITEM)
{
}

void ETreeCtrl::ETreeData::Collapse(HTREEITEM)
{
}

bool ETreeCtrl::ETreeData::CanRename()
{
    return false;
}

bool ETreeCtrl::ETreeData::Rename(const char*, HTREEITEM)
{
    return false;
}

const char* ETreeCtrl::ETreeData::GetTextWithCache()
{
    m_strTextCache = GetText();
    return m_strTextCache;
}

// --- The tree ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(ETreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteitem)
ON_NOTIFY_REFLECT(TVN_GETDISPINFOA, OnGetdispinfo)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemexpanding)
ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelchanged)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITA, OnBeginlabeledit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDITA, OnEndlabeledit)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

ETreeCtrl::ETreeCtrl() = default;

ETreeCtrl::ETreeCtrl(int cx, int cy, int nGrow)
{
    m_ImageList.Create(cx, cy, ILC_MASK | ILC_COLORDDB, 1, nGrow);
}

ETreeCtrl::~ETreeCtrl()
{
    m_ImageMap.clear();
    m_ImageList.DeleteImageList();
}

void ETreeCtrl::OnNotifyMultiSelect()
{
}

ETreeCtrl::ETreeData* ETreeCtrl::DataOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<ETreeData*>(GetItemData(item)) : nullptr;
}

int ETreeCtrl::DeleteAllItems()
{
    RemoveSelection();
    SendMessage(WM_SETREDRAW, FALSE);
    const BOOL deleted = CTreeCtrl::DeleteItem(TVI_ROOT);
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
    return deleted;
}

HTREEITEM ETreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after)
{
    return CTreeCtrl::InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM ETreeCtrl::InsertItem(ETreeData* data, HTREEITEM parent, HTREEITEM after)
{
    if (!data)
        return nullptr;
    data->m_pTree = this;
    TVINSERTSTRUCTA insert {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    TVITEMA& item = insert.item;
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.cChildren = I_CHILDRENCALLBACK;
    item.lParam = reinterpret_cast<LPARAM>(data);
    item.state = INDEXTOSTATEIMAGEMASK(data->GetStateImageIndex());
    item.stateMask = TVIS_STATEIMAGEMASK;
    return CTreeCtrl::InsertItem(&insert);
}

int ETreeCtrl::AddImage(CBitmap* bitmap, unsigned long crMask, const GUID& id)
{
    if (!bitmap)
        return 0;
    const int index = m_ImageList.Add(bitmap, COLORREF(crMask));
    delete bitmap;
    m_ImageMap[id] = index;
    return index;
}

int ETreeCtrl::GetImageIndexFromGUID(const GUID& id)
{
    auto found = m_ImageMap.find(id);
    return found == m_ImageMap.end() ? -1 : found->second;
}

void ETreeCtrl::SetMultiSelect(MULTISELECT mode)
{
    m_eMultiSelect = mode;
}

HTREEITEM ETreeCtrl::GetFirstSelectedItem()
{
    for (HTREEITEM item = GetRootItem(); item; item = GetNextVisibleItem(item))
        if (IsSelected(item))
            return item;
    return nullptr;
}

HTREEITEM ETreeCtrl::GetNextSelectedItem(HTREEITEM after)
{
    for (HTREEITEM item = after ? GetNextVisibleItem(after) : nullptr; item; item = GetNextVisibleItem(item))
        if (IsSelected(item))
            return item;
    return nullptr;
}

int ETreeCtrl::GetSelectedItemsCount()
{
    int count = 0;
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item))
        ++count;
    return count;
}

void ETreeCtrl::RemoveSelection()
{
    std::vector<HTREEITEM> selected;
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item))
        selected.push_back(item);
    for (HTREEITEM item : selected)
        SetItemState(item, 0, TVIS_SELECTED);
}

void ETreeCtrl::SelectOnly(HTREEITEM item)
{
    RemoveSelection();
    SelectItem(item);
    if (item)
        SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
}

void ETreeCtrl::SelectRange(HTREEITEM item)
{
    HTREEITEM caret = GetSelectedItem();
    if (!caret) {
        SelectOnly(item);
        return;
    }
    HTREEITEM first = nullptr, last = nullptr;
    for (HTREEITEM h = GetNextSiblingItem(caret); h && !first; h = GetNextSiblingItem(h))
        if (h == item) {
            first = caret;
            last = item;
        }
    for (HTREEITEM h = item ? GetNextSiblingItem(item) : nullptr; h && !first; h = GetNextSiblingItem(h))
        if (h == caret) {
            first = item;
            last = caret;
        }
    if (!first)
        return;
    for (HTREEITEM h = first; h; h = GetNextSiblingItem(h)) {
        SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
        if (h == last)
            break;
    }
}

void ETreeCtrl::PreSubclassWindow()
{
    SetImageList(&m_ImageList, TVSIL_NORMAL);
    CTreeCtrl::PreSubclassWindow();
}

int ETreeCtrl::OnCreate(LPCREATESTRUCT cs)
{
    return CTreeCtrl::OnCreate(cs) == -1 ? -1 : 0;
}

void ETreeCtrl::OnDeleteitem(NMHDR* header, LRESULT* result)
{
    auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
    delete reinterpret_cast<ETreeData*>(view->itemOld.lParam);
    *result = 0;
}

void ETreeCtrl::OnGetdispinfo(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
    *result = 0;
    ETreeData* data = reinterpret_cast<ETreeData*>(info->item.lParam);
    if (!data)
        return;
    if (info->item.mask & TVIF_TEXT)
        info->item.pszText = const_cast<LPSTR>(data->GetTextWithCache());
    if (info->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        const int image = data->GetImageIndex();
        if (info->item.mask & TVIF_IMAGE)
            info->item.iImage = image;
        if (info->item.mask & TVIF_SELECTEDIMAGE)
            info->item.iSelectedImage = image;
    }
    if (info->item.mask & TVIF_CHILDREN)
        info->item.cChildren = data->GetChildren();
}

void ETreeCtrl::OnItemexpanding(NMHDR* header, LRESULT* result)
{
    auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
    *result = 0;
    HTREEITEM item = view->itemNew.hItem;
    ETreeData* data = DataOf(item);
    if (!data)
        return;
    if (view->action & TVE_EXPAND) {
        data->Expand(item);
        return;
    }
    data->Collapse(item);
    // The children go, so that the next expansion asks the data again.
    while (HTREEITEM child = GetChildItem(item))
        CTreeCtrl::DeleteItem(child);
    SetItemState(item, 0, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
}

void ETreeCtrl::OnSelchanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_eMultiSelect != MULTISELECT_OFF)
        OnNotifyMultiSelect();
}

void ETreeCtrl::OnBeginlabeledit(NMHDR*, LRESULT* result)
{
    ETreeData* data = DataOf(GetSelectedItem());
    if (data && data->CanRename()) {
        if (auto* application = dynamic_cast<EApplication*>(AfxGetApp()))
            application->EnableAccelerator(FALSE);
        *result = 0;
    } else {
        *result = 1;
    }
}

void ETreeCtrl::OnEndlabeledit(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
    if (auto* application = dynamic_cast<EApplication*>(AfxGetApp()))
        application->EnableAccelerator(TRUE);
    *result = FALSE;
    if (!info->item.pszText)
        return;
    HTREEITEM caret = GetSelectedItem();
    if (ETreeData* data = DataOf(caret))
        *result = data->Rename(info->item.pszText, caret) ? TRUE : FALSE;
}

void ETreeCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_eMultiSelect == MULTISELECT_OFF) {
        Default();
        return;
    }
    m_ptDown = point;
    m_bSelectOnUp = false;
    HTREEITEM caret = GetSelectedItem();
    UINT where = 0;
    HTREEITEM hit = HitTest(point, &where);
    const DWORD now = timeGetTime();

    // A second press on the label of the one selected item, slower than a
    // double click but soon enough, edits the label at the release.
    if (::GetFocus() == m_hWnd && hit && hit == caret && GetSelectedItemsCount() == 1 && (where & TVHT_ONITEMLABEL)) {
        const DWORD since = now - m_dwLastClick;
        if (since > GetDoubleClickTime() && since < 4 * GetDoubleClickTime()) {
            m_hEditItem = hit;
            return;
        }
    }

    m_dwLastClick = now;
    SetFocus();
    m_bDragPending = true;
    ::SetCapture(m_hWnd);
    const bool onItem = hit && (where & TVHT_ONITEM);

    if (flags & MK_CONTROL) {
        if (onItem) {
            if (m_eMultiSelect == MULTISELECT_SIBLINGS && caret && GetParentItem(hit) != GetParentItem(caret)) {
                MessageBeep(0);
            } else {
                SetItemState(hit, IsSelected(hit) ? 0 : TVIS_SELECTED, TVIS_SELECTED);
                OnNotifyMultiSelect();
            }
        }
    } else if (flags & MK_SHIFT) {
        if (hit)
            SelectRange(hit);
        OnNotifyMultiSelect();
    } else if (hit && hit == caret) {
        SetItemState(hit, TVIS_SELECTED, TVIS_SELECTED);
    } else if (IsSelected(hit)) {
        m_bSelectOnUp = true;
    } else {
        SelectOnly(hit);
    }

    if (!onItem) {
        m_bDragPending = false;
        ReleaseCapture();
        Default();
    }
}

void ETreeCtrl::OnLButtonUp(UINT, CPoint point)
{
    ReleaseCapture();
    m_bDragPending = false;
    if (m_eMultiSelect == MULTISELECT_OFF) {
        Default();
        return;
    }
    if (m_hEditItem) {
        HTREEITEM item = m_hEditItem;
        m_hEditItem = nullptr;
        EditLabel(item);
    } else if (m_bSelectOnUp) {
        m_bSelectOnUp = false;
        if (HTREEITEM hit = HitTest(point))
            SelectOnly(hit);
    }
}

void ETreeCtrl::OnMouseMove(UINT, CPoint point)
{
    Default();
    if (!m_bDragPending)
        return;
    if (std::abs(point.x - m_ptDown.x) <= 4 && std::abs(point.y - m_ptDown.y) <= 4)
        return;
    m_bDragPending = false;
    m_bSelectOnUp = false;
    ReleaseCapture();
    NMTREEVIEWA drag {};
    drag.hdr.hwndFrom = m_hWnd;
    drag.hdr.idFrom = 0;
    drag.hdr.code = UINT(TVN_BEGINDRAGA);
    drag.ptDrag = point;
    SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&drag));
}

void ETreeCtrl::OnKillFocus(CWnd*)
{
    // Consumed: the tree keeps painting its selection as focused.
}
