// The HTTP calls against Python's http.server on 127.0.0.1, with scripted
// replies.
#include <windows.h>
#include <wininet.h>

#include "testing/HttpServer.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// A root, a connection to the test server and the requests made on it.
class Http : public ::testing::Test {
protected:
    // The ASSERTs leave only this method, not the test that called it; TearDown copes with a root
    // that is still null. For HTTP the connect contacts nobody yet, so a dead server would show up
    // only when a request is sent.
    void Start(const std::vector<PyHttpServer::Reply>& replies)
    {
        server = std::make_unique<PyHttpServer>(folder.path(), replies);
        ASSERT_TRUE(server->ok());
        root = InternetOpenA("AutoUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        ASSERT_NE(root, nullptr);
        connection
            = InternetConnectA(root, "127.0.0.1", INTERNET_PORT(server->port()), "", "", INTERNET_SERVICE_HTTP, 0, 0);
        ASSERT_NE(connection, nullptr);
    }
    // Closing the root also closes the connection and the requests beneath it, so tests may leave
    // those open. A test that closes the root itself has to set it to null.
    void TearDown() override
    {
        if (root)
            InternetCloseHandle(root);
    }
    // Returns once the reply's headers are there; the body is still to be read from the handle.
    // The body string is needed only during the call. The caller may close the request or leave it
    // to TearDown.
    HINTERNET Post(const std::string& body, DWORD flags = INTERNET_FLAG_KEEP_CONNECTION)
    {
        HINTERNET request
            = HttpOpenRequestA(connection, "POST", "/update/check.asp", "HTTP/1.0", nullptr, nullptr, flags, 0);
        EXPECT_NE(request, nullptr);
        EXPECT_TRUE(HttpSendRequestA(request, nullptr, 0, const_cast<char*>(body.data()), DWORD(body.size())))
            << GetLastError();
        return request;
    }
    // Asks twice, as callers of this API do: first for the size, then for the text. A failure
    // comes back as "<code>", which lets a test compare an expected error like a value.
    static std::string Query(HINTERNET request, DWORD level)
    {
        DWORD length = 0;
        // A call without a buffer has to fail with ERROR_INSUFFICIENT_BUFFER and set the length.
        // Success would be as wrong as another error, so both leave here.
        if (HttpQueryInfoA(request, level, nullptr, &length, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return "<" + std::to_string(GetLastError()) + ">";
        std::string text(length, '\0');
        if (!HttpQueryInfoA(request, level, text.data(), &length, nullptr))
            return "<" + std::to_string(GetLastError()) + ">";
        // The first length counts the terminator and the second does not: for "200" they are 4 and
        // 3, so text[3] must be the '\0' that resize then cuts off.
        EXPECT_EQ(text[length], '\0');
        text.resize(length);
        return text;
    }
    static std::string ReadAll(HINTERNET request, DWORD chunk)
    {
        std::string all;
        std::string buffer(chunk, '\0');
        DWORD got = 0;
        // The end of the body is a successful read of 0 bytes. A failing read ends the loop as
        // well, and the shorter text then fails the caller's comparison.
        while (InternetReadFile(request, buffer.data(), chunk, &got) && got)
            all.append(buffer.data(), got);
        return all;
    }

    // Declared before the server and so destroyed after it, as the server is given this folder's
    // path.
    ScratchFolder folder;
    std::unique_ptr<PyHttpServer> server;
    HINTERNET root = nullptr;
    HINTERNET connection = nullptr;
};

TEST_F(Http, PostSendsExactlyWhatWasAsked)
{
    Start({ { 200, { "up to", " date OK" }, 0.3 } });
    HINTERNET request = HttpOpenRequestA(connection, "POST", "/update/check.asp", "HTTP/1.0", nullptr, nullptr,
                                         INTERNET_FLAG_KEEP_CONNECTION, 0);
    ASSERT_NE(request, nullptr);
    // A length of -1 means that the text ends at its terminator. One call may add several headers,
    // separated by line ends.
    ASSERT_TRUE(
        HttpAddRequestHeadersA(request, "Content-Type: text/plain\r\nX-Extra: 1", DWORD(-1), HTTP_ADDREQ_FLAG_ADD));
    // Replaces the value added just before; the server must later see this one only.
    ASSERT_TRUE(HttpAddRequestHeadersA(request, "Content-Type: application/x-www-form-urlencoded", DWORD(-1),
                                       HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
    // ADD_IF_NEW refuses a header that is already set and must leave the old value alone.
    EXPECT_FALSE(HttpAddRequestHeadersA(request, "X-Extra: 2", DWORD(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_ALREADY_EXISTS));
    ASSERT_TRUE(HttpAddRequestHeadersA(request, "X-Extra:", DWORD(-1), HTTP_ADDREQ_FLAG_REPLACE)); // removes
    // A blank, a control character and a byte above 127: the body has to go out byte for byte,
    // without being encoded to suit the Content-Type.
    std::string body = "A=a b&B=\x01\xff";
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, body.data(), DWORD(body.size()))) << GetLastError();

    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "POST /update/check.asp HTTP/1.0");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Connection"), "Keep-Alive");
    EXPECT_EQ(requests[0].Header("User-Agent"), "AutoUpdate");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    // An empty string here shows that the removal above worked.
    EXPECT_EQ(requests[0].Header("X-Extra"), "");
    EXPECT_EQ(requests[0].Header("Accept"), ""); // no accepted types were given
    EXPECT_EQ(requests[0].body, body);

    // The reply: the status asked for with no buffer first, then read.
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), "200");
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_TEXT), "OK");
    EXPECT_EQ(Query(request, HTTP_QUERY_VERSION), "HTTP/1.0");
    EXPECT_EQ(Query(request, HTTP_QUERY_CONTENT_TYPE), "text/plain");
    EXPECT_EQ(Query(request, HTTP_QUERY_LOCATION), "<" + std::to_string(ERROR_HTTP_HEADER_NOT_FOUND) + ">");
    const std::string raw = Query(request, HTTP_QUERY_RAW_HEADERS_CRLF);
    EXPECT_EQ(raw.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << raw;
    // The raw form keeps the empty line that ends the headers, hence two line ends in a row.
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");
    DWORD status = 0, size = sizeof status;
    // With the number flag the value is written as a DWORD instead of text, and the size has to be
    // that of a DWORD.
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
    EXPECT_EQ(status, 200u);
    // The buffer serves both ways: it brings the header's name and receives its value. Since the
    // value overwrites the name, it has to be large enough for either. The odd capitals check that
    // case does not matter.
    char custom[64] = "content-TYPE";
    size = sizeof custom;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_CUSTOM, custom, &size, nullptr));
    EXPECT_STREQ(custom, "text/plain");

    // The body in both pieces, however small the reads.
    DWORD available = 0;
    ASSERT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
    // 5 bytes of "up to" and 8 of " date OK". Asking must not consume them, as the read below
    // expects the whole text.
    EXPECT_EQ(available, 13u);
    EXPECT_EQ(ReadAll(request, 3), "up to date OK");
    EXPECT_TRUE(InternetCloseHandle(request));
}

