// "Cut Away Interval": the markers of a video edit list in a report list,
// from which the user picks a run of consecutive markers. After OK the
// names of the run's first and last marker are in m_strStartMarker and
// m_strEndMarker, the start and end markers under their shown labels
// ("[Start]", "[End]"); after Cancel both are empty.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"

#include <afxcmn.h>

class CEditStream;

class CCutAwayIntervalDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 290;
    static constexpr UINT kMarkerList = 1230;
    static constexpr UINT kHint = 1231;

    CCutAwayIntervalDlg(CEditStream* stream, CWnd* pParent);
    ~CCutAwayIntervalDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString m_strStartMarker;
    CString m_strEndMarker;
    CListCtrl m_markerList;

protected:
    afx_msg void OnListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Selects every row between the first and the last selected one.
    void FillSelectedRun();

    CEditStream* m_pStream;
    bool m_bLaidOut = false;
    // Distances kept while the dialog is sized: the list's to all four
    // edges, the hint's to the right edge, the buttons' to the bottom-right
    // corner.
    CRect m_listMargins;
    int m_iHintRightMargin = 0;
    CPoint m_okFromCorner, m_cancelFromCorner;
};
