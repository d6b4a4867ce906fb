// Reading the stored dock bar layout.
#include "uiext/DockLayoutText.h"

namespace {

constexpr long kMaxMagnitude = 1000000;

bool ReadNumber(const std::string& text, size_t& pos, int& value)
{
    SkipDockBlanks(text, pos);
    size_t at = pos;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    long v = 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        v = v * 10 + (text[at++] - '0');
        if (v > kMaxMagnitude)
            return false;
        ++digits;
    }
    if (!digits)
        return false;
    value = int(negative ? -v : v);
    pos = at;
    return true;
}

bool Expect(const std::string& text, size_t& pos, const char* what)
{
    SkipDockBlanks(text, pos);
    size_t n = std::char_traits<char>::length(what);
    if (text.compare(pos, n, what) != 0)
        return false;
    pos += n;
    return true;
}

// The rectangle's size may not be negative.
bool SizesValid(const int* sizes)
{
    return sizes[0] >= 0 && sizes[1] >= 0;
}

std::unique_ptr<DockRecord> Parse(const std::string& text, size_t& pos, int depth)
{
    if (depth > kMaxDockDepth)
        return nullptr;
    size_t at = pos;
    SkipDockBlanks(text, at);
    if (at + 2 > text.size() || text[at + 1] != '(')
        return nullptr;
    auto record = std::make_unique<DockRecord>();
    record->type = text[at];
    at += 2;
    if (record->type == 'P') {
        for (int& v : record->values)
            if (!ReadNumber(text, at, v))
                return nullptr;
        if (!SizesValid(record->values + 4) || !Expect(text, at, ")"))
            return nullptr;
    } else if (record->type == 'S') {
        for (int i = 0; i < 5; ++i)
            if (!ReadNumber(text, at, record->values[i]))
                return nullptr;
        if (!SizesValid(record->values + 3) || !Expect(text, at, "{"))
            return nullptr;
        record->first = Parse(text, at, depth + 1);
        if (!record->first)
            return nullptr;
        record->second = Parse(text, at, depth + 1);
        if (!record->second || !Expect(text, at, "})"))
            return nullptr;
    } else {
        return nullptr;
    }
    pos = at;
    return record;
}

} // namespace

std::unique_ptr<DockRecord> ParseDockRecord(const std::string& text, size_t& pos)
{
    if (text.size() > kMaxDockText)
        return nullptr;
    return Parse(text, pos, 0);
}

bool ParseFlatDockRecord(const std::string& text, size_t& pos, int values[6])
{
    if (text.size() > kMaxDockText)
        return false;
    size_t at = pos;
    SkipDockBlanks(text, at);
    if (at >= text.size() || text[at] != '(')
        return false;
    ++at;
    for (int i = 0; i < 6; ++i)
        if (!ReadNumber(text, at, values[i]))
            return false;
    if (!SizesValid(values + 4) || !Expect(text, at, ")"))
        return false;
    pos = at;
    return true;
}
