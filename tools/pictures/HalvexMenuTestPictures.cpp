// Pictures of Halvex's menu manager tests: tool bar strips on the light grey
// that the manager turns into the button face, each image a square of one
// plain colour so that a test names the image by its colour.
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

constexpr Color kLightGrey = Rgb(192, 192, 192);

// Images `size` wide and `height` high side by side, each a square of its
// colour inset by 3 pixels.
Picture Strip(int size, int height, const std::vector<Color>& colors)
{
    Picture p(size * int(colors.size()), height, kLightGrey);
    for (size_t i = 0; i < colors.size(); ++i)
        p.FillRect(int(i) * size + 3, 3, int(i) * size + size - 3, height - 3, colors[i]);
    return p;
}

// Tool bar A (16 x 15): red, green, blue.
Registration first {
    { "halvex_menu_first.bmp",
      [] {
          return std::vector<Picture> { Strip(16, 15, { Rgb(255, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 255) }) };
      } }
};
// Tool bar B (16 x 15): yellow, magenta.
Registration second { { "halvex_menu_second.bmp", [] {
                           return std::vector<Picture> { Strip(16, 15, { Rgb(255, 255, 0), Rgb(255, 0, 255) }) };
                       } } };
// Tool bar C (16 x 16): one dark cyan image.
Registration tall { { "halvex_menu_tall.bmp",
                      [] { return std::vector<Picture> { Strip(16, 16, { Rgb(0, 128, 128) }) }; } } };
// A single bitmap (16 x 15): orange, purple.
Registration single { { "halvex_menu_single.bmp", [] {
                           return std::vector<Picture> { Strip(16, 15, { Rgb(255, 128, 0), Rgb(128, 0, 128) }) };
                       } } };

} // namespace
} // namespace pictures
