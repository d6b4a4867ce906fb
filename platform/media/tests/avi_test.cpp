// AVI files written and read back: a recording with screen video, sound and
// the cursor track; files made by ffmpeg; files written for ffmpeg; damaged
// files.
#include "../src/media_internal.h"
#include "media_test_util.h"

#include <win32/file_fault.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
        for (int i = 24; i < 56; ++i)
            r[size_t(i)] = uint8_t(i + frame);
    }
    return r;
}

// The colours an 8-bit recording switches to at frame 7.
constexpr LONG kPaletteFrame = 7;
std::vector<uint8_t> ChangedPalette(std::vector<uint8_t> format)
{
    for (size_t i = 10; i < 20; ++i)
        format[40 + 4 * i] ^= 0xFF, format[42 + 4 * i] ^= 0x0F;
    return format;
}

// Writes the file the way the recorder does: a raw video stream with a
// compressed stream made over it, 16-bit PCM and the cursor stream.
void WriteRecording(const std::string& path, WORD bits, const Recording& rec)
{
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    BITMAPINFOHEADER h = Header(kWidth, kHeight, bits);

    AVISTREAMINFOA vi {};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = mmioFOURCC('q', 'v', 'l', 't');
    vi.dwScale = 1;
    vi.dwRate = 10;
    vi.dwSuggestedBufferSize = h.biSizeImage;
    vi.rcFrame = { 0, 0, kWidth, kHeight };
    PAVISTREAM raw = nullptr, video = nullptr, sound = nullptr, cursor = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &raw, &vi), AVIERR_OK);
    AVICOMPRESSOPTIONS opts {};
    opts.fccType = streamtypeVIDEO;
    opts.fccHandler = vi.fccHandler;
    opts.dwKeyFrameEvery = 4;
    opts.dwQuality = 10000;
    opts.dwFlags = AVICOMPRESSF_KEYFRAMES;
    ASSERT_EQ(AVIMakeCompressedStream(&video, raw, &opts, nullptr), AVIERR_OK);

    WAVEFORMATEX wf { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0 };
    AVISTREAMINFOA ai {};
    ai.fccType = streamtypeAUDIO;
    ai.dwScale = 2;
    ai.dwRate = 44100;
    ai.dwSampleSize = 2;
    ASSERT_EQ(AVIFileCreateStreamA(file, &sound, &ai), AVIERR_OK);
    ASSERT_EQ(AVIStreamSetFormat(sound, 0, &wf, sizeof wf), AVIERR_OK);

    AVISTREAMINFOA ci {};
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
        if (bits == 8 && index == kPaletteFrame) {
            std::vector<uint8_t> changed = ChangedPalette(fmt);
            ASSERT_EQ(AVIStreamSetFormat(video, index, changed.data(), LONG(changed.size())), AVIERR_OK);
        }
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
        ASSERT_EQ(
            AVIStreamWrite(cursor, LONG(i), 1, const_cast<uint8_t*>(r.data()), LONG(r.size()), flags, nullptr, nullptr),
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
        if (i == 3 || i == 4 || i == 9)
            continue; // dropped by a full queue
        rec.frames[i] = Picture(h, i);
    }
    for (int i = 0; i < 22050 * 2; ++i)
        rec.sound.push_back(int16_t((i * 131) % 20000 - 10000));
    for (LONG i = 0; i < frames; ++i) {
        if (i % 5 == 2)
            rec.cursor.push_back({}); // a sample without data
        else
            rec.cursor.push_back(CursorRecord(i % 6 == 0, int(i)));
    }
    return rec;
}

std::vector<uint8_t> ReadSample(PAVISTREAM s, LONG pos)
{
    LONG bytes = -1, samples = -1;
    EXPECT_EQ(AVIStreamRead(s, pos, 1, nullptr, 0, &bytes, &samples), AVIERR_OK);
    std::vector<uint8_t> data(size_t(std::max<LONG>(bytes, 0)));
    if (bytes > 0) {
        EXPECT_EQ(AVIStreamRead(s, pos, 1, data.data(), bytes, &bytes, &samples), AVIERR_OK);
    }
    return data;
}

class RecordingTest : public ::testing::TestWithParam<WORD> { };

