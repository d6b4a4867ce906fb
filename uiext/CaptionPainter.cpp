/*
 * Takes over a hooked frame's non-client messages and shows its caption from two cached bitmaps,
 * one for each activation state. WindowProc hands paint, activation and title messages to their
 * handlers, whose repaints lead to PaintCaption; it fills a missing bitmap through the owner's
 * message or the system's drawing, then copies it to the window. m_captionSize guards the cache: a
 * different size, or the zero left by Invalidate, discards both bitmaps. m_bActive picks the
 * bitmap, so it has to change before a repaint is sent. An owner's handler comes back through
 * PaintMyCaption, which lays down background, icon, buttons and title in that order.
 */
#include "uiext/CaptionPainter.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CCaptionPainter, CSubclassWnd)

CCaptionRect::CCaptionRect(const CWnd& wnd)
{
    // The screen rectangle is moved to the window's own origin. A sizing window 400 wide with
    // 4-pixel frames, a caption height of 19 and a border of 1 gives left 4, right 396, top 4 and
    // bottom 22.
    wnd.GetWindowRect(this);
    OffsetRect(-left, -top);
    bool sizing = (wnd.GetStyle() & WS_THICKFRAME) != 0;
    int cx = ::GetSystemMetrics(sizing ? SM_CXFRAME : SM_CXDLGFRAME);
    int cy = ::GetSystemMetrics(sizing ? SM_CYFRAME : SM_CYDLGFRAME);
    left += cx;
    right -= cx;
    top = cy;
    bottom = top + ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYBORDER);
}

CCaptionPainter::CCaptionPainter() = default;

CCaptionPainter::~CCaptionPainter()
{
    m_captionFont.DeleteObject();
    m_captionBitmap[0].DeleteObject();
    m_captionBitmap[1].DeleteObject();
}

BOOL CCaptionPainter::Install(CFrameWnd* pFrame, UINT nPaintMsg, BOOL bModifiedStar)
{
    m_paintMessageId = nPaintMsg;
    m_bModifiedStar = bModifiedStar;
    return HookWindow(pFrame);
}

void CCaptionPainter::Invalidate()
{
    // PaintCaption never draws at this size, so its next drawing finds a mismatch and deletes both
    // bitmaps.
    m_captionSize = CSize(0, 0);
}

LRESULT CCaptionPainter::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCPAINT: {
        AFX_MANAGE_STATE(AfxGetAppModuleState());
        OnNcPaint(reinterpret_cast<HRGN>(wp));
        return 0;
    }
    case WM_NCACTIVATE: {
        AFX_MANAGE_STATE(AfxGetAppModuleState());
        return OnNcActivate(static_cast<BOOL>(wp));
    }
    case WM_SETTEXT: {
        AFX_MANAGE_STATE(AfxGetAppModuleState());
        OnSetText(reinterpret_cast<LPCSTR>(lp));
        // The text is set: SetWindowText reports success.
        return TRUE;
    }
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
        Invalidate();
        if (m_paintMessageId)
            m_pHookedWnd->SendMessage(m_paintMessageId, 0, 0);
        break;
    }
    return CSubclassWnd::WindowProc(msg, wp, lp);
}

LRESULT CCaptionPainter::DefaultHidden(UINT msg, WPARAM wp, LPARAM lp)
{
    HWND hwnd = m_pHookedWnd->m_hWnd;
    LONG_PTR style = ::GetWindowLongPtrA(hwnd, GWL_STYLE);
    if (style & WS_VISIBLE)
        ::SetWindowLongPtrA(hwnd, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
    LRESULT result = CSubclassWnd::WindowProc(msg, wp, lp);
    // The style is read again instead of restoring the saved copy, so that other style changes
    // made during the default processing survive. A window that was not visible before is not made
    // visible here.
    if (style & WS_VISIBLE)
        ::SetWindowLongPtrA(hwnd, GWL_STYLE, ::GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_VISIBLE);
    return result;
}

BOOL CCaptionPainter::OnNcActivate(BOOL bActive)
{
    CFrameWnd* frame = Frame();
    // A disabled frame, such as one behind a modal dialog, is shown inactive whatever the message
    // says.
    if (!frame->IsWindowEnabled())
        bActive = FALSE;
    if (bActive == m_bActive)
        return TRUE;
    CWnd* top = frame->GetTopLevelParent();
    if (top && top->m_hWnd != frame->m_hWnd) {
        top->SendMessage(WM_NCACTIVATE, bActive);
        top->SendMessage(WM_NCPAINT);
    }
    DefaultHidden(WM_NCACTIVATE, bActive, 0);
    // Set before WM_NCPAINT goes out, because PaintCaption picks its bitmap by this flag.
    // Returning TRUE lets the activation change proceed.
    m_bActive = bActive;
    frame->SendMessage(WM_NCPAINT);
    return TRUE;
}

void CCaptionPainter::OnNcPaint(HRGN hRgn)
{
    CFrameWnd* frame = Frame();
    CRect window;
    frame->GetWindowRect(&window);
    CCaptionRect caption(*frame);
    caption.OffsetRect(window.TopLeft());
    // The system passes 1 for the whole frame, and the painter's own SendMessage(WM_NCPAINT)
    // passes 0. Neither is a region handle that RectInRegion or CombineRgn could use.
    bool whole = hRgn == nullptr || hRgn == reinterpret_cast<HRGN>(1);
    if (!whole && !::RectInRegion(hRgn, &caption)) {
        CSubclassWnd::WindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(hRgn), 0);
        return;
    }
    // The frame draws everything but the caption, which is ours.
    HRGN update = ::CreateRectRgnIndirect(&window);
    if (!whole)
        ::CombineRgn(update, hRgn, nullptr, RGN_COPY);
    HRGN bar = ::CreateRectRgnIndirect(&caption);
    ::CombineRgn(update, update, bar, RGN_DIFF);
    CSubclassWnd::WindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(update), 0);
    ::DeleteObject(update);
    ::DeleteObject(bar);
    PaintCaption();
}

