// The custom-painted tab control, both builds.
#include "uiext/TabCtrlCustom.h"

#include <vector>

#ifdef HALVEX_LIBRARY
// Registers run-time class information for the library build, matching the DECLARE_DYNAMIC that
// the header places under the same condition.
IMPLEMENT_DYNAMIC(CTabCtrlCustom, CTabCtrl)
#endif

BEGIN_MESSAGE_MAP(CTabCtrlCustom, CTabCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

// OnPaint and DrawTab each fill one of these: the library build from the system colours at that
// moment, the other build from the four m_cr members.
struct Palette {
    COLORREF highlight, shadow, darkShadow, face;
};

// (The library build draws in fixed colours and has no use for it.)
[[maybe_unused]] COLORREF Colour(unsigned short r, unsigned short g, unsigned short b)
{
    // A channel holds its 8-bit value in the high byte, so the shift brings it back: 0xEE00 >> 8
    // gives 0xEE. This undoes the `<< 8` in SetGradientColors.
    return RGB(r >> 8, g >> 8, b >> 8);
}

// The outline of a tab: upright on the left and slanted on the right for
// tabs on top; slanted on the left and upright on the right at the bottom.
std::vector<POINT> Outline(const CRect& r, bool bottom)
{
    // With an item rectangle of 0,0 to 60,20, half is 10. A top tab becomes (0,20) (0,0) (50,0)
    // (60,10) (70,20), and a bottom tab (0,0) (70,0) (70,20) (20,20) (10,10). Both reach 10 pixels
    // past the item's right edge. DrawTab addresses the points by index, so their order and number
    // must stay in step with it.
    int half = r.Height() / 2;
    if (bottom)
        return { { r.left, r.top },
                 { r.right + half, r.top },
                 { r.right + half, r.bottom },
                 { r.left + r.Height(), r.bottom },
                 { r.left + half, r.top + half } };
    return { { r.left, r.bottom },
             { r.left, r.top },
             { r.right - half, r.top },
             { r.right, r.top + half },
             { r.right + half, r.bottom } };
}

void Line(CDC& dc, COLORREF colour, POINT from, POINT to)
{
    // The previous pen is selected back before this one leaves scope, because GDI does not delete
    // a pen that is still selected into a DC. LineTo leaves out its end point, which callers allow
    // for in their coordinates.
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    dc.SelectObject(old);
}

} // namespace

#ifdef HALVEX_LIBRARY
CTabCtrlCustom::CTabCtrlCustom(int value)
    : m_nValue(value)
{
}

void CTabCtrlCustom::UseSystemColors(int use)
{
    // Only stores the flag. DrawTab reads it at the next paint, where nonzero turns the gradient
    // off and fills with the face colour.
    m_bSystemColors = use;
}
#else
CTabCtrlCustom::CTabCtrlCustom(int bGradient, int bTransparent)
    : m_bGradient(bGradient)
    , m_bTransparent(bTransparent)
    , m_crHighlight(GetSysColor(COLOR_BTNHIGHLIGHT))
    , m_crShadow(GetSysColor(COLOR_BTNSHADOW))
    , m_crDarkShadow(GetSysColor(COLOR_3DDKSHADOW))
    , m_crFace(GetSysColor(COLOR_BTNFACE))
{
}

void CTabCtrlCustom::SetGradientColors(COLORREF normalFrom, COLORREF normalTo, COLORREF selectedFrom,
                                       COLORREF selectedTo)
{
    // Puts each 8-bit component in the high byte of a 16-bit channel, so 0xBB becomes 0xBB00 and
    // the largest value, 0xFF00, still fits. Nothing is invalidated here; the colours are used
    // when the tabs are next painted.
    auto split = [](COLORREF c) {
        return Channels { static_cast<unsigned short>(GetRValue(c) << 8),
                          static_cast<unsigned short>(GetGValue(c) << 8),
                          static_cast<unsigned short>(GetBValue(c) << 8) };
    };
    m_NormalFrom = split(normalFrom);
    m_NormalTo = split(normalTo);
    m_SelectedFrom = split(selectedFrom);
    m_SelectedTo = split(selectedTo);
}
#endif

