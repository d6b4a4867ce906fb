// The start-up dialog's pictures: the 434 x 314 background with the three
// spots (new project, open project, recent project) and, for each spot, its
// 80 x 60 highlight, cut from the same background drawn with that spot lit,
// so that a highlight copied over its spot matches the picture around it.
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

constexpr int kWidth = 434, kHeight = 314;
constexpr int kSpotWidth = 80, kSpotHeight = 60;
// The spots' top-left corners, as the dialog places them.
constexpr int kSpots[3][2] = { { 53, 61 }, { 40, 124 }, { 38, 190 } };

constexpr Color kEdge = Rgb(0x3A, 0x44, 0x5E);
constexpr Color kBandTop = Rgb(0x5C, 0x6B, 0x90);
constexpr Color kBandBottom = Rgb(0x3E, 0x4A, 0x68);
constexpr Color kFaceTop = Rgb(0xF2, 0xF3, 0xF6);
constexpr Color kFaceBottom = Rgb(0xD2, 0xD6, 0xE0);
constexpr Color kPaper = Rgb(0xFF, 0xFF, 0xFF);
constexpr Color kInk = Rgb(0x2A, 0x32, 0x48);
constexpr Color kFolder = Rgb(0xE8, 0xB8, 0x48);
constexpr Color kFolderDark = Rgb(0xB8, 0x86, 0x20);
constexpr Color kRecord = Rgb(0xD2, 0x32, 0x28);
constexpr Color kLitRim = Rgb(0xF0, 0x8C, 0x28);
constexpr Color kLitFace = Rgb(0xFF, 0xF1, 0xD6);

// A sheet of paper with a folded corner at (x, y), w x h.
void Sheet(Picture& p, int x, int y, int w, int h)
{
    const int fold = w / 4;
    p.FillPolygon({ { x - 1.0, y - 1.0 },
                    { x + w - fold + 1.0, y - 1.0 },
                    { x + w + 1.0, y + fold - 1.0 },
                    { x + w + 1.0, y + h + 1.0 },
                    { x - 1.0, y + h + 1.0 } },
                  kInk);
    p.FillPolygon({ { double(x), double(y) },
                    { double(x + w - fold), double(y) },
                    { double(x + w), double(y + fold) },
                    { double(x + w), double(y + h) },
                    { double(x), double(y + h) } },
                  kPaper);
    p.FillPolygon({ { double(x + w - fold), double(y) },
                    { double(x + w - fold), double(y + fold) },
                    { double(x + w), double(y + fold) } },
                  kFaceBottom);
}

// An open folder at (x, y), w x h.
void Folder(Picture& p, int x, int y, int w, int h)
{
    p.FillRect(x, y, x + w / 3, y + 4, kFolderDark);
    p.FillRect(x, y + 3, x + w, y + h, kFolderDark);
    p.FillRect(x + 1, y + 4, x + w - 1, y + h - 1, kFolder);
    // The front flap, opened towards the viewer.
    p.FillPolygon({ { x + 4.0, y + h * 0.38 },
                    { x + w + 4.0, y + h * 0.38 },
                    { x + w - 2.0, double(y + h) },
                    { double(x), double(y + h) } },
                  kFolderDark);
    p.FillPolygon({ { x + 5.0, y + h * 0.38 + 1 },
                    { x + w + 2.5, y + h * 0.38 + 1 },
                    { x + w - 2.5, y + h - 1.0 },
                    { x + 1.0, y + h - 1.0 } },
                  Rgb(0xF4, 0xCC, 0x6C));
}

