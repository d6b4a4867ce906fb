/*
 * Checks fill and line styles, shape records and DefineShape tags against fixed bytes and by
 * writing, reading and writing again. Styles are added to arrays, arrays are set on a shape,
 * records follow, and a tag wraps the shape with an id and its bounds. The version decides the
 * layout, such as whether colours carry alpha and whether a style count can be extended. It is not
 * part of the bytes, so a bare array or shape must be given the same version before it is read.
 */
#include "recorder/swf/FlashShapes.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testkit;

namespace {

TEST(StylesTest, Bytes)
{
    FlashFillStyleSolid red(FlashRGB(255, 0, 0));
    FlashLineStyle line(20, FlashRGB(0, 0, 0));
    // The flag picks the fill type, 40 for repeating and 41 for clipped; the bitmap id and the
    // matrix follow in the same layout.
    FlashFillStyleBitmap repeating(5, FlashMatrix(), true);
    FlashFillStyleBitmap clipped(5, FlashMatrix(), false);

    struct Row {
        const char* name;
        int version;
        // A function and not a finished string, because the rows share red and line and set a
        // different version on them just before writing.
        std::function<std::string()> write;
        const char* bytes;
    } rows[] = {
        { "solid v1", 1,
          [&] {
              red.SetVersion(1);
              return Written(static_cast<FlashFillStyle&>(red));
          },
          "00 FF 00 00" },
        { "solid v2", 2,
          [&] {
              red.SetVersion(2);
              return Written(static_cast<FlashFillStyle&>(red));
          },
          "00 FF 00 00" },
        { "solid v3", 3,
          [&] {
              red.SetVersion(3);
              return Written(static_cast<FlashFillStyle&>(red));
          },
          "00 FF 00 00 FF" },
        { "line v2", 2,
          [&] {
              line.SetVersion(2);
              return Written(line);
          },
          "14 00 00 00 00" },
        { "line v3", 3,
          [&] {
              // Alpha is the one difference between the line rows: version 3 adds the FF at the
              // end, while the width of 20 twips stays a 16-bit value.
              line.SetVersion(3);
              return Written(line);
          },
          "14 00 00 00 00 FF" },
        { "bitmap repeating", 1, [&] { return Written(static_cast<FlashFillStyle&>(repeating)); }, "40 05 00 02 00" },
        { "bitmap clipped", 1, [&] { return Written(static_cast<FlashFillStyle&>(clipped)); }, "41 05 00 02 00" },
        { "empty array", 1,
          [&] {
              FlashFillStyleArray a;
              return Written(a);
          },
          "00" },
        { "two solids v2", 2,
          [&] {
              FlashFillStyleSolid blue(FlashRGB(0, 0, 255));
              FlashFillStyleArray a;
              // The array's version wins over that of its styles: red was left at version 3 by an
              // earlier row, yet it is written here without alpha.
              a.SetVersion(2);
              // The returned index counts from 1, as shape records refer to fills; adding the same
              // style again gives a new index.
              EXPECT_EQ(a.AddFillStyle(&red), 1);
              a.AddFillStyle(&blue);
              EXPECT_EQ(a.AddFillStyle(&red), 3);
              // The count and two styles of 4 bytes each; the repeated red behind them is cut off.
              return Written(a).substr(0, 9);
          },
          "03 00 FF 00 00 00 00 00 FF" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(row.write()), Hex(Bytes(row.bytes)));
    }
}

TEST(StylesTest, ArrayReadsEveryKindAndOwnsWhatItRead)
{
    // Solid, linear gradient of two entries, clipped bitmap; version 3.
    std::string bytes = Bytes("03"
                              "00 01 02 03 04"
                              "10 02 00 02 00 11 12 13 14 FF 21 22 23 24"
                              "41 07 00 02 00");
    std::istringstream in(bytes);
    // On the heap, so that the copy outlives the array the styles were read into.
    auto* copy = new FlashFillStyleArray;
    {
        FlashFillStyleArray a;
        // Has to come before the read: in an earlier version the solid's fourth colour byte would
        // be taken for the next fill type.
        a.SetVersion(3);
        in >> a;
        ASSERT_TRUE(in);
        ASSERT_EQ(a.GetCount(), 3u);
        auto* solid = dynamic_cast<FlashFillStyleSolid*>(a.GetStyle(0));
        ASSERT_TRUE(solid);
        EXPECT_EQ(solid->GetColor(), FlashRGB(1, 2, 3, 4));
        auto* gradient = dynamic_cast<FlashFillStyleGradient*>(a.GetStyle(1));
        ASSERT_TRUE(gradient);
        ASSERT_EQ(gradient->GetGradient().GetCount(), 2u);
        EXPECT_EQ(gradient->GetGradient().GetRatio(1), 0xFF);
        EXPECT_EQ(gradient->GetGradient().GetColor(1), FlashRGB(0x21, 0x22, 0x23, 0x24));
        auto* bitmap = dynamic_cast<FlashFillStyleBitmap*>(a.GetStyle(2));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetBitmapID(), 7);
        EXPECT_FALSE(bitmap->IsRepeating());
        *copy = a;
        a.SetVersion(3);
        EXPECT_EQ(Hex(Written(a)), Hex(bytes));
    }
    // The read styles live on in the copy; under AddressSanitizer a style
    // freed early or twice fails here.
    EXPECT_EQ(dynamic_cast<FlashFillStyleBitmap*>(copy->GetStyle(2))->GetBitmapID(), 7);
    delete copy;
}

