// The gradient menu: conversion, measuring and drawing of its items.
#include "recorder/controls/GradientMenu.h"

#include <algorithm>

namespace {

constexpr int kItemHeight = 23;
constexpr int kMaxText = 1024;
const COLORREF kSelected = RGB(49, 106, 197);
const COLORREF kWhite = RGB(255, 255, 255);

void FillWhite(CDC& dc, int left, int top, int right, int bottom)
{
    if (right > left)
        dc.FillSolidRect(left, top, right - left, bottom - top, kWhite);
}

} // namespace

CGradientMenu::~CGradientMenu()
{
    Clear();
    if (m_hMenu && ::IsMenu(m_hMenu))
        DestroyMenu();
    else
        Detach();
}

void CGradientMenu::Clear()
{
    for (auto& sub : m_subMenus)
        sub->Detach();
    m_subMenus.clear();
    m_records.clear();
}

COLORREF CGradientMenu::GradientColour(int x)
{
    return RGB(224 + 31 * x / kGradientSpan, 219 + 36 * x / kGradientSpan, 238 + 17 * x / kGradientSpan);
}

void CGradientMenu::Convert(CMenu* menu)
{
    Clear();
    if (!menu || !menu->m_hMenu)
        return;
    if (m_hMenu != menu->m_hMenu) {
        Detach();
        Attach(menu->m_hMenu);
    }
    UINT count = GetMenuItemCount();
    for (UINT position = 0; position < count; ++position) {
        char text[kMaxText + 1] = {};
        GetMenuString(position, text, kMaxText, MF_BYPOSITION);
        auto record = std::make_unique<CGradientMenuData>(CString(text));
        m_strLastText = text;
        LPCSTR data = reinterpret_cast<LPCSTR>(record.get());
        if (HMENU sub = ::GetSubMenu(m_hMenu, static_cast<int>(position))) {
            // Replaced as a pop-up item again: an item replaced without
            // its pop-up would lose (and destroy) it.
            ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), data);
            auto subMenu = std::make_unique<CGradientMenu>();
            subMenu->Attach(sub);
            m_subMenus.push_back(std::move(subMenu));
        } else {
            ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW, GetMenuItemID(static_cast<int>(position)), data);
        }
        m_records.push_back(std::move(record));
    }
}

void CGradientMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    auto* record = reinterpret_cast<CGradientMenuData*>(item->itemData);
    item->itemHeight = kItemHeight;
    item->itemWidth = 0;
    if (!record)
        return;
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size {};
    ::GetTextExtentPoint32A(screen, record->m_strText, record->m_strText.GetLength(), &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    item->itemWidth = static_cast<UINT>(size.cx);
}

void CGradientMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    auto* record = reinterpret_cast<CGradientMenuData*>(item->itemData);
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!record || !dc)
        return;
    // The bar's width follows the main window (else the active window).
    HWND bar = nullptr;
    if (CWnd* main = AfxGetMainWnd())
        bar = main->m_hWnd;
    if (!bar)
        bar = ::GetActiveWindow();
    RECT client {};
    if (bar && ::GetClientRect(bar, &client))
        m_nBarWidth = client.right - client.left + 3;
    const CRect r(item->rcItem);
    bool last = record->m_strText == m_strLastText;

    int end = r.left;
    if (r.left < kGradientSpan) {
        end = std::min({ last ? kGradientSpan : static_cast<int>(r.right), kGradientSpan, m_nBarWidth });
        if (end > r.left) {
            COLORREF from = GradientColour(r.left), to = GradientColour(end);
            TRIVERTEX vertices[2] = {
                { r.left, r.top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
                  static_cast<COLOR16>(GetBValue(from) << 8), 0 },
                { end, r.bottom, static_cast<COLOR16>(GetRValue(to) << 8), static_cast<COLOR16>(GetGValue(to) << 8),
                  static_cast<COLOR16>(GetBValue(to) << 8), 0 },
            };
            GRADIENT_RECT mesh { 0, 1 };
            ::GradientFill(item->hDC, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
        } else {
            end = r.left;
        }
    }
    FillWhite(*dc, std::max<int>(end, r.left), r.top, r.right, r.bottom);
    if (last)
        FillWhite(*dc, std::max<int>(end, r.right), r.top, m_nBarWidth, r.bottom);

    bool selected = (item->itemState & ODS_SELECTED) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
    if (selected)
        dc->FillSolidRect(&r, kSelected);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(selected ? kWhite : RGB(0, 0, 0));
    CRect text = r;
    dc->DrawText(record->m_strText, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
