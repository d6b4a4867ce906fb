// The bitmap slider: the track bar's geometry and keys, our own face.
#include "recorder/controls/SliderCtrlCustom.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSliderCtrlCustom, CSliderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The bar from the track's left up to the thumb.
constexpr COLORREF kBarColour = 0xc07e30;
constexpr int kBarLeft = 12, kBarTop = 15, kBarBottom = 18;

} // namespace

CSliderCtrlCustom::~CSliderCtrlCustom()
{
    FreeBitmaps();
}

void CSliderCtrlCustom::Init(UINT trackBitmapId, UINT thumbBitmapId)
{
    m_nTrackBitmapId = trackBitmapId;
    m_nThumbBitmapId = thumbBitmapId;
}

void CSliderCtrlCustom::SetPos(int position)
{
    CSliderCtrl::SetPos(position);
    Invalidate(FALSE);
}

void CSliderCtrlCustom::PreSubclassWindow()
{
    CSliderCtrl::PreSubclassWindow();
    if (!m_nThumbBitmapId || !m_nTrackBitmapId)
        return;
    if (!m_ThumbBitmap.LoadBitmap(m_nThumbBitmapId) || !m_TrackBitmap.LoadBitmap(m_nTrackBitmapId)) {
        FreeBitmaps();
        return;
    }
    BITMAP info {};
    m_ThumbBitmap.GetBitmap(&info);
    m_nThumbWidth = info.bmWidth;
    m_nThumbHeight = info.bmHeight;
    m_TrackBitmap.GetBitmap(&info);
    m_nTrackWidth = info.bmWidth;
    m_nTrackHeight = info.bmHeight;
    m_ThumbDC.CreateCompatibleDC(nullptr);
    m_TrackDC.CreateCompatibleDC(nullptr);
    m_pOldThumb = m_ThumbDC.SelectObject(&m_ThumbBitmap);
    m_pOldTrack = m_TrackDC.SelectObject(&m_TrackBitmap);
}

void CSliderCtrlCustom::FreeBitmaps()
{
    if (m_ThumbDC.GetSafeHdc()) {
        m_ThumbDC.SelectObject(m_pOldThumb);
        m_ThumbDC.DeleteDC();
    }
    if (m_TrackDC.GetSafeHdc()) {
        m_TrackDC.SelectObject(m_pOldTrack);
        m_TrackDC.DeleteDC();
    }
    m_ThumbBitmap.DeleteObject();
    m_TrackBitmap.DeleteObject();
    m_pOldThumb = m_pOldTrack = nullptr;
}

void CSliderCtrlCustom::OnDestroy()
{
    FreeBitmaps();
    Default();
}

BOOL CSliderCtrlCustom::OnEraseBkgnd(CDC* dc)
{
    if (!m_ThumbBitmap.GetSafeHandle())
        return static_cast<BOOL>(Default());
    return TRUE;
}

void CSliderCtrlCustom::OnPaint()
{
    if (!m_ThumbBitmap.GetSafeHandle()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    int width = client.Width(), height = client.Height();
    int cap = std::min(m_nTrackWidth / 2, width / 2);
    dc.BitBlt(client.left, client.top, cap, height, &m_TrackDC, 0, 0, SRCCOPY);
    dc.BitBlt(client.right - cap, client.top, cap, height, &m_TrackDC, m_nTrackWidth - cap, 0, SRCCOPY);
    if (width > 2 * cap)
        dc.StretchBlt(client.left + cap, client.top, width - 2 * cap, height, &m_TrackDC, cap, 0, 1,
                      std::min(height, m_nTrackHeight), SRCCOPY);

    CRect thumb;
    GetThumbRect(&thumb);
    CPoint centre = thumb.CenterPoint();
    CRect bar(client.left + kBarLeft, client.top + kBarTop, centre.x, client.top + kBarBottom);
    if (bar.right > bar.left)
        dc.FillSolidRect(&bar, kBarColour);
    dc.BitBlt(centre.x - m_nThumbWidth / 2, centre.y - m_nThumbHeight / 2 + 1, m_nThumbWidth, m_nThumbHeight,
              &m_ThumbDC, 0, 0, SRCCOPY);
}

LRESULT CSliderCtrlCustom::OnMouseWheel(WPARAM wParam, LPARAM)
{
    int delta = static_cast<short>(HIWORD(wParam));
    int minimum = GetRangeMin(), maximum = GetRangeMax();
    int step = static_cast<int>(static_cast<double>(maximum - minimum) / 12000.0 * -delta);
    if (step == 0 && delta != 0)
        step = delta < 0 ? 1 : -1;
    int current = GetPos();
    int position = std::clamp(current + step, minimum, std::max(minimum, maximum));
    if (position != current) {
        SetPos(position);
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(m_hWnd));
    }
    return TRUE;
}
