#include "recorder/app/UpdateChecker.h"

#include "recorder/app/OpenWebPage.h"
#include "uiext/Application.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <win32/registry.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr const char* kSection = "AutoUpdate";
constexpr const char* kDefaultServer = "https://www.quorvane.com";
constexpr const char* kRequestPath = "/update/updatecheck.asp";
// Short waits: the check runs beside the user's work and must not hold the
// program's exit.
constexpr DWORD kConnectTimeout = 10000;
constexpr DWORD kReceiveTimeout = 15000;

std::atomic<time_t (*)(time_t*)> g_clock { &std::time };

// The application's profile: the current user's, then the machine's when
// the application is one of the suite's.
CString ProfileString(CWinApp& app, const char* section, const char* entry, const char* fallback)
{
    if (app.IsKindOf(RUNTIME_CLASS(EApplication)))
        return static_cast<EApplication&>(app).GetProfileString(section, entry, fallback);
    return app.GetProfileString(section, entry, fallback);
}

int ProfileInt(CWinApp& app, const char* section, const char* entry, int fallback)
{
    if (app.IsKindOf(RUNTIME_CLASS(EApplication)))
        return int(static_cast<EApplication&>(app).GetProfileInt(section, entry, fallback));
    return int(app.GetProfileInt(section, entry, fallback));
}

// The check that runs, shared by its worker and EndUpdateCheck.
struct RunningCheck {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    CUpdateChecker* checker = nullptr; // while the worker runs it
};

std::mutex g_running_lock;
std::shared_ptr<RunningCheck> g_running;

// The worker: runs the check, then deletes it.
UINT UpdateCheckThreadProc(std::shared_ptr<RunningCheck> running, CUpdateChecker* checker)
{
    checker->Run();
    {
        std::lock_guard lock(running->lock);
        running->checker = nullptr;
    }
    delete checker;
    {
        std::lock_guard lock(running->lock);
        running->done = true;
    }
    running->finished.notify_all();
    return 0;
}

} // namespace

namespace update_check {

bool IsDue(const char* lastCheck, int interval, time_t now)
{
    if (interval == 0)
        return false;
    // Three integers, as "%d%d%d" reads them; anything else is no date.
    long fields[3] = { 1980, 1, 1 };
    bool valid = lastCheck != nullptr;
    const char* at = lastCheck;
    for (int i = 0; valid && i < 3; ++i) {
        char* end = nullptr;
        errno = 0;
        fields[i] = std::strtol(at, &end, 10);
        valid = end != at && errno == 0;
        at = end;
    }
    valid = valid && fields[0] >= 1970 && fields[0] <= 9999 && fields[1] >= 1 && fields[1] <= 12 && fields[2] >= 1
        && fields[2] <= 31;
    tm day {};
    time_t then = -1;
    if (valid) {
        day.tm_year = int(fields[0] - 1900);
        day.tm_mon = int(fields[1] - 1);
        day.tm_mday = int(fields[2]);
        day.tm_isdst = -1;
        then = mktime(&day);
        // The calendar moves 31 February on to March: no such day.
        valid = then != time_t(-1) && day.tm_mday == fields[2] && day.tm_mon == fields[1] - 1;
    }
    if (!valid) {
        day = tm {};
        day.tm_year = 80;
        day.tm_mday = 1;
        day.tm_isdst = -1;
        then = mktime(&day);
    }
    const long long elapsedDays = (static_cast<long long>(now) - static_cast<long long>(then)) / 86400;
    return elapsedDays >= interval;
}

std::string DateText(time_t now)
{
    tm local {};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%d %d %d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

void SetClock(time_t (*clock)(time_t*))
{
    g_clock = clock ? clock : &std::time;
}

bool WaitForWorker(DWORD milliseconds)
{
    std::shared_ptr<RunningCheck> running;
    {
        std::lock_guard slot(g_running_lock);
        running = g_running;
    }
    if (!running)
        return true;
    std::unique_lock lock(running->lock);
    return running->finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return running->done; });
}

} // namespace update_check

CUpdateChecker::CUpdateChecker() = default;

CUpdateChecker::~CUpdateChecker() = default;

bool CUpdateChecker::Cancelled()
{
    return m_bCancelled;
}

void CUpdateChecker::Cancel()
{
    std::lock_guard lock(m_lock);
    if (m_bCancelled)
        return;
    m_bCancelled = true;
    // Closing the session closes everything under it.
    if (m_hSession)
        InternetCloseHandle(m_hSession);
}

