// What buttons and static controls share (internal): their text, one or
// more lines in a box, aligned, wrapped or cut with an ellipsis, the
// mnemonic underlined or not, embossed when the control is disabled; the
// size of their images; their keyboard-cue state.
#pragma once

#include <windows.h>

#include <string>

namespace lintavo::user::controls {

enum class Mnemonics { Shown, Hidden, None };
enum class Look { Normal, Embossed };

// SS_WORDELLIPSIS: the last words that do not fit give way to "...".
// (Beside the DT_* flags, in a bit DrawText leaves free.)
constexpr UINT kWordEllipsis = 0x00040000;

struct Label {
    std::string text;
    // DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM (for several lines too),
    // DT_SINGLELINE or DT_WORDBREAK, DT_EXPANDTABS, an ellipsis.
    UINT format { 0 };
    Mnemonics mnemonics { Mnemonics::Shown };
    Look look { Look::Normal };
};

// Where the label's text lies when drawn in `box` with the DC's font.
RECT MeasureLabel(HDC dc, const Label& label, const RECT& box);

// Draws the label in `box` with the DC's font, text colour and background
// mode (an embossed label is drawn in the system's 3-D colours, always
// transparent). Answers where the text lies.
RECT DrawLabel(HDC dc, const Label& label, const RECT& box);

// Saves the DC's state and restores it on leaving the scope.
class DcSaver {
public:
    explicit DcSaver(HDC dc)
        : m_dc(dc)
        , m_saved(SaveDC(dc))
    {
    }
    ~DcSaver() { RestoreDC(m_dc, m_saved); }
    DcSaver(const DcSaver&) = delete;
    DcSaver& operator=(const DcSaver&) = delete;

private:
    HDC m_dc;
    int m_saved;
};

// The font a control's window draws with (WM_GETFONT), else the dialog font.
HFONT FontOfControl(HWND control);

// The size of a bitmap (IMAGE_BITMAP) or an icon (IMAGE_ICON); empty for
// anything else.
SIZE ImageSize(HANDLE image, UINT type);

// WM_PAINT and WM_PRINTCLIENT: `draw` paints into the DC that wParam
// gives, or for WM_PAINT without one, between BeginPaint and EndPaint.
template <typename Draw>
void PaintMessage(HWND control, UINT message, WPARAM wparam, Draw draw)
{
    if (wparam) {
        draw(reinterpret_cast<HDC>(wparam));
    } else if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(control, &ps)) {
            draw(dc);
            EndPaint(control, &ps);
        }
    }
}

// Whether a brush paints nothing (the hollow brush), so that the parent's
// pixels stay beneath.
bool IsHollow(HBRUSH brush);

// Has the parent draw again, at once, the part of it beneath the control
// (and the control after it): what a control on a hollow brush needs before
// it draws a change.
void RedrawParentBeneath(HWND control);

// Asks the parent to draw an owner-drawn control (WM_DRAWITEM) into `dc`.
void AskParentToDraw(HWND control, HDC dc, UINT type, UINT action, UINT state, const RECT& item);

// Applies WM_UPDATEUISTATE's wParam to a control's UISF_HIDEFOCUS and
// UISF_HIDEACCEL flags; answers the flags that changed.
WORD ApplyUiState(WORD* state, WPARAM wparam);

} // namespace lintavo::user::controls
