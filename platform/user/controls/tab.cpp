// The tab control ("SysTabControl32"): a row (or rows) of tabs over a
// framed display area, one tab selected.
//
// The user selects with a click or the arrow keys: the parent gets
// TCN_SELCHANGING first, and a non-zero answer keeps the selection; then
// TCN_SELCHANGE. TCM_SETCURSEL selects without telling anyone. Tabs on one
// line that do not fit get a horizontal up-down child at the right end,
// whose WM_HSCROLL (SB_THUMBPOSITION, the first tab shown) scrolls them.
// With TCS_MULTILINE the tabs wrap into rows instead, and the row of the
// selected tab moves next to the display area. The layout is computed by
// one function from the items, font, padding, size and styles, so that
// TCM_GETITEMRECT, TCM_HITTEST and TCM_ADJUSTRECT stay right for a subclass
// that paints for itself.
#include "control_util.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintavo::user::controls {

namespace {

// Child window identifier given to the up-down through the menu argument of CreateWindowExA, as
// Windows expects for a WS_CHILD window.
constexpr int kScrollerId = 1;

// One tab as the control stores it. A negative image index means no image. The text is the
// control's own copy, so the caller's buffer may go once ReadItem has returned.
struct TabItem {
    std::string text;
    int image { -1 };
    LPARAM param { 0 };
    DWORD state { 0 };
};

// Everything kept for one control window. Each place that sets focused gives it the value of
// selected, so the two stay equal, with -1 for none. A change to nearly any field moves tabs, so
// it has to be followed by Changed.
struct TabState {
    std::vector<TabItem> items;
    int selected { -1 };
    int focused { -1 };
    HFONT font { nullptr };
    HIMAGELIST images { nullptr };
    SIZE padding { 6, 3 };
    // TCM_SETITEMSIZE: the width of fixed-width tabs, and the height of
    // every tab when not zero.
    int fixedWidth { 96 };
    // At 0, RowHeight works the height out from the font, the image list and the padding.
    int fixedHeight { 0 };
    // A negative value means no minimum; TabWidth then uses 0.
    int minWidth { -1 };
    int first { 0 }; // the first tab shown on a scrolled single line
    HWND scroller { nullptr };
};

// Styles are read from the window at each use and not cached, so a change by SetWindowLongPtr
// takes effect at the next layout or paint.
DWORD StyleOf(HWND control)
{
    return DWORD(GetWindowLongPtrA(control, GWL_STYLE));
}

HFONT FontOf(const TabState& state)
{
    return state.font ? state.font : DefaultControlFont();
}

// Where everything lies, in client coordinates.
struct TabLayout {
    std::vector<RECT> tabs; // as drawn when not selected
    int rows { 1 };
    int rowHeight { 0 };
    bool bottom { false };
    // Drawn by OnPaint as a raised edge; it starts where the band of tab rows ends.
    RECT frame {}; // the display area's edge
    bool scrolls { false };
    RECT scroller {};    // where the up-down goes when the tabs scroll
    int lastFirst { 0 }; // the greatest first tab the scroller offers
};

// Natural width of one tab, before any stretching of rows. The DC must already have the control's
// font selected, or the text is measured in the wrong one. With text 40 wide, padding 6 and a 16
// pixel image: 40 + 12 + 16 + 3 = 71.
int TabWidth(HDC dc, const TabState& state, const TabItem& item, DWORD style)
{
    if (style & TCS_FIXEDWIDTH)
        return state.fixedWidth;
    // Measured without the mnemonic mark, because DrawTextA in DrawTabFace does not draw the '&'
    // prefix and the tab would come out too wide.
    SIZE text {};
    std::string shown = StripMnemonic(item.text);
    GetTextExtentPoint32A(dc, shown.c_str(), int(shown.size()), &text);
    int width = text.cx + 2 * state.padding.cx;
    int cx = 0, cy = 0;
    if (item.image >= 0 && ImageList_GetIconSize(state.images, &cx, &cy))
        width += cx + state.padding.cx / 2;
    int least = state.minWidth >= 0 ? state.minWidth : 0;
    return std::max(width, least);
}

// One height serves all rows. The image list's height counts even when no tab uses an image, so
// adding an image to a tab later does not move the display area. Text 13 high, images 16 high and
// padding 3 give 16 + 6 = 22.
int RowHeight(HWND control, const TabState& state)
{
    if (state.fixedHeight > 0)
        return state.fixedHeight;
    int content = TextHeight(control, FontOf(state));
    int cx = 0, cy = 0;
    if (ImageList_GetIconSize(state.images, &cx, &cy))
        content = std::max(content, cy);
    return content + 2 * state.padding.cy;
}

// Works out the whole geometry afresh from the client size, styles and state, and changes none of
// them. Painting, hit testing, scrolling and the TCM_ queries all call it, so they agree without a
// cache to keep valid. Each call measures every tab, so keep one result where several values are
// needed.
TabLayout LayoutOf(HWND control, const TabState& state)
{
    TabLayout layout;
    DWORD style = StyleOf(control);
    layout.bottom = style & TCS_BOTTOM;
    RECT client;
    GetClientRect(control, &client);
    layout.rowHeight = RowHeight(control, state);
    std::vector<int> widths;
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, FontOf(state));
    for (const TabItem& item : state.items)
        widths.push_back(TabWidth(dc, state, item, style));
    // The DC's own font goes back in before the DC is released, so that the control's font is not
    // left selected in it.
    SelectObject(dc, old);
    ReleaseDC(control, dc);

