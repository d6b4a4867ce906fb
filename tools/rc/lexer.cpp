// The scanner, the preprocessor and the expression evaluator.
#include "tools/rc/rc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace {

// Appends one code point as UTF-8, choosing one to four bytes by its size. The lead byte carries
// the top bits and each following byte six more: 0xE9 is below 0x800, so it becomes 0xC0 | 3 and
// 0x80 | 0x29, the bytes C3 A9.
void append_utf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool is_identifier_start(char c)
{
    // The cast matters: the <cctype> functions are undefined for negative values, which a plain
    // char holding a UTF-8 byte can have.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_identifier_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a string literal starting at the opening quote; returns the decoded
// text. Escapes as in C; "" inside the string is one quote; an unknown
// escape keeps its backslash (file names written with single backslashes).
std::string read_string(const std::string& text, size_t& i, const std::string& where)
{
    std::string out;
    ++i; // opening quote
    for (;;) {
        // A newline ends the search as well as the end of the text, so a string cannot run on to
        // the next line. On return the index stands just past the closing quote.
        if (i >= text.size() || text[i] == '\n')
            throw Error(where, "unterminated string");
        char c = text[i++];
        if (c == '"') {
            // Two quotes in a row are looked for before the string is ended: "a""b" gives a"b, not
            // two strings.
            if (i < text.size() && text[i] == '"') {
                out += '"';
                ++i;
                continue;
            }
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= text.size())
            throw Error(where, "unterminated string");
        char e = text[i++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case '\'':
            out += '\'';
            break;
        case 'x':
        case 'X': {
            uint32_t cp = 0;
            int digits = 0;
            // At most four hex digits are taken, so in \x00e9f the f is ordinary text again. The
            // value is a code point rather than a raw byte, so \xE9 adds two bytes to the text.
            while (digits < 4 && i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                cp = cp * 16 + uint32_t(std::stoi(std::string(1, text[i]), nullptr, 16));
                ++i;
                ++digits;
            }
            if (digits == 0)
                throw Error(where, "\\x without hex digits in a string");
            append_utf8(out, cp);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                uint32_t cp = uint32_t(e - '0');
                // One digit is already in hand, so this loop takes at most two more: \101 gives 1,
                // then 8, then 65, the letter A.
                for (int digits = 1; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++digits)
                    cp = cp * 8 + uint32_t(text[i++] - '0');
                append_utf8(out, cp);
            } else {
                // Both characters are put back, so "res\icon.ico" keeps its backslash before the
                // i. A name part that begins with a letter of a known escape, such as \n or \t, is
                // still decoded as that escape.
                out += '\\';
                out += e;
            }
        }
    }
}

// Reads the whole file into memory. Binary mode leaves carriage returns in the text; process_file
// strips them line by line.
std::string read_file(const std::string& path, const std::string& where)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(where, "cannot open \"" + path + "\"");
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // A UTF-8 byte order mark is dropped, since it would otherwise stand before a '#' on the first
    // line and keep that line from being seen as a directive.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

// Tells by the extension, in any letter case, whether process_file should take only the directives
// of a file and discard its other text, such as C declarations the scanner has no use for.
bool is_header_path(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx";
}

// Headers of the system that scripts include for the constants; the
// compiler knows those constants itself, so these are not read.
bool is_system_header(std::string name)
{
    // The name is lowered first because the table holds lower-case names and scripts spell these
    // headers in mixed case. The caller passes the bare file name, without directories.
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    static const char* const known[] = { "windows.h",  "winres.h",   "winresrc.h", "afxres.h", "winuser.h",
                                         "commctrl.h", "richedit.h", "dlgs.h",     "winver.h", "afxres.rc" };
    return std::find_if(std::begin(known), std::end(known), [&](const char* k) { return name == k; })
        != std::end(known);
}

} // namespace

