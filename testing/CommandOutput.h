// The output of a shell command, standard output and standard error
// together, for tests that check a file with an outside reader (Python's
// zipfile, xmllint, ffprobe).
#pragma once

#include <array>
#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return "the command could not be started";
    std::array<char, 4096> buffer {};
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    pclose(pipe);
    return output;
}
