// GDI+ base types: status codes, enumerations with their documented values,
// points, sizes, rectangles and colours.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace Gdiplus {

// Single precision. The gradient code computes in double and narrows to REAL only when it stores a
// result.
typedef float REAL;
// One colour packed as 0xAARRGGBB, alpha in the top byte.
typedef DWORD ARGB;
typedef INT PixelFormat;
typedef UINT GraphicsState;
typedef UINT GraphicsContainer;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    // Does not always mean that an allocation failed: gradient brushes also report it for
    // degenerate geometry, such as a rectangle of zero width or a boundary of fewer than two
    // points.
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};
// The modes differ where figures overlap: an area enclosed twice in the same direction is outside
// under alternate and inside under winding.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
// The shared scale from which SmoothingMode and InterpolationMode take their first four values; a
// change here changes those too.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };
enum SmoothingMode {
    SmoothingModeInvalid = QualityModeInvalid,
    SmoothingModeDefault = QualityModeDefault,
    SmoothingModeHighSpeed = QualityModeLow,
    SmoothingModeHighQuality = QualityModeHigh,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};
enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};
enum PixelOffsetMode {
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4
};
enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};
// Prepend makes the new operation act before the transform already present, append after it. The
// order matters as soon as scaling and moving are mixed.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
// Among the tiling modes, 1 flips in x, 2 flips in y and 3 is both. Clamp stands apart and is
// refused by LinearGradientBrush::SetWrapMode.
enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};
// The values index the angle table in the LinearGradientBrush constructor, so the order here and
// the order there must agree.
enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};
// SetDashStyle accepts the range from Solid to Custom. A new style has to lie between them and
// needs its own case in that switch.
enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5
};
// Plain caps lie below 0x10; the values from 0x10 up are anchors.
enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
};
// There is no value 1 here. Flat, round and triangle carry the same numbers as the matching
// LineCap values.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
// The tag each Brush subclass passes to its base constructor, and by which code tells brushes
// apart before casting.
enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4
};
// The values have gaps, from 6 to 18 for instance, so they cannot index a dense table of the
// listed styles.
enum HatchStyle {
    HatchStyleHorizontal = 0,
    HatchStyleVertical = 1,
    HatchStyleForwardDiagonal = 2,
    HatchStyleBackwardDiagonal = 3,
    HatchStyleCross = 4,
    HatchStyleDiagonalCross = 5,
    HatchStyle05Percent = 6,
    HatchStyle50Percent = 18,
};
// Bit flags: bold 1 and italic 2 combine to BoldItalic 3, and bold with underline is 5, which has
// no name here. Test single bits instead of comparing the whole value.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};
// Bits to be combined with OR. The result is an integer, which C++ does not turn back into this
// enum without a cast.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};
// The low three bits hold the kind of point and the higher bits are flags. A Bezier point that
// closes its figure is 0x83, and 0x83 & 0x07 gives 3, so apply the mask before comparing kinds.
enum PathPointType {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3,
};
// Bits: a lock for both reading and writing is 1 | 2 = 3.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };
enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4
};
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };
enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
};
enum GenericFontFamily { GenericFontFamilySerif = 0, GenericFontFamilySansSerif = 1, GenericFontFamilyMonospace = 2 };

// Pixel formats: index in the low byte, bits per pixel in the second,
// flags above.
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatCanonical 0x00200000
#define PixelFormatUndefined 0
#define PixelFormatDontCare 0
// Works out to 0x00030803: index 3, 8 bits per pixel, and the indexed and GDI flags.
#define PixelFormat8bppIndexed (3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
#define PixelFormat32bppRGB (9 | (32 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)
// PARGB differs from ARGB in that the colour channels are already multiplied by alpha, so pixels
// cannot be copied from one to the other unconverted.
#define PixelFormat32bppPARGB (11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI)