// Splits text into tokens, dropping blanks and comments. The starting line lets a fragment cut
// from the middle of a file report its true position. No End token is added: callers that evaluate
// the result must append one, because the expression code reads tokens without checking the size.
std::vector<Token> tokenize(const std::string& text, int file, int line, const std::string& where)
{
    std::vector<Token> out;
    size_t i = 0;
    auto here = [&] { return where.empty() ? std::string() : where + ":" + std::to_string(line); };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                throw Error(here(), "unterminated comment");
            // Newlines inside the comment are counted before the index jumps past it, or the
            // tokens that follow would carry line numbers that are too low.
            line += int(std::count(text.begin() + long(i), text.begin() + long(close), '\n'));
            i = close + 2;
            continue;
        }
        Token t;
        t.file = file;
        t.line = line;
        if ((c == 'L' || c == 'l') && i + 1 < text.size() && text[i + 1] == '"') {
            // Steps over the prefix, since read_string expects to start on the opening quote. An L
            // not followed directly by a quote falls through to the identifier branch.
            ++i;
            t.kind = Token::String;
            t.wide = true;
            t.text = read_string(text, i, here());
        } else if (c == '"') {
            t.kind = Token::String;
            t.text = read_string(text, i, here());
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            // Takes the whole run of letters and digits, so 12ab is reported as one bad number
            // instead of being split into a number and a name.
            while (i < text.size() && is_identifier_char(text[i]))
                ++i;
            std::string n = text.substr(start, i - start);
            // Suffixes come off the end in any order and number: 10UL loses L, then U, leaving 10
            // with is_long set. None of these letters is a hex digit, so no part of a hex value is
            // lost.
            while (!n.empty() && (n.back() == 'L' || n.back() == 'l' || n.back() == 'U' || n.back() == 'u')) {
                if (n.back() == 'L' || n.back() == 'l')
                    t.is_long = true;
                n.pop_back();
            }
            int base = 10;
            size_t digits = 0;
            // The size test demands a digit after the prefix: a bare 0x falls to the octal branch,
            // where the x is refused. A lone 0 stays decimal.
            if (n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) {
                base = 16;
                digits = 2;
            } else if (n.size() > 1 && n[0] == '0') {
                base = 8;
                digits = 1;
            }
            uint64_t v = 0;
            for (size_t k = digits; k < n.size(); ++k) {
                int d = std::isdigit(static_cast<unsigned char>(n[k])) ? n[k] - '0'
                    : std::isxdigit(static_cast<unsigned char>(n[k]))  ? std::tolower(n[k]) - 'a' + 10
                                                                       : 99;
                // One test covers both wrong digits and foreign characters, which were mapped to
                // 99: 08 fails because 8 is not below base 8.
                if (d >= base)
                    throw Error(here(), "bad number \"" + text.substr(start, i - start) + "\"");
                v = v * uint64_t(base) + uint64_t(d);
                // Checked after each digit, so the 64-bit accumulator never gets near its own
                // limit and the cast to 32 bits below loses nothing.
                if (v > 0xFFFFFFFFull)
                    throw Error(here(), "number too large \"" + text.substr(start, i - start) + "\"");
            }
            t.kind = Token::Number;
            t.value = uint32_t(v);
            t.text = text.substr(start, i - start);
        } else if (is_identifier_start(c)) {
            size_t start = i;
            while (i < text.size() && is_identifier_char(text[i]))
                ++i;
            t.kind = Token::Identifier;
            t.text = text.substr(start, i - start);
        } else {
            static const char* const two[] = { "<<", ">>", "&&", "||", "==", "!=", "<=", ">=" };
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            // A two-character operator replaces the single character when it matches, so << is one
            // token and not two. A character outside this table still becomes a one-character
            // token, left for the parser to accept or refuse.
            for (const char* op : two)
                if (text.compare(i, 2, op) == 0)
                    t.text = op;
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    return out;
}

Preprocessor::Preprocessor(std::vector<std::string> include_dirs)
    : m_include_dirs(std::move(include_dirs))
{
}

