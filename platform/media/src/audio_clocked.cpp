// The devices that keep time by a clock instead of hardware: null (silence
// in, nothing out, the real clock), wav (a file in, a file out) and the fake
// device of the tests (a tone or bytes in, memory out, the test's clock).
#include "audio_backend.h"

#include <media/fake_audio.h>

#include <win32/atomic_file.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace lintavo::media::audio {

// Works out from a clock how many frames a sound device would have moved by now. ClockedCapture
// and ClockedPlayback hold that arithmetic; a Source function makes the captured bytes and a Sink
// function takes the played ones, so the backends differ mainly in the functions, clocks and
// format checks they supply. A stream that has to wait naps and looks at the clock and the stop
// flag again. The fake device keeps its configuration and the played bytes in globals under
// g_fake_lock, which the fake_audio functions at the end set, read and clear.
DWORD FormatFlag(const WAVEFORMATEX& f)
{
    if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2)
        || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16))
        return 0;
    // The flags of one rate are four neighbouring bits: mono 8, stereo 8, mono 16, stereo 16. For
    // 44100 Hz, stereo, 16 bits the column is 3 and 0x100 << 3 gives 0x800, WAVE_FORMAT_4S16.
    int column = (f.nChannels == 2 ? 1 : 0) + (f.wBitsPerSample == 16 ? 2 : 0);
    switch (f.nSamplesPerSec) {
    case 11025:
        return DWORD(WAVE_FORMAT_1M08) << column;
    case 22050:
        return DWORD(WAVE_FORMAT_2M08) << column;
    case 44100:
        return DWORD(WAVE_FORMAT_4M08) << column;
    case 48000:
        return DWORD(WAVE_FORMAT_48M08) << column;
    default:
        return 0;
    }
}

bool IsPlainPcm(const WAVEFORMATEX& f)
{
    // Wider than FormatFlag: 8000 Hz passes here although it has no flag. The limits also keep the
    // byte rate small, at most 192000 * 4, so the product below cannot overflow.
    if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2)
        || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
        return false;
    WORD align = WORD(f.nChannels * f.wBitsPerSample / 8);
    // For 44100 Hz, stereo, 16 bits the block align must be 4 and the byte rate 176400.
    return f.nBlockAlign == align && f.nAvgBytesPerSec == f.nSamplesPerSec * align;
}

