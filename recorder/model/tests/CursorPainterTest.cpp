// The cursor painter: the click marks pixel by pixel, the icon taken from a
// record and kept for records without pictures, the stream fallback to the
// previous record, and the checks of the stored bitmap headers.
#include "recorder/model/CursorPainter.h"
#include "recorder/model/CursorRecord.h"
#include "testing/Canvas.h"

#include "TagStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

std::vector<BYTE> Header(LONG width, LONG height, LONG widthBytes, WORD planes, WORD bits, size_t size = 24)
{
    std::vector<BYTE> header(size, 0);
    LONG fields[4] = { 0, width, height, widthBytes };
    std::memcpy(header.data(), fields, std::min<size_t>(size, 16));
    if (size >= 20) {
        std::memcpy(header.data() + 16, &planes, 2);
        std::memcpy(header.data() + 18, &bits, 2);
    }
    return header;
}

// A 4 x 4 colour icon: mask 0 (opaque) in the left half, 1 in the right
// half; colour bits pure blue (24 bits, rows of 12 bytes).
std::vector<BYTE> ColourRecord(BYTE flags, SHORT x, SHORT y, SHORT imageX, SHORT imageY)
{
    CursorRecordHead head;
    head.flags = flags;
    head.x = x, head.y = y, head.imageX = imageX, head.imageY = imageY;
    std::vector<BYTE> mask(4 * 2, 0);
    for (int row = 0; row < 4; ++row)
        mask[row * 2] = 0x30; // columns 2 and 3 transparent
    std::vector<BYTE> colour(4 * 12, 0);
    for (int p = 0; p < 16; ++p)
        colour[p * 3] = 0xFF; // blue, green, red
    return BuildCursorRecord(head, { Header(4, 4, 2, 1, 1), mask, Header(4, 4, 12, 1, 24), colour });
}

std::vector<BYTE> HeadOnly(BYTE flags, SHORT x, SHORT y, SHORT imageX, SHORT imageY)
{
    CursorRecordHead head;
    head.flags = flags;
    head.x = x, head.y = y, head.imageX = imageX, head.imageY = imageY;
    return BuildCursorRecord(head, {});
}

void Paint(CCursorPainter& painter, Canvas& canvas, const std::vector<BYTE>& record, bool right = true,
           bool left = true)
{
    painter.Paint(canvas.dc, record.empty() ? nullptr : record.data(), LONG(record.size()), right, left);
}

} // namespace

TEST(CursorPainter, ClickMarksArePixelExactWithRedOverGreen)
{
    // The star around (4, 4) in a 10 x 10 picture: the diagonals from
    // (1, 1) to (7, 7) and (1, 7) to (7, 1), the vertical (4, 0) to (4, 8),
    // the horizontal (0, 4) to (8, 4), end points excluded.
    const std::string expected = "....#.....\n"
                                 ".#..#..#..\n"
                                 "..#.#.#...\n"
                                 "...###....\n"
                                 "#########.\n"
                                 "...###....\n"
                                 "..#.#.#...\n"
                                 ".#..#..#..\n"
                                 "....#.....\n"
                                 "..........\n";
    struct Case {
        BYTE flags;
        bool right, left;
        COLORREF ink; // the colour of the star, white for none
    } cases[] = {
        { kCursorFirstDown, true, true, kLeftClickMarkColour },
        { kCursorSecondDown, true, true, kRightClickMarkColour },
        { kCursorFirstDown | kCursorSecondDown, true, true, kLeftClickMarkColour }, // red drawn last
        { kCursorFirstDown | kCursorSecondDown, true, false, kRightClickMarkColour },
        { kCursorFirstDown, false, false, RGB(255, 255, 255) },
        { kCursorFirstPressed, true, true, RGB(255, 255, 255) }, // pressed alone is not held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        Canvas canvas(10, 10);
        CCursorPainter painter;
        Paint(painter, canvas, HeadOnly(c.flags, 4, 4, 0, 0), c.right, c.left);
        if (c.ink == RGB(255, 255, 255))
            EXPECT_EQ(canvas.picture(c.ink).find('.'), std::string::npos); // nothing drawn
        else
            EXPECT_EQ(canvas.picture(c.ink), expected);
        EXPECT_EQ(painter.Icon(), nullptr);
    }
}