// Processes the main script and closes the token list with one End token. The script is the first
// file entered, so it has index 0, which is why End can use that index and resolve can take its
// directory from the first entry.
void Preprocessor::run(const std::string& path)
{
    process_file(path, 0);
    if (!m_conditionals.empty())
        throw Error(path, "#if without #endif");
    Token end;
    end.kind = Token::End;
    end.file = 0;
    // End borrows the line of the last token, so that an error about a script that stops too early
    // points near its end.
    end.line = m_tokens.empty() ? 1 : m_tokens.back().line;
    m_tokens.push_back(end);
}

// Returns the body of an object-like macro, or null when the name is undefined or function-like.
// The pointer leads into the macro table, so it must not be kept across a #define or #undef of
// that name.
const std::vector<Token>* Preprocessor::macro(const std::string& name) const
{
    auto it = m_macros.find(name);
    if (it == m_macros.end() || it->second.function_like)
        return nullptr;
    return &it->second.body;
}

// Formats a token's position as path:line for messages. A token whose index matches no file gives
// an empty string instead of an out-of-range access.
std::string Preprocessor::where(const Token& token) const
{
    if (token.file < 0 || size_t(token.file) >= m_files.size())
        return std::string();
    return m_files[size_t(token.file)] + ":" + std::to_string(token.line);
}

bool Preprocessor::active() const
{
    // The innermost entry is enough: parent_active recorded the state of everything around it when
    // it was opened, and the outer entries cannot change until it is closed.
    return m_conditionals.empty() || (m_conditionals.back().taking && m_conditionals.back().parent_active);
}

// Looks for a regular file in a fixed order: the including file's directory (skipped for the angle
// form), the main script's directory, then the include directories as given. The first match wins;
// an absolute path is tried only as it stands.
std::optional<std::string> Preprocessor::resolve(const std::string& name, const std::string& from_dir, bool angle) const
{
    std::string n = name;
    // Scripts often write paths with backslashes, which are not separators on every platform.
    std::replace(n.begin(), n.end(), '\\', '/');
    namespace fs = std::filesystem;
    if (fs::path(n).is_absolute())
        return fs::is_regular_file(n) ? std::optional<std::string>(n) : std::nullopt;
    std::vector<std::string> dirs;
    if (!angle)
        dirs.push_back(from_dir);
    if (!m_files.empty())
        dirs.push_back(fs::path(m_files[0]).parent_path().string());
    dirs.insert(dirs.end(), m_include_dirs.begin(), m_include_dirs.end());
    for (const std::string& d : dirs) {
        // A script named without a directory has an empty parent path, which here means the
        // current directory. Normalising the result then removes the "./" again.
        fs::path p = fs::path(d.empty() ? "." : d) / n;
        if (fs::is_regular_file(p))
            return p.lexically_normal().string();
    }
    return std::nullopt;
}

// Finds a file named by a script statement, relative to the file that holds the token. The token's
// file index must be valid, as it is used unchecked here.
std::string Preprocessor::find_file(const std::string& name, const Token& near)
{
    std::string from = std::filesystem::path(m_files[size_t(near.file)]).parent_path().string();
    auto found = resolve(name, from, false);
    if (!found)
        throw Error(where(near), "cannot find file \"" + name + "\"");
    // The file joins the list once, even if several statements name it, so the list also covers
    // files that produced no tokens.
    if (std::find(m_files.begin(), m_files.end(), *found) == m_files.end())
        m_files.push_back(*found);
    return *found;
}

