#include "uiext/CoolMenuManager.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

IMPLEMENT_DYNAMIC(CCoolMenuManager, CSubclassWnd)

int CCoolMenuManager::bTRACE = 0;

namespace {

// Item information is read and written in the older layout, without the
// item bitmap (44 bytes on the 32-bit system).
constexpr UINT kItemInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

// The record attached to every converted item: its text, its type before
// the conversion and its image.
struct CMenuItemData {
    char signature[4] = { 'm', 'i', 'd', '0' };
    CString text;
    UINT fType = 0;
    int iButton = -1;
};

// The records alive, so that an item's data is read as a record only when
// it is one of ours: any other number an owner keeps there is left alone
// and never followed.
std::set<const void*>& Records()
{
    static std::set<const void*> records;
    return records;
}

CMenuItemData* NewRecord()
{
    auto* record = new CMenuItemData;
    Records().insert(record);
    return record;
}

void DeleteRecord(CMenuItemData* record)
{
    Records().erase(record);
    delete record;
}

CMenuItemData* RecordOf(ULONG_PTR data)
{
    auto* record = reinterpret_cast<CMenuItemData*>(data);
    if (!record || !Records().count(record) || std::memcmp(record->signature, "mid0", 4) != 0)
        return nullptr;
    return record;
}

void FillSolid(CDC& dc, const CRect& rc, COLORREF color)
{
    CBrush brush(color);
    CBrush* old = dc.SelectObject(&brush);
    dc.PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
    dc.SelectObject(old);
}

// Image `index` of the list embossed with its top left at (x, y): the
// image is drawn on white into a monochrome (or colour) copy; where the
// copy is not white the highlight colour goes one pixel right and down and
// the shadow colour over it. ROP 0x00B8074A keeps the destination where
// the source is white and paints the brush elsewhere.
void DrawEmbossedImage(CDC* pDC, CImageList* list, int index, int x, int y, BOOL inColor)
{
    IMAGEINFO info {};
    if (!list->GetImageInfo(0, &info))
        return;
    int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
    HDC dc = pDC->m_hDC;
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP copy = inColor ? ::CreateCompatibleBitmap(dc, w, h) : ::CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldBitmap = ::SelectObject(memory, copy);
    ::PatBlt(memory, 0, 0, w, h, WHITENESS);
    ::ImageList_Draw(list->m_hImageList, index, memory, 0, 0, ILD_TRANSPARENT);

    COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    HBRUSH highlight = ::CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldBrush = ::SelectObject(dc, highlight);
    ::BitBlt(dc, x + 1, y + 1, w, h, memory, 0, 0, 0x00B8074A);
    HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::SelectObject(dc, shadow);
    ::BitBlt(dc, x, y, w, h, memory, 0, 0, 0x00B8074A);
    ::SelectObject(dc, oldBrush);
    ::SetBkColor(dc, oldBack);
    ::DeleteObject(highlight);
    ::DeleteObject(shadow);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(copy);
    ::DeleteDC(memory);
}

} // namespace

CCoolMenuManager::CCoolMenuManager()
{
    FixMFCDotBitmap();
}

CCoolMenuManager::~CCoolMenuManager()
{
    Destroy();
}

void CCoolMenuManager::Install(CFrameWnd* pFrame)
{
    m_pHookedFrame = pFrame;
    HookWindow(pFrame);
}

CSize CCoolMenuManager::ButtonSize() const
{
    // Without images yet the box has the size of the standard 16 x 15
    // images, so that check marks still show.
    return m_sizeButton.cx > 0 ? m_sizeButton : CSize(20, 19);
}

void CCoolMenuManager::Destroy()
{
    m_imageList.DeleteImageList();
    m_imageIndexByCmd.RemoveAll();
    m_sizeImage = CSize(0, 0);
    m_sizeButton = CSize(0, 0);
    m_aToolbarIds.RemoveAll();
    m_menuFont.DeleteObject();
    DestroyAccel();
}

