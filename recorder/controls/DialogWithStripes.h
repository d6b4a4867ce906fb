// CDialogWithStripes: a dialog base whose background is a column of
// horizontal bands, each a left-to-right gradient between its own pair of
// colours. Derived dialogs fill the two lists, one entry per band: the band's
// lower edge (pixels below the top of the client area) and its pair (the
// colour at the client area's left edge, the colour at its right edge). The
// last band always reaches the client bottom, wherever its edge lies.
#pragma once

#include <afxwin.h>

#include <utility>
#include <vector>

class CDialogWithStripes : public CDialog {
public:
    CDialogWithStripes(UINT templateId, CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);

    // Paints the bands into the client rectangle of dc's window.
    void PaintStripes(HDC dc, const RECT& client) const;

    std::vector<int> m_stripeBottoms;
    std::vector<std::pair<COLORREF, COLORREF>> m_stripeColors;

    DECLARE_MESSAGE_MAP()
};
