// The writer's files: the header and metadata, cue points around Open, the
// video frames it writes and refuses, and write failures.

#include "recorder/writers/FlvWriter.h"
#include "recorder/writers/FlvScriptObject.h"
#include "recorder/writers/tests/FlvTags.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using flvtest::Format;
using flvtest::Tags;
using testkit::Bytes;
using testkit::Hex;

namespace {

// GoogleTest builds a new fixture object for each test, so every test works with its own m_folder.
class FlvWriterTest : public ::testing::Test {
protected:
    // Returns a string by value: the pointer from Path().c_str() is good only until the end of the
    // full expression, so it is passed straight to Open.
    std::string Path(const std::string& name = "out.flv") const { return m_folder / name; }
    std::string File(const std::string& name = "out.flv") const { return ScratchFolder::Read(Path(name)); }
    // Asks the file system, not the writer, so it also shows how much has reached the file while
    // the writer still has it open.
    std::uintmax_t FileSize(const std::string& name = "out.flv") const
    {
        return std::filesystem::file_size(Path(name));
    }

    ScratchFolder m_folder { "flv-writer" };
};

// A flat grey bitmap with one dark pixel.
std::vector<BYTE> Picture(int width, int height, BYTE shade = 0x80)
{
    // The shade fills the row padding as well as the pixels.
    std::vector<BYTE> bits(flvtest::Stride(width) * height, shade);
    // Byte 0 belongs to the bottom-left pixel, as the first row in memory is the bottom row of the
    // picture.
    bits[0] = 0;
    return bits;
}

TEST_F(FlvWriterTest, WithoutMetadataTheFileIsTheHeaderAndFourZeroBytes)
{
    CFlvWriter writer;
    ASSERT_TRUE(writer.Open(Path().c_str(), true, true));
    // A second Open is refused while a file is open. It must neither create other.flv nor disturb
    // the first file, which is still complete below.
    EXPECT_FALSE(writer.Open(Path("other.flv").c_str(), true, true));
    EXPECT_TRUE(writer.Close());
    // Closing again with no file open counts as success.
    EXPECT_TRUE(writer.Close());
    // Nine bytes of header and a zero previous-tag size make the 13 bytes that Tags skips.
    EXPECT_EQ(Hex(File()), Hex(Bytes("46 4C 56 01 05 00000009 00000000")));
    EXPECT_FALSE(std::filesystem::exists(Path("other.flv")));
}

TEST_F(FlvWriterTest, MetadataHoldsWhatIsSet)
{
    // The flags alone decide which entries appear: width and height are set in every row, yet the
    // second row must leave them out. Duration is set in milliseconds and written in seconds,
    // 12500 as 12.5 (4029000000000000).
    struct Row {
        const char* name;
        bool hasDuration;
        double duration;
        bool hasSize;
        const char* entries;
    } rows[] = {
        { "size only: no duration, the count still 14", false, 0, true,
          "0005 7769647468 00 4084000000000000 0006 686569676874 00 407E000000000000" },
        { "12500 ms are 12.5 seconds", true, 12500, false, "0008 6475726174696F6E 00 4029000000000000" },
        { "both", true, 61000, true,
          "0008 6475726174696F6E 00 404E800000000000"
          " 0005 7769647468 00 4084000000000000 0006 686569676874 00 407E000000000000" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFlvWriter writer;
        writer.m_bHasDuration = row.hasDuration;
        writer.m_dDuration = row.duration;
        writer.m_bHasSize = row.hasSize;
        writer.m_iWidth = 640;
        writer.m_iHeight = 480;
        // Each row opens the same path again. The single tag expected below shows that Open
        // replaces the earlier content and does not append to it.
        ASSERT_TRUE(writer.Open(Path().c_str(), false, true));
        ASSERT_TRUE(writer.Close());
        const std::string file = File();
        EXPECT_EQ(Hex(file.substr(0, 13)), Hex(Bytes("46 4C 56 01 01 00000009 00000000")));
        bool whole = false;
        auto tags = Tags(file, &whole);
        EXPECT_TRUE(whole);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].type, 18);
        EXPECT_EQ(tags[0].time, 0u);
        // The size after a tag counts the 11-byte tag header together with the data, but not its
        // own 4 bytes.
        EXPECT_EQ(tags[0].previousSize, tags[0].data.size() + 11);
        EXPECT_EQ(Hex(tags[0].data),
                  Hex(Bytes("02 000A 6F6E4D65746144617461 08 0000000E") + Bytes(row.entries) + Bytes("000009")));
    }
}

