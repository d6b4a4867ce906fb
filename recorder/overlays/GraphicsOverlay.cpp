/*
 * Places, paints, hit tests, stores and exports a callout whose outline comes from the figure
 * builder in Figures.h. Draw, the cached hit regions and the Flash export all go through
 * DrawFigure, so a figure looks the same on screen, in its dirty rectangles and in the exported
 * film. Two regions, one for the body and one for the pointer, are cached for a single frame
 * number. Code that changes geometry, text or font has to mark them stale, and the region queries
 * rebuild them on demand. Load fills and checks a scratch object and swaps it in only once nothing
 * can be refused any more.
 */
#include "recorder/overlays/GraphicsOverlay.h"

#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/swf/FlashStyles.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Gdiplus;

namespace {

// Stored geometry beyond these bounds comes from a damaged file: no frame
// is that large, and sums of such values would overflow.
constexpr LONG kMaxCoordinate = 32767;
// Load rejects a wider outline than this. The width also feeds the margin that ScansOf adds around
// each rectangle, so it has to stay small enough to add to coordinates.
constexpr LONG kMaxPenWidth = 1000;
// The upper end only: Load also admits a frame count of -1.
constexpr LONG kMaxAnimationFrames = 100000;
constexpr LONG kMaxFontSize = 10000;
// The largest Flash character bitmap: 16 million pixels (64 MB).
constexpr double kMaxFlashPixels = 16.0 * 1024 * 1024;

// Both ends count as inside, so a stored width of 0 or of exactly kMaxCoordinate passes.
bool Within(LONG value, LONG low, LONG high)
{
    return value >= low && value <= high;
}

// Turns a region into plain rectangles, each widened by `grow` pixels on all four sides. A scan at
// X 10 with width 5 and a grow of 2 becomes left 8, right 17. With a positive grow, neighbouring
// rectangles overlap, so the list must not be summed up as an area.
std::list<RECT> ScansOf(const Region& region, LONG grow)
{
    std::list<RECT> rects;
    for (const Rect& r : region.Scans(nullptr))
        rects.push_back(RECT { r.X - grow, r.Y - grow, r.X + r.Width + grow, r.Y + r.Height + grow });
    return rects;
}

} // namespace

CGraphicsOverlay::CGraphicsOverlay()
{
    InitializeFields();
}

CGraphicsOverlay::CGraphicsOverlay(CPOM* pom)
{
    InitializeFields();
    JoinProjectManager(*this, pom);
}

void CGraphicsOverlay::InitializeFields()
{
    m_pOwningStream = nullptr;
    // A default-constructed GDI+ region is infinite, not empty. Without these two calls a later
    // union with a figure would still cover the whole plane.
    m_bodyRegion.MakeEmpty();
    m_pointerRegion.MakeEmpty();
}

CGraphicsOverlay::~CGraphicsOverlay()
{
    ResetProperties();
}

// 0 is opaque and 100 invisible. The hit regions stay valid here, because BuildHitRegions builds
// them at a fixed alpha of 255.
void CGraphicsOverlay::SetTransparencyPercent(LONG percent)
{
    m_lTransparencyPercent = std::clamp<LONG>(percent, 0, 100);
}

void CGraphicsOverlay::SetPosition(LONG x, LONG y)
{
    // The tip is kept in the same coordinates as the anchor, so it moves by the same distance:
    // moving the anchor from x 10 to 25 takes a tip at 60 to 75. This has to happen before the old
    // position is overwritten below.
    if (m_bHasPointer) {
        m_pointerTipPos.x += x - m_iXpos;
        m_pointerTipPos.y += y - m_iYpos;
    }
    m_iXpos = x;
    m_iYpos = y;
    MarkHitRegionsStale();
}

// Resizes around the fixed top left anchor. The side of the pointer is judged against the old
// size, so it must be worked out before the new one is stored.
void CGraphicsOverlay::SetSize(LONG width, LONG height)
{
    const int side
        = m_bHasPointer ? PointerSideOf(m_iXpos, m_iYpos, m_iWidth, m_iHeight, m_pointerTipPos) : PointerSideNone;
    // The right and bottom edges move when the size changes, and a tip beyond them moves along.
    // Widening from 100 to 150 takes a tip at x 130 to 180. A tip on the left or top side faces an
    // edge that stays put, so it is left alone.
    if (side == PointerSideRight || side == PointerSideBottom) {
        m_pointerTipPos.x += width - m_iWidth;
        m_pointerTipPos.y += height - m_iHeight;
    }
    m_iWidth = width;
    m_iHeight = height;
    MarkHitRegionsStale();
}