TEST(StylesTest, ExtendedCountOnlyAfterVersion1)
{
    // FF announces a 16-bit count, here 1, followed by one solid fill. The same bytes serve three
    // versions.
    std::string bytes = Bytes("FF 01 00 00 0A 0B 0C");
    {
        // Version 3 expects an alpha byte, which the shared bytes do not have.
        std::istringstream in(bytes + "\x0D");
        FlashFillStyleArray a;
        a.SetVersion(3);
        in >> a;
        ASSERT_TRUE(in);
        ASSERT_EQ(a.GetCount(), 1u);
        EXPECT_EQ(static_cast<FlashFillStyleSolid*>(a.GetStyle(0))->GetColor(), FlashRGB(10, 11, 12, 13));
    }
    {
        std::istringstream in(bytes);
        FlashFillStyleArray a;
        a.SetVersion(2);
        in >> a;
        ASSERT_TRUE(in);
        ASSERT_EQ(a.GetCount(), 1u);
        EXPECT_EQ(static_cast<FlashFillStyleSolid*>(a.GetStyle(0))->GetColor(), FlashRGB(10, 11, 12));
    }
    {
        // Version 1: 255 styles claimed, far more than the bytes there.
        std::istringstream in(bytes);
        // A new array reads as version 1, where FF is a plain count of 255.
        FlashFillStyleArray a;
        in >> a;
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(a.GetCount(), 0u);
    }
}

TEST(StylesTest, UnknownFillTypeFailsTheRead)
{
    // One style of type 13, which the reader does not know. It cannot tell how long such a style
    // is, so it cannot skip it.
    std::istringstream in(Bytes("01 13 00 00 00"));
    FlashFillStyleArray a;
    in >> a;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(a.GetCount(), 0u);
}

// Writes a single edge without a shape around it, with a fresh context; the output stream gets the
// bits padded to whole bytes.
std::string EdgeBits(const FlashShapeRecordStraight& edge)
{
    FlashBitWriter w;
    FlashShapeContext ctx;
    FlashShapeRecordStraight e = edge;
    e.Write(w, ctx);
    std::ostringstream s;
    s << w;
    return s.str();
}

TEST(ShapeRecordTest, StraightEdges)
{
    // A width field holds the bit count less 2: 100 needs 8 bits, so it holds 6. An edge along one
    // axis stores a single delta and a flag for its direction, and 0,0 takes the vertical form.
    // 3,4 stores both deltas with 4 bits each. The smallest width used is 3 bits, even for 1,1.
    struct Row {
        std::int32_t dx, dy;
        const char* bytes;
    } rows[] = {
        { 0, 0, "C5 00" }, { 100, 0, "D8 64" }, { 3, 4, "CA 68" }, { 1, 1, "C6 48" }, { 0, -1, "C5 E0" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy);
        EXPECT_EQ(Hex(EdgeBits(FlashShapeRecordStraight(row.dx, row.dy))), Hex(Bytes(row.bytes)));
    }
}

// red and fills belong to the caller, so they are still there when the returned shape is written.
// The four edges start at 0,0 and lead back to it.
FlashShapeWithStyle RedSquare(FlashFillStyleSolid& red, FlashFillStyleArray& fills, int side)
{
    FlashShapeWithStyle shape;
    fills.AddFillStyle(&red);
    shape.SetFillStyleArray(fills);
    FlashShapeRecordChange start(0, 0);
    // Picks the first fill by its index counting from 1; 0 would mean no fill.
    start.ChangeFillStyle1(1);
    shape.AddShapeRecordChange(start);
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(side, 0));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, side));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(-side, 0));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, -side));
    return shape;
}

