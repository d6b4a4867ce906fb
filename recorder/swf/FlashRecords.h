#pragma once
// The foundation of the SWF writer: tag bases, the tag header, the bit-field
// writer and reader with the width rules, and the small records most tags
// embed (rectangle, matrix, fixed-point numbers, colour, file header).
//
// Every record writes itself with operator<< on a std::ostream and reads
// itself with operator>> on a std::istream; virtual Write and Read forward to
// them. Integers are little-endian, coordinates are twips (20 per pixel).
// Movies are written uncompressed ("FWS").

#include "recorder/swf/SwfIO.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

// Base of every tag. The body length is the one the tag's header gave when
// the tag is read; a tag built for writing leaves it 0.
class FlashTag {
public:
    virtual std::ostream& Write(std::ostream& out) { return out; }
    virtual std::istream& Read(std::istream& in) { return in; }
    virtual ~FlashTag() = default;

    void SetBodyLength(std::uint32_t length) { m_length = length; }
    std::uint32_t GetBodyLength() const { return m_length; }

protected:
    std::uint32_t m_length = 0;
};

// Every tag writes and reads itself through its virtual Write and Read.
inline std::ostream& operator<<(std::ostream& out, FlashTag& tag)
{
    return tag.Write(out);
}
inline std::istream& operator>>(std::istream& in, FlashTag& tag)
{
    return tag.Read(in);
}

// Base of the tags that may stand inside a sprite.
class FlashSpriteEnabled : public FlashTag {
public:
    virtual bool IsShowFrame() { return false; }
};

// Gives a character-defining tag its id from the calling thread's counter.
// The counter is 16-bit in the file format: when more than 65536 ids have
// been taken since the last reset, the ids would repeat, so every tag built
// past that point is marked as having no valid id, its writer fails the
// output stream, and IDCounterExhausted() reports it to the movie builder.
class FlashIDEnabled {
public:
    FlashIDEnabled();

    std::uint16_t GetID() const { return m_id; }
    void SetID(std::uint16_t id)
    {
        m_id = id;
        m_idValid = true;
    }
    bool HasValidID() const { return m_idValid; }

    // The movie builders reset the counter (to 0) before each movie.
    static void SetIDCounter(std::uint16_t next);
    static std::uint32_t GetIDCounter();
    static bool IDCounterExhausted();

protected:
    // For writers: fails the stream when this tag's id is not valid.
    bool CheckID(std::ostream& out) const;

private:
    std::uint16_t m_id = 0;
    bool m_idValid = true;
};

// The format variant a record is written for (for shapes the DefineShape
// version 1, 2 or 3; for colour transforms the form with alpha). A container
// sets its version into each element just before writing or reading it.
class FlashVersionEnabled {
public:
    virtual void SetVersion(int v) { m_version = v; }
    virtual int GetVersion() const { return m_version; }
    virtual ~FlashVersionEnabled() = default;

protected:
    int m_version = 1;
};

class FlashTagHeader {
public:
    FlashTagHeader() = default;
    FlashTagHeader(std::uint16_t code, std::uint32_t length)
        : m_code(code)
        , m_length(length)
    {
    }
    virtual std::ostream& Write(std::ostream& out) const;
    virtual std::istream& Read(std::istream& in);
    virtual ~FlashTagHeader() = default;

    std::uint16_t GetTagCode() const { return m_code; }
    std::uint32_t GetTagLength() const { return m_length; }

private:
    std::uint16_t m_code = 0;
    std::uint32_t m_length = 0;
};
std::ostream& operator<<(std::ostream& out, const FlashTagHeader& h);
std::istream& operator>>(std::istream& in, FlashTagHeader& h);

// Collects bit fields, most significant bit first, in memory.
class FlashBitWriter {
public:
    void WriteBits(std::int64_t value, int count);
    void WriteBytes(const void* data, std::size_t length);
    void Align() { m_pos = (m_pos + 7) / 8 * 8; }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    int m_pos = 0;
    std::vector<std::uint8_t> m_bytes;
};
std::ostream& operator<<(std::ostream& out, const FlashBitWriter& w);

// Reads bit fields straight from a stream; the partly used byte is put back
// into the stream, so the stream always stands on the byte that holds the
// next unread bit. Destroying the reader aligns it.
class FlashBitReader {
public:
    FlashBitReader(std::istream& in, int offset = 0)
        : m_in(in)
        , m_offset(offset)
    {
    }
    ~FlashBitReader() { Align(); }

    template <typename T>
    void ReadBits(T& target, int count)
    {
        std::uint64_t v;
        if (Read(v, count))
            target = static_cast<T>(v);
    }
    void Align();
    std::istream& GetStream() { return m_in; }

private:
    bool Read(std::uint64_t& value, int count);
    std::istream& m_in;
    int m_offset;
};

int UnsignedBitCount(std::int32_t v);
int UnsignedBitCount(std::int16_t v);
int SignedBitCount(std::int32_t v);
int SignedBitCount(std::int16_t v);
std::int32_t SignExtend(std::uint32_t v, int count);
std::int16_t SignExtend(std::uint16_t v, int count);

class FlashRect {
public:
    FlashRect() = default;
    FlashRect(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax, std::int32_t ymax)
        : m_xmin(xmin)
        , m_ymin(ymin)
        , m_xmax(xmax)
        , m_ymax(ymax)
    {
    }
    void Union(const FlashRect& r);

    std::int32_t GetX1() const { return m_xmin; }
    std::int32_t GetY1() const { return m_ymin; }
    std::int32_t GetX2() const { return m_xmax; }
    std::int32_t GetY2() const { return m_ymax; }
    bool operator==(const FlashRect&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const FlashRect& r);
    friend std::istream& operator>>(std::istream& in, FlashRect& r);

private:
    std::int32_t m_xmin = 0, m_ymin = 0, m_xmax = 0, m_ymax = 0;
};

