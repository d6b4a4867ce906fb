/*
 * Numbers characters and converts the basic SWF records, from tag headers and bit fields to
 * rectangles, matrices, colours and the file header, to and from streams. Packed records are built
 * in a FlashBitWriter and reach the output as whole bytes; the bit count helpers choose their
 * field widths, and SignExtend restores the sign on reading. Errors travel as the stream's
 * failbit, so a caller can test the stream once after several steps. Character ids come from a
 * counter kept per thread, which has to be set before a movie's objects are constructed if its
 * numbering is to start at a given value.
 */
#include "recorder/swf/FlashRecords.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace swfio;

// ---- character ids ------------------------------------------------------

namespace {
// The calling thread's: a movie is written on one thread, so its numbering
// and its reset stay its own while another thread writes another movie.
thread_local std::uint32_t g_idCounter = 0;
thread_local bool g_idExhausted = false;
} // namespace

// Takes the next id at construction, so the order in which objects are created decides their
// numbers. The counter is wider than an id so that it can pass 0xFFFF: that id is still handed
// out, and objects after it are marked invalid instead of wrapping round to ids already in use.
FlashIDEnabled::FlashIDEnabled()
{
    if (g_idCounter > 0xFFFF) {
        m_idValid = false;
        g_idExhausted = true;
        return;
    }
    m_id = static_cast<std::uint16_t>(g_idCounter);
    ++g_idCounter;
}

void FlashIDEnabled::SetIDCounter(std::uint16_t next)
{
    g_idCounter = next;
    g_idExhausted = false;
}

std::uint32_t FlashIDEnabled::GetIDCounter()
{
    return g_idCounter;
}
bool FlashIDEnabled::IDCounterExhausted()
{
    return g_idExhausted;
}

// Lets a writer refuse an object that got no id: the failbit goes on the output and the result is
// false.
bool FlashIDEnabled::CheckID(std::ostream& out) const
{
    if (!m_idValid)
        out.setstate(std::ios::failbit);
    return m_idValid;
}

// ---- tag header ---------------------------------------------------------

std::ostream& FlashTagHeader::Write(std::ostream& out) const
{
    // Code and length share one word when the length is below 63; 63 itself is the mark for a
    // separate 32-bit length. Code 26 with 10 bytes gives 26 * 64 + 10 = 0x068A, while with 100
    // bytes it gives 0x06BF followed by 100.
    if (m_length < 63) {
        PutU16(out, static_cast<std::uint16_t>(m_code << 6 | m_length));
    } else {
        PutU16(out, static_cast<std::uint16_t>(m_code << 6 | 0x3F));
        PutU32(out, m_length);
    }
    return out;
}

std::istream& FlashTagHeader::Read(std::istream& in)
{
    std::uint16_t word;
    if (!GetU16(in, word))
        return in;
    m_code = word >> 6;
    m_length = word & 0x3F;
    if (m_length == 0x3F) {
        std::uint32_t length;
        if (GetU32(in, length))
            m_length = length;
    }
    return in;
}

std::ostream& operator<<(std::ostream& out, const FlashTagHeader& h)
{
    return h.Write(out);
}
std::istream& operator>>(std::istream& in, FlashTagHeader& h)
{
    return h.Read(in);
}

void WriteTag(std::ostream& out, std::uint16_t code, const std::string& body)
{
    out << FlashTagHeader(code, static_cast<std::uint32_t>(body.size()));
    PutBytes(out, body.data(), body.size());
}

bool ReadTag(std::istream& in, FlashTagHeader& header, std::string& body)
{
    body.clear();
    in >> header;
    if (!in)
        return false;
    std::uint64_t length = header.GetTagLength();
    if (length > Remaining(in))
        return Fail(in);
    // Read in pieces so that a stream that cannot tell its size never makes
    // us allocate more than the bytes it really delivers.
    char chunk[65536];
    while (body.size() < length) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, length - body.size()));
        in.read(chunk, static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want)
            return Fail(in);
        body.append(chunk, want);
    }
    return true;
}

bool ReadTagBody(FlashTag& tag, const FlashTagHeader& header, const std::string& body)
{
    std::istringstream s(body);
    tag.SetBodyLength(header.GetTagLength());
    tag.Read(s);
    // Reaching the end of the body is no error, and bytes the tag left unread are ignored; only a
    // failed read counts.
    return !s.fail();
}

