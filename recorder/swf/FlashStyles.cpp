/*
 * Writes and reads fill styles, line styles, gradients and the arrays that hold them. The shape
 * version flows downwards: an array sets it on each style just before streaming it, and the style
 * passes it on to its colour or gradient, which decides whether alpha is present. When reading
 * fills, the array peeks at the type byte to pick the class, and that class then consumes the byte
 * itself. Arrays and gradients append what they read, so an object that is read twice keeps the
 * earlier entries.
 */
#include "recorder/swf/FlashStyles.h"

using namespace swfio;

namespace {
// Colours carry alpha in DefineShape3 and later.
void SetAlphaFor(FlashRGB& c, int version)
{
    c.SetAlphaWriteMode(version > 2);
}
} // namespace

std::ostream& operator<<(std::ostream& out, FlashFillStyle& s)
{
    return s.Write(out);
}
std::istream& operator>>(std::istream& in, FlashFillStyle& s)
{
    return s.Read(in);
}

std::ostream& FlashFillStyleSolid::Write(std::ostream& out)
{
    PutU8(out, 0x00);
    // The alpha mode has to be set before the colour is streamed, since it decides whether an
    // alpha value goes out.
    SetAlphaFor(m_color, GetVersion());
    return out << m_color;
}

std::istream& FlashFillStyleSolid::Read(std::istream& in)
{
    // The array has already chosen this class by the type, so the byte is consumed here just to
    // reach the colour.
    std::uint8_t type;
    if (!GetU8(in, type))
        return in;
    SetAlphaFor(m_color, GetVersion());
    return in >> m_color;
}

std::ostream& FlashFillStyleBitmap::Write(std::ostream& out)
{
    // The type comes from m_repeating and not from m_type; Read sets both so that GetType agrees
    // with what is written.
    PutU8(out, m_repeating ? 0x40 : 0x41);
    PutU16(out, m_bitmapId);
    return out << m_matrix;
}

std::istream& FlashFillStyleBitmap::Read(std::istream& in)
{
    std::uint8_t type;
    if (!GetU8(in, type) || !GetU16(in, m_bitmapId))
        return in;
    m_repeating = type == 0x40;
    m_type = m_repeating ? 0x40 : 0x41;
    return in >> m_matrix;
}

std::ostream& FlashFillStyleGradient::Write(std::ostream& out)
{
    PutU8(out, m_type);
    m_gradient.SetVersion(GetVersion());
    out << m_matrix;
    return out << m_gradient;
}

std::istream& FlashFillStyleGradient::Read(std::istream& in)
{
    // The type is stored, so a gradient read as 0x10 or 0x12 is written back as the same kind.
    if (!GetU8(in, m_type))
        return in;
    m_gradient.SetVersion(GetVersion());
    in >> m_matrix;
    return in >> m_gradient;
}

std::ostream& operator<<(std::ostream& out, FlashGradientRecord& g)
{
    PutU8(out, static_cast<std::uint8_t>(g.m_ratios.size()));
    for (std::size_t i = 0; i < g.m_ratios.size(); ++i) {
        PutU8(out, g.m_ratios[i]);
        SetAlphaFor(g.m_colors[i], g.GetVersion());
        out << g.m_colors[i];
    }
    return out;
}

std::istream& operator>>(std::istream& in, FlashGradientRecord& g)
{
    std::uint8_t count;
    if (!GetU8(in, count))
        return in;
    // Pairs are added one at a time; if the input ends within the third pair, the first two stay
    // in the record and the stream carries the failure.
    for (int i = 0; i < count && in; ++i) {
        std::uint8_t ratio;
        FlashRGB color;
        SetAlphaFor(color, g.GetVersion());
        if (!GetU8(in, ratio) || !(in >> color))
            return in;
        g.Add(ratio, color);
    }
    return in;
}

std::ostream& operator<<(std::ostream& out, FlashLineStyle& s)
{
    PutU16(out, s.m_width);
    SetAlphaFor(s.m_color, s.GetVersion());
    return out << s.m_color;
}

