/*
 * Fills a dialog once, as it opens, with texts the caller has put in the public members
 * beforehand; nothing is read back from the controls.
 */
#include "recorder/editor/ProjectPropertiesDlg.h"

#include "recorder/resources/resource.h"

CProjectPropertiesDlg::CProjectPropertiesDlg(CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
{
}

CProjectPropertiesDlg::~CProjectPropertiesDlg() = default;

BOOL CProjectPropertiesDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    for (auto [group, id] : { std::pair { &m_videoGroup, IDC_PROPERTIES_VIDEO_GROUP },
                              std::pair { &m_audioGroup, IDC_PROPERTIES_AUDIO_GROUP } }) {
        group->SubclassDlgItem(id, this);
        group->m_bRounded = TRUE;
        group->SetColors(kBackground, kGroupText, TRUE);
    }
    SetDlgItemText(IDC_PROPERTIES_FPS, m_strFps);
    SetDlgItemText(IDC_PROPERTIES_WIDTH, m_strWidth);
    SetDlgItemText(IDC_PROPERTIES_HEIGHT, m_strHeight);
    SetDlgItemText(IDC_PROPERTIES_CHANNELS, m_strChannels);
    SetDlgItemText(IDC_PROPERTIES_SAMPLE_RATE, m_strSampleRate);
    // Without sound only the rate's value disappears. The channels' text stays in view, so
    // m_strChannels needs a meaningful text then too.
    if (!m_bHasAudio)
        if (CWnd* rate = GetDlgItem(IDC_PROPERTIES_SAMPLE_RATE))
            rate->ShowWindow(SW_HIDE);
    return TRUE;
}