namespace {

using Clock = std::function<uint64_t()>;

uint64_t RealNow()
{
    using namespace std::chrono;
    // The steady clock is not moved by changes of the system time, so elapsed times never turn
    // negative.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The fake device's clock unless the test hands it one: the process's tick
// clock, which the window system points at its timers' clock, so that a
// test's fake clock moves the sound, GetTickCount and the timers together.
uint64_t TickNow()
{
    return GetTickCount64();
}

// Waits a moment for the clock to move (a fake clock moves only when the
// test advances it).
void Nap()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// How the bytes of a capture are made: the next `bytes` (whole frames) of
// the source, from byte `offset` of its endless stream.
using Source = std::function<void(BYTE* out, size_t bytes, uint64_t offset)>;

// A capture device whose supply is the elapsed time multiplied by the rate. Frames not fetched yet
// stay available without limit, so a slow reader loses nothing and catches up with larger reads.
class ClockedCapture : public CaptureStream {
public:
    ClockedCapture(const WAVEFORMATEX& format, Clock clock, Source source, double speed, uint64_t stopAfter,
                   bool positionFails, bool positionInBytes)
        : m_format(format)
        , m_clock(std::move(clock))
        , m_source(std::move(source))
        , m_speed(speed)
        , m_stop_after(stopAfter)
        , m_position_fails(positionFails)
        , m_position_in_bytes(positionInBytes)
        , m_start(m_clock())
    {
    }

    size_t Read(BYTE* data, size_t bytes, const std::atomic<bool>& stop) override
    {
        size_t align = m_format.nBlockAlign;
        size_t want = bytes / align;
        // Hands over whatever is ready, up to the buffer, without waiting to fill it. A buffer
        // smaller than one frame makes want 0, and the loop then runs until stop is set.
        while (!stop.load()) {
            // m_delivered never exceeds Captured() as long as the clock does not run backwards;
            // the unsigned subtraction depends on that.
            uint64_t available = Captured() - m_delivered;
            // Past the limit the device falls silent rather than ending: Read goes on waiting and
            // returns 0 only once stop is set. The test also keeps the subtraction below from
            // wrapping.
            if (m_stop_after && m_delivered * align >= m_stop_after)
                available = 0;
            if (available > 0 && want > 0) {
                uint64_t frames = std::min<uint64_t>(available, want);
                // Rounds the rest up to a whole frame: with a limit of 10 bytes, 4 bytes a frame
                // and 1 frame delivered, (10 - 4 + 3) / 4 gives 2 more frames.
                if (m_stop_after)
                    frames = std::min<uint64_t>(frames, (m_stop_after - m_delivered * align + align - 1) / align);
                // The offset counts bytes since the stream opened, so it must be taken before
                // m_delivered grows; the source uses it to continue where the last read ended.
                m_source(data, size_t(frames * align), m_delivered * align);
                m_delivered += frames;
                return size_t(frames * align);
            }
            Nap();
        }
        return 0;
    }

    bool Position(uint64_t* frames) override
    {
        if (m_position_fails)
            return false;
        uint64_t captured = Captured();
        if (m_stop_after)
            captured = std::min<uint64_t>(captured, m_stop_after / m_format.nBlockAlign);
        *frames = captured;
        return true;
    }
    bool PositionInBytes() const override { return m_position_in_bytes; }

private:
    // The frames the device has taken in since it opened.
    uint64_t Captured() const
    {
        uint64_t elapsed = m_clock() - m_start;
        // Computed from the whole elapsed time, so the cut-off fractions do not add up: at 11025
        // Hz and speed 1, 1 ms gives 11 frames but 1000 ms give 11025, not 11000. A speed of 2
        // doubles the supply.
        return uint64_t(double(elapsed) * m_format.nSamplesPerSec * m_speed / 1000.0);
    }

    WAVEFORMATEX m_format;
    Clock m_clock;
    Source m_source;
    double m_speed;
    uint64_t m_stop_after;
    bool m_position_fails;
    bool m_position_in_bytes;
    // Has to stay declared after m_clock: members are initialised in this order, and the
    // constructor calls m_clock to set it.
    uint64_t m_start;
    uint64_t m_delivered = 0;
};

using Sink = std::function<void(const BYTE* data, size_t bytes)>;

// Plays into a sink at the format's rate: it holds at most 50 ms more than
// the clock has played.
class ClockedPlayback : public PlaybackStream {
public:
    ClockedPlayback(const WAVEFORMATEX& format, Clock clock, Sink sink, bool positionFails)
        : m_format(format)
        , m_clock(std::move(clock))
        , m_sink(std::move(sink))
        , m_position_fails(positionFails)
        , m_start(m_clock())
    {
    }

    size_t Write(const BYTE* data, size_t bytes, const std::atomic<bool>& stop) override
    {
        size_t align = m_format.nBlockAlign;
        // 50 ms of frames, 2205 at 44100 Hz. A first write of 4410 frames passes 2205 to the sink
        // at once and the rest bit by bit as the clock moves.
        uint64_t slack = m_format.nSamplesPerSec / 20;
        size_t done = 0;
        while (done + align <= bytes && !stop.load()) {
            uint64_t heard = Heard();
            // Without this, the time the device stood idle would count as playing time, and new
            // frames would be heard the moment they were written.
            if (heard == m_written) {
                // Ran dry (or never started): the device's time goes on
                // from this write.
                m_start = m_clock();
                m_base = m_written;
            }
            // The comparison comes first because the subtraction is unsigned. With 2205 frames
            // written, 441 heard and a slack of 2205 there is room for 441.
            uint64_t room = m_written < heard + slack ? heard + slack - m_written : 0;
            if (room == 0) {
                Nap();
                continue;
            }
            uint64_t frames = std::min<uint64_t>(room, (bytes - done) / align);
            // The sink gets the bytes when they are written, not when they are heard, so a later
            // Drop does not take them back from it.
            m_sink(data + done, size_t(frames * align));
            m_written += frames;
            done += size_t(frames * align);
        }
        return done;
    }

    bool Position(uint64_t* frames) override
    {
        if (m_position_fails)
            return false;
        *frames = Heard();
        return true;
    }

    uint64_t Written() const override { return m_written; }

    void Drop() override
    {
        // What is not heard yet is gone: the device's time starts again here.
        m_start = m_clock();
        // With the base at m_written, Heard() equals Written() at once. Neither goes back to 0, so
        // positions keep growing across a Drop.
        m_base = m_written;
    }

    void Drain() override
    {
        // Takes no stop flag: the wait ends when the clock has moved far enough, at most about 50
        // ms of the stream's time after the last write.
        while (Heard() < m_written)
            Nap();
    }

private:
    uint64_t Heard() const
    {
        uint64_t elapsed = m_clock() - m_start;
        uint64_t played = m_base + uint64_t(double(elapsed) * m_format.nSamplesPerSec / 1000.0);
        // The clock runs on when nothing is left to play; the cap keeps the position from passing
        // what was written.
        return std::min(played, m_written);
    }

    WAVEFORMATEX m_format;
    Clock m_clock;
    Sink m_sink;
    bool m_position_fails;
    // Initialised through m_clock, so it has to stay declared after it.
    uint64_t m_start;
    uint64_t m_written = 0;
    // Frames already heard when m_start was last set. Both must change together, or Heard() would
    // jump.
    uint64_t m_base = 0;
};

Caps FullCaps(const char* name)
{
    Caps caps;
    caps.name = name;
    caps.formats = 0xFFFF; // every 8/16-bit, mono/stereo format of the table
    caps.channels = 2;
    return caps;
}

bool CapsAllow(const Caps& caps, const WAVEFORMATEX& format)
{
    DWORD flag = FormatFlag(format);
    // A format outside the flag table has flag 0 and is refused, whatever the capabilities say.
    return flag && (caps.formats & flag) && format.nChannels <= caps.channels;
}

// A sine at half scale in the format (the same value on every channel).
Source ToneSource(const WAVEFORMATEX& format, double hz)
{
    return [format, hz](BYTE* out, size_t bytes, uint64_t offset) {
        size_t align = format.nBlockAlign, sampleBytes = format.wBitsPerSample / 8;
        // The phase follows from the position in the stream and not from a kept state, so
        // consecutive reads join without a jump.
        uint64_t frame = offset / align;
        for (size_t at = 0; at + align <= bytes; at += align, ++frame) {
            double value = 0.5 * std::sin(2.0 * M_PI * hz * double(frame) / format.nSamplesPerSec);
            for (int c = 0; c < format.nChannels; ++c) {
                BYTE* sample = out + at + c * sampleBytes;
                if (sampleBytes == 1) {
                    // 8-bit samples are unsigned around 128, so half scale runs from 64 to 192;
                    // 16-bit samples are signed around 0.
                    sample[0] = BYTE(128 + std::lround(value * 127));
                } else {
                    int16_t v = int16_t(std::lround(value * 32767));
                    std::memcpy(sample, &v, 2);
                }
            }
        }
    };
}

Source LoopSource(std::vector<BYTE> bytes)
{
    // Shared, so that copying the returned function does not copy the bytes.
    auto data = std::make_shared<std::vector<BYTE>>(std::move(bytes));
    return [data](BYTE* out, size_t count, uint64_t offset) {
        // Without this branch the remainder below would divide by zero.
        if (data->empty()) {
            std::memset(out, 0, count);
            return;
        }
        for (size_t i = 0; i < count; ++i)
            out[i] = (*data)[size_t((offset + i) % data->size())];
    };
}

Source SilenceSource(const WAVEFORMATEX& format)
{
    // Silence is the middle of the range: 128 for unsigned 8-bit samples, 0 for signed 16-bit
    // ones.
    BYTE zero = format.wBitsPerSample == 8 ? 128 : 0;
    return [zero](BYTE* out, size_t bytes, uint64_t) { std::memset(out, zero, bytes); };
}

class NullBackend : public Backend {
public:
    bool HasCapture() override { return true; }
    bool HasPlayback() override { return true; }
    Caps CaptureCaps() override { return FullCaps("Null sound input"); }
    Caps PlaybackCaps() override { return FullCaps("Null sound output"); }
    std::unique_ptr<CaptureStream> OpenCapture(const WAVEFORMATEX& format, std::string* error) override
    {
        if (!CapsAllow(CaptureCaps(), format)) {
            *error = "format not supported";
            return nullptr;
        }
        // Normal speed, no byte limit, a position that works and is counted in frames.
        return std::make_unique<ClockedCapture>(format, RealNow, SilenceSource(format), 1.0, 0, false, false);
    }
    std::unique_ptr<PlaybackStream> OpenPlayback(const WAVEFORMATEX& format, std::string* error) override
    {
        if (!CapsAllow(PlaybackCaps(), format)) {
            *error = "format not supported";
            return nullptr;
        }
        return std::make_unique<ClockedPlayback>(
            format, RealNow, [](const BYTE*, size_t) {}, false);
    }
};

// A WAV file's PCM format and data; false when it is no plain PCM WAV.
bool ReadPcmWav(const std::string& path, WAVEFORMATEX* format, std::vector<BYTE>* data)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and fails here as well.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    // Walks the chunks, each an 8-byte header and a body, and skips kinds it does not know. If a
    // kind occurs twice, the later one counts.
    while (at + 8 <= file.size()) {
        uint32_t size = 0;
        std::memcpy(&size, file.data() + at + 4, 4);
        size_t body = at + 8;
        // A size reaching past the end of the file is cut to what is there, so a truncated
        // recording still loads. The loop condition keeps body within the file, so the subtraction
        // cannot wrap.
        if (size > file.size() - body)
            size = uint32_t(file.size() - body);
        if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) {
            WAVEFORMATEX f {};
            // Only the 16 bytes common to all format chunks are taken; cbSize stays 0. Tags other
            // than plain PCM are refused by IsPlainPcm at the end.
            std::memcpy(&f, file.data() + body, 16);
            *format = f;
            haveFormat = true;
        } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
            data->assign(file.begin() + long(body), file.begin() + long(body + size));
            haveData = true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a body of 5
        // bytes at 44 puts the next header at 50.
        at = body + size + (size & 1);
    }
    return haveFormat && haveData && IsPlainPcm(*format);
}

