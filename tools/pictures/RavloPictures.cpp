// Ravlo's own pictures: the dialog base's 13 x 13 close button, normal, hot
// (pointer over it) and inactive (the dialog's caption inactive).
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

// A square button with a one-pixel rim and a diagonal cross.
Picture CloseButton(Color face, Color rim, Color cross)
{
    Picture p(13, 13, rim);
    p.FillRect(1, 1, 12, 12, face);
    p.DrawLine(3.5, 3.5, 9.5, 9.5, 1.6, cross);
    p.DrawLine(9.5, 3.5, 3.5, 9.5, 1.6, cross);
    return p;
}

Registration closeNormal { { "ravlo_close_normal.bmp", [] {
                                return std::vector<Picture> { CloseButton(Rgb(0x8E, 0x97, 0xB5), Rgb(0x5E, 0x66, 0x88),
                                                                          Rgb(255, 255, 255)) };
                            } } };
Registration closeHot { { "ravlo_close_hot.bmp", [] {
                             return std::vector<Picture> { CloseButton(Rgb(0xD2, 0x4B, 0x3C), Rgb(0x8C, 0x28, 0x20),
                                                                       Rgb(255, 255, 255)) };
                         } } };
Registration closeInactive { { "ravlo_close_inactive.bmp", [] {
                                  return std::vector<Picture> { CloseButton(
                                      Rgb(0xC8, 0xCB, 0xD6), Rgb(0xA0, 0xA4, 0xB4), Rgb(0xF4, 0xF4, 0xF6)) };
                              } } };

} // namespace
} // namespace pictures
