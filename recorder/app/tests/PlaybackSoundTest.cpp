// The sound of playback on the fake sound device and the fake clock: what
// the device receives is the project's sound with the click sound added at
// each recorded press, clamped, for a 16-bit stereo and an 8-bit mono
// project; the click mixing's cases on small buffers; one write for a short
// sound; nothing written after a stop or a seek; Play at the end starting
// again from frame 0.
#include "FrameDisplayProject.h"

#include "recorder/model/LayeredStream.h"

#include <media/fake_audio.h>

#include <algorithm>

#include <unistd.h>

namespace {

using preview::Preview;
namespace fake_audio = lintavo::media::fake_audio;

// PCM samples held in memory, in the format given.
class CPcmSound : public preview::CMemoryStream {
    ORMET_TYPE(CPcmSound)

public:
    CPcmSound(const WAVEFORMATEX& format, std::vector<BYTE> bytes)
        : CMemoryStream(LONG(bytes.size() / format.nBlockAlign), format.nSamplesPerSec, 1, streamtypeAUDIO)
        , m_format(format)
        , m_bytes(std::move(bytes))
    {
    }
    BYTE* GetFormat(LONG, LONG* size) override
    {
        *size = sizeof m_format;
        return stream_rules::CopyBlock(reinterpret_cast<const BYTE*>(&m_format), sizeof m_format);
    }
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        if (!IsValidSample(first))
            return nullptr;
        count = std::min(count, m_count - first);
        ++reads;
        if (samples)
            *samples = count;
        if (bytes)
            *bytes = count * m_format.nBlockAlign;
        return m_bytes.data() + size_t(first) * m_format.nBlockAlign;
    }
    LONG GetMaxSampleSize() override { return m_format.nBlockAlign; }
    BOOL CanGetMultipleSamples() override { return TRUE; }
    int reads = 0;

private:
    WAVEFORMATEX m_format;
    std::vector<BYTE> m_bytes;
};

WAVEFORMATEX Format(int bits, int channels, int rate)
{
    const auto align = WORD(channels * bits / 8);
    return { WAVE_FORMAT_PCM, WORD(channels), DWORD(rate), DWORD(rate) * align, align, WORD(bits), 0 };
}

// A saw over the whole range, so that sums clamp at both ends.
std::vector<BYTE> Saw(int bits, size_t values)
{
    std::vector<BYTE> bytes(values * size_t(bits / 8));
    for (size_t i = 0; i < values; ++i) {
        if (bits == 8) {
            bytes[i] = BYTE(i * 37 % 256);
        } else {
            const auto v = int16_t(int(i * 2749 % 65536) - 32768);
            std::memcpy(&bytes[2 * i], &v, 2);
        }
    }
    return bytes;
}

// The sound with a click from each press on, a later press cutting the
// earlier click short, computed over the whole sound at once.
std::vector<BYTE> OfflineMix(std::vector<BYTE> sound, int bits, int channels, const std::vector<BYTE>& click,
                             const std::vector<LONG>& presses)
{
    const size_t width = size_t(bits / 8), frame = width * channels;
    const size_t samples = sound.size() / frame, clickSamples = click.size() / frame;
    for (size_t p = 0; p < presses.size(); ++p) {
        const size_t begin = size_t(presses[p]);
        const size_t end = std::min(samples, p + 1 < presses.size() ? size_t(presses[p + 1]) : samples);
        for (size_t j = 0; j < clickSamples && begin + j < end; ++j)
            for (int c = 0; c < channels; ++c) {
                const size_t at = (begin + j) * channels + c, from = j * channels + c;
                if (bits == 8) {
                    sound[at] = BYTE(std::clamp(sound[at] + click[from] - 128, 0, 255));
                } else {
                    int16_t a, b;
                    std::memcpy(&a, &sound[2 * at], 2);
                    std::memcpy(&b, &click[2 * from], 2);
                    const auto sum = int16_t(std::clamp(a + b, -32768, 32767));
                    std::memcpy(&sound[2 * at], &sum, 2);
                }
            }
    }
    return sound;
}

class PlaySound : public Preview {
protected:
    void TearDown() override
    {
        Preview::TearDown();
        fake_audio::Uninstall();
    }

