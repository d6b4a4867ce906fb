// The figures of the callout overlay: the outline of each graphic style,
// its pointer (callout tail), its painting with fill, outline and text,
// and the geometry that the overlay, its hit test and its Flash export
// share (corners of the rotated rectangle, pointer side and base).
#pragma once

#include <gdiplus.h>
#include <windows.h>

#include <memory>
#include <string>

// The figures the object gallery offers, by stored style number.
enum GraphicStyle : int {
    GraphicStyleTextOnly = 0,
    GraphicStyleRoundedBox = 1,
    GraphicStyleOval = 2,
    GraphicStyleCloud = 3,
    GraphicStyleNote = 4,
    GraphicStyleNoteBlackPin = 5,
    GraphicStyleNoteBluePin = 6,
    GraphicStyleGrowingArrow = 7,
    GraphicStyleChevron = 8,
    GraphicStyleMarkerCircle = 9,
    GraphicStyleMarkerLoop = 10,
    GraphicStyleMarkerFrame = 11,
    GraphicStylePointingHand = 12,
    GraphicStyleMagnifyingGlass = 13,
    GraphicStyleLensWithHandle = 14,
    GraphicStyleRoundMagnifier = 15,
    GraphicStyleSquareMagnifier = 16,
    GraphicStyleRoundedMagnifier = 17,
    GraphicStyleArrowRight = 18,
    GraphicStyleArrowLeft = 19,
    GraphicStylePlay = 20,
    GraphicStylePause = 21,
    GraphicStyleStop = 22,
    GraphicStyleReturnArrow = 23,
    GraphicStyleBadge = 24,
    GraphicStyleEnvelope = 25,
    GraphicStyleLetters = 26,
    GraphicStyleCount = 27,
};

enum PointerStyle : int { PointerStyleStraight = 0, PointerStyleCurved = 1, PointerStyleBubbles = 2 };

// The edge of the body that the pointer leaves from.
enum PointerSide : int {
    PointerSideNone = -1,
    PointerSideLeft = 0,
    PointerSideRight = 1,
    PointerSideTop = 2,
    PointerSideBottom = 3
};

// Style predicates: fixed sets of styles.
bool StyleCanHoldText(int style);
bool StyleHasOutline(int style);
bool StyleHasFill(int style);
bool StyleHasSecondFillColor(int style);
bool StyleCanRotate(int style);
bool StyleIsMagnifier(int style);
bool StyleIsAnimated(int style);
// Width divided by height of the figure's natural size.
double StyleAspectRatio(int style);

// Clockwise rotation on the screen, in degrees, of an orientation value
// (0 = 180, 1 = none, 2 = 270, 3 = 90, 4 = 315, 5 = 45, 6 = 225, 7 = 135).
double OrientationAngle(int orientation);

// The four corners of the rectangle (x, y, w, h) turned about (x, y) by the
// orientation: p0 the anchor, p1 the end of the top edge, p2 the end of the
// left edge, p3 the opposite corner. An unknown orientation leaves them.
void RotatedCornerPoints(int x, int y, int w, int h, int orientation, POINT* p0, POINT* p1, POINT* p2, POINT* p3);

// The side of the rectangle facing the tip; ties go to top or bottom.
int PointerSideOf(int x, int y, int w, int h, POINT tip);

// Appends the rectangle with corners rounded to arcs of diameter `c`.
void AddRoundedRectangle(Gdiplus::GraphicsPath& path, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL w,
                         Gdiplus::REAL h, Gdiplus::REAL c);

// Whether the animation of `frameCount` frames still changes at `frame`.
bool AnimationRunsAt(long frameCount, bool loop, long frame);

// The state of a callout that its figure depends on. The overlay object
// holds it and stores it; the figure builder reads it.
class CCalloutFigure {
public:
    CCalloutFigure();
    virtual ~CCalloutFigure();
    CCalloutFigure(const CCalloutFigure&) = delete;
    CCalloutFigure& operator=(const CCalloutFigure&) = delete;

