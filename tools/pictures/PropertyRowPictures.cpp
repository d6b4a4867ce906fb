// The property rows' small buttons: the browse button (22 x 13, three dots)
// and the angle row's minus and plus buttons (14 x 13). Magenta is the key
// colour the buttons leave out.
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

Picture RowButton(int width)
{
    Picture p(width, 13, Rgb(255, 0, 255));
    p.FillRect(1, 0, width - 1, 13, Rgb(0x6E, 0x76, 0x94));
    p.FillRect(0, 1, width, 12, Rgb(0x6E, 0x76, 0x94));
    p.FillRect(1, 1, width - 1, 12, Rgb(0xD8, 0xDC, 0xE8));
    return p;
}

Registration browse { { "proplist_browse.bmp", [] {
                           Picture p = RowButton(22);
                           for (int x : { 6, 10, 14 })
                               p.FillRect(x, 8, x + 2, 10, Rgb(0x30, 0x34, 0x48));
                           return std::vector<Picture> { p };
                       } } };
Registration minus { { "proplist_minus.bmp", [] {
                          Picture p = RowButton(14);
                          p.FillRect(3, 6, 11, 7, Rgb(0x30, 0x34, 0x48));
                          return std::vector<Picture> { p };
                      } } };
Registration plus { { "proplist_plus.bmp", [] {
                         Picture p = RowButton(14);
                         p.FillRect(3, 6, 11, 7, Rgb(0x30, 0x34, 0x48));
                         p.FillRect(6, 3, 8, 10, Rgb(0x30, 0x34, 0x48));
                         return std::vector<Picture> { p };
                     } } };

} // namespace
} // namespace pictures
