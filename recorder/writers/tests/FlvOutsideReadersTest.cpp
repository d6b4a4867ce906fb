// Files of the writer read by outside readers: ffprobe and ffmpeg (FFmpeg's
// FLV demuxer and screen-video decoder) and flvmeta's checker and dump.

#include "recorder/writers/FlvScriptObject.h"
#include "recorder/writers/FlvWriter.h"
#include "recorder/writers/tests/FlvTags.h"
#include "recorder/writers/tests/Mp3Fixture.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using testkit::RunAndCapture;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int FramesPerSecond = 5;
// Fifty frames make ten seconds, the length of the sound. The ffprobe test spells out the width,
// height and duration as text, so it has to change with these constants.
constexpr int FrameCount = 10 * FramesPerSecond;

// The moving rectangle of frame `i`, in screen coordinates.
RECT Box(int i)
{
    // Right and bottom are exclusive. The box of frame 49 spans 559 to 649 and so sticks out past
    // the 640-pixel edge; the writer is handed that changed rectangle unclipped.
    return { 20 + i * 11, 30 + i * 7, 20 + i * 11 + 90, 30 + i * 7 + 60 };
}

// A screen-like picture: a static background of bands and a grid, and the
// rectangle of frame `i` over it.
std::vector<BYTE> Screen(int i)
{
    std::vector<BYTE> bits(flvtest::Stride(Width) * Height);
    const RECT box = Box(i);
    for (int row = 0; row < Height; ++row) {
        const int screenY = Height - 1 - row;
        BYTE* line = &bits[row * flvtest::Stride(Width)];
        for (int x = 0; x < Width; ++x) {
            BYTE* p = line + x * 3;
            const bool inBox = x >= box.left && x < box.right && screenY >= box.top && screenY < box.bottom;
            if (inBox) {
                p[0] = 0x20;
                // The shade changes with each frame, so the overlap of two successive boxes
                // changes too. At frame 49 it is 177, still within a byte.
                p[1] = static_cast<BYTE>(0x80 + i);
                p[2] = 0xE0;
            } else if (x % 40 == 0 || screenY % 40 == 0) {
                p[0] = p[1] = p[2] = 0x60;
            } else {
                p[0] = static_cast<BYTE>(0xF0 - screenY / 8);
                p[1] = 0xF0;
                p[2] = static_cast<BYTE>(0xC0 + x / 16);
            }
        }
    }
    return bits;
}

// A failing exit status is reported but does not stop the caller, which still gets the output for
// its own messages. `args` must not be empty.
std::string RunReader(const std::vector<std::string>& args)
{
    int status = -1;
    std::string out = RunAndCapture(args, status);
    EXPECT_EQ(status, 0) << args[0] << " " << args.back();
    return out;
}

// The movie is written once for the suite and the tests only read it, so they can run in any
// order.
class FlvOutsideReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ScratchFolder("flv-outside");
        s_path = *s_folder / "movie.flv";
        const std::string mp3 = flvtest::MakeMp3({ 44100, 2, 128, 10.0, true });
        ASSERT_FALSE(mp3.empty());

        CFlvWriter writer;
        writer.m_bHasDuration = true;
        // In milliseconds: 10000 here, which ffprobe shows as 10.000000 seconds.
        writer.m_dDuration = FrameCount * 1000.0 / FramesPerSecond;
        writer.m_bHasSize = true;
        writer.m_iWidth = Width;
        writer.m_iHeight = Height;
        ASSERT_TRUE(writer.Open(s_path.c_str(), true, true));
        // The flag tells the kinds apart: false gives a navigation cue point, true an event. Times
        // are in milliseconds.
        writer.AddCuePoint(CFlvCuePoint("Chapter one", 2000, false));
        CFlvCuePoint event("quizShown", 5000, true);
        event.AddParameter("overlayFunction", "onShow");
        writer.AddCuePoint(event);

        const BITMAPINFOHEADER format = flvtest::Format(Width, Height);
        std::size_t fed = 0;
        for (int i = 0; i < FrameCount; ++i) {
            // Rounded to the nearest millisecond; at five frames a second the times are exact
            // multiples of 200.
            const DWORD time = static_cast<DWORD>(i * 1000.0 / FramesPerSecond + 0.5);
            // The sound up to a little past the frame, in the odd runs an
            // encoder gives.
            const std::size_t until = std::min(mp3.size(), (i + 1) * mp3.size() / FrameCount + 333);
            // Multiplying before dividing makes the last frame's share end exactly at the stream's
            // end, and the minimum cuts off the extra 333 bytes there.
            if (until > fed)
                writer.AddAudioData(static_cast<DWORD>(until - fed), reinterpret_cast<const BYTE*>(mp3.data() + fed));
            fed = std::max(fed, until);
            const std::vector<BYTE> bits = Screen(i);
            std::vector<RECT> changed;
            // The old box must be listed as well as the new one, because the background shows
            // again where the box has left.
            if (i > 0)
                changed = { Box(i - 1), Box(i) };
            // Every tenth frame is a key frame, at 0, 2000, 4000 and so on, so the cue point at
            // 2000 meets one.
            const bool key = i % (2 * FramesPerSecond) == 0;
            ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), changed, time, key, 64, 48));
        }
        ASSERT_TRUE(writer.Close());
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    static ScratchFolder* s_folder;
    static std::string s_path;
};

