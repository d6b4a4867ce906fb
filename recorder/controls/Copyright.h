// The splash window of the program's start: a modal dialog showing one
// picture, centred on the screen above all other windows, that closes by
// itself after three seconds or at the first click anywhere on the screen.
#pragma once

#include "recorder/resources/resource.h"

#include <afxwin.h>

class CCopyright : public CDialog {
public:
    static constexpr UINT kCloseTimer = 1;
    static constexpr UINT kShowMilliseconds = 3000;

    explicit CCopyright(CWnd* pParent);
    ~CCopyright() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcDestroy();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    void Close();

    CBitmap m_bitmap;
};
