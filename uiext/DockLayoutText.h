// The text of a stored dock bar layout, read without touching any window:
// a pane record "P( id visible left top width height)", a splitter record
// "S( vertical left top width height {first second})" and a flat record
// "( id visible left top width height)". The reader takes decimal numbers
// of at most 1000000 in size, nests splitters at most kMaxDockDepth deep and
// reads nothing from a text longer than kMaxDockText.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

inline constexpr int kMaxDockDepth = 32;
inline constexpr size_t kMaxDockText = 65536;

struct DockRecord {
    char type = 0; // 'P' or 'S'
    // P: id, visible, left, top, width, height; S: vertical, left, top,
    // width, height.
    int values[6] {};
    std::unique_ptr<DockRecord> first, second;
};

// One record from `pos` on (leading blanks skipped); `pos` moves past it.
// Null, with `pos` unchanged, for a damaged or too deeply nested record.
std::unique_ptr<DockRecord> ParseDockRecord(const std::string& text, size_t& pos);

// One flat record from `pos` on; false, with `pos` unchanged, when it does
// not parse.
bool ParseFlatDockRecord(const std::string& text, size_t& pos, int values[6]);

inline void SkipDockBlanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}
