// UTF-8, UTF-16 and Windows-1252 conversion.
#include <win32/base.h>
#include <win32/unicode.h>

#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80-0x9F. The five bytes the code page leaves undefined
// map to the C1 control characters of the same value, as the system does.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

enum class CodePage { Utf8, Windows1252, Unsupported };

CodePage Classify(UINT code_page)
{
    switch (code_page) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_UTF8:
        return CodePage::Utf8;
    case CP_WINDOWS_1252:
        return CodePage::Windows1252;
    default:
        return CodePage::Unsupported;
    }
}

// Decodes one UTF-8 sequence at s[i..n). Returns the number of bytes taken
// (at least 1); *valid tells whether they formed a well-formed character. An
// invalid sequence takes its maximal valid prefix, so each bad stretch gives
// one replacement character, as the Unicode standard recommends.
size_t DecodeUtf8(const unsigned char* s, size_t n, size_t i, char32_t* out, bool* valid)
{
    unsigned char lead = s[i];
    *valid = false;
    if (lead < 0x80) {
        *out = lead;
        *valid = true;
        return 1;
    }
    size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        *out = kReplacement;
        return 1;
    }
    size_t taken = 1;
    for (; taken < length; ++taken) {
        if (i + taken >= n) {
            *out = kReplacement;
            return taken;
        }
        unsigned char c = s[i + taken];
        unsigned char lo = taken == 1 ? low : 0x80, hi = taken == 1 ? high : 0xBF;
        if (c < lo || c > hi) {
            *out = kReplacement;
            return taken;
        }
        value = (value << 6) | (c & 0x3F);
    }
    *out = value;
    *valid = true;
    return length;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(char16_t(c));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

int Encode1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == c)
            return 0x80 + i;
    return -1;
}

// Copies a converted result into the caller's buffer with the size-query and
// too-small conventions shared by both directions.
template <typename Char, typename String>
int Deliver(const String& converted, Char* dest, int dest_length)
{
    if (converted.size() > size_t(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = int(converted.size());
    if (dest_length == 0)
        return needed;
    if (needed > dest_length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(converted.begin(), converted.end(), dest);
    return needed;
}

} // namespace

UINT GetACP()
{
    return CP_UTF8;
}

UINT GetOEMCP()
{
    return CP_UTF8;
}

BOOL IsValidCodePage(UINT code_page)
{
    return code_page == CP_UTF8 || code_page == CP_WINDOWS_1252;
}

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_length, LPWSTR dest, int dest_length)
{
    CodePage page = Classify(code_page);
    if (page == CodePage::Unsupported) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!source || source_length == 0 || source_length < -1 || dest_length < 0 || (dest_length > 0 && !dest)
        || (dest && reinterpret_cast<const void*>(dest) == reinterpret_cast<const void*>(source))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & ~DWORD(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = source_length == -1 ? std::strlen(source) + 1 : size_t(source_length);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    std::u16string converted;
    converted.reserve(n);
    if (page == CodePage::Windows1252) {
        for (size_t i = 0; i < n; ++i)
            converted.push_back(s[i] >= 0x80 && s[i] < 0xA0 ? k1252High[s[i] - 0x80] : char16_t(s[i]));
    } else {
        for (size_t i = 0; i < n;) {
            char32_t c;
            bool valid;
            i += DecodeUtf8(s, n, i, &c, &valid);
            if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            AppendUtf16(converted, c);
        }
    }
    return Deliver(converted, dest, dest_length);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_length, LPSTR dest, int dest_length,
                        LPCSTR default_char, LPBOOL used_default_char)
{
    CodePage page = Classify(code_page);
    if (page == CodePage::Unsupported || !source || source_length == 0 || source_length < -1 || dest_length < 0
        || (dest_length > 0 && !dest)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (page == CodePage::Windows1252 && (flags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (page == CodePage::Utf8 && (default_char || used_default_char)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    if (source_length == -1) {
        while (source[n])
            ++n;
        ++n;
    } else {
        n = size_t(source_length);
    }
    if (used_default_char)
        *used_default_char = FALSE;
    std::string converted;
    converted.reserve(n);
    for (size_t i = 0; i < n;) {
        char32_t c = source[i++];
        bool valid = true;
        if (c >= 0xD800 && c <= 0xDBFF && i < n && source[i] >= 0xDC00 && source[i] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (source[i++] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            valid = false;
        if (page == CodePage::Utf8) {
            if (!valid) {
                if (flags & WC_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                c = kReplacement;
            }
            AppendUtf8(converted, c);
            continue;
        }
        int byte = valid ? Encode1252(c) : -1;
        if (byte < 0) {
            converted.push_back(default_char ? *default_char : '?');
            if (used_default_char)
                *used_default_char = TRUE;
        } else {
            converted.push_back(char(byte));
        }
    }
    return Deliver(converted, dest, dest_length);
}