    // A project of `frames` frames at 10 per second with `seconds` of saw
    // sound and a cursor track of 100 records a second pressed at `presses`.
    void Project(LONG frames, double seconds, int bits, int channels, const std::vector<LONG>& presses)
    {
        fake_audio::Config device;
        device.clock = [] { return static_cast<uint64_t>(lintavo::user::ClockNow()); };
        fake_audio::Install(device);
        fake_audio::ClearPlayed();
        Preview::Project(40, 30, frames);
        auto* cursorRecords = new preview::CCursorRecords(frames * 10, 100);
        for (LONG i : presses)
            cursorRecords->Set(i, preview::PlainRecord(kCursorFirstPressed | kCursorFirstDown, 5, 5, 0, 0));
        dlg->m_pCursorEditStream->Release();
        dlg->m_pCursorEditStream = new CEditStream;
        dlg->m_pCursorEditStream->AddRef();
        dlg->m_pCursorEditStream->Append(cursorRecords);

        const WAVEFORMATEX format = Format(bits, channels, kRate);
        sound = Saw(bits, size_t(seconds * kRate) * channels);
        pcm = new CPcmSound(format, sound);
        auto* layers = new CLayeredStream;
        layers->AddRef();
        ASSERT_TRUE(layers->AddLayer(pcm, 0, -1));
        dlg->m_pAudioLayers = layers;
        dlg->m_settings.m_bAudioOn = 1;
        dlg->m_settings.m_audiochannels = channels;
        dlg->m_settings.m_iAudioSamplesItem = kRate;
        ASSERT_TRUE(dlg->InitPlayback());
        ASSERT_NE(dlg->m_hWaveOut, nullptr);
        ASSERT_NE(dlg->m_pClickSound.get(), nullptr);
        for (LONG i : presses)
            soundPresses.push_back(dlg->m_pAudioLayers->ConvertSampleFrom(dlg->m_pCursorEditStream, i));
    }
    std::vector<BYTE> Click() const
    {
        return { dlg->m_pClickSound.get(), dlg->m_pClickSound.get() + dlg->m_iClickSoundBytes };
    }
    // The fake clock on by ms in steps of 40 ms; the device's thread, which
    // takes at most 50 ms ahead of what it has played, given real time to
    // keep up after each.
    void Run(DWORD ms)
    {
        for (DWORD t = 0; t < ms; t += 40) {
            Advance(40);
            Settle();
        }
    }
    // Until what the device received stops growing (or `bytes` arrived).
    void Settle(size_t bytes = 0)
    {
        size_t seen = fake_audio::Played().size();
        for (int quiet = 0, round = 0; quiet < 3 && round < 500; ++round) {
            usleep(2000);
            lintavo::user::automation::Pump();
            const size_t now = fake_audio::Played().size();
            quiet = now == seen && now >= bytes ? quiet + 1 : 0;
            seen = now;
        }
    }

    static constexpr int kRate = 11025;
    std::vector<BYTE> sound;
    std::vector<LONG> soundPresses;
    CPcmSound* pcm = nullptr;
};

TEST_F(PlaySound, TheDeviceReceivesTheSoundWithTheClicksMixedIn)
{
    // Presses: early; two within one click; one whose click runs over the
    // end of the first buffer (sample 22050); one cut off by the sound's end.
    const std::vector<LONG> presses { 30, 100, 101, 199, 499 };
    struct Row {
        int bits, channels;
    };
    for (const Row& row : { Row { 16, 2 }, Row { 8, 1 } }) {
        SCOPED_TRACE(row.bits);
        Project(52, 5.0, row.bits, row.channels, presses);
        const std::vector<BYTE> expected = OfflineMix(sound, row.bits, row.channels, Click(), soundPresses);
        ASSERT_NE(expected, sound);
        dlg->OnPlay();
        EXPECT_EQ(dlg->m_nFrameTimer, CRavloDlg::kPlaybackTimer);
        Run(5100);
        Settle(expected.size());
        dlg->OnStop();
        const std::vector<BYTE> played = fake_audio::Played();
        ASSERT_EQ(played.size(), expected.size());
        EXPECT_TRUE(played == expected);
        // Three writes: two buffers of two seconds and the last second.
        EXPECT_EQ(pcm->reads, 3);
        EXPECT_TRUE(dlg->messages.empty());
        Renew();
        soundPresses.clear();
    }
}

TEST_F(PlaySound, ShortSoundWritesOneBuffer)
{
    Project(15, 1.5, 16, 1, {});
    dlg->OnPlay();
    EXPECT_EQ(dlg->m_lNextSample, dlg->m_lAudioEnd);
    Run(2500);
    Settle(sound.size());
    EXPECT_EQ(pcm->reads, 1);
    EXPECT_EQ(fake_audio::Played(), sound);
}

TEST_F(PlaySound, NothingIsWrittenAfterStopOrSeek)
{
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        Project(60, 6.0, 16, 2, {});
        dlg->OnPlay();
        Run(1000);
        if (way == 0)
            dlg->OnStop();
        else
            dlg->SeekToFrame(30, TRUE);
        EXPECT_EQ(dlg->m_nFrameTimer, 0u);
        const int reads = pcm->reads;
        const size_t played = fake_audio::Played().size();
        Run(3000);
        EXPECT_EQ(pcm->reads, reads);
        EXPECT_EQ(fake_audio::Played().size(), played);
        Renew();
    }
}