// Gives a callout with text the size its text needs, and any other callout the default size of its
// style. The text is wrapped at the present width, so the result depends on the width the callout
// has when this is called.
void CGraphicsOverlay::ResetSize()
{
    if (!CanHoldText() || m_textString.empty()) {
        SetSize(m_iDefaultWidth, m_iDefaultHeight);
        return;
    }
    // The font object can be absent, for example after ResetProperties, and measuring needs one.
    if (!FontObject())
        RebuildFont();
    // Measured as the screen measures it: GDI+ lays text out at 96 dots an
    // inch on any surface here, so a one-pixel bitmap serves as the screen.
    Bitmap screen(1, 1);
    Graphics g(&screen);
    // One unit more than the text has bytes leaves room for the terminator, which the conversion
    // below writes too because it is given -1 as the length.
    std::u16string text(m_textString.size() + 1, u'\0');
    const int units = MultiByteToWideChar(CP_ACP, 0, m_textString.c_str(), -1, reinterpret_cast<LPWSTR>(text.data()),
                                          static_cast<int>(text.size()));
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    RectF measured;
    // The width is fixed and the height practically open, so long text grows downwards instead of
    // being trimmed.
    const RectF layout(static_cast<REAL>(m_iXpos), static_cast<REAL>(m_iYpos), static_cast<REAL>(m_iWidth), 9999.0f);
    // `units` counts the terminator: 1 means nothing to measure and 0 a failed conversion. In both
    // cases, and when measuring fails, the earlier default size is kept.
    if (units > 1
        && g.MeasureString(reinterpret_cast<const WCHAR*>(text.c_str()), units - 1, FontObject(), layout, &format,
                           &measured)
            == Ok) {
        // Adds 10 pixels of room in each direction and drops the fraction: a measured width of
        // 83.6 gives 93. The result also replaces the stored defaults, which Save writes out.
        m_iDefaultWidth = static_cast<LONG>(measured.Width + 10);
        m_iDefaultHeight = static_cast<LONG>(measured.Height + 10);
    }
    SetSize(m_iDefaultWidth, m_iDefaultHeight);
    MarkHitRegionsStale();
}

void CGraphicsOverlay::GetCornerPoints(POINT& p0, POINT& p1, POINT& p2, POINT& p3)
{
    RotatedCornerPoints(m_iXpos, m_iYpos, m_iWidth, m_iHeight, m_orientation, &p0, &p1, &p2, &p3);
}

void CGraphicsOverlay::SetFont(const char* name, LONG size)
{
    // A null name is stored as an empty string. The font object is built from the fields, so name
    // and size have to be set before RebuildFont runs.
    m_fontName = name ? name : "";
    m_iFontSize = size;
    DeleteFont();
    RebuildFont();
    MarkHitRegionsStale();
}

void CGraphicsOverlay::SetFontStyle(BOOL bold, BOOL italic, BOOL underline)
{
    m_bBold = bold;
    m_bItalic = italic;
    m_bUnderline = underline;
    // SetFont assigns to m_fontName, so it is handed a copy rather than a pointer into the string
    // it is about to change. Going through SetFont is what brings the new style flags into the
    // font object.
    const std::string name = m_fontName;
    SetFont(name.c_str(), m_iFontSize);
}

void CGraphicsOverlay::SetFontColor(COLORREF color)
{
    m_fontColor = color;
    MarkHitRegionsStale();
}

void CGraphicsOverlay::SetText(const char* text)
{
    m_textString = text ? text : "";
    if (!FontObject())
        SetFont("Arial", 18);
    MarkHitRegionsStale();
}

void CGraphicsOverlay::SetPointerTipPos(POINT tip)
{
    m_pointerTipPos = tip;
    MarkHitRegionsStale();
}

void CGraphicsOverlay::SetOutlinePenWidth(LONG width)
{
    m_lOutlinePenWidth = width;
    MarkHitRegionsStale();
}

BOOL CGraphicsOverlay::IsAnimatedAt(LONG frame)
{
    if (IsMagnifier())
        return TRUE; // the lens shows the moving picture beneath it
    return AnimationRunsAt(m_lAnimationFrameCount, m_bLoopAnimation != FALSE, frame);
}

// Works out the default size from the aspect ratio of the current style, so the style must be set
// beforehand. The present size is not touched; ResetSize applies the defaults.
BOOL CGraphicsOverlay::ApplyStyleDefaults(BOOL hasPointer)
{
    m_bHasPointer = hasPointer;
    const double r = GetAspectRatio();
    const int s = m_graphicStyle;
    // These styles, and those of the next two branches, get a fixed height with the width
    // following from the ratio. At a ratio of 1.5 a height of 30 gives a width of 45.
    if ((s >= 18 && s <= 22) || s == 24) {
        m_iDefaultHeight = 30;
        m_iDefaultWidth = static_cast<LONG>(r * 30);
    } else if (s == 26) {
        m_iDefaultHeight = 26;
        m_iDefaultWidth = static_cast<LONG>(r * 26);
    } else if (s == 23 || s == 25) {
        m_iDefaultHeight = 40;
        m_iDefaultWidth = static_cast<LONG>(r * 40);
    } else if (r >= 1) {
        // For the remaining styles the longer side is 100: a ratio of 2 gives 100 by 50, and a
        // ratio of 0.5 gives 50 by 100.
        m_iDefaultWidth = 100;
        m_iDefaultHeight = static_cast<LONG>(100 / r);
    } else {
        m_iDefaultWidth = static_cast<LONG>(r * 100);
        m_iDefaultHeight = 100;
    }
    const std::string name = m_fontName;
    SetFont(name.c_str(), m_iFontSize);
    MarkHitRegionsStale();
    return TRUE;
}