    const int n = int(widths.size());
    // Two pixels are kept free at each side, which the selected tab needs when Raised widens it.
    // The floor of 1 keeps the width positive in a tiny or empty window.
    const int room = std::max(1, int(client.right) - 4);
    std::vector<int> rowOf(n, 0), xOf(n, 0), widthOf(widths);
    if (style & TCS_MULTILINE) {
        int row = 0, x = 0;
        // Index of the first tab of each row. With no tabs it still holds one entry, so the row
        // count is 1 and the modulus further down never divides by zero.
        std::vector<int> starts { 0 };
        for (int i = 0; i < n; ++i) {
            // Testing x > 0 lets a tab wider than the room stay at the start of its row instead of
            // leaving an empty row before it.
            if (x > 0 && x + widths[i] > room) {
                ++row;
                x = 0;
                starts.push_back(i);
            }
            rowOf[i] = row;
            xOf[i] = x;
            x += widths[i];
        }
        layout.rows = row + 1;
        // Rows are stretched to the full width when there are several,
        // unless the style asks for ragged ones.
        if (layout.rows > 1 && !(style & TCS_RAGGEDRIGHT)) {
            // A closing entry, so that the last row also ends at starts[r + 1].
            starts.push_back(n);
            for (size_t r = 0; r + 1 < starts.size(); ++r) {
                int from = starts[r], to = starts[r + 1];
                int used = xOf[to - 1] + widths[to - 1];
                int extra = room - used, count = to - from, x = 0;
                for (int i = from; i < to; ++i) {
                    // The spare pixels are shared out evenly and the remainder goes one each to
                    // the leftmost tabs, so the row ends exactly at the room's edge. With room 201
                    // and tabs 90 and 80, extra is 31: the widths become 90 + 15 + 1 = 106 and 80
                    // + 15 = 95. For a lone tab wider than the room extra is negative, which cuts
                    // the tab down to the room.
                    widthOf[i] = widths[i] + extra / count + (i - from < extra % count ? 1 : 0);
                    xOf[i] = x;
                    x += widthOf[i];
                }
            }
        }
    } else {
        int x = 0;
        for (int i = 0; i < n; ++i) {
            xOf[i] = x;
            x += widths[i];
        }
        // A single tab that is too wide gets no scroller, as there is no other tab to scroll to.
        if (x > room && n > 1) {
            layout.scrolls = true;
            int side = GetSystemMetrics(SM_CXVSCROLL);
            int width = 2 * side;
            // The tabs shown must leave room for the scroller; the last
            // first tab is the one from which all the rest fit.
            int roomLeft = std::max(1, room - width);
            // Walks back from the last tab while the tabs from there to the end still fit. Five
            // tabs of 60 with roomLeft 166: from tab 3 they take 120, from tab 2 they take 180, so
            // lastFirst is 3. If not even the last two fit, it stays at n - 1.
            int fits = n - 1;
            while (fits > 0 && x - xOf[fits - 1] <= roomLeft)
                --fits;
            layout.lastFirst = fits;
            int top = layout.bottom ? client.bottom - 2 - layout.rowHeight : 2;
            // Centres the up-down in the row, then moves it one pixel up; the square buttons have
            // the side of a system scroll bar.
            top += std::max(0, layout.rowHeight - side) / 2 - 1;
            layout.scroller = RECT { client.right - width, std::max(0, top), client.right, std::max(0, top) + side };
        }
    }
    // The selected tab's row lies next to the display area; the others
    // keep their order around it.
    int selectedRow = state.selected >= 0 && state.selected < n ? rowOf[state.selected] : 0;
    // Deleting tabs can leave first beyond the end until UpdateScroller clamps it, and
    // UpdateScroller itself calls this function first, so the index is limited here as well.
    int shift = layout.scrolls ? xOf[std::min(state.first, std::max(0, n - 1))] : 0;
    layout.tabs.resize(n);
    for (int i = 0; i < n; ++i) {
        // Distance of the row from the display area, 0 for the selected tab's row; adding the row
        // count keeps the remainder from going negative. With 3 rows and the selection in row 1,
        // rows 0, 1 and 2 get 2, 0 and 1, so tabs above the page show row 0, then 2, then 1 from
        // the top down.
        int fromPage = (rowOf[i] - selectedRow + layout.rows) % layout.rows;
        int top = layout.bottom ? client.bottom - 2 - (layout.rows - fromPage) * layout.rowHeight
                                : 2 + (layout.rows - 1 - fromPage) * layout.rowHeight;
        // Tabs scrolled out to the left keep an entry, with coordinates left of the control, so
        // that indices into tabs match those into the items.
        int left = 2 + xOf[i] - shift;
        layout.tabs[i] = RECT { left, top, left + widthOf[i], top + layout.rowHeight };
    }
    // The 2 is the margin at the outer edge into which the selected tab rises. AdjustRect uses the
    // same sum, so the two must change together.
    int band = layout.rows * layout.rowHeight + 2;
    layout.frame = client;
    if (layout.bottom)
        layout.frame.bottom = std::max(client.top, client.bottom - band);
    else
        layout.frame.top = std::min(client.bottom, client.top + band);
    return layout;
}

