// "Properties" of a still image: the colour, picture, duration and text of a
// generated still-image stream and the overlay it owns, on two pages of a
// property list. Every change is applied at once and the main window asked
// to redraw the frame (0x8003, 0, -1); closing in any way applies once more
// and keeps everything.
#pragma once

#include "recorder/controls/PropertyListDialog.h"
#include "recorder/editor/PropertyPages.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/Overlay.h"
#include "uiext/TabCtrlCustom.h"

class CSolidBackgroundStreamPropertiesDlg : public CPropertyListDialog {
public:
    static constexpr UINT IDD = 338;
    static constexpr UINT kTabs = 1168;
    static constexpr UINT kClose = 1102;
    static constexpr UINT kRedrawFrame = 0x8003;
    static constexpr int kMaxSeconds = 9999;
    enum Page { kGeneralPage = 0, kTextPage = 1 };

    CSolidBackgroundStreamPropertiesDlg(CSolidBackgroundStream* stream, IOverlay* overlay, CWnd* pParent);
    ~CSolidBackgroundStreamPropertiesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override { Finish(); }
    void OnCancel() override { Finish(); }
    void OnPropertyChanged() override;

    // The rows of a page, rebuilt from the members.
    void ShowPage(int page);
    int CurrentPage() const { return m_page; }

    CSolidBackgroundStream* m_pStream;
    IOverlay* m_pOverlay;
    COLORREF m_color = 0;
    int m_bShowImage = 0;
    CString m_strImageFile;
    int m_iDuration = 0;
    CString m_strText;
    CString m_strFont;
    int m_iFontSize = 0;
    CString m_strFontSize;
    int m_iFontStyle = 0;
    CString m_strFontStyle;
    COLORREF m_textColor = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
    afx_msg void OnCloseButton() { Finish(); }
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Apply();
    void Finish();
    CSize FrameSize() const;

    CTabCtrlCustom m_tabs;
    int m_page = kTextPage;
    property_pages::CloseButtonPlace m_closePlace;
};
