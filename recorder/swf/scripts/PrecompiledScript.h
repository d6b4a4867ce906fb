#pragma once
// The build-time side of the precompiled action scripts. A script is written
// as a small program that assembles it with CActionSequence and ends with
//
//     int main(int argc, char** argv) { ...; return WritePrecompiledScript(argc, argv, sequence); }
//
// The build runs the program (see lintavo_precompiled_script in the SWF
// writer's CMakeLists.txt) and links the bytes it writes into the module as a
// resource of type "PRECOMPILEDACTIONSCRIPT", so that no opaque bytes are
// kept in the sources.

#include "recorder/swf/ActionSequence.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Writes the assembled records (no end byte) to the file named by argv[1].
// A script must begin with a ConstantPool record, as the movie writers
// expect of every precompiled script; the exit status tells the build.
inline int WritePrecompiledScript(int argc, char** argv, CActionSequence& sequence)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argc > 0 ? argv[0] : "script");
        return 2;
    }
    std::ostringstream bytes;
    sequence.Write(bytes);
    std::string data = bytes.str();
    if (!bytes || data.empty() || static_cast<unsigned char>(data[0]) != 0x88) {
        std::fprintf(stderr, "%s: the script must assemble and begin with a ConstantPool record\n", argv[0]);
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
