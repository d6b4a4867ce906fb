#include <windows.h>
#include <wininet.h>

#include "testing/FtpServer.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace {

std::string LastResponse()
{
    char text[1000];
    DWORD length = sizeof text;
    DWORD code = 0;
    if (!InternetGetLastResponseInfoA(&code, text, &length))
        return "<none>";
    return std::string(text, length);
}

// A root handle and a connection to a server on 127.0.0.1.
class Session {
public:
    // A refused connect is only recorded here, not reported as a test failure, because some tests
    // expect it. A test that needs the connection checks connection() first.
    Session(int port, DWORD mode, const char* user = "user", const char* password = "secret")
    {
        m_root = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        EXPECT_NE(m_root, nullptr);
        m_connection
            = InternetConnectA(m_root, "127.0.0.1", INTERNET_PORT(port), user, password, INTERNET_SERVICE_FTP, mode, 0);
        // Read straight after the connect, before another call can change it. LogsInOrSaysWhyNot
        // expects 0 here after a successful login too.
        m_error = GetLastError();
    }
    ~Session()
    {
        // The connection is null after a refused login. The results of both closes are ignored,
        // since a test may already have closed the root and with it the connection.
        if (m_connection)
            InternetCloseHandle(m_connection);
        InternetCloseHandle(m_root);
    }
    HINTERNET root() const { return m_root; }
    HINTERNET connection() const { return m_connection; }
    DWORD error() const { return m_error; }

    // The names of a listing, folders with a trailing '/'; ERROR_NO_MORE_FILES gives none.
    std::set<std::string> List(const char* pattern = "*") const
    {
        // A set, because servers may list in different orders; comparisons then depend on the
        // names alone.
        std::set<std::string> names;
        WIN32_FIND_DATAA data;
        // The first entry arrives with the handle and the others from InternetFindNextFileA, hence
        // the do loop below. The flags ask for a fresh listing, since the tests change a folder
        // and list it again at once.
        HINTERNET find
            = FtpFindFirstFileA(m_connection, pattern, &data, INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE, 1);
        if (!find) {
            // An empty result is a null handle with ERROR_NO_MORE_FILES. With another error the
            // set returned is empty as well, so this check is what tells a failed listing from an
            // empty folder.
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES)) << LastResponse();
            return names;
        }
        do
            names.insert(std::string(data.cFileName) + ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
        while (InternetFindNextFileA(find, &data));
        // The loop also ends when fetching an entry fails; only this error means that the listing
        // was complete. It is read before the close below can replace it.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        // An FTP connection allows one open find at a time, so without this close the next listing
        // on it would fail.
        EXPECT_TRUE(InternetCloseHandle(find));
        return names;
    }
    std::string CurrentDirectory() const
    {
        char path[MAX_PATH];
        // Goes in as the buffer's size and has to come back without the terminator. Counting the
        // '\0' would make the string for "/" two characters long, and the comparisons would fail.
        DWORD length = sizeof path;
        if (!FtpGetCurrentDirectoryA(m_connection, path, &length))
            return "<failed " + std::to_string(GetLastError()) + ">";
        return std::string(path, length);
    }

private:
    HINTERNET m_root { nullptr };
    HINTERNET m_connection { nullptr };
    DWORD m_error { 0 };
};

// Sends `data` in writes of 10240 bytes; the error of the first failing
// call, or of closing the file, else 0.
DWORD Upload(HINTERNET connection, const char* path, const std::string& data)
{
    // While this handle is open the connection is busy with the transfer. It is therefore closed
    // on each path that got past the open, before the caller uses the connection again.
    HINTERNET file = FtpOpenFileA(connection, path, GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1);
    if (!file)
        return GetLastError();
    DWORD failure = 0;
    // For 25000 bytes the writes are 10240, 10240 and 4520. Empty data skips the loop, so the file
    // is just opened and closed. The first failure ends the loop.
    for (size_t at = 0; at < data.size() && !failure; at += 10240) {
        DWORD chunk = DWORD(std::min<size_t>(10240, data.size() - at));
        DWORD written = 0;
        if (!InternetWriteFile(file, data.data() + at, chunk, &written) || written != chunk)
            failure = GetLastError();
    }
    // Closing ends the data, and the server's final reply comes only after that, so a refusal at
    // that point shows up here and not in a write. An earlier failure is kept, because the close
    // may fail merely as its consequence.
    if (!InternetCloseHandle(file) && !failure)
        failure = GetLastError();
    return failure;
}

