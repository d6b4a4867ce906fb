// Ravlo's own pictures: the dialog base's 13 x 13 close button, normal, hot
// (pointer over it) and inactive (the dialog's caption inactive), and the
// main window's background corners.
#include "tools/pictures/Picture.h"

#include <cmath>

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

// The main window's background: four corner pictures whose last column or
// row is stretched along the borders between them. A dark edge runs round
// the window, a caption-coloured band along the top and the button panel
// along the bottom; the face between them is the dialogs' background.
constexpr Color kEdge = Rgb(0x3A, 0x44, 0x5E);
constexpr Color kBandTop = Rgb(0x5C, 0x6B, 0x90);
constexpr Color kBandBottom = Rgb(0x3E, 0x4A, 0x68);
constexpr Color kFace = Rgb(0xE0, 0xDF, 0xE3);
constexpr Color kPanelTop = Rgb(0xC9, 0xCE, 0xDB);
constexpr Color kPanelBottom = Rgb(0x9A, 0xA3, 0xBB);
constexpr Color kHighlight = Rgb(0xF4, 0xF5, 0xF8);
constexpr int kEdgeWidth = 6, kBandHeight = 22, kPanelRow = 10;

// The top band across the whole picture, the face below it.
Picture TopPart(int width, int height)
{
    Picture p(width, height, kFace);
    p.FillGradient(0, 0, width, kBandHeight, kBandTop, kBandBottom, true);
    p.FillRect(0, kBandHeight, width, kBandHeight + 1, kHighlight);
    return p;
}

// The button panel from row kPanelRow down, over the face, with the dark
// edge below.
Picture BottomPart(int width, int height)
{
    Picture p(width, height, kFace);
    p.FillGradient(0, kPanelRow, width, height - kEdgeWidth, kPanelTop, kPanelBottom, true);
    p.FillRect(0, kPanelRow, width, kPanelRow + 1, kHighlight);
    p.FillRect(0, height - kEdgeWidth, width, height, kEdge);
    return p;
}

Picture TopLeft()
{
    Picture p = TopPart(32, 32);
    p.FillRect(0, 0, kEdgeWidth, 32, kEdge);
    // A light dot where the band meets the edge.
    p.FillDisc(kEdgeWidth + 8, 11, 4, kHighlight);
    p.FillDisc(kEdgeWidth + 8, 11, 2.2, kBandBottom);
    return p;
}

Picture TopRight()
{
    Picture p = TopPart(27, 275);
    p.FillRect(27 - kEdgeWidth, 0, 27, 275, kEdge);
    // A column of studs down the right edge.
    for (int y = 34; y < 262; y += 16)
        p.FillDisc(27 - kEdgeWidth - 6.5, y + 0.5, 2.5, kPanelBottom);
    return p;
}

Picture BottomLeft()
{
    Picture p = BottomPart(260, 101);
    p.FillRect(0, 0, kEdgeWidth, 101, kEdge);
    // The panel's rounded left end.
    p.FillShape(
        [](double x, double y) {
            return x < kEdgeWidth + 8 && y < kPanelRow + 8 && std::hypot(x - (kEdgeWidth + 8), y - (kPanelRow + 8)) > 8;
        },
        kFace);
    p.FillRect(kEdgeWidth + 10, kPanelRow + 12, 250, kPanelRow + 13, kPanelBottom);
    return p;
}

Picture BottomRight()
{
    Picture p = BottomPart(260, 101);
    p.FillRect(260 - kEdgeWidth, 0, 260, 101, kEdge);
    double cx = 260 - kEdgeWidth - 8;
    p.FillShape(
        [cx](double x, double y) { return x > cx && y < kPanelRow + 8 && std::hypot(x - cx, y - (kPanelRow + 8)) > 8; },
        kFace);
    p.FillRect(10, kPanelRow + 12, 260 - kEdgeWidth - 10, kPanelRow + 13, kPanelBottom);
    // A ring in the panel's right end.
    p.FillRing(260 - kEdgeWidth - 30, 60, 14, 10, kHighlight);
    p.FillRing(260 - kEdgeWidth - 30, 60, 10, 8, kPanelBottom);
    return p;
}

Registration topLeft { { "ravlo_back_top_left.bmp", [] { return std::vector<Picture> { TopLeft() }; } } };
Registration topRight { { "ravlo_back_top_right.bmp", [] { return std::vector<Picture> { TopRight() }; } } };
Registration bottomLeft { { "ravlo_back_bottom_left.bmp", [] { return std::vector<Picture> { BottomLeft() }; } } };
Registration bottomRight { { "ravlo_back_bottom_right.bmp", [] { return std::vector<Picture> { BottomRight() }; } } };

} // namespace
} // namespace pictures

namespace pictures {
namespace {

// The start-up splash, 360 x 220: a film reel over a strip of frames on the
// caption colours, with the window's edge round it.
Picture Splash()
{
    constexpr int w = 360, h = 220;
    Picture p(w, h, kEdge);
    p.FillGradient(3, 3, w - 3, h - 3, kBandTop, kBandBottom, true);
    // The strip of film across the lower half, with its holes and frames.
    p.FillRect(3, 130, w - 3, 178, Rgb(0x22, 0x28, 0x38));
    for (int x = 8; x < w - 8; x += 14) {
        p.FillRect(x, 134, x + 7, 139, kFace);
        p.FillRect(x, 169, x + 7, 174, kFace);
    }
    for (int x = 14; x < w - 40; x += 56)
        p.FillGradient(x, 143, x + 48, 165, kPanelTop, kPanelBottom, true);
    // The reel: a ring with five holes round a hub.
    const double cx = 180, cy = 78, outer = 58;
    p.FillDisc(cx, cy, outer + 3, kEdge);
    p.FillDisc(cx, cy, outer, kFace);
    p.FillRing(cx, cy, outer - 4, outer - 7, kPanelBottom);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * 3.14159265358979 / 5 - 3.14159265358979 / 2;
        p.FillDisc(cx + 30 * std::cos(a), cy + 30 * std::sin(a), 12, kBandBottom);
    }
    p.FillDisc(cx, cy, 9, kEdge);
    p.FillDisc(cx, cy, 4, kHighlight);
    // A red record dot at the top right.
    p.FillDisc(w - 34, 30, 12, Rgb(0xD2, 0x32, 0x28));
    p.FillDisc(w - 37, 27, 4, Rgb(0xF0, 0x8C, 0x80));
    return p;
}

Registration splash { { "ravlo_splash.bmp", [] { return std::vector<Picture> { Splash() }; } } };

} // namespace
} // namespace pictures