// ---- bit fields ---------------------------------------------------------

void FlashBitWriter::WriteBits(std::int64_t value, int count)
{
    // Bits go out highest first, and only the low `count` bits of the value are used, so negative
    // numbers come out in two's complement. Writing 5 in 4 bits to an empty writer gives 0101 and
    // the byte 0x50; the unused low bits stay zero as padding.
    for (int i = 0; i < count; ++i) {
        int bit = static_cast<int>((static_cast<std::uint64_t>(value) >> (count - 1 - i)) & 1);
        if (m_pos % 8 == 0)
            m_bytes.push_back(0);
        if (bit)
            m_bytes[m_pos / 8] |= static_cast<std::uint8_t>(1 << (7 - m_pos % 8));
        ++m_pos;
    }
}

void FlashBitWriter::WriteBytes(const void* data, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i)
        WriteBits(p[i], 8);
}

std::ostream& operator<<(std::ostream& out, const FlashBitWriter& w)
{
    PutBytes(out, w.GetBytes().data(), w.GetBytes().size());
    return out;
}

bool FlashBitReader::Read(std::uint64_t& value, int count)
{
    if (count <= 0)
        return false;
    std::uint64_t v = 0;
    int taken = 0;
    // m_offset counts the bits already used in the byte at the front of the stream. At offset 5,
    // reading 4 bits takes three from that byte and one from the next, leaving offset 1.
    int offset = m_offset;
    int last = 0;
    while (taken < count) {
        int c = m_in.get();
        if (c == std::char_traits<char>::eof()) {
            m_in.setstate(std::ios::failbit);
            m_offset = 0;
            return false;
        }
        last = c;
        for (int bit = offset; bit < 8 && taken < count; ++bit, ++taken)
            v = v << 1 | ((c >> (7 - bit)) & 1);
        offset = 0;
    }
    m_offset = (m_offset + count) % 8;
    // A partly used byte goes back, since the next read fetches it again and skips its first
    // m_offset bits.
    if (m_offset != 0)
        m_in.putback(static_cast<char>(last));
    value = v;
    return true;
}

void FlashBitReader::Align()
{
    if (m_offset != 0) {
        // The partly used byte is still in the stream, so it has to be taken out to reach the next
        // whole one.
        m_in.get();
        m_offset = 0;
    }
}

namespace {
int BitsOf(std::uint64_t v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}
} // namespace

int UnsignedBitCount(std::int32_t v)
{
    return v > 0 ? BitsOf(static_cast<std::uint64_t>(v)) : 0;
}
int UnsignedBitCount(std::int16_t v)
{
    return UnsignedBitCount(static_cast<std::int32_t>(v));
}
int SignedBitCount(std::int32_t v)
{
    // One bit is added for the sign: 5 needs 4 bits and 0 needs 1. Widening first matters for the
    // lowest 32-bit value, whose magnitude does not fit in 32 bits; it yields 33, which the record
    // writers reject as too wide.
    return BitsOf(static_cast<std::uint64_t>(std::llabs(static_cast<long long>(v)))) + 1;
}
int SignedBitCount(std::int16_t v)
{
    return SignedBitCount(static_cast<std::int32_t>(v));
}

std::int32_t SignExtend(std::uint32_t v, int count)
{
    if (count <= 0)
        return 0;
    if (count >= 32)
        return static_cast<std::int32_t>(v);
    // With count 4, the value 1011 has its top bit set, so all higher bits are filled with ones
    // and the result is -5. Counts of 32 and more have returned already because such a shift would
    // be undefined.
    std::uint32_t mask = (1u << count) - 1;
    v &= mask;
    if (v & (1u << (count - 1)))
        v |= ~mask;
    return static_cast<std::int32_t>(v);
}

std::int16_t SignExtend(std::uint16_t v, int count)
{
    if (count >= 16)
        return static_cast<std::int16_t>(v);
    return static_cast<std::int16_t>(SignExtend(static_cast<std::uint32_t>(v), count));
}

// ---- rectangle ----------------------------------------------------------