// The selected tab stands out: two pixels wider on each side and two
// pixels further from the display area, over which it opens.
RECT Raised(const TabLayout& layout, RECT r)
{
    // For a top tab at 2 to 24 the result is 0 to 25: the rise uses up the outer margin, and the
    // extra pixel below overlaps the frame's edge, which OnPaint then covers.
    InflateRect(&r, 2, 0);
    if (layout.bottom)
        r.bottom += 2, r.top -= 1;
    else
        r.top -= 2, r.bottom += 1;
    return r;
}

// Where a tab's image and text go: centred together in the tab, the
// image first, a half padding between them.
struct TabContent {
    int left { 0 };
    int imageWidth { 0 }; // with the gap after it; 0 without an image
    int imageHeight { 0 };
    SIZE text {};
};

// Shared by HitTest and DrawTabFace, so that the icon is hit exactly where it is drawn. The DC
// must have the control's font selected, and r must be the raised rectangle for the selected tab.
TabContent ContentOf(HDC dc, const TabState& state, const TabItem& item, const RECT& r)
{
    TabContent c;
    std::string shown = StripMnemonic(item.text);
    GetTextExtentPoint32A(dc, shown.c_str(), int(shown.size()), &c.text);
    int cx = 0, cy = 0;
    if (item.image >= 0 && ImageList_GetIconSize(state.images, &cx, &cy)) {
        c.imageWidth = cx + state.padding.cx / 2;
        c.imageHeight = cy;
    }
    int content = c.imageWidth + c.text.cx;
    // Content too wide for the tab starts at the padding and runs off to the right, so the image
    // and the start of the text stay visible. In a tab at 2, 96 wide, with padding 6, content of
    // 50 starts at 2 + 23 = 25; content of 100 would start at 0 and is moved to 8.
    c.left = std::max(int(r.left) + state.padding.cx, int(r.left) + (int(r.right - r.left) - content) / 2);
    return c;
}

