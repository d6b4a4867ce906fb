// The flat tool bar.
#include "uiext/ToolBarEx.h"

#include "uiext/MDIFrameWnd.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CToolBarEx, CToolBar)

DWORD CToolBarEx::s_dwComCtlVersion = 0x40000;
// Shared by all bars, like the version above, and read anew by each CreateEx.
int CToolBarEx::s_nDropDownWidth = 0;

namespace {

// Packed as ReadComCtlVersion packs it, major in the high word and minor in the low: 4 and 0x47,
// which is 71.
constexpr DWORD kVersion471 = 0x40047;
constexpr UINT_PTR kHotTimer = 1;
constexpr UINT kHotPeriod = 250;
// The room the gripper takes in front of the buttons.
constexpr int kGripperHorz = 4, kGripperVert = 6;

DWORD ReadComCtlVersion()
{
    // cbSize has to be filled in before the call. Version 5.82 comes back as 0x50052; if the call
    // fails, 4.0 is assumed.
    DLLVERSIONINFO info {};
    info.cbSize = sizeof(info);
    if (CommonControlsDllGetVersion(&info) != S_OK)
        return 0x40000;
    return (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
}

int ReadDropDownWidth()
{
    HDC screen = ::GetDC(nullptr);
    // Measures one Marlett character at the height of a menu check mark. The font is taken out of
    // the DC before it is deleted, as GDI requires.
    HFONT marlett = ::CreateFontA(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0,
                                  0, 0, "Marlett");
    HGDIOBJ old = ::SelectObject(screen, marlett);
    SIZE size {};
    ::GetTextExtentPoint32A(screen, "6", 1, &size);
    ::SelectObject(screen, old);
    ::DeleteObject(marlett);
    ::ReleaseDC(nullptr, screen);
    return int(size.cx);
}

void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    // Opaque text output with no text fills the rectangle in the background colour, so no brush
    // has to be created. The DC's old background colour is put back afterwards.
    COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

// A 3D frame one pixel wide: top and left in `topLeft`, the others in
// `bottomRight`.
void Frame3D(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
    // the second colour. In a 10 x 10 frame the top covers x 0 to 8, and the right column covers x
    // 9 over the full height.
    int w = r.right - r.left, h = r.bottom - r.top;
    FillSolid(dc, RECT { r.left, r.top, r.left + w - 1, r.top + 1 }, topLeft);
    FillSolid(dc, RECT { r.left, r.top, r.left + 1, r.top + h - 1 }, topLeft);
    FillSolid(dc, RECT { r.right - 1, r.top, r.right, r.bottom }, bottomRight);
    FillSolid(dc, RECT { r.left, r.bottom - 1, r.right, r.bottom }, bottomRight);
}

} // namespace

BEGIN_MESSAGE_MAP(CToolBarEx, CToolBar)
ON_WM_PAINT()
ON_WM_SYSCOLORCHANGE()
ON_WM_NCCALCSIZE()
ON_WM_MOUSEMOVE()
ON_WM_NCPAINT()
ON_WM_TIMER()
ON_WM_CREATE()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
ON_MESSAGE(WM_SETTINGCHANGE, OnPreserveZeroBorderHelper)
END_MESSAGE_MAP()

CToolBarEx::CToolBarEx()
{
    ReadSysColors();
    LOGFONTA logfont {};
    HGDIOBJ gui = ::GetStockObject(DEFAULT_GUI_FONT);
    // If the GUI font cannot be read, the system font's description is used under another face
    // name. Either way the height is then fixed, and a width of 0 lets GDI choose one to match.
    if (!gui || ::GetObjectA(gui, sizeof(logfont), &logfont) == 0) {
        ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof(logfont), &logfont);
        lstrcpynA(logfont.lfFaceName, "MS Sans Serif", LF_FACESIZE);
        logfont.lfWeight = FW_NORMAL;
    }
    logfont.lfHeight = 6;
    logfont.lfWidth = 0;
    m_font.CreateFontIndirect(&logfont);
    CalculateOffset();
}

