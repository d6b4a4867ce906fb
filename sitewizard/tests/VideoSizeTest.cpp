/*
 * Checks how the width and height of a movie are read from SWF, AVI, GIF and Windows Media files.
 * Two helpers build SWF bytes by hand, so that a test can choose the field width, the sign and the
 * order of the edges; the other samples come from the shared movie writers and ffmpeg. The fixture
 * puts each sample into its scratch folder and turns a failed read into {-1, -1}, so one table can
 * hold good and bad files alike.
 */
#include "sitewizard/VideoFilePropReader.h"
#include "sitewizard/tests/Movies.h"

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bytes of a frame-size rectangle with fields of `bits` bits.
std::string RectBytes(unsigned bits, std::vector<int> fields)
{
    std::vector<bool> stream;
    // The count takes five bits, so `bits` can be 31 at most.
    for (int i = 4; i >= 0; --i)
        stream.push_back((bits >> i) & 1);
    // The cast gives a negative value its two's complement form, of which the low `bits` bits are
    // written: -20 in 15 bits is 32748.
    for (int value : fields)
        for (int i = int(bits) - 1; i >= 0; --i)
            stream.push_back((uint32_t(value) >> i) & 1);
    // Zero bits fill up the last byte: fields of 15 bits make 5 + 4 * 15 = 65 bits, so 9 bytes.
    std::string bytes((stream.size() + 7) / 8, '\0');
    for (size_t i = 0; i < stream.size(); ++i)
        if (stream[i])
            bytes[i / 8] = char(bytes[i / 8] | (0x80 >> (i % 8)));
    return bytes;
}

// The length 4 is spelled out because `rest` begins with a zero byte; made from the bare literal,
// the string would be empty.
std::string Uncompressed(const std::string& rect, const std::string& rest = std::string("\x00\x0c\x01\x00", 4))
{
    std::string body = rect + rest;
    std::string header = "FWS\x06";
    // The length includes the eight header bytes and is stored low byte first: a rectangle of 9
    // bytes and the default four give 21, written 15 00 00 00.
    uint32_t length = uint32_t(8 + body.size());
    for (int i = 0; i < 4; ++i)
        header += char((length >> (8 * i)) & 0xFF);
    return header + body;
}

TEST(SwfRect, DecodesSignedFieldsAndChecksItsLength)
{
    // The fields stand in the order left, right, top, bottom, unlike the members of RECT.
    std::string rect = RectBytes(15, { 0, 12800, 0, 9600 });
    ASSERT_EQ(rect.size(), 9u);
    RECT frame {};
    EXPECT_EQ(ParseSwfRect(reinterpret_cast<const BYTE*>(rect.data()), rect.size(), &frame), 9u);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.right, 12800);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.bottom, 9600);

    rect = RectBytes(15, { -20, 12780, -1, 9599 });
    EXPECT_EQ(ParseSwfRect(reinterpret_cast<const BYTE*>(rect.data()), rect.size(), &frame), 9u);
    EXPECT_EQ(frame.left, -20);
    EXPECT_EQ(frame.top, -1);

    // Nbits 31 needs 17 bytes; eight are not enough, and the rectangle is
    // left as it was.
    rect = RectBytes(31, { 0, 1, 0, 1 });
    ASSERT_EQ(rect.size(), 17u);
    RECT untouched { 1, 2, 3, 4 };
    EXPECT_EQ(ParseSwfRect(reinterpret_cast<const BYTE*>(rect.data()), 8, &untouched), 0u);
    EXPECT_EQ(untouched.right, 3);
    // The same bytes at their full length are accepted, so only the length caused the refusal
    // above.
    EXPECT_EQ(ParseSwfRect(reinterpret_cast<const BYTE*>(rect.data()), 17, &untouched), 17u);
}

class VideoSize : public testing::Test {
protected:
    // The size read, or {-1, -1} when the read failed (the reader's values
    // must then be the ones it held before).
    std::pair<int, int> Read(const std::string& name)
    {
        CVideoFilePropReader reader;
        // No movie has these sizes, so a failed read that still wrote a value would show.
        reader.m_iWidth = -7;
        reader.m_iHeight = -9;
        if (!reader.ReadVideoSize((folder / name).c_str())) {
            EXPECT_EQ(reader.m_iWidth, -7) << name;
            EXPECT_EQ(reader.m_iHeight, -9) << name;
            return { -1, -1 };
        }
        return { reader.m_iWidth, reader.m_iHeight };
    }

    ScratchFolder folder { "video-size" };
};