// Collects playback and writes it as a WAV file when the stream closes.
class WavFileSink {
public:
    WavFileSink(std::string path, const WAVEFORMATEX& format)
        : m_path(std::move(path))
        , m_format(format)
    {
    }
    ~WavFileSink()
    {
        uint32_t dataSize = uint32_t(m_data.size());
        std::string bytes;
        auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
        bytes += "RIFF";
        // The RIFF size leaves out its own 8 bytes. 36 is "WAVE" (4), the format chunk (8 + 16)
        // and the data header (8); 5 bytes of data make it 42 with the pad. The data size itself
        // excludes the pad.
        put32(36 + dataSize + (dataSize & 1));
        bytes += "WAVEfmt ";
        put32(16);
        put16(m_format.wFormatTag);
        put16(m_format.nChannels);
        put32(m_format.nSamplesPerSec);
        put32(m_format.nAvgBytesPerSec);
        put16(m_format.nBlockAlign);
        put16(m_format.wBitsPerSample);
        bytes += "data";
        put32(dataSize);
        bytes.append(reinterpret_cast<const char*>(m_data.data()), m_data.size());
        if (dataSize & 1)
            bytes.push_back('\0');
        WriteFileAtomically(m_path.c_str(), bytes.data(), bytes.size());
    }
    void Add(const BYTE* data, size_t bytes) { m_data.insert(m_data.end(), data, data + bytes); }

private:
    std::string m_path;
    WAVEFORMATEX m_format;
    std::vector<BYTE> m_data;
};

