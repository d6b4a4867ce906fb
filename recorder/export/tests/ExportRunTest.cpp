// The export run through the sheet, over the writers' fixture recording
// (a moving picture, sound, presses, a callout, two markers): each type's
// files read with outside readers (ffprobe, flvmeta, Python's zipfile,
// unzip, xmllint), the player page and its scripts, the course package and
// its failure, cancel during a run, a failing writer, the closing dialog's
// actions through the launcher, and the click sound's file.
#include "recorder/export/tests/ExportWizardFixture.h"

#include "recorder/model/Action.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/Overlay.h"
#include "recorder/resources/ExportResources.h"
#include "testing/Bytes.h"
#include "testing/OwnTempFolder.h"

#include <win32/file_fault.h>
#include <win32/process.h>
#include <zip/archive.h>

#include <cerrno>
#include <filesystem>
#include <regex>

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

constexpr int kClose = IDC_EXPORTED_CLOSE;

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string Probe(const std::string& options, const std::string& path)
{
    return CommandOutput("ffprobe -v error " + options + " " + Quoted(path));
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The working folders of course exports left in the temporary folder.
int WorkFoldersLeft()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    int left = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(temp, ignored))
        left += entry.path().filename().string().rfind("lintavo-export-", 0) == 0;
    return left;
}

struct Export {
    OwnTempFolder temp;
    HelpApp app;
    ScratchFolder folder { "export-run" };
    PageState pages;
    ProjectState projects;
    Boxes boxes;
    Closing closing;

    Export(int type, const char* file)
    {
        pages.type = type;
        pages.path = (folder / file).c_str();
        // A key frame every second.
        pages.settings.m_dFlvKeyFrameIntervalSec = 1;
        pages.settings.m_dSwfKeyFrameIntervalSec = 1;
        projects.Project().video()->AddMarker(8, "Intro");
        projects.Project().video()->AddMarker(16, "Second");
    }
    std::unique_ptr<CExportWizard> Make()
    {
        return std::make_unique<CExportWizard>(CString((folder / "project.ltpr").c_str()),
                                               std::make_unique<TestPages>(pages),
                                               std::make_unique<TestProjects>(projects));
    }
    INT_PTR Run(std::vector<int> actions = { kClose })
    {
        auto wizard = Make();
        return ExportThroughSheet(*wizard, closing, std::move(actions));
    }
    std::string File(const char* name) const { return folder / name; }
};

