// The recorder's standard painted push button, 64 x 22 in five states: a
// rounded face with a vertical gradient and a darker rim. Outside the
// rounded corners lies the key colour RGB(12, 255, 0), which the button
// leaves out so that the dialog shows there. Pixels are inside or outside by
// their centres, in one colour each, so no edge mixes with the key colour.
#include "tools/pictures/Picture.h"

#include <cmath>

namespace pictures {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 22;
constexpr double kRadius = 5;

// Whether the point lies in the rectangle inset by `inset` with corners
// rounded by kRadius - inset.
bool InRounded(double x, double y, double inset)
{
    double left = inset, top = inset, right = kWidth - inset, bottom = kHeight - inset;
    double radius = kRadius - inset;
    if (x < left || x > right || y < top || y > bottom)
        return false;
    double cx = x < left + radius ? left + radius : x > right - radius ? right - radius : x;
    double cy = y < top + radius ? top + radius : y > bottom - radius ? bottom - radius : y;
    return std::hypot(x - cx, y - cy) <= radius;
}

Color Mix(Color a, Color b, double t)
{
    auto channel = [t](uint8_t from, uint8_t to) { return uint8_t(std::lround(from + (to - from) * t)); };
    return Rgb(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

// rim: the outline; top, bottom: the face's gradient; ring: an inner
// outline (the focused button's), or the face when it is the same.
Picture PushButton(Color rim, Color top, Color bottom, Color ring)
{
    Picture p(kWidth, kHeight, Rgb(12, 255, 0));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double px = x + 0.5, py = y + 0.5;
            if (!InRounded(px, py, 0))
                continue;
            Color face = Mix(top, bottom, double(y) / (kHeight - 1));
            if (!InRounded(px, py, 1))
                p.Set(x, y, rim);
            else if (!InRounded(px, py, 2))
                p.Set(x, y, ring.a ? ring : face);
            else
                p.Set(x, y, face);
        }
    return p;
}

constexpr Color kNoRing = Rgb(0, 0, 0, 0);

Registration normal { { "ravlo_push_normal.bmp", [] {
                           return std::vector<Picture> { PushButton(Rgb(0x6C, 0x7A, 0x9C), Rgb(0xFA, 0xFA, 0xFC),
                                                                    Rgb(0xD2, 0xD6, 0xE2), kNoRing) };
                       } } };
Registration hot { { "ravlo_push_hot.bmp", [] {
                        return std::vector<Picture> { PushButton(Rgb(0xD5, 0x46, 0x00), Rgb(0xFF, 0xF6, 0xE8),
                                                                 Rgb(0xF6, 0xD2, 0xA8), kNoRing) };
                    } } };
Registration pressed { { "ravlo_push_pressed.bmp", [] {
                            return std::vector<Picture> { PushButton(Rgb(0xA8, 0x38, 0x00), Rgb(0xF0, 0xBC, 0x84),
                                                                     Rgb(0xFC, 0xE8, 0xD0), kNoRing) };
                        } } };
Registration disabled { { "ravlo_push_disabled.bmp", [] {
                             return std::vector<Picture> { PushButton(Rgb(0xA8, 0xA8, 0xAC), Rgb(0xEC, 0xEC, 0xEC),
                                                                      Rgb(0xDC, 0xDC, 0xDE), kNoRing) };
                         } } };
Registration focused { { "ravlo_push_focused.bmp", [] {
                            return std::vector<Picture> { PushButton(Rgb(0x3C, 0x4C, 0x7C), Rgb(0xFA, 0xFA, 0xFC),
                                                                     Rgb(0xD2, 0xD6, 0xE2), Rgb(0x8C, 0xA8, 0xE0)) };
                        } } };

} // namespace
} // namespace pictures