// Metadata settings survive Close and serve the next file, while a cue point is used up by the
// file it goes into. So the first file has metadata, frame, cue point and frame, and the second
// only metadata and one frame.
TEST_F(FlvWriterTest, OneWriterWritesSeveralFilesWithTheSameMetadata)
{
    CFlvWriter writer;
    writer.m_bHasDuration = true;
    writer.m_dDuration = 3000;
    writer.m_bHasSize = true;
    writer.m_iWidth = 32;
    writer.m_iHeight = 16;
    // Stored before Open: it goes into the file Open starts, not the next.
    CFlvCuePoint early("early", 0, false);
    EXPECT_TRUE(writer.AddCuePoint(early));
    const std::vector<BYTE> bits = Picture(32, 16);
    const BITMAPINFOHEADER format = Format(32, 16);

    ASSERT_TRUE(writer.Open(Path("first.flv").c_str(), false, true));
    EXPECT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 0, true, 16, 16));
    EXPECT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 100, false, 16, 16));
    ASSERT_TRUE(writer.Close());
    ASSERT_TRUE(writer.Open(Path("second.flv").c_str(), false, true));
    // The second file starts afresh: its first frame is a key frame again.
    EXPECT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 0, false, 32, 16));
    ASSERT_TRUE(writer.Close());

    auto first = Tags(File("first.flv"));
    auto second = Tags(File("second.flv"));
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 2u);
    // Equal data in both files shows that Close leaves the metadata members as they were.
    EXPECT_EQ(first[0].data, second[0].data);
    EXPECT_NE(first[0].data.find("duration"), std::string::npos);
    // The cue point at 0 follows the frame at 0 and comes before the next.
    EXPECT_EQ(first[1].type, 9);
    EXPECT_EQ(first[2].type, 18);
    EXPECT_NE(first[2].data.find("early"), std::string::npos);
    EXPECT_EQ(first[3].type, 9);
    // Key frame, blocks of 32 x 16 of a 32 x 16 picture.
    EXPECT_EQ(Hex(second[1].data.substr(0, 5)), Hex(Bytes("13 10200010")));
}

