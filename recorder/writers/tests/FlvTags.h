// The tags of an FLV file as the tests read them back: each tag's type, time
// (the extended byte included), data and the previous-tag size after it.
#pragma once

#include "recorder/writers/FlvWriter.h"

#include "testing/ScratchFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace flvtest {

struct Tag {
    int type = 0;
    std::uint32_t time = 0;
    std::string data;
    std::uint32_t previousSize = 0;
};

inline std::uint32_t Big(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The tags after the 13 bytes of file header and first previous-tag size;
// `ok` is false when the bytes do not divide into whole tags.
inline std::vector<Tag> Tags(const std::string& file, bool* ok = nullptr)
{
    std::vector<Tag> tags;
    std::size_t at = 13;
    bool whole = file.size() >= 13;
    while (whole && at < file.size()) {
        if (at + 11 > file.size()) {
            whole = false;
            break;
        }
        Tag tag;
        tag.type = static_cast<unsigned char>(file[at]);
        std::uint32_t size = Big(file, at + 1, 3);
        tag.time = Big(file, at + 4, 3) | Big(file, at + 7, 1) << 24;
        if (at + 11 + size + 4 > file.size()) {
            whole = false;
            break;
        }
        tag.data = file.substr(at + 11, size);
        tag.previousSize = Big(file, at + 11 + size, 4);
        tags.push_back(tag);
        at += 11 + size + 4;
    }
    if (ok)
        *ok = whole;
    return tags;
}

// A 24-bit bottom-up bitmap's header.
inline BITMAPINFOHEADER Format(int width, int height)
{
    BITMAPINFOHEADER format {};
    format.biSize = sizeof format;
    format.biWidth = width;
    format.biHeight = height;
    format.biPlanes = 1;
    format.biBitCount = 24;
    format.biCompression = BI_RGB;
    return format;
}

inline std::size_t Stride(int width)
{
    return ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
}

} // namespace flvtest
