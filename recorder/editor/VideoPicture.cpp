/*
 * Draws a selected object's outline over the picture the main window paints, and turns mouse work
 * on it into messages. SetSelection changes corners, tip square and handle shapes together; a
 * press picks a drag mode from them, moves rebuild the corners from those saved at the press, and
 * the release reports the result and ends the drag. The drop target at the end takes a media file
 * or a block of overlay objects and passes it to the main window's drop handler.
 */
#include "recorder/editor/VideoPicture.h"

#include <user/clipboard.h>
#include <user/dropfiles.h>
#include <user/sysmetrics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using Gdiplus::PointF;
using Corners = std::array<PointF, 4>;

// 360 over two pi: atan2 gives radians, while GDI+ turns by degrees.
constexpr double kDegreesPerRadian = 360.0 / 6.28318530718;

PointF Add(PointF a, PointF b)
{
    return PointF(a.X + b.X, a.Y + b.Y);
}
PointF Sub(PointF a, PointF b)
{
    return PointF(a.X - b.X, a.Y - b.Y);
}
PointF Mul(PointF a, float k)
{
    return PointF(a.X * k, a.Y * k);
}
float Dot(PointF a, PointF b)
{
    return a.X * b.X + a.Y * b.Y;
}

// The distance of p from the line through a and b (from a when they meet).
double DistanceToLine(PointF p, PointF a, PointF b)
{
    // Cross product over the line's length. For p (110, 10) and the line (10, 10) to (10, 60), dx
    // is 0 and dy 50, so the result is 50 x 100 / 50 = 100.
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(p.X - a.X, p.Y - a.Y);
    return std::fabs(dx * (p.Y - a.Y) - dy * (p.X - a.X)) / length;
}

// The object's axes: u along its top edge, v down its side.
void Axes(const Corners& c, PointF& u, PointF& v)
{
    // Only the top edge is read, so the corners are taken to form a rectangle. With y growing
    // downwards, v is u turned a quarter clockwise: u (1, 0) gives v (0, 1).
    const double theta = std::atan2(c[1].Y - c[0].Y, c[1].X - c[0].X);
    u = PointF(float(std::cos(theta)), float(std::sin(theta)));
    v = PointF(-u.Y, u.X);
}

POINT Truncated(PointF p)
{
    // Meant for corners already on whole pixels, where cutting the fraction loses nothing;
    // computed corners go through Rounded.
    return POINT { LONG(p.X), LONG(p.Y) };
}
// A turned corner lands a hair beside the whole pixel it means.
POINT Rounded(PointF p)
{
    return POINT { LONG(std::lround(p.X)), LONG(std::lround(p.Y)) };
}

