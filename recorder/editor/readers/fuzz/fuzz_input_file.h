// The fuzz input as a file, for readers that take a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes the input to a file of this process named after `kind` and answers
// its path.
inline std::string WriteFuzzInput(const char* kind, const uint8_t* bytes, size_t length)
{
    std::string path = "/tmp/fuzz-editor-" + std::string(kind) + "-" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (length && std::fwrite(bytes, 1, length, f) != length))
        std::abort();
    std::fclose(f);
    return path;
}