void Preprocessor::process_file(const std::string& path, int depth)
{
    // Stops a file that includes itself without a guard, which would otherwise recurse without
    // end.
    if (depth > 32)
        throw Error(path, "#include nested too deeply");
    std::string text = read_file(path, depth == 0 ? std::string() : path);
    // The index is taken just before the path is added, so it names this file's own entry. Tokens
    // store it, which means entries must never be removed or reordered. A file included twice gets
    // two entries.
    int file = int(m_files.size());
    m_files.push_back(path);
    bool header = is_header_path(path);
    // Remembered so that each file must close the conditionals it opens: the depth at the end has
    // to equal this one.
    size_t conditionals_at_start = m_conditionals.size();

    // Walk the file line by line: a directive is a line whose first
    // character other than blanks is '#'; other lines of an active region
    // are gathered and tokenized together, so comments may span lines.
    std::string body;
    int body_line = 1;
    int line = 1;
    size_t i = 0;
    bool in_comment = false;
    // Turns the gathered lines into tokens and empties the buffer. For a header the text is thrown
    // away untokenized, so only its directives have an effect.
    auto flush = [&] {
        if (!body.empty() && !header) {
            std::vector<Token> t = tokenize(body, file, body_line, path);
            m_tokens.insert(m_tokens.end(), t.begin(), t.end());
        }
        body.clear();
    };
    while (i < text.size()) {
        size_t eol = text.find('\n', i);
        if (eol == std::string::npos)
            eol = text.size();
        std::string current = text.substr(i, eol - i);
        if (!current.empty() && current.back() == '\r')
            current.pop_back();
        size_t first = current.find_first_not_of(" \t");
        if (!in_comment && first != std::string::npos && current[first] == '#') {
            // Join continuation lines.
            int start_line = line;
            std::string directive_text = current.substr(first + 1);
            // A backslash on the last line of the file has nothing to join and stays in the text.
            // The line counter advances with each joined line, while errors report the line where
            // the directive began.
            while (!directive_text.empty() && directive_text.back() == '\\' && eol < text.size()) {
                directive_text.pop_back();
                i = eol + 1;
                ++line;
                eol = text.find('\n', i);
                if (eol == std::string::npos)
                    eol = text.size();
                std::string next = text.substr(i, eol - i);
                if (!next.empty() && next.back() == '\r')
                    next.pop_back();
                directive_text += next;
            }
            // The text before the directive must be tokenized first: an #include appends the
            // tokens of the other file, and these have to come after what precedes it.
            flush();
            directive(directive_text, file, start_line, depth);
            body_line = line + 1;
        } else {
            if (active()) {
                // Only the first gathered line sets the start; tokenize counts on from there
                // through the newlines kept in the buffer.
                if (body.empty())
                    body_line = line;
                body += current;
                body += '\n';
            } else if (!body.empty()) {
                body += '\n';
            }
            // Track block comments so that a '#' inside one is no directive.
            for (size_t k = 0; k + 1 < current.size(); ++k) {
                if (!in_comment && current[k] == '"') {
                    size_t q = current.find('"', k + 1);
                    if (q == std::string::npos)
                        break;
                    k = q;
                } else if (!in_comment && current[k] == '/' && current[k + 1] == '/') {
                    break;
                } else if (!in_comment && current[k] == '/' && current[k + 1] == '*') {
                    in_comment = true;
                    ++k;
                } else if (in_comment && current[k] == '*' && current[k + 1] == '/') {
                    in_comment = false;
                    ++k;
                }
            }
        }
        i = eol + 1;
        ++line;
    }
    flush();
    if (m_conditionals.size() != conditionals_at_start)
        throw Error(path, "#if without #endif");
}

