// The header control ("SysHeader32"): the column titles over a report
// list, each a raised button face with its text; dragging the divider at
// an item's right edge resizes that item. See user/controls/header.h.
#include "common_notify.h"
#include "control_util.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintavo::user::controls {

namespace {

// How far either side of a divider the mouse grips it.
constexpr int kDividerGrip = 4;
// Kept clear at both ends of a title, inside the edge PaintItem has drawn.
constexpr int kTextMargin = 6;

// One column. Its position is not stored: it is the sum of the widths before it, so a changed
// width moves the columns to its right.
struct HeaderItem {
    std::string text;
    int width = 0;
    // HDF_OWNERDRAW here hands the painting to the parent; the HDF_JUSTIFYMASK bits choose the
    // title's alignment.
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = 0;
};

// What the captured mouse is doing: Press holds a title down like a button, Track drags a divider.
enum class Drag { None, Press, Track };

// The inherited `dead` flag is tested after notifications, since the parent's handler may do
// anything before it answers, destroying this window included.
struct HeaderState : GuardedState {
    HWND self = nullptr;
    std::vector<HeaderItem> items;
    // Null stands for DefaultControlFont(). The font stays the property of whoever set it; nothing
    // here deletes it.
    HFONT font = nullptr;
    Drag drag = Drag::None;
    // Meaningful only while `drag` is not None.
    int item = -1;           // the item pressed or resized
    bool pressed_in = false; // the press is still over its item
    // OnButtonDown stores the item's left edge here, the fixed point from which TrackedWidth
    // measures.
    int track_origin = 0;    // the divider's x at the start of a resize
    // Keeps the divider from jumping to the mouse: gripped at x 152 with the divider at 150, this
    // is 2 for the whole drag.
    int grab_offset = 0;     // the mouse's x less the divider's at the start
};

DWORD StyleOf(HWND h)
{
    return DWORD(GetWindowLongPtrA(h, GWL_STYLE));
}

int Count(const HeaderState& s)
{
    return int(s.items.size());
}

// In client coordinates, as tall as the control. `index` must be valid. With widths 50, 80 and 30,
// item 1 spans 50 to 130.
RECT ItemRect(const HeaderState& s, int index)
{
    RECT client;
    GetClientRect(s.self, &client);
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += s.items[size_t(i)].width;
    return RECT { left, 0, left + s.items[size_t(index)].width, client.bottom };
}

// Tries three things in order: outside the client area (where two flags may combine, such as above
// and to the left), the dividers, then the titles. iItem stays -1 unless a divider or title is
// hit.
HDHITTESTINFO HitTest(const HeaderState& s, POINT p)
{
    HDHITTESTINFO hit {};
    hit.pt = p;
    hit.iItem = -1;
    RECT client;
    GetClientRect(s.self, &client);
    if (p.y < 0)
        hit.flags |= HHT_ABOVE;
    if (p.y >= client.bottom)
        hit.flags |= HHT_BELOW;
    if (p.x < 0)
        hit.flags |= HHT_TOLEFT;
    if (p.x >= client.right)
        hit.flags |= HHT_TORIGHT;
    if (hit.flags)
        return hit;
    // A divider wins over the titles either side of it: the last one whose
    // grip holds the point, so that a zero-width item can be widened again.
    int left = 0;
    for (int i = 0; i < Count(s); ++i) {
        int right = left + s.items[size_t(i)].width;
        // The grip is eight pixels wide: for a divider at 100 it holds x from 96 to 103.
        if (p.x >= right - kDividerGrip && p.x < right + kDividerGrip) {
            // No return here, so a later match replaces this one. With widths 100, 0 and 50 the
            // first two dividers both lie at 100, and item 1, the hidden one, is taken.
            hit.flags = HHT_ONDIVIDER;
            hit.iItem = i;
        }
        left = right;
    }
    if (hit.flags)
        return hit;
    left = 0;
    for (int i = 0; i < Count(s); ++i) {
        int right = left + s.items[size_t(i)].width;
        // An item of zero width has an empty range and never matches here.
        if (p.x >= left && p.x < right) {
            hit.flags = HHT_ONHEADER;
            hit.iItem = i;
            return hit;
        }
        left = right;
    }
    // Inside the control but past the last title.
    hit.flags = HHT_NOWHERE;
    return hit;
}

// --- Notifications. Each answers whether the header still exists.

LRESULT Notify(HeaderState& s, UINT code, int item, HDITEMA* values, int button = 0)
{
    // The result is the parent's answer, which callers read as a refusal when it is nonzero.
    // `values` goes by pointer, so what the parent writes there is seen by the caller afterwards.
    NMHEADERA nm {};
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = values;
    return SendNotify(s.self, code, &nm.hdr);
}

// With HDI_WIDTH alone in the mask, CopyIn leaves the item's other fields as they are.
HDITEMA WidthValues(int width)
{
    HDITEMA values {};
    values.mask = HDI_WIDTH;
    values.cxy = width;
    return values;
}

// --- Items.

void CopyOut(const HeaderItem& item, HDITEMA* out)
{
    if (out->mask & HDI_WIDTH)
        out->cxy = item.width;
    if (out->mask & HDI_FORMAT)
        out->fmt = item.fmt;
    if (out->mask & HDI_LPARAM)
        out->lParam = item.param;
    if (out->mask & HDI_IMAGE)
        out->iImage = item.image;
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
        // Leaves room for the terminator: "Price" into a buffer of 4 becomes "Pri".
        size_t n = std::min(item.text.size(), size_t(out->cchTextMax - 1));
        item.text.copy(out->pszText, n);
        out->pszText[n] = '\0';
    }
}