class WavBackend : public Backend {
public:
    WavBackend(std::string in, std::string out)
        : m_in(std::move(in))
        , m_out(std::move(out))
    {
    }
    // Has to succeed before the backend is used: the capabilities and OpenCapture rely on m_format
    // and m_data.
    bool Load(std::string* error)
    {
        if (!ReadPcmWav(m_in, &m_format, &m_data)) {
            *error = "\"" + m_in + "\" is no PCM WAV file";
            return false;
        }
        return true;
    }
    bool HasCapture() override { return true; }
    bool HasPlayback() override { return !m_out.empty(); }
    Caps CaptureCaps() override
    {
        Caps caps;
        caps.name = "WAV file input";
        // A file at a rate outside the table, such as 8000 Hz, gives 0 here; OpenCapture still
        // takes its format, since it compares with the file and not with the flags.
        caps.formats = FormatFlag(m_format);
        caps.channels = m_format.nChannels;
        return caps;
    }
    Caps PlaybackCaps() override { return FullCaps("WAV file output"); }
    std::unique_ptr<CaptureStream> OpenCapture(const WAVEFORMATEX& format, std::string* error) override
    {
        // Nothing converts the file's data, so only the very format of the file can be opened.
        if (format.wFormatTag != m_format.wFormatTag || format.nChannels != m_format.nChannels
            || format.nSamplesPerSec != m_format.nSamplesPerSec || format.wBitsPerSample != m_format.wBitsPerSample) {
            *error = "the input file has another format";
            return nullptr;
        }
        // Each stream gets its own copy of the data and starts at its first byte.
        return std::make_unique<ClockedCapture>(format, RealNow, LoopSource(m_data), 1.0, 0, false, false);
    }
    std::unique_ptr<PlaybackStream> OpenPlayback(const WAVEFORMATEX& format, std::string* error) override
    {
        if (m_out.empty() || !CapsAllow(PlaybackCaps(), format)) {
            *error = "no output file";
            return nullptr;
        }
        // Shared because std::function needs a function it can copy. After the return only the
        // stream's sink holds the object, so destroying the stream writes the file.
        auto sink = std::make_shared<WavFileSink>(m_out, format);
        return std::make_unique<ClockedPlayback>(
            format, RealNow, [sink](const BYTE* d, size_t n) { sink->Add(d, n); }, false);
    }

private:
    std::string m_in, m_out;
    WAVEFORMATEX m_format {};
    std::vector<BYTE> m_data;
};

