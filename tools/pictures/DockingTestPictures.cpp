// The docking tests' tool bar: three 16 x 15 images on the light grey that
// the tool bar turns into the button face, a red, a green and a blue
// square, one per command.
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

Picture ToolbarStrip()
{
    Picture p(48, 15, Rgb(192, 192, 192));
    const Color colors[] = { Rgb(255, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 255) };
    for (int i = 0; i < 3; ++i)
        p.FillRect(i * 16 + 3, 3, i * 16 + 13, 12, colors[i]);
    return p;
}

Registration toolbar { { "docking_toolbar.bmp", [] { return std::vector<Picture> { ToolbarStrip() }; } } };

} // namespace
} // namespace pictures