TEST(DefineShapeTest, RedSquareIsThe32Bytes)
{
    // The id is part of the expected bytes, so it must be 0.
    FlashIDEnabled::SetIDCounter(0);
    FlashFillStyleSolid red(FlashRGB(255, 0, 0));
    FlashFillStyleArray fills;
    FlashTagDefineShape3 tag(RedSquare(red, fills, 2000));
    std::string bytes = Written(static_cast<FlashTag&>(tag));
    // 0x081E is code 32 with 30 bytes to follow. The bounds use 12 bits per value, since 2000
    // takes 11 and a sign, and fill 7 bytes. After the one red fill and no lines, the byte 10
    // states 1 bit for fill indices and 0 for line indices.
    const std::string expected = Bytes("1E 08 00 00 60 00 3E 80 00 3E 80 01 00 FF 00 00 FF 00 10 14 27 A1 F4 3A 5F 43 "
                                       "A2 0C 3A 60 C0 00");
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(Hex(bytes), Hex(expected));

    // And back: bounds, styles and records.
    FlashTagHeader h;
    std::string body;
    std::istringstream in(bytes);
    ASSERT_TRUE(ReadTag(in, h, body));
    FlashTagDefineShape3 back;
    ASSERT_TRUE(ReadTagBody(back, h, body));
    EXPECT_EQ(back.GetID(), 0);
    EXPECT_EQ(back.GetStoredBounds(), FlashRect(0, 0, 2000, 2000));
    FlashShapeWithStyle& s = back.GetShape();
    // The change record and four edges; the end marker is not kept as a record.
    ASSERT_EQ(s.GetRecordCount(), 5u);
    EXPECT_EQ(s.GetKind(0), FlashShape::Change);
    EXPECT_TRUE(s.GetChange(0).StateFillStyle1());
    EXPECT_EQ(s.GetChange(0).GetFillStyle1(), 1);
    EXPECT_EQ(s.GetStraight(2).GetDY(), 2000);
    EXPECT_EQ(s.GetStraight(3).GetDX(), -2000);
    ASSERT_EQ(s.GetFillStyles().GetCount(), 1u);
    // The tag read back keeps the id it read, so it writes the same 32 bytes again.
    EXPECT_EQ(Hex(Written(static_cast<FlashTag&>(back))), Hex(expected));
}

TEST(DefineShapeTest, EmptyShape)
{
    FlashShapeWithStyle shape;
    // With no records there is no point to enclose, and the bounds are the default rectangle.
    EXPECT_EQ(shape.GetBounds(), FlashRect());
    // The style arrays, the width byte (no styles: 0 bits each), the end.
    EXPECT_EQ(Hex(Written(shape)), "00 00 00 00");
}

TEST(DefineShapeTest, EdgeLongerThan16BitsIsSplitAndEndsWhereItShould)
{
    // A 1920 x 1080 frame outline in twips: 38400 does not fit in int16.
    FlashShapeWithStyle shape;
    FlashFillStyleSolid fill(FlashRGB(0, 0, 0));
    FlashFillStyleArray fills;
    fills.AddFillStyle(&fill);
    shape.SetFillStyleArray(fills);
    FlashShapeRecordChange start(0, 0);
    start.ChangeFillStyle1(1);
    shape.AddShapeRecordChange(start);
    // Too long in x, so both deltas are divided over two pieces. The next edge needs three, as
    // 70000 is more than twice 32767.
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(38400, 21600));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(-70000, 0));
    // The pen goes from 0 to 38400 and then to 38400 - 70000 = -31600, so the bounds follow the
    // running position and not the single deltas.
    EXPECT_EQ(shape.GetBounds(), FlashRect(-31600, 0, 38400, 21600));

    FlashTagDefineShape2 tag(shape);
    std::istringstream in(Written(static_cast<FlashTag&>(tag)));
    FlashTagHeader h;
    std::string body;
    ASSERT_TRUE(ReadTag(in, h, body));
    FlashTagDefineShape2 back;
    ASSERT_TRUE(ReadTagBody(back, h, body));
    FlashShapeWithStyle& s = back.GetShape();
    std::int64_t x = 0, y = 0;
    std::size_t edges = 0;
    for (std::size_t i = 0; i < s.GetRecordCount(); ++i) {
        if (s.GetKind(i) != FlashShape::Straight)
            continue;
        ++edges;
        EXPECT_LE(std::abs(s.GetStraight(i).GetDX()), 32767);
        EXPECT_LE(std::abs(s.GetStraight(i).GetDY()), 32767);
        x += s.GetStraight(i).GetDX();
        y += s.GetStraight(i).GetDY();
        // The first two pieces together must hit the corner exactly; a rounding error in the split
        // would shift the rest of the outline.
        if (edges == 2) {
            EXPECT_EQ(x, 38400);
            EXPECT_EQ(y, 21600);
        }
    }
    EXPECT_EQ(edges, 5u); // 2 pieces, then 3 pieces
    EXPECT_EQ(x, 38400 - 70000);
    EXPECT_EQ(y, 21600);
    EXPECT_EQ(back.GetStoredBounds(), FlashRect(-31600, 0, 38400, 21600));
}