std::istream& operator>>(std::istream& in, FlashLineStyle& s)
{
    if (!GetU16(in, s.m_width))
        return in;
    SetAlphaFor(s.m_color, s.GetVersion());
    return in >> s.m_color;
}

std::ostream& operator<<(std::ostream& out, FlashFillStyleArray& a)
{
    // The count is one byte; no extended count is written. A reader of a
    // version 2 or 3 shape takes 255 as the mark of an extended count, so
    // such arrays hold at most 254 styles; more would corrupt the shape.
    if (a.m_styles.size() > (a.GetVersion() > 1 ? 254u : 255u)) {
        // Failing before the count goes out means no part of the array is written.
        out.setstate(std::ios::failbit);
        return out;
    }
    PutU8(out, static_cast<std::uint8_t>(a.m_styles.size()));
    for (FlashFillStyle* s : a.m_styles) {
        // This changes the caller's own style object. As it happens on every write, one style can
        // serve arrays of different versions.
        s->SetVersion(a.GetVersion());
        out << *s;
    }
    return out;
}

std::istream& operator>>(std::istream& in, FlashFillStyleArray& a)
{
    std::uint8_t count8;
    if (!GetU8(in, count8))
        return in;
    std::uint32_t count = count8;
    // In version 2, the bytes FF 2C 01 mean 0x012C = 300 styles. In version 1, FF is a plain count
    // of 255 and 2C would be the first type byte.
    if (count8 == 0xFF && a.GetVersion() > 1) {
        std::uint16_t extended;
        if (!GetU16(in, extended))
            return in;
        count = extended;
    }
    // Every fill style takes at least two bytes.
    if (count * 2ull > Remaining(in)) {
        Fail(in);
        return in;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Peeking leaves the type byte for the style's own Read. At the end of the input peek
        // gives end-of-file, which falls into the default case.
        int type = in.peek();
        std::shared_ptr<FlashFillStyle> style;
        switch (type) {
        case 0x00:
            style = std::make_shared<FlashFillStyleSolid>();
            break;
        case 0x10:
        case 0x12:
            style = std::make_shared<FlashFillStyleGradient>();
            break;
        case 0x40:
        case 0x41:
            style = std::make_shared<FlashFillStyleBitmap>();
            break;
        default:
            // The length of an unknown style is not known, so the rest of
            // the shape cannot be read.
            Fail(in);
            return in;
        }
        // Ownership is taken before the read, but the style joins m_styles only after success, so
        // GetCount never includes a half-read style.
        a.m_owned.push_back(style);
        style->SetVersion(a.GetVersion());
        in >> *style;
        if (!in)
            return in;
        a.m_styles.push_back(style.get());
    }
    return in;
}

std::ostream& operator<<(std::ostream& out, FlashLineStyleArray& a)
{
    // The count is a single byte, so 256 styles or more fail the stream before anything is
    // written.
    if (a.m_styles.size() > 255) {
        out.setstate(std::ios::failbit);
        return out;
    }
    PutU8(out, static_cast<std::uint8_t>(a.m_styles.size()));
    for (FlashLineStyle* s : a.m_styles) {
        s->SetVersion(a.GetVersion());
        out << *s;
    }
    return out;
}

std::istream& operator>>(std::istream& in, FlashLineStyleArray& a)
{
    std::uint8_t count;
    if (!GetU8(in, count))
        return in;
    // A line style takes a 2-byte width and at least 3 colour bytes. A count of 10 needs 50 bytes;
    // with alpha the real need is higher, and the reads below catch that.
    if (count * 5ull > Remaining(in)) {
        Fail(in);
        return in;
    }
    for (int i = 0; i < count; ++i) {
        auto style = std::make_shared<FlashLineStyle>();
        a.m_owned.push_back(style);
        style->SetVersion(a.GetVersion());
        in >> *style;
        if (!in)
            return in;
        a.m_styles.push_back(style.get());
    }
    return in;
}