bool CUpdateChecker::Connect()
{
    std::lock_guard lock(m_lock);
    if (Cancelled())
        return false;
    m_hSession = InternetOpenA("AutoUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_hSession)
        return false;
    DWORD connect = kConnectTimeout, receive = kReceiveTimeout;
    InternetSetOptionA(m_hSession, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionA(m_hSession, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionA(m_hSession, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
    for (int attempt = 0; attempt < kConnectAttempts && !m_hConnection; ++attempt)
        m_hConnection = InternetConnectA(m_hSession, m_strHost, m_nPort, "", "", INTERNET_SERVICE_HTTP, 0, 0);
    return m_hConnection != nullptr;
}

bool CUpdateChecker::Disconnect()
{
    std::lock_guard lock(m_lock);
    // After a cancel the session and everything under it are closed already.
    if (!Cancelled()) {
        if (m_hConnection)
            InternetCloseHandle(m_hConnection);
        if (m_hSession)
            InternetCloseHandle(m_hSession);
    }
    m_hConnection = nullptr;
    m_hSession = nullptr;
    return true;
}

void CUpdateChecker::CloseRequest(HINTERNET request)
{
    if (!Cancelled())
        InternetCloseHandle(request);
}

bool CUpdateChecker::SendRequest(const CString& path, const CString& body, CString& reply)
{
    HINTERNET request;
    {
        std::lock_guard lock(m_lock);
        if (Cancelled())
            return false;
        const DWORD flags
            = INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_UI | (m_bSecure ? INTERNET_FLAG_SECURE : 0);
        request = HttpOpenRequestA(m_hConnection, "POST", path, "HTTP/1.0", nullptr, nullptr, flags, 0);
        if (!request)
            return false;
        if (!HttpAddRequestHeadersA(request, "Content-Type: application/x-www-form-urlencoded", DWORD(-1),
                                    HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) {
            CloseRequest(request);
            return false;
        }
    }
    // The one call that waits, left open to Cancel.
    const BOOL sent
        = HttpSendRequestA(request, nullptr, 0, const_cast<char*>(body.GetString()), DWORD(body.GetLength()));
    std::lock_guard lock(m_lock);
    if (Cancelled())
        return false;
    bool result = false;
    if (sent) {
        char* status = QueryHttpInfo(request, HTTP_QUERY_STATUS_CODE);
        const bool ok = status && std::strcmp(status, "200") == 0;
        delete[] status;
        result = ok && ReadReply(request, reply);
    }
    CloseRequest(request);
    return result;
}

bool CUpdateChecker::ReadReply(HINTERNET request, CString& reply)
{
    // To the end, in as many reads as it takes: one read may end anywhere.
    std::string text;
    char buffer[1024];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request, buffer, sizeof buffer, &got))
            return false;
        if (got == 0)
            break;
        text.append(buffer, got);
        if (text.size() > kMaxReply)
            return false;
    }
    reply = text.c_str();
    if (std::strlen(reply.GetString()) != text.size())
        return false; // a zero byte is no part of a text reply
    return true;
}

int CUpdateChecker::Run()
{
    if (!Connect()) {
        Disconnect();
        return 0;
    }
    CString reply;
    if (SendRequest(m_strPath, m_strBody, reply) && !Cancelled()) {
        const std::string text(reply.GetString());
        if (update_check::IsUpToDate(text)) {
            RegSetStringValue(HKEY_CURRENT_USER, m_strProfileKey, "LastCheck",
                              update_check::DateText(m_clock(nullptr)).c_str());
        } else if (update_check::IsPageAddress(text)) {
            // The address alone, without its line end.
            const std::string address = text.substr(0, text.find_first_of("\r\n"));
            OpenWebPage(address.c_str());
        }
    }
    Disconnect();
    return 1;
}

char* QueryHttpInfo(HINTERNET request, DWORD infoLevel)
{
    char* buffer = nullptr;
    DWORD size = 0;
    while (!HttpQueryInfoA(request, infoLevel, buffer, &size, nullptr)) {
        delete[] buffer;
        buffer = nullptr;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return nullptr;
        buffer = new char[size + 1]();
    }
    return buffer;
}

void StartUpdateCheck(const char* programName, int build)
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pszRegistryKey || !*app->m_pszRegistryKey || !app->m_pszProfileName || !*app->m_pszProfileName)
        return;
    const int interval = ProfileInt(*app, kSection, "CheckInterval", 7);
    const CString lastCheck = ProfileString(*app, kSection, "LastCheck", "1980 1 1");
    time_t (*clock)(time_t*) = g_clock.load();
    if (!update_check::IsDue(lastCheck, interval, clock(nullptr)))
        return;

    CString profileKey;
    profileKey.Format("Software/%s/%s/%s", app->m_pszRegistryKey, app->m_pszProfileName, kSection);
    char address[2100] = {};
    RegGetStringValue(HKEY_LOCAL_MACHINE, profileKey, "Server", kDefaultServer, address, sizeof address);
    update_check::Server server;
    if (!update_check::ParseServer(address, server))
        return;

    // One check at a time: a second start while one runs adds none.
    std::lock_guard slot(g_running_lock);
    if (g_running) {
        std::lock_guard lock(g_running->lock);
        if (!g_running->done)
            return;
    }
    auto checker = std::make_unique<CUpdateChecker>();
    checker->m_strBody.Format("ProgName=%s&Build=%d&Language=%s", programName ? programName : "", build,
                              update_check::LanguageField(ProfileString(*app, "Options", "Language", "0")).c_str());
    checker->m_strHost = server.host.c_str();
    checker->m_nPort = server.port;
    checker->m_bSecure = server.secure;
    checker->m_strPath = (server.path + kRequestPath).c_str();
    checker->m_strProfileKey = profileKey;
    checker->m_clock = clock;

    auto running = std::make_shared<RunningCheck>();
    running->checker = checker.get();
    std::thread(UpdateCheckThreadProc, running, checker.release()).detach();
    g_running = std::move(running);
}

bool EndUpdateCheck(DWORD milliseconds)
{
    std::shared_ptr<RunningCheck> running;
    {
        std::lock_guard slot(g_running_lock);
        running = std::move(g_running);
    }
    if (!running)
        return true;
    std::unique_lock lock(running->lock);
    if (running->checker)
        running->checker->Cancel();
    return running->finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return running->done; });
}
