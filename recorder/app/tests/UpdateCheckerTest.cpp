// The update check against Python's http.server on 127.0.0.1: what goes
// out, when a check is due, and what each reply does.
#include "recorder/app/UpdateChecker.h"

#include "WebAccessHarness.h"
#include "testing/HttpServer.h"

#include <afxwin.h>
#include <win32/registry.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Reply = PyHttpServer::Reply;

// Section of the program's profile where the tests set LastCheck and CheckInterval. MachineKey()
// ends in the same word, but there it is part of the machine's own key.
constexpr const char* kSection = "AutoUpdate";

// The program's profile under a key of this run's own.
class CheckerApp : public CWinApp {
public:
    CheckerApp()
        : CWinApp("Lintavo 5.0")
    {
        // The process id keeps two runs at once from sharing a key. MachineKey() builds on the
        // same name, so the key has to be set before SetServer() runs.
        SetRegistryKey(("QuorvaneTest" + std::to_string(getpid())).c_str());
    }
};

// The local time of a day at noon.
time_t Noon(int year, int month, int day)
{
    // tm counts years from 1900 and months from 0, so 27 December 2026 is stored as 126, 11, 27.
    // With tm_isdst at -1, mktime works out daylight saving itself, and noon stays on the same
    // date even if the hour shifts.
    tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return mktime(&local);
}

time_t g_now = 0;
time_t FakeClock(time_t* out)
{
    // Keeps the contract of time(): the result is returned, and also stored when the pointer is
    // not null.
    if (out)
        *out = g_now;
    return g_now;
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The day the tests run on unless they move g_now. Replies relies on it when it expects
        // "2026 12 27".
        g_now = Noon(2026, 12, 27);
        update_check::SetClock(&FakeClock);
    }
    void TearDown() override
    {
        // Ends a check still under way while the clock and the fixture's members exist. It must
        // also succeed when no check is left, as after most tests.
        EXPECT_TRUE(EndUpdateCheck());
        update_check::SetClock(nullptr);
    }
    // A server answering these replies in turn, named as the machine's
    // update server.
    void Serve(const std::vector<Reply>& replies)
    {
        server = std::make_unique<PyHttpServer>(folder.path(), replies);
        ASSERT_TRUE(server->ok());
        SetServer(server->base());
    }
    void SetServer(const std::string& base)
    {
        // WriteHive turns a pair with an empty right side into a "[key]" line, so the key has to
        // come first and Server falls under it. An empty base would be written as a key instead of
        // a value.
        config.WriteHive("machine.reg", { { MachineKey(), "" }, { "Server", base } });
    }
    std::string MachineKey() const
    {
        return std::string("Software\\") + app.m_pszRegistryKey + "\\Lintavo 5.0\\AutoUpdate";
    }
    // Starts a check and waits for it to end.
    void Check()
    {
        StartUpdateCheck("Lintavo 5.0", 54);
        // Must hold as well when no check was started, since DueDays comes through here for the
        // rows that are not due.
        ASSERT_TRUE(update_check::WaitForWorker(20000));
    }
    // The default tells a value that is not stored from one that is stored empty.
    std::string LastCheck() { return std::string(app.GetProfileString(kSection, "LastCheck", "<none>")); }

    // The order of the members matters. config points LINTAVO_CONFIG_DIR at the scratch folder
    // before app is built, and is destroyed last. server is destroyed first, before the folder it
    // was given.
    web_harness::ConfigFolder config;
    ScratchFolder folder { "update" };
    CheckerApp app;
    web_harness::Launches launches;
    std::unique_ptr<PyHttpServer> server;
};

TEST_F(UpdateCheck, RequestGoesOutAsAsked)
{
    // The settings folder is new for each test and holds no LastCheck, so the check is due at
    // once.
    Serve({ { 200, { "OK" } } });
    Check();
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "POST /update/updatecheck.asp HTTP/1.0");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Connection"), "Keep-Alive");
    EXPECT_EQ(requests[0].Header("User-Agent"), "AutoUpdate");
    // Language is 0 because no such setting is stored. The blank in the program's name goes out as
    // it is.
    EXPECT_EQ(requests[0].body, "ProgName=Lintavo 5.0&Build=54&Language=0");
}

