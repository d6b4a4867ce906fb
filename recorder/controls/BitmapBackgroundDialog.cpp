#include "recorder/controls/BitmapBackgroundDialog.h"

BEGIN_MESSAGE_MAP(CBitmapBackgroundDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CBitmapBackgroundDialog::CBitmapBackgroundDialog(UINT nIDTemplate, CWnd* pParent, UINT nFirstBitmap)
    : CDialog(nIDTemplate, pParent)
    , m_nFirstBitmap(nFirstBitmap)
{
}

CBitmapBackgroundDialog::~CBitmapBackgroundDialog()
{
    for (int i = 0; i < 4; ++i) {
        if (!m_pMemDCs[i])
            continue;
        m_pMemDCs[i]->SelectObject(m_pOldBitmaps[i]);
        m_pMemDCs[i]->DeleteDC();
        delete m_pMemDCs[i];
    }
    for (CBitmap* bitmap : m_pBitmaps)
        delete bitmap;
}

void CBitmapBackgroundDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CBitmapBackgroundDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetUpPictures();
    return TRUE;
}

void CBitmapBackgroundDialog::SetUpPictures()
{
    int loaded = 0;
    for (; loaded < 4; ++loaded) {
        auto* bitmap = new CBitmap;
        if (!bitmap->LoadBitmap(m_nFirstBitmap + UINT(loaded))) {
            delete bitmap;
            break;
        }
        BITMAP info {};
        bitmap->GetBitmap(&info);
        m_pBitmaps[loaded] = bitmap;
        m_w[loaded] = info.bmWidth;
        m_h[loaded] = info.bmHeight;
    }
    CClientDC display(nullptr);
    for (int i = 0; i < loaded; ++i) {
        auto* memory = new CDC;
        if (!memory->CreateCompatibleDC(&display)) {
            delete memory;
            break;
        }
        m_pOldBitmaps[i] = memory->SelectObject(m_pBitmaps[i]);
        m_pMemDCs[i] = memory;
    }
}

bool CBitmapBackgroundDialog::Ready() const
{
    for (CDC* memory : m_pMemDCs)
        if (!memory)
            return false;
    return true;
}

BOOL CBitmapBackgroundDialog::OnEraseBkgnd(CDC* pDC)
{
    // The pictures cover the borders and the children the middle; without
    // the pictures the dialog is erased as any other.
    if (!Ready())
        return CDialog::OnEraseBkgnd(pDC);
    return TRUE;
}

void CBitmapBackgroundDialog::OnPaint()
{
    if (!Ready()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // A border whose length comes out empty or negative (the corners meet or
    // overlap) is left out rather than drawn mirrored over a corner.
    auto stretch = [&dc](int x, int y, int cx, int cy, CDC* source, int xs, int ys, int cxs, int cys) {
        if (cx > 0 && cy > 0)
            dc.StretchBlt(x, y, cx, cy, source, xs, ys, cxs, cys, SRCCOPY);
    };
    const int w0 = m_w[0], h0 = m_h[0], w1 = m_w[1], h1 = m_h[1];
    const int w2 = m_w[2], h2 = m_h[2], w3 = m_w[3], h3 = m_h[3];
    if (r.Height() > w2) {
        dc.BitBlt(r.left, r.top, w0, h0, m_pMemDCs[0], 0, 0, SRCCOPY);
        dc.BitBlt(r.right - w1, r.top, w1, h1, m_pMemDCs[1], 0, 0, SRCCOPY);
        dc.BitBlt(r.left, r.bottom - h2, w2, h2, m_pMemDCs[2], 0, 0, SRCCOPY);
        dc.BitBlt(r.right - w3, r.bottom - h3, w3, h3, m_pMemDCs[3], 0, 0, SRCCOPY);
        stretch(r.left + w0, r.top, r.right - w1 - w0, h0, m_pMemDCs[0], w0 - 1, 0, 1, h0);
        stretch(r.left + w2, r.bottom - h2, r.right - w3 - w2, h2, m_pMemDCs[2], w2 - 1, 0, 1, h2);
        stretch(r.left, r.top + h0, r.left + w0, r.bottom - h2 - h0, m_pMemDCs[0], 0, h0 - 1, w0, 1);
        stretch(r.right - w1, r.top + h1, w1, r.bottom - h3 - h1, m_pMemDCs[1], 0, h1 - 1, w1, 1);
    } else {
        dc.BitBlt(r.left, r.bottom - h2, w2, h2, m_pMemDCs[2], 0, 0, SRCCOPY);
        dc.BitBlt(r.right - w3, r.bottom - h3, w3, h3, m_pMemDCs[3], 0, 0, SRCCOPY);
        stretch(r.left + w2, r.bottom - h2, r.right - w3 - w2, h2, m_pMemDCs[2], w2 - 1, 0, 1, h2);
    }
}