// Takes bits, not bytes, from the second byte. PixelFormat32bppARGB is 0x0026200A; shifted right
// by 8 it is 0x2620, and the mask leaves 0x20, or 32. PixelFormatUndefined gives 0.
inline UINT GetPixelFormatSize(PixelFormat format)
{
    return (format >> 8) & 0xff;
}

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
// Starts the library; every object is usable only between a successful
// start and the matching shutdown. Starts nest.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

class Point {
public:
    Point()
        : X(0)
        , Y(0)
    {
    }
    Point(INT x, INT y)
        : X(x)
        , Y(y)
    {
    }
    Point operator+(const Point& o) const { return Point(X + o.X, Y + o.Y); }
    Point operator-(const Point& o) const { return Point(X - o.X, Y - o.Y); }
    BOOL Equals(const Point& o) const { return X == o.X && Y == o.Y; }
    INT X, Y;
};

class PointF {
public:
    PointF()
        : X(0)
        , Y(0)
    {
    }
    PointF(REAL x, REAL y)
        : X(x)
        , Y(y)
    {
    }
    // Deliberately usable as an implicit conversion: the integer constructor of PathGradientBrush
    // fills a PointF vector straight from a Point array. A float holds whole numbers exactly only
    // up to 16777216.
    PointF(const Point& p)
        : X(static_cast<REAL>(p.X))
        , Y(static_cast<REAL>(p.Y))
    {
    }
    PointF operator+(const PointF& o) const { return PointF(X + o.X, Y + o.Y); }
    PointF operator-(const PointF& o) const { return PointF(X - o.X, Y - o.Y); }
    // Exact comparison with no tolerance, so points that differ by a rounding error count as
    // different.
    BOOL Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
    REAL X, Y;
};

class Size {
public:
    Size()
        : Width(0)
        , Height(0)
    {
    }
    Size(INT w, INT h)
        : Width(w)
        , Height(h)
    {
    }
    INT Width, Height;
};

class SizeF {
public:
    SizeF()
        : Width(0)
        , Height(0)
    {
    }
    SizeF(REAL w, REAL h)
        : Width(w)
        , Height(h)
    {
    }
    REAL Width, Height;
};