CTabCtrlCustom::~CTabCtrlCustom() = default;

BOOL CTabCtrlCustom::OnEraseBkgnd(CDC*)
{
    // Nonzero tells Windows that the background is dealt with, so the class brush is not painted
    // underneath before OnPaint draws.
    return TRUE;
}

void CTabCtrlCustom::OnPaint()
{
    // Constructed before anything else, even when there are no tabs: it is what validates the
    // update region, and without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // Moves the screen rectangle to start at 0,0. Item rectangles are in client coordinates, so
    // the two agree where the client area begins at the window's corner.
    window.OffsetRect(-window.left, -window.top);
    int count = GetItemCount();
    int selected = GetCurSel();
    bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
#ifdef HALVEX_LIBRARY
    Palette palette { GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW),
                      GetSysColor(COLOR_BTNFACE) };
#else
    Palette palette { m_crHighlight, m_crShadow, m_crDarkShadow, m_crFace };
#endif

    // The display area's edge, meeting the selected tab.
    CRect area = window;
    CRect first, current;
    // Without tabs the frame surrounds the whole window. With tabs but no selection, GetCurSel
    // gives -1 and tab 0 supplies the edge. In a window 200 high, a top tab ending at 20 gives an
    // area from 20 to 200, and a bottom tab starting at 180 one from 0 to 180.
    if (count > 0) {
        GetItemRect(0, &first);
        GetItemRect(selected >= 0 ? selected : 0, &current);
        if (bottom)
            area.bottom = current.top;
        else
            area.top = current.bottom;
    }
#ifdef HALVEX_LIBRARY
    dc.Draw3dRect(&area, palette.highlight, palette.shadow);
#else
    // The right and bottom of a rectangle lie outside it, so the last pixels are at right - 1 and
    // bottom - 1. For an area of 0,20 to 300,200 the dark lines run at x 299 and y 199, with the
    // shadow inside them at 298 and 198. The dark bottom line ends at left - 1 so that the pixel
    // at left is still drawn.
    Line(dc, palette.highlight, { area.left, area.bottom - 1 }, { area.left, area.top });
    Line(dc, palette.highlight, { area.left, area.top }, { area.right - 1, area.top });
    Line(dc, palette.darkShadow, { area.right - 1, area.top }, { area.right - 1, area.bottom - 1 });
    Line(dc, palette.darkShadow, { area.right - 1, area.bottom - 1 }, { area.left - 1, area.bottom - 1 });
    Line(dc, palette.shadow, { area.right - 2, area.top + 1 }, { area.right - 2, area.bottom - 2 });
    Line(dc, palette.shadow, { area.right - 2, area.bottom - 2 }, { area.left, area.bottom - 2 });
#endif
    // The selected tab waits until the others are done: a tab's slanted side runs half a height
    // into its neighbour, and the selected one must lie on top of both its neighbours and the
    // page's edge.
    for (int i = 0; i < count; ++i)
        if (i != selected)
            DrawTab(dc, i, false);
    if (selected >= 0 && selected < count)
        DrawTab(dc, selected, true);
}

void CTabCtrlCustom::DrawTab(CDC& dc, int index, bool selected)
{
    CRect r;
    GetItemRect(index, &r);
    bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
    std::vector<POINT> outline = Outline(r, bottom);
    int half = r.Height() / 2;
#ifdef HALVEX_LIBRARY
    Palette palette { GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW),
                      GetSysColor(COLOR_BTNFACE) };
    // This build always fills, and uses the same two greys for selected and unselected tabs.
    bool gradient = !m_bSystemColors, fill = true;
    COLORREF from = RGB(0xEE, 0xEE, 0xEE), to = RGB(0xBB, 0xBB, 0xBB);
#else
    Palette palette { m_crHighlight, m_crShadow, m_crDarkShadow, m_crFace };
    // Colour depth is bits per pixel times planes. At 8 x 1 = 8 the test fails and the tab gets
    // the flat face colour; at 24 or 32 bits the gradient is allowed.
    HDC screen = ::GetDC(nullptr);
    bool deep = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) > 8;
    ::ReleaseDC(nullptr, screen);
    // Transparency wins over the gradient: with fill false the whole filling block is skipped, and
    // just the edges and caption are drawn.
    bool fill = !m_bTransparent, gradient = m_bGradient && deep;
    const Channels& f = selected ? m_SelectedFrom : m_NormalFrom;
    const Channels& t = selected ? m_SelectedTo : m_NormalTo;
    COLORREF from = Colour(f.red, f.green, f.blue), to = Colour(t.red, t.green, t.blue);
