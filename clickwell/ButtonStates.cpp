#include "clickwell/ButtonStates.h"

#include <cstdlib>
#include <cstring>

namespace clickwell {

ButtonStates::Button* ButtonStates::Find(int button)
{
    if (button == LeftButton)
        return &m_left;
    if (button == RightButton)
        return &m_right;
    return nullptr;
}

void ButtonStates::SetDown(int button, bool down)
{
    if (Button* b = Find(button))
        b->down = down;
}

void ButtonStates::OnPress(const Press& press)
{
    Button* b = Find(press.button);
    if (!b)
        return;
    b->down = true;
    const Press& first = b->first;
    const bool pairs = b->hasFirst && press.eventTime - first.eventTime <= m_doubleClickMs
        && std::abs(press.point.x - first.point.x) <= DoubleClickDistance
        && std::abs(press.point.y - first.point.y) <= DoubleClickDistance;
    if (pairs) {
        // A third press starts a new pair.
        b->waiting.push_back({ true, first });
        b->hasFirst = false;
    } else {
        b->waiting.push_back({ false, press });
        b->first = press;
        b->hasFirst = true;
    }
    if (b->waiting.size() > MaxWaiting)
        b->waiting.pop_front();
}

std::optional<Press> ButtonStates::TakeNext(Button& button, DWORD& pressTime, DWORD& doubleClickTime)
{
    if (button.waiting.empty())
        return std::nullopt;
    const Waiting next = button.waiting.front();
    button.waiting.pop_front();
    if (next.doubleClick) {
        doubleClickTime = next.press.reportTime;
        return next.press;
    }
    pressTime = next.press.reportTime;
    if (!button.waiting.empty() && button.waiting.front().doubleClick
        && button.waiting.front().press.reportTime == next.press.reportTime) {
        doubleClickTime = next.press.reportTime;
        button.waiting.pop_front();
    }
    return next.press;
}

Report ButtonStates::Take()
{
    Report report;
    report.leftDown = m_left.down;
    report.rightDown = m_right.down;
    const std::optional<Press> left = TakeNext(m_left, report.leftPressTime, report.leftDoubleClickTime);
    const std::optional<Press> right = TakeNext(m_right, report.rightPressTime, report.rightDoubleClickTime);
    // The point and text of the later press when both buttons report one
    // (times compared as a wrapping 32-bit clock).
    const Press* shown = left ? &*left : nullptr;
    if (right && (!shown || right->reportTime - shown->reportTime < 0x80000000u))
        shown = &*right;
    if (shown) {
        report.clickPoint = shown->point;
        report.text = shown->text;
    }
    return report;
}

std::string CutText(const std::string& text)
{
    if (text.size() < TextBytes)
        return text;
    std::size_t length = TextBytes - 1;
    // Back over continuation bytes to the start of the character cut apart.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

void CopyOut(const Report& report, int* leftDown, int* rightDown, DWORD* leftPressTime, DWORD* rightPressTime,
             DWORD* leftDoubleClickTime, DWORD* rightDoubleClickTime, char* text, VARIANT* value, POINT* clickPoint)
{
    if (leftDown)
        *leftDown = report.leftDown;
    if (rightDown)
        *rightDown = report.rightDown;
    if (leftPressTime)
        *leftPressTime = report.leftPressTime;
    if (rightPressTime)
        *rightPressTime = report.rightPressTime;
    if (leftDoubleClickTime)
        *leftDoubleClickTime = report.leftDoubleClickTime;
    if (rightDoubleClickTime)
        *rightDoubleClickTime = report.rightDoubleClickTime;
    if (text) {
        const std::string cut = CutText(report.text);
        std::memcpy(text, cut.c_str(), cut.size() + 1);
    }
    if (value)
        std::memset(value, 0, sizeof *value); // VT_EMPTY
    if (clickPoint)
        *clickPoint = report.clickPoint;
}

} // namespace clickwell