// Carries out one directive, given its text after the '#'. Conditional directives are handled
// first and in skipped regions too, to keep the nesting right; everything else takes effect only
// in an active region.
void Preprocessor::directive(const std::string& text, int file, int line_number, int depth)
{
    std::string where = m_files[size_t(file)] + ":" + std::to_string(line_number);
    size_t p = text.find_first_not_of(" \t");
    // A '#' alone on a line is allowed and does nothing.
    if (p == std::string::npos)
        return;
    size_t e = p;
    while (e < text.size() && is_identifier_char(text[e]))
        ++e;
    std::string name = text.substr(p, e - p);
    std::string rest = text.substr(e);

    auto evaluate_condition = [&]() -> bool {
        std::vector<Token> t = tokenize(rest, file, line_number, m_files[size_t(file)]);
        if (t.empty())
            throw Error(where, "#" + name + " without a condition");
        // The evaluator stops at End and has no other bound, so the token must be there before it
        // runs.
        Token end;
        end.kind = Token::End;
        t.push_back(end);
        size_t pos = 0;
        int64_t v = Expressions(*this, Expressions::Mode::Condition).value(t, pos);
        // Evaluation stops at the first token that cannot continue the expression; anything left
        // over, as in "#if 1 2", is an error.
        if (t[pos].kind != Token::End)
            throw Error(where, "unexpected \"" + t[pos].text + "\" in #" + name);
        return v != 0;
    };
    auto single_name = [&]() {
        std::vector<Token> t = tokenize(rest, file, line_number, m_files[size_t(file)]);
        if (t.size() != 1 || t[0].kind != Token::Identifier)
            throw Error(where, "#" + name + " needs one name");
        return t[0].text;
    };

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        Conditional c;
        c.parent_active = active();
        // Inside a skipped region the condition is not even parsed, so text there that would not
        // evaluate raises no error.
        if (c.parent_active) {
            c.taking = name == "if" ? evaluate_condition()
                : name == "ifdef"   ? defined(single_name())
                                    : !defined(single_name());
        }
        // "taking" says whether the current branch is in use, "taken" whether some branch has
        // been. The second never goes back to false, which is what limits a chain to one branch.
        c.taken = c.taking;
        m_conditionals.push_back(c);
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (m_conditionals.empty())
            throw Error(where, "#" + name + " without #if");
        Conditional& c = m_conditionals.back();
        if (name == "endif") {
            m_conditionals.pop_back();
        } else if (name == "else") {
            // This can become true under a skipped parent; active() still says no, because it also
            // asks parent_active.
            c.taking = !c.taken;
            c.taken = true;
        } else {
            // The order of the tests matters: the condition is evaluated only if no earlier branch
            // was taken and the parent is active.
            c.taking = !c.taken && c.parent_active && evaluate_condition();
            c.taken = c.taken || c.taking;
        }
        return;
    }
    // From here on, directives in a skipped region are ignored, including #error and unknown ones.
    if (!active())
        return;

    if (name == "include") {
        size_t q = rest.find_first_not_of(" \t");
        if (q == std::string::npos || (rest[q] != '"' && rest[q] != '<'))
            throw Error(where, "#include needs \"file\" or <file>");
        bool angle = rest[q] == '<';
        size_t close = rest.find(angle ? '>' : '"', q + 1);
        if (close == std::string::npos)
            throw Error(where, "#include: unterminated file name");
        std::string target = rest.substr(q + 1, close - q - 1);
        // Compared by file name alone, so a path such as sdk/windows.h is skipped as well, whether
        // or not such a file exists.
        if (is_system_header(std::filesystem::path(target).filename().string()))
            return;
        auto found = resolve(target, std::filesystem::path(m_files[size_t(file)]).parent_path().string(), angle);
        if (!found)
            throw Error(where, "cannot find include file \"" + target + "\"");
        process_file(*found, depth + 1);
        return;
    }
    if (name == "define") {
        size_t q = rest.find_first_not_of(" \t");
        size_t r = q;
        while (r != std::string::npos && r < rest.size() && is_identifier_char(rest[r]))
            ++r;
        if (q == std::string::npos || r == q || !is_identifier_start(rest[q]))
            throw Error(where, "#define needs a name");
        Macro m;
        std::string macro_name = rest.substr(q, r - q);
        // Only a parenthesis that touches the name makes a function-like macro: "#define A(x)" is
        // one, while "#define A (1)" has the body (1).
        if (r < rest.size() && rest[r] == '(') {
            m.function_like = true; // kept only so that #ifdef sees it
        } else {
            m.body = tokenize(rest.substr(r), file, line_number, m_files[size_t(file)]);
        }
        // A second definition replaces the first without a message.
        m_macros[macro_name] = std::move(m);
        return;
    }
    if (name == "undef") {
        m_macros.erase(single_name());
        return;
    }
    if (name == "error")
        throw Error(where, "#error" + rest);
    if (name == "pragma" || name == "line" || name == "warning")
        return;
    throw Error(where, "unknown directive #" + name);
}

// Expressions ---------------------------------------------------------------