// A status of 404 or 500 is still a successful send: Post itself checks that the call returns
// true, and the status has to be asked for. The replies are used in the order given, the second
// one with no body.
TEST_F(Http, ErrorStatusesAreReplies)
{
    Start({ { 404, { "missing" } }, { 500, {} } });
    for (const char* expected : { "404", "500" }) {
        HINTERNET request = Post("x");
        EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), expected);
        InternetCloseHandle(request);
    }
    EXPECT_EQ(server->Requests().size(), 2u);
}

TEST_F(Http, RefusedCalls)
{
    Start({ { 200, {} } });
    // A blank or a line end would change the request line.
    EXPECT_EQ(HttpOpenRequestA(connection, "POST", "/a b", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_URL));
    EXPECT_EQ(HttpOpenRequestA(connection, "POST", "/a\r\nX: y", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(HttpOpenRequestA(connection, "POST", "/", "HTTP/2", nullptr, nullptr, 0, 0), nullptr);
    // Only a host name belongs here; a path in it is refused before a request exists.
    EXPECT_EQ(InternetConnectA(root, "host/path", 80, "", "", INTERNET_SERVICE_HTTP, 0, 0), nullptr);

    // A null path and a null version are allowed and stand for defaults, unlike the bad values
    // above.
    HINTERNET request = HttpOpenRequestA(connection, "GET", nullptr, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    // No colon, no name, a blank in the name, and a lone '\r', which could pass for a line end and
    // split the header in two.
    for (const char* header : { "NoColon", ": empty name", "Bad Name: 1", "A: 1\rB: 2" }) {
        EXPECT_FALSE(HttpAddRequestHeadersA(request, header, DWORD(-1), HTTP_ADDREQ_FLAG_ADD)) << header;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_INVALID_HEADER)) << header;
    }
    // Nothing to read or ask before the request went.
    DWORD length = 0, got = 0;
    char buffer[8];
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, nullptr, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &got));
    // The same call on a connection is a different mistake, the wrong type of handle instead of
    // the wrong moment, and gets its own error.
    EXPECT_FALSE(InternetReadFile(connection, buffer, sizeof buffer, &got));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    DWORD type = 0, size = sizeof type;
    ASSERT_TRUE(InternetQueryOptionA(request, INTERNET_OPTION_HANDLE_TYPE, &type, &size));
    EXPECT_EQ(type, DWORD(INTERNET_HANDLE_TYPE_HTTP_REQUEST));
    ASSERT_TRUE(InternetQueryOptionA(connection, INTERNET_OPTION_HANDLE_TYPE, &type, &size));
    EXPECT_EQ(type, DWORD(INTERNET_HANDLE_TYPE_CONNECT_HTTP));
    // The refusals must come from the client alone: none of the calls above may have reached the
    // server.
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(Http, ConnectionFailures)
{
    Start({ { 200, {} } });
    // A port nobody listens on; https to a server that speaks plain HTTP.
    HINTERNET closed = InternetConnectA(root, "127.0.0.1", INTERNET_PORT(VsftpServer::FreePort()), "", "",
                                        INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(closed, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    // The secure flag is given for the request, so the same connection handle serves here. The
    // server answers the TLS handshake with plain text or not at all, and the error must differ
    // from that of a refused connection.
    request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_SECURE_FAILURE));
}