void CCoolMenuManager::Refresh()
{
    CUIntArray toolbars;
    toolbars.Copy(m_aToolbarIds);
    Destroy();
    for (INT_PTR i = 0; i < toolbars.GetSize(); ++i)
        LoadToolbar(toolbars[i]);
}

LRESULT CCoolMenuManager::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE: {
        AFX_MANAGE_STATE(AfxGetAppModuleState());
        Refresh();
        break;
    }
    case WM_DRAWITEM:
        if (OnDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp)))
            return TRUE;
        break;
    case WM_MEASUREITEM:
        if (OnMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp)))
            return TRUE;
        break;
    case WM_INITMENUPOPUP:
        CSubclassWnd::WindowProc(msg, wp, lp);
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wp)), LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
        break;
    case WM_MENUCHAR:
        if (LRESULT answer = OnMenuChar(static_cast<signed char>(LOBYTE(LOWORD(wp))), HIWORD(wp),
                                        CMenu::FromHandle(reinterpret_cast<HMENU>(lp))))
            return answer;
        break;
    }
    return CSubclassWnd::WindowProc(msg, wp, lp);
}

void CCoolMenuManager::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    if (m_bShowAccelNames && m_pHookedFrame)
        if (HACCEL table = m_pHookedFrame->GetDefaultAccelerator())
            LoadAccel(table);
    ConvertMenu(pMenu, nIndex, bSysMenu, m_bConvertMenus);
}

int CCoolMenuManager::GetButtonIndex(WORD id)
{
    int index = -1;
    return m_imageIndexByCmd.Lookup(id, index) ? index : -1;
}

ACCEL* CCoolMenuManager::GetAccel(WORD id)
{
    ACCEL* entry = nullptr;
    return m_lastAccelByCmd.Lookup(id, entry) ? entry : nullptr;
}

void CCoolMenuManager::DestroyAccel()
{
    m_lastAccelByCmd.RemoveAll();
    delete[] m_pAccelCopy;
    m_pAccelCopy = nullptr;
}

// Each command's entry in the map is its last one in the copy; each
// entry's command field becomes its distance, in entries, back to the
// command's entry before (0 for the first), so the chain leads back
// through them all.
void CCoolMenuManager::LoadAccel(HACCEL hAccel)
{
    DestroyAccel();
    if (!hAccel)
        return;
    int count = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
    if (count <= 0)
        return;
    m_pAccelCopy = new ACCEL[count];
    count = ::CopyAcceleratorTableA(hAccel, m_pAccelCopy, count);
    for (int i = 0; i < count; ++i) {
        ACCEL& entry = m_pAccelCopy[i];
        WORD command = entry.cmd;
        ACCEL* before = GetAccel(command);
        entry.cmd = before ? WORD(&entry - before) : 0;
        m_lastAccelByCmd[command] = &entry;
    }
}

BOOL CCoolMenuManager::AppendAccelName(CString& text, UINT id)
{
    int tab = text.Find('\t');
    if (tab > 0)
        text = text.Left(tab);
    ACCEL* entry = GetAccel(WORD(id));
    if (!entry)
        return FALSE;
    bool first = true;
    for (;;) {
        text += first ? "\t" : ", ";
        first = false;
        if (entry->fVirt & FALT)
            text += "Alt+";
        if (entry->fVirt & FCONTROL)
            text += "Ctrl+";
        if (entry->fVirt & FSHIFT)
            text += "Shift+";
        if (entry->fVirt & FVIRTKEY) {
            char name[64] = {};
            ::GetKeyNameTextA(LONG(::MapVirtualKeyA(entry->key, 0) << 16), name, sizeof name);
            text += name;
        } else {
            text += char(entry->key);
        }
        if (entry->cmd == 0)
            break;
        entry -= entry->cmd;
    }
    return TRUE;
}

