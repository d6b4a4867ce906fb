// The resource compiler: reads a resource script and writes a C++ source that
// holds the resources as data in the binary layouts the Windows loaders use.
//
// The pieces: the scanner and preprocessor turn the script and its headers
// into tokens and macro definitions; the expression evaluator gives numbers
// (style expressions with "|" and NOT); the compiler turns each statement into
// resources; the emitter writes the C++ source and the dependency file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// An error in the script or in a file it names, reported as "file:line: ...".
struct Error : std::runtime_error {
    Error(std::string where, const std::string& what)
        : std::runtime_error(where.empty() ? what : where + ": " + what)
    {
    }
};

struct Token {
    enum Kind { Identifier, Number, String, Punct, End } kind { End };
    std::string text;       // identifier, punctuation, or the string's decoded UTF-8
    uint32_t value { 0 };   // a number's value
    bool is_long { false }; // a number with an L suffix (a DWORD in raw data)
    bool wide { false };    // an L"..." string
    int file { 0 };         // index into Preprocessor::files()
    int line { 0 };
};

// The script's tokens after preprocessing, and the macros defined on the way.
class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> include_dirs);
    void run(const std::string& path);

    const std::vector<Token>& tokens() const { return m_tokens; }
    const std::vector<std::string>& files() const { return m_files; }
    // The object-like macro of this name, or null.
    const std::vector<Token>* macro(const std::string& name) const;
    bool defined(const std::string& name) const { return m_macros.count(name) != 0; }
    // Where a token came from, as "file:line".
    std::string where(const Token& token) const;
    // A file the script names, looked for beside the script that names it,
    // then in the include folders; recorded as a dependency.
    std::string find_file(const std::string& name, const Token& near);
    std::vector<std::string> dependencies() const { return m_files; }

private:
    void process_file(const std::string& path, int depth);
    void directive(const std::string& line, int file, int line_number, int depth);
    bool active() const;
    std::optional<std::string> resolve(const std::string& name, const std::string& from_dir, bool angle) const;

    struct Macro {
        std::vector<Token> body;
        bool function_like { false };
    };
    struct Conditional {
        bool taking { false }; // the current branch is taken
        bool taken { false };  // some branch of this #if was taken
        bool parent_active { true };
    };
    std::vector<std::string> m_include_dirs;
    std::vector<std::string> m_files;
    std::vector<Token> m_tokens;
    std::map<std::string, Macro> m_macros;
    std::vector<Conditional> m_conditionals;
};

// Splits one piece of text into tokens (no directives); used for the script
// body and for macro bodies and #if lines.
std::vector<Token> tokenize(const std::string& text, int file, int line, const std::string& where);

// The documented values of the window, dialog and control style constants,
// menu and accelerator constants, virtual keys and standard ids.
std::optional<uint32_t> builtin_constant(const std::string& name);

// Evaluates integer expressions over tokens: + - * / % & ^ | ~ ! << >>,
// comparisons, && ||, parentheses, and NOT. A macro stands for its body
// evaluated on its own, as if it were in parentheses.
class Expressions {
public:
    enum class Mode {
        Script,    // unknown names are errors; the built-in constants apply
        Condition, // a #if line: defined(NAME), unknown names are 0
    };
    Expressions(const Preprocessor& pp, Mode mode)
        : m_pp(pp)
        , m_mode(mode)
    {
    }

    // The expression starting at pos; pos moves past it.
    int64_t value(const std::vector<Token>& tokens, size_t& pos) const;
    // A style: the base value, then each "|"-separated term is or-ed in, or
    // cleared when it starts with NOT.
    uint32_t style(const std::vector<Token>& tokens, size_t& pos, uint32_t base) const;
    // Whether the token at pos can start an expression.
    static bool starts_expression(const std::vector<Token>& tokens, size_t pos);

private:
    int64_t binary(const std::vector<Token>& t, size_t& pos, int level, int depth) const;
    int64_t unary(const std::vector<Token>& t, size_t& pos, int depth) const;
    int64_t identifier(const Token& token, int depth) const;

    const Preprocessor& m_pp;
    Mode m_mode;
    mutable int m_nesting { 0 };
};

// A resource name or type: a 16-bit id or an upper-case name.
struct Id {
    bool numeric { true };
    uint16_t number { 0 };
    std::string name;
    bool operator<(const Id& o) const
    {
        if (numeric != o.numeric)
            return numeric;
        return numeric ? number < o.number : name < o.name;
    }
    bool operator==(const Id& o) const { return numeric == o.numeric && number == o.number && name == o.name; }
};

struct Resource {
    Id type;
    Id name;
    uint16_t language { 0 };
    std::vector<uint8_t> data;
};

// Compiles the preprocessed script into resources.
std::vector<Resource> compile(Preprocessor& pp);

// The generated C++ source. A keep symbol, when given, is a global the
// build names to the linker, so that a static library's registration is
// linked into the module even though nothing calls into it.
std::string emit_source(const std::vector<Resource>& resources, const std::string& script,
                        const std::string& keep_symbol = std::string());

// UTF-8 to UTF-16; throws on invalid UTF-8.
std::u16string utf16(const std::string& utf8, const std::string& where);

} // namespace rc
