// printf-style formatting for CString.
//
// The format is parsed here and each conversion is printed on its own by
// snprintf with a length modifier chosen from the argument, so an argument
// whose size differs from what the format says never makes snprintf read the
// wrong number of bytes.
#include <afxstr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace lintavo::format {
namespace {

// Length prefixes as read from the format. They tell VaSource how many bytes to take and
// format_with whether to narrow a value. The prefix given to snprintf is chosen separately, so
// spellings such as I64 never reach it.
enum class Length { None, hh, h, l, ll, I64, I32, I, z, L };

struct Spec {
    std::string flags;
    int width = -1;
    bool width_from_arg = false;
    int precision = -1;
    bool precision_from_arg = false;
    Length length = Length::None;
    char conversion = 0;
};

// What a conversion character prints.
enum class Conversion { Signed, Unsigned, Char, Text, WideText, Real, Pointer, Count, Unknown };

// Used both by VaSource, to take the right type off the list, and by format_with, to print it. A
// new kind of conversion needs a case in both, or the arguments after it are read out of step.
Conversion classify(char c)
{
    switch (c) {
    case 'd':
    case 'i':
        return Conversion::Signed;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return Conversion::Unsigned;
    case 'c':
    case 'C':
        return Conversion::Char;
    case 's':
        return Conversion::Text;
    case 'S':
        return Conversion::WideText;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return Conversion::Real;
    case 'p':
        return Conversion::Pointer;
    case 'n':
        return Conversion::Count;
    default:
        return Conversion::Unknown;
    }
}

// Where the arguments come from: a typed list, or a va_list read with the
// sizes the format implies.
class Source {
public:
    virtual ~Source() = default;
    virtual Arg next(const Spec& spec) = 0;
    virtual int next_int() = 0;
};

// Hands out the typed arguments in order. Past the end it gives a default Arg instead of reading
// beyond the array.
class ListSource final : public Source {
public:
    ListSource(const Arg* args, size_t count)
        : m_args(args)
        , m_count(count)
    {
    }
    Arg next(const Spec&) override { return m_index < m_count ? m_args[m_index++] : Arg {}; }
    // Uses up one argument even when it is not an integer; a text passed for a '*' counts as 0.
    int next_int() override
    {
        Arg a = next(Spec {});
        if (a.kind == Arg::Signed)
            return static_cast<int>(a.i);
        if (a.kind == Arg::Unsigned)
            return static_cast<int>(a.u);
        return 0;
    }

private:
    const Arg* m_args;
    size_t m_count;
    size_t m_index = 0;
};

// A va_list carries no types, so the format alone decides what is read, and it must match what the
// caller passed. The list is held by pointer so that width, precision and value reads all advance
// the same one.
class VaSource final : public Source {
public:
    explicit VaSource(va_list* args)
        : m_args(args)
    {
    }
    int next_int() override { return va_arg(*m_args, int); }
    Arg next(const Spec& spec) override
    {
        Arg a;
        switch (classify(spec.conversion)) {
        case Conversion::Signed:
        case Conversion::Unsigned: {
            bool is_signed = classify(spec.conversion) == Conversion::Signed;
            a.kind = is_signed ? Arg::Signed : Arg::Unsigned;
            // Windows sizes: l and I32 are 32 bits, ll and I64 are 64, I and z
            // follow the pointer.
            if (spec.length == Length::ll || spec.length == Length::I64) {
                a.size = 8;
                if (is_signed)
                    a.i = va_arg(*m_args, long long);
                else
                    a.u = va_arg(*m_args, unsigned long long);
            } else if (spec.length == Length::I || spec.length == Length::z) {
                a.size = sizeof(intptr_t);
                if (is_signed)
                    a.i = va_arg(*m_args, intptr_t);
                else
                    a.u = va_arg(*m_args, uintptr_t);
            } else {
                // h and hh land here too: char and short are promoted to int when passed as
                // variable arguments, and format_with narrows them later.
                a.size = 4;
                if (is_signed)
                    a.i = va_arg(*m_args, int);
                else
                    a.u = va_arg(*m_args, unsigned int);
            }
            break;
        }
        case Conversion::Char:
            a.kind = Arg::Signed;
            a.size = 4;
            a.i = va_arg(*m_args, int);
            break;
        case Conversion::Text:
            a.kind = Arg::Text;
            a.s = va_arg(*m_args, const char*);
            break;
        case Conversion::Real:
            a.kind = Arg::Real;
            a.d = va_arg(*m_args, double);
            break;
        // %S and %n print nothing, but their pointer is still taken so that the following
        // arguments stay aligned.
        case Conversion::WideText:
        case Conversion::Pointer:
        case Conversion::Count:
            a.kind = Arg::Pointer;
            a.p = va_arg(*m_args, const void*);
            break;
        case Conversion::Unknown: // takes no argument
            break;
        }
        return a;
    }

private:
    va_list* m_args;
};

// Prints one value and appends it to out. The spec must hold a single conversion that fits the
// type of value, since snprintf trusts it.
void append_printf(std::string& out, const std::string& spec, auto value)
{
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return;
    // n leaves out the terminator, so 127 characters fit in small and 128 do not. Appending by
    // count also keeps a zero character printed by %c.
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, n);
        return;
    }
    size_t at = out.size();
    // One character more than the text, for the terminator snprintf writes; the last resize drops
    // it again.
    out.resize(at + n + 1);
    std::snprintf(out.data() + at, n + 1, spec.c_str(), value);
    out.resize(at + n);
}

