// The webcam settings dialog: finds a camera driver (indexes 0 to 9), shows
// its live preview, offers the driver's source and format dialogs and the
// options of the clip, and on Insert hands its connected capture window to
// the main window (message 0x800E). Modeless; it deletes itself when it
// closes and clears the owner's slot that held it.
#pragma once

#include "recorder/controls/ButtonCustom.h"
#include "recorder/controls/ColorPickButton.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "uiext/NewIconButton.h"

#include <afxwin.h>
#include <vfw.h>

class CWebCamSettingsDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 292;
    // The capture window's control id.
    static constexpr int kCaptureWindowId = 6543;
    static constexpr UINT kPreviewRateMs = 20;
    static constexpr DWORD kHelpTopic = 9;
    static constexpr UINT kHelpIcon = 457;
    static constexpr const char* kImageFilter = "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png||";
    // The blue of the two headings.
    static constexpr COLORREF kHeadingColour = RGB(0, 70, 213);
    // Posted to itself: the window goes once the handler that closed it
    // has returned.
    static constexpr UINT kDestroyLater = WM_APP + 0x141;

    // `slot` is the owner's pointer to this dialog, cleared when it goes.
    CWebCamSettingsDlg(CWnd** slot, CWnd* pParent);
    ~CWebCamSettingsDlg() override;

    BOOL Create(CWnd* pParent = nullptr) { return CDialog::Create(IDD, pParent ? pParent : m_pParentWnd); }

    // Places the preview frame, the capture window and the controls below
    // them for the camera's current video format.
    void ResizeToVideoFormat();

    // Set by the owner before creation.
    BOOL m_bProjectHasSound = FALSE;

    // The options, as the main window reads them on 0x800E.
    BOOL RecordAudio() const { return Checked(1105); }
    BOOL FreezeBackground() const { return Checked(1233); }
    BOOL GrayOutBackground() const { return Checked(1241); }
    BOOL FadeInOut() const { return Checked(1236); }
    BOOL SolidColour() const { return Checked(1097); }
    BOOL Image() const { return Checked(1098); }
    COLORREF Colour() const { return m_colour.m_crColor; }
    CString ImagePath() const;

    // The connected capture window (null when none connected); the main
    // window takes it over on 0x800E.
    HWND CaptureWindow() const { return m_hCapture; }
    const CAPDRIVERCAPS& DriverCaps() const { return m_caps; }
    // Whether no driver could be used (text 1355 shown).
    bool NoCamera() const { return m_bNoCamera; }

    CWnd** m_ppSlot;
    HWND m_hCapture = nullptr;
    CAPDRIVERCAPS m_caps {};
    CSize m_parentSize;
    int m_nMarginWidth = 16;
    int m_nMarginHeight = 320;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { }
    void OnCancel() override;
    void PostNcDestroy() override;

    BOOL Checked(int id) const;
    // Shows text 1355 and leaves only Cancel and Help working.
    void ShowNoCamera();
    // Finds, connects and starts previewing a driver; false when none.
    bool ConnectCamera();
    // Disconnects the driver and destroys the capture window, if any.
    void ReleaseCamera();
    // The enabling of the two background choices and their controls.
    void UpdateBackgroundChoices();
    // Closes the dialog for good.
    void Close();

    afx_msg void OnSource();
    afx_msg void OnFormat();
    afx_msg void OnInsert();
    afx_msg void OnHelpButton();
    afx_msg void OnBrowse();
    afx_msg void OnChoiceChanged();
    afx_msg void OnSolid();
    afx_msg void OnImage();
    afx_msg LRESULT OnDestroyLater(WPARAM, LPARAM);
    void ClearSlot();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    CStaticWithColor m_previewFrame;
    CStaticWithColor m_settingsTitle;
    CStaticWithColor m_labels[6];
    CColorPickButton m_colour { FALSE };
    CButtonCustom m_browse;
    // "   Help" with the recording dialogs' help icon at its left.
    CNewIconButton m_help;
    CFont m_boldFont;
    bool m_bNoCamera = false;
    bool m_bClosing = false;
};