TEST(ExportRun, FlvWritesTheVideoThePlayerMovieAndItsPage)
{
    // A name with a blank and "#" stands in the page as it is.
    Export e(export_settings::kFlv, "movie #1.flv");
    // The callout (frames 6 to 18) opens an address when it shows.
    IOverlay* callout = *e.projects.Project().overlays()->GetOverlaySet().begin();
    auto* open = new CActionOpenURL(e.projects.Project().overlays()->GetPOM());
    open->SetURL("example.com");
    callout->GetOnShowActions().push_back(open);
    ScratchFolder::Write(e.folder / "movie #1.swf", "old movie");
    EXPECT_EQ(e.Run(), IDOK);
    EXPECT_EQ(e.closing.messages, (std::vector<std::string> { "Your video has been created successfully." }));
    EXPECT_EQ(e.projects.joins, 1);
    EXPECT_EQ(e.projects.releases, 1);
    EXPECT_EQ(e.pages.lastProgress, e.projects.plan.frames - 1);
    EXPECT_EQ(e.pages.progressCount, e.projects.plan.frames);
    EXPECT_EQ(
        Entries(e.folder.path()),
        (std::vector<std::string> { "ctrlbar.swf", "flash_embed.js", "movie #1.flv", "movie #1.htm", "movie #1.swf" }));

    const std::string flv = e.File("movie #1.flv");
    EXPECT_EQ(Probe("-show_entries stream=codec_name -of csv=p=0", flv), "mp3\nflashsv\ntext\n");
    EXPECT_EQ(Probe("-count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0", flv), "24\n");
    int status = -1;
    EXPECT_EQ(testkit::RunAndCapture({ "/usr/bin/flvmeta", "--check", flv }, status), "0 error(s), 0 warning(s)\n");
    const std::string dump = testkit::RunAndCapture({ "/usr/bin/flvmeta", "--full-dump", flv }, status);
    EXPECT_LT(dump.find("name=\"onMetaData\""), dump.find("<amf:string>Intro</amf:string>"));
    // The markers at (frame - start) / rate: 8 and 16 at 8 frames a second.
    EXPECT_NE(dump.find("timestamp=\"1000\""), std::string::npos);
    EXPECT_NE(dump.find("<amf:string>Second</amf:string>"), std::string::npos);
    // The callout's event at (6 + 0.5) / 8 s; an unnamed cue point before
    // each key frame.
    const std::size_t event = dump.find("<amf:string>onShow</amf:string>");
    ASSERT_NE(event, std::string::npos);
    EXPECT_NE(dump.substr(dump.rfind("<tag ", event), event - dump.rfind("<tag ", event)).find("timestamp=\"812\""),
              std::string::npos);
    int cuePoints = 0;
    for (std::size_t at = dump.find("name=\"onCuePoint\""); at != std::string::npos;
         at = dump.find("name=\"onCuePoint\"", at + 1))
        ++cuePoints;
    // Two markers, the event and the key frames at 0, 1 and 2 seconds.
    EXPECT_EQ(cuePoints, 6);

    // The page names the movie without its extension, its height with the
    // control bar; the script and the control bar are the installation's.
    const std::string page = ScratchFolder::Read(e.folder / "movie #1.htm");
    EXPECT_NE(page.find("\"movie #1\""), std::string::npos);
    EXPECT_NE(page.find("\"160\""), std::string::npos);
    EXPECT_EQ(page.find("SWF_EMBED_FILE"), std::string::npos);
    EXPECT_EQ(ScratchFolder::Read(e.folder / "flash_embed.js"), ScratchFolder::Read(EmbedFile("flash_embed.js")));
    EXPECT_EQ(ScratchFolder::Read(e.folder / "ctrlbar.swf"), ScratchFolder::Read(EmbedFile("ctrlbar.swf")));
    EXPECT_EQ(ScratchFolder::Read(e.folder / "movie #1.swf").substr(0, 3), "FWS");
}

// A Flash export without a course: the movie, its video and page, the
// script and, with the control bar only, the bar; only the page's height
// grows by the bar.
TEST(ExportRun, FlashWithAndWithoutTheControlBar)
{
    for (const bool bar : { true, false }) {
        SCOPED_TRACE(bar);
        Export e(export_settings::kSwf, "Demo.swf");
        e.pages.settings.m_bSwfAddCtrlBar = bar;
        EXPECT_EQ(e.Run(), IDOK);
        std::vector<std::string> expected { "Demo.flv", "Demo.htm", "Demo.swf", "flash_embed.js" };
        if (bar)
            expected.insert(expected.begin() + 3, "ctrlbar.swf");
        EXPECT_EQ(Entries(e.folder.path()), expected);
        const std::string page = ScratchFolder::Read(e.folder / "Demo.htm");
        EXPECT_NE(page.find(bar ? "\"160\"" : "\"120\""), std::string::npos);
        EXPECT_NE(page.find("\"Demo\""), std::string::npos);
        EXPECT_EQ(Probe("-show_entries stream=codec_name -of csv=p=0", e.File("Demo.flv")), "mp3\nflashsv\ntext\n");
        EXPECT_EQ(WorkFoldersLeft(), 0);
        // Debian's SWF parser reads every tag of the movie to its end.
        int status = -1;
        const std::string tags = testkit::RunAndCapture(
            { "/usr/bin/python3", std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/tools/swfcheck/swftags.py",
              e.File("Demo.swf") },
            status);
        EXPECT_EQ(status, 0) << tags;
        EXPECT_EQ(tags.find(" failing\n"), std::string::npos) << tags;
        const std::string size = std::to_string(fs::file_size(e.File("Demo.swf")));
        EXPECT_NE(tags.find("size " + size + "\n"), std::string::npos) << tags;
        EXPECT_NE(tags.find("end " + size + "\n"), std::string::npos) << tags;
    }
}