TEST_F(UpdateCheck, LanguageFieldCannotForgeFields)
{
    struct Row {
        const char* setting;
        const char* sent;
    };
    // Letters, digits, hyphen and underscore pass; other characters, an empty setting or 17
    // characters send 0. Passed on unchanged, the first row would put a second Build field into
    // the body.
    const Row rows[] = {
        { "0&Build=99", "0" },        { "Deutsch", "Deutsch" },
        { "pt-BR_2", "pt-BR_2" },     { "a=b", "0" },
        { "with blank", "0" },        { "", "0" },
        { "abcdefghijklmnopq", "0" }, // 17 characters
    };
    std::vector<Reply> replies(std::size(rows), Reply { 200, { "OK" } });
    Serve(replies);
    for (const Row& row : rows) {
        app.WriteProfileString("Options", "Language", row.setting);
        // A null value deletes the entry. The row before was answered with OK and so stored
        // today's date, which would keep this row's check from being due.
        app.WriteProfileString(kSection, "LastCheck", nullptr);
        Check();
    }
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(requests[i].body, std::string("ProgName=Lintavo 5.0&Build=54&Language=") + rows[i].sent)
            << rows[i].setting;
}

TEST_F(UpdateCheck, DueDays)
{
    struct Row {
        const char* name;
        const char* lastCheck; // null: none stored
        // -100 stands apart from -1, which is a real setting with a row of its own.
        int interval;          // -100: none stored
        time_t now;
        bool due;
    };
    // From the 20th to the 26th is 6 days, short of 7; the 27th makes 7. An interval of 0 turns
    // the check off even with no date stored, while -1 is due on the very day of the last check.
    // Rolled over into March, 31 February would be 3 March, one day before that row's now and not
    // due; the row is due because such a date counts as missing.
    const Row rows[] = {
        { "no LastCheck", nullptr, -100, Noon(2026, 12, 27), true },
        { "6 days of 7", "2026 12 20", 7, Noon(2026, 12, 26), false },
        { "7 days of 7", "2026 12 20", 7, Noon(2026, 12, 27), true },
        { "no interval: 7 days", "2026 12 20", -100, Noon(2026, 12, 26), false },
        { "interval 0", nullptr, 0, Noon(2026, 12, 27), false },
        { "a negative interval", "2026 12 27", -1, Noon(2026, 12, 27), true },
        { "the clock set back", "2026 12 27", 7, Noon(2026, 12, 1), false },
        { "garbage counts as missing", "next week", 7, Noon(2026, 12, 27), true },
        { "two numbers", "2026 12", 7, Noon(2026, 12, 27), true },
        { "no such day", "2026 2 31", 7, Noon(2026, 3, 4), true },
        { "no such month", "2026 13 1", 7, Noon(2026, 12, 27), true },
    };
    std::vector<Reply> replies(std::size(rows), Reply { 200, { "OK" } });
    Serve(replies);
    size_t expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Asks the rule directly, with 1980 1 1 and 7 standing in for values not stored. The steps
        // below put the same case through the profile, where those values are really absent and
        // the checker has to supply its own defaults.
        EXPECT_EQ(update_check::IsDue(row.lastCheck ? row.lastCheck : "1980 1 1",
                                      row.interval == -100 ? 7 : row.interval, row.now),
                  row.due);
        app.WriteProfileString(kSection, "LastCheck", row.lastCheck);
        if (row.interval == -100)
            app.WriteProfileString(kSection, "CheckInterval", nullptr);
        else
            app.WriteProfileInt(kSection, "CheckInterval", row.interval);
        g_now = row.now;
        Check();
        // A due row adds 1 and any other adds 0, so the total after the first three rows is 1, 1,
        // 2. A request sent on a day that is not due shows up at once.
        expected += row.due;
        EXPECT_EQ(server->Requests().size(), expected);
        EXPECT_EQ(LastCheck(), row.due ? update_check::DateText(row.now) : (row.lastCheck ? row.lastCheck : "<none>"));
    }
    EXPECT_EQ(update_check::DateText(Noon(2026, 12, 27)), "2026 12 27");
}

