#include "recorder/export/DummySettings.h"

#include "recorder/capture/SettingsKeys.h"

#include "persist/FileHandler.h"

#include <tuple>

const GUID CDummySettings::kObjectId
    = { 0x355d1a6b, 0xb79c, 0x4813, { 0x84, 0x0b, 0x4e, 0x1e, 0x3b, 0xfe, 0xbd, 0x4f } };

CDummySettings::CDummySettings()
{
    Initialize(&m_pom, kStoredType, kObjectId);
}

CDummySettings::~CDummySettings()
{
    // Out of the manager before the manager (a member) goes.
    SetPOM(nullptr, ID_NULL_OBJECT);
}

bool CDummySettings::Save(CStorage*, bool)
{
    return false;
}

bool CDummySettings::Load(CStorage* storage)
{
    if (!storage)
        return false;
    // The values as stored: no repair of an unknown frame rate or channel
    // count, since two files are compared by what they hold.
    using Keys = recording_settings::Key<CDummySettings>;
    for (std::size_t index : recording_settings::kReadOrder) {
        const Keys& key = recording_settings::kKeys<CDummySettings>[index];
        bool found;
        if (key.integer) {
            LONG value = this->*key.integer;
            found = storage->Load(key.name, value);
            if (found)
                this->*key.integer = value;
        } else {
            found = storage->Load(key.name, this->*key.text);
        }
        if (!found)
            return false;
    }
    return true;
}

int CDummySettings::LoadFromFile(const char* path)
{
    if (!path || !*path)
        return 0;
    CFileHandler handler;
    CStorageManager* manager = nullptr;
    // Stored ids kept; objects of other types are not made, so only this
    // object is filled.
    if (handler.LoadFile(path, &m_pom, &manager, false, true) != 0) {
        delete manager;
        return 0;
    }
    CStorage* storage = manager ? manager->GetStorage(kObjectId) : nullptr;
    bool complete = storage && Load(storage);
    delete manager;
    return complete ? 1 : 0;
}

int CDummySettings::SameSettings(const char* firstPath, const char* secondPath)
{
    auto format = [this] {
        return std::make_tuple(m_w, m_h, m_fpsval, m_bAudioOn, m_iCurrentProjectColorBits, m_audiosamplesval,
                               m_audiochannels);
    };
    if (!LoadFromFile(firstPath))
        return 0;
    auto first = format();
    if (!LoadFromFile(secondPath))
        return 0;
    return first == format() ? 1 : 0;
}
