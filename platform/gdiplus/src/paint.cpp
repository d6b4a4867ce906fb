/*
 * Turns brushes, pens, paths, matrices and image pixels into cairo state and surfaces; the
 * painting itself is left to the caller. SetBrushSource chooses by brush type and installs a plain
 * colour, a gradient, a mesh or a repeated surface as the context's source. The world matrix has
 * to be set before the brush, because cairo ties a pattern to the user space in force when it
 * becomes the source, and the hatch case also reads that matrix. Patterns and surfaces made here
 * are released once the context holds its own reference.
 */
#include "target.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

void AddStop(cairo_pattern_t* p, double offset, const Color& c)
{
    cairo_pattern_add_color_stop_rgba(p, offset, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                      c.GetA() / 255.0);
}

void SetRgba(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

// Whether pixel (x, y) of the 8 x 8 cell carries the hatch's foreground.
bool HatchBit(HatchStyle style, int x, int y)
{
    // The styles named below are drawn as one-pixel lines or sparse dots; any other style falls
    // through to a checkerboard with half the pixels set.
    switch (style) {
    case HatchStyleHorizontal:
        return y == 0;
    case HatchStyleVertical:
        return x == 0;
    case HatchStyleForwardDiagonal:
        return x == y;
    case HatchStyleBackwardDiagonal:
        return x + y == 7;
    case HatchStyleCross:
        return x == 0 || y == 0;
    case HatchStyleDiagonalCross:
        return x == y || x + y == 7;
    case HatchStyle05Percent:
        return (x == 0 && y == 0) || (x == 4 && y == 4);
    default:
        return (x + y) % 2 == 0;
    }
}

uint32_t Premultiplied(const Color& c)
{
    const uint32_t a = c.GetA();
    // Cairo's ARGB32 pixels carry colour already multiplied by alpha, unlike the colour calls
    // above, which take it plain. Adding 127 rounds to nearest: red 100 at alpha 128 gives 12927 /
    // 255 = 50. A channel of 255 gives exactly a, so no channel exceeds its alpha.
    auto s = [a](uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | s(c.GetR()) << 16 | s(c.GetG()) << 8 | s(c.GetB());
}

void SetSurfaceSource(cairo_t* cr, cairo_surface_t* surface, cairo_extend_t extend, const Matrix* userToPattern)
{
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(p, extend);
    if (userToPattern) {
        const double* e = userToPattern->Elements();
        cairo_matrix_t m;
        // Both sides keep the six values in the same order, so they pass straight across. Cairo
        // wants the map from user space to pattern space, which is the inverse of a transform that
        // places the pattern.
        cairo_matrix_init(&m, e[0], e[1], e[2], e[3], e[4], e[5]);
        cairo_pattern_set_matrix(p, &m);
    }
    cairo_set_source(cr, p);
    // The context took its own reference in cairo_set_source, so this drops only the local one;
    // the pattern in turn keeps the surface alive.
    cairo_pattern_destroy(p);
}

// A path gradient as a mesh of triangles, one per boundary edge, each
// running from the centre colour to its two surround colours.
void SetPathGradient(cairo_t* cr, const PathGradientBrush& brush)
{
    Color centreColour;
    brush.GetCenterColor(&centreColour);
    PointF centre;
    brush.GetCenterPoint(&centre);
    const std::vector<PointF>& b = brush.Boundary();
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (size_t i = 0; i < b.size(); ++i) {
        // The index wraps, so the last triangle joins the last boundary point to the first. An
        // empty boundary never enters the loop, which keeps the remainder away from zero.
        const size_t j = (i + 1) % b.size();
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, centre.X, centre.Y);
        cairo_mesh_pattern_line_to(mesh, b[i].X, b[i].Y);
        cairo_mesh_pattern_line_to(mesh, b[j].X, b[j].Y);
        // Corner numbers follow the order of the points above: centre, then b[i], then b[j]. Cairo
        // closes a patch with fewer than four sides back to its first point, which makes the
        // triangle.
        const Color corners[3] = { centreColour, brush.SurroundColor(i), brush.SurroundColor(j) };
        for (unsigned k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgba(mesh, k, corners[k].GetR() / 255.0, corners[k].GetG() / 255.0,
                                                     corners[k].GetB() / 255.0, corners[k].GetA() / 255.0);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_set_source(cr, mesh);
    cairo_pattern_destroy(mesh);
}

} // namespace

cairo_surface_t* CreateImageSurface(Image* image)
{
    if (!image || !image->Pixels())
        return nullptr;
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    // Cairo does not copy this memory: the surface reads the image's pixels in place, so the image
    // must outlive the surface and must not reallocate them meanwhile. Rows are taken as tightly
    // packed, four bytes a pixel.
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->Pixels()), CAIRO_FORMAT_ARGB32,
                                               w, h, w * 4);
}

