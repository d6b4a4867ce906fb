// The upload worker against pyftpdlib on 127.0.0.1:21, with the server's
// log of commands and completed files as the evidence.
#include "uploader/UploadProgressDlg.h"

#include "uploader/ServerSettings.h"

#include "uploader/tests/UploaderTestKit.h"

#include "testing/FtpServer.h"
#include "testing/ScratchFolder.h"

#include <win32/file_fault.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace {

using namespace lintavo::uploader;
namespace fs = std::filesystem;

// A message of the test's own, looked for by Run in its message loop and turned there into a call
// of StopUpload.
constexpr UINT WM_TEST_CANCEL = WM_APP + 1;

// What the worker told the test's window.
struct Reports {
    std::vector<std::string> events; // "connecting 0", "connected", "finished"
    std::vector<std::string> questions;
    // The values are 0 for Yes, 1 for Yes to All, 2 for No and 3 for No to All, used up from the
    // front, one per question.
    std::deque<LRESULT> answers; // for UM_ASK_DELETE; "No" when none are left
    // Bytes sent so far over the whole upload, then the total; progress_paths holds the remote
    // path at the same position.
    std::vector<std::pair<DWORD, DWORD>> progress;
    std::vector<std::string> progress_paths;
    // Cancel once a file whose path ends so has had this many bytes sent.
    std::string cancel_on;
    // Compared with the count for the whole upload, so bytes of files sent earlier are included.
    DWORD cancel_after = 0;
    bool cancel_posted = false;
};

// A window procedure gets no pointer to the test, so the reports of the current run are reached
// through this. It allows one run at a time and must be set for as long as the window exists.
Reports* g_reports = nullptr;

