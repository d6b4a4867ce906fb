// Colour arithmetic shared by the brushes and the renderer.
#pragma once

#include <gdiplus/types.h>

namespace Gdiplus {

// a + (b - a) * t for each channel, t clamped to [0, 1].
Color MixColors(const Color& a, const Color& b, double t);

} // namespace Gdiplus
