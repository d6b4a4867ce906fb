// Region scans: the rectangle lists of a large ellipse, a self-crossing
// star, a polyline under a wide pen and their union, and of the damaged
// callouts that once scanned for many seconds. Beside them pixman's region
// operations on the same rectangles: building a region from them, uniting
// and intersecting two, and the point and rectangle tests, each listed again
// at the end beside ours with the ratio.
#include "bench/gdi/peer_table.h"

#include <gdiplus.h>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <numbers>
#include <vector>

#ifdef LINTAVO_CALLOUT_CORPUS
#include "recorder/overlays/GraphicsOverlay.h"

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/POM.h"

#include <fstream>
#include <iterator>
#include <string>
#endif

using namespace Gdiplus;

namespace {

// Four makers build test regions from paths, and the benchmarks take them either as Region objects
// or, through Boxes, as pixman regions of the same rectangles. Scans times the listing alone,
// BuildAndScan also the making, and the union and intersection pairs work on the ellipse and the
// stroke. The visibility pairs send one grid of probes to the combined region. An optional part
// loads stored callouts and times their covered rectangles.
Region Ellipse()
{
    GraphicsPath path;
    path.AddEllipse(RectF(0.3f, 0.7f, 1919.4f, 1079.2f));
    return Region(&path);
}

// Seventeen tips joined every seventh one, filled by winding.
Region Star()
{
    std::vector<PointF> tips;
    for (int i = 0; i < 17; ++i) {
        // 7 and 17 share no factor, so the steps 0, 7, 14, 4, 11 and so on reach each tip once
        // before the polygon closes.
        const double a = 2 * std::numbers::pi * (i * 7 % 17) / 17;
        tips.emplace_back(static_cast<REAL>(960 + 530 * std::cos(a)), static_cast<REAL>(540 + 530 * std::sin(a)));
    }
    // With alternate filling, the parts wound an even number of times would be holes.
    GraphicsPath path(FillModeWinding);
    path.AddPolygon(tips.data(), static_cast<INT>(tips.size()));
    return Region(&path);
}

Region WideStroke()
{
    std::vector<PointF> points;
    // 41 points, 45 pixels apart, run from x = 40 to x = 1840, with y between 140 and 940.
    for (int i = 0; i <= 40; ++i)
        points.emplace_back(static_cast<REAL>(40 + i * 45), static_cast<REAL>(540 + 400 * std::sin(i * 0.7)));
    GraphicsPath path;
    path.AddLines(points.data(), static_cast<INT>(points.size()));
    Pen pen(Color(255, 0, 0, 0), 60);
    // Widen replaces the line with the outline of its 60-pixel stroke, so the region covers the
    // stroke and not the area the line would enclose.
    path.Widen(&pen);
    return Region(&path);
}

Region Union()
{
    Region r = Ellipse();
    const Region star = Star();
    // The star lies wholly inside the ellipse, so Xor cuts it out as a hole. The stroke is united
    // afterwards and covers parts of that hole again; the other order would cut the star out of
    // the stroke as well.
    r.Xor(&star);
    const Region stroke = WideStroke();
    r.Union(&stroke);
    return r;
}

void Scans(benchmark::State& state, Region (*make)())
{
    // Made once, outside the loop, so that building the path and region is not timed here.
    const Region region = make();
    size_t rects = 0;
    for (auto _ : state) {
        const std::vector<Rect> scans = region.Scans();
        rects = scans.size();
        benchmark::DoNotOptimize(scans.data());
    }
    state.counters["rects"] = static_cast<double>(rects);
}

// The same work done again on a fresh region each time: flattening and
// preparing the edges count too.
void BuildAndScan(benchmark::State& state, Region (*make)())
{
    for (auto _ : state) {
        const Region region = make();
        benchmark::DoNotOptimize(region.Scans().size());
    }
}

// Turns position and size into the two corners pixman expects, right and bottom exclusive: a
// rectangle at 10, 20 that is 30 wide and 5 high becomes 10, 20, 40, 25.
std::vector<pixman_box32_t> Boxes(const Region& region)
{
    std::vector<pixman_box32_t> boxes;
    for (const Rect& r : region.Scans())
        boxes.push_back({ r.X, r.Y, r.GetRight(), r.GetBottom() });
    return boxes;
}

// A pixman region of the rectangles of one of ours.
struct PixmanRegion {
    pixman_region32_t region;
    explicit PixmanRegion(const std::vector<pixman_box32_t>& boxes)
    {
        // Pixman copies the boxes, so the vector may be a temporary that is gone after the
        // constructor.
        pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
    }
    // An empty region, ready to be the target of an operation; pixman needs its target
    // initialised.
    PixmanRegion() { pixman_region32_init(&region); }
    ~PixmanRegion() { pixman_region32_fini(&region); }
    // A copy would share the rectangle storage, and both destructors would free it.
    PixmanRegion(const PixmanRegion&) = delete;
    PixmanRegion& operator=(const PixmanRegion&) = delete;
};

void PixmanFromRects(benchmark::State& state)
{
    const std::vector<pixman_box32_t> boxes = Boxes(Union());
    for (auto _ : state) {
        // Each iteration also includes the destructor, which frees the region.
        PixmanRegion r(boxes);
        benchmark::DoNotOptimize(pixman_region32_n_rects(&r.region));
    }
    state.counters["rects"] = static_cast<double>(boxes.size());
}

// Ours: unite the ellipse with the stroke and list the rectangles. Pixman:
// unite the regions of their rectangles.
void RegionUnion(benchmark::State& state)
{
    const Region ellipse = Ellipse(), stroke = WideStroke();
    for (auto _ : state) {
        // Union changes the region in place, so each iteration starts from a fresh copy, and that
        // copy is part of the time.
        Region r = ellipse;
        r.Union(&stroke);
        benchmark::DoNotOptimize(r.Scans().size());
    }
}

void PixmanUnion(benchmark::State& state)
{
    // The rectangles are listed and the operands built before the loop; only the union, its count
    // and the target's setup and release are timed.
    PixmanRegion a(Boxes(Ellipse())), b(Boxes(WideStroke()));
    for (auto _ : state) {
        PixmanRegion out;
        pixman_region32_union(&out.region, &a.region, &b.region);
        benchmark::DoNotOptimize(pixman_region32_n_rects(&out.region));
    }
}

// The same with the two intersected.
void RegionIntersect(benchmark::State& state)
{
    const Region ellipse = Ellipse(), stroke = WideStroke();
    for (auto _ : state) {
        // Copied for the same reason as in RegionUnion: Intersect narrows r itself.
        Region r = ellipse;
        r.Intersect(&stroke);
        benchmark::DoNotOptimize(r.Scans().size());
    }
}

void PixmanIntersect(benchmark::State& state)
{
    PixmanRegion a(Boxes(Ellipse())), b(Boxes(WideStroke()));
    for (auto _ : state) {
        PixmanRegion out;
        pixman_region32_intersect(&out.region, &a.region, &b.region);
        benchmark::DoNotOptimize(pixman_region32_n_rects(&out.region));
    }
}

// Probes on a grid over the frame, a 20-pixel square or a point each.
template <class Probe>
void OnGrid(benchmark::State& state, Probe&& probe)
{
    // The grid has 20 rows and 20 columns, so one iteration is 400 probes. The hits are summed and
    // used after the loop, which keeps the compiler from dropping the probes.
    int hits = 0;
    for (auto _ : state)
        for (int y = 0; y < 1080; y += 54)
            for (int x = 0; x < 1920; x += 96)
                hits += probe(x, y) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
}

void VisibleRects(benchmark::State& state)
{
    const Region region = Union();
    OnGrid(state,
           [&](int x, int y) { return region.IsVisible(RectF(static_cast<REAL>(x), static_cast<REAL>(y), 20, 20)); });
}

void PixmanVisibleRects(benchmark::State& state)
{
    PixmanRegion r(Boxes(Union()));
    OnGrid(state, [&](int x, int y) {
        const pixman_box32_t probe { x, y, x + 20, y + 20 };
        // Pixman tells partly inside from wholly inside; both count as a hit, and only a square
        // fully outside does not.
        return pixman_region32_contains_rectangle(&r.region, &probe) != PIXMAN_REGION_OUT;
    });
}

void VisiblePoints(benchmark::State& state)
{
    const Region region = Union();
    OnGrid(state, [&](int x, int y) { return region.IsVisible(static_cast<REAL>(x), static_cast<REAL>(y)); });
}

void PixmanVisiblePoints(benchmark::State& state)
{
    PixmanRegion r(Boxes(Union()));
    OnGrid(state, [&](int x, int y) { return pixman_region32_contains_point(&r.region, x, y, nullptr); });
}

#ifdef LINTAVO_CALLOUT_CORPUS
// A damaged callout store's callouts asked for the rectangles they cover,
// as drawing the track does once per frame.
void CalloutScans(benchmark::State& state, const char* name)
{
    std::ifstream in(std::string(LINTAVO_CALLOUT_CORPUS) + "/" + name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CFactory factory;
    // The types are registered before Load, which creates the stored objects through this factory.
    factory.RegisterType<CGraphicsOverlay>("");
    factory.RegisterType<CActionPause>("");
    factory.RegisterType<CActionGotoMarker>("");
    CPOM pom(&factory);
    CBinStorageManager manager(&pom);
    manager.Load(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()), false);
    std::list<CPersistentObject*> objects;
    pom.GetAllObjects(objects);
    std::vector<CGraphicsOverlay*> callouts;
    for (CPersistentObject* object : objects)
        if (auto* callout = dynamic_cast<CGraphicsOverlay*>(object))
            callout->AddRef(), callouts.push_back(callout);
    // After SkipWithError the timed loop runs no iteration, and the code below it passes over the
    // empty list.
    if (callouts.empty())
        state.SkipWithError("no callout in the store");
    size_t rects = 0;
    for (auto _ : state)
        for (CGraphicsOverlay* callout : callouts)
            rects = callout->GetCoveredRects(0).size();
    state.counters["rects"] = static_cast<double>(rects);
    // Gives back the reference taken for each callout when it was collected.
    for (CGraphicsOverlay* callout : callouts)
        callout->Release();
}
#endif

} // namespace

