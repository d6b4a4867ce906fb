// ChooseColorA: the colour dialog and the process's colour dialog responder.
//
// The dialog draws its swatches, the hue and saturation field and the
// luminosity bar itself, so that clicks on them reach the dialog window (a
// subclass sees WM_LBUTTONDBLCLK on a swatch).
#include "color_dialog.h"
#include "dialog_error.h"
#include "responder_slot.h"
#include "template_builder.h"

#include <commdlg.h>
#include <user/common_dialogs.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lintavo::user::dialogs {

namespace {

// Hue, saturation and luminosity share the scale 0 to 240, while red, green and blue run to 255.
// Hue is a circle of 240 steps: red at 0, green at 80, blue at 160. The conversions work in
// integers and add half the divisor before dividing, so results round to the nearest step.
constexpr int kHslMax = 240;
constexpr int kRgbMax = 255;
// 240 * 2 / 3 = 160, which is also the hue of pure blue, so only a saturation of 0 tells a grey
// apart.
constexpr int kUndefinedHue = kHslMax * 2 / 3;

// Gives one channel, on the 0 to 240 scale, from the low level n1 and the high level n2. Over the
// circle the channel rises for 40 steps, stays at n2 up to 120, falls until 160 and rests at n1
// after that. With n1 = 0, n2 = 240 and hue = 20 it gives (240 * 20 + 20) / 40 = 120.
int HueToRgb(int n1, int n2, int hue)
{
    // HslToRgb asks for hues 80 steps either side of its own, so the argument runs from -80 to 320
    // and one turn brings it back.
    if (hue < 0)
        hue += kHslMax;
    if (hue > kHslMax)
        hue -= kHslMax;
    if (hue < kHslMax / 6)
        return n1 + (((n2 - n1) * hue + kHslMax / 12) / (kHslMax / 6));
    if (hue < kHslMax / 2)
        return n2;
    if (hue < kHslMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHslMax * 2 / 3 - hue) + kHslMax / 12) / (kHslMax / 6));
    return n1;
}

} // namespace

Hsl RgbToHsl(COLORREF colour)
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int high = std::max({ r, g, b }), low = std::min({ r, g, b });
    Hsl out {};
    // Luminosity is the middle of the strongest and weakest channel, scaled from 510 down to 240.
    // Pure red gives (255 * 240 + 255) / 510 = 120.
    out.lum = ((high + low) * kHslMax + kRgbMax) / (2 * kRgbMax);
    // Greys must leave here: span is a divisor below, and for black or white so would be a sum of
    // 0 or 510.
    if (high == low) {
        out.sat = 0;
        out.hue = kUndefinedHue;
        return out;
    }
    int sum = high + low, span = high - low;
    // Saturation is the span measured against the widest span possible at this luminosity, which
    // shrinks towards black below 120 and towards white above it.
    if (out.lum <= kHslMax / 2)
        out.sat = (span * kHslMax + sum / 2) / sum;
    else
        out.sat = (span * kHslMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    // Each of the three is the channel's distance from the strongest one, on a scale of 0 to 40, a
    // sixth of the hue circle.
    int rd = ((high - r) * (kHslMax / 6) + span / 2) / span;
    int gd = ((high - g) * (kHslMax / 6) + span / 2) / span;
    int bd = ((high - b) * (kHslMax / 6) + span / 2) / span;
    // The strongest channel picks the third of the circle and the other two move the hue up to 40
    // steps either way. Ties go to red, then green.
    if (r == high)
        out.hue = bd - gd;
    else if (g == high)
        out.hue = kHslMax / 3 + rd - bd;
    else
        out.hue = kHslMax * 2 / 3 + gd - rd;
    // Hues between blue and red come out negative. RGB(255, 0, 128) gives bd = 20 and gd = 40, so
    // -20 becomes 220.
    if (out.hue < 0)
        out.hue += kHslMax;
    if (out.hue >= kHslMax)
        out.hue -= kHslMax;
    return out;
}

