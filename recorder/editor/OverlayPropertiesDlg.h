// "Properties" of one overlay (a picture, a callout or a video clip): a
// property list on two pages, "General" and "Text", under the painted tab
// strip. Every change is applied to the overlay at once and the main window
// asked to redraw the frame (0x8003, 0, -1); closing in any way keeps what
// was applied. Only the display duration goes back to the caller, who
// applies it to the overlay track: -1.0 means to the end of the recording.
#pragma once

#include "recorder/controls/PropertyListDialog.h"
#include "recorder/editor/PropertyPages.h"
#include "recorder/overlays/Overlay.h"
#include "uiext/TabCtrlCustom.h"

class CGraphicsOverlay;
class CVideoClipOverlay;

class COverlayPropertiesDlg : public CPropertyListDialog {
public:
    static constexpr UINT IDD = 328;
    static constexpr UINT kTabs = 1168;
    static constexpr UINT kClose = 1102;
    static constexpr UINT kRedrawFrame = 0x8003;
    // The duration a row shows when the overlay lasts to the end.
    static constexpr double kDefaultSeconds = 5.0;
    enum Page { kGeneralPage = 0, kTextPage = 1 };

    // `duration` is the caller's, in seconds (-1.0: to the end).
    COverlayPropertiesDlg(IOverlay* overlay, double* duration, CWnd* pParent);
    ~COverlayPropertiesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override { Finish(IDOK); }
    void OnCancel() override { Finish(IDCANCEL); }
    void OnPropertyChanged() override;

    // The rows of a page, rebuilt from the members.
    void ShowPage(int page);
    int CurrentPage() const { return m_page; }
    bool HasTextTab() const { return m_bTextTab; }

    // Orientation and angle of the eight turns of a shape; any other
    // orientation reads 0, and an angle not in the table gives -1.
    static int AngleFromOrientation(int orientation);
    static int OrientationFromAngle(int angle);

    IOverlay* m_pOverlay;
    double* m_pdDuration;
    int m_bDisplayToEnd = 0;
    // What the "Duration" row shows and edits.
    double m_dShownDuration = kDefaultSeconds;
    COLORREF m_lineColor = 0;
    int m_iLineWidth = 0;
    int m_bShowFill = 1;
    COLORREF m_fillColor1 = 0;
    COLORREF m_fillColor2 = 0;
    int m_iRotation = 0;
    int m_bLoop = 0;
    int m_iTransparency = 0;
    int m_bFade = 0;
    int m_bGrayOut = 0;
    int m_iSyncFrames = 0;
    CString m_strText;
    CString m_strFontName;
    int m_iTextFontSize = 0;
    CString m_strFontSize;
    int m_iFontStyle = 0;
    CString m_strFontStyle;
    COLORREF m_textColor = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
    afx_msg void OnCloseButton() { Finish(IDOK); }
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void BuildGeneralPage();
    void BuildTextPage();
    void Apply();
    void Finish(int result);
    // The overlay as a shape, or null.
    CGraphicsOverlay* Shape() const;
    // The overlay as a video clip with sound, or null.
    CVideoClipOverlay* ClipWithSound() const;

    CTabCtrlCustom m_tabs;
    int m_page = kGeneralPage;
    bool m_bTextTab = true;
    property_pages::CloseButtonPlace m_closePlace;
};