// Accepts an argument of another kind than the format names, so %d with the double 3.9 prints 3
// instead of misread bytes.
long long to_signed(const Arg& a)
{
    switch (a.kind) {
    case Arg::Signed:
        return a.i;
    case Arg::Unsigned:
        // An unsigned 32-bit value read as %d is the int of the same bits.
        return a.size == 4 ? static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(a.u)))
                           : static_cast<long long>(a.u);
    case Arg::Real:
        // Converting a double outside the range is undefined, so such values give 0. The negated
        // form also catches NaN, which fails both comparisons. As a double, the maximum rounds up
        // to 2^63, so the upper test has to be strict.
        if (!(a.d > static_cast<double>(std::numeric_limits<long long>::min())
              && a.d < static_cast<double>(std::numeric_limits<long long>::max())))
            return 0;
        return static_cast<long long>(a.d);
    case Arg::Text:
        return static_cast<long long>(reinterpret_cast<intptr_t>(a.s));
    case Arg::Pointer:
        return static_cast<long long>(reinterpret_cast<intptr_t>(a.p));
    case Arg::None:
        break;
    }
    return 0;
}

unsigned long long to_unsigned(const Arg& a)
{
    // A signed value narrower than 64 bits was promoted to int: %x of -1
    // prints the 32 bits of the int.
    if (a.kind == Arg::Signed && a.size <= 4)
        return static_cast<uint32_t>(static_cast<int32_t>(a.i));
    if (a.kind == Arg::Unsigned)
        return a.u;
    // An eight-byte -1 keeps all its bits here, so %x prints sixteen f digits.
    return static_cast<unsigned long long>(to_signed(a));
}

double to_real(const Arg& a)
{
    if (a.kind == Arg::Real)
        return a.d;
    // Kept apart from to_signed, which would turn values of 2^63 and above negative.
    if (a.kind == Arg::Unsigned)
        return static_cast<double>(a.u);
    return static_cast<double>(to_signed(a));
}

// Parses the conversion after a '%'. Returns false when the text does not
// hold a whole conversion.
bool parse_spec(const char*& p, Spec& spec)
{
    while (*p && std::string_view("-+ #0'").find(*p) != std::string_view::npos)
        spec.flags.push_back(*p++);
    // Only noted here; format_with fetches the number, because the parser has no access to the
    // arguments.
    if (*p == '*') {
        spec.width_from_arg = true;
        ++p;
    } else if (*p >= '0' && *p <= '9') {
        // strtol also moves p past the digits. The cap of 1048576 limits how much padding one
        // conversion can ask for.
        long w = std::strtol(p, const_cast<char**>(&p), 10);
        spec.width = static_cast<int>(std::min<long>(w, 1 << 20));
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            spec.precision_from_arg = true;
            ++p;
        } else {
            // With no digits after the dot p stays put and the precision is 0, so %.f means %.0f.
            long v = std::strtol(p, const_cast<char**>(&p), 10);
            spec.precision = static_cast<int>(std::min<long>(std::max<long>(v, 0), 1 << 20));
        }
    }
    // Longer prefixes are tested before those they begin with; with h first, the second h of %hhd
    // would be taken for the conversion letter.
    if (p[0] == 'h' && p[1] == 'h') {
        spec.length = Length::hh;
        p += 2;
    } else if (p[0] == 'h') {
        spec.length = Length::h;
        ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
        spec.length = Length::ll;
        p += 2;
    } else if (p[0] == 'l') {
        spec.length = Length::l;
        ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        spec.length = Length::I64;
        p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        spec.length = Length::I32;
        p += 3;
    } else if (p[0] == 'I') {
        spec.length = Length::I;
        ++p;
    } else if (p[0] == 'z' || p[0] == 't' || p[0] == 'j') {
        spec.length = p[0] == 'j' ? Length::ll : Length::z;
        ++p;
    } else if (p[0] == 'L' || p[0] == 'q') {
        spec.length = p[0] == 'L' ? Length::L : Length::ll;
        ++p;
    }
    // The format ended before a conversion letter.
    if (!*p)
        return false;
    spec.conversion = *p++;
    // %ls and %lc name wide text, as %S and %C do.
    if (spec.length == Length::l && spec.conversion == 's')
        spec.conversion = 'S';
    return true;
}

