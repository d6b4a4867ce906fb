#include "sitewizard/ProfileText.h"

std::string EncodeProfileText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char code = static_cast<unsigned char>(ch);
        if (ch == '|') {
            out += "||";
        } else if ((code >= 1 && code <= 30) || ch == '=' || ch == '[') {
            out += '|';
            out += std::to_string(code);
            out += '|';
        } else {
            out += ch;
        }
    }
    // The profile reader takes one pair of matching quotes around a value
    // away; a value that begins and ends with the same quote keeps both when
    // the first is written as its code.
    if (out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front())
        out.replace(0, 1, out.front() == '"' ? "|34|" : "|39|");
    return out;
}

std::string DecodeProfileText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('|', at);
        size_t close = open == std::string_view::npos ? open : text.find('|', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        if (close == open + 1) {
            out += '|';
        } else {
            // Only the low 8 bits count, so the number is kept modulo 256
            // and any run of digits is safe.
            unsigned value = 0;
            for (size_t i = open + 1; i < close && text[i] >= '0' && text[i] <= '9'; ++i)
                value = (value * 10 + unsigned(text[i] - '0')) & 0xFF;
            out += static_cast<char>(value);
        }
        at = close + 1;
    }
    return out;
}