// The fake device.
std::mutex g_fake_lock;
// Guarded by g_fake_lock, like g_played, since playback may write from another thread than the
// test's.
fake_audio::Config g_fake_config;
std::vector<BYTE> g_played;

class FakeDevice : public Backend {
public:
    // Returns a copy, so the lock is not held while a caller works with the settings.
    static fake_audio::Config Config()
    {
        std::lock_guard lock(g_fake_lock);
        return g_fake_config;
    }
    bool HasCapture() override { return Config().caps != fake_audio::Caps::NoDevice; }
    bool HasPlayback() override { return HasCapture(); }
    Caps CaptureCaps() override { return CapsOf("Fake sound input"); }
    Caps PlaybackCaps() override { return CapsOf("Fake sound output"); }
    std::unique_ptr<CaptureStream> OpenCapture(const WAVEFORMATEX& format, std::string* error) override
    {
        // The stream is built from this copy: a later Install does not change streams that are
        // already open.
        fake_audio::Config c = Config();
        if (!Opens(c, format, CaptureCaps(), error))
            return nullptr;
        // Bytes given by the test win over the tone; an empty source means the tone.
        Source source = c.source.empty() ? ToneSource(format, c.toneHz) : LoopSource(c.source);
        return std::make_unique<ClockedCapture>(format, c.clock ? c.clock : Clock(TickNow), std::move(source), c.speed,
                                                c.stopAfterBytes, c.positionFails, c.positionInBytes);
    }
    std::unique_ptr<PlaybackStream> OpenPlayback(const WAVEFORMATEX& format, std::string* error) override
    {
        fake_audio::Config c = Config();
        if (!Opens(c, format, PlaybackCaps(), error))
            return nullptr;
        return std::make_unique<ClockedPlayback>(
            format, c.clock ? c.clock : Clock(TickNow),
            [](const BYTE* data, size_t bytes) {
                std::lock_guard lock(g_fake_lock);
                // All playback streams append to the same buffer; opening one does not clear it,
                // ClearPlayed does.
                g_played.insert(g_played.end(), data, data + bytes);
            },
            c.positionFails);
    }

private:
    static Caps CapsOf(const char* name)
    {
        Caps caps = FullCaps(name);
        switch (Config().caps) {
        case fake_audio::Caps::Only44k:
            caps.formats = WAVE_FORMAT_4M08 | WAVE_FORMAT_4S08 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;
            break;
        case fake_audio::Caps::MonoOnly:
            // Bits 0 and 2 of each group of four, binary 0101.
            caps.formats = 0x5555; // the mono columns
            caps.channels = 1;
            break;
        case fake_audio::Caps::No48k:
            // Clears the top four bits, the 48000 Hz group.
            caps.formats = 0x0FFF;
            break;
        case fake_audio::Caps::NoDevice:
            caps.formats = 0;
            break;
        case fake_audio::Caps::Full:
            break;
        }
        return caps;
    }
    static bool Opens(const fake_audio::Config& c, const WAVEFORMATEX& format, const Caps& caps, std::string* error)
    {
        if (c.caps == fake_audio::Caps::NoDevice || !CapsAllow(caps, format)) {
            *error = "format not supported";
            return false;
        }
        return true;
    }
};

} // namespace

