// Ravlo's own pictures: the dialog base's 13 x 13 close button, normal, hot
// (pointer over it) and inactive (the dialog's caption inactive), and the
// main window's background corners.
#include "tools/pictures/Picture.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// The main window's buttons, each a strip of four equal images (normal,
// hot, pressed, disabled) whose top-left pixel is the transparent colour;
// the slider's track and thumb; the program icon.
namespace pictures {
namespace {

constexpr Color kKey = Rgb(255, 0, 255);
constexpr Color kGlyph = Rgb(0x2A, 0x32, 0x48);
constexpr Color kGlyphDisabled = Rgb(0x9C, 0xA0, 0xAC);
constexpr Color kRecord = Rgb(0xD2, 0x32, 0x28);

// Draws a glyph centred at (cx, cy) for a button of the given size.
using Glyph = std::function<void(Picture& p, double cx, double cy, double size, Color ink)>;

// Sets, without blending, every pixel whose centre lies inside: the
// transparent colour round the face stays exact.
void HardShape(Picture& p, int left, int top, int width, int height, const std::function<bool(double, double)>& inside,
               Color color)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (inside(x + 0.5, y + 0.5))
                p.Set(x, y, color);
}

// One face: a rounded square with a rim, lit from above.
void Face(Picture& p, int left, int width, int height, int state)
{
    const Color rims[] = { Rgb(0x6E, 0x78, 0x96), Rgb(0x3E, 0x6E, 0xB4), Rgb(0x3A, 0x44, 0x5E), Rgb(0xB0, 0xB4, 0xC0) };
    const Color tops[] = { Rgb(0xF6, 0xF7, 0xFA), Rgb(0xFF, 0xFF, 0xFF), Rgb(0xA8, 0xB0, 0xC6), Rgb(0xEC, 0xEC, 0xEE) };
    const Color bottoms[]
        = { Rgb(0xB8, 0xC0, 0xD4), Rgb(0xCC, 0xDC, 0xF2), Rgb(0xD8, 0xDC, 0xE6), Rgb(0xD4, 0xD5, 0xDA) };
    const double r = std::min(width, height) * 0.28;
    auto rounded = [=](double inset) {
        return [=](double x, double y) {
            double l = left + inset, t = inset, rr = left + width - inset, b = height - inset, q = r - inset;
            double dx = std::max({ l + q - x, 0.0, x - (rr - q) }), dy = std::max({ t + q - y, 0.0, y - (b - q) });
            return x >= l && x <= rr && y >= t && y <= b && dx * dx + dy * dy <= q * q;
        };
    };
    HardShape(p, left, 0, width, height, rounded(0), rims[state]);
    Picture face(width, height);
    face.FillGradient(0, 0, width, height, tops[state], bottoms[state], true);
    auto inner = rounded(1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inner(left + x + 0.5, y + 0.5))
                p.Set(left + x, y, face.At(x, y));
}

Picture Strip(int width, int height, const Glyph& glyph)
{
    Picture p(width * 4, height, kKey);
    for (int state = 0; state < 4; ++state) {
        Face(p, width * state, width, height, state);
        double shift = state == 2 ? 1 : 0;
        glyph(p, width * state + width / 2.0 + shift, height / 2.0 + shift, std::min(width, height),
              state == 3 ? kGlyphDisabled : kGlyph);
    }
    return p;
}

// A triangle pointing right (dir 1) or left (-1) with its tip at x.
void Arrow(Picture& p, double tip, double cy, double size, int dir, Color ink)
{
    double h = size * 0.2, w = size * 0.22;
    p.FillPolygon({ { tip, cy }, { tip - dir * w, cy - h }, { tip - dir * w, cy + h } }, ink);
}

void Bar(Picture& p, double x, double cy, double size, Color ink)
{
    p.FillRect(int(x), int(cy - size * 0.2), int(x) + std::max(2, int(size / 14)), int(cy + size * 0.2 + 1), ink);
}

const Glyph kGotoBeginning = [](Picture& p, double cx, double cy, double s, Color ink) {
    Bar(p, cx - s * 0.28, cy, s, ink);
    Arrow(p, cx - s * 0.2, cy, s, -1, ink);
    Arrow(p, cx + 0.02 * s, cy, s, -1, ink);
};
const Glyph kGotoEnd = [](Picture& p, double cx, double cy, double s, Color ink) {
    Arrow(p, cx - 0.02 * s, cy, s, 1, ink);
    Arrow(p, cx + s * 0.2, cy, s, 1, ink);
    Bar(p, cx + s * 0.22, cy, s, ink);
};
const Glyph kStepBack = [](Picture& p, double cx, double cy, double s, Color ink) {
    Arrow(p, cx - s * 0.16, cy, s, -1, ink);
    Bar(p, cx + s * 0.14, cy, s, ink);
};
const Glyph kStepForward = [](Picture& p, double cx, double cy, double s, Color ink) {
    Bar(p, cx - s * 0.2, cy, s, ink);
    Arrow(p, cx + s * 0.18, cy, s, 1, ink);
};
const Glyph kPlay = [](Picture& p, double cx, double cy, double s, Color ink) {
    p.FillPolygon({ { cx + s * 0.22, cy }, { cx - s * 0.14, cy - s * 0.24 }, { cx - s * 0.14, cy + s * 0.24 } }, ink);
};
const Glyph kStop = [](Picture& p, double cx, double cy, double s, Color ink) {
    int h = int(s * 0.19);
    p.FillRect(int(cx) - h, int(cy) - h, int(cx) + h, int(cy) + h, ink);
};
const Glyph kRec = [](Picture& p, double cx, double cy, double s, Color ink) {
    p.FillDisc(cx, cy, s * 0.24, ink.r == kGlyph.r ? kRecord : ink);
};
// The recording mode chooser: a film frame over a small arrow down.
const Glyph kMode = [](Picture& p, double cx, double cy, double s, Color ink) {
    p.FillRect(int(cx - s * 0.3), int(cy - s * 0.22), int(cx + s * 0.3), int(cy + s * 0.1), ink);
    p.FillRect(int(cx - s * 0.2), int(cy - s * 0.14), int(cx + s * 0.2), int(cy + s * 0.02), kFace);
    p.FillPolygon({ { cx - s * 0.12, cy + s * 0.16 }, { cx + s * 0.12, cy + s * 0.16 }, { cx, cy + s * 0.3 } }, ink);
};
// The catalogue: a grid of four tiles.
const Glyph kCatalogue = [](Picture& p, double cx, double cy, double s, Color ink) {
    int t = int(s * 0.18), g = 2;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            int x = int(cx) - t - g / 2 + col * (t + g), y = int(cy) - t - g / 2 + row * (t + g);
            p.FillRect(x, y, x + t, y + t, ink);
        }
};
// The webcam: a body with a lens.
const Glyph kWebcam = [](Picture& p, double cx, double cy, double s, Color ink) {
    p.FillDisc(cx, cy - s * 0.04, s * 0.24, ink);
    p.FillDisc(cx, cy - s * 0.04, s * 0.12, kFace);
    p.FillDisc(cx, cy - s * 0.04, s * 0.06, ink);
    p.FillRect(int(cx - s * 0.18), int(cy + s * 0.22), int(cx + s * 0.18), int(cy + s * 0.28), ink);
};
// The quiz: a list of three lines with a tick on the first.
const Glyph kQuiz = [](Picture& p, double cx, double cy, double s, Color ink) {
    for (int i = 0; i < 3; ++i) {
        double y = cy - s * 0.18 + i * s * 0.18;
        p.FillRect(int(cx - s * 0.06), int(y), int(cx + s * 0.28), int(y) + 2, ink);
        p.FillRect(int(cx - s * 0.28), int(y - 2), int(cx - s * 0.16), int(y) + 3, ink);
    }
    p.DrawLine(cx - s * 0.3, cy - s * 0.2, cx - s * 0.24, cy - s * 0.14, 1.6, kRecord);
    p.DrawLine(cx - s * 0.24, cy - s * 0.14, cx - s * 0.12, cy - s * 0.3, 1.6, kRecord);
};

