// The registry's tree and its text form (internal).
//
// The text form, one line each:
//
//     Lintavo settings 1
//     [Software\Quorvane\Ravlo\Settings]
//     "Fps"=dword:0000000f
//     "TempFolderPath"="/home/user/tmp"
//     "UserImages"=hex:01,02,ff
//     @="the key's default value"
//     end
//
// A key line gives the key's full path from the hive, its names joined by
// '\'; in a name every byte below 0x20, 0x7F, '%', ']' and '\' is written
// as %XX.
// "[]" is the hive itself. A value line is the value's name in quotes (@ for
// the default value) and its data: a string in quotes, "dword:" and eight hex
// digits, or "hex:" (REG_BINARY) or "hex(T):" (type T in hex) and the bytes.
// In quotes, '\' escapes '\', '"', n, r, t and xHH. The closing "end" line
// tells a whole file from one cut short.
#pragma once

#include <win32/base.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo::win32 {

inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxKeyDepth = 512;

struct RegValue {
    std::string name;
    DWORD type { 0 };
    std::vector<BYTE> data;
};

class RegKey {
public:
    explicit RegKey(std::string name = {})
        : m_name(std::move(name))
    {
    }

    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<RegKey>>& subkeys() const { return m_subkeys; }
    const std::vector<RegValue>& values() const { return m_values; }

    // Names compare without regard to ASCII case; subkeys are kept in that
    // order, values in the order they were made.
    RegKey* FindSubkey(std::string_view name) const;
    RegKey* AddSubkey(std::string_view name); // the existing one if there is one
    bool RemoveSubkey(std::string_view name);
    const RegValue* FindValue(std::string_view name) const;
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

private:
    std::string m_name;
    std::vector<std::unique_ptr<RegKey>> m_subkeys;
    std::vector<RegValue> m_values;
};

bool NamesEqual(std::string_view a, std::string_view b);

// Parses the text form into `root` (which starts empty). On failure the
// answer says where and why ("line 3: a value before any key").
std::optional<std::string> ParseRegistryText(std::string_view text, RegKey& root);
std::string FormatRegistryText(const RegKey& root);

} // namespace lintavo::win32