    // Builds the figure of the current style in (x, y, w, h) for the
    // animation frame. With `g` it paints fill, outline and text at the
    // alpha; with `out` it appends every painted outline to `out`. 0 when
    // both are absent.
    int DrawFigure(Gdiplus::Graphics* g, int x, int y, int w, int h, POINT tip, int alpha, long frame,
                   Gdiplus::GraphicsPath* out);
    // Appends the pointer between the two base points to `path`, by the
    // pointer style. 0 without a path.
    int AddPointer(int side, POINT base1, POINT tip, POINT base2, Gdiplus::GraphicsPath* path, int x, int y, int w,
                   int h, long frame);
    // The pointer alone as a closed figure (body edge, tip): what the hit
    // test and the pointer region use. False without a valid side.
    bool BuildPointerFigure(Gdiplus::GraphicsPath* path, int x, int y, int w, int h, POINT tip, long frame);

    // The two points where the pointer leaves the edge `side`, ordered
    // clockwise around the body. False for a side outside 0..3.
    bool PointerBasePoints(int side, int x, int y, int w, int h, POINT tip, POINT* base1, POINT* base2) const;

    // The animation progress at a frame: 0 to 1, 1 for a still figure.
    double AnimationProgress(long frame) const;

    // Predicates of the current style.
    BOOL HasFill() const { return StyleHasFill(m_graphicStyle); }
    BOOL HasSecondFillColor() const { return StyleHasSecondFillColor(m_graphicStyle); }
    BOOL HasOutline() const { return StyleHasOutline(m_graphicStyle); }
    BOOL CanRotate() const { return StyleCanRotate(m_graphicStyle); }
    BOOL IsMagnifier() const { return StyleIsMagnifier(m_graphicStyle); }
    BOOL IsGrowingAnimation() const;

    // Rebuilds the font object from the font fields.
    void RebuildFont();
    void DeleteFont() { m_font.reset(); }
    const Gdiplus::Font* FontObject() const { return m_font.get(); }
    // Draws the text in the layout rectangle, centred, at the alpha.
    void PaintText(Gdiplus::Graphics* g, const Gdiplus::RectF& layout, int alpha) const;

    int m_graphicStyle = GraphicStyleRoundedBox;
    BOOL m_bHasPointer = FALSE;
    int m_iCornerRadius = 18;
    int m_iPointerBaseWidth = 14;
    int m_pointerStyle = PointerStyleStraight;
    LONG m_lOutlinePenWidth = 1;
    LONG m_lAnimationFrameCount = 0;
    BOOL m_bLoopAnimation = TRUE;
    BOOL m_bMakeFillTransparent = FALSE;
    COLORREF m_fillClr1 = 0xFFFFFF;
    COLORREF m_fillClr2 = 0xB4B4B4;
    COLORREF m_outlineClr = 0x000000;
    std::string m_fontName = "Arial";
    BOOL m_bBold = FALSE;
    BOOL m_bItalic = FALSE;
    BOOL m_bUnderline = FALSE;
    int m_iFontSize = 18;
    COLORREF m_fontColor = 0x000000;
    std::string m_textString;
    int m_orientation = 1;

private:
    struct Paint;
    void DrawRoundedBox(Paint&, int x, int y, int w, int h, POINT tip, long frame);
    void DrawOval(Paint&, int x, int y, int w, int h, POINT tip, long frame);
    void DrawCloud(Paint&, int x, int y, int w, int h, POINT tip, long frame);
    void DrawNote(Paint&, int x, int y, int w, int h);
    void DrawGrowingArrow(Paint&, int x, int y, int w, int h, double p);
    void DrawChevron(Paint&, int x, int y, int w, int h, double p);
    void DrawMarker(Paint&, int x, int y, int w, int h, double p, long frame);
    void DrawMarkerFrame(Paint&, int x, int y, int w, int h, double p, long frame);
    void AddTextArea(Paint&, int x, int y, int w, int h, long frame);
    void DrawHand(Paint&, int x, int y, int w, int h, double p);
    void DrawMagnifier(Paint&, int x, int y, int w, int h);
    void DrawShape(Paint&, int x, int y, int w, int h);
    void DrawSeparatePointer(Paint&, int x, int y, int w, int h, POINT tip, long frame);
    void FillCallout(Paint&, const Gdiplus::GraphicsPath& body, int x, int y, int w, int h, POINT tip);

    std::unique_ptr<Gdiplus::Font> m_font;
};
