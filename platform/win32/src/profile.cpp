// Private profile files over the profile text, read whole and replaced whole.
#include <win32/atomic_file.h>
#include <win32/profile.h>

#include "errors.h"
#include "path.h"
#include "profile_text.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace lintavo::win32 {

namespace {

// Only space and tab count here. The carriage return is left to Trim, which drops it at the end of
// a text but not at its start.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Returns a view into the caller's bytes without copying, so the result lives only as long as they
// do. A text of nothing but blanks comes back empty.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Folds only A to Z, independent of the locale: "Main" matches "MAIN", while bytes above 0x7F must
// be identical. Blanks count, so callers trim both names first.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// Splits at LF and adds no empty line after a final one: "a\r\nb\r\n" and "a\nb" both give the two
// lines "a" and "b". Reading and writing back therefore does not grow the file by a line each
// time.
ProfileText::ProfileText(std::string_view text)
{
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.push_back({ std::string(line) });
        // Must come before the prefix is removed: npos + 1 wraps to 0, so the text would never get
        // shorter and the loop would not end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// The name ends at the first ']' and the rest of the line is ignored, so "[ Main ] x" opens
// "Main". A line such as "[Main" opens nothing, and KeyOf refuses it too because of its bracket.
std::optional<std::string_view> ProfileText::SectionOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// Comments, headers and lines without '=' have no key. The first '=' divides the line, so "a=b=c"
// has the key "a"; Value looks for the same first '=' and so agrees on where the value starts.
std::optional<std::string_view> ProfileText::KeyOf(std::string_view line)
{
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, equals));
}

// The first header with the name wins; a later section of the same name is not looked at. For the
// lines "[a]", "x=1", "[b]", section "a" gives {1, 2} and "b" gives {3, 3}, an empty range that
// still differs from the npos pair of a missing section.
std::pair<size_t, size_t> ProfileText::FindSection(std::string_view section) const
{
    size_t i = 0;
    for (; i < m_lines.size(); ++i) {
        auto name = SectionOf(m_lines[i].text);
        if (name && SameName(*name, Trim(section)))
            break;
    }
    if (i == m_lines.size())
        return { std::string::npos, std::string::npos };
    size_t first = i + 1;
    size_t end = first;
    while (end < m_lines.size() && !SectionOf(m_lines[end].text))
        ++end;
    return { first, end };
}

// Passes a missing section on as npos, so callers can feed it the result of FindSection unchecked.
// Of several equal keys the first one counts, for reading, replacing and removing alike.
size_t ProfileText::FindKey(std::pair<size_t, size_t> range, std::string_view key) const
{
    if (range.first == std::string::npos)
        return std::string::npos;
    for (size_t i = range.first; i < range.second; ++i) {
        auto name = KeyOf(m_lines[i].text);
        if (name && SameName(*name, Trim(key)))
            return i;
    }
    return std::string::npos;
}

std::vector<std::string> ProfileText::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (auto name = SectionOf(line.text))
            names.emplace_back(*name);
    return names;
}

std::vector<std::string> ProfileText::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    auto range = FindSection(section);
    if (range.first == std::string::npos)
        return names;
    for (size_t i = range.first; i < range.second; ++i)
        if (auto name = KeyOf(m_lines[i].text))
            names.emplace_back(*name);
    return names;
}

std::optional<std::string> ProfileText::Value(std::string_view section, std::string_view key) const
{
    size_t at = FindKey(FindSection(section), key);
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view line = m_lines[at].text;
    // FindKey matched this line, so it holds an '='. For "k=" the substring starts exactly at the
    // end of the line, which is allowed and gives an empty value.
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    // Quotes go after the trimming, so blanks inside them survive. The size check keeps a lone
    // quote from being taken as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Replaces the whole line of an existing key, which loses its old spacing around '=', adds a new
// key to its section, or appends the section with the key at the end of the text.
void ProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    auto range = FindSection(section);
    if (range.first == std::string::npos) {
        m_lines.push_back({ "[" + std::string(Trim(section)) + "]" });
        m_lines.push_back({ entry });
        return;
    }
    size_t at = FindKey(range, key);
    if (at != std::string::npos) {
        m_lines[at].text = entry;
        return;
    }
    // After the section's last line that is not blank, so that a blank line
    // before the next section stays where it is.
    size_t insert = range.second;
    // With "[a]", "x=1", "", "[b]" the range is {1, 3} and the entry goes in at 2, above the blank
    // line. Stopping at range.first keeps it below the header when the section holds only blank
    // lines.
    while (insert > range.first && Trim(m_lines[insert - 1].text).empty())
        --insert;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(insert), { entry });
}