void FlashRect::Union(const FlashRect& r)
{
    // No rectangle counts as empty here: joining with one that is all zeros pulls the origin in.
    m_xmin = std::min(m_xmin, r.m_xmin);
    m_ymin = std::min(m_ymin, r.m_ymin);
    m_xmax = std::max(m_xmax, r.m_xmax);
    m_ymax = std::max(m_ymax, r.m_ymax);
}

std::ostream& operator<<(std::ostream& out, const FlashRect& r)
{
    // All four edges share the width of the widest. For 0, 0, 11000, 8000 that is 15 bits, so the
    // record takes 5 + 4 * 15 = 65 bits, or 9 bytes.
    int nbits = std::max(
        { SignedBitCount(r.m_xmin), SignedBitCount(r.m_ymin), SignedBitCount(r.m_xmax), SignedBitCount(r.m_ymax) });
    if (nbits > 31) {
        // The 5-bit width field cannot describe such a value.
        out.setstate(std::ios::failbit);
        return out;
    }
    FlashBitWriter w;
    w.WriteBits(nbits, 5);
    // The stream order is both x values, then both y values, unlike the constructor's corner
    // order.
    w.WriteBits(r.m_xmin, nbits);
    w.WriteBits(r.m_xmax, nbits);
    w.WriteBits(r.m_ymin, nbits);
    w.WriteBits(r.m_ymax, nbits);
    return out << w;
}

std::istream& operator>>(std::istream& in, FlashRect& r)
{
    std::uint8_t first;
    if (!GetU8(in, first))
        return in;
    int nbits = first >> 3;
    // The low three bits of this byte already belong to xmin, so it goes back and the bit reader
    // starts at offset 5.
    in.putback(static_cast<char>(first));
    FlashBitReader br(in, 5);
    std::uint32_t v[4] = { 0, 0, 0, 0 };
    for (auto& x : v)
        br.ReadBits(x, nbits);
    r.m_xmin = SignExtend(v[0], nbits);
    r.m_xmax = SignExtend(v[1], nbits);
    r.m_ymin = SignExtend(v[2], nbits);
    r.m_ymax = SignExtend(v[3], nbits);
    return in;
}

// ---- fixed point --------------------------------------------------------

FlashFixed::FlashFixed(double x)
{
    // Rounding down keeps the fraction positive for negative numbers too: -1.25 becomes whole -2
    // and fraction 0.75 * 65536 = 49152.
    double whole = std::floor(x);
    m_whole = static_cast<std::int16_t>(whole);
    m_fraction = static_cast<std::uint16_t>((x - whole) * 65536.0);
}

FlashFixed16::FlashFixed16(double x)
{
    double whole = std::floor(x);
    m_whole = static_cast<std::uint8_t>(whole);
    m_fraction = static_cast<std::uint8_t>((x - whole) * 256.0);
}

// ---- matrix -------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const FlashMatrix& m)
{
    FlashBitWriter w;
    // Writes two values under one shared 5-bit width. A width above 31 does not fit that field,
    // but then the whole buffer is dropped and nothing of the matrix reaches the output.
    auto pair = [&](std::int32_t a, std::int32_t b) {
        int n = std::max(SignedBitCount(a), SignedBitCount(b));
        w.WriteBits(n, 5);
        w.WriteBits(a, n);
        w.WriteBits(b, n);
        return n <= 31;
    };
    bool fits = true;
    w.WriteBits(m.m_hasScale ? 1 : 0, 1);
    if (m.m_hasScale)
        fits &= pair(m.m_scaleX.ConvertToRaw(), m.m_scaleY.ConvertToRaw());
    w.WriteBits(m.m_hasRotate ? 1 : 0, 1);
    if (m.m_hasRotate)
        fits &= pair(m.m_rotate0.ConvertToRaw(), m.m_rotate1.ConvertToRaw());
    // The translation has no presence flag and is written even when zero; a matrix with nothing
    // else then takes 9 bits, or 2 bytes.
    fits &= pair(m.m_translateX, m.m_translateY);
    if (!fits) {
        out.setstate(std::ios::failbit);
        return out;
    }
    return out << w;
}

