// System colours and the decorations that the window system and the
// controls share: edges, focus rectangles, frame controls and DrawState.
#include "blt.h"
#include "dc.h"
#include "paint.h"
#include "pixels.h"

#include <algorithm>

using namespace gdi;

namespace {

// The fixed classic palette, by COLOR_* index:
//  0 scroll bar 212,208,200    1 desktop 58,110,165        2 active caption 10,36,106
//  3 inactive caption 128,128,128  4 menu 212,208,200      5 window 255,255,255
//  6 window frame 0,0,0        7 menu text 0,0,0           8 window text 0,0,0
//  9 caption text 255,255,255 10 active border 212,208,200 11 inactive border 212,208,200
// 12 app workspace 128,128,128 13 highlight 10,36,106      14 highlight text 255,255,255
// 15 button face 212,208,200  16 button shadow 128,128,128 17 gray text 128,128,128
// 18 button text 0,0,0        19 inactive caption text 212,208,200
// 20 button highlight 255,255,255 21 3D dark shadow 64,64,64 22 3D light 212,208,200
// 23 info text 0,0,0          24 info background 255,255,225 25 (unused) 181,181,181
// 26 hot light 0,0,128        27 active caption gradient 166,202,240
// 28 inactive caption gradient 192,192,192 29 menu highlight 10,36,106 30 menu bar 212,208,200
constexpr int kColors = 31;
// The position in this array is the COLOR_* value, so entries can't be reordered. The table stays
// constant: SysColors copies it at start-up, and SetSysColors changes the copy.
const COLORREF kClassic[kColors] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200),
};

// Holds the live colours. colors[i] and brushes[i] belong together, so a change to one must reach
// the other, as SetSysColors does.
struct SysColors {
    COLORREF colors[kColors];
    HBRUSH brushes[kColors];
    SysColorHook hook;
    // One brush per colour is made up front, so GetSysColorBrush can hand out the same handle on
    // every call without creating anything.
    SysColors()
    {
        for (int i = 0; i < kColors; ++i) {
            colors[i] = kClassic[i];
            brushes[i] = makeBrush(colors[i]);
        }
    }
    static HBRUSH makeBrush(COLORREF c)
    {
        HBRUSH b = CreateSolidBrush(c);
        lookupObject(b)->stock = true; // never deleted by callers
        return b;
    }
};

SysColors& sys()
{
    // Built on first use and never freed, so the brush handles and the hook outlive static
    // destructors that may still draw.
    static auto* s = new SysColors;
    return *s;
}

COLORREF sysColor(int i)
{
    return GetSysColor(i);
}

