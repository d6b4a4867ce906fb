// The ALSA device: one PCM for capture and one for playback, opened by name
// ("default" or the name LINTAVO_AUDIO gives), blocking reads and writes of
// about 20 ms periods, recovery from overruns and underruns, positions
// from the frames moved and the device's delay.
#include "audio_backend.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdlib>

namespace lintavo::media::audio {
namespace {

// Backs the wave layer with ALSA PCMs. MakeAlsaBackend probes the named PCM in both directions and
// keeps the results, so later capability questions are answered from memory. Each open call then
// opens a PCM afresh, configures it and hands it to a stream object, which closes it in its
// destructor. The streams move about one period per ALSA call, pass results that moved nothing to
// Recover and count the moved frames for Position. The one state they share is g_xruns, atomic
// because streams may run on different threads.
std::atomic<unsigned> g_xruns { 0 };

// Opens a PCM; an ALSA_CONFIG_FILE-style configuration of the tests can be
// loaded beside the system's through LINTAVO_ALSA_CONFIG.
int OpenPcm(snd_pcm_t** pcm, const std::string& name, snd_pcm_stream_t stream)
{
    const char* extra = std::getenv("LINTAVO_ALSA_CONFIG");
    // An unset variable and an empty one count alike: the name is then looked up in the system's
    // configuration alone.
    if (!extra || !*extra)
        return snd_pcm_open(pcm, name.c_str(), stream, 0);
    snd_config_t* config = nullptr;
    int err = snd_config_update();
    if (err < 0)
        return err;
    // snd_config is the library's global tree, which snd_config_update has just filled. The extra
    // file is loaded into a copy, so its definitions stay out of the tree that other users of the
    // library in this process see.
    err = snd_config_copy(&config, snd_config);
    if (err < 0)
        return err;
    snd_input_t* input = nullptr;
    err = snd_input_stdio_open(&input, extra, "r");
    if (err >= 0) {
        err = snd_config_load(config, input);
        snd_input_close(input);
    }
    if (err >= 0)
        err = snd_pcm_open_lconf(pcm, name.c_str(), stream, 0, config);
    // Reached on the failure paths too, since the copy belongs to this function; err still holds
    // the first failure.
    snd_config_delete(config);
    return err;
}

snd_pcm_format_t PcmFormat(const WAVEFORMATEX& format)
{
    // Any width but 8 becomes S16_LE, so widths other than 8 and 16 have to be ruled out by the
    // caller.
    return format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

// Sets the PCM up for the format: interleaved, exactly the rate, periods of
// about 20 ms, a buffer of four periods.
bool Configure(snd_pcm_t* pcm, const WAVEFORMATEX& format, std::string* error)
{
    snd_pcm_hw_params_t* hw = nullptr;
    // The structure lives on this function's stack: it needs no free and must not be kept after
    // the return.
    snd_pcm_hw_params_alloca(&hw);
    unsigned rate = format.nSamplesPerSec;
    // At 44100 Hz this asks for periods of 882 frames and a buffer of 3528, about 80 ms.
    snd_pcm_uframes_t period = rate / 50;
    snd_pcm_uframes_t buffer = period * 4;
    // Starts from everything the PCM can do; each call below narrows that space. The exact demands
    // come first and the sizes, which may bend, last. After a failure the remaining steps are
    // skipped and err keeps its code.
    int err = snd_pcm_hw_params_any(pcm, hw);
    if (err >= 0)
        err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err >= 0)
        err = snd_pcm_hw_params_set_format(pcm, hw, PcmFormat(format));
    if (err >= 0)
        err = snd_pcm_hw_params_set_channels(pcm, hw, format.nChannels);
    // Rules out ALSA's own rate conversion, so a rate the device lacks fails in the next step
    // instead of being resampled.
    if (err >= 0)
        err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 0);
    if (err >= 0)
        err = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0);
    // The two "near" calls overwrite period and buffer with the sizes ALSA chose. The streams
    // don't rely on them; they work out their own chunk from the rate.
    if (err >= 0)
        err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
    if (err >= 0)
        err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    // Installing the parameters also prepares the PCM, which is why AlsaCapture can start it
    // straight away.
    if (err >= 0)
        err = snd_pcm_hw_params(pcm, hw);
    if (err < 0) {
        *error = snd_strerror(err);
        return false;
    }
    return true;
}

