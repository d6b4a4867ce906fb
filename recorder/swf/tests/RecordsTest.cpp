/*
 * Checks the basic SWF records byte by byte: they are written to a string, compared with hex
 * fixtures, and in most cases read back. Where a record is read from the middle of a stream, the
 * byte planted behind it must come next, which shows that the reader stopped at its own end. The
 * last tests work on the character id counter. It belongs to the running thread and keeps its
 * value from one test to the next, so they set it before creating tags.
 */
#include "recorder/swf/FlashRecords.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace testkit;

namespace {

// The first two bytes are code * 64 + length, low byte first: 26 * 64 + 62 = 0x06BE. A length
// field of 63 is the mark of the long form, so a body of exactly 63 bytes already needs the extra
// 32-bit length.
TEST(TagHeaderTest, WritesAndReadsBothForms)
{
    struct Row {
        const char* name;
        std::uint16_t code;
        std::uint32_t length;
        const char* bytes;
    } rows[] = {
        { "show frame", 1, 0, "40 00" },
        { "end", 0, 0, "00 00" },
        { "62 bytes, short form", 26, 62, "BE 06" },
        { "63 bytes, long form", 26, 63, "BF 06 3F 00 00 00" },
        { "code 0, 256 bytes", 0, 256, "3F 00 00 01 00 00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashTagHeader h(row.code, row.length);
        EXPECT_EQ(Hex(Written(h)), Hex(Bytes(row.bytes)));
        std::istringstream in(Bytes(row.bytes));
        FlashTagHeader r;
        in >> r;
        EXPECT_EQ(r.GetTagCode(), row.code);
        EXPECT_EQ(r.GetTagLength(), row.length);
    }
}

TEST(ReadTagTest, RejectsBodyLongerThanInput)
{
    // A long header claiming 4 GiB in front of three bytes.
    std::istringstream in(Bytes("BF 06 FF FF FF FF 01 02 03"));
    FlashTagHeader h;
    std::string body;
    // The claimed length must be checked against the input; the failed call leaves the body empty
    // and does not hand out the three bytes there are.
    EXPECT_FALSE(ReadTag(in, h, body));
    EXPECT_TRUE(body.empty());

    // 0x0043 is code 1 with length 3. The following "40 00" is another tag and must not end up in
    // this body.
    std::istringstream ok(Bytes("43 00 AA BB CC 40 00"));
    ASSERT_TRUE(ReadTag(ok, h, body));
    EXPECT_EQ(h.GetTagCode(), 1);
    EXPECT_EQ(Hex(body), "AA BB CC");
}

TEST(BitFieldTest, WriterPadsAndAligns)
{
    FlashBitWriter w;
    w.WriteBits(0b101, 3);
    // Output pads the open byte with zeros: 101 becomes 1010 0000.
    EXPECT_EQ(Hex(Written(w)), "A0");
    // Without this the next eight bits would follow directly after the three already written.
    w.Align();
    w.WriteBits(0xFF, 8);
    EXPECT_EQ(Hex(Written(w)), "A0 FF");
}

TEST(BitFieldTest, ReaderAlignsAndIgnoresZeroCount)
{
    std::istringstream in(Bytes("A0 5C"));
    {
        FlashBitReader r(in);
        int target = 99;
        // A zero-bit read must leave the target as it was, not set it to 0.
        r.ReadBits(target, 0);
        EXPECT_EQ(target, 99);
        std::uint8_t v = 0;
        r.ReadBits(v, 3);
        EXPECT_EQ(v, 0b101);
        // Drops the five unread bits of A0, so the stream goes on at 5C.
        r.Align();
    }
    EXPECT_EQ(in.get(), 0x5C);

    // A field that crosses a byte boundary; the destructor aligns.
    std::istringstream in2(Bytes("0F F0 77"));
    {
        FlashBitReader r(in2);
        std::uint16_t v = 0;
        r.ReadBits(v, 4);
        // Takes the low half of 0F and the high half of F0; the four bits left over are dropped
        // when the reader goes.
        r.ReadBits(v, 8);
        EXPECT_EQ(v, 0xFF);
    }
    EXPECT_EQ(in2.get(), 0x77);
}

TEST(BitFieldTest, Widths)
{
    // The signed width is the width of the absolute value plus a sign bit: 255 needs 8 + 1, and
    // -256 needs 9 + 1 although 9 bits could hold it. The unsigned width is 0 for zero and for
    // negative values.
    struct Row {
        std::int32_t v;
        int unsignedBits, signedBits;
    } rows[] = {
        { 0, 0, 1 },    { 1, 1, 2 },     { -1, 0, 2 }, { 2, 2, 3 },       { 3, 2, 3 },           { 255, 8, 9 },
        { -255, 0, 9 }, { -256, 0, 10 }, { -5, 0, 4 }, { 32767, 15, 16 }, { INT32_MAX, 31, 32 }, { INT32_MIN, 0, 33 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(UnsignedBitCount(row.v), row.unsignedBits);
        EXPECT_EQ(SignedBitCount(row.v), row.signedBits);
    }
    // The absolute value 32768 lies outside int16, so it must be formed in a wider type: 16 + 1
    // bits.
    EXPECT_EQ(SignedBitCount(static_cast<std::int16_t>(-32768)), 17);
    // The top bit of the field is its sign: 110 is 6 - 8 = -2, while 010 stays 2.
    EXPECT_EQ(SignExtend(0b110u, 3), -2);
    EXPECT_EQ(SignExtend(0b010u, 3), 2);
    EXPECT_EQ(SignExtend(static_cast<std::uint16_t>(0x1F), 5), -1);
}

TEST(RectTest, BytesAndRoundTrip)
{
    struct Row {
        // Constructed as left, top, right, bottom but written as left, right, top, bottom, after a
        // 5-bit width shared by the four. 12800 needs 14 bits and a sign, so 5 + 4 * 15 = 65 bits
        // fill 9 bytes. The last row needs 31 bits, the most the width field can express.
        FlashRect r;
        const char* bytes;
    } rows[] = {
        { FlashRect(0, 0, 0, 0), "08 00" },
        { FlashRect(0, 0, 12800, 9600), "78 00 06 40 00 00 12 C0 00" },
        { FlashRect(-100, -20, 100, 20), "44 E3 27 60 A0" },
        { FlashRect(-(1 << 30) + 1, 0, (1 << 30) - 1, 5), nullptr },
    };
    for (const Row& row : rows) {
        std::string w = Written(row.r);
        if (row.bytes) {
            EXPECT_EQ(Hex(w), Hex(Bytes(row.bytes)));
        }
        std::istringstream in(w + "\x77");
        FlashRect back;
        in >> back;
        EXPECT_EQ(back, row.r);
        EXPECT_EQ(in.get(), 0x77);
    }
    // Out of the 5-bit width's reach: the stream fails instead of wrapping.
    std::ostringstream out;
    // INT32_MAX needs 32 bits with its sign, one more than the field can state.
    out << FlashRect(0, 0, INT32_MAX, 0);
    EXPECT_TRUE(out.fail());
}

TEST(MatrixTest, BytesAndRoundTrip)
{
    FlashMatrix identity;
    FlashMatrix moved;
    moved.SetTranslate(200, -40);
    FlashMatrix scaled;
    // A scale of 1.0 that was set is still written, unlike the default matrix, which has no scale
    // part. The raw value 65536 takes 17 bits and a sign.
    scaled.SetScale(FlashFixed(1.0), FlashFixed(1.0));
    FlashMatrix far; // right of and below 1638 pixels: 1920 x 1080 in twips
    far.SetTranslate(1900 * 20, 1070 * 20);
    FlashMatrix full;
    full.SetScale(FlashFixed(-2.25), FlashFixed(0.5));
    full.SetRotate(FlashFixed(0.125), FlashFixed(-0.75));
    full.SetTranslate(-70000, 1);

    struct Row {
        const char* name;
        // Held by reference, so the matrices above must outlive the table.
        const FlashMatrix& m;
        const char* bytes;
    } rows[] = {
        { "default", identity, "02 00" },
        { "translate", moved, "12 C8 EC 00" },
        { "unit scale", scaled, "C9 00 00 40 00 01 00" },
        { "beyond 16 bits", far, nullptr },
        { "scale, rotate, translate", full, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string w = Written(row.m);
        if (row.bytes) {
            EXPECT_EQ(Hex(w), Hex(Bytes(row.bytes)));
        }
        std::istringstream in(w + "\x77");
        FlashMatrix back;
        in >> back;
        EXPECT_EQ(back, row.m);
        EXPECT_EQ(in.get(), 0x77);
    }
    EXPECT_EQ(far.GetTranslateX(), 38000);
}

TEST(FixedTest, FromDouble)
{
    FlashFixed f(-1.5);
    // The whole part is rounded down and the fraction is never negative: -1.5 is -2 + 32768 /
    // 65536.
    EXPECT_EQ(f.GetWhole(), -2);
    EXPECT_EQ(f.GetFraction(), 32768);
    EXPECT_EQ(f.ConvertToRaw(), -98304);
    EXPECT_EQ(FlashFixed::FromRaw(-98304), f);

    // 8.8 fixed point: 12.5 * 256 = 0x0C80, stored low byte first.
    FlashFixed16 rate(12.5);
    std::ostringstream out;
    swfio::PutU16(out, rate.ConvertToRaw());
    EXPECT_EQ(Hex(out.str()), "80 0C");
    // A 16-bit integer is taken as the raw value, not as a number to convert; 0x0F80 is 15.5.
    EXPECT_EQ(FlashFixed16(static_cast<std::uint16_t>(0x0F80)).GetWhole(), 15);
}

TEST(ColorTest, ClampsAndWritesAlphaOnlyWhenAsked)
{
    FlashRGB c(300, 128, 0);
    EXPECT_EQ(Hex(Written(c)), "FF 80 00");
    FlashRGB a(300, 128, 0, 64);
    EXPECT_EQ(Hex(Written(a)), "FF 80 00 40");

    std::istringstream in(Bytes("01 02 03 04"));
    FlashRGB r;
    // The mode governs reading too: without it the fourth byte would stay in the stream.
    r.SetAlphaWriteMode(true);
    in >> r;
    EXPECT_EQ(r, FlashRGB(1, 2, 3, 4));
}

TEST(HeaderTest, WritesFileLength)
{
    // The third field is the length of what follows the header; the file length written adds the
    // header's own size, here 1000 + 21 = 0x03FD.
    FlashHeader h(8, 1000, 12800, 9600, 15.0, 100);
    EXPECT_EQ(Hex(Written(h)), Hex(Bytes("46 57 53 08 FD 03 00 00 78 00 06 40 00 00 12 C0 00 00 0F 64 00")));

    FlashHeader hd(8, 1000, 1920 * 20, 1080 * 20, static_cast<std::uint16_t>(0x0F00), 1);
    // 38400 takes 17 bits with its sign, so the rectangle grows to 5 + 4 * 17 = 73 bits, or 10
    // bytes, and the file length must follow it.
    std::string w = Written(hd);
    EXPECT_EQ(w.size(), 3u + 1 + 4 + 10 + 2 + 2);
    EXPECT_EQ(static_cast<unsigned char>(w[4]) | static_cast<unsigned char>(w[5]) << 8, 1000 + 22);
}

// The smallest tag with an id: creating one takes a number from the counter, and writing it does
// nothing but check that number.
class Character : public FlashTag, public FlashIDEnabled {
public:
    std::ostream& Write(std::ostream& out) override
    {
        CheckID(out);
        return out;
    }
};

TEST(IDCounterTest, CountsFromResetAndReportsExhaustion)
{
    FlashIDEnabled::SetIDCounter(0);
    Character a, b;
    EXPECT_EQ(a.GetID(), 0);
    EXPECT_EQ(b.GetID(), 1);

    // 65535 is the last id there is. Handing it out does not yet count as exhaustion; asking for
    // one more does.
    FlashIDEnabled::SetIDCounter(65535);
    Character last;
    EXPECT_EQ(last.GetID(), 65535);
    EXPECT_TRUE(last.HasValidID());
    EXPECT_FALSE(FlashIDEnabled::IDCounterExhausted());

    // One id too many for a movie: no wrap to 0, the tag cannot be written.
    Character over;
    EXPECT_FALSE(over.HasValidID());
    EXPECT_TRUE(FlashIDEnabled::IDCounterExhausted());
    std::ostringstream out;
    over.Write(out);
    EXPECT_TRUE(out.fail());

    // Setting the counter also clears the exhausted state, so one overfull movie does not spoil
    // the next.
    FlashIDEnabled::SetIDCounter(0);
    EXPECT_FALSE(FlashIDEnabled::IDCounterExhausted());
    Character fresh;
    EXPECT_EQ(fresh.GetID(), 0);
}

TEST(IDCounterTest, MoviesWrittenOnTwoThreadsNumberTheirOwnTags)
{
    // Each thread resets its counter and numbers its tags while the other
    // does the same, as two movies written at once would; one exhausts its
    // ids, which the other never sees.
    FlashIDEnabled::SetIDCounter(7);
    std::atomic<int> ready { 0 };
    auto movie = [&](std::uint16_t start, int tags, std::vector<std::uint16_t>& ids, bool& exhausted) {
        FlashIDEnabled::SetIDCounter(start);
        ++ready;
        // Waits until both threads have set their counters. With a shared counter the second reset
        // would then disturb the first thread's numbers.
        while (ready < 2) { }
        for (int i = 0; i < tags; ++i)
            ids.push_back(Character().GetID());
        // Must be asked on this thread, since the state belongs to the thread that made the tags.
        exhausted = FlashIDEnabled::IDCounterExhausted();
    };
    std::vector<std::uint16_t> first, second;
    // Both start as the opposite of what is expected, so a value that was never stored fails the
    // test.
    bool firstExhausted = true, secondExhausted = false;
    std::thread a([&] { movie(0, 5000, first, firstExhausted); });
    std::thread b([&] { movie(65000, 1000, second, secondExhausted); });
    a.join();
    b.join();
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(first[i], i);
    // From 65000 to 65535 there are 536 ids; the other 464 of the 1000 tags get none that is
    // valid.
    for (int i = 0; i < 536; ++i)
        ASSERT_EQ(second[i], 65000 + i);
    EXPECT_FALSE(firstExhausted);
    EXPECT_TRUE(secondExhausted);
    // This thread's own counter was left alone.
    EXPECT_EQ(FlashIDEnabled::GetIDCounter(), 7u);
    EXPECT_FALSE(FlashIDEnabled::IDCounterExhausted());
}

} // namespace
