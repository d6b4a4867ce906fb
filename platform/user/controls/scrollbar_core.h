// What the "ScrollBar" control and the scroll bars of windows share
// (internal): the range and position rules, the layout of arrows, track and
// thumb, the classic drawing, and the loop that follows the mouse while a
// part of a bar is held down.
#pragma once

#include <windows.h>

#include <functional>

namespace lintavo::user::controls {

// The parts of a bar, from its top (or left) end to its bottom (or right).
enum class BarPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// One bar's values. A bar is "scrollable" when its position can take more
// than one value; the position always stays in [min, max - max(page - 1, 0)].
struct BarValues {
    int min { 0 };
    int max { 0 };
    UINT page { 0 };
    int pos { 0 };
    UINT disabled_arrows { ESB_ENABLE_BOTH }; // ESB_DISABLE_* flags
    // While the thumb is dragged: where it is, and which part is held down
    // (drawn pressed while the mouse is over it).
    bool tracking { false };
    int track_pos { 0 };
    BarPart held { BarPart::None };
    bool held_inside { false };
};

int MaxScrollPosition(const BarValues& bar);
bool Scrollable(const BarValues& bar);

// Applies the fields SetScrollInfo names in info.fMask; answers the new
// position. A range whose minimum lies above its maximum, or whose width
// does not fit in a signed 32-bit value, is refused (the range stays).
int ApplyScrollInfo(BarValues& bar, const SCROLLINFO& info);
// Fills the fields named in info->fMask; false for a wrong cbSize or an
// empty mask.
bool ReadScrollInfo(const BarValues& bar, SCROLLINFO* info);
bool ValidScrollInfoSize(UINT size);

// Where the parts of a bar lie in `box`.
struct BarLayout {
    bool vertical { true };
    RECT box {};
    RECT line_up {};
    RECT line_down {};
    RECT track {}; // between the arrows
    RECT thumb {}; // empty when the bar shows no thumb
};
BarLayout LayoutBar(const BarValues& bar, const RECT& box, bool vertical, bool enabled);
BarPart PartAt(const BarLayout& layout, POINT point);
// The position a thumb whose leading edge is at `edge` (pixels along the
// bar, in the layout's coordinates) stands for.
int PositionForThumb(const BarValues& bar, const BarLayout& layout, int edge);

// Draws a bar in the classic look: arrow buttons, the dithered track (or
// `track_brush` when the owner gave one), the thumb as a raised button.
// `enabled` is the window's state; disabled arrows are drawn greyed.
void DrawBar(HDC dc, const BarLayout& layout, const BarValues& bar, bool enabled, HBRUSH track_brush = nullptr,
             bool focused = false);

// Follows the mouse after a press on a bar, until the button is released
// (or the capture is lost): arrows and page areas repeat on a timer (a
// first delay, then faster), the thumb follows the mouse. The scroll
// messages go to `notify` as `message` (WM_HSCROLL or WM_VSCROLL) with
// `lparam`. The loop reads the bar afresh before each step, since the
// owner moves the position in answer to the messages.
struct BarTracking {
    HWND capture { nullptr }; // the window that takes the capture and the timer
    HWND notify { nullptr };
    UINT message { WM_VSCROLL };
    LPARAM lparam { 0 };
    bool vertical { true };
    // The bar's values and its box in screen coordinates; false once the
    // bar is gone.
    std::function<bool(BarValues*, RECT*)> read;
    // Stores the tracking fields (tracking, track_pos, held, held_inside)
    // and draws the bar again.
    std::function<void(const BarValues&)> update;
};
void TrackBar(const BarTracking& tracking, POINT screen_point);

// Delays of the repeat while an arrow or a page area is held down.
constexpr UINT kFirstRepeatDelay = 400;
constexpr UINT kRepeatDelay = 50;

} // namespace lintavo::user::controls
