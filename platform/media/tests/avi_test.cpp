// AVI files written and read back: a recording with screen video, sound and
// the cursor track; files made by ffmpeg; files written for ffmpeg; damaged
// files.
#include "media_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

using namespace media_test;

namespace {

constexpr LONG kWidth = 64, kHeight = 48;

struct Recording {
    // Frame index -> picture; indices left out were dropped by the recorder.
    std::map<LONG, std::vector<uint8_t>> frames;
    std::vector<int16_t> sound;
    // Cursor records per frame: size 0 = empty, else 24 + image bytes.
    std::vector<std::vector<uint8_t>> cursor;
};

std::vector<uint8_t> CursorRecord(bool image, int frame)
{
    std::vector<uint8_t> r(image ? 24 + 32 : 24, 0);
    r[0] = uint8_t(frame);
    r[2] = uint8_t(frame * 3);
    if (image) {
        r[12] = 32; // length of the first image block
        for (int i = 24; i < 56; ++i) r[size_t(i)] = uint8_t(i + frame);
    }
    return r;
}

// Writes the file the way the recorder does: a raw video stream with a
// compressed stream made over it, 16-bit PCM and the cursor stream.
void WriteRecording(const std::string& path, WORD bits, const Recording& rec)
{
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    BITMAPINFOHEADER h = Header(kWidth, kHeight, bits);

    AVISTREAMINFOA vi{};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = mmioFOURCC('q', 'v', 'l', 't');
    vi.dwScale = 1;
    vi.dwRate = 10;
    vi.dwSuggestedBufferSize = h.biSizeImage;
    vi.rcFrame = {0, 0, kWidth, kHeight};
    PAVISTREAM raw = nullptr, video = nullptr, sound = nullptr, cursor = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &raw, &vi), AVIERR_OK);
    AVICOMPRESSOPTIONS opts{};
    opts.fccType = streamtypeVIDEO;
    opts.fccHandler = vi.fccHandler;
    opts.dwKeyFrameEvery = 4;
    opts.dwQuality = 10000;
    opts.dwFlags = AVICOMPRESSF_KEYFRAMES;
    ASSERT_EQ(AVIMakeCompressedStream(&video, raw, &opts, nullptr), AVIERR_OK);

    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    AVISTREAMINFOA ai{};
    ai.fccType = streamtypeAUDIO;
    ai.dwScale = 2;
    ai.dwRate = 44100;
    ai.dwSampleSize = 2;
    ASSERT_EQ(AVIFileCreateStreamA(file, &sound, &ai), AVIERR_OK);
    ASSERT_EQ(AVIStreamSetFormat(sound, 0, &wf, sizeof wf), AVIERR_OK);

    AVISTREAMINFOA ci{};
    ci.fccType = mmioFOURCC('q', 'v', 'v', 'd');
    ci.fccHandler = mmioFOURCC('c', 'u', 'r', 's');
    ci.dwScale = 1;
    ci.dwRate = 10;
    ASSERT_EQ(AVIFileCreateStreamA(file, &cursor, &ci), AVIERR_OK);
    DWORD zero = 0;
    ASSERT_EQ(AVIStreamSetFormat(cursor, 0, &zero, 4), AVIERR_OK);

    std::vector<uint8_t> fmt = Format(kWidth, kHeight, bits);
    ASSERT_EQ(AVIStreamSetFormat(video, 0, fmt.data(), LONG(fmt.size())), AVIERR_OK);
    for (auto& [index, bits_of_frame] : rec.frames) {
        ASSERT_EQ(AVIStreamWrite(video, index, 1, const_cast<uint8_t*>(bits_of_frame.data()), LONG(h.biSizeImage), 0,
                                 nullptr, nullptr),
                  AVIERR_OK);
    }
    LONG written = 0;
    ASSERT_EQ(AVIStreamWrite(sound, 0, LONG(rec.sound.size()), const_cast<int16_t*>(rec.sound.data()),
                             LONG(rec.sound.size() * 2), 0, &written, nullptr),
              AVIERR_OK);
    EXPECT_EQ(written, LONG(rec.sound.size()));
    for (size_t i = 0; i < rec.cursor.size(); ++i) {
        const auto& r = rec.cursor[i];
        DWORD flags = r.size() > 24 ? AVIIF_KEYFRAME : 0;
        ASSERT_EQ(AVIStreamWrite(cursor, LONG(i), 1, const_cast<uint8_t*>(r.data()), LONG(r.size()), flags, nullptr,
                                 nullptr),
                  AVIERR_OK);
    }
    AVIStreamRelease(cursor);
    AVIStreamRelease(sound);
    AVIStreamRelease(video);
    AVIStreamRelease(raw);
    AVIFileRelease(file);
}

