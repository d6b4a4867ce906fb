#pragma once
// Helpers of the SWF tests: byte fixtures written as hex text, and writing a
// record into a byte string.

#include <cstdint>
#include <sstream>
#include <string>

namespace swftest {

// "40 00 BF 06" -> the bytes; spaces are ignored.
inline std::string Bytes(const std::string& hex)
{
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        value = value * 16 + v;
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = value = 0;
        }
    }
    return out;
}

inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

template <typename T>
std::string Written(T& record)
{
    std::ostringstream s;
    s << record;
    return s.str();
}

} // namespace swftest
