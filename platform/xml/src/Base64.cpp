/*
 * Converts bytes to Base64 text and back, working on groups of three bytes and four characters
 * held in the low 24 bits of an unsigned. Encoding picks characters from the alphabet string;
 * decoding uses the reverse table, built from that same string at compile time, whose negative
 * entries mark characters that carry no bits.
 */
#include "xml/base64.h"

#include <array>

namespace xml {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr signed char kPad = -2;
constexpr signed char kSpace = -3;
constexpr signed char kInvalid = -1;

// The table has 256 entries, so an unsigned char is a valid index whatever its value.
constexpr std::array<signed char, 256> make_decode_table()
{
    std::array<signed char, 256> table {};
    // This fill comes first because a zero entry would mean 'A'.
    for (auto& entry : table)
        entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    table['='] = kPad;
    for (unsigned char c : { ' ', '\t', '\r', '\n' })
        table[c] = kSpace;
    return table;
}

constexpr auto kDecode = make_decode_table();

}

std::string Base64Encode(const void* data, size_t size)
{
    auto const* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // "Man" is 4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        unsigned group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += kAlphabet[group >> 6 & 63];
        text += kAlphabet[group & 63];
    }
    if (size - i == 1) {
        // The missing bytes count as zero bits: 4D alone gives 19 and 16, so "TQ==".
        unsigned group = bytes[i] << 16;
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += "==";
    } else if (size - i == 2) {
        unsigned group = bytes[i] << 16 | bytes[i + 1] << 8;
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += kAlphabet[group >> 6 & 63];
        text += '=';
    }
    return text;
}

std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text)
{
    std::vector<unsigned char> bytes;
    // White space makes this estimate too large, which does no harm.
    bytes.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    int filled = 0;  // characters of the current group of four
    int padding = 0; // '=' seen: the text is complete after this group
    for (unsigned char c : text) {
        signed char value = kDecode[c];
        if (value == kSpace)
            continue;
        if (value == kInvalid)
            return std::nullopt;
        if (value == kPad) {
            // Padding stands only in the last two places of the last group.
            if (filled < 2)
                return std::nullopt;
            ++padding;
            ++filled;
        } else {
            // padding is not reset between groups, so characters after a finished padded group are
            // refused too.
            if (padding)
                return std::nullopt;
            group = group << 6 | static_cast<unsigned>(value);
            ++filled;
        }
        if (filled == 4) {
            // Moves the bits to their usual place. "TWE=" has 18 bits; shifted by 6 they are
            // 4D6100, and the first two bytes are kept.
            group <<= 6 * padding;
            bytes.push_back(static_cast<unsigned char>(group >> 16));
            if (padding < 2)
                bytes.push_back(static_cast<unsigned char>(group >> 8));
            if (padding < 1)
                bytes.push_back(static_cast<unsigned char>(group));
            group = 0;
            filled = 0;
        }
    }
    // An incomplete group is an error, while empty text gives an empty vector.
    if (filled != 0)
        return std::nullopt;
    return bytes;
}

}