std::istream& operator>>(std::istream& in, FlashMatrix& m)
{
    FlashBitReader br(in);
    auto pair = [&](std::int32_t& a, std::int32_t& b) {
        std::uint32_t n = 0, ua = 0, ub = 0;
        br.ReadBits(n, 5);
        br.ReadBits(ua, static_cast<int>(n));
        br.ReadBits(ub, static_cast<int>(n));
        a = SignExtend(ua, static_cast<int>(n));
        b = SignExtend(ub, static_cast<int>(n));
    };
    std::uint32_t flag = 0;
    br.ReadBits(flag, 1);
    m.m_hasScale = flag != 0;
    if (m.m_hasScale) {
        std::int32_t a, b;
        pair(a, b);
        m.m_scaleX = FlashFixed::FromRaw(a);
        m.m_scaleY = FlashFixed::FromRaw(b);
    }
    flag = 0;
    br.ReadBits(flag, 1);
    m.m_hasRotate = flag != 0;
    if (m.m_hasRotate) {
        std::int32_t a, b;
        pair(a, b);
        m.m_rotate0 = FlashFixed::FromRaw(a);
        m.m_rotate1 = FlashFixed::FromRaw(b);
    }
    pair(m.m_translateX, m.m_translateY);
    // Drops the padding bits, so that whatever follows the matrix is read from a whole byte.
    br.Align();
    return in;
}

// ---- colour -------------------------------------------------------------

namespace {
std::uint8_t Channel(std::int16_t v)
{
    // Values above 255 are held at 255, where a plain cast would turn 256 into 0.
    return v >= 255 ? 255 : static_cast<std::uint8_t>(v & 0xFF);
}
} // namespace

std::ostream& operator<<(std::ostream& out, const FlashRGB& c)
{
    PutU8(out, Channel(c.m_r));
    PutU8(out, Channel(c.m_g));
    PutU8(out, Channel(c.m_b));
    if (c.m_hasAlpha)
        PutU8(out, Channel(c.m_a));
    return out;
}

std::istream& operator>>(std::istream& in, FlashRGB& c)
{
    std::uint8_t r, g, b, a;
    // The three channels are read before any is stored, so a short read leaves the colour
    // unchanged. The stream does not tell whether alpha follows; m_hasAlpha must be set
    // beforehand.
    if (!GetU8(in, r) || !GetU8(in, g) || !GetU8(in, b))
        return in;
    c.m_r = r;
    c.m_g = g;
    c.m_b = b;
    if (c.m_hasAlpha && GetU8(in, a))
        c.m_a = a;
    return in;
}

// ---- file header --------------------------------------------------------

FlashHeader::FlashHeader(std::uint8_t version, std::uint32_t bodyLength, std::int32_t width, std::int32_t height,
                         double frameRate, std::uint16_t frameCount)
    : m_version(version)
    , m_bodyLength(bodyLength)
    , m_size(0, 0, width, height)
    , m_frameRate(frameRate)
    , m_frameCount(frameCount)
{
}

FlashHeader::FlashHeader(std::uint8_t version, std::uint32_t bodyLength, std::int32_t width, std::int32_t height,
                         std::uint16_t frameRate88, std::uint16_t frameCount)
    : m_version(version)
    , m_bodyLength(bodyLength)
    , m_size(0, 0, width, height)
    , m_frameRate(frameRate88)
    , m_frameCount(frameCount)
{
}

std::ostream& operator<<(std::ostream& out, const FlashHeader& h)
{
    // The rectangle's size varies with its values and counts towards the file length ahead of it,
    // so it is encoded first.
    std::ostringstream rect;
    rect << h.m_size;
    std::string rectBytes = rect.str();
    if (!rect)
        out.setstate(std::ios::failbit);
    out.write("FWS", 3);
    PutU8(out, h.m_version);
    // The 12 fixed bytes are signature 3, version 1, length 4, frame rate 2 and frame count 2. A
    // 9-byte rectangle and a body of 1000 give 1021.
    PutU32(out, h.m_bodyLength + 12 + static_cast<std::uint32_t>(rectBytes.size()));
    PutBytes(out, rectBytes.data(), rectBytes.size());
    PutU16(out, h.m_frameRate.ConvertToRaw());
    PutU16(out, h.m_frameCount);
    return out;
}
