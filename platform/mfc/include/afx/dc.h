// CDC: a device context and the drawing done through it.
//
// m_hDC is the context drawn into and m_hAttribDC the one asked for
// attributes; for every context made here they are the same. A CDC deletes
// its context when it is destroyed unless it was detached; the wrappers of
// windows' contexts (CPaintDC, CClientDC) release theirs instead.
#pragma once

#include <afx/gdi.h>

// Wraps GDI drawing over one held context. Selected objects, mapping, colours and clipping are set
// first and stay in the context, where later drawing calls pick them up, so the order of calls
// matters. Overloads that take a POINT, SIZE, RECT or CString often just unpack it inline and
// forward to the form with plain numbers or a pointer and length. Selections return what was there
// before so that a caller can put it back, while SaveDC and RestoreDC do this for the whole state.
class CDC : public CObject {
    // Creation through the run-time class needs a constructor without arguments, so the default
    // one has to stay.
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The wrapper may be a temporary one that DeleteTempMap disposes of, so use it at once and do
    // not store the pointer.
    static CDC* FromHandle(HDC dc);
    static void DeleteTempMap();

    BOOL Attach(HDC dc);
    // After this the caller owns the handle and has to delete or release it; the destructor no
    // longer will.
    HDC Detach();
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
    // A memory context compatible with dc (the screen when NULL).
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    int SaveDC();
    // Takes the level SaveDC returned, or a negative number counted back from the latest. After
    // saves that gave 1 and 2, RestoreDC(1) drops both, while RestoreDC(-1) undoes only the
    // second.
    BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;

    // Selecting returns the object selected before, as a (possibly
    // temporary) wrapper; NULL selects nothing and answers NULL.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // GDI accepts a bitmap only in a memory context, and in one context at a time. Select the
    // earlier bitmap back before deleting this one.
    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectObject(CGdiObject* object);
    // A region is copied in as the clipping region; the result is its kind.
    int SelectObject(CRgn* region);
    // Works on bare handles with no wrapper in the result. A literal nullptr matches several
    // overloads equally well and does not compile, so a null argument needs a typed pointer.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CBitmap* GetCurrentBitmap() const;
    CFont* GetCurrentFont() const;