TEST_F(UpdateCheck, Replies)
{
    // The file that the shell command among the replies would create if anything ran it.
    const std::string marker = folder / "marker";
    struct Row {
        const char* name;
        Reply reply;
        bool upToDate;
        bool opens;
    };
    // The server puts its own address in place of {BASE}. A reply in pieces has to be joined
    // before it is judged: "{BASE}/ne" alone would already pass for an address. The long address
    // is 17 + 2983 = 3000 characters. In the last two rows the status decides, although the body
    // alone would have counted.
    const Row rows[] = {
        { "OK", { 200, { "You are up to date: OK" } }, true, false },
        { "OK in two pieces", { 200, { "O", "K" }, 0.3 }, true, false },
        { "OK with a line end", { 200, { "OK\r\n" } }, true, false },
        { "a page", { 200, { "{BASE}/news" } }, false, true },
        { "a page in two pieces", { 200, { "{BASE}/ne", "ws" }, 0.3 }, false, true },
        { "empty", { 200, {} }, false, false },
        { "ok in small letters", { 200, { "ok" } }, false, false },
        { "an HTML page", { 200, { "<html><body>Sign in to the network</body></html>" } }, false, false },
        { "a shell command", { 200, { "\"/bin/sh\" -c \"touch " + marker + "\"" } }, false, false },
        { "a file address", { 200, { "file:///etc/passwd" } }, false, false },
        { "a script address", { 200, { "javascript:alert(1)" } }, false, false },
        { "two lines", { 200, { "http://127.0.0.1/a\nhttp://127.0.0.1/b" } }, false, false },
        { "an address with a blank", { 200, { "http://127.0.0.1/a b" } }, false, false },
        { "an address with a user", { 200, { "http://user@127.0.0.1/" } }, false, false },
        { "3,000 bytes", { 200, { "http://127.0.0.1/" + std::string(2983, 'a') } }, false, false },
        { "more than 4 KB ending in OK", { 200, { std::string(5000, ' ') + "OK" } }, false, false },
        { "404", { 404, { "OK" } }, false, false },
        { "500", { 500, { "http://127.0.0.1/" } }, false, false },
    };
    std::vector<Reply> replies;
    for (const Row& row : rows)
        replies.push_back(row.reply);
    Serve(replies);
    size_t row_index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 360 days before the fixture's day, so each row is due, and different from today's date,
        // so a rewritten value can be told from an untouched one.
        app.WriteProfileString(kSection, "LastCheck", "2026 1 1");
        launches.clear();
        Check();
        // Shows that the request really went out, so an unchanged LastCheck below is the work of
        // the reply and not of a check that was skipped.
        EXPECT_EQ(server->Requests().size(), ++row_index);
        // Only an OK moves the date. Opening a page leaves it, so the next start asks again.
        EXPECT_EQ(LastCheck(), row.upToDate ? "2026 12 27" : "2026 1 1");
        const auto started = launches.started();
        if (row.opens) {
            // The address is one argument of its own, with no shell in between.
            const std::vector<std::string> browser { "/usr/bin/xdg-open", server->base() + "/news" };
            EXPECT_EQ(started, std::vector<std::vector<std::string>> { browser });
        } else {
            EXPECT_TRUE(started.empty());
        }
        struct stat info;
        EXPECT_NE(stat(marker.c_str(), &info), 0);
    }
}

