#include "recorder/capture/SettingsDialog.h"

#include "recorder/capture/RecordingFormat.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/model/Registration.h"

#include <iterator>

const GUID CSettingsDialog::kObjectId
    = { 0x355d1a6b, 0xb79c, 0x4813, { 0x84, 0x0b, 0x4e, 0x1e, 0x3b, 0xfe, 0xbd, 0x4f } };

CSettingsDialog::CSettingsDialog(CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
{
    Initialize(&GetGlobalPOM(), "", kObjectId);
}

CSettingsDialog::~CSettingsDialog() = default;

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
    const auto& rates = recording_settings::kFrameRates;
    for (size_t i = 0; i < rates.size(); ++i)
        if (m_fpsval == rates[i])
            m_iFpsIndex = static_cast<int>(i);
    m_iAudioSamplesItem = SampleRateFromText(m_audiosamplesval);
    return true;
}
