// Driving the editor's property dialogs in their tests: the messages they
// post to the main window, a row found by its label, a tab chosen as a click
// on the strip chooses it, and a value typed into a row.
#pragma once

#include "recorder/controls/PropertyListDialog.h"
#include "recorder/model/Action.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// Every message posted to the main window while this lives.
struct MainWindowPosts {
    MainWindowPosts()
    {
        SetMainWindowPoster([this](UINT message, WPARAM wParam, LPARAM lParam) {
            posted.emplace_back(message, wParam, lParam);
            return true;
        });
    }
    ~MainWindowPosts() { SetMainWindowPoster({}); }
    MainWindowPosts(const MainWindowPosts&) = delete;
    MainWindowPosts& operator=(const MainWindowPosts&) = delete;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> posted;
};

// The row of that label; a missing row fails the test.
inline CPropItemWnd* Row(CPropertyListDialog& dialog, const char* name)
{
    CPropItemWnd* row = dialog.FindProperty(name);
    EXPECT_TRUE(row) << name;
    return row;
}

// Selects a tab of the strip `tabsId` and tells the dialog, as a click does.
inline void SelectTab(HWND window, UINT tabsId, int tab)
{
    HWND tabs = ::GetDlgItem(window, static_cast<int>(tabsId));
    ::SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
    NMHDR header { tabs, tabsId, TCN_SELCHANGE };
    ::SendMessageA(window, WM_NOTIFY, tabsId, reinterpret_cast<LPARAM>(&header));
}

// Opens the row's editor (a click on its value) and types the text.
inline void Type(CPropItemWnd* row, const char* text)
{
    if (!row)
        return;
    if (CWnd* label = row->GetItem()->m_pValueLabel)
        lintavo::user::automation::ClickWindow(label->GetSafeHwnd());
    row->GetEditor()->SetWindowText(text);
    lintavo::user::automation::Pump();
}
