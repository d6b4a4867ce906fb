// FTP replies and listings.
#include "ftp_parse.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lintavo::net {

namespace {

// Turns the raw bytes an FTP server sends into replies, feature names, paths, ports and directory
// entries. Reply lines go through ReplyAssembler, which decides when a reply is complete; the
// functions for features, paths and ports then read the text it gathered. Listings are cut into
// lines and handed to a parser for their format, and one line that cannot be read refuses the
// whole listing. The helpers work on views into the caller's buffer, and names are copied into
// strings only when an entry is filled. Numbers go through Number, which takes a field whole or
// not at all.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The code of a line that begins with three digits and then ' ', '-' or ends.
std::optional<int> CodeOf(std::string_view line)
{
    // The size test comes first, so the three indexes after it stay within the line.
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
        return std::nullopt;
    // A fourth character other than a space or '-' means the digits are ordinary text: "2204
    // files" has no code, while "220", "220 ready" and "220-ready" all give 220.
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
        return std::nullopt;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

bool HasControl(std::string_view text)
{
    // The cast matters where char is signed: byte 0xC3 of a UTF-8 name would be -61, below 0x20,
    // and would count as a control character.
    return std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// The returned views point into `data` and must not outlive it. Empty lines are kept, but a final
// line end adds none: "a\r\nb\r\n" gives "a" and "b", and so does "a\r\nb".
std::vector<std::string_view> Lines(std::string_view data)
{
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // The last line had no '\n'. Stopping here also keeps `end + 1` from wrapping to 0, which
        // would leave `data` unchanged and the loop endless.
        if (end == std::string_view::npos)
            break;
        data.remove_prefix(end + 1);
    }
    return lines;
}

// Succeeds only when the whole text is one decimal number that fits T, so "12a", "" and " 12"
// fail. T sets the range: a minus sign is taken for int but refused for unsigned types.
template <typename T>
bool Number(std::string_view text, T& value)
{
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Days since 1601-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFrom1601(int year, int month, int day)
{
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before. For 1601-01-01 this gives year 1600, era 4, yoe 0, doy 306 and
    // doe 306, which is -134774 days from 1970, and the last line brings it to 0.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yoe = year - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days_from_1970 = era * 146097 + doe - 719468;
    return days_from_1970 + 134774;
}

// Gives 100-nanosecond units since 1601, or nothing when a field is out of range. The lower year
// limit keeps the seconds from being negative before the cast to unsigned, and the upper one keeps
// the product within 64 bits. Second 60 is accepted for leap seconds and counts as the start of
// the next minute.
std::optional<uint64_t> FileTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1601 || year > 30000 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    int64_t seconds = DaysFrom1601(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return uint64_t(seconds) * 10'000'000u;
}

// Returns 1 to 12 whatever the case of the letters, and 0 for anything else, so callers can use
// the result as a test as well as a number.
int MonthOf(std::string_view name)
{
    static constexpr std::string_view kMonths[]
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    if (name.size() != 3)
        return 0;
    std::string lower;
    for (char c : name)
        lower += char(std::tolower((unsigned char)c));
    for (int i = 0; i < 12; ++i)
        if (kMonths[i] == lower)
            return i + 1;
    return 0;
}

// A name a listing may give: not empty, no '/', no control character.
bool UsableName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos && !HasControl(name);
}

// The words of a line with where each begins.
std::vector<std::pair<size_t, std::string_view>> Words(std::string_view line, size_t most)
{
    std::vector<std::pair<size_t, std::string_view>> words;
    size_t at = 0;
    while (at < line.size() && words.size() < most) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at == line.size())
            break;
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos)
            end = line.size();
        words.emplace_back(at, line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Finds the month first and reads the other fields relative to it, since the number of columns
// before it varies. Returns nothing when the line does not have this shape.
std::optional<FtpEntry> ParseUnixLine(std::string_view line, int this_year)
{
    auto words = Words(line, 12);
    if (words.size() < 8)
        return std::nullopt;
    std::string_view mode = words[0].second;
    if (mode.size() < 10 || std::string_view("-dlcbps").find(mode[0]) == std::string_view::npos)
        return std::nullopt;
    // The month follows the size; owner and group may be one word or two.
    size_t month_at = 0;
    // The limits leave room for a day and a time or year after the month. The word before must be
    // a number, which keeps an owner or group called "may" from being taken for the month: in "u
    // may 10 Jan 01 12:00", "may" follows "u" and is passed over, while "Jan" follows 10.
    for (size_t i = 3; i + 3 < words.size() + 1 && i < words.size(); ++i) {
        uint64_t ignored;
        if (MonthOf(words[i].second) && Number(words[i - 1].second, ignored) && i + 2 < words.size()) {
            month_at = i;
            break;
        }
    }
    if (!month_at)
        return std::nullopt;
    FtpEntry entry;
    if (!Number(words[month_at - 1].second, entry.size))
        return std::nullopt;
    int month = MonthOf(words[month_at].second);
    int day = 0;
    if (!Number(words[month_at + 1].second, day))
        return std::nullopt;
    std::string_view when = words[month_at + 2].second;
    int year = this_year, hour = 0, minute = 0;
    // A colon means a time of day in `this_year`; without one the word is the year and the time
    // stays midnight. "12:30" gives hour 12 and minute 30, "2023" gives that year at 00:00.
    if (size_t colon = when.find(':'); colon != std::string_view::npos) {
        if (!Number(when.substr(0, colon), hour) || !Number(when.substr(colon + 1), minute))
            return std::nullopt;
    } else if (!Number(when, year)) {
        return std::nullopt;
    }
    // The name begins exactly one space after the time or year, so further leading spaces belong
    // to it. Taking it from the line rather than from the words also keeps spaces inside it.
    size_t name_at = words[month_at + 2].first + when.size();
    if (name_at >= line.size() || line[name_at] != ' ')
        return std::nullopt;
    std::string_view name = line.substr(name_at + 1);
    // A symbolic link is listed as "name -> target", and only the part before the first arrow is
    // kept. The entry is not marked as a directory, whatever the target is.
    if (mode[0] == 'l') {
        if (size_t arrow = name.find(" -> "); arrow != std::string_view::npos)
            name = name.substr(0, arrow);
    }
    entry.name = std::string(name);
    entry.directory = mode[0] == 'd';
    // A date out of range leaves the time at 0, the value for unknown, and does not refuse the
    // line.
    entry.write_time = FileTime(year, month, day, hour, minute, 0).value_or(0);
    return entry;
}

// Three words suffice, the date, the time and then "<DIR>" or a size; whatever follows the third
// is the name.
std::optional<FtpEntry> ParseDosLine(std::string_view line)
{
    auto words = Words(line, 3);
    if (words.size() < 3)
        return std::nullopt;
    std::string_view date = words[0].second, time = words[1].second, kind = words[2].second;
    int month, day, year, hour, minute;
    if (date.size() < 8 || date[2] != '-' || date[5] != '-' || !Number(date.substr(0, 2), month)
        || !Number(date.substr(3, 2), day) || !Number(date.substr(6), year))
        return std::nullopt;
    // Two-digit years turn at 70: 24 becomes 2024, 70 becomes 1970 and 99 becomes 1999. A year of
    // 100 or more, as in "01-01-2024", is kept as written.
    if (year < 70)
        year += 2000;
    else if (year < 100)
        year += 1900;
    if (time.size() != 7 || time[2] != ':' || !Number(time.substr(0, 2), hour) || !Number(time.substr(3, 2), minute))
        return std::nullopt;
    std::string_view half = time.substr(5);
    if (half != "AM" && half != "PM")
        return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon is added: 12AM gives 0, 12PM gives 12 and
    // 01PM gives 13.
    hour = hour % 12 + (half == "PM" ? 12 : 0);
    FtpEntry entry;
    if (kind == "<DIR>")
        entry.directory = true;
    else if (!Number(kind, entry.size))
        return std::nullopt;
    size_t name_at = words[2].first + kind.size();
    // Unlike in the Unix form, all spaces before the name count as column padding. A line with
    // nothing after them is refused.
    while (name_at < line.size() && line[name_at] == ' ')
        ++name_at;
    if (name_at >= line.size())
        return std::nullopt;
    entry.name = std::string(line.substr(name_at));
    entry.write_time = FileTime(year, month, day, hour, minute, 0).value_or(0);
    return entry;
}

} // namespace

// Call it for successive lines until it returns something other than NeedMore. The state is not
// reset after that, so each reply needs its own assembler.
ReplyAssembler::Status ReplyAssembler::AddLine(std::string_view line)
{
    // The limits are checked before the line is stored, with 2 bytes counted for the CR LF added
    // below, so the text never grows past kMaxReplyBytes.
    if (line.size() > kMaxReplyLine || ++m_lines > kMaxReplyLines
        || m_reply.text.size() + line.size() + 2 > kMaxReplyBytes)
        return Status::Malformed;
    if (line.find('\0') != std::string_view::npos)
        return Status::Malformed;
    auto code = CodeOf(line);
    // The first line fixes the code for the whole reply, and a '-' after it announces more lines.
    // Later lines need no code of their own.
    if (m_lines == 1) {
        if (!code || *code < 100 || *code > 599)
            return Status::Malformed;
        m_reply.code = *code;
        m_multi = line.size() > 3 && line[3] == '-';
    }
    m_reply.text.append(line);
    m_reply.text += "\r\n";
    if (!m_multi)
        return Status::Done;
    // Only the same code followed by a space or by nothing ends a multi-line reply. After
    // "211-Features", the lines " MLST" and "211-more" are text, and "211 End" finishes it.
    if (m_lines > 1 && code == m_reply.code && (line.size() == 3 || line[3] == ' '))
        return Status::Done;
    return Status::NeedMore;
}

// `reply` is filled whatever the status, so after NeedMore or Malformed it holds the lines
// gathered so far.
ReplyAssembler::Status ParseReply(std::string_view bytes, FtpReply& reply)
{
    ReplyAssembler assembler;
    auto status = ReplyAssembler::Status::NeedMore;
    while (status == ReplyAssembler::Status::NeedMore) {
        size_t end = bytes.find('\n');
        // A last line without '\n' is not handed over, because more of it may still come; the
        // result is then NeedMore.
        if (end == std::string_view::npos)
            break;
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        status = assembler.AddLine(line);
        bytes.remove_prefix(end + 1);
    }
    reply = assembler.reply();
    return status;
}

std::vector<std::string> ParseFeatures(std::string_view text)
{
    std::vector<std::string> features;
    auto lines = Lines(text);
    // Starting at 1 passes the opening line, so a single-line reply yields no features. From "
    // mlst type*;size*;" only "MLST" is kept.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line[0] != ' ')
            continue; // the first and the last line carry the code
        auto words = Words(line, 1);
        if (words.empty())
            continue;
        std::string feature;
        for (char c : words[0].second)
            feature += char(std::toupper((unsigned char)c));
        features.push_back(feature);
    }
    return features;
}