TEST_P(RecordingTest, ReadsBackWhatWasRecorded)
{
    ScratchFolder dir;
    const WORD bits = GetParam();
    const LONG frames = 12;
    Recording rec = MakeRecording(bits, frames);
    std::string path = dir / "rec.avi";
    WriteRecording(path, bits, rec);

    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr), AVIERR_OK);
    AVIFILEINFOA fi {};
    ASSERT_EQ(AVIFileInfoA(file, &fi, sizeof fi), AVIERR_OK);
    EXPECT_EQ(fi.dwStreams, 3u);
    EXPECT_EQ(fi.dwWidth, DWORD(kWidth));
    EXPECT_EQ(fi.dwHeight, DWORD(kHeight));

    // Video: every index shows its own picture, a dropped one the picture before.
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamStart(video), 0);
    EXPECT_EQ(AVIStreamLength(video), frames);
    AVISTREAMINFOA vi {};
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

    // Key frames: the first, then every fourth frame written (0, 1, 2, 5 | 6, 7, 8, 10 | 11);
    // the palette change of the 8-bit recording starts again at 7.
    std::vector<LONG> keys;
    for (LONG p = AVIStreamFindSample(video, 0, FIND_KEY | FIND_NEXT); p >= 0;
         p = AVIStreamFindSample(video, p + 1, FIND_KEY | FIND_NEXT)) {
        keys.push_back(p);
    }
    EXPECT_EQ(keys, (bits == 8 ? std::vector<LONG> { 0, 6, 7 } : std::vector<LONG> { 0, 6, 11 }));
    LONG format_change = bits == 8 ? kPaletteFrame : 0;
    EXPECT_EQ(AVIStreamFindSample(video, 9, FIND_FORMAT | FIND_PREV), format_change);
    EXPECT_EQ(AVIStreamFindSample(video, 1, FIND_FORMAT | FIND_NEXT), bits == 8 ? kPaletteFrame : -1);
    std::vector<uint8_t> later(fmt.size());
    LONG later_size = LONG(later.size());
    ASSERT_EQ(AVIStreamReadFormat(video, 9, later.data(), &later_size), AVIERR_OK);
    EXPECT_EQ(later, bits == 8 ? ChangedPalette(fmt) : fmt);
    EXPECT_EQ(AVIStreamFindSample(video, 4, FIND_ANY | FIND_PREV), 2);
    EXPECT_EQ(AVIStreamFindSample(video, 3, FIND_ANY | FIND_NEXT), 5);
    EXPECT_EQ(AVIStreamFindSample(video, 8, FIND_KEY | FIND_PREV), bits == 8 ? 7 : 6);
    EXPECT_EQ(AVIStreamFindSample(video, 7, FIND_KEY | FIND_NEXT), bits == 8 ? 7 : 11);
    EXPECT_EQ(AVIStreamFindSample(video, 12, FIND_KEY | FIND_NEXT), -1);
    EXPECT_EQ(AVIStreamFindSample(video, 6, FIND_FORMAT | FIND_PREV), 0);
    EXPECT_EQ(ReadSample(video, 3).size(), 0u);

    PGETFRAME getter = AVIStreamGetFrameOpen(video, nullptr);
    ASSERT_NE(getter, nullptr);
    BITMAPINFOHEADER h = Header(kWidth, kHeight, bits);
    // Backwards and forwards, so that both the key-frame search and the
    // sequential path are taken.
    for (LONG p : { 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 6, 2 }) {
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
            std::vector<uint8_t> colours = p >= kPaletteFrame ? ChangedPalette(fmt) : fmt;
            EXPECT_EQ(0, std::memcmp(dib + 40, colours.data() + 40, palette));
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
    AVISTREAMINFOA ci {};
    ASSERT_EQ(AVIStreamInfoA(cursor, &ci, sizeof ci), AVIERR_OK);
    EXPECT_EQ(ci.fccHandler, mmioFOURCC('c', 'u', 'r', 's'));
    EXPECT_EQ(AVIStreamLength(cursor), frames);
    for (LONG i = 0; i < frames; ++i)
        EXPECT_EQ(ReadSample(cursor, i), rec.cursor[size_t(i)]) << i;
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

// Reads every frame of the first video stream through the frame decoder as
// 24-bit top-down rows, the layout ffmpeg's rawvideo output has.
std::vector<std::vector<uint8_t>> DecodeAll(const std::string& path, BITMAPINFOHEADER* shape = nullptr)
{
    std::vector<std::vector<uint8_t>> frames;
    PAVISTREAM video = nullptr;
    if (AVIStreamOpenFromFileA(&video, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != AVIERR_OK)
        return frames;
    BITMAPINFOHEADER want = Header(0, 0, 24);
    PGETFRAME getter = AVIStreamGetFrameOpen(video, &want);
    EXPECT_NE(getter, nullptr);
    for (LONG p = AVIStreamStart(video); getter && p < AVIStreamEnd(video); ++p) {
        auto* dib = static_cast<const uint8_t*>(AVIStreamGetFrame(getter, p));
        if (!dib)
            break;
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib, 40);
        if (shape)
            *shape = h;
        uint32_t stride = ((h.biWidth * 24 + 31) / 32) * 4;
        std::vector<uint8_t> rows;
        for (LONG y = h.biHeight - 1; y >= 0; --y) {
            const uint8_t* row = dib + 40 + size_t(y) * stride;
            rows.insert(rows.end(), row, row + 3 * h.biWidth);
        }
        frames.push_back(std::move(rows));
    }
    AVIStreamGetFrameClose(getter);
    AVIStreamRelease(video);
    return frames;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

// At 64 x 48, and at 30 x 17: at a width no multiple of 8 the pixel
// converter stores past the last pixel of a row.
TEST(ForeignFiles, FilesWrittenByFfmpegDecode)
{
    ScratchFolder dir;
    struct Row {
        const char* name;
        const char* codec;
        double tolerance;
    } rows[] = {
        { "uncompressed", "-c:v rawvideo -pix_fmt bgr24", 0 },
        // (The smaller picture loses a little more to the compression.)
        { "mjpeg", "-c:v mjpeg -q:v 3", 3.5 },
    };
    for (const auto& [width, height] : { std::pair { 64, 48 }, std::pair { 30, 17 } }) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const size_t bytes = size_t(width) * size_t(height) * 3;
        std::string reference = dir / ("ref" + size + ".rgb");
        RunCommand("ffmpeg -v error -f lavfi -i testsrc=size=" + size
                   + ":rate=10 -frames:v 6 -f rawvideo -pix_fmt bgr24 -y '" + reference + "'");
        std::string ref = ScratchFolder::Read(reference);
        ASSERT_EQ(ref.size(), 6u * bytes);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + size);
            std::string path = dir / (std::string(row.name) + size + ".avi");
            RunCommand("ffmpeg -v error -f lavfi -i testsrc=size=" + size + ":rate=10 -frames:v 6 "
                       + std::string(row.codec) + " -y '" + path + "'");
            BITMAPINFOHEADER shape {};
            auto frames = DecodeAll(path, &shape);
            ASSERT_EQ(frames.size(), 6u);
            EXPECT_EQ(shape.biWidth, width);
            EXPECT_EQ(shape.biHeight, height);
            for (size_t i = 0; i < frames.size(); ++i) {
                std::vector<uint8_t> expected(ref.begin() + i * bytes, ref.begin() + (i + 1) * bytes);
                EXPECT_LE(MeanDifference(frames[i], expected), row.tolerance) << "frame " << i;
            }
        }
    }
}