void CCaptionPainter::OnSetText(LPCSTR lpText)
{
    DefaultHidden(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpText));
    m_pHookedWnd->SendMessage(WM_NCPAINT);
    // The cached bitmaps still hold the old title; without this step PaintCaption would copy one
    // of them to the window again.
    Invalidate();
    PaintCaption();
}

void CCaptionPainter::PaintCaption()
{
    CFrameWnd* frame = Frame();
    if (!frame || frame->IsIconic())
        return;
    CCaptionRect caption(*frame);
    CSize size(caption.Width(), caption.Height());
    if (size.cx <= 0 || size.cy <= 0)
        return;
    CWindowDC dc(frame);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    if (size != m_captionSize) {
        m_captionBitmap[0].DeleteObject();
        m_captionBitmap[1].DeleteObject();
        m_captionSize = size;
    }
    CBitmap& bitmap = m_captionBitmap[m_bActive ? 1 : 0];
    CBitmap* old = nullptr;
    if (!bitmap.m_hObject) {
        // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would
        // yield a monochrome caption.
        bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
        old = memory.SelectObject(&bitmap);
        PAINTCAP pc { size, &memory, m_bActive };
        if (m_paintMessageId)
            frame->SendMessage(m_paintMessageId, m_bActive, reinterpret_cast<LPARAM>(&pc));
        else
            DrawNormalCaption(pc);
    } else {
        old = memory.SelectObject(&bitmap);
    }
    dc.BitBlt(caption.left, caption.top, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CCaptionPainter::DrawNormalCaption(const PAINTCAP& pc)
{
    CRect all(0, 0, pc.m_szCaption.cx, pc.m_szCaption.cy);
    ::DrawCaption(m_pHookedWnd->m_hWnd, pc.m_pDC->m_hDC, &all, DC_TEXT | DC_ICON | (pc.m_bActive ? DC_ACTIVE : 0));
    DrawButtons(pc);
}

void CCaptionPainter::PaintRect(CDC& dc, int x, int y, int w, int h, COLORREF color)
{
    CBrush brush(color);
    CBrush* old = dc.SelectObject(&brush);
    dc.PatBlt(x, y, w, h, PATCOPY);
    dc.SelectObject(old);
}

// Strips of `strip` pixels leftwards from g, each channel c of the caption
// colour becoming c - (k * strip)^2 * c / g^2 for the k-th: black where the
// strips would reach the left end. The square passes 32 bits on wide
// screens (g beyond about 2,900 pixels), so it is taken in 64.
void CCaptionPainter::PaintGradient(CDC& dc, int w, int h)
{
    COLORREF base = ::GetSysColor(COLOR_ACTIVECAPTION);
    // The floor of 1 matters below 77 pixels, where w * 5 / 384 is 0: x would then never fall and
    // the loop could run forever.
    int strip = std::max(1, w * 5 / 384);
    int g = w * 5 / 6;
    PaintRect(dc, g, 0, w - g, h, base);
    int x = g;
    // For w = 384, strip is 5 and g is 320. At k = 32, x is 160 and a channel of 200 loses 25600 *
    // 200 / 102400 = 50, leaving 150. The loop ends at k = 63 with x = 5. It goes on only while x
    // exceeds strip, so x stays above 0, and a g of 0 skips both the loop and its division by
    // whole.
    for (int k = 1; x > strip; ++k) {
        x = g - k * strip;
        int64_t reach = int64_t(k) * strip;
        int64_t square = reach * reach, whole = int64_t(g) * g;
        auto fade = [&](int c) { return int(c - square * c / whole); };
        PaintRect(dc, x, 0, strip, h, RGB(fade(GetRValue(base)), fade(GetGValue(base)), fade(GetBValue(base))));
    }
    PaintRect(dc, 0, 0, x, h, RGB(0, 0, 0));
}

void CCaptionPainter::PaintMyCaption(WPARAM bActive, LPARAM lParam, CString appTitle)
{
    if (!lParam) {
        m_captionFont.DeleteObject();
        return;
    }
    const PAINTCAP& pc = *reinterpret_cast<const PAINTCAP*>(lParam);
    CDC& dc = *pc.m_pDC;
    int w = pc.m_szCaption.cx, h = pc.m_szCaption.cy;
    if (bActive)
        PaintGradient(dc, w, h);
    else
        PaintRect(dc, 0, 0, w, h, ::GetSysColor(COLOR_INACTIVECAPTION));
    int iconWidth = DrawIcon(pc);
    int buttonsWidth = DrawButtons(pc);
    if (!m_captionFont.m_hObject)
        CreateFonts();

    CString docTitle = GetDocTitle();
    CString title = " " + appTitle;
    if (!docTitle.IsEmpty())
        title += "  -  [" + docTitle + "]";
    CRect text(iconWidth + 2, 0, w - buttonsWidth, h);
    if (text.Width() <= 0)
        return;
    COLORREF color = ::GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    // Dark text would vanish in the black end of the gradient.
    if (bActive && GetLuminosity(color) < 90)
        color = RGB(255, 255, 255);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc.SetTextColor(color);
    CFont* oldFont = dc.SelectObject(&m_captionFont);
    dc.DrawText(title, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
}

int CCaptionPainter::DrawIcon(const PAINTCAP& pc)
{
    int cx = ::GetSystemMetrics(SM_CXSIZE), cy = ::GetSystemMetrics(SM_CYSIZE);
    HICON icon = reinterpret_cast<HICON>(::GetClassLongPtrA(m_pHookedWnd->m_hWnd, GCL_HICONSM));
    if (icon)
        ::DrawIconEx(pc.m_pDC->m_hDC, 2, 1, icon, cx - 2, cy - 2, 0, nullptr, DI_NORMAL);
    return cx;
}

int CCaptionPainter::DrawButtons(const PAINTCAP& pc)
{
    DWORD style = m_pHookedWnd->GetStyle();
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a mere nonzero test would take a plain
    // border for a caption.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return 0;
    int cx = ::GetSystemMetrics(SM_CXSIZE);
    int w = pc.m_szCaption.cx, h = pc.m_szCaption.cy;
    // Buttons two pixels narrower than SM_CXSIZE, two off the top, the
    // bottom and the right end: close at the right, the maximize (or
    // restore, or help) button two pixels left of it, minimize touching
    // that.
    CRect button(w - cx, 2, w - 2, h - 2);
    pc.m_pDC->DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    int left = button.left;
    UINT middle = 0;
    if (style & WS_MAXIMIZEBOX)
        middle = m_pHookedWnd->IsZoomed() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
    else if (m_pHookedWnd->GetExStyle() & WS_EX_CONTEXTHELP)
        middle = DFCS_CAPTIONHELP;
    if (middle) {
        button.OffsetRect(-(cx - 2) - 2, 0);
        pc.m_pDC->DrawFrameControl(&button, DFC_CAPTION, middle);
        left = button.left;
    }
    if (style & WS_MINIMIZEBOX) {
        button.OffsetRect(-(cx - 2), 0);
        pc.m_pDC->DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONMIN);
        left = button.left;
    }
    // With cx 18 and w 400, close spans 382 to 398, maximize 364 to 380 and minimize 348 to 364.
    // The result is 400 - 348 - 2 = 50, which leaves out the two pixels at the right end.
    return w - left - 2;
}

void CCaptionPainter::CreateFonts()
{
    NONCLIENTMETRICSA metrics {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_captionFont.DeleteObject();
    m_captionFont.CreateFontIndirect(&metrics.lfCaptionFont);
}

int CCaptionPainter::GetLuminosity(COLORREF color)
{
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int high = std::max({ r, g, b }), low = std::min({ r, g, b });
    // Adding 255, half of 510, rounds to the nearest value. Dark blue (0, 0, 128) gives (128 * 240
    // + 255) / 510 = 60, below the limit of 90 under which PaintMyCaption makes an active title
    // white.
    return ((high + low) * 240 + 255) / 510;
}

CString CCaptionPainter::GetDocTitle()
{
    static CString s_title;
    // Emptied first, so that an early return cannot hand back the title of an earlier call.
    s_title.Empty();
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return s_title;
    auto* mainFrame = static_cast<CFrameWnd*>(main);
    CFrameWnd* active = mainFrame->GetActiveFrame();
    // GetActiveFrame answers the frame itself when it has no active MDI child, so a
    // single-document main frame gets an empty title here.
    if (!active || active == mainFrame)
        return s_title;
    CDocument* document = active->GetActiveDocument();
    if (!document)
        return s_title;
    s_title = document->GetTitle();
    // The test for a trailing star keeps a title that already carries one, such as "a.txt*", from
    // getting a second.
    if (m_bModifiedStar && !s_title.IsEmpty() && document->IsModified() && s_title.Right(1) != "*")
        s_title += "*";
    return s_title;
}

void CCaptionPainter::UpdateFrameTitle(HWND hFrame, CString appTitle)
{
    ::SetWindowTextA(hFrame, appTitle + " " + GetDocTitle());
}