ScratchFolder* FlvOutsideReaders::s_folder = nullptr;
std::string FlvOutsideReaders::s_path;

TEST_F(FlvOutsideReaders, FfprobeSeesScreenVideoMp3AndTheDuration)
{
    const std::string out
        = RunReader({ "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                      "stream=codec_type,codec_name,width,height,sample_rate,channels:format=format_name,"
                      "duration",
                      "-of", "default=noprint_wrappers=1", s_path });
    // The newline added to each text makes it match to the end of a line, so width=640 cannot
    // match width=6400.
    for (const char* line : { "format_name=flv", "codec_name=flashsv", "width=640", "height=480", "codec_name=mp3",
                              "sample_rate=44100", "channels=2", "duration=10.000000" })
        EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << " not in\n" << out;
}

TEST_F(FlvOutsideReaders, FfmpegDecodesEveryFrameAsItWasGiven)
{
    // Passthrough keeps ffmpeg from repeating or dropping frames to fit a rate, so output frame i
    // is input frame i.
    const std::string raw = RunReader({ "/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-i", s_path, "-fps_mode",
                                        "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24", "-" });
    const std::size_t frameSize = std::size_t(Width) * Height * 3;
    // This has to stop the test on a mismatch, since the comparisons below index into `raw` by
    // frame: 921600 bytes each, fifty times.
    ASSERT_EQ(raw.size(), frameSize * FrameCount);
    for (int i = 0; i < FrameCount; ++i) {
        // Screen video is lossless, so the picture is drawn again and compared byte for byte. A
        // changed area the writer missed would show up here.
        const std::vector<BYTE> bits = Screen(i);
        // The decoder gives rows from the top; the bitmap holds them from
        // the bottom.
        bool same = true;
        // Bitmap row 0 is compared with decoded row 479. Only the pixel bytes of a row count, as
        // the decoder's rows have no padding.
        for (int row = 0; row < Height && same; ++row)
            same = std::memcmp(raw.data() + i * frameSize + std::size_t(Height - 1 - row) * Width * 3,
                               &bits[row * flvtest::Stride(Width)], std::size_t(Width) * 3)
                == 0;
        EXPECT_TRUE(same) << "frame " << i;
    }
}

TEST_F(FlvOutsideReaders, FlvmetaChecksTheFileAndListsTheCuePoints)
{
    int status = -1;
    const std::string check = RunAndCapture({ "/usr/bin/flvmeta", "--check", s_path }, status);
    EXPECT_EQ(check, "0 error(s), 0 warning(s)\n");

    const std::string dump = RunReader({ "/usr/bin/flvmeta", "--full-dump", s_path });
    // Each cue point's tag as flvmeta's XML lists it.
    auto cueTag = [&](const std::string& time) {
        // The closing quote is part of the search, so 2000 does not find a tag at 20000.
        std::size_t from = dump.find("<tag type=\"scriptData\" timestamp=\"" + time + "\"");
        // With no such tag the empty string makes each expected text fail with its own message.
        if (from == std::string::npos)
            return std::string();
        // Cutting at the tag's end keeps a text from being found in a later cue point.
        return dump.substr(from, dump.find("</tag>", from) - from);
    };
    // The tag's timestamp is in milliseconds, while the cue point's own time value is in seconds:
    // 2000 goes with 2.
    struct Row {
        const char* time;
        std::vector<std::string> texts;
    } rows[] = {
        { "2000",
          { "name=\"onCuePoint\"", "<amf:string>Chapter one</amf:string>", "<amf:number value=\"2\"/>",
            "<amf:string>navigation</amf:string>" } },
        { "5000",
          { "name=\"onCuePoint\"", "<amf:string>quizShown</amf:string>", "<amf:number value=\"5\"/>",
            "<amf:string>event</amf:string>", "<amf:entry name=\"overlayFunction\">",
            "<amf:string>onShow</amf:string>" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        const std::string tag = cueTag(row.time);
        for (const std::string& text : row.texts)
            EXPECT_NE(tag.find(text), std::string::npos) << text << " not in\n" << tag;
    }
}

TEST(FlvOutsideReader, ReadsTimesPastTheLowTwentyFourBits)
{
    ScratchFolder folder("flv-outside");
    const std::string path = folder / "late.flv";
    // Large enough for ffprobe to take it for FLV (it wants 100 bytes past
    // the header).
    const std::vector<BYTE> bits = Screen(0);
    const BITMAPINFOHEADER format = flvtest::Format(Width, Height);
    CFlvWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str(), false, true));
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 0, true, 64, 64));
    // An FLV tag keeps the low 24 bits of its time apart from the high eight. 17000000 is past
    // 16777216, so without the high byte it would read as 222784, or 222.784 seconds.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 17000000, false, 64, 64));
    ASSERT_TRUE(writer.Close());
    const std::string out = RunReader({ "/usr/bin/ffprobe", "-v", "error", "-show_entries", "packet=pts_time", "-of",
                                        "default=noprint_wrappers=1", path });
    EXPECT_NE(out.find("pts_time=17000.000000"), std::string::npos) << out;
}

} // namespace
