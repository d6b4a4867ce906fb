// Small movie files for the site wizard's tests: SWF movies written with the
// SWF records (compressed here when asked), and AVI, WMV, ASF and GIF files
// made by ffmpeg.
#pragma once

#include "recorder/swf/FlashRecords.h"

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <sstream>
#include <string>

// A movie of the size in pixels, with `padding` bytes of an unknown tag
// after the header so that the file can be made as long as a test needs.
inline std::string SwfBytes(int width, int height, bool compressed, size_t padding = 0)
{
    std::string body;
    if (padding) {
        // A long-form tag of code 777 (unknown to players), then the end tag.
        uint16_t code = (777 << 6) | 0x3F;
        body += char(code & 0xFF);
        body += char(code >> 8);
        uint32_t length = uint32_t(padding);
        for (int i = 0; i < 4; ++i)
            body += char((length >> (8 * i)) & 0xFF);
        for (size_t i = 0; i < padding; ++i)
            body += char(i * 7 + 3);
    }
    body += std::string("\0\0", 2);
    std::ostringstream out;
    out << FlashHeader(6, uint32_t(body.size()), width * 20, height * 20, 12.0, 1);
    std::string movie = out.str() + body;
    if (!compressed)
        return movie;
    uLongf length = compressBound(uLong(movie.size() - 8));
    std::string packed(length, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(movie.data() + 8),
             uLong(movie.size() - 8));
    packed.resize(length);
    movie = movie.substr(0, 8) + packed;
    movie[0] = 'C';
    return movie;
}

inline void WriteSwf(const std::string& path, int width, int height)
{
    ScratchFolder::Write(path, SwfBytes(width, height, false));
}

// Runs ffmpeg quietly; a failure fails the test.
inline void Ffmpeg(const std::string& arguments)
{
    std::string command = "ffmpeg -nostdin -v error -y " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline void WriteGif(const std::string& path, int width, int height)
{
    Ffmpeg("-f lavfi -i color=c=red:s=" + std::to_string(width) + "x" + std::to_string(height) + " -frames:v 2 '" + path
           + "'");
}

inline void WriteAvi(const std::string& path, int width, int height)
{
    Ffmpeg("-f lavfi -i testsrc=s=" + std::to_string(width) + "x" + std::to_string(height) + ":d=0.2:r=5 -c:v mjpeg '"
           + path + "'");
}
