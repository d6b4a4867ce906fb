// The argument vector a stand-in program wrote to a file, each argument
// ending in a zero byte (printf '%s\0' "$@"): how tests see what a started
// program received.
#pragma once

#include "testing/ScratchFolder.h"

#include <string>
#include <vector>

inline std::vector<std::string> ReadArgumentFile(const std::string& file)
{
    std::vector<std::string> words;
    std::string text = ScratchFolder::Read(file);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}
