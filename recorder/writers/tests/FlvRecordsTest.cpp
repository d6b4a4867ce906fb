// The FLV records byte for byte: the UTF-8 encoder, the headers, the script
// objects of metadata and cue points, and the screen-video packet's grid.

#include "recorder/writers/FlvRecords.h"
#include "recorder/writers/FlvScriptObject.h"
#include "recorder/writers/FlvUtf8.h"
#include "recorder/writers/tests/FlvTags.h"

#include "testing/Bytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

using testkit::Bytes;
using testkit::Hex;

namespace {

// Calls the encoder twice: with a null output it only measures, then it writes into a buffer of
// exactly that size. The buffer starts as 0x7F bytes, so a byte the encoder skips shows up in the
// comparison. The result keeps the closing zero, which is why each expected row ends in 00.
std::string Utf8(LPCWSTR text)
{
    int size = flv_utf8_encode(nullptr, text);
    std::string out(static_cast<std::size_t>(size), '\x7F');
    EXPECT_EQ(flv_utf8_encode(out.data(), text), size);
    return out;
}

TEST(FlvUtf8, EncodesEachCharacterAndEndsWithZero)
{
    // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98
    // 80. A surrogate without its partner becomes U+FFFD (EF BF BD), and the unit after it is
    // still encoded on its own, like the x after D800.
    struct Row {
        const char* name;
        std::u16string text;
        const char* bytes;
    } rows[] = {
        { "empty", u"", "00" },
        { "ascii", u"Az", "41 7A 00" },
        { "two bytes below U+0800", u"\u00E9\u07FF", "C3 A9 DF BF 00" },
        { "three bytes from U+0800", u"\u0800\u20AC\uFFFD", "E0 A0 80 E2 82 AC EF BF BD 00" },
        { "surrogate pair as one character", u"a\U0001F600b", "61 F0 9F 98 80 62 00" },
        { "highest pair", u"\U0010FFFF", "F4 8F BF BF 00" },
        { "lone high surrogate", std::u16string { 0xD800, u'x' }, "EF BF BD 78 00" },
        { "lone high surrogate at the end", std::u16string { u'x', 0xDBFF }, "78 EF BF BD 00" },
        { "lone low surrogate", std::u16string { 0xDC00 }, "EF BF BD 00" },
        { "pair in the wrong order", std::u16string { 0xDC00, 0xD800 }, "EF BF BD EF BF BD 00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(Utf8(row.text.c_str())), Hex(Bytes(row.bytes)));
    }
    // Null text needs 0 bytes, while empty text needs 1 for its closing zero, so the size tells
    // the two apart.
    EXPECT_EQ(flv_utf8_encode(nullptr, nullptr), 0);
}

TEST(FlvRecords, HeadersByteForByte)
{
    // The last byte of a sound tag packs four fields: 2 << 4 | 3 << 2 | 1 << 1 | 1 = 0x2F. The
    // sound header takes the time first and adds 1 to the frame size for that byte (417 gives
    // 0x1A2); the video header takes the data size first and writes it unchanged (21 gives 0x15).
    // Time 17000000 is 0x01036640: the low 24 bits 036640 come first, then the extended byte 01.
    struct Row {
        const char* name;
        std::string written;
        const char* bytes;
    } rows[] = {
        { "file with sound and video", testkit::Written(*std::make_unique<CFlvFileHeader>(true, true)),
          "46 4C 56 01 05 00 00 00 09" },
        { "file with video only", testkit::Written(*std::make_unique<CFlvFileHeader>(false, true)),
          "46 4C 56 01 01 00 00 00 09" },
        { "other version, no header length", testkit::Written(*std::make_unique<CFlvFileHeader>(true, false, 2)),
          "46 4C 56 02 04" },
        // 128 kbit/s at 44100 Hz, stereo: a 417-byte frame, data size 418.
        { "sound tag", testkit::Written(*std::make_unique<CFlvAudioTagHeader>(26, 2, 3, 1, 1, 417)),
          "08 0001A2 00001A 00 000000 2F" },
        { "mono sound tag at 11025 Hz", testkit::Written(*std::make_unique<CFlvAudioTagHeader>(0, 2, 1, 1, 0, 104)),
          "08 000069 000000 00 000000 26" },
        { "video key frame", testkit::Written(*std::make_unique<CFlvVideoTagHeader>(21, 1000, 3, 1)),
          "09 000015 0003E8 00 000000 13" },
        // Bits 24 to 31 of the time go into the extended byte.
        { "video inter frame past 4 h 40 min",
          testkit::Written(*std::make_unique<CFlvVideoTagHeader>(5, 17000000, 3, 2)), "09 000005 036640 01 000000 23" },
        { "script tag", testkit::Written(*std::make_unique<CFlvScriptTagHeader>(61000, 0x60)),
          "12 000060 00EE48 00 000000" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(row.written), Hex(Bytes(row.bytes)));
    }
}

// Checks Length() against the bytes really written. A script tag's header states the data size
// ahead of the data, so a difference would spoil the tag.
std::string ScriptBytes(const CFlvScriptObject& object)
{
    std::string bytes = testkit::Written(object);
    EXPECT_EQ(bytes.size(), object.Length());
    return bytes;
}

// Name, time and type come first in every cue point, ahead of the sorted parameters. Times go in
// as milliseconds and come out as seconds in a big-endian double: 61000 becomes 61.0,
// 404E800000000000. The count field stays 14 (0000000E) whether 3, 4 or 10 entries follow, so the
// closing 000009 marks the end.
TEST(FlvScriptObject, CuePointsByteForByte)
{
    CFlvCuePoint event("intro", 61000, true);
    event.AddParameter("overlayFunction", "onShow");
    CFlvCuePoint unnamed("", 0, false);
    // Strings, then numbers, then booleans; byte-wise order in each group
    // ("B" before "a", "\xC3\xA9" after "z"); the first of two values kept.
    CFlvCuePoint sorted("s", 1500, false);
    // The calls mix names and types, so insertion order cannot pass for the sorted order, which is
    // B, a, b, then y, z, then c and the two-byte name.
    sorted.AddParameter("b", "2");
    sorted.AddParameter("a", "1");
    sorted.AddParameter("B", "0");
    sorted.AddParameter("a", "dup");
    // The byte 0xC3 has to compare as unsigned to land after "c" (0x63); as a signed char it would
    // be negative and sort first.
    sorted.AddParameter("\xC3\xA9", true);
    sorted.AddParameter("z", 7);
    sorted.AddParameter("y", 0.5);
    sorted.AddParameter("y", 9.0);
    sorted.AddParameter("c", false);

    struct Row {
        const char* name;
        const CFlvCuePoint& cue;
        const char* bytes;
    } rows[] = {
        { "event at 61000 ms", event,
          "02 000A 6F6E437565506F696E74 08 0000000E"
          " 0004 6E616D65 02 0005 696E74726F"
          " 0004 74696D65 00 404E800000000000"
          " 0004 74797065 02 0005 6576656E74"
          " 000F 6F7665726C617946756E6374696F6E 02 0006 6F6E53686F77"
          " 000009" },
        { "navigation point without a name", unnamed,
          "02 000A 6F6E437565506F696E74 08 0000000E"
          " 0004 6E616D65 02 0000"
          " 0004 74696D65 00 0000000000000000"
          " 0004 74797065 02 000A 6E617669676174696F6E"
          " 000009" },
        { "parameters sorted by group and name", sorted,
          "02 000A 6F6E437565506F696E74 08 0000000E"
          " 0004 6E616D65 02 0001 73"
          " 0004 74696D65 00 3FF8000000000000"
          " 0004 74797065 02 000A 6E617669676174696F6E"
          " 0001 42 02 0001 30   0001 61 02 0001 31   0001 62 02 0001 32"
          " 0001 79 00 3FE0000000000000   0001 7A 00 401C000000000000"
          " 0001 63 01 00   0002 C3A9 01 01"
          " 000009" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(ScriptBytes(*row.cue.BuildScriptObject())), Hex(Bytes(row.bytes)));
    }
}

// The limit counts UTF-8 bytes, not characters: 32767 two-byte characters make 65534 bytes (FFFE)
// and are accepted, and one more "a" is refused. The same limit holds for keys and for string
// values.
TEST(FlvScriptObject, KeysAndStringsLongerThan65534BytesAreLeftOut)
{
    const std::string longest(65534, 'k');
    std::string twoByteLongest;
    for (int i = 0; i < 32767; ++i)
        twoByteLongest += "\xC3\xA9"; // 65534 bytes of UTF-8
    CFlvScriptObject object("o");
    EXPECT_TRUE(object.AddEntry(longest.c_str(), 1));
    // A refused entry returns false and leaves no bytes behind, neither key nor value, and later
    // entries can still be added.
    EXPECT_FALSE(object.AddEntry((longest + "k").c_str(), 2));
    EXPECT_TRUE(object.AddEntry("s", twoByteLongest.c_str()));
    EXPECT_FALSE(object.AddEntry("t", (twoByteLongest + "a").c_str()));
    EXPECT_FALSE(object.AddEntry(nullptr, true));
    EXPECT_TRUE(object.AddEntry("b", true));

    const std::string bytes = ScriptBytes(object);
    const std::string expected = Bytes("02 0001 6F 08 0000000E") + Bytes("FFFE") + longest
        + Bytes("00 3FF0000000000000") + Bytes("0001 73 02 FFFE") + twoByteLongest + Bytes("0001 62 01 01 000009");
    // Sizes are compared first and the contents as a plain bool, so a mismatch does not print more
    // than 131,000 bytes.
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);

    // A name that cannot be written leaves the object empty.
    const std::string tooLong = longest + "k";
    // Without a usable name even the object header and the end marker are left out: Length() is 0
    // and nothing is written.
    for (const char* name : { tooLong.c_str(), static_cast<const char*>(nullptr) }) {
        CFlvScriptObject unnamed(name);
        EXPECT_FALSE(unnamed.AddEntry("a", 1));
        EXPECT_EQ(unnamed.Length(), 0u);
        EXPECT_EQ(testkit::Written(unnamed), "");
    }
}

// A 100 x 50 bitmap whose every pixel says where it is.
std::vector<BYTE> NumberedPixels(int width, int height)
{
    // Row padding would keep the value 0xEE, as the loops set only pixel bytes. At width 100 a row
    // is exactly 300 bytes, so there is no padding.
    std::vector<BYTE> bits(flvtest::Stride(width) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The first two bytes alone identify a pixel while both sides are at most 256. Pixel
            // (99, 49) holds 63 31 94 in hex.
            BYTE* p = &bits[y * flvtest::Stride(width) + x * 3];
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(y);
            p[2] = static_cast<BYTE>(x + y);
        }
    return bits;
}

// The buffer has one byte to spare. Data that inflates to one byte too many then gives a longer
// string and fails the caller's comparison, and anything longer still makes uncompress return an
// error.
std::string Inflated(const std::vector<BYTE>& data, std::size_t size)
{
    std::string out(size + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, data.data(), data.size()), Z_OK);
    out.resize(length);
    return out;
}

