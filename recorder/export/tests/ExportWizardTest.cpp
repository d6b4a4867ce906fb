// The export wizard sheet driven through the automation API over pages of
// the test's own: the steps of Next and Back with what each tells the
// pages, the help context of each step, the interactivity question, Cancel
// outside an export, and the destination checks of the last step.
#include "recorder/export/tests/ExportWizardFixture.h"

#include "testing/Bytes.h"

#include <win32/file_fault.h>
#include <win32/process.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using namespace exporttest;

// TestPages and TestProjects keep references to `pages` and `projects`, so a wizard from Make must
// be destroyed before its Sheet. Declaring the Sheet first and the wizard after it gives that
// order. What the run recorded can still be read after RunSheet returns, because it lives here and
// not in the wizard.
struct Sheet {
    HelpApp app;
    ScratchFolder folder { "export-wizard" };
    PageState pages;
    ProjectState projects;
    Boxes boxes;

    // The path has to be set before the sheet is created, since TestPages::Create copies it into
    // the edit once. A test that wants another destination assigns `pages.path` before it runs the
    // sheet.
    Sheet() { pages.path = (folder / "movie.flv").c_str(); }
    std::unique_ptr<CExportWizard> Make()
    {
        return std::make_unique<CExportWizard>(CString((folder / "project.ltpr").c_str()),
                                               std::make_unique<TestPages>(pages),
                                               std::make_unique<TestProjects>(projects));
    }
};

// Steps 1 to 3 are the static windows 2001 to 2003 and step 4 is the path edit, kPathEdit = 2004,
// so one formula covers all four. GetDlgItem finds direct children, which is why TestPages creates
// its windows on the sheet itself.
bool Shown(HWND sheet, int step)
{
    return ::IsWindowVisible(::GetDlgItem(sheet, 2000 + step));
}

