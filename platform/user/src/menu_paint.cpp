// Laying out and painting menu items: pop-up items in columns and the
// items of a menu bar in rows. Plain items are drawn in the menu font with
// the check column on the left, the accelerator text right-aligned and the
// sub-menu arrow on the right; owner-drawn items are measured once through
// WM_MEASUREITEM and drawn by their owner through WM_DRAWITEM.
#include "menu.h"

#include "frame.h"

#include <algorithm>

namespace lintavo::user {

namespace {

// The frame round a pop-up, and the space an item keeps on either side of
// its text: the check column on the left, the arrow column on the right.
constexpr int kPopupBorder = 3;
// Left free between the check column and the text, and again at the right edge beside the sub-menu
// arrow.
constexpr int kTextGap = 4;
// Added to the widest accelerator only, so a pop-up without accelerators is not widened by it.
constexpr int kAccelGap = 16;
constexpr int kSeparatorHeight = 9;
constexpr int kBarItemPadding = 6;

int CheckWidth()
{
    return GetSystemMetrics(SM_CXMENUCHECK);
}
int CheckColumn()
{
    // Counts the border as well, although item rectangles already start inside it. LayoutPopup
    // uses the full value for widths, and DrawPlainItem takes the border off again to find the
    // text's left edge.
    return kPopupBorder + CheckWidth() + kTextGap;
}
int ArrowColumn()
{
    return CheckWidth() + kTextGap;
}

// An item as the painter needs it, copied out of the table.
struct ItemLook {
    MenuItem item;
    bool selected { false };
    bool bar { false };
};

// The lock is held only while copying, so the caller can draw and send messages without it.
// Nothing comes back when the menu is gone or the index is past its end.
std::optional<MenuItem> CopyItem(HMENU handle, size_t index)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenuQuiet(handle);
    if (!menu || index >= menu->items.size())
        return std::nullopt;
    return menu->items[index];
}

// A menu that no longer exists gives the same empty list as a menu without items, so callers need
// no separate check.
std::vector<MenuItem> CopyItems(HMENU handle)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenuQuiet(handle);
    return menu ? menu->items : std::vector<MenuItem> {};
}

// The text before the tab and the accelerator text after it.
std::pair<std::string, std::string> SplitText(const std::string& text)
{
    // Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O", and a later tab stays
    // in the second part. Without a tab the accelerator is empty.
    size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return { text, {} };
    return { text.substr(0, tab), text.substr(tab + 1) };
}

// Measures with the font selected in `dc`, so the layout functions select the menu font before
// calling. DT_CALCRECT draws nothing, and empty text measures 0 by 0.
SIZE TextExtent(HDC dc, const std::string& text)
{
    RECT r { 0, 0, 0, 0 };
    if (!text.empty())
        DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return { r.right - r.left, r.bottom - r.top };
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info {};
    // A null or unreadable bitmap counts as 0 by 0: it adds no width in the layout, and
    // DrawBitmapCentered skips it.
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return { 0, 0 };
    return { info.bmWidth, info.bmHeight };
}

// WM_MEASUREITEM for an owner-drawn item not measured yet; the answer is
// kept with the item, so that each item is measured once.
SIZE OwnerSize(HMENU handle, size_t index, const MenuItem& item, HWND owner)
{
    // `item` is the caller's copy, so the flag and size tested here are those that were in the
    // table when the copy was made.
    if (item.measured)
        return item.owner_size;
    MEASUREITEMSTRUCT measure {};
    measure.CtlType = ODT_MENU;
    measure.itemID = item.id;
    // The height is filled in beforehand, so an owner that leaves the structure alone gets an item
    // of normal menu height and zero width.
    measure.itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
    measure.itemData = item.data;
    SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    SIZE size { LONG(measure.itemWidth), LONG(measure.itemHeight) };
    // The lock is taken only after the message has returned, since the owner's handler runs in
    // between and may change or destroy the menu. That is why the menu is looked up afresh and the
    // index checked again. The size is returned even if there is no longer an item to keep it in.
    Guard guard(TreeLock());
    if (Menu* menu = FindMenuQuiet(handle); menu && index < menu->items.size()) {
        menu->items[index].measured = true;
        menu->items[index].owner_size = size;
    }
    return size;
}

