// Full-HD 32-bit frames through GDI's copies, fills, blends and scalers,
// beside pixman doing the same work on the same memory.
#include "bench/gdi/peer_table.h"

#include <windows.h>

#include <benchmark/benchmark.h>
#include <pixman.h>

namespace {

constexpr int W = 1920, H = 1080;

// One block of pixels seen from two sides: GDI draws on it through dc, and pixman through bits or
// image. The bitmap owns the memory; image only refers to it.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    pixman_image_t* image = nullptr;
    Surface(int w, int h, bool premultiplied = false, int bitCount = 32)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi {};
        // The negative height puts the top row first in memory, so row 0 is the same row for GDI
        // and for pixman with its positive stride.
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, (WORD)bitCount, BI_RGB, 0, 0, 0, 0, 0 };
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        old = SelectObject(dc, bitmap);
        // A busy picture; with alpha, premultiplied as both sides expect.
        int stride = (w * bitCount / 8 + 3) & ~3;
        // Multiplying the index scatters the values, so neighbouring pixels differ and alpha
        // varies from pixel to pixel. The product is cut to 32 bits.
        for (size_t i = 0; bitCount == 32 && i < (size_t)w * h; ++i) {
            uint32_t v = (uint32_t)(i * 2654435761u);
            if (premultiplied) {
                uint32_t a = v >> 24;
                // Scales one channel by alpha, so no channel ends up above it. For v = 0x80FF4000
                // alpha is 128: red 255 becomes 128, green 64 becomes 32, blue stays 0, and the
                // pixel is 0x80802000.
                auto c = [&](int s) { return (((v >> s) & 0xFF) * a / 255) << s; };
                v = (a << 24) | c(16) | c(8) | c(0);
            }
            bits[i] = v;
        }
        // At 24 bits the fill goes byte by byte, row padding included, and takes bits 24 to 31 of
        // the product. The premultiplied flag has no effect here, as there is no alpha.
        if (bitCount != 32)
            for (size_t i = 0; i < (size_t)stride * h; ++i)
                reinterpret_cast<uint8_t*>(bits)[i] = (uint8_t)(i * 2654435761u >> 24);
        // Both formats match the DIB's layout in memory, blue in the lowest byte. Pixman takes
        // this stride in bytes.
        image = pixman_image_create_bits(bitCount == 32 ? PIXMAN_a8r8g8b8 : PIXMAN_r8g8b8, w, h, bits, stride);
    }
    ~Surface()
    {
        // The image goes before the bitmap whose memory it points to, and the bitmap leaves the
        // context before it is deleted.
        pixman_image_unref(image);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// Call it after the loop, when the iteration count is final. One iteration counts as one frame.
void rate(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void GdiBitBltCopy(benchmark::State& state)
{
    Surface a(W, H), b(W, H);
    for (auto _ : state)
        BitBlt(b.dc, 0, 0, W, H, a.dc, 0, 0, SRCCOPY);
    rate(state);
}

void PixmanBltCopy(benchmark::State& state)
{
    Surface a(W, H), b(W, H);
    // pixman_blt counts strides in 32-bit words, so a row is W and not W * 4.
    for (auto _ : state)
        pixman_blt(a.bits, b.bits, W, W, 32, 32, 0, 0, 0, 0, W, H);
    rate(state);
}

void GdiScrollSelf(benchmark::State& state)
{
    // Source and destination overlap: rows 0 to 1078 move to rows 1 to 1079. Copying from the top
    // down would repeat row 0 all the way, so BitBlt has to choose an order that reads each row
    // before overwriting it.
    Surface a(W, H);
    for (auto _ : state)
        BitBlt(a.dc, 0, 1, W, H - 1, a.dc, 0, 0, SRCCOPY);
    rate(state);
}

void GdiFillRect(benchmark::State& state)
{
    Surface a(W, H);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // FillRect leaves out the right and bottom edges, so this rectangle covers exactly W x H
    // pixels.
    RECT r { 0, 0, W, H };
    for (auto _ : state)
        FillRect(a.dc, &r, brush);
    DeleteObject(brush);
    rate(state);
}

void PixmanFill(benchmark::State& state)
{
    // The fill value 0xFF0A141E is the GDI brush's colour, 10, 20, 30 in hexadecimal, with an
    // opaque alpha byte. The stride is again in 32-bit words.
    Surface a(W, H);
    for (auto _ : state)
        pixman_fill(a.bits, W, 32, 0, 0, W, H, 0xFF0A141E);
    rate(state);
}

void GdiTernaryRop(benchmark::State& state)
{
    // PSDPxax through a monochrome mask, as disabled images are drawn.
    Surface a(W, H);
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(W, H, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mono, mask);
    // Sets the left half of the mask to 1 bits.
    PatBlt(mono, 0, 0, W / 2, H, WHITENESS);
    SelectObject(a.dc, GetStockObject(GRAY_BRUSH));
    // The operation is ((D xor P) and S) xor P. Where S is white the destination stays as it is;
    // where S is black the brush replaces it. A monochrome source takes its colours from the
    // destination context: 1 bits become the background colour, white by default, and 0 bits the
    // text colour, black by default.
    for (auto _ : state)
        BitBlt(a.dc, 0, 0, W, H, mono, 0, 0, 0x00B8074A);
    SelectObject(mono, old);
    DeleteObject(mask);
    DeleteDC(mono);
    rate(state);
}

void GdiAlphaBlend(benchmark::State& state)
{
    Surface a(W, H, true), b(W, H);
    // A constant alpha of 255 leaves the blending to the pixels' own alpha. The source is added as
    // it stands to the destination times (255 - alpha) / 255, which is why it must be
    // premultiplied. With alpha 128, source 32 over 200 gives about 32 + 100 = 132.
    BLENDFUNCTION bf { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    for (auto _ : state)
        AlphaBlend(b.dc, 0, 0, W, H, a.dc, 0, 0, W, H, bf);
    rate(state);
}

void PixmanOver(benchmark::State& state)
{
    // The same premultiplied source as the GDI blend, with no mask. OVER uses the same formula.
    Surface a(W, H, true), b(W, H);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, a.image, nullptr, b.image, 0, 0, 0, 0, 0, 0, W, H);
    rate(state);
}

void GdiAlphaBlend24(benchmark::State& state)
{
    // A premultiplied overlay onto a 24-bit frame, as movie frames are kept.
    Surface a(W, H, true), b(W, H, false, 24);
    BLENDFUNCTION bf { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    for (auto _ : state)
        AlphaBlend(b.dc, 0, 0, W, H, a.dc, 0, 0, W, H, bf);
    rate(state);
}

void PixmanOver24(benchmark::State& state)
{
    // The destination has no alpha channel, so only its three colour bytes are read, blended and
    // written back.
    Surface a(W, H, true), b(W, H, false, 24);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, a.image, nullptr, b.image, 0, 0, 0, 0, 0, 0, W, H);
    rate(state);
}

void GdiStretchHalftone(benchmark::State& state)
{
    Surface a(W, H), b(1280, 720);
    // The mode belongs to the destination context, the one StretchBlt draws on.
    SetStretchBltMode(b.dc, HALFTONE);
    for (auto _ : state)
        StretchBlt(b.dc, 0, 0, 1280, 720, a.dc, 0, 0, W, H, SRCCOPY);
    rate(state);
}

// Shared body of the modes that do not average. It shrinks 1920 x 1080 to 1280 x 720, so each
// destination pixel spans 1.5 source pixels on each axis.
void GdiStretch(benchmark::State& state, int mode)
{
    Surface a(W, H), b(1280, 720);
    SetStretchBltMode(b.dc, mode);
    for (auto _ : state)
        StretchBlt(b.dc, 0, 0, 1280, 720, a.dc, 0, 0, W, H, SRCCOPY);
    rate(state);
}

void GdiStretchColorOnColor(benchmark::State& state)
{
    GdiStretch(state, COLORONCOLOR);
}

// Each destination pixel ANDs (ORs) the one or two source pixels it covers
// along each axis.
void GdiStretchBlackOnWhite(benchmark::State& state)
{
    GdiStretch(state, BLACKONWHITE);
}

void GdiStretchWhiteOnBlack(benchmark::State& state)
{
    GdiStretch(state, WHITEONBLACK);
}

void PixmanScale(benchmark::State& state, pixman_filter_t filter)
{
    Surface a(W, H), b(1280, 720);
    pixman_transform_t t;
    // Pixman's transform maps destination coordinates to source coordinates, so shrinking needs a
    // factor above 1: 1920 / 1280 = 1.5, and 1080 / 720 = 1.5. It is set on the source image
    // together with the filter.
    pixman_transform_init_scale(&t, pixman_double_to_fixed((double)W / 1280), pixman_double_to_fixed((double)H / 720));
    pixman_image_set_transform(a.image, &t);
    pixman_image_set_filter(a.image, filter, nullptr, 0);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_SRC, a.image, nullptr, b.image, 0, 0, 0, 0, 0, 0, 1280, 720);
    rate(state);
}

void PixmanScaleNearest(benchmark::State& state)
{
    PixmanScale(state, PIXMAN_FILTER_NEAREST);
}

void PixmanScaleBilinear(benchmark::State& state)
{
    PixmanScale(state, PIXMAN_FILTER_BILINEAR);
}

void GdiEllipses(benchmark::State& state)
{
    Surface a(W, H);
    SelectObject(a.dc, GetStockObject(GRAY_BRUSH));
    // Each ellipse fits a 300 x 200 box and is filled with the grey brush. The last box starts at
    // 990, 495 and ends at 1290, 695, so none is clipped by the surface.
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            Ellipse(a.dc, i * 10, i * 5, i * 10 + 300, i * 5 + 200);
    // An iteration draws 100 ellipses, hence its own counter in place of the frame rate.
    state.counters["ellipses/s"] = benchmark::Counter((double)state.iterations() * 100, benchmark::Counter::kIsRate);
}

} // namespace

