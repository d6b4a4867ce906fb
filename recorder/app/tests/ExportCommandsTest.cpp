// The File menu's export commands on a recorded project: Export Video's
// temporary project (there while the wizard runs, gone afterwards with its
// thumbnail, a stale one replaced, a failed save reported with no wizard),
// the web site builder started beside the program, and the snapshots
// written to a folder and, through a private folder, into a document.
#include "RecordingHarness.h"

#include "recorder/model/EditStream.h"
#include "testing/Bytes.h"

#include <win32/file_fault.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Stands in for the user and for the slow ends of an export: message boxes, the wizard, the folder
// and document choosers and the document writer are answered from fields that a test sets
// beforehand. The fixture below makes a recording in this window, and each test then sends a menu
// command and reads back what the overrides noted. The commands run to their end inside
// SendMessage, so anything that exists only during an export has to be captured within an
// override.
class ExportWindow : public harness::TestRavloDlg {
public:
    // The reply to every message box, so a test that wants an offer accepted sets IDYES before
    // sending the command.
    int answer = IDNO;
    // Called while the export command is still running, the one moment at which the temporary
    // project can be looked at.
    std::function<void(const CString&)> wizard;
    int wizards = 0;
    // The choosers' results; an empty string stands for Cancel.
    std::string folder, document;
    // One call of the document writer: its arguments, and the state of the pictures on disk at
    // that moment, because they are deleted before the command returns.
    struct Word {
        std::string document, templatePath, title;
        std::vector<std::string> pictures;
        bool picturesThere = false;
        unsigned folderMode = 0;
    };
    std::vector<Word> words;
    // The document written by the real writer instead.
    bool realDocument = false;

    int ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        harness::TestRavloDlg::ShowMessage(text, caption, flags);
        return answer;
    }
    void RunExportWizardOn(const CString& path) override
    {
        // Counted before the callback and without needing one, so a test can also tell that no
        // wizard ran.
        ++wizards;
        if (wizard)
            wizard(path);
    }
    bool BrowseForFolder(UINT, CString& chosen) override
    {
        chosen = folder.c_str();
        return !folder.empty();
    }
    bool ChooseWordDocument(CString& path) override
    {
        path = document.c_str();
        return !document.empty();
    }
    void WriteWordDocument(const CString& documentPath, const CString& templatePath, const CString& title,
                           const std::vector<CString>& pictures) override
    {
        if (realDocument) {
            harness::TestRavloDlg::WriteWordDocument(documentPath, templatePath, title, pictures);
            return;
        }
        // picturesThere starts as true and is and-ed with each picture's check, so a single
        // missing file turns it false for good. With no pictures at all it stays true, which is
        // why the test checks their number first.
        Word word { std::string(documentPath), std::string(templatePath), std::string(title), {}, true, 0 };
        for (const CString& picture : pictures) {
            word.pictures.push_back(std::string(picture));
            word.picturesThere = word.picturesThere && fs::exists(std::string(picture));
        }
        if (!word.pictures.empty()) {
            // The mask drops the file type bits and keeps the permissions, so a directory's 040700
            // is noted as 0700. If stat fails the mode stays 0 and cannot pass for a private
            // folder.
            struct stat info { };
            if (stat(fs::path(word.pictures[0]).parent_path().c_str(), &info) == 0)
                word.folderMode = info.st_mode & 0777;
        }
        words.push_back(word);
    }
};

class ExportCommands : public harness::Recording {
protected:
    // The window has to exist before Record fills it. The media folder is then pointed at the
    // recording's folder, which is where the tests expect the temporary project.
    void SetUp() override
    {
        harness::Recording::SetUp();
        w = UseWindow<ExportWindow>();
        Record(6);
        ASSERT_NE(w->m_pVideoEditStream, nullptr);
        w->m_strMediaFolder = w->m_strRecFolder;
    }
    void TearDown() override
    {
        // The failed save arms two faults and may hit only one of them; what is left must not
        // reach the next test's files.
        lintavo::win32::ClearFileFaults();
        harness::Recording::TearDown();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : w->messages)
            texts.push_back(m.text);
        return texts;
    }
    ExportWindow* w = nullptr;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// existence or compare with text that is known not to be empty.
std::string FileText(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

} // namespace

