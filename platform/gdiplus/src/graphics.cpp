/*
 * Draws shapes, paths, regions and images through Cairo onto a target's pixels, and keeps the
 * transform, clip and quality settings that go with them. Shape calls build a GraphicsPath in
 * world coordinates and end in Paint, which opens a Drawing over the target and the state and then
 * fills or strokes; Clear and the image calls open a Drawing themselves. Points go through
 * state.world into device space, where the clip is kept, and from there through target->toSurface
 * into surface pixels. Save and Restore treat copies of the whole state as a stack. Without a
 * target painting is refused, while the transform and clip can still be set and read.
 */
#include "drawing.h"
#include "flatten.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// An image's own pixels: Cairo draws on them in place.
struct ImageTarget : GraphicsTarget {
    // The size is taken once and End relies on it, so the image must keep its size and stay alive
    // as long as the target does.
    explicit ImageTarget(Image* i)
        : image(i)
    {
        width = static_cast<int>(i->GetWidth());
        height = static_cast<int>(i->GetHeight());
    }
    cairo_surface_t* Begin() override
    {
        surface = CreateImageSurface(image);
        return surface;
    }
    void End() override
    {
        if (!surface)
            return;
        // Drawing has to reach the image's memory before the loop below changes the same pixels.
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        surface = nullptr;
        // Pictures without alpha stay opaque whatever was drawn on them.
        if (!(image->GetPixelFormat() & PixelFormatAlpha)) {
            uint32_t* p = image->Pixels();
            // This walks the whole picture after each round of drawing, so a small shape on a
            // large picture without alpha still costs a full pass.
            for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
                p[i] |= 0xFF000000u;
        }
    }
    Region DeviceArea() const override { return Region(Rect(0, 0, width, height)); }
    // Not owned.
    Image* image;
    cairo_surface_t* surface = nullptr;
};

// The target's drawable area in the Graphics' device space.
Region AreaInDeviceSpace(const GraphicsTarget& target)
{
    // DeviceArea answers in surface pixels, hence the inverse of toSurface. If that has no
    // inverse, the area is returned as it came.
    Region area = target.DeviceArea();
    Matrix inverse(target.toSurface);
    if (inverse.Invert() == Ok)
        area.Transform(&inverse);
    return area;
}

GraphicsPath RectanglePath(const RectF& r)
{
    GraphicsPath p;
    p.AddRectangle(r);
    return p;
}

} // namespace

// The brush owns a clone, so the caller may delete the image straight away. A null image leaves
// the brush without one and with a bad status.
TextureBrush::TextureBrush(Image* img, WrapMode mode)
    : Brush(BrushTypeTextureFill)
    , image(img ? img->Clone() : nullptr)
    , wrap(mode)
{
    if (!img)
        SetStatus(InvalidParameter);
}

// The image is cloned again, so that each brush frees its own.
TextureBrush::TextureBrush(const TextureBrush& o)
    : Brush(o)
    , image(o.image ? o.image->Clone() : nullptr)
    , wrap(o.wrap)
    , transform(o.transform)
{
}

TextureBrush::~TextureBrush() = default;

// A null matrix is accepted here and means the identity, unlike in Graphics::SetTransform, which
// refuses it.
Status TextureBrush::SetTransform(const Matrix* m)
{
    if (m)
        transform = *m;
    else
        transform.Reset();
    return Ok;
}

Status TextureBrush::GetTransform(Matrix* m) const
{
    if (!m)
        return SetStatus(InvalidParameter);
    *m = transform;
    return Ok;
}

// An image without pixels is refused and `target` stays null. Otherwise the image is referred to,
// not copied, and must outlive the Graphics.
Graphics::Graphics(Image* image)
{
    if (!image || !image->Pixels()) {
        SetStatus(InvalidParameter);
        return;
    }
    target = std::make_unique<ImageTarget>(image);
}

// The caller owns the result and must check its status: a refused image still gives an object.
Graphics* Graphics::FromImage(Image* image)
{
    return new Graphics(image);
}

Graphics::~Graphics() = default;

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    // The check comes first, so a refused mode leaves the current one in force.
    if (mode == SmoothingModeInvalid)
        return SetStatus(InvalidParameter);
    // The default and high-speed modes draw without anti-aliasing.
    state.smoothing = mode == SmoothingModeDefault || mode == SmoothingModeHighSpeed ? SmoothingModeNone : mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    state.textHint = hint;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode == InterpolationModeInvalid)
        return SetStatus(InvalidParameter);
    state.interpolation = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    state.compositing = mode;
    return Ok;
}