// The movie writer's path: a chosen compressor, sound, one record per frame.
TEST(ForeignFiles, MjpegWithSoundPlaysInFfmpeg)
{
    ScratchFolder dir;
    std::string path = dir / "movie.avi";
    const LONG frames = 15, width = 80, height = 60;
    {
        PAVIFILE file = nullptr;
        ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
        AVISTREAMINFOA vi {};
        vi.fccType = streamtypeVIDEO;
        vi.dwScale = 1;
        vi.dwRate = 15;
        PAVISTREAM raw = nullptr, video = nullptr, sound = nullptr;
        ASSERT_EQ(AVIFileCreateStreamA(file, &raw, &vi), AVIERR_OK);
        AVICOMPRESSOPTIONS opts {};
        opts.fccType = streamtypeVIDEO;
        opts.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
        opts.dwQuality = 8000;
        opts.dwKeyFrameEvery = 1;
        opts.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE;
        ASSERT_EQ(AVIMakeCompressedStream(&video, raw, &opts, nullptr), AVIERR_OK);
        BITMAPINFOHEADER h = Header(width, height, 24);
        ASSERT_EQ(AVIStreamSetFormat(video, 0, &h, 40), AVIERR_OK);
        WAVEFORMATEX wf { WAVE_FORMAT_PCM, 2, 11025, 44100, 4, 16, 0 };
        AVISTREAMINFOA ai {};
        ai.fccType = streamtypeAUDIO;
        ai.dwScale = wf.nBlockAlign;
        ai.dwRate = wf.nAvgBytesPerSec;
        ai.dwSampleSize = wf.nBlockAlign;
        ASSERT_EQ(AVIFileCreateStreamA(file, &sound, &ai), AVIERR_OK);
        ASSERT_EQ(AVIStreamSetFormat(sound, 0, &wf, sizeof wf), AVIERR_OK);
        std::vector<int16_t> pcm(2 * 11025 / 15);
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(i * 50);
        LONG sample = 0;
        for (LONG i = 0; i < frames; ++i) {
            LONG done = 0;
            ASSERT_EQ(AVIStreamWrite(sound, sample, LONG(pcm.size() / 2), pcm.data(), LONG(pcm.size() * 2), 0, &done,
                                     nullptr),
                      AVIERR_OK);
            sample += done;
            auto bits = Picture(h, int(i));
            ASSERT_EQ(AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_OK);
            ASSERT_EQ(AVIFileEndRecord(file), AVIERR_OK);
        }
        AVIStreamRelease(sound);
        AVIStreamRelease(video);
        AVIStreamRelease(raw);
        AVIFileRelease(file);
    }
    EXPECT_EQ(Probe(path, "stream=codec_name,codec_tag_string,width,sample_rate,channels"),
              "mjpeg,MJPG,80\npcm_s16le,[1][0][0][0],11025,2\n");
    EXPECT_EQ(Probe(path, "stream=nb_read_frames", "-count_frames -select_streams v"), "15\n");
    EXPECT_EQ(Probe(path, "format=duration"), "1.000000\n");
    EXPECT_EQ(RunCommand("ffmpeg -v error -i '" + path + "' -f null - 2>&1"), "");
    EXPECT_EQ(CheckRiff(path).substr(CheckRiff(path).rfind("riff")), "riff 1 idx1 30 ix 0\n");
    EXPECT_EQ(DecodeAll(path).size(), size_t(frames));
}