TEST_F(VideoSize, ReadsSwfHeaders)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::pair<int, int> size;
    };
    std::string plain = Uncompressed(RectBytes(15, { 0, 12800, 0, 9600 }));
    std::string compressedLong = SwfBytes(800, 600, true, 4000);
    // Sizes are in twentieths of a pixel, as differences of the edges: 12800 / 20 = 640. In
    // "negative.swf" 12780 - (-20) is 12800 again, and in "truncating.swf" 12819 / 20 = 640.95 is
    // cut to 640. An empty or reversed width fails instead of giving 0 or a negative size.
    const Row rows[] = {
        { "plain.swf", plain, { 640, 480 } },
        { "negative.swf", Uncompressed(RectBytes(15, { -20, 12780, 0, 9600 })), { 640, 480 } },
        { "truncating.swf", Uncompressed(RectBytes(15, { 0, 12819, 0, 9619 })), { 640, 480 } },
        { "written.swf", SwfBytes(320, 240, false), { 320, 240 } },
        { "compressed.swf", SwfBytes(1024, 768, true), { 1024, 768 } },
        { "long compressed.swf", compressedLong, { 800, 600 } },
        // Twelve bytes whose rectangle would need seventeen.
        { "short rect.swf", Uncompressed(RectBytes(31, { 0, 12800, 0, 9600 })).substr(0, 12), { -1, -1 } },
        { "tiny.swf", std::string("CWS\x06\x20\x00\x00\x00\x78\x9c", 10), { -1, -1 } },
        { "empty frame.swf", Uncompressed(RectBytes(15, { 0, 0, 0, 9600 })), { -1, -1 } },
        { "backwards.swf", Uncompressed(RectBytes(15, { 12800, 0, 0, 9600 })), { -1, -1 } },
        { "not deflated.swf", "CWS\x06\x20\x00\x00\x00" + std::string(40, 'x'), { -1, -1 } },
        { "other.swf", "FWX\x06" + plain.substr(4), { -1, -1 } },
        { "UPPER.SWF", plain, { 640, 480 } },
    };
    // Keeps the long movie long even when compressed; a tiny one would repeat the row before it.
    ASSERT_GE(compressedLong.size(), 200u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder::Write(folder / row.name, row.bytes);
        EXPECT_EQ(Read(row.name), row.size);
    }
    EXPECT_EQ(Read("missing.swf"), std::make_pair(-1, -1));
}

TEST_F(VideoSize, ChoosesTheMethodByExtensionOnly)
{
    // The same movie under other names: only the extension decides, and a
    // name without one is not opened at all.
    std::string movie = SwfBytes(640, 480, false);
    // Only the last extension counts, and a dot in a folder's name makes none.
    for (const char* name : { "movie.flv", "movie", "movie.swf.bak", "folder.d/movie" }) {
        SCOPED_TRACE(name);
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        ScratchFolder::Write(folder / name, movie);
        EXPECT_EQ(Read(name), std::make_pair(-1, -1));
    }
}

TEST_F(VideoSize, ReadsAviAndGifFiles)
{
    // An AVI whose first stream is sound.
    Ffmpeg(
        "-f lavfi -i sine=d=0.2 -f lavfi -i testsrc=s=320x240:d=0.2:r=5 -map 0:a -map 1:v -c:v mjpeg -c:a pcm_s16le '"
        + (folder / "sound first.avi") + "'");
    // The sound was mapped first, so the reader has to look past stream 0.
    EXPECT_EQ(Read("sound first.avi"), std::make_pair(320, 240));
    Ffmpeg("-f lavfi -i sine=d=0.2 -c:a pcm_s16le '" + (folder / "sound only.avi") + "'");
    EXPECT_EQ(Read("sound only.avi"), std::make_pair(-1, -1));
    // The literal is split because a \x escape takes in every hex digit after it, and the A of
    // "AVI" is one.
    ScratchFolder::Write(folder / "broken.avi",
                         "RIFF\x10\x00\x00\x00"
                         "AVI LIST");
    EXPECT_EQ(Read("broken.avi"), std::make_pair(-1, -1));

    // The capital letters also show that the extension is matched in any case.
    WriteGif(folder / "anim.GIF", 100, 50);
    EXPECT_EQ(Read("anim.GIF"), std::make_pair(100, 50));
    ScratchFolder::Write(folder / "broken.gif", "GIF89a");
    EXPECT_EQ(Read("broken.gif"), std::make_pair(-1, -1));
}

TEST_F(VideoSize, ReadsWindowsMediaFiles)
{
    Ffmpeg("-f lavfi -i testsrc=s=320x240:d=0.2:r=5 -f lavfi -i sine=d=0.2 -map 1:a -map 0:v -c:v wmv2 -c:a wmav2 '"
           + (folder / "clip.wmv") + "'");
    EXPECT_EQ(Read("clip.wmv"), std::make_pair(320, 240));
    std::filesystem::copy_file(folder / "clip.wmv", folder / "Demo.WMV");
    EXPECT_EQ(Read("Demo.WMV"), std::make_pair(320, 240));
    Ffmpeg("-f lavfi -i sine=d=0.2 -c:a wmav2 -f asf '" + (folder / "sound only.wmv") + "'");
    EXPECT_EQ(Read("sound only.wmv"), std::make_pair(-1, -1));
    // A real file cut after 100 bytes: it begins like a good one and ends too early.
    ScratchFolder::Write(folder / "damaged.wmv", ScratchFolder::Read(folder / "clip.wmv").substr(0, 100));
    EXPECT_EQ(Read("damaged.wmv"), std::make_pair(-1, -1));
    EXPECT_EQ(Read("missing.wmv"), std::make_pair(-1, -1));
}

} // namespace
