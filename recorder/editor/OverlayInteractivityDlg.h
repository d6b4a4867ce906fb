// "Interactivity (Flash Export Only)": what an overlay does in an exported
// movie. The dialog reads the overlay's on-show and on-click actions into one
// of seven choices; OK deletes every action of both lists and builds new ones
// for the choice in the overlay's own object manager; Cancel touches nothing.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/overlays/Overlay.h"
#include "uiext/NewIconButton.h"

#include <afxwin.h>

#include <string>
#include <vector>

class COverlayInteractivityDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 296;
    // The radio buttons in the order of the choices 0 to 6.
    static constexpr UINT kChoiceButtons[7] = { 1089, 1092, 1093, 1095, 1090, 1091, 1096 };
    enum Choice {
        kNone = 0,
        kPauseThenPlay = 1,
        kClickToPause = 2,
        kClickToPlay = 3,
        kGotoMarker = 4,
        kPauseAndOpenURL = 5,
        kSendEmail = 6,
    };
    static constexpr UINT kMarkerCombo = 1094;
    static constexpr UINT kURLEdit = 1242;
    static constexpr UINT kAddressEdit = 1243;
    static constexpr UINT kSubjectEdit = 1244;
    static constexpr UINT kHelpButton = 5;
    static constexpr UINT kHelpIcon = 457;
    static constexpr DWORD kHelpTopic = 11;
    // How the combo box shows the edit list's two fixed markers.
    static constexpr UINT kStartMarkerText = 244;
    static constexpr UINT kEndMarkerText = 245;

    // Reads the overlay's actions; the marker names are copied.
    COverlayInteractivityDlg(IOverlay* overlay, const std::vector<CString>& markerNames, CWnd* pParent);
    ~COverlayInteractivityDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    IOverlay* m_pOverlay;
    std::vector<CString> m_markerNames;
    int m_iInteractivity = kNone;
    CString m_strURL;
    CString m_strMarkerName;
    CString m_strEmailAddress;
    CString m_strEmailSubject;

protected:
    afx_msg void OnChoice(UINT id);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void ReadActions();
    void EnableFields(int choice);
    void RebuildActions();
    // The stored name of a marker as the combo box shows it, and back.
    CString ShownName(const CString& stored) const;
    CString StoredName(const CString& shown) const;

    CNewIconButton m_help;
};
