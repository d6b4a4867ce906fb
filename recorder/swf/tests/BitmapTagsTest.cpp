/*
 * Writes bitmap, edit box, video and JPEG tags, compares chosen bytes with fixed expectations and
 * reads the tags back through ReadTag and ReadTagBody. WriteThenRead does the round trip, while
 * Body strips the header so that a test can inspect the content or damage it. Damaged bodies must
 * be refused, and for the lossless tag no pixels may remain. Ids come from a shared counter, so
 * tests that compare them in the bytes set it before building their tags.
 */
#include "recorder/swf/FlashBitmapTags.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace testkit;

namespace {

// Writes `tag`, reads its header and body back, and lets `back` read it.
bool WriteThenRead(FlashTag& tag, FlashTag& back, std::string* written = nullptr)
{
    std::string bytes = Written(tag);
    if (written)
        *written = bytes;
    std::istringstream in(bytes);
    FlashTagHeader h;
    std::string body;
    // ReadTag has to succeed first, since it fills the header and body that the tag is then read
    // from.
    return ReadTag(in, h, body) && ReadTagBody(back, h, body);
}

// The body of a tag written into `bytes` (after its 2- or 6-byte header).
std::string Body(const std::string& bytes)
{
    std::istringstream in(bytes);
    FlashTagHeader h;
    std::string body;
    EXPECT_TRUE(ReadTag(in, h, body));
    return body;
}

TEST(LosslessTest, SmallBitmapIsPaddedToSixtyBytesAndReadsBack)
{
    // The counter is shared program state; setting it gives the first tag built here id 4,
    // whatever ran before.
    FlashIDEnabled::SetIDCounter(4);
    const std::uint8_t pixel[] = { 0x80, 0x11, 0x22, 0x33 };
    FlashTagDefineBitsLossless2 tag(5, 1, 1, FlashBitmapData(pixel, 4));
    std::string bytes = Written(tag);
    // 6-byte header (body 67 bytes), id 4, format 5, 1 x 1, then 60 bytes.
    ASSERT_EQ(bytes.size(), 6u + 7 + 60);
    // With the data padded to 60 bytes the body is 67 long, past the 62 that a short header can
    // state. The long form is used instead: 3F in the low six bits, then a 32-bit length of 43
    // hex.
    EXPECT_EQ(Hex(bytes.substr(0, 13)), "3F 09 43 00 00 00 04 00 05 01 00 01 00");

    FlashTagDefineBitsLossless2 back;
    ASSERT_TRUE(WriteThenRead(tag, back));
    EXPECT_EQ(back.GetID(), 4);
    EXPECT_EQ(back.GetFormat(), 5);
    // A single four-byte pixel comes back; the padding behind the compressed data is not taken for
    // pixels.
    ASSERT_EQ(back.GetBitmapData().GetLength(), 4u);
    EXPECT_EQ(0, memcmp(back.GetBitmapData().GetPixels(), pixel, 4));
}

TEST(LosslessTest, ColourTableAndPaddedRowsRoundTrip)
{
    // Format 3 with 256 colours and a width of 3: each row pads to 4 bytes.
    std::vector<std::uint8_t> pixels = { 1, 2, 3, 0, 4, 5, 6, 0 };
    FlashBitmapData data(pixels.data(), static_cast<std::uint32_t>(pixels.size()));
    // Entry 7 asks for an alpha of 300, to show that it is held at 255 instead of wrapping to 44.
    for (int i = 0; i < 256; ++i)
        data.AddPaletteColor(FlashRGB(i, 255 - i, i / 2, i == 7 ? 300 : 200));

    struct Row {
        const char* name;
        bool alpha;
    } rows[] = { { "with alpha (36)", true }, { "without alpha (20)", false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<FlashTagDefineBitsLosslessBase> tag, back;
        if (row.alpha) {
            tag = std::make_unique<FlashTagDefineBitsLossless2>(3, 3, 2, data);
            back = std::make_unique<FlashTagDefineBitsLossless2>();
        } else {
            tag = std::make_unique<FlashTagDefineBitsLossless>(3, 3, 2, data);
            back = std::make_unique<FlashTagDefineBitsLossless>();
        }
        std::string bytes;
        ASSERT_TRUE(WriteThenRead(*tag, *back, &bytes));
        std::string body = Body(bytes);
        // Holds the number of entries less one, as 256 would not fit in a byte. The compressed
        // data starts right behind it, at 8.
        EXPECT_EQ(static_cast<unsigned char>(body[7]), 255); // the table size byte

        // An outside inflater sees the table (3 or 4 bytes an entry) and the pixels.
        std::vector<Bytef> raw(256 * 4 + pixels.size());
        uLongf size = static_cast<uLongf>(raw.size());
        ASSERT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(body.data() + 8), body.size() - 8),
                  Z_OK);
        EXPECT_EQ(size, 256u * (row.alpha ? 4 : 3) + pixels.size());
        // Looks into entry 7: with alpha, byte 31 is its alpha of 255; without, byte 21 is its red
        // of 7.
        EXPECT_EQ(raw[7 * (row.alpha ? 4 : 3) + (row.alpha ? 3 : 0)], row.alpha ? 255 : 7);

        const FlashBitmapData& read = back->GetBitmapData();
        ASSERT_EQ(read.GetPalette().size(), 256u);
        EXPECT_EQ(read.GetPalette()[9].GetG(), 246);
        if (row.alpha) {
            EXPECT_EQ(read.GetPalette()[7].GetA(), 255);
        }
        ASSERT_EQ(read.GetLength(), pixels.size());
        EXPECT_EQ(0, memcmp(read.GetPixels(), pixels.data(), pixels.size()));
    }
}

