#include "recorder/capture/SettingsDialog.h"

#include "recorder/capture/Notices.h"
#include "recorder/capture/RecordingFormat.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/model/Registration.h"

#include <algorithm>

const GUID CSettingsDialog::kObjectId
    = { 0x355d1a6b, 0xb79c, 0x4813, { 0x84, 0x0b, 0x4e, 0x1e, 0x3b, 0xfe, 0xbd, 0x4f } };

BEGIN_MESSAGE_MAP(CSettingsDialog, CCustomBackgroundDlg)
ON_WM_SHOWWINDOW()
ON_NOTIFY(TCN_SELCHANGE, CSettingsDialog::kTabs, CSettingsDialog::OnTabChange)
ON_BN_CLICKED(CSettingsDialog::kHelpButton, CSettingsDialog::OnHelpButton)
END_MESSAGE_MAP()

namespace {

// A capture size that many video codecs refuse: below 32 or not a multiple
// of 4.
bool Unsuited(int size)
{
    return size < 32 || size % 4 != 0;
}

int Suited(int size)
{
    size = std::max(size, 32);
    return (size + 3) / 4 * 4;
}

} // namespace

CSettingsDialog::CSettingsDialog(CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
{
    Initialize(&GetGlobalPOM(), "", kObjectId);
}

CSettingsDialog::~CSettingsDialog()
{
    // The pages go first, while the dialog they live in is still there.
    if (m_page1.m_hWnd)
        m_page1.DestroyWindow();
    if (m_page2.m_hWnd)
        m_page2.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

bool CSettingsDialog::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    recording_settings::Save(*storage, *this);
    return true;
}

bool CSettingsDialog::Load(CStorage* storage)
{
    if (!storage)
        return false;
    recording_settings::Load(*storage, *this, false);
    ExchangeTabData(false);
    TakeFrameRateIndex();
    m_iAudioSamplesItem = SampleRateFromText(m_audiosamplesval);
    return true;
}

void CSettingsDialog::TakeFrameRateIndex()
{
    int index = m_page1.FrameRateIndex();
    if (index < 0) {
        // No list yet: the record's text gives the index.
        const auto& rates = recording_settings::kFrameRates;
        for (size_t i = 0; i < rates.size(); ++i)
            if (m_fpsval == rates[i])
                index = static_cast<int>(i);
    }
    if (index >= 0)
        m_iFpsIndex = index;
}

void CSettingsDialog::CopyToPages()
{
    m_page1.m_x = m_x;
    m_page1.m_y = m_y;
    m_page1.m_w = m_w;
    m_page1.m_h = m_h;
    m_page1.m_strFrameRate = m_fpsval;
    m_page2.m_showlbut = m_showlbut;
    m_page2.m_showrbut = m_showrbut;
    m_page2.m_addClickSound = m_addClickSound;
    m_page2.m_iChannel = m_audiochannels - 1;
    m_page2.m_strSampleRate = m_audiosamplesval;
    m_page2.m_bAudioOn = m_bAudioOn;
}

bool CSettingsDialog::ExchangeTabData(bool validate)
{
    if (validate)
        return m_page1.UpdateData(TRUE) && m_page2.UpdateData(TRUE) && UpdateData(TRUE);
    CopyToPages();
    if (!m_page1.m_hWnd || !m_page2.m_hWnd)
        return false;
    const bool first = m_page1.UpdateData(FALSE);
    const bool second = m_page2.UpdateData(FALSE);
    return first && second;
}

void CSettingsDialog::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kTabs, m_tabs);
    DDX_Control(pDX, kHelpButton, m_help);
}

BOOL CSettingsDialog::OnInitDialog()
{
    // The pages first, from the record.
    CopyToPages();
    if (!m_page1.Create(this) || !m_page2.Create(this)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_pCurrentPage = &m_page1;
    TakeFrameRateIndex();
    m_iAudioSamplesItem = SampleRateFromText(m_audiosamplesval);
    m_iCurrentProjectColorBits = 0;
    CCustomBackgroundDlg::OnInitDialog();
    m_tabs.ModifyStyle(0, TCS_OWNERDRAWFIXED);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.SetItemSize(CSize(20, 20));
    CString text;
    text.LoadString(kVideoTab);
    m_tabs.InsertItem(0, text);
    text.LoadString(kAudioTab);
    m_tabs.InsertItem(1, text);
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_CENTER);
    // The pages fill the strip's display area, above it.
    CRect display;
    m_tabs.GetWindowRect(&display);
    m_tabs.AdjustRect(FALSE, &display);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&display), 2);
    for (CDialog* page : { static_cast<CDialog*>(&m_page1), static_cast<CDialog*>(&m_page2) })
        ::SetWindowPos(page->m_hWnd, HWND_TOP, display.left, display.top, display.Width(), display.Height(),
                       SWP_NOACTIVATE | SWP_HIDEWINDOW);
    m_tabs.SetCurSel(m_pCurrentPage == &m_page2 ? 1 : 0);
    m_pCurrentPage->ShowWindow(SW_SHOW);
    return TRUE;
}

