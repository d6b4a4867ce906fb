// The button states Clickwell reports, built from presses and releases as
// they arrive: what the real sampler and its fake share, so that both apply
// the same double-click rule. Not thread-safe by itself: the caller guards it.
#pragma once

#include <win32/types.h>
#include <win32/variant.h>

#include <deque>
#include <optional>
#include <string>

namespace clickwell {

inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 3;
inline constexpr DWORD DefaultDoubleClickMs = 500;
inline constexpr int DoubleClickDistance = 4;
inline constexpr std::size_t TextBytes = 256;

struct Press {
    int button = 0;
    DWORD eventTime = 0;  // the clock the double-click time is measured on
    DWORD reportTime = 0; // the time reported for the press (never 0)
    POINT point {};
    std::string text;
};

struct Report {
    int leftDown = 0;
    int rightDown = 0;
    DWORD leftPressTime = 0;
    DWORD rightPressTime = 0;
    DWORD leftDoubleClickTime = 0;
    DWORD rightDoubleClickTime = 0;
    std::string text;
    POINT clickPoint {};
};

// Presses wait in order until a call reports them, one press (with the
// double click it began, if that came too) per button and call: presses
// that come faster than the calls are reported late rather than lost.
class ButtonStates {
public:
    explicit ButtonStates(DWORD doubleClickMs = DefaultDoubleClickMs)
        : m_doubleClickMs(doubleClickMs)
    {
    }

    void SetDown(int button, bool down);
    void OnPress(const Press& press);
    void OnRelease(int button) { SetDown(button, false); }
    // The states now and the next waiting press of each button.
    Report Take();

private:
    // A press to report, or a double click reported with its first press's
    // time, point and text.
    struct Waiting {
        bool doubleClick = false;
        Press press;
    };
    struct Button {
        bool down = false;
        std::deque<Waiting> waiting;
        bool hasFirst = false; // a press that a second one may pair with
        Press first;
    };
    // Presses nobody asks for are not kept without end.
    static constexpr std::size_t MaxWaiting = 64;

    Button* Find(int button);
    // The button's next press and the double click it began, if waiting;
    // the press whose point and text go with them.
    static std::optional<Press> TakeNext(Button& button, DWORD& pressTime, DWORD& doubleClickTime);

    DWORD m_doubleClickMs;
    Button m_left;
    Button m_right;
};

// `text` cut to fit `TextBytes` with its terminator, at a UTF-8 character
// boundary.
std::string CutText(const std::string& text);

// Copies a report into the entry point's out-parameters (any may be null).
void CopyOut(const Report& report, int* leftDown, int* rightDown, DWORD* leftPressTime, DWORD* rightPressTime,
             DWORD* leftDoubleClickTime, DWORD* rightDoubleClickTime, char* text, VARIANT* value, POINT* clickPoint);

} // namespace clickwell
