// The frame queue's dialogs: the size's range check and the values written
// only on OK; the state window's texts and progress as the writer reports.
#include "recorder/capture/BufferDialogs.h"

#include "recorder/capture/tests/HelpRecordingApp.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Reads a control's text as a std::string, so that the checks compare contents and print both
// texts when they differ.
std::string Text(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(text);
}

TEST(BufferSizeDialog, RangeAndValues)
{
    CHelpRecordingApp app;
    struct Row {
        const char* typed;
        bool accepted;
        int megabytes;
    };
    // The last column is the caller's variable after OK. It starts at 8, so the refused "10000"
    // leaves 8, while "9999" and "0" are the two ends of the accepted range.
    const Row rows[] = { { "10000", false, 8 }, { "9999", true, 9999 }, { "0", true, 0 }, { "64", true, 64 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        int megabytes = 8, show = 0;
        CBufferSizeDialog dialog(&megabytes, &show);
        ASSERT_TRUE(dialog.Create(CBufferSizeDialog::IDD, nullptr));
        dialog.ShowWindow(SW_SHOW);
        EXPECT_EQ(Text(dialog, CBufferSizeDialog::kSizeEdit), "8");
        dialog.SetDlgItemText(CBufferSizeDialog::kSizeEdit, row.typed);
        dialog.CheckDlgButton(CBufferSizeDialog::kShowCheck, BST_CHECKED);
        bool warned = false;
        // The answer must be set up before OK is sent: SendMessage does not return while the
        // warning is open, so nothing after it could close the box.
        if (!row.accepted) {
            ua::AnswerNextModal([&](HWND) {
                warned = true;
                ua::PressKey(VK_RETURN);
            });
        }
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        ua::Pump();
        EXPECT_EQ(warned, !row.accepted);
        EXPECT_EQ(megabytes, row.megabytes);
        // The box is ticked in every row, yet show turns 1 only with an accepted size: a refused
        // OK writes neither value.
        EXPECT_EQ(show, row.accepted ? 1 : 0);
        // The dialog object outlives its window, so the window is destroyed here only if it still
        // exists.
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
    }

    int megabytes = 8, show = 1;
    CBufferSizeDialog dialog(&megabytes, &show);
    ASSERT_TRUE(dialog.Create(CBufferSizeDialog::IDD, nullptr));
    dialog.SetDlgItemText(CBufferSizeDialog::kSizeEdit, "100");
    dialog.SendMessage(WM_COMMAND, CBufferSizeDialog::kHelpButton, 0);
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 13 }));
    EXPECT_NE(dialog.m_help.m_hIcon, nullptr);
    // Cancel comes after the edit was changed to 100, so the values 8 and 1 below show that the
    // typed text is dropped.
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ua::Pump();
    EXPECT_EQ(megabytes, 8);
    EXPECT_EQ(show, 1);
    dialog.DestroyWindow();
}

TEST(BufferUsageDialog, ShowsWhatTheWriterReports)
{
    CBufferUsageDialog usage(12);
    ASSERT_TRUE(usage.Create(CBufferUsageDialog::IDD, nullptr));
    usage.ShowWindow(SW_SHOW);
    EXPECT_EQ(Text(usage, CBufferUsageDialog::kAvailable), "Available buffers: 12");
    EXPECT_EQ(Text(usage, CBufferUsageDialog::kUsed), "Used buffers: 0");
    int lower = -1, upper = -1;
    // The range runs from 0 to the buffer count, so the bar's position is the number of used
    // buffers itself: 5 of 12 below.
    usage.m_progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 12);

    // The first parameter carries the used count and the second tells whether a write failed; with
    // 0 there the notice stays empty.
    EXPECT_EQ(usage.SendMessage(CBufferUsageDialog::kUsage, 5, 0), 0);
    EXPECT_EQ(Text(usage, CBufferUsageDialog::kUsed), "Used buffers: 5");
    EXPECT_EQ(usage.m_progress.GetPos(), 5);
    EXPECT_EQ(Text(usage, CBufferUsageDialog::kNotice), "");

    // A failed write: the rest is saved and the window says so.
    usage.SendMessage(CBufferUsageDialog::kUsage, 7, 1);
    EXPECT_EQ(Text(usage, CBufferUsageDialog::kUsed), "Used buffers: 7");
    EXPECT_EQ(Text(usage, CBufferUsageDialog::kNotice), "Please wait while Lintavo saves data.");

    // Enter and Escape leave it open.
    usage.SendMessage(WM_COMMAND, IDOK, 0);
    usage.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ua::Pump();
    EXPECT_TRUE(usage.IsWindowVisible());
    usage.DestroyWindow();
}

} // namespace