bool Expressions::starts_expression(const std::vector<Token>& t, size_t pos)
{
    const Token& k = t[pos];
    if (k.kind == Token::Number)
        return true;
    if (k.kind == Token::Identifier)
        return true;
    return k.kind == Token::Punct
        && (k.text == "(" || k.text == "-" || k.text == "~" || k.text == "!" || k.text == "+");
}

// Evaluates one expression from pos and leaves pos on the first token after it. The list must end
// with an End token.
int64_t Expressions::value(const std::vector<Token>& tokens, size_t& pos) const
{
    return binary(tokens, pos, 0, 0);
}

// Folds a list of flags into a default style from left to right. With base 0x50000000, "NOT
// 0x10000000 | 1" first clears a bit, giving 0x40000000, then sets one, giving 0x40000001.
uint32_t Expressions::style(const std::vector<Token>& t, size_t& pos, uint32_t base) const
{
    uint32_t result = base;
    for (;;) {
        bool clear = false;
        if (t[pos].kind == Token::Identifier && t[pos].text == "NOT") {
            clear = true;
            ++pos;
        }
        // A term is everything up to the next '|': the levels below it.
        uint32_t term = uint32_t(binary(t, pos, 3, 0));
        result = clear ? result & ~term : result | term;
        if (t[pos].kind == Token::Punct && t[pos].text == "|") {
            ++pos;
            continue;
        }
        return result;
    }
}

namespace {

// Binary operators from the loosest to the tightest binding.
const std::vector<std::vector<std::string>>& levels()
{
    static const std::vector<std::vector<std::string>> l = {
        { "||" },       { "&&" },     { "|" },           { "^" }, { "&" }, { "==", "!=" }, { "<", ">", "<=", ">=" },
        { "<<", ">>" }, { "+", "-" }, { "*", "/", "%" },
    };
    return l;
}

} // namespace

// Precedence climbing: each level reads its operands from the next tighter one, and past the last
// level unary() takes over. In 2 + 3 * 4 the "+" level asks for its right operand and gets 12
// back, since "*" binds deeper.
int64_t Expressions::binary(const std::vector<Token>& t, size_t& pos, int level, int depth) const
{
    if (level >= int(levels().size()))
        return unary(t, pos, depth);
    int64_t left = binary(t, pos, level + 1, depth);
    for (;;) {
        const Token& op = t[pos];
        if (op.kind != Token::Punct)
            return left;
        const auto& ops = levels()[size_t(level)];
        if (std::find(ops.begin(), ops.end(), op.text) == ops.end())
            return left;
        ++pos;
        // Asking for the next level, not the same one, makes operators group to the left: 10 - 3 -
        // 2 is 7 - 2 = 5.
        int64_t right = binary(t, pos, level + 1, depth);
        const std::string& o = op.text;
        if ((o == "/" || o == "%") && right == 0)
            throw Error(m_pp.where(op), "division by zero");
        left = o == "||" ? (left || right)
            : o == "&&"  ? (left && right)
            : o == "|"   ? (left | right)
            : o == "^"   ? (left ^ right)
            : o == "&"   ? (left & right)
            : o == "=="  ? (left == right)
            : o == "!="  ? (left != right)
            : o == "<"   ? (left < right)
            : o == ">"   ? (left > right)
            : o == "<="  ? (left <= right)
            : o == ">="  ? (left >= right)
            : o == "<<"  ? int64_t(uint64_t(left) << (right & 63))
            : o == ">>"  ? (left >> (right & 63))
            : o == "+"   ? left + right
            : o == "-"   ? left - right
            : o == "*"   ? left * right
            : o == "/"   ? left / right
                         : left % right;
        // Each result is cut to 32 bits and read as signed, so 1 << 31 becomes -2147483648 and 1
        // << 32 becomes 0.
        left = int64_t(int32_t(uint32_t(uint64_t(left))));
    }
}