// 100 pixels cut by 32 give columns of 32, 32, 32 and 4; 50 rows give block rows of 32 and 18. The
// key frame fills all 8 blocks although no changed rectangle is passed.
TEST(ScreenVideoPacket, KeyFrameCutsTheBitmapIntoBlocksFromTheBottomUp)
{
    const std::vector<BYTE> bits = NumberedPixels(100, 50);
    CScreenVideoPacket packet(100, 50, 32, 32);
    ASSERT_TRUE(packet.Encode(bits.data(), {}, true));
    EXPECT_EQ(packet.m_iColumns, 4);
    EXPECT_EQ(packet.m_iRows, 2);
    ASSERT_EQ(packet.m_blocks.size(), 8u);
    const int widths[] = { 32, 32, 32, 4 };
    const int heights[] = { 32, 18 };
    // Four bytes hold the picture and block sizes; each block then adds a 2-byte length and its
    // compressed data.
    DWORD length = 4;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const CScreenVideoBlock& block = packet.m_blocks[i];
        // Blocks run left to right, starting with the bottom row: block 5 is column 1 of the upper
        // block row.
        const int column = i % 4, row = i / 4;
        EXPECT_EQ(block.m_iWidth, widths[column]);
        EXPECT_EQ(block.m_iHeight, heights[row]);
        // A block holds its own pixels only, row after row from the bottom. Block 7 covers x 96 to
        // 99 and y 32 to 49, which is 4 x 18 x 3 = 216 bytes before compression.
        std::string expected;
        for (int y = row * 32; y < row * 32 + heights[row]; ++y)
            for (int x = column * 32; x < column * 32 + widths[column]; ++x)
                expected.append(reinterpret_cast<const char*>(&bits[y * flvtest::Stride(100) + x * 3]), 3);
        EXPECT_TRUE(Inflated(block.m_data, expected.size()) == expected);
        length += 2 + block.Length();
    }
    EXPECT_EQ(packet.Length(), length);
    const std::string written = testkit::Written(packet);
    ASSERT_EQ(written.size(), length);
    // Block width and height 32 (2 - 1 sixteenths), width 100, height 50.
    EXPECT_EQ(Hex(written.substr(0, 6)),
              Hex(Bytes("10641032") + std::string(1, char(packet.m_blocks[0].Length() >> 8))
                  + std::string(1, char(packet.m_blocks[0].Length() & 0xFF))));
}

