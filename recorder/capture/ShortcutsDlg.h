// The dialog that redefines the main window's five hot keys (start, pause,
// stop, add marker, add snapshot). It edits the caller's ten values (a key
// and its registration modifiers per function) and writes them only when
// OK passes every check; the caller registers the keys afterwards.
#pragma once

#include "recorder/capture/ShortcutRules.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "uiext/NewIconButton.h"

#include <afxcmn.h>

#include <array>

class CShortcutsDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 452;
    static constexpr std::array<int, shortcut_rules::kCount> kControlIds { 1350, 1356, 1358, 1359, 1360 };
    static constexpr int kHelpButton = 5;
    static constexpr DWORD kHelpTopic = 13;
    static constexpr UINT kHelpIcon = 457;
    static constexpr UINT kCaption = 101;

    // The values in pairs of key and modifiers: start, pause, stop, marker,
    // snapshot.
    CShortcutsDlg(WORD* startKey, WORD* startModifiers, WORD* pauseKey, WORD* pauseModifiers, WORD* stopKey,
                  WORD* stopModifiers, WORD* markerKey, WORD* markerModifiers, WORD* snapshotKey,
                  WORD* snapshotModifiers, CWnd* pParent = nullptr);
    ~CShortcutsDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    std::array<WORD*, 2 * shortcut_rules::kCount> m_values;
    std::array<CHotKeyCtrl, shortcut_rules::kCount> m_keys;
    CNewIconButton m_help;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};
