// Our own symbol face for "Marlett": window-frame and control symbols (the
// drop arrow and the other arrows, check marks, the close cross, frame
// buttons, the bullet) drawn as polygons on a 1024-unit em and built into a
// small TrueType font in memory, so that text drawn with it goes through the
// same FreeType path as every other face.
#include "fontengine.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace gdi {
namespace {

using Contour = std::vector<std::pair<int, int>>; // on-curve points, y up
struct Symbol {
    char ch;
    std::vector<Contour> contours;
};

// With y up, the outer order runs clockwise and the hole order counter-clockwise. The opposite
// directions cancel under the winding fill of TrueType, which is what leaves the hole empty.
Contour rect(int x0, int y0, int x1, int y1, bool hole = false)
{
    if (hole)
        return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
    return { { x0, y0 }, { x0, y1 }, { x1, y1 }, { x1, y0 } };
}

// A 16-sided polygon stands in for the circle. For disc(512, 480, 160) the first point is (672,
// 480) and the fifth (512, 320).
Contour disc(int cx, int cy, int r)
{
    Contour c;
    for (int i = 0; i < 16; ++i) {
        double a = -2 * M_PI * i / 16; // clockwise, as outer contours run
        c.emplace_back(cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a)));
    }
    return c;
}

// In ascending code order, as the cmap segments must be.
std::vector<Symbol> symbols()
{
    const Contour check = { { 180, 420 }, { 300, 540 }, { 420, 420 }, { 800, 800 }, { 920, 680 }, { 420, 180 } };
    const Contour cross = { { 232, 160 }, { 160, 232 }, { 440, 512 }, { 160, 792 }, { 232, 864 }, { 512, 584 },
                            { 792, 864 }, { 864, 792 }, { 584, 512 }, { 864, 232 }, { 792, 160 }, { 512, 440 } };
    // Each entry becomes one glyph, numbered by its place from 1 on, so two codes with the same
    // shape still get separate glyphs. A new symbol has to be inserted at its code's place, not
    // appended.
    return {
        { '0', { rect(224, 160, 672, 272) } },                                // minimise
        { '1', { rect(160, 96, 864, 800), rect(256, 192, 768, 640, true) } }, // maximise
        { '2',
          { rect(160, 96, 672, 544), rect(256, 192, 576, 416, true), rect(352, 544, 864, 800),
            rect(448, 640, 768, 704, true) } },                    // restore
        { '3', { { { 640, 224 }, { 352, 512 }, { 640, 800 } } } }, // left
        { '4', { { { 384, 224 }, { 384, 800 }, { 672, 512 } } } }, // right
        { '5', { { { 224, 352 }, { 512, 640 }, { 800, 352 } } } }, // up
        { '6', { { { 224, 640 }, { 800, 640 }, { 512, 352 } } } }, // down: the drop arrow
        { 'a', { check } },                                        // check mark
        { 'b', { check } },
        { 'h', { disc(512, 480, 160) } }, // bullet
        { 'i', { disc(512, 480, 160) } },
        { 'r', { cross } },                                        // close
        { 'u', { { { 320, 576 }, { 704, 576 }, { 512, 384 } } } }, // small down arrow
    };
}

// Big-endian, as TrueType stores numbers. Only the low 16 bits are kept, so negative values come
// out in two's complement: -192 is written as FF 40.
void u16(std::string& s, int v)
{
    s.push_back((char)((v >> 8) & 0xFF));
    s.push_back((char)(v & 0xFF));
}
void u32(std::string& s, uint32_t v)
{
    u16(s, (int)(v >> 16));
    u16(s, (int)(v & 0xFFFF));
}

