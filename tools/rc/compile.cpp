// The statements of a resource script, turned into resources in the binary
// layouts that the Windows loaders read: DLGTEMPLATE and DLGTEMPLATEEX with
// their items, the MENUITEMTEMPLATE and MENUEX templates, ACCEL tables,
// string tables of 16 counted UTF-16 strings a block, icon and cursor groups,
// and the framework's tool bar resources.
#include "tools/rc/rc.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace rc {

// Decodes UTF-8 strictly and encodes it again as UTF-16; empty text gives an empty string.
// Malformed input throws an Error at `where`, so a caller never gets half-converted text. The
// bytes E2 82 AC, for example, give the single unit 0x20AC.
std::u16string utf16(const std::string& s, const std::string& where)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        // The high bits of the lead byte give the sequence length n, and its low bits start the
        // code point. A continuation byte in this place, or a byte from F8 upwards, fits no
        // pattern and is refused.
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            throw Error(where, "text is not valid UTF-8");
        }
        // This has to come before the loop, which reads the n - 1 bytes after the lead byte
        // without a check of its own.
        if (i + n > s.size())
            throw Error(where, "text is not valid UTF-8");
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                throw Error(where, "text is not valid UTF-8");
            cp = (cp << 6) | (d & 0x3F);
        }
        // Indexed by n, the smallest code point that needs n bytes. It refuses overlong forms: C0
        // 80 decodes to 0, but two bytes are for 0x80 and above. Surrogate halves and values above
        // 0x10FFFF fail in the same test.
        static const uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw Error(where, "text is not valid UTF-8");
        if (cp >= 0x10000) {
            // Two units are needed here. 0x1F600 less 0x10000 is 0xF600; the upper ten bits, 0x3D,
            // give 0xD83D and the lower ten, 0x200, give 0xDE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += n;
    }
    return out;
}

namespace {

// Windows fixes these numbers and they go into the resources unchanged. The images of icons and
// cursors (3 and 1) have types apart from the groups that list them (14 and 12).
constexpr uint16_t kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5, kRtString = 6,
                   kRtAccelerator = 9, kRtRcdata = 10, kRtGroupCursor = 12, kRtGroupIcon = 14, kRtHtml = 23,
                   kRtManifest = 24, kRtDlginit = 240, kRtToolbar = 241;

// WS_CAPTION contains the WS_BORDER bit, so a caption added to the default dialog style sets just
// one more bit, 0x00400000.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_CAPTION = 0x00C00000,
                   WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                   DS_SETFONT = 0x40, DS_FIXEDSYS = 0x8;

// The flags of a plain MENU item share one 16-bit word. MF_POPUP and MF_END are no script options:
// write_menu() sets them from the item's kind and place.
constexpr uint16_t MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10, MF_MENUBARBREAK = 0x20,
                   MF_MENUBREAK = 0x40, MF_END = 0x80, MF_HELP = 0x4000;
// Used for MENUEX. In a plain MENU a separator is an item with no flags, id 0 and empty text.
constexpr uint32_t MFT_SEPARATOR = 0x800;

// The flag word of an accelerator has one more bit, 0x80 for the last entry, which accelerators()
// adds when it writes the table.
constexpr uint16_t FVIRTKEY = 0x1, FNOINVERT = 0x2, FSHIFT = 0x4, FCONTROL = 0x8, FALT = 0x10;

// Little-endian bytes of a template.
struct Bytes {
    std::vector<uint8_t> b;
    void u8(uint32_t v) { b.push_back(uint8_t(v)); }
    // Keeps the low 16 bits, so negative coordinates come out in two's complement: -5 arrives as
    // 0xFFFFFFFB and is written as FB FF.
    void u16(uint32_t v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Ends the text with a zero unit, so empty text is 00 00. String tables hold counted strings
    // and therefore write their units themselves.
    void text(const std::u16string& s)
    {
        for (char16_t c : s)
            u16(c);
        u16(0);
    }
    // The unit 0xFFFF announces a number; otherwise the name follows as zero-terminated text. The
    // reader tells the two apart by that first unit.
    void id(const Id& id)
    {
        if (id.numeric) {
            u16(0xFFFF);
            u16(id.number);
        } else {
            text(utf16(id.name, ""));
        }
    }
    // Pads relative to the start of this buffer, so a template has to be built from its first byte
    // in a Bytes of its own. A size of 30 grows to 32; a multiple of 4 stays as it is.
    void align4()
    {
        while (b.size() % 4)
            u8(0);
    }
    void append(const std::vector<uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); }
};

// Changes ASCII letters alone and ignores the locale, so the bytes of longer UTF-8 sequences pass
// through intact.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Little-endian and without a bounds check: the caller must know that at + 1 lies inside d. The
// same holds for read32() and at + 3.
uint16_t read16(const std::vector<uint8_t>& d, size_t at)
{
    return uint16_t(d[at] | (d[at + 1] << 8));
}
uint32_t read32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(read16(d, at)) | uint32_t(read16(d, at + 2)) << 16;
}

// An empty file opens without an error and gives an empty vector, so callers that need a header
// must check the size.
std::vector<uint8_t> read_binary(const std::string& path, const std::string& where)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(where, "cannot open \"" + path + "\"");
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a control shows: text, or with `ordinal` set the number of a resource, in which case `text`
// stays empty.
struct Title {
    bool ordinal { false };
    uint16_t number { 0 };
    std::u16string text;
};

// One control as parsed, before it is written in either layout. `where` is kept because some
// limits are tested only while writing, when the current token is already past the dialog.
struct Control {
    Title title;
    uint32_t id { 0 };
    Id klass;
    uint32_t style { 0 }, exstyle { 0 }, help { 0 };
    int64_t x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
    std::vector<uint8_t> data;
    std::string where;
};

