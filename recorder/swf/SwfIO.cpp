/*
 * Implements the bounded reads and the string writer on which the tag and style code relies.
 * Multi-byte reads are built on GetU8, so a short input sets failbit in one place and passes false
 * upwards.
 */
#include "recorder/swf/SwfIO.h"

#include <cstring>

namespace swfio {

void PutString(std::ostream& out, const char* text)
{
    if (text)
        PutBytes(out, text, std::strlen(text));
    out.put('\0');
}

std::uint64_t Remaining(std::istream& in)
{
    if (!in)
        return 0;
    std::streampos here = in.tellg();
    // Clearing failbit lets reading go on without a known position; GetBytes then depends on its
    // count check after the read.
    if (here == std::streampos(-1)) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        return UINT64_MAX;
    }
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    // Measuring moves the read position, so it has to be put back.
    in.seekg(here);
    if (end == std::streampos(-1) || end < here)
        return 0;
    return static_cast<std::uint64_t>(end - here);
}

bool GetU8(std::istream& in, std::uint8_t& v)
{
    int c = in.get();
    if (c == std::char_traits<char>::eof())
        return Fail(in);
    v = static_cast<std::uint8_t>(c);
    return true;
}

bool GetU16(std::istream& in, std::uint16_t& v)
{
    std::uint8_t lo, hi;
    if (!GetU8(in, lo) || !GetU8(in, hi))
        return false;
    // The low byte comes first: 34 12 gives 0x1234.
    v = static_cast<std::uint16_t>(lo | (hi << 8));
    return true;
}

bool GetU32(std::istream& in, std::uint32_t& v)
{
    // Collected in a local, so v keeps its old value when the input ends early.
    std::uint32_t r = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b;
        if (!GetU8(in, b))
            return false;
        r |= static_cast<std::uint32_t>(b) << (8 * i);
    }
    v = r;
    return true;
}

bool GetBytes(std::istream& in, std::size_t length, std::vector<std::uint8_t>& out)
{
    if (length > Remaining(in))
        return Fail(in);
    out.resize(length);
    if (length)
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(length));
    // A zero length skips the read and leaves gcount from an earlier call, hence the extra test.
    if (static_cast<std::size_t>(in.gcount()) != length && length) {
        out.clear();
        return Fail(in);
    }
    return true;
}

void GetString(std::istream& in, std::string& out)
{
    out.clear();
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            // The end of the input ends the text as its 0 byte would; the
            // stream keeps no error for it.
            in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
            return;
        }
        if (c == 0)
            return;
        out.push_back(static_cast<char>(c));
    }
}

} // namespace swfio