// Makes the same bytes for the same size on each call, so a test can rebuild what it sent instead
// of keeping it. The data looks random, which makes a lost, doubled or swapped block visible in a
// comparison.
std::string Pattern(size_t size)
{
    std::string data(size, '\0');
    uint32_t state = 12345;
    for (char& c : data) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // platform.
        state = state * 1103515245u + 12345u;
        // Keeps bits 23 to 30. The low bits of such a generator repeat after short periods; bit 0
        // merely alternates.
        c = char(state >> 23);
    }
    return data;
}

struct Mode {
    const char* name;
    DWORD flag;
};
// VsftpdListsWithList relies on this order: it expects active.bin in the listing of the passive
// pass.
const Mode kModes[] = { { "active", 0 }, { "passive", INTERNET_FLAG_PASSIVE } };

// Members are destroyed in reverse order, so the server goes before the scratch folder that holds
// its files and log. The order also matters at the start, since m_root is built from m_scratch.
class FtpClient : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_root); }
    PyFtpServer& Start(PyFtpOptions options = {})
    {
        // The new server is constructed before the assignment destroys the old one. A test that
        // starts several in turn has to reset m_server first, or two would share the folder and
        // the log for a moment.
        m_server = std::make_unique<PyFtpServer>(m_root, m_scratch / "server.log", options);
        EXPECT_TRUE(m_server->ok()) << "the FTP server did not start";
        return *m_server;
    }

    ScratchFolder m_scratch { "ftp" };
    std::string m_root { m_scratch / "root" };
    std::unique_ptr<PyFtpServer> m_server;
};

TEST_F(FtpClient, LogsInOrSaysWhyNot)
{
    PyFtpServer& server = Start();
    // A row with error 0 must yield a connection, and the others must yield none. The last row has
    // to be refused by the client itself: sent as it stands, the password would end at the line
    // break and "DELE x" would follow as a command of its own.
    struct {
        const char* name;
        int port;
        const char* user;
        const char* password;
        DWORD error;
    } rows[] = {
        { "accepted", server.port(), "user", "secret", 0 },
        { "wrong password (530)", server.port(), "user", "wrong", ERROR_INTERNET_LOGIN_FAILURE },
        { "unknown user (530)", server.port(), "nobody", "secret", ERROR_INTERNET_LOGIN_FAILURE },
        { "nothing listening", VsftpServer::FreePort(), "user", "secret", ERROR_INTERNET_CANNOT_CONNECT },
        { "a line end in the password", server.port(), "user", "secret\r\nDELE x", ERROR_INVALID_PARAMETER },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Session session(row.port, INTERNET_FLAG_PASSIVE, row.user, row.password);
        EXPECT_EQ(session.connection() != nullptr, row.error == 0);
        EXPECT_EQ(session.error(), row.error);
    }
    // Only the second row uses the password "wrong", so one hit in the log is enough to show that
    // it was written there.
    for (const std::string& line : server.Log())
        EXPECT_EQ(line.find("wrong"), std::string::npos) << "the password reached the log: " << line;
}

