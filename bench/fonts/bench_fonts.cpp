// A line of 12-pixel Arial (Liberation Sans) text drawn and measured by GDI,
// beside cairo doing the same on the same memory; and DrawText laying out a
// wrapped paragraph.
#include "bench/gdi/peer_table.h"

#include <windows.h>

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

constexpr int W = 640, H = 48;
const char* kLine = "The quick brown fox jumps over the lazy dog, 0123456789";

// The members depend on one another in declaration order: the context comes first, then the font,
// and the constructor body makes the bitmap and selects both. The previous objects are kept so
// that the destructor can put them back.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr, oldFont = nullptr;
    HFONT font;
    uint32_t* bits = nullptr;
    explicit Canvas(DWORD quality)
        : font(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, quality, 0, "Arial"))
    {
        // A negative height makes the rows run top-down, so bits[0] is the top left pixel, as on
        // the cairo surface. The pixel memory belongs to the bitmap and goes with it, which is why
        // bits is never freed.
        BITMAPINFO bi {};
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        std::memset(bits, 0xFF, (size_t)W * H * 4);
        oldBitmap = SelectObject(dc, bitmap);
        oldFont = SelectObject(dc, font);
        // Only glyph pixels are touched in this mode, as with cairo. The default opaque mode would
        // also fill the cell behind each character and so time extra work.
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas()
    {
        // GDI does not delete a bitmap or font properly while it is selected into a context, so
        // the old objects go back first.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The canvas and the length are made before the loop, so only TextOutA is timed. Every pass draws
// over the text of the pass before. An item is one character: 55 for each iteration.
void GdiTextOut(benchmark::State& state, DWORD quality)
{
    Canvas c(quality);
    int n = (int)std::strlen(kLine);
    for (auto _ : state)
        TextOutA(c.dc, 4, 8, kLine, n);
    state.SetItemsProcessed(state.iterations() * n);
}
void BM_GdiTextOutMono(benchmark::State& s)
{
    GdiTextOut(s, NONANTIALIASED_QUALITY);
}
void BM_GdiTextOutGrey(benchmark::State& s)
{
    GdiTextOut(s, ANTIALIASED_QUALITY);
}
BENCHMARK(BM_GdiTextOutMono);
BENCHMARK(BM_GdiTextOutGrey);

void BM_GdiTextExtent(benchmark::State& state)
{
    Canvas c(ANTIALIASED_QUALITY);
    int n = (int)std::strlen(kLine);
    SIZE size {};
    for (auto _ : state) {
        // This measures without drawing, so the canvas serves only to supply the selected font.
        // DoNotOptimize keeps the result in use.
        GetTextExtentPoint32A(c.dc, kLine, n, &size);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GdiTextExtent);

void BM_GdiDrawTextParagraph(benchmark::State& state)
{
    Canvas c(ANTIALIASED_QUALITY);
    std::string text;
    // Four copies of 55 characters and a space give 224 characters.
    for (int i = 0; i < 4; ++i)
        text += std::string(kLine) + " ";
    for (auto _ : state) {
        // At 300 pixels wide the text has to wrap, and the 48 pixel height is too small for all of
        // its lines. The item count below still takes in all 224 characters, shown or not.
        RECT r { 0, 0, 300, H };
        DrawTextA(c.dc, text.c_str(), (int)text.size(), &r, DT_WORDBREAK | DT_END_ELLIPSIS);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_GdiDrawTextParagraph);

// The peer: cairo with the face fontconfig gives for the same family.
struct CairoCanvas {
    // These initialisers run in order and each needs the one before: memory, a surface over it, a
    // context on the surface. Cairo does not take ownership of the memory.
    uint32_t* bits = new uint32_t[(size_t)W * H];
    cairo_surface_t* surface
        = cairo_image_surface_create_for_data((unsigned char*)bits, CAIRO_FORMAT_RGB24, W, H, W * 4);
    cairo_t* cr = cairo_create(surface);
    explicit CairoCanvas(cairo_antialias_t antialias)
    {
        std::memset(bits, 0xFF, (size_t)W * H * 4);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // With cairo's default matrix one unit is one pixel, so 12 is the same em size as the -12
        // given to CreateFontA.
        cairo_set_font_size(cr, 12);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, antialias);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        // The context keeps its own copy of the options, so they can be destroyed straight away.
        cairo_set_font_options(cr, o);
        cairo_font_options_destroy(o);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    ~CairoCanvas()
    {
        // The reverse of creation: the pixels are freed last because the surface still points at
        // them.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        delete[] bits;
    }
};

void CairoShowText(benchmark::State& state, cairo_antialias_t antialias)
{
    CairoCanvas c(antialias);
    for (auto _ : state) {
        // Cairo places text by its baseline and TextOutA by the top of the cell, so 19 is GDI's 8
        // plus an ascent of about 11. The move is repeated because cairo_show_text advances the
        // current point; without it each pass would start where the last one ended.
        cairo_move_to(c.cr, 4, 19);
        cairo_show_text(c.cr, kLine);
    }
    cairo_surface_flush(c.surface);
    state.SetItemsProcessed(state.iterations() * (int64_t)std::strlen(kLine));
}
void BM_CairoShowTextMono(benchmark::State& s)
{
    CairoShowText(s, CAIRO_ANTIALIAS_NONE);
}
void BM_CairoShowTextGrey(benchmark::State& s)
{
    CairoShowText(s, CAIRO_ANTIALIAS_GRAY);
}
BENCHMARK(BM_CairoShowTextMono);
BENCHMARK(BM_CairoShowTextGrey);

void BM_CairoTextExtent(benchmark::State& state)
{
    CairoCanvas c(CAIRO_ANTIALIAS_GRAY);
    cairo_text_extents_t e;
    for (auto _ : state) {
        cairo_text_extents(c.cr, kLine, &e);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)std::strlen(kLine));
}
BENCHMARK(BM_CairoTextExtent);

} // namespace

// Each name must equal that of a registered benchmark, ours first. A pair with a side that did not
// run is left out of the table. The paragraph benchmark has no peer and shows only in the ordinary
// output.
int main(int argc, char** argv)
{
    return bench::RunWithPeers(argc, argv,
                               {
                                   { "BM_GdiTextOutMono", "BM_CairoShowTextMono" },
                                   { "BM_GdiTextOutGrey", "BM_CairoShowTextGrey" },
                                   { "BM_GdiTextExtent", "BM_CairoTextExtent" },
                               });
}
