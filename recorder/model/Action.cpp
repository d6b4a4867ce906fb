/*
 * Runs the overlay actions in the editor's preview, copies them, and moves their settings to and
 * from a CStorage. Pause, play and marker jumps reach the main window only through
 * PostToMainWindow, which calls whatever poster is registered; with none they do nothing, yet
 * Execute still returns 1. Message boxes use the window handle kept beside the poster. Web
 * addresses are normalised when loaded and checked by IsBrowsableAddress before the browser is
 * started.
 */
#include "recorder/model/Action.h"

#include <win32/process.h>

#include <mutex>

namespace {

// Guards both variables below; take it for every access to either.
std::mutex g_mainWindowLock;
MainWindowPoster g_poster;
HWND g_mainWindow = nullptr;

constexpr UINT kEmailWarningId = 254;
constexpr UINT kProgramTitleId = 101;
constexpr const char* kEmailWarning = "The 'Email Result' action has been triggered, but does not work in preview.\n"
                                      "This action only works in Flash (SWF) export.";
constexpr const char* kProgramTitle = "Ravlo";

// The resource string, or the program's own text where the resources hold
// none.
CString ResourceText(UINT id, const char* fallback)
{
    CString text;
    // An entry that exists but is empty counts as missing too, so a message box never comes up
    // blank.
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

// Takes an unsigned char so that UTF-8 bytes from 0x80 up lie above 'z' and are refused. The plain
// ranges do not depend on the locale, as isalnum would.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Only the text is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(const CString& text, const char* prefix)
{
    CString lower = text;
    lower.MakeLower();
    return lower.Find(prefix) == 0;
}

// Hands the address to the desktop's opener as its one argument, through
// the process's spawn primitive (no shell); false when the opener could not
// be started (not installed, or not executable).
bool StartBrowser(const CString& address)
{
    return lintavo::win32::Spawn({ "xdg-open", address.str() }) == ERROR_SUCCESS;
}

} // namespace

void SetMainWindowPoster(MainWindowPoster poster)
{
    std::lock_guard lock(g_mainWindowLock);
    g_poster = std::move(poster);
}

bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The poster is copied under the lock and called after its release. A poster that calls back
    // into these functions would otherwise block on the mutex, which is not recursive.
    MainWindowPoster poster;
    {
        std::lock_guard lock(g_mainWindowLock);
        poster = g_poster;
    }
    return poster && poster(message, wParam, lParam);
}

void SetMainWindowHandle(HWND window)
{
    std::lock_guard lock(g_mainWindowLock);
    g_mainWindow = window;
}

HWND GetMainWindowHandle()
{
    std::lock_guard lock(g_mainWindowLock);
    return g_mainWindow;
}

CString TakePostedMarkerName(LPARAM lParam)
{
    // The value must be the pointer that CActionGotoMarker::Execute posted. Zero gives an empty
    // name; a second call with the same value would free the copy twice.
    CString* posted = reinterpret_cast<CString*>(lParam);
    if (!posted)
        return CString();
    CString name = std::move(*posted);
    delete posted;
    return name;
}

CString NormaliseWebAddress(const char* address)
{
    CString url = address ? address : "";
    // Trimming comes before the prefix test, since a leading space would hide an existing scheme
    // and a second one would be put in front. Null or blank text ends as the bare scheme, which
    // IsBrowsableAddress refuses.
    url.Trim();
    url.Replace('\\', '/');
    if (!StartsWithNoCase(url, "http"))
        url = CString("http://") + url;
    return url;
}

bool IsBrowsableAddress(const char* address)
{
    // A scheme and something after it.
    CString url = address ? address : "";
    // The scheme with its slashes is 7 characters long, 8 for https, so a bare scheme is refused
    // and one character more is enough.
    if (StartsWithNoCase(url, "http://"))
        return url.GetLength() > 7;
    return StartsWithNoCase(url, "https://") && url.GetLength() > 8;
}

CString PercentEncode(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    CString out;
    // Read as unsigned bytes because a negative char would give a negative index into kHex. A
    // space, 0x20, becomes "%20"; the bytes C3 A9 of an accented letter become "%C3%A9".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        if (IsUnreserved(*p)) {
            out.AppendChar(static_cast<char>(*p));
        } else {
            out.AppendChar('%');
            out.AppendChar(kHex[*p >> 4]);
            out.AppendChar(kHex[*p & 15]);
        }
    }
    return out;
}

IAction* AsAction(CPersistentObject* object)
{
    return dynamic_cast<IAction*>(object);
}

// ---- E-mail ---------------------------------------------------------------

void CActionEmail::SetAddress(const char* address)
{
    m_emailAddress = address ? address : "";
    m_emailAddress.Trim();
}

// Only the subject is encoded; the address goes in as stored. The subject "Hi you" ends the text
// with "?subject=Hi%20you".
CString CActionEmail::GetMailtoAddress() const
{
    CString text = CString("mailto:") + m_emailAddress;
    if (!m_emailSubject.IsEmpty())
        text += CString("?subject=") + PercentEncode(m_emailSubject);
    return text;
}

