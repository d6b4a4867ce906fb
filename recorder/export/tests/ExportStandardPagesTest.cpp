// The wizard with its own pages over a saved project file, as the main
// window's export command runs it: FLV chosen on page 2, the destination
// typed on page 4, Export; the movie, its player movie and page written,
// the settings stored, and the sheet closed with OK.
#include "recorder/export/ExportRunProjects.h"
#include "recorder/export/ExportStandardPages.h"
#include "recorder/export/tests/ExportWizardFixture.h"
#include "recorder/export/tests/ProjectFixture.h"
#include "recorder/resources/ExportPagesResources.h"
#include "recorder/resources/ExportResources.h"

#include <filesystem>

namespace {

using namespace exporttest;

// Walks the real pages from first step to closing dialog and then checks what the export left
// behind. The callback given to RunSheet does the clicking while the sheet is up, and fills
// step4Path and closing for the checks that follow. An ASSERT inside it ends only the callback, so
// the checks after RunSheet still run. The files, the movie's format and the stored settings are
// read once the sheet has closed.
TEST(ExportStandardPages, FlvExportOfTheOpenProject)
{
    HelpApp app;
    ScratchFolder folder("export-pages");
    Boxes boxes;
    export_fixture::ProjectPlan plan;
    plan.width = 64;
    plan.height = 32;
    const std::string project = export_fixture::WriteProject(folder, "open", plan);
    const std::string target = folder / "out.flv";
    Closing closing;

    CExportWizard wizard(project.c_str(), std::make_unique<CExportStandardPages>(),
                         std::make_unique<CExportProjectFiles>(project.c_str()));
    std::string step4Path;
    EXPECT_EQ(RunSheet(wizard,
                       [&](HWND sheet) {
                           Click(sheet, CExportWizard::kNext);
                           ASSERT_EQ(wizard.GetStep(), 2);
                           ua::ClickWindow(ua::FindControl(sheet, IDC_PAGE2_FLV));
                           ua::Pump();
                           Click(sheet, CExportWizard::kNext);
                           ASSERT_EQ(wizard.GetStep(), 3);
                           Click(sheet, CExportWizard::kNext);
                           ASSERT_EQ(wizard.GetStep(), 4);
                           HWND path = ua::FindControl(sheet, IDC_PAGE4_PATH);
                           // Read before the text is replaced, so this is the path the page itself
                           // proposed, with the extension that follows from page 2.
                           step4Path = ua::TextOf(path);
                           ::SetWindowTextA(path, target.c_str());
                           ua::Pump();
                           // Queued before the click, since this last Next starts the export that
                           // ends in the closing dialog.
                           AnswerClosingDialog(closing, { IDC_EXPORTED_CLOSE });
                           Click(sheet, CExportWizard::kNext);
                       }),
              IDOK);
    EXPECT_EQ(step4Path.substr(step4Path.size() - 4), ".flv");
    EXPECT_EQ(closing.messages, (std::vector<std::string> { "Your video has been created successfully." }));
    for (const char* name : { "out.flv", "out.swf", "out.htm", "flash_embed.js" })
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    // The size must be the 64 x 32 of the project plan.
    EXPECT_EQ(CommandOutput("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height -of "
                            "csv=p=0 '"
                            + target + "'"),
              "flashsv,64,32\n");
    CExportSettings stored;
    stored.ReadTypeChoice();
    stored.ReadExportFilePath();
    EXPECT_EQ(stored.m_iExportType, export_settings::kFlv);
    // The path is stored without its extension, although out.flv was typed.
    EXPECT_EQ(std::string(stored.m_strExportFilePath), folder / "out");
}

} // namespace
