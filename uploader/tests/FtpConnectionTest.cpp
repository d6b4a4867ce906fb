/*
 * Runs EnsureRemoteDirectory against a local FTP server over a scratch folder and reads from the
 * server's log which commands each call caused. The rows share one connection and one folder tree,
 * so their order matters: the second row finds the folder that the first one made. After the rows
 * come a level that the server cannot make and the texts built from the resulting error, which
 * need the failed call to come just before them.
 */
#include "uploader/FtpConnection.h"

#include "testing/FtpServer.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(RemoteFolders, MadeLevelByLevelFromTheDeepestThatExists)
{
    ScratchFolder scratch("remote");
    std::string root = scratch / "root";
    fs::create_directories(root + "/www");
    PyFtpServer server(root, scratch / "server.log");
    ASSERT_TRUE(server.ok());
    HINTERNET internet = InternetOpenA(kUploaderAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(internet, "127.0.0.1", INTERNET_PORT(server.port()), "user", "secret",
                                            INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE, 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(TestDataConnection(connection)) << "an empty listing counts";
    ASSERT_TRUE(FtpSetCurrentDirectoryA(connection, "/www"));

    struct {
        const char* name;
        const char* path;
        BOOL made;
        const char* path_after;
        std::vector<std::string> created;
    } rows[] = {
        { "one level under an existing folder", "/www/site", TRUE, "/www/site", { "MKD /www/site" } },
        { "already there", "/www/site", TRUE, "/www/site", {} },
        { "nothing there", "/a/b/c", TRUE, "/a/b/c", { "MKD /a", "MKD /a/b", "MKD /a/b/c" } },
        { "a trailing slash, refused without a call", "/www/x/", FALSE, "/www/x/", {} },
        { "not absolute, refused without a call", "www/x", FALSE, "www/x", {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The log keeps growing over the rows, so its length before the call marks where this
        // row's commands begin.
        size_t mark = server.Log().size();
        CString path = row.path;
        EXPECT_EQ(EnsureRemoteDirectory(connection, path), row.made);
        EXPECT_EQ(path, row.path_after);
        std::vector<std::string> created, commands;
        auto log = server.Log();
        for (size_t i = mark; i < log.size(); ++i) {
            commands.push_back(log[i]);
            if (log[i].rfind("CMD MKD", 0) == 0)
                created.push_back(log[i].substr(4));
        }
        EXPECT_EQ(created, row.created);
        // A refused path must cause no traffic at all, not merely no MKD.
        if (!row.made) {
            EXPECT_TRUE(commands.empty());
        }
    }
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));
    char current[MAX_PATH];
    // In and out: the buffer's size going in, the length of the path coming back.
    DWORD length = sizeof current;
    ASSERT_TRUE(FtpGetCurrentDirectoryA(connection, current, &length));
    EXPECT_STREQ(current, "/www") << "the current folder is kept";

    // A level the server refuses: the path names it.
    ScratchFolder::Write(root + "/file", "");
    // "/file" is a plain file, so it can neither be entered nor made as a folder, and the walk
    // stops there before "sub".
    CString blocked = "/file/sub";
    EXPECT_FALSE(EnsureRemoteDirectory(connection, blocked));
    EXPECT_EQ(blocked, "/file") << "the deepest folder that exists is /, and /file cannot be made";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_EXTENDED_ERROR));
    CString text = "Failed";
    AppendServerResponse(text);
    // The first 66 characters end with the first digit of the reply code. The rest is the server's
    // own wording and is not compared.
    EXPECT_EQ(text.Left(66), "Failed\n\nThe ftp server returned the following error information:\n5");
    EXPECT_EQ(InternetErrorText(ERROR_INTERNET_TIMEOUT), "The operation timed out.\r\n");
    EXPECT_EQ(InternetErrorText(ERROR_INTERNET_EXTENDED_ERROR), "The server returned extended information.\r\n");
    InternetCloseHandle(internet);
}

} // namespace
