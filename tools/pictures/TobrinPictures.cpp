// Tobrin's pictures: the program icon (a globe with an upward arrow) and the
// folder browser's image strip (a closed and an open folder on the mask
// colour, teal).
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

Picture ProgramIcon(int size)
{
    Picture p(size, size);
    double s = size / 32.0;
    p.FillDisc(16 * s, 16 * s, 14 * s, Rgb(30, 90, 170));
    p.FillRing(16 * s, 16 * s, 14 * s, 12.5 * s, Rgb(15, 50, 110));
    p.DrawLine(3 * s, 16 * s, 29 * s, 16 * s, 1.2 * s, Rgb(120, 180, 240));
    p.DrawLine(16 * s, 3 * s, 16 * s, 29 * s, 1.2 * s, Rgb(120, 180, 240));
    // The arrow: a shaft and a head pointing up, in white over the globe.
    p.FillRect(int(13 * s), int(14 * s), int(19 * s), int(27 * s), Rgb(255, 255, 255));
    p.FillPolygon({ { 7 * s, 15 * s }, { 16 * s, 4 * s }, { 25 * s, 15 * s } }, Rgb(255, 255, 255));
    return p;
}

// Two images 16 x 16: a closed folder and an open one.
Picture FolderStrip()
{
    const Color mask = Rgb(0, 128, 128);
    const Color dark = Rgb(160, 120, 20), face = Rgb(240, 200, 80), light = Rgb(255, 230, 140);
    Picture p(32, 16, mask);
    p.FillRect(1, 3, 7, 5, dark);
    p.FillRect(1, 5, 15, 14, dark);
    p.FillRect(2, 6, 14, 13, face);
    p.FillRect(17, 3, 23, 5, dark);
    p.FillRect(17, 5, 31, 14, dark);
    p.FillRect(18, 6, 30, 13, face);
    p.FillPolygon({ { 19, 8 }, { 31.5, 8 }, { 29, 14 }, { 17, 14 } }, light);
    return p;
}

Registration icon { { "tobrin.ico", [] { return std::vector<Picture> { ProgramIcon(32), ProgramIcon(16) }; } } };
Registration folders { { "tobrin_folders.bmp", [] { return std::vector<Picture> { FolderStrip() }; } } };

} // namespace
} // namespace pictures