// Writes frames of a fixed pattern until the file holds `bytes`; returns the
// frame count.
LONG WriteLargeFile(const std::string& path, LONG width, LONG height, uint64_t bytes)
{
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA vi {};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
    vi.dwScale = 1;
    vi.dwRate = 25;
    PAVISTREAM video = nullptr;
    EXPECT_EQ(AVIFileCreateStreamA(file, &video, &vi), AVIERR_OK);
    BITMAPINFOHEADER h = Header(width, height, 32);
    EXPECT_EQ(AVIStreamSetFormat(video, 0, &h, 40), AVIERR_OK);
    std::vector<uint8_t> bits(h.biSizeImage);
    LONG n = 0;
    for (; uint64_t(n) * h.biSizeImage < bytes; ++n) {
        std::memcpy(bits.data(), &n, sizeof n); // each frame tells its number
        HRESULT hr = AVIStreamWrite(video, n, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr, nullptr);
        EXPECT_EQ(hr, AVIERR_OK);
        if (hr != AVIERR_OK)
            break;
    }
    AVIStreamRelease(video);
    AVIFileRelease(file);
    return n;
}

void ExpectFrameNumbers(const std::string& path, LONG frames)
{
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&video, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(video), frames);
    for (LONG p : { LONG(0), frames / 3, frames / 2, frames - 1 }) {
        LONG number = -1, bytes = 0;
        std::vector<uint8_t> sample(1 << 24);
        ASSERT_EQ(AVIStreamRead(video, p, 1, sample.data(), LONG(sample.size()), &bytes, nullptr), AVIERR_OK);
        std::memcpy(&number, sample.data(), 4);
        EXPECT_EQ(number, p);
    }
    AVIStreamRelease(video);
}