// Runs on the thread that made the window, while that thread handles messages. The worker
// therefore never touches Reports itself and no lock is needed.
LRESULT CALLBACK ReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Reports& reports = *g_reports;
    switch (message) {
    case UM_CONNECTING:
        reports.events.push_back("connecting " + std::to_string(wParam));
        return 0;
    case UM_CONNECTED:
        reports.events.push_back("connected");
        return 0;
    case UM_UPLOAD_FINISHED:
        reports.events.push_back("finished");
        return 0;
    case UM_FILE_PROGRESS: {
        // wParam points to two counts and lParam to the path. Both are copied into Reports at
        // once, so nothing here depends on how long the sender keeps them.
        auto* counts = reinterpret_cast<const DWORD*>(wParam);
        std::string path = reinterpret_cast<const char*>(lParam);
        reports.progress.emplace_back(counts[0], counts[1]);
        reports.progress_paths.push_back(path);
        if (!reports.cancel_on.empty() && !reports.cancel_posted && path.ends_with(reports.cancel_on)
            && counts[0] >= reports.cancel_after) {
            // Progress goes on arriving until the cancel is handled; the flag keeps it to a single
            // message.
            reports.cancel_posted = true;
            PostMessageA(window, WM_TEST_CANCEL, 0, 0); // as a click on Cancel would come
        }
        return 0;
    }
    case UM_ASK_DELETE: {
        reports.questions.push_back(reinterpret_cast<const char*>(wParam));
        LRESULT answer = 2;
        if (!reports.answers.empty()) {
            answer = reports.answers.front();
            reports.answers.pop_front();
        }
        // The answer is the return value, so the worker gets it from a sent message and waits
        // until it is given.
        return answer;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The result of one Run. A code of 0 means that the upload went through; otherwise error holds the
// page's text, if it has one.
struct Outcome {
    DWORD code = 0;
    std::string error;
    Reports reports;
};

// Drives whole uploads from m_site, the local folder, to m_root, the folder the server offers.
// Each test compares three things: what the window was told, what the server logged and what
// index.ulm names afterwards.
class UploadWorker : public SiteOnServer {
protected:
    UploadWorker()
        : SiteOnServer("worker")
    {
    }
    void SetUp() override
    {
        SiteOnServer::SetUp();
        // The server's side of /site/, the destination that Run uses by default.
        fs::create_directories(m_root + "/site");
        WNDCLASSA window_class {};
        window_class.lpfnWndProc = ReportWindowProc;
        window_class.lpszClassName = "UploadReports";
        // Repeated for every test; when the class already exists the call fails and the first
        // registration stays in use, so the result is not looked at.
        RegisterClassA(&window_class);
    }
    // Also reached when an assertion ends a test early, so an injected fault cannot spill over
    // into the next one.
    void TearDown() override { lintavo::win32::ClearFileFaults(); }

    // Writes a local file and makes its folders first, so tests can name nested paths directly.
    void Site(const std::string& path, const std::string& contents)
    {
        fs::create_directories(fs::path(m_site + "/" + path).parent_path());
        ScratchFolder::Write(m_site + "/" + path, contents);
    }
    // Changes the time but not the contents, which is enough to make a file count as changed.
    void Touch(const std::string& path, time_t seconds)
    {
        timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
        ASSERT_EQ(utimensat(AT_FDCWD, (m_site + "/" + path).c_str(), times, 0), 0);
    }

    // One upload from start to end, the test's window standing in for the page.
    Outcome Run(int entire, Reports reports = {}, const char* destination = "/site/", UINT attempts = 0)
    {
        Outcome outcome;
        outcome.reports = std::move(reports);
        // Set before the window is made, because CreateWindowExA already sends messages to the
        // procedure, which uses the pointer without a check.
        g_reports = &outcome.reports;
        HWND window = CreateWindowExA(0, "UploadReports", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                      nullptr);
        {
            CUploadProgressDlg page;
            // The page reports to whatever window it is attached to; here that is the recording
            // one.
            page.Attach(window);
            page.StartUpload(SettingsFile().c_str(), "ftp://127.0.0.1", "user", "secret", destination, m_site.c_str(),
                             attempts, entire);
            HANDLE worker = page.GetWorkerThread();
            EXPECT_NE(worker, nullptr);
            bool cancelled = false;
            for (bool done = false; !done && worker;) {
                // Waits for the worker and for messages together. Waiting for the thread alone
                // would lock up, since the worker's sent messages are answered only while this
                // thread handles its queue. The limit is 60 seconds without either event.
                DWORD woken = MsgWaitForMultipleObjects(1, &worker, FALSE, 60000, QS_ALLINPUT);
                if (woken == WAIT_OBJECT_0)
                    done = true;
                else if (woken != WAIT_OBJECT_0 + 1) {
                    ADD_FAILURE() << "the worker did not end";
                    break;
                }
                MSG message;
                // Also delivers the messages sent by the worker, though they never come out as a
                // result. The queue is emptied before the next wait, which would not wake again
                // for messages already seen.
                while (!done && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                    if (message.message == WM_TEST_CANCEL) {
                        // Called from the loop and not from the window procedure, so the progress
                        // message that led to it has already been answered. Its result stands in
                        // for WaitForWorker's.
                        outcome.code = page.StopUpload();
                        cancelled = done = true;
                    } else {
                        DispatchMessageA(&message);
                    }
                }
            }
            if (!cancelled)
                outcome.code = page.WaitForWorker();
            // Read once the worker is done and before the handles are closed.
            outcome.error = page.GetErrorText().str();
            page.CloseHandles();
            MSG message;
            // The wait reports the ended thread ahead of waiting messages, so a last report may
            // still be queued. Without this the finished event could be missing.
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            // The window belongs to this function, which destroys it below, so the page lets go of
            // it before it is destroyed itself.
            page.Detach();
        }
        DestroyWindow(window);
        // Only now, because DestroyWindow still sends messages to the procedure. The reports are a
        // local of this function and must not be reached after it returns.
        g_reports = nullptr;
        return outcome;
    }

    // The remote paths the index names.
    std::set<std::string> IndexedRemotePaths() const
    {
        UploadRecordList records;
        // An expectation and not an assertion, because a function that returns a value cannot use
        // the latter.
        EXPECT_EQ(ParseIndex(ScratchFolder::Read(m_site + "/index.ulm"), records), IndexParse::Complete);
        std::set<std::string> paths;
        for (const UploadRecord& record : records) {
            // \images\logo.gif becomes /site/images/logo.gif, the form the server's log has. This
            // fits only runs that upload to /site.
            std::string path = "/site" + record.m_strRelativePath.str();
            std::replace(path.begin(), path.end(), '\\', '/');
            paths.insert(path);
        }
        return paths;
    }
    // The files the server took completely and still has (not deleted since).
    std::set<std::string> ReceivedAndKept() const
    {
        // Goes through the log in order, so a file deleted and later sent again counts as kept.
        // Both prefixes are nine characters long. The log must reach back to the first upload of
        // everything in the index, so a test that clears it can compare again only after a full
        // upload.
        std::set<std::string> kept;
        for (const std::string& line : m_server->Log()) {
            if (line.rfind("RECEIVED ", 0) == 0)
                kept.insert(line.substr(9));
            else if (line.rfind("CMD DELE ", 0) == 0)
                kept.erase(line.substr(9));
        }
        return kept;
    }
    // The commands of a verb the server took after the log's first `mark` lines.
    std::vector<std::string> CommandsSince(size_t mark, const std::string& verb) const
    {
        // Lets a test look at one run without clearing the log, which ReceivedAndKept still needs.
        // "CMD DELE /site/a.htm" is returned as "DELE /site/a.htm".
        std::vector<std::string> found;
        auto log = m_server->Log();
        for (size_t i = mark; i < log.size(); ++i)
            if (log[i].rfind("CMD " + verb, 0) == 0)
                found.push_back(log[i].substr(4));
        return found;
    }
    // The central rule: the index names exactly the files the server has, however the upload
    // ended. A file named too early would not be sent again, and one left out would be sent twice.
    void ExpectIndexIsWhatTheServerTook() const { EXPECT_EQ(IndexedRemotePaths(), ReceivedAndKept()); }

    // The files below a folder with their contents.
    static std::map<std::string, std::string> Tree(const std::string& folder)
    {
        // Folders do not appear themselves, so two trees are equal when their files and contents
        // are.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = ScratchFolder::Read(entry.path().string());
        return files;
    }
};

TEST_F(UploadWorker, FullUploadThenUpdatesSendOnlyWhatChanged)
{
    PyFtpServer& server = Serve();
    Site("index.htm", "<html>");
    Site("images/logo.gif", std::string(25000, 'g'));
    Site("images/deep/style.css", "body {}");
    Site("empty.txt", "");
    Site("images/index.ulm", "kept out");
    ScratchFolder::Write(m_site + "/serversettings.ulm", "[FtpServer]\r\nServerAddress=127.0.0.1\r\n");

    Outcome full = Run(1);
    EXPECT_EQ(full.code, 0u) << full.error;
    EXPECT_EQ(full.reports.events.front(), "connected");
    EXPECT_EQ(full.reports.events.back(), "finished");
    // What should have arrived is the local tree without its .ulm files; index.ulm itself was made
    // by the run.
    auto site = Tree(m_site);
    site.erase("serversettings.ulm");
    site.erase("index.ulm");
    site.erase("images/index.ulm");
    EXPECT_EQ(Tree(m_root + "/site"), site);
    ExpectIndexIsWhatTheServerTook();
    // The empty file is sent as well, although it adds nothing to the byte counts.
    EXPECT_EQ(server.Commands("STOR").size(), 4u);
    EXPECT_FALSE(server.Commands("EPRT").empty()) << "the mode starts Active";
    EXPECT_EQ(ReadSettingString(SettingsFile().c_str(), "DefaultConnectionMode", ""), "Active");
    // Progress comes per chunk, its total the sum of the sizes.
    EXPECT_EQ(full.reports.progress.back().second, DWORD(6 + 25000 + 7));
    EXPECT_EQ(full.reports.progress.back().first, full.reports.progress.back().second);
    EXPECT_GE(
        std::count(full.reports.progress_paths.begin(), full.reports.progress_paths.end(), "/site/images/logo.gif"), 4)
        << "25000 bytes are three chunks, each with its progress";

    server.ClearLog();
    // The contents and the size stay the same, so the time alone has to cause the upload.
    Touch("images/logo.gif", 1180416658);
    Outcome one = Run(0);
    EXPECT_EQ(one.code, 0u) << one.error;
    EXPECT_EQ(server.Commands("STOR"), (std::vector<std::string> { "STOR /site/images/logo.gif" }));
    // An update counts only the files it sends, not the 25013 bytes of the whole site.
    EXPECT_EQ(one.reports.progress.back(), std::make_pair(DWORD(25000), DWORD(25000)));

    server.ClearLog();
    struct stat before { };
    stat((m_site + "/index.ulm").c_str(), &before);
    Outcome none = Run(0);
    EXPECT_EQ(none.code, 0u) << none.error;
    EXPECT_TRUE(server.Commands("STOR").empty());
    EXPECT_TRUE(server.Commands("MKD").empty());
    struct stat after { };
    stat((m_site + "/index.ulm").c_str(), &after);
    // A different inode shows that a new file took the place of the old one, even with nothing to
    // send.
    EXPECT_NE(before.st_ino, after.st_ino) << "the index is written anew";
    EXPECT_EQ(none.reports.events.back(), "finished");
    EXPECT_EQ(IndexedRemotePaths().size(), 4u);
}

TEST_F(UploadWorker, LocallyDeletedFilesAsTheAnswersSay)
{
    PyFtpServer& server = Serve();
    for (const char* name : { "a.htm", "b.htm", "c.htm", "d.htm", "keep.htm" })
        Site(name, name);
    // The full upload puts all five files in the index; only files named there can be offered for
    // deletion.
    ASSERT_EQ(Run(1).code, 0u);
    struct {
        const char* name;
        std::vector<const char*> removed;
        std::deque<LRESULT> answers;
        size_t questions;
        std::vector<std::string> deleted;
        size_t asked_next_time;
    } rows[] = {
        { "Yes", { "a.htm" }, { 0 }, 1, { "DELE /site/a.htm" }, 0 },
        { "No asks again next time", { "b.htm" }, { 2 }, 1, {}, 1 },
    };
    // The rows build on each other: the index and the server's files carry over from one to the
    // next.
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* name : row.removed)
            fs::remove(m_site + "/" + name);
        size_t mark = server.Log().size();
        Reports reports;
        reports.answers = row.answers;
        Outcome outcome = Run(0, reports);
        EXPECT_EQ(outcome.code, 0u) << outcome.error;
        EXPECT_EQ(outcome.reports.questions.size(), row.questions);
        EXPECT_EQ(CommandsSince(mark, "DELE"), row.deleted);
        ExpectIndexIsWhatTheServerTook();
        // Without prepared answers each question gets No, so this run only shows what is still
        // offered and deletes nothing.
        Outcome again = Run(0);
        EXPECT_EQ(again.reports.questions.size(), row.asked_next_time);
        if (!again.reports.questions.empty()) {
            EXPECT_EQ(again.reports.questions[0],
                      "The file /site/b.htm appears to have been deleted since the project was previously "
                      "uploaded.\nDo you want this file to be deleted from the FTP server as well?");
        }
    }
    // b.htm is still offered; with c and d gone too, in index order.
    fs::remove(m_site + "/c.htm");
    fs::remove(m_site + "/d.htm");
    size_t mark = server.Log().size();
    Reports yes_to_all;
    yes_to_all.answers = { 1 };
    Outcome all = Run(0, yes_to_all);
    EXPECT_EQ(all.reports.questions.size(), 1u) << "Yes to All asks no more";
    // b.htm, left over from the No above, and c.htm and d.htm: one answer covers all three.
    EXPECT_EQ(CommandsSince(mark, "DELE").size(), 3u);
    ExpectIndexIsWhatTheServerTook();

    Site("e.htm", "e");
    Site("f.htm", "f");
    // Both files have to reach the index before their removal can lead to a question.
    ASSERT_EQ(Run(0).code, 0u);
    fs::remove(m_site + "/e.htm");
    fs::remove(m_site + "/f.htm");
    mark = server.Log().size();
    Reports no_to_all;
    no_to_all.answers = { 3 };
    Outcome none = Run(0, no_to_all);
    EXPECT_EQ(none.reports.questions.size(), 1u) << "No to All ends the pass";
    EXPECT_TRUE(CommandsSince(mark, "DELE").empty());
    ExpectIndexIsWhatTheServerTook();
    // No to All is not remembered. This run answers No to each, so the first answer does not end
    // the questions.
    EXPECT_EQ(Run(0).reports.questions.size(), 2u) << "both are offered again";
}