// Six frames go through one open file, each checking one rule on key frames, block sizes or
// rectangles. The tags are read back in the same order, so tags[n] belongs to the n-th
// AddVideoFrame call, counted from 0.
TEST_F(FlvWriterTest, VideoTags)
{
    CFlvWriter writer;
    ASSERT_TRUE(writer.Open(Path().c_str(), false, true));
    const std::vector<BYTE> bits = Picture(100, 50);
    const BITMAPINFOHEADER format = Format(100, 50);
    // The first frame is a key frame, with the block size passed with it.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 0, false, 32, 32));
    // Inter frames keep the key frame's block size whatever they pass.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 40, false, 64, 64));
    // Screen row 0 is the top: its blocks come last in the packet.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), { { 0, 0, 100, 1 } }, 80, false, 16, 16));
    // Rectangles are clipped to the picture, and may be given upside down.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), { { 250, 45, -20, 55 } }, 120, false, 16, 16));
    // This rectangle starts at x = 100, just past the last pixel column, so clipping leaves
    // nothing. The frame is still written, with every block unchanged.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), { { 100, 0, 200, 50 } }, 160, false, 16, 16));
    // A later key frame takes its own block size.
    ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 200, true, 48, 16));
    ASSERT_TRUE(writer.Close());

    bool whole = false;
    auto tags = Tags(File(), &whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(tags.size(), 6u);
    for (const auto& tag : tags) {
        EXPECT_EQ(tag.type, 9);
        EXPECT_EQ(tag.previousSize, tag.data.size() + 11);
    }
    // The high half of the first byte is the frame type, 1 for a key frame and 2 for an inter
    // frame; the low half is the codec, 3. In 1064 the top digit is 32 / 16 - 1 = 1 and the rest
    // is the width, 0x064 = 100.
    EXPECT_EQ(Hex(tags[0].data.substr(0, 5)), Hex(Bytes("13 10641032")));
    EXPECT_EQ(tags[0].time, 0u);
    // 5 + 2 x 8 unchanged blocks.
    EXPECT_EQ(Hex(tags[1].data), Hex(Bytes("23 10641032 0000 0000 0000 0000 0000 0000 0000 0000")));
    EXPECT_EQ(tags[1].time, 40u);
    // Block lengths start at offset 5, after the frame byte and 4 bytes of sizes. The loop's step
    // runs after push_back, so lengths.back() is the length just read and the step jumps over that
    // block's data.
    auto blockLengths = [](const std::string& data) {
        std::vector<std::uint32_t> lengths;
        for (std::size_t at = 5; at < data.size(); at += 2 + lengths.back())
            lengths.push_back(flvtest::Big(data, at, 2));
        return lengths;
    };
    // Screen row 0 of a picture 50 high is bitmap row 49, which lies in the upper block row,
    // blocks 4 to 7.
    auto top = blockLengths(tags[2].data);
    ASSERT_EQ(top.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(top[i] != 0, i >= 4) << i;
    // Bitmap rows 0 to 5 of every column: the whole bottom block row.
    auto clipped = blockLengths(tags[3].data);
    // The rectangle { 250, 45, -20, 55 } is put in order and clipped to x 0 to 100 and screen rows
    // 45 to 50, exclusive at the end. Turned over, these are bitmap rows 0 to 4, within blocks 0
    // to 3.
    ASSERT_EQ(clipped.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(clipped[i] != 0, i < 4) << i;
    auto outside = blockLengths(tags[4].data);
    EXPECT_EQ(outside, std::vector<std::uint32_t>(8, 0));
    // Blocks of 48 x 16 are stored as 48 / 16 - 1 = 2 and 16 / 16 - 1 = 0. They cut 100 x 50 into
    // 3 columns and 4 rows, the last ones 4 pixels wide and 2 high.
    EXPECT_EQ(Hex(tags[5].data.substr(0, 5)), Hex(Bytes("13 20640032")));
    EXPECT_EQ(blockLengths(tags[5].data).size(), 3u * 4u);
}

TEST_F(FlvWriterTest, RefusedFramesWriteNothing)
{
    const std::vector<BYTE> bits = Picture(100, 50);
    auto with = [](void (*change)(BITMAPINFOHEADER&)) {
        BITMAPINFOHEADER format = Format(100, 50);
        change(format);
        return format;
    };
    // The packet has 12 bits for each picture side, so 4095 is the largest. A block side is stored
    // in 4 bits as sixteenths less one: 24 and 8 are no multiples of 16, 0 has no such value, and
    // 272 would need 16 where 15 is the highest. A key frame may change the block size but not the
    // picture size.
    struct Row {
        const char* name;
        bool afterFirstFrame;
        BITMAPINFOHEADER format;
        bool keyFrame;
        int blockWidth;
        int blockHeight;
    } rows[] = {
        { "a width differing from the first frame's", true, Format(99, 50), false, 32, 32 },
        { "a height differing from the first frame's", true, Format(100, 40), true, 32, 32 },
        { "width 4096", false, Format(4096, 50), true, 32, 32 },
        { "height 4096", false, Format(100, 4096), true, 32, 32 },
        { "width 0", false, Format(0, 50), true, 32, 32 },
        { "a top-down bitmap", false, Format(100, -50), true, 32, 32 },
        { "block width 24", false, Format(100, 50), true, 24, 32 },
        { "block height 0", false, Format(100, 50), true, 32, 0 },
        { "block width 272", false, Format(100, 50), true, 272, 32 },
        { "a later key frame's block height 8", true, Format(100, 50), true, 32, 8 },
        { "32 bits per pixel", false, with([](BITMAPINFOHEADER& f) { f.biBitCount = 32; }), true, 32, 32 },
        { "compressed", false, with([](BITMAPINFOHEADER& f) { f.biCompression = 1; }), true, 32, 32 },
    };
    // The bitmap is large enough for every format of the table.
    const std::vector<BYTE> large(flvtest::Stride(4096) * 4096);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFlvWriter writer;
        ASSERT_TRUE(writer.Open(Path().c_str(), false, true));
        const BITMAPINFOHEADER first = Format(100, 50);
        if (row.afterFirstFrame) {
            ASSERT_TRUE(writer.AddVideoFrame(&first, bits.data(), {}, 0, true, 32, 32));
        }
        // A cue point due before the refused frame stays waiting until Close.
        writer.AddCuePoint(CFlvCuePoint("c", 10, false));
        EXPECT_FALSE(
            writer.AddVideoFrame(&row.format, large.data(), {}, 100, row.keyFrame, row.blockWidth, row.blockHeight));
        ASSERT_TRUE(writer.Close());
        std::vector<int> types;
        for (const auto& tag : Tags(File()))
            types.push_back(tag.type);
        // One 18 and no second 9 shows that the refused frame left no tag and that Close wrote the
        // waiting cue point once.
        const std::vector<int> expected = row.afterFirstFrame ? std::vector<int> { 9, 18 } : std::vector<int> { 18 };
        EXPECT_EQ(types, expected);
    }

    CFlvWriter closed;
    const BITMAPINFOHEADER format = Format(100, 50);
    // A frame before Open is refused, and the writer can still be opened afterwards.
    EXPECT_FALSE(closed.AddVideoFrame(&format, bits.data(), {}, 0, true, 32, 32));
    ASSERT_TRUE(closed.Open(Path().c_str(), false, true));
    EXPECT_FALSE(closed.AddVideoFrame(nullptr, bits.data(), {}, 0, true, 32, 32));
    EXPECT_FALSE(closed.AddVideoFrame(&format, nullptr, {}, 0, true, 32, 32));
    EXPECT_TRUE(closed.Close());
    // Only the file header and the first previous-tag size are there, so the frames refused for
    // null arguments wrote nothing.
    EXPECT_EQ(FileSize(), 13u);
}

TEST_F(FlvWriterTest, FramesTooLargeForTheTagSizeAreRefused)
{
    // 2400 x 2400 pixels of noise compress to more than the 24-bit data size
    // of a tag can say (16,777,215 bytes).
    const int side = 2400;
    // Each row takes 7200 bytes without padding, 17,280,000 bytes in all, which noise does not
    // bring below the limit.
    std::vector<BYTE> bits(flvtest::Stride(side) * side);
    std::uint32_t seed = 99;
    for (BYTE& b : bits) {
        seed = seed * 1664525 + 1013904223;
        b = static_cast<BYTE>(seed >> 24);
    }
    const BITMAPINFOHEADER format = Format(side, side);
    CFlvWriter writer;
    ASSERT_TRUE(writer.Open(Path().c_str(), false, true));
    // Blocks of 128 x 128 hold 49,152 bytes before compression, so each fits its own 16-bit length
    // and it is the total that causes the refusal.
    EXPECT_FALSE(writer.AddVideoFrame(&format, bits.data(), {}, 0, true, 128, 128));
    // A flat picture of the same size fits.
    std::fill(bits.begin(), bits.end(), BYTE(0x40));
    // The refusal does not harm the open file: the next frame is accepted and is the only tag in
    // it.
    EXPECT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 0, true, 128, 128));
    ASSERT_TRUE(writer.Close());
    auto tags = Tags(File());
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].type, 9);
}

