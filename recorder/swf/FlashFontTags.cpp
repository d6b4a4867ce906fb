// Writers of DefineFont, DefineFontInfo, DefineText(2) and code 38.
#include "recorder/swf/FlashFontTags.h"

#include "recorder/swf/SwfIO.h"

#include <algorithm>
#include <sstream>

using namespace swfio;

std::ostream& FlashTagDefineFont::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    // The shapes are serialised on their own first, because the offset table stands before them
    // and needs to know where each one starts.
    std::ostringstream shapes;
    std::vector<std::size_t> starts;
    for (auto& s : m_shapes) {
        starts.push_back((std::size_t)shapes.tellp());
        shapes << s;
    }
    std::ostringstream body;
    PutU16(body, GetID());
    // Offsets count from the start of the table itself, so its size of 2 bytes per shape is added.
    // Two shapes of 10 and 6 bytes start at 0 and 10 and get the offsets 4 and 14.
    for (std::size_t start : starts)
        PutU16(body, (std::uint16_t)(start + 2 * m_shapes.size()));
    std::string bytes = shapes.str();
    PutBytes(body, bytes.data(), bytes.size());
    WriteTag(out, 10, body.str());
    return out;
}

std::ostream& FlashTagDefineFontInfo::Write(std::ostream& out)
{
    std::ostringstream body;
    PutU16(body, m_fontId);
    // The length has a single byte, so a longer name is cut to 255.
    std::size_t n = std::min<std::size_t>(m_name.size(), 255);
    PutU8(body, (std::uint8_t)n);
    PutBytes(body, m_name.data(), n);
    PutU8(body, m_flags);
    for (std::uint16_t c : m_codes) {
        if (m_flags & 0x01)
            PutU16(body, c);
        else
            PutU8(body, (std::uint8_t)c);
    }
    WriteTag(out, 13, body.str());
    return out;
}

void FlashTextRecord::Write(std::ostream& out, int version, int glyphBits, int advanceBits) const
{
    // Bit 0x80 marks a style record and the low bits say which fields follow: a font and an x
    // offset give 0x80 | 0x08 | 0x01 = 0x89.
    PutU8(out,
          (std::uint8_t)(0x80 | (m_hasFont ? 0x08 : 0) | (m_hasColor ? 0x04 : 0) | (m_hasY ? 0x02 : 0)
                         | (m_hasX ? 0x01 : 0)));
    if (m_hasFont)
        PutU16(out, m_fontId);
    if (m_hasColor) {
        // Works on a copy, since setting the alpha mode changes the colour and this method is
        // const.
        FlashRGB c = m_color;
        c.SetAlphaWriteMode(version >= 2);
        out << c;
    }
    // The format wants x, then y, then the text height, although the height belongs to the font id
    // written earlier.
    if (m_hasX)
        PutU16(out, (std::uint16_t)m_x);
    if (m_hasY)
        PutU16(out, (std::uint16_t)m_y);
    if (m_hasFont)
        PutU16(out, m_height);
    // The count has one byte; glyphs after the 255th are not written.
    std::size_t count = std::min<std::size_t>(m_glyphs.size(), 255);
    PutU8(out, (std::uint8_t)count);
    FlashBitWriter w;
    for (std::size_t i = 0; i < count; ++i) {
        w.WriteBits(m_glyphs[i].index, glyphBits);
        w.WriteBits(m_glyphs[i].advance, advanceBits);
    }
    out << w;
}

std::ostream& FlashTagDefineTextBase::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    // One pair of bit widths serves all records, so every glyph is measured before the first is
    // written. With indexes 3 and 9, the 9 decides the width.
    int glyphBits = 0, advanceBits = 0;
    for (const auto& r : m_records)
        for (const auto& g : r.GetGlyphs()) {
            glyphBits = std::max(glyphBits, UnsignedBitCount((std::int32_t)g.index));
            advanceBits = std::max(advanceBits, SignedBitCount(g.advance));
        }
    std::ostringstream body;
    PutU16(body, GetID());
    body << m_bounds << m_matrix;
    PutU8(body, (std::uint8_t)glyphBits);
    PutU8(body, (std::uint8_t)advanceBits);
    for (const auto& r : m_records)
        r.Write(body, m_version, glyphBits, advanceBits);
    // A zero ends the records. It cannot be taken for another one, as each record starts with a
    // byte that has 0x80 set.
    PutU8(body, 0);
    WriteTag(out, m_code, body.str());
    return out;
}

std::ostream& FlashTagCharacterText::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    std::ostringstream body;
    PutU16(body, GetID());
    PutBytes(body, m_text.data(), m_text.size());
    PutU8(body, 0);
    WriteTag(out, 38, body.str());
    return out;
}