// OpenDML structure with small RIFFs, so that many of them are made quickly.
TEST(LargeFiles, ContinuationRiffsAreIndexed)
{
    ScratchFolder dir;
    std::string path = dir / "odml.avi";
    uint64_t keep = lintavo::media::g_riff_limit;
    lintavo::media::g_riff_limit = 200000;
    LONG frames = WriteLargeFile(path, 40, 30, 1500000);
    lintavo::media::g_riff_limit = keep;
    ExpectFrameNumbers(path, frames);
    std::string riff = CheckRiff(path);
    EXPECT_NE(riff.find("riff 8 "), std::string::npos) << riff;
    EXPECT_EQ(Probe(path, "stream=nb_read_packets", "-count_packets"), std::to_string(frames) + "\n");
}

// Written with the real RIFF limit, so the file needs more than a gigabyte
// of disk. A machine without that much room (a small CI disk) skips it and
// says so, rather than failing on a full disk; the continuation test above
// covers the same structure in small.
TEST(LargeFiles, OverOneGigabyte)
{
    ScratchFolder dir;
    std::string path = dir / "large.avi";
    std::error_code error;
    uint64_t available = std::filesystem::space(dir.path(), error).available;
    const uint64_t needed = (1100ull << 20) + (1ull << 30); // the file and a gigabyte for the other tests
    if (error || available < needed)
        GTEST_SKIP() << "needs " << (needed >> 20) << " MB free in " << dir.path() << ", has " << (available >> 20);
    LONG frames = WriteLargeFile(path, 1920, 1080, 1100ull << 20);
    ExpectFrameNumbers(path, frames);
    EXPECT_GT(std::filesystem::file_size(path), 1100ull << 20);
    EXPECT_EQ(Probe(path, "stream=nb_read_packets", "-count_packets"), std::to_string(frames) + "\n");
}

// A new file with one video stream compressed by qvlt (a key frame every
// three) at 10 frames per second, its format set to `h`.
bool OpenQvltVideo(const std::string& path, const BITMAPINFOHEADER& h, PAVIFILE& file, PAVISTREAM& raw,
                   PAVISTREAM& video)
{
    AVISTREAMINFOA vi {};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = mmioFOURCC('q', 'v', 'l', 't');
    vi.dwScale = 1;
    vi.dwRate = 10;
    AVICOMPRESSOPTIONS opts { streamtypeVIDEO, vi.fccHandler, 3, 10000, 0, AVICOMPRESSF_KEYFRAMES };
    return AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) == AVIERR_OK
        && AVIFileCreateStreamA(file, &raw, &vi) == AVIERR_OK
        && AVIMakeCompressedStream(&video, raw, &opts, nullptr) == AVIERR_OK
        && AVIStreamSetFormat(video, 0, const_cast<BITMAPINFOHEADER*>(&h), 40) == AVIERR_OK;
}

