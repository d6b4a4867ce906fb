/*
 * Writes and reads tags for lossless bitmaps, edit text, video streams and JPEG data. The lossless
 * and edit text writers build the body in a memory stream, because its length is known only at the
 * end; the others compute the size and put the tag header out first. The readers start behind the
 * tag header, and those that handle blocks of data take their extent from m_length, which must be
 * set by then. Blocks and texts that were read stay in buffers of the tag, with its pointers aimed
 * at them.
 */
#include "recorder/swf/FlashBitmapTags.h"

#include <sstream>
#include <zlib.h>

using namespace swfio;

// ---- lossless bitmaps ---------------------------------------------------

namespace {
// Compressed blocks shorter than this are padded with zero bytes.
constexpr std::size_t kMinCompressed = 60;
// zlib's best ratio is a little above 1000:1, so a block can inflate to no
// more than this many times its size; a bigger claim is a damaged tag.
constexpr std::uint64_t kMaxInflateRatio = 1100;

// Values above 254 become 255 and the others keep their low byte, so 256 gives 255, not 0, and -1
// gives 255 too.
std::uint8_t Channel(std::int16_t v)
{
    return v > 254 ? 255 : static_cast<std::uint8_t>(v & 0xFF);
}
} // namespace

std::uint64_t FlashTagDefineBitsLosslessBase::PixelBytes(std::uint8_t format, std::uint16_t width, std::uint16_t height)
{
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels take 8 bytes in Colormapped8 and 12
    // in Rgb15.
    auto padded = [](std::uint64_t rowBytes) { return (rowBytes + 3) / 4 * 4; };
    switch (format) {
    case Colormapped8:
        return padded(width) * height;
    case Rgb15:
        return padded(2ull * width) * height;
    case Rgb32:
        return 4ull * width * height;
    default:
        return 0;
    }
}

std::ostream& FlashTagDefineBitsLosslessBase::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    std::ostringstream body;
    PutU16(body, GetID());
    PutU8(body, m_format);
    PutU16(body, m_width);
    PutU16(body, m_height);
    if (m_format == Colormapped8) {
        // The table size is one byte holding the entry count minus 1.
        if (m_data.m_palette.empty() || m_data.m_palette.size() > 256) {
            out.setstate(std::ios::failbit);
            return out;
        }
        PutU8(body, static_cast<std::uint8_t>(m_data.m_palette.size() - 1));
    }

    m_data.SetAlpha(m_withAlpha);
    std::string raw;
    raw.reserve(m_data.m_palette.size() * 4 + m_data.m_length);
    for (const FlashRGB& c : m_data.m_palette) {
        raw.push_back(static_cast<char>(Channel(c.GetR())));
        raw.push_back(static_cast<char>(Channel(c.GetG())));
        raw.push_back(static_cast<char>(Channel(c.GetB())));
        if (m_withAlpha)
            raw.push_back(static_cast<char>(Channel(c.GetA())));
    }
    // The pixels are copied unchanged behind the colour table, so their rows must already have the
    // padding that PixelBytes counts.
    if (m_data.m_pixels)
        raw.append(reinterpret_cast<const char*>(m_data.m_pixels), m_data.m_length);

    uLong n = static_cast<uLong>(raw.size());
    uLongf size = std::max<uLong>({ n + n / 100 + 12, compressBound(n), static_cast<uLong>(kMinCompressed) });
    std::vector<Bytef> packed(size);
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), n, 9) == Z_OK) {
        // A 25-byte stream goes out as 60 bytes; uncompress stops at the end of the stream, so
        // Read accepts the zero tail.
        if (size < kMinCompressed)
            size = kMinCompressed; // the buffer is zero-filled past the zlib stream
        PutBytes(body, packed.data(), size);
    }
    // When compression fails only the head is written.
    WriteTag(out, m_code, body.str());
    return out;
}

