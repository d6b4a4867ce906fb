// The dialog base of the recorder's dialogs: one flat background colour,
// transparent static texts over it, a painted non-client frame with its own
// caption bar and close button, and a way for a transparent child dialog to
// have its area repainted by the dialog below it.
#pragma once

#include "recorder/controls/DialogLayout.h"
#include "recorder/controls/PaintedFrame.h"

#include <afxwin.h>

class CCustomBackgroundDlg : public CPaintedFrame<CDialog> {
    DECLARE_DYNAMIC(CCustomBackgroundDlg)
public:
    // The dialog's background colour, whatever the system colours are.
    static constexpr COLORREF kBackground = RGB(224, 223, 227);

    CCustomBackgroundDlg(UINT nIDTemplate, CWnd* pParent);
    ~CCustomBackgroundDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;

    // Asks for the dialog's area to be repainted; a transparent dialog asks
    // the dialog below it, climbing until one that is not transparent.
    virtual void InvalidateBackground(BOOL bErase);

    // Shows or hides through the framework; hiding has the parent repaint
    // the area a transparent dialog leaves. Answers whether the window was
    // visible before.
    BOOL ShowWindow(int nCmdShow);

    // Resizes the dialog (not moving it) so that its children fit, with
    // their left and top margins repeated on the right and at the bottom.
    BOOL ResizeToFitChildren(int cxExtra, int cyExtra);

    HBRUSH m_hBackgroundBrush = nullptr;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
