// Halvex's own pictures: the four built-in icons of the icon button (help,
// information, warning, error) at 16 and 32 pixels, and its drag cursor.
#include "tools/pictures/Picture.h"

#include <cmath>

namespace pictures {
namespace {

constexpr Color kBlue = Rgb(0x2F, 0x6B, 0xC4);
constexpr Color kDarkBlue = Rgb(0x1B, 0x45, 0x8A);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);

// A disc with a darker rim, filling the square of side s.
void Badge(Picture& p, Color fill, Color rim)
{
    double s = p.Width();
    p.FillDisc(s / 2, s / 2, s / 2 - 0.25, rim);
    p.FillDisc(s / 2, s / 2, s / 2 - std::max(1.0, s / 16), fill);
}

Picture Help(int s)
{
    Picture p(s, s);
    Badge(p, kBlue, kDarkBlue);
    double u = s / 16.0, w = 2.2 * u;
    // The question mark: the upper bow, the stem and the dot.
    p.FillShape(
        [=](double x, double y) {
            double cx = 8 * u, cy = 6 * u, r = 2.6 * u;
            double d = std::hypot(x - cx, y - cy);
            bool bow = std::fabs(d - r) <= w / 2 && !(x < cx && y > cy);
            return bow;
        },
        kWhite);
    p.DrawLine(8 * u, 8.6 * u - w / 2, 8 * u, 10.4 * u, w, kWhite);
    p.FillDisc(8 * u, 12.6 * u, w * 0.62, kWhite);
    return p;
}

Picture Information(int s)
{
    Picture p(s, s);
    Badge(p, kBlue, kDarkBlue);
    double u = s / 16.0;
    p.FillDisc(8 * u, 4.4 * u, 1.3 * u, kWhite);
    p.DrawLine(8 * u, 6.8 * u, 8 * u, 12.8 * u, 2.4 * u, kWhite);
    return p;
}

Picture Warning(int s)
{
    Picture p(s, s);
    double u = s / 16.0;
    p.FillPolygon({ { 8 * u, 0.5 * u }, { 15.6 * u, 15 * u }, { 0.4 * u, 15 * u } }, Rgb(0x9A, 0x6A, 0x00));
    p.FillPolygon({ { 8 * u, 2.2 * u }, { 14.3 * u, 14.1 * u }, { 1.7 * u, 14.1 * u } }, Rgb(0xF6, 0xC3, 0x1C));
    p.DrawLine(8 * u, 5.4 * u, 8 * u, 10.4 * u, 2.0 * u, kBlack);
    p.FillDisc(8 * u, 12.3 * u, 1.1 * u, kBlack);
    return p;
}

Picture Error(int s)
{
    Picture p(s, s);
    Badge(p, Rgb(0xD8, 0x2B, 0x2B), Rgb(0x8C, 0x14, 0x14));
    double u = s / 16.0;
    p.DrawLine(4.8 * u, 4.8 * u, 11.2 * u, 11.2 * u, 2.2 * u, kWhite);
    p.DrawLine(11.2 * u, 4.8 * u, 4.8 * u, 11.2 * u, 2.2 * u, kWhite);
    return p;
}

// The hand cursor: a hand pointing up with its index finger, black outlined
// and white, its hot spot at the finger tip.
Picture HandCursor()
{
    Picture p(32, 32);
    // Outline: the finger, the palm with the folded fingers, the thumb.
    p.FillRect(5, 0, 11, 16, kBlack);
    p.FillRect(5, 9, 24, 27, kBlack);
    p.FillRect(1, 14, 6, 20, kBlack);
    p.FillRect(6, 1, 10, 17, kWhite);
    p.FillRect(6, 10, 23, 26, kWhite);
    p.FillRect(2, 15, 7, 19, kWhite);
    // The folded fingers' parting lines.
    p.FillRect(14, 10, 15, 15, kBlack);
    p.FillRect(18, 10, 19, 15, kBlack);
    return p;
}

Registration help { { "halvex_help.ico", [] { return std::vector<Picture> { Help(16), Help(32) }; } } };
Registration information { { "halvex_information.ico", [] {
                                return std::vector<Picture> { Information(16), Information(32) };
                            } } };
Registration warning { { "halvex_warning.ico", [] { return std::vector<Picture> { Warning(16), Warning(32) }; } } };
Registration error { { "halvex_error.ico", [] { return std::vector<Picture> { Error(16), Error(32) }; } } };
Registration hand { { "halvex_hand.cur", [] { return std::vector<Picture> { HandCursor() }; }, 7, 0 } };

} // namespace
} // namespace pictures
