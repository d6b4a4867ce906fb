// The main window's creation and destruction: the temporary folder, the
// recording settings kept in the profile, the hot keys, the clipboard
// formats and the tool windows.
#include "recorder/app/RavloDlg.h"

#include "recorder/app/RavloApp.h"

#include "recorder/capture/RecordingFormat.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/model/Action.h"
#include "recorder/resources/resource.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <user/clipboard.h>
#include <user/keys.h>
#include <win32/file.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kSettings = "Settings";

// Without an application object the fallback is returned, so callers get a usable value either
// way.
CString ProfileString(const char* entry, const char* fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kSettings, entry, fallback) : CString(fallback);
}

int ProfileInt(const char* entry, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(kSettings, entry, fallback)) : fallback;
}

void WriteString(const char* entry, const CString& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSettings, entry, value);
}

void WriteInt(const char* entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettings, entry, value);
}

// The hot keys' profile names, in the order of m_hotKeys.
constexpr const char* kHotKeyNames[5] = { "Stop", "Record", "Pause", "Marker", "Snapshot" };

// Both separator styles count. The empty test comes first because the index of the last character
// would otherwise be -1.
bool EndsWithSeparator(const CString& path)
{
    return !path.IsEmpty() && (path[path.GetLength() - 1] == '/' || path[path.GetLength() - 1] == '\\');
}

} // namespace

// RegisterHotKey takes the modifiers before the key, hence index 3 before index 2. SetUpShell,
// OnSize and the end of the outermost CRecordHotKeyGuard all register through here, so the key
// comes from m_hotKeys each time.
BOOL CRavloDlg::RegisterRecordHotKey()
{
    return ::RegisterHotKey(GetSafeHwnd(), kRecordHotKey, m_hotKeys[3], m_hotKeys[2]);
}

void CRavloDlg::UnregisterRecordHotKey()
{
    ::UnregisterHotKey(GetSafeHwnd(), kRecordHotKey);
}

CString CRavloDlg::HotKeyText(WORD key, WORD modifiers)
{
    CString text;
    if (modifiers == MOD_ALT)
        text = "ALT + ";
    else if (modifiers == MOD_CONTROL)
        text = "CTRL + ";
    else if (modifiers == MOD_SHIFT)
        text = "SHIFT + ";
    char name[21] = {};
    // GetKeyNameText expects the scan code in bits 16 to 23, as in the lParam of a key message, so
    // the virtual key is mapped first and then shifted.
    const UINT scanCode = ::MapVirtualKeyA(key, 0);
    ::GetKeyNameTextA(static_cast<LONG>(scanCode << 16), name, sizeof name);
    return text + name;
}

// Accepts only an existing absolute directory that belongs to the effective user, that group and
// others cannot write to, and that is spelled in its resolved form. It creates nothing, so
// SetUpTempFolder makes the folder before asking.
bool CRavloDlg::IsUsableTempFolder(const CString& folder)
{
    std::string path(folder);
    // Trailing separators must go: with one, lstat would follow a link in the last place, and the
    // comparison with the realpath result, which has none, would fail. A lone "/" is kept.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    if (path.empty() || path[0] != '/')
        return false;
    struct stat info { };
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // Mode 0755 passes, while 0775 is refused because its group write bit is set.
    if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    // No symbolic link on the way: the resolved path is the path itself.
    char resolved[PATH_MAX] = {};
    // The text comparison also refuses spellings such as "/a/../b" or "/a//b", even where no link
    // is involved.
    if (!realpath(path.c_str(), resolved) || path != resolved)
        return false;
    return access(path.c_str(), R_OK | W_OK | X_OK) == 0;
}

