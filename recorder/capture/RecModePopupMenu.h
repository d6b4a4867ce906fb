// The small popup in which the user chooses how a new recording goes into
// a project that already has one: overwriting or inserting, with sound and
// video or sound only (without sound, the two video rows alone). It opens
// with its bottom-left corner at a point, holds the mouse, and closes on
// the first click: a row picks its item, anywhere else picks none.
#pragma once

#include <afxwin.h>

#include <array>

class CRecModePopupMenu : public CDialog {
public:
    static constexpr UINT IDD = 309;
    static constexpr COLORREF kHotText = 0xbd7100;
    static constexpr COLORREF kBorder = 0x808080;
    // The row pictures: normal and highlighted, in the order of the rows
    // with sound.
    static constexpr std::array<UINT, 8> kBitmaps { 311, 312, 313, 314, 315, 318, 320, 321 };

    // audio: whether the rows with sound are offered.
    explicit CRecModePopupMenu(BOOL audio, CWnd* pParent = nullptr);
    ~CRecModePopupMenu() override;

    // Runs the popup with its bottom-left corner at (x, y) on the screen:
    // IDOK when a row was clicked, IDCANCEL otherwise.
    INT_PTR TrackAt(int x, int y);

    // 0 audio and video overwrite, 1 audio only overwrite, 3 audio and
    // video insert, 2 audio only insert; -1 for none.
    int GetChosenItem() const { return m_nChosen; }

    // The item a click at client height y picks, -1 for none.
    int ItemAt(int y) const;
    // Whether row (0 to 3, top down) is lit with the pointer at client
    // height y; the bands of neighbouring rows overlap by two pixels.
    bool RowLit(int row, int y) const;

    int m_nChosen = -1;
    BOOL m_bAudio;
    int m_x = 0;
    int m_y = 0;
    std::array<CBitmap, 8> m_bitmaps;
    // The pointer's last position in client coordinates.
    CPoint m_ptMouse { -1, -1 };

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { Close(-1, IDCANCEL); }
    void Close(int item, int result);
    int RowCount() const { return m_bAudio ? 4 : 2; }

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