// Serves both menu layouts: `flags` is for a plain MENU, `type`, `state` and `help` are for
// MENUEX, and `id` is for both. `children` is filled only for a pop-up.
struct MenuItem {
    bool popup { false };
    std::u16string text;
    uint32_t id { 0 }, type { 0 }, state { 0 }, help { 0 };
    uint16_t flags { 0 };
    std::vector<MenuItem> children;
};

// Reads the token list once, front to back. Each statement method starts at its own keyword or
// just behind it, leaves m_pos after its last token and hands finished bytes to add(); string
// tables are the exception and wait in m_strings until the end. Any error throws, so there is no
// partial result. An object is good for one run(), which moves the resources out.
class Compiler {
public:
    explicit Compiler(Preprocessor& pp)
        : m_pp(pp)
        , m_t(pp.tokens())
        , m_expr(pp, Expressions::Mode::Script)
    {
    }

    std::vector<Resource> run()
    {
        while (peek().kind != Token::End)
            statement();
        // Several STRINGTABLE statements may fill the same block, so blocks can be written only
        // after the last token. The map's order puts them by language, then by block number.
        for (auto& [key, slots] : m_strings) {
            Bytes b;
            for (const auto& s : slots) {
                // All 16 slots are written, because the loader finds a string by counting from the
                // start of the block. A missing string is a zero count with no text.
                b.u16(uint32_t(s ? s->size() : 0));
                if (s)
                    for (char16_t c : *s)
                        b.u16(c);
            }
            Id type, name;
            type.number = kRtString;
            name.number = key.second;
            add(type, name, key.first, std::move(b.b), m_string_where[key]);
        }
        return std::move(m_out);
    }

private:
    // Tokens ------------------------------------------------------------------
    const Token& peek(size_t ahead = 0) const { return m_t[std::min(m_pos + ahead, m_t.size() - 1)]; }
    // Stops at the last token, which must be End, so peek() stays valid however often this is
    // called. Loops that look for END therefore test for End themselves; without that they would
    // never finish on a cut-off script.
    const Token& next()
    {
        const Token& k = peek();
        if (m_pos < m_t.size() - 1)
            ++m_pos;
        return k;
    }
    std::string where() const { return m_pp.where(peek()); }
    [[noreturn]] void fail(const std::string& what) const { throw Error(where(), what); }
    std::string describe(const Token& k) const
    {
        if (k.kind == Token::End)
            return "the end of the script";
        if (k.kind == Token::String)
            return "a string";
        return "\"" + k.text + "\"";
    }
    // Compares without regard to case, so `w` must be given in capitals. A word that the script
    // has defined as a macro does not count as a keyword.
    bool is_word(const char* w, size_t ahead = 0) const
    {
        const Token& k = peek(ahead);
        return k.kind == Token::Identifier && upper(k.text) == w && !m_pp.macro(k.text);
    }
    bool is_punct(const char* p) const { return peek().kind == Token::Punct && peek().text == p; }
    bool is_begin() const { return is_word("BEGIN") || is_punct("{"); }
    bool is_end() const { return is_word("END") || is_punct("}"); }
    void expect_begin()
    {
        if (!is_begin())
            fail("BEGIN expected, found " + describe(peek()));
        next();
    }
    void comma()
    {
        if (!is_punct(","))
            fail("\",\" expected, found " + describe(peek()));
        next();
    }
    bool maybe_comma()
    {
        if (!is_punct(","))
            return false;
        next();
        return true;
    }
    // Tests first whether an expression can start here, so that the message names the offending
    // token. The evaluator then moves m_pos past the expression.
    int64_t number()
    {
        if (!Expressions::starts_expression(m_t, m_pos))
            fail("number expected, found " + describe(peek()));
        return m_expr.value(m_t, m_pos);
    }
    // `base` holds the bits that apply before the script's expression. It is passed to the
    // evaluator and not ORed in here, so the expression works on the default bits themselves.
    uint32_t style(uint32_t base)
    {
        if (!Expressions::starts_expression(m_t, m_pos))
            fail("style expected, found " + describe(peek()));
        return m_expr.style(m_t, m_pos, base);
    }
    // Takes signed and unsigned spellings of 16 bits: -1 becomes 0xFFFF, 65535 stays, 65536 is
    // refused. The position is saved first because number() moves on, and the error should point
    // at the value.
    uint16_t word(const char* what)
    {
        std::string w = where();
        int64_t v = number();
        if (v < -32768 || v > 65535)
            throw Error(w, std::string(what) + " out of range");
        return uint16_t(v);
    }
    // Narrower than word() at the top: positions and sizes are signed 16-bit fields, so 40000
    // would come out negative and is refused.
    int64_t coordinate()
    {
        std::string w = where();
        int64_t v = number();
        if (v < -32768 || v > 32767)
            throw Error(w, "coordinate out of range");
        return v;
    }
    // One string piece: a literal, or a macro whose body is one literal.
    std::optional<Token> string_piece()
    {
        const Token& k = peek();
        if (k.kind == Token::String) {
            next();
            return k;
        }
        if (k.kind == Token::Identifier) {
            // A macro that stands for a number or for several tokens is left unread, so the caller
            // can still take it as an id.
            if (const auto* body = m_pp.macro(k.text); body && body->size() == 1 && (*body)[0].kind == Token::String) {
                next();
                return (*body)[0];
            }
        }
        return std::nullopt;
    }
    // A string: adjacent pieces are joined, as in C.
    std::optional<Token> string_token()
    {
        // Consumes nothing when no string starts here; callers rely on that to choose between a
        // string and a number.
        std::optional<Token> s = string_piece();
        if (!s)
            return s;
        while (auto more = string_piece()) {
            s->text += more->text;
            // One wide piece makes the joined string wide, which decides how raw_block() stores
            // it.
            s->wide = s->wide || more->wide;
        }
        return s;
    }
    std::string text(const char* what)
    {
        auto s = string_token();
        if (!s)
            fail(std::string(what) + " expected, found " + describe(peek()));
        return s->text;
    }
    std::u16string wide_text(const char* what)
    {
        std::string w = where();
        return utf16(text(what), w);
    }