// What the whole-pixel and the floating-point rectangles share: a corner,
// a size, and arithmetic on them. `Self` is the rectangle class itself.
template <class T, class Self>
class RectOf {
public:
    T GetLeft() const { return X; }
    T GetTop() const { return Y; }
    // One past the last column: X = 10 and Width = 5 give 15, while Contains accepts whole x from
    // 10 to 14.
    T GetRight() const { return X + Width; }
    T GetBottom() const { return Y + Height; }
    // A negative width or height counts as empty too.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    // Left and top edges belong to the rectangle, right and bottom do not, so of two rectangles
    // side by side only one contains a point on the shared edge.
    BOOL Contains(T x, T y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    BOOL Equals(const Self& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }
    // Moves each side outwards by the given amount, hence the doubled change in size. Negative
    // amounts shrink and are not stopped at zero: Width 10 with dx = -6 becomes -2, which
    // IsEmptyArea reports as empty.
    void Inflate(T dx, T dy)
    {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Offset(T dx, T dy)
    {
        X += dx;
        Y += dy;
    }
    // Open to direct writing, and nothing normalises them, so a negative size stays as given.
    T X, Y, Width, Height;

protected:
    RectOf(T x, T y, T w, T h)
        : X(x)
        , Y(y)
        , Width(w)
        , Height(h)
    {
    }
};

class Rect : public RectOf<INT, Rect> {
public:
    Rect()
        : RectOf(0, 0, 0, 0)
    {
    }
    Rect(INT x, INT y, INT w, INT h)
        : RectOf(x, y, w, h)
    {
    }
    Rect(const Point& p, const Size& s)
        : RectOf(p.X, p.Y, s.Width, s.Height)
    {
    }
};

class RectF : public RectOf<REAL, RectF> {
public:
    RectF()
        : RectOf(0, 0, 0, 0)
    {
    }
    RectF(REAL x, REAL y, REAL w, REAL h)
        : RectOf(x, y, w, h)
    {
    }
    RectF(const PointF& p, const SizeF& s)
        : RectOf(p.X, p.Y, s.Width, s.Height)
    {
    }
    // Implicit, so whole-pixel rectangles can be passed where a RectF is wanted.
    RectF(const Rect& r)
        : RectOf(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                 static_cast<REAL>(r.Height))
    {
    }
};

class Color {
public:
    // The shift counts and the named colours share one unscoped enum. The ARGB base type is what
    // lets values such as 0xFFFFFFFF fit unsigned.
    enum : ARGB {
        AlphaShift = 24,
        RedShift = 16,
        GreenShift = 8,
        BlueShift = 0,
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        Yellow = 0xFFFFFF00,
        Gray = 0xFF808080,
        // White with zero alpha, so it is not equal to the value 0; test GetAlpha to find out
        // whether a colour is invisible.
        Transparent = 0x00FFFFFF,
    };
    // The default is opaque black.
    Color()
        : Argb(0xFF000000)
    {
    }
    // Takes the value as it stands, alpha included: 0x00FF0000 is a fully transparent red, not a
    // solid one. Being implicit, it also turns plain integers into colours.
    Color(ARGB argb)
        : Argb(argb)
    {
    }
    Color(BYTE r, BYTE g, BYTE b)
        : Argb(MakeARGB(255, r, g, b))
    {
    }
    // Alpha comes first; with three arguments the overload above makes the colour opaque.
    Color(BYTE a, BYTE r, BYTE g, BYTE b)
        : Argb(MakeARGB(a, r, g, b))
    {
    }
    // The cast to BYTE keeps the low eight bits, which is why the getters need no mask: Red >> 16
    // is 0xFFFF, and its low byte is 0xFF.
    BYTE GetAlpha() const { return static_cast<BYTE>(Argb >> AlphaShift); }
    BYTE GetA() const { return GetAlpha(); }
    BYTE GetRed() const { return static_cast<BYTE>(Argb >> RedShift); }
    BYTE GetR() const { return GetRed(); }
    BYTE GetGreen() const { return static_cast<BYTE>(Argb >> GreenShift); }
    BYTE GetG() const { return GetGreen(); }
    BYTE GetBlue() const { return static_cast<BYTE>(Argb); }
    BYTE GetB() const { return GetBlue(); }
    ARGB GetValue() const { return Argb; }
    void SetValue(ARGB argb) { Argb = argb; }
    // A COLORREF keeps red in its low byte, the reverse of ARGB, so the channels are moved one by
    // one: 0x000000FF becomes 0xFFFF0000. It has no alpha, so the result is opaque.
    void SetFromCOLORREF(COLORREF c) { Argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    // Alpha is lost: a half-transparent red comes back as plain red.
    COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }
    // Each byte is widened to ARGB before shifting. Left as a BYTE it would be promoted to signed
    // int, and an alpha of 128 or more shifted by 24 would reach the sign bit. MakeARGB(255, 0,
    // 128, 0) gives 0xFF008000.
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return static_cast<ARGB>(b) | static_cast<ARGB>(g) << GreenShift | static_cast<ARGB>(r) << RedShift
            | static_cast<ARGB>(a) << AlphaShift;
    }

protected:
    ARGB Argb;
};

// Common base of the library's objects: the status of the last call.
class GdiplusBase {
public:
    // Reading also clears: after one failure the first call returns it and the second returns Ok.
    Status GetLastStatus() const
    {
        Status s = lastResult;
        lastResult = Ok;
        return s;
    }

protected:
    // Records failures only, so a later success does not wipe out an earlier failure that has not
    // been read. It hands the status back, so callers can report and return in one statement.
    Status SetStatus(Status s) const
    {
        if (s != Ok)
            lastResult = s;
        return s;
    }
    // Mutable because const getters record their failures here. Even const calls may therefore
    // write to the object, and threads that share one need their own locking.
    mutable Status lastResult = Ok;
};

} // namespace Gdiplus