// Reads from the first quote to the next one that is not doubled: the text 257 "/a ""b"" c" gives
// /a "b" c. An empty pair of quotes gives an empty string, not a failure.
std::optional<std::string> ParseQuotedPath(std::string_view text)
{
    size_t open = text.find('"');
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string path;
    for (size_t i = open + 1; i < text.size(); ++i) {
        // The closing quote must be on the same line; otherwise a quote from a later line of the
        // reply could end the path.
        if (text[i] == '\r' || text[i] == '\n')
            return std::nullopt;
        if (text[i] != '"') {
            path += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '"') {
            path += '"';
            ++i;
            continue;
        }
        return path;
    }
    return std::nullopt;
}

// For "(|||50000|)" the delimiter is '|', the port starts four characters after the bracket, and
// the next '|' followed by ')' ends it.
std::optional<uint16_t> ParseEpsvPort(std::string_view text)
{
    size_t open = text.find('(');
    if (open == std::string_view::npos || open + 4 >= text.size())
        return std::nullopt;
    char delimiter = text[open + 1];
    // Any visible character may be the delimiter except a digit, which could not be told from the
    // port.
    if (delimiter < 33 || delimiter > 126 || IsDigit(delimiter) || text[open + 2] != delimiter
        || text[open + 3] != delimiter)
        return std::nullopt;
    size_t end = text.find(delimiter, open + 4);
    if (end == std::string_view::npos || end + 1 >= text.size() || text[end + 1] != ')')
        return std::nullopt;
    unsigned port = 0;
    // The port is read into a wider type first, so 70000 is seen and refused instead of wrapping
    // to a smaller number.
    if (!Number(text.substr(open + 4, end - open - 4), port) || port == 0 || port > 65535)
        return std::nullopt;
    return uint16_t(port);
}