TEST_F(Http, SilentServer)
{
    Start({ { .silent = true } });
    // Nothing arrives for the receive time-out: a time-out.
    DWORD timeout = 1000;
    // Set on the connection before the request is opened, since a request takes its time-outs from
    // its parent at that moment.
    ASSERT_TRUE(InternetSetOptionA(connection, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    HINTERNET request = HttpOpenRequestA(connection, "POST", "/", "HTTP/1.0", nullptr, nullptr, 0, 0);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_TIMEOUT));

    // Closing the root from another thread breaks off the wait.
    timeout = 600000;
    // Ten minutes, so that a time-out cannot be what ends the second wait. The request is opened
    // anew to take up this value.
    ASSERT_TRUE(InternetSetOptionA(connection, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    request = HttpOpenRequestA(connection, "POST", "/", "HTTP/1.0", nullptr, nullptr, 0, 0);
    std::thread closer([&] {
        // The first request is counted already, so the second entry means that the server has the
        // new one and the sender is waiting for its reply. Closing earlier could hit the call
        // before it waits.
        while (server->Requests().size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        InternetCloseHandle(root);
    });
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
    closer.join();
    // The other thread has closed the root; TearDown must not close it again.
    root = nullptr;
}

} // namespace

namespace {

// The environment's proxy for a moment.
class ProxySetting {
public:
    // Saves all three variables before changing one. Both spellings of no_proxy are removed,
    // because an exemption set on the machine could otherwise send the request past the proxy.
    explicit ProxySetting(const std::string& proxy)
    {
        for (const char* name : { "http_proxy", "no_proxy", "NO_PROXY" }) {
            const char* old = std::getenv(name);
            // The value is copied, as the pointer from getenv may not outlive the setenv below. An
            // unset variable is kept apart from an empty one, so that the destructor can restore
            // either.
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("http_proxy", proxy.c_str(), 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
    }
    ~ProxySetting()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(Http, ProxyFromTheEnvironment)
{
    Start({ { 200, { "via the proxy" } } });
    // The root was opened in Start, before this line, so the test also needs the environment to be
    // looked up later than InternetOpenA.
    ProxySetting proxy(server->base());
    // Another host goes through the proxy (the test server stands for it);
    // the loopback address never does.
    HINTERNET remote = InternetConnectA(root, "update.example", 0, "", "", INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(remote, nullptr);
    HINTERNET request = HttpOpenRequestA(remote, "POST", "/update/check.asp", "HTTP/1.0", nullptr, nullptr, 0, 0);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, const_cast<char*>("a=1"), 3)) << GetLastError();
    EXPECT_EQ(ReadAll(request, 100), "via the proxy");
    HINTERNET direct = Post("b=2");
    EXPECT_EQ(Query(direct, HTTP_QUERY_STATUS_CODE), "200");

    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A proxy is given the full address, since it has to know the host; a server asked directly
    // gets just the path, as in the second request.
    EXPECT_EQ(requests[0].line, "POST http://update.example/update/check.asp HTTP/1.0");
    EXPECT_EQ(requests[0].body, "a=1");
    EXPECT_EQ(requests[1].line, "POST /update/check.asp HTTP/1.0");

    // A root opened for direct access ignores the environment.
    HINTERNET plain = InternetOpenA("AutoUpdate", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    // The proxy variable is still set here, so only the access type of this root can make the
    // difference.
    HINTERNET own
        = InternetConnectA(plain, "127.0.0.1", INTERNET_PORT(server->port()), "", "", INTERNET_SERVICE_HTTP, 0, 0);
    request = HttpOpenRequestA(own, "GET", "/direct", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    // No version was given for this request, and the default is HTTP/1.1.
    EXPECT_EQ(server->Requests().back().line, "GET /direct HTTP/1.1");
    // Also closes the connection and the request opened beneath it; TearDown knows only the
    // fixture's own root.
    InternetCloseHandle(plain);
}

} // namespace
