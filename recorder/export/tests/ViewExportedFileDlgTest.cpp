// The dialog after an export: the message by its string, each button's
// result, Escape as Close, the two flags each disabling its button, and its
// picture.
#include "recorder/export/ViewExportedFileDlg.h"

#include "recorder/resources/ExportResources.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

class DialogApp : public CWinApp {
public:
    DialogApp()
        : CWinApp("ViewExportedFileTest")
    {
    }
};

// A snapshot taken while the dialog is open, since its controls are gone once DoModal returns and
// the tests check afterwards.
struct Seen {
    std::string message;
    bool playEnabled = false;
    bool folderEnabled = false;
    bool siteWizardEnabled = false;
    bool closeEnabled = false;
};

// Runs the dialog modally and, once it shows, records what it shows and
// does `act` to it; the dialog's result.
INT_PTR RunDialog(CViewExportedFileDlg& dialog, Seen& seen, std::function<void(HWND)> act)
{
    // `seen` can be held by reference because DoModal returns before the caller's variable goes
    // away. The state is read before `act` runs, as `act` may end the dialog.
    ua::AnswerNextModal([&seen, act](HWND box) {
        seen.message = ua::TextOf(::GetDlgItem(box, IDC_EXPORTED_MESSAGE));
        seen.playEnabled = ::IsWindowEnabled(::GetDlgItem(box, IDC_EXPORTED_PLAY_VIDEO));
        seen.folderEnabled = ::IsWindowEnabled(::GetDlgItem(box, IDC_EXPORTED_OPEN_FOLDER));
        seen.siteWizardEnabled = ::IsWindowEnabled(::GetDlgItem(box, IDC_EXPORTED_OPEN_SITE_WIZARD));
        seen.closeEnabled = ::IsWindowEnabled(::GetDlgItem(box, IDC_EXPORTED_CLOSE));
        act(box);
    });
    return dialog.DoModal();
}

// Builds the action without performing it: the button is looked up only when the dialog is open.
// The id is captured by value because the returned function outlives this call.
std::function<void(HWND)> Click(int id)
{
    return [id](HWND box) { ua::ClickWindow(::GetDlgItem(box, id)); };
}

TEST(ViewExportedFileDialog, EachButtonEndsItWithItsResult)
{
    DialogApp app;
    struct Row {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
    };
    // The numbers are the dialog's results as its caller receives them. For "Open Folder",
    // RunDialog records the state, clicks the button, and DoModal must return 4. Escape must give
    // the same result as Close.
    const Row rows[] = {
        { "Play Video", Click(IDC_EXPORTED_PLAY_VIDEO), 3 },
        { "Open Folder", Click(IDC_EXPORTED_OPEN_FOLDER), 4 },
        { "Open Pellicade", Click(IDC_EXPORTED_OPEN_SITE_WIZARD), 5 },
        { "Close", Click(IDC_EXPORTED_CLOSE), IDCANCEL },
        { "Escape", [](HWND) { ua::PressKey(VK_ESCAPE); }, IDCANCEL },
        // Enter presses the default button, Play Video.
        { "Enter", [](HWND) { ua::PressKey(VK_RETURN); }, 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With both flags FALSE all four buttons must be enabled, which is checked below. Each row
        // needs its own dialog, as the action ends it.
        CViewExportedFileDlg dialog(IDS_EXPORT_SUCCEEDED, FALSE, FALSE);
        Seen seen;
        EXPECT_EQ(RunDialog(dialog, seen, row.act), row.result);
        EXPECT_EQ(seen.message, "Your video has been created successfully.");
        EXPECT_TRUE(seen.playEnabled && seen.folderEnabled && seen.siteWizardEnabled && seen.closeEnabled);
    }
}

TEST(ViewExportedFileDialog, EachFlagDisablesItsButton)
{
    DialogApp app;
    struct Row {
        BOOL noPlay, noSiteWizard;
    };
    // Each flag alone and then both together, so a flag that disabled the other's button would be
    // noticed. The case with neither set is covered by the test above.
    for (const Row& row : { Row { TRUE, FALSE }, Row { FALSE, TRUE }, Row { TRUE, TRUE } }) {
        SCOPED_TRACE(testing::Message() << row.noPlay << row.noSiteWizard);
        CViewExportedFileDlg dialog(IDS_EXPORT_CANCELED, row.noPlay, row.noSiteWizard);
        Seen seen;
        // A disabled button's click does nothing; Escape still closes.
        EXPECT_EQ(RunDialog(dialog, seen,
                            [row](HWND box) {
                                // If the click did get through, the dialog would end with 3 for
                                // Play Video or 5 for the site wizard, and the expected IDCANCEL
                                // would not match.
                                if (row.noPlay)
                                    ua::ClickWindow(::GetDlgItem(box, IDC_EXPORTED_PLAY_VIDEO));
                                if (row.noSiteWizard)
                                    ua::ClickWindow(::GetDlgItem(box, IDC_EXPORTED_OPEN_SITE_WIZARD));
                                // Lets any effect of the clicks arrive before Escape closes the
                                // dialog; otherwise Escape could hide it.
                                ua::Pump();
                                ua::PressKey(VK_ESCAPE);
                            }),
                  IDCANCEL);
        EXPECT_EQ(seen.message, "The export was canceled.\nYou may view the part of the export that was completed.");
        // For the row TRUE, FALSE this expects Play Video disabled and, on the next line, the site
        // wizard enabled.
        EXPECT_EQ(seen.playEnabled, !row.noPlay);
        EXPECT_EQ(seen.siteWizardEnabled, !row.noSiteWizard);
        EXPECT_TRUE(seen.folderEnabled && seen.closeEnabled);
    }
}

// Its picture, kept beside this test: drawn again with
// LINTAVO_UPDATE_PICTURES set, else compared.
TEST(ViewExportedFileDialog, LooksAsItsPicture)
{
    DialogApp app;
    // One flag is set so that the picture holds a disabled button beside enabled ones.
    CViewExportedFileDlg dialog(IDS_EXPORT_CANCELED, FALSE, TRUE);
    ASSERT_TRUE(dialog.Create(CViewExportedFileDlg::IDD, nullptr));
    // A fixed place, because the area compared is in screen coordinates. SWP_NOSIZE makes the two
    // zeros ignored, so the dialog keeps its own size.
    dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ua::Pump();
    CRect area;
    dialog.GetWindowRect(&area);
    // LINTAVO_SOURCE_DIR must be set in the environment of the test run, as the path starts from
    // it.
    const std::string picture
        = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/export/tests/view_exported_file.png";
    // Saving happens before the comparison, which runs in both cases; after an update the dialog
    // is compared with the picture just written.
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot(picture.c_str(), &area);
    std::string difference;
    EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
    dialog.DestroyWindow();
}

} // namespace