// Clears placement, text, font and transparency, and is also what the destructor runs. Graphic
// style, colours of fill and outline, pen width, pointer style and tip, and animation settings are
// not reset here.
void CGraphicsOverlay::ResetProperties()
{
    m_bFadeInOut = FALSE;
    m_lTransparencyPercent = 0;
    m_bGrayOutBackground = FALSE;
    m_iXpos = m_iYpos = m_iWidth = m_iHeight = 0;
    m_bHasPointer = FALSE;
    DeleteFont();
    m_fontName = "Arial";
    m_bBold = m_bItalic = m_bUnderline = FALSE;
    m_iFontSize = 18;
    m_fontColor = 0;
    m_textString.clear();
    m_bMakeFillTransparent = FALSE;
    m_orientation = 1;
    MarkHitRegionsStale();
}

// Rebuilds both cached regions for one frame, by letting the figure builder collect outlines in a
// path instead of painting them.
void CGraphicsOverlay::BuildHitRegions(LONG frame)
{
    m_bodyRegion.MakeEmpty();
    m_pointerRegion.MakeEmpty();
    // There is no picture before frame 0, so a negative frame leaves both regions empty and the
    // cache stale. GetChangedRects relies on this when it asks for the frame before the first one.
    if (frame < 0) {
        MarkHitRegionsStale();
        return;
    }
    m_hitRegionFrame = frame;
    // Overlapping parts of a figure (a note's folded corner, the rim of a
    // lens) all count: the outline is filled by winding.
    GraphicsPath body(FillModeWinding);
    // The pointer is switched off while the body is collected, so that the body path does not
    // contain it. The flag must be restored before the pointer is built on its own below.
    const BOOL hadPointer = m_bHasPointer;
    m_bHasPointer = FALSE;
    DrawFigure(nullptr, m_iXpos, m_iYpos, m_iWidth, m_iHeight, m_pointerTipPos, 255, frame, &body);
    m_bHasPointer = hadPointer;
    // The region was emptied above, so the union amounts to an assignment from the path.
    m_bodyRegion.Union(&body);
    GraphicsPath pointer(FillModeWinding);
    if (m_bHasPointer && BuildPointerFigure(&pointer, m_iXpos, m_iYpos, m_iWidth, m_iHeight, m_pointerTipPos, frame))
        m_pointerRegion.Union(&pointer);
}

// The cache holds one frame, so asking for another discards it. A negative frame is always sent to
// BuildHitRegions, so it can never be mistaken for a valid cache entry.
void CGraphicsOverlay::EnsureHitRegions(LONG frame)
{
    if (m_hitRegionFrame != frame || frame < 0)
        BuildHitRegions(frame);
}

// The area of the pointer alone, without any margin. The body is reported separately by
// GetCoveredRects.
std::list<RECT> CGraphicsOverlay::GetSecondaryRects(LONG frame)
{
    EnsureHitRegions(frame);
    return ScansOf(m_pointerRegion, 0);
}

std::list<RECT> CGraphicsOverlay::GetCoveredRects(LONG frame)
{
    EnsureHitRegions(frame);
    // A pen paints on both sides of the path it follows, so the body's rectangles are widened by
    // the pen width and one more pixel for the smoothed edge.
    return ScansOf(m_bodyRegion, m_lOutlinePenWidth + 1);
}

// Returns a copy of body and pointer together. The copy matters: the next call for another frame
// rebuilds the two member regions.
Region CGraphicsOverlay::AreaAt(LONG frame)
{
    EnsureHitRegions(frame);
    Region area(m_bodyRegion);
    area.Union(&m_pointerRegion);
    return area;
}

// The area to repaint when going from the previous frame to this one. Still figures report nothing
// here, and neither do magnifiers, although IsAnimatedAt is true for them.
std::list<RECT> CGraphicsOverlay::GetChangedRects(LONG frame)
{
    if (!IsAnimatedAt(frame) || IsMagnifier())
        return {};
    // Take the cached frame first so that it is not built twice.
    Region current, previous;
    // With frame 7 cached, a request for 7 copies it first and then builds 6. With 7 cached, a
    // request for 8 takes the other branch, reuses 7 as the previous frame and builds just 8.
    if (m_hitRegionFrame == frame) {
        current = AreaAt(frame);
        previous = AreaAt(frame - 1);
    } else {
        previous = AreaAt(frame - 1);
        current = AreaAt(frame);
    }
    // A growing figure keeps what it has already painted, so the difference between the two frames
    // is enough. Other animations may change inside their outline, so both whole areas are
    // reported. At frame 0 the previous area is empty, and either way the entire figure results.
    if (IsGrowingAnimation())
        current.Xor(&previous);
    else
        current.Union(&previous);
    return ScansOf(current, m_lOutlinePenWidth + 1);
}

// Tests the whole turned rectangle, not the figure in it, so a click in the empty corner beside an
// oval still hits. The cached regions are not used.
BOOL CGraphicsOverlay::HitTest(POINT point)
{
    POINT c[4];
    GetCornerPoints(c[0], c[1], c[2], c[3]);
    // The corners go in as 0, 1, 3, 2 to run around the edge. In plain order the polygon would
    // cross itself and leave parts of the rectangle out.
    const Point outline[4]
        = { Point(c[0].x, c[0].y), Point(c[1].x, c[1].y), Point(c[3].x, c[3].y), Point(c[2].x, c[2].y) };
    GraphicsPath body;
    body.AddPolygon(outline, 4);
    if (body.IsVisible(point.x, point.y))
        return TRUE;
    if (!m_bHasPointer)
        return FALSE;
    // The pointer is tested in its shape at frame 0, so the result does not vary with the
    // animation.
    GraphicsPath pointer(FillModeWinding);
    if (!BuildPointerFigure(&pointer, m_iXpos, m_iYpos, m_iWidth, m_iHeight, m_pointerTipPos, 0))
        return FALSE;
    return pointer.IsVisible(point.x, point.y);
}