#endif
    if (fill) {
        CRgn region;
        region.CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), WINDING);
        if (gradient) {
            // GradientFill covers a full rectangle, so the slanted shape comes from clipping.
            // RGN_AND keeps the paint's own clip in force as well. The saved state has to be
            // restored before the edges and caption, or they would be cut to the outline too.
            dc.SaveDC();
            dc.SelectClipRgn(&region, RGN_AND);
            // Opposite corners of the rectangle to fill, reaching to right + half because the
            // outline does. The vertex colours are 16-bit with the value in the high byte, so 0xEE
            // is passed as 0xEE00.
            TRIVERTEX vertices[2] = {
                { r.left, r.top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
                  static_cast<COLOR16>(GetBValue(from) << 8), 0 },
                { r.right + half, r.bottom, static_cast<COLOR16>(GetRValue(to) << 8),
                  static_cast<COLOR16>(GetGValue(to) << 8), static_cast<COLOR16>(GetBValue(to) << 8), 0 },
            };
            // Indexes into the vertices array: corner 0 to corner 1.
            GRADIENT_RECT mesh { 0, 1 };
            ::GradientFill(dc.GetSafeHdc(), vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
            dc.RestoreDC(-1);
        } else {
            CBrush face(palette.face);
            dc.FillRgn(&region, &face);
        }
    }

    // Edges: light on the upright and flat sides, dark with a shadow inside
    // on the slanted side; the selected tab's side toward the page in the
    // face colour so that it opens into it.
    const POINT* p = outline.data();
    if (bottom) {
        // p: top-left, top-right, bottom-right, bottom-left, middle-left.
        Line(dc, selected ? palette.face : palette.highlight, p[0], p[1]);
        Line(dc, palette.darkShadow, p[1], p[2]);
        // Set one pixel left and started one pixel lower, so the shadow lies inside the dark line
        // and leaves the top edge alone.
        Line(dc, palette.shadow, { p[1].x - 1, p[1].y + 1 }, { p[2].x - 1, p[2].y });
        Line(dc, palette.darkShadow, p[2], p[3]);
        Line(dc, palette.highlight, p[3], p[4]);
        Line(dc, palette.highlight, p[4], p[0]);
    } else {
        // p: bottom-left, top-left, top-right, middle-right, bottom-right.
        Line(dc, palette.highlight, p[0], p[1]);
        Line(dc, palette.highlight, p[1], p[2]);
        // Goes straight from p[2] to p[4]. The middle point lies on that line when the height is
        // even: (50,0) (60,10) (70,20).
        Line(dc, palette.darkShadow, p[2], p[4]);
        Line(dc, palette.shadow, { p[2].x - 1, p[2].y + 1 }, { p[4].x - 1, p[4].y });
        // Paints over the page's edge under the selected tab, stopping short of the outline's two
        // end corners so that the side lines still meet the edge.
        if (selected)
            Line(dc, palette.face, { p[0].x + 1, p[0].y }, { p[4].x - 1, p[4].y });
    }
#ifndef HALVEX_LIBRARY
    // The member starts as 1, so this second pass is skipped until it is set to 0.
    if (!m_bFlatEdges) {
        // Doubled: a dark line with a light one a pixel inside.
        Line(dc, palette.darkShadow, p[0], p[1]);
        Line(dc, palette.highlight, { p[0].x + 1, p[0].y }, { p[1].x + 1, p[1].y + 1 });
    }
#endif

    // The caption.
#ifdef HALVEX_LIBRARY
    char text[256] = {};
#else
    char text[129] = {};
#endif
    TCITEMA item {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // The size includes the terminator, so captions are cut at 128 characters here and at 255 in
    // the library build.
    item.cchTextMax = sizeof text;
    GetItem(index, &item);
    CRect caption = r;
#ifdef HALVEX_LIBRARY
    CFont* base = CFont::FromHandle(static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)));
    caption.OffsetRect(1, 4);
