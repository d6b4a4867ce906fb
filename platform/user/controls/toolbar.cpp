// The tool-bar control ("ToolbarWindow32"): buttons laid out in rows from
// the left, each drawn from the image list (or the bitmaps given it with
// TB_ADDBITMAP), with the pressed, checked, hot and disabled looks; a
// click sends WM_COMMAND with the button's command to the parent, which
// may also take over the drawing through NM_CUSTOMDRAW. With
// TBSTYLE_TOOLTIPS each button is a tool of the bar's own tooltip, whose
// text the parent gives through TTN_GETDISPINFO.
#include "common_notify.h"
#include "control_util.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The version CommonControlsDllGetVersion reports, 6.0 until SetCommonControlsVersion changes it.
// One pair serves the whole process.
DWORD g_major = 6;
DWORD g_minor = 0;
} // namespace

// Refuses a null pointer and a structure smaller than DLLVERSIONINFO, which the writes below would
// overrun. A larger cbSize is accepted, and only the fields of DLLVERSIONINFO are filled.
HRESULT CommonControlsDllGetVersion(DLLVERSIONINFO* info)
{
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    info->dwMajorVersion = g_major;
    info->dwMinorVersion = g_minor;
    info->dwBuildNumber = 0;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

namespace lintavo::user::controls {

// Changes only the reported numbers; the tool bar's layout and drawing do not read them.
void SetCommonControlsVersion(DWORD major, DWORD minor)
{
    g_major = major;
    g_minor = minor;
}

namespace {

// The width of a separator whose iBitmap gives none.
constexpr int kDefaultSeparator = 8;
// The height of the etched line along the top, which also moves the first row down.
constexpr int kDivider = 2;

// A button as the bar keeps it: the caller's data, the place Layout computed in client
// coordinates, and a copy of the text, so the caller's string need not outlive the call.
struct Button {
    TBBUTTON data {};
    RECT rect {};
    std::string text;
};

// TBSTYLE_LIST: the image at the left of the button, its text after it.
constexpr int kListPad = 4;
// Between image and text. With a 16-pixel image the text starts 4 + 16 + 4 = 24 pixels from the
// button's left edge.
constexpr int kListGap = 4;

// The state of one bar. `hot` and `pressed` are indices into `buttons`, with -1 for none, so code
// that removes buttons has to correct them.
struct ToolbarState : GuardedState {
    std::vector<Button> buttons;
    // The strings TB_ADDSTRING added, that iString indexes.
    std::vector<std::string> strings;
    // The size of an ordinary button, and below it that of an image; TB_SETBUTTONSIZE and
    // TB_SETBITMAPSIZE change them, and a new image list brings its own image size.
    SIZE button { 24, 22 };
    SIZE bitmap { 16, 15 };
    // May be the caller's list or the same handle as `own`; only `own` is destroyed with the bar.
    HIMAGELIST images { nullptr };
    HIMAGELIST disabled { nullptr };
    // The list TB_ADDBITMAP fills when no list was set; the bar's own.
    HIMAGELIST own { nullptr };
    HWND tooltip { nullptr };
    int hot { -1 };
    int pressed { -1 }; // the button the mouse holds down
    // True while a request for WM_MOUSELEAVE is pending. The request ends when that message
    // arrives, so it has to be made anew afterwards.
    bool tracking { false };
    // The distance in bytes between the items of a caller's button array, set by
    // TB_BUTTONSTRUCTSIZE.
    UINT struct_size { sizeof(TBBUTTON) };
    // Where clicks and notifications go: the parent unless TB_SETPARENT
    // names another window.
    HWND owner { nullptr };
};

// Read from the window at each use, so a style changed by TB_SETSTYLE counts at once and no copy
// can go stale.
DWORD StyleOf(HWND bar)
{
    return DWORD(GetWindowLongPtrA(bar, GWL_STYLE));
}

// HitTest finds separators as well, so the code that presses or marks a button asks this first.
bool IsSeparator(const TBBUTTON& b)
{
    return b.fsStyle & BTNS_SEP;
}

// A button without text is measured and drawn like an ordinary one even in a TBSTYLE_LIST bar.
bool IsList(HWND bar, const Button& b)
{
    return (StyleOf(bar) & TBSTYLE_LIST) && !b.text.empty() && !IsSeparator(b.data);
}

// Measures with the stock font DrawButton writes with; if the two differed, the text would no
// longer fit its button.
SIZE TextExtent(HWND bar, const std::string& text)
{
    SIZE size {};
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    return size;
}

// The width without any text; Layout widens list buttons itself. A separator keeps its width in
// iBitmap, so 12 there means 12 pixels, and 0 or less means the default of 8. An autosize button
// with a 16-pixel image is 24 wide.
int WidthOf(const ToolbarState& s, const TBBUTTON& b)
{
    if (IsSeparator(b))
        return b.iBitmap > 0 ? b.iBitmap : kDefaultSeparator;
    if (b.fsStyle & BTNS_AUTOSIZE)
        return s.bitmap.cx + 8;
    return s.button.cx;
}

// Where the first row starts: below the divider, or at 0 when the style leaves the divider out.
int TopOf(HWND bar)
{
    return (StyleOf(bar) & CCS_NODIVIDER) ? 0 : kDivider;
}

// Places the buttons in rows: a button with TBSTATE_WRAP ends its row; with
// TBSTYLE_WRAPABLE a button that would pass the right edge starts a new one.
// A separator row is as high as the separator is wide when it wraps.
void Layout(HWND bar, ToolbarState& s)
{
    RECT client;
    GetClientRect(bar, &client);
    bool wrapable = StyleOf(bar) & TBSTYLE_WRAPABLE;
    int x = 0, y = TopOf(bar);
    for (Button& b : s.buttons) {
        // A hidden button gets an empty rectangle at the current place: it takes no room, and
        // neither a mouse position nor an update area can meet it.
        if (b.data.fsState & TBSTATE_HIDDEN) {
            b.rect = RECT { x, y, x, y };
            continue;
        }
        int w = WidthOf(s, b.data);
        if (IsList(bar, b))
            w = std::max<int>(w, kListPad + s.bitmap.cx + kListGap + TextExtent(bar, b.text).cx + kListPad);
        // The test x > 0 keeps a button wider than the bar from leaving an empty row above it. In
        // a bar 100 wide, four buttons of 24 reach 96; the fifth would end at 120, so it starts
        // the second row. A separator never starts a row.
        if (wrapable && x > 0 && x + w > client.right && !IsSeparator(b.data)) {
            x = 0;
            y += s.button.cy;
        }
        b.rect = RECT { x, y, x + w, y + s.button.cy };
        x += w;
        if (b.data.fsState & TBSTATE_WRAP) {
            x = 0;
            y += s.button.cy;
            // The wrapped separator's width becomes a gap between the rows: with rows of 22
            // starting at 2 and a separator of 8, the next row starts at 32.
            if (IsSeparator(b.data))
                y += w;
        }
    }
    // The tooltip keeps its own copy of each tool's rectangle, so it has to be told after every
    // layout. A tool is known by the bar's handle and the button's command.
    if (s.tooltip) {
        for (const Button& b : s.buttons) {
            if (IsSeparator(b.data))
                continue;
            TOOLINFOA ti { sizeof(ti) };
            ti.hwnd = bar;
            ti.uId = UINT_PTR(b.data.idCommand);
            ti.rect = b.rect;
            SendMessageA(s.tooltip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
}

// The height the rows take, for TB_AUTOSIZE.
int RowsHeight(HWND bar, const ToolbarState& s)
{
    // Starts from one row, so a bar without visible buttons still has a height, 2 + 22 = 24 by
    // default. The rectangles must be up to date, so Layout has to run first.
    int bottom = TopOf(bar) + s.button.cy;
    for (const Button& b : s.buttons)
        if (!(b.data.fsState & TBSTATE_HIDDEN))
            bottom = std::max<int>(bottom, b.rect.bottom);
    return bottom;
}

// The first button with this command wins when several share it; -1 when there is none.
int IndexOf(const ToolbarState& s, int command)
{
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].data.idCommand == command)
            return int(i);
    return -1;
}

// PtInRect leaves out the right and bottom edges, so neighbours that share an edge never both
// match: with buttons of 24, column 24 belongs to the second.
int HitTest(const ToolbarState& s, POINT p)
{
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        const Button& b = s.buttons[i];
        if (!(b.data.fsState & TBSTATE_HIDDEN) && PtInRect(&b.rect, p))
            return int(i);
    }
    return -1;
}

// An index outside the list is ignored, so callers may pass -1 for "no button" without asking
// first.
void Redraw(HWND bar, const ToolbarState& s, int index)
{
    if (index >= 0 && index < int(s.buttons.size()))
        InvalidateRect(bar, &s.buttons[size_t(index)].rect, TRUE);
}

// Adds (TTM_ADDTOOLA) or removes (TTM_DELTOOLA) the button's tool of the
// bar's tooltip; separators have none.
void ChangeTool(HWND bar, ToolbarState& s, const Button& b, UINT message)
{
    if (!s.tooltip || IsSeparator(b.data))
        return;
    TOOLINFOA ti { sizeof(ti) };
    ti.hwnd = bar;
    ti.uId = UINT_PTR(b.data.idCommand);
    ti.rect = b.rect;
    // Makes the tooltip ask for the text when it needs it. The question reaches the bar as
    // WM_NOTIFY, and Handle passes it to the owner.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(s.tooltip, message, 0, reinterpret_cast<LPARAM>(&ti));
}

// Puts `count` buttons before position `at`, which is brought into the list's range first, so a
// large index appends. A null list or a negative count changes nothing.
BOOL Insert(HWND bar, ToolbarState& s, int at, const TBBUTTON* list, int count)
{
    if (!list || count < 0)
        return FALSE;
    at = std::clamp(at, 0, int(s.buttons.size()));
    for (int i = 0; i < count; ++i) {
        // Older callers pass a shorter structure; step by their size.
        const auto* item
            = reinterpret_cast<const TBBUTTON*>(reinterpret_cast<const BYTE*>(list) + size_t(i) * s.struct_size);
        Button b;
        // The fields are copied one by one, because a short structure ends before dwData; what it
        // lacks stays zero.
        b.data = TBBUTTON {};
        b.data.iBitmap = item->iBitmap;
        b.data.idCommand = item->idCommand;
        b.data.fsState = item->fsState;
        b.data.fsStyle = item->fsStyle;
        // With a shorter step, reading these two fields would run into the next item or past the
        // array.
        if (s.struct_size >= sizeof(TBBUTTON)) {
            b.data.dwData = item->dwData;
            // Kept as given, while the text is worked out below. With two added strings, 1 takes
            // the second; 5 is neither an index nor a text address and leaves the text empty, as
            // does -1.
            b.data.iString = item->iString;
            // An index into the added strings, or the text itself.
            if (item->iString >= 0 && size_t(item->iString) < s.strings.size())
                b.text = s.strings[size_t(item->iString)];
            else if (item->iString >= 0x10000)
                b.text = reinterpret_cast<const char*>(item->iString);
        }
        // Adding i keeps the caller's order.
        s.buttons.insert(s.buttons.begin() + at + i, b);
    }
    // Before the tools are added, because ChangeTool hands the tooltip the rectangle computed
    // here.
    Layout(bar, s);
    for (int i = 0; i < count; ++i)
        ChangeTool(bar, s, s.buttons[size_t(at + i)], TTM_ADDTOOLA);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

// TB_ADDBITMAP: the images of a bitmap, cut at the bitmap size, appended
// to the bar's image list; answers the index of the first.
LRESULT AddBitmap(HWND bar, ToolbarState& s, int count, const TBADDBITMAP* add)
{
    (void)bar;
    if (!add || add->hInst == reinterpret_cast<HINSTANCE>(-1))
        return -1;
    // With a module, nID names a resource, and the bitmap loaded from it is deleted below. Without
    // one, nID is itself a bitmap handle, which stays the caller's.
    HBITMAP bitmap
        = add->hInst ? LoadBitmapA(add->hInst, MAKEINTRESOURCEA(add->nID)) : reinterpret_cast<HBITMAP>(add->nID);
    if (!bitmap)
        return -1;
    // The first bitmap of a bar without a list creates one at the image size in force now.
    if (!s.images) {
        s.own = ImageList_Create(s.bitmap.cx, s.bitmap.cy, ILC_COLOR24 | ILC_MASK, count, 4);
        s.images = s.own;
    }
    // Read before the images are added, since the old count is the index of the first new one:
    // with 3 images present the answer is 3, however many follow.
    int first = ImageList_GetImageCount(s.images);
    // Pixels of the light grey 192, 192, 192 become transparent.
    int added = ImageList_AddMasked(s.images, bitmap, RGB(192, 192, 192));
    if (add->hInst)
        DeleteObject(bitmap);
    return added < 0 ? -1 : first;
}

// Translates the button's state into the CDIS_ flags of a custom-draw notification. Disabled is
// the absence of TBSTATE_ENABLED, and hot comes from the bar, not from the button. The index must
// be valid.
UINT StateFlags(const ToolbarState& s, int index)
{
    const BYTE st = s.buttons[size_t(index)].data.fsState;
    UINT flags = 0;
    if (st & TBSTATE_PRESSED)
        flags |= CDIS_SELECTED;
    if (!(st & TBSTATE_ENABLED))
        flags |= CDIS_DISABLED;
    if (st & TBSTATE_CHECKED)
        flags |= CDIS_CHECKED;
    if (index == s.hot)
        flags |= CDIS_HOT;
    return flags;
}

// Takes the state from the window, so callers need only the handle; without a state or a set owner
// the parent is the answer.
HWND OwnerOf(HWND bar)
{
    auto* s = reinterpret_cast<ToolbarState*>(GetWindowLongPtrA(bar, 0));
    return s && s->owner ? s->owner : GetParent(bar);
}

// Completes the header and sends it. The header must be the first member of the caller's
// structure, because the receiver is given its address as that of the whole. With no owner the
// answer is 0, which for custom drawing means to draw as usual.
LRESULT Notify(HWND bar, UINT code, NMHDR* header)
{
    header->hwndFrom = bar;
    header->idFrom = UINT_PTR(GetDlgCtrlID(bar));
    header->code = code;
    HWND owner = OwnerOf(bar);
    return owner ? SendMessageA(owner, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// Asks the owner about one stage of the drawing and returns its CDRF_ flags. For a button, `item`
// is the command, not the index.
LRESULT CustomDraw(HWND bar, DWORD stage, HDC dc, RECT rect, DWORD_PTR item, UINT state, LPARAM param)
{
    NMTBCUSTOMDRAW cd {};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rect;
    cd.nmcd.dwItemSpec = item;
    cd.nmcd.uItemState = state;
    cd.nmcd.lItemlParam = param;
    cd.clrText = GetSysColor(COLOR_BTNTEXT);
    cd.clrBtnFace = GetSysColor(COLOR_BTNFACE);
    cd.clrBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    cd.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
    return Notify(bar, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// A disabled image without a list of its own: the image's dark pixels
// embossed, in the highlight colour one pixel down and right and in the
// shadow colour on top.
void DrawDisabledImage(HDC dc, HIMAGELIST list, int image, int x, int y, SIZE size)
{
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, size.cx, size.cy);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT all { 0, 0, size.cx, size.cy };
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // The image is drawn over white, so its transparent parts come out bright and are not taken
    // for dark pixels below.
    FillRect(memory, &all, white);
    DeleteObject(white);
    ImageList_Draw(list, image, memory, 0, 0, ILD_TRANSPARENT);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    std::vector<bool> dark(size_t(size.cx * size.cy));
    for (int j = 0; j < size.cy; ++j)
        for (int i = 0; i < size.cx; ++i) {
            COLORREF c = GetPixel(memory, i, j);
            // The three channels are summed and compared with 576: a mid grey of 128 gives 384 and
            // is dark, while the light grey 192 gives exactly 576 and is not.
            dark[size_t(j * size.cx + i)] = (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 3 * 192;
        }
    // The highlight goes first, so the shadow drawn in the second pass covers it where the two
    // overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < size.cy; ++j)
            for (int i = 0; i < size.cx; ++i)
                if (dark[size_t(j * size.cx + i)])
                    SetPixel(dc, x + i + (pass ? 0 : 1), y + j + (pass ? 0 : 1), pass ? shadow : light);
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
}

// Draws one button from the back to the front: the checked fill, the edge, the text, then the
// image. It uses only the stored rectangle and state, so the same call serves for each button
// Paint finds in the update area.
void DrawButton(HWND bar, const ToolbarState& s, HDC dc, int index)
{
    const Button& b = s.buttons[size_t(index)];
    RECT r = b.rect;
    bool flat = StyleOf(bar) & TBSTYLE_FLAT;
    if (IsSeparator(b.data)) {
        // Only a flat bar shows a line, and not for a separator that ends a row. The line stands
        // in the middle: a separator from 24 to 32 has it at 27 to 29.
        if (flat && !(b.data.fsState & TBSTATE_WRAP)) {
            RECT line { (r.left + r.right) / 2 - 1, r.top + 1, (r.left + r.right) / 2 + 1, r.bottom - 1 };
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    BYTE st = b.data.fsState;
    bool enabled = st & TBSTATE_ENABLED;
    // Checked and pressed are both drawn sunken, with image and text moved one pixel right and
    // down.
    bool down = st & (TBSTATE_PRESSED | TBSTATE_CHECKED);
    // A checked button that is not being pressed also gets a lighter face, inside the edge.
    if (st & TBSTATE_CHECKED && !(st & TBSTATE_PRESSED)) {
        HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_3DLIGHT));
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        FillRect(dc, &inner, light);
        DeleteObject(light);
    }
    // In a flat bar a button that is up has an edge only while it is hot and enabled; otherwise
    // each button has one.
    if (down)
        DrawEdge(dc, &r, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat || (index == s.hot && enabled))
        DrawEdge(dc, &r, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    HIMAGELIST list = s.images;
    bool listed = IsList(bar, b);
    if (listed) {
        RECT text { r.left + kListPad + s.bitmap.cx + kListGap + (down ? 1 : 0), r.top + (down ? 1 : 0),
                    r.right - kListPad + (down ? 1 : 0), r.bottom + (down ? 1 : 0) };
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        int mode = SetBkMode(dc, TRANSPARENT);
        COLORREF color = SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextA(dc, b.text.c_str(), int(b.text.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The context is shared with the buttons still to come and with the owner's custom
        // drawing, so colour, mode and font are put back.
        SetTextColor(dc, color);
        SetBkMode(dc, mode);
        SelectObject(dc, old);
    }
    // Without a list or with a negative image index, the button shows only its edge and text.
    if (!list || b.data.iBitmap < 0)
        return;
    int cx = 0, cy = 0;
    // The size is asked of the list itself, since s.bitmap can be set separately.
    ImageList_GetIconSize(list, &cx, &cy);
    // Beside the text the image keeps to the left, otherwise it is centred: a 16 by 15 image in a
    // 24 by 22 button is drawn at 4, 3, and at 5, 4 when down.
    int x = (listed ? r.left + kListPad : r.left + (r.right - r.left - cx) / 2) + (down ? 1 : 0);
    int y = r.top + (r.bottom - r.top - cy) / 2 + (down ? 1 : 0);
    // A disabled button takes the same index from the list of disabled images, or has its ordinary
    // image embossed when there is no such list.
    if (enabled)
        ImageList_Draw(list, b.data.iBitmap, dc, x, y, ILD_TRANSPARENT);
    else if (s.disabled)
        ImageList_Draw(s.disabled, b.data.iBitmap, dc, x, y, ILD_TRANSPARENT);
    else
        DrawDisabledImage(dc, list, b.data.iBitmap, x, y, SIZE { cx, cy });
}

// Paints the face and the divider, asks the owner, then draws the buttons that meet the update
// area. The owner's code runs inside each CustomDraw, which is why `dead` is tested before the
// work goes on.
void Paint(HWND bar, ToolbarState& s, HDC dc, RECT update)
{
    RECT client;
    GetClientRect(bar, &client);
    DWORD style = StyleOf(bar);
    // WM_ERASEBKGND leaves the background alone, so it is filled here, unless the bar is
    // transparent.
    if (!(style & TBSTYLE_TRANSPARENT)) {
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(dc, &client, face);
    }
    if (!(style & CCS_NODIVIDER)) {
        RECT line { client.left, client.top, client.right, client.top + kDivider };
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    LRESULT whole = CustomDraw(bar, CDDS_PREPAINT, dc, client, 0, 0, 0);
    if (s.dead || (whole & CDRF_SKIPDEFAULT))
        return;
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        const Button& b = s.buttons[i];
        RECT overlap;
        if ((b.data.fsState & TBSTATE_HIDDEN) || !IntersectRect(&overlap, &b.rect, &update))
            continue;
        LRESULT item = CDRF_DODEFAULT;
        // The owner hears of single buttons only if it asked for that in its answer to the first
        // stage, and never of separators.
        bool notify = (whole & CDRF_NOTIFYITEMDRAW) && !IsSeparator(b.data);
        if (notify) {
            item = CustomDraw(bar, CDDS_ITEMPREPAINT, dc, b.rect, DWORD_PTR(b.data.idCommand), StateFlags(s, int(i)),
                              LPARAM(b.data.dwData));
            if (s.dead)
                return;
        }
        if (!(item & CDRF_SKIPDEFAULT))
            DrawButton(bar, s, dc, int(i));
        if (notify && (item & CDRF_NOTIFYPOSTPAINT)) {
            // Looked up anew: if the owner inserted buttons during the notification, the vector
            // may have moved and the reference `b` with it.
            const Button& again = s.buttons[i];
            CustomDraw(bar, CDDS_ITEMPOSTPAINT, dc, again.rect, DWORD_PTR(again.data.idCommand), StateFlags(s, int(i)),
                       LPARAM(again.data.dwData));
            if (s.dead)
                return;
        }
    }
    if (whole & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(bar, CDDS_POSTPAINT, dc, client, 0, 0, 0);
}

// Moves the hot mark and answers the former index. An index outside the list or a separator counts
// as -1. A disabled button is not turned away here; OnMouseMove does that for the mouse.
int SetHot(HWND bar, ToolbarState& s, int index)
{
    int old = s.hot;
    if (index < -1 || index >= int(s.buttons.size()))
        index = -1;
    if (index >= 0 && IsSeparator(s.buttons[size_t(index)].data))
        index = -1;
    if (index != old) {
        Redraw(bar, s, old);
        s.hot = index;
        Redraw(bar, s, index);
    }
    return old;
}

// The tooltip learns of the mouse only through these messages, so one is rebuilt from the bar's
// own, with the cursor's place in screen coordinates.
void RelayToTip(HWND bar, ToolbarState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!s.tooltip)
        return;
    MSG m { bar, message, wparam, lparam, GetMessageTime(), {} };
    GetCursorPos(&m.pt);
    SendMessageA(s.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

void OnMouseMove(HWND bar, ToolbarState& s, POINT p)
{
    int at = HitTest(s, p);
    // While a button is held, only that one follows the mouse: it rises when the mouse leaves it
    // and sinks again on return. The hot mark waits until the release.
    if (s.pressed >= 0) {
        Button& b = s.buttons[size_t(s.pressed)];
        bool over = at == s.pressed;
        BYTE st = over ? BYTE(b.data.fsState | TBSTATE_PRESSED) : BYTE(b.data.fsState & ~TBSTATE_PRESSED);
        if (st != b.data.fsState) {
            b.data.fsState = st;
            Redraw(bar, s, s.pressed);
        }
        return;
    }
    if (!(StyleOf(bar) & TBSTYLE_FLAT))
        return;
    // A disabled button counts as none, so moving onto it also clears the mark of the button
    // before.
    if (at >= 0 && !(s.buttons[size_t(at)].data.fsState & TBSTATE_ENABLED))
        at = -1;
    SetHot(bar, s, at);
    if (!s.tracking) {
        TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, bar, 0 };
        s.tracking = TrackMouseEvent(&track);
    }
}

void OnButtonDown(HWND bar, ToolbarState& s, POINT p)
{
    int at = HitTest(s, p);
    if (at < 0)
        return;
    Button& b = s.buttons[size_t(at)];
    if (IsSeparator(b.data) || !(b.data.fsState & TBSTATE_ENABLED))
        return;
    s.pressed = at;
    b.data.fsState |= TBSTATE_PRESSED;
    // With the capture the release reaches the bar even when the mouse has left it.
    SetCapture(bar);
    Redraw(bar, s, at);
}

// Ends a press: frees the capture, changes the check marks, and sends the command if the mouse is
// still over the same button. Letting go elsewhere only lifts the button.
void OnButtonUp(HWND bar, ToolbarState& s, POINT p)
{
    if (s.pressed < 0)
        return;
    int index = s.pressed;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; its handler would
    // otherwise treat the press as broken off.
    s.pressed = -1;
    if (GetCapture() == bar)
        ReleaseCapture();
    Button& b = s.buttons[size_t(index)];
    bool over = HitTest(s, p) == index;
    b.data.fsState &= BYTE(~TBSTATE_PRESSED);
    if (over && (b.data.fsStyle & BTNS_CHECK)) {
        // Outside a group a click turns the check on or off. In a group, a click on the checked
        // button leaves it checked, so a click never empties the group.
        if ((b.data.fsStyle & BTNS_GROUP) == 0)
            b.data.fsState ^= TBSTATE_CHECKED;
        else if (!(b.data.fsState & TBSTATE_CHECKED)) {
            // A check group: the run of group buttons around it lose theirs.
            size_t first = size_t(index), last = size_t(index);
            // Only direct neighbours with both the check and the group style belong to the run.
            // With group buttons at 0 to 2, a separator at 3 and a group button at 4, a click on 1
            // affects 0 to 2 only.
            while (first > 0 && (s.buttons[first - 1].data.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
                --first;
            while (last + 1 < s.buttons.size()
                   && (s.buttons[last + 1].data.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
                ++last;
            for (size_t i = first; i <= last; ++i)
                if (s.buttons[i].data.fsState & TBSTATE_CHECKED) {
                    s.buttons[i].data.fsState &= BYTE(~TBSTATE_CHECKED);
                    Redraw(bar, s, int(i));
                }
            b.data.fsState |= TBSTATE_CHECKED;
        }
    }
    Redraw(bar, s, index);
    // Sent last, when the button's state is final. The owner may change or destroy the bar while
    // handling it, so nothing of the state is used afterwards.
    if (over) {
        int command = b.data.idCommand;
        SendMessageA(OwnerOf(bar), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    }
}

// TB_SETSTATE and the messages that change one state bit.
LRESULT ChangeState(HWND bar, ToolbarState& s, int command, BYTE bit, bool on)
{
    // Buttons are named by command here; an unknown one gives FALSE. Setting a bit that is already
    // set succeeds without a redraw.
    int index = IndexOf(s, command);
    if (index < 0)
        return FALSE;
    Button& b = s.buttons[size_t(index)];
    BYTE st = on ? BYTE(b.data.fsState | bit) : BYTE(b.data.fsState & ~bit);
    if (st != b.data.fsState) {
        // Only these two bits move other buttons; for the rest one button is redrawn.
        bool relayout = (st ^ b.data.fsState) & (TBSTATE_HIDDEN | TBSTATE_WRAP);
        b.data.fsState = st;
        if (relayout) {
            Layout(bar, s);
            InvalidateRect(bar, nullptr, TRUE);
        } else {
            Redraw(bar, s, index);
        }
        // A button that was just disabled must not stay hot.
        if (!(st & TBSTATE_ENABLED) && s.hot == index)
            SetHot(bar, s, -1);
    }
    return TRUE;
}

// Reads or writes the fields named in dwMask. A failed read answers -1, because a successful one
// answers the index and 0 is a valid index; a write answers TRUE or FALSE.
LRESULT ButtonInfo(HWND bar, ToolbarState& s, WPARAM wparam, TBBUTTONINFOA* info, bool set)
{
    if (!info || info->cbSize < sizeof(TBBUTTONINFOA))
        return set ? FALSE : -1;
    int index = (info->dwMask & TBIF_BYINDEX) ? int(wparam) : IndexOf(s, int(wparam));
    if (index < 0 || index >= int(s.buttons.size()))
        return set ? FALSE : -1;
    TBBUTTON& b = s.buttons[size_t(index)].data;
    DWORD mask = info->dwMask;
    if (!set) {
        if (mask & TBIF_COMMAND)
            info->idCommand = b.idCommand;
        if (mask & TBIF_IMAGE)
            info->iImage = b.iBitmap;
        if (mask & TBIF_STATE)
            info->fsState = b.fsState;
        if (mask & TBIF_STYLE)
            info->fsStyle = b.fsStyle;
        if (mask & TBIF_LPARAM)
            info->lParam = b.dwData;
        if (mask & TBIF_SIZE) {
            // The width as laid out, so for a list button it includes the text.
            const RECT& r = s.buttons[size_t(index)].rect;
            info->cx = WORD(r.right - r.left);
        }
        // lstrcpynA cuts the text to fit cchText, the closing null included.
        if ((mask & TBIF_TEXT) && info->pszText && info->cchText > 0)
            lstrcpynA(info->pszText, s.buttons[size_t(index)].text.c_str(), info->cchText);
        return index;
    }
    if (mask & TBIF_COMMAND)
        b.idCommand = info->idCommand;
    if (mask & TBIF_IMAGE)
        b.iBitmap = info->iImage;
    if (mask & TBIF_STATE)
        b.fsState = info->fsState;
    if (mask & TBIF_STYLE)
        b.fsStyle = info->fsStyle;
    if (mask & TBIF_LPARAM)
        b.dwData = info->lParam;
    // Comes after the style and the image: a button made a separator by this same call already
    // counts as one, and its width replaces the image index in iBitmap.
    if ((mask & TBIF_SIZE) && IsSeparator(b))
        b.iBitmap = info->cx;
    if (mask & TBIF_TEXT)
        s.buttons[size_t(index)].text = info->pszText ? info->pszText : "";
    Layout(bar, s);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

// TB_AUTOSIZE: as wide as the parent's client area and as high as the
// rows, along its top (CCS_NOPARENTALIGN keeps the place, CCS_NOMOVEY the
// vertical position, CCS_NORESIZE the size).
void AutoSize(HWND bar, ToolbarState& s)
{
    DWORD style = StyleOf(bar);
    // Brings the rectangles up to date for RowsHeight, even when CCS_NORESIZE ends the work right
    // after.
    Layout(bar, s);
    if (style & CCS_NORESIZE)
        return;
    HWND parent = GetParent(bar);
    RECT pr {};
    if (parent)
        GetClientRect(parent, &pr);
    RECT wr;
    GetWindowRect(bar, &wr);
    // GetWindowRect answers in screen coordinates, while a child is placed in its parent's, hence
    // the conversion.
    POINT at { wr.left, wr.top };
    if (parent)
        ScreenToClient(parent, &at);
    int height = RowsHeight(bar, s);
    int width = pr.right - pr.left;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Keeps the present width and place; only the height follows the rows.
    if (style & CCS_NOPARENTALIGN) {
        width = wr.right - wr.left;
    } else if (!(style & CCS_NOMOVEY)) {
        at = POINT { 0, (style & CCS_BOTTOM) == CCS_BOTTOM ? pr.bottom - height : 0 };
    } else {
        at.x = 0;
    }
    SetWindowPos(bar, nullptr, at.x, at.y, width, height, flags);
    Layout(bar, s);
}

// Handles the window's messages on its state. Cases that return do not reach DefWindowProcA; all
// other messages do.
LRESULT Handle(HWND bar, ToolbarState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        if (StyleOf(bar) & TBSTYLE_TOOLTIPS) {
            s.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, bar,
                                        nullptr, nullptr, nullptr);
        }
        return 0;
    case WM_DESTROY:
        if (s.tooltip)
            DestroyWindow(s.tooltip);
        s.tooltip = nullptr;
        // Only the list the bar made itself is destroyed; lists set by message stay with whoever
        // set them.
        if (s.own)
            ImageList_Destroy(s.own);
        s.own = nullptr;
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintUpdate(bar, message, wparam, [&](HDC dc, RECT update) { Paint(bar, s, dc, update); });
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, since Paint fills the face itself.
        return 1;
    case WM_SIZE:
        // A new width can change where the rows break.
        Layout(bar, s);
        InvalidateRect(bar, nullptr, TRUE);
        return 0;
    case WM_MOUSEMOVE:
        RelayToTip(bar, s, message, wparam, lparam);
        // The signed macros matter while the mouse is captured, when it may be left of or above
        // the bar and the coordinates are negative.
        OnMouseMove(bar, s, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
        return 0;
    case WM_MOUSELEAVE:
        s.tracking = false;
        // A held button keeps the hot mark as it is until it is let go.
        if (s.pressed < 0)
            SetHot(bar, s, -1);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is treated as an ordinary one, so two fast clicks
        // send two commands.
        RelayToTip(bar, s, WM_LBUTTONDOWN, wparam, lparam);
        OnButtonDown(bar, s, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
        return 0;
    case WM_LBUTTONUP:
        RelayToTip(bar, s, message, wparam, lparam);
        OnButtonUp(bar, s, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture: the button rises and no command is sent. After an
        // ordinary release `pressed` is already -1, so nothing happens here.
        if (s.pressed >= 0 && reinterpret_cast<HWND>(lparam) != bar) {
            s.buttons[size_t(s.pressed)].data.fsState &= BYTE(~TBSTATE_PRESSED);
            Redraw(bar, s, s.pressed);
            s.pressed = -1;
        }
        return 0;
    case WM_NOTIFY: {
        // The tooltip asks the tool's window, the bar: its parent answers.
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        // The parameters go on unchanged, so the owner writes its text into the tooltip's own
        // structure.
        if (header && header->hwndFrom == s.tooltip)
            return SendMessageA(OwnerOf(bar), WM_NOTIFY, wparam, lparam);
        return 0;
    }
    case TB_BUTTONSTRUCTSIZE:
        // A size that does not reach up to dwData, or exceeds the full structure, is ignored and
        // the former one stays.
        if (wparam >= offsetof(TBBUTTON, dwData) && wparam <= sizeof(TBBUTTON))
            s.struct_size = UINT(wparam);
        return 0;
    case TB_ADDBITMAP:
        return AddBitmap(bar, s, int(wparam), reinterpret_cast<const TBADDBITMAP*>(lparam));
    case TB_ADDBUTTONSA:
        return Insert(bar, s, int(s.buttons.size()), reinterpret_cast<const TBBUTTON*>(lparam), int(wparam));
    case TB_INSERTBUTTONA:
        // A negative index appends.
        return Insert(bar, s, int(wparam) < 0 ? int(s.buttons.size()) : int(wparam),
                      reinterpret_cast<const TBBUTTON*>(lparam), 1);
    case TB_DELETEBUTTON: {
        if (wparam >= s.buttons.size())
            return FALSE;
        // Before the erase, while the button's command is still there to name the tool.
        ChangeTool(bar, s, s.buttons[wparam], TTM_DELTOOLA);
        s.buttons.erase(s.buttons.begin() + ptrdiff_t(wparam));
        // The hot index follows the buttons that move down: with 5 hot, deleting button 2 makes it
        // 4.
        if (s.hot == int(wparam))
            s.hot = -1;
        else if (s.hot > int(wparam))
            --s.hot;
        if (s.pressed >= 0) {
            // Any press is given up, and before ReleaseCapture, because the handler of
            // WM_CAPTURECHANGED would use an index that no longer fits the list.
            s.pressed = -1;
            if (GetCapture() == bar)
                ReleaseCapture();
        }
        Layout(bar, s);
        InvalidateRect(bar, nullptr, TRUE);
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return LRESULT(s.buttons.size());
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lparam);
        if (!out || wparam >= s.buttons.size())
            return FALSE;
        *out = s.buttons[wparam].data;
        return TRUE;
    }
    case TB_COMMANDTOINDEX:
        return IndexOf(s, int(wparam));
    case TB_ADDSTRINGA: {
        std::vector<std::string> added;
        // The strings come from a resource of the module in wparam, or, without a module, from
        // memory as a row of null-terminated strings ended by an empty one.
        if (wparam) {
            char text[1024];
            int n = LoadStringA(reinterpret_cast<HINSTANCE>(wparam), UINT(lparam), text, int(sizeof(text)));
            if (n <= 0)
                return -1;
            // The first character parts the strings.
            std::string all(text + 1, size_t(n - 1));
            // From "|New|Open|" this takes "New" and "Open"; the separator at the end adds no
            // empty string.
            for (size_t at = 0; at < all.size();) {
                size_t end = all.find(text[0], at);
                if (end == std::string::npos)
                    end = all.size();
                added.push_back(all.substr(at, end - at));
                at = end + 1;
            }
        } else {
            const char* p = reinterpret_cast<const char*>(lparam);
            if (!p)
                return -1;
            for (; *p; p += std::strlen(p) + 1)
                added.push_back(p);
        }
        // The answer is the index of the first new string, which a button's iString can then name.
        LRESULT first = LRESULT(s.strings.size());
        s.strings.insert(s.strings.end(), added.begin(), added.end());
        return first;
    }
    case TB_GETBUTTONTEXTA: {
        int index = IndexOf(s, int(wparam));
        if (index < 0)
            return -1;
        const std::string& text = s.buttons[size_t(index)].text;
        // With a null lparam only the length is answered. Otherwise the buffer must hold that
        // length and one more for the closing null.
        if (lparam)
            std::memcpy(reinterpret_cast<char*>(lparam), text.c_str(), text.size() + 1);
        return LRESULT(text.size());
    }
    case TB_GETBUTTONINFOA:
    case TB_SETBUTTONINFOA:
        return ButtonInfo(bar, s, wparam, reinterpret_cast<TBBUTTONINFOA*>(lparam), message == TB_SETBUTTONINFOA);
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        SIZE& size = message == TB_SETBUTTONSIZE ? s.button : s.bitmap;
        int cx = LOWORD(lparam), cy = HIWORD(lparam);
        // A zero in either half is refused, so neither size can become empty.
        if (cx <= 0 || cy <= 0)
            return FALSE;
        size = SIZE { cx, cy };
        // ImageList_SetIconSize removes the images a list holds, so the bar's own list is changed
        // only while it is empty.
        if (message == TB_SETBITMAPSIZE && s.own && ImageList_GetImageCount(s.own) == 0)
            ImageList_SetIconSize(s.own, cx, cy);
        Layout(bar, s);
        InvalidateRect(bar, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETBUTTONSIZE:
        return MAKELONG(s.button.cx, s.button.cy);
    case TB_GETITEMRECT:
    case TB_GETRECT: {
        // TB_GETRECT names the button by command, TB_GETITEMRECT by index.
        int index = message == TB_GETRECT ? IndexOf(s, int(wparam)) : int(wparam);
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (!out || index < 0 || index >= int(s.buttons.size()))
            return FALSE;
        *out = s.buttons[size_t(index)].rect;
        return TRUE;
    }
    case TB_SETSTATE: {
        int index = IndexOf(s, int(wparam));
        if (index < 0)
            return FALSE;
        BYTE want = BYTE(LOWORD(lparam));
        BYTE have = s.buttons[size_t(index)].data.fsState;
        // Goes through the eight bits until the shift leaves zero, and hands each one that differs
        // to ChangeState, which does the layout or redraw it needs. From enabled to enabled and
        // checked, only the checked bit is passed.
        for (BYTE bit = 1; bit; bit = BYTE(bit << 1))
            if ((want ^ have) & bit)
                ChangeState(bar, s, int(wparam), bit, want & bit);
        return TRUE;
    }
    case TB_GETSTATE: {
        int index = IndexOf(s, int(wparam));
        return index < 0 ? -1 : s.buttons[size_t(index)].data.fsState;
    }
    case TB_CHECKBUTTON:
        return ChangeState(bar, s, int(wparam), TBSTATE_CHECKED, LOWORD(lparam));
    case TB_ENABLEBUTTON:
        return ChangeState(bar, s, int(wparam), TBSTATE_ENABLED, LOWORD(lparam));
    case TB_PRESSBUTTON:
        return ChangeState(bar, s, int(wparam), TBSTATE_PRESSED, LOWORD(lparam));
    case TB_HIDEBUTTON:
        return ChangeState(bar, s, int(wparam), TBSTATE_HIDDEN, LOWORD(lparam));
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        int index = IndexOf(s, int(wparam));
        // An unknown command answers 0, the same as a bit that is not set.
        if (index < 0)
            return 0;
        BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
            : message == TB_ISBUTTONCHECKED      ? TBSTATE_CHECKED
            : message == TB_ISBUTTONPRESSED      ? TBSTATE_PRESSED
                                                 : TBSTATE_HIDDEN;
        return (s.buttons[size_t(index)].data.fsState & bit) ? TRUE : FALSE;
    }
    case TB_SETHOTITEM:
        return SetHot(bar, s, int(wparam));
    case TB_GETHOTITEM:
        return s.hot;
    case TB_AUTOSIZE:
        AutoSize(bar, s);
        return 0;
    case TB_SETIMAGELIST:
    case TB_SETDISABLEDIMAGELIST: {
        HIMAGELIST& slot = message == TB_SETIMAGELIST ? s.images : s.disabled;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lparam);
        if (message == TB_SETIMAGELIST && slot) {
            int cx = 0, cy = 0;
            // The image size follows the new list, because button widths and the place of list
            // text are computed from it.
            ImageList_GetIconSize(slot, &cx, &cy);
            s.bitmap = SIZE { cx, cy };
        }
        InvalidateRect(bar, nullptr, TRUE);
        // The list TB_ADDBITMAP made stays the bar's until it is destroyed.
        return old == s.own ? 0 : reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s.images);
    case TB_GETDISABLEDIMAGELIST:
        return reinterpret_cast<LRESULT>(s.disabled);
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s.tooltip);
    case TB_SETTOOLTIPS:
        s.tooltip = reinterpret_cast<HWND>(wparam);
        return 0;
    case TB_SETPARENT: {
        // The window that received the messages until now, which is the parent if none was set.
        // Setting null returns to the parent.
        HWND old = OwnerOf(bar);
        s.owner = reinterpret_cast<HWND>(wparam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETSTYLE:
        // Replaces the whole window style, not only the tool-bar bits.
        SetWindowLongPtrA(bar, GWL_STYLE, LONG_PTR(lparam));
        Layout(bar, s);
        InvalidateRect(bar, nullptr, TRUE);
        return 0;
    case TB_GETSTYLE:
        return StyleOf(bar);
    }
    return DefWindowProcA(bar, message, wparam, lparam);
}

LRESULT CALLBACK ToolbarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DispatchGuarded<ToolbarState>(bar, message, wparam, lparam,
                                         [&](ToolbarState& s) { return Handle(bar, s, message, wparam, lparam); });
}

// Its constructor registers the window class when the static object below is initialised, so no
// other code in here has to call for it.
struct Registrar {
    Registrar() { RegisterControlClass(TOOLBARCLASSNAMEA, ToolbarProc); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