TEST_F(UploadWorker, ADroppedTransferReconnectsAndSendsTheFileAgain)
{
    PyFtpServer& server = Serve({ "--drop-data=big.bin", "--drop-count=1", "--drop-after=30000" });
    // The added i / 256 shifts the pattern from one 256-byte block to the next: byte 0 is 0 and
    // byte 256 is 1. A block lost, doubled or out of place would therefore show in the comparison.
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 256);
    Site("big.bin", big);
    // Three attempts are allowed and one is used. The destination has no slash at its end here,
    // and the file still lands in /site.
    Outcome outcome = Run(1, {}, "/site", 3);
    EXPECT_EQ(outcome.code, 0u) << outcome.error;
    EXPECT_EQ(std::count(outcome.reports.events.begin(), outcome.reports.events.end(), "connecting 1"), 1);
    EXPECT_EQ(std::count(outcome.reports.events.begin(), outcome.reports.events.end(), "connecting 2"), 0);
    // The dropped transfer and the one that replaced it.
    EXPECT_EQ(server.Commands("STOR").size(), 2u);
    EXPECT_TRUE(ScratchFolder::Read(m_root + "/site/big.bin") == big) << "sent again from its start";
    // The byte counter went back to where the file began.
    auto restart = std::find_if(outcome.reports.progress.begin() + 1, outcome.reports.progress.end(),
                                [](const auto& p) { return p.first == 0; });
    // The search starts after the first report, which may itself be 0.
    EXPECT_NE(restart, outcome.reports.progress.end());
    ExpectIndexIsWhatTheServerTook();
}