Recording MakeRecording(WORD bits, LONG frames)
{
    Recording rec;
    BITMAPINFOHEADER h = Header(kWidth, kHeight, bits);
    for (LONG i = 0; i < frames; ++i) {
        if (i == 3 || i == 4 || i == 9) continue; // dropped by a full queue
        rec.frames[i] = Picture(h, i);
    }
    for (int i = 0; i < 22050 * 2; ++i) rec.sound.push_back(int16_t((i * 131) % 20000 - 10000));
    for (LONG i = 0; i < frames; ++i) {
        if (i % 5 == 2) rec.cursor.push_back({}); // a sample without data
        else rec.cursor.push_back(CursorRecord(i % 6 == 0, int(i)));
    }
    return rec;
}

std::vector<uint8_t> ReadSample(PAVISTREAM s, LONG pos)
{
    LONG bytes = -1, samples = -1;
    EXPECT_EQ(AVIStreamRead(s, pos, 1, nullptr, 0, &bytes, &samples), AVIERR_OK);
    std::vector<uint8_t> data(size_t(std::max<LONG>(bytes, 0)));
    if (bytes > 0) EXPECT_EQ(AVIStreamRead(s, pos, 1, data.data(), bytes, &bytes, &samples), AVIERR_OK);
    return data;
}

class RecordingTest : public ::testing::TestWithParam<WORD> {};