// The slider's track: a groove between rounded ends on the panel colour;
// the played part is painted over rows 15 to 17 by the slider itself.
Picture SliderTrack()
{
    Picture p(200, 30, kPanelTop);
    p.FillGradient(0, 0, 200, 30, kPanelTop, kPanelBottom, true);
    p.FillRect(8, 13, 192, 20, kEdge);
    p.FillRect(9, 14, 191, 19, Rgb(0x5A, 0x62, 0x78));
    p.FillDisc(8, 16.5, 3.5, kEdge);
    p.FillDisc(192, 16.5, 3.5, kEdge);
    return p;
}

// The slider's thumb: an upright knob, 11 x 19.
Picture SliderThumb()
{
    Picture p(11, 19, kPanelTop);
    p.FillRect(0, 0, 11, 19, kEdge);
    p.FillGradient(1, 1, 10, 18, kHighlight, kPanelBottom, true);
    for (int y = 6; y < 13; y += 3)
        p.FillRect(3, y, 8, y + 1, kEdge);
    return p;
}

// The program icon: a film frame with the red record dot.
Picture ProgramIcon(int size)
{
    double s = size;
    Picture p(size, size);
    p.FillShape([=](double x, double y) { return x > s * 0.06 && x < s * 0.94 && y > s * 0.16 && y < s * 0.84; },
                kEdge);
    p.FillShape([=](double x, double y) { return x > s * 0.14 && x < s * 0.86 && y > s * 0.26 && y < s * 0.74; },
                kBandTop);
    for (double x = s * 0.12; x < s * 0.88; x += s * 0.19) {
        p.FillShape([=](double px, double py) { return px > x && px < x + s * 0.08 && py > s * 0.18 && py < s * 0.24; },
                    kFace);
        p.FillShape([=](double px, double py) { return px > x && px < x + s * 0.08 && py > s * 0.76 && py < s * 0.82; },
                    kFace);
    }
    p.FillDisc(s * 0.5, s * 0.5, s * 0.2, kRecord);
    p.FillDisc(s * 0.44, s * 0.44, s * 0.06, Rgb(0xF0, 0x8C, 0x80));
    return p;
}