// Accepted and ignored: the setting changes nothing in the state.
Status Graphics::SetCompositingQuality(CompositingQuality)
{
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    state.pixelOffset = mode;
    return Ok;
}

// Only pixels: the suite measures everything in them.
Status Graphics::SetPageUnit(Unit unit)
{
    // Nothing is stored, since pixels are the sole unit accepted.
    return unit == UnitPixel ? Ok : SetStatus(NotImplemented);
}

// The order decides which step a point meets first. With a world that scales by 2, translating by
// 10 moves x = 1 to 2 * (1 + 10) = 22 when prepended and to 2 * 1 + 10 = 12 when appended.
Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return state.world.Translate(dx, dy, order);
}
Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return state.world.Scale(sx, sy, order);
}
Status Graphics::RotateTransform(REAL angle, MatrixOrder order)
{
    return state.world.Rotate(angle, order);
}
Status Graphics::MultiplyTransform(const Matrix* m, MatrixOrder order)
{
    if (!m)
        return SetStatus(InvalidParameter);
    return state.world.Multiply(m, order);
}

// The clip is kept in device space, so changing the world transform does not move a clip that is
// already set.
Status Graphics::SetTransform(const Matrix* m)
{
    if (!m)
        return SetStatus(InvalidParameter);
    state.world = *m;
    return Ok;
}

Status Graphics::GetTransform(Matrix* m) const
{
    if (!m)
        return SetStatus(InvalidParameter);
    *m = state.world;
    return Ok;
}

Status Graphics::ResetTransform()
{
    return state.world.Reset();
}

// The region must already be in device space; overloads that take world coordinates transform it
// first. Replacing is a plain copy, so the old clip plays no part in it.
Status Graphics::CombineClip(Region device, CombineMode mode)
{
    if (mode == CombineModeReplace) {
        state.clip = device;
        return Ok;
    }
    return state.clip.Combine(&device, mode);
}