// Builds the area through which the zoomed picture shows and hands it over in `region`. False
// means that `region` did not receive a lens.
BOOL CGraphicsOverlay::GetMagnifierRegion(Graphics* g, CRgn& region)
{
    const REAL x = static_cast<REAL>(m_iXpos), y = static_cast<REAL>(m_iYpos);
    const REAL w = static_cast<REAL>(m_iWidth), h = static_cast<REAL>(m_iHeight);
    Matrix turn;
    turn.RotateAt(static_cast<REAL>(OrientationAngle(m_orientation)), PointF(x, y));
    Region lens;
    switch (m_graphicStyle) {
    case GraphicStyleMagnifyingGlass: {
        GraphicsPath a, b, c;
        // The lens sits in the top left quarter of the figure. It is the overlap of three slightly
        // shifted ellipses, enlarged by 1.2 about the anchor and then turned. For a 100 by 100
        // figure at the origin the overlap runs from x 2 to 49.5, and after enlarging from 2.4 to
        // 59.4.
        a.AddEllipse(RectF(x, y, w / 2, h / 2));
        b.AddEllipse(RectF(x + 0.02f * w, y + 0.02f * h, w / 2, h / 2));
        c.AddEllipse(RectF(x + 0.005f * w, y + 0.005f * h, w / 2 - 0.01f * w, h / 2 - 0.01f * h));
        lens = Region(&a);
        lens.Intersect(&b);
        lens.Intersect(&c);
        Matrix grow;
        // GDI+ puts each new step in front of the earlier ones by default, so these three act in
        // reverse: the anchor goes to the origin, the area is scaled, and the anchor goes back.
        grow.Translate(x, y);
        grow.Scale(1.2f, 1.2f);
        grow.Translate(-x, -y);
        lens.Transform(&grow);
        lens.Transform(&turn);
        break;
    }
    case GraphicStyleLensWithHandle: {
        GraphicsPath half;
        // The clip is the left half of the rectangle, turned with the figure about the same
        // anchor.
        half.AddRectangle(RectF(x, y, w / 2, h));
        half.Transform(&turn);
        lens = Region(&half);
        break;
    }
    case GraphicStyleRoundMagnifier: {
        GraphicsPath e;
        e.AddEllipse(RectF(x, y, w, h));
        lens = Region(&e);
        break;
    }
    case GraphicStyleSquareMagnifier:
        lens = Region(RectF(x, y, w, h));
        break;
    default: {
        GraphicsPath r;
        AddRoundedRectangle(r, x, y, w, h, static_cast<REAL>(m_iCornerRadius));
        lens = Region(&r);
        break;
    }
    }
    HRGN handle = lens.GetHRGN(g);
    if (!handle)
        return FALSE;
    // Once attached, the handle belongs to `region`, which deletes it. If attaching fails, it
    // still belongs to this method and has to be deleted here.
    if (!region.Attach(handle)) {
        ::DeleteObject(handle);
        return FALSE;
    }
    return TRUE;
}