Registration stripBeginning { { "ravlo_goto_beginning.bmp",
                                [] { return std::vector<Picture> { Strip(32, 32, kGotoBeginning) }; } } };
Registration stripStepBack { { "ravlo_step_back.bmp",
                               [] { return std::vector<Picture> { Strip(32, 32, kStepBack) }; } } };
Registration stripRec { { "ravlo_rec.bmp", [] { return std::vector<Picture> { Strip(40, 40, kRec) }; } } };
Registration stripPlay { { "ravlo_play.bmp", [] { return std::vector<Picture> { Strip(32, 32, kPlay) }; } } };
Registration stripStepForward { { "ravlo_step_forward.bmp",
                                  [] { return std::vector<Picture> { Strip(32, 32, kStepForward) }; } } };
Registration stripEnd { { "ravlo_goto_end.bmp", [] { return std::vector<Picture> { Strip(32, 32, kGotoEnd) }; } } };
Registration stripStop { { "ravlo_stop.bmp", [] { return std::vector<Picture> { Strip(32, 32, kStop) }; } } };
Registration stripMode { { "ravlo_mode.bmp", [] { return std::vector<Picture> { Strip(40, 28, kMode) }; } } };

// The Mode button in the other recording modes: the chooser with sound
// bars (sound only) and with a plus (inserting).
void SoundBars(Picture& p, double cx, double cy, double s, Color ink)
{
    for (int i = 0; i < 3; ++i) {
        const int x = int(cx + s * 0.34) + 3 * i, height = int(s * (0.1 + 0.06 * i));
        p.FillRect(x, int(cy + s * 0.3) - height, x + 2, int(cy + s * 0.3), ink);
    }
}
void InsertPlus(Picture& p, double cx, double cy, double s, Color ink)
{
    const int x = int(cx - s * 0.42), y = int(cy + s * 0.2), arm = std::max(2, int(s * 0.1));
    p.FillRect(x - arm, y - 1, x + arm + 1, y + 1, ink);
    p.FillRect(x - 1, y - arm, x + 1, y + arm + 1, ink);
}
Registration stripModeSoundOverwrite { { "ravlo_mode_sound_overwrite.bmp", [] {
    return std::vector<Picture> { Strip(40, 28, [](Picture& p, double cx, double cy, double s, Color ink) {
        kMode(p, cx, cy, s, ink);
        SoundBars(p, cx, cy, s, ink);
    }) };
} } };
Registration stripModeSoundInsert { { "ravlo_mode_sound_insert.bmp", [] {
    return std::vector<Picture> { Strip(40, 28, [](Picture& p, double cx, double cy, double s, Color ink) {
        kMode(p, cx, cy, s, ink);
        SoundBars(p, cx, cy, s, ink);
        InsertPlus(p, cx, cy, s, ink);
    }) };
} } };
Registration stripModeInsert { { "ravlo_mode_insert.bmp", [] {
    return std::vector<Picture> { Strip(40, 28, [](Picture& p, double cx, double cy, double s, Color ink) {
        kMode(p, cx, cy, s, ink);
        InsertPlus(p, cx, cy, s, ink);
    }) };
} } };
Registration stripCatalogue { { "ravlo_catalogue.bmp",
                                [] { return std::vector<Picture> { Strip(28, 28, kCatalogue) }; } } };
