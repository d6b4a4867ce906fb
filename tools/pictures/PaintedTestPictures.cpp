// Pictures of the painted dialogs' tests: the five states of a bitmap button,
// 40 x 20 each. Every image has magenta (the transparent key) corners, a
// face of its state's colour and 20 x 10 quadrants of distinct shades, so
// that a test can tell unscaled corners from stretched edges.
#include "tools/pictures/Picture.h"

#include <algorithm>

namespace pictures {
namespace {

Picture StateButton(Color face)
{
    Picture p(40, 20, face);
    auto shade = [&](int d) {
        return Rgb(uint8_t(std::max(0, face.r - d)), uint8_t(std::max(0, face.g - d)),
                   uint8_t(std::max(0, face.b - d)));
    };
    // A darker rim inside each quadrant's outer edge and a marker pixel pair
    // near each corner.
    p.FillRect(0, 0, 40, 2, shade(60));
    p.FillRect(0, 18, 40, 20, shade(90));
    p.FillRect(0, 0, 2, 20, shade(60));
    p.FillRect(38, 0, 40, 20, shade(90));
    p.FillRect(4, 4, 7, 7, Rgb(255, 255, 255));
    p.FillRect(33, 4, 36, 7, Rgb(0, 0, 0));
    p.FillRect(4, 13, 7, 16, Rgb(0, 0, 0));
    p.FillRect(33, 13, 36, 16, Rgb(255, 255, 255));
    // Transparent corners, so the dialog shows around the rounded shape.
    const Color key = Rgb(255, 0, 255);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3 - i; ++j) {
            p.Set(i, j, key);
            p.Set(39 - i, j, key);
            p.Set(i, 19 - j, key);
            p.Set(39 - i, 19 - j, key);
        }
    return p;
}

Registration normal { { "painted_test_normal.bmp",
                        [] { return std::vector<Picture> { StateButton(Rgb(0x70, 0x90, 0xD0)) }; } } };
Registration hot { { "painted_test_hot.bmp",
                     [] { return std::vector<Picture> { StateButton(Rgb(0x70, 0xD0, 0x90)) }; } } };
Registration pressed { { "painted_test_pressed.bmp",
                         [] { return std::vector<Picture> { StateButton(Rgb(0xD0, 0x80, 0x60)) }; } } };
Registration disabled { { "painted_test_disabled.bmp",
                          [] { return std::vector<Picture> { StateButton(Rgb(0xB0, 0xB0, 0xB0)) }; } } };
Registration focused { { "painted_test_focused.bmp",
                         [] { return std::vector<Picture> { StateButton(Rgb(0xC0, 0xA0, 0xE0)) }; } } };

} // namespace
} // namespace pictures
