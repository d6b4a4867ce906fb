// The registry tree and its text form.
#include "registry_store.h"

#include "hex.h"

#include <win32/registry.h>

#include <algorithm>
#include <cstdio>

namespace lintavo::win32 {
namespace {

// Keeps a tree of named keys, each holding typed byte values, and turns it into line-based text
// and back. Parsing goes line by line: a key line walks or creates the path with AddSubkey and
// makes that key current, and the value lines after it are decoded by ParseData and stored there
// with SetValue. Formatting recurses from the root and picks for each value the plainest form that
// ParseData can turn back into the same type and bytes. Both directions share the header, the
// trailer and the escape rules, so a change to one side needs its match on the other. Name lookup
// ignores ASCII case throughout, and subkeys stay sorted by that folded order because the binary
// searches depend on it.
constexpr std::string_view kHeader = "Lintavo settings 1";
constexpr std::string_view kTrailer = "end";
constexpr char kHex[] = "0123456789abcdef";

// Folds A to Z only and leaves bytes from 0x80 up alone, so the result doesn't depend on the
// locale and UTF-8 sequences are compared byte for byte.
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The sort order of a key's subkeys. It must agree with NamesEqual: two names are equal there
// exactly when neither is less here, which lets a lower_bound search also serve as the duplicate
// check.
bool NameLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

// Callers take a negative answer to mean "not a hex digit", and they use -1 themselves for a
// position past the end of the input.
int HexDigit(char c)
{
    return HexDigitValue(c);
}

// Takes an unsigned char so that the shift gives an index from 0 to 15. A negative char would
// index outside kHex.
void AppendHexByte(std::string& out, unsigned char byte)
{
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// Keeps a value on one line: the parser splits at line feeds before it looks at quotes, so a raw
// one would cut the value in two. Other control bytes become \x and two digits, 0x0B giving \x0b.
// Bytes from 0x80 up are copied unchanged.
std::string QuoteText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                AppendHexByte(out, byte);
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Key names use % escapes rather than the quoted form because a backslash separates names in a
// path. A key named A\B is written A%5cB and so stays one name. The % sign itself is escaped so
// that a literal one isn't read back as an escape.
std::string EscapeKeyName(std::string_view name)
{
    std::string out;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || c == ']' || c == '\\') {
            out += '%';
            AppendHexByte(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

// Reads a quoted text at the start of `rest`, leaving `rest` after it.
std::optional<std::string> TakeQuoted(std::string_view& rest, std::string& error)
{
    if (rest.empty() || rest[0] != '"') {
        error = "a quoted text was expected";
        return std::nullopt;
    }
    std::string text;
    size_t i = 1;
    for (;;) {
        if (i >= rest.size()) {
            error = "a quoted text has no end";
            return std::nullopt;
        }
        char c = rest[i++];
        if (c == '"')
            break;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (i >= rest.size()) {
            error = "a quoted text has no end";
            return std::nullopt;
        }
        char escaped = rest[i++];
        switch (escaped) {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        // A digit position past the end counts as -1, so a text cut off inside the escape fails
        // here instead of reading out of range.
        case 'x': {
            int high = i < rest.size() ? HexDigit(rest[i]) : -1;
            int low = i + 1 < rest.size() ? HexDigit(rest[i + 1]) : -1;
            if (high < 0 || low < 0) {
                error = "a \\x escape needs two hex digits";
                return std::nullopt;
            }
            text += char(high * 16 + low);
            i += 2;
            break;
        }
        default:
            error = "an unknown escape in a quoted text";
            return std::nullopt;
        }
    }
    // `rest` moves only on success, past the closing quote; after a failure it still holds the
    // whole input.
    rest.remove_prefix(i);
    return text;
}

// Splits at backslashes first and decodes % escapes afterwards, so an escaped backslash never
// separates names: A%5CB\C gives the two names A\B and C. An empty path is the root and gives no
// names. On failure `names` may hold the parts read so far.
bool ParseKeyPath(std::string_view path, std::vector<std::string>& names, std::string& error)
{
    names.clear();
    if (path.empty())
        return true;
    size_t start = 0;
    for (;;) {
        size_t end = path.find('\\', start);
        std::string_view part
            = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string name;
        for (size_t i = 0; i < part.size(); ++i) {
            if (part[i] != '%') {
                name += part[i];
                continue;
            }
            int high = i + 1 < part.size() ? HexDigit(part[i + 1]) : -1;
            int low = i + 2 < part.size() ? HexDigit(part[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "a % in a key name needs two hex digits";
                return false;
            }
            name += char(high * 16 + low);
            i += 2;
        }
        // The length is that of the decoded name, so an escape counts as one byte. The empty check
        // also rejects a leading, trailing or doubled backslash.
        if (name.empty() || name.size() > kMaxKeyNameLength) {
            error = "a key name is empty or too long";
            return false;
        }
        names.push_back(std::move(name));
        // Checked after the push, so 512 names pass and the 513th fails. This also bounds how deep
        // FormatKey recurses on a tree built from parsed text.
        if (names.size() > kMaxKeyDepth) {
            error = "keys are nested too deeply";
            return false;
        }
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// Reads groups of two digits and a comma, three characters a step. For "01,02" the second group
// starts at 3, and 3 + 2 equals the size, which ends the list. An empty list is a valid value of
// no bytes, while a trailing comma fails because a byte must follow it.
bool ParseBytes(std::string_view list, std::vector<BYTE>& bytes, std::string& error)
{
    bytes.clear();
    if (list.empty())
        return true;
    for (size_t i = 0;; i += 3) {
        int high = i < list.size() ? HexDigit(list[i]) : -1;
        int low = i + 1 < list.size() ? HexDigit(list[i + 1]) : -1;
        if (high < 0 || low < 0) {
            error = "a byte needs two hex digits";
            return false;
        }
        bytes.push_back(BYTE(high * 16 + low));
        if (i + 2 == list.size())
            return true;
        // This index is in range: the low digit at i + 1 was found, and i + 2 isn't the size.
        if (list[i + 2] != ',') {
            error = "bytes are separated by commas";
            return false;
        }
    }
}

// The start of the text selects the form. `type` and `data` may already be changed when this
// fails, so callers should use them only after success.
bool ParseData(std::string_view text, DWORD& type, std::vector<BYTE>& data, std::string& error)
{
    if (!text.empty() && text[0] == '"') {
        std::string_view rest = text;
        auto value = TakeQuoted(rest, error);
        if (!value)
            return false;
        if (!rest.empty()) {
            error = "text follows a string value";
            return false;
        }
        // Can come only from an escape such as \x00 or a raw zero byte in the input. FormatKey
        // writes strings holding a zero byte in the typed hex form, which accepts them.
        if (value->find('\0') != std::string::npos) {
            error = "a string value holds a zero byte";
            return false;
        }
        type = REG_SZ;
        // The bytes are stored exactly as quoted, with no terminating zero added.
        data.assign(value->begin(), value->end());
        return true;
    }
    if (text.starts_with("dword:")) {
        std::string_view digits = text.substr(6);
        if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; })) {
            error = "a dword needs eight hex digits";
            return false;
        }
        DWORD value = 0;
        for (char c : digits)
            value = value * 16 + DWORD(HexDigit(c));
        type = REG_DWORD;
        // Lowest byte first, as FormatKey reads it back: 0000000f becomes 0f 00 00 00.
        data = { BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24) };
        return true;
    }
    if (text.starts_with("hex:")) {
        type = REG_BINARY;
        return ParseBytes(text.substr(4), data, error);
    }
    if (text.starts_with("hex(")) {
        size_t close = text.find("):");
        // Without a closing "):" the digits come out empty and the check below fails, so `close`
        // is a real position by the time the bytes are read. The limit of eight digits keeps the
        // type within 32 bits.
        std::string_view digits = text.substr(4, close == std::string_view::npos ? 0 : close - 4);
        if (digits.empty() || digits.size() > 8
            || !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; })) {
            error = "a typed value needs its type in hex";
            return false;
        }
        type = 0;
        for (char c : digits)
            type = type * 16 + DWORD(HexDigit(c));
        return ParseBytes(text.substr(close + 2), data, error);
    }
    error = "a value's data has an unknown form";
    return false;
}

// Writes a key, then its subkeys depth first. `path` is already escaped and is empty for the root.
void FormatKey(const RegKey& key, const std::string& path, bool is_root, std::string& out)
{
    // The root gets its "[]" line only when it has values. Other keys are written even when empty,
    // since their line is the only record that they exist.
    if (!is_root || !key.values().empty()) {
        out += "\n[" + path + "]\n";
        for (const RegValue& value : key.values()) {
            out += value.name.empty() ? std::string("@") : QuoteText(value.name);
            out += '=';
            // A zero byte sends a string to the hex form, because the quoted form refuses one when
            // parsed.
            bool plain_text = std::find(value.data.begin(), value.data.end(), BYTE(0)) == value.data.end();
            if (value.type == REG_SZ && plain_text) {
                out += QuoteText(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                char digits[16];
                // Each byte is widened to DWORD before shifting; as a plain int, a top byte of
                // 0x80 or more would be shifted into the sign bit.
                DWORD number = DWORD(value.data[0]) | DWORD(value.data[1]) << 8 | DWORD(value.data[2]) << 16
                    | DWORD(value.data[3]) << 24;
                std::snprintf(digits, sizeof digits, "dword:%08x", number);
                out += digits;
            } else {
                if (value.type == REG_BINARY) {
                    out += "hex:";
                } else {
                    char prefix[24];
                    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
                    out += prefix;
                }
                for (size_t i = 0; i < value.data.size(); ++i) {
                    if (i)
                        out += ',';
                    AppendHexByte(out, value.data[i]);
                }
            }
            out += '\n';
        }
    }
    // Children of the root start their path without a leading backslash, which ParseKeyPath would
    // read as an empty name. Subkeys come out in folded name order, whatever order they were added
    // in.
    for (const auto& subkey : key.subkeys())
        FormatKey(*subkey, is_root ? EscapeKeyName(subkey->name()) : path + "\\" + EscapeKeyName(subkey->name()), false,
                  out);
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

// The binary search gives the first subkey not less than `name`, which may be a different key, so
// equality is checked before it is returned.
RegKey* RegKey::FindSubkey(std::string_view name) const
{
    auto at = std::lower_bound(
        m_subkeys.begin(), m_subkeys.end(), name,
        [](const std::unique_ptr<RegKey>& key, std::string_view wanted) { return NameLess(key->name(), wanted); });
    return at != m_subkeys.end() && NamesEqual((*at)->name(), name) ? at->get() : nullptr;
}

// Inserting at the search position keeps the order that later searches need. An existing key keeps
// its first spelling: adding "software" after "Software" returns the old key. Subkeys are held by
// pointer, so a RegKey* stays valid when siblings are inserted.
RegKey* RegKey::AddSubkey(std::string_view name)
{
    auto at = std::lower_bound(
        m_subkeys.begin(), m_subkeys.end(), name,
        [](const std::unique_ptr<RegKey>& key, std::string_view wanted) { return NameLess(key->name(), wanted); });
    if (at != m_subkeys.end() && NamesEqual((*at)->name(), name))
        return at->get();
    return m_subkeys.insert(at, std::make_unique<RegKey>(std::string(name)))->get();
}

// Destroys the whole subtree, so pointers to the key or anything below it become invalid. Erasing
// leaves the others in order.
bool RegKey::RemoveSubkey(std::string_view name)
{
    auto at = std::find_if(m_subkeys.begin(), m_subkeys.end(),
                           [&](const std::unique_ptr<RegKey>& key) { return NamesEqual(key->name(), name); });
    if (at == m_subkeys.end())
        return false;
    m_subkeys.erase(at);
    return true;
}

// Searches linearly, since values stay in creation order. The pointer refers into the vector, so
// adding or removing a value of this key can invalidate it.
const RegValue* RegKey::FindValue(std::string_view name) const
{
    auto at = std::find_if(m_values.begin(), m_values.end(),
                           [&](const RegValue& value) { return NamesEqual(value.name, name); });
    return at == m_values.end() ? nullptr : &*at;
}

// A replaced value keeps its position and the spelling of its name; only type and data change.
void RegKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    auto at = std::find_if(m_values.begin(), m_values.end(),
                           [&](const RegValue& value) { return NamesEqual(value.name, name); });
    if (at == m_values.end()) {
        m_values.push_back({ std::string(name), type, std::move(data) });
        return;
    }
    at->type = type;
    at->data = std::move(data);
}

bool RegKey::RemoveValue(std::string_view name)
{
    auto at = std::find_if(m_values.begin(), m_values.end(),
                           [&](const RegValue& value) { return NamesEqual(value.name, name); });
    if (at == m_values.end())
        return false;
    m_values.erase(at);
    return true;
}

// Fills `root` as it reads, so after a failure the keys and values from earlier lines are still in
// it. A caller that needs all or nothing should parse into a fresh tree.
std::optional<std::string> ParseRegistryText(std::string_view text, RegKey& root)
{
    size_t line_number = 0;
    RegKey* current = nullptr;
    bool header_seen = false, trailer_seen = false;
    std::vector<std::string> names;
    std::string error;
    auto fail = [&](std::string_view why) { return "line " + std::to_string(line_number) + ": " + std::string(why); };

    while (!text.empty()) {
        // Each line must end with a line feed, the last one included, so a text cut in the middle
        // of "end" or just after it is refused.
        size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return fail("the last line has no end (the file was cut short)");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The header must be the very first line: blank lines and ; lines are skipped only after
        // it, and they are also allowed after the trailer.
        if (!header_seen) {
            if (line != kHeader)
                return fail("this is not a settings file of this version");
            header_seen = true;
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (trailer_seen)
            return fail("text after the end line");
        if (line == kTrailer) {
            trailer_seen = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 2)
                return fail("a key line must end with ]");
            if (!ParseKeyPath(line.substr(1, line.size() - 2), names, error))
                return fail(error);
            // Each path starts again from the root and creates missing parents, so key lines may
            // come in any order. A repeated key line continues the existing key, and "[]" selects
            // the root itself.
            current = &root;
            for (const std::string& name : names)
                current = current->AddSubkey(name);
            continue;
        }
        if (!current)
            return fail("a value before any key");
        std::string name;
        // Leaves `name` empty, which is how the default value is stored. An empty quoted name is
        // refused below, so @ is its only spelling.
        if (line[0] == '@') {
            line.remove_prefix(1);
        } else {
            auto quoted = TakeQuoted(line, error);
            if (!quoted)
                return fail(error);
            if (quoted->empty() || quoted->size() > kMaxValueNameLength)
                return fail("a value name is empty or too long");
            name = std::move(*quoted);
        }
        if (line.empty() || line[0] != '=')
            return fail("a value name must be followed by =");
        line.remove_prefix(1);
        DWORD type = 0;
        std::vector<BYTE> data;
        if (!ParseData(line, type, data, error))
            return fail(error);
        // SetValue would silently replace the earlier value. The test ignores case and spans
        // repeated key lines, so "Fps" and "FPS" clash even in two sections of the same key.
        if (current->FindValue(name))
            return fail("a value appears twice in one key");
        current->SetValue(name, type, std::move(data));
    }
    if (!header_seen)
        return std::string("the file is empty");
    if (!trailer_seen)
        return fail("the end line is missing (the file was cut short)");
    return std::nullopt;
}

// An empty tree still gives the header, a blank line and the trailer, which parses back to an
// empty tree.
std::string FormatRegistryText(const RegKey& root)
{
    std::string out(kHeader);
    out += '\n';
    FormatKey(root, "", true, out);
    out += '\n';
    out += kTrailer;
    out += '\n';
    return out;
}

} // namespace lintavo::win32