// Draws a black-on-white mark (DrawFrameControl's DFC_MENU marks) in the
// colour of `color` into `place`.
void DrawMark(HDC dc, const RECT& place, UINT kind, COLORREF color)
{
    int w = place.right - place.left, h = place.bottom - place.top;
    if (w <= 0 || h <= 0)
        return;
    // The mark is drawn into a memory bitmap first because DrawFrameControl picks its own colours;
    // the bitmap then serves as a mask for the wanted one.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ old_bitmap = SelectObject(mem, mask);
    RECT r { 0, 0, w, h };
    DrawFrameControl(mem, &r, DFC_MENU, kind);
    HBRUSH brush = CreateSolidBrush(color);
    // The brush is P in the raster operation below. A white mask pixel (all ones) gives (D ^ P) ^
    // P = D, and a black one gives 0 ^ P = P.
    HGDIOBJ old_brush = SelectObject(dc, brush);
    // Where the mask is white the destination stays, where it is black the
    // brush shows: ((D ^ P) & S) ^ P.
    BitBlt(dc, place.left, place.top, w, h, mem, 0, 0, 0x00B8074A);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
    // The bitmap has to be out of the memory DC before it can be deleted, and the brush likewise
    // out of `dc` above.
    SelectObject(mem, old_bitmap);
    DeleteObject(mask);
    DeleteDC(mem);
}

