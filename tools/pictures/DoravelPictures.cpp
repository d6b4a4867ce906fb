// The site wizard's pictures: the program icon (a film frame over a page),
// the Help button's icon (a question mark in a blue disc) and the wizard's
// side picture (a tall panel with a page of thumbnails and a film strip).
#include "tools/pictures/Picture.h"

#include <algorithm>

namespace pictures {
namespace {

Picture ProgramIcon(int size)
{
    Picture p(size, size);
    double s = size / 32.0;
    // A white page with a folded corner.
    p.FillPolygon({ { 6 * s, 2 * s }, { 21 * s, 2 * s }, { 27 * s, 8 * s }, { 27 * s, 30 * s }, { 6 * s, 30 * s } },
                  Rgb(90, 90, 110));
    p.FillPolygon({ { 7 * s, 3 * s }, { 20.5 * s, 3 * s }, { 26 * s, 8.5 * s }, { 26 * s, 29 * s }, { 7 * s, 29 * s } },
                  Rgb(250, 250, 252));
    // A film frame on it, with sprocket holes.
    p.FillRect(int(3 * s), int(12 * s), int(30 * s), int(26 * s), Rgb(40, 40, 48));
    p.FillGradient(int(7 * s), int(15 * s), int(26 * s), int(23 * s), Rgb(230, 120, 40), Rgb(250, 200, 70), true);
    for (int i = 0; i < 5; ++i) {
        int x = int((4.5 + i * 5.5) * s);
        p.FillRect(x, int(12.8 * s), x + std::max(1, int(2 * s)), int(14.2 * s), Rgb(220, 220, 230));
        p.FillRect(x, int(23.8 * s), x + std::max(1, int(2 * s)), int(25.2 * s), Rgb(220, 220, 230));
    }
    return p;
}

Picture HelpIcon(int size)
{
    Picture p(size, size);
    double s = size / 16.0;
    p.FillDisc(8 * s, 8 * s, 7.5 * s, Rgb(30, 80, 160));
    p.FillDisc(8 * s, 8 * s, 6.5 * s, Rgb(70, 130, 210));
    // The question mark: an arc, a stem and a dot.
    p.FillRing(8 * s, 6 * s, 3 * s, 1.6 * s, Rgb(255, 255, 255));
    p.FillRect(int(4.5 * s), int(6 * s), int(8 * s), int(9.5 * s), Rgb(70, 130, 210));
    p.FillRect(int(7.2 * s), int(8.5 * s), int(8.8 * s), int(10.5 * s), Rgb(255, 255, 255));
    p.FillDisc(8 * s, 12.3 * s, 1.0 * s, Rgb(255, 255, 255));
    return p;
}

Picture WizardPanel()
{
    const int w = 150, h = 244;
    Picture p(w, h);
    p.FillGradient(0, 0, w, h, Rgb(70, 86, 140), Rgb(150, 160, 200), true);
    // A page of the site: a header bar and a grid of thumbnails.
    p.FillRect(18, 30, 132, 130, Rgb(250, 250, 252));
    p.FillRect(18, 30, 132, 44, Rgb(213, 70, 0));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            int x = 26 + col * 35, y = 54 + row * 36;
            p.FillRect(x, y, x + 28, y + 24, Rgb(120, 140, 190));
            p.FillRect(x + 2, y + 2, x + 26, y + 22, Rgb(190, 205, 235));
        }
    // A film strip below it.
    p.FillRect(0, 160, w, 200, Rgb(30, 30, 36));
    for (int x = 4; x < w; x += 14) {
        p.FillRect(x, 164, x + 7, 169, Rgb(230, 230, 236));
        p.FillRect(x, 191, x + 7, 196, Rgb(230, 230, 236));
    }
    for (int i = 0; i < 4; ++i) {
        int x = 6 + i * 36;
        p.FillGradient(x, 173, x + 30, 188, Rgb(240, 150, 60), Rgb(250, 210, 90), true);
    }
    return p;
}

Registration icon { { "doravel.ico", [] { return std::vector<Picture> { ProgramIcon(32), ProgramIcon(16) }; } } };
Registration help { { "doravel_help.ico", [] { return std::vector<Picture> { HelpIcon(16) }; } } };
Registration panel { { "doravel_wizard.bmp", [] { return std::vector<Picture> { WizardPanel() }; } } };

} // namespace
} // namespace pictures
