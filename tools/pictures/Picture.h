// The picture generator's canvas: pictures drawn from code at build time,
// so that every bitmap, icon and cursor of the suite is our own and can be
// reviewed as source. The generator runs before the platform layer exists,
// so it draws and writes files with this small code of its own.
//
// A picture is a grid of straight (not premultiplied) ARGB pixels, rows top
// down. Shapes are filled by coverage: each pixel is sampled on a 4 x 4 grid
// and blended by the share of samples inside, so edges are smooth and the
// result is the same on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pictures {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return Color { r, g, b, a };
}

class Picture {
public:
    Picture(int width, int height, Color fill = Rgb(0, 0, 0, 0));

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Color At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    void Set(int x, int y, Color color);
    // Blends `color` over the pixel with the given share (0..1) of its alpha.
    void Blend(int x, int y, Color color, double share);

    // Pixel-exact shapes: the rectangle [left, right) x [top, bottom).
    void FillRect(int left, int top, int right, int bottom, Color color);
    // A horizontal (or vertical) gradient over the rectangle, `from` at its
    // first column (row) and `to` at its last.
    void FillGradient(int left, int top, int right, int bottom, Color from, Color to, bool vertical = false);

    // Shapes by coverage, in pixel coordinates (the centre of pixel (0, 0)
    // is (0.5, 0.5)).
    void FillDisc(double cx, double cy, double radius, Color color);
    void FillRing(double cx, double cy, double outer, double inner, Color color);
    // A line of the given width with square ends cut at the end points.
    void DrawLine(double x0, double y0, double x1, double y1, double width, Color color);
    // A polygon by the even-odd rule.
    void FillPolygon(const std::vector<std::pair<double, double>>& points, Color color);
    // Any shape: `inside(x, y)` for a sample point.
    void FillShape(const std::function<bool(double x, double y)>& inside, Color color);

private:
    int m_width, m_height;
    std::vector<Color> m_pixels;
};

// File writers. Each answers false when the file cannot be written.
// A 24-bit BMP (alpha dropped over `background`).
bool WriteBmp(const Picture& picture, const std::string& path, Color background = Rgb(255, 255, 255));
// An ICO of one or more sizes, each a 32-bit image with alpha and an AND
// mask (set where alpha is below half).
bool WriteIco(const std::vector<Picture>& sizes, const std::string& path);
// A CUR of one image with its hot spot.
bool WriteCur(const Picture& picture, int hotX, int hotY, const std::string& path);

// The catalogue: every picture the suite's resource scripts name, by file
// name ("halvex_help.ico"). Each module's pictures live in a source file of
// their own beside this one and register themselves with a Registration.
struct Entry {
    std::string file;                           // its extension chooses the format: .bmp, .ico, .cur
    std::function<std::vector<Picture>()> draw; // one picture; an icon may give several sizes
    int hotX = 0, hotY = 0;                     // cursors only
};
std::vector<Entry>& Catalogue();

struct Registration {
    explicit Registration(Entry entry) { Catalogue().push_back(std::move(entry)); }
};

} // namespace pictures
