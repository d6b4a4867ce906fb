// The multimedia catalogue's page pictures: one 24 x 24 sign per page
// (Objects: a callout; Animated Objects: a star with motion strokes;
// Magnifiers: a lens; User Area: a picture with a person's outline; Still
// Images: a slide with lines of text), each in two looks: bright on a
// lighter square for the page shown, muted straight on the strip's grey
// band (RGB(165, 162, 165)) for the others.
#include "tools/pictures/Picture.h"

#include <cmath>
#include <string>

namespace pictures {
namespace {

constexpr Color kBand = Rgb(0xA5, 0xA2, 0xA5);
constexpr double kPi = 3.14159265358979323846;

enum class Sign { Callout, Animated, Lens, UserPicture, Slide };

struct Palette {
    Color ink, fill, accent, back;
};

Palette PaletteFor(bool selected)
{
    if (selected)
        return { Rgb(0x10, 0x30, 0x70), Rgb(0xFF, 0xFF, 0xFF), Rgb(0xF0, 0x9A, 0x18), Rgb(0xD8, 0xDC, 0xE8) };
    return { Rgb(0x48, 0x48, 0x50), Rgb(0xE4, 0xE2, 0xE4), Rgb(0x80, 0x7C, 0x80), kBand };
}

void DrawCallout(Picture& p, const Palette& c)
{
    // A rounded box with a pointer to the lower left.
    p.FillShape([](double x, double y) { return x >= 3 && x <= 21 && y >= 4 && y <= 15; }, c.ink);
    p.FillShape([](double x, double y) { return x >= 4 && x <= 20 && y >= 5 && y <= 14; }, c.fill);
    p.FillPolygon({ { 7, 14.5 }, { 12, 14.5 }, { 5, 20.5 } }, c.ink);
    p.FillPolygon({ { 8, 14 }, { 11, 14 }, { 6.5, 18 } }, c.fill);
    for (int row : { 7, 10 })
        p.FillRect(6, row, row == 7 ? 18 : 14, row + 2, c.accent);
}

void DrawAnimated(Picture& p, const Palette& c)
{
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -kPi / 2 + i * kPi / 5;
        const double radius = i % 2 == 0 ? 8.5 : 3.6;
        star.emplace_back(14 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
    }
    p.FillPolygon(star, c.accent);
    // Strokes behind it: it moves to the right.
    p.DrawLine(1.5, 9, 5.5, 9, 1.4, c.ink);
    p.DrawLine(0.5, 13, 5, 13, 1.4, c.ink);
    p.DrawLine(1.5, 17, 5.5, 17, 1.4, c.ink);
}

void DrawLens(Picture& p, const Palette& c)
{
    p.FillDisc(10, 10, 7, c.ink);
    p.FillDisc(10, 10, 5.2, c.fill);
    p.FillDisc(8.3, 8.3, 1.6, c.accent);
    p.DrawLine(15, 15, 21.5, 21.5, 3.2, c.ink);
}

void DrawUserPicture(Picture& p, const Palette& c)
{
    p.FillRect(3, 4, 21, 20, c.ink);
    p.FillRect(4, 5, 20, 19, c.fill);
    // A person: head and shoulders.
    p.FillDisc(12, 10, 2.8, c.accent);
    p.FillShape(
        [](double x, double y) {
            const double dx = (x - 12) / 5.5, dy = (y - 19) / 5.5;
            return y <= 19 && dx * dx + dy * dy <= 1;
        },
        c.accent);
}

void DrawSlide(Picture& p, const Palette& c)
{
    p.FillRect(2, 5, 22, 19, c.ink);
    p.FillRect(3, 6, 21, 18, c.fill);
    p.FillRect(5, 8, 19, 10, c.accent);
    p.FillRect(5, 12, 17, 13, c.ink);
    p.FillRect(5, 15, 14, 16, c.ink);
}

Picture PageSign(Sign sign, bool selected)
{
    const Palette c = PaletteFor(selected);
    Picture p(24, 24, kBand);
    if (selected) {
        p.FillRect(0, 0, 24, 24, Rgb(0xFF, 0xFF, 0xFF));
        p.FillRect(1, 1, 24, 24, c.back);
    }
    switch (sign) {
    case Sign::Callout:
        DrawCallout(p, c);
        break;
    case Sign::Animated:
        DrawAnimated(p, c);
        break;
    case Sign::Lens:
        DrawLens(p, c);
        break;
    case Sign::UserPicture:
        DrawUserPicture(p, c);
        break;
    case Sign::Slide:
        DrawSlide(p, c);
        break;
    }
    return p;
}

Entry SignEntry(const char* file, Sign sign, bool selected)
{
    return { file, [sign, selected] { return std::vector<Picture> { PageSign(sign, selected) }; } };
}

// Selected and unselected picture of each page, under the names the
// catalogue's resources give them.
Registration objectsSelected { SignEntry("catalog_objects_selected.bmp", Sign::Callout, true) };
Registration objects { SignEntry("catalog_objects.bmp", Sign::Callout, false) };
Registration animatedSelected { SignEntry("catalog_animated_selected.bmp", Sign::Animated, true) };
Registration animated { SignEntry("catalog_animated.bmp", Sign::Animated, false) };
Registration lensSelected { SignEntry("catalog_magnifiers_selected.bmp", Sign::Lens, true) };
Registration lens { SignEntry("catalog_magnifiers.bmp", Sign::Lens, false) };
Registration userSelected { SignEntry("catalog_user_selected.bmp", Sign::UserPicture, true) };
Registration user { SignEntry("catalog_user.bmp", Sign::UserPicture, false) };
Registration stillSelected { SignEntry("catalog_still_selected.bmp", Sign::Slide, true) };
Registration still { SignEntry("catalog_still.bmp", Sign::Slide, false) };

} // namespace
} // namespace pictures
