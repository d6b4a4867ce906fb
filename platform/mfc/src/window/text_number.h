// Numbers typed into controls: blanks around them are ignored, anything
// else in the text makes it not a number.
#pragma once

#include <afxstr.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace lintavo::mfc {

inline std::string TrimmedBlanks(const CString& text)
{
    std::string value(text);
    size_t first = value.find_first_not_of(" \t");
    size_t last = value.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

inline bool ReadInteger(const CString& text, long long& value)
{
    std::string digits = TrimmedBlanks(text);
    if (digits.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(digits.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

inline bool ReadReal(const CString& text, double& value)
{
    std::string number = TrimmedBlanks(text);
    if (number.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(number.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

} // namespace lintavo::mfc