    // A resource name: a number, a defined name, a string or a bare name.
    Id name_or_id()
    {
        Id id;
        const Token& k = peek();
        // Names are put in capitals so that the duplicate test in add() ignores case. A string is
        // taken as a single literal, not joined with the next one: in a statement with a quoted
        // type, the string after it is the file name.
        if (k.kind == Token::String) {
            id.numeric = false;
            id.name = upper(next().text);
        } else if (k.kind == Token::Identifier && !m_pp.defined(k.text)) {
            id.numeric = false;
            id.name = upper(next().text);
        } else {
            id.number = word("resource id");
        }
        if (!id.numeric && id.name.empty())
            fail("empty resource name");
        return id;
    }

    // Every resource passes through here. Type, name and language together must be unique, so one
    // dialog may exist once per language. `w` is used for the error message alone.
    void add(const Id& type, const Id& name, uint16_t language, std::vector<uint8_t> data, const std::string& w)
    {
        auto key = std::make_tuple(type, name, language);
        if (!m_seen.insert(key).second)
            throw Error(w, "resource defined twice");
        Resource r;
        r.type = type;
        r.name = name;
        r.language = language;
        r.data = std::move(data);
        m_out.push_back(std::move(r));
    }
    Id numeric(uint16_t n)
    {
        Id id;
        id.number = n;
        return id;
    }

    // Puts the sublanguage above the ten bits of the primary language: 9 and 1 give (1 << 10) | 9
    // = 0x0409, the value m_language starts with.
    uint16_t language_statement()
    {
        next(); // LANGUAGE
        uint32_t primary = word("language");
        comma();
        uint32_t sub = word("sublanguage");
        return uint16_t((sub << 10) | primary);
    }

    // Statements --------------------------------------------------------------
    void statement()
    {
        // LANGUAGE and STRINGTABLE have no name in front, so they must be recognised before
        // name_or_id() would take them for one. Standing alone, LANGUAGE sets the default for the
        // statements that follow it.
        if (is_word("LANGUAGE")) {
            m_language = language_statement();
            return;
        }
        if (is_word("STRINGTABLE")) {
            stringtable();
            return;
        }
        std::string w = where();
        Id name = name_or_id();
        const Token& type_token = peek();
        if (type_token.kind == Token::End)
            fail("resource type expected after the name");
        std::string type_word = type_token.kind == Token::Identifier ? upper(type_token.text) : std::string();
        // A type word that the script defines is no keyword: it falls through to the last branch,
        // where name_or_id() evaluates it as a number.
        bool keyword = type_token.kind == Token::Identifier && !m_pp.defined(type_token.text);
        if (keyword && (type_word == "DIALOG" || type_word == "DIALOGEX")) {
            next();
            dialog(name, type_word == "DIALOGEX", w);
        } else if (keyword && (type_word == "MENU" || type_word == "MENUEX")) {
            next();
            menu(name, type_word == "MENUEX", w);
        } else if (keyword && type_word == "ACCELERATORS") {
            next();
            accelerators(name, w);
        } else if (keyword && type_word == "TOOLBAR") {
            next();
            toolbar(name, w);
        } else if (keyword && (type_word == "ICON" || type_word == "CURSOR")) {
            next();
            icon_group(name, type_word == "CURSOR", w);
        } else if (keyword && (type_word == "VERSIONINFO" || type_word == "TEXTINCLUDE" || type_word == "DESIGNINFO")) {
            // Version information and the editor's own blocks are not used by
            // the suite; they are read over.
            next();
            skip_block();
        } else {
            // These types take their data as it stands, from a file or an inline block. The RT_
            // spellings apply while the script has not defined them itself.
            static const std::pair<const char*, uint16_t> keyword_types[] = {
                { "BITMAP", kRtBitmap },    { "RCDATA", kRtRcdata }, { "HTML", kRtHtml },
                { "RT_RCDATA", kRtRcdata }, { "RT_HTML", kRtHtml },  { "RT_MANIFEST", kRtManifest },
                { "DLGINIT", kRtDlginit },
            };
            Id type;
            bool known = false;
            for (const auto& [word, number] : keyword_types)
                if (keyword && type_word == word) {
                    next();
                    type = numeric(number);
                    known = true;
                }
            // Anything else is a type of the script's own, by number or by name.
            if (!known)
                type = name_or_id();
            data_resource(name, type, w);
        }
    }

    void memory_options()
    {
        static const char* const options[]
            = { "PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE", "SHARED", "NONSHARED" };
        // Starts over after each hit, so the options may come in any number and order. They leave
        // no trace in the output.
        for (;;) {
            bool found = false;
            for (const char* o : options)
                if (is_word(o)) {
                    next();
                    found = true;
                }
            if (!found)
                return;
        }
    }
    // LANGUAGE, CHARACTERISTICS and VERSION before a resource's body.
    uint16_t resource_options()
    {
        // Begins with the script's current language and leaves m_language alone, so a LANGUAGE
        // found here holds for this one resource. The values of CHARACTERISTICS and VERSION are
        // read and dropped.
        uint16_t language = m_language;
        for (;;) {
            if (is_word("LANGUAGE")) {
                language = language_statement();
            } else if (is_word("CHARACTERISTICS") || is_word("VERSION")) {
                next();
                number();
            } else {
                return language;
            }
        }
    }
    void skip_block()
    {
        // Passes over whatever stands before the first BEGIN, such as the fixed fields of a
        // VERSIONINFO, and then counts BEGIN against END so that nested blocks go with the outer
        // one.
        while (!is_begin()) {
            if (peek().kind == Token::End)
                fail("BEGIN expected");
            next();
        }
        int depth = 0;
        do {
            if (peek().kind == Token::End)
                fail("END expected");
            if (is_begin())
                ++depth;
            else if (is_end())
                --depth;
            next();
        } while (depth > 0);
    }

