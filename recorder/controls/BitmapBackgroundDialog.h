// The main window's dialog base: its client area is painted from four corner
// pictures, and the borders between them are filled by stretching the last
// column or row of a corner, so that the window can be resized without
// distorting the decorated corners. A window lower than the bottom-left
// picture is wide shows only the bottom pair.
#pragma once

#include "recorder/resources/resource.h"

#include <afxwin.h>

class CBitmapBackgroundDialog : public CDialog {
public:
    // The corner pictures: top-left, top-right, bottom-left, bottom-right.
    static constexpr UINT kTopLeft = IDB_BACK_TOP_LEFT;

    // `nFirstBitmap` names the top-left picture; the other three follow it.
    CBitmapBackgroundDialog(UINT nIDTemplate, CWnd* pParent, UINT nFirstBitmap = kTopLeft);
    ~CBitmapBackgroundDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // Loads the pictures and selects each into a memory context; stops at
    // the first that does not load.
    void SetUpPictures();
    bool Ready() const;

    UINT m_nFirstBitmap;
    CBitmap* m_pBitmaps[4] = {};
    CBitmap* m_pOldBitmaps[4] = {};
    CDC* m_pMemDCs[4] = {};
    int m_w[4] = {}, m_h[4] = {};
};
