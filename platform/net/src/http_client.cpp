// HTTP exchanges on libcurl's easy interface.
#include "http_client.h"

#include <net/wininet.h>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <strings.h>

#include <mutex>

namespace lintavo::net {

namespace {

// Turns one request into one libcurl transfer and gathers the reply in memory. Exchange drops the
// previous request's settings, sets URL, method, headers and limits, then blocks in
// curl_easy_perform while the Transfer callbacks fill the response and watch the cancel events.
// The curl handle is created by the first Exchange and freed by the destructor, so a connection it
// keeps open can serve later requests of the same client. That handle has no lock here: calls to
// Exchange on one client must come one at a time.
void InitialiseOnce()
{
    static std::once_flag once;
    // Clients constructed at the same moment wait here until libcurl's global set-up has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Several curl codes fold into one Internet error. A failed peer verification covers both an
// unknown authority and a certificate issued for another name.
DWORD ErrorFromCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_SEND_ERROR:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION:
        return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR: // a body beyond the limit
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// The prefix brings its own colon, so "content-type: text/plain" matches "Content-Type:" while
// "Content-Type-Extra: x" does not.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

std::string Trimmed(const std::string& text)
{
    size_t from = text.find_first_not_of(" \t");
    size_t to = text.find_last_not_of(" \t\r\n");
    return from == std::string::npos || to < from ? std::string() : text.substr(from, to - from + 1);
}

} // namespace

// What the callbacks of one exchange see.
struct HttpClient::Transfer {
    const CancelEvents* events;
    HttpResponse* response;
    bool cancelled { false };

    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        HttpResponse& response = *transfer.response;
        const std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line: an interim reply (100 Continue) ends here.
            response.headers.clear();
            response.raw_headers.clear();
            const std::string status = Trimmed(line);
            // In "HTTP/1.1 404 Not Found" the blanks are at 8 and 12, which gives the version
            // "HTTP/1.1" and the text "Not Found". With no second blank the text stays empty; the
            // numeric status is fetched from libcurl after the transfer.
            const size_t first = status.find(' ');
            response.version = status.substr(0, first);
            const size_t second = first == std::string::npos ? first : status.find(' ', first + 1);
            response.status_text = second == std::string::npos ? std::string() : status.substr(second + 1);
            response.raw_headers = status + "\r\n";
            return size * count;
        }
        const std::string content = Trimmed(line);
        if (content.empty()) {
            response.raw_headers += "\r\n";
            return size * count;
        }
        response.raw_headers += content + "\r\n";
        // A line without a colon is kept in raw_headers but makes no name and value pair.
        if (const size_t colon = content.find(':'); colon != std::string::npos)
            response.headers.emplace_back(Trimmed(content.substr(0, colon)), Trimmed(content.substr(colon + 1)));
        return size * count;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // Checked before appending, so an oversized block is not stored; a body of exactly
        // kMaxBody bytes still passes.
        if (transfer.response->body.size() + bytes > kMaxBody)
            return 0; // ends the exchange with CURLE_WRITE_ERROR
        transfer.response->body.append(data, bytes);
        return bytes;
    }

    // Called about once a second while nothing moves, more often otherwise.
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        for (const auto& event : *transfer.events) {
            if (event->raised()) {
                // The non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK; the flag
                // tells Exchange that a cancel event was the reason.
                transfer.cancelled = true;
                return 1;
            }
        }
        return 0;
    }
};

HttpClient::HttpClient(CancelEvents events, const Timeouts* timeouts, std::string agent, bool proxy_from_environment)
    : m_events(std::move(events))
    , m_timeouts(timeouts)
    , m_agent(std::move(agent))
    , m_proxy_from_environment(proxy_from_environment)
{
    InitialiseOnce();
}

HttpClient::~HttpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

DWORD HttpClient::Exchange(const std::string& host, uint16_t port, bool secure, const HttpRequestData& request,
                           HttpResponse& response)
{
    response = HttpResponse {};
    // A handle closed before its turn came ends here, before a connection is made.
    for (const auto& event : m_events)
        if (event->raised())
            return ERROR_INTERNET_OPERATION_CANCELLED;
    if (!m_curl)
        m_curl = curl_easy_init();
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl)
        return ERROR_NOT_ENOUGH_MEMORY;
    // A reset keeps the cache of open connections.
    curl_easy_reset(curl);

    const bool literal_v6 = host.find(':') != std::string::npos;
    std::string url = std::string(secure ? "https://" : "http://") + (literal_v6 ? "[" + host + "]" : host) + ":"
        + std::to_string(port) + (request.path.rfind('/', 0) == 0 ? "" : "/") + request.path;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this libcurl may use signals for its time-outs, which does not go with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect comes back as an ordinary reply, with its 3xx status and Location header for the
    // caller to act on.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // curl_easy_setopt is variadic and reads a long here, hence the casts.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     request.version == "HTTP/1.0" ? long(CURL_HTTP_VERSION_1_0) : long(CURL_HTTP_VERSION_1_1));
    if (!m_agent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
    // A loopback host takes this branch even when the client may use the environment's proxy.
    if (!m_proxy_from_environment || IsLoopbackHost(host))
        curl_easy_setopt(curl, CURLOPT_PROXY, "");

    // The time-outs: connecting, and no byte moving for the receive time.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeouts->connect));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl counts in whole seconds and takes 0 as "no limit". A receive time of 1500 ms becomes
    // 2 seconds, and 0 becomes 1.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max<DWORD>(1, (m_timeouts->receive + 999) / 1000)));

    if (request.verb == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.verb == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Verbs other than GET, HEAD and POST travel as a POST under another name, so they can
        // carry a body too.
        if (request.verb != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise the
        // body would be measured as a C string and end at its first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.data());
    }

    // Only the headers the caller added, and those the protocol needs.
    curl_slist* headers = nullptr;
    bool content_type = false;
    for (const std::string& header : request.headers) {
        headers = curl_slist_append(headers, header.c_str());
        content_type = content_type || StartsWithNoCase(header, "Content-Type:");
    }
    // A name with nothing after the colon tells libcurl to leave out the header it would add
    // itself. Dropping Expect also avoids the wait for a 100 Continue before a larger body.
    headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    if (!content_type)
        headers = curl_slist_append(headers, "Content-Type:");
    if (request.keep_alive)
        headers = curl_slist_append(headers, "Connection: Keep-Alive");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // Lives on the stack: the pointers handed to libcurl are good for this transfer, and the reset
    // at the start of the next Exchange drops them.
    Transfer transfer { &m_events, &response };
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    // libcurl does not copy the list, so it is freed after the transfer and after the handle has
    // let go of it.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (code == CURLE_ABORTED_BY_CALLBACK && transfer.cancelled)
        return ERROR_INTERNET_OPERATION_CANCELLED;
    // Headers or part of a body may have arrived before the failure; they are thrown away.
    if (code != CURLE_OK) {
        response = HttpResponse {};
        return ErrorFromCurl(code);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return 0;
}

bool IsLoopbackHost(const std::string& host)
{
    if (strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    in_addr v4 {};
    if (inet_pton(AF_INET, bare.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace lintavo::net
