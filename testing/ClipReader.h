// Reads a movie that holds an overlay's clip and its placement with the
// outside SWF parser (tools/swfcheck), and sums up what it saw.
#pragma once

#include "testing/Bytes.h"

#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace testkit {

// What the outside parser sees of a movie holding the clip and its
// placement: the clip's control tags in one line ("Show", "Place depth id",
// "Remove depth", the action names) and the placement's depth and
// translations.
struct Parsed {
    std::string clip;
    std::string placement;
    int bitmaps = 0; // 32-bit lossless bitmaps whose pixels inflate to their size
};

inline Parsed ParseClipMovie(const std::string& body, const std::string& python, const std::string& sourceDir)
{
    std::ostringstream movie;
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.size()), 640 * 20, 480 * 20, 15.0, 1) << body;
    // One file per process and call: test cases run side by side.
    static int calls = 0;
    const std::string path
        = testing::TempDir() + "overlay_clip_" + std::to_string(getpid()) + "_" + std::to_string(++calls) + ".swf";
    {
        std::ofstream file(path, std::ios::binary);
        file << movie.str();
    }
    int status = 0;
    const std::string output = RunAndCapture({ python, sourceDir + "/tools/swfcheck/swftags.py", path }, status);
    std::remove(path.c_str());
    EXPECT_EQ(status, 0) << output;
    Parsed parsed;
    std::istringstream lines(output);
    std::string line;
    int lastDepth = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "tag") {
            int depth = 0, code = 0;
            std::string name, length, state;
            words >> depth >> code >> name >> length >> state;
            // The parser keeps lossless bitmaps raw, as unknown tags.
            EXPECT_EQ(state, name.rfind("DefineBitsLossless", 0) == 0 ? "unknown" : "ok") << line;
            lastDepth = depth;
            if (depth == 1 && name == "ShowFrame")
                parsed.clip += "Show|";
            if (depth == 1 && name == "RemoveObject2")
                parsed.clip += "Remove|";
        } else if (kind == "place") {
            int depth = 0, id = 0;
            long long tx = 0, ty = 0;
            words >> depth >> id >> tx >> ty;
            if (lastDepth == 1)
                parsed.clip += "Place " + std::to_string(depth) + " " + std::to_string(id) + "|";
            else
                parsed.placement = std::to_string(depth) + " " + std::to_string(id) + " " + std::to_string(tx) + " "
                    + std::to_string(ty);
        } else if (kind == "lossless") {
            int id = 0, format = 0, width = 0, height = 0;
            long long size = 0;
            words >> id >> format >> width >> height >> size;
            if (format == 5 && size == 4LL * width * height)
                ++parsed.bitmaps;
        } else if (kind == "action" && lastDepth == 1) {
            std::string code, name;
            words >> code >> name;
            parsed.clip += name + "|";
        }
    }
    return parsed;
}

} // namespace testkit