void CCoolMenuManager::ConvertMenu(CMenu* pMenu, UINT, BOOL bSysMenu, BOOL bShowButtons)
{
    if (!pMenu || !::IsMenu(pMenu->m_hMenu) || bSysMenu)
        return;
    HMENU menu = pMenu->m_hMenu;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char buffer[257] = {};
        MENUITEMINFOA info {};
        info.cbSize = kItemInfoSize;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
        info.dwTypeData = buffer;
        info.cch = sizeof buffer - 1;
        if (!::GetMenuItemInfoA(menu, UINT(i), TRUE, &info))
            continue;
        CMenuItemData* record = RecordOf(info.dwItemData);
        if (info.dwItemData && !record)
            continue; // the owner's own data
        if (info.wID >= 0xF000 && !info.hSubMenu)
            continue; // the system's commands keep their drawing
        bool separator = (info.fType & MFT_SEPARATOR) != 0;
        MENUITEMINFOA change {};
        change.cbSize = kItemInfoSize;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        CString text; // the plain item's text, alive until the change is made
        if (bShowButtons) {
            change.fType = info.fType | MFT_OWNERDRAW;
            if (!record) {
                record = NewRecord();
                record->fType = info.fType;
                record->iButton = GetButtonIndex(WORD(info.wID));
            }
            record->text = buffer;
            change.dwItemData = reinterpret_cast<ULONG_PTR>(record);
            if (!m_convertedMenus.Find(menu))
                m_convertedMenus.AddHead(menu);
            if (m_pAccelCopy && m_bShowAccelNames && !separator)
                AppendAccelName(record->text, info.wID);
        } else {
            if ((info.fType & MFT_OWNERDRAW) && record) {
                change.fType = record->fType;
                text = record->text;
            } else {
                change.fType = info.fType;
                text = buffer;
            }
            if (record)
                DeleteRecord(record);
            change.dwItemData = 0;
            if (m_pAccelCopy && m_bShowAccelNames && !separator)
                AppendAccelName(text, info.wID);
            if (!separator) {
                change.fMask |= MIIM_STRING;
                change.dwTypeData = const_cast<LPSTR>(static_cast<LPCSTR>(text));
            }
        }
        ::SetMenuItemInfoA(menu, UINT(i), TRUE, &change);
    }
}

CFont* CCoolMenuManager::GetMenuFont()
{
    if (!m_menuFont.m_hObject) {
        // The metrics without the padded border, as the older systems
        // define them.
        NONCLIENTMETRICSA metrics {};
        metrics.cbSize = 340;
        ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0);
        m_menuFont.CreateFontIndirect(&metrics.lfMenuFont);
    }
    return &m_menuFont;
}

BOOL CCoolMenuManager::OnMeasureItem(LPMEASUREITEMSTRUCT lpms)
{
    if (!lpms || lpms->CtlType != ODT_MENU)
        return FALSE;
    CMenuItemData* record = RecordOf(lpms->itemData);
    if (!record)
        return FALSE;
    if (record->fType & MFT_SEPARATOR) {
        lpms->itemHeight = ::GetSystemMetrics(SM_CYMENU) / 2;
        lpms->itemWidth = 0;
        return TRUE;
    }
    HDC screen = ::GetDC(nullptr);
    CDC* dc = CDC::FromHandle(screen);
    CFont* old = dc->SelectObject(GetMenuFont());
    CRect text(0, 0, 0, 0);
    dc->DrawText(record->text, &text, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT | DT_EXPANDTABS);
    dc->SelectObject(old);
    ::ReleaseDC(nullptr, screen);
    lpms->itemHeight = UINT(std::max<int>(text.Height(), ::GetSystemMetrics(SM_CYMENU)));
    // The system adds the check mark's width itself.
    int width = 2 * ButtonSize().cx + text.Width() - ::GetSystemMetrics(SM_CXMENUCHECK) + 6;
    lpms->itemWidth = UINT(std::max(width, 0));
    return TRUE;
}

