// The striped dialog base.
#include "recorder/controls/DialogWithStripes.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDialogWithStripes, CDialog)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialogWithStripes::CDialogWithStripes(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent)
{
}

void CDialogWithStripes::DoDataExchange(CDataExchange*)
{
}

void CDialogWithStripes::PaintStripes(HDC dc, const RECT& client) const
{
    // Only as many bands as both lists describe.
    size_t count = std::min(m_stripeBottoms.size(), m_stripeColors.size());
    int top = client.top;
    for (size_t i = 0; i < count; ++i) {
        int bottom = i + 1 == count ? client.bottom : client.top + m_stripeBottoms[i];
        if (bottom > top) {
            COLORREF left = m_stripeColors[i].first;
            COLORREF right = m_stripeColors[i].second;
            TRIVERTEX vertices[2] = {
                { client.left, top, static_cast<COLOR16>(GetRValue(left) << 8),
                  static_cast<COLOR16>(GetGValue(left) << 8), static_cast<COLOR16>(GetBValue(left) << 8), 0 },
                { client.right, bottom, static_cast<COLOR16>(GetRValue(right) << 8),
                  static_cast<COLOR16>(GetGValue(right) << 8), static_cast<COLOR16>(GetBValue(right) << 8), 0 },
            };
            GRADIENT_RECT mesh { 0, 1 };
            ::GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
        }
        top = std::max(top, bottom);
    }
}

BOOL CDialogWithStripes::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    PaintStripes(dc->GetSafeHdc(), client);
    return TRUE;
}

void CDialogWithStripes::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Every band spans the whole width, so a resize changes every pixel.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}
