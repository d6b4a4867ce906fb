// The generated C++ source: each resource as an aligned byte array and a
// table that registers itself, at static initialisation, under the module
// (program or shared library) that the source is linked into.
#include "tools/rc/rc.h"

#include <cstdio>
#include <sstream>

namespace rc {

namespace {

// A C string literal of any bytes: printable ASCII as it is, the rest as
// three-digit octal escapes, which cannot run into the next character.
void literal(std::ostringstream& out, const std::vector<uint8_t>& bytes, const char* indent)
{
    out << indent << '"';
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t c = bytes[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out << char(c);
            column += 1;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out << buf;
            column += 4;
        }
        if (column >= 96 && i + 1 < bytes.size()) {
            out << "\"\n" << indent << '"';
            column = 0;
        }
    }
    out << '"';
}

std::string name_literal(const std::string& name)
{
    std::ostringstream out;
    literal(out, std::vector<uint8_t>(name.begin(), name.end()), "");
    return out.str();
}

} // namespace

std::string emit_source(const std::vector<Resource>& resources, const std::string& script,
                        const std::string& keep_symbol)
{
    std::ostringstream out;
    out << "// Resources compiled from " << script << " by the resource compiler. Do not edit.\n"
        << "#include <win32/resource.h>\n\nnamespace {\n\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        out << "alignas(4) const char data_" << i << "[] =\n";
        literal(out, resources[i].data, "    ");
        out << ";\n";
    }
    out << "\nconst LintavoResource table[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        out << "    { " << (r.type.numeric ? "nullptr" : name_literal(r.type.name)) << ", " << r.type.number << ", "
            << (r.name.numeric ? "nullptr" : name_literal(r.name.name)) << ", " << r.name.number << ", " << r.language
            << ", " << r.data.size() << "u, data_" << i << " },\n";
    }
    if (resources.empty())
        out << "    { nullptr, 0, nullptr, 0, 0, 0u, nullptr },\n";
    out << "};\n\n"
        << "const LintavoResourceRegistration registration(table, " << resources.size() << ");\n\n"
        << "} // namespace\n";
    if (!keep_symbol.empty())
        out << "\nextern \"C\" const void* const " << keep_symbol << ";\n"
            << "extern \"C\" const void* const " << keep_symbol << " = &registration;\n";
    return out.str();
}

} // namespace rc
