// GDI+ brushes and pens: what fills and what strokes.
#pragma once

#include <gdiplus/geometry.h>

#include <memory>
#include <vector>

namespace Gdiplus {

class Image;

// Abstract base for everything a pen or fill can paint with. Code that holds only a Brush pointer
// learns the real class from the tag in `type` and copies the object through Clone.
class Brush : public GdiplusBase {
public:
    // Virtual because Pen deletes its brush through a Brush pointer; without it the derived parts,
    // such as a gradient's vectors, would not be destroyed.
    virtual ~Brush() = default;
    // Returns a new heap object that the caller owns. Pen puts the result straight into a
    // unique_ptr.
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return type; }

protected:
    explicit Brush(BrushType t)
        : type(t)
    {
    }
    // Has to match the real class, since Pen::GetColor casts to SolidBrush on the strength of this
    // tag alone.
    BrushType type;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color)
        : Brush(BrushTypeSolidColor)
        , color(color)
    {
    }
    // The implicit copy constructor also copies the status stored in GdiplusBase, so a clone
    // starts with any unread failure of its source.
    Brush* Clone() const override { return new SolidBrush(*this); }
    Status GetColor(Color* out) const;
    Status SetColor(const Color& c)
    {
        color = c;
        return Ok;
    }

private:
    Color color;
};

class HatchBrush : public Brush {
public:
    // Left out, the background is Color(), which is opaque black and not transparent.
    HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor = Color())
        : Brush(BrushTypeHatchFill)
        , style(style)
        , fore(foreColor)
        , back(backColor)
    {
    }
    Brush* Clone() const override { return new HatchBrush(*this); }
    HatchStyle GetHatchStyle() const { return style; }
    Status GetForegroundColor(Color* c) const;
    Status GetBackgroundColor(Color* c) const;

private:
    HatchStyle style;
    Color fore, back;
};

class TextureBrush : public Brush {
public:
    // The brush keeps its own copy of the image.
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    // Written by hand because the unique_ptr member rules out an implicit copy; Clone depends on
    // it.
    TextureBrush(const TextureBrush& other);
    // Only declared here: Image is an incomplete type at this point, and deleting it through the
    // unique_ptr needs its full definition.
    ~TextureBrush() override;
    Brush* Clone() const override { return new TextureBrush(*this); }
    // The brush keeps ownership, so the pointer must not be deleted or used after the brush is
    // gone.
    Image* GetImage() const { return image.get(); }
    WrapMode GetWrapMode() const { return wrap; }
    Status SetWrapMode(WrapMode mode)
    {
        wrap = mode;
        return Ok;
    }
    Status SetTransform(const Matrix* m);
    Status GetTransform(Matrix* m) const;
    Status ResetTransform() { return SetTransform(nullptr); }
    // The status comes straight from the matrix and is not recorded in this brush, so check the
    // return value and not GetLastStatus.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend)
    {
        return transform.Translate(dx, dy, order);
    }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend)
    {
        return transform.Scale(sx, sy, order);
    }
    const Matrix& Transform() const { return transform; }

private:
    std::unique_ptr<Image> image;
    WrapMode wrap;
    Matrix transform;
};

// A colour ramp along the axis from `start` to `end`. The colours come from one of three sources:
// preset stops, a blend curve between the two colours, or the plain two colours. Stops() picks the
// source and hands out one uniform list.
class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2)
        : LinearGradientBrush(PointF(point1), PointF(point2), color1, color2)
    {
    }
    // The mode is turned into a fixed angle, and the axis is then found as for the angle
    // constructor.
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, LinearGradientMode mode)
        : LinearGradientBrush(RectF(rect), color1, color2, mode)
    {
    }
    // The gradient runs at `angle` degrees (clockwise from the x axis) across
    // the rectangle, from its corner on one side to the opposite corner.
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE)
        : LinearGradientBrush(RectF(rect), color1, color2, angle, isAngleScalable)
    {
    }
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

    // Changes only the two end colours. Preset stops, if set, stay in force and hide them.
    Status SetLinearColors(const Color& color1, const Color& color2);
    // `colors` must have room for two entries.
    Status GetLinearColors(Color* colors) const;
    // Gives the rectangle passed at construction, or the box spanned by the two points.
    Status GetRectangle(RectF* rect) const;
    // Blend: at each position (0 to 1 along the gradient) the share of the
    // second colour; positions start at 0 and end at 1.
    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    INT GetBlendCount() const { return static_cast<INT>(blendFactors.size()); }
    // Gives the stops their own colours, used in place of the two end colours until a blend or
    // shape is set.
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count);
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    Status SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return wrap; }
    Status SetGammaCorrection(BOOL) { return Ok; }

    // The gradient's axis (colour 1 at start, colour 2 at end) and its colour
    // stops, as the renderer uses them.
    struct Stop {
        REAL position;
        Color color;
    };
    PointF Start() const { return start; }
    PointF End() const { return end; }
    // Builds the list afresh on each call, so hold on to the result when looping over it.
    std::vector<Stop> Stops() const;

