// Drives a modal settings dialog of the export: fills it, presses OK and,
// when a refusal is expected, answers the message box, notes its text and
// which edit has the focus, and leaves with Escape.
#pragma once

#include "testing/DialogPump.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace settings_dialogs {

namespace ua = lintavo::user::automation;

// Keeps the help topics asked for instead of showing them.
class HelpApp : public CWinApp {
public:
    HelpApp()
        : CWinApp("ExportCodecDialogsTest")
    {
    }
    void WinHelp(DWORD_PTR data, UINT) override { topics.push_back(data); }
    std::vector<DWORD_PTR> topics;
};

struct Outcome {
    INT_PTR result = 0;
    std::string message;
    std::string caption;
    UINT icon = 0;
    int focused = 0;
    bool stayed = false;
};

inline std::string BoxText(HWND box)
{
    std::string text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (ua::TextOf(child).size() > text.size())
            text = ua::TextOf(child);
    return text;
}

inline Outcome Submit(CDialog& dialog, const std::function<void(HWND)>& fill, bool refusal)
{
    Outcome outcome;
    ua::AnswerNextModal([&](HWND window) {
        fill(window);
        if (refusal) {
            ua::AnswerNextModal([&](HWND box) {
                outcome.message = BoxText(box);
                outcome.caption = ua::TextOf(box);
                ua::PressKey(VK_RETURN);
            });
        }
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        if (refusal) {
            PumpDialog(window);
            outcome.stayed = ::IsWindowVisible(window) != FALSE;
            outcome.focused = ::GetDlgCtrlID(::GetFocus());
            ua::PressKey(VK_ESCAPE);
        }
    });
    outcome.result = dialog.DoModal();
    return outcome;
}

inline void SetText(HWND dialog, int id, const char* text)
{
    ::SetWindowTextA(::GetDlgItem(dialog, id), text);
}

// Compares the modeless dialog with its picture beside the tests; drawn
// again with LINTAVO_UPDATE_PICTURES set.
inline void ExpectPicture(CDialog& dialog, const char* name)
{
    dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ua::Pump();
    CRect area;
    dialog.GetWindowRect(&area);
    const std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/export/tests/" + name;
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot(picture.c_str(), &area);
    std::string difference;
    EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
}

} // namespace settings_dialogs
