// A joined export of two project files through the sheet with the project
// reader behind it: the facts of the first file reach the pages, and the
// FLV carries both recordings' markers, the second renamed, at their
// times in the joined movie; a file that does not load fails the run.
#include "recorder/export/ExportRunProjects.h"
#include "recorder/export/tests/ExportWizardFixture.h"
#include "recorder/export/tests/ProjectFixture.h"
#include "testing/Bytes.h"

namespace {

using namespace exporttest;

struct JoinedExport {
    HelpApp app;
    ScratchFolder folder { "export-joined" };
    PageState pages;
    Boxes boxes;
    Closing closing;
    std::string first, second;

    JoinedExport()
    {
        export_fixture::ProjectPlan plan;
        plan.width = 64;
        plan.height = 32;
        first = export_fixture::WriteProject(folder, "first", plan);
        plan.frames = 18;
        second = export_fixture::WriteProject(folder, "second", plan);
        pages.files = { first.c_str(), second.c_str() };
        pages.type = export_settings::kFlv;
        pages.width = 64;
        pages.height = 32;
        pages.path = (folder / "joined.flv").c_str();
    }
    INT_PTR Run()
    {
        CExportWizard wizard(first.c_str(), std::make_unique<TestPages>(pages),
                             std::make_unique<CExportProjectFiles>(first.c_str()));
        return ExportThroughSheet(wizard, closing);
    }
};

TEST(ExportJoinedRun, FlvCarriesTheMarkersOfBothRecordings)
{
    JoinedExport e;
    ASSERT_EQ(e.Run(), IDOK);
    EXPECT_EQ(e.closing.messages.size(), 1u);
    // The first file's size and depth reached page 2.
    EXPECT_NE(std::find(e.pages.calls.begin(), e.pages.calls.end(), "original 64x32"), e.pages.calls.end());
    EXPECT_EQ(e.pages.progressCount, 30);

    const std::string flv = e.folder / "joined.flv";
    EXPECT_EQ(CommandOutput("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                            "-of csv=p=0 '"
                            + flv + "'"),
              "30\n");
    int status = -1;
    const std::string dump = testkit::RunAndCapture({ "/usr/bin/flvmeta", "--full-dump", flv }, status);
    // "Intro" at frame 2 and "Intro_1" at 12 + 2, 15 frames a second.
    for (const auto& [name, time] : { std::pair { "Intro", 133 }, std::pair { "Intro_1", 933 } }) {
        SCOPED_TRACE(name);
        const std::size_t at = dump.find(std::string("<amf:string>") + name + "</amf:string>");
        ASSERT_NE(at, std::string::npos);
        const std::size_t tag = dump.rfind("<tag ", at);
        ASSERT_NE(tag, std::string::npos);
        EXPECT_NE(dump.substr(tag, at - tag).find("timestamp=\"" + std::to_string(time) + "\""), std::string::npos)
            << dump.substr(tag, at - tag);
    }
}

TEST(ExportJoinedRun, FileThatDoesNotLoadFailsTheRun)
{
    JoinedExport e;
    ScratchFolder::Write(e.second, "not a project");
    EXPECT_EQ(e.Run(), IDCANCEL);
    EXPECT_TRUE(e.closing.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(e.folder / "joined.flv"));
}

} // namespace