TEST_F(FtpClient, FoldersListingsAndFilesInBothModes)
{
    PyFtpServer& server = Start();
    // Both passes share one server and one root, so each works in a folder named after its mode.
    // Otherwise the first FtpCreateDirectoryA of the second pass would find the folder already
    // there.
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Session session(server.port(), mode.flag);
        ASSERT_NE(session.connection(), nullptr) << session.error();
        EXPECT_EQ(session.CurrentDirectory(), "/");
        std::string folder = std::string("/") + mode.name;
        EXPECT_TRUE(FtpCreateDirectoryA(session.connection(), folder.c_str()));
        EXPECT_FALSE(FtpCreateDirectoryA(session.connection(), folder.c_str()));
        // This error means that the server answered with a refusal; the reply itself has to be
        // fetched separately, as the next line does.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_EXTENDED_ERROR));
        EXPECT_EQ(LastResponse().substr(0, 4), "550 ");
        EXPECT_TRUE(FtpSetCurrentDirectoryA(session.connection(), folder.c_str()));
        EXPECT_EQ(session.CurrentDirectory(), folder);
        EXPECT_EQ(session.List(), std::set<std::string>()) << "an empty folder";
        EXPECT_FALSE(FtpSetCurrentDirectoryA(session.connection(), "/missing"));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_EXTENDED_ERROR));
        // The refused change must leave the connection where it was, since the relative names
        // below depend on it.
        EXPECT_EQ(session.CurrentDirectory(), folder);

        EXPECT_EQ(Upload(session.connection(), "a file.htm", "hello"), 0u) << LastResponse();
        EXPECT_TRUE(FtpCreateDirectoryA(session.connection(), "sub"));
        EXPECT_EQ(session.List(), (std::set<std::string> { "a file.htm", "sub/" }));
        EXPECT_EQ(session.List("*.htm"), (std::set<std::string> { "a file.htm" }));
        // Reads the file from the served folder on disk, so a mistake made alike in upload and
        // listing cannot hide. The folder string starts with '/', which gives for example root +
        // "/active" + "/a file.htm".
        EXPECT_EQ(ScratchFolder::Read(m_root + folder + "/a file.htm"), "hello");
        EXPECT_TRUE(FtpDeleteFileA(session.connection(), "a file.htm"));
        EXPECT_FALSE(FtpDeleteFileA(session.connection(), "a file.htm"));
        EXPECT_EQ(session.List(), (std::set<std::string> { "sub/" }));

        // Each connection has its own current folder.
        Session other(server.port(), mode.flag);
        // The first session is still open in its folder here, so a current folder shared between
        // connections would show in one of these two checks.
        EXPECT_EQ(other.CurrentDirectory(), "/");
        EXPECT_EQ(session.CurrentDirectory(), folder);
    }
    // These four look at the log of both passes together. MLSD has to replace LIST wherever the
    // server offers it; EPRT comes from the active pass and EPSV from the passive one, even though
    // the address is IPv4.
    EXPECT_FALSE(server.Commands("MLSD").empty()) << "pyftpdlib offers MLST";
    EXPECT_TRUE(server.Commands("LIST").empty());
    EXPECT_FALSE(server.Commands("EPRT").empty());
    EXPECT_FALSE(server.Commands("EPSV").empty());
}

TEST_F(FtpClient, FiveMegabytesArriveByteForByte)
{
    PyFtpServer& server = Start();
    // 5242897 bytes are 512 full writes of 10240 and a last one of 17, so a short final write is
    // covered too.
    std::string data = Pattern(5 * 1024 * 1024 + 17);
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Session session(server.port(), mode.flag);
        std::string name = std::string(mode.name) + ".bin";
        ASSERT_EQ(Upload(session.connection(), name.c_str(), data), 0u) << LastResponse();
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both five-megabyte strings on
        // a mismatch.
        EXPECT_TRUE(ScratchFolder::Read(m_root + "/" + name) == data);
        WIN32_FIND_DATAA found;
        HINTERNET find = FtpFindFirstFileA(session.connection(), name.c_str(), &found, 0, 0);
        ASSERT_NE(find, nullptr);
        // The low half is enough, as the size is far below 4 GB.
        EXPECT_EQ(found.nFileSizeLow, DWORD(data.size()));
        InternetCloseHandle(find);
    }
    // One per session: each uploads once, and the listing that follows must not send the command
    // again.
    EXPECT_EQ(server.Commands("TYPE I").size(), 2u);
}

