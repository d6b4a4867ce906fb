#include "testing/Canvas.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

struct Bytes {
    std::vector<BYTE> b;
    void u16(int v) { b.insert(b.end(), { (BYTE)v, (BYTE)(v >> 8) }); }
    void u32(uint32_t v) { b.insert(b.end(), { (BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24) }); }
};

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0), kWhite = RGB(255, 255, 255);

// A Windows metafile: a blue-outlined red rectangle, a green triangle
// without outline and a red ellipse, in a 20x20 window.
std::vector<BYTE> handWmf(bool placeable)
{
    Bytes r;
    auto rec = [&](int fn, std::vector<int> params) {
        r.u32(3 + (uint32_t)params.size());
        r.u16(fn);
        for (int p : params)
            r.u16(p);
    };
    rec(0x020C, { 20, 20 });                         // window extent (y, x)
    rec(0x02FC, { BS_SOLID, 0x00FF, 0x0000, 0 });    // 0: red brush
    rec(0x02FA, { PS_SOLID, 1, 0, 0x0000, 0x00FF }); // 1: blue pen
    rec(0x02FC, { BS_SOLID, 0xFF00, 0x0000, 0 });    // 2: green brush
    rec(0x02FA, { PS_NULL, 0, 0, 0, 0 });            // 3: null pen
    rec(0x012D, { 0 });
    rec(0x012D, { 1 });
    rec(0x041B, { 7, 9, 1, 1 });   // Rectangle(1, 1, 9, 7)
    rec(0x0418, { 18, 9, 10, 1 }); // Ellipse(1, 10, 9, 18)
    rec(0x012D, { 2 });
    rec(0x012D, { 3 });
    rec(0x0324, { 3, 10, 1, 18, 1, 10, 9 }); // Polygon of 3 points
    rec(0x01F0, { 0 });
    rec(0, {});
    Bytes out;
    if (placeable) {
        out.u32(0x9AC6CDD7);
        out.u16(0);
        for (int v : { 0, 0, 20, 20 })
            out.u16(v);
        out.u16(1440), out.u32(0), out.u16(0);
    }
    out.u16(1), out.u16(9), out.u16(0x300);
    out.u32((uint32_t)(18 + r.b.size()) / 2);
    out.u16(4), out.u32(8), out.u16(0);
    out.b.insert(out.b.end(), r.b.begin(), r.b.end());
    return out.b;
}

// The same picture as an enhanced metafile; the frame is 2 mm square on a
// reference device of 10 pixels per millimetre, so it is 20 pixels wide.
std::vector<BYTE> handEmf()
{
    Bytes r;
    int records = 0;
    auto rec = [&](uint32_t type, std::vector<uint32_t> params) {
        r.u32(type);
        r.u32(8 + 4 * (uint32_t)params.size());
        for (uint32_t p : params)
            r.u32(p);
        ++records;
    };
    rec(39, { 1, BS_SOLID, 0x0000FF, 0 });    // brush 1: red
    rec(38, { 2, PS_SOLID, 1, 0, 0xFF0000 }); // pen 2: blue
    rec(39, { 3, BS_SOLID, 0x00FF00, 0 });    // brush 3: green
    rec(37, { 1 });
    rec(37, { 2 });
    rec(43, { 1, 1, 9, 7 });   // Rectangle
    rec(42, { 1, 10, 9, 18 }); // Ellipse
    rec(37, { 3 });
    rec(37, { 0x80000000 | NULL_PEN });
    rec(3, { 10, 1, 18, 9, 3, 10, 1, 18, 1, 10, 9 }); // Polygon: bounds, count, points
    rec(40, { 1 });
    rec(14, { 0, 0, 20 }); // EOF
    Bytes h;
    h.u32(EMR_HEADER);
    h.u32(88);
    for (uint32_t v : { 0u, 0u, 19u, 19u })
        h.u32(v); // bounds
    for (uint32_t v : { 0u, 0u, 200u, 200u })
        h.u32(v); // frame, 0.01 mm
    h.u32(ENHMETA_SIGNATURE);
    h.u32(0x10000);
    h.u32((uint32_t)(88 + r.b.size()));
    h.u32(records + 1);
    h.u16(4), h.u16(0);
    h.u32(0), h.u32(0), h.u32(0);
    h.u32(1000), h.u32(1000), h.u32(100), h.u32(100);
    h.b.insert(h.b.end(), r.b.begin(), r.b.end());
    return h.b;
}

// Checks the picture drawn at `scale` times its size.
void expectPicture(const Canvas& c, int scale, const char* what)
{
    auto at = [&](int x, int y) { return c.color(x * scale + scale / 2, y * scale + scale / 2); };
    EXPECT_EQ(at(1, 1), kBlue) << what << " rectangle outline";
    EXPECT_EQ(at(8, 6), kBlue) << what << " rectangle outline, far corner";
    EXPECT_EQ(at(4, 4), kRed) << what << " rectangle inside";
    EXPECT_EQ(at(9, 7), kWhite) << what << " right of and below the rectangle";
    EXPECT_EQ(at(11, 2), kGreen) << what << " triangle";
    EXPECT_EQ(at(17, 8), kWhite) << what << " beyond the triangle's edge";
    EXPECT_EQ(at(5, 14), kRed) << what << " ellipse inside";
    EXPECT_EQ(at(1, 10), kWhite) << what << " ellipse corner";
}