TEST_F(ExportCommands, ExportVideoThroughATemporaryProject)
{
    const std::string project = std::string(w->m_strMediaFolder) + "$current_lt_proj_file.ltpr";
    const std::string thumbnail = std::string(w->m_strMediaFolder) + "$current_lt_proj_file.bmp";
    // A file left by an earlier export that never finished.
    std::ofstream(project) << "stale";
    const LONG length = w->m_pVideoEditStream->GetLength();
    bool there = false, thumbnailThere = false, loaded = false;
    std::string content;
    w->m_bProjectSaved = 0;
    w->answer = IDNO; // not saved first: exported all the same
    // Captures the locals by reference, which holds because the wizard runs before SendMessage
    // returns.
    w->wizard = [&](const CString& path) {
        EXPECT_EQ(std::string(path), project);
        there = fs::exists(project);
        thumbnailThere = fs::exists(thumbnail);
        content = FileText(project);
        // It is the open project: the same bytes as the project saved
        // anywhere else now.
        const std::string copy = std::string(w->m_strRecFolder) + "copy.ltpr";
        // The comparison is made only if the copy could be saved; equal bytes then show that the
        // temporary file holds the project now open.
        loaded = w->SaveProjectFile(copy.c_str()) && FileText(copy) == content;
    };
    // Taken before the command so that the later comparison shows playback was set up again after
    // the export.
    const int initPlayback = w->initPlaybackCalls;
    w->SendMessage(WM_COMMAND, 32840, 0);
    EXPECT_EQ(w->wizards, 1);
    EXPECT_TRUE(there);
    EXPECT_TRUE(thumbnailThere);
    EXPECT_EQ(content.find("stale"), std::string::npos);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(fs::exists(project));
    EXPECT_FALSE(fs::exists(thumbnail));
    ASSERT_EQ(Texts().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the beginning of the text
    // and leaves the rest open.
    EXPECT_EQ(Texts()[0].rfind("It is recommended that you save the changes", 0), 0u);
    EXPECT_GT(w->initPlaybackCalls, initPlayback);
    EXPECT_EQ(w->m_pVideoEditStream->GetLength(), length);

    // A save that fails: the message, no wizard, nothing left behind.
    w->m_bProjectSaved = 1;
    // The project is marked as saved and the old messages are dropped, so the failure is the only
    // message that should be counted.
    w->messages.clear();
    // Both the final name and its ".tmp" name get the fault, so the save fails whichever of them
    // it writes to.
    lintavo::win32::InjectFileFault(project.c_str(), lintavo::win32::FileOperation::Write, 1, ENOSPC);
    lintavo::win32::InjectFileFault((project + ".tmp").c_str(), lintavo::win32::FileOperation::Write, 1, ENOSPC);
    w->SendMessage(WM_COMMAND, 32840, 0);
    // Still 1, from the first export.
    EXPECT_EQ(w->wizards, 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Unable to save the project.", 0), 0u);
    EXPECT_FALSE(fs::exists(project));
    EXPECT_FALSE(fs::exists(thumbnail));
}

TEST_F(ExportCommands, TheSiteBuilderBesideTheProgram)
{
    std::vector<std::vector<std::string>> started;
    DWORD result = ERROR_SUCCESS;
    // The hook reads result by reference at each start, so changing the variable later makes the
    // second start fail with the same hook in place.
    lintavo::win32::ScopedSpawnHook launcher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return result;
    });
    w->SendMessage(WM_COMMAND, 274, 0);
    ASSERT_EQ(started.size(), 1u);
    // The whole argument list is compared: the program's path and no arguments.
    EXPECT_EQ(started[0], std::vector<std::string> { std::string(CRavloDlg::ProgramFolder()) + "doravel" });
    EXPECT_TRUE(w->messages.empty());
    // A program that cannot start.
    result = ERROR_FILE_NOT_FOUND;
    w->SendMessage(WM_COMMAND, 274, 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "The Pellicade utility could not be found. The installation may be corrupt.");
    EXPECT_EQ(w->messages[0].caption, "Error");
}

TEST_F(ExportCommands, SnapshotsIntoAFolder)
{
    ScratchFolder target("snapshot-folder");
    w->folder = target.path();
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook launcher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });

    // None marked: the message and no folder asked for.
    w->folder.clear();
    w->SendMessage(WM_COMMAND, 32833, 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0],
              "There are no snapshots to export.\nNo frames in the current recording have been marked "
              "for snapshots.");
    w->folder = target.path();

    const LONG length = w->m_pVideoEditStream->GetLength();
    // The last frame is length - 1, so the third mark lies 5 frames past it.
    w->m_snapshotFrames = { 1, 3, length + 4 };
    const struct {
        const char* prefix;
        const char* name;
    } cases[] = { { "Demo", "Demo" }, { "", "Untitled" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->messages.clear();
        started.clear();
        w->m_strMediaPrefix = c.prefix;
        w->answer = IDYES;
        w->SendMessage(WM_COMMAND, 32833, 0);
        // Files are numbered by their place in the list, not by frame: frame 3 is the second mark
        // and becomes Demo_2.bmp.
        for (int n = 1; n <= 3; ++n) {
            const std::string file = target / (std::string(c.name) + "_" + std::to_string(n) + ".bmp");
            ASSERT_TRUE(fs::exists(file)) << file;
            // Read by an outside decoder at the frame size.
            int status = -1;
            const std::string size = testkit::RunAndCapture(
                { PROJECT_TEST_FFPROBE, "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", file },
                status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(size, "64,48\n");
        }
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0],
                  "3 out of 3 snapshots have been exported successfully.\nDo you want the open the export "
                  "folder?");
        ASSERT_EQ(started.size(), 1u);
        // The folder may be any of the arguments, so the test does not depend on which program
        // opens it.
        EXPECT_NE(std::find(started[0].begin(), started[0].end(), target.path()), started[0].end())
            << ::testing::PrintToString(started[0]);
    }
    // The snapshot past the end is the last frame.
    const std::string last = target / "last.bmp";
    // Rendered at the same 64 x 48 as the exported files, since the next line compares whole files
    // byte for byte.
    ASSERT_EQ(w->RenderSnapshotImage(length - 1, last.c_str(), 64, 48), 1);
    EXPECT_EQ(FileText(last), FileText(target / "Untitled_3.bmp"));
}

