/*
 * Collects fonts and texts in memory and writes them as tags; these classes add no readers. A
 * caller fills an object through its Add and Set methods, which copy their arguments, and then
 * calls Write, which works out offsets, bit widths and flags from what was collected. Glyphs are
 * addressed by position: the order of AddShape calls gives the index that text records use, and
 * the codes of the font info follow the same order. Tags that define a character also need their
 * id before they are written.
 */
#pragma once
// The other font and text records of the format: DefineFont with its
// DefineFontInfo, DefineText and DefineText2 with their text records, and the
// character text record of code 38.

#include "recorder/swf/FlashRecords.h"
#include "recorder/swf/FlashShapes.h"

#include <cstdint>
#include <string>
#include <vector>

// Glyph i is the i-th shape added, so the order must not change once text records refer to it.
class FlashTagDefineFont : public FlashTag, public FlashIDEnabled {
public:
    void AddShape(const FlashShape& shape) { m_shapes.push_back(shape); }
    std::ostream& Write(std::ostream& out) override;

private:
    std::vector<FlashShape> m_shapes;
};

// Refers to a DefineFont by its id and has none of its own. AddCode has to be called once per
// glyph, in the order of the font's shapes, because code i belongs to glyph i.
class FlashTagDefineFontInfo : public FlashTag {
public:
    // Flag 0x01: the codes are written as u16, else as single bytes.
    FlashTagDefineFontInfo(std::uint16_t fontId, const char* name, std::uint8_t flags)
        : m_fontId(fontId)
        , m_name(name ? name : "")
        , m_flags(flags)
    {
    }
    void AddCode(std::uint16_t code) { m_codes.push_back(code); }
    std::ostream& Write(std::ostream& out) override;

private:
    std::uint16_t m_fontId;
    std::string m_name;
    std::uint8_t m_flags;
    std::vector<std::uint16_t> m_codes;
};

// `index` is a position in the font's shape list. `advance` is signed, so the two are measured and
// packed with separate bit widths.
struct FlashGlyphEntry {
    std::uint32_t index = 0;
    std::int32_t advance = 0;
};

// One run of glyphs: the style it changes and its glyphs.
class FlashTextRecord {
public:
    // Font and height are set together because the record writes the height only when it has a
    // font.
    void SetFont(std::uint16_t fontId, std::uint16_t height)
    {
        m_hasFont = true;
        m_fontId = fontId;
        m_height = height;
    }
    // The alpha of the colour reaches the file only in version 2; DefineText drops it.
    void SetColor(const FlashRGB& color)
    {
        m_hasColor = true;
        m_color = color;
    }
    void SetXOffset(std::int16_t x)
    {
        m_hasX = true;
        m_x = x;
    }
    void SetYOffset(std::int16_t y)
    {
        m_hasY = true;
        m_y = y;
    }
    void AddGlyph(std::uint32_t index, std::int32_t advance) { m_glyphs.push_back({ index, advance }); }
    const std::vector<FlashGlyphEntry>& GetGlyphs() const { return m_glyphs; }

    // `version` 1 (DefineText: RGB) or 2 (DefineText2: RGBA).
    void Write(std::ostream& out, int version, int glyphBits, int advanceBits) const;

private:
    // A style field whose flag is false is left out of the record, which in the format keeps the
    // style of the record before it.
    bool m_hasFont = false, m_hasColor = false, m_hasX = false, m_hasY = false;
    std::uint16_t m_fontId = 0, m_height = 0;
    FlashRGB m_color;
    std::int16_t m_x = 0, m_y = 0;
    std::vector<FlashGlyphEntry> m_glyphs;
};

class FlashTagDefineTextBase : public FlashTag, public FlashIDEnabled {
public:
    // Stores a copy, so glyphs added to `r` afterwards do not reach the tag.
    void AddRecord(const FlashTextRecord& r) { m_records.push_back(r); }
    std::ostream& Write(std::ostream& out) override;

protected:
    // Version and code have to match, as the version sets the colour format that a reader expects
    // from the code: 1 goes with 11, 2 with 33.
    FlashTagDefineTextBase(const FlashRect& bounds, const FlashMatrix& matrix, int version, std::uint16_t code)
        : m_bounds(bounds)
        , m_matrix(matrix)
        , m_version(version)
        , m_code(code)
    {
    }

private:
    FlashRect m_bounds;
    FlashMatrix m_matrix;
    int m_version;
    std::uint16_t m_code;
    std::vector<FlashTextRecord> m_records;
};

class FlashTagDefineText : public FlashTagDefineTextBase {
public:
    FlashTagDefineText(const FlashRect& bounds, const FlashMatrix& matrix)
        : FlashTagDefineTextBase(bounds, matrix, 1, 11)
    {
    }
};

class FlashTagDefineText2 : public FlashTagDefineTextBase {
public:
    FlashTagDefineText2(const FlashRect& bounds, const FlashMatrix& matrix)
        : FlashTagDefineTextBase(bounds, matrix, 2, 33)
    {
    }
};

// Code 38: a character id and a text.
class FlashTagCharacterText : public FlashTag, public FlashIDEnabled {
public:
    explicit FlashTagCharacterText(const char* text)
        : m_text(text ? text : "")
    {
    }
    std::ostream& Write(std::ostream& out) override;

private:
    std::string m_text;
};
