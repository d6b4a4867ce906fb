// Pictures of Halvex's tests: each is plain enough that a test can tell it
// from the others by its size and a few pixels.
#include "tools/pictures/Picture.h"

namespace pictures {
namespace {

Picture Flat(int width, int height, Color color)
{
    return Picture(width, height, color);
}

// A strip of four images 20 pixels wide (normal, hot, pressed, disabled)
// and two columns over, so that its width is not a multiple of four. The
// top-left pixel is the transparent colour (magenta): each image is a
// square of its state's colour on it.
Picture ButtonStrip()
{
    Picture p(82, 16, Rgb(255, 0, 255));
    const Color states[] = { Rgb(0, 0, 200), Rgb(0, 200, 0), Rgb(200, 0, 0), Rgb(128, 128, 128) };
    for (int i = 0; i < 4; ++i)
        p.FillRect(i * 20 + 2, 2, i * 20 + 18, 14, states[i]);
    return p;
}

// The slider's track: a grey bar with darker ends, 60 x 30.
Picture SliderTrack()
{
    Picture p(60, 30, Rgb(230, 230, 230));
    p.FillRect(0, 10, 60, 20, Rgb(160, 160, 160));
    p.FillRect(0, 0, 6, 30, Rgb(90, 90, 90));
    p.FillRect(54, 0, 60, 30, Rgb(60, 60, 60));
    return p;
}

// The slider's thumb: 9 x 15, dark green.
Picture SliderThumb()
{
    Picture p(9, 15, Rgb(0, 100, 0));
    p.FillRect(2, 2, 7, 13, Rgb(0, 160, 0));
    return p;
}

// A dialog background tile, 8 x 6: blue with a red top-left and a green
// bottom-right pixel, so that a test finds each seam between tiles.
Picture BackgroundTile()
{
    Picture p(8, 6, Rgb(0, 0, 200));
    p.Set(0, 0, Rgb(255, 0, 0));
    p.Set(7, 5, Rgb(0, 255, 0));
    return p;
}

// The bitmap radio button's picture (12 x 10, orange) and icon (16 x 16,
// teal).
Picture RadioBitmap()
{
    return Picture(12, 10, Rgb(255, 128, 0));
}

Picture RadioIcon()
{
    Picture p(16, 16, Rgb(0, 128, 128));
    p.FillRect(4, 4, 12, 12, Rgb(255, 255, 255));
    return p;
}

// The toggle button's strip: five images of 10 x 8 on magenta, each a
// square of one of the 16 standard colours (off red, off hot green, on
// blue, on hot yellow, disabled grey), as a four-bit image list keeps them.
Picture ToggleStrip()
{
    Picture p(50, 8, Rgb(255, 0, 255));
    const Color states[] = { Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 0), Rgb(128, 128, 128) };
    for (int i = 0; i < 5; ++i)
        p.FillRect(i * 10 + 2, 2, i * 10 + 8, 6, states[i]);
    return p;
}

// The font list's glyph pair, 32 x 15 on white (drawn with SRCAND): the
// device font glyph at x 0 a black square, the TrueType glyph at x 16 a
// dark red one.
Picture FontGlyphs()
{
    Picture p(32, 15, Rgb(255, 255, 255));
    p.FillRect(3, 3, 13, 12, Rgb(0, 0, 0));
    p.FillRect(19, 3, 29, 12, Rgb(128, 0, 0));
    return p;
}

Registration program { { "halvex_test_program.bmp",
                         [] { return std::vector<Picture> { Flat(8, 4, Rgb(200, 0, 0)) }; } } };
Registration language { { "halvex_test_language.bmp",
                          [] { return std::vector<Picture> { Flat(6, 3, Rgb(0, 0, 200)) }; } } };
Registration strip { { "halvex_test_strip.bmp", [] { return std::vector<Picture> { ButtonStrip() }; } } };
Registration track { { "halvex_test_track.bmp", [] { return std::vector<Picture> { SliderTrack() }; } } };
Registration tile { { "halvex_test_tile.bmp", [] { return std::vector<Picture> { BackgroundTile() }; } } };
Registration radioBitmap { { "halvex_test_radio.bmp", [] { return std::vector<Picture> { RadioBitmap() }; } } };
Registration radioIcon { { "halvex_test_radio.ico", [] { return std::vector<Picture> { RadioIcon() }; } } };
Registration toggle { { "halvex_test_toggle.bmp", [] { return std::vector<Picture> { ToggleStrip() }; } } };
Registration glyphs { { "halvex_test_glyphs.bmp", [] { return std::vector<Picture> { FontGlyphs() }; } } };
Registration thumb { { "halvex_test_thumb.bmp", [] { return std::vector<Picture> { SliderThumb() }; } } };

} // namespace
} // namespace pictures
