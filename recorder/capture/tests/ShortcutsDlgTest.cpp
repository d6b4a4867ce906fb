// The shortcut keys dialog over its rules: the keys shown, the warnings of a
// refused OK with the focus on the control at fault, the values written
// only by an OK that passes, Escape as a key, and the help topic.
#include "recorder/capture/ShortcutsDlg.h"

#include "recorder/capture/tests/HelpRecordingApp.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <user/controls/hotkey.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The dialog gets pointers into values, a key and its modifiers in turn for each of five controls,
// so a test sees at once what an OK has written. The values hold MOD_ flags, while the controls
// hold HOTKEYF_ flags.
class ShortcutsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
        dialog = std::make_unique<CShortcutsDlg>(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                                                 &values[6], &values[7], &values[8], &values[9], &owner);
        ASSERT_TRUE(dialog->Create(CShortcutsDlg::IDD, &owner));
        dialog->ShowWindow(SW_SHOW);
        ua::Pump();
    }
    void TearDown() override
    {
        // The dialog goes before its owner window, which it was created with.
        dialog.reset();
        owner.DestroyWindow();
    }
    // The flags are the control's HOTKEYF_ bits, not the MOD_ bits kept in values.
    void Set(int control, WORD key, WORD flags) { dialog->m_keys[control].SetHotKey(key, flags); }
    // Presses OK; the text of the warning it shows, or "" for none.
    std::string PressOk()
    {
        std::string warning;
        // The answer has to be arranged before OK is sent, because SendMessage does not return
        // while the warning is open. The warning stays empty if no box appears.
        ua::AnswerNextModal([&](HWND box) {
            // Finds out which string the box shows by loading each candidate and looking for a
            // static control with that text. The result is the string's id, a bar and the box's
            // caption; an unknown text leaves nothing before the bar.
            for (UINT id : { 120u, 121u, 170u }) {
                CString text;
                text.LoadString(id);
                if (ua::FindDescendant(box, "Static", text))
                    warning = std::to_string(id);
            }
            warning += "|" + ua::TextOf(box);
            ua::PressKey(VK_RETURN);
        });
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
        ua::Pump();
        return warning;
    }

    CHelpRecordingApp app;
    CWnd owner;
    // F2, F3, Escape, Shift+M, Shift+S as the main window keeps them.
    WORD values[10] = { VK_F2, 0, VK_F3, 0, VK_ESCAPE, 0, 'M', MOD_SHIFT, 'S', MOD_SHIFT };
    std::unique_ptr<CShortcutsDlg> dialog;
};

TEST_F(ShortcutsDialog, ShowsTheKeysAndWritesThemOnAPassingOk)
{
    WORD key = 0, flags = 0;
    // The caller's MOD_SHIFT for control 3 has to appear in the control as HOTKEYF_SHIFT.
    dialog->m_keys[3].GetHotKey(key, flags);
    EXPECT_EQ(key, 'M');
    EXPECT_EQ(flags, HOTKEYF_SHIFT);
    Set(0, VK_F9, 0);
    // F9 and Ctrl+F9 are different shortcuts, so this pair passes.
    Set(1, VK_F9, HOTKEYF_CONTROL);
    Set(4, 'S', HOTKEYF_ALT);
    EXPECT_EQ(PressOk(), "");
    const WORD expected[10] = { VK_F9, 0, VK_F9, MOD_CONTROL, VK_ESCAPE, 0, 'M', MOD_SHIFT, 'S', MOD_ALT };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_FALSE(dialog->IsWindowVisible());
}

TEST_F(ShortcutsDialog, ARefusedOkWarnsFocusesAndWritesNothing)
{
    struct Row {
        const char* name;
        int control;
        WORD key, flags;
        const char* warning;
        int focus;
    };
    const Row rows[] = {
        { "no key", 1, 0, 0, "120", 1 },
        { "Pause", 2, VK_PAUSE, 0, "120", 2 },
        { "Ctrl+Shift+R", 3, 'R', HOTKEYF_CONTROL | HOTKEYF_SHIFT, "121", 3 },
        { "snapshot as start", 4, VK_F11, HOTKEYF_ALT, "170", 0 },
    };
    const std::vector<WORD> before(values, values + 10);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The controls before the one at fault change too: nothing of them
        // may reach the caller's values.
        Set(0, VK_F11, HOTKEYF_ALT);
        // In the last row this gives control 4 the same Alt+F11 as control 0, and the focus goes
        // to control 0.
        Set(row.control, row.key, row.flags);
        EXPECT_EQ(PressOk(), std::string(row.warning) + "|Quorvane Lintavo");
        EXPECT_EQ(::GetFocus(), dialog->m_keys[row.focus].m_hWnd);
        EXPECT_TRUE(dialog->IsWindowVisible());
        EXPECT_EQ(std::vector<WORD>(values, values + 10), before);
        // Leaves a valid key of its own in the control, F6 for control 1 or F7 for control 2, so
        // that the next row meets only its own fault.
        Set(row.control, VK_F5 + row.control, 0);
    }
    // Cancel has to leave the values alone too, although the controls now hold changed keys.
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ua::Pump();
    EXPECT_EQ(std::vector<WORD>(values, values + 10), before);
}

TEST_F(ShortcutsDialog, EscapeIsAKeyInAControlAndSwallowedElsewhere)
{
    dialog->m_keys[0].SetFocus();
    // With the focus in a key control, Escape is taken as the shortcut instead of closing the
    // dialog.
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    WORD key = 0, flags = 0;
    dialog->m_keys[0].GetHotKey(key, flags);
    EXPECT_EQ(key, VK_ESCAPE);
    EXPECT_TRUE(dialog->IsWindowVisible());

    // On a button Escape has no control to go to, yet it must not act as Cancel either.
    dialog->GetDlgItem(IDOK)->SetFocus();
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    EXPECT_TRUE(dialog->IsWindowVisible());

    dialog->SendMessage(WM_COMMAND, CShortcutsDlg::kHelpButton, 0);
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 13 }));
    EXPECT_NE(dialog->m_help.m_hIcon, nullptr);
}

// Its picture, kept beside this test: drawn again with
// LINTAVO_UPDATE_PICTURES set, else compared.
TEST_F(ShortcutsDialog, LooksAsItsPicture)
{
    dialog->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Set(3, 'M', HOTKEYF_ALT);
    ::RedrawWindow(dialog->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ua::Pump();
    CRect area;
    dialog->GetWindowRect(&area);
    // The variable has to be set, since a std::string cannot be made from a null pointer.
    const std::string picture
        = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/capture/tests/shortcuts.png";
    // After saving, the comparison below still runs, against the picture just written.
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot(picture.c_str(), &area);
    std::string difference;
    EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
}

} // namespace
