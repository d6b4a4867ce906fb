// CString operations.
#include <afx.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <strings.h>

#include <win32/resource.h>

namespace {

// Lets the callers below treat a null pointer as an empty string.
const char* or_empty(const char* text)
{
    return text ? text : "";
}

bool is_space(char c)
{
    // isspace is undefined for negative values, which a plain char above 0x7F can have.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int clamp_index(int index, int length)
{
    return std::clamp(index, 0, length);
}

// Reduces the library comparison results, whose size is unspecified, to -1, 0 or 1.
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

CString::CString(const char* text)
{
    // A pointer value below 0x10000 is a string resource id in the MAKEINTRESOURCE style, not an
    // address. If the load fails the string stays empty.
    if (text && reinterpret_cast<uintptr_t>(text) < 0x10000) {
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
        return;
    }
    if (text)
        m_text = text;
}

CString::CString(const char* text, int length)
{
    // Copies exactly length bytes, embedded terminators included, so text must have that many.
    if (text && length > 0)
        m_text.assign(text, length);
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(repeat, ch);
}

CString& CString::operator=(const char* text)
{
    SetString(text);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

void CString::SetString(const char* text)
{
    m_text.assign(or_empty(text)); // safe when text points into this string
}

void CString::SetString(const char* text, int length)
{
    if (!text || length <= 0)
        m_text.clear();
    else
        m_text.assign(text, static_cast<size_t>(length)); // safe when text points into this string
}

char CString::GetAt(int index) const
{
    // An index equal to the length is refused too, so the terminator cannot be read this way.
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_text[index];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_text[index] = ch;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // The temporary copy lets text point into this string, whose storage may move as it grows.
    m_text += std::string(or_empty(text));
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text.push_back(ch);
    return *this;
}

void CString::Append(const char* text, int length)
{
    // Stops at length or at the terminator, whichever comes first: Append("abc", 10) adds three
    // characters.
    if (text && length > 0)
        m_text += std::string(text, strnlen(text, length));
}

int CString::Compare(const char* text) const
{
    return sign(m_text.compare(or_empty(text)));
}

int CString::CompareNoCase(const char* text) const
{
    // Works on C strings, so the comparison ends at the first embedded terminator, while Compare
    // looks at the whole of m_text.
    return sign(strcasecmp(m_text.c_str(), or_empty(text)));
}

int CString::Collate(const char* text) const
{
    return sign(strcoll(m_text.c_str(), or_empty(text)));
}

int CString::CollateNoCase(const char* text) const
{
    // Lower-cases copies, leaving this string alone. MakeLower folds ASCII letters only, so other
    // letters are still compared by case as the locale orders them.
    CString a(*this), b(text);
    a.MakeLower();
    b.MakeLower();
    return a.Collate(b);
}

void CString::FormatList(const char* fmt, const lintavo::format::Arg* args, size_t count, bool append)
{
    // The result is built apart from m_text because an argument may point into it, as when a
    // string is formatted into itself. m_text is replaced only once the formatting is done.
    std::string out = append ? m_text : std::string();
    lintavo::format::format_args(out, fmt, args, count);
    m_text = std::move(out);
}

void CString::FormatV(const char* fmt, va_list args)
{
    std::string out;
    lintavo::format::format_va(out, fmt, args);
    m_text = std::move(out);
}

void CString::AppendFormatV(const char* fmt, va_list args)
{
    // Starts from a copy of the present text, which stays valid for arguments that point into it.
    std::string out = m_text;
    lintavo::format::format_va(out, fmt, args);
    m_text = std::move(out);
}

CString CString::Mid(int first) const
{
    // The whole length is more than can remain after first; the other overload cuts it down.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = clamp_index(first, GetLength());
    // Clamping first before count keeps the upper bound from going negative. On "hello", Mid(3,
    // 10) becomes first 3 and count 2, giving "lo".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(first, count));
}

CString CString::Left(int count) const
{
    return CString(m_text.substr(0, clamp_index(count, GetLength())));
}

CString CString::Right(int count) const
{
    count = clamp_index(count, GetLength());
    // On "hello", Right(2) starts at 5 - 2 = 3 and gives "lo"; a count above the length gives the
    // whole text.
    return CString(m_text.substr(GetLength() - count));
}

CString CString::SpanIncluding(const char* set) const
{
    // Takes the leading run made of characters in set: "12ab" with "0123456789" gives "12". A null
    // set gives an empty string.
    return Left(static_cast<int>(strspn(m_text.c_str(), or_empty(set))));
}

CString CString::SpanExcluding(const char* set) const
{
    // Takes the text before the first character found in set; a null set stops nothing.
    return Left(static_cast<int>(strcspn(m_text.c_str(), or_empty(set))));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_text.find(ch, start);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const
{
    // start may equal the length here, unlike in the char overload, so an empty sub is found at
    // the end of the text.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(sub, start);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const
{
    if (!set || !*set)
        return -1;
    size_t at = m_text.find_first_of(set);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char from, char to)
{
    int count = 0;
    for (char& c : m_text) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to)
{
    // An empty needle would match without moving forward, and the loop below would not end.
    if (!from || !*from)
        return 0;
    std::string_view needle(from);
    std::string replacement(or_empty(to));
    std::string out;
    int count = 0;
    size_t at = 0;
    // The search resumes after the match in the old text, so replacements are not searched again.
    // "aaaa" with "aa" to "b" matches at 0 and 2, giving "bb" and a count of 2.
    for (size_t hit; (hit = m_text.find(needle, at)) != std::string::npos; at = hit + needle.size()) {
        out.append(m_text, at, hit - at);
        out += replacement;
        ++count;
    }
    if (count) {
        // The tail after the last match is added, and only then does m_text change; until here
        // from may point into it.
        out.append(m_text, at, std::string::npos);
        m_text = std::move(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    // An index outside the text is moved to the nearer end, so a large one appends.
    m_text.insert(m_text.begin() + clamp_index(index, GetLength()), ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    m_text.insert(clamp_index(index, GetLength()), std::string(or_empty(text)));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index becomes 0 without shortening count: Delete(-2, 3) on "hello" leaves "lo".
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_text.erase(index, std::min(count, GetLength() - index));
    return GetLength();
}

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer characters for TrimLeft to move down.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const char* set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    auto it = std::find_if_not(m_text.begin(), m_text.end(), is_space);
    m_text.erase(m_text.begin(), it);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    // When the text holds nothing but ch the search gives npos, and erasing npos characters
    // empties the string.
    m_text.erase(0, m_text.find_first_not_of(ch));
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    if (set && *set)
        m_text.erase(0, m_text.find_first_not_of(set));
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && is_space(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::TrimRight(char ch)
{
    while (!m_text.empty() && m_text.back() == ch)
        m_text.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    if (set && *set) {
        size_t last = m_text.find_last_not_of(set);
        // For "abxx" and the set "x", last is 1 and the erase starts at 2. If nothing is to be
        // kept it starts at 0.
        m_text.erase(last == std::string::npos ? 0 : last + 1);
    }
    return *this;
}

// Case changes touch ASCII letters only, so UTF-8 sequences stay intact.
CString& CString::MakeUpper()
{
    for (char& c : m_text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString CString::Tokenize(const char* delimiters, int& start) const
{
    // start is the caller's cursor: pass 0 first, then hand back what was stored. For "a,,b" and
    // "," the calls give "a" with start 2, "b" with start 5, then an empty string with start -1. A
    // run of delimiters counts as one, so -1 is the sign that the walk has ended.
    if (start >= 0 && start < GetLength()) {
        if (!delimiters || !*delimiters) {
            // The rest is the one token; the next call ends the walk.
            CString rest = Mid(start);
            start = GetLength();
            return rest;
        }
        size_t from = m_text.find_first_not_of(delimiters, start);
        if (from != std::string::npos) {
            size_t until = m_text.find_first_of(delimiters, from);
            if (until == std::string::npos)
                until = m_text.size();
            // Steps over the delimiter. After the last token this lies beyond the length, which
            // the test at the top turns into the end of the walk.
            start = static_cast<int>(until) + 1;
            return CString(m_text.substr(from, until - from));
        }
    }
    start = -1;
    return CString();
}

char* CString::GetBuffer()
{
    // The pointer holds only until the string is next changed in a way that moves its storage.
    return m_text.data();
}

char* CString::GetBuffer(int minLength)
{
    // The text keeps its length; the characters beyond it up to minLength
    // are terminators, so ReleaseBuffer(-1) after writing nothing keeps it.
    if (minLength > GetLength())
        m_text.resize(minLength, '\0');
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(std::max(length, 0), '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first terminator: after GetBuffer(10) and writing "hello",
    // the ten characters are cut to 5. The search is bounded by the size in case the caller filled
    // the buffer completely.
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_text.data(), m_text.size()));
    // Can shorten the text but not lengthen it, so no unwritten characters are added.
    m_text.resize(std::min(newLength, GetLength()));
}

void CString::Preallocate(int length)
{
    if (length > 0)
        m_text.reserve(length);
}

BOOL CString::LoadString(UINT id)
{
    // The resource module first; a string it lacks comes from the current
    // module (a library's own strings), then from the program.
    HINSTANCE tried[3] = { AfxGetResourceHandle(), AfxGetInstanceHandle(), GetModuleHandleA(nullptr) };
    for (int i = 0; i < 3; ++i) {
        // Skips a module already searched, as these handles can be the same one.
        bool again = (i > 0 && tried[i] == tried[0]) || (i > 1 && tried[i] == tried[1]);
        if (!again && LoadFrom(tried[i], id))
            return TRUE;
    }
    return FALSE;
}

BOOL CString::LoadFrom(HINSTANCE module, UINT id)
{
    // LoadStringA truncates to the buffer, so a result that fills it may be
    // cut short: grow until it fits.
    for (int size = 256; size <= (1 << 20); size *= 4) {
        std::string buffer(size, '\0');
        int n = ::LoadStringA(module, id, buffer.data(), size);
        // Zero covers an empty string as well as a missing one, so both count as not found.
        if (n <= 0)
            return FALSE;
        // At size 256 a result of 255 may be cut, so 1024 is tried next, up to 1048576. m_text is
        // touched only on success.
        if (n < size - 1) {
            buffer.resize(n);
            m_text = std::move(buffer);
            return TRUE;
        }
    }
    return FALSE;
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.str() + b.str());
}
CString operator+(const CString& a, const char* b)
{
    // A null operand adds nothing, here and in the mirrored form below.
    return CString(a.str() + or_empty(b));
}
CString operator+(const char* a, const CString& b)
{
    return CString(or_empty(a) + b.str());
}
CString operator+(const CString& a, char b)
{
    return CString(a.str() + b);
}
CString operator+(char a, const CString& b)
{
    return CString(a + b.str());
}

bool operator==(const CString& a, const CString& b)
{
    return a.str() == b.str();
}
bool operator==(const CString& a, const char* b)
{
    return a.str() == or_empty(b);
}
std::strong_ordering operator<=>(const CString& a, const CString& b)
{
    // Orders by byte value, independent of the locale, unlike Collate.
    return a.str() <=> b.str();
}
std::strong_ordering operator<=>(const CString& a, const char* b)
{
    // The view avoids copying the right-hand text for the comparison.
    return a.str() <=> std::string_view(or_empty(b));
}

std::ostream& operator<<(std::ostream& out, const CString& s)
{
    return out << s.str();
}

UINT HashString(const char* text)
{
    // FNV-1a
    UINT hash = 2166136261u;
    for (const char* p = or_empty(text); *p; ++p) {
        // Without the cast a byte above 0x7F would be sign-extended and change the upper bits of
        // the hash. A null text skips the loop and hashes like an empty one.
        hash ^= static_cast<unsigned char>(*p);
        hash *= 16777619u;
    }
    return hash;
}