#else
    CFont* base = dc.GetCurrentFont();
    caption.OffsetRect(1, m_nFontHeight == -1 ? 4 : 2);
#endif
    // Whatever the first shift was, the total drop becomes 4: a drop of 4 gets 0 more, and a drop
    // of 2 gets 2 more. The shift to the right becomes half + 2, which is 12 for a tab 20 high, to
    // follow the lean of bottom tabs.
    if (bottom)
        caption.OffsetRect(half + 1, 4 - (caption.top - r.top));
    // Stays all zero when the DC offers no font, in which case GDI picks its defaults. Otherwise
    // the base font is copied and just the weight, and a chosen height and face, are changed.
    LOGFONTA description {};
    if (base)
        base->GetLogFont(&description);
#ifndef HALVEX_LIBRARY
    if (m_nFontHeight != -1) {
        description.lfHeight = m_nFontHeight;
        lstrcpynA(description.lfFaceName, "Arial", LF_FACESIZE);
    }
#endif
    description.lfWeight = selected ? FW_BOLD : FW_NORMAL;
    // Lives for this one caption. The old font is selected back at the end of the method, before
    // the destructor deletes this one.
    CFont font;
    font.CreateFontIndirect(&description);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    // The caption sits in the item's rectangle, moved down; it is centred
    // in the part of it above the item's bottom.
    CRect textArea(caption.left, caption.top, caption.right, r.bottom + (caption.top - r.top));
    dc.DrawText(text, -1, &textArea, DT_CENTER | DT_TOP | DT_SINGLELINE);
#ifdef HALVEX_LIBRARY
    // Repeats the centring that DT_CENTER does: a 40-pixel caption in a 100-pixel area starts 30
    // pixels in. The rectangle is then grown by one pixel on each side.
    if (selected && ::GetFocus() == m_hWnd) {
        CSize extent = dc.GetTextExtent(text, lstrlenA(text));
        CRect focus(0, 0, extent.cx, extent.cy);
        focus.OffsetRect(textArea.left + (textArea.Width() - extent.cx) / 2, textArea.top);
        focus.InflateRect(1, 1);
        dc.DrawFocusRect(&focus);
    }
#endif
    dc.SelectObject(old);
}

void CTabCtrlCustom::RedrawAfterChange()
{
#ifdef HALVEX_LIBRARY
    if (CWnd* parent = GetParent())
        parent->Invalidate(TRUE);
#else
    // Climbs until it finds a window without WS_CHILD, then repaints that window and all its
    // children at once. RDW_UPDATENOW makes the painting happen before this returns.
    HWND top = m_hWnd;
    while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = ::GetParent(top);
    if (top)
        ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
#endif
}

void CTabCtrlCustom::OnLButtonDown(UINT, CPoint point)
{
    bool handled = false;
    if ((GetStyle() & TCS_BOTTOM) && GetItemCount() > 0) {
        CRect first;
        GetItemRect(0, &first);
        TCHITTESTINFO hit {};
        // Bottom tabs are drawn leaning right by half their height, while the control hit-tests
        // upright rectangles. Shifting the point back corrects for that: with tabs 20 high, a
        // click at x 65 is tested at 55 and still finds a tab that spans 0 to 60.
        hit.pt = { point.x - first.Height() / 2, point.y };
        int index = HitTest(&hit);
        if (index >= 0) {
            // SetCurSel sends no notifications, so the parent is sent the changing and changed
            // messages by hand, one on each side of the call.
            NMHDR header { m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(TCN_SELCHANGING) };
            HWND parent = ::GetParent(m_hWnd);
            ::SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            SetCurSel(index);
            header.code = static_cast<UINT>(TCN_SELCHANGE);
            ::SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            handled = true;
        }
    }
    // A click handled above must not reach the control's own code, which would test the unshifted
    // point again. Top strips and clicks that hit no tab take the normal route.
    if (!handled)
        Default();
    RedrawAfterChange();
}

void CTabCtrlCustom::OnHScroll(UINT, UINT, CScrollBar*)
{
    RedrawAfterChange();
    Default();
}