// A recording whose program died: the header was never finished and there
// is no index. The frames before the end still open.
TEST(DamagedFiles, CrashedRecordingKeepsItsFrames)
{
    ScratchFolder dir;
    std::string path = dir / "crash.avi";
    BITMAPINFOHEADER h = Header(kWidth, kHeight, 24);
    pid_t child = fork();
    if (child == 0) {
        PAVIFILE file = nullptr;
        PAVISTREAM raw = nullptr, video = nullptr;
        if (!OpenQvltVideo(path, h, file, raw, video))
            _exit(1);
        for (int i = 0; i < 10; ++i) {
            auto bits = Picture(h, i);
            if (AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr) != AVIERR_OK)
                _exit(1);
        }
        _exit(0); // no release: the file is left as a crash leaves it
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string whole = ScratchFolder::Read(path);
    struct Row {
        const char* name;
        size_t cut; // bytes dropped from the end
        size_t frames;
    } rows[] = { { "as left", 0, 10 }, { "cut inside the last frame", 5, 9 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder::Write(path, whole.substr(0, whole.size() - row.cut));
        auto frames = DecodeAll(path);
        ASSERT_EQ(frames.size(), row.frames);
        for (size_t i = 0; i < frames.size(); ++i) {
            auto bits = Picture(h, int(i));
            std::vector<uint8_t> rows_down;
            uint32_t stride = ((h.biWidth * 24 + 31) / 32) * 4;
            for (LONG y = h.biHeight - 1; y >= 0; --y) {
                rows_down.insert(rows_down.end(), bits.begin() + y * stride, bits.begin() + y * stride + 3 * h.biWidth);
            }
            EXPECT_EQ(frames[i], rows_down) << "frame " << i;
        }
    }
}

// Cuts at many places and damaged index entries: the file opens or fails
// cleanly, and whatever opens can be read through to the end.
TEST(DamagedFiles, CutAndCorruptedFilesFailCleanly)
{
    ScratchFolder dir;
    std::string path = dir / "rec.avi";
    Recording rec = MakeRecording(8, 12);
    WriteRecording(path, 8, rec);
    std::string whole = ScratchFolder::Read(path);
    std::mt19937 random(7);
    std::vector<std::string> damaged;
    for (int i = 0; i < 40; ++i)
        damaged.push_back(whole.substr(0, random() % whole.size()));
    // The sound format claims more extra bytes than it has.
    size_t sound_format = whole.find("strf", whole.find("auds"));
    ASSERT_NE(sound_format, std::string::npos);
    std::string long_sound = whole;
    long_sound[sound_format + 8 + 16] = char(0xF4);
    long_sound[sound_format + 8 + 17] = 0x01;
    {
        ScratchFolder::Write(path, long_sound);
        PAVISTREAM sound = nullptr;
        ASSERT_EQ(AVIStreamOpenFromFileA(&sound, path.c_str(), streamtypeAUDIO, 0, OF_READ, nullptr), AVIERR_OK);
        WAVEFORMATEX wf {};
        LONG size = sizeof wf;
        ASSERT_EQ(AVIStreamReadFormat(sound, 0, &wf, &size), AVIERR_OK);
        EXPECT_EQ(size, LONG(sizeof wf));
        EXPECT_EQ(wf.cbSize, 0);
        AVIStreamRelease(sound);
    }
    size_t idx1 = whole.rfind("idx1");
    ASSERT_NE(idx1, std::string::npos);
    for (int i = 0; i < 40; ++i) {
        std::string bad = whole;
        size_t at = idx1 + 8 + random() % (whole.size() - idx1 - 8);
        bad[at] = char(random());
        bad[idx1 + 8 + 16 * (random() % 20) + 12] = char(0xFF); // a size far past the end
        damaged.push_back(bad);
    }
    for (size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        ScratchFolder::Write(path, damaged[k]);
        PAVIFILE file = nullptr;
        if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) != AVIERR_OK)
            continue;
        for (LONG s = 0;; ++s) {
            PAVISTREAM stream = nullptr;
            if (AVIFileGetStream(file, &stream, 0, s) != AVIERR_OK)
                break;
            for (LONG p = AVIStreamStart(stream); p < AVIStreamEnd(stream); ++p)
                ReadSample(stream, p);
            if (PGETFRAME getter = AVIStreamGetFrameOpen(stream, nullptr)) {
                for (LONG p = AVIStreamStart(stream); p < AVIStreamEnd(stream); ++p)
                    AVIStreamGetFrame(getter, p);
                AVIStreamGetFrameClose(getter);
            }
            AVIStreamRelease(stream);
        }
        AVIFileRelease(file);
    }
}