cairo_surface_t* CreateAdjustedImageSurface(const Image* image, const ImageAttributes& attributes)
{
    if (!image || !image->Pixels())
        return nullptr;
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A failed allocation comes back as a cairo error surface, not null, so callers have to check
    // the status as well as the pointer. In either case the caller owns what is returned.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return s;
    cairo_surface_flush(s);
    auto* out = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // Cairo picks the stride of its own surface, so output rows step by stride in bytes while
        // input rows step by w in pixels.
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * stride);
        const uint32_t* in = image->Pixels() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            row[x] = attributes.Apply(in[x]);
    }
    // Pixels written behind cairo's back must be announced, or it may go on using what it had
    // cached.
    cairo_surface_mark_dirty(s);
    return s;
}

// Returns false when no source could be set, and then the context keeps its previous source, so
// the caller should not paint with it.
bool SetBrushSource(cairo_t* cr, const Brush* brush)
{
    switch (brush->GetType()) {
    case BrushTypeSolidColor: {
        Color c;
        static_cast<const SolidBrush*>(brush)->GetColor(&c);
        SetRgba(cr, c);
        return true;
    }
    case BrushTypeLinearGradient: {
        const auto* g = static_cast<const LinearGradientBrush*>(brush);
        const PointF a = g->Start(), b = g->End();
        cairo_pattern_t* p = cairo_pattern_create_linear(a.X, a.Y, b.X, b.Y);
        for (const auto& stop : g->Stops())
            AddStop(p, std::clamp<double>(stop.position, 0.0, 1.0), stop.color);
        // Plain tiling restarts the gradient at each end; all other wrap modes mirror it here.
        cairo_pattern_set_extend(p, g->GetWrapMode() == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        return true;
    }
    case BrushTypePathGradient:
        SetPathGradient(cr, *static_cast<const PathGradientBrush*>(brush));
        return true;
    case BrushTypeHatchFill: {
        const auto* h = static_cast<const HatchBrush*>(brush);
        Color fore, back;
        h->GetForegroundColor(&fore);
        h->GetBackgroundColor(&back);
        cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_surface_flush(cell);
        unsigned char* data = cairo_image_surface_get_data(cell);
        const int stride = cairo_image_surface_get_stride(cell);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<uint32_t*>(data + y * stride)[x]
                    = Premultiplied(HatchBit(h->GetHatchStyle(), x, y) ? fore : back);
        cairo_surface_mark_dirty(cell);
        // The cell is fixed to the device grid, whatever the world transform.
        cairo_matrix_t user;
        cairo_get_matrix(cr, &user);
        Matrix toDevice(static_cast<REAL>(user.xx), static_cast<REAL>(user.yx), static_cast<REAL>(user.xy),
                        static_cast<REAL>(user.yy), static_cast<REAL>(user.x0), static_cast<REAL>(user.y0));
        // Using the current user-to-device matrix as the pattern matrix makes pattern coordinates
        // equal device pixels. Under a zoom of 2, user x = 3 falls on device x = 6 and so reads
        // column 6 of the cell.
        SetSurfaceSource(cr, cell, CAIRO_EXTEND_REPEAT, &toDevice);
        cairo_surface_destroy(cell);
        return true;
    }
    case BrushTypeTextureFill: {
        const auto* t = static_cast<const TextureBrush*>(brush);
        cairo_surface_t* s = CreateImageSurface(t->GetImage());
        if (!s)
            return false;
        // The brush transform places the texture in user space and cairo needs the opposite
        // direction, so it is inverted. A transform that can't be inverted gives no source, and
        // the surface must be released on that way out too.
        Matrix inverse(t->Transform());
        if (inverse.Invert() != Ok) {
            cairo_surface_destroy(s);
            return false;
        }
        const cairo_extend_t extend = t->GetWrapMode() == WrapModeClamp ? CAIRO_EXTEND_NONE
            : t->GetWrapMode() == WrapModeTile                          ? CAIRO_EXTEND_REPEAT
                                                                        : CAIRO_EXTEND_REFLECT;
        SetSurfaceSource(cr, s, extend, &inverse);
        cairo_surface_destroy(s);
        return true;
    }
    }
    return false;
}

void SetPenStyle(cairo_t* cr, const Pen* pen)
{
    const double width = pen->GetWidth();
    cairo_set_line_width(cr, width);
    // Cairo has one cap setting for both ends of a line, and the start cap chooses it. Anchor caps
    // become the plain round or square cap.
    switch (pen->GetStartCap()) {
    case LineCapRound:
    case LineCapRoundAnchor:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        break;
    case LineCapSquare:
    case LineCapSquareAnchor:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        break;
    default:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        break;
    }
    switch (pen->GetLineJoin()) {
    case LineJoinRound:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        break;
    case LineJoinBevel:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        break;
    default:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        break;
    }
    cairo_set_miter_limit(cr, pen->GetMiterLimit());
    // Dash lengths are in multiples of the pen's width.
    const std::vector<REAL>& pattern = pen->DashPattern();
    if (pen->GetDashStyle() != DashStyleSolid && !pattern.empty()) {
        // Pens thinner than one unit still dash as if one unit wide: a width of 0.5 with pattern
        // {3, 1} gives dashes of 3 and 1, not 1.5 and 0.5. The dash offset is scaled by the same
        // unit.
        const double unit = std::max(width, 1.0);
        std::vector<double> dashes;
        for (REAL d : pattern)
            dashes.push_back(d * unit);
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen->GetDashOffset() * unit);
    }
}

void AppendPath(cairo_t* cr, const GraphicsPath& path)
{
    const std::vector<PointF>& pts = path.Points();
    const std::vector<BYTE>& types = path.Types();
    for (size_t i = 0; i < pts.size(); ++i) {
        // The type byte also carries flags, so the kind has to be masked out before it is
        // compared.
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeStart) {
            cairo_move_to(cr, pts[i].X, pts[i].Y);
        } else if (kind == PathPointTypeBezier && i + 2 < pts.size()) {
            cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
            // A curve uses three entries. Moving on to the third makes the close test below read
            // the flag of the curve's end point, where it is stored.
            i += 2;
        } else {
            cairo_line_to(cr, pts[i].X, pts[i].Y);
        }
        if (types[i] & PathPointTypeCloseSubpath)
            cairo_close_path(cr);
    }
}

void SetMatrix(cairo_t* cr, const Matrix& m)
{
    const double* e = m.Elements();
    cairo_matrix_t c;
    cairo_matrix_init(&c, e[0], e[1], e[2], e[3], e[4], e[5]);
    // This replaces the context's matrix and does not multiply into it, so any earlier transform
    // is lost.
    cairo_set_matrix(cr, &c);
}

} // namespace Gdiplus
