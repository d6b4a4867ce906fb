// Polygon regions against a direct computation: every row's spans worked out
// on their own from the pixel-centre rule, compared with the region's bands.
#include "region.h"
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Figures = std::vector<std::vector<POINT>>;
using Intervals = std::vector<std::pair<int, int>>;

const int kLimit = 1 << 27; // region coordinates are kept within [-kLimit, kLimit)

// The pixels of row y whose centres are inside the figures, found by crossing
// every edge with the row's centre line; clipped to the kept range.
Intervals directRow(const Figures& figures, int fillMode, int64_t y)
{
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    double yc = (double)y + 0.5;
    for (const auto& fig : figures)
        for (size_t i = 0; i < fig.size(); ++i) {
            POINT p = fig[i], q = fig[(i + 1) % fig.size()];
            int dir = q.y > p.y ? 1 : -1;
            if (dir < 0)
                std::swap(p, q);
            if (yc >= p.y && yc < q.y)
                xs.push_back(Cross { p.x + (yc - p.y) * ((double)q.x - p.x) / ((double)q.y - p.y), dir });
        }
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    Intervals out;
    if (y < -kLimit || y >= kLimit)
        return out;
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        winding += xs[i].dir;
        if (fillMode == WINDING ? winding == 0 : i % 2 == 1)
            continue;
        int x0 = std::max((int)std::ceil(xs[i].x - 0.5), -kLimit);
        int x1 = std::min((int)std::ceil(xs[i + 1].x - 0.5), kLimit);
        if (x0 >= x1)
            continue;
        if (!out.empty() && out.back().second >= x0)
            out.back().second = std::max(out.back().second, x1);
        else
            out.emplace_back(x0, x1);
    }
    return out;
}

std::vector<RECT> rectsOf(HRGN rgn)
{
    DWORD size = GetRegionData(rgn, 0, nullptr);
    std::vector<BYTE> buf(size);
    if (size == 0 || GetRegionData(rgn, size, (RGNDATA*)buf.data()) != size)
        return {};
    auto* data = (RGNDATA*)buf.data();
    return std::vector<RECT>((RECT*)data->Buffer, (RECT*)data->Buffer + data->rdh.nCount);
}

// Rows to compare in [top, bottom): all of them, or its first, middle and last.
std::vector<int64_t> rowsOf(int64_t top, int64_t bottom, bool everyRow)
{
    std::vector<int64_t> rows;
    if (everyRow) {
        for (int64_t y = top; y < bottom; ++y)
            rows.push_back(y);
    } else if (top < bottom) {
        rows = { top, top + (bottom - top) / 2, bottom - 1 };
    }
    return rows;
}

// Walks the region's bands from `top` to `bottom` and compares the band's
// intervals, and the emptiness of the gaps between bands, with directRow.
// Returns the number of bands.
size_t expectDirect(HRGN rgn, const Figures& figures, int fillMode, int64_t top, int64_t bottom, bool everyRow,
                    const std::string& name)
{
    std::vector<RECT> rects = rectsOf(rgn);
    size_t bands = 0;
    int64_t covered = top;
    for (size_t i = 0; i < rects.size();) {
        Intervals band;
        size_t j = i;
        for (; j < rects.size() && rects[j].top == rects[i].top; ++j) {
            EXPECT_EQ(rects[j].bottom, rects[i].bottom) << name;
            band.emplace_back(rects[j].left, rects[j].right);
        }
        for (int64_t y : rowsOf(covered, rects[i].top, everyRow))
            EXPECT_TRUE(directRow(figures, fillMode, y).empty()) << name << " row " << y;
        for (int64_t y : rowsOf(rects[i].top, rects[i].bottom, everyRow))
            EXPECT_EQ(directRow(figures, fillMode, y), band) << name << " row " << y;
        covered = rects[i].bottom;
        i = j;
        ++bands;
    }
    for (int64_t y : rowsOf(covered, bottom, everyRow))
        EXPECT_TRUE(directRow(figures, fillMode, y).empty()) << name << " row " << y;
    return bands;
}

HRGN polyPolygonRgn(const Figures& figures, int fillMode)
{
    std::vector<POINT> points;
    std::vector<INT> counts;
    for (const auto& fig : figures) {
        points.insert(points.end(), fig.begin(), fig.end());
        counts.push_back((INT)fig.size());
    }
    return CreatePolyPolygonRgn(points.data(), counts.data(), (int)counts.size(), fillMode);
}