TEST_F(FtpClient, VsftpdListsWithList)
{
    std::filesystem::create_directories(m_root + "/upload/folder");
    // The anonymous user writes as vsftpd's own user, which must be let in.
    std::filesystem::permissions(m_root + "/upload", std::filesystem::perms::all);
    ScratchFolder::Write(m_root + "/upload/page one.htm", "x");
    std::string config = m_scratch / "vsftpd";
    std::filesystem::create_directories(config);
    // A local object, so it is destroyed at the end of the test body, before the fixture removes
    // the folders it serves.
    VsftpServer server(m_root, config);
    ASSERT_TRUE(server.ok()) << "vsftpd did not start";
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Session session(server.port(), mode.flag, "anonymous", "");
        ASSERT_NE(session.connection(), nullptr) << session.error() << " " << LastResponse();
        EXPECT_TRUE(FtpSetCurrentDirectoryA(session.connection(), "/upload"));
        std::string name = std::string(mode.name) + ".bin";
        EXPECT_EQ(Upload(session.connection(), name.c_str(), Pattern(100000)), 0u) << LastResponse();
        // In the active pass `name` is active.bin itself and the set drops the duplicate, leaving
        // three entries. In the passive pass both uploads are there, four in all.
        EXPECT_EQ(session.List(), (std::set<std::string> { "folder/", "page one.htm", "active.bin", name }));
        EXPECT_EQ(session.List("page*"), (std::set<std::string> { "page one.htm" }));
        EXPECT_TRUE(FtpSetCurrentDirectoryA(session.connection(), "folder"));
        EXPECT_EQ(session.List(), std::set<std::string>());
    }
    // The upload was 9 writes of 10240 bytes and one of 7840; the file on disk must match a fresh
    // copy of the pattern.
    EXPECT_TRUE(ScratchFolder::Read(m_root + "/upload/passive.bin") == Pattern(100000));
}