std::istream& FlashTagDefineBitsLosslessBase::Read(std::istream& in)
{
    std::uint16_t id;
    if (!GetU16(in, id) || !GetU8(in, m_format) || !GetU16(in, m_width) || !GetU16(in, m_height))
        return in;
    SetID(id);
    m_data = FlashBitmapData();
    m_data.SetAlpha(m_withAlpha);
    std::uint32_t head = 7;
    std::uint32_t entries = 0;
    if (m_format == Colormapped8) {
        std::uint8_t last;
        if (!GetU8(in, last))
            return in;
        entries = last + 1u;
        head = 8;
    }
    std::uint32_t entryBytes = m_withAlpha ? 4 : 3;
    std::uint64_t pixels = PixelBytes(m_format, m_width, m_height);
    std::uint64_t expected = pixels + entries * entryBytes;
    // The first test keeps the unsigned subtraction from wrapping round; the second refuses a
    // length the input cannot supply before a buffer is made for it.
    if (m_length < head || m_length - head > Remaining(in)) {
        Fail(in);
        return in;
    }
    std::vector<std::uint8_t> packed;
    if (!GetBytes(in, m_length - head, packed))
        return in;
    // Checked before the allocation, which follows sizes the tag merely claims: 100 packed bytes
    // may stand for at most 110000. The 0 comes from an unknown format or, without a colour table,
    // an empty image.
    if (expected == 0 || expected > packed.size() * kMaxInflateRatio) {
        Fail(in);
        return in;
    }
    m_data.m_owned.resize(static_cast<std::size_t>(expected));
    uLongf size = static_cast<uLongf>(expected);
    // Too much data makes uncompress fail and too little leaves a smaller size, so both tests are
    // needed.
    if (uncompress(m_data.m_owned.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK
        || size != expected) {
        // Data that does not inflate into the expected size keeps no pixels.
        m_data.m_owned.clear();
        Fail(in);
        return in;
    }
    // The colour table comes first in the inflated block, so p ends the loop at the first pixel: 2
    // entries without alpha put it at offset 6.
    const std::uint8_t* p = m_data.m_owned.data();
    for (std::uint32_t i = 0; i < entries; ++i, p += entryBytes) {
        if (m_withAlpha)
            m_data.AddPaletteColor(FlashRGB(p[0], p[1], p[2], p[3]));
        else
            m_data.AddPaletteColor(FlashRGB(p[0], p[1], p[2]));
    }
    // The pixels stay in m_owned, which must not be resized while m_pixels is in use. The length
    // leaves the table out, as Write adds that from the palette itself.
    m_data.m_pixels = p;
    m_data.m_length = static_cast<std::uint32_t>(pixels);
    return in;
}

// ---- edit text ----------------------------------------------------------

std::ostream& FlashTagDefineEditBox::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    std::ostringstream body;
    PutU16(body, GetID());
    body << *m_bounds;
    // The two flag bytes, the first in the high byte of the word.
    PutU8(body, static_cast<std::uint8_t>(m_flags >> 8));
    PutU8(body, static_cast<std::uint8_t>(m_flags & 0xFF));
    // The optional fields have no marks of their own; the flags tell Read which ones follow, so
    // both methods must test the same flags in the same order.
    if (m_flags & HasFont) {
        PutU16(body, m_fontId);
        PutU16(body, m_fontHeight);
    }
    if (m_flags & HasTextColor) {
        // A copy, so that the tag's own colour keeps its alpha mode.
        FlashRGB c = m_color;
        c.SetAlphaWriteMode(true); // always with alpha
        body << c;
    }
    if (m_flags & HasMaxLength)
        PutU16(body, m_maxLength);
    if (m_flags & HasLayout) {
        PutU8(body, m_alignment);
        PutU16(body, m_leftMargin);
        PutU16(body, m_rightMargin);
        PutU16(body, m_indent);
        PutU16(body, m_leading);
    }
    PutString(body, m_variableName);
    if (m_flags & HasText)
        PutString(body, m_initialText);
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, 37, body.str());
    return out;
}