BOOL CCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT lpds)
{
    if (!lpds || lpds->CtlType != ODT_MENU)
        return FALSE;
    CMenuItemData* record = RecordOf(lpds->itemData);
    if (!record)
        return FALSE;
    CDC& dc = *CDC::FromHandle(lpds->hDC);
    CRect item(lpds->rcItem);
    if (record->fType & MFT_SEPARATOR) {
        CRect line = item;
        line.top += line.Height() / 2;
        dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return TRUE;
    }
    bool grayed = (lpds->itemState & ODS_GRAYED) != 0;
    bool selected = (lpds->itemState & ODS_SELECTED) != 0;
    bool checked = (lpds->itemState & ODS_CHECKED) != 0;
    CSize box = ButtonSize();
    CRect button(CPoint(item.left, item.top + (item.Height() - box.cy) / 2), box);
    bool drewButton = false;
    int image = record->iButton;
    if (image >= 0) {
        CPoint at(button.left + (button.Width() - m_sizeImage.cx) / 2,
                  button.top + (button.Height() - m_sizeImage.cy) / 2);
        if (grayed) {
            if (m_bDisabledByDrawState) {
                HICON icon = m_imageList.ExtractIcon(image);
                dc.DrawState(at, m_sizeImage, icon, DSS_DISABLED, static_cast<HBRUSH>(nullptr));
                ::DestroyIcon(icon);
            } else {
                DrawEmbossedImage(&dc, &m_imageList, image, at.x, at.y, m_bEmbossInColor);
            }
        } else {
            FillSolid(dc, button, ::GetSysColor(checked && !selected ? COLOR_3DLIGHT : COLOR_MENU));
            if (selected || checked) {
                CRect edge = button;
                dc.DrawEdge(&edge, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            }
            m_imageList.Draw(&dc, image, at, ILD_TRANSPARENT);
        }
        drewButton = true;
    } else {
        MENUITEMINFOA info {};
        info.cbSize = kItemInfoSize;
        info.fMask = MIIM_CHECKMARKS;
        ::GetMenuItemInfoA(reinterpret_cast<HMENU>(lpds->hwndItem), lpds->itemID, FALSE, &info);
        HBITMAP mark = checked ? info.hbmpChecked : info.hbmpUnchecked;
        if (mark || checked) {
            Draw3DCheckmark(dc, button, selected, mark);
            drewButton = true;
        }
    }

    if (selected || lpds->itemAction == ODA_SELECT) {
        CRect back = item;
        if (drewButton)
            back.left = button.right + 1;
        FillSolid(dc, back, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    }

    CRect text(item.left + box.cx + 3, item.top, item.right - box.cx, item.bottom);
    COLORREF color = ::GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(GetMenuFont());
    if (grayed && (!selected || ::GetSysColor(COLOR_GRAYTEXT) == ::GetSysColor(COLOR_HIGHLIGHT))) {
        CRect light = text;
        light.OffsetRect(1, 1);
        DrawMenuText(dc, light, record->text, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    DrawMenuText(dc, text, record->text, color);
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    return TRUE;
}

void CCoolMenuManager::DrawMenuText(CDC& dc, CRect rc, CString text, COLORREF color)
{
    COLORREF old = dc.SetTextColor(color);
    CString left = text, right;
    int tab = text.Find('\t');
    if (tab >= 0) {
        left = text.Left(tab);
        right = text.Mid(tab + 1);
    }
    dc.DrawText(left, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!right.IsEmpty())
        dc.DrawText(right, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    dc.SetTextColor(old);
}

BOOL CCoolMenuManager::Draw3DCheckmark(CDC& dc, const CRect& rc, BOOL bSelected, HBITMAP hbmCheck)
{
    bool own = hbmCheck == nullptr;
    if (own)
        hbmCheck = ::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK));
    BITMAP bitmap {};
    ::GetObjectA(hbmCheck, sizeof bitmap, &bitmap);
    int bw = bitmap.bmWidth, bh = bitmap.bmHeight, w = rc.Width(), h = rc.Height();
    CRect drawn;
    CPoint from(0, 0);
    if (w > bw) {
        drawn = CRect(CPoint(rc.left + (w - bw) / 2, rc.top + (h - bh) / 2), CSize(bw, bh));
    } else {
        drawn = rc;
        from = CPoint((bw - w) / 2, (bh - h) / 2);
    }
    HDC memory = ::CreateCompatibleDC(dc.m_hDC);
    HGDIOBJ oldBitmap = ::SelectObject(memory, hbmCheck);
    // The white of a monochrome mark takes the box's colour.
    COLORREF oldBack = dc.SetBkColor(::GetSysColor(bSelected ? COLOR_MENU : COLOR_3DLIGHT));
    ::BitBlt(dc.m_hDC, drawn.left, drawn.top, drawn.Width(), drawn.Height(), memory, from.x, from.y, SRCCOPY);
    dc.SetBkColor(oldBack);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    if (w > bw)
        drawn.InflateRect(1, 1);
    dc.DrawEdge(&drawn, BDR_SUNKENOUTER, BF_RECT);
    if (own)
        ::DeleteObject(hbmCheck);
    return TRUE;
}

LRESULT CCoolMenuManager::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    if (!pMenu || !::IsMenu(pMenu->m_hMenu))
        return 0;
    HMENU menu = pMenu->m_hMenu;
    int key = std::toupper(static_cast<unsigned char>(nChar));
    int count = ::GetMenuItemCount(menu);
    int current = -1;
    std::vector<int> matches;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info {};
        info.cbSize = kItemInfoSize;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
        if (!::GetMenuItemInfoA(menu, UINT(i), TRUE, &info))
            continue;
        if (info.fState & MFS_HILITE)
            current = i;
        CMenuItemData* record = RecordOf(info.dwItemData);
        if (!(info.fType & MFT_OWNERDRAW) || !record)
            continue;
        int amp = record->text.Find('&');
        if (amp < 0 || amp + 1 >= record->text.GetLength())
            continue;
        if (std::toupper(static_cast<unsigned char>(record->text[amp + 1])) == key)
            matches.push_back(i);
    }
    if (matches.empty())
        return 0;
    if (matches.size() == 1)
        return MAKELRESULT(matches[0], MNC_EXECUTE);
    for (int match : matches)
        if (match > current)
            return MAKELRESULT(match, MNC_SELECT);
    return MAKELRESULT(matches[0], MNC_SELECT);
}

void CCoolMenuManager::OnMenuSelect(UINT, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags != 0xFFFF || hSysMenu)
        return;
    while (!m_convertedMenus.IsEmpty()) {
        HMENU menu = m_convertedMenus.RemoveHead();
        ConvertMenu(CMenu::FromHandle(menu), 0, FALSE, FALSE);
    }
}