// Stretches the centre half of the lens's bounds over the whole of them,
// through the lens as clip. Where the zoomed source would come from outside
// the bitmap the lens shows black instead.
void CGraphicsOverlay::Magnify(CDC* dc, Graphics& g)
{
    const HDC hdc = dc->GetSafeHdc();
    // The selected bitmap tells how large the picture is. Without one there is nothing to limit
    // the copy by, and the lens is left unzoomed.
    const HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    BITMAP info {};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info))
        return;
    CRgn lens;
    if (!GetMagnifierRegion(&g, lens))
        return;
    RECT b {};
    GetRgnBox(static_cast<HRGN>(lens.m_hObject), &b);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    if (bw <= 0 || bh <= 0)
        return;
    // The source overlaps the destination: copy it out first.
    const HDC copy = CreateCompatibleDC(hdc);
    // Half of a one pixel wide lens is 0, so each side is raised to at least 1.
    const HBITMAP held = CreateCompatibleBitmap(hdc, std::max(1, bw / 2), std::max(1, bh / 2));
    const HGDIOBJ old = SelectObject(copy, held);
    const int W = info.bmWidth, H = std::abs(info.bmHeight);
    // Only the part of the source inside the bitmap is copied: the rest of
    // the copy stays black, as a copy from outside the bitmap leaves it, and
    // a lens far larger than the picture costs no more than the picture.
    const long long sx = b.left + bw / 4, sy = b.top + bh / 4;
    // The part of the copy that has picture behind it, in the copy's own coordinates. For a lens
    // from x -30 with width 80 the source starts at -10 and is 40 wide: x0 is 10 and x1 is 40, so
    // picture columns 0 to 29 land in columns 10 to 39.
    const long long x0 = std::max<long long>(0, -sx), y0 = std::max<long long>(0, -sy);
    const long long x1 = std::min<long long>(bw / 2, W - sx), y1 = std::min<long long>(bh / 2, H - sy);
    if (x1 > x0 && y1 > y0)
        BitBlt(copy, int(x0), int(y0), int(x1 - x0), int(y1 - y0), hdc, int(sx + x0), int(sy + y0), SRCCOPY);
    SelectClipRgn(hdc, static_cast<HRGN>(lens.m_hObject));
    // This mode repeats pixels instead of blending them, which keeps the enlarged picture sharp.
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, b.left, b.top, bw, bh, copy, 0, 0, bw / 2, bh / 2, SRCCOPY);
    // When the centre of the lens lies outside the picture, these strips blacken what would show
    // the outside, with 2 pixels to spare. With a picture 100 wide and the centre at 110, the edge
    // of the picture appears at 90, so the strip starts at 88 and is 12 wide. The lens clip is
    // still selected and confines the strips.
    const int cx = b.left + bw / 2, cy = b.top + bh / 2;
    if (cx < 0)
        PatBlt(hdc, 0, b.top, 2 - cx, bh, BLACKNESS);
    if (cx > W)
        PatBlt(hdc, 2 * W - cx - 2, b.top, W - (2 * W - cx - 2), bh, BLACKNESS);
    if (cy < 0)
        PatBlt(hdc, b.left, 0, bw, 2 - cy, BLACKNESS);
    if (cy > H)
        PatBlt(hdc, b.left, 2 * H - cy - 2, bw, H - (2 * H - cy - 2), BLACKNESS);
    SelectClipRgn(hdc, nullptr);
    // GDI does not delete a bitmap that is selected into a context, so the old one goes back in
    // first.
    SelectObject(copy, old);
    ::DeleteObject(held);
    DeleteDC(copy);
}

BOOL CGraphicsOverlay::Draw(CDC* dc, BYTE alpha, LONG frameOffset)
{
    if (!dc)
        return FALSE;
    const int effective = EffectiveAlpha(alpha);
    Graphics g(dc->GetSafeHdc());
    g.SetSmoothingMode(SmoothingModeHighQuality);
    // The zoom reads what is already painted beneath the callout, so it has to run before the
    // figure's own rim and handle are drawn over it.
    if (IsMagnifier())
        Magnify(dc, g);
    DrawFigure(&g, m_iXpos, m_iYpos, m_iWidth, m_iHeight, m_pointerTipPos, effective, frameOffset, nullptr);
    return TRUE;
}

// Returns a new callout joined to the same project manager; the caller takes it over.
IOverlay* CGraphicsOverlay::Clone()
{
    auto* copy = new CGraphicsOverlay(GetPOM());
    copy->m_iXpos = m_iXpos;
    copy->m_iYpos = m_iYpos;
    copy->m_iWidth = m_iWidth;
    copy->m_iHeight = m_iHeight;
    copy->m_bHasPointer = m_bHasPointer;
    copy->m_pointerTipPos = m_pointerTipPos;
    copy->m_iDefaultWidth = m_iDefaultWidth;
    copy->m_iDefaultHeight = m_iDefaultHeight;
    copy->m_bFadeInOut = m_bFadeInOut;
    copy->m_lTransparencyPercent = m_lTransparencyPercent;
    copy->m_bGrayOutBackground = m_bGrayOutBackground;
    copy->m_fontColor = m_fontColor;
    copy->m_textString = m_textString;
    copy->m_graphicStyle = m_graphicStyle;
    copy->m_iCornerRadius = m_iCornerRadius;
    copy->m_iPointerBaseWidth = m_iPointerBaseWidth;
    copy->m_pointerStyle = m_pointerStyle;
    copy->m_lOutlinePenWidth = m_lOutlinePenWidth;
    copy->m_lAnimationFrameCount = m_lAnimationFrameCount;
    copy->m_bLoopAnimation = m_bLoopAnimation;
    copy->m_bMakeFillTransparent = m_bMakeFillTransparent;
    copy->m_fillClr1 = m_fillClr1;
    copy->m_fillClr2 = m_fillClr2;
    copy->m_outlineClr = m_outlineClr;
    copy->m_orientation = m_orientation;
    copy->m_bBold = m_bBold;
    copy->m_bItalic = m_bItalic;
    copy->m_bUnderline = m_bUnderline;
    // The clone builds a font object of its own instead of sharing this one. The bold, italic and
    // underline flags have to be copied before this, since the font is built from them.
    if (!m_textString.empty())
        copy->SetFont(m_fontName.c_str(), m_iFontSize);
    copy->MarkHitRegionsStale();
    CopyBaseTo(*copy);
    return copy;
}