    void stringtable()
    {
        std::string w = where();
        next();
        memory_options();
        uint16_t language = resource_options();
        expect_begin();
        while (!is_end()) {
            if (peek().kind == Token::End)
                fail("END expected in STRINGTABLE");
            std::string at = where();
            uint16_t id = word("string id");
            maybe_comma();
            std::u16string s = wide_text("string");
            // Blocks are numbered from 1 and hold 16 strings: id 100 goes to block 100 / 16 + 1 =
            // 7, slot 4. The language is part of the key, so translations of one id do not
            // collide.
            auto key = std::make_pair(language, uint16_t(id / 16 + 1));
            auto& slot = m_strings[key][id % 16];
            if (slot)
                throw Error(at, "string " + std::to_string(id) + " defined twice");
            slot = std::move(s);
            // Does nothing if the block is already known, so the position of its first string is
            // kept for an error in add().
            m_string_where.emplace(key, at);
        }
        next();
    }

    // A file's bytes, or an inline block of strings and numbers.
    void data_resource(const Id& name, const Id& type, const std::string& w)
    {
        memory_options();
        uint16_t language = resource_options();
        std::vector<uint8_t> data;
        // A string directly after the options is a file name; inline text has to stand between
        // BEGIN and END.
        if (auto file = string_token()) {
            std::string path = m_pp.find_file(file->text, *file);
            data = read_binary(path, w);
            // The size test asks for the 14-byte file header and the smallest info header, 12
            // bytes, so the erase below stays inside the data.
            if (type.numeric && type.number == kRtBitmap) {
                // The resource holds the bitmap without its file header.
                if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M')
                    throw Error(w, "\"" + file->text + "\" is not a bitmap file");
                data.erase(data.begin(), data.begin() + 14);
            }
        } else if (is_begin()) {
            if (type.numeric && type.number == kRtBitmap)
                fail("a BITMAP needs a file");
            data = raw_block();
        } else {
            fail("file name or BEGIN expected, found " + describe(peek()));
        }
        add(type, name, language, std::move(data), w);
    }

    std::vector<uint8_t> raw_block()
    {
        expect_begin();
        Bytes b;
        while (!is_end()) {
            if (peek().kind == Token::End)
                fail("END expected");
            if (auto s = string_token()) {
                // Wide text is stored as UTF-16 units, other text byte for byte. Neither gets a
                // closing zero; a script that needs one must write it.
                if (s->wide) {
                    for (char16_t c : utf16(s->text, m_pp.where(*s)))
                        b.u16(c);
                } else {
                    b.b.insert(b.b.end(), s->text.begin(), s->text.end());
                }
            } else {
                // Looked up before number() consumes the token. The mark decides the width: a
                // plain 1 is stored as 01 00, a long 1 as 01 00 00 00.
                bool is_long = peek().kind == Token::Number && peek().is_long;
                uint32_t v = uint32_t(number());
                if (is_long)
                    b.u32(v);
                else
                    b.u16(v);
            }
            // Commas are optional, but they matter between strings: without one, neighbouring
            // pieces have already been joined, and a wide piece widens them all.
            maybe_comma();
        }
        next();
        return std::move(b.b);
    }

    // ICON and CURSOR files become one image resource each and a group.
    void icon_group(const Id& name, bool cursor, const std::string& w)
    {
        memory_options();
        uint16_t language = resource_options();
        auto file = string_token();
        if (!file)
            fail("file name expected, found " + describe(peek()));
        std::vector<uint8_t> d = read_binary(m_pp.find_file(file->text, *file), w);
        std::string bad = "\"" + file->text + "\" is not " + (cursor ? "a cursor" : "an icon") + " file";
        // The file starts with a zero word, the kind (1 icon, 2 cursor) and the image count, 6
        // bytes in all, followed by a 16-byte directory entry per image.
        if (d.size() < 6 || read16(d, 0) != 0 || read16(d, 2) != (cursor ? 2 : 1))
            throw Error(w, bad);
        uint16_t count = read16(d, 4);
        if (count == 0 || 6 + size_t(count) * 16 > d.size())
            throw Error(w, bad + " (damaged directory)");
        Bytes group;
        group.u16(0);
        group.u16(cursor ? 2 : 1);
        group.u16(count);
        for (uint16_t i = 0; i < count; ++i) {
            size_t e = 6 + size_t(i) * 16;
            uint32_t size = read32(d, e + 8), offset = read32(d, e + 12);
            // Compares by subtraction, since offset + size could wrap round in 32 bits. The test
            // of the offset has to come first to keep the difference from wrapping as well.
            if (size == 0 || offset > d.size() || size > d.size() - offset)
                throw Error(w, bad + " (image " + std::to_string(i + 1) + " lies outside the file)");
            std::vector<uint8_t> image(d.begin() + offset, d.begin() + offset + size);
            // For an icon these fields are planes and bit count, but in a cursor's entry they hold
            // the hot spot, so for a cursor the branches below always replace them.
            uint32_t planes = read16(d, e + 4), bits = read16(d, e + 6);
            // A first field of 40 marks an image with a BITMAPINFOHEADER, whose planes and bit
            // count lie at offsets 12 and 14. An icon uses them if its directory entry has a zero
            // there. A cursor image of another format gets 1 and 32.
            bool dib = size >= 40 && read32(image, 0) == 40;
            if (dib && (cursor || planes == 0 || bits == 0)) {
                planes = read16(image, 12);
                bits = read16(image, 14);
            } else if (cursor && !dib) {
                planes = 1;
                bits = 32;
            }
            // The counters run on through the whole script, so the images of two groups never
            // share an id. Icons and cursors can count separately because their resource types
            // differ.
            uint16_t& counter = cursor ? m_next_cursor : m_next_icon;
            uint16_t image_id = counter++;
            // A cursor resource carries its hot spot in four bytes in front of the image, hence
            // the size + 4 in its group entry.
            if (cursor) {
                Bytes c;
                c.u16(read16(d, e + 4)); // hot spot x
                c.u16(read16(d, e + 6)); // hot spot y
                c.append(image);
                add(numeric(kRtCursor), numeric(image_id), language, std::move(c.b), w);
                // A size byte of 0 means 256. The cursor group has 16-bit fields, so the real
                // value is written. With a bitmap header the height covers the colour rows and the
                // mask rows: 32 becomes 64.
                uint32_t width = d[e] ? d[e] : 256, height = d[e + 1] ? d[e + 1] : 256;
                group.u16(width);
                group.u16(dib ? height * 2 : height);
                group.u16(planes);
                group.u16(bits);
                group.u32(size + 4);
            } else {
                add(numeric(kRtIcon), numeric(image_id), language, std::move(image), w);
                // The icon group keeps the directory's one-byte sizes, so a 0 for 256 is copied
                // unchanged.
                group.u8(d[e]);
                group.u8(d[e + 1]);
                group.u8(d[e + 2]);
                group.u8(0);
                group.u16(planes);
                group.u16(bits);
                group.u32(size);
            }
            group.u16(image_id);
        }
        // Only the group bears the script's name; its entries lead to the numbered images added
        // above.
        add(numeric(cursor ? kRtGroupCursor : kRtGroupIcon), name, language, std::move(group.b), w);
    }