// Copies plain text through and takes the arguments of each conversion in C's order: width,
// precision, value. Flags, width and precision are rebuilt into base, and each integer case adds
// ll because the value has been widened to 64 bits, so %I64d and %hd both print through lld.
// Output is appended to what out already holds.
void format_with(std::string& out, const char* fmt, Source& source)
{
    if (!fmt)
        return;
    const char* p = fmt;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out.append(p);
            return;
        }
        out.append(p, percent - p);
        p = percent + 1;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        Spec spec;
        const char* spec_start = p;
        // An unfinished conversion is copied as text from its '%', so "50%" stays "50%".
        if (!parse_spec(p, spec)) {
            out.append(percent);
            return;
        }
        if (spec.width_from_arg) {
            int w = source.next_int();
            // A negative width from an argument means left alignment: -8 becomes the flag '-' and
            // width 8.
            if (w < 0) {
                spec.flags.push_back('-');
                w = -w;
            }
            spec.width = std::min(w, 1 << 20);
        }
        if (spec.precision_from_arg) {
            int v = source.next_int();
            // A negative precision from an argument counts as not given, as in C.
            spec.precision = v < 0 ? -1 : std::min(v, 1 << 20);
        }
        std::string base = "%" + spec.flags;
        if (spec.width >= 0)
            base += std::to_string(spec.width);
        if (spec.precision >= 0)
            base += "." + std::to_string(spec.precision);

        char c = spec.conversion;
        switch (classify(c)) {
        case Conversion::Signed: {
            Arg a = source.next(spec);
            if (a.kind == Arg::None)
                break;
            long long v = to_signed(a);
            // Narrowing keeps the low bits the prefix names: %hd of 70000 prints 4464.
            if (spec.length == Length::h)
                v = static_cast<short>(v);
            else if (spec.length == Length::hh)
                v = static_cast<signed char>(v);
            append_printf(out, base + "lld", v);
            break;
        }
        case Conversion::Unsigned: {
            Arg a = source.next(spec);
            if (a.kind == Arg::None)
                break;
            unsigned long long v = to_unsigned(a);
            if (spec.length == Length::h)
                v = static_cast<unsigned short>(v);
            else if (spec.length == Length::hh)
                v = static_cast<unsigned char>(v);
            append_printf(out, base + "ll" + c, v);
            break;
        }
        case Conversion::Char: {
            Arg a = source.next(spec);
            if (a.kind == Arg::None)
                break;
            append_printf(out, base + "c", static_cast<int>(static_cast<unsigned char>(to_signed(a))));
            break;
        }
        case Conversion::Text: {
            Arg a = source.next(spec);
            if (a.kind == Arg::None)
                break;
            // Only an argument typed as text is read through. A number given to %s prints
            // "(null)", and a non-null untyped pointer prints as an empty string.
            const char* text = a.kind == Arg::Text ? a.s : nullptr;
            if (!text && !(a.kind == Arg::Pointer && a.p))
                text = "(null)";
            append_printf(out, base + "s", text ? text : "");
            break;
        }
        case Conversion::WideText: // wide text: this suite formats 8-bit text only
            source.next(spec);
            break;
        case Conversion::Real: {
            Arg a = source.next(spec);
            if (a.kind == Arg::None)
                break;
            append_printf(out, base + c, to_real(a));
            break;
        }
        // base is not used, so flags, width and precision have no effect; with eight-byte pointers
        // the spec is %016llX.
        case Conversion::Pointer: {
            Arg a = source.next(spec);
            if (a.kind == Arg::None)
                break;
            // Windows prints a pointer as all its hexadecimal digits.
            append_printf(out, "%0" + std::to_string(2 * sizeof(void*)) + "llX",
                          static_cast<unsigned long long>(to_signed(a)));
            break;
        }
        case Conversion::Count: // never writes through an argument
            source.next(spec);
            break;
        case Conversion::Unknown:
            // p already stands after the letter, so the whole conversion is repeated: "%5y" prints
            // as "%5y".
            out.push_back('%');
            out.append(spec_start, p - spec_start);
            break;
        }
    }
}

} // namespace

void format_args(std::string& out, const char* fmt, const Arg* args, size_t count)
{
    ListSource source(args, count);
    format_with(out, fmt, source);
}

void format_va(std::string& out, const char* fmt, va_list args)
{
    // Reading from a copy leaves the caller's list where it was. It also gives a true va_list to
    // point at: where that type is an array, the parameter itself has decayed to a pointer.
    va_list copy;
    va_copy(copy, args);
    VaSource source(&copy);
    format_with(out, fmt, source);
    va_end(copy);
}

} // namespace lintavo::format