CToolBarEx::~CToolBarEx() = default;

void CToolBarEx::ReadSysColors()
{
    m_clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrBtnHilight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrBtnLight = ::GetSysColor(COLOR_3DLIGHT);
    // A checked button is filled with this colour, which would not stand out if it equalled the
    // face, so the highlight takes its place.
    if (m_clrBtnLight == m_clrBtnFace)
        m_clrBtnLight = m_clrBtnHilight;
}

BOOL CToolBarEx::Create(CWnd* pParent, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParent, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBarEx::CreateEx(CWnd* pParent, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // Both are read before the window exists, because OnNcCalcSize already needs the version while
    // the window is being created.
    s_dwComCtlVersion = ReadComCtlVersion();
    s_nDropDownWidth = ReadDropDownWidth();
    m_hwndParent = pParent ? pParent->GetSafeHwnd() : nullptr;
    // The framework's creation masks the bar style with CBRS_ALL and adds
    // CBRS_HIDE_INPLACE for the frame's standard tool bar.
    if (!CToolBar::CreateEx(pParent, dwCtrlStyle, dwStyle, rcBorders, nID))
        return FALSE;
    CalculateOffset();
    return TRUE;
}

int CToolBarEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CToolBarEx::CalculateOffset()
{
    // Centres the picture: a 23 x 22 button with a 16 x 15 image gives 3,3. As soon as one button
    // has text, the picture moves up to the top border to make room for captions. Must be called
    // again whenever a size changes or the first text comes or the last one goes.
    m_ptImageOffset.x = (m_sizeButton.cx - m_sizeImage.cx) / 2;
    m_ptImageOffset.y = HasButtonText() ? m_cyTopBorder : (m_sizeButton.cy - m_sizeImage.cy) / 2;
}

BOOL CToolBarEx::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!CToolBar::SetButtons(lpIDArray, nIDCount))
        return FALSE;
    int width = (GetStyle() & TBSTYLE_FLAT) || s_dwComCtlVersion == kVersion471 ? 6 : 8;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    for (int i = 0; i < nIDCount; ++i) {
        // An id of 0 marks a separator.
        if (lpIDArray[i] != 0)
            continue;
        TBBUTTONINFOA info { sizeof(info), TBIF_BYINDEX | TBIF_SIZE };
        info.cx = WORD(width);
        ctrl.SetButtonInfo(i, &info);
        // For a separator, iBitmap holds the width. If the width just set did not take, it is set
        // again through the framework. Both widths, 6 and 8, stay within the limit up to which
        // OnPaint draws a line.
        TBBUTTON b {};
        ctrl.GetButton(i, &b);
        if (b.iBitmap != width)
            SetButtonInfo(i, 0, BTNS_SEP, width);
    }
    return TRUE;
}

