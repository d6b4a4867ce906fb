/*
 * Tests the waveform calls, waveIn, waveOut and PlaySound, end to end against scripted,
 * file-backed and ALSA devices. Most tests install a fake device for their own scope, queue
 * buffers through the public API, move a hand-driven clock and then wait for the flags,
 * notifications or recorded bytes that result. The clock decides how much sound is due, while
 * delivery can lag behind it in real time, so results are polled rather than read at once. The
 * device tests build backends from a name, install one and finally install null in its place.
 * Files and child processes serve where the result has to be judged from outside the process.
 */
#include "../src/audio_backend.h"
#include "testing/ScratchFolder.h"

#include <media/fake_audio.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; RunTool passes it on, so children see variables
// set with setenv.
extern char** environ;

namespace fa = lintavo::media::fake_audio;
namespace audio = lintavo::media::audio;

namespace {

// Builds a consistent PCM format: both derived fields follow from the three arguments. For 44100
// Hz, 2 channels and 16 bits the block is 2 * 16 / 8 = 4 bytes and a second is 176400 bytes.
// cbSize stays 0 from the initializer.
WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits)
{
    WAVEFORMATEX f {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = WORD(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A clock the test moves.
struct FakeClock {
    // In milliseconds: the tests add 1000 for one second of sound. It is atomic because the device
    // may read it from another thread while the test moves it.
    std::atomic<uint64_t> now { 1000 };
    // The returned function holds a pointer to this object, so the clock has to outlive the device
    // that uses it. The tests declare the clock before the FakeDevice, which makes the device go
    // first at scope end.
    std::function<uint64_t()> Function()
    {
        return [this] { return now.load(); };
    }
};

// Waits (really) until the condition holds, up to five seconds.
template <typename Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 5000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// Records the notifications of a device opened with CALLBACK_FUNCTION.
struct Calls {
    std::mutex lock;
    std::vector<std::pair<UINT, WAVEHDR*>> seen;
    // Static, since the API takes a plain function pointer; the instance value leads back to the
    // object. The header pointer is stored as it came and tells buffers apart by address. For open
    // and close messages it is not looked at.
    static void CALLBACK Callback(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR)
    {
        auto* self = reinterpret_cast<Calls*>(instance);
        std::lock_guard guard(self->lock);
        self->seen.emplace_back(message, reinterpret_cast<WAVEHDR*>(header));
    }
    // Takes the lock itself, and the mutex is not recursive: code that already holds it must walk
    // the list directly, as the playback test does.
    int Count(UINT message)
    {
        std::lock_guard guard(lock);
        int n = 0;
        for (auto& s : seen)
            n += s.first == message;
        return n;
    }
};

// Owns sample memory and the headers pointing into it. Both vectors get their full size up front
// and must not grow while a device has the headers, as it works with their addresses. A copy's
// headers would still point at the first object's data. The headers start zeroed, so no flag is
// set before the prepare call.
struct Buffers {
    std::vector<std::vector<char>> data;
    std::vector<WAVEHDR> headers;
    Buffers(int count, size_t bytes)
        : data(size_t(count), std::vector<char>(bytes))
        , headers(size_t(count))
    {
        for (int i = 0; i < count; ++i) {
            headers[size_t(i)].lpData = data[size_t(i)].data();
            headers[size_t(i)].dwBufferLength = DWORD(bytes);
        }
    }
};

// Ties the fake device to a scope, so a test that leaves early through a failed ASSERT still
// removes it. The recorded playback is cleared after the removal, and the next test starts with an
// empty record.
struct FakeDevice {
    explicit FakeDevice(fa::Config config) { fa::Install(config); }
    ~FakeDevice()
    {
        fa::Uninstall();
        fa::ClearPlayed();
    }
};

} // namespace

// Runs one full capture session per format: queue twelve buffers, let one second pass, check ten
// full ones, then reset in the middle of the eleventh. This covers a full, a partly filled and an
// untouched buffer in one pass.
TEST(WaveIn, FakeDeviceDeliversOneSecondInEveryFormat)
{
    struct Row {
        DWORD rate;
        WORD channels, bits;
    } rows[] = {
        { 11025, 1, 8 }, { 22050, 2, 16 }, { 44100, 1, 16 }, { 44100, 2, 16 }, { 48000, 2, 8 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rate << " Hz, " << row.channels << " ch, " << row.bits << " bit");
        FakeClock clock;
        fa::Config config;
        config.clock = clock.Function();
        FakeDevice device(config);
        WAVEFORMATEX format = Pcm(row.rate, row.channels, row.bits);
        Calls calls;
        HWAVEIN in = nullptr;
        ASSERT_EQ(
            waveInOpen(&in, WAVE_MAPPER, &format, DWORD_PTR(&Calls::Callback), DWORD_PTR(&calls), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
        // Buffers of 100 ms.
        size_t bytes = format.nAvgBytesPerSec / 10;
        Buffers buffers(12, bytes);
        for (WAVEHDR& h : buffers.headers) {
            ASSERT_EQ(waveInPrepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
            ASSERT_EQ(waveInAddBuffer(in, &h, sizeof h), MMSYSERR_NOERROR);
        }
        ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
        // Twenty steps of 50 ms make exactly one second.
        for (int step = 0; step < 20; ++step)
            clock.now += 50;
        EXPECT_TRUE(Eventually([&] { return calls.Count(MM_WIM_DATA) == 10; }));
        // The wait above ends as soon as the tenth notification is in. This pause gives a surplus
        // eleventh the time to show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(calls.Count(MM_WIM_DATA), 10) << "one second holds ten buffers";
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(buffers.headers[size_t(i)].dwFlags & WHDR_DONE);
            EXPECT_EQ(buffers.headers[size_t(i)].dwBytesRecorded, bytes);
        }
        MMTIME time {};
        time.wType = TIME_SAMPLES;
        ASSERT_EQ(waveInGetPosition(in, &time, sizeof time), MMSYSERR_NOERROR);
        EXPECT_EQ(time.wType, UINT(TIME_SAMPLES));
        // Positions count sample frames, not single channel values, so one second equals the rate
        // for mono and stereo alike.
        EXPECT_EQ(time.u.sample, row.rate);
        // Another half buffer in the device; the reset hands it back with
        // its true size and every empty buffer with nothing.
        clock.now += 50;
        // Everything due after 1050 ms, less the ten full buffers. At 44100 Hz, stereo, 16 bit
        // that is 46305 * 4 - 176400 = 8820 bytes; at 11025 Hz, mono, 8 bit the frames round down
        // to 11576, and 11576 - 11020 leaves 556.
        const DWORD partial = DWORD(uint64_t(row.rate) * 1050 / 1000 * format.nBlockAlign - 10 * bytes);
        // The data has to be in the buffer before the reset, or the reset would return less than
        // the expected size.
        EXPECT_TRUE(Eventually([&] { return buffers.headers[10].dwBytesRecorded == partial; }));
        ASSERT_EQ(waveInReset(in), MMSYSERR_NOERROR);
        EXPECT_EQ(buffers.headers[10].dwBytesRecorded, partial);
        EXPECT_TRUE(buffers.headers[10].dwFlags & WHDR_DONE);
        EXPECT_EQ(buffers.headers[11].dwBytesRecorded, 0u);
        EXPECT_TRUE(buffers.headers[11].dwFlags & WHDR_DONE);
        EXPECT_FALSE(buffers.headers[11].dwFlags & WHDR_INQUEUE);
        // Ten full buffers, the partial one and the empty one: a reset notifies for each buffer it
        // returns.
        EXPECT_TRUE(Eventually([&] { return calls.Count(MM_WIM_DATA) == 12; }));
        // The tone came through: a sine at half scale.
        const char* first = buffers.data[0].data();
        int peak = 0;
        // Steps by whole frames and so looks at the first channel only. 8-bit PCM is unsigned
        // around 128 and is scaled to the 16-bit range: a byte of 192 becomes 64 * 256 = 16384.
        // One 8-bit step is 256, which the tolerance of 400 below covers.
        for (size_t i = 0; i < bytes; i += format.nBlockAlign) {
            int value
                = row.bits == 8 ? (BYTE(first[i]) - 128) * 256 : int(*reinterpret_cast<const int16_t*>(first + i));
            peak = std::max(peak, std::abs(value));
        }
        EXPECT_NEAR(peak, 16384, 400);
        for (WAVEHDR& h : buffers.headers)
            EXPECT_EQ(waveInUnprepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
        // Read without waiting, so the close notification has to arrive before waveInClose
        // returns.
        EXPECT_EQ(calls.Count(MM_WIM_OPEN), 1);
        EXPECT_EQ(calls.Count(MM_WIM_CLOSE), 1);
    }
}

// With the speed at 1.05, two seconds of the clock yield 88200 * 1.05 = 92610 samples. The single
// buffer holds three seconds, so the device never runs out of room and the position depends on the
// clock alone.
TEST(WaveIn, AFastSourceRunsAheadOfTheClock)
{
    FakeClock clock;
    fa::Config config;
    config.clock = clock.Function();
    config.speed = 1.05;
    FakeDevice device(config);
    WAVEFORMATEX format = Pcm(44100, 2, 16);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    Buffers buffers(1, format.nAvgBytesPerSec * 3);
    waveInPrepareHeader(in, &buffers.headers[0], sizeof(WAVEHDR));
    waveInAddBuffer(in, &buffers.headers[0], sizeof(WAVEHDR));
    waveInStart(in);
    clock.now += 2000;
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    ASSERT_EQ(waveInGetPosition(in, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.sample, 92610u) << "5 % more than 88200 samples";
    waveInReset(in);
    waveInUnprepareHeader(in, &buffers.headers[0], sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

// Each row pairs a device's abilities with a format and the answer a caller should get. The query
// flag asks about the format without opening anything, which is why a null handle pointer is
// allowed.
TEST(WaveIn, ScriptedDevicesAsTheRecorderMeetsThem)
{
    WAVEFORMATEX cd = Pcm(44100, 2, 16), mono = Pcm(22050, 1, 16), high = Pcm(48000, 2, 16), low = Pcm(11025, 2, 16);
    struct Row {
        fa::Caps caps;
        const WAVEFORMATEX* format;
        MMRESULT query;
        UINT devices;
    } rows[] = {
        { fa::Caps::Full, &high, MMSYSERR_NOERROR, 1 },   { fa::Caps::Only44k, &cd, MMSYSERR_NOERROR, 1 },
        { fa::Caps::Only44k, &low, WAVERR_BADFORMAT, 1 }, { fa::Caps::MonoOnly, &mono, MMSYSERR_NOERROR, 1 },
        { fa::Caps::MonoOnly, &cd, WAVERR_BADFORMAT, 1 }, { fa::Caps::No48k, &high, WAVERR_BADFORMAT, 1 },
        { fa::Caps::No48k, &cd, MMSYSERR_NOERROR, 1 },    { fa::Caps::NoDevice, &cd, MMSYSERR_BADDEVICEID, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.caps) << " " << row.format->nSamplesPerSec << "/"
                                        << row.format->nChannels);
        fa::Config config;
        config.caps = row.caps;
        FakeDevice device(config);
        EXPECT_EQ(waveInGetNumDevs(), row.devices);
        EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, row.format, 0, 0, WAVE_FORMAT_QUERY), row.query);
        WAVEINCAPSA caps {};
        EXPECT_EQ(waveInGetDevCapsA(0, &caps, sizeof caps) == MMSYSERR_NOERROR, row.devices == 1);
        if (row.devices) {
            // Of the scripted devices with a device present, only the full one announces 48 kHz,
            // 16-bit stereo.
            EXPECT_EQ((caps.dwFormats & WAVE_FORMAT_48S16) != 0, row.caps == fa::Caps::Full);
        }
    }
    // A position query that fails, and one that answers in bytes.
    for (bool fails : { true, false }) {
        fa::Config config;
        config.positionFails = fails;
        config.positionInBytes = !fails;
        FakeDevice device(config);
        HWAVEIN in = nullptr;
        ASSERT_EQ(waveInOpen(&in, 0, &cd, 0, 0, 0), MMSYSERR_NOERROR);
        waveInStart(in);
        MMTIME time {};
        // The type is a request on the way in and the answer's unit on the way out. A device may
        // reply in another unit, so callers must read wType again before using the union.
        time.wType = TIME_SAMPLES;
        MMRESULT result = waveInGetPosition(in, &time, sizeof time);
        if (fails) {
            EXPECT_NE(result, MMSYSERR_NOERROR);
        } else {
            EXPECT_EQ(result, MMSYSERR_NOERROR);
            EXPECT_EQ(time.wType, UINT(TIME_BYTES));
        }
        waveInReset(in);
        EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    }
}

TEST(WaveIn, ClosingWithQueuedBuffersIsRefusedAndAStalledDeviceKeepsThem)
{
    FakeClock clock;
    fa::Config config;
    config.clock = clock.Function();
    // 17640 bytes are 100 ms in this format and exactly one buffer. The device then goes quiet
    // with two buffers still queued, although the clock moves on far enough for all three.
    config.stopAfterBytes = 4410 * 4;
    FakeDevice device(config);
    WAVEFORMATEX format = Pcm(44100, 2, 16);
    Calls calls;
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, DWORD_PTR(&Calls::Callback), DWORD_PTR(&calls), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    Buffers buffers(3, 4410 * 4);
    for (WAVEHDR& h : buffers.headers) {
        waveInPrepareHeader(in, &h, sizeof h);
        waveInAddBuffer(in, &h, sizeof h);
    }
    waveInStart(in);
    clock.now += 1000;
    EXPECT_TRUE(Eventually([&] { return calls.Count(MM_WIM_DATA) == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.Count(MM_WIM_DATA), 1) << "the device stopped delivering after one buffer";
    // MMSYSERR_NOERROR is 0, so the expected value works out as WAVERR_STILLPLAYING: two buffers
    // are still with the device. The reset further down returns them, and only then does the close
    // succeed.
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR == 0 ? WAVERR_STILLPLAYING : 0);
    EXPECT_EQ(waveInUnprepareHeader(in, &buffers.headers[1], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    waveInReset(in);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    // The first close ended the handle's life; using it again is reported as an error.
    EXPECT_EQ(waveInClose(in), MMSYSERR_INVALHANDLE);
}

// Follows playback through three stages: three buffers played out in order, three more cut off by
// a reset, and one written afterwards to show the position counting from zero again.
TEST(WaveOut, BuffersComeBackInOrderAndResetReturnsAllAndRestartsThePosition)
{
    FakeClock clock;
    fa::Config config;
    config.clock = clock.Function();
    FakeDevice device(config);
    WAVEFORMATEX format = Pcm(22050, 1, 16);
    Calls calls;
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, DWORD_PTR(&Calls::Callback), DWORD_PTR(&calls), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Three buffers of 100 ms, each filled with its own value.
    Buffers buffers(3, 4410);
    for (int i = 0; i < 3; ++i) {
        // Fills the buffers with 1, 2 and 3, so the first byte of each 4410-byte stretch in the
        // recording shows which buffer was played there.
        std::memset(buffers.data[size_t(i)].data(), i + 1, 4410);
        WAVEHDR& h = buffers.headers[size_t(i)];
        ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    }
    for (int i = 0; i < 8; ++i) {
        clock.now += 50;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The device's time runs from the moment a buffer reaches it: on a loaded
    // machine the last one may arrive after the steps above, so the clock
    // keeps moving until all three are back.
    EXPECT_TRUE(Eventually([&] {
        if (calls.Count(MM_WOM_DONE) == 3)
            return true;
        clock.now += 10;
        return false;
    }));
    {
        // Keeps the list still while it is read. Count must not be called inside this block, as it
        // would lock the same mutex again.
        std::lock_guard guard(calls.lock);
        std::vector<WAVEHDR*> done;
        for (auto& s : calls.seen)
            if (s.first == MM_WOM_DONE)
                done.push_back(s.second);
        ASSERT_EQ(done.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(done[size_t(i)], &buffers.headers[size_t(i)]);
    }
    std::vector<BYTE> played = fa::Played();
    ASSERT_EQ(played.size(), 3u * 4410);
    EXPECT_EQ(played[0], 1);
    EXPECT_EQ(played[4410], 2);
    EXPECT_EQ(played[2 * 4410], 3);
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    // Moves the clock well past the end of the sound: the position must stay at the 6615 samples
    // written and not follow the clock.
    clock.now += 400;
    ASSERT_EQ(waveOutGetPosition(out, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.sample, 3u * 2205);

    // Three more queued while the clock stands: a reset returns them all.
    for (WAVEHDR& h : buffers.headers)
        ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    for (WAVEHDR& h : buffers.headers) {
        EXPECT_TRUE(h.dwFlags & WHDR_DONE);
        EXPECT_FALSE(h.dwFlags & WHDR_INQUEUE);
    }
    // The counts are running totals: three from the first round and three from the reset.
    EXPECT_TRUE(Eventually([&] { return calls.Count(MM_WOM_DONE) == 6; }));
    ASSERT_EQ(waveOutGetPosition(out, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.sample, 0u) << "the position starts again with the next write";
    // The recording keeps what was played earlier, so new sound shows as growth over this size.
    size_t before = fa::Played().size();
    ASSERT_EQ(waveOutWrite(out, &buffers.headers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // The device's time runs from the moment the sound reaches it.
    EXPECT_TRUE(Eventually([&] { return fa::Played().size() > before; }));
    // 40 ms at 22050 Hz are 882 samples. The clock may move only after the sound has arrived, as
    // waited for above; time passing earlier would not count and the exact value below would never
    // be reached.
    clock.now += 40;
    EXPECT_TRUE(Eventually([&] {
        MMTIME t {};
        t.wType = TIME_SAMPLES;
        waveOutGetPosition(out, &t, sizeof t);
        return t.u.sample == 882;
    }));
    // The clock goes on as a real one would, until the buffer has played.
    for (int i = 0; i < 100 && calls.Count(MM_WOM_DONE) < 7; ++i) {
        clock.now += 10;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_TRUE(Eventually([&] { return calls.Count(MM_WOM_DONE) == 7; }));
    for (WAVEHDR& h : buffers.headers)
        waveOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(calls.Count(MM_WOM_CLOSE), 1);
}

// Covers three refusals of an open call: a callback kind that can't be served, a format that
// contradicts itself and a device number that doesn't exist.
TEST(WaveOut, WindowCallbacksNeedTheWindowSystem)
{
    FakeDevice device(fa::Config {});
    WAVEFORMATEX format = Pcm(22050, 1, 16);
    HWAVEOUT out = nullptr;
    // This program has no window system: nothing could post the messages.
    EXPECT_EQ(waveOutOpen(&out, 0, &format, DWORD_PTR(0x1234), 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
    WAVEFORMATEX bad = format;
    // One channel of 16 bits needs a block of 2 bytes, so 3 disagrees with the other fields.
    bad.nBlockAlign = 3;
    EXPECT_EQ(waveOutOpen(&out, 0, &bad, 0, 0, 0), WAVERR_BADFORMAT);
    EXPECT_EQ(waveOutOpen(&out, 5, &format, 0, 0, 0), MMSYSERR_BADDEVICEID);
}

namespace {

// Writes a plain 44-byte header followed by the data. Numbers go out in the host's byte order,
// which matches RIFF on a little-endian machine. No pad byte is added, so the data should have an
// even length, as it has for all callers here. Returns the path, to allow use within an
// expression.
std::string WriteWav(const std::string& path, const WAVEFORMATEX& f, const std::vector<BYTE>& data)
{
    std::string bytes = "RIFF";
    auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head make 36, plus the data.
    put32(uint32_t(36 + data.size()));
    bytes += "WAVEfmt ";
    put32(16);
    // The first 16 bytes of WAVEFORMATEX are laid out just like a PCM format chunk; cbSize, which
    // comes after them, is left out.
    bytes.append(reinterpret_cast<const char*>(&f), 16);
    bytes += "data";
    put32(uint32_t(data.size()));
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Test data in which a shift shows up. Each run of 256 bytes contains every value once, and i /
// 256 moves the next run on by one: byte 0 is 0, byte 256 is 1. The pattern repeats only after
// 65536 bytes, more than any caller asks for.
std::vector<BYTE> Ramp(size_t bytes)
{
    std::vector<BYTE> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = BYTE(i * 7 + i / 256);
    return data;
}

// A file that can't be opened gives an empty vector, which then fails the comparison in the test.
std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program found through PATH and waits for it. Returns its exit code, or -1 if it could not
// be started or was ended by a signal. The arguments are taken by value because argv needs
// writable pointers, and these stay valid until the function returns. At least the program name is
// required.
int RunTool(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// First checks which device names yield a backend, then sends known bytes through the wav device
// in both directions.
TEST(WaveDevices, EachSoundDeviceName)
{
    ScratchFolder scratch("wave-devices");
    WAVEFORMATEX format = Pcm(22050, 1, 16);
    std::vector<BYTE> source = Ramp(4410 * 2);
    std::string in = WriteWav(scratch / "in.wav", format, source);
    std::string out = scratch / "out.wav";
    struct Row {
        std::string device;
        bool opens;
    } rows[] = { { "null", true },
                 { "wav:" + in + "," + out, true },
                 { "fake", true },
                 { "pulse-of-nothing", false },
                 { "wav:" + scratch / "missing.wav", false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device);
        std::string error;
        auto backend = audio::MakeBackend(row.device, &error);
        ASSERT_EQ(backend != nullptr, row.opens) << error;
        if (!backend)
            continue;
        EXPECT_TRUE(backend->HasCapture());
    }
    // wav: the file comes back through capture unchanged, and playback lands
    // in the output file, which Python's wave module reads.
    std::string error;
    audio::InstallBackend(audio::MakeBackend("wav:" + in + "," + out, &error));
    HWAVEIN wavein = nullptr;
    ASSERT_EQ(waveInOpen(&wavein, 0, &format, 0, 0, 0), MMSYSERR_NOERROR);
    Buffers buffers(1, source.size());
    waveInPrepareHeader(wavein, &buffers.headers[0], sizeof(WAVEHDR));
    waveInAddBuffer(wavein, &buffers.headers[0], sizeof(WAVEHDR));
    waveInStart(wavein);
    // The device was opened without a callback, so the done flag in the header is the only sign
    // that the buffer is back.
    EXPECT_TRUE(Eventually([&] { return (buffers.headers[0].dwFlags & WHDR_DONE) != 0; }));
    EXPECT_EQ(std::memcmp(buffers.data[0].data(), source.data(), source.size()), 0);
    waveInReset(wavein);
    waveInClose(wavein);
    HWAVEOUT waveout = nullptr;
    ASSERT_EQ(waveOutOpen(&waveout, 0, &format, 0, 0, 0), MMSYSERR_NOERROR);
    // Fills the buffer afresh, so the playback half doesn't depend on what capture left there if
    // the comparison above failed.
    std::memcpy(buffers.data[0].data(), source.data(), source.size());
    waveOutPrepareHeader(waveout, &buffers.headers[0], sizeof(WAVEHDR));
    waveOutWrite(waveout, &buffers.headers[0], sizeof(WAVEHDR));
    EXPECT_TRUE(Eventually([&] { return (buffers.headers[0].dwFlags & WHDR_DONE) != 0; }));
    waveOutUnprepareHeader(waveout, &buffers.headers[0], sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(waveout), MMSYSERR_NOERROR);
    audio::InstallBackend(nullptr);
    // The script checks for mono, 2 bytes per sample and 22050 Hz, then writes the bare frames to
    // a second file. A failed assert gives a non-zero exit code, and the frames can be compared
    // with the source without any header.
    std::string script = "import wave,sys\nw=wave.open(sys.argv[1])\n"
                         "assert (w.getnchannels(),w.getsampwidth(),w.getframerate())==(1,2,22050)\n"
                         "d=w.readframes(w.getnframes())\nopen(sys.argv[2],'wb').write(d)\n";
    std::ofstream(scratch / "check.py") << script;
    ASSERT_EQ(RunTool({ "python3", scratch / "check.py", out, scratch / "frames.raw" }), 0);
    EXPECT_EQ(ReadFile(scratch / "frames.raw"), source);
}

// Uses ALSA's file plugin on top of its null device, so no sound card is needed: playback is
// written to one raw file and capture is read from another. Raw files have no header and can be
// compared byte for byte.
TEST(WaveDevices, AlsaThroughAFilePluginOfTheTestsOwn)
{
    ScratchFolder scratch("alsa");
    WAVEFORMATEX format = Pcm(44100, 1, 16);
    // 0.2 s of a 1 kHz tone for playback, a ramp for capture.
    std::vector<BYTE> tone(8820 * 2);
    for (size_t i = 0; i < tone.size() / 2; ++i) {
        int16_t v = int16_t(std::lround(12000 * std::sin(2 * M_PI * 1000.0 * double(i) / 44100)));
        std::memcpy(&tone[2 * i], &v, 2);
    }
    std::vector<BYTE> ramp = Ramp(8820 * 2);
    std::ofstream(scratch / "in.raw", std::ios::binary).write(reinterpret_cast<const char*>(ramp.data()), ramp.size());
    std::string config = "pcm.lintavo_test {\n type file\n slave.pcm \"null\"\n file \"" + scratch / "out.raw"
        + "\"\n infile \"" + scratch / "in.raw" + "\"\n format \"raw\"\n}\n";
    std::ofstream(scratch / "alsa.conf") << config;
    // Must be set before the backend is made, since the name lintavo_test is defined only in this
    // configuration.
    setenv("LINTAVO_ALSA_CONFIG", (scratch / "alsa.conf").c_str(), 1);
    std::string error;
    auto backend = audio::MakeBackend("alsa:lintavo_test", &error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_TRUE(backend->PlaybackCaps().formats & WAVE_FORMAT_4M16);
    EXPECT_TRUE(backend->CaptureCaps().formats & WAVE_FORMAT_4M16);
    audio::InstallBackend(backend);

    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, 0), MMSYSERR_NOERROR);
    Buffers buffers(1, tone.size());
    std::memcpy(buffers.data[0].data(), tone.data(), tone.size());
    waveOutPrepareHeader(out, &buffers.headers[0], sizeof(WAVEHDR));
    waveOutWrite(out, &buffers.headers[0], sizeof(WAVEHDR));
    EXPECT_TRUE(Eventually([&] { return (buffers.headers[0].dwFlags & WHDR_DONE) != 0; }));
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    EXPECT_EQ(waveOutGetPosition(out, &time, sizeof time), MMSYSERR_NOERROR);
    // No fake clock drives this device, so only a lower bound can be checked.
    EXPECT_GT(time.u.sample, 0u);
    waveOutUnprepareHeader(out, &buffers.headers[0], sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadFile(scratch / "out.raw"), tone) << "sample for sample";

    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, 0, 0, 0), MMSYSERR_NOERROR);
    // Half of the 8820 samples in the input file, so the buffer fills before the file runs out.
    Buffers input(1, 4410 * 2);
    waveInPrepareHeader(in, &input.headers[0], sizeof(WAVEHDR));
    waveInAddBuffer(in, &input.headers[0], sizeof(WAVEHDR));
    waveInStart(in);
    EXPECT_TRUE(Eventually([&] { return (input.headers[0].dwFlags & WHDR_DONE) != 0; }));
    EXPECT_EQ(std::memcmp(input.data[0].data(), ramp.data(), 4410 * 2), 0) << "the input file unchanged";
    EXPECT_EQ(waveInGetPosition(in, &time, sizeof time), MMSYSERR_NOERROR);
    // The device goes on running after the buffer is full, so the position may already be past its
    // 4410 samples.
    EXPECT_GE(time.u.sample, 4410u);
    waveInReset(in);
    waveInUnprepareHeader(in, &input.headers[0], sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    audio::InstallBackend(nullptr);

    EXPECT_EQ(audio::MakeBackend("alsa:no_such_pcm_here", &error), nullptr);
    EXPECT_NE(error.find("no_such_pcm_here"), std::string::npos) << error;
    // The environment belongs to the whole process, and a value left behind would reach later
    // tests.
    unsetenv("LINTAVO_ALSA_CONFIG");
}

// Runs the test program a second time as a child with the device name in its environment. The
// child makes the API calls and its exit code reports on them; the parent counts the error lines
// it printed.
TEST(WaveDevices, AnUnknownDeviceGivesNoDevicesAndOneLineOfError)
{
    if (std::getenv("LINTAVO_WAVE_CHILD")) {
        // The child: the device LINTAVO_AUDIO names cannot be made.
        EXPECT_EQ(waveInGetNumDevs(), 0u);
        EXPECT_EQ(waveOutGetNumDevs(), 0u);
        WAVEFORMATEX format = Pcm(44100, 2, 16);
        HWAVEIN in = nullptr;
        EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, 0), MMSYSERR_BADDEVICEID);
        // Returning here keeps the child from starting children of its own.
        return;
    }
    for (const char* device : { "alsa:no_such_pcm_here", "mystery" }) {
        SCOPED_TRACE(device);
        ScratchFolder scratch("wave-child");
        std::string err = scratch / "stderr.txt";
        // The path uses this process's number because /proc/self would name the shell that runs
        // the command. The filter limits the child to this one test, and only its error output is
        // kept.
        std::string command = "LINTAVO_WAVE_CHILD=1 LINTAVO_AUDIO='" + std::string(device) + "' /proc/"
            + std::to_string(getpid())
            + "/exe --gtest_filter=WaveDevices.AnUnknownDeviceGivesNoDevicesAndOneLineOfError" + " >/dev/null 2>'" + err
            + "'";
        EXPECT_EQ(RunTool({ "sh", "-c", command }), 0);
        std::ifstream in(err);
        int lines = 0;
        std::string line;
        // Counts the lines that begin with this text; rfind with position 0 matches only at the
        // start. Several calls fail in the child, yet the message may appear just once.
        while (std::getline(in, line))
            lines += line.rfind("sound: no devices", 0) == 0;
        EXPECT_EQ(lines, 1);
    }
}

// Plays files through a fake device without a test clock, so sound advances on its own during the
// real sleeps below. Synchronous calls return after the sound is over, which lets the recording be
// checked at once.
TEST(PlaySound, WavFilesPlayThroughTheDeviceAndNoStopWaits)
{
    ScratchFolder scratch("playsound");
    FakeDevice device(fa::Config {});
    WAVEFORMATEX format = Pcm(22050, 1, 16);
    std::vector<BYTE> samples(2205 * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        int16_t v = int16_t(std::lround(9000 * std::sin(2 * M_PI * 440.0 * double(i) / 22050)));
        std::memcpy(&samples[2 * i], &v, 2);
    }
    std::string plain = WriteWav(scratch / "plain.wav", format, samples);
    EXPECT_TRUE(PlaySoundA(plain.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_EQ(fa::Played(), samples);

    // IMA ADPCM made by ffmpeg, played back as PCM close to the original.
    std::string ima = scratch / "ima.wav";
    ASSERT_EQ(RunTool({ "ffmpeg", "-v", "error", "-y", "-i", plain, "-c:a", "adpcm_ima_wav", ima }), 0);
    fa::ClearPlayed();
    EXPECT_TRUE(PlaySoundA(ima.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    std::vector<BYTE> played = fa::Played();
    // Guards the loop below, which reads samples up to number 1999. The length isn't compared
    // exactly, as ADPCM works in blocks.
    ASSERT_GE(played.size(), 2000u * 2);
    double error = 0;
    // Starts at sample 100 to leave the codec's step size time to adapt. The coding is lossy, so
    // the largest deviation is held under 1500 for a tone with a peak of 9000.
    for (size_t i = 100; i < 2000; ++i) {
        int16_t a = 0, b = 0;
        std::memcpy(&a, &played[2 * i], 2);
        std::memcpy(&b, &samples[2 * i], 2);
        error = std::max(error, std::fabs(double(a) - b));
    }
    EXPECT_LT(error, 1500) << "IMA ADPCM keeps the tone";

    // A long sound: SND_NOSTOP fails while it plays and leaves it; SND_PURGE
    // stops it.
    std::vector<BYTE> longer(22050 * 2 * 3);
    std::string slow = WriteWav(scratch / "long.wav", format, longer);
    fa::ClearPlayed();
    EXPECT_TRUE(PlaySoundA(slow.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySoundA(plain.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(fa::Played().size(), 0u);
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_PURGE));
    size_t heard = fa::Played().size();
    EXPECT_LT(heard, longer.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The size stays the same over another 100 ms, so the sound really ended and wasn't just cut
    // short in the count.
    EXPECT_EQ(fa::Played().size(), heard) << "stopped";
    // With nothing playing any more, SND_NOSTOP no longer stands in the way. The call after it,
    // with no name, ends this sound before the last checks.
    EXPECT_TRUE(PlaySoundA(plain.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    PlaySoundA(nullptr, nullptr, 0);

    // A damaged file plays nothing.
    std::vector<BYTE> bytes = ReadFile(plain);
    // The header takes 44 bytes. Cutting at 30 ends the file inside the format chunk, with 10 of
    // its 16 bytes left and no data chunk at all.
    bytes.resize(30);
    std::ofstream(scratch / "damaged.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 30);
    fa::ClearPlayed();
    EXPECT_FALSE(PlaySoundA((scratch / "damaged.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_FALSE(PlaySoundA((scratch / "missing.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_TRUE(fa::Played().empty());
}