TEST_P(RecordingTest, ReadsBackWhatWasRecorded)
{
    TestFolder dir;
    const WORD bits = GetParam();
    const LONG frames = 12;
    Recording rec = MakeRecording(bits, frames);
    std::string path = dir / "rec.avi";
    WriteRecording(path, bits, rec);

    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr), AVIERR_OK);
    AVIFILEINFOA fi{};
    ASSERT_EQ(AVIFileInfoA(file, &fi, sizeof fi), AVIERR_OK);
    EXPECT_EQ(fi.dwStreams, 3u);
    EXPECT_EQ(fi.dwWidth, DWORD(kWidth));
    EXPECT_EQ(fi.dwHeight, DWORD(kHeight));

    // Video: every index shows its own picture, a dropped one the picture before.
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamStart(video), 0);
    EXPECT_EQ(AVIStreamLength(video), frames);
    AVISTREAMINFOA vi{};
    ASSERT_EQ(AVIStreamInfoA(video, &vi, sizeof vi), AVIERR_OK);
    EXPECT_EQ(vi.fccHandler, mmioFOURCC('q', 'v', 'l', 't'));
    EXPECT_EQ(AVIStreamSampleToTime(video, 7), 700);
    EXPECT_EQ(AVIStreamTimeToSample(video, 749), 7);
    LONG fsize = 0;
    ASSERT_EQ(AVIStreamReadFormat(video, 0, nullptr, &fsize), AVIERR_OK);
    std::vector<uint8_t> fmt(static_cast<size_t>(fsize));
    ASSERT_EQ(AVIStreamReadFormat(video, 0, fmt.data(), &fsize), AVIERR_OK);
    BITMAPINFOHEADER stored;
    std::memcpy(&stored, fmt.data(), 40);
    EXPECT_EQ(stored.biCompression, mmioFOURCC('q', 'v', 'l', 't'));
    EXPECT_EQ(stored.biBitCount, bits);

    // Key frames: the first, then every fourth frame written (0, 1, 2, 5 | 6, 7, 8, 10 | 11).
    std::vector<LONG> keys;
    for (LONG p = AVIStreamFindSample(video, 0, FIND_KEY | FIND_NEXT); p >= 0;
         p = AVIStreamFindSample(video, p + 1, FIND_KEY | FIND_NEXT)) {
        keys.push_back(p);
    }
    EXPECT_EQ(keys, (std::vector<LONG>{0, 6, 11}));
    EXPECT_EQ(AVIStreamFindSample(video, 4, FIND_ANY | FIND_PREV), 2);
    EXPECT_EQ(AVIStreamFindSample(video, 3, FIND_ANY | FIND_NEXT), 5);
    EXPECT_EQ(AVIStreamFindSample(video, 8, FIND_KEY | FIND_PREV), 6);
    EXPECT_EQ(AVIStreamFindSample(video, 7, FIND_KEY | FIND_NEXT), 11);
    EXPECT_EQ(AVIStreamFindSample(video, 12, FIND_KEY | FIND_NEXT), -1);
    EXPECT_EQ(AVIStreamFindSample(video, 6, FIND_FORMAT | FIND_PREV), 0);
    EXPECT_EQ(ReadSample(video, 3).size(), 0u);

    PGETFRAME getter = AVIStreamGetFrameOpen(video, nullptr);
    ASSERT_NE(getter, nullptr);
    BITMAPINFOHEADER h = Header(kWidth, kHeight, bits);
    // Backwards and forwards, so that both the key-frame search and the
    // sequential path are taken.
    for (LONG p : {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 6, 2}) {
        SCOPED_TRACE(p);
        auto* dib = static_cast<const uint8_t*>(AVIStreamGetFrame(getter, p));
        ASSERT_NE(dib, nullptr);
        BITMAPINFOHEADER out;
        std::memcpy(&out, dib, 40);
        EXPECT_EQ(out.biCompression, DWORD(BI_RGB));
        EXPECT_EQ(out.biBitCount, bits);
        size_t palette = bits <= 8 ? 4 * size_t(out.biClrUsed) : 0;
        if (bits <= 8) {
            ASSERT_EQ(out.biClrUsed, 256u);
            EXPECT_EQ(0, std::memcmp(dib + 40, fmt.data() + 40, palette));
        }
        LONG shown = rec.frames.count(p) ? p : std::prev(rec.frames.lower_bound(p))->first;
        ASSERT_EQ(0, std::memcmp(dib + 40 + palette, rec.frames[shown].data(), h.biSizeImage));
    }
    EXPECT_EQ(AVIStreamGetFrameClose(getter), AVIERR_OK);

    // Sound: fixed-size samples, read in pieces that cross chunk borders.
    PAVISTREAM sound = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &sound, streamtypeAUDIO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(sound), LONG(rec.sound.size()));
    std::vector<int16_t> back(rec.sound.size());
    LONG at = 0;
    while (at < LONG(back.size())) {
        LONG bytes = 0, samples = 0;
        LONG want = std::min<LONG>(7001, LONG(back.size()) - at);
        ASSERT_EQ(AVIStreamRead(sound, at, want, back.data() + at, want * 2, &bytes, &samples), AVIERR_OK);
        ASSERT_GT(samples, 0);
        EXPECT_EQ(bytes, samples * 2);
        at += samples;
    }
    EXPECT_EQ(back, rec.sound);

    // Cursor: records as written, empty ones skipped by FIND_ANY, records
    // with an image are the key samples.
    PAVISTREAM cursor = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &cursor, mmioFOURCC('q', 'v', 'v', 'd'), 0), AVIERR_OK);
    AVISTREAMINFOA ci{};
    ASSERT_EQ(AVIStreamInfoA(cursor, &ci, sizeof ci), AVIERR_OK);
    EXPECT_EQ(ci.fccHandler, mmioFOURCC('c', 'u', 'r', 's'));
    EXPECT_EQ(AVIStreamLength(cursor), frames);
    for (LONG i = 0; i < frames; ++i) EXPECT_EQ(ReadSample(cursor, i), rec.cursor[size_t(i)]) << i;
    EXPECT_EQ(AVIStreamFindSample(cursor, 2, FIND_ANY | FIND_PREV), 1);
    EXPECT_EQ(AVIStreamFindSample(cursor, 7, FIND_ANY | FIND_NEXT), 8);
    EXPECT_EQ(AVIStreamFindSample(cursor, 5, FIND_KEY | FIND_PREV), 0);
    EXPECT_EQ(AVIStreamFindSample(cursor, 1, FIND_KEY | FIND_NEXT), 6);

    AVIStreamRelease(cursor);
    AVIStreamRelease(sound);
    AVIStreamRelease(video);
    EXPECT_EQ(AVIFileRelease(file), 0u);

    // An independent reader of the RIFF layout sees the three streams and an
    // index whose every entry points at its chunk. (ffprobe cannot open this
    // layout: it parses the format block of a stream of unknown type after a
    // sound stream as a sound format.)
    EXPECT_EQ(CheckRiff(path), "vids qvlt 12\nauds .... 44100\nqvvd curs 12\nriff 1 idx1 25 ix 0\n");
}

INSTANTIATE_TEST_SUITE_P(Depths, RecordingTest, ::testing::Values(8, 16, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

} // namespace
