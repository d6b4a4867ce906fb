// Hexadecimal digits (internal).
#pragma once

namespace lintavo::win32 {

// The value of a hex digit in either case, or -1.
inline int HexDigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace lintavo::win32