// Header fields at the ends of their ranges: the file still opens, and every
// position, size and time it answers can be computed with as a LONG.
TEST(DamagedFiles, ExtremeHeaderFieldsGiveUsableAnswers)
{
    ScratchFolder dir;
    std::string path = dir / "rec.avi";
    const LONG frames = 12;
    WriteRecording(path, 24, MakeRecording(24, frames));
    std::string whole = ScratchFolder::Read(path);
    // The main header, then the video stream's header and format come first.
    size_t avih = whole.find("avih") + 8, strh = whole.find("strh") + 8, strf = whole.find("strf") + 8;
    constexpr uint32_t kMax = INT32_MAX;
    struct Row {
        const char* name;
        std::vector<std::pair<size_t, uint32_t>> patches; // offset, new 32-bit value
        DWORD height;                                     // of the file's pictures
        LONG start;                                       // of the video stream
        LONG sample, time;                                // a sample and its time in milliseconds
    } rows[] = {
        { "most negative picture height", { { avih + 32, 0 }, { strf + 8, 0x80000000 } }, 0x80000000, 0, 7, 700 },
        { "start that leaves room for the samples",
          { { strh + 28, kMax - frames } },
          kHeight,
          LONG(kMax - frames),
          7,
          700 },
        { "start that leaves none", { { strh + 28, kMax - frames + 1 } }, kHeight, 0, 7, 700 },
        // sample x scale x 1000 is past 2^63 here.
        { "scale and rate near 2^32, last sample",
          { { strh + 20, 0xFFFFFFFF }, { strh + 24, 0xFFFFFFFF } },
          kHeight,
          0,
          INT32_MAX,
          -1 },
        // 2147483000.99999... ms, rounded up.
        { "scale and rate near 2^32",
          { { strh + 20, 0xFFFFFFFF }, { strh + 24, 0xFFFFFFFD } },
          kHeight,
          0,
          2147483,
          2147483001 },
        { "scale near 2^32 over a rate of 1", { { strh + 20, 0xFFFFFFFF }, { strh + 24, 1 } }, kHeight, 0, 7, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = whole;
        for (auto [at, value] : row.patches)
            lintavo::media::set32(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
        ScratchFolder::Write(path, bytes);
        PAVIFILE file = nullptr;
        ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr), AVIERR_OK);
        AVIFILEINFOA fi {};
        ASSERT_EQ(AVIFileInfoA(file, &fi, sizeof fi), AVIERR_OK);
        EXPECT_EQ(fi.dwHeight, row.height);
        PAVISTREAM video = nullptr;
        ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
        EXPECT_EQ(AVIStreamStart(video), row.start);
        EXPECT_EQ(AVIStreamLength(video), frames);
        EXPECT_GT(ReadSample(video, AVIStreamEnd(video) - 1).size(), 0u); // frame 11 was recorded
        EXPECT_EQ(AVIStreamFindSample(video, INT32_MIN, FIND_ANY | FIND_NEXT), row.start);
        EXPECT_EQ(AVIStreamFindSample(video, INT32_MIN, FIND_KEY | FIND_PREV), -1);
        EXPECT_EQ(AVIStreamSampleToTime(video, row.sample), row.time);
        AVIStreamRelease(video);
        AVIFileRelease(file);
    }
}

// A picture header of the most negative height handed to the drawing and
// compressing calls: refused, or answered without overflow.
TEST(DamagedFiles, MostNegativeHeightReachesNoArithmetic)
{
    BITMAPINFOHEADER h = Header(16, 16, 32);
    h.biHeight = INT32_MIN;
    std::vector<uint8_t> bits(16 * 16 * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HDRAWDIB dd = DrawDibOpen();
    EXPECT_FALSE(DrawDibDraw(dd, dc, 0, 0, -1, -1, &h, bits.data(), 0, 0, -1, -1, 0));
    DrawDibClose(dd);
    DeleteDC(dc);
    HIC c = ICOpen(ICTYPE_VIDEO, mmioFOURCC('M', 'J', 'P', 'G'), ICMODE_COMPRESS);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ICCompressGetSize(c, &h, nullptr), LRESULT(UINT32_MAX)); // 64 x 2^31 bytes and more
    ICClose(c);

    // A written stream keeps the format as given; the main header holds its size.
    ScratchFolder dir;
    std::string path = dir / "tall.avi";
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA vi { streamtypeVIDEO, mmioFOURCC('D', 'I', 'B', ' ') };
    vi.dwScale = 1;
    vi.dwRate = 10;
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &video, &vi), AVIERR_OK);
    EXPECT_EQ(AVIStreamSetFormat(video, 0, &h, 40), AVIERR_OK);
    AVIStreamRelease(video);
    AVIFileRelease(file);
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr), AVIERR_OK);
    AVIFILEINFOA fi {};
    ASSERT_EQ(AVIFileInfoA(file, &fi, sizeof fi), AVIERR_OK);
    EXPECT_EQ(fi.dwHeight, 0x80000000u);
    AVIFileRelease(file);
}