TEST_F(UploadWorker, RefusedFilesEndTheUploadAndAreNotRecorded)
{
    struct {
        const char* name;
        const char* flag;
        const char* text;
    } rows[] = {
        { "refused at the command", "--refuse-stor=z.bin",
          "Failed to create/open the remote file:\n/site/z.bin\n\nThe ftp server returned the following error "
          "information:\n553 File name not allowed.\r\n" },
        { "refused at the final reply", "--refuse-stor-final=z.bin",
          "Failed to write to the remote file:\n/site/z.bin\n\nThe ftp server returned the following error "
          "information:\n552 Exceeded storage allocation.\r\n" },
    };
    Site("a.htm", "a");
    Site("z.bin", std::string(50000, 'z'));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts without an index and with an empty folder on the server, so nothing from
        // the row before can hide a missing or wrong entry.
        fs::remove(m_site + "/index.ulm");
        fs::remove_all(m_root + "/site");
        fs::create_directories(m_root + "/site");
        Serve({ row.flag });
        Outcome outcome = Run(1);
        // The WinINet code for an error the server explained in its own words, which is why the
        // reply is part of the text.
        EXPECT_EQ(outcome.code, DWORD(ERROR_INTERNET_EXTENDED_ERROR));
        EXPECT_EQ(outcome.error, row.text);
        EXPECT_EQ(outcome.reports.events.back(), "finished");
        // In the second row the data had been sent before the refusal. A file counts only after
        // the server's final reply.
        EXPECT_EQ(IndexedRemotePaths().count("/site/z.bin"), 0u);
        // Covers a.htm too: if it went through before z.bin was refused, it must be in the index
        // despite the failure.
        ExpectIndexIsWhatTheServerTook();
    }
}

