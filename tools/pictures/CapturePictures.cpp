// The recorder's recording pictures: the eight 20 x 20 row pictures of the
// recording mode popup (each in a normal and a highlighted colouring) and
// the 16 x 16 help icon of the recording dialogs' help buttons.
#include "tools/pictures/Picture.h"

#include <cmath>

namespace pictures {
namespace {

// The colours of one look of the row pictures.
struct Look {
    Color film, frame, sound, mark;
};

constexpr Look kNormal { Rgb(0x6E, 0x76, 0x8E), Rgb(0xD8, 0xDC, 0xE6), Rgb(0x55, 0x5D, 0x73), Rgb(0x8A, 0x8F, 0x9C) };
// Lit: the popup's highlighted text colour.
constexpr Look kLit { Rgb(0x00, 0x71, 0xBD), Rgb(0xCF, 0xE6, 0xF8), Rgb(0x00, 0x5A, 0x98), Rgb(0xE0, 0x6A, 0x00) };
constexpr Color kGrey = Rgb(0xB8, 0xBC, 0xC6);

// A strip of film with its holes, left edge x, 9 pixels wide, rows 2 to 12.
void Film(Picture& p, int x, Color film, Color frame)
{
    p.FillRect(x, 2, x + 9, 13, film);
    p.FillRect(x + 2, 4, x + 7, 11, frame);
    for (int y = 3; y < 13; y += 2) {
        p.Set(x, y, frame);
        p.Set(x + 8, y, frame);
    }
}

// A loudspeaker with a sound wave, its back at x.
void Speaker(Picture& p, double x, Color sound)
{
    p.FillRect(int(x), 5, int(x) + 3, 10, sound);
    p.FillPolygon({ { x + 2.5, 5 }, { x + 6, 2 }, { x + 6, 13 }, { x + 2.5, 10 } }, sound);
    p.FillShape(
        [=](double px, double py) {
            double d = std::hypot(px - (x + 6), py - 7.5);
            return px > x + 7 && d >= 2.6 && d <= 3.8;
        },
        sound);
}

// The mode under the media: overwrite, a bar with an arrow coming down onto
// it; insert, a wedge pushed between two bars.
void Mode(Picture& p, bool insert, Color mark)
{
    if (insert) {
        p.FillRect(1, 17, 8, 19, mark);
        p.FillRect(12, 17, 19, 19, mark);
        p.FillPolygon({ { 7, 14 }, { 13, 14 }, { 10, 19.5 } }, mark);
    } else {
        p.FillRect(1, 17, 19, 19, mark);
        p.DrawLine(10, 13.5, 10, 16.5, 2, mark);
        p.FillPolygon({ { 7.5, 15 }, { 12.5, 15 }, { 10, 17 } }, mark);
    }
}

// video: audio and video, else audio only; frozen: the still video of an
// audio insert, greyed beside the speaker.
Picture Row(bool video, bool insert, bool frozen, const Look& look)
{
    Picture p(20, 20, Rgb(255, 255, 255));
    if (video) {
        Film(p, 1, look.film, look.frame);
        Speaker(p, 11, look.sound);
    } else if (frozen) {
        Film(p, 1, kGrey, Rgb(0xEE, 0xEF, 0xF2));
        Speaker(p, 11, look.sound);
    } else {
        Speaker(p, 5, look.sound);
    }
    Mode(p, insert, look.mark);
    return p;
}

// The help icon: a question mark on a disc in the dialogs' caption colour.
Picture Help()
{
    Picture p(16, 16);
    p.FillDisc(8, 8, 7.75, Rgb(0x4E, 0x5A, 0x80));
    p.FillDisc(8, 8, 6.75, Rgb(0x7A, 0x86, 0xA8));
    // The bow: the upper three quarters of a ring, then the stem.
    p.FillShape(
        [](double x, double y) {
            double d = std::hypot(x - 8, y - 6);
            return d >= 1.7 && d <= 3.5 && !(x < 8 && y > 6.5);
        },
        Rgb(255, 255, 255));
    p.FillRect(7, 8, 9, 11, Rgb(255, 255, 255));
    p.FillRect(7, 12, 9, 14, Rgb(255, 255, 255));
    return p;
}

std::vector<Picture> One(Picture picture)
{
    return { std::move(picture) };
}

Registration avOverwrite { { "capture_av_overwrite.bmp", [] { return One(Row(true, false, false, kNormal)); } } };
Registration avInsert { { "capture_av_insert.bmp", [] { return One(Row(true, true, false, kNormal)); } } };
Registration audioOverwrite { { "capture_audio_overwrite.bmp",
                                [] { return One(Row(false, false, false, kNormal)); } } };
Registration audioInsert { { "capture_audio_insert.bmp", [] { return One(Row(false, true, true, kNormal)); } } };
Registration avOverwriteLit { { "capture_av_overwrite_lit.bmp", [] { return One(Row(true, false, false, kLit)); } } };
Registration avInsertLit { { "capture_av_insert_lit.bmp", [] { return One(Row(true, true, false, kLit)); } } };
Registration audioOverwriteLit { { "capture_audio_overwrite_lit.bmp",
                                   [] { return One(Row(false, false, false, kLit)); } } };
Registration audioInsertLit { { "capture_audio_insert_lit.bmp", [] { return One(Row(false, true, true, kLit)); } } };
Registration help { { "capture_help.ico", [] { return One(Help()); } } };

} // namespace
} // namespace pictures