// Tries the stored folder first, then the default one. A stored folder that fails is reported and
// the default is still tried; if that fails too, a second message appears and m_strTempFolder
// keeps its earlier value. On success m_strTempFolder ends with "/".
void CRavloDlg::SetUpTempFolder()
{
    // An explicit choice: an absolute folder, made when missing.
    CString chosen = ProfileString("TempFolderPath", "");
    bool usable = false;
    if (!chosen.IsEmpty()) {
        // The default is stored below with a closing "/", so a value read back normally carries
        // one. A stored "/" becomes empty here and counts as not usable.
        if (EndsWithSeparator(chosen))
            chosen = chosen.Left(chosen.GetLength() - 1);
        if (!chosen.IsEmpty() && chosen[0] == '/') {
            CreateDirectoryPath(chosen);
            usable = IsUsableTempFolder(chosen);
        }
        if (usable) {
            m_strTempFolder = chosen + "/";
        } else {
            CString shown = chosen;
            // The message names the parent folder: the text is cut where "/" and kTempFolderName
            // begin.
            const int at = shown.Find(CString("/") + kTempFolderName);
            if (at >= 0)
                shown = shown.Left(at);
            CString format, text, caption;
            format.LoadString(IDS_TEMP_FOLDER_FAILED);
            text.Format(format, static_cast<LPCSTR>(shown));
            caption.LoadString(IDS_ERROR);
            ShowMessage(text, caption, MB_OK | MB_ICONERROR);
        }
    }
    if (usable)
        return;

    // The default inside the user's own temporary folder.
    char buffer[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof buffer, buffer);
    CString system(buffer);
    CString folder = system;
    if (!EndsWithSeparator(folder))
        folder += "/";
    folder += kTempFolderName;
    ::CreateDirectoryA(folder, nullptr);
    // The result of CreateDirectory is not needed: it also fails when the folder already exists,
    // and this check decides in both cases.
    if (IsUsableTempFolder(folder)) {
        m_strTempFolder = folder + "/";
        // From the next start on, this folder is read as the explicit choice. It also replaces a
        // stored one that has just failed.
        WriteString("TempFolderPath", m_strTempFolder);
        return;
    }
    CString format, text, caption;
    format.LoadString(IDS_TEMP_FOLDER_FAILED);
    text.Format(format, static_cast<LPCSTR>(system));
    caption.LoadString(IDS_ERROR);
    ShowMessage(text, caption, MB_OK | MB_ICONERROR);
}