TEST_F(ExportCommands, SnapshotsIntoADocumentThroughAPrivateFolder)
{
    ScratchFolder target("snapshot-word");
    w->document = target / "Snapshots.docx";
    w->m_strMediaPrefix = "Demo";
    w->m_snapshotFrames = { 0, 2, 5 };
    // A file of someone else's under a name the pictures could have had.
    char base[MAX_PATH + 1] = {};
    GetTempPathA(sizeof base, base);
    // This is the name the first picture would get if the pictures were written straight into the
    // temporary folder.
    const std::string unrelated = std::string(base) + "Demo_1.bmp";
    std::ofstream(unrelated) << "keep me";

    w->SendMessage(WM_COMMAND, 32834, 0);
    ASSERT_EQ(w->words.size(), 1u);
    // A reference into the vector, good only until another document is noted; the second command
    // comes after its last use.
    const ExportWindow::Word& word = w->words[0];
    EXPECT_EQ(word.document, w->document);
    EXPECT_EQ(word.templatePath, std::string(CRavloDlg::ProgramFolder()) + "word_template.dot");
    EXPECT_EQ(word.title, "Demo");
    ASSERT_EQ(word.pictures.size(), 3u);
    EXPECT_TRUE(word.picturesThere);
    // Access for the owner alone.
    EXPECT_EQ(word.folderMode, 0700u);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(fs::path(word.pictures[size_t(n)]).filename().string(), "Demo_" + std::to_string(n + 1) + ".bmp");
    // Afterwards the pictures and their folder are gone; the other file
    // is untouched.
    EXPECT_FALSE(fs::exists(fs::path(word.pictures[0]).parent_path()));
    EXPECT_EQ(FileText(unrelated), "keep me");
    fs::remove(unrelated);

    // Cancel in the save dialog: nothing written.
    w->document.clear();
    w->SendMessage(WM_COMMAND, 32834, 0);
    EXPECT_EQ(w->words.size(), 1u);
}

TEST_F(ExportCommands, SnapshotsIntoADocumentEndToEnd)
{
    ScratchFolder target("snapshot-document");
    w->document = target / "Snapshots.docx";
    w->m_strMediaPrefix = "Demo";
    w->m_snapshotFrames = { 0, 2, 5 };
    // Sends the override on to the real writer, so nothing is added to words and the file itself
    // is checked.
    w->realDocument = true;
    std::vector<std::vector<std::string>> started;
    // Keeps the export from really starting a program on the finished document.
    lintavo::win32::ScopedSpawnHook launcher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    w->SendMessage(WM_COMMAND, 32834, 0);
    ASSERT_TRUE(fs::exists(w->document));
    // The package read by Python: the title in the text, three pictures.
    int status = -1;
    // With -c, the argument after the script is sys.argv[1], here the document. The script prints
    // the number of entries under word/media/ and whether the title occurs in the main text.
    const std::string report
        = testkit::RunAndCapture({ PROJECT_TEST_PYTHON, "-c",
                                   "import sys, zipfile\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "print(len([n for n in z.namelist() if n.startswith('word/media/')]))\n"
                                   "print('Demo' in z.read('word/document.xml').decode())\n",
                                   w->document },
                                 status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report, "3\nTrue\n");
    // And opened by an office suite.
    const std::string profile = "-env:UserInstallation=file://" + target.path() + "/office-profile";
    testkit::RunAndCapture(
        { "/usr/bin/soffice", profile, "--headless", "--convert-to", "txt", "--outdir", target.path(), w->document },
        status);
    EXPECT_EQ(status, 0);
    // The converter names its output after the input, so Snapshots.docx becomes Snapshots.txt in
    // the output folder.
    EXPECT_NE(FileText(target / "Snapshots.txt").find("Demo"), std::string::npos);
}
