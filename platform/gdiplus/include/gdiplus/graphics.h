// GDI+ drawing: the Graphics object on a device context or an image, and
// the text objects it draws with.
#pragma once

#include <gdiplus/geometry.h>
#include <gdiplus/image.h>
#include <gdiplus/pen.h>

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {

// A family is just the matched name string, held by value, so copies are independent of one
// another and a Font can keep its own. The metric methods take a style because the faces of one
// family may differ in their measurements.
class FontFamily : public GdiplusBase {
public:
    FontFamily();
    // A family by name; names the system does not have fall back to the
    // closest installed family, as the font matcher chooses it.
    explicit FontFamily(const WCHAR* name, void* fontCollection = nullptr);
    // The generic families come back through pointers to const. Use Clone when an object with a
    // lifetime of its own is needed.
    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();
    // Allocates a separate object that the caller has to delete.
    FontFamily* Clone() const { return new FontFamily(*this); }
    // The signature carries no buffer length, so the caller must supply a buffer large enough for
    // the name and its terminating null.
    Status GetFamilyName(WCHAR* name, LANGID language = 0) const;
    // Tests only that a family name is held. It says nothing about whether a particular style
    // exists in that family.
    BOOL IsAvailable() const { return !family.empty(); }
    // Design metrics in font units.
    UINT16 GetEmHeight(INT style) const;
    UINT16 GetCellAscent(INT style) const;
    UINT16 GetCellDescent(INT style) const;
    // Font units become pixels by multiplying by the pixel em size and dividing by the em height.
    // With an em height of 2048, a line spacing of 2355 and an em size of 16 pixels, a line takes
    // 2355 * 16 / 2048, about 18.4 pixels.
    UINT16 GetLineSpacing(INT style) const;

    // The UTF-8 family name the font matcher found.
    const std::string& MatchedName() const { return family; }

private:
    std::string family;
};

// Keeps its family by value beside the size, style and unit, so the font does not depend on the
// lifetime of the FontFamily it was built from.
class Font : public GdiplusBase {
public:
    // The meaning of emSize depends on the unit, which is points unless stated: 12 points at 96
    // dots an inch are 12 * 96 / 72 = 16 pixels, while 12 with UnitPixel stays 12.
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         void* fontCollection = nullptr);
    // LOGFONTA holds its face name in 8-bit characters, unlike the constructor above, which takes
    // a wide name.
    Font(HDC hdc, const LOGFONTA* logfont);
    Font* Clone() const { return new Font(*this); }
    // Fills an object the caller provides, whereas Family() lends a reference to the member.
    Status GetFamily(FontFamily* family) const;
    INT GetStyle() const { return style; }
    // The number as stored, in the font's own unit. Sizes of two fonts compare meaningfully only
    // if GetUnit agrees; otherwise compare PixelSize.
    REAL GetSize() const { return size; }
    Unit GetUnit() const { return unit; }
    // Depends on the family name alone; size, style and unit play no part in the answer.
    BOOL IsAvailable() const { return family.IsAvailable(); }
    // The line spacing in the unit of `graphics` (pixels).
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const;

    // The em size in pixels at 96 dots an inch.
    REAL PixelSize() const;
    // The reference points into this font and is valid no longer than the font itself.
    const FontFamily& Family() const { return family; }

private:
    FontFamily family;
    REAL size;
    INT style;
    Unit unit;
};

// A plain record of layout choices for drawing, measuring and outlining text. The setters store
// what they are given without checking it and return Ok, so a value out of range is not reported
// here.
class StringFormat : public GdiplusBase {
public:
    // Being explicit, it keeps a bare integer from turning silently into a format where a
    // StringFormat is expected.
    explicit StringFormat(INT formatFlags = 0, LANGID language = 0)
        : flags(formatFlags)
    {
    }
    StringFormat* Clone() const { return new StringFormat(*this); }
    // The shared formats are returned as pointers to const, so the setters cannot be called on
    // them. Clone one first and change the copy, which the caller then deletes.
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();
    Status SetFormatFlags(INT f)
    {
        flags = f;
        return Ok;
    }
    INT GetFormatFlags() const { return flags; }
    // Places text along the reading direction; SetLineAlignment places the block of lines across
    // it. For horizontal left-to-right text, near means left here and top there.
    Status SetAlignment(StringAlignment a)
    {
        align = a;
        return Ok;
    }
    StringAlignment GetAlignment() const { return align; }
    Status SetLineAlignment(StringAlignment a)
    {
        lineAlign = a;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return lineAlign; }
    Status SetTrimming(StringTrimming t)
    {
        trimming = t;
        return Ok;
    }
    StringTrimming GetTrimming() const { return trimming; }
    Status SetHotkeyPrefix(INT p)
    {
        hotkeyPrefix = p;
        return Ok;
    }

private:
    INT flags;
    StringAlignment align = StringAlignmentNear;
    StringAlignment lineAlign = StringAlignmentNear;
    StringTrimming trimming = StringTrimmingCharacter;
    INT hotkeyPrefix = 0;
};

