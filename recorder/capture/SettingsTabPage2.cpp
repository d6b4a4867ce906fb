#include "recorder/capture/SettingsTabPage2.h"

#include "recorder/capture/Themes.h"
#include "recorder/controls/CustomBackgroundDlg.h"

#include <media/wave.h>

BEGIN_MESSAGE_MAP(CSettingsTabPage2, CSettingsPage)
ON_BN_CLICKED(CSettingsTabPage2::kRecordAudio, CSettingsTabPage2::OnRecordAudio)
ON_BN_CLICKED(CSettingsTabPage2::kDefaults, CSettingsTabPage2::OnDefaults)
END_MESSAGE_MAP()

namespace {

// Whether the sound input opens for 48 kHz mono 16-bit sound and tells its
// position in samples; the trial device is closed again.
bool Input48kWorks()
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 48000;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 96000;
    HWAVEIN device = nullptr;
    if (waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return false;
    MMTIME position {};
    position.wType = TIME_SAMPLES;
    const bool works
        = waveInGetPosition(device, &position, sizeof position) == MMSYSERR_NOERROR && position.wType == TIME_SAMPLES;
    waveInClose(device);
    return works;
}

} // namespace

CSettingsTabPage2::CSettingsTabPage2(CWnd* pParent)
    : CSettingsPage(IDD, pParent)
{
}

CSettingsTabPage2::~CSettingsTabPage2()
{
    if (m_hWnd)
        DestroyWindow();
}

void CSettingsTabPage2::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, kRates, m_rates);
    for (size_t i = 0; i < m_titles.size(); ++i)
        DDX_Control(pDX, kTitles[i], m_titles[i]);
    DDX_Check(pDX, kLeftClicks, m_showlbut);
    DDX_Check(pDX, kRightClicks, m_showrbut);
    DDX_Check(pDX, kClickSound, m_addClickSound);
    DDX_Radio(pDX, kMono, m_iChannel);
    DDX_Check(pDX, kRecordAudio, m_bAudioOn);
    // The list offers only what the device takes: with none selected the
    // text stays as it was.
    if (pDX->m_bSaveAndValidate) {
        int selected = m_rates.GetCurSel();
        if (selected != CB_ERR) {
            CString text;
            m_rates.GetLBText(selected, text);
            DDV_MaxChars(pDX, text, kMaxRateText);
            m_strSampleRate = text;
        }
    } else {
        m_rates.SetCurSel(m_rates.FindStringExact(-1, m_strSampleRate));
        EnableAudioControls();
    }
}

BOOL CSettingsTabPage2::OnInitDialog()
{
    for (int id : { kLeftClicks, kRightClicks, kClickSound, kRecordAudio, kMono, kStereo })
        SwitchThemeOff(::GetDlgItem(m_hWnd, id));
    ListRates();
    CSettingsPage::OnInitDialog();
    for (CStaticWithColor& title : m_titles)
        title.SetColors(CCustomBackgroundDlg::kBackground, kGroupColor, TRUE);
    return TRUE;
}

void CSettingsTabPage2::ListRates()
{
    HWND list = ::GetDlgItem(m_hWnd, kRates);
    WAVEINCAPSA caps {};
    if (!list || waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps) != MMSYSERR_NOERROR)
        return;
    struct Entry {
        const char* text;
        int hertz;
        DWORD format;
    };
    const Entry entries[] = {
        { "11kHz", 11025, WAVE_FORMAT_1M08 },
        { "22kHz", 22050, WAVE_FORMAT_2M08 },
        { "44kHz", 44100, WAVE_FORMAT_4M08 },
    };
    auto add = [list](const char* text, int hertz) {
        LRESULT index = ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        ::SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(index), hertz);
    };
    for (const Entry& entry : entries)
        if (caps.dwFormats & entry.format)
            add(entry.text, entry.hertz);
    m_bStereoOffered = caps.wChannels >= 2;
    // The entry of the current text is selected by the data exchange, after
    // the 48 kHz trial, so that a stored "48kHz" finds its entry.
    if (Input48kWorks())
        add("48kHz", 48000);
}

int CSettingsTabPage2::SelectedRate() const
{
    if (!m_rates.m_hWnd)
        return 0;
    int selected = m_rates.GetCurSel();
    return selected == CB_ERR ? 0 : static_cast<int>(m_rates.GetItemData(selected));
}

void CSettingsTabPage2::EnableAudioControls()
{
    const bool on = ::IsDlgButtonChecked(m_hWnd, kRecordAudio) == BST_CHECKED;
    for (int id : { kMono, kRates, kClickSound })
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(control, on);
    if (HWND stereo = ::GetDlgItem(m_hWnd, kStereo))
        ::EnableWindow(stereo, on && m_bStereoOffered);
}

void CSettingsTabPage2::OnRecordAudio()
{
    EnableAudioControls();
}

void CSettingsTabPage2::OnDefaults()
{
    m_showlbut = 1;
    m_showrbut = 1;
    m_addClickSound = 1;
    m_iChannel = 0;
    m_strSampleRate = "22kHz";
    m_bAudioOn = 1;
    UpdateData(FALSE);
}