std::istream& FlashTagDefineEditBox::Read(std::istream& in)
{
    std::uint16_t id;
    std::uint8_t hi, lo;
    if (!GetU16(in, id))
        return in;
    SetID(id);
    // Aims the pointer that Write follows at bounds the tag itself holds.
    m_bounds = &m_readBounds;
    in >> m_readBounds;
    if (!GetU8(in, hi) || !GetU8(in, lo))
        return in;
    m_flags = static_cast<std::uint16_t>(hi << 8 | lo);
    if ((m_flags & HasFont) && !(GetU16(in, m_fontId) && GetU16(in, m_fontHeight)))
        return in;
    if (m_flags & HasTextColor) {
        m_color.SetAlphaWriteMode(true);
        if (!(in >> m_color))
            return in;
    }
    if ((m_flags & HasMaxLength) && !GetU16(in, m_maxLength))
        return in;
    if ((m_flags & HasLayout)
        && !(GetU8(in, m_alignment) && GetU16(in, m_leftMargin) && GetU16(in, m_rightMargin) && GetU16(in, m_indent)
             && GetU16(in, m_leading)))
        return in;
    GetString(in, m_readVariableName);
    // The strings are members because the tag keeps bare pointers; a further Read replaces the
    // text behind them.
    m_variableName = m_readVariableName.c_str();
    if (m_flags & HasText) {
        GetString(in, m_readInitialText);
        m_initialText = m_readInitialText.c_str();
    }
    return in;
}

// ---- video stream -------------------------------------------------------

std::ostream& FlashTagDefineVideoStream::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    // The size is fixed: four 16-bit fields and two single bytes make 10.
    out << FlashTagHeader(60, 10);
    PutU16(out, GetID());
    PutU16(out, frameCount);
    PutU16(out, width);
    PutU16(out, height);
    // Smoothing is bit 0 and deblocking bits 1 to 3: deblocking 3 with smoothing gives 7.
    PutU8(out, static_cast<std::uint8_t>((deblocking & 0x07) << 1 | (smoothing ? 1 : 0)));
    PutU8(out, codecId);
    return out;
}

std::istream& FlashTagDefineVideoStream::Read(std::istream& in)
{
    std::uint16_t id;
    std::uint8_t flags;
    if (GetU16(in, id) && GetU16(in, frameCount) && GetU16(in, width) && GetU16(in, height) && GetU8(in, flags)
        && GetU8(in, codecId)) {
        SetID(id);
        deblocking = (flags >> 1) & 0x07;
        smoothing = flags & 1;
    }
    return in;
}

// ---- JPEG tags ----------------------------------------------------------

bool FlashByteBlock::Get(std::istream& in, std::uint64_t length)
{
    // Where size_t has 32 bits, a plain cast could cut a larger length down to a small wrong one;
    // the clamp keeps it huge instead.
    if (!GetBytes(in, static_cast<std::size_t>(std::min<std::uint64_t>(length, SIZE_MAX)), m_owned))
        return false;
    m_data = m_owned.data();
    m_length = static_cast<std::uint32_t>(m_owned.size());
    return true;
}

std::ostream& FlashTagDefineBits::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    out << FlashTagHeader(m_code, m_jpeg.GetLength() + 2);
    PutU16(out, GetID());
    m_jpeg.Put(out);
    return out;
}

std::istream& FlashTagDefineBits::Read(std::istream& in)
{
    std::uint16_t id;
    // The length test comes first and keeps the m_length - 2 below from wrapping round.
    if (m_length < 2 || !GetU16(in, id)) {
        Fail(in);
        return in;
    }
    SetID(id);
    m_jpeg.Get(in, m_length - 2);
    return in;
}

std::ostream& FlashTagJPEGTables::Write(std::ostream& out)
{
    out << FlashTagHeader(8, m_tables.GetLength());
    m_tables.Put(out);
    return out;
}

std::istream& FlashTagJPEGTables::Read(std::istream& in)
{
    m_tables.Get(in, m_length);
    return in;
}

std::ostream& FlashTagDefineBitsJPEG3::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    out << FlashTagHeader(35, m_jpeg.GetLength() + m_alpha.GetLength() + 6);
    PutU16(out, GetID());
    PutU32(out, m_jpeg.GetLength());
    m_jpeg.Put(out);
    m_alpha.Put(out);
    return out;
}

std::istream& FlashTagDefineBitsJPEG3::Read(std::istream& in)
{
    std::uint16_t id;
    std::uint32_t offset;
    // The offset is the JPEG length and so marks where the alpha data starts: with m_length 106
    // and offset 80, 20 bytes of alpha follow. Testing m_length first keeps m_length - 6 from
    // wrapping round.
    if (m_length < 6 || !GetU16(in, id) || !GetU32(in, offset) || offset > m_length - 6) {
        Fail(in);
        return in;
    }
    SetID(id);
    if (m_jpeg.Get(in, offset))
        m_alpha.Get(in, m_length - 6 - offset);
    return in;
}