BOOL CToolBarEx::LoadToolBar(LPCSTR lpszResourceName)
{
    HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC found = ::FindResourceA(module, lpszResourceName, RT_TOOLBAR);
    if (!found)
        return FALSE;
    const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(module, found)));
    DWORD bytes = ::SizeofResource(module, found);
    // Version 1, image width and height, item count, then the items.
    if (!words || bytes < 8 || words[0] != 1 || words[1] == 0 || words[2] == 0 || bytes < 8 + 2 * DWORD(words[3]))
        return FALSE;
    // The resource was checked to hold 8 + 2 x count bytes, 28 for ten items, so the ids can be
    // read without running past its end.
    int width = words[1], height = words[2], count = words[3];
    std::vector<UINT> ids(words + 4, words + 4 + count);
    HINSTANCE bitmaps = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    HBITMAP bitmap
        = static_cast<HBITMAP>(::LoadImageA(bitmaps, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return FALSE;
    // From here on the bitmap is owned by this method, and each way out has to delete it.
    if (!SetButtons(ids.data(), count)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    // Seven pixels more than the picture each way, so 16 x 15 gives a 23 x 22 button. The
    // framework passes both sizes on as messages, which SizeMessage handles.
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    // Light grey is the face of the pictures: it shows in the face colour.
    BITMAP info {};
    ::GetObjectA(bitmap, sizeof(info), &info);
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = info.bmWidth;
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits each DWORD is one pixel and rows have no padding, so the pixels can be walked as
    // one flat array. The same header is used to write them back, which keeps the row order
    // consistent.
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(size_t(info.bmWidth) * size_t(std::max<LONG>(info.bmHeight, 0)));
    HDC screen = ::GetDC(nullptr);
    if (!pixels.empty() && ::GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS)) {
        COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // A DIB pixel has red in the high colour byte while a COLORREF has it in the low one, so
        // the components are swapped: RGB(212, 208, 200) becomes 0xD4D0C8. The comparison below
        // masks off the unused top byte.
        DWORD faceQuad = (DWORD(GetRValue(face)) << 16) | (DWORD(GetGValue(face)) << 8) | GetBValue(face);
        for (DWORD& p : pixels)
            if ((p & 0xFFFFFF) == 0xC0C0C0)
                p = faceQuad;
        ::SetDIBits(screen, bitmap, 0, UINT(info.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
    }
    ::ReleaseDC(nullptr, screen);
    // Separators have no picture in the strip, so just the nonzero ids are counted.
    int images = 0;
    for (UINT id : ids)
        images += id ? 1 : 0;
    // With a null instance, the second field is taken as a bitmap handle instead of a resource id.
    TBADDBITMAP add { nullptr, reinterpret_cast<UINT_PTR>(bitmap) };
    LRESULT first = SendMessage(TB_ADDBITMAP, WPARAM(images), reinterpret_cast<LPARAM>(&add));
    ::DeleteObject(bitmap);
    CalculateOffset();
    return first >= 0;
}

void CToolBarEx::SetFlatLook(BOOL bFlat)
{
    if (bFlat == m_bFlatLook)
        return;
    m_bFlatLook = bFlat;
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so that OnNcCalcSize adds or
    // removes the gripper's room for the new look.
    if (m_hWnd) {
        Invalidate();
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CToolBarEx::SetButtonText(int nIndex, LPCSTR lpszText)
{
    // Before the window exists there is no button count to compare with, so texts for any index
    // from 0 up can be set in advance.
    if (nIndex < 0 || (m_hWnd && nIndex >= GetToolBarCtrl().GetButtonCount()))
        return FALSE;
    // An empty or null text removes the entry instead of storing a blank one. HasButtonText looks
    // only at whether the map is empty, so a blank entry would keep the pictures in their raised
    // position.
    if (lpszText && *lpszText)
        m_texts[nIndex] = lpszText;
    else
        m_texts.erase(nIndex);
    CalculateOffset();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

CString CToolBarEx::GetButtonText(int nIndex) const
{
    // Looks up without inserting; an entry created by reading would make HasButtonText true.
    auto found = m_texts.find(nIndex);
    return found == m_texts.end() ? CString() : found->second;
}

BOOL CToolBarEx::HasButtonText() const
{
    return !m_texts.empty();
}

void CToolBarEx::GetSizes(CSize& sizeButton, CSize& sizeImage) const
{
    sizeButton = m_sizeButton;
    sizeImage = m_sizeImage;
}

CWnd* CToolBarEx::GetParentFrame() const
{
    // Gives the bar itself while it has a window, and null before that.
    return m_hWnd ? const_cast<CToolBarEx*>(this) : nullptr;
}

// The framework tool bar's sizes, with the gripper's room in front of the
// buttons of a docked bar.
CSize CToolBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CToolBar::CalcFixedLayout(bStretch, bHorz);
    if (m_bFlatLook && !IsFloating()) {
        // The same amounts by which OnNcCalcSize moves the client area, so the last button is not
        // cut off. A stretched bar keeps the framework's size.
        if (bHorz && !bStretch)
            size.cx += kGripperHorz;
        else if (!bHorz && !bStretch)
            size.cy += kGripperVert;
    }
    return size;
}

CSize CToolBarEx::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // Docked bars, and bars without dynamic sizing, go through CalcFixedLayout above and so get
    // the gripper's room. A dock flag decides the orientation; without one, LM_HORZ does.
    if ((dwMode & (LM_HORZDOCK | LM_VERTDOCK)) || !(m_dwStyle & CBRS_SIZE_DYNAMIC))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0,
                               (dwMode & LM_HORZDOCK)       ? TRUE
                                   : (dwMode & LM_VERTDOCK) ? FALSE
                                                            : (dwMode & LM_HORZ) != 0);
    return CToolBar::CalcDynamicLayout(nLength, dwMode);
}

void CToolBarEx::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    CRect rect(params->rgrc[0]);
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // The framework's inside borders, without its own gripper.
    CRect inside(0, 0, 0, 0);
    // Starting from an empty rectangle, the results are signed insets: left and top come out
    // positive, right and bottom negative. That is why all four are added.
    CControlBar::CalcInsideRect(inside, horz || IsFloating());
    rect.left += inside.left;
    rect.top += inside.top;
    rect.right += inside.right;
    rect.bottom += inside.bottom;
    if (s_dwComCtlVersion < kVersion471) {
        rect.top -= 2;
        rect.bottom -= 2;
    }
    // Moves the client area without shrinking it; the extra length comes from CalcFixedLayout.
    if (m_bFlatLook && !IsFloating()) {
        if (horz)
            rect.OffsetRect(kGripperHorz, 0);
        else
            rect.OffsetRect(0, kGripperVert);
    }
    // A very small window could turn the rectangle inside out, so width and height are held at 0
    // or more.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    params->rgrc[0] = rect;
}

// Flat: the framework's borders without its gripper, then the bar's own
// gripper (none when floating).
void CToolBarEx::OnNcPaint()
{
    if (!m_bFlatLook) {
        CToolBar::OnNcPaint();
        return;
    }
    DWORD style = m_dwStyle;
    // The gripper bit is off just during the base call, so the framework draws its borders without
    // a gripper, and is restored before anything else reads the style.
    m_dwStyle &= ~CBRS_GRIPPER;
    CControlBar::OnNcPaint();
    m_dwStyle = style;
    if (!IsFloating()) {
        CWindowDC dc(this);
        DrawGripper(&dc);
    }
}

// Two raised strips, 3 pixels each, along the bar's leading edge.
void CToolBarEx::DrawGripper(CDC* pDC)
{
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    // The inset of 4 puts the two strips of a horizontal bar at x 4 to 6 and 7 to 9.
    window.DeflateRect(4, 4);
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CRect strip = horz ? CRect(window.left, window.top, window.left + 3, window.bottom)
                       : CRect(window.left, window.top, window.right, window.top + 3);
    for (int i = 0; i < 2; ++i) {
        Frame3D(pDC->GetSafeHdc(), strip, m_clrBtnHilight, m_clrBtnShadow);
        strip.OffsetRect(horz ? 3 : 0, horz ? 0 : 3);
    }
}

void CToolBarEx::DrawSeparator(CDC* pDC, const CRect& rect, bool horz)
{
    HDC dc = pDC->GetSafeHdc();
    // Here horz is the bar's direction, so the line itself runs the other way. A separator from 40
    // to 46 gets its shadow at x 42 and its highlight at 43. On a vertical bar the line spans a
    // button's width from the client's left edge, whatever the separator's own width.
    if (horz) {
        int x = (rect.left + rect.right) / 2 - 1;
        FillSolid(dc, RECT { x, rect.top, x + 1, rect.bottom }, m_clrBtnShadow);
        FillSolid(dc, RECT { x + 1, rect.top, x + 2, rect.bottom }, m_clrBtnHilight);
    } else {
        int y = (rect.top + rect.bottom) / 2 - 1;
        CRect client;
        GetClientRect(&client);
        int right = client.left + m_sizeButton.cx;
        FillSolid(dc, RECT { client.left, y, right, y + 1 }, m_clrBtnShadow);
        FillSolid(dc, RECT { client.left, y + 1, right, y + 2 }, m_clrBtnHilight);
    }
}

LRESULT CToolBarEx::SendCustomDraw(DWORD stage, HDC dc, const RECT& rect, DWORD_PTR item, UINT state)
{
    // The parent given at creation is preferred, and the window's current parent is used when
    // there was none.
    HWND parent = m_hwndParent ? m_hwndParent : ::GetParent(m_hWnd);
    if (!parent)
        return 0;
    NMTBCUSTOMDRAW draw {};
    draw.nmcd.hdr.hwndFrom = m_hWnd;
    draw.nmcd.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = rect;
    draw.nmcd.dwItemSpec = item;
    draw.nmcd.uItemState = state;
    return ::SendMessageA(parent, WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
}

void CToolBarEx::OnPaint()
{
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    HIMAGELIST images = ctrl.GetImageList();
    // Decided before the CPaintDC is made: that would validate the update region and leave the
    // base class nothing to paint.
    if (!m_bFlatLook || !images) {
        CToolBar::OnPaint();
        return;
    }
    CPaintDC paint(this);
    CDC* pDC = &paint;
    CRect client;
    GetClientRect(&client);
    // Selected once for the whole pass; DrawButton writes its captions in whatever font the DC
    // holds.
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), m_font.GetSafeHandle());
    SendCustomDraw(CDDS_PREPAINT, pDC->GetSafeHdc(), client, 0, 0);
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || IsFloating();
    int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        ctrl.GetButton(i, &b);
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        CRect r;
        ctrl.GetItemRect(i, &r);
        if (!pDC->RectVisible(&r))
            continue;
        if (b.fsStyle & BTNS_SEP) {
            // On a floating bar, a separator that ends a row shows no line.
            if (IsFloating() && (b.fsState & TBSTATE_WRAP))
                continue;
            FillSolid(pDC->GetSafeHdc(), r, m_clrBtnFace);
            // Wider separators are filled with the face colour and otherwise left blank.
            if (r.Width() <= 8)
                DrawSeparator(pDC, r, horz);
            continue;
        }
        UINT state = 0;
        if (!(b.fsState & TBSTATE_ENABLED))
            state |= CDIS_DISABLED;
        if (b.fsState & TBSTATE_CHECKED)
            state |= CDIS_CHECKED;
        if (b.fsState & TBSTATE_PRESSED)
            state |= CDIS_SELECTED;
        // The hot state comes from the bar's own tracking in OnMouseMove and OnTimer, not from the
        // control's button state.
        if (i == m_nLastHit)
            state |= CDIS_HOT;
        SendCustomDraw(CDDS_ITEMPREPAINT, pDC->GetSafeHdc(), r, DWORD_PTR(b.idCommand), state);
        DrawButton(pDC, images, i, b, r);
        SendCustomDraw(CDDS_ITEMPOSTPAINT, pDC->GetSafeHdc(), r, DWORD_PTR(b.idCommand), state);
    }
    SendCustomDraw(CDDS_POSTPAINT, pDC->GetSafeHdc(), client, 0, 0);
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

void CToolBarEx::DrawButton(CDC* pDC, HIMAGELIST images, int nIndex, const TBBUTTON& b, const CRect& r)
{
    HDC dc = pDC->GetSafeHdc();
    bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
    bool down = (b.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
    bool hot = nIndex == m_nLastHit;
    // A checked or pressed button is filled with the light colour unless the mouse is over it.
    FillSolid(dc, r, down && !hot ? m_clrBtnLight : m_clrBtnFace);
    if (enabled && hot && !down)
        Frame3D(dc, r, m_clrBtnHilight, m_clrBtnShadow);
    if (down) {
        Frame3D(dc, r, m_clrBtnShadow, m_clrBtnHilight);
        // A ring in the face colour between the sunken frame and the light fill.
        if (!hot) {
            CRect inner(r);
            inner.DeflateRect(1, 1);
            Frame3D(dc, inner, m_clrBtnFace, m_clrBtnFace);
        }
    }
    // Moves the picture and caption one pixel right and down while the button is down. A 16-pixel
    // picture in a 23-pixel button at x 30 starts at 33, or at 34 when down.
    int shift = down ? 1 : 0;
    int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + shift;
    int y = r.top + m_ptImageOffset.y + shift;
    ::ImageList_Draw(images, b.iBitmap, dc, x, y, ILD_TRANSPARENT);
    CString text = GetButtonText(nIndex);
    if (!text.IsEmpty()) {
        RECT area { r.left + 3 + shift, r.top + m_ptImageOffset.y + m_sizeImage.cy + 1 + shift, r.right - 3 + shift,
                    r.bottom - 3 + shift };
        int mode = ::SetBkMode(dc, TRANSPARENT);
        COLORREF color = ::SetTextColor(dc, RGB(0, 0, 0));
        ::DrawTextA(dc, text, text.GetLength(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        ::SetTextColor(dc, color);
        ::SetBkMode(dc, mode);
    }
    // Must come last, since it reads the finished picture and caption back from the DC as its
    // source.
    if (!enabled)
        DrawDisabledButton(pDC, r);
}

// The button's pixels as a mask (ink wherever the face or highlight colour
// is not), stamped in the highlight colour one pixel right and down, then
// in the shadow colour; ROP 0x00E20746 paints the brush where the mask is
// set and keeps the destination elsewhere.
void CToolBarEx::DrawDisabledButton(CDC* pDC, const CRect& rect)
{
    HDC dc = pDC->GetSafeHdc();
    int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    HDC colour = ::CreateCompatibleDC(dc);
    HBITMAP copy = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ oldCopy = ::SelectObject(colour, copy);
    ::BitBlt(colour, 0, 0, w, h, dc, rect.left, rect.top, SRCCOPY);
    // Copying colour to monochrome sets a bit where the pixel equals the source DC's background
    // colour. The first copy marks the face, the second adds the highlight by OR, and the
    // inversion leaves the ink set.
    HDC mono = ::CreateCompatibleDC(dc);
    HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldMask = ::SelectObject(mono, mask);
    ::SetBkColor(colour, m_clrBtnFace);
    ::BitBlt(mono, 0, 0, w, h, colour, 0, 0, SRCCOPY);
    ::SetBkColor(colour, m_clrBtnHilight);
    ::BitBlt(mono, 0, 0, w, h, colour, 0, 0, SRCPAINT);
    // Set where the picture is.
    ::PatBlt(mono, 0, 0, w, h, DSTINVERT);

    FillSolid(dc, rect, m_clrBtnFace);
    // When a monochrome bitmap is copied to a colour DC, 0 bits take the text colour and 1 bits
    // the background colour. Black and white are therefore needed for the raster operation to see
    // a true mask.
    COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
    // The highlight is stamped first so that the shadow covers it where they overlap, leaving a
    // light rim at the lower right. Its size of w - 1 by h - 1 keeps the offset stamp inside the
    // button.
    HBRUSH highlight = ::CreateSolidBrush(m_clrBtnHilight);
    HBRUSH shadow = ::CreateSolidBrush(m_clrBtnShadow);
    HGDIOBJ oldBrush = ::SelectObject(dc, highlight);
    ::BitBlt(dc, rect.left + 1, rect.top + 1, w - 1, h - 1, mono, 0, 0, 0x00E20746);
    ::SelectObject(dc, shadow);
    ::BitBlt(dc, rect.left, rect.top, w, h, mono, 0, 0, 0x00E20746);
    ::SelectObject(dc, oldBrush);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBk);
    ::DeleteObject(highlight);
    ::DeleteObject(shadow);
    ::SelectObject(mono, oldMask);
    ::DeleteObject(mask);
    ::DeleteDC(mono);
    ::SelectObject(colour, oldCopy);
    ::DeleteObject(copy);
    ::DeleteDC(colour);
}

void CToolBarEx::OnSysColorChange()
{
    ReadSysColors();
    Default();
    Invalidate();
}

int CToolBarEx::HitButton(CPoint point) const
{
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        ctrl.GetButton(i, &b);
        // Separators and hidden or disabled buttons are passed over, so they never become hot.
        if ((b.fsStyle & BTNS_SEP) || (b.fsState & TBSTATE_HIDDEN) || !(b.fsState & TBSTATE_ENABLED))
            continue;
        CRect r;
        if (ctrl.GetItemRect(i, &r) && r.PtInRect(point))
            return i;
    }
    return -1;
}

void CToolBarEx::InvalidateButton(int nIndex)
{
    // Lets callers pass -1, the value for no button, without testing it first.
    if (nIndex < 0)
        return;
    CRect r;
    if (GetToolBarCtrl().GetItemRect(nIndex, &r))
        InvalidateRect(&r, FALSE);
}

void CToolBarEx::OnMouseMove(UINT, CPoint point)
{
    if (m_bFlatLook) {
        int hit = HitButton(point);
        if (hit != m_nLastHit) {
            // Both the button left and the one entered need repainting, as each changes its frame.
            InvalidateButton(m_nLastHit);
            InvalidateButton(hit);
            m_nLastHit = hit;
        }
        // Restarted at each move, so the first check comes 250 ms after the mouse last moved over
        // the bar.
        if (m_nTimer)
            KillTimer(m_nTimer);
        m_nTimer = SetTimer(kHotTimer, kHotPeriod, nullptr);
    }
    Default();
}

void CToolBarEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHotTimer) {
        Default();
        return;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The mouse is not captured, so leaving the bar sends no move; this poll notices it instead.
    // While the cursor is over the bar the timer keeps running, and once it is elsewhere the hot
    // button is cleared and the timer stopped.
    if (::WindowFromPoint(cursor) == m_hWnd)
        return;
    InvalidateButton(m_nLastHit);
    m_nLastHit = -1;
    KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CToolBarEx::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // When docking is not allowed the double click is dropped, and the framework's docking toggle
    // is not reached.
    if (HalvexMainFrameCanDock())
        CToolBar::OnLButtonDblClk(nFlags, point);
}

void CToolBarEx::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!m_bFlatLook) {
        CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        return;
    }
    int count = GetToolBarCtrl().GetButtonCount();
    // The styles, which include the checked and enabled states, are noted before the framework's
    // update and compared after it, so that just the buttons that changed are repainted.
    m_arrStyles.resize(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        m_arrStyles[size_t(i)] = GetButtonStyle(i);
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    for (int i = 0; i < count; ++i)
        if (GetButtonStyle(i) != m_arrStyles[size_t(i)])
            InvalidateButton(i);
}