// Evaluates a prefix operator, a parenthesised expression, a number or a name. The depth argument
// counts macro expansions and is passed on unchanged; m_nesting counts the calls of this function
// now running.
int64_t Expressions::unary(const std::vector<Token>& t, size_t& pos, int depth) const
{
    const Token& k = t[pos];
    // Parentheses and prefix operators nest by recursion; a bound keeps a
    // hostile script from exhausting the stack.
    struct Nesting {
        int& n;
        explicit Nesting(int& count)
            : n(count)
        {
            ++n;
        }
        // The destructor lowers the count on every way out, exceptions included, so the same
        // object can evaluate again after an error.
        ~Nesting() { --n; }
    } nesting(m_nesting);
    if (m_nesting > 256)
        throw Error(m_pp.where(k), "expression nested too deeply");
    if (k.kind == Token::Punct) {
        if (k.text == "-" || k.text == "+" || k.text == "~" || k.text == "!") {
            ++pos;
            int64_t v = unary(t, pos, depth);
            return k.text == "-" ? -v : k.text == "~" ? ~v : k.text == "!" ? !v : v;
        }
        if (k.text == "(") {
            ++pos;
            int64_t v = binary(t, pos, 0, depth);
            if (!(t[pos].kind == Token::Punct && t[pos].text == ")"))
                throw Error(m_pp.where(t[pos]), "missing \")\"");
            ++pos;
            return v;
        }
    }
    if (k.kind == Token::Number) {
        ++pos;
        return int64_t(k.value);
    }
    if (k.kind == Token::Identifier) {
        if (k.text == "NOT") {
            ++pos;
            // Outside the start of a style term, NOT is a plain bitwise complement: NOT 1 gives
            // -2.
            return ~unary(t, pos, depth);
        }
        // Handled before any macro lookup, since the question is whether the name exists, not what
        // it expands to. The parentheses are optional, but an opened one must be closed.
        if (m_mode == Mode::Condition && k.text == "defined") {
            ++pos;
            bool paren = t[pos].kind == Token::Punct && t[pos].text == "(";
            if (paren)
                ++pos;
            if (t[pos].kind != Token::Identifier)
                throw Error(m_pp.where(t[pos]), "defined needs a name");
            bool d = m_pp.defined(t[pos].text);
            ++pos;
            if (paren) {
                if (!(t[pos].kind == Token::Punct && t[pos].text == ")"))
                    throw Error(m_pp.where(t[pos]), "missing \")\"");
                ++pos;
            }
            return d;
        }
        ++pos;
        return identifier(k, depth);
    }
    if (k.kind == Token::End)
        throw Error(m_pp.where(k), "expression expected at the end of the script");
    throw Error(m_pp.where(k), "expression expected, found \"" + k.text + "\"");
}

// Gives a name its value: a script macro comes first, so it can override a built-in constant of
// the same name.
int64_t Expressions::identifier(const Token& token, int depth) const
{
    // A macro that refers to itself, directly or through others, gets one level deeper each time
    // and ends here.
    if (depth > 64)
        throw Error(m_pp.where(token), "macro \"" + token.text + "\" expands into itself");
    if (const std::vector<Token>* body = m_pp.macro(token.text)) {
        if (body->empty())
            throw Error(m_pp.where(token), "macro \"" + token.text + "\" has no value");
        // The body is copied so that an End token can be added without touching the macro table.
        // That token takes the position of the use, so errors at the end of the body point there.
        std::vector<Token> t = *body;
        Token end;
        end.kind = Token::End;
        end.file = token.file;
        end.line = token.line;
        t.push_back(end);
        size_t pos = 0;
        // The body is evaluated as an expression of its own, as if in parentheses: with X defined
        // as 1 + 2, X * 3 gives 9.
        int64_t v = binary(t, pos, 0, depth + 1);
        if (t[pos].kind != Token::End)
            throw Error(m_pp.where(token), "macro \"" + token.text + "\" is not a number");
        return v;
    }
    // In #if an undefined name counts as 0, as in C. The test comes before the built-in lookup, so
    // those constants have no value in conditions.
    if (m_mode == Mode::Condition)
        return 0;
    if (auto v = builtin_constant(token.text))
        return int64_t(int32_t(*v));
    throw Error(m_pp.where(token), "unknown name \"" + token.text + "\"");
}

} // namespace rc