TEST(LosslessTest, DamagedDataKeepsNoPixels)
{
    const std::uint8_t pixels[16] = {};
    FlashTagDefineBitsLossless2 tag(5, 2, 2, FlashBitmapData(pixels, 16));
    std::string good = Written(tag);
    std::string body = Body(good);

    // Bytes 3 to 6 of the body hold width and height. A size of 4 x 4 needs 64 bytes where the
    // stream holds 16. 65535 x 65535 at four bytes a pixel is over 17 billion bytes, which a
    // 32-bit product would wrap to a smaller figure. The replacement strings state their length
    // because they may contain zero bytes.
    struct Row {
        const char* name;
        std::string body;
    } rows[] = {
        { "bigger size than the data", body.substr(0, 3) + std::string("\x04\x00\x04\x00", 4) + body.substr(7) },
        { "corrupt zlib stream", body.substr(0, 9) + std::string(body.size() - 9, '\x55') },
        { "no data at all", body.substr(0, 7) },
        { "head cut short", body.substr(0, 4) },
        { "size claim no stream can reach", body.substr(0, 3) + std::string("\xFF\xFF\xFF\xFF", 4) + body.substr(7) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashTagDefineBitsLossless2 back;
        EXPECT_FALSE(ReadTagBody(back, FlashTagHeader(36, static_cast<std::uint32_t>(row.body.size())), row.body));
        EXPECT_EQ(back.GetBitmapData().GetPixels(), nullptr);
    }
}

TEST(EditTextTest, BytesAndRoundTrip)
{
    FlashIDEnabled::SetIDCounter(2);
    FlashRect bounds(0, 0, 0, 0);
    // With no flags set the initial text is left out. The 8 body bytes are the id, two bytes of
    // packed bounds, the flags and the variable name, which needs no flag.
    FlashTagDefineEditBox plain(&bounds, 0, 0, 0, FlashRGB(), 0, 0, 0, 0, 0, 0, "v", "ignored");
    EXPECT_EQ(Hex(Written(plain)), Hex(Bytes("48 09 02 00 08 00 00 00 76 00")));

    using E = FlashTagDefineEditBox;
    std::uint16_t flags = E::HasText | E::HasTextColor | E::HasFont | E::HasMaxLength | E::HasLayout | E::Border;
    FlashRect box(-20, 0, 2000, 400);
    FlashTagDefineEditBox full(&box, flags, 7, 240, FlashRGB(1, 2, 3), 50, 2, 10, 11, 12, 13, "name", "Hello");
    std::string bytes;
    FlashTagDefineEditBox back;
    ASSERT_TRUE(WriteThenRead(full, back, &bytes));
    // The colour always carries alpha, even when built without it.
    EXPECT_NE(Hex(bytes).find("01 02 03 FF"), std::string::npos);
    EXPECT_EQ(back.GetID(), full.GetID());
    EXPECT_EQ(back.GetBounds(), box);
    EXPECT_EQ(back.GetFlags(), flags);
    EXPECT_EQ(back.GetFontID(), 7);
    EXPECT_EQ(back.GetFontHeight(), 240);
    EXPECT_EQ(back.GetTextColor(), FlashRGB(1, 2, 3, 255));
    EXPECT_EQ(back.GetMaxLength(), 50);
    EXPECT_EQ(back.GetAlignment(), 2);
    EXPECT_EQ(back.GetLeading(), 13);
    EXPECT_STREQ(back.GetVariableName(), "name");
    EXPECT_STREQ(back.GetInitialText(), "Hello");
}

TEST(VideoAndJpegTest, BytesAndRoundTrip)
{
    FlashIDEnabled::SetIDCounter(1);
    // Ids follow the order of construction: 1 and 2 for the videos, then 3 and 4, so moving a
    // declaration would change the expected bytes. JPEGTables writes no id.
    FlashTagDefineVideoStream video;
    video.frameCount = 300;
    video.width = 640;
    video.height = 480;
    video.codecId = 3;
    FlashTagDefineVideoStream smooth;
    smooth.deblocking = 2;
    // Smoothing is the lowest bit and deblocking sits above it: 2 shifted left by one, plus 1,
    // gives the 05 expected below.
    smooth.smoothing = true;
    const std::uint8_t jpeg[] = { 0xFF, 0xD8, 0xFF, 0xD9 };
    const std::uint8_t alpha[] = { 0x78, 0x01 };
    FlashTagDefineBitsJPEG3 jpeg3(jpeg, 4, alpha, 2);
    FlashTagDefineBits bits(jpeg, 4);
    FlashTagJPEGTables tables(jpeg, 2);

    struct Row {
        const char* name;
        FlashTag& tag;
        const char* bytes;
    } rows[] = {
        { "video stream", video, "0A 0F 01 00 2C 01 80 02 E0 01 00 03" },
        { "video stream, deblocking 2, smoothing", smooth, "0A 0F 02 00 00 00 00 00 00 00 05 00" },
        { "DefineBitsJPEG3", jpeg3, "CC 08 03 00 04 00 00 00 FF D8 FF D9 78 01" },
        { "DefineBits", bits, "86 01 04 00 FF D8 FF D9" },
        { "JPEGTables", tables, "02 02 FF D8" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(Written(row.tag)), Hex(Bytes(row.bytes)));
    }

    FlashTagDefineVideoStream videoBack;
    ASSERT_TRUE(WriteThenRead(smooth, videoBack));
    EXPECT_EQ(videoBack.deblocking, 2);
    EXPECT_TRUE(videoBack.smoothing);

    FlashTagDefineBitsJPEG3 jpegBack;
    ASSERT_TRUE(WriteThenRead(jpeg3, jpegBack));
    EXPECT_EQ(jpegBack.GetJPEG().GetLength(), 4u);
    EXPECT_EQ(jpegBack.GetAlpha().GetLength(), 2u);
    EXPECT_EQ(jpegBack.GetAlpha().GetData()[0], 0x78);

    // An alpha offset past the body is refused.
    std::string body = Body(Written(jpeg3));
    // Bytes 2 to 5 hold the length of the JPEG data, which is where the alpha data begins. 0x40
    // claims 64 bytes while 6 remain.
    body[2] = 0x40;
    FlashTagDefineBitsJPEG3 damaged;
    EXPECT_FALSE(ReadTagBody(damaged, FlashTagHeader(35, static_cast<std::uint32_t>(body.size())), body));
}

} // namespace