// The key names are the file format: Load looks up the same strings and, apart from
// m_bMakeFillTransparent and the owning stream, refuses the callout when one is missing. Flags and
// enumerations are widened to LONG, the type Load reads them back as.
bool CGraphicsOverlay::Save(CStorage* storage, bool saveReferenced)
{
    if (!storage)
        return false;
    IOverlay::Save(storage, saveReferenced);
    storage->Save("m_iXpos", m_iXpos);
    storage->Save("m_iYpos", m_iYpos);
    storage->Save("m_iWidth", m_iWidth);
    storage->Save("m_iHeight", m_iHeight);
    storage->Save("m_bHasPointer", static_cast<LONG>(m_bHasPointer));
    storage->Save("m_pointerTipPos", m_pointerTipPos);
    storage->Save("m_iDefaultWidth", m_iDefaultWidth);
    storage->Save("m_iDefaultHeight", m_iDefaultHeight);
    storage->Save("m_bFadeInOut", static_cast<LONG>(m_bFadeInOut));
    storage->Save("m_lTransparencyPercent", m_lTransparencyPercent);
    storage->Save("m_bGrayOutBackground", static_cast<LONG>(m_bGrayOutBackground));
    storage->Save("m_fontName", m_fontName.c_str());
    storage->Save("m_bBold", static_cast<LONG>(m_bBold));
    storage->Save("m_bItalic", static_cast<LONG>(m_bItalic));
    storage->Save("m_bUnderline", static_cast<LONG>(m_bUnderline));
    storage->Save("m_iFontSize", static_cast<LONG>(m_iFontSize));
    storage->Save("m_fontColor", static_cast<ULONG>(m_fontColor));
    storage->Save("m_textString", m_textString.c_str());
    storage->Save("m_graphicStyle", static_cast<LONG>(m_graphicStyle));
    storage->Save("m_iCornerRadius", static_cast<LONG>(m_iCornerRadius));
    storage->Save("m_iPointerBaseWidth", static_cast<LONG>(m_iPointerBaseWidth));
    storage->Save("m_pointerStyle", static_cast<LONG>(m_pointerStyle));
    storage->Save("m_lOutlinePenWidth", m_lOutlinePenWidth);
    storage->Save("m_lAnimationFrameCount", m_lAnimationFrameCount);
    storage->Save("m_bLoopAnimation", static_cast<LONG>(m_bLoopAnimation));
    storage->Save("m_bMakeFillTransparent", static_cast<LONG>(m_bMakeFillTransparent));
    storage->Save("m_fillClr1", static_cast<ULONG>(m_fillClr1));
    storage->Save("m_fillClr2", static_cast<ULONG>(m_fillClr2));
    storage->Save("m_outlineClr", static_cast<ULONG>(m_outlineClr));
    storage->Save("m_orientation", static_cast<LONG>(m_orientation));
    // The key is not the field's name. Load uses this longer form too, so both places must change
    // together.
    storage->SaveObjectRef("m_pOwningSolidBackgroundStream", m_pOwningStream, false);
    return true;
}