HBITMAP CCoolMenuManager::GetMFCDotBitmap()
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 0, "");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.SetRadio(TRUE);
    MENUITEMINFOA info {};
    info.cbSize = kItemInfoSize;
    info.fMask = MIIM_CHECKMARKS;
    ::GetMenuItemInfoA(menu.m_hMenu, 0, TRUE, &info);
    menu.DestroyMenu();
    return info.hbmpChecked;
}

void CCoolMenuManager::FixMFCDotBitmap()
{
    HBITMAP dot = GetMFCDotBitmap();
    if (!dot)
        return;
    BITMAP bitmap {};
    if (!::GetObjectA(dot, sizeof bitmap, &bitmap))
        return;
    int w = bitmap.bmWidth, h = bitmap.bmHeight;
    HDC memory = ::CreateCompatibleDC(nullptr);
    int saved = ::SaveDC(memory);
    ::SelectObject(memory, dot);
    ::PatBlt(memory, 0, 0, w, h, WHITENESS);
    ::SelectObject(memory, ::GetStockObject(BLACK_PEN));
    ::SelectObject(memory, ::GetStockObject(BLACK_BRUSH));
    ::Ellipse(memory, w / 2 - 2, h / 2 - 2, w - w / 2 + 2, h - h / 2 + 2);
    ::RestoreDC(memory, saved);
    ::DeleteDC(memory);
}