// A page that cannot be written: the message names it, no half page
// stays, the run fails and the sheet stays; the movie and video are
// written all the same.
TEST(ExportRun, PlayerPageThatCannotBeWritten)
{
    Export e(export_settings::kSwf, "Demo.swf");
    lintavo::win32::InjectFileFault(e.File("Demo.htm").c_str(), lintavo::win32::FileOperation::Write, 1, ENOSPC);
    EXPECT_EQ(e.Run(), IDCANCEL);
    lintavo::win32::ClearFileFaults();
    EXPECT_TRUE(e.closing.messages.empty());
    EXPECT_TRUE(e.boxes.Saw("The file '" + e.File("Demo.htm") + "' is inaccessible."));
    EXPECT_EQ(Entries(e.folder.path()), (std::vector<std::string> { "Demo.flv", "Demo.swf", "ctrlbar.swf" }));
}

TEST(ExportRun, CoursePackage)
{
    Export e(export_settings::kSwf, "Course.zip");
    e.pages.scorm = TRUE;
    CExportSettings scorm;
    scorm.m_strScormCourseTitle = "Q&A <Basics>";
    scorm.m_strScormKeywords = " a, ,b,";
    scorm.m_strScormManifestId = "COURSE_1";
    scorm.WriteScorm();
    bool playEnabled = true, siteEnabled = true;
    auto wizard = e.Make();
    EXPECT_EQ(RunSheet(*wizard,
                       [&](HWND sheet) {
                           for (int step = 1; step <= 3; ++step)
                               Click(sheet, CExportWizard::kNext);
                           ua::AnswerNextModal([&](HWND dialog) {
                               playEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_EXPORTED_PLAY_VIDEO));
                               siteEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_EXPORTED_OPEN_SITE_WIZARD));
                               ua::ClickWindow(::GetDlgItem(dialog, kClose));
                           });
                           Click(sheet, CExportWizard::kNext);
                       }),
              IDOK);
    EXPECT_FALSE(playEnabled);
    EXPECT_FALSE(siteEnabled);
    EXPECT_EQ(Entries(e.folder.path()), (std::vector<std::string> { "Course.zip" }));
    EXPECT_EQ(WorkFoldersLeft(), 0);

    const std::string zip = e.File("Course.zip");
    EXPECT_EQ(CommandOutput("unzip -Z1 " + Quoted(zip)),
              "ctrlbar.swf\nimsmanifest.xml\nCourse.htm\nCourse.swf\nCourse.flv\nflash_embed.js\nscorm_support.js\n"
              "adlcp_rootv1p2.xsd\nimscp_rootv1p1p2.xsd\nimsmd_rootv1p2p1.xsd\n");
    EXPECT_NE(CommandOutput("unzip -tq " + Quoted(zip)).find("No errors detected"), std::string::npos);
    EXPECT_EQ(CommandOutput("/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                            "print(z.testzip(), len(z.namelist()))' "
                            + Quoted(zip)),
              "None 10\n");

    const fs::path unpacked = e.folder / "unpacked";
    CommandOutput("unzip -q " + Quoted(zip) + " -d " + Quoted(unpacked));
    const std::string manifest = unpacked / "imsmanifest.xml";
    EXPECT_EQ(CommandOutput("xmllint --nonet --noout " + Quoted(manifest)), "");
    // Valid against the package's own schemas.
    EXPECT_EQ(CommandOutput("xmllint --nonet --noout --schema " + Quoted(unpacked / "imscp_rootv1p1p2.xsd") + " "
                            + Quoted(manifest)),
              manifest + " validates\n");
    auto xpath = [&](const std::string& expression) {
        std::string value = CommandOutput("xmllint --nonet --xpath " + Quoted(expression) + " " + Quoted(manifest));
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    };
    EXPECT_EQ(xpath("string(//*[local-name()=\"organization\"]/*[local-name()=\"title\"])"), "Q&A <Basics>");
    EXPECT_EQ(xpath("count(//*[local-name()=\"keyword\"])"), "2");
    const std::string hrefs = xpath("//*[local-name()=\"file\"]/@href");
    std::smatch match;
    int files = 0;
    for (std::string rest = hrefs; std::regex_search(rest, match, std::regex("href=\"([^\"]+)\"")); ++files) {
        EXPECT_TRUE(fs::exists(unpacked / match[1].str())) << match[1];
        rest = match.suffix();
    }
    EXPECT_EQ(files, 6);
    // The page plays the course's movie, its height with the bar.
    const std::string page = ScratchFolder::Read(unpacked / "Course.htm");
    EXPECT_NE(page.find("\"Course\""), std::string::npos);
    EXPECT_NE(page.find("scorm_support.js"), std::string::npos);
}