COLORREF HslToRgb(Hsl hsl)
{
    // Out of range values are pulled to the nearest end, so callers may pass any numbers.
    int hue = std::clamp(hsl.hue, 0, kHslMax), sat = std::clamp(hsl.sat, 0, kHslMax),
        lum = std::clamp(hsl.lum, 0, kHslMax);
    // Without saturation the hue plays no part. Luminosity 120 gives (120 * 255 + 120) / 240 = 128
    // in each channel.
    if (sat == 0) {
        int grey = (lum * kRgbMax + kHslMax / 2) / kHslMax;
        return RGB(grey, grey, grey);
    }
    // m2 is the level of the strongest channel and m1 that of the weakest, placed evenly around
    // the luminosity. Luminosity 120 with saturation 240 gives m2 = 240 and m1 = 0; with hue 0 the
    // channels are then 255, 0 and 0.
    int m2 = lum <= kHslMax / 2 ? (lum * (kHslMax + sat) + kHslMax / 2) / kHslMax
                                : lum + sat - ((lum * sat) + kHslMax / 2) / kHslMax;
    int m1 = 2 * lum - m2;
    // Red and blue read the same curve as green, a third of the circle ahead and behind.
    auto channel = [&](int h) { return std::clamp((HueToRgb(m1, m2, h) * kRgbMax + kHslMax / 2) / kHslMax, 0, 255); };
    return RGB(channel(hue + kHslMax / 3), channel(hue), channel(hue - kHslMax / 3));
}

namespace {

// The basic colours: six rows from light to dark over eight hues and
// greys.
const COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Places in dialog units.
constexpr int kCell = 18, kCellHeight = 14, kGridLeft = 4, kBasicTop = 14, kCustomTop = 112;
// The field begins at 156, beyond the compact width of 152, so the small dialog does not show it.
// Widening the window is all it takes to bring it into view.
constexpr int kFieldLeft = 156, kFieldTop = 6, kFieldWidth = 120, kFieldHeight = 100;
constexpr int kBarLeft = 282, kBarWidth = 10;
constexpr int kCompactWidth = 152, kFullWidth = 300, kHeight = 184;

// The order matters: the first three belong to hue, saturation and luminosity, the last three to
// red, green and blue. Run, ShowEdits and EditChanged pair labels and values with these by index.
constexpr int kEditIds[6] = { COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE };

// Holds the state of one run of the dialog. The colour is kept twice, as m_current and as m_hsl;
// swatches, edits and drags each change one form and derive the other, then ask for a repaint. The
// caller's structure is only read here, except for its custom colours, which Run writes back after
// OK.
class ColorDialog {
public:
    explicit ColorDialog(CHOOSECOLORA& cc)
        : m_cc(cc)
    {
        // Works on a copy of the sixteen custom colours, so a cancelled dialog leaves the caller's
        // array as it was. Without an array the cells start white.
        for (int i = 0; i < 16; ++i)
            m_custom[i] = cc.lpCustColors ? cc.lpCustColors[i] : RGB(255, 255, 255);
        // The mask drops the top byte of a COLORREF, which would otherwise defeat the comparison
        // with the basic colours below.
        m_current = (cc.Flags & CC_RGBINIT) ? cc.rgbResult & 0xFFFFFF : RGB(0, 0, 0);
        m_hsl = RgbToHsl(m_current);
        // Marks the first basic cell of the starting colour. The table holds RGB(64, 0, 64) twice,
        // at 38 and 46, and the break settles on 38.
        for (int i = 0; i < 48; ++i)
            if (kBasic[i] == m_current) {
                m_selected = i;
                break;
            }
    }