HWND CSettingsDialog::MainWindow() const
{
    if (!m_hWnd)
        return nullptr;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return owner ? owner : (m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

void CSettingsDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CCustomBackgroundDlg::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    HWND main = MainWindow();
    if (main)
        ::UnregisterHotKey(main, kRecordHotKey);
    if (m_pCurrentPage && m_pCurrentPage->m_hWnd)
        m_pCurrentPage->ShowWindow(SW_SHOW);
    if (main)
        ::EnableWindow(main, FALSE);
}

void CSettingsDialog::Finish()
{
    if (HWND main = MainWindow()) {
        ::EnableWindow(main, TRUE);
        ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ::RegisterHotKey(main, kRecordHotKey, m_wRecordKeyModifiers, m_wRecordKeyCode);
    }
    if (m_page1.m_pAreaBox && m_page1.m_pAreaBox->m_hWnd)
        m_page1.m_pAreaBox->ShowWindow(SW_HIDE);
    m_page1.ShowWindow(SW_HIDE);
    m_page2.ShowWindow(SW_HIDE);
}

void CSettingsDialog::SelectTab(int tab)
{
    m_tabs.SetCurSel(tab);
    if (m_pCurrentPage == &m_page1 && m_page1.m_pAreaBox && m_page1.m_pAreaBox->m_hWnd)
        m_page1.m_pAreaBox->ShowWindow(SW_HIDE);
    CDialog* next = tab == 1 ? static_cast<CDialog*>(&m_page2) : static_cast<CDialog*>(&m_page1);
    if (m_pCurrentPage && m_pCurrentPage != next)
        m_pCurrentPage->ShowWindow(SW_HIDE);
    m_pCurrentPage = next;
    m_pCurrentPage->ShowWindow(SW_SHOW);
}

void CSettingsDialog::OnTabChange(NMHDR*, LRESULT* pResult)
{
    SelectTab(m_tabs.GetCurSel() == 1 ? 1 : 0);
    *pResult = 0;
}

void CSettingsDialog::OnOK()
{
    if (!m_page1.UpdateData(TRUE)) {
        SelectTab(0);
        return;
    }
    if (!m_page2.UpdateData(TRUE)) {
        SelectTab(1);
        return;
    }
    const int fpsIndex = m_page1.FrameRateIndex();
    int width = m_page1.m_w;
    int height = m_page1.m_h;
    if (CRecordingNotice::IsSwitchOn(CCaptureTipDlg::kSwitch) && (Unsuited(width) || Unsuited(height))) {
        CCaptureTipDlg tip(this);
        if (tip.DoModal() == IDOK) {
            // Adjusted: the user sees the new size before closing.
            m_page1.m_w = Suited(width);
            m_page1.m_h = Suited(height);
            m_page1.UpdateData(FALSE);
            SelectTab(0);
            return;
        }
    }
    // The record takes the pages' values only now that the dialog closes.
    if (fpsIndex >= 0)
        m_iFpsIndex = fpsIndex;
    m_x = m_page1.m_x;
    m_y = m_page1.m_y;
    m_w = width;
    m_h = height;
    m_fpsval = m_page1.m_strFrameRate;
    m_showlbut = m_page2.m_showlbut;
    m_showrbut = m_page2.m_showrbut;
    m_addClickSound = m_page2.m_addClickSound;
    m_audiochannels = m_page2.m_iChannel + 1;
    m_audiosamplesval = m_page2.m_strSampleRate;
    m_iAudioSamplesItem = SampleRateFromText(m_audiosamplesval);
    m_bAudioOn = m_page2.m_bAudioOn;
    Finish();
    CCustomBackgroundDlg::OnOK();
}

void CSettingsDialog::OnCancel()
{
    Finish();
    CCustomBackgroundDlg::OnCancel();
}

void CSettingsDialog::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(m_page2.m_hWnd && m_page2.IsWindowVisible() ? kAudioHelp : kVideoHelp);
}