// Changes only the fields named in the mask, so the same function fills a new item and updates an
// old one.
void CopyIn(HeaderItem& item, const HDITEMA& in)
{
    // A negative width would make the edges run backwards in ItemRect and HitTest, so it becomes
    // 0.
    if (in.mask & HDI_WIDTH)
        item.width = std::max(0, in.cxy);
    if (in.mask & HDI_FORMAT)
        item.fmt = in.fmt;
    if (in.mask & HDI_LPARAM)
        item.param = in.lParam;
    if (in.mask & HDI_IMAGE)
        item.image = in.iImage;
    // A text pointer of -1 is the text callback marker, not an address; it and null are stored as
    // empty text.
    if (in.mask & HDI_TEXT)
        item.text = in.pszText && in.pszText != LPSTR(-1) ? in.pszText : "";
}

LRESULT InsertItem(HeaderState& s, WPARAM index, const HDITEMA* in)
{
    if (!in)
        return -1;
    HeaderItem item;
    CopyIn(item, *in);
    // An index past the end appends and a negative one inserts at the front; the position really
    // used is returned.
    int at = std::clamp(int(index), 0, Count(s));
    s.items.insert(s.items.begin() + at, item);
    InvalidateRect(s.self, nullptr, TRUE);
    return at;
}

// HDM_SETITEM: the owner may refuse the change, and hears of it after.
LRESULT SetItem(HeaderState& s, WPARAM index, HDITEMA* in)
{
    if (!in || int(index) < 0 || int(index) >= Count(s))
        return FALSE;
    // Asked before anything changes. A nonzero answer leaves the item as it was.
    if (Notify(s, HDN_ITEMCHANGINGA, int(index), in) || s.dead)
        return FALSE;
    // The parent may have deleted items while it handled the notification, so the index is checked
    // again.
    if (int(index) >= Count(s))
        return FALSE;
    CopyIn(s.items[index], *in);
    InvalidateRect(s.self, nullptr, TRUE);
    // Sent after the item is stored, so a parent that reads the item back finds the new values.
    Notify(s, HDN_ITEMCHANGEDA, int(index), in);
    return TRUE;
}

// --- Painting.