// The recorder writes pictures on one thread while the main thread writes
// cursor records and sound into the same file.
TEST(Writing, StreamsWrittenFromTwoThreads)
{
    ScratchFolder dir;
    std::string path = dir / "threads.avi";
    const LONG frames = 150;
    BITMAPINFOHEADER h = Header(32, 24, 32);
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA vi { streamtypeVIDEO, mmioFOURCC('q', 'v', 'l', 't') };
    vi.dwScale = 1;
    vi.dwRate = 10;
    AVISTREAMINFOA ci { mmioFOURCC('q', 'v', 'v', 'd'), mmioFOURCC('c', 'u', 'r', 's') };
    ci.dwScale = 1;
    ci.dwRate = 10;
    PAVISTREAM raw = nullptr, video = nullptr, cursor = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &raw, &vi), AVIERR_OK);
    ASSERT_EQ(AVIFileCreateStreamA(file, &cursor, &ci), AVIERR_OK);
    AVICOMPRESSOPTIONS opts { streamtypeVIDEO, vi.fccHandler, 10, 10000, 0, AVICOMPRESSF_KEYFRAMES };
    ASSERT_EQ(AVIMakeCompressedStream(&video, raw, &opts, nullptr), AVIERR_OK);
    DWORD zero = 0;
    ASSERT_EQ(AVIStreamSetFormat(cursor, 0, &zero, 4), AVIERR_OK);
    ASSERT_EQ(AVIStreamSetFormat(video, 0, &h, 40), AVIERR_OK);
    std::thread writer([&] {
        for (LONG i = 0; i < frames; ++i) {
            auto bits = Picture(h, int(i));
            EXPECT_EQ(AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_OK);
        }
    });
    for (LONG i = 0; i < frames; ++i) {
        auto record = CursorRecord(true, int(i));
        EXPECT_EQ(AVIStreamWrite(cursor, i, 1, record.data(), LONG(record.size()), AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    }
    writer.join();
    AVIStreamRelease(video);
    AVIStreamRelease(raw);
    AVIStreamRelease(cursor);
    AVIFileRelease(file);

    auto pictures = DecodeAll(path);
    ASSERT_EQ(pictures.size(), size_t(frames));
    ASSERT_EQ(AVIStreamOpenFromFileA(&cursor, path.c_str(), mmioFOURCC('q', 'v', 'v', 'd'), 0, OF_READ, nullptr),
              AVIERR_OK);
    for (LONG i = 0; i < frames; ++i)
        EXPECT_EQ(ReadSample(cursor, i), CursorRecord(true, int(i))) << i;
    AVIStreamRelease(cursor);
    EXPECT_EQ(CheckRiff(path).substr(CheckRiff(path).rfind("riff")), "riff 1 idx1 300 ix 0\n");
}

} // namespace

// A write failure provoked through the file layer's fault hook: the sample
// whose chunk fails and every one after it are refused, and the file closes
// with the samples written before.
TEST(Writing, ProvokedWriteFailureKeepsEarlierFrames)
{
    ScratchFolder dir;
    std::string path = dir / "fault.avi";
    BITMAPINFOHEADER h = Header(kWidth, kHeight, 24);
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr, video = nullptr;
    ASSERT_TRUE(OpenQvltVideo(path, h, file, raw, video));
    for (int i = 0; i < 20; ++i) {
        auto bits = Picture(h, i);
        ASSERT_EQ(AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_OK);
    }
    lintavo::win32::InjectFileFault(path.c_str(), lintavo::win32::FileOperation::Write, 1, ENOSPC);
    for (int i = 20; i < 23; ++i) {
        auto bits = Picture(h, i);
        EXPECT_EQ(AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_FILEWRITE);
    }
    lintavo::win32::ClearFileFaults();
    AVIStreamRelease(video);
    AVIStreamRelease(raw);
    AVIFileRelease(file);
    EXPECT_EQ(DecodeAll(path).size(), 20u);
}
