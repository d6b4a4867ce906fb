// The other font and text records: DefineFont, DefineFontInfo, one-byte
// DefineFont2, DefineText(2) and code 38, against hand-assembled bytes.
#include "recorder/swf/FlashFontTags.h"
#include "recorder/swf/FlashFonts.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

namespace {

using testkit::Bytes;
using testkit::Hex;
using testkit::Written;

FlashShape Edge()
{
    FlashShape s;
    s.AddShapeRecordChange(FlashShapeRecordChange(0, 0).ChangeFillStyle1(1));
    s.AddShapeRecordStraight(FlashShapeRecordStraight(10, 0));
    return s;
}

TEST(FontTags, BytesOfEachRecord)
{
    FlashIDEnabled::SetIDCounter(2);
    FlashShape edge = Edge();
    std::string shape = Written(edge);

    FlashTagDefineFont font;
    font.AddShape(edge);
    FlashTagDefineFontInfo narrow(5, "Ab", 0), wide(5, "Ab", 0x01);
    for (auto* info : { &narrow, &wide }) {
        info->AddCode('x');
        info->AddCode('y');
    }
    FlashTagDefineFont2 empty(0x01, "F");
    FlashTagDefineFont2 one(0, "F");
    one.AddGlyph('z', edge);
    FlashTagCharacterText text("hi");

    // A tag header in front of a body.
    auto tag = [](std::uint16_t code, const std::string& body) {
        std::ostringstream h;
        h << FlashTagHeader(code, (std::uint32_t)body.size());
        return h.str() + body;
    };
    const std::string shapeEnd = Bytes("0A 00"); // code table offset: 6-byte shape + 4
    ASSERT_EQ(shape.size(), 6u);
    struct Case {
        const char* name;
        FlashTag* tag;
        std::string bytes;
    } cases[] = {
        // id 2, one offset: 2 x 1
        { "DefineFont", &font, tag(10, Bytes("02 00 02 00") + shape) },
        { "DefineFontInfo", &narrow, Bytes("48 03 05 00 02 41 62 00 78 79") },
        { "DefineFontInfo wide", &wide, Bytes("4A 03 05 00 02 41 62 01 78 00 79 00") },
        // id 3, flags 1, language 0, name, no glyphs, code table at 2
        { "DefineFont2 empty", &empty, Bytes("0A 0C 03 00 01 00 01 46 00 00 02 00") },
        // id 4, one glyph at 4, the code as one byte
        { "DefineFont2 one-byte codes", &one,
          tag(48, Bytes("04 00 00 00 01 46 01 00 04 00") + shapeEnd + shape + "z") },
        { "code 38", &text, Bytes("85 09 05 00 68 69 00") },
    };
    for (const auto& k : cases)
        EXPECT_EQ(Hex(Written(*k.tag)), Hex(k.bytes)) << k.name;
}

TEST(FontTags, TextRecordsPackGlyphsInTheLargestWidths)
{
    FlashTextRecord r;
    r.SetFont(1, 240);
    r.SetXOffset(20);
    r.AddGlyph(3, 100);
    r.AddGlyph(1, -5);
    FlashRect bounds;
    FlashMatrix matrix;
    std::string head = Written(bounds) + Written(matrix);
    struct Case {
        int version;
        FlashRGB color;
        std::uint16_t code;
        std::string color_bytes;
    } cases[] = {
        { 1, FlashRGB(255, 0, 0), 11, Bytes("FF 00 00") },
        { 2, FlashRGB(255, 0, 0, 128), 33, Bytes("FF 00 00 80") },
    };
    for (const auto& k : cases) {
        FlashIDEnabled::SetIDCounter(9);
        FlashTextRecord coloured = r;
        coloured.SetColor(k.color);
        std::unique_ptr<FlashTagDefineTextBase> tag;
        if (k.version == 1)
            tag = std::make_unique<FlashTagDefineText>(bounds, matrix);
        else
            tag = std::make_unique<FlashTagDefineText2>(bounds, matrix);
        tag->AddRecord(coloured);
        // glyph bits 2 (index 3), advance bits 8 (100 signed): 11 01100100
        // 01 11111011, padded.
        std::string body
            = Bytes("09 00") + head + Bytes("02 08 8D 01 00") + k.color_bytes + Bytes("14 00 F0 00 02 D9 1F B0 00");
        std::ostringstream h;
        h << FlashTagHeader(k.code, (std::uint32_t)body.size());
        EXPECT_EQ(Hex(Written(*tag)), Hex(h.str() + body)) << k.version;
    }
}

} // namespace