std::optional<uint16_t> ParsePasvPort(std::string_view text)
{
    if (text.size() < 4)
        return std::nullopt;
    // The six numbers follow the code, in brackets or not.
    size_t at = 4;
    while (at < text.size() && !IsDigit(text[at]))
        ++at;
    unsigned numbers[6];
    for (int i = 0; i < 6; ++i) {
        size_t end = at;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        // A missing number gives an empty text here, which Number refuses, so a reply without
        // digits or with ",," fails.
        if (!Number(text.substr(at, end - at), numbers[i]) || numbers[i] > 255)
            return std::nullopt;
        if (i < 5) {
            if (end >= text.size() || text[end] != ',')
                return std::nullopt;
            at = end + 1;
        }
    }
    // The last two numbers are the high and low byte of the port: 195,80 gives 195 * 256 + 80 =
    // 50000.
    unsigned port = numbers[4] * 256 + numbers[5];
    if (port == 0)
        return std::nullopt;
    return uint16_t(port);
}

std::optional<std::vector<FtpEntry>> ParseMlsd(std::string_view data)
{
    if (data.size() > kMaxListingBytes)
        return std::nullopt;
    std::vector<FtpEntry> entries;
    for (std::string_view line : Lines(data)) {
        if (line.empty())
            continue;
        size_t space = line.find(' ');
        // The facts end with ';' right before the first space, and everything after that space is
        // the name, including any further spaces.
        if (space == std::string_view::npos || space == 0 || line[space - 1] != ';')
            return std::nullopt;
        std::string_view facts = line.substr(0, space);
        std::string_view name = line.substr(space + 1);
        FtpEntry entry;
        std::string type;
        while (!facts.empty()) {
            size_t end = facts.find(';');
            std::string_view fact = facts.substr(0, end);
            // Each pass removes one fact with its ';', so the loop ends once the last is taken. An
            // empty fact, as in ";;", has no '=' and refuses the listing.
            facts.remove_prefix(end == std::string_view::npos ? facts.size() : end + 1);
            size_t equals = fact.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return std::nullopt;
            std::string key;
            for (char c : fact.substr(0, equals))
                key += char(std::tolower((unsigned char)c));
            std::string_view value = fact.substr(equals + 1);
            if (key == "type") {
                for (char c : value)
                    type += char(std::tolower((unsigned char)c));
            } else if (key == "size") {
                if (!Number(value, entry.size))
                    return std::nullopt;
            } else if (key == "modify") {
                int year, month, day, hour, minute, second;
                // Only the first 14 digits are read, so a fraction after the seconds, as in
                // "20240101120000.123", is ignored.
                if (value.size() < 14 || !Number(value.substr(0, 4), year) || !Number(value.substr(4, 2), month)
                    || !Number(value.substr(6, 2), day) || !Number(value.substr(8, 2), hour)
                    || !Number(value.substr(10, 2), minute) || !Number(value.substr(12, 2), second))
                    return std::nullopt;
                entry.write_time = FileTime(year, month, day, hour, minute, second).value_or(0);
            }
        }
        // This comes before the name is checked, because the entry for the parent or the folder
        // itself may be named by a path with '/', which UsableName refuses.
        if (type == "cdir" || type == "pdir")
            continue;
        if (!UsableName(name))
            return std::nullopt;
        entry.name = std::string(name);
        entry.directory = type == "dir";
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<FtpEntry>> ParseList(std::string_view data, int this_year)
{
    if (data.size() > kMaxListingBytes)
        return std::nullopt;
    std::vector<FtpEntry> entries;
    for (std::string_view line : Lines(data)) {
        if (line.empty() || line.starts_with("total "))
            continue;
        // The first character picks the format: DOS lines begin with the digits of a date, Unix
        // lines with a file type letter or '-'.
        std::optional<FtpEntry> entry = IsDigit(line[0]) ? ParseDosLine(line) : ParseUnixLine(line, this_year);
        if (!entry || !UsableName(entry->name))
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace lintavo::net
