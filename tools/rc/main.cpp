// lintavo_rc: compiles a resource script into a C++ source.
//
//   lintavo_rc [-I folder]... -o out.cpp [--depfile out.d] [--keep symbol] script.rc
//
// The dependency file lists the script, the headers it includes and the
// files it names, so that the build recompiles when any of them changes.
#include "tools/rc/rc.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

std::string escape_make(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

// Writes the file through a temporary beside it, so that an interrupted run
// leaves no half-written source for the next build to compile.
void write_file(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            throw rc::Error(path, "cannot write");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec)
        throw rc::Error(path, "cannot write: " + ec.message());
}

int usage()
{
    std::cerr << "usage: lintavo_rc [-I folder]... -o out.cpp [--depfile out.d] [--keep symbol] script.rc\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> includes;
    std::string output, depfile, keep, script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-I" || a == "-o" || a == "--depfile" || a == "--keep") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "-I")
                includes.push_back(v);
            else if (a == "-o")
                output = v;
            else if (a == "--keep")
                keep = v;
            else
                depfile = v;
        } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
            includes.push_back(a.substr(2));
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (script.empty()) {
            script = a;
        } else {
            return usage();
        }
    }
    if (script.empty() || output.empty())
        return usage();
    for (size_t k = 0; k < keep.size(); ++k)
        if (!(std::isalpha(static_cast<unsigned char>(keep[k])) || keep[k] == '_'
              || (k > 0 && std::isdigit(static_cast<unsigned char>(keep[k])))))
            return usage();
    try {
        rc::Preprocessor pp(includes);
        pp.run(script);
        std::vector<rc::Resource> resources = rc::compile(pp);
        write_file(output, rc::emit_source(resources, std::filesystem::path(script).filename().string(), keep));
        if (!depfile.empty()) {
            std::string deps = escape_make(output) + ":";
            for (const std::string& d : pp.dependencies())
                deps += " \\\n  " + escape_make(std::filesystem::absolute(d).lexically_normal().string());
            write_file(depfile, deps + "\n");
        }
    } catch (const std::exception& e) {
        std::cerr << "lintavo_rc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
