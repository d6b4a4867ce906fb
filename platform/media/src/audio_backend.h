// The sound devices behind waveIn and waveOut (internal): a backend gives
// the capabilities and opens capture and playback streams; the wave layer
// drives a stream from a thread of its own for each open device.
#pragma once

#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lintavo::media::audio {

struct Caps {
    std::string name;
    DWORD formats = 0; // WAVE_FORMAT_1M08 ... 48S16
    WORD channels = 2;
};

// The WAVE_FORMAT_ flag of a PCM format, 0 for one outside the table.
DWORD FormatFlag(const WAVEFORMATEX& format);
// Whether the format is PCM of 8 or 16 bits, 1 or 2 channels, and
// consistent (block align, byte rate).
bool IsPlainPcm(const WAVEFORMATEX& format);

class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // Fills up to `bytes` (whole frames), waiting as a device would while
    // nothing has been captured; answers the bytes given. 0 means the
    // stream ended (the device failed or stopped delivering) unless `stop`
    // was set meanwhile.
    virtual size_t Read(BYTE* data, size_t bytes, const std::atomic<bool>& stop) = 0;
    // Frames captured since the stream opened, those still in the device
    // included; false when the device cannot tell.
    virtual bool Position(uint64_t* frames) = 0;
    // When the position is answered in bytes whatever unit is asked.
    virtual bool PositionInBytes() const { return false; }
};

class PlaybackStream {
public:
    virtual ~PlaybackStream() = default;
    // Plays the bytes (whole frames), waiting as a device would; answers the
    // bytes taken (fewer when `stop` was set or the device failed).
    virtual size_t Write(const BYTE* data, size_t bytes, const std::atomic<bool>& stop) = 0;
    // Frames heard since the stream opened (written minus still buffered).
    virtual bool Position(uint64_t* frames) = 0;
    // Frames written since the stream opened (or since the last Drop, as
    // Position counts them).
    virtual uint64_t Written() const = 0;
    // Drops what the device still holds.
    virtual void Drop() { }
    // Waits until what was written has been heard.
    virtual void Drain() { }
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool HasCapture() = 0;
    virtual bool HasPlayback() = 0;
    virtual Caps CaptureCaps() = 0;
    virtual Caps PlaybackCaps() = 0;
    virtual std::unique_ptr<CaptureStream> OpenCapture(const WAVEFORMATEX& format, std::string* error) = 0;
    virtual std::unique_ptr<PlaybackStream> OpenPlayback(const WAVEFORMATEX& format, std::string* error) = 0;
};

// The backend LINTAVO_AUDIO names, made once; null when there is none.
std::shared_ptr<Backend> CurrentBackend();
// Makes the backend that a device name stands for ("null", "wav:IN[,OUT]", "alsa[:NAME]",
// "fake"); null, with the reason, for an unknown name or a device that
// cannot be opened.
std::shared_ptr<Backend> MakeBackend(const std::string& device, std::string* error);
std::shared_ptr<Backend> MakeAlsaBackend(const std::string& pcm, std::string* error);
// The overruns and underruns the ALSA device recovered from, in this process.
unsigned AlsaRecoveries();
std::shared_ptr<Backend> MakeNullBackend();
std::shared_ptr<Backend> MakeWavBackend(const std::string& in, const std::string& out, std::string* error);
std::shared_ptr<Backend> FakeBackend();
// Puts a backend in place of the one LINTAVO_AUDIO names (null: that one).
void InstallBackend(std::shared_ptr<Backend> backend);

} // namespace lintavo::media::audio
