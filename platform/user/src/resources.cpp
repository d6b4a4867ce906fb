// Bitmaps and icons for LoadBitmapA and LoadIconA: a module's own resources,
// or the system's pictures (the OEM bitmaps and the standard icons), which
// are drawn by our code in the classic look.
#include "frame.h"

#include <gdi/font.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace lintavo::user {

namespace {

// A device bitmap of the given size and depth, drawn by `draw` on a memory
// DC (the system colours are those of the moment).
template <typename Draw>
HBITMAP Picture(int width, int height, int depth, Draw draw)
{
    HBITMAP bitmap = CreateBitmap(width, height, 1, UINT(depth), nullptr);
    if (!bitmap)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all { 0, 0, width, height };
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// A row of frame controls, one per state, side by side.
HBITMAP FrameControls(int width, int height, UINT type, std::initializer_list<UINT> states)
{
    return Picture(width * int(states.size()), height, 32, [&](HDC dc) {
        int x = 0;
        for (UINT state : states) {
            RECT cell { x, 0, x + width, height };
            DrawFrameControl(dc, &cell, type, state);
            x += width;
        }
    });
}

HBITMAP OemBitmap(WORD id)
{
    int scroll = GetSystemMetrics(SM_CXVSCROLL);
    int check = GetSystemMetrics(SM_CXMENUCHECK);
    int button_width = GetSystemMetrics(SM_CXSIZE) - 2;
    int button_height = GetSystemMetrics(SM_CYSIZE) - 4;
    struct Arrow {
        WORD id;
        UINT kind;
        UINT state;
    };
    static constexpr Arrow kArrows[] = {
        { OBM_UPARROW, DFCS_SCROLLUP, 0 },
        { OBM_DNARROW, DFCS_SCROLLDOWN, 0 },
        { OBM_RGARROW, DFCS_SCROLLRIGHT, 0 },
        { OBM_LFARROW, DFCS_SCROLLLEFT, 0 },
        { OBM_UPARROWD, DFCS_SCROLLUP, DFCS_PUSHED },
        { OBM_DNARROWD, DFCS_SCROLLDOWN, DFCS_PUSHED },
        { OBM_RGARROWD, DFCS_SCROLLRIGHT, DFCS_PUSHED },
        { OBM_LFARROWD, DFCS_SCROLLLEFT, DFCS_PUSHED },
        { OBM_UPARROWI, DFCS_SCROLLUP, DFCS_INACTIVE },
        { OBM_DNARROWI, DFCS_SCROLLDOWN, DFCS_INACTIVE },
        { OBM_RGARROWI, DFCS_SCROLLRIGHT, DFCS_INACTIVE },
        { OBM_LFARROWI, DFCS_SCROLLLEFT, DFCS_INACTIVE },
        { OBM_COMBO, DFCS_SCROLLCOMBOBOX, 0 },
    };
    for (const Arrow& a : kArrows)
        if (a.id == id)
            return FrameControls(scroll, scroll, DFC_SCROLL, { a.kind | a.state });
    static constexpr Arrow kCaption[] = {
        { OBM_CLOSE, DFCS_CAPTIONCLOSE, 0 },
        { OBM_REDUCE, DFCS_CAPTIONMIN, 0 },
        { OBM_ZOOM, DFCS_CAPTIONMAX, 0 },
        { OBM_RESTORE, DFCS_CAPTIONRESTORE, 0 },
        { OBM_REDUCED, DFCS_CAPTIONMIN, DFCS_PUSHED },
        { OBM_ZOOMD, DFCS_CAPTIONMAX, DFCS_PUSHED },
        { OBM_RESTORED, DFCS_CAPTIONRESTORE, DFCS_PUSHED },
    };
    for (const Arrow& a : kCaption)
        if (a.id == id)
            return FrameControls(button_width, button_height, DFC_CAPTION, { a.kind | a.state });
    switch (id) {
    case OBM_CHECK:
        // Black on white, so that a copy onto a colour DC takes its text
        // and background colours.
        return Picture(check, check, 1, [&](HDC dc) {
            RECT r { 0, 0, check, check };
            DrawFrameControl(dc, &r, DFC_MENU, DFCS_MENUCHECK);
        });
    case OBM_MNARROW:
        return Picture(check, check, 1, [&](HDC dc) {
            RECT r { 0, 0, check, check };
            DrawFrameControl(dc, &r, DFC_MENU, DFCS_MENUARROW);
        });
    case OBM_CHECKBOXES: {
        // Four columns (clear, checked, pressed, pressed and checked) of
        // check boxes, radio buttons and three-state boxes.
        const int side = 13;
        return Picture(side * 4, side * 3, 32, [&](HDC dc) {
            const UINT kinds[] = { DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE };
            const UINT states[] = { 0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED };
            RECT all { 0, 0, side * 4, side * 3 };
            FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column) {
                    RECT cell { column * side, row * side, (column + 1) * side, (row + 1) * side };
                    DrawFrameControl(dc, &cell, DFC_BUTTON, kinds[row] | states[column]);
                }
        });
    }
    case OBM_SIZE:
    case OBM_BTSIZE:
        return FrameControls(scroll, scroll, DFC_SCROLL, { DFCS_SCROLLSIZEGRIP });
    }
    return nullptr;
}

// ---- the standard icons ----

struct Ink {
    COLORREF pen;
    COLORREF brush;
};

// Draws a filled shape into the colour picture and the same shape into the
// mask (black where the icon is opaque).
struct IconCanvas {
    HDC colour;
    HDC mask;
    template <typename Shape>
    void Fill(Ink ink, Shape shape)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, ink.pen);
        HBRUSH brush = CreateSolidBrush(ink.brush);
        HGDIOBJ old_pen = SelectObject(colour, pen);
        HGDIOBJ old_brush = SelectObject(colour, brush);
        shape(colour);
        SelectObject(colour, old_pen);
        SelectObject(colour, old_brush);
        DeleteObject(pen);
        DeleteObject(brush);
        SelectObject(mask, GetStockObject(BLACK_PEN));
        SelectObject(mask, GetStockObject(BLACK_BRUSH));
        shape(mask);
    }
    // A bold character centred on (x, y), inside a shape already filled.
    void Letter(const char* text, int height, int x, int y, COLORREF ink)
    {
        LOGFONTA lf {};
        lf.lfHeight = -height;
        lf.lfWeight = FW_BOLD;
        lstrcpynA(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(colour, font);
        SetBkMode(colour, TRANSPARENT);
        SetTextColor(colour, ink);
        SetTextAlign(colour, TA_CENTER | TA_BASELINE);
        TextOutA(colour, x, y, text, int(std::strlen(text)));
        SelectObject(colour, old);
        DeleteObject(font);
    }
};