// The other clip is taken over in device coordinates, without regard to either world transform.
Status Graphics::SetClip(const Graphics* g, CombineMode mode)
{
    if (!g)
        return SetStatus(InvalidParameter);
    return CombineClip(g->state.clip, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    Region r(rect);
    // The transform of this moment is built into the clip: with a scale of 2, a rectangle from 10
    // to 20 clips from 20 to 40, and later transforms leave it there.
    r.Transform(&state.world);
    return CombineClip(r, mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode)
{
    if (!path)
        return SetStatus(InvalidParameter);
    Region r(path);
    r.Transform(&state.world);
    return CombineClip(r, mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode)
{
    if (!region)
        return SetStatus(InvalidParameter);
    // Transforming a copy leaves the caller's region as it was.
    Region r(*region);
    r.Transform(&state.world);
    return CombineClip(r, mode);
}

Status Graphics::ResetClip()
{
    // An infinite clip leaves the target's own area as the limit.
    state.clip.MakeInfinite();
    return Ok;
}

Status Graphics::GetClip(Region* region) const
{
    if (!region)
        return SetStatus(InvalidParameter);
    *region = state.clip;
    // The way back from device to world coordinates, undoing what SetClip applied. A transform
    // without an inverse leaves the region in device coordinates.
    Matrix inverse(state.world);
    if (inverse.Invert() == Ok)
        region->Transform(&inverse);
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    Region r;
    GetClip(&r);
    // The target's area takes the same way back, from surface to device to world, before the two
    // are intersected. An unclipped 100 by 100 image under a scale of 2 therefore reports 0, 0,
    // 50, 50. Without a target the clip alone is measured.
    if (target) {
        Region area = AreaInDeviceSpace(*target);
        Matrix inverse(state.world);
        if (inverse.Invert() == Ok)
            area.Transform(&inverse);
        r.Intersect(&area);
    }
    return r.GetBounds(rect);
}

Status Graphics::GetClipBounds(Rect* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    // The float bounds go through PixelFloor and PixelCeil because a plain cast of a very large
    // value to int would overflow; these hold it within kPixelLimit.
    RectF f;
    GetClipBounds(&f);
    *rect = Rect(PixelFloor(f.X), PixelFloor(f.Y), PixelCeil(f.Width), PixelCeil(f.Height));
    return Ok;
}

BOOL Graphics::IsClipEmpty() const
{
    if (!target)
        return TRUE;
    // A clip that lies wholly beyond the target counts as empty, even though the region itself is
    // not. The test is made in device space, where the clip already is.
    Region area = AreaInDeviceSpace(*target);
    area.Intersect(&state.clip);
    return area.IsEmpty();
}

BOOL Graphics::IsVisible(const PointF& point) const
{
    if (!target)
        return FALSE;
    // The clip is tested in device space and the target's area in surface pixels, so the point is
    // carried forward through both steps and no region has to be transformed.
    const PointF d = state.world.Apply(point);
    return state.clip.IsVisible(d) && target->DeviceArea().IsVisible(target->toSurface.Apply(d));
}

GraphicsState Graphics::Save()
{
    // The number returned is the depth after the push, so numbers start at 1 and 0 is free to be
    // refused by Restore.
    saved.push_back(state);
    return static_cast<GraphicsState>(saved.size());
}

// Restores the state saved under that number; later saves are dropped too.
Status Graphics::Restore(GraphicsState s)
{
    if (s == 0 || s > saved.size())
        return SetStatus(InvalidParameter);
    // The copy has to come before the resize, which destroys that entry. After three saves,
    // Restore(2) brings back the second and leaves one entry, so 2 and 3 are no longer valid and
    // the next Save returns 2 again.
    state = saved[s - 1];
    saved.resize(s - 1);
    return Ok;
}

// All shape drawing ends here, with the path in world coordinates. A brush means fill and a pen
// means stroke; if both are given, the brush wins and the pen is not used. A pen of negative width
// is refused, while a width of zero has a meaning of its own below.
Status Graphics::Paint(const GraphicsPath& path, const Brush* brush, const Pen* pen)
{
    if (!target)
        return SetStatus(InvalidParameter);
    if ((!brush && !pen) || (pen && pen->GetWidth() < 0))
        return SetStatus(InvalidParameter);
    Drawing drawing(*target, state);
    // Idle with a context means there is nothing to paint, which is success; without a context the
    // drawing could not be set up.
    if (drawing.Idle())
        return drawing.cr() ? Ok : SetStatus(GenericError);
    cairo_t* cr = drawing.cr();
    if (brush) {
        AppendPath(cr, path);
        // The path carries its own fill mode, so the rule is set for each fill.
        cairo_set_fill_rule(cr,
                            path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        if (!SetBrushSource(cr, brush))
            return SetStatus(InvalidParameter);
        cairo_fill(cr);
        return Ok;
    }
    // Pixel centres lie on whole coordinates for lines, so that a one-pixel
    // line along y = 5 covers pixel row 5 exactly.
    SetMatrix(cr, drawing.ToSurface(0.5f));
    // Dashed pens and pens of zero width go on to the stroke below even if their caps differ.
    if (pen->GetStartCap() != pen->GetEndCap() && pen->GetDashStyle() == DashStyleSolid && pen->GetWidth() > 0) {
        // Cairo gives both ends one cap: a line whose ends differ is filled
        // as its widened outline instead, which shapes each end by itself.
        GraphicsPath outline(path);
        // Widening happens in world coordinates, before the matrix applies, so the pen's width
        // grows with the world transform as that of a stroke does.
        outline.Widen(pen, nullptr, 0.1f);
        AppendPath(cr, outline);
        // The pieces of an outline may overlap, at joins for example; the winding rule keeps
        // pieces that turn the same way filled there.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        if (!SetBrushSource(cr, pen->GetBrush()))
            return SetStatus(InvalidParameter);
        cairo_fill(cr);
        return Ok;
    }
    AppendPath(cr, path);
    // Cairo ties a source to the matrix in force when it is set, so the brush comes before the
    // changes below; otherwise the pen's transform would distort its pattern too.
    if (!SetBrushSource(cr, pen->GetBrush()))
        return SetStatus(InvalidParameter);
    SetPenStyle(cr, pen);
    // The pen's own transform shapes its nib: the path is already placed,
    // so transforming now changes only how the stroke is drawn around it.
    if (!pen->Transform().IsIdentity() && pen->Transform().IsInvertible()) {
        const double* e = pen->Transform().Elements();
        cairo_matrix_t nib;
        cairo_matrix_init(&nib, e[0], e[1], e[2], e[3], 0, 0);
        cairo_transform(cr, &nib);
    }
    if (pen->GetWidth() == 0) {
        // A width of zero draws one device pixel wide, whatever the transform.
        cairo_identity_matrix(cr);
        // Cairo holds the path in device coordinates once it is added, so dropping the matrix does
        // not move it; the width, read when stroking, then counts in surface pixels.
        cairo_set_line_width(cr, 1.0);
    }
    cairo_stroke(cr);
    return Ok;
}

// Builds a path with `build` and strokes or fills it; a path the builder
// refuses is the caller's bad parameter.
template <class Build>
Status Graphics::Stroke(const Pen* pen, Build&& build)
{
    if (!pen)
        return SetStatus(InvalidParameter);
    GraphicsPath path;
    // The path is still incomplete when the builder fails, so nothing of it is drawn.
    if (Status s = build(path); s != Ok)
        return SetStatus(s);
    return Paint(path, nullptr, pen);
}

// The counterpart of Stroke for brushes. The fill mode goes into the path before it is built, and
// Paint reads it from there.
template <class Build>
Status Graphics::Fill(const Brush* brush, FillMode mode, Build&& build)
{
    if (!brush)
        return SetStatus(InvalidParameter);
    GraphicsPath path(mode);
    if (Status s = build(path); s != Ok)
        return SetStatus(s);
    return Paint(path, brush, nullptr);
}

Status Graphics::Clear(const Color& color)
{
    if (!target)
        return SetStatus(InvalidParameter);
    Drawing drawing(*target, state);
    if (drawing.Idle())
        return Ok;
    // The source operator replaces what is there, alpha included. With the usual blending,
    // clearing to a transparent colour would change nothing.
    cairo_set_operator(drawing.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(drawing.cr(), color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_paint(drawing.cr());
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    if (!brush)
        return SetStatus(InvalidParameter);
    return Paint(RectanglePath(rect), brush, nullptr);
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, INT count)
{
    if (!brush || !rects || count < 0)
        return SetStatus(InvalidParameter);
    // One path for all the rectangles means that a translucent brush covers an overlap once, not
    // twice, and the winding rule keeps the overlap filled. A count of zero gives an empty path.
    GraphicsPath path(FillModeWinding);
    path.AddRectangles(rects, count);
    return Paint(path, brush, nullptr);
}

Status Graphics::FillRectangles(const Brush* brush, const Rect* rects, INT count)
{
    if (!brush || !rects || count < 0)
        return SetStatus(InvalidParameter);
    GraphicsPath path(FillModeWinding);
    path.AddRectangles(rects, count);
    return Paint(path, brush, nullptr);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect)
{
    if (!pen)
        return SetStatus(InvalidParameter);
    return Paint(RectanglePath(rect), nullptr, pen);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& rect)
{
    // An ellipse does not cross itself, so either fill mode would give the same pixels.
    return Fill(brush, FillModeAlternate, [&](GraphicsPath& p) { return p.AddEllipse(rect); });
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect)
{
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddEllipse(rect); });
}

// Angles are in degrees, clockwise from the x axis: start 0 and sweep 90 give the lower right
// quarter.
Status Graphics::FillPie(const Brush* brush, const RectF& rect, REAL start, REAL sweep)
{
    return Fill(brush, FillModeAlternate, [&](GraphicsPath& p) { return p.AddPie(rect, start, sweep); });
}

Status Graphics::DrawPie(const Pen* pen, const RectF& rect, REAL start, REAL sweep)
{
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddPie(rect, start, sweep); });
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, INT count, FillMode mode)
{
    // Fewer than three points enclose no area and are refused, whereas DrawPolygon below takes
    // two.
    if (!brush || !pts || count < 3)
        return SetStatus(InvalidParameter);
    GraphicsPath p(mode);
    p.AddPolygon(pts, count);
    return Paint(p, brush, nullptr);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* pts, INT count, FillMode mode)
{
    if (!pts || count < 3)
        return SetStatus(InvalidParameter);
    // Each Point converts to a PointF, and the float overload does the remaining checks, the brush
    // among them.
    std::vector<PointF> f(pts, pts + count);
    return FillPolygon(brush, f.data(), count, mode);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* pts, INT count)
{
    if (!pen || !pts || count < 2)
        return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(pts, count);
    // Closing the figure draws the last side and gives the first corner a join; repeating the
    // first point instead would leave two caps there.
    p.CloseFigure();
    return Paint(p, nullptr, pen);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* pts, INT count)
{
    if (!pts || count < 2)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(pts, pts + count);
    return DrawPolygon(pen, f.data(), count);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddLine(x1, y1, x2, y2); });
}

