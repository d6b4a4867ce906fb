#include "recorder/capture/ShortcutsDlg.h"

#include <user/controls/hotkey.h>

BEGIN_MESSAGE_MAP(CShortcutsDlg, CCustomBackgroundDlg)
ON_BN_CLICKED(CShortcutsDlg::kHelpButton, CShortcutsDlg::OnHelpButton)
END_MESSAGE_MAP()

CShortcutsDlg::CShortcutsDlg(WORD* startKey, WORD* startModifiers, WORD* pauseKey, WORD* pauseModifiers, WORD* stopKey,
                             WORD* stopModifiers, WORD* markerKey, WORD* markerModifiers, WORD* snapshotKey,
                             WORD* snapshotModifiers, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_values { startKey,      startModifiers, pauseKey,        pauseModifiers, stopKey,
                 stopModifiers, markerKey,      markerModifiers, snapshotKey,    snapshotModifiers }
{
}

CShortcutsDlg::~CShortcutsDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

void CShortcutsDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    for (size_t i = 0; i < m_keys.size(); ++i)
        DDX_Control(pDX, kControlIds[i], m_keys[i]);
    DDX_Control(pDX, kHelpButton, m_help);
}

BOOL CShortcutsDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_CENTER);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        m_keys[i].SetHotKey(*m_values[2 * i], shortcut_rules::ModifiersToControlFlags(*m_values[2 * i + 1]));
        // Plain keys stay plain.
        m_keys[i].SetRules(HKCOMB_NONE, 0);
    }
    return TRUE;
}

BOOL CShortcutsDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        // Escape never closes the dialog: a hot key control takes it as its
        // key, anywhere else it is dropped.
        for (CHotKeyCtrl& key : m_keys) {
            if (key.m_hWnd && pMsg->hwnd == key.m_hWnd) {
                ::TranslateMessage(pMsg);
                ::DispatchMessage(pMsg);
                return TRUE;
            }
        }
        return TRUE;
    }
    return CCustomBackgroundDlg::PreTranslateMessage(pMsg);
}

void CShortcutsDlg::OnOK()
{
    std::array<shortcut_rules::ControlKey, shortcut_rules::kCount> controls;
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_keys[i].GetHotKey(controls[i].key, controls[i].flags);
    shortcut_rules::Problem problem = shortcut_rules::Check(controls);
    if (problem.message) {
        CString text, caption;
        text.LoadString(problem.message);
        caption.LoadString(kCaption);
        MessageBox(text, caption, MB_OK | MB_ICONWARNING);
        m_keys[problem.control].SetFocus();
        return;
    }
    for (size_t i = 0; i < m_keys.size(); ++i) {
        shortcut_rules::HotKey hotKey = shortcut_rules::ToHotKey(controls[i]);
        *m_values[2 * i] = hotKey.key;
        *m_values[2 * i + 1] = hotKey.modifiers;
    }
    CCustomBackgroundDlg::OnOK();
}

void CShortcutsDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpTopic);
}
