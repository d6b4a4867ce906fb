// CFont and the text members of CDC, over the GDI layer's fonts and text.
#include <afxwin.h>

#include <cstdlib>

// Creates fonts and forwards the text calls of CDC to GDI. The creating methods end in Attach;
// CreatePointFont goes through CreatePointFontIndirect to CreateFontIndirect, with tenths of a
// point turned into a logical height on the way. In CDC, drawing and selecting use m_hDC, while
// measuring uses m_hAttribDC except in the two GetOutput methods. SetTextAlign writes to both
// contexts so that they stay in step.
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCSTR faceName)
{
    if (m_hObject)
        return FALSE;
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* font)
{
    // Tested before the font is created, because Attach refuses a second handle and the new font
    // would be left without an owner.
    if (m_hObject || !font)
        return FALSE;
    return Attach(::CreateFontIndirectA(font));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc)
{
    LOGFONTA lf {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Still tenths of a point here, so 120 means 12 points; CreatePointFontIndirect does the
    // conversion.
    lf.lfHeight = pointSize;
    // The structure starts zeroed and its last byte is never written, so a long name is cut but
    // stays terminated.
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc)
{
    if (!font)
        return FALSE;
    HDC attrib = dc ? dc->m_hAttribDC : nullptr;
    // Without an attribute context, a temporary one compatible with the screen supplies the
    // resolution and is deleted after use.
    HDC own = attrib ? nullptr : ::CreateCompatibleDC(nullptr);
    HDC hdc = attrib ? attrib : own;
    if (!hdc)
        return FALSE;
    // Tenths of a point to device pixels, then into logical units.
    POINT p[2] = { { 0, ::MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), font->lfHeight, 720) }, { 0, 0 } };
    ::DPtoLP(hdc, p, 2);
    if (own)
        ::DeleteDC(own);
    LOGFONTA lf = *font;
    // At 96 pixels per inch, 120 tenths become 120 * 96 / 720 = 16 pixels. Subtracting the
    // converted origin cancels any shift in the mapping, and the negative sign asks GDI for a
    // character height rather than a cell height.
    lf.lfHeight = -std::abs(p[0].y - p[1].y);
    return CreateFontIndirect(&lf);
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font)
        return nullptr;
    // The result wraps the font that was selected before, which the caller needs in order to put
    // it back.
    return CFont::FromHandle(::SelectObject(m_hDC, font->m_hObject));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT));
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count)
{
    return ::TextOutA(m_hDC, x, y, text, count);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx)
{
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format)
{
    return ::DrawTextA(m_hDC, text, count, rect, format);
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const
{
    SIZE size { 0, 0 };
    ::GetTextExtentPoint32A(m_hAttribDC, text, count, &size);
    return CSize(size.cx, size.cy);
}

CSize CDC::GetOutputTextExtent(LPCSTR text, int count) const
{
    SIZE size { 0, 0 };
    ::GetTextExtentPoint32A(m_hDC, text, count, &size);
    return CSize(size.cx, size.cy);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICA metrics) const
{
    return ::GetTextMetricsA(m_hAttribDC, metrics);
}
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRICA metrics) const
{
    return ::GetTextMetricsA(m_hDC, metrics);
}

UINT CDC::SetTextAlign(UINT align)
{
    UINT old = ::SetTextAlign(m_hDC, align);
    // With one shared context a second call would be redundant; the returned value is the old
    // alignment of m_hDC.
    if (m_hAttribDC != m_hDC)
        ::SetTextAlign(m_hAttribDC, align);
    return old;
}

UINT CDC::GetTextAlign() const
{
    return ::GetTextAlign(m_hAttribDC);
}

int CDC::GetTextFace(int count, LPSTR face) const
{
    return ::GetTextFaceA(m_hAttribDC, count, face);
}

int CDC::GetTextFace(CString& face) const
{
    // Zeroed so that face becomes empty if GDI writes nothing.
    char name[LF_FACESIZE] = {};
    int n = ::GetTextFaceA(m_hAttribDC, LF_FACESIZE, name);
    face = name;
    return n;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT widths) const
{
    return ::GetCharWidth32A(m_hAttribDC, first, last, widths);
}

BOOL CDC::GetCharABCWidths(UINT first, UINT last, LPABC widths) const
{
    return ::GetCharABCWidthsA(m_hAttribDC, first, last, widths);
}

DWORD CDC::GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD size, LPVOID buffer,
                           const MAT2* matrix) const
{
    return ::GetGlyphOutlineA(m_hAttribDC, ch, format, metrics, size, buffer, matrix);
}

// A null pairs makes GDI return the number of pairs, so a caller can size its array first.
DWORD CDC::GetKerningPairs(DWORD count, LPKERNINGPAIR pairs) const
{
    return ::GetKerningPairsA(m_hAttribDC, count, pairs);
}