TEST_F(PlaySound, PlayAtTheEndStartsAgainFromFrameZero)
{
    Project(20, 2.0, 16, 1, {});
    dlg->SeekToFrame(20, TRUE);
    dlg->OnPlay();
    EXPECT_EQ(dlg->m_lPlayStartSample, 0);
    EXPECT_EQ(dlg->m_bPlaybackStopped, 0);
    Run(500);
    EXPECT_GT(dlg->m_lCurrentFrame, 2);
    EXPECT_LT(dlg->m_lCurrentFrame, 8);
}

// The click mixing on buffers of a few samples: 16-bit stereo unless the
// row says 8 bits (mono).
TEST(ClickMixing, Cases)
{
    struct Row {
        const char* name;
        int bits;
        std::vector<int> buffer, click;
        int pending;
        std::vector<int> presses;
        std::vector<int> mixed;
        int carried;
    };
    const std::vector<Row> rows {
        { "a press near the end carries over",
          16,
          { 0, 0, 0, 0, 0, 0 },
          { 1, 2, 3, 4, 5, 6 },
          -1,
          { 1 },
          { 0, 0, 1, 2, 3, 4 },
          4 },
        { "the carried click goes on at the start",
          16,
          { 0, 0, 0, 0, 0, 0 },
          { 1, 2, 3, 4, 5, 6 },
          4,
          {},
          { 5, 6, 0, 0, 0, 0 },
          -1 },
        { "a newer press restarts the click",
          16,
          { 0, 0, 0, 0, 0, 0, 0, 0 },
          { 1, 2, 3, 4, 5, 6 },
          -1,
          { 0, 1 },
          { 1, 2, 1, 2, 3, 4, 5, 6 },
          -1 },
        { "a press restarts a carried click",
          16,
          { 0, 0, 0, 0, 0, 0, 0, 0 },
          { 1, 2, 3, 4, 5, 6 },
          2,
          { 1 },
          { 3, 4, 1, 2, 3, 4, 5, 6 },
          -1 },
        { "a click longer than the buffer",
          16,
          { 0, 0, 0, 0 },
          { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
          -1,
          { 0 },
          { 1, 2, 3, 4 },
          4 },
        { "a carried click sounds in one more buffer only",
          16,
          { 0, 0, 0, 0 },
          { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
          2,
          {},
          { 3, 4, 5, 6 },
          -1 },
        { "16-bit sums clamp at both ends",
          16,
          { 32000, -32000, 100, -100 },
          { 1000, -1000, 1000, -1000 },
          -1,
          { 0 },
          { 32767, -32768, 1100, -1100 },
          -1 },
        { "8-bit sums clamp around 128",
          8,
          { 250, 5, 128, 128 },
          { 200, 20, 138, 118 },
          -1,
          { 0 },
          { 255, 0, 138, 118 },
          -1 },
        { "an 8-bit click is cut at the buffer's end",
          8,
          { 128, 128, 128 },
          { 129, 130, 131, 132, 133 },
          -1,
          { 1 },
          { 128, 129, 130 },
          2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int channels = row.bits == 16 ? 2 : 1, width = row.bits / 8;
        auto pack = [&](const std::vector<int>& values) {
            std::vector<BYTE> bytes(values.size() * width);
            for (size_t i = 0; i < values.size(); ++i) {
                if (width == 1) {
                    bytes[i] = BYTE(values[i]);
                } else {
                    const auto v = int16_t(values[i]);
                    std::memcpy(&bytes[2 * i], &v, 2);
                }
            }
            return bytes;
        };
        std::vector<BYTE> buffer = pack(row.buffer);
        // A guard value after the samples handed over must stay untouched.
        buffer.insert(buffer.end(), 4, 0x5A);
        const std::vector<BYTE> click = pack(row.click);
        const int samples = int(row.buffer.size()) / channels;
        const int carried = CRavloDlg::MixClickSound(buffer.data(), samples, channels, row.bits, click.data(),
                                                     int(click.size()), row.pending, row.presses);
        EXPECT_EQ(carried, row.carried);
        std::vector<BYTE> expected = pack(row.mixed);
        expected.insert(expected.end(), 4, 0x5A);
        EXPECT_EQ(buffer, expected);
    }
    // Other formats get no click.
    std::vector<BYTE> buffer(12, 7);
    const std::vector<BYTE> click(12, 9);
    EXPECT_EQ(CRavloDlg::MixClickSound(buffer.data(), 2, 2, 24, click.data(), 12, -1, { 0 }), -1);
    EXPECT_EQ(buffer, std::vector<BYTE>(12, 7));
}

} // namespace
