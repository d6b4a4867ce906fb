// The gradient button.
#include "uiext/GradeButton.h"

#include "uiext/HalvexResources.h"

#include <string>

BEGIN_MESSAGE_MAP(CGradeButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGradeButton::CGradeButton()
    : m_clrDisabled1(m_clrNormal1)
    , m_clrDisabled2(m_clrNormal2)
{
    MakeColorGray(m_clrDisabled1);
    MakeColorGray(m_clrDisabled2);
}

CGradeButton::~CGradeButton() = default;

// White gives 255 / 2 + 128 = 255.5, cut to 255, and black gives 128, so the level fits a byte.
// The default 0xFF64FF64 weighs 30 + 150.45 + 11 = 191.45 and becomes level 223, that is
// 0xFFDFDFDF.
void CGradeButton::MakeColorGray(Gdiplus::ARGB& colour)
{
    const Gdiplus::Color c(colour);
    const int level = int((0.30 * c.GetR() + 0.59 * c.GetG() + 0.11 * c.GetB()) / 2 + 128);
    const BYTE g = BYTE(level);
    colour = Gdiplus::Color::MakeARGB(c.GetA(), g, g, g);
}

// Overwrites a disabled pair that was set directly in the fields. Nothing is invalidated here, so
// the new colours show at the next paint.
void CGradeButton::SetNormalColors(Gdiplus::Color c1, Gdiplus::Color c2)
{
    m_clrNormal1 = m_clrDisabled1 = c1.GetValue();
    m_clrNormal2 = m_clrDisabled2 = c2.GetValue();
    MakeColorGray(m_clrDisabled1);
    MakeColorGray(m_clrDisabled2);
}

void CGradeButton::SetActiveColors(Gdiplus::Color c1, Gdiplus::Color c2)
{
    m_clrActive1 = c1.GetValue();
    m_clrActive2 = c2.GetValue();
}

void CGradeButton::OnMouseMove(UINT flags, CPoint point)
{
    // Not holding the capture means the pointer has just come in, or something else took or
    // released the capture meanwhile; both cases take it again and repaint.
    if (::GetCapture() != m_hWnd) {
        ::SetCapture(m_hWnd);
        Invalidate();
    } else {
        CRect client;
        GetClientRect(&client);
        // With the capture held, moves outside the window arrive here too, with client coordinates
        // below zero or past the edges.
        if (!client.PtInRect(point)) {
            ReleaseCapture();
            Invalidate();
        }
    }
    ::SetCursor(LoadCursorA(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, MAKEINTRESOURCEA(IDC_HALVEX_HAND)));
    CButton::OnMouseMove(flags, point);
}

BOOL CGradeButton::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done: DrawItem fills the whole client area, and a separate erase
    // before it would flicker.
    return TRUE;
}

void CGradeButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CRect client;
    GetClientRect(&client);
    const bool disabled = !IsWindowEnabled();
    const bool pressed = (GetState() & BST_PUSHED) != 0;
    // The pointer is asked for at paint time and no hover flag is kept, so OnMouseMove needs only
    // to invalidate the button.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    Gdiplus::ARGB first = m_clrNormal1, second = m_clrNormal2;
    // The order decides: disabled wins over pressed, and pressed wins over the pointer being
    // inside.
    if (disabled) {
        first = m_clrDisabled1;
        second = m_clrDisabled2;
    } else if (pressed) {
        first = m_clrActive2;
        second = m_clrActive1;
    } else if (client.PtInRect(cursor)) {
        first = m_clrActive1;
        second = m_clrActive2;
    }

    Gdiplus::Graphics graphics(item->hDC);
    const Gdiplus::Point from(client.left, client.top);
    const Gdiplus::Point to
        = m_bVerticalGradient ? Gdiplus::Point(client.left, client.bottom) : Gdiplus::Point(client.right, client.top);
    Gdiplus::LinearGradientBrush face(from, to, Gdiplus::Color(first), Gdiplus::Color(second));
    graphics.FillRectangle(&face, client.left, client.top, client.Width(), client.Height());

    if (m_bBorder) {
        // A copy is greyed, so m_clrBorder keeps its colour for when the button is enabled again.
        Gdiplus::ARGB border = m_clrBorder;
        if (disabled)
            MakeColorGray(border);
        Gdiplus::Pen pen(Gdiplus::Color(border), 1.0f);
        // The outline's far edges fall on left + width and top + height, hence the 1 taken off: a
        // button 80 wide has its right edge on column 79, the last one visible.
        graphics.DrawRectangle(&pen, client.left, client.top, client.Width() - 1, client.Height() - 1);
    }

    CString text;
    GetWindowText(text);
    // The count includes the closing zero: "OK" gives 3, an empty caption 1 and a failed
    // conversion 0, so 1 or less leaves nothing to draw.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return;
    std::u16string wide(size_t(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    Gdiplus::ARGB textColour = m_clrText;
    if (disabled)
        MakeColorGray(textColour);
    Gdiplus::SolidBrush ink { Gdiplus::Color(textColour) };
    Gdiplus::Font font(u"MS Shell Dlg", 8.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const int shift = pressed ? 1 : 0;
    const Gdiplus::RectF layout(Gdiplus::REAL(client.left + 5 + shift), Gdiplus::REAL(client.top + shift),
                                Gdiplus::REAL(client.Width()), Gdiplus::REAL(client.Height()));
    graphics.DrawString(wide.c_str(), length - 1, &font, layout, &format, &ink);
}
