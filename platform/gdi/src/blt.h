// Block transfers: the one routine behind BitBlt, StretchBlt, PatBlt,
// MaskBlt, StretchDIBits, SetDIBitsToDevice and icon drawing. It maps
// destination pixels to source pixels, converts the source to the
// destination's format (with GDI's monochrome rules), and combines pattern,
// source and destination through a ternary raster operation.
#pragma once

#include "dc.h"
#include "paint.h"

namespace gdi {

struct Blit {
    // Destination rectangle in device pixels; a negative size mirrors.
    int x = 0, y = 0, w = 0, h = 0;
    // Source rectangle in source surface pixels; null source for PatBlt.
    const Surface* src = nullptr;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    // The source DC's background colour: a colour source pixel equal to it
    // becomes 1 on a monochrome destination.
    COLORREF srcBk = RGB(255, 255, 255);
    // A monochrome source is mapped through its own colour table instead of
    // the destination's text and background colours (DIB sources).
    bool srcOwnColors = false;
    DWORD rop = SRCCOPY;
    // MaskBlt: where the mask bit is 1 the foreground operation applies,
    // else the background one (high byte of `rop`).
    const Surface* mask = nullptr;
    int mx = 0, my = 0;
    int stretchMode = 0; // 0: the DC's
};

bool blit(Target& t, const Blit& b);

// Source index maps for one axis: for destination index i of `destCount`,
// the source indices [startAt(i), endAt(i)) (nearest or the covered range).
// Only destination indices [first, first + count) are mapped: the visible
// ones.
struct AxisMap {
    int first = 0;
    std::vector<int> start, end;
    int startAt(int i) const { return start[i - first]; }
    int endAt(int i) const { return end[i - first]; }
};
AxisMap mapAxis(int destCount, int first, int count, int srcOrigin, int srcCount, bool mirror, bool covering);

// The part of `dest` (surface pixels) inside the target's clip, as a
// bounding box; empty when none of it shows.
RECT visiblePart(const Target& t, const RECT& dest);

// Converts pixel values from one surface's format to another's.
class Converter {
public:
    Converter(const Surface& from, const Surface& to, COLORREF text, COLORREF back, COLORREF srcBk, bool ownColors);
    bool identity() const { return m_identity; }
    uint32_t operator()(uint32_t v)
    {
        if (m_identity)
            return v;
        if (m_have && v == m_lastIn)
            return m_lastOut;
        m_have = true;
        m_lastIn = v;
        m_lastOut = convert(v);
        return m_lastOut;
    }

private:
    uint32_t convert(uint32_t v) const;
    const Surface& m_from;
    const Surface& m_to;
    enum class Mode { Colour, MonoToColour, ColourToMono } m_mode = Mode::Colour;
    uint32_t m_zero = 0, m_one = 0;
    COLORREF m_srcBk = 0;
    bool m_identity = false;
    bool m_have = false;
    uint32_t m_lastIn = 0, m_lastOut = 0;
};

bool sameFormat(const Surface& a, const Surface& b);

// The surface of the bitmap selected into a source DC and its device origin.
bool sourceOf(HDC dc, Surface& surface, POINT& origin, DC*& out);

} // namespace gdi