void fillColor(HDC dc, const RECT& r, COLORREF c)
{
    // The brush lives only for this call. FillRect leaves out the right and bottom edges, so a
    // rectangle one unit wide paints one column.
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// One border ring: top and left in `tl`, bottom and right in `br`; the
// top-right and bottom-left corner pixels belong to `br`.
void ring(HDC dc, RECT& r, UINT flags, COLORREF tl, COLORREF br)
{
    // With all four sides on 0,0,10,10, the top covers x 0 to 8 and the left y 0 to 8; row 9 and
    // column 9 are then painted whole in `br`. A side that isn't drawn gives its corner back, so
    // the top runs the full width without BF_RIGHT.
    if (flags & BF_TOP)
        fillColor(dc, RECT { r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1 }, tl);
    if (flags & BF_LEFT)
        fillColor(dc, RECT { r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0) }, tl);
    if (flags & BF_BOTTOM)
        fillColor(dc, RECT { r.left, r.bottom - 1, r.right, r.bottom }, br);
    if (flags & BF_RIGHT)
        fillColor(dc, RECT { r.right - 1, r.top, r.right, r.bottom }, br);
    // The rectangle shrinks only on sides that were drawn, so the next ring nests inside this one.
    // After a full ring, 0,0,10,10 becomes 1,1,9,9. This must follow the fills, which use the old
    // edges.
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c)
{
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    // LineTo stops before its end point, so (x1, y1) itself stays unpainted. DrawEdge adds that
    // pixel itself for its diagonal.
    LineTo(dc, x1, y1);
    // The old pen goes back first: a pen deleted while still selected would stay alive until it is
    // released.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A glyph given as rows of characters ('#' ink), centred in `r`.
void glyph(HDC dc, const RECT& r, const char* const* rows, int n, COLORREF ink, int dx = 0, int dy = 0)
{
    // The width comes from the first row alone, so the rows of a glyph must be equally long. `n`
    // must match the number of rows, because nothing here checks it.
    int w = (int)std::strlen(rows[0]);
    // Centring rounds down for positive sums: a 7-wide glyph between 0 and 16 starts at (0 + 16 -
    // 7) / 2 = 4, leaving 4 pixels on its left and 5 on its right.
    int x0 = (r.left + r.right - w) / 2 + dx, y0 = (r.top + r.bottom - n) / 2 + dy;
    for (int y = 0; y < n; ++y)
        for (int x = 0; rows[y][x]; ++x)
            if (rows[y][x] == '#')
                SetPixelV(dc, x0 + x, y0 + y, ink);
}

// Draws a glyph normally, or greyed (shadow colour with a highlight copy one
// pixel down and right) when inactive.
void glyphState(HDC dc, const RECT& r, const char* const* rows, int n, UINT state, COLORREF ink)
{
    // A pushed control moves its mark one pixel right and down, along with the sunken edge.
    int push = (state & DFCS_PUSHED) ? 1 : 0;
    if (state & DFCS_INACTIVE) {
        // The highlight copy goes first, so that the shadow copy covers it where the two overlap
        // and only a bright rim remains.
        glyph(dc, r, rows, n, sysColor(COLOR_BTNHIGHLIGHT), push + 1, push + 1);
        glyph(dc, r, rows, n, sysColor(COLOR_BTNSHADOW), push, push);
    } else {
        glyph(dc, r, rows, n, ink, push, push);
    }
}

// The marks are plain text pictures. Their row counts are repeated by hand at each glyph call, so
// adding or removing a row here means changing the number there as well.
const char* const kCheck[] = { "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...." };
const char* const kBullet[] = { ".##.", "####", "####", ".##." };
const char* const kClose[] = { "##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##" };
// The empty rows on top are part of the picture: they push the bar to the bottom when glyph
// centres the full 7-row height.
const char* const kMin[] = { "......", "......", "......", "......", "......", "######", "######" };
const char* const kMax[]
    = { "#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########" };
const char* const kRestore[]
    = { "..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "#....#..", "######.." };
const char* const kHelp[]
    = { "..####..", ".##..##.", ".....##.", "....##..", "...##...", "........", "...##...", "...##..." };
const char* const kUp[] = { "...#...", "..###..", ".#####.", "#######" };
const char* const kDown[] = { "#######", ".#####.", "..###..", "...#..." };
const char* const kLeft[] = { "...#", "..##", ".###", "####", ".###", "..##", "...#" };
const char* const kRight[] = { "#...", "##..", "###.", "####", "###.", "##..", "#..." };

BOOL drawButton(HDC dc, RECT r, UINT state)
{
    // The low byte names the kind of button; the higher bits are modifiers such as pushed, checked
    // or flat, and are tested one by one.
    UINT kind = state & 0xFF;
    if (kind == DFCS_BUTTONPUSH) {
        UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
        // The flat style replaces the choice above with a single ring instead of two, and only the
        // pushed bit decides its direction.
        if (state & DFCS_FLAT)
            edge = (state & DFCS_PUSHED) ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
        DrawEdge(dc, &r, edge, BF_RECT | BF_MIDDLE | ((state & DFCS_MONO) ? BF_MONO : 0));
        return TRUE;
    }
    // Check boxes and radio buttons are drawn in a square at the left.
    int side = std::min(r.right - r.left, r.bottom - r.top);
    // The square sits at the left and is centred vertically. For a rectangle 0,0,13,20 the side is
    // 13 and the top (20 - 13) / 2 = 3. The bottom is filled in next, as it depends on the top.
    RECT box { r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side, 0 };
    box.bottom = box.top + side;
    bool radio = kind == DFCS_BUTTONRADIO || kind == DFCS_BUTTONRADIOIMAGE || kind == DFCS_BUTTONRADIOMASK;
    COLORREF inside = (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? sysColor(COLOR_BTNFACE) : sysColor(COLOR_WINDOW);
    if (!radio) {
        RECT in = box;
        // BF_ADJUST turns `in` into the well inside the two rings. A 13-pixel box leaves 9 pixels,
        // which holds the 7x7 check mark with a one-pixel margin.
        DrawEdge(dc, &in, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & (DFCS_FLAT | DFCS_MONO)) ? BF_MONO : 0));
        fillColor(dc, in, inside);
        if (state & DFCS_CHECKED) {
            COLORREF ink = (state & DFCS_INACTIVE) ? sysColor(COLOR_GRAYTEXT) : sysColor(COLOR_WINDOWTEXT);
            // This comes after the inactive test and overrides it, so a three-state mark has the
            // shadow colour whether or not the box is enabled.
            if (kind == DFCS_BUTTON3STATE)
                ink = sysColor(COLOR_BTNSHADOW);
            glyph(dc, in, kCheck, 7, ink);
        }
        return TRUE;
    }
    // A radio button: a sunken circle of two rings around a round well.
    auto circle = [&](RECT c, COLORREF pen, COLORREF brush) {
        HPEN p = CreatePen(PS_SOLID, 1, pen);
        HBRUSH b = CreateSolidBrush(brush);
        HGDIOBJ op = SelectObject(dc, p), ob = SelectObject(dc, b);
        Ellipse(dc, c.left, c.top, c.right, c.bottom);
        // Both old objects return to the DC before the temporary pen and brush are deleted, so
        // neither is deleted while selected.
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(p);
        DeleteObject(b);
    };
    // The mask kind is one solid black disc covering the whole circle; pushed, checked and
    // inactive bits have no effect on it.
    if (kind == DFCS_BUTTONRADIOMASK) {
        circle(box, RGB(0, 0, 0), RGB(0, 0, 0));
        return TRUE;
    }
    // The order matters: this filled disc is mostly covered by the second, which is one pixel
    // smaller on each side, leaving the outer ring visible.
    circle(box, sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT));
    RECT in { box.left + 1, box.top + 1, box.right - 1, box.bottom - 1 };
    circle(in, sysColor(COLOR_3DDKSHADOW), inside);
    if (state & DFCS_CHECKED) {
        COLORREF ink = (state & DFCS_INACTIVE) ? sysColor(COLOR_GRAYTEXT) : sysColor(COLOR_WINDOWTEXT);
        glyph(dc, in, kBullet, 4, ink);
    }
    return TRUE;
}

} // namespace