// The sizing cursors in the order a turn of 45 degrees steps them.
enum SizingCursor { kNesw, kWe, kNwse, kNs };
LPCSTR SizingCursorId(int kind)
{
    switch (kind) {
    case kNesw:
        return IDC_SIZENESW;
    case kWe:
        return IDC_SIZEWE;
    case kNwse:
        return IDC_SIZENWSE;
    default:
        return IDC_SIZENS;
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CVideoPicture, CButton)

BEGIN_MESSAGE_MAP(CVideoPicture, CButton)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
ON_CONTROL_REFLECT(BN_CLICKED, CVideoPicture::OnClicked)
END_MESSAGE_MAP()

CVideoPicture::CVideoPicture() = default;

CVideoPicture::~CVideoPicture()
{
    // The tooltip was created with this window as its parent, so it is taken down while that
    // window still exists.
    HideInteractivityTip();
    if (m_hWnd)
        DestroyWindow();
}

LPARAM CVideoPicture::PackPair(int first, int second)
{
    // first x 65536 + second, the second sign-extended from 16 bits, in
    // 32-bit arithmetic as both ends read it.
    const uint32_t sum = uint32_t(first) * 65536u + uint32_t(int32_t(int16_t(second)));
    // (3, -2) gives 196608 - 2 = 196606. Its high word alone reads 2, not 3, because the negative
    // second borrows from it; UnpackPair gives that back.
    return LPARAM(int32_t(sum));
}

void CVideoPicture::UnpackPair(LPARAM value, int& first, int& second)
{
    // The second value has to come out first. For 196606 the low word 0xFFFE is -2; taking it away
    // leaves 196608, which shifted by 16 is 3.
    second = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
    first = int32_t(uint32_t(value) - uint32_t(second)) >> 16;
}

double CVideoPicture::Angle(const Corners& c)
{
    // Between -180 and 180, and positive for a turn clockwise on the screen, as y grows downwards.
    return std::atan2(c[1].Y - c[0].Y, c[1].X - c[0].X) * kDegreesPerRadian;
}

HWND CVideoPicture::GetMainWindow() const
{
    // The remembered window wins; the current parent is only a fallback.
    if (m_hMainWnd)
        return m_hMainWnd;
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

void CVideoPicture::PreSubclassWindow()
{
    // A control taken over from a dialog does not pass through OnCreate, so the parent is
    // remembered here as well. A main window that is already set is kept.
    if (!m_hMainWnd)
        m_hMainWnd = ::GetParent(m_hWnd);
    CButton::PreSubclassWindow();
}

int CVideoPicture::OnCreate(LPCREATESTRUCT create)
{
    if (!m_hMainWnd)
        m_hMainWnd = ::GetParent(m_hWnd);
    return CButton::OnCreate(create);
}

void CVideoPicture::SetSelection(POINT tl, POINT tr, POINT bl, POINT br, BOOL movable, BOOL hasPointer, int tipX,
                                 int tipY)
{
    // Stored as top left, top right, bottom left, bottom right. Code that walks round the outline
    // has to swap the last two, or the shape crosses itself.
    m_corners = { PointF(float(tl.x), float(tl.y)), PointF(float(tr.x), float(tr.y)), PointF(float(bl.x), float(bl.y)),
                  PointF(float(br.x), float(br.y)) };
    m_bSelection = true;
    m_bCornersKnown = true;
    m_bMovable = movable;
    m_bHasPointer = hasPointer;
    m_tip = CPoint(tipX, tipY);
    // PtInRect leaves out the right and bottom edges, so a tip at x 100 is hit from 96 to 103.
    m_tipSquare = CRect(tipX - 4, tipY - 4, tipX + 4, tipY + 4);

    // The handles, so that hit tests match the outline even before the
    // next drawing.
    const double theta = Angle(m_corners);
    const PointF &tlc = m_corners[TL], &trc = m_corners[TR], &blc = m_corners[BL], &brc = m_corners[BR];
    const float s = kHandleSize, h = kHandleSize / 2.0f;
    const PointF left((tlc.X + blc.X) / 2, (tlc.Y + blc.Y) / 2), right((trc.X + brc.X) / 2, (trc.Y + brc.Y) / 2);
    const PointF top((tlc.X + trc.X) / 2, (tlc.Y + trc.Y) / 2), bottom((blc.X + brc.X) / 2, (blc.Y + brc.Y) / 2);
    struct Square {
        PointF anchor;
        float x0, x1, y0, y1; // relative to the anchor, unturned
    };
    // The squares reach inwards from the outline, so that a press on a handle is also inside the
    // object. Rows are stored by index and later read by handle constant, so both must keep the
    // same order.
    const Square squares[kHandleCount] = {
        { tlc, 0, s, 0, s },   { trc, -s, 0, 0, s },    { blc, 0, s, -s, 0 }, { brc, -s, 0, -s, 0 },
        { left, 0, s, -h, h }, { right, -s, 0, -h, h }, { top, -h, h, 0, s }, { bottom, -h, h, -s, 0 },
    };
    for (int i = 0; i < kHandleCount; ++i) {
        const Square& q = squares[i];
        PointF points[4]
            = { PointF(q.anchor.X + q.x0, q.anchor.Y + q.y0), PointF(q.anchor.X + q.x1, q.anchor.Y + q.y0),
                PointF(q.anchor.X + q.x1, q.anchor.Y + q.y1), PointF(q.anchor.X + q.x0, q.anchor.Y + q.y1) };
        // Each square turns about its own anchor, which already lies on the turned outline.
        // Turning about the object's centre would apply the angle to the anchors a second time.
        Gdiplus::Matrix turn;
        turn.RotateAt(float(theta), q.anchor);
        turn.TransformPoints(points, 4);
        m_handles[i].Reset();
        m_handles[i].AddPolygon(points, 4);
    }
}

void CVideoPicture::SetSelectionF(const Corners& c, BOOL movable, BOOL hasPointer)
{
    // The pointer's tip stays where it was; only the outline and its handles move.
    SetSelection(Rounded(c[TL]), Rounded(c[TR]), Rounded(c[BL]), Rounded(c[BR]), movable, hasPointer, m_tip.x, m_tip.y);
}

void CVideoPicture::ClearSelection()
{
    // The corners are kept, since a running drag still draws them. Dropping the cursor lets
    // OnSetCursor fall back to the button's own.
    m_bSelection = false;
    m_hCursor = nullptr;
}

void CVideoPicture::DrawSelection()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // Paints outside WM_PAINT, straight on the window, so the next repaint of the frame wipes the
    // outline until it is drawn again.
    if (HDC dc = ::GetDC(m_hWnd)) {
        DrawSelectionOn(dc, client);
        ::ReleaseDC(m_hWnd, dc);
    }
}

void CVideoPicture::DrawSelectionOn(HDC dc, const RECT& clip)
{
    // The outline last set is drawn even after the main window cleared the
    // selection to redraw the frame under a drag.
    if (!m_bCornersKnown)
        return;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    {
        // The inner block ends the life of the Graphics object before RestoreDC, so GDI+ is done
        // with the dc when its state is put back.
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::SolidBrush brush { Gdiplus::Color(kSelectionColor) };
        Gdiplus::Pen pen(Gdiplus::Color(kSelectionColor), 1.0f);
        if (m_bHasPointer)
            graphics.FillRectangle(&brush, m_tipSquare.left, m_tipSquare.top, m_tipSquare.Width(),
                                   m_tipSquare.Height());
        const PointF outline[5] = { m_corners[TL], m_corners[TR], m_corners[BR], m_corners[BL], m_corners[TL] };
        graphics.DrawLines(&pen, outline, 5);
        for (const Gdiplus::GraphicsPath& handle : m_handles)
            graphics.FillPath(&brush, &handle);
    }
    ::RestoreDC(dc, saved);
}

bool CVideoPicture::InsideOutline(CPoint point) const
{
    const PointF outline[4] = { m_corners[TL], m_corners[TR], m_corners[BR], m_corners[BL] };
    Gdiplus::GraphicsPath path;
    path.AddPolygon(outline, 4);
    return path.IsVisible(point.x, point.y) != FALSE;
}

bool CVideoPicture::InsideTipSquare(CPoint point) const
{
    return m_tipSquare.PtInRect(point) != FALSE;
}

int CVideoPicture::HandleAt(CPoint point) const
{
    // Corners come before edges because handles overlap on a small object, and the first hit wins.
    // The table in OnLButtonDown uses the same order.
    static constexpr int order[] = { kTopRight, kTopLeft, kBottomRight, kBottomLeft, kTop, kRight, kBottom, kLeft };
    for (int handle : order)
        if (m_handles[handle].IsVisible(point.x, point.y))
            return handle;
    return -1;
}

void CVideoPicture::Post(WPARAM kind, LPARAM value)
{
    // Queued, so the main window acts after the current mouse handler has returned. Send below
    // waits for the answer instead.
    if (HWND main = GetMainWindow())
        ::PostMessageA(main, kMouseResult, kind, value);
}

void CVideoPicture::Send(WPARAM kind, LPARAM value)
{
    if (HWND main = GetMainWindow())
        ::SendMessageA(main, kMouseResult, kind, value);
}

void CVideoPicture::Redraw()
{
    // Sent, not posted: the frame has to be painted before the caller draws the outline, or it
    // would cover the outline.
    if (HWND main = GetMainWindow())
        ::SendMessageA(main, kRedrawFrame, 1, -1);
}

BOOL CVideoPicture::OnEraseBkgnd(CDC*)
{
    // The main window paints the whole picture.
    return TRUE;
}

// Handling the reflected click here keeps BN_CLICKED from the parent, which learns of mouse work
// through kMouseResult.
void CVideoPicture::OnClicked()
{
}

void CVideoPicture::OnLButtonDown(UINT, CPoint point)
{
    m_bDragStarted = false;
    // The tip square may lie outside the outline, so it can start a drag on its own when the
    // object has a pointer.
    const bool starts
        = m_bSelection && ((InsideOutline(point) && m_bMovable) || (InsideTipSquare(point) && m_bHasPointer));
    if (starts) {
        m_press = point;
        // Moves are computed from this copy and not from the last outline, so the rounding of one
        // step does not add up over a long drag.
        m_pressCorners = m_corners;
        static constexpr struct {
            int handle;
            int mode;
        } modes[] = {
            { kTopRight, kTopRightCorner },     { kTopLeft, kTopLeftCorner }, { kBottomRight, kBottomRightCorner },
            { kBottomLeft, kBottomLeftCorner }, { kTop, kTopEdge },           { kRight, kRightEdge },
            { kBottom, kBottomEdge },           { kLeft, kLeftEdge },
        };
        // Moving is the default; a handle overrides it, and the tip square counts only where no
        // handle was hit.
        m_iDragMode = kMove;
        bool onHandle = false;
        for (auto [handle, mode] : modes)
            if (m_handles[handle].IsVisible(point.x, point.y)) {
                m_iDragMode = mode;
                onHandle = true;
                break;
            }
        if (!onHandle && InsideTipSquare(point))
            m_iDragMode = kPointerTip;
    } else {
        m_iDragMode = kNoDrag;
        // The selection is dropped at once, while the main window hears of the press later through
        // the posted message.
        ClearSelection();
        Post(kPressOutside, PackPair(point.x, point.y));
    }
    ::SetCapture(m_hWnd);
}

void CVideoPicture::OnMouseMove(UINT, CPoint point)
{
    if (!m_bMovable)
        return;
    switch (m_iDragMode) {
    case kMove: {
        // The main window may clear the selection while it repaints. The drag goes on regardless,
        // because its mode and corners are kept apart from that flag.
        Redraw();
        const int dx = point.x - m_press.x, dy = point.y - m_press.y;
        // Small movements still count as a click: with a metric of 4, an offset of 4 does nothing
        // and 5 starts the drag. Once started, it follows the mouse even back near the press
        // point.
        if (!m_bDragStarted && std::abs(dx) <= ::GetSystemMetrics(SM_CXDOUBLECLK)
            && std::abs(dy) <= ::GetSystemMetrics(SM_CYDOUBLECLK)) {
            DrawSelection();
            return;
        }
        m_bDragStarted = true;
        // The whole offset since the press is added to the press corners, so a mouse 30 pixels to
        // the right moves all four corners by 30.
        Corners moved = m_pressCorners;
        for (PointF& c : moved)
            c = PointF(float(int(c.X + float(dx))), float(int(c.Y + float(dy))));
        SetSelectionF(moved, TRUE, FALSE);
        DrawSelection();
        return;
    }
    case kTopRightCorner:
    case kTopLeftCorner:
    case kBottomRightCorner:
    case kBottomLeftCorner:
        Redraw();
        DragCorner(point);
        DrawSelection();
        return;
    case kTopEdge:
    case kBottomEdge:
    case kRightEdge:
    case kLeftEdge:
        Redraw();
        DragEdge(point);
        DrawSelection();
        return;
    case kPointerTip:
        m_tip = point;
        // The press corners came through SetSelection as whole pixels, so the object stays exactly
        // in place while its tip follows the mouse.
        SetSelection(Truncated(m_pressCorners[TL]), Truncated(m_pressCorners[TR]), Truncated(m_pressCorners[BL]),
                     Truncated(m_pressCorners[BR]), m_bMovable, m_bHasPointer, point.x, point.y);
        Post(kPointerTipMoved, PackPair(point.x, point.y));
        return;
    default:
        // With no drag running, a move only picks the cursor for the spot under the mouse.
        if (m_bSelection)
            ChooseCursor(point);
        return;
    }
}

void CVideoPicture::DragCorner(CPoint point)
{
    const Corners& p = m_pressCorners;
    PointF u, v;
    Axes(p, u, v);
    // The anchor is the corner opposite the dragged one; sx and sy point
    // from it towards the dragged corner along u and v.
    int anchor = BR;
    float sx = -1, sy = -1;
    switch (m_iDragMode) {
    case kTopRightCorner:
        anchor = BL, sx = 1, sy = -1;
        break;
    case kTopLeftCorner:
        anchor = BR, sx = -1, sy = -1;
        break;
    case kBottomRightCorner:
        anchor = TL, sx = 1, sy = 1;
        break;
    default:
        anchor = TR, sx = -1, sy = 1;
        break;
    }
    const PointF a = p[anchor];
    // The mouse is measured from the fixed corner along the object's own axes, so a turned object
    // resizes along its edges and not along the screen's.
    const PointF d = Sub(PointF(float(point.x), float(point.y)), a);
    // Given a positive kMinCornerDragSize, the floor keeps the box from flipping over when the
    // mouse passes the anchor, and keeps the division below away from zero.
    float width = std::max(sx * Dot(d, u), float(kMinCornerDragSize));
    float height = std::max(sy * Dot(d, v), float(kMinCornerDragSize));
    const double pressWidth = std::hypot(p[TR].X - p[TL].X, p[TR].Y - p[TL].Y);
    const double pressHeight = std::hypot(p[BL].X - p[TL].X, p[BL].Y - p[TL].Y);
    // The smaller drag wins, so the box keeps its proportions and stays within the mouse's reach.
    // From 200 x 100, r is 0.5; a drag to 300 x 110 gives 110 / 300, below 0.5, so the width
    // becomes 110 / 0.5 = 220. An object pressed with no width or height has no ratio to keep.
    if (pressWidth > 0 && pressHeight > 0) {
        const double r = pressHeight / pressWidth;
        if (height / width < r)
            width = float(height / r);
        else
            height = float(width * r);
    }
    const PointF alongX = Mul(u, sx * width), alongY = Mul(v, sy * height);
    Corners c {};
    c[anchor] = a;
    // The dragged corner is both steps from the anchor; the two neighbours are one step each, so
    // the result is a rectangle with the same turn.
    const PointF far = Add(Add(a, alongX), alongY);
    switch (m_iDragMode) {
    case kTopRightCorner:
        c[TR] = far, c[TL] = Add(a, alongY), c[BR] = Add(a, alongX);
        break;
    case kTopLeftCorner:
        c[TL] = far, c[TR] = Add(a, alongY), c[BL] = Add(a, alongX);
        break;
    case kBottomRightCorner:
        c[BR] = far, c[BL] = Add(a, alongY), c[TR] = Add(a, alongX);
        break;
    default:
        c[BL] = far, c[BR] = Add(a, alongY), c[TL] = Add(a, alongX);
        break;
    }
    SetSelectionF(c, TRUE, FALSE);
}

void CVideoPicture::DragEdge(CPoint point)
{
    const Corners& p = m_pressCorners;
    PointF u, v;
    Axes(p, u, v);
    const PointF m(float(point.x), float(point.y));
    // The two corners of the opposite edge stay as they were at the press. Unlike DragCorner, this
    // changes one dimension alone and keeps no proportions.
    Corners c = p;
    switch (m_iDragMode) {
    case kTopEdge: {
        // The bottom edge stays; the top passes through the mouse.
        const PointF shift = Mul(v, Dot(Sub(m, p[BL]), v));
        c[TL] = Add(p[BL], shift), c[TR] = Add(p[BR], shift);
        break;
    }
    case kBottomEdge: {
        // Only the part of the mouse's offset along v counts. On an upright box with its top at
        // 10, a mouse at y 80 gives a shift of 70 and a bottom edge at 80, whatever the mouse's x.
        const PointF shift = Mul(v, Dot(Sub(m, p[TL]), v));
        c[BL] = Add(p[TL], shift), c[BR] = Add(p[TR], shift);
        break;
    }
    case kRightEdge: {
        const PointF shift = Mul(u, Dot(Sub(m, p[TL]), u));
        c[TR] = Add(p[TL], shift), c[BR] = Add(p[BL], shift);
        break;
    }
    default: {
        const PointF shift = Mul(u, Dot(Sub(m, p[TR]), u));
        c[TL] = Add(p[TR], shift), c[BL] = Add(p[BR], shift);
        break;
    }
    }
    SetSelectionF(c, TRUE, FALSE);
}

void CVideoPicture::ChooseCursor(CPoint point)
{
    // Cleared first, so that a point outside the outline and the tip square leaves no cursor from
    // an earlier move.
    m_hCursor = nullptr;
    if (m_bHasPointer && InsideTipSquare(point)) {
        m_hCursor = ::LoadCursorA(nullptr, IDC_SIZEALL);
        return;
    }
    if (!InsideOutline(point))
        return;
    int kind = -1;
    switch (HandleAt(point)) {
    case kTopRight:
    case kBottomLeft:
        kind = kNesw;
        break;
    case kTopLeft:
    case kBottomRight:
        kind = kNwse;
        break;
    case kTop:
    case kBottom:
        kind = kNs;
        break;
    case kLeft:
    case kRight:
        kind = kWe;
        break;
    default:
        m_hCursor = ::LoadCursorA(nullptr, IDC_SIZEALL);
        return;
    }
    double theta = Angle(m_corners);
    if (theta < 0)
        theta += 360;
    // Rounds to the nearest eighth of a turn. At 45 degrees a top right handle points right, and
    // one step takes kNesw to kWe. At 350 the sum 8.27 gives 8 steps, which modulo 4 changes
    // nothing.
    const int steps = int(theta / 45 + 0.5);
    kind = (kind + steps) % 4;
    m_hCursor = ::LoadCursorA(nullptr, SizingCursorId(kind));
}

void CVideoPicture::OnLButtonUp(UINT, CPoint point)
{
    const int dx = point.x - m_press.x, dy = point.y - m_press.y;
    switch (m_iDragMode) {
    case kMove:
        // The distance is tested again because the button can come up far from the press without a
        // move in between. A plain click reports an offset of 0.
        if (m_bDragStarted || std::abs(dx) > ::GetSystemMetrics(SM_CXDOUBLECLK)
            || std::abs(dy) > ::GetSystemMetrics(SM_CYDOUBLECLK))
            Post(kMoveDone, PackPair(dx, dy));
        else
            Post(kMoveDone, 0);
        break;
    case kTopRightCorner:
    case kTopLeftCorner:
    case kBottomRightCorner:
    case kBottomLeftCorner:
    case kTopEdge:
    case kBottomEdge:
    case kRightEdge:
    case kLeftEdge: {
        // Width is the top right corner's distance from the left edge, height its distance from
        // the bottom edge, both cut to whole pixels. Distances to lines hold for a turned object
        // too.
        const int width = int(DistanceToLine(m_corners[TR], m_corners[TL], m_corners[BL]));
        const int height = int(DistanceToLine(m_corners[TR], m_corners[BL], m_corners[BR]));
        // Waits until the main window has taken the new size; only then is the drag mode reset.
        Send(kResizeDone, PackPair(width, height));
        break;
    }
    case kPointerTip:
        Post(kPointerTipMoved, PackPair(m_tip.x, m_tip.y));
        break;
    default:
        break;
    }
    m_bDragStarted = false;
    m_iDragMode = kNoDrag;
    // The press took the capture so that the release arrives even outside the window. It is given
    // back only if no other window has taken it since.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CVideoPicture::OnLButtonDblClk(UINT, CPoint point)
{
    Post(kDoubleClick, PackPair(point.x, point.y));
}

void CVideoPicture::OnRButtonUp(UINT, CPoint point)
{
    // A right click also abandons a drag in progress, so a later left release reports no move or
    // resize.
    m_iDragMode = kNoDrag;
    ClearSelection();
    Post(kRightClick, PackPair(point.x, point.y));
}

BOOL CVideoPicture::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // ChooseCursor left this handle at an earlier mouse move. Returning TRUE stops the default
    // handling from setting another cursor over it.
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(window, hitTest, message);
}

void CVideoPicture::ShowInteractivityTip()
{
    if (!m_hWnd)
        return;
    // The control is built on demand. HideInteractivityTip destroys it, so the next call here
    // creates it and loads its text again.
    if (!m_toolTip.m_hWnd) {
        if (!m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
            return;
        m_toolTip.SetMaxTipWidth(kTipMaxWidth);
        CString text;
        text.LoadString(kInteractivityTipText);
        m_toolTip.AddTool(this, text);
    }
    m_toolTip.Activate(TRUE);
    m_toolTip.Update();
    m_toolTip.ShowWindow(SW_SHOWNOACTIVATE);
}

void CVideoPicture::HideInteractivityTip()
{
    // Without a tip there is nothing to do, so the destructor may call this at any time.
    if (!m_toolTip.m_hWnd)
        return;
    m_toolTip.Pop();
    m_toolTip.Activate(FALSE);
    m_toolTip.DestroyWindow();
}

bool CVideoPicture::IsTipShown() const
{
    return m_toolTip.m_hWnd && ::IsWindowVisible(m_toolTip.m_hWnd);
}

BOOL CVideoPicture::PreTranslateMessage(MSG* msg)
{
    // A tooltip does not see its tool's mouse messages by itself; they are passed on while it is
    // visible.
    if (m_toolTip.m_hWnd && ::IsWindowVisible(m_toolTip.m_hWnd))
        m_toolTip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

// ---- The drop target.

IMPLEMENT_DYNAMIC(CVideoPictureDropTarget, COleDropTarget)

CVideoPictureDropTarget::CVideoPictureDropTarget(CWnd* mainWindow)
    : m_cfOverlayObject(::RegisterClipboardFormatA("LTOverlayObject"))
{
    SetMainWindow(mainWindow);
}

CVideoPictureDropTarget::~CVideoPictureDropTarget() = default;

BOOL CVideoPictureDropTarget::RegisterFor(CWnd* picture, CWnd* mainWindow)
{
    SetMainWindow(mainWindow);
    return Register(picture);
}

bool CVideoPictureDropTarget::IsMediaFile(const CString& path)
{
    // Only the name is judged, not the content. "clip.old.AVI" gives ".avi" and passes; a dot in a
    // folder name leaves a tail with a backslash that matches nothing.
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return false;
    CString extension = path.Mid(dot);
    extension.MakeLower();
    for (const char* known : { ".bmp", ".jpg", ".jpeg", ".gif", ".png", ".wmf", ".emf", ".avi" })
        if (extension == known)
            return true;
    return false;
}

bool CVideoPictureDropTarget::IsPlausibleOverlayBlock(const void* bytes, size_t size)
{
    // The store's block starts with its object count; each object needs at
    // least its type name's length, its 16-byte id and its property count.
    constexpr size_t kSmallestObject = 4 + 16 + 4;
    if (!bytes || size < 4 || size > kMaxOverlayBlock)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, bytes, 4);
    // The count is checked against what the bytes could hold: 52 bytes leave 48 after the count,
    // room for 2 objects of 24, so a count of 3 is refused. Dividing the size avoids the overflow
    // that multiplying a huge count could cause.
    return count >= 1 && count <= (size - 4) / kSmallestObject;
}

bool CVideoPictureDropTarget::FirstFile(COleDataObject* data, CString& path)
{
    // The handle belongs to the caller and is freed below whether or not a name was found. Of
    // several dropped files only the first is used.
    HGLOBAL block = data->GetGlobalData(CF_HDROP);
    if (!block)
        return false;
    HDROP drop = static_cast<HDROP>(block);
    bool found = false;
    if (::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        // The length excludes the closing zero, so at most 259 characters fit a buffer of
        // MAX_PATH, 260.
        const UINT length = ::DragQueryFileA(drop, 0, nullptr, 0);
        // A longer name is refused rather than cut to another file's name.
        if (length > 0 && length < MAX_PATH) {
            char name[MAX_PATH] = "";
            ::DragQueryFileA(drop, 0, name, MAX_PATH);
            path = name;
            found = true;
        }
    }
    ::GlobalFree(block);
    return found;
}

IPictureDropHandler* CVideoPictureDropTarget::Handler() const
{
    if (!m_hMainWnd)
        return nullptr;
    // Looked up anew each time and only among windows that have a lasting MFC object. A window
    // that is gone, or one that does not implement the interface, gives null.
    return dynamic_cast<IPictureDropHandler*>(CWnd::FromHandlePermanent(m_hMainWnd));
}

DROPEFFECT CVideoPictureDropTarget::Effect(CWnd* window, COleDataObject* data)
{
    if (!window || !CWnd::FromHandlePermanent(window->GetSafeHwnd()) || !data)
        return DROPEFFECT_NONE;
    // Runs on entering and again on each drag-over call, so the cursor shows before the drop
    // whether the first file is of a known type.
    if (data->IsDataAvailable(CF_HDROP)) {
        CString path;
        if (FirstFile(data, path) && IsMediaFile(path))
            return DROPEFFECT_COPY;
    }
    // Only the format's presence counts here; the block itself is examined in OnDrop.
    if (data->IsDataAvailable(CLIPFORMAT(m_cfOverlayObject)))
        return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
}

DROPEFFECT CVideoPictureDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD, CPoint)
{
    return Effect(window, data);
}

DROPEFFECT CVideoPictureDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD, CPoint)
{
    return Effect(window, data);
}

