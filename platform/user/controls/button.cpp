// The "Button" control: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons.
//
// A button is pushed while the left mouse button that went down on it is
// held over it (it has the capture meanwhile), or while Space is held with
// the focus on it; releasing over it clicks it. A click toggles an
// automatic check box, checks an automatic radio button and unchecks the
// other radio buttons of its group (the siblings between WS_GROUP marks),
// then tells the parent with BN_CLICKED. Painting gathers the state into a
// ButtonLook and draws that; WM_PAINT draws through BeginPaint (or into the
// DC of wParam), so a subclass that calls this procedure first finds the
// standard picture in place to draw over.
#include "control_util.h"
#include "label.h"

#include <algorithm>

namespace lintavo::user::controls {

namespace {

constexpr int kCheckSize = 13; // the side of a check box's square and a radio button's circle
constexpr int kCheckGap = 4;   // between the square and the text

enum class Kind { Push, Check, Radio, Group, OwnerDraw };

struct ButtonState {
    UINT check { BST_UNCHECKED };
    bool pushed { false }; // drawn pressed: BM_SETSTATE, the mouse or Space
    bool focused { false };
    bool tracking { false };    // the left button went down here and is held
    bool space { false };       // Space went down here and is held
    bool is_default { false };  // an owner-drawn button the dialog made its default
    bool transparent { false }; // the parent's brush at the last painting was hollow
    HFONT font { nullptr };
    HANDLE image { nullptr };
    UINT image_type { IMAGE_BITMAP };
    WORD ui_state { 0 }; // UISF_HIDEFOCUS, UISF_HIDEACCEL
};

DWORD StyleOf(HWND button)
{
    return DWORD(GetWindowLongPtrA(button, GWL_STYLE));
}

UINT TypeOf(DWORD style)
{
    return style & BS_TYPEMASK;
}

bool IsRadio(DWORD style)
{
    return TypeOf(style) == BS_RADIOBUTTON || TypeOf(style) == BS_AUTORADIOBUTTON;
}

bool IsThreeState(DWORD style)
{
    return TypeOf(style) == BS_3STATE || TypeOf(style) == BS_AUTO3STATE;
}

bool IsCheckable(DWORD style)
{
    return IsRadio(style) || IsThreeState(style) || TypeOf(style) == BS_CHECKBOX || TypeOf(style) == BS_AUTOCHECKBOX;
}

Kind KindOf(DWORD style)
{
    if (IsCheckable(style))
        return (style & BS_PUSHLIKE) ? Kind::Push : IsRadio(style) ? Kind::Radio : Kind::Check;
    switch (TypeOf(style)) {
    case BS_GROUPBOX:
        return Kind::Group;
    case BS_OWNERDRAW:
        return Kind::OwnerDraw;
    default:
        return Kind::Push;
    }
}

bool IsDefault(DWORD style, const ButtonState& s)
{
    return TypeOf(style) == BS_DEFPUSHBUTTON || (TypeOf(style) == BS_OWNERDRAW && s.is_default);
}

// ---------------------------------------------------------------------------
// Drawing.

struct ButtonLook {
    DWORD style;
    Kind kind;
    RECT client;
    Label label;
    UINT check;
    bool pushed, focused, enabled, is_default, show_focus;
    HANDLE image;
    UINT image_type;
    HBRUSH background; // check boxes, radio buttons and group boxes
};

// Where the label goes in `box`, from the alignment styles; `horizontal`
// and `vertical` are the defaults of the kind.
UINT AlignmentOf(DWORD style, UINT horizontal, UINT vertical)
{
    UINT format = horizontal | vertical;
    switch (style & BS_CENTER) {
    case BS_LEFT:
        format = (format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
        break;
    case BS_RIGHT:
        format = (format & ~(DT_CENTER | DT_RIGHT)) | DT_RIGHT;
        break;
    case BS_CENTER:
        format = (format & ~(DT_CENTER | DT_RIGHT)) | DT_CENTER;
        break;
    }
    switch (style & BS_VCENTER) {
    case BS_TOP:
        format = (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_TOP;
        break;
    case BS_BOTTOM:
        format = (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_BOTTOM;
        break;
    case BS_VCENTER:
        format = (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_VCENTER;
        break;
    }
    return format | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
}

bool ShowsImage(const ButtonLook& look)
{
    return look.image && (look.style & (BS_BITMAP | BS_ICON));
}

// The label or the image in `box`; answers where it lies.
RECT DrawContent(HDC dc, const ButtonLook& look, const RECT& box)
{
    if (!ShowsImage(look))
        return DrawLabel(dc, look.label, box);
    SIZE size = ImageSize(look.image, look.image_type);
    int x = box.left, y = box.top;
    if (look.label.format & DT_CENTER)
        x = (box.left + box.right - size.cx) / 2;
    else if (look.label.format & DT_RIGHT)
        x = box.right - size.cx;
    if (look.label.format & DT_VCENTER)
        y = (box.top + box.bottom - size.cy) / 2;
    else if (look.label.format & DT_BOTTOM)
        y = box.bottom - size.cy;
    UINT kind = look.image_type == IMAGE_BITMAP ? DST_BITMAP : DST_ICON;
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(look.image), 0, x, y, size.cx, size.cy,
               kind | (look.enabled ? DSS_NORMAL : DSS_DISABLED));
    return RECT { x, y, x + size.cx, y + size.cy };
}

// The face of a pushed-in two-state button: the face and highlight colours
// in a checkerboard.
void FillChecked(HDC dc, const RECT& r)
{
    static const WORD kRows[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
    HBRUSH brush = CreatePatternBrush(pattern);
    COLORREF text = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    COLORREF back = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &r, brush);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    DeleteObject(brush);
    DeleteObject(pattern);
}

void DrawPushButton(HDC dc, const ButtonLook& look)
{
    RECT r = look.client;
    bool checked = look.check != BST_UNCHECKED; // a push-like check box or radio button
    bool sunk = look.pushed || checked;
    if (look.style & BS_FLAT) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
        if (look.is_default) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        if (checked && !look.pushed)
            FillChecked(dc, r);
        else
            FillRect(dc, &r, GetSysColorBrush(look.pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    } else {
        if (look.is_default) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        if (look.pushed && look.is_default) {
            // A pressed default button: a flat shadow frame.
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            InflateRect(&r, -1, -1);
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            InflateRect(&r, -1, -1);
        } else if (sunk) {
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            if (checked && !look.pushed)
                FillChecked(dc, r);
            else
                FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        } else {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST);
        }
    }
    RECT box = r;
    InflateRect(&box, -2, -1);
    if (sunk)
        OffsetRect(&box, 1, 1);
    DrawContent(dc, look, box);
    if (look.focused && look.show_focus) {
        RECT focus = r;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

void DrawCheckOrRadio(HDC dc, const ButtonLook& look)
{
    FillRect(dc, &look.client, look.background);
    const RECT& c = look.client;
    bool left_text = look.style & BS_LEFTTEXT;
    RECT mark { left_text ? c.right - kCheckSize : c.left, 0, 0, 0 };
    mark.right = mark.left + kCheckSize;
    if (look.label.format & DT_BOTTOM)
        mark.top = c.bottom - kCheckSize;
    else if (look.label.format & DT_VCENTER)
        mark.top = (c.top + c.bottom - kCheckSize) / 2;
    else {
        TEXTMETRICA metrics {};
        GetTextMetricsA(dc, &metrics);
        mark.top = c.top + std::max(0, int(metrics.tmHeight - kCheckSize) / 2);
    }
    mark.bottom = mark.top + kCheckSize;
    UINT state = look.kind == Kind::Radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (look.check == BST_CHECKED)
        state |= DFCS_CHECKED;
    else if (look.check == BST_INDETERMINATE)
        state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (look.pushed)
        state |= DFCS_PUSHED;
    if (!look.enabled)
        state |= DFCS_INACTIVE;
    if (look.style & BS_FLAT)
        state |= DFCS_FLAT;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    RECT box = c;
    if (left_text)
        box.right -= kCheckSize + kCheckGap;
    else
        box.left += kCheckSize + kCheckGap;
    RECT text = DrawContent(dc, look, box);
    if (look.focused && look.show_focus && text.right > text.left) {
        InflateRect(&text, 1, 1);
        IntersectRect(&text, &text, &c);
        DrawFocusRect(dc, &text);
    }
}

void DrawGroupBox(HDC dc, const ButtonLook& look)
{
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    RECT frame = look.client;
    frame.top += metrics.tmHeight / 2 - 1;
    RECT box { look.client.left + 8, look.client.top, look.client.right - 8, look.client.top + metrics.tmHeight };
    RECT text = MeasureLabel(dc, look.label, box);
    bool titled = text.right > text.left;
    {
        // The frame breaks off for the caption.
        DcSaver saver(dc);
        if (titled)
            ExcludeClipRect(dc, text.left - 2, text.top, text.right + 2, text.bottom);
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT | ((look.style & BS_FLAT) ? BF_FLAT : 0));
    }
    if (titled) {
        RECT behind { text.left - 1, text.top, text.right + 1, text.bottom + 1 };
        FillRect(dc, &behind, look.background);
        DrawLabel(dc, look.label, box);
    }
}

void DrawButton(HDC dc, const ButtonLook& look)
{
    switch (look.kind) {
    case Kind::Push:
        DrawPushButton(dc, look);
        break;
    case Kind::Check:
    case Kind::Radio:
        DrawCheckOrRadio(dc, look);
        break;
    case Kind::Group:
        DrawGroupBox(dc, look);
        break;
    case Kind::OwnerDraw:
        break; // the parent draws it
    }
}

ButtonLook Gather(HWND button, const ButtonState& s, HDC dc)
{
    ButtonLook look {};
    look.style = StyleOf(button);
    look.kind = KindOf(look.style);
    GetClientRect(button, &look.client);
    look.check = IsCheckable(look.style) ? s.check : BST_UNCHECKED;
    look.pushed = s.pushed;
    look.focused = s.focused;
    look.enabled = IsWindowEnabled(button);
    look.is_default = IsDefault(look.style, s);
    look.show_focus = !(s.ui_state & UISF_HIDEFOCUS);
    look.image = s.image;
    look.image_type = s.image_type;
    bool push = look.kind == Kind::Push;
    look.label.text = ControlText(button);
    look.label.format = look.kind == Kind::Group
        ? (AlignmentOf(look.style, DT_LEFT, DT_TOP) & ~(DT_WORDBREAK | DT_VCENTER | DT_BOTTOM)) | DT_SINGLELINE
        : AlignmentOf(look.style, push ? DT_CENTER : DT_LEFT, DT_VCENTER);
    look.label.mnemonics = (s.ui_state & UISF_HIDEACCEL) ? Mnemonics::Hidden : Mnemonics::Shown;
    look.label.look = look.enabled ? Look::Normal : Look::Embossed;
    // Push buttons ask for their colours but keep the system's; the others
    // draw on the parent's brush with its text colour and mode.
    HBRUSH brush = ControlColor(button, dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    look.background = brush;
    if (push) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkMode(dc, TRANSPARENT);
    }
    return look;
}

UINT OwnerDrawState(HWND button, const ButtonState& s)
{
    UINT state = 0;
    if (s.pushed)
        state |= ODS_SELECTED;
    if (s.focused)
        state |= ODS_FOCUS;
    if (!IsWindowEnabled(button))
        state |= ODS_DISABLED;
    if (IsDefault(StyleOf(button), s))
        state |= ODS_DEFAULT;
    if (s.ui_state & UISF_HIDEFOCUS)
        state |= ODS_NOFOCUSRECT;
    if (s.ui_state & UISF_HIDEACCEL)
        state |= ODS_NOACCEL;
    return state;
}

void Paint(HWND button, HDC dc, UINT action)
{
    ButtonState* s = StateOf<ButtonState>(button);
    if (!s)
        return;
    DcSaver saver(dc);
    RECT client;
    GetClientRect(button, &client);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    SelectObject(dc, FontOfControl(button));
    if (KindOf(StyleOf(button)) == Kind::OwnerDraw) {
        ControlColor(button, dc, WM_CTLCOLORBTN);
        AskParentToDraw(button, dc, ODT_BUTTON, action, OwnerDrawState(button, *s), client);
        return;
    }
    ButtonLook look = Gather(button, *s, dc);
    s->transparent = look.kind != Kind::Push && IsHollow(look.background);
    DrawButton(dc, look);
}

// Shows a change of state: an owner-drawn button already on the screen is
// asked at once to draw just the change (ODA_SELECT, ODA_FOCUS); the others
// are drawn again whole when painting comes, after their parent, which
// draws first what shows through a button on a hollow brush.
void Redraw(HWND button, UINT action)
{
    if (!IsWindowVisible(button))
        return;
    if (ButtonState* s = StateOf<ButtonState>(button); s && s->transparent) {
        RedrawParentBeneath(button);
        return;
    }
    HWND parent = GetParent(button);
    bool on_screen = !GetUpdateRect(button, nullptr, FALSE) && !(parent && GetUpdateRect(parent, nullptr, FALSE));
    if (action != ODA_DRAWENTIRE && on_screen && KindOf(StyleOf(button)) == Kind::OwnerDraw) {
        if (HDC dc = GetDC(button)) {
            Paint(button, dc, action);
            ReleaseDC(button, dc);
        }
        return;
    }
    InvalidateRect(button, nullptr, FALSE);
}

void SetPushed(HWND button, ButtonState* s, bool pushed)
{
    if (s->pushed == pushed)
        return;
    s->pushed = pushed;
    Redraw(button, ODA_SELECT);
}

// ---------------------------------------------------------------------------
// Behaviour.

// Unchecks the other radio buttons of the button's group: its siblings
// from the nearest one at or before it with WS_GROUP up to the next with
// WS_GROUP.
void UncheckGroup(HWND button)
{
    HWND first = button;
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous)
            break;
        first = previous;
    }
    for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != first && (StyleOf(sibling) & WS_GROUP))
            break;
        if (sibling != button && (SendMessageA(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// What a click does: automatic buttons change their check, then the
// parent hears of it.
void Click(HWND button)
{
    DWORD style = StyleOf(button);
    ButtonState* s = StateOf<ButtonState>(button);
    if (!s)
        return;
    switch (TypeOf(style)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(button, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessageA(button, BM_SETCHECK, (s->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(button);
        break;
    }
    NotifyParent(button, BN_CLICKED);
}

bool Inside(HWND button, LPARAM point)
{
    RECT client;
    GetClientRect(button, &client);
    return PtInRect(&client, POINT { GET_X_LPARAM(point), GET_Y_LPARAM(point) });
}

LRESULT DialogCode(DWORD style, const ButtonState& s)
{
    switch (TypeOf(style)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return DLGC_BUTTON;
    case BS_OWNERDRAW:
        return DLGC_BUTTON | (s.is_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
}

// BM_SETSTYLE changes the button's type. An owner-drawn button stays owner
// drawn when the dialog makes it its default or takes that away again; it
// keeps the fact for ODS_DEFAULT.
void SetStyle(HWND button, ButtonState* s, UINT type, bool redraw)
{
    DWORD style = StyleOf(button);
    type &= BS_TYPEMASK;
    if (TypeOf(style) == BS_OWNERDRAW && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
        s->is_default = type == BS_DEFPUSHBUTTON;
        type = BS_OWNERDRAW;
    }
    SetWindowLongPtrA(button, GWL_STYLE, LONG_PTR((style & ~DWORD(BS_TYPEMASK)) | type));
    if (redraw)
        Redraw(button, ODA_DRAWENTIRE);
}

UINT SetCheck(HWND button, ButtonState* s, WPARAM value)
{
    DWORD style = StyleOf(button);
    if (!IsCheckable(style))
        return 0;
    UINT check = UINT(std::min<WPARAM>(value, IsThreeState(style) ? BST_INDETERMINATE : BST_CHECKED));
    // The checked radio button of a group is the one Tab goes to.
    if (IsRadio(style)) {
        DWORD tab = check ? (style | WS_TABSTOP) : (style & ~DWORD(WS_TABSTOP));
        if (tab != style)
            SetWindowLongPtrA(button, GWL_STYLE, LONG_PTR(tab));
    }
    if (check != s->check) {
        s->check = check;
        Redraw(button, ODA_SELECT);
    }
    return 0;
}

LRESULT SetImage(HWND button, ButtonState* s, WPARAM type, LPARAM image)
{
    if (type != IMAGE_BITMAP && type != IMAGE_ICON)
        return 0;
    HANDLE old = s->image;
    s->image = reinterpret_cast<HANDLE>(image);
    s->image_type = UINT(type);
    Redraw(button, ODA_DRAWENTIRE);
    return reinterpret_cast<LRESULT>(old);
}

// A changed caption of a group box lies over the parent's picture, which
// must show again where the old caption was.
void RedrawText(HWND button)
{
    if (KindOf(StyleOf(button)) == Kind::Group)
        RedrawParentBeneath(button);
    else
        Redraw(button, ODA_DRAWENTIRE);
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam)
{
    ButtonState* s = AttachState<ButtonState>(button, message);
    if (!s)
        return DefWindowProcA(button, message, wparam, lparam);
    DWORD style = StyleOf(button);
    switch (message) {
    case WM_CREATE:
        if (HWND parent = GetParent(button))
            s->ui_state = WORD(SendMessageA(parent, WM_QUERYUISTATE, 0, 0));
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(style, *s);
    case WM_NCHITTEST:
        // A group box lets the mouse through to what lies inside it.
        if (KindOf(style) == Kind::Group)
            return HTTRANSPARENT;
        break;
    case WM_ERASEBKGND:
        return 1; // painting covers what it must
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintMessage(button, message, wparam, [&](HDC dc) { Paint(button, dc, ODA_DRAWENTIRE); });
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wparam);
        if (lparam)
            Redraw(button, ODA_DRAWENTIRE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcA(button, message, wparam, lparam);
        RedrawText(button);
        return done;
    }
    case WM_ENABLE:
        if (!wparam) {
            s->space = false;
            if (s->tracking) {
                s->tracking = false;
                ReleaseCapture();
            }
            s->pushed = false;
        }
        Redraw(button, ODA_DRAWENTIRE);
        return 0;
    case WM_UPDATEUISTATE:
        if (ApplyUiState(&s->ui_state, wparam))
            Redraw(button, ODA_DRAWENTIRE);
        break;
    case WM_QUERYUISTATE:
        return s->ui_state;

    case WM_LBUTTONDBLCLK:
        // Radio buttons, owner-drawn buttons and those asking for it tell a
        // double click apart; the others take it as a second press.
        if (IsRadio(style) || TypeOf(style) == BS_OWNERDRAW || (style & BS_NOTIFY)) {
            NotifyParent(button, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (KindOf(style) == Kind::Group)
            return 0;
        if (GetFocus() != button) {
            SetFocus(button);
            s = StateOf<ButtonState>(button);
            if (!s || GetFocus() != button)
                return 0; // the focus was refused, or the button went
        }
        s->tracking = true;
        SetCapture(button);
        SetPushed(button, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking)
            SetPushed(button, s, Inside(button, lparam));
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            s->tracking = false;
            bool inside = Inside(button, lparam);
            ReleaseCapture();
            if (s->space)
                return 0; // still held by Space
            SetPushed(button, s, false);
            if (inside)
                Click(button);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s->tracking && reinterpret_cast<HWND>(lparam) != button) {
            s->tracking = false;
            if (!s->space)
                SetPushed(button, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE && KindOf(style) != Kind::Group) {
            if (!s->space && !(lparam & (LPARAM(1) << 30))) {
                s->space = true;
                SetPushed(button, s, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wparam == VK_SPACE && s->space) {
            s->space = false;
            if (s->tracking)
                return 0; // still held by the mouse
            bool was_pushed = s->pushed;
            SetPushed(button, s, false);
            if (was_pushed)
                Click(button);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        s->focused = true;
        Redraw(button, ODA_FOCUS);
        if (style & BS_NOTIFY)
            NotifyParent(button, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        if (s->tracking) {
            s->tracking = false;
            ReleaseCapture();
        }
        s->space = false;
        if (s->pushed)
            SetPushed(button, s, false);
        Redraw(button, ODA_FOCUS);
        if (style & BS_NOTIFY)
            NotifyParent(button, BN_KILLFOCUS);
        return 0;

    case BM_GETCHECK:
        return IsCheckable(style) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
        return SetCheck(button, s, wparam);
    case BM_GETSTATE:
        return (IsCheckable(style) ? s->check : 0) | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        if (KindOf(style) != Kind::Group)
            SetPushed(button, s, wparam != 0);
        return 0;
    case BM_SETSTYLE:
        SetStyle(button, s, UINT(wparam), lparam != 0);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(button) && KindOf(style) != Kind::Group)
            Click(button);
        return 0;
    case BM_GETIMAGE:
        return wparam == s->image_type ? reinterpret_cast<LRESULT>(s->image) : 0;
    case BM_SETIMAGE:
        return SetImage(button, s, wparam, lparam);
    }
    return DefWindowProcA(button, message, wparam, lparam);
}

struct ButtonClass {
    ButtonClass() { RegisterControlClass("Button", ButtonProc); }
};
ButtonClass g_button_class;

} // namespace

} // namespace lintavo::user::controls