// Gives the index of the tab under a client point, or -1. The flags are written on every path, so
// the pointer must not be null.
int HitTest(HWND control, const TabState& state, POINT p, UINT* flags)
{
    TabLayout layout = LayoutOf(control, state);
    // Tabs run on underneath the up-down, so its area is ruled out before any tab is tried.
    if (layout.scrolls && PtInRect(&layout.scroller, p)) {
        *flags = TCHT_NOWHERE;
        return -1;
    }
    // The selected tab is drawn over its neighbours, so it is tried first.
    auto test = [&](int i) {
        RECT r = i == state.selected ? Raised(layout, layout.tabs[i]) : layout.tabs[i];
        return PtInRect(&r, p) != FALSE;
    };
    int hit = -1;
    if (state.selected >= 0 && state.selected < int(layout.tabs.size()) && test(state.selected))
        hit = state.selected;
    for (int i = 0; hit < 0 && i < int(layout.tabs.size()); ++i)
        if (test(i))
            hit = i;
    if (hit < 0) {
        *flags = TCHT_NOWHERE;
        return -1;
    }
    *flags = TCHT_ONITEMLABEL;
    // The DC is needed just to measure the text, which decides where the centred image begins.
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, FontOf(state));
    RECT r = hit == state.selected ? Raised(layout, layout.tabs[size_t(hit)]) : layout.tabs[size_t(hit)];
    TabContent c = ContentOf(dc, state, state.items[size_t(hit)], r);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // imageWidth includes the gap after the image; taking the gap off again makes it count as
    // label. A 16 pixel image with padding 6 has imageWidth 19, of which 16 pixels report the
    // icon.
    if (c.imageWidth && p.x >= c.left && p.x < c.left + c.imageWidth - state.padding.cx / 2)
        *flags = TCHT_ONITEMICON;
    return hit;
}

// --- Painting.

void DrawTabEdges(HDC dc, const RECT& r, bool bottom)
{
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    // The open side (toward the display area) has no edge; the far
    // corners are cut by one pixel.
    int nearY = bottom ? r.top : r.bottom - 1;
    int farY = bottom ? r.bottom - 1 : r.top;
    // Unit step from the far edge toward the display area: down for tabs above it, up for tabs
    // below it.
    int step = bottom ? -1 : 1;
    MoveToEx(dc, r.left, nearY, nullptr);
    LineTo(dc, r.left, farY - step);
    if (!bottom) {
        LineTo(dc, r.left + 1, farY);
        LineTo(dc, r.right - 2, farY);
    } else {
        // On bottom tabs the far edge is the lower one, so it takes the dark colour with a shadow
        // line inside it, where top tabs have the highlight.
        SelectObject(dc, dark);
        LineTo(dc, r.left + 1, farY);
        LineTo(dc, r.right - 2, farY);
        SelectObject(dc, shadow);
        MoveToEx(dc, r.left + 1, farY - 1, nullptr);
        LineTo(dc, r.right - 2, farY - 1);
    }
    SelectObject(dc, dark);
    MoveToEx(dc, r.right - 2, farY, nullptr);
    LineTo(dc, r.right - 1, farY - step);
    // LineTo leaves out its end point, so the line aims one pixel past nearY in order to draw
    // nearY itself.
    LineTo(dc, r.right - 1, nearY + step);
    SelectObject(dc, shadow);
    MoveToEx(dc, r.right - 2, farY + step, nullptr);
    LineTo(dc, r.right - 2, nearY + step);
    // The pens must be out of the DC before they are deleted, because GDI does not delete a pen
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(shadow);
    DeleteObject(dark);
}

