// The recording settings of the open project: one object that is at once
// the settings record that every project file stores and the dialog that
// edits it. It joins the program's global object manager under a fixed id
// when it is made, so loading a project fills this very object.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/model/PersistentObjectNoAutoDelete.h"

class CSettingsDialog : public CCustomBackgroundDlg, public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(CSettingsDialog)

    static constexpr UINT IDD = 171;
    // The id every project file stores the settings under.
    static const GUID kObjectId;

    explicit CSettingsDialog(CWnd* pParent = nullptr);
    ~CSettingsDialog() override;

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
};