// An overrun or underrun is recovered and counted; another error ends the
// stream.
bool Recover(snd_pcm_t* pcm, long err)
{
    // -ESTRPIPE is a suspended device; it is counted like an overrun or underrun, an interrupted
    // call is not. True tells the caller to try again. A transfer result of 0 matches none of
    // these codes and so ends the stream.
    if (err == -EPIPE || err == -ESTRPIPE || err == -EINTR) {
        if (err != -EINTR)
            ++g_xruns;
        // The last argument keeps ALSA from printing the recovery to stderr.
        return snd_pcm_recover(pcm, int(err), 1) >= 0;
    }
    return err == -EAGAIN;
}

class AlsaCapture : public CaptureStream {
public:
    AlsaCapture(snd_pcm_t* pcm, const WAVEFORMATEX& format)
        : m_pcm(pcm)
        , m_format(format)
    {
        // Capture starts with the stream and not with the first Read, so Position moves from the
        // opening on.
        snd_pcm_start(m_pcm);
    }
    ~AlsaCapture() override { snd_pcm_close(m_pcm); }

    size_t Read(BYTE* data, size_t bytes, const std::atomic<bool>& stop) override
    {
        snd_pcm_uframes_t frames = bytes / m_format.nBlockAlign;
        // One period at a time, so that a stop is noticed within 20 ms.
        snd_pcm_uframes_t period = std::max<snd_pcm_uframes_t>(1, m_format.nSamplesPerSec / 50);
        // Returns after the first chunk that brings anything, so a large buffer takes several
        // calls: at 44100 Hz each gives at most 882 frames. A buffer smaller than one frame asks
        // for 0 frames.
        while (!stop.load()) {
            snd_pcm_sframes_t got = snd_pcm_readi(m_pcm, data, std::min(frames, period));
            if (got > 0) {
                m_read += uint64_t(got);
                return size_t(got) * m_format.nBlockAlign;
            }
            if (!Recover(m_pcm, got))
                return 0;
        }
        return 0;
    }

    bool Position(uint64_t* frames) override
    {
        // Frames waiting in the device count as captured: 4410 read and 300 waiting give 4710. An
        // error here is only reported; recovery is left to Read.
        snd_pcm_sframes_t avail = snd_pcm_avail(m_pcm);
        if (avail < 0)
            return false;
        *frames = m_read + uint64_t(avail);
        return true;
    }

private:
    snd_pcm_t* m_pcm;
    WAVEFORMATEX m_format;
    // Counts frames handed to the caller; frames lost in an overrun are not added.
    uint64_t m_read = 0;
};

class AlsaPlayback : public PlaybackStream {
public:
    AlsaPlayback(snd_pcm_t* pcm, const WAVEFORMATEX& format)
        : m_pcm(pcm)
        , m_format(format)
    {
    }
    ~AlsaPlayback() override
    {
        // Lets the queued frames play out before closing, so destroying a stream can block;
        // calling Drop first empties the queue.
        snd_pcm_drain(m_pcm);
        snd_pcm_close(m_pcm);
    }

    size_t Write(const BYTE* data, size_t bytes, const std::atomic<bool>& stop) override
    {
        size_t align = m_format.nBlockAlign;
        size_t done = 0;
        snd_pcm_uframes_t period = std::max<snd_pcm_uframes_t>(1, m_format.nSamplesPerSec / 50);
        // A trailing part of a frame is left unwritten: 10 bytes at 4 bytes a frame write 2 frames
        // and answer 8.
        while (done + align <= bytes && !stop.load()) {
            snd_pcm_uframes_t frames = std::min<snd_pcm_uframes_t>((bytes - done) / align, period);
            snd_pcm_sframes_t put = snd_pcm_writei(m_pcm, data + done, frames);
            if (put > 0) {
                done += size_t(put) * align;
                m_written += uint64_t(put);
                continue;
            }
            // After a recovery the loop offers the same frames again, as done has not moved.
            if (!Recover(m_pcm, put))
                break;
        }
        return done;
    }

    bool Position(uint64_t* frames) override
    {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(m_pcm, &delay) < 0)
            delay = 0;
        // A delay can be negative after an underrun, and the cast to unsigned would make it huge.
        // With 4410 frames written and a delay of 882 the position is 3528; without a usable delay
        // it is all that was written.
        if (delay < 0)
            delay = 0;
        *frames = m_written > uint64_t(delay) ? m_written - uint64_t(delay) : 0;
        return true;
    }

    uint64_t Written() const override { return m_written; }

    void Drop() override
    {
        // Dropping leaves the PCM stopped, and it has to be prepared again before it takes another
        // write. The count restarts with it, so Position goes back to 0.
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
        m_written = 0;
    }

    void Drain() override { snd_pcm_drain(m_pcm); }

