// The webcam recorder's pictures: the browse button of its settings dialog,
// the control bar's background (a left part and a right end) and the bar's
// five 24 x 24 round buttons (Stop, Record, Redo, OK, Cancel), each in its
// normal, hot, pressed and disabled looks, on the key colour RGB(12, 255, 0)
// that the buttons leave out.
#include "tools/pictures/Picture.h"

#include <cmath>
#include <string>

namespace pictures {
namespace {

constexpr Color kKey = Rgb(12, 255, 0);

// The browse button "...": a 20 x 18 rounded grey key with three dots.
Picture Browse()
{
    Picture p(20, 18, kKey);
    p.FillRect(1, 0, 19, 18, Rgb(0x7A, 0x86, 0xA8));
    p.FillRect(0, 1, 20, 17, Rgb(0x7A, 0x86, 0xA8));
    p.FillGradient(1, 1, 19, 17, Rgb(0xF4, 0xF5, 0xF8), Rgb(0xC8, 0xCC, 0xD8), true);
    for (int x : { 5, 10, 15 })
        p.FillDisc(x, 12, 1.3, Rgb(0x30, 0x38, 0x50));
    return p;
}

// The bar's background: a raised band with a darker rim, its left part
// ending in a flat strip that the bar stretches over its middle, its right
// end closing the band with a rounded edge.
void Band(Picture& p, int left, int right)
{
    p.FillGradient(left, 0, right, 30, Rgb(0xD6, 0xDA, 0xE6), Rgb(0x9C, 0xA4, 0xBE), true);
    p.FillRect(left, 0, right, 1, Rgb(0xF4, 0xF5, 0xF8));
    p.FillRect(left, 29, right, 30, Rgb(0x6E, 0x76, 0x8E));
}

Picture BarLeft()
{
    Picture p(80, 30);
    Band(p, 0, 80);
    p.FillRect(0, 0, 1, 30, Rgb(0x6E, 0x76, 0x8E));
    // The grip between the left buttons and the rest of the bar.
    for (int y = 7; y < 24; y += 3)
        p.FillRect(72, y, 74, y + 1, Rgb(0x6E, 0x76, 0x8E));
    return p;
}

Picture BarRight()
{
    Picture p(12, 30);
    Band(p, 0, 12);
    p.FillRect(11, 0, 12, 30, Rgb(0x6E, 0x76, 0x8E));
    p.FillRect(10, 1, 11, 29, Rgb(0xB4, 0xBA, 0xCC));
    return p;
}

enum class Glyph { Stop, Record, Redo, Ok, Cancel };
enum class Look { Normal, Hot, Pressed, Disabled };

// A round button: a disc with a rim on the key colour, the glyph inside; the
// pressed look sits one pixel lower and right.
Picture Button(Glyph glyph, Look look)
{
    Picture p(24, 24, kKey);
    const double shift = look == Look::Pressed ? 1 : 0;
    const double cx = 12 + shift, cy = 12 + shift;
    Color rim = Rgb(0x4E, 0x5A, 0x80), face = Rgb(0xE8, 0xEA, 0xF0);
    if (look == Look::Hot)
        face = Rgb(0xFF, 0xFF, 0xFF), rim = Rgb(0x00, 0x71, 0xBD);
    else if (look == Look::Pressed)
        face = Rgb(0xC4, 0xCA, 0xDA);
    else if (look == Look::Disabled)
        face = Rgb(0xE0, 0xE0, 0xE2), rim = Rgb(0xA8, 0xA8, 0xB0);
    p.FillDisc(cx, cy, 11.5 - shift, rim);
    p.FillDisc(cx, cy, 10.3 - shift, face);
    const bool grey = look == Look::Disabled;
    auto colour = [grey](Color c) { return grey ? Rgb(0xB4, 0xB4, 0xBA) : c; };
    switch (glyph) {
    case Glyph::Stop:
        p.FillRect(int(cx) - 4, int(cy) - 4, int(cx) + 4, int(cy) + 4, colour(Rgb(0x30, 0x38, 0x50)));
        break;
    case Glyph::Record:
        p.FillDisc(cx, cy, 5, colour(Rgb(0xD8, 0x20, 0x20)));
        break;
    case Glyph::Redo: {
        // Three quarters of a ring, its open end carrying an arrow head.
        const Color c = colour(Rgb(0x1E, 0x6E, 0x2E));
        p.FillShape(
            [=](double x, double y) {
                double d = std::hypot(x - cx, y - cy);
                return d >= 3.2 && d <= 5.6 && !(x > cx && y < cy);
            },
            c);
        p.FillPolygon({ { cx + 0.5, cy - 8 }, { cx + 5, cy - 4.4 }, { cx + 0.5, cy - 0.8 } }, c);
        break;
    }
    case Glyph::Ok:
        p.DrawLine(cx - 5, cy, cx - 1.5, cy + 4, 2.6, colour(Rgb(0x1E, 0x8E, 0x2E)));
        p.DrawLine(cx - 2.5, cy + 4, cx + 5.5, cy - 5, 2.6, colour(Rgb(0x1E, 0x8E, 0x2E)));
        break;
    case Glyph::Cancel:
        p.DrawLine(cx - 4.5, cy - 4.5, cx + 4.5, cy + 4.5, 2.6, colour(Rgb(0xC0, 0x28, 0x28)));
        p.DrawLine(cx - 4.5, cy + 4.5, cx + 4.5, cy - 4.5, 2.6, colour(Rgb(0xC0, 0x28, 0x28)));
        break;
    }
    return p;
}

Entry ButtonEntry(const char* name, Glyph glyph, Look look)
{
    static const char* const kLooks[] = { "normal", "hot", "pressed", "disabled" };
    return { std::string("webcam_") + name + "_" + kLooks[int(look)] + ".bmp",
             [glyph, look] { return std::vector<Picture> { Button(glyph, look) }; } };
}

Registration browse { { "webcam_browse.bmp", [] { return std::vector<Picture> { Browse() }; } } };
Registration barLeft { { "webcam_bar_left.bmp", [] { return std::vector<Picture> { BarLeft() }; } } };
Registration barRight { { "webcam_bar_right.bmp", [] { return std::vector<Picture> { BarRight() }; } } };

struct ButtonRegistrations {
    ButtonRegistrations()
    {
        const std::pair<const char*, Glyph> glyphs[] = { { "stop", Glyph::Stop },
                                                         { "record", Glyph::Record },
                                                         { "redo", Glyph::Redo },
                                                         { "ok", Glyph::Ok },
                                                         { "cancel", Glyph::Cancel } };
        for (const auto& [name, glyph] : glyphs)
            for (Look look : { Look::Normal, Look::Hot, Look::Pressed, Look::Disabled })
                Registration { ButtonEntry(name, glyph, look) };
    }
} buttons;

} // namespace
} // namespace pictures