std::shared_ptr<Backend> MakeNullBackend()
{
    return std::make_shared<NullBackend>();
}

std::shared_ptr<Backend> MakeWavBackend(const std::string& in, const std::string& out, std::string* error)
{
    // The input file is needed even for playback alone; an empty output name only turns playback
    // off.
    auto backend = std::make_shared<WavBackend>(in, out);
    if (!backend->Load(error))
        return nullptr;
    return backend;
}

std::shared_ptr<Backend> FakeBackend()
{
    // One device for the whole process; it holds no settings itself, so installing again only
    // swaps the global configuration.
    static auto device = std::make_shared<FakeDevice>();
    return device;
}

} // namespace lintavo::media::audio

namespace lintavo::media::fake_audio {

void Install(const Config& config)
{
    {
        // The inner scope releases the lock before InstallBackend is called, and the configuration
        // is in place before the device can be asked for it.
        std::lock_guard lock(audio::g_fake_lock);
        audio::g_fake_config = config;
    }
    audio::InstallBackend(audio::FakeBackend());
}

void Uninstall()
{
    // Null brings back the backend LINTAVO_AUDIO names. The configuration and the played bytes
    // stay, so Played() still answers afterwards.
    audio::InstallBackend(nullptr);
}

void ClearPlayed()
{
    std::lock_guard lock(audio::g_fake_lock);
    audio::g_played.clear();
}

std::vector<BYTE> Played()
{
    std::lock_guard lock(audio::g_fake_lock);
    return audio::g_played;
}

} // namespace lintavo::media::fake_audio