// A package that cannot be written: the message names it, no archive and
// no working file stays, and the sheet stays on its last step.
TEST(ExportRun, CoursePackageThatCannotBeWritten)
{
    Export e(export_settings::kSwf, "Course.zip");
    e.pages.scorm = TRUE;
    lintavo::zip::InjectZipFault(lintavo::zip::ZipCall::Close, 1);
    EXPECT_EQ(e.Run(), IDCANCEL);
    lintavo::zip::ClearZipFaults();
    EXPECT_TRUE(e.closing.messages.empty());
    EXPECT_TRUE(e.boxes.Saw("The file '" + e.File("Course.zip") + "' is inaccessible."));
    EXPECT_TRUE(Entries(e.folder.path()).empty());
    EXPECT_EQ(WorkFoldersLeft(), 0);
    EXPECT_TRUE(e.pages.destinationEnabled);
}

TEST(ExportRun, AviAndWmv)
{
    {
        Export e(export_settings::kAvi, "movie.avi");
        EXPECT_EQ(e.Run(), IDOK);
        EXPECT_EQ(Probe("-count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0",
                        e.File("movie.avi")),
                  "24\n");
        EXPECT_EQ(Probe("-select_streams v -show_entries stream=duration -of csv=p=0", e.File("movie.avi")),
                  "3.000000\n");
    }
    for (const BOOL markers : { TRUE, FALSE }) {
        SCOPED_TRACE(markers);
        Export e(export_settings::kWmv, "movie.wmv");
        e.pages.settings.m_bWmvEmbedMarkers = markers;
        EXPECT_EQ(e.Run(), IDOK);
        const std::string chapters
            = Probe("-show_entries chapter=start_time:chapter_tags=title -of csv=p=0", e.File("movie.wmv"));
        EXPECT_EQ(chapters, markers ? "1.000000,Intro\n2.000000,Second\n" : "");
        // The simple index object's GUID, as the file stores it.
        const std::string simpleIndex("\x90\x08\x00\x33\xB1\xE5\xCF\x11\x89\xF4\x00\xA0\xC9\x03\x49\xCB", 16);
        EXPECT_NE(ScratchFolder::Read(e.File("movie.wmv")).find(simpleIndex), std::string::npos);
        EXPECT_NE(Probe("-show_entries stream=codec_type -of csv=p=0", e.File("movie.wmv")).find("video"),
                  std::string::npos);
    }
}