TEST(PolygonRegion, SmallPolygonsMatchTheDirectRowByRowComputation)
{
    // Random figures, self-crossing and overlapping, with shared and
    // horizontal edges from the small grid; every row is compared.
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> coordinate(-4, 40), corners(3, 9), figureCount(1, 3);
    for (int round = 0; round < 150; ++round) {
        Figures figures(figureCount(random));
        for (auto& fig : figures) {
            fig.resize(corners(random));
            for (POINT& p : fig)
                p = POINT { coordinate(random), coordinate(random) };
        }
        for (int fillMode : { ALTERNATE, WINDING }) {
            HRGN rgn = polyPolygonRgn(figures, fillMode);
            ASSERT_NE(rgn, nullptr);
            expectDirect(rgn, figures, fillMode, -6, 42, true,
                         "round " + std::to_string(round) + " mode " + std::to_string(fillMode));
            DeleteObject(rgn);
        }
    }
}

TEST(PolygonRegion, HugePolygonsAreBandedAndKeptWithinTheRegionRange)
{
    const int L = kLimit;
    struct Case {
        const char* name;
        Figures figures;
        int fillMode;
        size_t maxBands; // what the result can hold, far below its rows
    } cases[] = {
        // Steep edges over the whole range: one band per pixel step.
        { "sliver", { { { 0, -L }, { 700, L }, { -300, L } } }, ALTERNATE, 1100 },
        // Edges crossing in the middle: the winding rule fills the overlap.
        { "bow tie", { { { 0, -L + 5 }, { 900, L - 5 }, { 900, -L + 5 }, { 0, L - 5 } } }, ALTERNATE, 2000 },
        { "bow tie winding",
          { { { 0, -L + 5 }, { 900, L - 5 }, { 900, -L + 5 }, { 0, L - 5 } },
            { { 100, -L + 9 }, { 100, L - 9 }, { 800, 0 } } },
          WINDING,
          3000 },
        // Far outside the range in both axes, beside a small figure like the
        // metafile path that took minutes: rectangles plus a triangle.
        { "beyond the range",
          { { { -(1 << 30), -(1 << 30) }, { 1 << 30, -(1 << 30) }, { 1 << 30, 1 << 30 }, { -(1 << 30), 1 << 30 } },
            { { 2, 2 }, { 8, 2 }, { 8, 8 } } },
          ALTERNATE,
          10 },
        { "tall rectangle and triangle",
          { { { 0, 0 }, { 48, 0 }, { 48, 536936438 }, { 0, 536936438 } }, { { 2, 2 }, { 8, 2 }, { 8, 8 } } },
          ALTERNATE,
          10 },
    };
    for (const Case& c : cases) {
        HRGN rgn = polyPolygonRgn(c.figures, c.fillMode);
        ASSERT_NE(rgn, nullptr) << c.name;
        size_t bands = expectDirect(rgn, c.figures, c.fillMode, -(int64_t)L - 2, (int64_t)L + 2, false, c.name);
        EXPECT_GT(bands, 0u) << c.name;
        EXPECT_LE(bands, c.maxBands) << c.name;
        RECT box {};
        GetRgnBox(rgn, &box);
        EXPECT_GE(box.top, -L) << c.name;
        EXPECT_LE(box.bottom, L) << c.name;
        EXPECT_GE(box.left, -L) << c.name;
        EXPECT_LE(box.right, L) << c.name;
        DeleteObject(rgn);
    }
}

TEST(PolygonRegion, HugePathBecomesAClipOfTheSameBands)
{
    // A path far taller than the surface, selected as the clip and also made
    // into a region: both hold the bands the direct computation gives.
    const int L = kLimit;
    Figures figures { { { 3, -L + 1 }, { 40, L - 1 }, { -20, L - 1 } }, { { 10, 10 }, { 30, 12 }, { 12, 30 } } };
    Canvas canvas(48, 48);
    auto buildPath = [&] {
        ASSERT_TRUE(BeginPath(canvas.dc));
        for (const auto& fig : figures)
            ASSERT_TRUE(Polygon(canvas.dc, fig.data(), (int)fig.size()));
        ASSERT_TRUE(EndPath(canvas.dc));
    };
    SetPolyFillMode(canvas.dc, ALTERNATE);
    buildPath();
    HRGN fromPath = PathToRegion(canvas.dc);
    ASSERT_NE(fromPath, nullptr);
    expectDirect(fromPath, figures, ALTERNATE, -(int64_t)L, L, false, "PathToRegion");

    buildPath();
    ASSERT_TRUE(SelectClipPath(canvas.dc, RGN_COPY));
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(canvas.dc, clip), 1);
    EXPECT_TRUE(EqualRgn(clip, fromPath));
    // Drawing through it touches only the surface's rows, in the same pixels.
    ASSERT_TRUE(PatBlt(canvas.dc, 0, 0, 48, 48, BLACKNESS));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            EXPECT_EQ(canvas.color(x, y) == RGB(0, 0, 0), PtInRegion(fromPath, x, y) != FALSE) << x << "," << y;
    DeleteObject(clip);
    DeleteObject(fromPath);
}

