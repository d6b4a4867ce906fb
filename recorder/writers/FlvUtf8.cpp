/*
 * Converts UTF-16 to UTF-8 in one pass that serves both counting and writing. PutCharacter returns
 * the same byte count with or without a buffer, so a first call with null gives exactly the size
 * that a second call fills.
 */
#include "recorder/writers/FlvUtf8.h"

namespace {

bool IsHighSurrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends one character; `buffer` may be null (counting only).
int PutCharacter(char* buffer, unsigned code)
{
    unsigned char bytes[4];
    int count;
    if (code < 0x80) {
        bytes[0] = static_cast<unsigned char>(code);
        count = 1;
    } else if (code < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        count = 2;
    } else if (code < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        count = 3;
    } else {
        // The lead byte holds the top 3 bits and each following byte 6 more: U+1F600 becomes F0 9F
        // 98 80.
        bytes[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
        bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        bytes[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        count = 4;
    }
    if (buffer) {
        for (int i = 0; i < count; ++i)
            buffer[i] = static_cast<char>(bytes[i]);
    }
    return count;
}

} // namespace

int flv_utf8_encode(char* buffer, LPCWSTR text)
{
    if (!text)
        return 0;
    constexpr unsigned ReplacementCharacter = 0xFFFD;
    int length = 0;
    for (LPCWSTR at = text; *at; ++at) {
        unsigned unit = *at;
        unsigned code = unit;
        // Reading at[1] stays inside the text: at the last unit it is the terminating zero, which
        // is no low surrogate.
        if (IsHighSurrogate(unit) && IsLowSurrogate(at[1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((unit - 0xD800) << 10) + (unsigned(at[1]) - 0xDC00);
            // Skips the low half, which would otherwise come out as a replacement character of its
            // own.
            ++at;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            code = ReplacementCharacter;
        }
        length += PutCharacter(buffer ? buffer + length : nullptr, code);
    }
    if (buffer)
        buffer[length] = 0;
    return length + 1;
}
