#include "recorder/controls/DecimalText.h"

#include <win32/locale_info.h>

#include <cstdlib>

CString UserDecimalSeparator()
{
    char separator[2] = "";
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 && separator[0])
        return separator;
    return ".";
}

CString FormatDecimal(double value, const CString& separator)
{
    CString text;
    text.Format("%.3f", value);
    text.Replace(".", separator);
    return text;
}

bool ReadLeadingDecimal(const CString& text, const CString& separator, double& value)
{
    CString plain = text;
    plain.Replace(separator, ".");
    plain.Trim();
    const char* begin = plain;
    char* end = nullptr;
    const double read = std::strtod(begin, &end);
    if (end == begin)
        return false;
    value = read;
    return true;
}