void CRavloDlg::ReadProfileSettings()
{
    CSettingsDialog& s = m_settings;
    s.m_fpsval = ProfileString("Fps", recording_settings::kDefaultFrameRate);
    const auto& rates = recording_settings::kFrameRates;
    int fpsIndex = -1;
    for (size_t i = 0; i < rates.size(); ++i)
        if (s.m_fpsval == rates[i])
            fpsIndex = static_cast<int>(i);
    // A stored rate that is not in the table is replaced by the default, and the search is
    // repeated so that the text and the index name the same entry.
    if (fpsIndex < 0) {
        s.m_fpsval = recording_settings::kDefaultFrameRate;
        for (size_t i = 0; i < rates.size(); ++i)
            if (s.m_fpsval == rates[i])
                fpsIndex = static_cast<int>(i);
    }
    s.m_iFpsIndex = fpsIndex;

    const CString area = ProfileString("Area", "");
    int x = 0, y = 0, w = 640, h = 480;
    // All four values are reset together, because sscanf may have filled some before it stopped:
    // "10 20 300" yields 3 and would otherwise leave a mixed area.
    if (!area.IsEmpty() && sscanf(area, "%i %i %i %i", &x, &y, &w, &h) != 4)
        x = 0, y = 0, w = 640, h = 480;
    s.m_x = x, s.m_y = y, s.m_w = w, s.m_h = h;

    s.m_showlbut = ProfileInt("LeftMouseButton", 1);
    s.m_showrbut = ProfileInt("RightMouseButton", 1);
    s.m_addClickSound = ProfileInt("AddClickSound", 1);
    s.m_bAudioOn = ProfileInt("AudioOn", 1);

    // "Mono 16 22kHz" or "Stereo 44kHz": the channels from the first word,
    // the rate from the last.
    const CString audio = ProfileString("Audio", "Mono 16 22kHz");
    if (audio.Left(4).CompareNoCase("Mono") == 0)
        s.m_audiochannels = 1;
    else if (audio.Left(6).CompareNoCase("Stereo") == 0)
        s.m_audiochannels = 2;
    CString rate = audio;
    // A trailing blank would be found as the last one and leave an empty rate.
    rate.TrimRight();
    const int blank = rate.ReverseFind(' ');
    if (blank >= 0)
        rate = rate.Mid(blank + 1);
    // A text for which SampleRateFromText gives 0 leaves both the rate text and its number as they
    // were.
    if (const int hertz = SampleRateFromText(rate)) {
        s.m_audiosamplesval = rate;
        s.m_iAudioSamplesItem = hertz;
    }

    // Each name owns two neighbouring slots, the key code and then the modifiers: "Record" has i =
    // 1 and fills slots 2 and 3. The present value is the fallback, so a missing entry changes
    // nothing.
    for (int i = 0; i < 5; ++i) {
        const CString name = kHotKeyNames[i];
        m_hotKeys[2 * i] = static_cast<WORD>(ProfileInt(name + "KeyCode", m_hotKeys[2 * i]));
        m_hotKeys[2 * i + 1] = static_cast<WORD>(ProfileInt(name + "KeyModifier", m_hotKeys[2 * i + 1]));
    }
    s.m_wRecordKeyCode = m_hotKeys[2];
    s.m_wRecordKeyModifiers = m_hotKeys[3];

    m_nBufferSizeMB = ProfileInt("MemoryBufSize", 8);
    m_bShowBufferUsage = ProfileInt("ShowBufferUsage", 0);
    m_bShowRecFrame = ProfileInt("ShowFlashingFrame", 1);
    m_bCaptureLayered = ProfileInt("CaptureLayeredWindows", 0);
    // Where the level cannot be written the option is forced to 0, and WriteProfileSettings later
    // stores that 0.
    m_bAutoDisableHwAcc = CanWriteHardwareAccelerationLevel() ? ProfileInt("AutoDisableHwAcc", 0) : 0;
    if (CWinApp* app = AfxGetApp()) {
        // Here right and bottom hold the width and height, as StorePlace writes them, not the
        // edges of a rectangle. Zeros mean that no place has been stored.
        m_rcInitialPlace.left = static_cast<int>(app->GetProfileInt("Startup", "initialWndXPos", 0));
        m_rcInitialPlace.top = static_cast<int>(app->GetProfileInt("Startup", "initialWndYpos", 0));
        m_rcInitialPlace.right = static_cast<int>(app->GetProfileInt("Startup", "initialWndWidth", 0));
        m_rcInitialPlace.bottom = static_cast<int>(app->GetProfileInt("Startup", "initialWndHeight", 0));
    }
    m_bAddAutoCallouts = ProfileInt("AddAutoCallouts", 0);
}

// Stores the values under the entry names that ReadProfileSettings uses, so a name must change in
// both. The window's place is not among them; OnSize and OnMoving store it as it changes.
void CRavloDlg::WriteProfileSettings()
{
    const CSettingsDialog& s = m_settings;
    WriteString("Fps", s.m_fpsval);
    CString area;
    area.Format("%i %i %i %i", s.m_x, s.m_y, s.m_w, s.m_h);
    WriteString("Area", area);
    WriteInt("LeftMouseButton", s.m_showlbut);
    WriteInt("RightMouseButton", s.m_showrbut);
    WriteInt("AddClickSound", s.m_addClickSound);
    WriteInt("AudioOn", s.m_bAudioOn);
    // The result, such as "Mono 22kHz", has no "16", which the reader does not need: it looks only
    // at the first and last words.
    WriteString("Audio", CString(s.m_audiochannels == 2 ? "Stereo " : "Mono ") + s.m_audiosamplesval);
    for (int i = 0; i < 5; ++i) {
        const CString name = kHotKeyNames[i];
        WriteInt(name + "KeyCode", m_hotKeys[2 * i]);
        WriteInt(name + "KeyModifier", m_hotKeys[2 * i + 1]);
    }
    WriteInt("MemoryBufSize", m_nBufferSizeMB);
    WriteInt("ShowBufferUsage", m_bShowBufferUsage);
    WriteInt("ShowFlashingFrame", m_bShowRecFrame);
    WriteInt("CaptureLayeredWindows", m_bCaptureLayered);
    WriteInt("AutoDisableHwAcc", m_bAutoDisableHwAcc);
}