TEST_F(FtpClient, RefusedModesAndTransfersFailWithTheReply)
{
    // Each row starts a server with one kind of refusal. A null reply means that the last response
    // is not compared, as for the broken data connection. With "--refuse-stor-final" the data is
    // sent first and the 552 comes at the end, so the error has to survive until Upload closes the
    // file.
    struct {
        const char* name;
        std::vector<std::string> flags;
        DWORD mode;
        DWORD error;
        const char* reply; // the start of the last response
    } rows[] = {
        { "PASV and EPSV refused",
          { "--refuse-passive" },
          INTERNET_FLAG_PASSIVE,
          ERROR_INTERNET_EXTENDED_ERROR,
          "502 Passive mode refused" },
        { "PORT and EPRT refused", { "--refuse-active" }, 0, ERROR_INTERNET_EXTENDED_ERROR, "502 Active mode refused" },
        { "STOR refused at the command",
          { "--refuse-stor=*.bin" },
          INTERNET_FLAG_PASSIVE,
          ERROR_INTERNET_EXTENDED_ERROR,
          "553 " },
        { "STOR refused at the final reply",
          { "--refuse-stor-final=*.bin" },
          INTERNET_FLAG_PASSIVE,
          ERROR_INTERNET_EXTENDED_ERROR,
          "552 " },
        { "data connection reset halfway",
          { "--drop-data=*.bin" },
          INTERNET_FLAG_PASSIVE,
          ERROR_INTERNET_CONNECTION_RESET,
          nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Stops the previous row's server before Start builds the next one on the same folder and
        // log.
        m_server.reset();
        PyFtpOptions options;
        options.flags = row.flags;
        PyFtpServer& server = Start(options);
        server.ClearLog();
        Session session(server.port(), row.mode);
        ASSERT_NE(session.connection(), nullptr);
        // Listings are tried only in the rows that refuse a mode, since the other rows hinder
        // uploads alone. This also keeps out the row whose reply is null, which strlen below could
        // not take.
        if (row.flags[0].find("stor") == std::string::npos && row.flags[0].find("drop") == std::string::npos) {
            EXPECT_EQ(FtpFindFirstFileA(session.connection(), "*", nullptr, 0, 0), nullptr);
            EXPECT_EQ(GetLastError(), row.error);
            EXPECT_EQ(LastResponse().substr(0, std::strlen(row.reply)), row.reply);
        }
        // More than the sockets' buffers hold, so that the client is still sending when the server resets.
        DWORD error = Upload(session.connection(), "file.bin", Pattern(24 * 1024 * 1024));
        // Whether the broken connection is seen as reset or as aborted depends on the moment the
        // client notices it, so either is accepted.
        if (row.error == ERROR_INTERNET_CONNECTION_RESET)
            EXPECT_TRUE(error == ERROR_INTERNET_CONNECTION_RESET || error == ERROR_INTERNET_CONNECTION_ABORTED)
                << error;
        else
            EXPECT_EQ(error, row.error);
        if (row.reply) {
            EXPECT_EQ(LastResponse().substr(0, std::strlen(row.reply)), row.reply);
        }
        EXPECT_TRUE(server.Received().empty());
        // The connection goes on after a refused file.
        if (row.error == ERROR_INTERNET_EXTENDED_ERROR && row.flags[0].find("stor") != std::string::npos) {
            // The name does not match "*.bin", so the server takes it. It works only if the client
            // has read the whole answer to the refused file; a leftover reply would be taken for
            // the answer to the next command.
            EXPECT_EQ(Upload(session.connection(), "other.htm", "fine"), 0u) << LastResponse();
        }
    }
}

TEST_F(FtpClient, ASilentServerTimesOut)
{
    PyFtpOptions options;
    options.flags = { "--silent" };
    PyFtpServer& server = Start(options);
    HINTERNET root = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    DWORD timeout = 300;
    // Set on the root before connecting, because the wait under test happens inside
    // InternetConnectA, when there is no connection handle to set it on yet.
    ASSERT_TRUE(InternetSetOptionA(root, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    DWORD read_back = 0, length = sizeof read_back;
    ASSERT_TRUE(InternetQueryOptionA(root, INTERNET_OPTION_RECEIVE_TIMEOUT, &read_back, &length));
    EXPECT_EQ(read_back, 300u);
    EXPECT_EQ(
        InternetConnectA(root, "127.0.0.1", INTERNET_PORT(server.port()), "user", "secret", INTERNET_SERVICE_FTP, 0, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_TIMEOUT));
    EXPECT_TRUE(InternetCloseHandle(root));
    // The handle is stale after the first close and must be recognised as such, not closed twice.
    EXPECT_FALSE(InternetCloseHandle(root));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(FtpClient, ClosingTheRootFromAnotherThreadBreaksOffATransfer)
{
    PyFtpOptions options;
    options.flags = { "--throttle=65536" };
    PyFtpServer& server = Start(options);
    Session session(server.port(), INTERNET_FLAG_PASSIVE);
    ASSERT_NE(session.connection(), nullptr);
    HINTERNET file = FtpOpenFileA(session.connection(), "slow.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1);
    ASSERT_NE(file, nullptr);
    // Read by the main thread while the writer runs, hence atomic. `error` and `ended` are plain,
    // because they are read only after join().
    std::atomic<bool> writing { true };
    DWORD error = 0;
    std::chrono::steady_clock::time_point ended;
    std::thread writer([&] {
        std::string chunk = Pattern(10240);
        DWORD written;
        // Has no end of its own: only a failing write stops it, and that is what closing the root
        // must bring about.
        while (InternetWriteFile(file, chunk.data(), DWORD(chunk.size()), &written))
            ;
        // The last error belongs to the thread, so it has to be fetched here in the writer; the
        // main thread would see its own.
        error = GetLastError();
        ended = std::chrono::steady_clock::now();
        writing = false;
    });
    // Once the socket's buffers are full the writer is blocked in the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A writer that had already failed would make the close below prove nothing.
    ASSERT_TRUE(writing);
    auto closed = std::chrono::steady_clock::now();
    EXPECT_TRUE(InternetCloseHandle(session.root()));
    writer.join();
    EXPECT_EQ(error, DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
    // The close has to wake the blocked call promptly instead of letting it wait for the slow
    // server.
    EXPECT_LT(ended - closed, std::chrono::seconds(1));
    // Closing a root closes the handles opened beneath it, so both the file and the connection
    // must be refused from now on.
    EXPECT_FALSE(InternetCloseHandle(file)) << "closed with its root";
    EXPECT_FALSE(FtpSetCurrentDirectoryA(session.connection(), "/"));
}

TEST(NetModule, AnswersToTheWindowsNameWithItsTexts)
{
    HMODULE module = GetModuleHandleA("wininet.dll");
    ASSERT_NE(module, nullptr);
    char text[256];
    DWORD length
        = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, module, ERROR_INTERNET_TIMEOUT, 0, text, sizeof text, nullptr);
    // The length leaves out the terminator but includes the line end that belongs to the message.
    EXPECT_EQ(std::string(text, length), "The operation timed out.\r\n");
    // This code belongs to the system's messages. Without FORMAT_MESSAGE_FROM_SYSTEM there is no
    // falling back to them, so the module's own table must come up empty.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, module, ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
}

} // namespace
