#include "recorder/base/Identifier.h"

namespace {

// Spelling of the letters U+00C0 to U+00FC (the same codes in code page
// 1252) that have one; null for every other character.
const char* LatinSpelling(char32_t code)
{
    switch (code) {
    case 0xC0:
    case 0xC2:
        return "A";
    case 0xC4:
    case 0xC6:
        return "AE";
    case 0xC5:
        return "AA";
    case 0xC8:
    case 0xC9:
    case 0xCB:
        return "E";
    case 0xCE:
    case 0xCF:
        return "I";
    case 0xD4:
        return "O";
    case 0xD8:
        return "OE";
    case 0xD9:
        return "U";
    case 0xDC:
        return "Y";
    case 0xDF:
        return "ss";
    case 0xE0:
    case 0xE2:
        return "a";
    case 0xE4:
    case 0xE6:
        return "ae";
    case 0xF6:
    case 0xF8:
        return "oe";
    case 0xE5:
        return "aa";
    case 0xE7:
        return "c";
    case 0xE8:
    case 0xE9:
    case 0xEB:
        return "e";
    case 0xEE:
    case 0xEF:
        return "i";
    case 0xF4:
        return "o";
    case 0xF9:
        return "u";
    case 0xFC:
        return "y";
    default:
        return nullptr;
    }
}

// Length of the well-formed UTF-8 sequence at the start of `text` and its
// code point; 0 when the bytes there do not form one.
size_t DecodeUtf8(std::string_view text, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = lead < 0x80       ? 1
        : lead >= 0xC2 && lead < 0xE0 ? 2
        : lead >= 0xE0 && lead < 0xF0 ? 3
        : lead >= 0xF0 && lead < 0xF5 ? 4
                                      : 0;
    if (length == 0 || length > text.size())
        return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string IdentifierFromText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 1);
    while (!text.empty()) {
        char32_t code = 0;
        size_t length = DecodeUtf8(text, code);
        if (length == 0) {
            // A byte that starts no character counts as one character.
            length = 1;
            code = 0xFFFD;
        }
        text.remove_prefix(length);
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')
            || code == '_') {
            out += static_cast<char>(code);
        } else if (const char* spelling = LatinSpelling(code)) {
            out += spelling;
        } else {
            out += '_';
        }
    }
    if (!out.empty() && out.front() == '_')
        out.insert(out.begin(), 'A');
    return out;
}
