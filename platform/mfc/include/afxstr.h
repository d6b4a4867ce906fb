// CString: the framework's 8-bit string, holding text in the ANSI code page
// (UTF-8 here).
//
// A plain value type over std::string. The buffer protocol holds: GetBuffer(n)
// hands out at least n writable characters plus a terminator, and
// ReleaseBuffer(-1) takes the length back from the first terminator found in
// what was handed out.
//
// Format and AppendFormat take their arguments as a typed list, so a CString
// passed for %s works as it does on Windows, and integer widths never depend
// on the size of C "long" here: each integer prints at the size it was passed
// at, narrowed only by an explicit h or hh. FormatV reads a va_list the way
// Windows does (l is 32 bits, I64 is 64 bits, I is pointer-sized).
#pragma once

#include <win32/types.h>
// LoadString is a macro there; this class's member must be named the same
// way wherever it is seen.
#include <win32/resource.h>

#include <array>
#include <compare>
#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace lintavo::format {

// One argument of a formatted call, with what printf needs to know of it.
struct Arg {
    enum Kind { Signed, Unsigned, Real, Text, Pointer, None } kind = None;
    int size = 0; // bytes of the integer as it was passed
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
        const void* p;
    };
    Arg()
        : i(0)
    {
    }
};

template <typename T>
Arg make_arg(const T& value)
{
    Arg a;
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        a.kind = Arg::Signed;
        a.size = sizeof(int);
        a.i = value ? 1 : 0;
    } else if constexpr (std::is_enum_v<V>) {
        return make_arg(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_integral_v<V>) {
        a.size = sizeof(V);
        if constexpr (std::is_signed_v<V>) {
            a.kind = Arg::Signed;
            a.i = value;
        } else {
            a.kind = Arg::Unsigned;
            a.u = value;
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        a.kind = Arg::Real;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const V&, const char*>) {
        // char arrays, char pointers and CString
        a.kind = Arg::Text;
        a.s = static_cast<const char*>(value);
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        a.kind = Arg::Text;
        a.s = value.data();
    } else if constexpr (std::is_same_v<V, unsigned char*> || std::is_same_v<V, const unsigned char*>) {
        a.kind = Arg::Text;
        a.s = reinterpret_cast<const char*>(value);
    } else if constexpr (std::is_pointer_v<V> || std::is_null_pointer_v<V>) {
        a.kind = Arg::Pointer;
        a.p = reinterpret_cast<const void*>(value);
    } else {
        static_assert(sizeof(V) == 0, "this type cannot be formatted");
    }
    return a;
}

// Appends the formatted text to out. Conversions without an argument print
// nothing; %n writes nothing.
void format_args(std::string& out, const char* fmt, const Arg* args, size_t count);
void format_va(std::string& out, const char* fmt, va_list args);

} // namespace lintavo::format

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A pointer below 0x10000 is a string resource identifier, as
    // MAKEINTRESOURCE makes it: the string is loaded from the resources.
    CString(const char* text);
    CString(const unsigned char* text)
        : CString(reinterpret_cast<const char*>(text))
    {
    }
    CString(const char* text, int length);
    CString(char ch, int repeat = 1);
    CString(std::string text)
        : m_text(std::move(text))
    {
    }
    CString(std::string_view text)
        : m_text(text)
    {
    }

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    template <typename I>
    requires std::is_integral_v<I>
    char operator[](I index) const { return GetAt(static_cast<int>(index)); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    void Append(const char* text) { *this += text; }
    void Append(const char* text, int length);
    void AppendChar(char ch) { m_text.push_back(ch); }

    // Ordinal byte comparison, ASCII case-insensitive comparison, and the
    // comparison of the current locale.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int Collate(const char* text) const;
    int CollateNoCase(const char* text) const;

    template <typename... Args>
    void Format(const char* fmt, const Args&... args)
    {
        std::array<lintavo::format::Arg, sizeof...(Args)> list { lintavo::format::make_arg(args)... };
        FormatList(fmt, list.data(), list.size(), false);
    }
    template <typename... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CString fmt;
        fmt.LoadString(formatId);
        Format(fmt.GetString(), args...);
    }
    template <typename... Args>
    void AppendFormat(const char* fmt, const Args&... args)
    {
        std::array<lintavo::format::Arg, sizeof...(Args)> list { lintavo::format::make_arg(args)... };
        FormatList(fmt, list.data(), list.size(), true);
    }
    void FormatV(const char* fmt, va_list args);
    void AppendFormatV(const char* fmt, va_list args);

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // The token starting at or after start, skipping leading delimiters;
    // start moves past it. At the end the result is empty and start is -1.
    CString Tokenize(const char* delimiters, int& start) const;

    char* GetBuffer();
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void Preallocate(int length);
    void FreeExtra() { m_text.shrink_to_fit(); }
    int GetAllocLength() const { return static_cast<int>(m_text.capacity()); }

    // Loads the string resource id of the resource module, or of the program
    // when the resource module has none; FALSE (and the string unchanged)
    // when neither has it.
    BOOL LoadString(UINT id);

    void SetString(const char* text);
    void SetString(const char* text, int length);

private:
    BOOL LoadFrom(HINSTANCE module, UINT id);
    void FormatList(const char* fmt, const lintavo::format::Arg* args, size_t count, bool append);

    std::string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
std::strong_ordering operator<=>(const CString& a, const CString& b);
std::strong_ordering operator<=>(const CString& a, const char* b);

std::ostream& operator<<(std::ostream& out, const CString& s);

// The hash of the framework's maps.
UINT HashString(const char* text);

typedef CString CStringA;