TEST_F(UploadWorker, TheModeFallsBackOnceAndIsRemembered)
{
    PyFtpServer& server = Serve({ "--refuse-active" });
    Site("a.htm", "a");
    Outcome first = Run(1);
    EXPECT_EQ(first.code, 0u) << first.error;
    EXPECT_EQ(ReadSettingString(SettingsFile().c_str(), "DefaultConnectionMode", ""), "Passive");
    // Active was tried first and refused; the upload then went through in the other mode without
    // being reported as a failure.
    EXPECT_FALSE(server.Commands("EPRT").empty());
    server.ClearLog();
    Outcome second = Run(1);
    EXPECT_EQ(second.code, 0u) << second.error;
    // The remembered mode is used from the start. Neither form of the active command is sent, so
    // no time goes into a mode known to fail.
    EXPECT_TRUE(server.Commands("EPRT").empty());
    EXPECT_TRUE(server.Commands("PORT").empty());
    ExpectIndexIsWhatTheServerTook();

    // Neither mode: the data connection message.
    Serve({ "--refuse-active", "--refuse-passive" });
    Outcome neither = Run(1);
    EXPECT_EQ(neither.code, 1u);
    EXPECT_EQ(neither.error, "Failed to receive data through the connection to the FTP server.");
}

TEST_F(UploadWorker, FailuresBeforeAnyTransferTouchNothing)
{
    PyFtpServer& server = Serve();
    Site("a.htm", "a");
    Site("b.htm", "b");
    ASSERT_EQ(Run(1).code, 0u);
    // Kept to damage the file on purpose, to restore it and to compare with it later.
    std::string index = ScratchFolder::Read(m_site + "/index.ulm");

    // A damaged index: its message, then nothing deleted or sent.
    ScratchFolder::Write(m_site + "/index.ulm", index + "\\c.htm");
    // With a sound index this would bring up a question, and the prepared Yes to All would delete
    // the file on the server. That neither happens shows that the run stops at the index.
    fs::remove(m_site + "/a.htm");
    server.ClearLog();
    {
        Boxes boxes;
        Reports yes_to_all;
        yes_to_all.answers = { 1 };
        Outcome damaged = Run(0, yes_to_all);
        EXPECT_EQ(damaged.code, CUploadProgressDlg::kIndexFailed);
        EXPECT_TRUE(damaged.reports.questions.empty());
        EXPECT_TRUE(server.Commands("DELE").empty());
        EXPECT_TRUE(server.Commands("STOR").empty());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].find("appears to be corrupt"), std::string::npos);
        EXPECT_EQ(ScratchFolder::Read(m_site + "/index.ulm"), index + "\\c.htm");
    }

    // A destination without "/": the folder message with its own code.
    ScratchFolder::Write(m_site + "/index.ulm", index);
    Site("sub/c.htm", "c");
    // The text names the folder as it was given, and the index keeps its old contents although a
    // full upload was asked for.
    Outcome relative = Run(1, {}, "site");
    EXPECT_EQ(relative.code, CUploadProgressDlg::kBadRemoteFolder);
    EXPECT_EQ(relative.error, "Failed to create/select remote directory:\nsite");
    EXPECT_EQ(ScratchFolder::Read(m_site + "/index.ulm"), index);

    // An index that cannot be written: its box, a failure, the old index.
    Site("d.htm", "d");
    lintavo::win32::InjectFileFault((m_site + "/index.ulm").c_str(), lintavo::win32::FileOperation::Rename, 1, EIO);
    {
        Boxes boxes;
        Outcome unwritten = Run(0);
        // Failing to record the upload is a failure of the run, with a code different from that of
        // an index that could not be read.
        EXPECT_EQ(unwritten.code, CUploadProgressDlg::kIndexNotWritten);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].find("Failure to write the file"), std::string::npos);
        EXPECT_EQ(ScratchFolder::Read(m_site + "/index.ulm"), index);
    }
}

TEST_F(UploadWorker, CancelDuringATransferKeepsWhatWasCompleted)
{
    Serve({ "--throttle=200000" });
    Site("a.htm", "a");
    Site("b.htm", "b");
    // The size and the throttle keep this transfer going long enough for the cancel to arrive in
    // the middle of it.
    Site("slow/big.bin", std::string(4 * 1024 * 1024, 'x'));
    Reports reports;
    reports.cancel_on = "big.bin";
    reports.cancel_after = 200000;
    Outcome outcome = Run(1, reports);
    // Without this the test could pass on an upload that was never cancelled.
    EXPECT_TRUE(outcome.reports.cancel_posted);
    EXPECT_NE(outcome.code, 0u);
    // Run empties the queue after the stop, so a late finished message would have been counted.
    EXPECT_EQ(std::count(outcome.reports.events.begin(), outcome.reports.events.end(), "finished"), 0);
    EXPECT_EQ(IndexedRemotePaths().count("/site/slow/big.bin"), 0u);
    // Whatever was complete before the cancel is in the index, so the next update need not send it
    // again.
    ExpectIndexIsWhatTheServerTook();
}

} // namespace
