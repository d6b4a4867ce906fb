// The generator's drawing and file writing.
#include "tools/pictures/Picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace pictures {

namespace {

// Draws shapes into an in-memory grid of RGBA pixels and turns finished grids into BMP, ICO and
// CUR files. Discs, rings, lines and polygons each hand a point test to FillShape, which passes
// the covered share of a pixel to Blend; rectangles and gradients call Blend directly with a full
// share. Blend composites over what is already there, so the order of drawing calls decides what
// shows. The writers assemble the whole file in a Bytes buffer before Save puts it on disk.
constexpr int kSamples = 4; // per axis, per pixel

// Expects t from 0 (gives a) to 1 (gives b); beyond that the result could leave the byte range.
// Mix(200, 100, 0.5) is 150.
uint8_t Mix(uint8_t a, uint8_t b, double t)
{
    return uint8_t(std::lround(a + (double(b) - a) * t));
}

// Little-endian byte output: `put(n, value)` appends the n low bytes of the value.
struct Bytes {
    std::vector<uint8_t> b;
    // Shifting makes the byte order independent of the host. The count may be at most 4, as the
    // value has 32 bits.
    void put(int count, uint32_t value)
    {
        for (int i = 0; i < count; ++i)
            b.push_back(uint8_t(value >> (8 * i)));
    }
};

bool Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open ends here as false too, since writing to a failed stream does nothing.
    return bool(out);
}

// The BITMAPINFOHEADER, pixels (bottom-up BGRA) and AND mask of one icon or
// cursor image.
std::vector<uint8_t> IconImage(const Picture& p)
{
    Bytes d;
    d.put(4, 40);             // header size
    d.put(4, p.Width());      // width
    d.put(4, p.Height() * 2); // height: colour and mask
    d.put(2, 1);              // planes
    d.put(2, 32);             // bits per pixel
    d.put(4, 0);              // compression: none
    d.put(4, 0);              // image size (may be 0 uncompressed)
    d.put(4, 0);              // horizontal resolution
    d.put(4, 0);              // vertical resolution
    d.put(4, 0);              // colours used
    d.put(4, 0);              // important colours
    for (int y = p.Height() - 1; y >= 0; --y)
        for (int x = 0; x < p.Width(); ++x) {
            Color c = p.At(x, y);
            d.put(1, c.b);
            d.put(1, c.g);
            d.put(1, c.r);
            d.put(1, c.a);
        }
    // One bit per pixel, rows padded to 32 bits: a width of 16 takes 4 bytes, a width of 48 takes
    // 8.
    int maskStride = ((p.Width() + 31) / 32) * 4;
    for (int y = p.Height() - 1; y >= 0; --y) {
        // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets 0x20
        // in byte 1. The mask has no half tones, so alpha is cut at 128.
        std::vector<uint8_t> row(size_t(maskStride), 0);
        for (int x = 0; x < p.Width(); ++x)
            if (p.At(x, y).a < 128)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        d.b.insert(d.b.end(), row.begin(), row.end());
    }
    return d.b;
}

bool WriteIconFile(const std::vector<Picture>& images, bool cursor, int hotX, int hotY, const std::string& path)
{
    Bytes d;
    d.put(2, 0);              // reserved
    d.put(2, cursor ? 2 : 1); // type
    d.put(2, unsigned(images.size()));
    // The bodies are built before the directory, because each directory entry states its body's
    // size and offset.
    std::vector<std::vector<uint8_t>> bodies;
    for (const Picture& p : images)
        bodies.push_back(IconImage(p));
    // The first body follows the 6-byte header and the 16-byte entries: with two images it starts
    // at 38. A 16 x 16 body has 40 + 1024 + 64 = 1128 bytes, so the second starts at 1166.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const Picture& p = images[i];
        // The field is one byte wide; the format reads 0 as 256.
        d.put(1, p.Width() >= 256 ? 0 : p.Width());
        d.put(1, p.Height() >= 256 ? 0 : p.Height());
        d.put(1, 0);                            // colour count
        d.put(1, 0);                            // reserved
        d.put(2, cursor ? unsigned(hotX) : 1);  // planes, or the hot spot's x
        d.put(2, cursor ? unsigned(hotY) : 32); // bit count, or the hot spot's y
        d.put(4, uint32_t(bodies[i].size()));
        d.put(4, offset);
        offset += uint32_t(bodies[i].size());
    }
    for (const auto& body : bodies)
        d.b.insert(d.b.end(), body.begin(), body.end());
    return Save(path, d.b);
}

} // namespace

Picture::Picture(int width, int height, Color fill)
    : m_width(width)
    , m_height(height)
    , m_pixels(size_t(width) * size_t(height), fill)
{
}

// Replaces the pixel, alpha included, without blending; points outside the picture are ignored.
void Picture::Set(int x, int y, Color color)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = color;
}

// Source-over compositing with colours not premultiplied by alpha. White at share 0.5 over opaque
// black gives 128 per channel and stays opaque; over a clear pixel it stays white with alpha 128.
void Picture::Blend(int x, int y, Color color, double share)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || share <= 0)
        return;
    Color& d = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    double sa = color.a / 255.0 * std::min(share, 1.0);
    double da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    // Both layers are fully clear; dividing by oa below would divide by zero.
    if (oa <= 0) {
        d = Rgb(0, 0, 0, 0);
        return;
    }
    auto channel = [&](uint8_t s, uint8_t t) { return uint8_t(std::lround((s * sa + t * da * (1 - sa)) / oa)); };
    d = Rgb(channel(color.r, d.r), channel(color.g, d.g), channel(color.b, d.b), uint8_t(std::lround(oa * 255)));
}

