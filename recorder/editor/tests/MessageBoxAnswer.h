// Answers a message box of the editor's dialogs with Enter and gives back
// its text (its longest child's text).
#pragma once

#include <user/automation.h>

#include <string>

inline std::string AnswerMessageBox(HWND box)
{
    std::string text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (lintavo::user::automation::TextOf(child).size() > text.size())
            text = lintavo::user::automation::TextOf(child);
    lintavo::user::automation::PressKey(VK_RETURN);
    return text;
}
