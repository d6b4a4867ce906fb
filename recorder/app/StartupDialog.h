// The start-up chooser: a borderless picture with three spots (a new
// project, open a project, open a recent project), the list of up to four
// recent projects and a "Do not show this dialog again" box. It does no work
// itself: the choice goes to the main window as the File menu's command,
// posted just before the dialog ends with IDOK. Enter and Escape close it
// without a choice.
#pragma once

#include "recorder/controls/StaticWithColor.h"

#include <afxwin.h>

class CStartupDialog : public CDialog {
public:
    static constexpr UINT IDD = 221;
    // The commands the spots post: New, Open Project and the first recent
    // project (57617 to 57620 for the four entries).
    static constexpr UINT kNewCommand = 57600;
    static constexpr UINT kOpenCommand = 210;
    static constexpr UINT kFirstRecentCommand = 57617;
    static constexpr UINT kLastRecentCommand = 57631;
    static constexpr int kRecentEntries = 4;
    static constexpr int kSpots = 3;

    struct Spot {
        UINT bitmapId = 0;
        CBitmap bitmap;
        CRect rect;
        bool enabled = true;
        bool hovered = false;
        bool pressed = false;
    };

    explicit CStartupDialog(CWnd* pParent = nullptr);
    ~CStartupDialog() override;

    BOOL OnInitDialog() override;

    const Spot& GetSpot(int index) const { return m_spots[index]; }
    int GetRecentCount() const { return m_nRecentCount; }
    UINT GetChosenRecentCommand() const { return m_nChosenRecent; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRecentSelChange();
    afx_msg void OnRecentDblClk();
    afx_msg void OnDoNotShowAgain();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    // Posts the command to the application's main window and ends the
    // dialog with IDOK.
    void Choose(UINT command);
    void FillRecentList();
    void PlaceControls();

    CFont m_font;
    CFont m_titleFont;
    CBitmap m_background;
    CSize m_backgroundSize;
    Spot m_spots[kSpots];
    int m_nRecentCount = 0;
    UINT m_nChosenRecent = 0;
    CListBox m_recentList;
    CButton m_doNotShow;
    CStaticWithColor m_doNotShowLabel;
    CStaticWithColor m_captions[kSpots];
    CStaticWithColor m_title;
};