void PaintItem(const HeaderState& s, HDC dc, int index, bool pressed)
{
    const HeaderItem& item = s.items[size_t(index)];
    RECT r = ItemRect(s, index);
    if (r.right <= r.left)
        return;
    // The parent paints the whole rectangle, so neither face nor text is drawn here.
    if (item.fmt & HDF_OWNERDRAW) {
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_HEADER;
        dis.CtlID = UINT(GetDlgCtrlID(s.self));
        dis.itemID = UINT(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = pressed ? ODS_SELECTED : 0;
        dis.hwndItem = s.self;
        dis.hDC = dc;
        dis.rcItem = r;
        // The lParam the program gave the item, by which it can recognise its own data.
        dis.itemData = ULONG_PTR(item.param);
        SendMessageA(GetParent(s.self), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    RECT face = r;
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    // BF_ADJUST shrinks `face` to the inside of the edge, and the text is then placed within that.
    if (pressed)
        DrawEdge(dc, &face, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
    else
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
    RECT text = face;
    text.left += kTextMargin;
    text.right -= kTextMargin;
    // Moves the title down and right by a pixel, so that it seems to sink with the button.
    if (pressed)
        OffsetRect(&text, 1, 1);
    // A column narrower than its edges and margins shows a bare face.
    if (text.right <= text.left)
        return;
    UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
        : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER       ? DT_CENTER
                                                           : DT_LEFT;
    DrawTextA(dc, item.text.c_str(), int(item.text.size()), &text,
              align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void Paint(HeaderState& s, HDC dc)
{
    RECT client;
    GetClientRect(s.self, &client);
    HGDIOBJ old_font = SelectObject(dc, s.font ? s.font : DefaultControlFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int right = 0;
    for (int i = 0; i < Count(s); ++i) {
        // A pressed title is drawn raised again while the mouse is off it, though the press goes
        // on.
        PaintItem(s, dc, i, s.drag == Drag::Press && s.item == i && s.pressed_in);
        right += s.items[size_t(i)].width;
    }
    // Past the last title, an empty face.
    if (right < client.right) {
        RECT rest { right, 0, client.right, client.bottom };
        FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    SelectObject(dc, old_font);
}

// --- Mouse.

void OnButtonDown(HeaderState& s, POINT p)
{
    HDHITTESTINFO hit = HitTest(s, p);
    if (hit.flags & HHT_ONDIVIDER) {
        HDITEMA values = WidthValues(s.items[size_t(hit.iItem)].width);
        // The parent may forbid the resize; no drag state has been set yet, so there is nothing to
        // undo.
        if (Notify(s, HDN_BEGINTRACKA, hit.iItem, &values) || s.dead)
            return;
        // Measured after the notification, whose handler may have changed the widths.
        RECT r = ItemRect(s, hit.iItem);
        s.drag = Drag::Track;
        s.item = hit.iItem;
        s.track_origin = r.left;
        s.grab_offset = p.x - r.right;
        // With the capture, moves and the release still arrive when the mouse leaves the narrow
        // header.
        SetCapture(s.self);
        return;
    }
    // Without HDS_BUTTONS the titles do not react to a press, and so send no HDN_ITEMCLICK.
    if ((hit.flags & HHT_ONHEADER) && (StyleOf(s.self) & HDS_BUTTONS)) {
        s.drag = Drag::Press;
        s.item = hit.iItem;
        s.pressed_in = true;
        SetCapture(s.self);
        InvalidateRect(s.self, nullptr, FALSE);
    }
}

// For an item from 50 to 150 gripped at 152, a mouse at 182 gives 182 - 2 - 50 = 130. Left of the
// item's own start the width stays 0.
int TrackedWidth(const HeaderState& s, POINT p)
{
    return std::max(0, int(p.x - s.grab_offset - s.track_origin));
}

void OnMouseMove(HeaderState& s, POINT p)
{
    if (s.drag == Drag::Track) {
        int width = TrackedWidth(s, p);
        HDITEMA values = WidthValues(width);
        if (Notify(s, HDN_TRACKA, s.item, &values) || s.dead)
            return;
        // The column follows the mouse as it moves.
        if (s.item < Count(s) && width != s.items[size_t(s.item)].width)
            SetItem(s, WPARAM(s.item), &values);
        return;
    }
    if (s.drag == Drag::Press) {
        // If the pressed item is gone, the empty rectangle holds no point and the press counts as
        // outside.
        RECT r = s.item < Count(s) ? ItemRect(s, s.item) : RECT {};
        bool in = PtInRect(&r, p) != FALSE;
        // Repaints only when the mouse crosses the title's border, not at each move.
        if (in != s.pressed_in) {
            s.pressed_in = in;
            InvalidateRect(s.self, nullptr, FALSE);
        }
    }
}

void EndDrag(HeaderState& s, POINT p, bool cancelled)
{
    // The state is copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to
    // this window; by then `drag` is None and that handler does nothing.
    Drag drag = s.drag;
    int item = s.item;
    bool in = s.pressed_in;
    s.drag = Drag::None;
    s.item = -1;
    if (GetCapture() == s.self)
        ReleaseCapture();
    if (s.dead || item < 0 || item >= Count(s))
        return;
    if (drag == Drag::Track) {
        // A cancelled resize reports the width the column has at that moment.
        HDITEMA values = WidthValues(cancelled ? s.items[size_t(item)].width : TrackedWidth(s, p));
        if (Notify(s, HDN_ENDTRACKA, item, &values) || s.dead || cancelled)
            return;
        // Uses `values.cxy` as the parent left it, so the parent can adjust the final width.
        // Usually the last move has already set this width and no change is sent.
        if (item < Count(s) && values.cxy != s.items[size_t(item)].width)
            SetItem(s, WPARAM(item), &values);
    } else if (drag == Drag::Press) {
        InvalidateRect(s.self, nullptr, FALSE);
        // A click counts only when the button is released over the title it was pressed on.
        if (in && !cancelled)
            Notify(s, HDN_ITEMCLICKA, item, nullptr);
    }
}

LRESULT Handle(HeaderState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Signed coordinates: under capture the mouse may be left of or above the window. Only the
    // mouse messages use this point.
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_NCCREATE:
        s.self = hwnd;
        break;
    case WM_PAINT:
        PaintControl(hwnd, wparam, [&](HDC dc) { Paint(s, dc); });
        return 0;
    case WM_PRINTCLIENT:
        Paint(s, reinterpret_cast<HDC>(wparam));
        return 0;
    // Paint covers the client area itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        if (LOWORD(lparam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETCURSOR: {
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(hwnd, &at);
        if (s.drag == Drag::Track || (HitTest(s, at).flags & HHT_ONDIVIDER)) {
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        OnButtonDown(s, p);
        return 0;
    // The second press of a double click comes here instead of as WM_LBUTTONDOWN, so it starts no
    // drag.
    case WM_LBUTTONDBLCLK: {
        HDHITTESTINFO hit = HitTest(s, p);
        if (hit.flags & HHT_ONDIVIDER)
            Notify(s, HDN_DIVIDERDBLCLICKA, hit.iItem, nullptr);
        else if (hit.flags & HHT_ONHEADER)
            Notify(s, HDN_ITEMDBLCLICKA, hit.iItem, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(s, p);
        return 0;
    case WM_LBUTTONUP:
        if (s.drag != Drag::None)
            EndDrag(s, p, false);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag is dropped without a notification or a change of
        // width.
        if (s.drag != Drag::None && reinterpret_cast<HWND>(lparam) != hwnd) {
            s.drag = Drag::None;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_CANCELMODE:
        if (s.drag != Drag::None)
            EndDrag(s, p, true);
        return 0;
    case HDM_GETITEMCOUNT:
        return Count(s);
    case HDM_INSERTITEMA:
        return InsertItem(s, wparam, reinterpret_cast<const HDITEMA*>(lparam));
    case HDM_DELETEITEM:
        // The cast turns a wparam of -1 into a negative index, which is refused.
        if (int(wparam) < 0 || int(wparam) >= Count(s))
            return FALSE;
        s.items.erase(s.items.begin() + int(wparam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMA: {
        auto* out = reinterpret_cast<HDITEMA*>(lparam);
        if (!out || int(wparam) < 0 || int(wparam) >= Count(s))
            return FALSE;
        CopyOut(s.items[wparam], out);
        return TRUE;
    }
    case HDM_SETITEMA:
        return SetItem(s, wparam, reinterpret_cast<HDITEMA*>(lparam));
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lparam);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        RECT& r = *layout->prc;
        // Text height plus six pixels: for a 13-pixel font the header is 19 high. A hidden header
        // takes no room.
        int height = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : TextHeight(hwnd, s.font ? s.font : DefaultControlFont()) + 6;
        *layout->pwpos = WINDOWPOS { hwnd, nullptr, int(r.left), int(r.top), int(r.right - r.left), height, 0 };
        r.top += height;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* hit = reinterpret_cast<HDHITTESTINFO*>(lparam);
        if (!hit)
            return -1;
        *hit = HitTest(s, hit->pt);
        return hit->iItem;
    }
    case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || int(wparam) < 0 || int(wparam) >= Count(s))
            return FALSE;
        *r = ItemRect(s, int(wparam));
        return TRUE;
    }
    // Items keep their index order here, so an item's place on screen is its index.
    case HDM_ORDERTOINDEX:
        return int(wparam);
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DispatchGuarded<HeaderState>(hwnd, message, wparam, lparam,
                                        [&](HeaderState& s) { return Handle(s, hwnd, message, wparam, lparam); });
}

struct Registrar {
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK.
    Registrar() { RegisterControlClass(WC_HEADERA, HeaderProc, CS_DBLCLKS); }
};
// Constructed at start-up, so the class is registered without a call from elsewhere.
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