// The tile behind a spot's symbol, lit or not.
void Tile(Picture& p, int x, int y, bool lit)
{
    const Color rim = lit ? kLitRim : Rgb(0xA8, 0xB0, 0xC4);
    const Color face = lit ? kLitFace : Rgb(0xEA, 0xEC, 0xF2);
    p.FillShape(
        [=](double px, double py) {
            return px > x + 4 && px < x + kSpotWidth - 4 && py > y + 4 && py < y + kSpotHeight - 4;
        },
        rim);
    p.FillShape(
        [=](double px, double py) {
            return px > x + 6 && px < x + kSpotWidth - 6 && py > y + 6 && py < y + kSpotHeight - 6;
        },
        face);
}

void NewSymbol(Picture& p, int x, int y)
{
    Sheet(p, x + 28, y + 12, 26, 34);
    // A record dot on the page: a new recording.
    p.FillDisc(x + 41, y + 33, 7, kRecord);
    p.FillDisc(x + 39, y + 31, 2.5, Rgb(0xF0, 0x8C, 0x80));
}

void OpenSymbol(Picture& p, int x, int y)
{
    Sheet(p, x + 30, y + 10, 22, 26);
    Folder(p, x + 20, y + 18, 38, 28);
}

void RecentSymbol(Picture& p, int x, int y)
{
    Folder(p, x + 16, y + 18, 34, 26);
    // A clock face over the folder's corner.
    p.FillDisc(x + 52, y + 24, 12, kInk);
    p.FillDisc(x + 52, y + 24, 10, kPaper);
    p.DrawLine(x + 52, y + 24, x + 52, y + 16.5, 2, kInk);
    p.DrawLine(x + 52, y + 24, x + 57, y + 27, 2, kInk);
}

// The whole background; `lit` is the spot drawn highlighted (-1 none).
Picture Background(int lit)
{
    Picture p(kWidth, kHeight, kEdge);
    p.FillGradient(1, 1, kWidth - 1, kHeight - 1, kFaceTop, kFaceBottom, true);
    // The title band with the program's record dot and a film strip.
    p.FillGradient(1, 1, kWidth - 1, 44, kBandTop, kBandBottom, true);
    for (int x = 180; x < kWidth - 12; x += 16) {
        p.FillRect(x, 8, x + 8, 13, Rgb(0xC9, 0xCE, 0xDB));
        p.FillRect(x, 32, x + 8, 37, Rgb(0xC9, 0xCE, 0xDB));
    }
    p.FillDisc(26, 22, 13, kEdge);
    p.FillDisc(26, 22, 10, kRecord);
    p.FillDisc(23, 19, 3.5, Rgb(0xF0, 0x8C, 0x80));
    p.FillRect(1, 44, kWidth - 1, 46, Rgb(0xF4, 0xF5, 0xF8));
    // A rule above the check box's row.
    p.FillRect(12, 284, kWidth - 12, 285, Rgb(0xA8, 0xB0, 0xC4));
    void (*symbols[3])(Picture&, int, int) = { NewSymbol, OpenSymbol, RecentSymbol };
    for (int i = 0; i < 3; ++i) {
        Tile(p, kSpots[i][0], kSpots[i][1], i == lit);
        symbols[i](p, kSpots[i][0], kSpots[i][1]);
    }
    return p;
}

Picture Highlight(int spot)
{
    Picture whole = Background(spot);
    Picture p(kSpotWidth, kSpotHeight);
    for (int y = 0; y < kSpotHeight; ++y)
        for (int x = 0; x < kSpotWidth; ++x)
            p.Set(x, y, whole.At(kSpots[spot][0] + x, kSpots[spot][1] + y));
    return p;
}

Registration background { { "ravlo_startup.bmp", [] { return std::vector<Picture> { Background(-1) }; } } };
Registration newSpot { { "ravlo_startup_new.bmp", [] { return std::vector<Picture> { Highlight(0) }; } } };
Registration openSpot { { "ravlo_startup_open.bmp", [] { return std::vector<Picture> { Highlight(1) }; } } };
Registration recentSpot { { "ravlo_startup_recent.bmp", [] { return std::vector<Picture> { Highlight(2) }; } } };

} // namespace
} // namespace pictures