namespace gdi {
void SetSysColorChangeHook(SysColorHook hook)
{
    // The new hook replaces any earlier one. SetSysColors tests it before calling, so an empty
    // hook switches notification off.
    sys().hook = std::move(hook);
}
} // namespace gdi

DWORD GetSysColor(int index)
{
    // An index outside 0 to 30 gives 0, which is also the value of black, so the caller can't tell
    // the two apart. GetSysColorBrush answers null for the same index.
    if (index < 0 || index >= kColors)
        return 0;
    return sys().colors[index];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kColors)
        return nullptr;
    // The caller gets the shared brush, not a copy. Its handle stays the same when SetSysColors
    // changes the colour, so it can be kept.
    return sys().brushes[index];
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values)
{
    // A count of zero is valid even with null arrays: nothing changes, the hook stays quiet and
    // the result is TRUE.
    if (count < 0 || (count && (!elements || !values)))
        return FALSE;
    std::vector<int> changed;
    for (int i = 0; i < count; ++i) {
        int e = elements[i];
        // An unknown index is skipped rather than failing the call, so the valid entries around it
        // still take effect.
        if (e < 0 || e >= kColors)
            continue;
        // Only the three colour bytes are kept; a flag in the top byte of a COLORREF is dropped,
        // so 0x02102030 is stored as 0x102030.
        sys().colors[e] = values[i] & 0xFFFFFF;
        // Existing brush handles keep working: the brush changes colour.
        if (auto* b = lookupAs<BrushObject>(sys().brushes[e], OBJ_BRUSH))
            b->color = values[i] & 0xFFFFFF;
        // An index listed twice is reported twice, and its later value is the one that stays.
        changed.push_back(e);
    }
    // The hook runs once, after the loop, so code that reads colours from inside it sees the
    // complete new set. It isn't called when no listed index was valid.
    if (sys().hook && !changed.empty())
        sys().hook(changed);
    return TRUE;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (!lookupDC(dc) || !rect)
        return FALSE;
    // Work happens on a copy that each ring shrinks. The caller's rectangle changes only at the
    // end, and only with BF_ADJUST.
    RECT r = *rect;
    if (flags & BF_DIAGONAL) {
        // A diagonal edge: one line in the outer colour from one corner to
        // the opposite, as the end flags say.
        COLORREF c = (edge & BDR_RAISEDOUTER) ? sysColor(COLOR_3DDKSHADOW) : sysColor(COLOR_BTNHIGHLIGHT);
        // The line starts opposite the corner that the flags name and runs to it. BF_TOP with
        // BF_RIGHT on 0,0,10,10 goes from (0, 9) to (9, 0).
        int x0 = (flags & BF_LEFT) && !(flags & BF_RIGHT) ? r.right - 1 : r.left;
        int x1 = x0 == r.left ? r.right - 1 : r.left;
        int y0 = (flags & BF_TOP) ? r.bottom - 1 : r.top;
        int y1 = y0 == r.top ? r.bottom - 1 : r.top;
        line(dc, x0, y0, x1, y1, c);
        // The line stops one pixel short of its end, so the corner is set separately.
        SetPixelV(dc, x1, y1, c);
        return TRUE;
    }
    COLORREF light = sysColor(COLOR_3DLIGHT), hi = sysColor(COLOR_BTNHIGHLIGHT), shadow = sysColor(COLOR_BTNSHADOW),
             dark = sysColor(COLOR_3DDKSHADOW), face = sysColor(COLOR_BTNFACE);
    bool soft = flags & BF_SOFT;
    UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    // Mono is tested before flat and wins when both are given. These two styles draw a ring for
    // any outer or inner bit, raised or sunken alike.
    if (flags & BF_MONO) {
        if (outer)
            ring(dc, r, flags, sysColor(COLOR_WINDOWFRAME), sysColor(COLOR_WINDOWFRAME));
        if (inner)
            ring(dc, r, flags, sysColor(COLOR_WINDOW), sysColor(COLOR_WINDOW));
    } else if (flags & BF_FLAT) {
        if (outer)
            ring(dc, r, flags, shadow, shadow);
        if (inner)
            ring(dc, r, flags, face, face);
    } else {
        // Here the bits are compared exactly, so an outer part with both raised and sunken set
        // draws no outer ring. EDGE_RAISED gives light and dark outside, highlight and shadow
        // inside; BF_SOFT swaps the two top-left colours.
        if (outer == BDR_RAISEDOUTER)
            ring(dc, r, flags, soft ? hi : light, dark);
        else if (outer == BDR_SUNKENOUTER)
            ring(dc, r, flags, soft ? dark : shadow, hi);
        if (inner == BDR_RAISEDINNER)
            ring(dc, r, flags, soft ? light : hi, shadow);
        else if (inner == BDR_SUNKENINNER)
            ring(dc, r, flags, soft ? shadow : dark, light);
    }
    // The middle comes after the rings because `r` has by now shrunk to what they left over.
    if (flags & BF_MIDDLE)
        fillColor(dc, r, (flags & (BF_MONO | BF_FLAT)) ? sysColor(COLOR_WINDOW) : face);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !rect || !makeTarget(dc, t))
        return FALSE;
    // The corners come back in order, so a rectangle given right to left still gets a frame. An
    // empty one draws nothing and counts as success.
    RECT r = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    if (r.left >= r.right || r.top >= r.bottom)
        return TRUE;
    // Every other pixel of the one-pixel frame is inverted (XOR), so that a
    // second call removes it again.
    Paint none;
    auto dot = [&](int x, int y) {
        // The pattern depends on the pixel's position, not on the rectangle's corner: row 0
        // inverts x 0, 2, 4 and row 1 inverts x 1, 3, 5. A repeated call with the same rectangle
        // therefore hits the same pixels.
        if (((x + y) & 1) == 0)
            fillSpan(t, y, x, x + 1, none, 0x55);
    };
    // Limiting the loops to the clip bounds keeps a huge, mostly hidden rectangle from costing a
    // step for every pixel of its frame.
    RECT c = clipBounds(t);
    for (int x = std::max(r.left, c.left); x < std::min(r.right, c.right); ++x) {
        dot(x, r.top);
        // In a frame one pixel high, top and bottom are the same row. Inverting it twice would
        // cancel the dots, hence the test; the side columns have the same one.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    // The columns leave out the first and last row, because the horizontal pass has already
    // inverted the corners and a second inversion would undo them.
    for (int y = std::max(r.top + 1, c.top); y < std::min(r.bottom - 1, c.bottom); ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state)
{
    if (!lookupDC(dc) || !rect)
        return FALSE;
    // A copy is used throughout, so the caller's rectangle keeps its values even though it is
    // passed by pointer.
    RECT r = *rect;
    switch (type) {
    case DFC_BUTTON:
        return drawButton(dc, r, state);
    case DFC_CAPTION:
    case DFC_SCROLL: {
        if (type == DFC_SCROLL && (state & 0xFF) == DFCS_SCROLLSIZEGRIP) {
            // Three pairs of diagonal lines in the bottom-right corner.
            for (int k = 0; k < 3; ++k) {
                // The pairs lie 4 pixels apart. With right and bottom at 16, the shadow lines
                // start at (15, 14), (15, 10) and (15, 6), each with its highlight one pixel
                // further from the corner.
                int off = 4 * k + 1;
                line(dc, r.right - 1, r.bottom - 1 - off - 1, r.right - 1 - off - 1, r.bottom - 1,
                     sysColor(COLOR_BTNHIGHLIGHT));
                line(dc, r.right - 1, r.bottom - 1 - off, r.right - 1 - off, r.bottom - 1, sysColor(COLOR_BTNSHADOW));
            }
            return TRUE;
        }
        UINT edge = (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED;
        if (state & DFCS_FLAT)
            edge = (state & DFCS_PUSHED) ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
        RECT in = r;
        // The button is painted before the kind is looked up, and BF_ADJUST leaves `in` as the
        // area inside the edge, where the glyph is centred. An unknown kind returns FALSE with the
        // blank button already on the DC.
        DrawEdge(dc, &in, edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
        const char* const* rows = nullptr;
        int n = 0;
        UINT kind = state & 0xFF;
        if (type == DFC_CAPTION) {
            switch (kind) {
            case DFCS_CAPTIONCLOSE:
                rows = kClose, n = 7;
                break;
            case DFCS_CAPTIONMIN:
                rows = kMin, n = 7;
                break;
            case DFCS_CAPTIONMAX:
                rows = kMax, n = 8;
                break;
            case DFCS_CAPTIONRESTORE:
                rows = kRestore, n = 9;
                break;
            case DFCS_CAPTIONHELP:
                rows = kHelp, n = 8;
                break;
            default:
                return FALSE;
            }
        } else {
            switch (kind) {
            case DFCS_SCROLLUP:
                rows = kUp, n = 4;
                break;
            case DFCS_SCROLLDOWN:
            // The combo box button has no picture of its own and shares the down arrow.
            case DFCS_SCROLLCOMBOBOX:
                rows = kDown, n = 4;
                break;
            case DFCS_SCROLLLEFT:
                rows = kLeft, n = 7;
                break;
            case DFCS_SCROLLRIGHT:
                rows = kRight, n = 7;
                break;
            default:
                return FALSE;
            }
        }
        glyphState(dc, in, rows, n, state, sysColor(COLOR_BTNTEXT));
        return TRUE;
    }
    case DFC_MENU: {
        // Menu marks are black on white, for use as masks.
        fillColor(dc, r, RGB(255, 255, 255));
        switch (state & 0xFF) {
        case DFCS_MENUCHECK:
            glyph(dc, r, kCheck, 7, RGB(0, 0, 0));
            return TRUE;
        case DFCS_MENUBULLET:
            glyph(dc, r, kBullet, 4, RGB(0, 0, 0));
            return TRUE;
        case DFCS_MENUARROW:
        case DFCS_MENUARROWRIGHT:
            glyph(dc, r, kRight, 7, RGB(0, 0, 0));
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

namespace {

// Paints the image described by DrawState's arguments at (x, y) of `dc`.
bool paintStateImage(HDC dc, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy, UINT kind)
{
    // This returns whether the image was painted. DrawStateA uses it for the real target and for
    // the off-screen copy that becomes the mask.
    switch (kind) {
    case DST_BITMAP: {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, (HBITMAP)data);
        // A null `old` means the bitmap couldn't be selected, for instance because another DC
        // holds it; the copy is then skipped and the result is false.
        bool ok = old && BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return ok;
    }
    case DST_ICON:
        return DrawIconEx(dc, x, y, (HICON)data, cx, cy, 0, nullptr, DI_NORMAL);
    case DST_COMPLEX:
        if (!proc)
            return false;
        // The callback draws from (0, 0), so the origin moves to the image's place. That changes
        // the DC, which is why the normal state wraps this call in SaveDC and RestoreDC.
        SetViewportOrgEx(dc, x, y, nullptr);
        return proc(dc, data, wData, cx, cy);
    default:
        return false; // text goes through the font layer
    }
}

} // namespace

BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
                UINT flags)
{
    if (!lookupDC(dc))
        return FALSE;
    UINT kind = flags & 0x000F;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT)
        return FALSE;
    // Only a missing dimension is taken from the bitmap: with cx 0 and cy 10, a 32x32 bitmap is
    // drawn 32 wide and 10 high.
    if ((cx == 0 || cy == 0) && kind == DST_BITMAP) {
        BITMAP bm {};
        if (!GetObject((HBITMAP)data, sizeof(bm), &bm))
            return FALSE;
        cx = cx ? cx : bm.bmWidth;
        cy = cy ? cy : bm.bmHeight;
    }
    if ((cx == 0 || cy == 0) && kind == DST_ICON) {
        ICONINFO ii {};
        if (!GetIconInfo((HICON)data, &ii))
            return FALSE;
        BITMAP bm {};
        GetObject(ii.hbmMask, sizeof(bm), &bm);
        cx = cx ? cx : bm.bmWidth;
        // An icon without a colour bitmap stacks its two masks in one bitmap of double height, so
        // a 32x64 mask means a 32x32 icon.
        cy = cy ? cy : (ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
        // GetIconInfo hands over its own copies of the bitmaps, so they must be deleted here or
        // each call would leak them.
        DeleteObject(ii.hbmMask);
        if (ii.hbmColor)
            DeleteObject(ii.hbmColor);
    }
    // A callback image can't be measured, so it needs both sizes from the caller; zero is refused
    // here.
    if (cx <= 0 || cy <= 0)
        return FALSE;
    if (!(flags & (DSS_DISABLED | DSS_MONO | DSS_UNION))) {
        if (kind == DST_COMPLEX) {
            int saved = SaveDC(dc);
            bool ok = paintStateImage(dc, proc, data, wData, x, y, cx, cy, kind);
            RestoreDC(dc, saved);
            return ok;
        }
        return paintStateImage(dc, proc, data, wData, x, y, cx, cy, kind);
    }
    // Other states start from a monochrome ink mask of the image: the image
    // is drawn on white, and every pixel that is not white is ink (0).
    HDC colour = CreateCompatibleDC(dc);
    HBITMAP cbm = CreateBitmap(cx, cy, 1, 32, nullptr);
    HGDIOBJ oc = SelectObject(colour, cbm);
    // New bitmaps start as zeros, which is black. Without this fill, the untouched background
    // would count as ink too.
    PatBlt(colour, 0, 0, cx, cy, WHITENESS);
    paintStateImage(colour, proc, data, wData, 0, 0, cx, cy, kind);
    HDC mono = CreateCompatibleDC(dc);
    HBITMAP mbm = CreateBitmap(cx, cy, 1, 1, nullptr);
    HGDIOBJ om = SelectObject(mono, mbm);
    // A colour-to-monochrome copy turns pixels of the source's background colour into 1 and others
    // into 0, so white must be the background colour before the BitBlt.
    SetBkColor(colour, RGB(255, 255, 255));
    BitBlt(mono, 0, 0, cx, cy, colour, 0, 0, SRCCOPY);

    // A monochrome source is expanded through the target's text and background colours. Black and
    // white make the mask bits all zeros or all ones, as the raster operation in `stamp` needs.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBk = SetBkColor(dc, RGB(255, 255, 255));
    auto stamp = [&](int dx, int dy, HBRUSH b) {
        HGDIOBJ ob = SelectObject(dc, b);
        // Pattern where the mask is 0 (ink), destination where it is 1.
        BitBlt(dc, x + dx, y + dy, cx, cy, mono, 0, 0, 0x00B8074A);
        SelectObject(dc, ob);
    };
    // The states are tested in this order, so disabled wins over mono, and mono over union.
    if (flags & DSS_DISABLED) {
        // The highlight goes down first, offset by one pixel, and the shadow then covers most of
        // it, giving the engraved look that glyphState also draws.
        stamp(1, 1, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        stamp(0, 0, GetSysColorBrush(COLOR_BTNSHADOW));
    } else if (flags & DSS_MONO) {
        stamp(0, 0, brush ? brush : (HBRUSH)GetStockObject(BLACK_BRUSH));
    } else {
        // DSS_UNION: the image dithered with the highlight colour.
        HBITMAP pat = CreateBitmap(2, 2, 1, 1, nullptr);
        BYTE rows[4] = { 0x40, 0, 0x80, 0 };
        SetBitmapBits(pat, 4, rows);
        HBRUSH dither = CreatePatternBrush(pat);
        paintStateImage(dc, proc, data, wData, x, y, cx, cy, kind);
        SetTextColor(dc, sysColor(COLOR_HIGHLIGHT));
        stamp(0, 0, dither);
        DeleteObject(dither);
        DeleteObject(pat);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    // Each memory DC gets its first bitmap back before the temporary one is deleted, so that none
    // is deleted while selected.
    SelectObject(mono, om);
    DeleteObject(mbm);
    DeleteDC(mono);
    SelectObject(colour, oc);
    DeleteObject(cbm);
    DeleteDC(colour);
    return TRUE;
}