void DrawBitmapCentered(HDC dc, HBITMAP bitmap, const RECT& box)
{
    SIZE size = BitmapSize(bitmap);
    if (!size.cx || !size.cy)
        return;
    // A bitmap larger than the box is cut, not scaled, and keeps its top left part. In a box 13
    // wide, a bitmap 20 wide is drawn 13 wide at offset 0; one 9 wide is drawn whole at offset 2.
    int w = std::min<int>(size.cx, box.right - box.left), h = std::min<int>(size.cy, box.bottom - box.top);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(dc, box.left + (box.right - box.left - w) / 2, box.top + (box.bottom - box.top - h) / 2, w, h, mem, 0, 0,
           SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void DrawMenuText(HDC dc, const std::string& text, RECT area, UINT format, bool disabled, bool selected, COLORREF color)
{
    if (text.empty())
        return;
    // The light copy goes first so that the grey text lies over it. This relies on the transparent
    // background mode DrawPlainItem sets; an opaque second pass would wipe out the light edge. On
    // the selection bar, disabled text is plain grey without the embossing.
    if (disabled && !selected) {
        // Greyed text is embossed: a light copy one pixel down and right.
        RECT light = area;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextA(dc, text.c_str(), int(text.size()), &light, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : color);
    }
    DrawTextA(dc, text.c_str(), int(text.size()), &area, format);
}

void DrawOwnerItem(HDC dc, HMENU handle, const MenuItem& item, HWND owner, bool selected, UINT action, bool bar)
{
    DRAWITEMSTRUCT draw {};
    draw.CtlType = ODT_MENU;
    draw.itemID = item.id;
    draw.itemAction = action;
    draw.itemState = (selected ? ODS_SELECTED : 0) | ((item.state & MF_GRAYED) ? ODS_GRAYED : 0)
        | ((item.state & MF_DISABLED) ? ODS_DISABLED : 0) | ((item.state & MF_CHECKED) ? ODS_CHECKED : 0)
        | ((item.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
    // For a menu item this field carries the menu handle in place of a window, which is how the
    // owner learns which menu is being drawn.
    draw.hwndItem = reinterpret_cast<HWND>(handle);
    draw.hDC = dc;
    // The rectangle comes from the last layout, so LayoutPopup or LayoutBar must have run before
    // an item is drawn.
    draw.rcItem = item.rect;
    draw.itemData = item.data;
    (void)bar;
    SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

void DrawPlainItem(HDC dc, const MenuItem& item, bool selected, bool bar)
{
    RECT r = item.rect;
    bool disabled = !IsEnabled(item);
    // Separators return before the selection colours are considered, so one never looks
    // highlighted.
    if (IsSeparator(item)) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
        // A two-pixel band about the middle of the item. With top 3 and bottom 12 the middle is 15
        // / 2 = 7, and the band runs from 6 to 8.
        RECT line { r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1 };
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetBkMode(dc, TRANSPARENT);
    auto [text, accel] = SplitText(item.text);
    // Bar items have neither check nor arrow column, and their accelerator text is not drawn;
    // LayoutBar likewise measures only the text before the tab.
    if (bar) {
        if (item.type & MFT_BITMAP) {
            DrawBitmapCentered(dc, item.bitmap, r);
            return;
        }
        DrawMenuText(dc, text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER, disabled, selected, color);
        return;
    }
    // The check column: the item's own pictures, else the check or bullet.
    int check = CheckWidth();
    // A square with the check width as its side, centred vertically: in a row 19 high with a check
    // of 13 it starts (19 - 13) / 2 = 3 pixels down.
    RECT box { r.left + 1, r.top + (r.bottom - r.top - check) / 2, 0, 0 };
    box.right = box.left + check;
    box.bottom = box.top + check;
    bool checked = (item.state & MF_CHECKED) != 0;
    // An unchecked item can have a picture too; without one its check column stays empty.
    HBITMAP own = checked ? item.checked : item.unchecked;
    if (own)
        DrawBitmapCentered(dc, own, box);
    else if (checked)
        DrawMark(dc, box, (item.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK,
                 disabled ? GetSysColor(COLOR_GRAYTEXT) : color);
    // With a check width of 13 the text starts 20 - 3 + 1 = 18 pixels in and ends 17 before the
    // right edge. The layout reserves 20 + 17 = 37 for the columns, so the text has two pixels to
    // spare.
    RECT area { r.left + CheckColumn() - kPopupBorder + 1, r.top, r.right - ArrowColumn(), r.bottom };
    if (item.type & MFT_BITMAP) {
        DrawBitmapCentered(dc, item.bitmap,
                           RECT { area.left, r.top, area.left + BitmapSize(item.bitmap).cx, r.bottom });
    } else {
        DrawMenuText(dc, text, area, DT_SINGLELINE | DT_VCENTER | DT_LEFT, disabled, selected, color);
        // Text and accelerator share one area, aligned to opposite sides; the accelerator width
        // reserved in LayoutPopup keeps them from meeting. DT_NOPREFIX shows an ampersand in the
        // accelerator as it is.
        DrawMenuText(dc, accel, area, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, disabled, selected, color);
    }
    if (item.submenu) {
        RECT arrow { r.right - ArrowColumn(), box.top, r.right - ArrowColumn() + check, box.bottom };
        DrawMark(dc, arrow, DFCS_MENUARROW, disabled ? GetSysColor(COLOR_GRAYTEXT) : color);
    }
}

} // namespace

// Makes a new font on each call. The caller owns it and must select it out of its DC before
// deleting it.
HFONT CreateMenuFont()
{
    NONCLIENTMETRICSA metrics {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectA(&metrics.lfMenuFont);
}

// Works on a copy of the items, stores the finished rectangles in the table and returns the size
// of the whole pop-up, border included. Rectangles are relative to the pop-up's top left corner,
// as PaintPopup expects.
SIZE LayoutPopup(HMENU handle, HWND owner)
{
    std::vector<MenuItem> items = CopyItems(handle);
    HDC dc = GetDC(nullptr);
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(dc, font);
    int row_height = std::max<int>(GetSystemMetrics(SM_CYMENU), TextExtent(dc, "Ag").cy + 4);
    // Sizes first, then columns: a column is as wide as its widest item.
    std::vector<SIZE> sizes(items.size());
    int widest_accel = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.type & MFT_OWNERDRAW) {
            SIZE own = OwnerSize(handle, i, item, owner);
            // The check width is added to the width the owner answered, so its item rectangle is
            // wider than it asked for.
            sizes[i] = { own.cx + CheckWidth(), own.cy };
        } else if (IsSeparator(item)) {
            // Zero width keeps a separator from widening its column; it is stretched to the
            // column's width when the column closes.
            sizes[i] = { 0, kSeparatorHeight };
        } else if (item.type & MFT_BITMAP) {
            SIZE b = BitmapSize(item.bitmap);
            sizes[i] = { b.cx + CheckColumn() + ArrowColumn(), std::max<int>(b.cy, row_height) };
        } else {
            auto [text, accel] = SplitText(item.text);
            sizes[i] = { TextExtent(dc, text).cx + CheckColumn() + ArrowColumn(), row_height };
            if (!accel.empty())
                widest_accel = std::max<int>(widest_accel, TextExtent(dc, accel).cx + kAccelGap);
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);

    std::vector<RECT> rects(items.size());
    int x = kPopupBorder, y = kPopupBorder, column_start = 0, width = 0, height = 0;
    // Gives the items from `column_start` up to `end` a common right edge. It reads `width` and
    // `column_start` by reference, so `width` must be set before the call and `column_start` moved
    // only after it.
    auto close_column = [&](size_t end) {
        for (size_t k = size_t(column_start); k < end; ++k)
            rects[k].right = rects[k].left + width;
    };
    int column_width = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // A break on the first item is ignored, as it would only leave an empty column.
        if (i > 0 && (items[i].type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
            width = column_width;
            close_column(i);
            // A bar break leaves two extra pixels between the columns, where PaintPopup draws the
            // dividing line.
            x += column_width + ((items[i].type & MFT_MENUBARBREAK) ? 2 : 0);
            y = kPopupBorder;
            column_start = int(i);
            column_width = 0;
        }
        // The widest accelerator of the whole menu, not of the column, is added to each item that
        // is not owner-drawn. With a check width of 13, text of 60 and a widest accelerator of 40,
        // the item takes 60 + 37 + 56 = 153 pixels.
        int item_width = sizes[i].cx + (items[i].type & MFT_OWNERDRAW ? 0 : widest_accel);
        column_width = std::max(column_width, item_width);
        // The right edge is only a placeholder until close_column knows the widest item.
        rects[i] = { x, y, x, y + sizes[i].cy };
        y += sizes[i].cy;
        height = std::max(height, y);
    }
    width = column_width;
    close_column(items.size());
    SIZE total { x + column_width + kPopupBorder, height + kPopupBorder };
    // An empty menu still gets a small frame, 26 by 10 pixels.
    if (items.empty())
        total = { 2 * kPopupBorder + 20, 2 * kPopupBorder + 4 };
    // The table was unlocked during measuring and may have gained or lost items, so the loop stops
    // at the shorter of the two lists.
    Guard guard(TreeLock());
    if (Menu* menu = FindMenuQuiet(handle))
        for (size_t i = 0; i < menu->items.size() && i < rects.size(); ++i)
            menu->items[i].rect = rects[i];
    return total;
}

// Rows are laid out from 0, 0 and moved by `origin` only when stored, so `width` is compared with
// plain row positions. Returns the height of all rows.
int LayoutBar(HMENU handle, HWND owner, int width, POINT origin)
{
    std::vector<MenuItem> items = CopyItems(handle);
    HDC dc = GetDC(nullptr);
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(dc, font);
    int row = GetSystemMetrics(SM_CYMENU);
    std::vector<RECT> rects(items.size());
    int x = 0, y = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        SIZE size;
        if (item.type & MFT_OWNERDRAW) {
            size = OwnerSize(handle, i, item, owner);
            // Every row of a bar has the same height, so the owner's height is dropped and only
            // its width counts.
            size.cy = row;
        } else if (item.type & MFT_BITMAP) {
            size = { BitmapSize(item.bitmap).cx + 2 * kBarItemPadding, row };
        } else {
            size = { TextExtent(dc, SplitText(item.text).first).cx + 2 * kBarItemPadding, row };
        }
        // An item that does not fit, or one that asks for a break, starts
        // a further row.
        bool wrap = x > 0 && (x + size.cx > width || (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)));
        // The test for x > 0 keeps an item wider than the bar from leaving an empty row before it.
        // With a width of 200, items of 90 and 80 fill the first row to 170, and one of 60 would
        // reach 230, so it starts the second.
        if (wrap) {
            x = 0;
            y += row;
        }
        rects[i] = { x, y, x + size.cx, y + row };
        x += size.cx;
    }
    // A right-justified item and those after it go to the right edge of
    // their row.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!(items[i].type & MFT_RIGHTJUSTIFY))
            continue;
        size_t end = i;
        // Finds the last item on the same row; items that wrapped to later rows stay where they
        // are.
        while (end + 1 < items.size() && rects[end + 1].top == rects[i].top)
            ++end;
        // The group moves as one and keeps its order: in a bar 300 wide whose row ends at 180 it
        // shifts by 120. A row already at or past the edge is left alone.
        int shift = width - rects[end].right;
        if (shift > 0)
            for (size_t k = i; k <= end; ++k)
                OffsetRect(&rects[k], shift, 0);
        // Only the first right-justified item counts; those after it on its row have moved with
        // it.
        break;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    // A bar without items still takes up one row.
    int height = items.empty() ? row : y + row;
    Guard guard(TreeLock());
    if (Menu* menu = FindMenuQuiet(handle)) {
        for (size_t i = 0; i < menu->items.size() && i < rects.size(); ++i) {
            menu->items[i].rect = rects[i];
            OffsetRect(&menu->items[i].rect, origin.x, origin.y);
        }
        menu->bar_rect = { origin.x, origin.y, origin.x + width, origin.y + height };
    }
    return height;
}

void DrawMenuItem(HDC dc, HMENU handle, size_t index, HWND owner, bool selected, UINT action, bool bar)
{
    // Taken afresh for each item, so a change made by an owner while earlier items were drawn is
    // picked up. An item that has gone is skipped.
    std::optional<MenuItem> item = CopyItem(handle, index);
    if (!item)
        return;
    // The font is selected for owner-drawn items as well, so their owner finds the menu font in
    // the DC.
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(dc, font);
    if (item->type & MFT_OWNERDRAW)
        DrawOwnerItem(dc, handle, *item, owner, selected, action, bar);
    else
        DrawPlainItem(dc, *item, selected, bar);
    SelectObject(dc, old);
    DeleteObject(font);
}

void PaintPopup(HDC dc, HMENU handle, HWND owner, int selected, SIZE size)
{
    RECT all { 0, 0, size.cx, size.cy };
    // Background and frame come first because the items paint over them.
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    std::vector<MenuItem> items = CopyItems(handle);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && (items[i].type & MFT_MENUBARBREAK)) {
            // Covers the two pixels LayoutPopup left before the new column, over the full height
            // inside the border.
            RECT line { items[i].rect.left - 2, kPopupBorder, items[i].rect.left, size.cy - kPopupBorder };
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        // A negative `selected` matches no item, so nothing is highlighted.
        DrawMenuItem(dc, handle, i, owner, int(i) == selected, ODA_DRAWENTIRE, false);
    }
}

} // namespace lintavo::user