TEST(ShapeTest, RoundTripOfCurvesNewStylesAndLineStyles)
{
    FlashFillStyleSolid fillA(FlashRGB(10, 20, 30));
    FlashFillStyleSolid fillB(FlashRGB(40, 50, 60));
    FlashLineStyle lineA(40, FlashRGB(1, 2, 3));
    FlashFillStyleArray fills;
    fills.AddFillStyle(&fillA);
    FlashLineStyleArray lines;
    lines.AddLineStyle(&lineA);

    FlashShapeWithStyle shape;
    shape.SetFillStyleArray(fills);
    shape.SetLineStyleArray(lines);
    FlashShapeRecordChange start(-300, 700);
    start.ChangeFillStyle0(1).ChangeLineStyle(1);
    shape.AddShapeRecordChange(start);
    FlashShapeRecordCurved curve;
    // Control point first, then the anchor as an offset from the control point.
    curve.Set(100, -50, 25, 400);
    shape.AddShapeRecordCurved(curve);
    // New styles: two fills and no lines; the indices after it use 2 bits.
    FlashFillStyleArray newFills;
    newFills.AddFillStyle(&fillA);
    newFills.AddFillStyle(&fillB);
    FlashShapeRecordChange swap;
    // From this record on, indices refer to the new arrays and no longer to those set on the
    // shape.
    swap.SetNewStyles(newFills, FlashLineStyleArray());
    shape.AddShapeRecordChange(swap);
    FlashShapeRecordChange pick;
    // Index 2 exists only in the new array; the shape's first array has a single fill.
    pick.ChangeFillStyle1(2);
    shape.AddShapeRecordChange(pick);
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(-7, 9));

    for (int version : { 2, 3 }) {
        SCOPED_TRACE(version);
        shape.SetVersion(version);
        std::string bytes = Written(shape);
        std::istringstream in(bytes + "\x77");
        FlashShapeWithStyle back;
        // The reader must know the version before the first colour, or it would take 3 bytes where
        // 4 were written.
        back.SetVersion(version);
        in >> back;
        ASSERT_TRUE(in);
        EXPECT_EQ(in.get(), 0x77);
        // Start, curve, new styles, pick and straight edge, in the order they were added.
        ASSERT_EQ(back.GetRecordCount(), 5u);
        EXPECT_EQ(back.GetChange(0).GetMoveX(), -300);
        EXPECT_EQ(back.GetChange(0).GetLineStyle(), 1);
        EXPECT_EQ(back.GetCurved(1).GetControlDY(), -50);
        EXPECT_EQ(back.GetCurved(1).GetAnchorDY(), 400);
        ASSERT_TRUE(back.GetChange(2).StateNewStyles());
        ASSERT_EQ(back.GetChange(2).GetFillStyles().GetCount(), 2u);
        auto* b = static_cast<FlashFillStyleSolid*>(back.GetChange(2).GetFillStyles().GetStyle(1));
        // A single colour part is compared, because alpha is present in one of the two versions
        // only.
        EXPECT_EQ(b->GetColor().GetB(), 60);
        EXPECT_EQ(back.GetChange(3).GetFillStyle1(), 2);
        EXPECT_EQ(back.GetStraight(4).GetDX(), -7);
        EXPECT_EQ(back.GetBounds(), shape.GetBounds());
        back.SetVersion(version);
        EXPECT_EQ(Hex(Written(back)), Hex(bytes));
    }
}

TEST(ShapeTest, GlyphShapeWithoutStyles)
{
    // A plain shape carries no style arrays, so its bytes begin with the index widths.
    FlashShape glyph;
    FlashShapeRecordChange start(10, -20);
    start.ChangeFillStyle1(1);
    glyph.AddShapeRecordChange(start);
    glyph.AddShapeRecordStraight(FlashShapeRecordStraight(5, 0));
    std::string bytes = Written(glyph);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x11); // one fill bit, one line bit
    std::istringstream in(bytes);
    FlashShape back;
    in >> back;
    ASSERT_EQ(back.GetRecordCount(), 2u);
    EXPECT_EQ(back.GetChange(0).GetMoveY(), -20);
    // The pen starts at 10,-20 and moves 5 to the right. The origin is not included, and a height
    // of 0 is allowed.
    EXPECT_EQ(back.GetBounds(), FlashRect(10, -20, 15, -20));
}

} // namespace
