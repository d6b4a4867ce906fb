#include "uiext/ColorButton.h"

#include "uiext/ProfileAccess.h"

#include <afxdlgs.h>

#include <cstdlib>

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

CString ColorName(int index)
{
    CString name;
    name.Format("Color%i", index + 1);
    return name;
}

bool IsNone(const CString& text)
{
    return text == "None";
}

} // namespace

CColorButton::CColorButton() = default;
CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF colour)
{
    CString text;
    text.Format("%i", int(colour));
    SetWindowText(text);
    Invalidate();
}

COLORREF CColorButton::GetColor()
{
    CString text;
    GetWindowText(text);
    if (IsNone(text))
        return 0;
    return COLORREF(std::strtol(text, nullptr, 10));
}

bool CColorButton::ChooseColor(COLORREF& colour)
{
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = COLORREF(ReadHalvexProfileInt(kCustomColorsSection, ColorName(i), 0xFFFFFF));
    CColorDialog dialog(colour, 0, this);
    dialog.m_cc.lpCustColors = custom;
    if (dialog.DoModal() != IDOK)
        return false;
    if (CWinApp* app = AfxGetApp())
        for (int i = 0; i < 16; ++i)
            app->WriteProfileInt(kCustomColorsSection, ColorName(i), int(custom[i]));
    colour = dialog.GetColor();
    return true;
}

// FALSE, so that the parent hears of the click too.
BOOL CColorButton::OnClicked()
{
    COLORREF colour = GetColor();
    if (ChooseColor(colour))
        SetColor(colour);
    return FALSE;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect client;
    GetClientRect(&client);
    const int right = client.right - 1, bottom = client.bottom - 1;
    CPen highlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen text(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
    CPen window(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOW));
    CPen* old = dc->SelectObject(&text);

    dc->FillSolidRect(CRect(2, 2, right, bottom), ::GetSysColor(COLOR_BTNFACE));
    if (GetState() & BST_PUSHED) {
        dc->SelectObject(&shadow);
        dc->MoveTo(1, bottom - 1);
        dc->LineTo(1, 1);
        dc->LineTo(right + 1, 1);
    } else {
        dc->SelectObject(&highlight);
        dc->MoveTo(1, bottom - 1);
        dc->LineTo(1, 1);
        dc->LineTo(right + 1, 1);
        dc->SelectObject(&shadow);
        dc->MoveTo(right - 1, 2);
        dc->LineTo(right - 1, bottom - 1);
        dc->LineTo(0, bottom - 1);
    }
    dc->SelectObject((item->itemState & ODS_FOCUS) ? &text : &window);
    dc->MoveTo(0, 0);
    dc->LineTo(right, 0);
    dc->LineTo(right, bottom);
    dc->LineTo(0, bottom);
    dc->LineTo(0, 0);

    dc->SelectObject(&text);
    const int w = right - client.left, h = bottom - client.top;
    CString value;
    GetWindowText(value);
    if (!IsNone(value)) {
        CBrush swatch(GetColor());
        CBrush* oldBrush = dc->SelectObject(&swatch);
        dc->Rectangle(5, 5, w - 5, h - 5);
        dc->SelectObject(oldBrush);
    } else {
        HGDIOBJ oldBrush = ::SelectObject(item->hDC, ::GetStockObject(NULL_BRUSH));
        dc->Rectangle(5, 5, w - 5, h - 5);
        dc->MoveTo(5, 5);
        dc->LineTo(w - 6, h - 6);
        dc->MoveTo(5, h - 6);
        dc->LineTo(w - 6, 5);
        ::SelectObject(item->hDC, oldBrush);
    }
    dc->SelectObject(old);
}