BOOL CVideoPictureDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT, CPoint point)
{
    if (!window || !data)
        return FALSE;
    // The drop point arrives in the window's client coordinates, while the handler is given screen
    // coordinates.
    CPoint screen = point;
    window->ClientToScreen(&screen);
    IPictureDropHandler* handler = Handler();
    if (data->IsDataAvailable(CF_HDROP)) {
        CString path;
        if (!FirstFile(data, path) || !IsMediaFile(path) || !handler)
            return FALSE;
        handler->InsertMediaFile(path, screen);
        return TRUE;
    }
    if (!data->IsDataAvailable(CLIPFORMAT(m_cfOverlayObject)))
        return FALSE;
    HGLOBAL block = data->GetGlobalData(CLIPFORMAT(m_cfOverlayObject));
    if (!block)
        return FALSE;
    BOOL inserted = FALSE;
    // GlobalSize may report more than was asked for at allocation, so it is an upper limit for the
    // block's content.
    const size_t size = ::GlobalSize(block);
    if (const void* bytes = ::GlobalLock(block)) {
        const bool plausible = IsPlausibleOverlayBlock(bytes, size);
        ::GlobalUnlock(block);
        // The block is unlocked before the handler gets it and freed right after the call, so the
        // handler must neither free it nor keep the handle.
        if (plausible && handler)
            inserted = handler->InsertObjectsFromMemory(block, TRUE, screen);
    }
    ::GlobalFree(block);
    return inserted;
}
