// The "Static" control: text, icons, bitmaps, metafiles, filled
// rectangles, frames and etched lines, or owner-drawn.
//
// A static takes no input: without SS_NOTIFY it is transparent to the
// mouse (HTTRANSPARENT), so clicks go to what lies beneath; with it, it
// tells the parent of clicks (STN_CLICKED) and double clicks (STN_DBLCLK).
// Text, images and owner-drawn statics ask the parent for their colours
// with WM_CTLCOLORSTATIC; a parent that answers the hollow brush with a
// transparent background mode keeps its own pixels beneath the text.
#include "control_util.h"
#include "label.h"

#include <cstdlib>

namespace lintavo::user::controls {

namespace {

// One of these belongs to each control. The font is borrowed and is not deleted here; the image is
// freed by the control just when `owns_image` is set.
struct StaticState {
    HFONT font { nullptr };
    HANDLE image { nullptr };
    bool owns_image { false };  // loaded from the resources by the control itself
    bool transparent { false }; // the parent's brush at the last painting was hollow
    WORD ui_state { 0 };
};

DWORD StyleOf(HWND control)
{
    return DWORD(GetWindowLongPtrA(control, GWL_STYLE));
}

UINT TypeOf(DWORD style)
{
    // The type is a number within the style, not a set of flags, so it has to be masked out and
    // compared as a whole.
    return style & SS_TYPEMASK;
}

// The image kind a static of this type shows, or -1 for none.
int ImageTypeOf(DWORD style)
{
    switch (TypeOf(style)) {
    case SS_ICON:
        return IMAGE_ICON;
    case SS_BITMAP:
        return IMAGE_BITMAP;
    case SS_ENHMETAFILE:
        return IMAGE_ENHMETAFILE;
    default:
        return -1;
    }
}

SIZE ImageSizeOf(HANDLE image, int type)
{
    if (type != IMAGE_ENHMETAFILE)
        return ImageSize(image, UINT(type));
    ENHMETAHEADER header {};
    // Without a readable metafile the size is zero, which FitToImage takes as a reason to leave
    // the control alone.
    if (!image || !GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(image), sizeof header, &header))
        return SIZE {};
    // The bounds of a metafile include their last pixel, so 0 to 99 is 100 wide.
    return SIZE { header.rclBounds.right - header.rclBounds.left + 1,
                  header.rclBounds.bottom - header.rclBounds.top + 1 };
}

// Each kind has its own call to free it, so the type must be the one the image was loaded as. With
// null or type -1 nothing happens.
void FreeImage(HANDLE image, int type)
{
    if (!image)
        return;
    if (type == IMAGE_ICON)
        DestroyIcon(static_cast<HICON>(image));
    else if (type == IMAGE_BITMAP)
        DeleteObject(image);
    else if (type == IMAGE_ENHMETAFILE)
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(image));
}

// The resource a window text names: "#123" is the number 123, any other
// non-empty text a resource name.
HANDLE LoadNamedImage(HINSTANCE instance, const char* name, int type)
{
    // Metafiles are not loaded by name; such a static stays empty until STM_SETIMAGE gives it one.
    if (!name || !*name || (type != IMAGE_ICON && type != IMAGE_BITMAP))
        return nullptr;
    LPCSTR id = name;
    if (name[0] == '#') {
        char* end = nullptr;
        unsigned long number = std::strtoul(name + 1, &end, 10);
        // A lone "#", trailing characters as in "#12x" and numbers above 65535 are refused.
        // MAKEINTRESOURCEA keeps 16 bits, so "#70000" would otherwise load resource 4464.
        if (end == name + 1 || *end || number > 0xFFFF)
            return nullptr;
        id = MAKEINTRESOURCEA(number);
    }
    // An icon is loaded at the system's icon size, a bitmap at its own. LR_SHARED is not given, so
    // the handle must be freed by whoever owns it, hence `owns_image`.
    return LoadImageA(instance, id, UINT(type), 0, 0, type == IMAGE_ICON ? LR_DEFAULTSIZE : 0);
}

