// Export Video from the main window all the way: the recorded project saved
// as the temporary project, the real export wizard with its own pages
// (FLV chosen on page 2, the destination typed on page 4, Export), the
// closing dialog closed, and the movie read by an outside decoder with the
// recording's frame count and size.
#include "RecordingHarness.h"

#include "recorder/export/ExportWizard.h"
#include "recorder/model/EditStream.h"
#include "recorder/resources/ExportPagesResources.h"
#include "recorder/resources/ExportResources.h"
#include "testing/Bytes.h"

#include <user/automation.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace ua = lintavo::user::automation;

class ExportVideoRun : public harness::Recording {
protected:
    void SetUp() override
    {
        harness::Recording::SetUp();
        w = window.get();
        Record(6);
        ASSERT_NE(w->m_pVideoEditStream, nullptr);
        w->m_strMediaFolder = w->m_strRecFolder;
        w->m_bProjectSaved = 1; // no save question first
    }
    harness::TestRavloDlg* w = nullptr;
};

void Click(HWND window, int id)
{
    ua::ClickWindow(::GetDlgItem(window, id));
    ua::Pump();
}

TEST_F(ExportVideoRun, FlvThroughTheWizardFromTheMenuCommand)
{
    ScratchFolder out("export-video-run");
    const std::string target = out / "movie.flv";
    const LONG frames = w->m_pVideoEditStream->GetLength();
    ASSERT_GT(frames, 1);

    int steps = 0;
    std::string closingText;
    // The wizard's own boxes (none expected), answered Yes so that a run
    // that fails ends with the sheet cancelled rather than left open.
    std::vector<std::string> boxes;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text ? text : "");
        return IDYES;
    });
    ua::AnswerNextModal([&](HWND sheet) {
        Click(sheet, CExportWizard::kNext);
        ++steps;
        ua::ClickWindow(ua::FindControl(sheet, IDC_PAGE2_FLV));
        ua::Pump();
        Click(sheet, CExportWizard::kNext);
        ++steps;
        Click(sheet, CExportWizard::kNext);
        ++steps;
        ::SetWindowTextA(ua::FindControl(sheet, IDC_PAGE4_PATH), target.c_str());
        ua::Pump();
        // The closing dialog that follows the run.
        ua::AnswerNextModal([&](HWND dialog) {
            closingText = ua::TextOf(::GetDlgItem(dialog, 1135));
            ua::ClickWindow(::GetDlgItem(dialog, IDC_EXPORTED_CLOSE));
        });
        Click(sheet, CExportWizard::kNext);
        ++steps;
        if (::IsWindow(sheet) && ::IsWindowVisible(sheet))
            Click(sheet, IDCANCEL);
    });
    w->SendMessage(WM_COMMAND, 32840, 0);

    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(closingText, "Your video has been created successfully.");
    EXPECT_TRUE(w->messages.empty());
    for (const char* name : { "movie.flv", "movie.swf", "movie.htm", "flash_embed.js" })
        EXPECT_TRUE(fs::exists(out / name)) << name;
    // The temporary project is gone again.
    EXPECT_FALSE(fs::exists(std::string(w->m_strMediaFolder) + "$current_lt_proj_file.ltpr"));

    int status = -1;
    const std::string probe = testkit::RunAndCapture(
        { PROJECT_TEST_FFPROBE, "-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
          "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", target },
        status);
    EXPECT_EQ(status, 0) << probe;
    EXPECT_EQ(probe, "flashsv,64,48," + std::to_string(frames) + "\n");
}

} // namespace