// Draws what is inside a tab's edges. The caller must have selected the control's font into the DC
// and must pass the raised rectangle for the selected tab.
void DrawTabFace(HWND control, HDC dc, const TabState& state, int index, RECT r, bool selected, bool focused)
{
    const TabItem& item = state.items[size_t(index)];
    if (StyleOf(control) & TCS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_TAB;
        dis.CtlID = UINT(GetDlgCtrlID(control));
        dis.itemID = UINT(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = selected ? ODS_SELECTED : 0;
        dis.hwndItem = control;
        dis.hDC = dc;
        dis.rcItem = r;
        // Keeps the parent's drawing inside the edges, which the control has already drawn itself.
        InflateRect(&dis.rcItem, -2, -2);
        dis.itemData = ULONG_PTR(item.param);
        // SendMessageA returns after the parent has drawn, so the structure can live on the stack.
        // Image, text and focus rectangle are then left to the parent.
        SendMessageA(GetParent(control), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    TabContent c = ContentOf(dc, state, item, r);
    int x = c.left;
    const SIZE& text = c.text;
    const int imageWidth = c.imageWidth;
    const int cy = c.imageHeight;
    if (imageWidth) {
        ImageList_Draw(state.images, item.image, dc, x, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
        x += imageWidth;
    }
    RECT label { x, r.top, r.right - 2, r.bottom };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, item.text.c_str(), int(item.text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (focused) {
        // Two pixels wider than the text at each side and one pixel higher above and below. In a
        // tab from 2 to 24 with text 13 high, the box runs from 5 to 20.
        RECT box { x - 2, r.top + (r.bottom - r.top - text.cy) / 2 - 1, x + text.cx + 2,
                   r.top + (r.bottom - r.top + text.cy) / 2 + 1 };
        DrawFocusRect(dc, &box);
    }
}

// Paints from back to front: background, frame, the unselected tabs, then the selected one over
// its neighbours and the frame. HitTest tries the selected tab first for the same reason, so the
// two orders belong together.
void OnPaint(HWND control, const TabState& state, WPARAM wparam)
{
    PaintControl(control, wparam, [&](HDC dc) {
        TabLayout layout = LayoutOf(control, state);
        // Saves the DC's clip region and font, both changed below; RestoreDC at the end puts them
        // back.
        int saved = SaveDC(dc);
        // Keeps the background and the tabs from being painted over the up-down, which is a child
        // window in the same area.
        if (layout.scrolls)
            ExcludeClipRect(dc, layout.scroller.left, layout.scroller.top, layout.scroller.right,
                            layout.scroller.bottom);
        RECT client;
        GetClientRect(control, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT frame = layout.frame;
        DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
        SelectObject(dc, FontOf(state));
        // Focus is shown while the control has it, unless the window's UI state hides focus
        // rectangles, as it may until the keyboard is used.
        bool focused = GetFocus() == control && !(SendMessageA(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
        for (int i = 0; i < int(layout.tabs.size()); ++i) {
            if (i == state.selected)
                continue;
            DrawTabEdges(dc, layout.tabs[size_t(i)], layout.bottom);
            DrawTabFace(control, dc, state, i, layout.tabs[size_t(i)], false, false);
        }
        if (state.selected >= 0 && state.selected < int(layout.tabs.size())) {
            RECT r = Raised(layout, layout.tabs[size_t(state.selected)]);
            // The selected tab opens into the display area: the frame's
            // edge under it is covered in the face colour.
            RECT open = r;
            // One pixel narrower at each side, so the tab's side edges still meet the frame. For a
            // raised tab ending at 25 and a frame starting at 24, the strip runs from 23 to 26 and
            // covers both pixel rows of the frame's edge.
            InflateRect(&open, -1, 0);
            if (layout.bottom)
                open.top = layout.frame.bottom - 2, open.bottom = r.top + 2;
            else
                open.top = r.bottom - 2, open.bottom = layout.frame.top + 2;
            FillRect(dc, &open, GetSysColorBrush(COLOR_BTNFACE));
            RECT face = r;
            // The raised tab overlaps its neighbours by two pixels, so their edges and text are
            // wiped here before its own are drawn.
            InflateRect(&face, -1, 0);
            FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
            DrawTabEdges(dc, r, layout.bottom);
            DrawTabFace(control, dc, state, state.selected, r, true, focused);
        }
        RestoreDC(dc, saved);
    });
}

// --- The scroller of a single line that overflows.

void UpdateScroller(HWND control, TabState& state)
{
    TabLayout layout = LayoutOf(control, state);
    if (!layout.scrolls) {
        // Once all tabs fit there is nothing to scroll, and a later overflow starts again from the
        // first tab.
        state.first = 0;
        if (state.scroller)
            ShowWindow(state.scroller, SW_HIDE);
        return;
    }
    // A wider window or fewer tabs can lower lastFirst below the tab now shown first.
    state.first = std::clamp(state.first, 0, layout.lastFirst);
    if (!state.scroller)
        state.scroller = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | UDS_HORZ, 0, 0, 0, 0, control,
                                         reinterpret_cast<HMENU>(intptr_t(kScrollerId)), nullptr, nullptr);
    if (!state.scroller)
        return;
    const RECT& r = layout.scroller;
    SetWindowPos(state.scroller, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The range goes first, because the up-down limits a new position to the range it has at that
    // moment.
    SendMessageA(state.scroller, UDM_SETRANGE32, 0, layout.lastFirst);
    SendMessageA(state.scroller, UDM_SETPOS32, 0, state.first);
}

// To be called after every change that can move a tab. The scroller is updated before the repaint
// is asked for, since it may correct the first shown tab.
void Changed(HWND control, TabState& state)
{
    UpdateScroller(control, state);
    InvalidateRect(control, nullptr, TRUE);
}

// Scrolls a single line so that the selected tab shows whole.
void ShowSelected(HWND control, TabState& state)
{
    TabLayout layout = LayoutOf(control, state);
    if (!layout.scrolls || state.selected < 0)
        return;
    if (state.selected < state.first) {
        state.first = state.selected;
    } else {
        // Scrolls one tab at a time and lays out again, as the positions depend on first. With
        // five tabs of 60 and the scroller at 170, selecting tab 3 from first 0 gives right edges
        // 242, 182 and 122, so it stops at first 2. The limit also ends the loop for a tab too
        // wide to fit.
        while (state.first < std::min(state.selected, layout.lastFirst)) {
            layout = LayoutOf(control, state);
            if (layout.tabs[size_t(state.selected)].right <= layout.scroller.left)
                break;
            ++state.first;
        }
    }
}

// --- Selection.

LRESULT Notify(HWND control, UINT code)
{
    NMHDR hdr { control, UINT_PTR(GetDlgCtrlID(control)), code };
    return SendMessageA(GetParent(control), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// The user's choice of a tab: asked, made, told.
void UserSelect(HWND control, TabState& state, int index)
{
    if (index < 0 || index >= int(state.items.size()) || index == state.selected)
        return;
    if (Notify(control, TCN_SELCHANGING))
        return;
    // While answering, the parent may have destroyed the control or deleted tabs. The window is
    // tested first, before the state is read again.
    if (!IsWindow(control) || index >= int(state.items.size()))
        return;
    state.selected = state.focused = index;
    ShowSelected(control, state);
    Changed(control, state);
    // Sent after the selection and scrolling are done, so a TCM_GETCURSEL from the parent's
    // handler gets the new tab.
    Notify(control, TCN_SELCHANGE);
}

// The press selects; the release merely sends NM_CLICK from TabProc.
void OnLButtonDown(HWND control, TabState& state, POINT p)
{
    UINT flags = 0;
    int hit = HitTest(control, state, p, &flags);
    if (!(StyleOf(control) & TCS_FOCUSNEVER) && GetFocus() != control)
        SetFocus(control);
    UserSelect(control, state, hit);
}

// The parent hears of every key first, through TCN_KEYDOWN, and its answer is not used. As the
// handler may destroy the control, the window is tested before the state is touched.
void OnKeyDown(HWND control, TabState& state, WPARAM key, LPARAM lparam)
{
    NMTCKEYDOWN nm {};
    nm.hdr = NMHDR { control, UINT_PTR(GetDlgCtrlID(control)), TCN_KEYDOWN };
    nm.wVKey = WORD(key);
    nm.flags = UINT(HIWORD(lparam));
    SendMessageA(GetParent(control), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    if (!IsWindow(control))
        return;
    int count = int(state.items.size());
    if (!count)
        return;
    // With nothing selected, movement counts from tab 0: left selects tab 0, and right selects tab
    // 1 if there is one.
    int from = std::max(state.selected, 0);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        UserSelect(control, state, std::max(0, from - 1));
        break;
    case VK_RIGHT:
    case VK_DOWN:
        UserSelect(control, state, std::min(count - 1, from + 1));
        break;
    case VK_HOME:
        UserSelect(control, state, 0);
        break;
    case VK_END:
        UserSelect(control, state, count - 1);
        break;
    }
}

// --- Items.

bool ReadItem(const TCITEMA* in, TabItem& item)
{
    if (!in)
        return false;
    if (in->mask & TCIF_TEXT)
        item.text = in->pszText ? in->pszText : "";
    if (in->mask & TCIF_IMAGE)
        item.image = in->iImage;
    if (in->mask & TCIF_PARAM)
        item.param = in->lParam;
    // State bits outside dwStateMask keep their value: state 5 with mask 3 and new bits 2 becomes
    // 4 | 2 = 6.
    if (in->mask & TCIF_STATE)
        item.state = (item.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
    return true;
}

LRESULT InsertItem(HWND control, TabState& state, int index, const TCITEMA* in)
{
    TabItem item;
    if (index < 0 || !ReadItem(in, item))
        return -1;
    // An index past the end appends, and the index really used is what the caller gets back.
    index = std::min(index, int(state.items.size()));
    state.items.insert(state.items.begin() + index, item);
    // The selection stays on the same tab: with tab 2 selected, an insertion at 2 makes it 3. If
    // nothing was selected, tab 0 becomes selected, wherever the new tab went. The parent is not
    // notified.
    if (state.selected >= index)
        ++state.selected;
    // The first tab put in is selected.
    if (state.selected < 0)
        state.selected = 0;
    state.focused = state.selected;
    Changed(control, state);
    return index;
}

BOOL GetItem(const TabState& state, int index, TCITEMA* out)
{
    if (!out || index < 0 || index >= int(state.items.size()))
        return FALSE;
    const TabItem& item = state.items[size_t(index)];
    if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        // One byte is kept for the terminator, so a longer text is cut: a buffer of 4 receives
        // "Gen" from "General".
        size_t n = std::min(item.text.size(), size_t(out->cchTextMax - 1));
        item.text.copy(out->pszText, n);
        out->pszText[n] = 0;
    }
    if (out->mask & TCIF_IMAGE)
        out->iImage = item.image;
    if (out->mask & TCIF_PARAM)
        out->lParam = item.param;
    if (out->mask & TCIF_STATE)
        out->dwState = item.state & out->dwStateMask;
    return TRUE;
}

// Deleting the selected tab leaves none selected, and no neighbour takes over. Deleting an earlier
// one moves the index down with its tab: selected 3 becomes 2 when tab 1 goes.
BOOL DeleteItem(HWND control, TabState& state, int index)
{
    if (index < 0 || index >= int(state.items.size()))
        return FALSE;
    state.items.erase(state.items.begin() + index);
    if (state.selected == index)
        state.selected = -1;
    else if (state.selected > index)
        --state.selected;
    state.focused = state.selected;
    Changed(control, state);
    return TRUE;
}

// The display area for a window rectangle, or (larger) the window
// rectangle for a display area.
void AdjustRect(HWND control, const TabState& state, bool larger, RECT* r)
{
    if (!r)
        return;
    TabLayout layout = LayoutOf(control, state);
    int band = layout.rows * layout.rowHeight + 2;
    int sign = larger ? -1 : 1;
    r->left += sign * 4;
    r->right -= sign * 4;
    if (layout.bottom) {
        r->top += sign * 4;
        r->bottom -= sign * (band + 4);
    } else {
        r->top += sign * (band + 4);
        r->bottom -= sign * 4;
    }
}

LRESULT CALLBACK TabProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    TabState* state = AttachState<TabState>(control, message);
    if (!state)
        return DefWindowProcA(control, message, wparam, lparam);
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_PAINT:
        OnPaint(control, *state, wparam);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, since OnPaint fills it; erasing here too would
        // flicker.
        return 1;
    case WM_SIZE:
    case WM_STYLECHANGED:
        Changed(control, *state);
        break;
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        // These messages change how the tabs look but not where they lie, so a repaint is enough
        // without Changed.
        InvalidateRect(control, nullptr, FALSE);
        break;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wparam);
        Changed(control, *state);
        return 0;
    case WM_GETFONT:
        // Null while the default font is in use, which is the usual answer for a control that was
        // given no font.
        return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
        // Without this a dialog would take the arrow keys to move between controls, and OnKeyDown
        // would not see them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    // The second press of a double click is handled like any other press.
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(control, *state, p);
        return 0;
    case WM_LBUTTONUP:
        Notify(control, NM_CLICK);
        return 0;
    case WM_RBUTTONUP:
        Notify(control, NM_RCLICK);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(control, *state, wparam, lparam);
        return 0;
    case WM_HSCROLL:
        // The scroller moved: its position is the first tab shown.
        if (LOWORD(wparam) == SB_THUMBPOSITION) {
            state->first = short(HIWORD(wparam));
            Changed(control, *state);
        }
        return 0;
    case TCM_GETITEMCOUNT:
        return LRESULT(state->items.size());
    case TCM_INSERTITEMA:
        return InsertItem(control, *state, int(wparam), reinterpret_cast<const TCITEMA*>(lparam));
    case TCM_SETITEMA: {
        int index = int(wparam);
        if (index < 0 || index >= int(state->items.size())
            || !ReadItem(reinterpret_cast<const TCITEMA*>(lparam), state->items[size_t(index)]))
            return FALSE;
        Changed(control, *state);
        return TRUE;
    }
    case TCM_GETITEMA:
        return GetItem(*state, int(wparam), reinterpret_cast<TCITEMA*>(lparam));
    case TCM_DELETEITEM:
        return DeleteItem(control, *state, int(wparam));
    case TCM_DELETEALLITEMS:
        state->items.clear();
        state->selected = state->focused = -1;
        state->first = 0;
        Changed(control, *state);
        return TRUE;
    case TCM_GETITEMRECT: {
        // The plain rectangle is reported, even for the selected tab, which is drawn larger by
        // Raised.
        TabLayout layout = LayoutOf(control, *state);
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || int(wparam) < 0 || int(wparam) >= int(layout.tabs.size()))
            return FALSE;
        *r = layout.tabs[wparam];
        return TRUE;
    }
    case TCM_GETCURSEL:
        return state->selected;
    case TCM_SETCURSEL: {
        // The previous index is the result, so -1 can mean either that nothing was selected or
        // that the index was refused; a refused index leaves the selection alone.
        int old = state->selected;
        int index = int(wparam);
        if (index < 0 || index >= int(state->items.size()))
            return -1;
        state->selected = state->focused = index;
        ShowSelected(control, *state);
        Changed(control, *state);
        return old;
    }
    case TCM_GETCURFOCUS:
        return state->focused;
    case TCM_SETCURFOCUS:
        if (int(wparam) >= 0 && int(wparam) < int(state->items.size())) {
            state->selected = state->focused = int(wparam);
            Changed(control, *state);
        }
        return 0;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lparam);
        if (!info)
            return -1;
        return HitTest(control, *state, info->pt, &info->flags);
    }
    case TCM_SETPADDING:
        state->padding = SIZE { LOWORD(lparam), HIWORD(lparam) };
        Changed(control, *state);
        return 0;
    case TCM_SETITEMSIZE: {
        // Taken before the new size is stored, so the old height returned is the one in use, even
        // if it was computed because fixedHeight was 0.
        TabLayout layout = LayoutOf(control, *state);
        LRESULT old = MAKELONG(WORD(state->fixedWidth), WORD(layout.rowHeight));
        state->fixedWidth = LOWORD(lparam);
        state->fixedHeight = HIWORD(lparam);
        Changed(control, *state);
        return old;
    }
    case TCM_SETMINTABWIDTH: {
        int old = state->minWidth;
        state->minWidth = int(lparam);
        Changed(control, *state);
        return old;
    }
    case TCM_ADJUSTRECT:
        AdjustRect(control, *state, wparam != 0, reinterpret_cast<RECT*>(lparam));
        return 0;
    case TCM_SETIMAGELIST: {
        // The previous list goes back to the caller; the control destroys neither list.
        HIMAGELIST old = state->images;
        state->images = reinterpret_cast<HIMAGELIST>(lparam);
        Changed(control, *state);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state->images);
    case TCM_GETROWCOUNT:
        return LayoutOf(control, *state).rows;
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

// Registers the window class from its constructor, so the single instance below makes the class
// available during static initialization, with no call needed elsewhere.
struct Registrar {
    Registrar() { RegisterControlClass(WC_TABCONTROLA, TabProc); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
