// HTTP exchanges on libcurl for the Internet handles (internal).
//
// An exchange sends one request and reads the whole reply into memory (a
// body of at most 64 MB) before it returns. The client of a connection
// handle keeps libcurl's connection cache, so that requests with
// keep-alive reuse one connection. Every wait also watches the cancel
// events of the handles the exchange runs under: a raised one ends it
// within about a second with ERROR_INTERNET_OPERATION_CANCELLED.
#pragma once

#include "net_io.h"

#include <string>
#include <utility>
#include <vector>

namespace lintavo::net {

struct HttpRequestData {
    std::string verb;
    std::string path;                 // from the server's root: "/update/check"
    std::string version;              // "HTTP/1.0", "HTTP/1.1" or empty for 1.1
    std::vector<std::string> headers; // "Name: value", in the order sent
    bool keep_alive { false };
    std::string body;
};

struct HttpResponse {
    long status { 0 };
    std::string version; // "HTTP/1.0"
    std::string status_text;
    // The final reply's header lines (without the status line), in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // The status line and the header lines, each ending in CR LF, and the
    // empty line that ends them.
    std::string raw_headers;
    std::string body;
};

class HttpClient {
public:
    // `proxy_from_environment`: the proxy that http_proxy, https_proxy and
    // no_proxy name; else always direct. The loopback address is always
    // reached directly.
    HttpClient(CancelEvents events, const Timeouts* timeouts, std::string agent, bool proxy_from_environment);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // 0 or the Internet error. https checks the server's certificate and
    // name against the system's certificate authorities, always.
    DWORD Exchange(const std::string& host, uint16_t port, bool secure, const HttpRequestData& request,
                   HttpResponse& response);

    static constexpr size_t kMaxBody = size_t(64) << 20;

private:
    struct Transfer;
    CancelEvents m_events;
    const Timeouts* m_timeouts;
    std::string m_agent;
    bool m_proxy_from_environment;
    void* m_curl { nullptr };
};

// Whether the host names this machine's loopback address (127.0.0.0/8,
// ::1, "localhost").
bool IsLoopbackHost(const std::string& host);

} // namespace lintavo::net