bool CGraphicsOverlay::Load(CStorage* storage)
{
    if (!storage)
        return false;
    // Every key goes into a scratch callout first and is checked there, so
    // that a load that fails leaves this one as it was.
    CGraphicsOverlay loaded;
    CGraphicsOverlay& l = loaded;
    CString text;
    ULONG colour = 0;
    LONG value = 0;
    // Reads through one shared LONG and converts it to the type of the field, which is left
    // unchanged when the key is missing.
    auto integer = [&](const char* key, auto& field) {
        if (!storage->Load(key, value))
            return false;
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        return true;
    };
    auto colourOf = [&](const char* key, COLORREF& field) {
        if (!storage->Load(key, colour))
            return false;
        field = colour;
        return true;
    };
    // Every key is required but "m_bMakeFillTransparent": projects written
    // before the flag existed lack it, and their callouts keep their fill.
    const bool ok = integer("m_iXpos", l.m_iXpos) && integer("m_iYpos", l.m_iYpos) && integer("m_iWidth", l.m_iWidth)
        && integer("m_iHeight", l.m_iHeight) && integer("m_bHasPointer", l.m_bHasPointer)
        && storage->Load("m_pointerTipPos", l.m_pointerTipPos) && integer("m_iDefaultWidth", l.m_iDefaultWidth)
        && integer("m_iDefaultHeight", l.m_iDefaultHeight) && integer("m_bFadeInOut", l.m_bFadeInOut)
        && integer("m_lTransparencyPercent", l.m_lTransparencyPercent)
        && integer("m_bGrayOutBackground", l.m_bGrayOutBackground) && storage->Load("m_fontName", text)
        && (l.m_fontName = static_cast<const char*>(text), true) && integer("m_bBold", l.m_bBold)
        && integer("m_bItalic", l.m_bItalic) && integer("m_bUnderline", l.m_bUnderline)
        && integer("m_iFontSize", l.m_iFontSize) && colourOf("m_fontColor", l.m_fontColor)
        && storage->Load("m_textString", text) && (l.m_textString = static_cast<const char*>(text), true)
        && integer("m_graphicStyle", l.m_graphicStyle) && integer("m_iCornerRadius", l.m_iCornerRadius)
        && integer("m_iPointerBaseWidth", l.m_iPointerBaseWidth) && integer("m_pointerStyle", l.m_pointerStyle)
        && integer("m_lOutlinePenWidth", l.m_lOutlinePenWidth)
        && integer("m_lAnimationFrameCount", l.m_lAnimationFrameCount)
        && integer("m_bLoopAnimation", l.m_bLoopAnimation) && colourOf("m_fillClr1", l.m_fillClr1)
        && colourOf("m_fillClr2", l.m_fillClr2) && colourOf("m_outlineClr", l.m_outlineClr)
        && integer("m_orientation", l.m_orientation);
    // The chain stops at the first missing key. The comma expressions in it store a text and yield
    // true, so an empty text does not count as a failure.
    if (!ok)
        return false;
    // Values out of range refuse the whole callout rather than being adjusted. Transparency is the
    // exception and is clamped further down.
    const LONG c = kMaxCoordinate;
    if (!Within(l.m_iXpos, -c, c) || !Within(l.m_iYpos, -c, c) || !Within(l.m_iWidth, 0, c)
        || !Within(l.m_iHeight, 0, c) || !Within(l.m_pointerTipPos.x, -c, c) || !Within(l.m_pointerTipPos.y, -c, c)
        || !Within(l.m_iDefaultWidth, 0, c) || !Within(l.m_iDefaultHeight, 0, c) || !Within(l.m_iCornerRadius, 0, c)
        || !Within(l.m_iPointerBaseWidth, 0, c) || !Within(l.m_lOutlinePenWidth, 0, kMaxPenWidth)
        || !Within(l.m_lAnimationFrameCount, -1, kMaxAnimationFrames) || !Within(l.m_iFontSize, 0, kMaxFontSize))
        return false;
    // The base part is only read here and put into effect by CommitBase after the swaps, so a
    // failure at this point changes nothing.
    LoadedBase base;
    if (!ReadBase(storage, base))
        return false;
    l.m_lTransparencyPercent = std::clamp<LONG>(l.m_lTransparencyPercent, 0, 100);
    if (!integer("m_bMakeFillTransparent", l.m_bMakeFillTransparent))
        l.m_bMakeFillTransparent = FALSE;
    // Resolved after the last check that can refuse the load. A project without the key simply has
    // no owning stream.
    CPersistentObject* owner = storage->HasProperty("m_pOwningSolidBackgroundStream")
        ? storage->LoadObjectRef("m_pOwningSolidBackgroundStream")
        : nullptr;

    // From here on the scratch object holds the old values and destroys them on return. The font
    // object is not swapped, which is why it is dropped and rebuilt below.
    std::swap(m_iXpos, l.m_iXpos), std::swap(m_iYpos, l.m_iYpos);
    std::swap(m_iWidth, l.m_iWidth), std::swap(m_iHeight, l.m_iHeight);
    std::swap(m_bHasPointer, l.m_bHasPointer), std::swap(m_pointerTipPos, l.m_pointerTipPos);
    std::swap(m_iDefaultWidth, l.m_iDefaultWidth), std::swap(m_iDefaultHeight, l.m_iDefaultHeight);
    std::swap(m_bFadeInOut, l.m_bFadeInOut), std::swap(m_lTransparencyPercent, l.m_lTransparencyPercent);
    std::swap(m_bGrayOutBackground, l.m_bGrayOutBackground);
    std::swap(m_fontName, l.m_fontName), std::swap(m_iFontSize, l.m_iFontSize);
    std::swap(m_bBold, l.m_bBold), std::swap(m_bItalic, l.m_bItalic), std::swap(m_bUnderline, l.m_bUnderline);
    std::swap(m_fontColor, l.m_fontColor), std::swap(m_textString, l.m_textString);
    std::swap(m_graphicStyle, l.m_graphicStyle), std::swap(m_iCornerRadius, l.m_iCornerRadius);
    std::swap(m_iPointerBaseWidth, l.m_iPointerBaseWidth), std::swap(m_pointerStyle, l.m_pointerStyle);
    std::swap(m_lOutlinePenWidth, l.m_lOutlinePenWidth);
    std::swap(m_lAnimationFrameCount, l.m_lAnimationFrameCount), std::swap(m_bLoopAnimation, l.m_bLoopAnimation);
    std::swap(m_bMakeFillTransparent, l.m_bMakeFillTransparent);
    std::swap(m_fillClr1, l.m_fillClr1), std::swap(m_fillClr2, l.m_fillClr2), std::swap(m_outlineClr, l.m_outlineClr);
    std::swap(m_orientation, l.m_orientation);
    // A loaded callout builds its font only when it has text; SetText
    // builds one later.
    DeleteFont();
    if (!m_textString.empty()) {
        const std::string name = m_fontName;
        SetFont(name.c_str(), m_iFontSize);
    }
    CommitBase(base);
    // The cast gives null for a missing owner as well as for an object of another class.
    m_pOwningStream = dynamic_cast<CSolidBackgroundStream*>(owner);
    MarkHitRegionsStale();
    return true;
}