Status Graphics::DrawLines(const Pen* pen, const PointF* pts, INT count)
{
    if (!pen || !pts || count < 2)
        return SetStatus(InvalidParameter);
    // The figure stays open, so both ends get the pen's caps.
    GraphicsPath p;
    p.AddLines(pts, count);
    return Paint(p, nullptr, pen);
}

Status Graphics::DrawLines(const Pen* pen, const Point* pts, INT count)
{
    if (!pts || count < 2)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(pts, pts + count);
    return DrawLines(pen, f.data(), count);
}

Status Graphics::DrawArc(const Pen* pen, const RectF& rect, REAL start, REAL sweep)
{
    // An arc is the curve alone, without the two lines to the centre that DrawPie adds.
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddArc(rect, start, sweep); });
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddBezier(p1, p2, p3, p4); });
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* pts, INT count)
{
    // The points are not checked here: AddBeziers judges them and Stroke passes its status on.
    // Each curve after the first starts at the last end point and takes three more, so 7 points
    // make two curves.
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddBeziers(pts, count); });
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* pts, INT count, REAL tension)
{
    // The curve runs through the points; a tension of 0 makes it straight lines between them.
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddCurve(pts, count, tension); });
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* pts, INT count, REAL tension)
{
    return Stroke(pen, [&](GraphicsPath& p) { return p.AddClosedCurve(pts, count, tension); });
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* pts, INT count, FillMode mode, REAL tension)
{
    // Here the fill mode matters, since a closed curve through arbitrary points can cross itself.
    return Fill(brush, mode, [&](GraphicsPath& p) { return p.AddClosedCurve(pts, count, tension); });
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (!brush || !path)
        return SetStatus(InvalidParameter);
    return Paint(*path, brush, nullptr);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (!pen || !path)
        return SetStatus(InvalidParameter);
    return Paint(*path, nullptr, pen);
}