// The table made in main looks figures up by the full benchmark name. Unit leaves that name alone,
// but MinTime or Iterations would add a suffix to it, and the pair would then be missing from the
// table.
BENCHMARK(GdiBitBltCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanBltCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiScrollSelf)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiFillRect)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanFill)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiTernaryRop)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiAlphaBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanOver)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiAlphaBlend24)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanOver24)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiStretchHalftone)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiStretchColorOnColor)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiStretchBlackOnWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiStretchWhiteOnBlack)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanScaleNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanScaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiEllipses)->Unit(benchmark::kMillisecond);

// Three stretch modes share the nearest filter as their peer. The scroll, ternary and ellipse
// benchmarks have no pair and appear only in the ordinary output.
int main(int argc, char** argv)
{
    // HALFTONE averages areas; pixman's bilinear filter is its nearest kin.
    return bench::RunWithPeers(argc, argv,
                               {
                                   { "GdiBitBltCopy", "PixmanBltCopy" },
                                   { "GdiFillRect", "PixmanFill" },
                                   { "GdiAlphaBlend", "PixmanOver" },
                                   { "GdiAlphaBlend24", "PixmanOver24" },
                                   { "GdiStretchHalftone", "PixmanScaleBilinear" },
                                   { "GdiStretchColorOnColor", "PixmanScaleNearest" },
                                   { "GdiStretchBlackOnWhite", "PixmanScaleNearest" },
                                   { "GdiStretchWhiteOnBlack", "PixmanScaleNearest" },
                               });
}