// The glyph loop comes first, because the later tables need its counts and maxima; the table
// directory comes last, because it needs the sizes of all the others.
std::string buildFont()
{
    const int em = 1024, ascender = 832, descender = -192;
    std::vector<Symbol> list = symbols();
    // Glyph 0 is the empty missing-glyph.
    std::string glyf, loca, hmtx;
    // loca holds one offset more than there are glyphs, and a glyph lies between its offset and
    // the next. Two zeros make glyph 0 empty; each symbol then adds only its end.
    u32(loca, 0);
    u32(loca, 0);
    u16(hmtx, em);
    u16(hmtx, 0);
    int maxPoints = 0, maxContours = 0;
    for (const auto& sym : list) {
        // The box starts inside out and closes around the points, which works because the
        // coordinates lie between 0 and the em.
        int x0 = em, y0 = em, x1 = 0, y1 = 0, points = 0;
        for (const auto& c : sym.contours)
            for (auto [x, y] : c) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
                ++points;
            }
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, (int)sym.contours.size());
        std::string g;
        u16(g, (int)sym.contours.size());
        u16(g, x0);
        u16(g, y0);
        u16(g, x1);
        u16(g, y1);
        // The format wants the index of each contour's last point, hence the start at -1: two
        // rectangles give 3 and 7.
        int end = -1;
        for (const auto& c : sym.contours) {
            end += (int)c.size();
            u16(g, end);
        }
        u16(g, 0);                            // no instructions
        g.append((size_t)points, (char)0x01); // on-curve, two-byte deltas
        // Coordinates are stored as steps from the previous point, all x before all y, and the
        // steps run on from one contour into the next. The points (640, 224), (352, 512), (640,
        // 800) give x steps 640, -288, 288 and y steps 224, 288, 288.
        int px = 0, py = 0;
        for (const auto& c : sym.contours)
            for (auto [x, y] : c) {
                u16(g, x - px);
                px = x;
            }
        for (const auto& c : sym.contours)
            for (auto [x, y] : c) {
                u16(g, y - py);
                py = y;
            }
        while (g.size() % 4)
            g.push_back(0);
        glyf += g;
        u32(loca, (uint32_t)glyf.size());
        u16(hmtx, em);
        // The left bearing equals the box's left edge, so the outline stays where it was drawn in
        // the em.
        u16(hmtx, x0);
    }
    const int glyphs = (int)list.size() + 1;

    std::string head;
    u32(head, 0x00010000);
    u32(head, 0x00010000);
    u32(head, 0);
    u32(head, 0x5F0F3CF5);
    u16(head, 0x000B);
    u16(head, em);
    head.append(16, '\0'); // created, modified
    u16(head, 0);
    u16(head, descender);
    u16(head, em);
    u16(head, ascender);
    u16(head, 0); // mac style
    u16(head, 8); // lowest size
    u16(head, 2);
    // Must agree with the u32 entries written to loca above.
    u16(head, 1); // long offsets
    u16(head, 0);

    std::string hhea;
    u32(hhea, 0x00010000);
    u16(hhea, ascender);
    u16(hhea, descender);
    u16(hhea, 0);
    u16(hhea, em);
    u16(hhea, 0);
    u16(hhea, 0);
    u16(hhea, em);
    u16(hhea, 1);
    u16(hhea, 0);
    hhea.append(12, '\0'); // caret offset, reserved, metric data format
    // hmtx has an advance and bearing pair for each glyph, so this count is the full number of
    // glyphs.
    u16(hhea, glyphs);

    std::string maxp;
    u32(maxp, 0x00010000);
    u16(maxp, glyphs);
    u16(maxp, maxPoints);
    u16(maxp, maxContours);
    u16(maxp, 0);
    u16(maxp, 0);
    u16(maxp, 2);
    maxp.append(18, '\0');

    // cmap: one format 4 segment per symbol, then the closing segment.
    std::string sub;
    int segs = (int)list.size() + 1;
    u16(sub, 4);
    u16(sub, 16 + 8 * segs);
    u16(sub, 0);
    u16(sub, segs * 2);
    // The search fields come from the largest power of two not above the segment count. With 14
    // segments that is 8, so the three values are 16, 3 and 12.
    int range = 1, log2 = 0;
    while (range * 2 <= segs)
        range *= 2, ++log2;
    u16(sub, range * 2);
    u16(sub, log2);
    u16(sub, segs * 2 - range * 2);
    // Writes one field for each symbol. The cast keeps the code positive, and i + 1 skips the
    // empty glyph 0.
    auto codes = [&](auto field) {
        for (size_t i = 0; i < list.size(); ++i)
            u16(sub, field((unsigned char)list[i].ch, (int)i + 1));
    };
    // Format 4 stores parallel arrays: end codes, a padding word, start codes, deltas, range
    // offsets. Each segment covers a single code, so its end and start are equal.
    codes([](int c, int) { return c; });
    u16(sub, 0xFFFF);
    u16(sub, 0);
    codes([](int c, int) { return c; });
    u16(sub, 0xFFFF);
    // The glyph is code plus delta, modulo 65536. For '0', code 48 and glyph 1, the delta is
    // 65489, and 48 + 65489 wraps to 1.
    codes([](int c, int g) { return (g - c) & 0xFFFF; });
    // Takes the closing code 0xFFFF to glyph 0.
    u16(sub, 1);
    // A zero range offset says that the delta alone gives the glyph.
    for (int i = 0; i < segs; ++i)
        u16(sub, 0);
    std::string cmap;
    u16(cmap, 0);
    u16(cmap, 1);
    u16(cmap, 3);
    u16(cmap, 1);
    u32(cmap, 12);
    cmap += sub;

    std::string name;
    const std::string family = "Lintavo Symbols";
    u16(name, 0);
    u16(name, 2);
    // Where the strings begin: a 6-byte header and two records of 12 bytes.
    u16(name, 6 + 24);
    std::string strings;
    for (int id : { 1, 4 }) {
        u16(name, 3);
        u16(name, 1);
        u16(name, 0x409);
        u16(name, id);
        // The length is in bytes, and each character is widened to 16 bits below, which holds for
        // plain ASCII only.
        u16(name, (int)family.size() * 2);
        u16(name, 0);
    }
    for (char c : family)
        u16(strings, c);
    name += strings; // both names share the one string

    // The directory must be sorted by tag. A table added here also changes `count` and the three
    // search values written after it.
    struct Table {
        const char* tag;
        std::string* data;
    } tables[] = { { "cmap", &cmap }, { "glyf", &glyf }, { "head", &head }, { "hhea", &hhea },
                   { "hmtx", &hmtx }, { "loca", &loca }, { "maxp", &maxp }, { "name", &name } };
    const int count = 8;
    std::string font;
    u32(font, 0x00010000);
    u16(font, count);
    u16(font, 128);
    u16(font, 3);
    u16(font, 0);
    uint32_t offset = 12 + 16 * count;
    std::string data;
    for (const auto& t : tables) {
        font.append(t.tag, 4);
        u32(font, 0);
        // Taken before the table is appended, so it is the table's start; the first one lies at 12
        // + 16 * 8 = 140. The length that follows leaves out the padding.
        u32(font, offset + (uint32_t)data.size());
        u32(font, (uint32_t)t.data->size());
        data += *t.data;
        while (data.size() % 4)
            data.push_back(0);
    }
    return font + data;
}

} // namespace

// Built on the first call and never freed: FreeType reads a memory face from the caller's buffer
// without copying it, so the bytes must live as long as the face.
const std::string& symbolFontBytes()
{
    static std::string* bytes = new std::string(buildFont());
    return *bytes;
}

// Only the first call's library counts. A failure is remembered as well, so later calls return
// null without another try.
FT_Face symbolFace(FT_Library library)
{
    static FT_Face face = [&] {
        const std::string& bytes = symbolFontBytes();
        FT_Face f = nullptr;
        if (FT_New_Memory_Face(library, (const FT_Byte*)bytes.data(), (FT_Long)bytes.size(), 0, &f) != 0)
            return (FT_Face) nullptr;
        return f;
    }();
    return face;
}

} // namespace gdi