// Cancel while the writer runs: the question, the flag, the writer stops
// with a shorter, whole movie, and the closing dialog says so.
TEST(ExportRun, CancelDuringTheRun)
{
    Export e(export_settings::kFlv, "movie.flv");
    HWND sheet = nullptr;
    e.pages.onProgress = [&](LONG frame, LONG) {
        if (frame == 8)
            ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    auto wizard = e.Make();
    RunSheet(*wizard, [&](HWND window) {
        sheet = window;
        for (int step = 1; step <= 3; ++step)
            Click(sheet, CExportWizard::kNext);
        AnswerClosingDialog(e.closing, { kClose });
        Click(sheet, CExportWizard::kNext);
    });
    EXPECT_TRUE(e.boxes.Saw("Do you really want to cancel the export?"));
    EXPECT_EQ(e.closing.messages,
              (std::vector<std::string> {
                  "The export was canceled.\nYou may view the part of the export that was completed." }));
    EXPECT_LT(e.pages.lastProgress, 12);
    const std::string frames
        = Probe("-count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0", e.File("movie.flv"));
    EXPECT_GT(std::stoi(frames), 0);
    EXPECT_LT(std::stoi(frames), 12);
}

// A writer that fails: its message, no closing dialog, the sheet on its
// last step with its controls enabled again.
TEST(ExportRun, FailingWriterFailsTheRun)
{
    Export e(export_settings::kWmv, "movie.wmv");
    e.pages.settings.m_strWmvVideoCodec = "XXXX";
    bool nextEnabled = false;
    int step = 0;
    auto wizard = e.Make();
    EXPECT_EQ(RunSheet(*wizard,
                       [&](HWND sheet) {
                           for (int i = 1; i <= 4; ++i)
                               Click(sheet, CExportWizard::kNext);
                           step = wizard->GetStep();
                           nextEnabled = ::IsWindowEnabled(::GetDlgItem(sheet, CExportWizard::kNext));
                           Click(sheet, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(step, 4);
    EXPECT_TRUE(nextEnabled);
    EXPECT_TRUE(e.pages.destinationEnabled);
    EXPECT_TRUE(e.closing.messages.empty());
    EXPECT_TRUE(e.boxes.Saw("An error occurred while initializing WM writer."));
}

// The closing dialog's actions: the page opened, the folder opened after
// the sound card notice is off, the site wizard that does not start.
TEST(ExportRun, ClosingDialogActions)
{
    Export e(export_settings::kFlv, "movie.flv");
    e.app.WriteProfileInt("Settings", "ShowSoundCardInfo", 0);
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) -> DWORD {
        started.push_back(argv);
        return argv.front().find("doravel") != std::string::npos ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
    EXPECT_EQ(e.Run({ IDC_EXPORTED_PLAY_VIDEO, IDC_EXPORTED_OPEN_FOLDER, IDC_EXPORTED_OPEN_SITE_WIZARD }), IDOK);
    EXPECT_EQ(e.closing.messages.size(), 3u);
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(started[0].back(), e.File("movie.htm"));
    EXPECT_EQ(started[1].back(), e.folder.path());
    EXPECT_TRUE(e.boxes.Saw("The Pellicade utility could not be found. The installation may be corrupt."));
}

// After an AVI export: Play shows the movie in the viewer at the output
// size; Open Folder shows the sound card notice first (its switch is on
// by default), then opens the folder.
TEST(ExportRun, ClosingDialogAfterAnAvi)
{
    Export e(export_settings::kAvi, "movie.avi");
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) -> DWORD {
        started.push_back(argv);
        return ERROR_SUCCESS;
    });
    std::vector<std::string> shown;
    auto note = [&](HWND window) {
        char caption[128] = {};
        ::GetWindowTextA(window, caption, sizeof caption);
        shown.push_back(caption);
    };
    auto click = [&](int id) {
        return [&, id](HWND window) {
            note(window);
            ua::ClickWindow(::GetDlgItem(window, id));
        };
    };
    auto wizard = e.Make();
    RunSheet(*wizard, [&](HWND sheet) {
        for (int step = 1; step <= 3; ++step)
            Click(sheet, CExportWizard::kNext);
        AnswerModals({ click(IDC_EXPORTED_PLAY_VIDEO),
                       [&](HWND window) {
                           note(window);
                           ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                       },
                       click(IDC_EXPORTED_OPEN_FOLDER), click(IDOK), click(kClose) });
        Click(sheet, CExportWizard::kNext);
    });
    EXPECT_EQ(shown,
              (std::vector<std::string> { "Export Wizard", "Windows Media Player 9", "Export Wizard",
                                          "Quorvane Lintavo", "Export Wizard" }));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].back(), e.folder.path());
}

TEST(ExportRun, ClickSoundFile)
{
    struct Row {
        int bits, channels, rate;
        const char* name;
    };
    const Row rows[] = {
        { 8, 1, 22050, "8BitM22.wav" }, { 16, 2, 44100, "16BitS44.wav" }, { 16, 1, 11025, "16BitM11.wav" },
        { 8, 2, 48000, "8BitS48.wav" }, { 16, 1, 32000, "16BitM.wav" },   { 24, 3, 22050, "22.wav" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(export_run::ClickSoundFileName(row.bits, row.channels, row.rate)), row.name);

    // The file for 8-bit mono at 22050 Hz is read without a word; at
    // 32000 Hz there is none: the reader says so and the export goes on
    // without a click.
    struct Sound {
        WORD bits;
        DWORD rate;
        bool told;
    };
    for (const Sound& sound : { Sound { 8, 22050, false }, Sound { 16, 32000, true } }) {
        SCOPED_TRACE(sound.rate);
        Export e(export_settings::kAvi, "movie.avi");
        e.projects.addClickSound = TRUE;
        e.projects.plan.soundBits = sound.bits;
        e.projects.plan.soundRate = sound.rate;
        e.projects.project.reset();
        EXPECT_EQ(e.Run(), IDOK);
        EXPECT_EQ(e.boxes.seen.size(), sound.told ? 1u : 0u);
        if (sound.told && !e.boxes.seen.empty()) {
            EXPECT_EQ(e.boxes.seen[0].caption, "Failed to open file.");
        }
    }
}

} // namespace