// An image static takes the size of its image, unless it centres the
// image in itself or stretches the image to its own size.
void FitToImage(HWND control)
{
    DWORD style = StyleOf(control);
    StaticState* s = StateOf<StaticState>(control);
    if (!s || !s->image || (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
        return;
    SIZE size = ImageSizeOf(s->image, ImageTypeOf(style));
    if (size.cx <= 0 || size.cy <= 0)
        return;
    RECT window, client;
    GetWindowRect(control, &window);
    GetClientRect(control, &client);
    // The client rectangle starts at 0, so its right and bottom are its size, and the difference
    // is the frame. With a window 102 wide and a client area of 100, an image of 32 makes the
    // window 34 wide.
    int frame_x = (window.right - window.left) - client.right;
    int frame_y = (window.bottom - window.top) - client.bottom;
    SetWindowPos(control, nullptr, 0, 0, size.cx + frame_x, size.cy + frame_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows the control again; where the parent's pixels show through, the
// parent draws that part again first.
void Redraw(HWND control)
{
    StaticState* s = StateOf<StaticState>(control);
    // The flag is set by Paint, so before the first painting a control counts as opaque.
    if (s && s->transparent)
        RedrawParentBeneath(control);
    else
        InvalidateRect(control, nullptr, TRUE);
}

// Puts an image in place of the one shown; answers the old one, which
// then belongs to the caller.
HANDLE ReplaceImage(HWND control, StaticState* s, HANDLE image, bool owned)
{
    HANDLE old = s->image;
    s->image = image;
    s->owns_image = owned;
    FitToImage(control);
    Redraw(control);
    return old;
}

// ---------------------------------------------------------------------------
// Drawing.

UINT TextFormat(DWORD style)
{
    UINT format = DT_EXPANDTABS;
    switch (TypeOf(style)) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        // SS_SIMPLE returns at once, so tabs, centring and ellipsis styles have no effect on it.
        return DT_LEFT | DT_SINGLELINE;
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so a vertically centred text gives up its
    // word breaks.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // The ellipsis styles are values of a two-bit field, and SS_WORDELLIPSIS has both bits set.
    // Testing single bits would take it for the other two, so the field is compared as a whole.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | kWordEllipsis;
        break;
    }
    return format;
}

void PaintText(HWND control, HDC dc, const StaticState& s, const RECT& client, HBRUSH brush)
{
    DWORD style = StyleOf(control);
    // A hollow brush paints nothing here, which is how the parent's pixels stay beneath the text.
    FillRect(dc, &client, brush);
    Label label;
    label.text = ControlText(control);
    label.format = TextFormat(style);
    // SS_NOPREFIX comes first: such a text has no mnemonics, whatever the UI state says about
    // hiding them.
    label.mnemonics = (style & SS_NOPREFIX) ? Mnemonics::None
        : (s.ui_state & UISF_HIDEACCEL)     ? Mnemonics::Hidden
                                            : Mnemonics::Shown;
    label.look = IsWindowEnabled(control) ? Look::Normal : Look::Embossed;
    DrawLabel(dc, label, client);
}

void DrawIconImage(HDC dc, DWORD style, HICON icon, const RECT& client, HBRUSH brush)
{
    FillRect(dc, &client, brush);
    if (!icon)
        return;
    SIZE size = ImageSize(icon, IMAGE_ICON);
    // Stretching wins over centring when both styles are set, here and in DrawBitmapImage.
    if (style & SS_REALSIZECONTROL) {
        DrawIconEx(dc, 0, 0, icon, client.right, client.bottom, 0, nullptr, DI_NORMAL);
        return;
    }
    int x = 0, y = 0;
    if (style & SS_CENTERIMAGE) {
        // An icon of 32 in a client area of 100 starts at 34. In an area of 20 it starts at -6 and
        // loses the same amount on both sides, cut off by the clip region Paint has set.
        x = (client.right - size.cx) / 2;
        y = (client.bottom - size.cy) / 2;
    }
    DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
}

void DrawBitmapImage(HDC dc, DWORD style, HBITMAP bitmap, const RECT& client, HBRUSH brush)
{
    if (!bitmap) {
        FillRect(dc, &client, brush);
        return;
    }
    SIZE size = ImageSize(bitmap, IMAGE_BITMAP);
    HDC source = CreateCompatibleDC(dc);
    // The bitmap is taken out of the DC again at the end, since a bitmap still selected into a DC
    // cannot be deleted.
    HGDIOBJ old = SelectObject(source, bitmap);
    if (style & SS_REALSIZECONTROL) {
        // COLORONCOLOR drops surplus rows and columns when shrinking. The default mode combines
        // them with AND, which darkens colour pictures.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, size.cx, size.cy, SRCCOPY);
    } else if (style & SS_CENTERIMAGE) {
        // Around a centred bitmap, the colour of its top-left pixel.
        HBRUSH around = CreateSolidBrush(GetPixel(source, 0, 0));
        FillRect(dc, &client, around);
        DeleteObject(around);
        BitBlt(dc, (client.right - size.cx) / 2, (client.bottom - size.cy) / 2, size.cx, size.cy, source, 0, 0,
               SRCCOPY);
    } else {
        FillRect(dc, &client, brush);
        BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
}

// Rectangles and frames in the 3-D colours: black is the dark shadow,
// grey the shadow, white the highlight.
void DrawShape(HDC dc, UINT type, RECT client)
{
    // The frame and edge calls draw just the border; without BF_MIDDLE, DrawEdge does not fill the
    // inside. As WM_ERASEBKGND erases nothing either, what was beneath stays visible there.
    switch (type) {
    case SS_BLACKRECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYRECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_3DSHADOW));
        break;
    case SS_WHITERECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_3DHILIGHT));
        break;
    case SS_BLACKFRAME:
        FrameRect(dc, &client, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYFRAME:
        FrameRect(dc, &client, GetSysColorBrush(COLOR_3DSHADOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &client, GetSysColorBrush(COLOR_3DHILIGHT));
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
        break;
    case SS_ETCHEDHORZ:
        // Just the top edge is drawn, so the line lies at the top of the control however tall it
        // is; SS_ETCHEDVERT does the same at the left.
        DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT);
        break;
    }
}

void Paint(HWND control, HDC dc)
{
    StaticState* s = StateOf<StaticState>(control);
    if (!s)
        return;
    DWORD style = StyleOf(control);
    UINT type = TypeOf(style);
    RECT client;
    GetClientRect(control, &client);
    DcSaver saver(dc);
    // The class has CS_PARENTDC, so the DC may be clipped to the parent rather than to this
    // control. Without this, long text or a large image could spill over its neighbours.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    // The font is selected before the parent is asked for colours, so the parent gets the DC with
    // the control's font in it.
    SelectObject(dc, FontOfControl(control));
    switch (type) {
    // Shapes use system colours alone, so they are done before WM_CTLCOLORSTATIC is sent and the
    // parent is not asked.
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
        DrawShape(dc, type, client);
        return;
    }
    HBRUSH brush = ControlColor(control, dc, WM_CTLCOLORSTATIC);
    // Redraw needs this later to decide whether the parent has to draw first.
    s->transparent = IsHollow(brush);
    switch (type) {
    case SS_ICON:
        DrawIconImage(dc, style, static_cast<HICON>(s->image), client, brush);
        break;
    case SS_BITMAP:
        DrawBitmapImage(dc, style, static_cast<HBITMAP>(s->image), client, brush);
        break;
    case SS_ENHMETAFILE:
        FillRect(dc, &client, brush);
        if (s->image)
            PlayEnhMetaFile(dc, static_cast<HENHMETAFILE>(s->image), &client);
        break;
    case SS_OWNERDRAW:
        AskParentToDraw(control, dc, ODT_STATIC, ODA_DRAWENTIRE, IsWindowEnabled(control) ? 0 : ODS_DISABLED, client);
        break;
    default:
        PaintText(control, dc, *s, client, brush);
        break;
    }
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT SetImage(HWND control, StaticState* s, WPARAM type, LPARAM image)
{
    int shown = ImageTypeOf(StyleOf(control));
    // Icons and cursors are drawn by the same calls, so an SS_ICON static takes a cursor as well.
    bool fits = int(type) == shown || (type == IMAGE_CURSOR && shown == IMAGE_ICON);
    if (!fits)
        return 0;
    // The caller keeps ownership of the image it passes, so the control will not free it. The
    // answer is the previous image, or 0 if there was none; a refused type gives 0 too.
    return reinterpret_cast<LRESULT>(ReplaceImage(control, s, reinterpret_cast<HANDLE>(image), false));
}

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The image is freed ahead of AttachState, while the state can still be looked up. The type
    // comes from the style, which the window still has at this point.
    if (message == WM_NCDESTROY)
        if (StaticState* s = StateOf<StaticState>(control); s && s->owns_image)
            FreeImage(s->image, ImageTypeOf(StyleOf(control)));
    StaticState* s = AttachState<StaticState>(control, message);
    // Without a state the control behaves as a plain window, so the cases below can use `s`
    // unchecked.
    if (!s)
        return DefWindowProcA(control, message, wparam, lparam);
    DWORD style = StyleOf(control);
    switch (message) {
    case WM_NCCREATE:
        // A sunken static wears the half-sunken border of WS_EX_STATICEDGE.
        if (style & SS_SUNKEN)
            SetWindowLongPtrA(control, GWL_EXSTYLE, GetWindowLongPtrA(control, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        // The message goes on to DefWindowProcA, because answering 0 to WM_NCCREATE would stop the
        // window from being created.
        break;
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
        int type = ImageTypeOf(style);
        // The name may be null or a number in place of a pointer, and neither can be read as text.
        // For a text static the type is -1, so LoadNamedImage gives null and FitToImage does
        // nothing.
        if (create && !IS_INTRESOURCE(create->lpszName)) {
            s->image = LoadNamedImage(create->hInstance, create->lpszName, type);
            s->owns_image = s->image != nullptr;
            FitToImage(control);
        }
        // Taking over the parent's UI state makes the mnemonics match the rest of the window from
        // the first painting.
        if (HWND parent = GetParent(control))
            s->ui_state = WORD(SendMessageA(parent, WM_QUERYUISTATE, 0, 0));
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        // The style is tested again because a click message can be sent straight to the control,
        // without a hit test.
        if (style & SS_NOTIFY)
            NotifyParent(control, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            NotifyParent(control, STN_DBLCLK);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting fills what it must
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintMessage(control, message, wparam, [&](HDC dc) { Paint(control, dc); });
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wparam);
        if (lparam)
            Redraw(control);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        // The new text is stored first, so that the redraw below shows it.
        LRESULT done = DefWindowProcA(control, message, wparam, lparam);
        int type = ImageTypeOf(style);
        if (type == IMAGE_ICON || type == IMAGE_BITMAP) {
            auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(control, GWLP_HINSTANCE));
            // For an image static the text is the name of a resource. If it names none, the result
            // is null and the control loses the image it had.
            HANDLE image = LoadNamedImage(instance, reinterpret_cast<LPCSTR>(lparam), type);
            // This is noted before ReplaceImage overwrites `owns_image`. An image set through
            // STM_SETIMAGE or STM_SETICON is not the control's to free, so it is left alone.
            HANDLE old = s->owns_image ? s->image : nullptr;
            ReplaceImage(control, s, image, image != nullptr);
            // The old image is freed after the exchange, so the state at no time holds a freed
            // handle.
            FreeImage(old, type);
        } else {
            Redraw(control);
        }
        return done;
    }
    case WM_ENABLE:
        Redraw(control);
        return 0;
    case WM_UPDATEUISTATE:
        // Of the UI state, just the hiding of mnemonics changes what PaintText draws, so other
        // changes need no redraw.
        if (ApplyUiState(&s->ui_state, wparam) & UISF_HIDEACCEL)
            Redraw(control);
        break;
    case WM_QUERYUISTATE:
        return s->ui_state;
    case STM_SETICON:
        if (TypeOf(style) != SS_ICON)
            return 0;
        // STM_SETICON carries the handle in `wparam`, where STM_SETIMAGE has the type there and
        // the handle in `lparam`.
        return reinterpret_cast<LRESULT>(ReplaceImage(control, s, reinterpret_cast<HANDLE>(wparam), false));
    case STM_GETICON:
        return TypeOf(style) == SS_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETIMAGE:
        return SetImage(control, s, wparam, lparam);
    case STM_GETIMAGE: {
        int shown = ImageTypeOf(style);
        // This is the same rule as in SetImage, so an image can be asked for by the type it was
        // set with.
        bool fits = int(wparam) == shown || (wparam == IMAGE_CURSOR && shown == IMAGE_ICON);
        return fits ? reinterpret_cast<LRESULT>(s->image) : 0;
    }
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

// The constructor of the global object registers the class while the module's static objects are
// set up. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive, and CS_PARENTDC is the reason Paint
// clips to the client area.
struct StaticClass {
    StaticClass() { RegisterControlClass("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC); }
};
StaticClass g_static_class;

} // namespace

} // namespace lintavo::user::controls