    // Blocks until the dialog ends, so the object, its address in the LPARAM and the template
    // outlive the window. Gives no colour on cancel or failure.
    std::optional<COLORREF> Run()
    {
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, kCompactWidth, kHeight,
                          "Color");
        t.Add(ControlClass::Static, SS_LEFT, 4, 4, 140, 9, -1, "&Basic colors:");
        t.Add(ControlClass::Static, SS_LEFT, 4, 102, 140, 9, -1, "&Custom colors:");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 4, 146, 144, 14, COLOR_MIX, "&Define Custom Colors >>");
        t.Add(ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 4, 166, 44, 14, IDOK, "OK");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 52, 166, 44, 14, IDCANCEL, "Cancel");
        const char* labels[6] = { "Hu&e:", "&Sat:", "&Lum:", "&Red:", "&Green:", "Bl&ue:" };
        for (int i = 0; i < 6; ++i) {
            // Two columns of three: hue, saturation and luminosity at 198, red, green and blue at
            // 250. Blue, i = 5, lands at y = 110 + 2 * 14 = 138.
            int x = i < 3 ? 198 : 250, y = 110 + (i % 3) * 14;
            t.Add(ControlClass::Static, SS_RIGHT, x, y + 2, 24, 9, -1, labels[i]);
            t.Add(ControlClass::Edit, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, x + 26, y, 20, 12, kEditIds[i]);
        }
        t.Add(ControlClass::Static, SS_CENTER, kFieldLeft, 148, 40, 9, -1, "Color|Sol&id");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, kFieldLeft, 166, 140, 14, COLOR_ADD,
              "&Add to Custom Colors");
        // An owner window that no longer exists is replaced by none, since the dialog could not be
        // created with it.
        HWND owner = m_cc.hwndOwner && IsWindow(m_cc.hwndOwner) ? m_cc.hwndOwner : nullptr;
        INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, Procedure, reinterpret_cast<LPARAM>(this));
        // -1 means the dialog failed to run, and is reported as an error. A cancel also returns no
        // colour but sets no error.
        if (result == -1)
            SetDialogError(CDERR_DIALOGFAILURE);
        if (result != IDOK)
            return std::nullopt;
        if (m_cc.lpCustColors)
            std::memcpy(m_cc.lpCustColors, m_custom, sizeof m_custom);
        return m_current;
    }

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        // The object's address is stored on WM_INITDIALOG. Messages that arrive earlier, such as
        // WM_SETFONT, find a null pointer and are left to the default handling.
        if (message == WM_INITDIALOG)
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        auto* self = reinterpret_cast<ColorDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!self)
            return FALSE;
        // Comes before the hook call, so that a hook's own changes to the controls on
        // WM_INITDIALOG are made last and are not overwritten.
        if (message == WM_INITDIALOG)
            self->Initialise(dialog);
        // The hook sees each message first; what it handles goes no further.
        if (self->m_cc.Flags & CC_ENABLEHOOK && self->m_cc.lpfnHook) {
            // On WM_INITDIALOG the hook gets the CHOOSECOLORA structure in place of this class's
            // own pointer; other messages pass through unchanged.
            LPARAM hook_lparam = message == WM_INITDIALOG ? reinterpret_cast<LPARAM>(&self->m_cc) : lparam;
            if (UINT_PTR handled = self->m_cc.lpfnHook(dialog, message, wparam, hook_lparam))
                return INT_PTR(handled);
        }
        // The hook may have destroyed the window while returning 0; the handlers below would then
        // work on a dead handle.
        if (!IsWindow(dialog))
            return TRUE;
        return self->Handle(message, wparam, lparam);
    }

    void Initialise(HWND dialog)
    {
        // Everything called from here on, Units included, goes through m_dialog, so it has to be
        // set first.
        m_dialog = dialog;
        if (m_cc.Flags & CC_PREVENTFULLOPEN)
            EnableWindow(GetDlgItem(dialog, COLOR_MIX), FALSE);
        // Three digits still allow up to 999; EditChanged brings larger values down to the limit
        // of the edit.
        for (int id : kEditIds)
            SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 3, 0);
        ShowEdits();
        // CC_PREVENTFULLOPEN wins when both flags are given.
        SetFullOpen((m_cc.Flags & CC_FULLOPEN) && !(m_cc.Flags & CC_PREVENTFULLOPEN));
    }

    INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click, not as a button down, and
        // has to pick a colour as well.
        case WM_LBUTTONDBLCLK:
            // The coordinates are signed: with the mouse captured a point left of or above the
            // client area is negative, and 0xFFF6 has to read as -10.
            Press(POINT { short(LOWORD(lparam)), short(HIWORD(lparam)) });
            return TRUE;
        case WM_MOUSEMOVE:
            if (m_dragging && (wparam & MK_LBUTTON))
                Drag(POINT { short(LOWORD(lparam)), short(HIWORD(lparam)) });
            return TRUE;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = 0;
                ReleaseCapture();
            }
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
            case IDOK:
                EndDialog(m_dialog, IDOK);
                return TRUE;
            case IDCANCEL:
                EndDialog(m_dialog, IDCANCEL);
                return TRUE;
            case COLOR_MIX:
                SetFullOpen(true);
                return TRUE;
            case COLOR_ADD:
                // The colour goes into the marked slot and the mark moves on, from 15 back to 0,
                // so repeated adds fill the row in turn.
                m_custom[m_custom_selected] = m_current;
                m_custom_selected = (m_custom_selected + 1) % 16;
                InvalidateRect(m_dialog, nullptr, FALSE);
                return TRUE;
            }
            // Text set by the program also raises EN_CHANGE, during the call that sets it.
            // m_updating is on for that time, so only the user's typing reaches EditChanged.
            if (HIWORD(wparam) == EN_CHANGE && !m_updating)
                EditChanged(LOWORD(wparam));
            return FALSE;
        }
        return FALSE;
    }

    // Turns dialog units into client pixels, using the dialog's font. Drawing and hit testing both
    // take their rectangles from here and so stay in step.
    RECT Units(int x, int y, int cx, int cy) const
    {
        RECT r { x, y, x + cx, y + cy };
        MapDialogRect(m_dialog, &r);
        return r;
    }
    RECT BasicCell(int i) const
    {
        // Eight cells to a row, so i = 10 is column 2 of row 1, at 4 + 2 * 18 = 40 across and 14 +
        // 14 = 28 down.
        return Units(kGridLeft + (i % 8) * kCell, kBasicTop + (i / 8) * kCellHeight, kCell, kCellHeight);
    }
    RECT CustomCell(int i) const
    {
        return Units(kGridLeft + (i % 8) * kCell, kCustomTop + (i / 8) * kCellHeight, kCell, kCellHeight);
    }
    RECT Field() const { return Units(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight); }
    RECT Bar() const { return Units(kBarLeft, kFieldTop, kBarWidth, kFieldHeight); }
    RECT Sample() const { return Units(kFieldLeft, 110, 40, 36); }

    void SetFullOpen(bool full)
    {
        m_full = full;
        RECT window {}, client {};
        GetWindowRect(m_dialog, &window);
        GetClientRect(m_dialog, &client);
        RECT width = Units(0, 0, full ? kFullWidth : kCompactWidth, kHeight);
        // The width of the window's frame, which SetWindowPos needs on top of the wanted client
        // width. The height is kept.
        int extra = (window.right - window.left) - client.right;
        SetWindowPos(m_dialog, nullptr, 0, 0, width.right + extra, window.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (full) {
            // Opening goes one way: the button is disabled once used, and no handler here calls
            // this with false.
            EnableWindow(GetDlgItem(m_dialog, COLOR_MIX), FALSE);
            SetFocus(GetDlgItem(m_dialog, COLOR_HUE));
        }
        InvalidateRect(m_dialog, nullptr, TRUE);
    }

    void ShowEdits()
    {
        // Without the flag each SetDlgItemInt would come back through EN_CHANGE and EditChanged
        // would recompute the colour from a half updated set of edits.
        m_updating = true;
        int values[6]
            = { m_hsl.hue, m_hsl.sat, m_hsl.lum, GetRValue(m_current), GetGValue(m_current), GetBValue(m_current) };
        for (int i = 0; i < 6; ++i)
            SetDlgItemInt(m_dialog, kEditIds[i], UINT(values[i]), FALSE);
        m_updating = false;
    }

    void EditChanged(int id)
    {
        if (std::find(std::begin(kEditIds), std::end(kEditIds), id) == std::end(kEditIds))
            return;
        BOOL ok = FALSE;
        int value = int(GetDlgItemInt(m_dialog, id, &ok, FALSE));
        // An emptied edit has no number; the colour stays as it was until digits are typed.
        if (!ok)
            return;
        bool rgb = id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE;
        // Hue stops at 239 because 240 is the same point of the circle as 0. Typing 300 into red
        // gives 255, while into hue it gives 239.
        int limit = rgb ? kRgbMax : (id == COLOR_HUE ? kHslMax - 1 : kHslMax);
        if (value > limit) {
            value = limit;
            m_updating = true;
            SetDlgItemInt(m_dialog, id, UINT(value), FALSE);
            m_updating = false;
        }
        // The form that was typed is kept exactly and the other derived from it. Deriving both
        // would let rounding shift the numbers the user has just entered.
        if (rgb) {
            int r = GetRValue(m_current), g = GetGValue(m_current), b = GetBValue(m_current);
            (id == COLOR_RED ? r : id == COLOR_GREEN ? g : b) = value;
            m_current = RGB(r, g, b);
            m_hsl = RgbToHsl(m_current);
        } else {
            (id == COLOR_HUE ? m_hsl.hue : id == COLOR_SAT ? m_hsl.sat : m_hsl.lum) = value;
            m_current = HslToRgb(m_hsl);
        }
        // A typed colour belongs to no cell, so the mark goes. m_custom_selected stays, as the
        // slot the next add will fill.
        m_selected = -1;
        // The other group follows; the edit typed in keeps its text.
        m_updating = true;
        int values[6]
            = { m_hsl.hue, m_hsl.sat, m_hsl.lum, GetRValue(m_current), GetGValue(m_current), GetBValue(m_current) };
        for (int i = 0; i < 6; ++i) {
            // Indices 3 to 5 are the RGB edits. After typing in red the group test holds for them,
            // and only the first three edits are rewritten.
            bool same_group = (i >= 3) == rgb;
            if (!same_group)
                SetDlgItemInt(m_dialog, kEditIds[i], UINT(values[i]), FALSE);
        }
        m_updating = false;
        InvalidateRect(m_dialog, nullptr, FALSE);
    }

    // Takes over a swatch colour. The callers set m_selected themselves, before the repaint asked
    // for here.
    void Choose(COLORREF colour)
    {
        m_current = colour;
        m_hsl = RgbToHsl(colour);
        ShowEdits();
        InvalidateRect(m_dialog, nullptr, FALSE);
    }

    void Press(POINT p)
    {
        for (int i = 0; i < 48; ++i) {
            RECT r = BasicCell(i);
            if (PtInRect(&r, p)) {
                // m_selected numbers the cells in one run: 0 to 47 basic, 48 to 63 custom, -1 for
                // none.
                m_selected = i;
                Choose(kBasic[i]);
                return;
            }
        }
        for (int i = 0; i < 16; ++i) {
            RECT r = CustomCell(i);
            if (PtInRect(&r, p)) {
                m_selected = 48 + i;
                // A click on a custom cell also makes it the slot that COLOR_ADD writes next.
                m_custom_selected = i;
                Choose(m_custom[i]);
                return;
            }
        }
        // The rectangles of field and bar can be computed in the compact dialog too, so the test
        // has to stop here.
        if (!m_full)
            return;
        RECT field = Field(), bar = Bar();
        if (PtInRect(&field, p))
            m_dragging = 1;
        else if (PtInRect(&bar, p))
            m_dragging = 2;
        if (m_dragging) {
            // With the capture, moves outside the window still arrive and the drag can run past
            // the edges. The direct Drag call makes a plain click count without any movement.
            SetCapture(m_dialog);
            Drag(p);
        }
    }

    void Drag(POINT p)
    {
        if (m_dragging == 1) {
            RECT f = Field();
            // The last pixel, not the width, is the divisor, so both ends of the scale can be
            // reached; at least 1 avoids a division by zero in a tiny rectangle.
            int w = std::max<int>(1, f.right - f.left - 1), h = std::max<int>(1, f.bottom - f.top - 1);
            m_hsl.hue = std::clamp(int((p.x - f.left) * (kHslMax - 1) / w), 0, kHslMax - 1);
            // Saturation grows upwards. In a field 201 pixels high, h is 200 and a point 50 down
            // gives 240 - 50 * 240 / 200 = 180. The clamp takes care of points dragged outside.
            m_hsl.sat = std::clamp(int(kHslMax - (p.y - f.top) * kHslMax / h), 0, kHslMax);
        } else {
            RECT b = Bar();
            int h = std::max<int>(1, b.bottom - b.top - 1);
            m_hsl.lum = std::clamp(int(kHslMax - (p.y - b.top) * kHslMax / h), 0, kHslMax);
        }
        // The colour is derived from m_hsl and not the reverse. Dragged down to luminosity 0 the
        // colour is black, which converted back would lose the hue and saturation.
        m_current = HslToRgb(m_hsl);
        m_selected = -1;
        Hsl keep = m_hsl;
        ShowEdits();
        m_hsl = keep;
        m_updating = true;
        SetDlgItemInt(m_dialog, COLOR_HUE, UINT(m_hsl.hue), FALSE);
        SetDlgItemInt(m_dialog, COLOR_SAT, UINT(m_hsl.sat), FALSE);
        SetDlgItemInt(m_dialog, COLOR_LUM, UINT(m_hsl.lum), FALSE);
        m_updating = false;
        InvalidateRect(m_dialog, nullptr, FALSE);
    }

    static void Fill(HDC dc, const RECT& r, COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }

    void Swatch(HDC dc, RECT cell, COLORREF colour, bool selected)
    {
        RECT inner = cell;
        InflateRect(&inner, -3, -3);
        // Two fills, inset by 1 and by 2 pixels, leave a black ring one pixel wide. The sunken
        // edge starts at 3 and the colour itself at 5.
        if (selected) {
            RECT frame = cell;
            InflateRect(&frame, -1, -1);
            Fill(dc, frame, RGB(0, 0, 0));
            InflateRect(&frame, -1, -1);
            Fill(dc, frame, GetSysColor(COLOR_BTNFACE));
        }
        DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
        InflateRect(&inner, -2, -2);
        Fill(dc, inner, colour);
    }

    // Draws pixels of a picture computed row by row.
    template <typename Pixel>
    static void Picture(HDC dc, const RECT& r, Pixel pixel)
    {
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0)
            return;
        std::vector<DWORD> bits(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF c = pixel(x, y, w, h);
                // A COLORREF has red in its lowest byte, while a 32 bit DIB pixel has blue there,
                // so the two are swapped: 0x0000FF becomes 0xFF0000.
                bits[size_t(y) * size_t(w) + size_t(x)]
                    = DWORD(GetBValue(c)) | DWORD(GetGValue(c)) << 8 | DWORD(GetRValue(c)) << 16;
            }
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // The negative height makes the bitmap top-down, so that row 0 of the buffer is the top
        // row on screen.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, r.left, r.top, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS);
    }

    void Paint()
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_dialog, &ps);
        for (int i = 0; i < 48; ++i)
            Swatch(dc, BasicCell(i), kBasic[i], m_selected == i);
        // The frame shows only while a custom cell is the selection. It follows m_custom_selected,
        // so after an add it stands on the next slot.
        for (int i = 0; i < 16; ++i)
            Swatch(dc, CustomCell(i), m_custom[i], m_custom_selected == i && m_selected >= 48);
        if (m_full) {
            RECT field = Field(), bar = Bar(), sample = Sample();
            // The field is drawn at the fixed luminosity 120, where hues are purest. Its mapping
            // of x and y matches the one in Drag, so a click picks the place's hue and saturation.
            Picture(dc, field, [](int x, int y, int w, int h) {
                return HslToRgb({ x * (kHslMax - 1) / std::max(1, w - 1), kHslMax - y * kHslMax / std::max(1, h - 1),
                                  kHslMax / 2 });
            });
            // The bar shows the current hue and saturation over all luminosities, and so has to be
            // redrawn whenever either changes.
            Hsl hsl = m_hsl;
            Picture(dc, bar, [hsl](int, int y, int, int h) {
                return HslToRgb({ hsl.hue, hsl.sat, kHslMax - y * kHslMax / std::max(1, h - 1) });
            });
            RECT edge = field;
            InflateRect(&edge, 2, 2);
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            edge = bar;
            InflateRect(&edge, 2, 2);
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            // A cross at the hue and saturation, an arrow at the luminosity.
            int cx = field.left + m_hsl.hue * (field.right - field.left - 1) / (kHslMax - 1);
            // The inverse of Drag: saturation 180 in a field 201 pixels high gives 60 * 200 / 240
            // = 50 pixels down.
            int cy = field.top + (kHslMax - m_hsl.sat) * (field.bottom - field.top - 1) / kHslMax;
            // The four strokes leave the middle open, four pixels square, so the chosen colour
            // stays visible inside the cross.
            Fill(dc, { cx - 6, cy - 1, cx - 2, cy + 1 }, RGB(0, 0, 0));
            Fill(dc, { cx + 2, cy - 1, cx + 6, cy + 1 }, RGB(0, 0, 0));
            Fill(dc, { cx - 1, cy - 6, cx + 1, cy - 2 }, RGB(0, 0, 0));
            Fill(dc, { cx - 1, cy + 2, cx + 1, cy + 6 }, RGB(0, 0, 0));
            int ly = bar.top + (kHslMax - m_hsl.lum) * (bar.bottom - bar.top - 1) / kHslMax;
            // Five columns, 9, 7, 5, 3 and 1 pixels high, all centred on ly.
            for (int i = 0; i < 5; ++i)
                Fill(dc, { bar.right + 4 + i, ly - (4 - i), bar.right + 5 + i, ly + (4 - i) + 1 }, RGB(0, 0, 0));
            edge = sample;
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            InflateRect(&edge, -2, -2);
            Fill(dc, edge, m_current);
        }
        EndPaint(m_dialog, &ps);
    }

    // Refers to the caller's structure, which has to outlive the dialog; the hook is handed its
    // address.
    CHOOSECOLORA& m_cc;
    HWND m_dialog = nullptr;
    COLORREF m_custom[16] {};
    COLORREF m_current = 0;
    Hsl m_hsl {};
    int m_selected = -1;
    int m_custom_selected = 0;
    // 0 for no drag, 1 for the hue and saturation field, 2 for the luminosity bar.
    int m_dragging = 0;
    bool m_full = false;
    bool m_updating = false;
};

// The built-in responder, which the slot starts with. One ColorDialog serves one call, so no
// selection is carried over to the next.
std::optional<COLORREF> ShowColorDialog(CHOOSECOLORA& cc)
{
    ColorDialog dialog(cc);
    return dialog.Run();
}

ResponderSlot<ColorDialogResponder> g_responder(ShowColorDialog);

} // namespace

} // namespace lintavo::user::dialogs

namespace lintavo::user {

ColorDialogResponder SetColorDialogResponder(ColorDialogResponder responder)
{
    return dialogs::g_responder.Exchange(std::move(responder));
}

} // namespace lintavo::user

BOOL ChooseColorA(LPCHOOSECOLORA cc)
{
    using namespace lintavo::user;
    // Clears the error of an earlier call first, so that a cancel can be told from a failure
    // afterwards.
    dialogs::SetDialogError(0);
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORA)) {
        dialogs::SetDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Goes through the slot, so a responder set with SetColorDialogResponder answers here in place
    // of the window. rgbResult is written only if a colour comes back.
    std::optional<COLORREF> colour = dialogs::g_responder.Get()(*cc);
    if (!colour)
        return FALSE;
    cc->rgbResult = *colour;
    return TRUE;
}