BENCHMARK_CAPTURE(Scans, ellipse, Ellipse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scans, star, Star)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scans, wide_stroke, WideStroke)->Unit(benchmark::kMillisecond);
// The case name is only turned into a string, so even the keyword union can serve as one.
BENCHMARK_CAPTURE(Scans, union, Union)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndScan, ellipse, Ellipse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndScan, wide_stroke, WideStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanFromRects)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionUnion)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanUnion)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK(VisibleRects)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanVisibleRects)->Unit(benchmark::kMillisecond);
BENCHMARK(VisiblePoints)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanVisiblePoints)->Unit(benchmark::kMillisecond);
#ifdef LINTAVO_CALLOUT_CORPUS
BENCHMARK_CAPTURE(CalloutScans, tall_callout, "slow-tall-callout")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalloutScans, long_corner_409d, "slow-409d15ba9c5eaca49954af25b1053c7c43dfc10e")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalloutScans, callout_f769, "slow-f76911c828324c5534aff67c2812e2e1a116964b")
    ->Unit(benchmark::kMillisecond);
#endif

// The pairs name benchmarks by their registered names. PixmanFromRects and the scan cases have no
// counterpart here, so they are not paired.
int main(int argc, char** argv)
{
    return bench::RunWithPeers(argc, argv,
                               {
                                   { "RegionUnion", "PixmanUnion" },
                                   { "RegionIntersect", "PixmanIntersect" },
                                   { "VisibleRects", "PixmanVisibleRects" },
                                   { "VisiblePoints", "PixmanVisiblePoints" },
                               });
}
