// The capture window's video source and video format dialogs, built at run
// time from the controls and modes the camera lists.
#include "capture_dialogs.h"

#include <user/controls/trackbar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lintavo::user::capture {

namespace camera = lintavo::media::camera;

namespace {

// Must stay clear of the slider and value ids, which run upwards from their bases by one for each
// control.
constexpr int kDefaultButton = 1300;

// A dialog template of no items with this caption; the controls are made
// in WM_INITDIALOG, in pixels.
std::vector<WORD> EmptyTemplate(const char* caption)
{
    // DLGTEMPLATE as stored: 18 bytes, no padding, then the strings.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Built from 16-bit words because the template is packed: style and extended style take two
    // words each, the item count one and the position and size four, which makes the 18 bytes. The
    // menu, class and caption must follow in that order.
    std::vector<WORD> words;
    words.push_back(WORD(style & 0xFFFF)); // style
    words.push_back(WORD(style >> 16));
    words.insert(words.end(), { 0, 0 });          // extended style
    words.push_back(0);                           // no items
    words.insert(words.end(), { 0, 0, 100, 50 }); // x, y, cx, cy: WM_INITDIALOG sizes it
    words.push_back(0);                           // no menu
    words.push_back(0);                           // the dialog class
    // Widens the caption byte by byte, so it suits plain ASCII text. The cast to uint8_t keeps
    // bytes above 127 from being sign-extended into the high half of the word.
    for (const char* c = caption; *c; ++c)
        words.push_back(WORD(uint8_t(*c)));
    words.push_back(0);
    return words;
}

// The capture window may be a child, while a modal dialog's owner should be the top-level window,
// since the owner is what gets disabled while the dialog runs.
HWND OwnerOf(HWND capture)
{
    HWND root = GetAncestor(capture, GA_ROOT);
    return root ? root : capture;
}

// Positions are in pixels of the dialog's client area. For a child window the menu argument
// carries its id; labels that are never looked up get -1.
HWND Make(HWND dialog, const char* cls, const char* text, DWORD style, int id, int x, int y, int width, int height)
{
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, dialog,
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
}

// Sizes the dialog's client area and centres it on its owner.
void Place(HWND dialog, int width, int height)
{
    // The rectangle grows outwards from the client size, so left and top turn negative and the
    // outer size has to be taken as a difference.
    RECT r { 0, 0, width, height };
    AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    // The whole screen stands in for the owner when there is none, which centres the dialog on the
    // screen.
    RECT owner { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (HWND o = GetWindow(dialog, GW_OWNER))
        GetWindowRect(o, &owner);
    // With an owner from 100 to 500 and a width of 420, x is (100 + 500 - 420) / 2 = 90. On a
    // screen 800 wide it may not pass 380. The inner max keeps the upper limit from falling below
    // zero, as std::clamp needs its limits in order.
    int w = r.right - r.left, h = r.bottom - r.top;
    // Kept on the screen when the owner is small or near an edge.
    int x = std::clamp((owner.left + owner.right - w) / 2, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
    int y = std::clamp((owner.top + owner.bottom - h) / 2, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
    SetWindowPos(dialog, nullptr, x, y, w, h, SWP_NOZORDER);
}

// ---------------------------------------------------------------- source

struct SourceDialog {
    // The structure lives on the stack of RunSourceDialog, which stays there until the modal
    // dialog ends; the window procedure reaches it through DWLP_USER.
    camera::Device* device;
    // The index into this list ties everything together: control i has its old value in before[i],
    // its slider at kSliderBase + i and its number at kValueBase + i.
    std::vector<camera::Control> controls;
    std::vector<int32_t> before; // the values when the dialog opened
};

// The slider of each control: a track bar from the control's minimum to
// its maximum, moving by its step (a tenth of the range a page).
void InitSlider(HWND slider, const camera::Control& c, int32_t value)
{
    // A step of zero or less counts as one, here and in SliderValue, where it is a divisor.
    int32_t step = std::max(c.step, 1);
    // Taken in 64 bits, as the span of two 32-bit limits can overflow. A range of 0 to 255 gives a
    // page of 25; for 0 to 5 the tenth is zero, so the step is used instead.
    int64_t page = std::max<int64_t>(step, (int64_t(c.maximum) - c.minimum) / 10);
    // The range goes in before the position, because a track bar holds its position within the
    // range it has at that moment.
    SendMessageA(slider, TBM_SETRANGEMIN, FALSE, c.minimum);
    SendMessageA(slider, TBM_SETRANGEMAX, FALSE, c.maximum);
    SendMessageA(slider, TBM_SETLINESIZE, 0, step);
    SendMessageA(slider, TBM_SETPAGESIZE, 0, LPARAM(page));
    SendMessageA(slider, TBM_SETPOS, TRUE, value);
}

// The value the slider stands at, on the control's steps.
int32_t SliderValue(HWND slider, const camera::Control& c)
{
    // Steps count from the minimum and round down: with minimum 1, step 4 and the slider at 12, 11
    // / 4 * 4 is 8 and the value is 9. Clamping first keeps the difference from being negative.
    int64_t value = std::clamp<int64_t>(SendMessageA(slider, TBM_GETPOS, 0, 0), c.minimum, c.maximum);
    int64_t step = std::max(c.step, 1);
    return int32_t(c.minimum + (value - c.minimum) / step * step);
}

void ShowValue(HWND dialog, size_t index, int32_t value)
{
    SetDlgItemTextA(dialog, kValueBase + int(index), std::to_string(value).c_str());
}

void Apply(HWND dialog, SourceDialog* d, size_t index, int32_t value)
{
    // Sets the value and reads it back, since the camera may settle on another one. The slider and
    // the number then show what it holds; the value asked for stands if the read leaves the
    // variable alone.
    d->device->SetControl(d->controls[index].id, value);
    int32_t now = value;
    d->device->GetControl(d->controls[index].id, &now);
    HWND slider = GetDlgItem(dialog, kSliderBase + int(index));
    // The slider may rest between steps or differ from what the camera took, so it is moved only
    // when it disagrees.
    if (SendMessageA(slider, TBM_GETPOS, 0, 0) != now)
        SendMessageA(slider, TBM_SETPOS, TRUE, now);
    ShowValue(dialog, index, now);
}

INT_PTR CALLBACK SourceProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* d = reinterpret_cast<SourceDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        // Only this message carries the pointer given to DialogBoxIndirectParamA, so it is stored
        // in the window for the messages that follow.
        d = reinterpret_cast<SourceDialog*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        constexpr int kRow = 30;
        int y = 12;
        for (size_t i = 0; i < d->controls.size(); ++i, y += kRow) {
            const camera::Control& c = d->controls[i];
            Make(dialog, "Static", c.name.c_str(), SS_LEFT, -1, 12, y + 2, 110, 20);
            HWND slider = Make(dialog, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, kSliderBase + int(i),
                               128, y, 220, 24);
            // Sliders start at the values read when the dialog was opened, not at the controls'
            // defaults.
            InitSlider(slider, c, d->before[i]);
            Make(dialog, "Static", "", SS_RIGHT, kValueBase + int(i), 354, y + 2, 54, 20);
            ShowValue(dialog, i, d->before[i]);
        }
        // The dialog grows with the number of controls: three rows of 30 take y from 12 to 102,
        // the buttons go at 110 and the client area is 148 high.
        y += 8;
        Make(dialog, "Button", "Default", BS_PUSHBUTTON | WS_TABSTOP, kDefaultButton, 12, y, 90, 26);
        Make(dialog, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 222, y, 90, 26);
        Make(dialog, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 318, y, 90, 26);
        Place(dialog, 420, y + 38);
        return TRUE;
    }
    case WM_HSCROLL: {
        // The pointer is null until WM_INITDIALOG has stored it.
        if (!d)
            break;
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        // An id below the base would turn into a huge index here; the check that follows turns
        // away both that and ids past the last slider.
        size_t index = size_t(id - kSliderBase);
        if (id < kSliderBase || index >= d->controls.size())
            break;
        // Each movement reaches the camera at once, so the picture shows the change while the
        // dialog is still open.
        Apply(dialog, d, index, SliderValue(reinterpret_cast<HWND>(lparam), d->controls[index]));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kDefaultButton:
            // The defaults are applied at once like any slider change, and Cancel can still take
            // them back.
            for (size_t i = 0; i < d->controls.size(); ++i)
                Apply(dialog, d, i, d->controls[i].defaultValue);
            return TRUE;
        case IDOK:
            // Nothing is left to write, as every change has been sent already.
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            // Undoes all changes made since opening, including those of the Default button. The
            // caption's close box ends up here too, as the dialog manager turns it into IDCANCEL.
            for (size_t i = 0; i < d->controls.size(); ++i)
                d->device->SetControl(d->controls[i].id, d->before[i]);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------- format

struct FormatDialog {
    camera::Device* device;
    std::vector<camera::Mode> modes;
    // Points to the caller's callable, which has to outlive the dialog; it does, as
    // RunFormatDialog returns only after the dialog has ended.
    const Reconfigure* reconfigure;
    BOOL applied = FALSE;
};

std::string RateText(uint32_t periodUs)
{
    // The period is the time of one frame in microseconds. 33333 gives 30.0003, close enough to be
    // shown as 30, while 33367 gives 29.97 and keeps its decimals.
    char text[64];
    double fps = 1e6 / periodUs;
    if (std::fabs(fps - std::round(fps)) < 0.01)
        std::snprintf(text, sizeof text, "%d frames a second", int(std::lround(fps)));
    else
        std::snprintf(text, sizeof text, "%.2f frames a second", fps);
    return text;
}

void FillRates(HWND dialog, FormatDialog* d, uint32_t wanted)
{
    HWND rates = GetDlgItem(dialog, kRateList);
    SendMessageA(rates, LB_RESETCONTENT, 0, 0);
    // The list boxes are made without sorting and filled in order, so a list position is also the
    // index of the mode. No selection gives a negative number and leaves the rates empty.
    LRESULT mode = SendDlgItemMessageA(dialog, kSizeList, LB_GETCURSEL, 0, 0);
    if (mode < 0 || size_t(mode) >= d->modes.size())
        return;
    const std::vector<uint32_t>& periods = d->modes[size_t(mode)].periodsUs;
    size_t nearest = 0;
    for (size_t i = 0; i < periods.size(); ++i) {
        SendMessageA(rates, LB_ADDSTRING, 0, LPARAM(RateText(periods[i]).c_str()));
        // Compared in signed 64 bits, as unsigned periods would wrap when subtracted. With 40000
        // wanted and 33333 and 66667 on offer, the distances are 6667 and 26667, so the first is
        // chosen. A tie keeps the earlier entry.
        if (std::llabs(int64_t(periods[i]) - wanted) < std::llabs(int64_t(periods[nearest]) - wanted))
            nearest = i;
    }
    SendMessageA(rates, LB_SETCURSEL, nearest, 0);
}

INT_PTR CALLBACK FormatProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* d = reinterpret_cast<FormatDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        d = reinterpret_cast<FormatDialog*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        Make(dialog, "Static", "Size:", SS_LEFT, -1, 12, 12, 160, 18);
        Make(dialog, "Static", "Frame rate:", SS_LEFT, -1, 184, 12, 160, 18);
        HWND sizes = Make(dialog, "ListBox", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, kSizeList, 12, 32,
                          160, 150);
        Make(dialog, "ListBox", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, kRateList, 184, 32, 160, 150);
        camera::Format now = d->device->Current();
        // The first mode is selected when none matches the camera's current format.
        size_t current = 0;
        for (size_t i = 0; i < d->modes.size(); ++i) {
            const camera::Mode& m = d->modes[i];
            std::string text
                = std::to_string(m.width) + " x " + std::to_string(m.height) + " (" + camera::PixelName(m.pixel) + ")";
            SendMessageA(sizes, LB_ADDSTRING, 0, LPARAM(text.c_str()));
            if (m.pixel == now.pixel && m.width == now.width && m.height == now.height)
                current = i;
        }
        SendMessageA(sizes, LB_SETCURSEL, current, 0);
        // Has to follow the selection above, which it reads. Setting a selection from code sends
        // no LBN_SELCHANGE, so the rates are filled by hand here.
        FillRates(dialog, d, now.periodUs);
        Make(dialog, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 158, 194, 90, 26);
        Make(dialog, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 254, 194, 90, 26);
        Place(dialog, 356, 232);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == kSizeList && HIWORD(wparam) == LBN_SELCHANGE) {
            // The rate preselected for a new size is the one nearest to what the camera runs at
            // now, not the one last clicked, as nothing is applied before OK.
            FillRates(dialog, d, d->device->Current().periodUs);
            return TRUE;
        }
        if (LOWORD(wparam) == IDOK) {
            LRESULT mode = SendDlgItemMessageA(dialog, kSizeList, LB_GETCURSEL, 0, 0);
            LRESULT rate = SendDlgItemMessageA(dialog, kRateList, LB_GETCURSEL, 0, 0);
            if (mode >= 0 && size_t(mode) < d->modes.size()) {
                const camera::Mode& m = d->modes[size_t(mode)];
                // The first period serves when no rate is selected, so each mode must list at
                // least one.
                camera::Format f { m.pixel, m.width, m.height, m.periodsUs.front() };
                if (rate >= 0 && size_t(rate) < m.periodsUs.size())
                    f.periodUs = m.periodsUs[size_t(rate)];
                // The change is passed on as a callable so that the caller's function can run it
                // at the right moment. It captures the format and this string by reference, so it
                // must run before that function returns.
                std::string error;
                (*d->reconfigure)([&] { return d->device->SetFormat(f, &error); });
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            // Nothing has been changed yet, so there is nothing to put back, unlike in the source
            // dialog.
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

bool HasFormatChoice(camera::Device& device)
{
    // A single mode with a single rate leaves nothing to choose, and neither does an empty list.
    std::vector<camera::Mode> modes = device.Modes();
    return modes.size() > 1 || (modes.size() == 1 && modes[0].periodsUs.size() > 1);
}

BOOL ChooseSize(camera::Device& device, int width, int height, uint32_t periodUs, const Reconfigure& reconfigure)
{
    camera::Format now = device.Current();
    const std::vector<camera::Mode> modes = device.Modes();
    const camera::Mode* chosen = nullptr;
    // The first mode of the right size is taken, and a later one replaces it only if it has the
    // current pixel format. With B in use and modes A, B and C of that size, A is picked first,
    // then B, and C changes nothing.
    for (const camera::Mode& m : modes)
        if (m.width == width && m.height == height && (!chosen || m.pixel == now.pixel))
            chosen = &m;
    if (!chosen)
        return FALSE;
    // A period of zero keeps the current rate. The period is passed on without being compared with
    // those the mode lists.
    camera::Format f { chosen->pixel, width, height, periodUs ? periodUs : now.periodUs };
    std::string error;
    return reconfigure([&] { return device.SetFormat(f, &error); }) ? TRUE : FALSE;
}

BOOL RunSourceDialog(HWND capture, camera::Device& device)
{
    SourceDialog d { &device, device.Controls(), {} };
    // Adds one value for each control in the same order, as the dialog indexes both lists
    // together. The default stands in if the read leaves the variable alone.
    for (const camera::Control& c : d.controls) {
        int32_t value = c.defaultValue;
        device.GetControl(c.id, &value);
        d.before.push_back(value);
    }
    std::vector<WORD> t = EmptyTemplate("Video Source");
    INT_PTR r = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), OwnerOf(capture),
                                        SourceProc, reinterpret_cast<LPARAM>(&d));
    // Cancel counts as success too: the result says that the dialog was shown, and any other value
    // means it could not be run.
    return r == IDOK || r == IDCANCEL;
}

BOOL RunFormatDialog(HWND capture, camera::Device& device, const Reconfigure& reconfigure)
{
    FormatDialog d { &device, device.Modes(), &reconfigure };
    std::vector<WORD> t = EmptyTemplate("Video Format");
    INT_PTR r = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), OwnerOf(capture),
                                        FormatProc, reinterpret_cast<LPARAM>(&d));
    // As with the source dialog, TRUE means the dialog ran, not that the format changed.
    return r == IDOK || r == IDCANCEL;
}

} // namespace lintavo::user::capture