void ProfileText::RemoveKey(std::string_view section, std::string_view key)
{
    size_t at = FindKey(FindSection(section), key);
    if (at != std::string::npos)
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(at));
}

void ProfileText::RemoveSection(std::string_view section)
{
    auto range = FindSection(section);
    if (range.first == std::string::npos)
        return;
    // The range starts after the header, so one is taken off to erase the header too. Comments and
    // blank lines up to the next header go with it.
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(range.first - 1), m_lines.begin() + std::ptrdiff_t(range.second));
}

std::string ProfileText::Text() const
{
    std::string text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += "\r\n";
    }
    return text;
}

namespace {

// One read-modify-write at a time in this process, so that two threads
// writing keys of one file do not lose each other's change.
std::mutex g_profile_lock;

// The file's bytes; empty when it is missing or cannot be read.
std::string ReadProfileFile(const std::string& path)
{
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char chunk[8192];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, size_t(got));
    }
    close(fd);
    return text;
}

// Copies a list of names into the buffer, each terminated, a second
// terminator at the end; a list that does not fit is cut at size - 2.
DWORD DeliverList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    if (size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string joined;
    for (const std::string& name : names) {
        joined += name;
        joined += '\0';
    }
    // The joined text already counts one terminator per name; one more ends the list. "a" and "bc"
    // join to 5 bytes and need a size of 6. With size 5, three bytes are copied, two terminators
    // follow and 3 is returned.
    if (joined.size() + 1 <= size) {
        std::memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        // An empty list still ends with two terminators. The size is at least 2 here, so the
        // second one fits.
        if (joined.empty())
            buffer[1] = '\0';
        return DWORD(joined.size());
    }
    std::memcpy(buffer, joined.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Cuts the value to size - 1 bytes and ends it with a zero, which the result does not count:
// "abcdef" with size 4 delivers "abc" and returns 3.
DWORD DeliverValue(std::string_view value, LPSTR buffer, DWORD size)
{
    if (size == 0)
        return 0;
    size_t length = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return DWORD(length);
}

} // namespace

} // namespace lintavo::win32

using namespace lintavo::win32;

// A null section asks for the section names, a null key for the key names of one section. Each
// call reads the file anew, and the lock covers only that reading because the parsing works on a
// private copy.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size,
                               LPCSTR file_name)
{
    if (!buffer || !file_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text;
    {
        std::lock_guard lock(g_profile_lock);
        text = ReadProfileFile(NativePath(file_name));
    }
    ProfileText profile(text);
    if (!section)
        return DeliverList(profile.SectionNames(), buffer, size);
    if (!key)
        return DeliverList(profile.KeyNames(section), buffer, size);
    if (auto value = profile.Value(section, key))
        return DeliverValue(*value, buffer, size);
    std::string_view fallback = default_value ? default_value : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    // Set even though the default is delivered, so that a caller can tell a missing entry from one
    // that happens to hold the same text.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return DeliverValue(fallback, buffer, size);
}

// A missing entry arrives as an empty text, which has no digit and so gives the default. Digits
// are read up to the first other character: "12abc" gives 12.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file_name)
{
    if (!section || !key || !file_name)
        return UINT(default_value);
    char value[64];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, file_name);
    const char* p = value;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return UINT(default_value);
    uint32_t number = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = number * 10u + uint32_t(*p - '0'); // wraps like the original's 32-bit arithmetic
    // The subtraction is unsigned, so "-5" gives 4294967291, the bit pattern of -5 for a caller
    // that reads the result as signed.
    return negative ? 0u - number : number;
}

// A null key removes the whole section and a null value removes the key. The lock is held from the
// reading to the replacement, and a missing file starts as an empty text.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file_name)
{
    if (!section || !file_name)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string path = NativePath(file_name);
    std::lock_guard lock(g_profile_lock);
    ProfileText profile(ReadProfileFile(path));
    if (!key)
        profile.RemoveSection(section);
    else if (!value)
        profile.RemoveKey(section, key);
    else
        profile.SetValue(section, key, value);
    std::string text = profile.Text();
    return WriteFileAtomically(path.c_str(), text.data(), text.size());
}