// Shallow edges across the whole range change pixel on every row or two: a
// band per row, over a hundred million of them (a metafile's clip path of a
// few points took minutes). Such a region is refused as too large, and the
// path it came from stays; one of the same shape over 100,000 rows is made.
TEST(PolygonRegion, ARegionOfABandForEveryRowOfTheRangeIsRefused)
{
    const int L = kLimit;
    const std::vector<POINT> huge { { 0, -L }, { L - 1, L - 1 }, { -L, L - 1 } };
    SetLastError(0);
    EXPECT_EQ(CreatePolygonRgn(huge.data(), (int)huge.size(), ALTERNATE), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);

    Canvas canvas(48, 48);
    ASSERT_TRUE(BeginPath(canvas.dc));
    ASSERT_TRUE(Polygon(canvas.dc, huge.data(), (int)huge.size()));
    ASSERT_TRUE(EndPath(canvas.dc));
    EXPECT_EQ(PathToRegion(canvas.dc), nullptr);
    EXPECT_FALSE(SelectClipPath(canvas.dc, RGN_COPY));
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(canvas.dc, clip), 0) << "no clip was set";
    DeleteObject(clip);
    // The path is still there to fill.
    EXPECT_TRUE(FillPath(canvas.dc));

    const Figures smaller { { { 0, 0 }, { 50000, 100000 }, { -50000, 100000 } } };
    HRGN rgn = polyPolygonRgn(smaller, ALTERNATE);
    ASSERT_NE(rgn, nullptr);
    RECT box {};
    GetRgnBox(rgn, &box);
    EXPECT_LE(box.top, 1); // the apex row may hold no pixel
    EXPECT_EQ(box.bottom, 100000);
    EXPECT_TRUE(PtInRegion(rgn, 0, 50000));
    EXPECT_FALSE(PtInRegion(rgn, 30000, 50000));
    DeleteObject(rgn);
}

TEST(PolygonRegion, SpansOfManyRowsInAnyOrderMakeTheSameRegionAsTheirRows)
{
    // Overlapping, touching and out of order: the bands come out as if every
    // row of every span had been given on its own.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 30), height(0, 12);
    for (int round = 0; round < 100; ++round) {
        std::vector<gdi::Span> tall, rows;
        for (int i = 0; i < 6; ++i) {
            gdi::Span s { coordinate(random), coordinate(random), coordinate(random), height(random) };
            tall.push_back(s);
            for (int y = s.y; y < s.y + s.rows; ++y)
                rows.push_back(gdi::Span { y, s.x0, s.x1 });
        }
        EXPECT_EQ(gdi::Region::fromSpans(tall), gdi::Region::fromSpans(rows)) << "round " << round;
    }
}

} // namespace

TEST(RectangleListRegion, ExtCreateRegionUnitesLikeOneRectangleAtATime)
{
    // Rectangle lists as a metafile or GDI+ hands them over: overlapping,
    // touching, empty and inverted ones among them.
    std::mt19937 random(7);
    for (int count : { 0, 1, 2, 3, 7, 64, 257 }) {
        SCOPED_TRACE(count);
        std::vector<BYTE> block(sizeof(RGNDATAHEADER) + sizeof(RECT) * size_t(count));
        auto* data = reinterpret_cast<RGNDATA*>(block.data());
        data->rdh.dwSize = sizeof(RGNDATAHEADER);
        data->rdh.iType = RDH_RECTANGLES;
        data->rdh.nCount = DWORD(count);
        auto* rects = reinterpret_cast<RECT*>(block.data() + sizeof(RGNDATAHEADER));
        HRGN expected = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            int x = int(random() % 200), y = int(random() % 200);
            rects[i] = RECT { x, y, x + int(random() % 40) - 5, y + int(random() % 40) - 5 };
            HRGN one = CreateRectRgnIndirect(&rects[i]);
            CombineRgn(expected, expected, one, RGN_OR);
            DeleteObject(one);
        }
        HRGN made = ExtCreateRegion(nullptr, DWORD(block.size()), data);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(EqualRgn(made, expected));
        DeleteObject(made);
        DeleteObject(expected);
    }
}
