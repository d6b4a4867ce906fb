// The Video page of the recording settings: the capture area as left, top,
// width and height (typed, or taken from the full screen, a window pointed
// at, or a rectangle dragged out on the screen) and the frame rate. The area
// is shown on the screen by the area box, which the user can also move and
// resize.
#pragma once

#include "recorder/capture/RecAreaSelectionBoxDlg.h"
#include "recorder/capture/SettingsPage.h"
#include "recorder/controls/StaticWithColor.h"

#include <afxcmn.h>

#include <array>
#include <memory>

class CSettingsTabPage1 : public CSettingsPage {
public:
    static constexpr UINT IDD = 167;
    static constexpr int kX = 1010, kY = 1011, kWidth = 1014, kHeight = 1016;
    static constexpr int kXSpin = 1017, kYSpin = 1015, kWidthSpin = 1013, kHeightSpin = 1012;
    static constexpr int kFrameRates = 1033;
    static constexpr int kSelectWindow = 1036, kSelectArea = 1102, kFullScreen = 1103;
    static constexpr std::array<int, 7> kTitles { 1179, 1180, 1181, 1182, 1183, 1184, 1185 };
    static constexpr COLORREF kGroupColor = 0xd54600;
    static constexpr UINT_PTR kPickTimer = 1;
    static constexpr UINT kPickMs = 20;
    static constexpr UINT kAreaCaption = 272;

    explicit CSettingsTabPage1(CWnd* pParent = nullptr);
    ~CSettingsTabPage1() override;

    // Shows the area rectangle in the area box with the "Recording Area"
    // caption, without activation.
    void ShowArea();
    // The frame-rate list's selection, -1 for none.
    int FrameRateIndex() const;

    // The working values (the record's area and frame-rate text).
    int m_x = 0;
    int m_y = 0;
    int m_w = 320;
    int m_h = 200;
    CString m_strFrameRate;

    std::array<CSpinButtonCtrl, 4> m_spins; // x, y, width, height
    CComboBox m_frameRates;
    std::array<CStaticWithColor, 7> m_titles;
    std::unique_ptr<CRecAreaSelectionBoxDlg> m_pAreaBox;
    CRect m_rcArea;
    BOOL m_bAreaMode = FALSE;
    BOOL m_bDragging = FALSE;
    CPoint m_ptAnchor;
    // Whether the edits' focus and change handling takes their values.
    BOOL m_bActive = FALSE;
    // Set once a window was picked, until both mouse buttons are up again.
    static BOOL s_bWindowPicked;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void MakeAreaBox();
    // Reads the four edits without a message; false when one is no number
    // or out of its range.
    bool ReadEdits(int& x, int& y, int& w, int& h) const;
    void WriteEdits(const CRect& area);
    // The settings dialog (the page's parent) and the main window owning it.
    CWnd* SettingsDialog() const;
    HWND MainWindow() const;
    void EndPicking();

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEditFocus(UINT id);
    afx_msg void OnEditChange(UINT id);
    afx_msg void OnFullScreen();
    afx_msg void OnSelectWindow();
    afx_msg void OnSelectArea();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnAreaMoved(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Which picking timer 1 paces.
    enum class Picking { None, Window, Area };
    Picking m_picking = Picking::None;
};
