#pragma once
// Little-endian byte helpers shared by every SWF record writer and reader.
//
// Writers never look at the stream state: a failing output stream shows in
// its own state, which the caller checks. Readers bound every length by the
// bytes really left in the stream; when a record is damaged (a count or a
// length larger than what remains, a field cut short) they set failbit on
// the input stream and stop, so the caller sees a failed read and nothing is
// allocated from an unchecked field.

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace swfio {

inline void PutU8(std::ostream& out, std::uint8_t v)
{
    out.put(static_cast<char>(v));
}
inline void PutU16(std::ostream& out, std::uint16_t v)
{
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}
inline void PutU32(std::ostream& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutBytes(std::ostream& out, const void* data, std::size_t length)
{
    if (length)
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
}
// A text without its terminator, then one 0 byte. A null text is written as
// the empty text.
void PutString(std::ostream& out, const char* text);

// Bytes left between the stream's read position and its end; a stream that
// cannot tell its position counts as unbounded.
std::uint64_t Remaining(std::istream& in);

// Marks the input as damaged and returns false, for `return Fail(in);`.
inline bool Fail(std::istream& in)
{
    in.setstate(std::ios::failbit);
    return false;
}

bool GetU8(std::istream& in, std::uint8_t& v);
bool GetU16(std::istream& in, std::uint16_t& v);
bool GetU32(std::istream& in, std::uint32_t& v);
inline bool GetS16(std::istream& in, std::int16_t& v)
{
    std::uint16_t u;
    if (!GetU16(in, u))
        return false;
    v = static_cast<std::int16_t>(u);
    return true;
}
// Reads exactly `length` bytes after checking that they are there.
bool GetBytes(std::istream& in, std::size_t length, std::vector<std::uint8_t>& out);
// Reads a text up to its 0 byte (consumed, not stored) or the end of the
// input, whichever comes first.
void GetString(std::istream& in, std::string& out);

} // namespace swfio
