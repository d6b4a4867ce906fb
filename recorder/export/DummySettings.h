// The recording settings of a project file, read without opening the
// project: the settings record's stored keys, under the type name and the
// fixed id the recording settings are stored with. The object lives in an
// object manager of its own, so reading a file never touches the open
// project; it never writes itself.
#pragma once

#include "recorder/model/PersistentObjectNoAutoDelete.h"

#include <afx.h>

class CDummySettings : public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(CDummySettings)

    // The type name and id of the recording settings in every project file.
    static constexpr const char* kStoredType = "CSettingsDialog";
    static const GUID kObjectId;

    CDummySettings();
    ~CDummySettings() override;
    CDummySettings(const CDummySettings&) = delete;
    CDummySettings& operator=(const CDummySettings&) = delete;

    // 1 when the file loaded and held every key of the settings; 0 when it
    // could not be loaded (a missing file, one of another kind, a damaged
    // one) or the settings were missing or incomplete. The keys read before
    // a missing one keep their new values.
    int LoadFromFile(const char* path);
    // 1 when both files hold the same recording format: width, height,
    // frame rate, colour depth, sound on, sample rate and channels (texts
    // compared case-sensitively); 0 when they differ or either file cannot
    // be read.
    int SameSettings(const char* firstPath, const char* secondPath);

    // Writes nothing: false.
    bool Save(CStorage* storage, bool saveReferenced) override;
    // Reads the keys in their reading order and stops at the first missing
    // one; true when all were there.
    bool Load(CStorage* storage) override;

    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
    CString m_fpsval;
    int m_showlbut = 0;
    int m_showrbut = 0;
    int m_addClickSound = 0;
    CString m_audiosamplesval;
    int m_audiochannels = 0;
    int m_bAudioOn = 0;
    int m_iCurrentProjectColorBits = 0;

private:
    // The settings' own manager; its factory creates nothing, so a loaded
    // file fills this object and nothing else.
    CFactory m_factory;
    CPOM m_pom { &m_factory };
};