// The region's pixels after the world transform, filled as rectangles.
Status Graphics::FillRegion(const Brush* brush, const Region* region)
{
    if (!brush || !region || !target)
        return SetStatus(InvalidParameter);
    Region device(*region);
    device.Transform(&state.world);
    // A region may be infinite; cutting it to the target's size first keeps the list from Scans
    // finite.
    device.Intersect(Rect(0, 0, target->width, target->height));
    GraphicsPath path(FillModeWinding);
    for (const Rect& r : device.Scans())
        path.AddRectangle(r);
    // The rectangles are in device space, but Paint applies the world transform, so they are taken
    // back through its inverse first. Under a scale of 2, a region from 5 to 10 becomes 10 to 20,
    // goes back to 5 to 10 and is painted at 10 to 20. The brush keeps its world coordinates this
    // way.
    Matrix inverse(state.world);
    if (inverse.Invert() != Ok)
        return Ok; // a singular transform covers nothing
    path.Transform(&inverse);
    return Paint(path, brush, nullptr);
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return SetStatus(InvalidParameter);
    // One image pixel takes one world unit, so the world transform still scales the picture.
    return DrawImage(image, RectF(x, y, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight())));
}

Status Graphics::DrawImage(Image* image, const RectF& rect)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, rect, 0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()),
                     UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT sx, INT sy, INT sw, INT sh, Unit unit)
{
    // The source size serves as the destination size too, so the part is drawn unscaled.
    return DrawImage(image,
                     RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(sw), static_cast<REAL>(sh)),
                     static_cast<REAL>(sx), static_cast<REAL>(sy), static_cast<REAL>(sw), static_cast<REAL>(sh), unit);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT sx, INT sy, INT sw, INT sh, Unit unit,
                           const ImageAttributes* attributes, void* callback, void* callbackData)
{
    return DrawImage(image, RectF(dest), static_cast<REAL>(sx), static_cast<REAL>(sy), static_cast<REAL>(sw),
                     static_cast<REAL>(sh), unit, attributes, callback, callbackData);
}

