// The fuzz input as a file, for readers that take a path.
#pragma once

#include "testing/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes the input to a file named after `kind` in this run's scratch
// folder and answers its path.
inline std::string WriteFuzzInput(const char* kind, const uint8_t* bytes, size_t length)
{
    static ScratchFolder folder("readers-fuzz");
    std::string path = folder / kind;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (length && std::fwrite(bytes, 1, length, f) != length))
        std::abort();
    std::fclose(f);
    return path;
}