// Paints one animation step into a bitmap and writes it as a bitmap tag followed by a shape filled
// with it. Returns the shape's ID, or -1 with nothing written when the scaled size is unusable.
// The shape's origin is the callout's anchor, so the position has to come from whoever places it.
int CGraphicsOverlay::WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG step)
{
    // The fraction is dropped: 50 percent transparency gives an alpha of 127.
    const int alpha = static_cast<int>((100 - m_lTransparencyPercent) / 100.0 * 255);
    // The bounds of the turned rectangle, relative to the anchor; the pin of
    // a pinned note stands 5 pixels above it, and a pointer's tip is kept.
    POINT c[4];
    RotatedCornerPoints(0, 0, m_iWidth, m_iHeight, m_orientation, &c[0], &c[1], &c[2], &c[3]);
    // Starting from 0 keeps the anchor inside the bounds. A 100 by 40 callout turned by 90 degrees
    // reaches from x -40 to 0 and from y 0 to 100.
    LONG left = 0, top = 0, right = 0, bottom = 0;
    for (const POINT& p : c) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    if (m_graphicStyle == GraphicStyleNoteBlackPin || m_graphicStyle == GraphicStyleNoteBluePin)
        top -= 5;
    POINT tip = m_pointerTipPos;
    if (m_bHasPointer) {
        tip.x -= m_iXpos;
        tip.y -= m_iYpos;
        left = std::min(left, tip.x);
        top = std::min(top, tip.y);
        right = std::max(right, tip.x);
        bottom = std::max(bottom, tip.y);
        tip.x = std::clamp(tip.x, left, right);
        tip.y = std::clamp(tip.y, top, bottom);
    }
    // The 2 extra pixels make up for the fraction lost in the conversion to int and leave room for
    // smoothed edges.
    const double scaledWidth = scaleX * (static_cast<double>(right) - left) + 2;
    const double scaledHeight = scaleY * (static_cast<double>(bottom) - top) + 2;
    // Written as a negated condition so that a scale that is not a number fails too. The upper
    // limit is what the 16-bit width and height of the bitmap tag can hold.
    if (!(scaledWidth >= 1 && scaledHeight >= 1 && scaledWidth <= 0xFFFF && scaledHeight <= 0xFFFF)
        || scaledWidth * scaledHeight > kMaxFlashPixels)
        return -1;
    const int width = static_cast<int>(scaledWidth), height = static_cast<int>(scaledHeight);

    Bitmap picture(width, height, PixelFormat32bppARGB);
    {
        // The inner block ends the life of the Graphics object, and with it any pending drawing,
        // before the pixels are read.
        Graphics g(&picture);
        g.Clear(Color(0, 0, 0, 0));
        g.SetSmoothingMode(SmoothingModeHighQuality);
        if (scaleY * m_iFontSize > 12)
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        g.ScaleTransform(static_cast<REAL>(scaleX), static_cast<REAL>(scaleY));
        // Everything is shifted so that the top left of the bounds lands on pixel 0, 0. With left
        // at -40 the anchor is drawn at x 40, before scaling.
        DrawFigure(&g, -left, -top, m_iWidth, m_iHeight, { tip.x - left, tip.y - top }, alpha, step, nullptr);
    }
    // The pixels are premultiplied already, as the lossless bitmap with
    // alpha holds them; only the byte order changes to alpha, red, green,
    // blue.
    const uint32_t* argb = picture.Pixels();
    // The cast comes before the multiplication, so the product is not formed in int. The pixel
    // limit above keeps the total at 64 MB or less, which fits the 32-bit length passed on below.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        pixels[4 * i + 0] = static_cast<std::uint8_t>(argb[i] >> 24);
        pixels[4 * i + 1] = static_cast<std::uint8_t>(argb[i] >> 16);
        pixels[4 * i + 2] = static_cast<std::uint8_t>(argb[i] >> 8);
        pixels[4 * i + 3] = static_cast<std::uint8_t>(argb[i]);
    }
    FlashTagDefineBitsLossless2 bitmap(FlashTagDefineBitsLossless2::Rgb32, static_cast<std::uint16_t>(width),
                                       static_cast<std::uint16_t>(height),
                                       FlashBitmapData(pixels.data(), static_cast<std::uint32_t>(pixels.size())));
    // The bitmap goes out before the shape, because the shape's fill refers to it by ID.
    out << bitmap;

    // Flash measures in twentieths of a pixel. The fraction is dropped before multiplying, so the
    // picture starts on a whole pixel: -13.2 becomes -13 and then -260.
    const std::int32_t x0 = static_cast<std::int32_t>(left * scaleX) * 20,
                       y0 = static_cast<std::int32_t>(top * scaleY) * 20;
    FlashMatrix placement;
    // A bitmap fill counts one bitmap pixel as one unit, so a scale of 20 shows it at its natural
    // size. The translation puts its corner at the start of the outline.
    placement.SetScale(FlashFixed(20.0), FlashFixed(20.0));
    placement.SetTranslate(x0, y0);
    FlashFillStyleBitmap fill(bitmap.GetID(), placement, false);
    FlashFillStyleArray fills;
    fills.AddFillStyle(&fill);
    FlashShapeWithStyle shape;
    shape.SetFillStyleArray(fills);
    // Fill styles are numbered from 1, with 0 meaning no fill, so this selects the one style added
    // above.
    shape.AddShapeRecordChange(FlashShapeRecordChange(x0, y0).ChangeFillStyle1(1));
    // The rectangle is 2 pixels, or 40 units, larger than the bitmap each way. The four edges run
    // right, down, left and up by the same amounts and so close at the starting point.
    const std::int32_t dx = 20 * width + 40, dy = 20 * height + 40;
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(dx, 0));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, dy));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(-dx, 0));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, -dy));
    FlashTagDefineShape2 define(shape);
    out << define;
    return define.GetID();
}