private:
    snd_pcm_t* m_pcm;
    WAVEFORMATEX m_format;
    uint64_t m_written = 0;
};

class AlsaBackend : public Backend {
public:
    explicit AlsaBackend(std::string name)
        : m_name(std::move(name))
    {
    }

    // Probes both directions; false when neither opens.
    bool Probe(std::string* error)
    {
        m_capture = ProbeCaps(SND_PCM_STREAM_CAPTURE, "ALSA " + m_name + " capture", error);
        // Kept apart so that a playback failure does not overwrite the capture error, the one
        // reported below. *error may hold text even when the probe succeeds through playback
        // alone.
        std::string playbackError;
        m_playback = ProbeCaps(SND_PCM_STREAM_PLAYBACK, "ALSA " + m_name, &playbackError);
        if (!m_capture.formats && !m_playback.formats) {
            *error = "ALSA device \"" + m_name + "\": " + *error;
            return false;
        }
        return true;
    }

    bool HasCapture() override { return m_capture.formats != 0; }
    bool HasPlayback() override { return m_playback.formats != 0; }
    Caps CaptureCaps() override { return m_capture; }
    Caps PlaybackCaps() override { return m_playback; }

    std::unique_ptr<CaptureStream> OpenCapture(const WAVEFORMATEX& format, std::string* error) override
    {
        snd_pcm_t* pcm = nullptr;
        int err = OpenPcm(&pcm, m_name, SND_PCM_STREAM_CAPTURE);
        if (err < 0) {
            *error = snd_strerror(err);
            return nullptr;
        }
        // Until a stream object exists the handle belongs to this function, so a failed setup has
        // to close it here.
        if (!Configure(pcm, format, error)) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::make_unique<AlsaCapture>(pcm, format);
    }

    std::unique_ptr<PlaybackStream> OpenPlayback(const WAVEFORMATEX& format, std::string* error) override
    {
        snd_pcm_t* pcm = nullptr;
        int err = OpenPcm(&pcm, m_name, SND_PCM_STREAM_PLAYBACK);
        if (err < 0) {
            *error = snd_strerror(err);
            return nullptr;
        }
        if (!Configure(pcm, format, error)) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::make_unique<AlsaPlayback>(pcm, format);
    }

private:
    // The formats of the table the PCM takes.
    Caps ProbeCaps(snd_pcm_stream_t stream, std::string name, std::string* error)
    {
        Caps caps;
        caps.name = std::move(name);
        // Caps starts with 2 channels; both fields are cleared so that a PCM that does not open
        // reports nothing. HasCapture and HasPlayback test formats for 0.
        caps.formats = 0;
        caps.channels = 0;
        snd_pcm_t* pcm = nullptr;
        int err = OpenPcm(&pcm, m_name, stream);
        if (err < 0) {
            *error = snd_strerror(err);
            return caps;
        }
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        if (snd_pcm_hw_params_any(pcm, hw) >= 0) {
            const unsigned rates[] = { 11025, 22050, 44100, 48000 };
            for (int r = 0; r < 4; ++r) {
                if (snd_pcm_hw_params_test_rate(pcm, hw, rates[r], 0) < 0)
                    continue;
                for (int column = 0; column < 4; ++column) {
                    unsigned channels = (column & 1) ? 2 : 1;
                    snd_pcm_format_t f = (column & 2) ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8;
                    if (snd_pcm_hw_params_test_channels(pcm, hw, channels) < 0
                        || snd_pcm_hw_params_test_format(pcm, hw, f) < 0)
                        continue;
                    // Four bits per rate, in the order of the WAVE_FORMAT_ flags: 44100 Hz (r =
                    // 2), stereo, 16 bits (column = 3) sets bit 11, 0x800, which is
                    // WAVE_FORMAT_4S16. Reordering rates or the column bits would break that
                    // match.
                    caps.formats |= DWORD(1) << (r * 4 + column);
                    caps.channels = WORD(std::max<unsigned>(caps.channels, channels));
                }
            }
        }
        snd_pcm_close(pcm);
        return caps;
    }

    std::string m_name;
    Caps m_capture, m_playback;
};

} // namespace

std::shared_ptr<Backend> MakeAlsaBackend(const std::string& pcm, std::string* error)
{
    auto backend = std::make_shared<AlsaBackend>(pcm);
    if (!backend->Probe(error))
        return nullptr;
    return backend;
}

unsigned AlsaRecoveries()
{
    return g_xruns.load();
}

} // namespace lintavo::media::audio