// A speech bubble, the ground of the question and information icons.
void Bubble(HDC dc)
{
    Ellipse(dc, 1, 1, 31, 27);
    const POINT tail[] = { { 8, 22 }, { 6, 31 }, { 15, 25 } };
    Polygon(dc, tail, 3);
}

HICON StandardIcon(WORD id)
{
    const int size = GetSystemMetrics(SM_CXICON);
    HBITMAP colour = CreateBitmap(size, size, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    HDC colour_dc = CreateCompatibleDC(nullptr);
    HDC mask_dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old_colour = SelectObject(colour_dc, colour);
    HGDIOBJ old_mask = SelectObject(mask_dc, mask);
    PatBlt(colour_dc, 0, 0, size, size, BLACKNESS); // black where the mask lets the screen through
    PatBlt(mask_dc, 0, 0, size, size, WHITENESS);
    IconCanvas c { colour_dc, mask_dc };
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    bool known = true;
    switch (id) {
    case 32512: // application: a small window with a caption
    case 32517:
        c.Fill({ black, white }, [](HDC dc) { Rectangle(dc, 2, 4, 30, 28); });
        c.Fill({ RGB(0, 0, 128), RGB(0, 0, 128) }, [](HDC dc) { Rectangle(dc, 3, 5, 29, 10); });
        break;
    case 32513: // hand: a white cross on a red disc
        c.Fill({ RGB(128, 0, 0), RGB(255, 0, 0) }, [](HDC dc) { Ellipse(dc, 1, 1, 31, 31); });
        c.Fill({ white, white }, [](HDC dc) {
            const POINT cross[] = { { 9, 11 },  { 11, 9 },  { 16, 14 }, { 21, 9 },  { 23, 11 }, { 18, 16 },
                                    { 23, 21 }, { 21, 23 }, { 16, 18 }, { 11, 23 }, { 9, 21 },  { 14, 16 } };
            Polygon(dc, cross, 12);
        });
        break;
    case 32514: // question: a blue question mark on a white bubble
        c.Fill({ black, white }, Bubble);
        c.Letter("?", 22, 16, 22, RGB(0, 0, 255));
        break;
    case 32515: // exclamation: a black mark on a yellow triangle
        c.Fill({ black, RGB(255, 255, 0) }, [](HDC dc) {
            const POINT triangle[] = { { 16, 1 }, { 31, 29 }, { 1, 29 } };
            Polygon(dc, triangle, 3);
        });
        c.Letter("!", 20, 16, 27, black);
        break;
    case 32516: // asterisk: a blue "i" on a white bubble
        c.Fill({ black, white }, Bubble);
        c.Letter("i", 22, 16, 22, RGB(0, 0, 255));
        break;
    default:
        known = false;
    }
    SelectObject(colour_dc, old_colour);
    SelectObject(mask_dc, old_mask);
    DeleteDC(colour_dc);
    DeleteDC(mask_dc);
    HICON icon = nullptr;
    if (known) {
        ICONINFO info { TRUE, 0, 0, mask, colour };
        icon = CreateIconIndirect(&info);
    }
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

// A copy of one of an icon's bitmaps at another size.
HBITMAP Scaled(HBITMAP from, int size, int depth)
{
    BITMAP info {};
    if (!from || !GetObjectA(from, sizeof info, &info))
        return nullptr;
    HBITMAP to = CreateBitmap(size, size, 1, UINT(depth), nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old_source = SelectObject(source, from);
    HGDIOBJ old_target = SelectObject(target, to);
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, size, size, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(source, old_source);
    SelectObject(target, old_target);
    DeleteDC(source);
    DeleteDC(target);
    return to;
}

// The icon at the standard icon size; a module's icon of another size is
// stretched to it (and the original let go).
HICON AtStandardSize(HICON icon)
{
    int size = GetSystemMetrics(SM_CXICON);
    ICONINFO parts {};
    if (!icon || !GetIconInfo(icon, &parts))
        return icon;
    BITMAP mask {};
    GetObjectA(parts.hbmMask, sizeof mask, &mask);
    HICON result = icon;
    // An icon without colour keeps its image below the mask, twice as high.
    if (parts.hbmColor && mask.bmWidth != size) {
        HBITMAP colour = Scaled(parts.hbmColor, size, 32);
        HBITMAP scaled_mask = Scaled(parts.hbmMask, size, 1);
        ICONINFO made { TRUE, 0, 0, scaled_mask, colour };
        if (HICON stretched = colour && scaled_mask ? CreateIconIndirect(&made) : nullptr) {
            DestroyIcon(icon);
            result = stretched;
        }
        DeleteObject(colour);
        DeleteObject(scaled_mask);
    }
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    return result;
}

// Icons are made once for each module and name, as every caller of
// LoadIconA shares them.
HICON SharedIcon(HINSTANCE instance, LPCSTR name)
{
    static std::mutex lock;
    static auto* icons = new std::map<std::pair<HINSTANCE, std::string>, HICON>;
    std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(LOWORD(reinterpret_cast<uintptr_t>(name))) : name;
    std::lock_guard<std::mutex> guard(lock);
    auto found = icons->find({ instance, key });
    if (found != icons->end())
        return found->second;
    HICON icon = nullptr;
    if (instance)
        icon = AtStandardSize(reinterpret_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    else if (IS_INTRESOURCE(name))
        icon = StandardIcon(LOWORD(reinterpret_cast<uintptr_t>(name)));
    if (icon)
        (*icons)[{ instance, key }] = icon;
    return icon;
}

} // namespace

} // namespace lintavo::user

using namespace lintavo::user;

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = nullptr;
    if (instance)
        bitmap = reinterpret_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
    else if (IS_INTRESOURCE(name))
        bitmap = OemBitmap(LOWORD(reinterpret_cast<uintptr_t>(name)));
    if (!bitmap)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return bitmap;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HICON icon = SharedIcon(instance, name);
    if (!icon)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return icon;
}