TEST(ScreenVideoPacket, InterFrameWritesTheBlocksChangedRectanglesMeet)
{
    const std::vector<BYTE> bits = NumberedPixels(100, 50);
    // Right and bottom edges are exclusive, so { 97, 0, 98, 1 } is the single pixel x = 97 in
    // column 3. { 32, 32, 64, 50 } fills block 5 exactly and must not mark its neighbours 1, 4 and
    // 6.
    struct Row {
        const char* name;
        std::vector<RECT> rows; // bitmap coordinates, row 0 at the bottom
        std::vector<int> written;
    } rows[] = {
        { "no rectangles", {}, {} },
        { "top bitmap row", { { 0, 49, 100, 50 } }, { 4, 5, 6, 7 } },
        { "last column only", { { 97, 0, 98, 1 } }, { 3 } },
        { "edges touching is no overlap", { { 32, 32, 64, 50 } }, { 5 } },
        { "two rectangles", { { 0, 0, 1, 1 }, { 99, 49, 100, 50 } }, { 0, 7 } },
        { "empty rectangle", { { 10, 10, 10, 20 } }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CScreenVideoPacket packet(100, 50, 32, 32);
        ASSERT_TRUE(packet.Encode(bits.data(), row.rows, false));
        // Unchanged blocks keep their place in the list, so an index still gives the position in
        // the grid.
        ASSERT_EQ(packet.m_blocks.size(), 8u);
        std::vector<int> written;
        for (int i = 0; i < 8; ++i)
            if (!packet.m_blocks[i].IsUnchanged())
                written.push_back(i);
        EXPECT_EQ(written, row.written);
        // Exact bytes are compared only when no block is written, because compressed data depends
        // on zlib. What remains is 4 bytes of sizes and eight zero lengths, 20 bytes in all.
        if (row.written.empty()) {
            EXPECT_EQ(Hex(testkit::Written(packet)), Hex(Bytes("10641032 0000 0000 0000 0000 0000 0000 0000 0000")));
        }
    }
}

TEST(ScreenVideoPacket, BlockDataOver65535BytesIsRefused)
{
    // Noise does not compress: 256 x 256 pixels take more than the 16-bit
    // length can say.
    std::vector<BYTE> bits(256 * 256 * 3);
    // A fixed seed gives the same noise on every run. The top byte is used because the low bits of
    // such a generator repeat after a few steps.
    std::uint32_t seed = 12345;
    for (BYTE& b : bits) {
        seed = seed * 1664525 + 1013904223;
        b = static_cast<BYTE>(seed >> 24);
    }
    CScreenVideoPacket packet(256, 256, 256, 256);
    EXPECT_FALSE(packet.Encode(bits.data(), {}, true));
    // A refused Encode leaves no half-built list of blocks behind.
    EXPECT_TRUE(packet.m_blocks.empty());
    // The same noise passes in blocks of 128 x 128: each has 49,152 bytes before compression, and
    // deflate adds only a little to data it cannot shrink.
    CScreenVideoPacket smaller(256, 256, 128, 128);
    EXPECT_TRUE(smaller.Encode(bits.data(), {}, true));
}

} // namespace