private:
    void SetAxisFromAngle(const RectF& rect, REAL angle);
    PointF start, end;
    RectF bounds;
    Color colors[2];
    // Parallel arrays: entry i of one belongs to entry i of the other, so they must be replaced
    // together.
    std::vector<REAL> blendFactors, blendPositions;
    // When not empty, takes precedence over the blend; the blend setters clear it for that reason.
    std::vector<Stop> presetStops;
    WrapMode wrap = WrapModeTile;
};

// Colours run between a centre point and a closed-in set of boundary points. When a constructor
// refuses its input, the boundary stays empty and the reason waits in GetLastStatus.
class PathGradientBrush : public Brush {
public:
    PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode = WrapModeClamp);
    PathGradientBrush(const Point* points, INT count, WrapMode wrapMode = WrapModeClamp);
    // The path's flattened figures are strung together into a single boundary.
    explicit PathGradientBrush(const GraphicsPath* path);
    Brush* Clone() const override { return new PathGradientBrush(*this); }

    Status SetCenterColor(const Color& color);
    Status GetCenterColor(Color* color) const;
    Status SetCenterPoint(const PointF& point);
    Status GetCenterPoint(PointF* point) const;
    // One colour per boundary point; fewer colours repeat the last one.
    Status SetSurroundColors(const Color* colors, INT* count);
    INT GetSurroundColorCount() const { return static_cast<INT>(surround.size()); }
    INT GetPointCount() const { return static_cast<INT>(boundary.size()); }

    const std::vector<PointF>& Boundary() const { return boundary; }
    // The colour of boundary point i.
    Color SurroundColor(size_t i) const;

private:
    // Needs at least one point, because the centre is found by dividing by the number of points.
    void Init(std::vector<PointF> pts);
    std::vector<PointF> boundary;
    PointF center;
    Color centerColor = Color(255, 255, 255, 255);
    // Must hold at least one colour, since SurroundColor falls back on the last one. It starts
    // with white, and SetSurroundColors refuses an empty list.
    std::vector<Color> surround { Color(255, 255, 255, 255) };
};

// Stroke settings plus a brush that the pen owns. Copies are deep: each pen has its own clone of
// the brush.
class Pen : public GdiplusBase {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();
    Pen* Clone() const { return new Pen(*this); }

    Status SetWidth(REAL w);
    REAL GetWidth() const { return width; }
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    // The pen's brush (a solid brush of its colour when set by colour).
    const Brush* GetBrush() const { return brush.get(); }
    // Also replaces the dash pattern, except for DashStyleCustom, which keeps the current one.
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return dashStyle; }
    // Switches the style to DashStyleCustom as well, so no separate SetDashStyle call is needed.
    Status SetDashPattern(const REAL* pattern, INT count);
    const std::vector<REAL>& DashPattern() const { return dashPattern; }
    Status SetDashOffset(REAL offset)
    {
        dashOffset = offset;
        return Ok;
    }
    REAL GetDashOffset() const { return dashOffset; }
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return lineJoin; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    LineCap GetStartCap() const { return startCap; }
    LineCap GetEndCap() const { return endCap; }
    // A limit below 1 is raised to 1 and not reported as an error.
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return miterLimit; }
    Status SetAlignment(PenAlignment a)
    {
        alignment = a;
        return Ok;
    }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend)
    {
        return transform.Scale(sx, sy, order);
    }
    Status ResetTransform() { return transform.Reset(); }
    Status SetTransform(const Matrix* m);
    const Matrix& Transform() const { return transform; }

private:
    REAL width;
    // Not null once construction is done; GetColor and the copy constructor use it unchecked.
    // Replacing it in SetColor, SetBrush or an assignment invalidates pointers handed out by
    // GetBrush.
    std::unique_ptr<Brush> brush;
    DashStyle dashStyle = DashStyleSolid;
    // Dash and gap lengths in turn, starting with a dash; empty for a solid line.
    std::vector<REAL> dashPattern;
    REAL dashOffset = 0;
    LineJoin lineJoin = LineJoinMiter;
    LineCap startCap = LineCapFlat, endCap = LineCapFlat;
    REAL miterLimit = 10.0f;
    PenAlignment alignment = PenAlignmentCenter;
    Matrix transform;
};

} // namespace Gdiplus
