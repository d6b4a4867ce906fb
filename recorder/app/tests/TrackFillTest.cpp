// Silence in the format of a sound stream, whatever form its format block
// takes: the short PCM form without cbSize, the full one, one with extra
// bytes, and blocks that declare more than they hold.
#include "recorder/app/TrackFill.h"
#include "recorder/app/EditingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Stereo 16-bit PCM at 22050 samples a second.
WAVEFORMATEX StereoPcm()
{
    return { WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0 };
}

// A sound stream whose format block is given as it stands.
class CGivenFormatStream : public CSilenceStream {
public:
    explicit CGivenFormatStream(std::vector<BYTE> block)
        : m_block(std::move(block))
    {
        const WAVEFORMATEX format = StereoPcm();
        AVISTREAMINFOA info {};
        info.fccType = streamtypeAUDIO;
        info.dwScale = 1;
        info.dwRate = 22050;
        info.dwSampleSize = 4;
        EXPECT_TRUE(InitSound(100, &format, info));
    }
    BYTE* GetFormat(LONG, LONG* size) override
    {
        *size = static_cast<LONG>(m_block.size());
        auto* copy = new BYTE[m_block.size()];
        std::memcpy(copy, m_block.data(), m_block.size());
        return copy;
    }

private:
    std::vector<BYTE> m_block;
};

// A stereo 16-bit PCM block of `size` bytes whose cbSize (when it has room
// for one) says `extra`.
std::vector<BYTE> PcmBlock(size_t size, WORD extra)
{
    WAVEFORMATEX format = StereoPcm();
    format.cbSize = extra;
    std::vector<BYTE> block(size);
    std::memcpy(block.data(), &format, std::min(size, sizeof format));
    return block;
}

TEST(TrackFill, SilenceTakesTheSoundsFormatInEachFormOfItsBlock)
{
    struct Case {
        const char* name;
        size_t size;
        WORD extra;
        LONG madeSize; // 0: no silence can be made
    };
    const Case cases[] = {
        { "short PCM form, no cbSize", sizeof(PCMWAVEFORMAT), 0, sizeof(WAVEFORMATEX) },
        { "full form", sizeof(WAVEFORMATEX), 0, sizeof(WAVEFORMATEX) },
        { "extra bytes held", sizeof(WAVEFORMATEX) + 2, 2, sizeof(WAVEFORMATEX) + 2 },
        { "extra bytes declared, not held", sizeof(WAVEFORMATEX), 64, 0 },
        { "shorter than any PCM form", 12, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGivenFormatStream sound(PcmBlock(c.size, c.extra));
        CSilenceStream* silence = editing::SilenceLike(sound, 50);
        if (c.madeSize == 0) {
            EXPECT_EQ(silence, nullptr);
            continue;
        }
        ASSERT_NE(silence, nullptr);
        editing::Held<CSilenceStream> held(silence);
        EXPECT_EQ(silence->GetLength(), 50);
        LONG size = 0;
        std::unique_ptr<BYTE[]> made(silence->GetFormat(0, &size));
        ASSERT_EQ(size, c.madeSize);
        WAVEFORMATEX format {};
        std::memcpy(&format, made.get(), sizeof format);
        EXPECT_EQ(format.nChannels, 2);
        EXPECT_EQ(format.nSamplesPerSec, 22050u);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.cbSize, c.extra);
    }
}

} // namespace