Registration stripWebcam { { "ravlo_webcam.bmp", [] { return std::vector<Picture> { Strip(28, 28, kWebcam) }; } } };
Registration stripQuiz { { "ravlo_quiz.bmp", [] { return std::vector<Picture> { Strip(28, 28, kQuiz) }; } } };
Registration sliderTrack { { "ravlo_slider_track.bmp", [] { return std::vector<Picture> { SliderTrack() }; } } };
Registration sliderThumb { { "ravlo_slider_thumb.bmp", [] { return std::vector<Picture> { SliderThumb() }; } } };
Registration programIcon { { "ravlo.ico", [] { return std::vector<Picture> { ProgramIcon(32), ProgramIcon(16) }; } } };

// The editor's picture without a project (377 x 243), shown centred on gray:
// a strip of film on a dark panel, the middle frame holding the record dot
// beside a play triangle.
Picture NoProject()
{
    constexpr int w = 377, h = 243;
    Picture p(w, h, Rgb(0x4A, 0x52, 0x66));
    p.FillGradient(0, 0, w, h, Rgb(0x5A, 0x64, 0x7C), Rgb(0x32, 0x38, 0x48), true);
    p.FillRect(0, 0, w, 2, Rgb(0x8A, 0x93, 0xAB));
    p.FillRect(0, h - 2, w, h, Rgb(0x22, 0x26, 0x30));
    // The film: a dark band with perforations above and below three frames.
    constexpr int top = 56, bottom = 188;
    p.FillRect(18, top, w - 18, bottom, Rgb(0x1C, 0x1F, 0x26));
    for (int x = 26; x + 10 < w - 18; x += 22) {
        p.FillRect(x, top + 7, x + 10, top + 15, Rgb(0xD8, 0xDA, 0xE0));
        p.FillRect(x, bottom - 15, x + 10, bottom - 7, Rgb(0xD8, 0xDA, 0xE0));
    }
    const int frameTop = top + 24, frameBottom = bottom - 24;
    const int frames[3][2] = { { 30, 130 }, { 139, 238 }, { 247, 347 } };
    for (const auto& f : frames)
        p.FillGradient(f[0], frameTop, f[1], frameBottom, Rgb(0x6C, 0x7F, 0xA8), Rgb(0x3E, 0x4C, 0x6E), true);
    const double cy = (frameTop + frameBottom) / 2.0;
    p.FillDisc(170, cy, 17, Rgb(0xF4, 0xF5, 0xF8));
    p.FillDisc(170, cy, 13, Rgb(0xD2, 0x32, 0x28));
    p.FillPolygon({ { 196, cy - 16 }, { 196, cy + 16 }, { 222, cy } }, Rgb(0xF4, 0xF5, 0xF8));
    return p;
}

Registration noProject { { "ravlo_no_project.bmp", [] { return std::vector<Picture> { NoProject() }; } } };

} // namespace
} // namespace pictures

