// JPEG encoding of RGB triples, rows top-down.
#pragma once

#include <cstddef>
#include <vector>

namespace Gdiplus {

// The file in a buffer from malloc, which the caller frees.
bool JpegWrite(const unsigned char* rgb, unsigned width, unsigned height, int quality, unsigned char** buffer,
               unsigned long* length);

} // namespace Gdiplus
