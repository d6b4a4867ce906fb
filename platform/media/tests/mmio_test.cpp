// RIFF files through mmio: a WAV file written here and read by Python's
// wave module, read back chunk by chunk, and damaged chunk sizes refused.
#include "media_test_util.h"

#include <mmsystem.h>

#include <gtest/gtest.h>

using namespace media_test;

namespace {

TEST(Mmio, WritesAWaveFileOthersRead)
{
    ScratchFolder dir;
    std::string path = dir / "sound.wav";
    const char samples[] = { 1, 2, 3, 4, 5 }; // odd: the data chunk gets a pad byte
    {
        HMMIO h = mmioOpenA(path.data(), nullptr, MMIO_CREATE | MMIO_WRITE);
        ASSERT_NE(h, nullptr);
        MMCKINFO riff {}, fmt {}, data {};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        // The helper pads a short name with spaces, so this is the same id as 'f', 'm', 't', ' '.
        fmt.ckid = mmioStringToFOURCCA("fmt", 0);
        ASSERT_EQ(mmioCreateChunk(h, &fmt, 0), MMSYSERR_NOERROR);
        // One channel of 8-bit samples at 8000 a second makes 8000 bytes a second and blocks of 1
        // byte. The structure is 16 bytes long.
        PCMWAVEFORMAT wf { { WAVE_FORMAT_PCM, 1, 8000, 8000, 1 }, 8 };
        ASSERT_EQ(mmioWrite(h, reinterpret_cast<const char*>(&wf), sizeof wf), LONG(sizeof wf));
        // Ascending from a created chunk writes its true size into the header, since the size was
        // left at 0 on creation. The inner chunks must be closed before the RIFF that holds them.
        ASSERT_EQ(mmioAscend(h, &fmt, 0), MMSYSERR_NOERROR);
        data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        ASSERT_EQ(mmioCreateChunk(h, &data, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(mmioWrite(h, samples, sizeof samples), LONG(sizeof samples));
        ASSERT_EQ(mmioAscend(h, &data, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(mmioAscend(h, &riff, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
    }
    // Asking for 9 frames of a file with 5 shows that the pad byte is not taken for sound.
    EXPECT_EQ(RunCommand("python3 -c \"import wave; w = wave.open('" + path
                         + "'); print(w.getnchannels(), w.getsampwidth(), w.getframerate(), list(w.readframes(9)))\""),
              "1 1 8000 [1, 2, 3, 4, 5]\n");
    // The RIFF header with its type takes 12 bytes, the fmt chunk 8 + 16 and the data chunk 8 + 5
    // and a pad byte, 50 in all.
    EXPECT_EQ(ScratchFolder::Read(path).size(), 12u + 8 + 16 + 8 + 6);

    HMMIO h = mmioOpenA(path.data(), nullptr, MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff {}, chunk {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    // The size leaves out the 8 bytes of id and size themselves: 50 - 8 = 42.
    EXPECT_EQ(riff.cksize, 4u + 24 + 14);
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a'); // found past the fmt chunk
    ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, 5u);
    char back[16] = {};
    // mmioRead does not stop at the end of a chunk; a reader has to limit itself to cksize.
    EXPECT_EQ(mmioRead(h, back, sizeof back), 6); // the pad byte is still inside the RIFF
    EXPECT_EQ(std::string(back, 5), std::string(samples, 5));
    EXPECT_EQ(mmioAscend(h, &chunk, 0), MMSYSERR_NOERROR);
    chunk.ckid = mmioFOURCC('c', 'u', 'e', ' ');
    // The search runs on from the end of the data chunk, where the RIFF has no more chunks.
    EXPECT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_END), LONG(ScratchFolder::Read(path).size()));
    mmioClose(h, 0);

    MMIOINFO info {};
    EXPECT_EQ(mmioOpenA((dir / "missing.wav").data(), &info, MMIO_READ), nullptr);
    // With no handle to ask, the reason for the failure comes back in the caller's MMIOINFO.
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_FILENOTFOUND));
}

// Chunk headers in memory: each size must fit its parent and the data.
TEST(Mmio, ChunkSizesAreCheckedAgainstParentAndData)
{
    // The size is written low byte first just as given, whatever the body's length, so a row can
    // claim more or less than it holds.
    auto riff = [](uint32_t riff_size, const std::string& body) {
        std::string s = "RIFF" + std::string(4, '\0') + "WAVE" + body;
        for (int i = 0; i < 4; ++i)
            s[4 + i] = char(riff_size >> (8 * i));
        return s;
    };
    // `size` is what the header claims and `real` is how many bytes follow it.
    auto chunk = [](const char* id, uint32_t size, size_t real) {
        std::string s = std::string(id, 4) + std::string(4, '\0') + std::string(real, 'x');
        for (int i = 0; i < 4; ++i)
            s[4 + i] = char(size >> (8 * i));
        return s;
    };
    struct Row {
        const char* name;
        std::string bytes;
        // Where the RIFF itself is refused, data_result is not looked at. In the huge row the
        // chunk's data starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so a plain
        // sum would seem to fit.
        MMRESULT riff_result, data_result;
    } rows[] = {
        { "sound", riff(4 + 8 + 4, chunk("data", 4, 4)), MMSYSERR_NOERROR, MMSYSERR_NOERROR },
        { "chunk past its parent", riff(4 + 8 + 2, chunk("data", 4, 4)), MMSYSERR_NOERROR, MMIOERR_INVALIDFILE },
        { "chunk past the data", riff(4 + 8 + 4, chunk("data", 4, 2)), MMIOERR_INVALIDFILE, 0 },
        { "riff past the data", riff(400, chunk("data", 4, 4)), MMIOERR_INVALIDFILE, 0 },
        { "riff too short for its type", riff(2, ""), MMIOERR_INVALIDFILE, 0 },
        { "huge chunk", riff(4 + 8 + 4, chunk("data", 0xFFFFFFF0u, 4)), MMSYSERR_NOERROR, MMIOERR_INVALIDFILE },
        { "truncated header", "RIFF\x10", MMIOERR_CHUNKNOTFOUND, 0 },
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        MMIOINFO info {};
        // FOURCC_MEM makes the handle work on the row's own bytes, so no file is named and the row
        // must outlive the handle.
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = row.bytes.data();
        info.cchBuffer = LONG(row.bytes.size());
        HMMIO h = mmioOpenA(nullptr, &info, MMIO_READ);
        ASSERT_NE(h, nullptr);
        MMCKINFO parent {}, data {};
        parent.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        EXPECT_EQ(mmioDescend(h, &parent, nullptr, MMIO_FINDRIFF), row.riff_result);
        // The search for the data chunk needs the parent's bounds, which are filled in only when
        // the first descend succeeds.
        if (row.riff_result == MMSYSERR_NOERROR) {
            data.ckid = mmioFOURCC('d', 'a', 't', 'a');
            EXPECT_EQ(mmioDescend(h, &data, &parent, MMIO_FINDCHUNK), row.data_result);
        }
        mmioClose(h, 0);
    }
}

} // namespace