namespace pictures {
namespace {

// The peak graph under the editing picture: two caps 10 x 42 whose last
// column is stretched between them, the centre cursor (11 x 40), the marker
// glyphs (7 x 9) and the snapshot glyph (7 x 9). Pure red is the cursor's
// and markers' transparent colour, pure blue the snapshot glyph's.
constexpr Color kGraphFrame = Rgb(0x2B, 0x33, 0x47);
constexpr Color kGraphTrack = Rgb(0x10, 0x14, 0x1E);
constexpr Color kGraphGloss = Rgb(0x4A, 0x55, 0x70);
constexpr Color kKeyRed = Rgb(255, 0, 0);
constexpr Color kKeyBlue = Rgb(0, 0, 255);

// A cap: the dark track with a rounded rim towards the outer side.
Picture GraphCap(bool left)
{
    Picture p(10, 42, kGraphTrack);
    p.FillRect(0, 0, 10, 2, kGraphFrame);
    p.FillRect(0, 40, 10, 42, kGraphFrame);
    p.FillRect(0, 2, 10, 3, kGraphGloss);
    const int rim = left ? 0 : 7;
    p.FillRect(rim, 0, rim + 3, 42, kGraphFrame);
    p.FillRect(left ? 3 : 6, 3, left ? 4 : 7, 39, kGraphGloss);
    return p;
}

// Pixels whose centres lie inside, in one colour: no blended edge that would
// mix with the transparent colour.
void GraphFill(Picture& p, const std::function<bool(double, double)>& inside, Color color)
{
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (inside(x + 0.5, y + 0.5))
                p.Set(x, y, color);
}

// A slim yellow needle with a triangular handle at the top and bottom.
Picture GraphCursor()
{
    Picture p(11, 40, kKeyRed);
    const Color needle = Rgb(0xFF, 0xD8, 0x40);
    const Color edge = Rgb(0x80, 0x60, 0x10);
    auto handle = [](double x, double y, double inset) { return y >= 0 && std::fabs(x - 5.5) <= 5.5 - inset - y; };
    GraphFill(
        p, [&](double x, double y) { return handle(x, y, 0) || handle(x, 40 - y, 0); }, edge);
    GraphFill(
        p, [&](double x, double y) { return handle(x, y, 1.2) || handle(x, 40 - y, 1.2); }, needle);
    p.FillRect(5, 4, 6, 36, needle);
    return p;
}

// A downward flag.
Picture GraphMarker(Color face, Color rim)
{
    Picture p(7, 9, kKeyRed);
    auto flag = [](double x, double y, double inset) {
        return x >= inset && x <= 7 - inset && y >= inset && (y <= 5 || std::fabs(x - 3.5) <= 9 - inset * 1.5 - y);
    };
    GraphFill(
        p, [&](double x, double y) { return flag(x, y, 0); }, rim);
    GraphFill(
        p, [&](double x, double y) { return flag(x, y, 1); }, face);
    return p;
}

// A small camera.
Picture GraphSnapshot()
{
    Picture p(7, 9, kKeyBlue);
    const Color body = Rgb(0xF0, 0xF0, 0xF0);
    const Color lens = Rgb(0x30, 0x30, 0x30);
    p.FillRect(2, 1, 5, 3, body);
    p.FillRect(0, 3, 7, 8, body);
    GraphFill(
        p, [](double x, double y) { return (x - 3.5) * (x - 3.5) + (y - 5.5) * (y - 5.5) <= 2.6; }, lens);
    return p;
}

Registration graphLeft { { "ravlo_graph_left.bmp", [] { return std::vector<Picture> { GraphCap(true) }; } } };
Registration graphRight { { "ravlo_graph_right.bmp", [] { return std::vector<Picture> { GraphCap(false) }; } } };
Registration graphCursor { { "ravlo_graph_cursor.bmp", [] { return std::vector<Picture> { GraphCursor() }; } } };
Registration graphMarker { { "ravlo_graph_marker.bmp", [] {
                                return std::vector<Picture> { GraphMarker(Rgb(0xF2, 0xC0, 0x30),
                                                                          Rgb(0x7A, 0x58, 0x08)) };
                            } } };
Registration graphMarkerSelected { { "ravlo_graph_marker_selected.bmp", [] {
                                        return std::vector<Picture> { GraphMarker(Rgb(0x40, 0xE8, 0xFF),
                                                                                  Rgb(0x08, 0x50, 0x80)) };
                                    } } };
Registration graphSnapshot { { "ravlo_graph_snapshot.bmp", [] { return std::vector<Picture> { GraphSnapshot() }; } } };

} // namespace
} // namespace pictures
