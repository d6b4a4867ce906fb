// The recording settings of the open project: one object that is at once
// the settings record that every project file stores and the dialog that
// edits it. It joins the program's global object manager under a fixed id
// when it is made, so loading a project fills this very object.
//
// The dialog shows the Video and the Audio/Mouse pages under a tab strip.
// The pages edit working copies; the record changes only through OK or a
// load. While the dialog shows, the main window (its owner) is disabled and
// its record hot key (2) is not registered, so that pressing it does not
// start a recording under the dialog; every way of closing registers it
// again with the stored key.
#pragma once

#include "recorder/capture/SettingsTabPage1.h"
#include "recorder/capture/SettingsTabPage2.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/model/PersistentObjectNoAutoDelete.h"
#include "uiext/NewIconButton.h"
#include "uiext/TabCtrlCustom.h"

class CSettingsDialog : public CCustomBackgroundDlg, public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(CSettingsDialog)

    static constexpr UINT IDD = 171;
    // The id every project file stores the settings under.
    static const GUID kObjectId;

    static constexpr int kTabs = 1007;
    static constexpr int kHelpButton = 5;
    static constexpr UINT kHelpIcon = 457;
    static constexpr UINT kVideoTab = 1124;
    static constexpr UINT kAudioTab = 1125;
    static constexpr DWORD kVideoHelp = 20;
    static constexpr DWORD kAudioHelp = 22;
    static constexpr int kRecordHotKey = 2;

    explicit CSettingsDialog(CWnd* pParent = nullptr);
    ~CSettingsDialog() override;

    // With validate, checks page 1, page 2 and then the dialog, stopping at
    // the first failure; without, copies the record into the pages and
    // shows it in their controls. Answers whether all passed.
    bool ExchangeTabData(bool validate);

    // Writes the stored keys and the version; a null storage writes nothing.
    bool Save(CStorage* storage, bool saveReferenced) override;
    // Reads the stored keys; a key the storage lacks keeps its member. A
    // frame rate the Video page does not offer reads as "8", channels other
    // than 1 and 2 as 1; the area is kept as stored, the recorder checks it.
    // A null storage reads nothing and yields false.
    bool Load(CStorage* storage) override;

    // The record hot key, set by the main window (as for RegisterHotKey).
    WORD m_wRecordKeyCode = 113;
    WORD m_wRecordKeyModifiers = 0;

    // The capture area: left, top (virtual-screen pixels), width, height.
    int m_x = 0;
    int m_y = 0;
    int m_w = 640;
    int m_h = 480;
    // The index of m_fpsval in the frame-rate list; not stored.
    int m_iFpsIndex = 4;
    CString m_fpsval = "8";
    int m_showlbut = 1;
    int m_showrbut = 1;
    int m_addClickSound = 1;
    int m_audiochannels = 1;
    // The rate in hertz behind m_audiosamplesval; not stored.
    int m_iAudioSamplesItem = 22050;
    // "11kHz", "22kHz", "44kHz" or "48kHz"; SampleRateFromText gives the
    // rate.
    CString m_audiosamplesval = "22kHz";
    int m_bAudioOn = 1;
    int m_iCurrentProjectColorBits = 0;

    CTabCtrlCustom m_tabs { 1, 0 };
    CNewIconButton m_help;
    CSettingsTabPage1 m_page1;
    CSettingsTabPage2 m_page2;
    CDialog* m_pCurrentPage = nullptr;

    // Makes tab 0 (Video) or 1 (Audio/Mouse) current and shows its page.
    void SelectTab(int tab);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The record into the pages' working copies.
    void CopyToPages();
    // The frame-rate index from the Video page's list, when it has one.
    void TakeFrameRateIndex();
    // What every way of closing does: the main window enabled and redrawn,
    // its record hot key registered again, the area box and pages hidden.
    void Finish();
    HWND MainWindow() const;

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};