TEST(Metafile, HandBuiltWmfPlaysDirectlyAndIntoARectangle)
{
    std::vector<BYTE> wmf = handWmf(false);
    HMETAFILE mf = SetMetaFileBitsEx((UINT)wmf.size(), wmf.data());
    ASSERT_NE(mf, nullptr);
    Canvas c(20, 20);
    ASSERT_TRUE(PlayMetaFile(c.dc, mf));
    expectPicture(c, 1, "PlayMetaFile");
    EXPECT_EQ(GetMapMode(c.dc), MM_TEXT); // the DC's state is given back
    DeleteMetaFile(mf);

    // Placeable, opened from a file, played twice as large.
    std::vector<BYTE> placeable = handWmf(true);
    ScratchFolder scratch("gdi-metafile");
    std::string path = scratch / "picture.wmf";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(placeable.data(), 1, placeable.size(), f);
    std::fclose(f);
    HENHMETAFILE emf = GetEnhMetaFile(path.c_str());
    std::remove(path.c_str());
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h {};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof(h), &h), sizeof(h));
    EXPECT_EQ(h.rclFrame.right, 35); // 20 twips-per-inch units of 1440 = 0.35 mm
    Canvas big(40, 40);
    RECT r { 0, 0, 40, 40 };
    ASSERT_TRUE(PlayEnhMetaFile(big.dc, emf, &r));
    expectPicture(big, 2, "placeable into 40x40");
    DeleteEnhMetaFile(emf);
}

TEST(Metafile, HandBuiltEmfPlaysIntoRectangles)
{
    std::vector<BYTE> bytes = handEmf();
    HENHMETAFILE emf = SetEnhMetaFileBits((UINT)bytes.size(), bytes.data());
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h {};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof(h), &h), sizeof(h));
    EXPECT_EQ(h.rclFrame.right, 200);
    for (int scale : { 1, 3 }) {
        Canvas c(20 * scale, 20 * scale);
        RECT r { 0, 0, 20 * scale, 20 * scale };
        ASSERT_TRUE(PlayEnhMetaFile(c.dc, emf, &r));
        expectPicture(c, scale, scale == 1 ? "EMF 1x" : "EMF 3x");
    }
    // The caller's clip holds during playback.
    Canvas c(20, 20);
    IntersectClipRect(c.dc, 0, 0, 3, 20);
    RECT r { 0, 0, 20, 20 };
    ASSERT_TRUE(PlayEnhMetaFile(c.dc, emf, &r));
    EXPECT_EQ(c.color(2, 2), kRed);
    EXPECT_EQ(c.at(4, 4), 0xFFFFFFu);
    DeleteEnhMetaFile(emf);
}

TEST(Metafile, TruncatedOrDamagedFilesFailCleanly)
{
    std::vector<BYTE> wmf = handWmf(false), placeable = handWmf(true), emf = handEmf();
    for (size_t cut : { (size_t)1, (size_t)2, (size_t)8, wmf.size() / 2, (size_t)10 })
        EXPECT_EQ(SetMetaFileBitsEx((UINT)(wmf.size() - cut), wmf.data()), nullptr) << cut;
    EXPECT_EQ(SetWinMetaFileBits((UINT)(placeable.size() - 6), placeable.data(), nullptr, nullptr), nullptr);
    for (size_t cut : { (size_t)4, (size_t)12, emf.size() / 2, emf.size() - 90 })
        EXPECT_EQ(SetEnhMetaFileBits((UINT)(emf.size() - cut), emf.data()), nullptr) << cut;
    // A record claiming more bytes than there are.
    std::vector<BYTE> bad = emf;
    uint32_t huge = 0x7FFFFFF0;
    std::memcpy(bad.data() + 88 + 4, &huge, 4);
    EXPECT_EQ(SetEnhMetaFileBits((UINT)bad.size(), bad.data()), nullptr);
    bad = wmf;
    std::memcpy(bad.data() + 18, &huge, 4);
    EXPECT_EQ(SetMetaFileBitsEx((UINT)bad.size(), bad.data()), nullptr);
    // Short records inside a well-formed file draw nothing and harm nothing.
    bad = emf;
    uint32_t small = 8;
    std::memcpy(bad.data() + 88 + 4, &small, 4); // the first brush record loses its fields
    // ... which moves every later record: the file no longer parses.
    EXPECT_EQ(SetEnhMetaFileBits((UINT)bad.size(), bad.data()), nullptr);
}

} // namespace