// The control handles the size messages as the newer controls do, flat and
// transparent, and the bar keeps a size it took.
LRESULT CToolBarEx::SizeMessage(CSize* stored)
{
    // Supplies the lParam, which the handlers do not pass on.
    const MSG* msg = AfxGetCurrentMessage();
    DWORD style = GetStyle();
    bool wrap = s_dwComCtlVersion >= kVersion471;
    // The extra style bits are present only while the control handles the message; the original
    // style goes back straight afterwards.
    if (wrap)
        ::SetWindowLongA(m_hWnd, GWL_STYLE, LONG(style | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT));
    LRESULT result = Default();
    if (wrap)
        ::SetWindowLongA(m_hWnd, GWL_STYLE, LONG(style));
    // A size the control refused is not stored. The low word is the width and the high word the
    // height, so 0x00160017 means 23 x 22.
    if (result && stored) {
        *stored = CSize(LOWORD(msg->lParam), HIWORD(msg->lParam));
        CalculateOffset();
    }
    return result;
}

LRESULT CToolBarEx::OnSetButtonSize(WPARAM, LPARAM)
{
    return SizeMessage(&m_sizeButton);
}

LRESULT CToolBarEx::OnSetBitmapSize(WPARAM, LPARAM)
{
    return SizeMessage(&m_sizeImage);
}

LRESULT CToolBarEx::OnPreserveZeroBorderHelper(WPARAM, LPARAM)
{
    // No size travels with this message, so null is passed and nothing is stored.
    return SizeMessage(nullptr);
}