// The preview writes no mail: it only shows the warning, and counts as handled.
int CActionEmail::Execute()
{
    MessageBoxA(GetMainWindowHandle(), ResourceText(kEmailWarningId, kEmailWarning),
                ResourceText(kProgramTitleId, kProgramTitle), MB_OK | MB_ICONWARNING);
    return 1;
}

IAction* CActionEmail::Clone()
{
    // IAction cannot be copied, so the settings are carried over one by one. A new member has to
    // be added here as well as in Save and Load.
    auto* copy = new CActionEmail(GetPOM());
    copy->m_emailAddress = m_emailAddress;
    copy->m_emailSubject = m_emailSubject;
    return copy;
}

bool CActionEmail::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    // The key names are part of the stored project and must stay the same as those in Load.
    storage->Save("m_emailAddress", m_emailAddress.GetString());
    storage->Save("m_emailSubject", m_emailSubject.GetString());
    return true;
}

bool CActionEmail::Load(CStorage* storage)
{
    if (!storage)
        return false;
    storage->Load("m_emailAddress", m_emailAddress);
    storage->Load("m_emailSubject", m_emailSubject);
    return true;
}

// ---- Go to marker ---------------------------------------------------------

int CActionGotoMarker::Execute()
{
    // The name travels as a copy of its own: the overlay that holds this
    // action may be gone before the window handles the message.
    auto* posted = new CString(m_markerName);
    // A posted copy belongs to the receiver, which frees it through TakePostedMarkerName; if
    // posting fails, nobody else will, so it is freed here.
    if (!PostToMainWindow(WM_ACTION_GOTO_MARKER, 0, reinterpret_cast<LPARAM>(posted)))
        delete posted;
    return 1;
}

IAction* CActionGotoMarker::Clone()
{
    auto* copy = new CActionGotoMarker(GetPOM());
    copy->m_markerName = m_markerName;
    return copy;
}

bool CActionGotoMarker::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("m_markerName", m_markerName.GetString());
    return true;
}

bool CActionGotoMarker::Load(CStorage* storage)
{
    if (!storage)
        return false;
    storage->Load("m_markerName", m_markerName);
    return true;
}

// ---- Open URL -------------------------------------------------------------

int CActionOpenURL::Execute()
{
    // An address that is not browsable is passed over without a message; the box appears only when
    // the opener fails to start.
    if (IsBrowsableAddress(m_url) && !StartBrowser(m_url)) {
        // Without an opener nothing would happen at all: the user is told
        // which address could not be shown.
        CString text = CString("The web address could not be opened: no browser could be started.\n\n") + m_url;
        MessageBoxA(GetMainWindowHandle(), text, ResourceText(kProgramTitleId, kProgramTitle),
                    MB_OK | MB_ICONEXCLAMATION);
    }
    return 1;
}

IAction* CActionOpenURL::Clone()
{
    auto* copy = new CActionOpenURL(GetPOM());
    copy->m_url = m_url;
    return copy;
}

bool CActionOpenURL::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("m_url", m_url.GetString());
    return true;
}

bool CActionOpenURL::Load(CStorage* storage)
{
    if (!storage)
        return false;
    // Read into a local first, so m_url keeps its value when the key cannot be loaded. An empty
    // address stays empty, because normalising would turn it into a bare scheme.
    CString stored;
    if (storage->Load("m_url", stored))
        m_url = stored.IsEmpty() ? stored : NormaliseWebAddress(stored);
    return true;
}

// ---- Pause and play -------------------------------------------------------

int CActionPause::Execute()
{
    PostToMainWindow(WM_ACTION_PAUSE, 0, -1);
    return 1;
}

IAction* CActionPause::Clone()
{
    return new CActionPause(GetPOM());
}

int CActionPlay::Execute()
{
    // -2 asks for the frame after the current one: paused at frame 100, play goes on from 101.
    // CActionPause sends -1, the current frame itself.
    PostToMainWindow(WM_ACTION_PLAY, 0, -2);
    return 1;
}

IAction* CActionPlay::Clone()
{
    return new CActionPlay(GetPOM());
}

// ---- Seek -----------------------------------------------------------------

IAction* CActionSeek::Clone()
{
    // Both settings go together: the same number of seconds is an offset or a position depending
    // on m_bRelativeSeek, and a new object starts out as relative.
    auto* copy = new CActionSeek(GetPOM());
    copy->m_dSeekTime = m_dSeekTime;
    copy->m_bRelativeSeek = m_bRelativeSeek;
    return copy;
}

bool CActionSeek::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("m_dSeekTime", m_dSeekTime);
    storage->Save("m_bRelativeSeek", m_bRelativeSeek);
    return true;
}

bool CActionSeek::Load(CStorage* storage)
{
    if (!storage)
        return false;
    storage->Load("m_dSeekTime", m_dSeekTime);
    storage->Load("m_bRelativeSeek", m_bRelativeSeek);
    return true;
}