// Only declared here, so this header does not reveal what a drawing surface consists of. Code that
// creates or destroys one needs the full definition.
struct GraphicsTarget;

// Combines an owned drawing target with a State of transform, clip and quality modes. The shape
// overloads for integers and separate coordinates convert their arguments and forward to one REAL
// or RectF version, so a change of behaviour belongs in that version.
class Graphics : public GdiplusBase {
public:
    // Draws on the bitmap selected into the DC (or the screen), through the
    // DC's clipping.
    explicit Graphics(HDC hdc);
    // The drawing layer works on the words Image::Pixels() returns, which belong to the active
    // frame alone, so select the wanted frame before creating the Graphics.
    explicit Graphics(Image* image);
    static Graphics* FromHDC(HDC hdc);
    static Graphics* FromImage(Image* image);
    // Must be defined where GraphicsTarget is complete, because the unique_ptr member deletes it.
    // A defaulted body in this header would fail to compile for users of the header.
    ~Graphics();
    // The target has exactly one owner, so a Graphics cannot be duplicated. Save and Restore exist
    // for keeping settings.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void Flush(INT intention = 0) { }

    Status SetSmoothingMode(SmoothingMode mode);
    // The mode getters read the current State, so they report whichever settings are in force at
    // the moment, not those of a saved entry.
    SmoothingMode GetSmoothingMode() const { return state.smoothing; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return state.textHint; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return state.interpolation; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return state.compositing; }
    Status SetCompositingQuality(CompositingQuality quality);
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return state.pixelOffset; }
    Status SetPageUnit(Unit unit);
    // State has no field for a page unit: coordinates after the world transform are pixels, and
    // this answer is constant.
    Unit GetPageUnit() const { return UnitPixel; }
    // Fixed at 96, in agreement with Font::PixelSize and the resolution Image reports, so sizes
    // derived from any of them match.
    REAL GetDpiX() const { return 96.0f; }
    REAL GetDpiY() const { return 96.0f; }

    // With row vectors, a prepended step acts on points before the transform already there.
    // TranslateTransform(10, 0) followed by a prepended ScaleTransform(2, 2) sends (1, 1) to (2,
    // 2) and then to (12, 2); appending the scale instead gives (11, 1) and then (22, 2).
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();

    Status SetClip(const Graphics* g, CombineMode mode = CombineModeReplace);
    // The mode decides how the new area meets the current clip, and the default replaces it. The
    // stored clip is in device pixels, so changing the world transform afterwards does not move
    // it.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace) { return SetClip(RectF(rect), mode); }
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status SetClip(HRGN hrgn, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(RectF(rect), CombineModeIntersect); }
    Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Rect& rect) { return SetClip(RectF(rect), CombineModeExclude); }
    Status ResetClip();
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    Status GetClipBounds(Rect* rect) const;
    BOOL IsClipEmpty() const;
    BOOL IsVisible(INT x, INT y) const { return IsVisible(PointF((REAL)x, (REAL)y)); }
    BOOL IsVisible(const PointF& point) const;

    // The returned value identifies the saved entry and is what Restore expects, so keep it until
    // then. A State holds settings only; pixels already drawn are not part of it.
    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status Clear(const Color& color);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, const Rect& rect) { return FillRectangle(brush, RectF(rect)); }
    // The last two numbers are a width and a height, not a right and bottom edge. Mixing INT and
    // REAL arguments makes the call ambiguous between this overload and the next, so all four
    // should have one type.
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return FillRectangle(brush, RectF(x, y, w, h));
    }
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        // The casts are explicit so that the REAL rectangle is chosen. A float represents whole
        // numbers exactly up to 16777216; beyond that, coordinates may be rounded.
        return FillRectangle(brush, RectF((REAL)x, (REAL)y, (REAL)w, (REAL)h));
    }
    Status FillRectangles(const Brush* brush, const RectF* rects, INT count);
    Status FillRectangles(const Brush* brush, const Rect* rects, INT count);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, const Rect& rect) { return DrawRectangle(pen, RectF(rect)); }
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
    {
        return DrawRectangle(pen, RectF(x, y, w, h));
    }
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h)
    {
        return DrawRectangle(pen, RectF((REAL)x, (REAL)y, (REAL)w, (REAL)h));
    }
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status FillEllipse(const Brush* brush, const Rect& rect) { return FillEllipse(brush, RectF(rect)); }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return FillEllipse(brush, RectF(x, y, w, h));
    }
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        return FillEllipse(brush, RectF((REAL)x, (REAL)y, (REAL)w, (REAL)h));
    }
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status DrawEllipse(const Pen* pen, const Rect& rect) { return DrawEllipse(pen, RectF(rect)); }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) { return DrawEllipse(pen, RectF(x, y, w, h)); }
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h)
    {
        return DrawEllipse(pen, RectF((REAL)x, (REAL)y, (REAL)w, (REAL)h));
    }
    Status FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    // The mode matters where the outline crosses itself. For a five-pointed star drawn in one
    // stroke, the centre is enclosed twice: alternate leaves it empty, winding fills it.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
    {
        return DrawLine(pen, (REAL)x1, (REAL)y1, (REAL)x2, (REAL)y2);
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    // Integer points pass through the INT overload, which converts them and calls the REAL one.
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle)
    {
        return DrawArc(pen, RectF(x, y, w, h), startAngle, sweepAngle);
    }
    Status DrawArc(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle)
    {
        return DrawArc(pen, RectF(rect), startAngle, sweepAngle);
    }
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status DrawBezier(const Pen* pen, const Point& p1, const Point& p2, const Point& p3, const Point& p4)
    {
        return DrawBezier(pen, PointF(p1), PointF(p2), PointF(p3), PointF(p4));
    }
    // The points are one start followed by three for each curve, as in GraphicsPath::AddBeziers: 4
    // points give one curve and 7 give two.
    Status DrawBeziers(const Pen* pen, const PointF* points, INT count);
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode mode = FillModeAlternate,
                           REAL tension = 0.5f);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillRegion(const Brush* brush, const Region* region);

    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    // The type of the coordinates picks the overload: Point leads to the INT version and PointF to
    // the REAL one.
    Status DrawImage(Image* image, const Point& point) { return DrawImage(image, point.X, point.Y); }
    Status DrawImage(Image* image, const PointF& point) { return DrawImage(image, point.X, point.Y); }
    Status DrawImage(Image* image, const RectF& rect);
    Status DrawImage(Image* image, const Rect& rect) { return DrawImage(image, RectF(rect)); }
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h)
    {
        // Width and height describe the destination, so the picture is scaled to fit them; the
        // overloads with only a position take no size.
        return DrawImage(image, RectF((REAL)x, (REAL)y, (REAL)w, (REAL)h));
    }
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) { return DrawImage(image, RectF(x, y, w, h)); }
    // The source rectangle of the image at its own (x, y), unscaled.
    Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit);
    // The destination is a rectangle while the source is given as position and size, so the two
    // may differ in size and the part is then scaled. Colour key, matrix and wrap mode come in
    // through the optional attributes.
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    // Three points: where the source's upper left, upper right and lower
    // left corners go.
    Status DrawImage(Image* image, const PointF* destPoints, INT count);
    Status DrawImage(Image* image, const Point* destPoints, INT count);

    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    // A const method: it reports the extent of the text without changing the graphics state. The
    // two counts are optional outputs and default to null.
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutSize,
                         const StringFormat* format, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;

    // Everything Save has to preserve. A setting added to Graphics belongs here if it should
    // follow Save and Restore. The initial values are those of a new Graphics until its
    // constructor or a setter changes them.
    struct State {
        // Starts as the identity, so world coordinates equal device pixels at first.
        Matrix world;
        // Default construction gives an infinite region, meaning no limit from this clip.
        Region clip; // in device pixels
        SmoothingMode smoothing = SmoothingModeNone;
        InterpolationMode interpolation = InterpolationModeBilinear;
        // Source-over blends new pixels with those beneath according to alpha.
        CompositingMode compositing = CompositingModeSourceOver;
        TextRenderingHint textHint = TextRenderingHintSystemDefault;
        PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
    };

private:
    enum class Operation { Fill, Stroke };
    // Fills or strokes `path` (in world coordinates) through the clip.
    Status Paint(const GraphicsPath& path, const Brush* brush, const Pen* pen);
    // Takes the region by value, so combining cannot alter the caller's object. It must already be
    // in device pixels, the space of State::clip.
    Status CombineClip(Region deviceRegion, CombineMode mode);
    // Declared without a body, so this template and Fill can be used only where their definitions
    // are visible. Being private, they are not part of the interface for callers.
    template <class Build>
    Status Stroke(const Pen* pen, Build&& build);
    template <class Build>
    Status Fill(const Brush* brush, FillMode mode, Build&& build);

    // Declared before the state and the saved entries, so it is destroyed after both.
    std::unique_ptr<GraphicsTarget> target;
    State state;
    // Full copies of State, separate from the current one, so later changes to the current
    // settings leave them untouched.
    std::vector<State> saved;
};

} // namespace Gdiplus