TEST_F(UpdateCheck, ServerSetting)
{
    struct Row {
        const char* address;
        bool accepted;
        const char* host;
        int port;
        bool secure;
        const char* path;
    };
    // Without a port, https gets 443 and http gets 80. A slash at the end of the path is dropped,
    // and so are the brackets around ::1. Plain http is taken for this machine only, and
    // 127.example.org shows that a host name merely starting with 127 does not count as such.
    // Refused rows leave the remaining members empty.
    const Row rows[] = {
        { "https://www.quorvane.com", true, "www.quorvane.com", 443, true, "" },
        { "https://update.example.org:8443/base/", true, "update.example.org", 8443, true, "/base" },
        { "HTTP://127.0.0.1:8080", true, "127.0.0.1", 8080, false, "" },
        { "http://localhost/x", true, "localhost", 80, false, "/x" },
        { "http://[::1]:81", true, "::1", 81, false, "" },
        { "http://127.1.2.3:8080", true, "127.1.2.3", 8080, false, "" },
        { "http://www.quorvane.com", false }, // plain http to anyone else
        { "http://127.0.0.1.example.org", false },
        { "http://127.example.org", false },
        { "http://[::2]", false },
        { "ftp://127.0.0.1", false },
        { "https://user@host", false },
        { "https://host:0", false },
        { "https://host:99999", false },
        { "https://host/a?b", false },
        { "https://", false },
        { "https://host name", false },
    };
    for (const Row& row : rows) {
        update_check::Server server;
        ASSERT_EQ(update_check::ParseServer(row.address, server), row.accepted) << row.address;
        if (!row.accepted)
            continue;
        EXPECT_EQ(server.host, row.host) << row.address;
        EXPECT_EQ(server.port, row.port) << row.address;
        EXPECT_EQ(server.secure, row.secure) << row.address;
        EXPECT_EQ(server.path, row.path) << row.address;
    }
    // A plain address to another host starts no check at all.
    SetServer("http://192.0.2.1:80");
    // No LastCheck is stored, so the check would be due; only the server's address holds it back.
    // A wait of 0 then succeeds because no worker is running.
    StartUpdateCheck("Lintavo 5.0", 54);
    EXPECT_TRUE(update_check::WaitForWorker(0));
}

TEST_F(UpdateCheck, QueryHttpInfoAllocatesWhatTheReplyHolds)
{
    Serve({ { 404, { "missing" } } });
    HINTERNET session = InternetOpenA("AutoUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection
        = InternetConnectA(session, "127.0.0.1", INTERNET_PORT(server->port()), "", "", INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    // Nothing to ask before the request went.
    EXPECT_EQ(QueryHttpInfo(request, HTTP_QUERY_STATUS_CODE), nullptr);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    struct Row {
        DWORD level;
        const char* text; // null: none
    };
    const Row rows[] = {
        { HTTP_QUERY_STATUS_CODE, "404" },
        { HTTP_QUERY_CONTENT_TYPE, "text/plain" },
        { HTTP_QUERY_LOCATION, nullptr }, // a header the reply lacks
    };
    for (const Row& row : rows) {
        // The text is an array that the caller owns and frees with delete[], which accepts the
        // null of a missing header too.
        char* text = QueryHttpInfo(request, row.level);
        if (row.text)
            EXPECT_STREQ(text, row.text) << row.level;
        else
            EXPECT_EQ(text, nullptr) << row.level;
        delete[] text;
    }
    // In WinINet, closing the session also closes the connection and the request opened under it.
    InternetCloseHandle(session);
}

TEST_F(UpdateCheck, SilentServerDoesNotHoldTheExit)
{
    Serve({ { .silent = true } });
    app.WriteProfileString(kSection, "LastCheck", "2026 1 1");
    // Started directly, because Check() would wait for a worker that gets no answer.
    StartUpdateCheck("Lintavo 5.0", 54);
    // The worker waits for the reply ...
    for (int i = 0; i < 1000 && server->Requests().empty(); ++i)
        usleep(10000);
    ASSERT_EQ(server->Requests().size(), 1u);
    // Shows the worker is still busy; otherwise ending it below would prove nothing.
    EXPECT_FALSE(update_check::WaitForWorker(0));
    // ... until the program ends: broken off within the bound.
    EXPECT_TRUE(EndUpdateCheck(5000));
    // A check broken off counts as not made: the old date stays and the next start is due again.
    EXPECT_EQ(LastCheck(), "2026 1 1");
    EXPECT_TRUE(launches.started().empty());
}

} // namespace