int CRavloDlg::OnCreate(LPCREATESTRUCT create)
{
    if (CBitmapBackgroundDialog::OnCreate(create) == -1)
        return -1;
    SetUpShell();
    return 0;
}

void CRavloDlg::SetUpShell()
{
    // A dialog's object may join its window after the creation message; the
    // dialog initialisation then runs this first.
    if (m_bShellSetUp)
        return;
    // Set before the work starts, so that a call arriving while it is under way returns at once.
    m_bShellSetUp = true;
    SetUpTempFolder();
    m_strTempFolderCopy = m_strTempFolder;
    SetUpProjectFiles(CRavloApp::AnotherInstanceRunning());
    // The settings must be read before the lines below: the key texts and the registrations use
    // m_hotKeys, and the settings dialog is created with its members already filled.
    ReadProfileSettings();

    m_strStopKey = HotKeyText(m_hotKeys[0], m_hotKeys[1]);
    m_strRecordKey = HotKeyText(m_hotKeys[2], m_hotKeys[3]);
    RegisterRecordHotKey();
    ::RegisterHotKey(GetSafeHwnd(), kMarkerHotKey, m_hotKeys[7], m_hotKeys[6]);
    ::RegisterHotKey(GetSafeHwnd(), kSnapshotHotKey, m_hotKeys[9], m_hotKeys[8]);

    m_cfOverlayObject = ::RegisterClipboardFormatA(kOverlayFormat);
    m_cfMediaStreamObject = ::RegisterClipboardFormatA(kMediaStreamFormat);

    m_settings.Create(CSettingsDialog::IDD, nullptr);
    m_recAreaDlg.Create(CRecAreaDlg::IDD, this);
    ModifyStyleEx(0, WS_EX_APPWINDOW);

    // The preview's actions reach this window.
    const HWND self = GetSafeHwnd();
    // The handle is captured by value, not the window object. Posting returns without waiting for
    // the message to be handled.
    SetMainWindowPoster([self](UINT message, WPARAM wParam, LPARAM lParam) {
        return ::PostMessageA(self, message, wParam, lParam) != FALSE;
    });
    SetMainWindowHandle(self);
}

void CRavloDlg::OnDestroy()
{
    // The poster and the handle are cleared first, so that nothing more is sent through them to a
    // window that is going away.
    SetMainWindowPoster({});
    SetMainWindowHandle(nullptr);
    // A running recording or narration is finished before the window goes.
    FinishBeforeClose();
    if (m_hIcon) {
        ::DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    // The menu is detached before it is destroyed, because a window destroys a menu still assigned
    // to it along with itself.
    if (m_menu.m_hMenu) {
        ::SetMenu(GetSafeHwnd(), nullptr);
        m_menu.DestroyMenu();
    }
    if (m_settings.GetSafeHwnd())
        m_settings.DestroyWindow();
    // Only the dialog's window is gone by now. Its object is a member of this one, so the values
    // are still there to be written.
    WriteProfileSettings();
    ReleaseWebcamWindows();
    if (m_pPictureDropTarget) {
        m_pPictureDropTarget->Revoke();
        m_pPictureDropTarget.reset();
    }

    // OnShowWindow closes the same three windows when the main window is hidden and sets the
    // pointers to null, so any of them may already be null here.
    for (CWnd** tool : { &m_pCatalogDlg, &m_pWebcamDlg, &m_pQuizWizard }) {
        if (*tool) {
            if ((*tool)->GetSafeHwnd())
                (*tool)->DestroyWindow();
            delete *tool;
            *tool = nullptr;
        }
    }
    if (m_recAreaDlg.GetSafeHwnd())
        m_recAreaDlg.DestroyWindow();
    if (m_settings.GetSafeHwnd())
        m_settings.DestroyWindow();
    ::UnregisterHotKey(GetSafeHwnd(), kRecordHotKey);
    ::UnregisterHotKey(GetSafeHwnd(), kMarkerHotKey);
    ::UnregisterHotKey(GetSafeHwnd(), kSnapshotHotKey);
    CBitmapBackgroundDialog::OnDestroy();
}