    // Dialogs -------------------------------------------------------------------
    void dialog(const Id& name, bool ex, const std::string& w)
    {
        // Parses the whole dialog before writing a byte, because the template begins with the
        // style and the number of controls, which are not settled until END.
        memory_options();
        int64_t x = coordinate();
        comma();
        int64_t y = coordinate();
        comma();
        int64_t cx = coordinate();
        comma();
        int64_t cy = coordinate();
        uint32_t help = 0;
        if (ex && maybe_comma())
            help = uint32_t(number());

        uint16_t language = m_language;
        // Optional, so that an explicit STYLE 0 is not mistaken for a missing STYLE, which brings
        // the defaults.
        std::optional<uint32_t> given_style;
        uint32_t exstyle = 0;
        std::optional<std::u16string> caption;
        Id menu, klass;
        bool has_menu = false, has_class = false;
        bool has_font = false;
        uint16_t point = 0, weight = 0;
        // 1 is the default character set of Windows; it stands when FONT does not name one.
        uint8_t italic = 0, charset = 1;
        std::u16string face;
        // These statements may come in any order, and a repeated one replaces the earlier value.
        // The first token that fits none ends the loop and must be BEGIN.
        for (;;) {
            if (is_word("STYLE")) {
                next();
                given_style = style(0);
            } else if (is_word("EXSTYLE")) {
                next();
                exstyle = style(0);
            } else if (is_word("CAPTION")) {
                next();
                caption = wide_text("caption");
            } else if (is_word("FONT")) {
                next();
                has_font = true;
                point = word("point size");
                comma();
                face = wide_text("font name");
                if (ex && maybe_comma()) {
                    weight = word("font weight");
                    if (maybe_comma()) {
                        italic = uint8_t(number());
                        if (maybe_comma())
                            charset = uint8_t(number());
                    }
                }
            } else if (is_word("MENU")) {
                next();
                menu = name_or_id();
                has_menu = true;
            } else if (is_word("CLASS")) {
                next();
                klass = name_or_id();
                has_class = true;
            } else if (is_word("LANGUAGE")) {
                language = language_statement();
            } else if (is_word("CHARACTERISTICS") || is_word("VERSION")) {
                next();
                number();
            } else {
                break;
            }
        }
        // Without STYLE a dialog is a bordered pop-up with a system menu;
        // CAPTION adds the title bar and FONT the font flag.
        uint32_t dialog_style = given_style.value_or(WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (caption)
            dialog_style |= WS_CAPTION;
        if (has_font)
            dialog_style |= DS_SETFONT;

        expect_begin();
        std::vector<Control> controls;
        while (!is_end()) {
            if (peek().kind == Token::End)
                fail("END expected in dialog");
            controls.push_back(control(ex));
        }
        next();
        // The template counts its controls in 16 bits.
        if (controls.size() > 65535)
            throw Error(w, "too many controls");

        Bytes b;
        // The layouts differ in more than the added help id: the extended one opens with the words
        // 1 and 0xFFFF, by which the loader recognises it, and puts the extended style before the
        // style.
        if (ex) {
            b.u16(1);
            b.u16(0xFFFF);
            b.u32(help);
            b.u32(exstyle);
            b.u32(dialog_style);
        } else {
            b.u32(dialog_style);
            b.u32(exstyle);
        }
        b.u16(uint32_t(controls.size()));
        for (int64_t v : { x, y, cx, cy })
            b.u16(uint32_t(v));
        // Menu and class have no flag to announce them; a single zero word says that there is
        // none.
        if (has_menu)
            b.id(menu);
        else
            b.u16(0);
        if (has_class)
            b.id(klass);
        else
            b.u16(0);
        b.text(caption.value_or(u""));
        // Goes by the style bits and not by has_font, since the bits tell the loader that font
        // fields follow. STYLE with DS_SETFONT but no FONT statement therefore writes size 0 and
        // an empty name.
        if (dialog_style & (DS_SETFONT | (ex ? DS_FIXEDSYS : 0))) {
            b.u16(point);
            if (ex) {
                b.u16(weight);
                b.u8(italic);
                b.u8(charset);
            }
            b.text(face);
        }
        for (const Control& c : controls) {
            // Each item has to start at a multiple of 4. The padding stands before an item, so
            // nothing is added after the last one.
            b.align4();
            if (ex) {
                b.u32(c.help);
                b.u32(c.exstyle);
                b.u32(c.style);
            } else {
                b.u32(c.style);
                b.u32(c.exstyle);
            }
            for (int64_t v : { c.x, c.y, c.cx, c.cy })
                b.u16(uint32_t(v));
            if (ex) {
                b.u32(c.id);
            } else {
                // The plain layout has 16 bits for the id. An id of -1, common for static text,
                // arrives as 0xFFFFFFFF and is let through as 0xFFFF, while 70000 is refused.
                if (c.id > 0xFFFF && c.id != 0xFFFFFFFF)
                    throw Error(c.where, "control id out of range for a DIALOG");
                b.u16(c.id & 0xFFFF);
            }
            b.id(c.klass);
            if (c.title.ordinal) {
                b.u16(0xFFFF);
                b.u16(c.title.number);
            } else {
                b.text(c.title.text);
            }
            // The length is always written, as 0 for a control without data, and must fit its
            // 16-bit field.
            if (c.data.size() > 65535)
                throw Error(c.where, "control data too long");
            b.u16(uint32_t(c.data.size()));
            b.append(c.data);
        }
        add(numeric(kRtDialog), name, language, std::move(b.b), w);
    }

    // Accepts text or a number, as an ICON control may name its picture either way. The string is
    // tried first because a failed try consumes nothing.
    Title title()
    {
        Title t;
        std::string w = where();
        if (auto s = string_token()) {
            t.text = utf16(s->text, w);
        } else {
            t.ordinal = true;
            t.number = word("title id");
        }
        return t;
    }

    Id control_class()
    {
        Id k;
        std::string name;
        if (auto s = string_token())
            name = s->text;
        else if (peek().kind == Token::Identifier)
            name = next().text;
        else
            fail("control class expected, found " + describe(peek()));
        // The order is fixed: the index plus 0x80 is the class's atom, from BUTTON 0x80 to
        // COMBOBOX 0x85. These match in any case; another class is kept by name as spelt in the
        // script.
        static const char* const atoms[] = { "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" };
        for (uint16_t i = 0; i < 6; ++i)
            if (upper(name) == atoms[i]) {
                k.number = uint16_t(0x80 + i);
                return k;
            }
        k.numeric = false;
        k.name = name;
        return k;
    }

    Control control(bool ex)
    {
        // One row per statement. CONTROL has zeros for atom and style, as the script supplies
        // both.
        struct Kind {
            const char* keyword;
            bool has_text;
            uint16_t atom;
            uint32_t style;
        };
        // The statements' classes and default styles; every control is also
        // a visible child.
        static const Kind kinds[] = {
            { "LTEXT", true, 0x82, 0x0 | WS_GROUP },
            { "RTEXT", true, 0x82, 0x2 | WS_GROUP },
            { "CTEXT", true, 0x82, 0x1 | WS_GROUP },
            { "PUSHBUTTON", true, 0x80, 0x0 | WS_TABSTOP },
            { "DEFPUSHBUTTON", true, 0x80, 0x1 | WS_TABSTOP },
            { "CHECKBOX", true, 0x80, 0x2 | WS_TABSTOP },
            { "AUTOCHECKBOX", true, 0x80, 0x3 | WS_TABSTOP },
            { "RADIOBUTTON", true, 0x80, 0x4 | WS_TABSTOP },
            { "AUTORADIOBUTTON", true, 0x80, 0x9 | WS_TABSTOP },
            { "STATE3", true, 0x80, 0x5 | WS_TABSTOP },
            { "AUTO3STATE", true, 0x80, 0x6 | WS_TABSTOP },
            { "GROUPBOX", true, 0x80, 0x7 },
            { "EDITTEXT", false, 0x81, WS_BORDER | WS_TABSTOP },
            { "LISTBOX", false, 0x83, 0x1 | WS_BORDER },
            { "SCROLLBAR", false, 0x84, 0x0 },
            { "COMBOBOX", false, 0x85, 0x1 | WS_TABSTOP },
            { "ICON", true, 0x82, 0x3 },
            { "CONTROL", true, 0, 0 },
        };
        Control c;
        c.where = where();
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (is_word(k.keyword))
                kind = &k;
        if (!kind)
            fail("control statement expected, found " + describe(peek()));
        std::string keyword = kind->keyword;
        next();
        if (kind->has_text) {
            c.title = title();
            comma();
        }
        c.id = uint32_t(number());
        comma();
        // The default for this statement; a PUSHBUTTON, for instance, starts from 0x50010000. It
        // stays in force if the script gives no style.
        uint32_t base = WS_CHILD | WS_VISIBLE | kind->style;
        bool style_done = false; // CONTROL has its style before the position
        if (keyword == "CONTROL") {
            c.klass = control_class();
            comma();
            c.style = style(base);
            comma();
            style_done = true;
        } else {
            c.klass = numeric(kind->atom);
            c.style = base;
        }
        c.x = coordinate();
        comma();
        c.y = coordinate();
        if (keyword == "ICON") {
            // ICON text, id, x, y [, cx, cy [, style [, exstyle]]]
            if (maybe_comma()) {
                c.cx = coordinate();
                comma();
                c.cy = coordinate();
            }
        } else {
            comma();
            c.cx = coordinate();
            comma();
            c.cy = coordinate();
        }
        // What follows the position depends on the statement: CONTROL has had its style, so the
        // next value is the extended style. For the others it is the style, and the extended style
        // needs a further comma.
        if (maybe_comma()) {
            bool more = true;
            if (!style_done) {
                c.style = style(base);
                more = maybe_comma();
            }
            if (more) {
                c.exstyle = style(0);
                if (maybe_comma()) {
                    if (!ex)
                        fail("a help id needs DIALOGEX");
                    c.help = uint32_t(number());
                }
            }
        }
        // Creation data is accepted in DIALOGEX alone. In a plain DIALOG the BEGIN stays unread
        // and the next call reports it as no control statement.
        if (ex && is_begin())
            c.data = raw_block();
        return c;
    }

    // Menus ---------------------------------------------------------------------
    void menu(const Id& name, bool ex, const std::string& w)
    {
        memory_options();
        uint16_t language = resource_options();
        std::vector<MenuItem> items = menu_items(ex);
        Bytes b;
        // In the MENUEX header the 4 is the distance from the end of that word to the first item,
        // which skips the help id written after it. The plain header is two zero words.
        if (ex) {
            b.u16(1);
            b.u16(4);
            b.u32(0);
        } else {
            b.u16(0);
            b.u16(0);
        }
        write_menu(b, items, ex);
        add(numeric(kRtMenu), name, language, std::move(b.b), w);
    }

    // Reads one BEGIN ... END level and calls itself for each POPUP. The depth limit also bounds
    // the recursion of write_menu(), which walks the same tree.
    std::vector<MenuItem> menu_items(bool ex, int depth = 0)
    {
        std::string w = where();
        if (depth > 32)
            fail("pop-up menus nested too deeply");
        expect_begin();
        std::vector<MenuItem> items;
        while (!is_end()) {
            if (peek().kind == Token::End)
                fail("END expected in menu");
            MenuItem item;
            if (is_word("MENUITEM")) {
                next();
                if (is_word("SEPARATOR")) {
                    next();
                    if (ex)
                        item.type = MFT_SEPARATOR;
                } else {
                    item.text = wide_text("menu text");
                    if (ex) {
                        ex_item_arguments(item, false);
                    } else {
                        comma();
                        item.id = word("menu id");
                        item.flags = menu_flags();
                    }
                }
            } else if (is_word("POPUP")) {
                next();
                item.popup = true;
                item.text = wide_text("menu text");
                if (ex)
                    ex_item_arguments(item, true);
                else
                    item.flags = menu_flags();
                item.children = menu_items(ex, depth + 1);
            } else {
                fail("MENUITEM or POPUP expected, found " + describe(peek()));
            }
            items.push_back(std::move(item));
        }
        next();
        // The end of a level is marked on its last item, so an empty level could not be written.
        if (items.empty())
            throw Error(w, "a menu or pop-up needs at least one item");
        return items;
    }

    uint16_t menu_flags()
    {
        static const std::pair<const char*, uint16_t> options[] = {
            { "CHECKED", MF_CHECKED },
            { "GRAYED", MF_GRAYED },
            { "HELP", MF_HELP },
            { "INACTIVE", MF_DISABLED },
            { "MENUBARBREAK", MF_MENUBARBREAK },
            { "MENUBREAK", MF_MENUBREAK },
        };
        uint16_t flags = 0;
        for (;;) {
            bool found = false;
            // Commas between flags are optional. One is consumed only together with the option
            // behind it; otherwise it stays for the caller, where it is an error.
            size_t ahead = is_punct(",") ? 1 : 0;
            for (const auto& [word, flag] : options)
                if (is_word(word, ahead)) {
                    if (ahead)
                        next();
                    next();
                    flags |= flag;
                    found = true;
                    break;
                }
            if (!found)
                return flags;
        }
    }

    // MENUITEM "text" [, id [, type [, state]]]; POPUP adds [, help id].
    void ex_item_arguments(MenuItem& item, bool popup)
    {
        // An argument left empty keeps its 0: after the text, \", 100, , 8\" sets the id to 100,
        // leaves the type alone and sets the state to 8.
        uint32_t* fields[] = { &item.id, &item.type, &item.state, &item.help };
        size_t count = popup ? 4 : 3;
        for (size_t i = 0; i < count && maybe_comma(); ++i)
            if (!is_punct(","))
                *fields[i] = uint32_t(number());
    }

    void write_menu(Bytes& b, const std::vector<MenuItem>& items, bool ex)
    {
        // Writes depth first: the items of a pop-up follow it directly, and the mark on the last
        // item of each level leads the reader back to the level above.
        for (size_t i = 0; i < items.size(); ++i) {
            const MenuItem& item = items[i];
            bool last = i + 1 == items.size();
            if (ex) {
                b.align4();
                b.u32(item.type);
                b.u32(item.state);
                b.u32(item.id);
                // MENUEX has bits of its own here: 0x01 for a pop-up, 0x80 for the last item of a
                // level.
                b.u16((item.popup ? 0x01 : 0) | (last ? 0x80 : 0));
                b.text(item.text);
                if (item.popup) {
                    // The text can end at any even offset, so the help id must be aligned again.
                    // It exists for pop-ups only.
                    b.align4();
                    b.u32(item.help);
                    write_menu(b, item.children, ex);
                }
            } else {
                // A greyed item at the end of its level gets 0x01 | 0x80 = 0x81.
                uint16_t flags = item.flags | (item.popup ? MF_POPUP : 0) | (last ? MF_END : 0);
                b.u16(flags);
                // A plain pop-up has no id field at all; writing one would shift its text and
                // everything after it.
                if (!item.popup)
                    b.u16(item.id);
                b.text(item.text);
                if (item.popup)
                    write_menu(b, item.children, ex);
            }
        }
    }

    // Tool bars ---------------------------------------------------------------
    // NAME TOOLBAR width, height BEGIN BUTTON id | SEPARATOR ... END: version
    // 1, the image size and the item ids, 0 for a separator.
    void toolbar(const Id& name, const std::string& w)
    {
        memory_options();
        // Here the sizes stand before LANGUAGE and the other options, right after the memory
        // options.
        uint16_t width = word("button width");
        comma();
        uint16_t height = word("button height");
        uint16_t language = resource_options();
        expect_begin();
        std::vector<uint16_t> items;
        while (!is_end()) {
            if (peek().kind == Token::End)
                fail("END expected in TOOLBAR");
            if (is_word("SEPARATOR")) {
                next();
                items.push_back(0);
            } else if (is_word("BUTTON")) {
                next();
                items.push_back(word("command id"));
            } else {
                fail("BUTTON or SEPARATOR expected, found " + describe(peek()));
            }
        }
        next();
        if (items.size() > 65535)
            throw Error(w, "too many tool bar items");
        // Four words and then one per item: two buttons and a separator make 8 + 6 = 14 bytes.
        Bytes b;
        b.u16(1);
        b.u16(width);
        b.u16(height);
        b.u16(uint32_t(items.size()));
        for (uint16_t id : items)
            b.u16(id);
        add(numeric(kRtToolbar), name, language, std::move(b.b), w);
    }

    // Accelerators --------------------------------------------------------------
    void accelerators(const Id& name, const std::string& w)
    {
        memory_options();
        uint16_t language = resource_options();
        expect_begin();
        struct Entry {
            uint16_t flags, key, id;
        };
        std::vector<Entry> entries;
        while (!is_end()) {
            if (peek().kind == Token::End)
                fail("END expected in ACCELERATORS");
            std::string at = where();
            std::optional<std::string> key_text;
            uint32_t key = 0;
            if (auto s = string_token()) {
                key_text = s->text;
            } else {
                key = word("key");
            }
            comma();
            uint16_t id = word("command id");
            uint16_t flags = 0;
            // ASCII has the flag value 0 and leaves no trace in `flags`, so it is remembered here
            // for the test against VIRTKEY.
            bool ascii = false;
            for (;;) {
                static const std::pair<const char*, uint16_t> options[] = {
                    { "VIRTKEY", FVIRTKEY }, { "ASCII", 0 },          { "NOINVERT", FNOINVERT },
                    { "SHIFT", FSHIFT },     { "CONTROL", FCONTROL }, { "ALT", FALT },
                };
                size_t ahead = is_punct(",") ? 1 : 0;
                const char* found = nullptr;
                for (const auto& [word, flag] : options)
                    if (is_word(word, ahead)) {
                        found = word;
                        flags |= flag;
                    }
                // Unlike in menu_flags(), a comma that no option follows is an error at once.
                if (!found) {
                    if (ahead)
                        fail("accelerator option expected after \",\"");
                    break;
                }
                if (ahead)
                    next();
                next();
                ascii = ascii || std::string(found) == "ASCII";
            }
            if ((flags & FVIRTKEY) && ascii)
                throw Error(at, "an accelerator is VIRTKEY or ASCII, not both");
            // The key text can be interpreted only now, since VIRTKEY, which stands after it,
            // changes its meaning. A numeric key is used as given.
            if (key_text) {
                std::u16string k = utf16(*key_text, at);
                if (k.size() == 2 && k[0] == u'^') {
                    char16_t c = k[1];
                    if (c >= u'a' && c <= u'z')
                        c = char16_t(c - u'a' + u'A');
                    // The characters from @ to _ map to the control codes 0 to 31: \"^A\" and
                    // \"^a\" give 1, \"^[\" gives 27. A virtual key cannot be written this way.
                    if (c < u'@' || c > u'_' || (flags & FVIRTKEY))
                        throw Error(at, "bad control character \"" + *key_text + "\"");
                    key = uint32_t(c - u'@');
                } else if (k.size() == 1) {
                    key = k[0];
                    // Virtual keys of letters are their capitals.
                    if ((flags & FVIRTKEY) && key >= 'a' && key <= 'z')
                        key = key - 'a' + 'A';
                } else {
                    throw Error(at, "an accelerator key is one character or \"^\" and a letter");
                }
            }
            entries.push_back({ flags, uint16_t(key), id });
        }
        next();
        if (entries.empty())
            throw Error(w, "empty ACCELERATORS table");
        Bytes b;
        for (size_t i = 0; i < entries.size(); ++i) {
            // 0x80 marks the last entry and is how the reader finds the end, which is why an empty
            // table is refused above.
            b.u16(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
            b.u16(entries[i].key);
            b.u16(entries[i].id);
            // Fills each entry up to 8 bytes.
            b.u16(0);
        }
        add(numeric(kRtAccelerator), name, language, std::move(b.b), w);
    }

    Preprocessor& m_pp;
    const std::vector<Token>& m_t;
    size_t m_pos { 0 };
    Expressions m_expr;
    std::vector<Resource> m_out;
    std::set<std::tuple<Id, Id, uint16_t>> m_seen;
    // US English, until a LANGUAGE statement changes it.
    uint16_t m_language { 0x0409 };
    uint16_t m_next_icon { 1 }, m_next_cursor { 1 };
    // Keyed by language and block number. The optional tells a missing string from an empty one,
    // so a second definition is noticed even if the first was \"\".
    std::map<std::pair<uint16_t, uint16_t>, std::array<std::optional<std::u16string>, 16>> m_strings;
    std::map<std::pair<uint16_t, uint16_t>, std::string> m_string_where;
};

} // namespace

// The compiler refers to `pp` and its tokens only during this call; the resources it returns own
// their bytes.
std::vector<Resource> compile(Preprocessor& pp)
{
    return Compiler(pp).run();
}

} // namespace rc
