// Stretches of nothing in the format of a project track, for the edits that
// lengthen the video: cursor records of no cursor, and silence. Each is a
// new stream without references (the caller takes the first), or null when
// the track's format cannot be read or used.
#pragma once

#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace editing {

// `frames` records of the cursor track's format without a cursor.
inline CSilenceStream* EmptyCursorLike(IMediaStream& cursor, LONG frames)
{
    LONG formatSize = 0, infoSize = 0;
    std::unique_ptr<BYTE[]> format(cursor.GetFormat(0, &formatSize));
    std::unique_ptr<AVISTREAMINFOA> info(cursor.GetStreamInfo(&infoSize));
    if (!info)
        return nullptr;
    DWORD word = 0;
    if (format && formatSize >= 4)
        std::memcpy(&word, format.get(), 4);
    auto* empty = new CSilenceStream(&GetGlobalPOM());
    if (!empty->InitCursor(frames, word, *info)) {
        empty->AddRef();
        empty->Release();
        return nullptr;
    }
    return empty;
}

// `samples` of silence in the sound's format. A block of the short PCM form
// (no cbSize) is taken as one without extra bytes; a longer one is taken
// whole, its extra bytes checked against its size.
inline CSilenceStream* SilenceLike(IMediaStream& sound, LONG samples)
{
    LONG formatSize = 0, infoSize = 0;
    std::unique_ptr<BYTE[]> format(sound.GetFormat(0, &formatSize));
    std::unique_ptr<AVISTREAMINFOA> info(sound.GetStreamInfo(&infoSize));
    if (!format || !info || formatSize < static_cast<LONG>(sizeof(PCMWAVEFORMAT)))
        return nullptr;
    WAVEFORMATEX header {};
    const WAVEFORMATEX* wave = reinterpret_cast<const WAVEFORMATEX*>(format.get());
    LONG waveSize = formatSize;
    if (formatSize < static_cast<LONG>(sizeof header)) {
        std::memcpy(&header, format.get(), static_cast<size_t>(formatSize));
        header.cbSize = 0;
        wave = &header;
        waveSize = sizeof header;
    }
    auto* silence = new CSilenceStream(&GetGlobalPOM());
    if (!silence->InitSound(samples, wave, *info, waveSize)) {
        silence->AddRef();
        silence->Release();
        return nullptr;
    }
    return silence;
}

} // namespace editing