TEST_F(FlvWriterTest, TheFileIsWrittenAsItGrows)
{
    // Noise frames of 640 x 480 (about 0.9 MB each): the file holds the
    // first ones before Close.
    const int width = 640, height = 480;
    std::vector<BYTE> bits(flvtest::Stride(width) * height);
    std::uint32_t seed = 7;
    const BITMAPINFOHEADER format = Format(width, height);
    CFlvWriter writer;
    ASSERT_TRUE(writer.Open(Path().c_str(), false, true));
    std::string frames;
    for (DWORD frame = 0; frame < 3; ++frame) {
        // The seed carries on from frame to frame, so each picture holds different noise.
        for (BYTE& b : bits) {
            seed = seed * 1664525 + 1013904223;
            b = static_cast<BYTE>(seed >> 24);
        }
        ASSERT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, frame * 100, true, 64, 64));
    }
    // One frame is 921,600 bytes before compression, less than 1 MiB (1,048,576), so passing this
    // mark takes data from more than one frame. It must be checked before Close, which writes out
    // whatever is left.
    EXPECT_GT(FileSize(), 1u << 20);
    ASSERT_TRUE(writer.Close());
    bool whole = false;
    EXPECT_EQ(Tags(File(), &whole).size(), 3u);
    EXPECT_TRUE(whole);
}

// On Linux /dev/full can be opened, but every write to it fails for lack of space. Open and
// AddVideoFrame succeed because the small amount of data is still buffered; the error appears when
// Flush writes it out.
TEST_F(FlvWriterTest, AFailedWriteFailsFlushAndClose)
{
    const std::vector<BYTE> bits = Picture(32, 16);
    const BITMAPINFOHEADER format = Format(32, 16);
    CFlvWriter writer;
    writer.m_bHasSize = true;
    ASSERT_TRUE(writer.Open("/dev/full", false, true));
    EXPECT_TRUE(writer.AddVideoFrame(&format, bits.data(), {}, 0, true, 16, 16));
    EXPECT_FALSE(writer.Flush());
    // Close reports the failure too, so a caller that never calls Flush still learns that the file
    // is incomplete.
    EXPECT_FALSE(writer.Close());
    // The failure belongs to that file: the next one writes.
    ASSERT_TRUE(writer.Open(Path().c_str(), false, true));
    EXPECT_TRUE(writer.Close());

    // A failed Open leaves the writer closed: Flush has no file and returns false, while Close has
    // nothing to do and returns true.
    EXPECT_FALSE(writer.Open((m_folder / "no-such-folder/out.flv").c_str(), false, true));
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.Close());
}

} // namespace