TEST(CursorPainter, KeepsTheIconAndPositionUntilANewShape)
{
    Canvas canvas(20, 20);
    CCursorPainter painter;
    Paint(painter, canvas, ColourRecord(0, 0, 0, 2, 3));
    ASSERT_NE(painter.Icon(), nullptr);
    // The opaque left half is blue, the right half shows the background.
    EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).left, 2);
    EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).top, 3);
    EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).right, 4);
    EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).bottom, 7);

    // A record without pictures moves the kept icon; no record keeps both.
    canvas.clear(RGB(255, 255, 255));
    Paint(painter, canvas, HeadOnly(0, 0, 0, 10, 11));
    RECT moved = canvas.bounds(RGB(0, 0, 255));
    EXPECT_EQ(moved.left, 10);
    EXPECT_EQ(moved.top, 11);
    canvas.clear(RGB(255, 255, 255));
    Paint(painter, canvas, {});
    EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).left, 10);
    EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).top, 11);
    EXPECT_EQ(painter.Position().x, 10);
}

TEST(CursorPainter, MonochromeIconHoldsBothHalvesInItsMask)
{
    // 8 x 2 icon, mask 8 x 4: AND rows 0-1, XOR rows 2-3. Column 0 black
    // (AND 0, XOR 0), column 1 white (AND 0, XOR 1), the rest transparent.
    CursorRecordHead head;
    head.imageX = 1, head.imageY = 1;
    std::vector<BYTE> mask = { 0x3F, 0, 0x3F, 0, 0x40, 0, 0x40, 0 };
    auto record = BuildCursorRecord(head, { Header(8, 4, 2, 1, 1), mask });
    Canvas canvas(12, 4, RGB(0, 128, 0));
    CCursorPainter painter;
    Paint(painter, canvas, record);
    ASSERT_NE(painter.Icon(), nullptr);
    EXPECT_EQ(canvas.color(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(canvas.color(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.color(3, 1), RGB(0, 128, 0));
    EXPECT_EQ(canvas.color(1, 3), RGB(0, 128, 0));
}

TEST(CursorPainter, RowsLongerThanTheDeviceStrideAreRepacked)
{
    // Mask lines of 4 bytes and colour lines of 16 bytes for a 4-pixel icon.
    CursorRecordHead head;
    std::vector<BYTE> mask(4 * 4, 0xFF);
    for (int row = 0; row < 4; ++row)
        mask[row * 4] = 0x7F; // only column 0 opaque
    std::vector<BYTE> colour(4 * 16, 0);
    for (int row = 0; row < 4; ++row)
        colour[row * 16 + 2] = 0xFF; // column 0 red
    auto record = BuildCursorRecord(head, { Header(4, 4, 4, 1, 1), mask, Header(4, 4, 16, 1, 24), colour });
    Canvas canvas(6, 6);
    CCursorPainter painter;
    Paint(painter, canvas, record);
    RECT red = canvas.bounds(RGB(255, 0, 0));
    EXPECT_EQ(red.left, 0);
    EXPECT_EQ(red.right, 1);
    EXPECT_EQ(red.bottom, 4);
}

TEST(CursorPainter, DamagedPicturesAreARecordWithoutImages)
{
    struct Case {
        const char* name;
        std::vector<BYTE> maskHeader;
        size_t maskBits;
        std::vector<BYTE> colourHeader;
        size_t colourBits;
    } cases[] = {
        { "huge", Header(30000, 30000, 3750, 1, 1), 64, {}, 0 },
        { "lines past the bits", Header(16, 16, 200, 1, 1), 64, {}, 0 },
        { "lines shorter than the width", Header(64, 4, 2, 1, 1), 64, {}, 0 },
        { "two planes", Header(8, 8, 2, 2, 1), 64, {}, 0 },
        { "three bits", Header(8, 8, 4, 1, 3), 64, {}, 0 },
        { "no width", Header(0, 8, 2, 1, 1), 64, {}, 0 },
        { "negative height", Header(8, -8, 2, 1, 1), 64, {}, 0 },
        { "too wide", Header(257, 2, 34, 1, 1), 68, {}, 0 },
        { "monochrome too tall", Header(8, 514, 2, 1, 1), 1028, {}, 0 },
        { "colour mask too tall", Header(8, 300, 2, 1, 1), 600, Header(8, 8, 24, 1, 24), 192 },
        { "colour taller than mask", Header(8, 8, 2, 1, 1), 16, Header(8, 16, 24, 1, 24), 384 },
        { "colour past its bits", Header(8, 8, 2, 1, 1), 16, Header(8, 8, 24, 1, 24), 100 },
        { "header cut", Header(8, 8, 2, 1, 1, 12), 16, {}, 0 },
        { "negative line length", Header(8, 8, -2, 1, 1), 16, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorRecordHead head;
        std::vector<std::vector<BYTE>> blocks = { c.maskHeader, std::vector<BYTE>(c.maskBits, 0) };
        if (!c.colourHeader.empty())
            blocks.push_back(c.colourHeader), blocks.push_back(std::vector<BYTE>(c.colourBits, 0));
        auto record = BuildCursorRecord(head, blocks);
        ASSERT_FALSE(record.empty());
        CursorImages images;
        EXPECT_FALSE(ReadCursorImages(record.data(), LONG(record.size()), images));

        // A painter with an icon keeps it; the damaged record still moves it.
        Canvas canvas(20, 20);
        CCursorPainter painter;
        Paint(painter, canvas, ColourRecord(0, 0, 0, 0, 0));
        HICON kept = painter.Icon();
        ASSERT_NE(kept, nullptr);
        std::memcpy(record.data() + 6, "\x05\x00\x06\x00", 4);
        canvas.clear(RGB(255, 255, 255));
        Paint(painter, canvas, record);
        EXPECT_EQ(painter.Icon(), kept);
        EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).left, 5);
    }

    // A record whose blocks run past its end is no record at all.
    auto good = ColourRecord(kCursorFirstDown, 5, 5, 9, 9);
    Canvas canvas(20, 20);
    CCursorPainter painter;
    painter.Paint(canvas.dc, good.data(), LONG(good.size()) - 1, true, true);
    EXPECT_EQ(painter.Icon(), nullptr);
    EXPECT_EQ(canvas.bounds(kLeftClickMarkColour), (RECT { 0, 0, 0, 0 }));
}

namespace {

// A cursor track in memory: records by frame, empty where none is given.
class CRecordStream : public testkit::CTagStream {
public:
    CRecordStream(std::map<LONG, std::vector<BYTE>> records, LONG count)
        : CTagStream(nullptr, 0, 0, count)
        , m_records(std::move(records))
    {
    }
    LONG GetPrevSample(LONG pos) override
    {
        for (LONG p = pos - 1; p >= 0; --p)
            if (m_records.count(p))
                return p;
        return -1;
    }
    BYTE* Read(LONG first, LONG, LONG* samples, LONG* bytes) override
    {
        *samples = 1;
        auto it = m_records.find(first);
        *bytes = it == m_records.end() ? 0 : LONG(it->second.size());
        return it == m_records.end() ? nullptr : it->second.data();
    }

private:
    std::map<LONG, std::vector<BYTE>> m_records;
};

} // namespace

TEST(CursorPainter, AnEmptyFrameRecordDrawsThePreviousRecord)
{
    CRecordStream stream({ { 1, ColourRecord(kCursorFirstDown, 12, 12, 2, 2) }, { 4, HeadOnly(0, 0, 0, 6, 6) } }, 6);
    struct Case {
        LONG frame;
        LONG iconLeft; // -1: no icon drawn
        bool mark;
    } cases[] = { { 0, -1, false }, { 1, 2, true }, { 2, 2, true }, { 3, 2, true }, { 4, 6, false }, { 5, 6, false } };
    CCursorPainter painter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Canvas canvas(20, 20);
        painter.PaintFrame(canvas.dc, &stream, c.frame, true, true);
        EXPECT_EQ(canvas.bounds(RGB(0, 0, 255)).right, c.iconLeft < 0 ? 0 : c.iconLeft + 2);
        EXPECT_EQ(canvas.color(12, 12) == kLeftClickMarkColour, c.mark);
    }
}