TEST(ExportWizardSheet, StepsTellThePagesInOrderAndHelpFollowsTheStep)
{
    Sheet s;
    // SWF with SCORM makes both choices visible in the recorded calls, as the type number 1 and
    // the "scorm" suffix in "load" and "destination".
    s.pages.type = export_settings::kSwf;
    s.pages.scorm = TRUE;
    auto wizard = s.Make();
    std::vector<int> steps;
    std::vector<std::string> nextLabels;
    std::vector<bool> backShown;
    EXPECT_EQ(RunSheet(*wizard,
                       [&](HWND sheet) {
                           // Takes one reading of the sheet at its current step and then clicks
                           // Help, so the four lists checked below stay parallel: entry n of each
                           // belongs to the same step.
                           auto note = [&] {
                               steps.push_back(wizard->GetStep());
                               nextLabels.push_back(ua::TextOf(::GetDlgItem(sheet, CExportWizard::kNext)));
                               backShown.push_back(::IsWindowVisible(::GetDlgItem(sheet, CExportWizard::kBack)));
                               EXPECT_TRUE(Shown(sheet, wizard->GetStep()));
                               Click(sheet, CExportWizard::kHelp);
                           };
                           // Step 1 is read before any move. With three moves forward and three
                           // back this gives seven readings.
                           note();
                           for (int i = 0; i < 3; ++i) {
                               Click(sheet, CExportWizard::kNext);
                               note();
                           }
                           for (int i = 0; i < 3; ++i) {
                               Click(sheet, CExportWizard::kBack);
                               note();
                           }
                           // Enter does not close the sheet.
                           ua::PressKey(VK_RETURN);
                           ua::Pump();
                           EXPECT_TRUE(::IsWindowVisible(sheet));
                           // `decide` is not set, so Boxes answers the MB_YESNO question with Yes
                           // and the sheet ends with IDCANCEL.
                           Click(sheet, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(steps, (std::vector<int> { 1, 2, 3, 4, 3, 2, 1 }));
    EXPECT_EQ(nextLabels,
              (std::vector<std::string> { "Next >", "Next >", "Next >", "Export", "Next >", "Next >", "Next >" }));
    EXPECT_EQ(backShown, (std::vector<bool> { false, true, true, true, true, true, false }));
    // One help topic per reading: 27, 8, 25 and 26 for steps 1 to 4, then the first three again in
    // reverse on the way back.
    EXPECT_EQ(s.app.topics, (std::vector<DWORD> { 27, 8, 25, 26, 25, 8, 27 }));
    // The output format is 24-bit at the chosen size, its image size
    // rounded to whole rows of 4 bytes; page 3 loads SWF with SCORM.
    const std::vector<std::string> expected { "project " + std::string((s.folder / "project.ltpr").c_str()),
                                              "bits 24",
                                              "original 160x120",
                                              "formats 160x120 24 57600 22050 24 160x120",
                                              "load 1 scorm",
                                              "destination 1 scorm",
                                              "save type",
                                              "save codec" };
    // The whole list is compared, so a repeated call would fail too: going Back adds nothing, and
    // "save path" is absent because no export was started. In "formats", 57600 is 160 * 3 = 480
    // bytes a row, already a multiple of 4, times 120 rows; the 24 after the sound rate is the
    // plan's frame count, returned as keyFrames.
    EXPECT_EQ(s.pages.calls, expected);
    // Cancel asked first, No being the default.
    ASSERT_EQ(s.boxes.seen.size(), 1u);
    EXPECT_EQ(s.boxes.seen[0].text, "Do you really want to cancel the export?");
    EXPECT_EQ(s.boxes.seen[0].caption, "Export Wizard");
    EXPECT_EQ(s.boxes.seen[0].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
}

// Help through the framework to the program's help folder: a page for
// each step, each well-formed.
TEST(ExportWizardSheet, HelpOpensThePageOfEachStep)
{
    // A plain CWinApp takes the place of HelpApp, whose WinHelp override would record the topic
    // and open nothing. This is why the test builds its parts by hand and does not use Sheet.
    CWinApp app("ravlo");
    const std::string help = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/resources/help";
    // The old string is released with free and the new one comes from strdup, so the member still
    // holds a pointer that free accepts.
    free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup(help.c_str());
    std::vector<std::string> opened;
    // Keeps the last argument of each command line, which is where the page's path is expected,
    // and reports success to the caller.
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return DWORD(ERROR_SUCCESS);
    });
    ScratchFolder folder { "export-help" };
    PageState pages;
    ProjectState projects;
    Boxes boxes;
    pages.path = (folder / "movie.flv").c_str();
    CExportWizard wizard(CString((folder / "project.ltpr").c_str()), std::make_unique<TestPages>(pages),
                         std::make_unique<TestProjects>(projects));
    RunSheet(wizard, [&](HWND sheet) {
        // Help is clicked before Next, so step 1 is covered. Next is left out on step 4, where it
        // would start the export.
        for (int step = 1; step <= 4; ++step) {
            Click(sheet, CExportWizard::kHelp);
            if (step < 4)
                Click(sheet, CExportWizard::kNext);
        }
        Click(sheet, IDCANCEL);
    });
    const std::vector<std::string> expected { help + "/export-recordings.htm", help + "/export-format.htm",
                                              help + "/wm-compression.htm", help + "/export-destination.htm" };
    EXPECT_EQ(opened, expected);
    for (const std::string& page : expected) {
        // Starts at -1 so that a run which never sets the status cannot pass for xmllint's 0.
        int status = -1;
        testkit::RunAndCapture({ "/usr/bin/xmllint", "--noout", page }, status);
        EXPECT_EQ(status, 0) << page;
    }
}

// The first project's sound block as it reaches page 3: a short block is
// no sound, a plain PCM header is filled up to a whole wave format, and
// the extra bytes claimed are cut to those the block holds.
TEST(ExportWizardSheet, SoundFormatClaimsNoMoreThanItsBlockHolds)
{
    // Builds a block of `holds` bytes whose header claims `extra` more, the two being independent.
    // Bytes past the header keep the filler 0x5A, so extra bytes can be recognised later. With
    // `holds` at sizeof(PCMWAVEFORMAT), 16, the copy stops before cbSize, and the claim is not in
    // the block at all.
    auto block = [](WORD tag, WORD extra, size_t holds) {
        WAVEFORMATEX wave { tag, 1, 22050, 44100, 2, 16, extra };
        std::vector<BYTE> bytes(holds, 0x5A);
        std::memcpy(bytes.data(), &wave, std::min(holds, sizeof wave));
        return bytes;
    };
    struct Row {
        const char* name;
        std::vector<BYTE> loaded;
        // -1: no sound.
        int extra;
    };
    const std::vector<Row> rows = {
        { "shorter than a PCM header", block(WAVE_FORMAT_PCM, 0, sizeof(PCMWAVEFORMAT) - 1), -1 },
        { "a PCM header alone", block(WAVE_FORMAT_PCM, 0, sizeof(PCMWAVEFORMAT)), 0 },
        { "claims 40 extra bytes, holds none", block(0x55, 40, sizeof(WAVEFORMATEX)), 0 },
        { "claims 40 extra bytes, holds 2", block(0x55, 40, sizeof(WAVEFORMATEX) + 2), 2 },
        { "claims 2 extra bytes, holds 4", block(0x55, 2, sizeof(WAVEFORMATEX) + 4), 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sheet s;
        // Replaces the block that LoadFirstProject would make from the plan, whatever the plan
        // says about sound.
        s.projects.sound = row.loaded;
        auto wizard = s.Make();
        RunSheet(*wizard, [&](HWND sheet) {
            Click(sheet, CExportWizard::kNext);
            Click(sheet, CExportWizard::kNext);
            EXPECT_EQ(wizard->GetStep(), 3);
            Click(sheet, IDCANCEL);
        });
        // Without sound SetFormats gets a null pointer and the page state stays empty, so there is
        // no header to look at.
        if (row.extra < 0) {
            EXPECT_TRUE(s.pages.sound.empty());
            continue;
        }
        // Must hold before the cast below reads the header. TestPages copied as many bytes as
        // cbSize claimed, so a block claiming 40 and holding 2 has to arrive as 18 + 2 = 20 bytes.
        ASSERT_EQ(s.pages.sound.size(), sizeof(WAVEFORMATEX) + size_t(row.extra));
        const auto* given = reinterpret_cast<const WAVEFORMATEX*>(s.pages.sound.data());
        // cbSize is checked by itself because it may differ from the loaded value, such as 40 cut
        // to 2. The comparison that follows covers the 16 bytes before it.
        EXPECT_EQ(given->cbSize, row.extra);
        // The header and the extra bytes held are passed on as loaded.
        EXPECT_TRUE(std::equal(row.loaded.begin(), row.loaded.begin() + sizeof(PCMWAVEFORMAT), s.pages.sound.begin()));
        if (row.extra > 0) {
            // The length comes from what the page received, so for a block claiming 2 and holding
            // 4 just the first 2 extra bytes are compared.
            EXPECT_TRUE(std::equal(s.pages.sound.begin() + sizeof(WAVEFORMATEX), s.pages.sound.end(),
                                   row.loaded.begin() + sizeof(WAVEFORMATEX)));
        }
    }
}

TEST(ExportWizardSheet, CancelOutsideAnExportClosesOnlyAfterYes)
{
    Sheet s;
    auto wizard = s.Make();
    int answer = IDNO;
    // `answer` is captured by reference, so the driver can change the reply from No to Yes between
    // two clicks in the same run.
    s.boxes.decide = [&](const Box&) { return answer; };
    EXPECT_EQ(RunSheet(*wizard,
                       [&](HWND sheet) {
                           Click(sheet, IDCANCEL);
                           EXPECT_TRUE(::IsWindowVisible(sheet));
                           answer = IDYES;
                           Click(sheet, IDCANCEL);
                       }),
              IDCANCEL);
    // One question for each click on Cancel: the No did not stop the second one from asking again.
    EXPECT_EQ(s.boxes.seen.size(), 2u);
}

// The question comes once on leaving step 2 for every type but Flash;
// No stays on step 2. A refused size or refused settings stay too.
TEST(ExportWizardSheet, InteractivityQuestionAndRefusalsKeepTheStep)
{
    struct Row {
        int type;
        bool asked;
    };
    for (const Row row : { Row { export_settings::kWmv, true }, Row { export_settings::kAvi, true },
                           Row { export_settings::kFlv, true }, Row { export_settings::kSwf, false } }) {
        SCOPED_TRACE(row.type);
        Sheet s;
        s.pages.type = row.type;
        // Reaches the wizard through the facts filled in by LoadFirstProject.
        s.projects.interactive = TRUE;
        auto wizard = s.Make();
        int answer = IDNO;
        // Returning 0 leaves a box to the default of Boxes, so Cancel's question gets Yes whatever
        // `answer` is and the sheet can close.
        s.boxes.decide
            = [&](const Box& box) { return box.text.find("interactivity") != std::string::npos ? answer : 0; };
        RunSheet(*wizard, [&](HWND sheet) {
            Click(sheet, CExportWizard::kNext);
            Click(sheet, CExportWizard::kNext);
            // The first Next goes from step 1 to 2 and the second tries to leave step 2, where the
            // No holds every type but SWF.
            EXPECT_EQ(wizard->GetStep(), row.asked ? 2 : 3);
            answer = IDYES;
            if (row.asked) {
                Click(sheet, CExportWizard::kNext);
                EXPECT_EQ(wizard->GetStep(), 3);
            }
            Click(sheet, IDCANCEL);
        });
        int questions = 0;
        for (const Box& box : s.boxes.seen)
            if (box.text == export_run::kInteractivity) {
                ++questions;
                EXPECT_EQ(box.caption, "Quorvane Lintavo");
                EXPECT_EQ(box.type, UINT(MB_YESNO | MB_ICONQUESTION));
            }
        // Two for the asked types: one answered No, and one answered Yes on the repeated Next.
        EXPECT_EQ(questions, row.asked ? 2 : 0);
    }

    // Both refusals are on from the start, yet clearing the size alone lets step 2 go. The
    // settings therefore count on leaving step 3, where the last Next is held.
    Sheet s;
    s.pages.sizeRefused = TRUE;
    s.pages.settingsRefused = TRUE;
    auto wizard = s.Make();
    RunSheet(*wizard, [&](HWND sheet) {
        Click(sheet, CExportWizard::kNext);
        Click(sheet, CExportWizard::kNext);
        EXPECT_EQ(wizard->GetStep(), 2);
        s.pages.sizeRefused = FALSE;
        Click(sheet, CExportWizard::kNext);
        Click(sheet, CExportWizard::kNext);
        EXPECT_EQ(wizard->GetStep(), 3);
        Click(sheet, IDCANCEL);
    });
}

// The destination checks of the last step, one table: what the check says
// and whether the export starts.
TEST(ExportWizardSheet, DestinationChecks)
{
    enum class Setup { None, Existing, Undeletable, FolderWithFile };
    // `message` is part of the expected box's text, or null when no box but Cancel's question may
    // appear. `exports` tells whether the checks let the run start, and `selected` whether the
    // path ends up focused with all its text selected.
    struct Row {
        const char* name;
        const char* file;
        int type;
        Setup setup;
        int answer;
        const char* message;
        UINT boxType;
        bool exports;
        bool selected;
    };
    const Row rows[] = {
        { "replace refused", "movie.flv", export_settings::kFlv, Setup::Existing, IDNO,
          "already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, false, false },
        { "undeletable", "movie.flv", export_settings::kFlv, Setup::Undeletable, IDYES, "is inaccessible.",
          MB_OK | MB_ICONERROR, false, true },
        { "quote in the name", "say \"hi\".flv", export_settings::kFlv, Setup::None, IDYES,
          "The specified destination file path is inaccessible.", MB_OK | MB_ICONERROR, false, true },
        { "missing folder", "nowhere/movie.flv", export_settings::kFlv, Setup::None, IDYES,
          "The specified destination file path is inaccessible.", MB_OK | MB_ICONERROR, false, true },
        { "flash into a full folder, no", "movie.swf", export_settings::kSwf, Setup::FolderWithFile, IDNO,
          "Since Flash export creates multiple files", MB_YESNO | MB_ICONEXCLAMATION, false, false },
        { "flv into a full folder, yes", "movie.flv", export_settings::kFlv, Setup::FolderWithFile, IDYES,
          "Since FLV export creates multiple files", MB_YESNO | MB_ICONEXCLAMATION, true, false },
        { "avi into a full folder", "movie.avi", export_settings::kAvi, Setup::FolderWithFile, IDYES, nullptr, 0, true,
          false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sheet s;
        s.pages.type = row.type;
        s.pages.path = (s.folder / row.file).c_str();
        if (row.setup == Setup::Existing || row.setup == Setup::Undeletable)
            ScratchFolder::Write(s.folder / row.file, "old");
        if (row.setup == Setup::FolderWithFile)
            ScratchFolder::Write(s.folder / "other.txt", "x");
        // The row answers Yes to the replace question, and the deletion of the old file then fails
        // with EACCES, which leads to the second box.
        if (row.setup == Setup::Undeletable)
            lintavo::win32::InjectFileFault((s.folder / row.file).c_str(), lintavo::win32::FileOperation::Unlink, 1,
                                            EACCES);
        // Cancel's question is left to the default Yes. A row answering No would otherwise keep
        // the sheet open and RunSheet would not return.
        s.boxes.decide = [&](const Box& box) { return box.text.find("cancel") == std::string::npos ? row.answer : 0; };
        // LoadFirstProject and Join both look at this flag, so it has to stay TRUE until step 4 is
        // reached and is turned off just before the export.
        s.projects.loads = TRUE;
        auto wizard = s.Make();
        HWND edit = nullptr;
        DWORD selection = 0;
        bool focused = false;
        RunSheet(*wizard, [&](HWND sheet) {
            for (int step = 1; step <= 3; ++step)
                Click(sheet, CExportWizard::kNext);
            // The selection is emptied first, so a full one seen afterwards must come from the
            // click on Export.
            edit = ::GetDlgItem(sheet, TestPages::kPathEdit);
            ::SendMessageA(edit, EM_SETSEL, 0, 0);
            // Joining fails at once, so a started export ends in a failed
            // run without writing anything.
            s.projects.loads = FALSE;
            Click(sheet, CExportWizard::kNext);
            // Selection and focus are read inside the driver, while the edit still exists; closing
            // the sheet destroys it.
            selection = DWORD(::SendMessageA(edit, EM_GETSEL, 0, 0));
            focused = ::GetFocus() == edit;
            EXPECT_EQ(wizard->GetStep(), 4);
            Click(sheet, IDCANCEL);
        });
        // Done before the next row starts and before this row's scratch folder goes, so the
        // injected fault does not reach either.
        lintavo::win32::ClearFileFaults();
        if (row.message) {
            // The last box before Cancel's question.
            ASSERT_GE(s.boxes.seen.size(), 2u);
            // The last entry is Cancel's question, so the check's box is the one before it. The
            // undeletable row has three: replace, inaccessible, cancel.
            const Box& box = s.boxes.seen[s.boxes.seen.size() - 2];
            EXPECT_NE(box.text.find(row.message), std::string::npos) << box.text;
            EXPECT_EQ(box.type, row.boxType);
            if (row.setup == Setup::Undeletable) {
                EXPECT_NE(box.text.find(s.pages.path.GetString()), std::string::npos) << box.text;
            }
        } else {
            EXPECT_EQ(s.boxes.seen.size(), 1u);
        }
        // "save path" is noted once the checks have passed, and as the last call, so it serves as
        // the sign of a started export.
        EXPECT_EQ(s.pages.calls.back() == "save path", row.exports);
        const int length = s.pages.path.GetLength();
        // EM_GETSEL packs the start into the low word and the end into the high word. For a path
        // of 40 characters a full selection reads as 40 * 65536 = 2621440.
        EXPECT_EQ(selection == DWORD(MAKELONG(0, length)) && focused, row.selected);
        // Holds for the rows that export as well: after the failed run the destination must be
        // enabled again.
        EXPECT_TRUE(s.pages.destinationEnabled);
    }
}

} // namespace
