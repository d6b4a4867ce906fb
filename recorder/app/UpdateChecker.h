// The update check: at start-up, at most once per check interval, the
// program posts its name, build and language to the update server and reads
// a one-line reply. A reply ending in "OK" means up to date and records the
// day ("AutoUpdate"/"LastCheck"); a reply that is the address of a web page
// about the update opens in the user's browser; anything else is ignored.
// The user sees nothing else.
//
// StartUpdateCheck decides on the calling thread whether a check is due and
// hands a CUpdateChecker to a worker thread of its own. The worker owns
// everything it uses (the strings, the profile key it writes, the Internet
// handles); nothing of the application is touched after the start. At exit
// the program calls EndUpdateCheck, which breaks off a check still running
// and waits a bounded time for the worker, so that no check outlives the
// program's statics.
//
// The server is the machine-wide profile's "AutoUpdate"/"Server", a base
// address: https to any server, plain http only to the loopback address.
#pragma once

#include "recorder/app/UpdateReply.h"

#include <afxstr.h>
#include <wininet.h>

#include <ctime>
#include <mutex>
#include <string>

class CUpdateChecker {
public:
    CUpdateChecker();
    virtual ~CUpdateChecker();

    // 1 when a connection was opened (whatever happened afterwards), 0 when
    // none could be.
    int Run();
    // True when the session and the connection are open.
    bool Connect();
    // Closes the connection, then the session; always true.
    bool Disconnect();
    // True when the request went, the status was 200 and the whole reply
    // (at most kMaxReply bytes) was read.
    bool SendRequest(const CString& path, const CString& body, CString& reply);
    bool ReadReply(HINTERNET request, CString& reply);
    // From another thread: closes the session, which breaks off whatever the
    // worker waits for; the worker then makes no further call.
    void Cancel();

    static constexpr int kConnectAttempts = 5;
    static constexpr size_t kMaxReply = 4096;

    CString m_strBody;
    CString m_strHost;
    INTERNET_PORT m_nPort = INTERNET_DEFAULT_HTTPS_PORT;
    bool m_bSecure = true;
    CString m_strPath; // from the server's root: "/update/updatecheck.asp"
    // The current user's key of the "AutoUpdate" section ("Software/...").
    CString m_strProfileKey;
    time_t (*m_clock)(time_t*) = &std::time;

    HINTERNET m_hSession = nullptr;
    HINTERNET m_hConnection = nullptr;

private:
    bool Cancelled();
    void CloseRequest(HINTERNET request);

    // Held by the worker around every call but the blocking send, and by
    // Cancel.
    std::mutex m_lock;
    bool m_bCancelled = false;
};

// Starts a check when one is due, with the program's name and build.
void StartUpdateCheck(const char* programName, int build);
// Breaks off a running check and waits for its worker up to the bound;
// true when no check runs afterwards. Called once, at exit.
bool EndUpdateCheck(DWORD milliseconds = 3000);

// The newly allocated text of a request's information (the caller frees it
// with delete[]), or null when it does not exist or cannot be read.
char* QueryHttpInfo(HINTERNET request, DWORD infoLevel);

// The check's clock and its worker, for the tests.
namespace update_check {

// Whether a check is due at `now`: the whole days since the local midnight
// of "LastCheck" ("year month day"; anything that is no valid date counts
// as missing, that is 1 January 1980) are at least the interval; never when
// the interval is 0.
bool IsDue(const char* lastCheck, int interval, time_t now);
// "LastCheck" for the local day of `now`: "2026 12 27".
std::string DateText(time_t now);
// The clock of the due test and of the written date.
void SetClock(time_t (*clock)(time_t*));
// Waits for a running check to end by itself, up to the bound; true when
// none runs afterwards.
bool WaitForWorker(DWORD milliseconds);

} // namespace update_check