    // Coordinates.
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int width, int height);
    CSize GetViewportExt() const;
    // Extents count only in the isotropic and anisotropic mapping modes; the others ignore the
    // call. With a window extent of 100 and a viewport extent of 200, one logical unit covers two
    // device units. In isotropic mode set the window extent first.
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    // Multiplies before dividing: an extent of 200 scaled by 3 over 2 becomes 300. Neither
    // denominator may be zero.
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int width, int height);
    CSize GetWindowExt() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void DPtoLP(LPPOINT points, int count = 1) const;
    // A RECT is laid out as two POINTs, left-top then right-bottom, so a count of 2 converts both
    // corners in place. Where the mapping flips an axis, top can come out greater than bottom.
    void DPtoLP(LPRECT rect) const { DPtoLP(reinterpret_cast<LPPOINT>(rect), 2); }
    void LPtoDP(LPPOINT points, int count = 1) const;
    // Only two corners are converted, so under a rotating world transform the result is not the
    // rectangle that encloses the shape.
    void LPtoDP(LPRECT rect) const { LPtoDP(reinterpret_cast<LPPOINT>(rect), 2); }
    int SetGraphicsMode(int mode);
    int GetGraphicsMode() const;
    // Fails unless SetGraphicsMode has first put the context in GM_ADVANCED.
    BOOL SetWorldTransform(const XFORM* xform);
    BOOL GetWorldTransform(XFORM* xform) const;
    BOOL ModifyWorldTransform(const XFORM* xform, DWORD mode);

    // Attributes.
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    // Needed after choosing the HALFTONE stretch mode, which otherwise leaves brush patterns
    // misaligned.
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    CPoint GetBrushOrg() const;
    // Shows only while the stock DC_BRUSH is the selected brush.
    COLORREF SetDCBrushColor(COLORREF color);
    COLORREF SetDCPenColor(COLORREF color);
    int SetArcDirection(int direction);
    int GetArcDirection() const;

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    // Draws up to the end point but not the point itself, then makes it the current position, so
    // chained calls do not paint a joint twice.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* points, int count);
    // Starts from the current position and moves it to the last point; Polyline neither uses nor
    // changes it.
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
    // Needs one starting point and three more per curve, so 4, 7 or 10 points; PolyBezierTo starts
    // at the current position and takes 3, 6 or 9.
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    // The rectangle is read without a test, so it must not be NULL.
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT rect, POINT corner);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    // The start and end points need not lie on the ellipse; they give the directions from its
    // centre where the arc begins and ends.
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Chord(LPCRECT rect, POINT start, POINT end);

    // Filling.
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    // Fills with one colour. As in the original, the colour is left as the
    // background colour of the context.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    // Takes a width and height, unlike Rectangle, which takes the right and bottom edges.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // A one-pixel frame: top and left in one colour, bottom and right in the
    // other.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    // Drawn by XOR, so a second call with the same rectangle removes it.
    void DrawFocusRect(LPCRECT rect);
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon) { return DrawIcon(point.x, point.y, icon); }
    BOOL DrawState(CPoint point, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(CPoint point, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr);
    BOOL DrawState(CPoint point, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
    // The brush has no default here because the HBRUSH form above already has one; with two, a
    // call that leaves the brush out would be ambiguous.
    BOOL DrawState(CPoint point, CSize size, HICON icon, UINT flags, CBrush* brush);

    // Raster operations.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL MaskBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, CBitmap& mask, int xMask,
                 int yMask, DWORD rop);
    // For per-pixel alpha the source colours must already be multiplied by their alpha.
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    BLENDFUNCTION blend);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, UINT transparent);
    // The mode decides whether mesh is read as GRADIENT_RECT or GRADIENT_TRIANGLE entries, whose
    // indices must all be below vertexCount.
    BOOL GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, DWORD mode);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    BOOL SetPixelV(POINT point, COLORREF color) { return SetPixelV(point.x, point.y, color); }

    // Regions and clipping.
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL InvertRgn(CRgn* region);
    BOOL PaintRgn(CRgn* region);
    // NULL removes the clipping region.
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    // Can only shrink the clipping region. To widen it again, save the context first and restore
    // it.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    BOOL RectVisible(LPCRECT rect) const;

    // Paths.
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    // Uses up the path, so a StrokePath after it has nothing to draw; StrokeAndFillPath does both.
    // EndPath must have closed the bracket first.
    BOOL FillPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();
    BOOL SelectClipPath(int mode);

    // Text (8-bit text is UTF-8).
    BOOL TextOut(int x, int y, LPCSTR text, int count);
    // The length is in bytes, not characters: an accented letter that UTF-8 stores in two bytes
    // counts as 2.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx)
    {
        return ExtTextOut(x, y, options, rect, text.GetString(), (UINT)text.GetLength(), dx);
    }
    // A count of -1 means the text is null-terminated. With DT_CALCRECT nothing is drawn and rect
    // is resized to fit the text.
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return DrawText(text.GetString(), text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
    CSize GetOutputTextExtent(LPCSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const
    {
        return GetOutputTextExtent(text.GetString(), text.GetLength());
    }
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRICA metrics) const;
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    int GetTextFace(int count, LPSTR face) const;
    int GetTextFace(CString& face) const;
    // widths needs last - first + 1 entries, so 26 for 'a' to 'z'.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const;
    BOOL GetCharABCWidths(UINT first, UINT last, LPABC widths) const;
    // Call it with a size of 0 and a NULL buffer to learn how many bytes the glyph needs.
    DWORD GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD size, LPVOID buffer,
                          const MAT2* matrix) const;
    DWORD GetKerningPairs(DWORD count, LPKERNINGPAIR pairs) const;

    // Metafiles.
    BOOL PlayMetaFile(HMETAFILE metafile);
    // The picture is scaled to fit bounds, given in logical units.
    BOOL PlayMetaFile(HENHMETAFILE metafile, LPCRECT bounds);
};