// Right and bottom are exclusive, and parts outside the picture are clipped.
void Picture::FillRect(int left, int top, int right, int bottom, Color color)
{
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x)
            Blend(x, y, color, 1.0);
}

void Picture::FillGradient(int left, int top, int right, int bottom, Color from, Color to, bool vertical)
{
    // One less than the extent, so that the last row or column gets exactly `to`: over 5 rows, row
    // 2 has t = 0.5. A single row gets `from`.
    int span = vertical ? bottom - top - 1 : right - left - 1;
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) {
            // Measured from the unclipped edge, so clipping doesn't shift the colours.
            double t = span > 0 ? double(vertical ? y - top : x - left) / span : 0.0;
            Blend(x, y, Rgb(Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t)),
                  1.0);
        }
}

// Tests 16 points in every pixel of the picture. Pixel x spans x to x + 1, so the centre of a 16 x
// 16 picture is (8, 8).
void Picture::FillShape(const std::function<bool(double, double)>& inside, Color color)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            int hits = 0;
            // Samples sit at the centres of the sub-cells, at 0.125, 0.375, 0.625 and 0.875; 8
            // hits give a share of 0.5.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            Blend(x, y, color, double(hits) / (kSamples * kSamples));
        }
}

void Picture::FillDisc(double cx, double cy, double radius, Color color)
{
    FillShape([=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; }, color);
}

// The hole is left untouched, so earlier drawing shows through it.
void Picture::FillRing(double cx, double cy, double outer, double inner, Color color)
{
    FillShape(
        [=](double x, double y) {
            double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d <= outer * outer && d >= inner * inner;
        },
        color);
}

void Picture::DrawLine(double x0, double y0, double x1, double y1, double width, Color color)
{
    double dx = x1 - x0, dy = y1 - y0;
    double length = std::hypot(dx, dy);
    // Without a direction the division below would fail, so a line of no length draws nothing.
    if (length <= 0)
        return;
    double ux = dx / length, uy = dy / length;
    FillShape(
        [=](double x, double y) {
            // Distance along the line and sideways from it; the ends are cut square at the end
            // points.
            double along = (x - x0) * ux + (y - y0) * uy;
            double across = -(x - x0) * uy + (y - y0) * ux;
            return along >= 0 && along <= length && std::fabs(across) <= width / 2;
        },
        color);
}

// Even-odd rule: a point is inside if a ray to its right crosses an odd number of edges. The
// outline closes itself from last point to first, and an empty list draws nothing.
void Picture::FillPolygon(const std::vector<std::pair<double, double>>& points, Color color)
{
    FillShape(
        [&](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                auto [xi, yi] = points[i];
                auto [xj, yj] = points[j];
                // Comparing with > on both ends counts a shared corner once and skips horizontal
                // edges, so yj - yi is never zero here.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    in = !in;
            }
            return in;
        },
        color);
}

bool WriteBmp(const Picture& p, const std::string& path, Color background)
{
    // BMP rows are padded to a multiple of 4 bytes: 82 pixels take 246 bytes, padded to 248.
    int stride = (p.Width() * 3 + 3) & ~3;
    uint32_t imageSize = uint32_t(stride) * uint32_t(p.Height());
    Bytes d;
    d.put(1, 'B');
    d.put(1, 'M');
    d.put(4, 14 + 40 + imageSize); // file size
    d.put(4, 0);                   // reserved
    d.put(4, 14 + 40);             // offset of the pixels
    d.put(4, 40);                  // header size
    d.put(4, p.Width());
    d.put(4, p.Height()); // positive: bottom-up rows
    d.put(2, 1);          // planes
    d.put(2, 24);         // bits per pixel
    d.put(4, 0);          // compression: none
    d.put(4, imageSize);
    d.put(4, 2835); // 72 dots per inch
    d.put(4, 2835);
    d.put(4, 0); // colours used
    d.put(4, 0); // important colours
    for (int y = p.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < p.Width(); ++x) {
            Color c = p.At(x, y);
            // 24-bit pixels have no alpha, so it is resolved against the background here.
            double t = c.a / 255.0;
            d.put(1, Mix(background.b, c.b, t));
            d.put(1, Mix(background.g, c.g, t));
            d.put(1, Mix(background.r, c.r, t));
        }
        for (int pad = p.Width() * 3; pad < stride; ++pad)
            d.put(1, 0);
    }
    return Save(path, d.b);
}

bool WriteIco(const std::vector<Picture>& sizes, const std::string& path)
{
    return WriteIconFile(sizes, false, 0, 0, path);
}

bool WriteCur(const Picture& picture, int hotX, int hotY, const std::string& path)
{
    return WriteIconFile({ picture }, true, hotX, hotY, path);
}

// As a local static the list is built on the first call, so code running during another file's
// static initialisation finds it ready.
std::vector<Entry>& Catalogue()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace pictures