// The source rectangle mapped onto the destination rectangle; pixels beyond
// the source rectangle never show, and the edges repeat their nearest pixel
// rather than fade.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit,
                           const ImageAttributes* attributes, void*, void*)
{
    if (!image || !target || unit != UnitPixel || sw <= 0 || sh <= 0)
        return SetStatus(InvalidParameter);
    // This has to come before the divisions by width and height below. Negative sizes pass: they
    // make the scale negative and mirror the picture.
    if (dest.Width == 0 || dest.Height == 0)
        return Ok;
    // Attributes that change nothing take the plain surface, which spares making an adjusted one.
    cairo_surface_t* source = attributes && !attributes->IsIdentity() ? CreateAdjustedImageSurface(image, *attributes)
                                                                      : CreateImageSurface(image);
    if (!source)
        return SetStatus(InvalidParameter);
    // Only the source rectangle takes part: a view of it as a surface.
    const double left = std::max<double>(0, std::floor(sx)), top = std::max<double>(0, std::floor(sy));
    // The part is widened to whole pixels and held inside the image: for an image 100 wide, sx =
    // -5.5 and sw = 20 give columns 0 to ceil(14.5) = 15.
    const double right = std::min<double>(image->GetWidth(), std::ceil(sx + sw));
    const double bottom = std::min<double>(image->GetHeight(), std::ceil(sy + sh));
    // A source rectangle wholly outside the image is not an error; it draws nothing, but the
    // surface has to be released on this way out too.
    if (right <= left || bottom <= top) {
        cairo_surface_destroy(source);
        return Ok;
    }
    cairo_surface_t* view = cairo_surface_create_for_rectangle(source, left, top, right - left, bottom - top);
    {
        // The inner block ends the Drawing before the surfaces it reads from are released.
        Drawing drawing(*target, state);
        if (!drawing.Idle()) {
            cairo_t* cr = drawing.cr();
            cairo_pattern_t* p = cairo_pattern_create_for_surface(view);
            // This shows when the source rectangle reaches past the image: 200 columns asked of an
            // image 100 wide give two copies when tiled, and otherwise one copy followed by its
            // last column repeated.
            const bool tiled = attributes && attributes->GetWrapMode() == WrapModeTile;
            cairo_pattern_set_extend(p, tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            // Modes not named here, the default among them, are drawn with the bilinear filter.
            const InterpolationMode mode = state.interpolation;
            cairo_pattern_set_filter(p,
                                     mode == InterpolationModeNearestNeighbor ? CAIRO_FILTER_NEAREST
                                         : mode == InterpolationModeHighQuality
                                             || mode == InterpolationModeHighQualityBicubic
                                             || mode == InterpolationModeHighQualityBilinear
                                         ? CAIRO_FILTER_BEST
                                         : CAIRO_FILTER_BILINEAR);
            // User (destination) space to the view's pixels.
            cairo_matrix_t m;
            const double kx = sw / dest.Width, ky = sh / dest.Height;
            // Cairo's pattern matrix leads from the destination to the source. With dest.X = 10,
            // Width = 100, sx = 20.5 and sw = 50, the view starts at 20, the scale is 0.5 and the
            // offset 0.5 - 5 = -4.5, so x = 10 reads view column 0.5 and x = 110 reads 50.5. The
            // fraction lost in rounding `left` is thus made good.
            cairo_matrix_init(&m, kx, 0, 0, ky, sx - left - dest.X * kx, sy - top - dest.Y * ky);
            cairo_pattern_set_matrix(p, &m);
            cairo_set_source(cr, p);
            // The context holds its own reference by now, so the pattern lives until the fill is
            // done.
            cairo_pattern_destroy(p);
            cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
            cairo_fill(cr);
        }
    }
    cairo_surface_destroy(view);
    cairo_surface_destroy(source);
    return Ok;
}

Status Graphics::DrawImage(Image* image, const PointF* pts, INT count)
{
    if (!image || !pts || count != 3)
        return SetStatus(InvalidParameter);
    const RectF unit(0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()));
    // The points are where the image's upper left, upper right and lower left corners go, and the
    // fourth corner follows from them. Points that give no valid matrix are refused.
    Matrix placement(unit, pts);
    if (placement.GetLastStatus() != Ok)
        return SetStatus(InvalidParameter);
    const Matrix world = state.world;
    // Prepending sends the image through the placement first and then through the caller's
    // transform. The state is changed just for this call, so the saved matrix must be put back
    // whatever status comes out.
    state.world.Multiply(&placement, MatrixOrderPrepend);
    const Status s = DrawImage(image, unit);
    state.world = world;
    return s;
}

Status Graphics::DrawImage(Image* image, const Point* pts, INT count)
{
    if (!pts || count != 3)
        return SetStatus(InvalidParameter);
    // The image is not checked here; the float overload refuses a null one.
    const PointF f[3] = { PointF(pts[0]), PointF(pts[1]), PointF(pts[2]) };
    return DrawImage(image, f, 3);
}

} // namespace Gdiplus