// 16.16 fixed point.
class FlashFixed {
public:
    FlashFixed() = default;
    FlashFixed(std::int16_t whole, std::uint16_t fraction)
        : m_whole(whole)
        , m_fraction(fraction)
    {
    }
    explicit FlashFixed(double x);
    std::int32_t ConvertToRaw() const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(m_whole)) << 16
                                         | m_fraction);
    }
    static FlashFixed FromRaw(std::int32_t raw)
    {
        return FlashFixed(static_cast<std::int16_t>(raw >> 16), static_cast<std::uint16_t>(raw & 0xFFFF));
    }
    std::int16_t GetWhole() const { return m_whole; }
    std::uint16_t GetFraction() const { return m_fraction; }
    bool operator==(const FlashFixed&) const = default;

private:
    std::int16_t m_whole = 0;
    std::uint16_t m_fraction = 0;
};

// 8.8 fixed point, the frame rate.
class FlashFixed16 {
public:
    FlashFixed16() = default;
    explicit FlashFixed16(double x);
    explicit FlashFixed16(std::uint16_t v)
        : m_whole(v >> 8)
        , m_fraction(v & 0xFF)
    {
    }
    std::uint16_t ConvertToRaw() const { return static_cast<std::uint16_t>(m_whole << 8 | m_fraction); }
    std::uint8_t GetWhole() const { return m_whole; }
    std::uint8_t GetFraction() const { return m_fraction; }

private:
    std::uint8_t m_whole = 0;
    std::uint8_t m_fraction = 0;
};

// SWF MATRIX. Translations are kept 32-bit: a 16-bit translation would wrap
// for anything placed right of or below about 1638 pixels, and the format's
// 5-bit width field allows up to 31-bit values.
class FlashMatrix {
public:
    FlashMatrix() = default;
    void SetScale(FlashFixed x, FlashFixed y)
    {
        m_hasScale = true;
        m_scaleX = x;
        m_scaleY = y;
    }
    void SetRotate(FlashFixed r0, FlashFixed r1)
    {
        m_hasRotate = true;
        m_rotate0 = r0;
        m_rotate1 = r1;
    }
    void SetTranslate(std::int32_t x, std::int32_t y)
    {
        m_translateX = x;
        m_translateY = y;
    }
    bool HasScale() const { return m_hasScale; }
    bool HasRotate() const { return m_hasRotate; }
    FlashFixed GetScaleX() const { return m_scaleX; }
    FlashFixed GetScaleY() const { return m_scaleY; }
    FlashFixed GetRotate0() const { return m_rotate0; }
    FlashFixed GetRotate1() const { return m_rotate1; }
    std::int32_t GetTranslateX() const { return m_translateX; }
    std::int32_t GetTranslateY() const { return m_translateY; }
    bool operator==(const FlashMatrix&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const FlashMatrix& m);
    friend std::istream& operator>>(std::istream& in, FlashMatrix& m);

private:
    bool m_hasScale = false;
    FlashFixed m_scaleX, m_scaleY;
    bool m_hasRotate = false;
    FlashFixed m_rotate0, m_rotate1;
    std::int32_t m_translateX = 0, m_translateY = 0;
};

class FlashRGB {
public:
    FlashRGB() = default;
    FlashRGB(std::int16_t r, std::int16_t g, std::int16_t b)
        : m_r(r)
        , m_g(g)
        , m_b(b)
    {
    }
    FlashRGB(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a)
        : m_r(r)
        , m_g(g)
        , m_b(b)
        , m_a(a)
        , m_hasAlpha(true)
    {
    }
    void SetAlphaWriteMode(bool hasAlpha) { m_hasAlpha = hasAlpha; }
    bool GetAlphaWriteMode() const { return m_hasAlpha; }
    std::int16_t GetR() const { return m_r; }
    std::int16_t GetG() const { return m_g; }
    std::int16_t GetB() const { return m_b; }
    std::int16_t GetA() const { return m_a; }
    void Set(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a)
    {
        m_r = r;
        m_g = g;
        m_b = b;
        m_a = a;
    }
    bool operator==(const FlashRGB&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const FlashRGB& c);
    friend std::istream& operator>>(std::istream& in, FlashRGB& c);

private:
    std::int16_t m_r = 0, m_g = 0, m_b = 0, m_a = 255;
    bool m_hasAlpha = false;
};

class FlashHeader {
public:
    FlashHeader(std::uint8_t version, std::uint32_t bodyLength, std::int32_t width, std::int32_t height,
                double frameRate, std::uint16_t frameCount);
    FlashHeader(std::uint8_t version, std::uint32_t bodyLength, std::int32_t width, std::int32_t height,
                std::uint16_t frameRate88, std::uint16_t frameCount);

    friend std::ostream& operator<<(std::ostream& out, const FlashHeader& h);

private:
    std::uint8_t m_version;
    std::uint32_t m_bodyLength;
    FlashRect m_size;
    FlashFixed16 m_frameRate;
    std::uint16_t m_frameCount;
};

// Writes a tag header with the body assembled in `body` behind it.
void WriteTag(std::ostream& out, std::uint16_t code, const std::string& body);

// Reads one tag: its header, then exactly the body the header announces,
// which must be present in full (a damaged length fails the stream rather
// than allocating from it). The tag's own reader then reads from a memory
// stream over that body only, so no record can read past its tag.
bool ReadTag(std::istream& in, FlashTagHeader& header, std::string& body);

// Lets `tag` read itself from `body` (as returned by ReadTag); true when
// the tag's reader found its body sound.
bool ReadTagBody(FlashTag& tag, const FlashTagHeader& header, const std::string& body);
