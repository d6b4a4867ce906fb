// JPEG decoding and encoding of RGB triples, rows top-down.
#pragma once

#include <cstddef>
#include <vector>

namespace Gdiplus {

// False for damaged data or a picture larger than 65535 pixels a side or
// 2^28 pixels in all.
bool JpegRead(const unsigned char* data, size_t size, std::vector<unsigned char>* rows, unsigned* width, unsigned* height);
// The file in a buffer from malloc, which the caller frees.
bool JpegWrite(const unsigned char* rgb, unsigned width, unsigned height, int quality, unsigned char** buffer,
    unsigned long* length);

} // namespace Gdiplus
