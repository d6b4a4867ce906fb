// The text of a private profile file as lines, with the lookups and edits
// of the profile functions (internal; the fuzz target reads through it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo::win32 {

class ProfileText {
public:
    // Any bytes are accepted: lines end at LF (a CR before it is dropped);
    // the count of lines is bounded by the bytes given.
    explicit ProfileText(std::string_view text);

    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The value as read: blanks trimmed and one pair of quotes removed.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    // The lines joined with CR LF, the last one ended too.
    std::string Text() const;

private:
    struct Line {
        std::string text;
    };
    // The section a line opens ("[name]", blanks trimmed), if it opens one.
    static std::optional<std::string_view> SectionOf(std::string_view line);
    // The key of an entry line ("key = value"), if it is one.
    static std::optional<std::string_view> KeyOf(std::string_view line);
    // [first, end) of the lines after the section's header line; first is
    // npos when the section is missing.
    std::pair<size_t, size_t> FindSection(std::string_view section) const;
    size_t FindKey(std::pair<size_t, size_t> range, std::string_view key) const;

    std::vector<Line> m_lines;
};

} // namespace lintavo::win32
