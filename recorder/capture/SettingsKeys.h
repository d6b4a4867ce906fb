// The stored keys of the recording settings, shared by every object that
// writes or reads them: the settings record itself and the read-only copy
// that compares the settings of two project files. Each key names a member
// of the owner class, so both classes read and write through one table.
#pragma once

#include "persist/Storage.h"

#include <afx.h>

#include <array>
#include <cstddef>

namespace recording_settings {

// Written after the settings, never read back.
inline constexpr const char* kVersionKey = "lt_project_major_version";
inline constexpr LONG kVersion = 5;

// The frame rates the Video page offers; a stored rate outside them reads as
// the default, so that no frame-rate index of -1 reaches the recorder.
inline constexpr std::array<const char*, 9> kFrameRates { "1", "2", "4", "5", "8", "10", "20", "25", "30" };
inline constexpr const char* kDefaultFrameRate = "8";

template <class Owner>
struct Key {
    const char* name;
    int Owner::*integer; // one of integer and text is set
    CString Owner::*text;
};

// The keys in their writing order.
template <class Owner>
inline const std::array<Key<Owner>, 12> kKeys {
    Key<Owner> { "m_x", &Owner::m_x, nullptr },
    Key<Owner> { "m_y", &Owner::m_y, nullptr },
    Key<Owner> { "m_w", &Owner::m_w, nullptr },
    Key<Owner> { "m_h", &Owner::m_h, nullptr },
    Key<Owner> { "m_fpsval", nullptr, &Owner::m_fpsval },
    Key<Owner> { "m_showlbut", &Owner::m_showlbut, nullptr },
    Key<Owner> { "m_showrbut", &Owner::m_showrbut, nullptr },
    Key<Owner> { "m_addClickSound", &Owner::m_addClickSound, nullptr },
    Key<Owner> { "m_audiochannels", &Owner::m_audiochannels, nullptr },
    Key<Owner> { "m_audiosamplesval", nullptr, &Owner::m_audiosamplesval },
    Key<Owner> { "m_bAudioOn", &Owner::m_bAudioOn, nullptr },
    Key<Owner> { "m_iCurrentProjectColorBits", &Owner::m_iCurrentProjectColorBits, nullptr },
};

// The reading order, as indexes into kKeys: the sample rate comes before
// the channels.
inline constexpr std::array<std::size_t, 12> kReadOrder { 0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11 };

// Writes the keys and then the version; the storage's results do not
// matter to the caller.
template <class Owner>
void Save(CStorage& storage, const Owner& owner)
{
    for (const Key<Owner>& key : kKeys<Owner>) {
        if (key.integer)
            storage.Save(key.name, LONG(owner.*key.integer));
        else
            storage.Save(key.name, static_cast<const char*>(owner.*key.text));
    }
    storage.Save(kVersionKey, kVersion);
}

// A frame rate the list lacks reads as the default; channels other than 1
// and 2 read as mono (a sound format of 0 or 3 channels cannot be opened).
template <class Owner>
void Normalize(Owner& owner)
{
    bool known = false;
    for (const char* rate : kFrameRates)
        known = known || owner.m_fpsval == rate;
    if (!known)
        owner.m_fpsval = kDefaultFrameRate;
    if (owner.m_audiochannels != 1 && owner.m_audiochannels != 2)
        owner.m_audiochannels = 1;
}

// Reads the keys in their reading order. A key the storage lacks leaves its
// member as it is; with requireAll the read stops there and yields false.
template <class Owner>
bool Load(CStorage& storage, Owner& owner, bool requireAll)
{
    bool all = true;
    for (std::size_t index : kReadOrder) {
        const Key<Owner>& key = kKeys<Owner>[index];
        bool found;
        if (key.integer) {
            LONG value = owner.*key.integer;
            found = storage.Load(key.name, value);
            owner.*key.integer = value;
        } else {
            found = storage.Load(key.name, owner.*key.text);
        }
        if (!found) {
            all = false;
            if (requireAll)
                break;
        }
    }
    Normalize(owner);
    return all;
}

} // namespace recording_settings
