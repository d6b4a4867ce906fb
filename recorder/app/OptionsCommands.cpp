// The Options menu of the main window (hot keys, the recording buffer, the
// temporary files folder, the on/off settings), Help > Shortcuts, and the
// menu states set each time the menu bar opens. Every command that shows a
// box or a dialog keeps the record hot key away while it is up.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/capture/BufferDialogs.h"
#include "recorder/capture/ShortcutsDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"

#include <shell/browse_folder.h>
#include <user/keys.h>
#include <win32/com.h>

#include <sys/stat.h>

#include <array>

namespace {

constexpr const char* kSettings = "Settings";

constexpr UINT kAddAutoCalloutsCommand = 32819;
constexpr UINT kAutoDisableHwAccCommand = 32789;
constexpr UINT kShowCaptureTipCommand = 32784;
constexpr UINT kShowFlashingFrameCommand = 32788;
constexpr UINT kCaptureLayeredCommand = 216;

// The help topic of the shortcut keys.
constexpr DWORD kShortcutsHelpContext = 7;

// The commands that need an open project; 32792 and 32844 also need the
// current frame free of a marker or a snapshot.
constexpr std::array<UINT, 12> kProjectCommands { 32795, 32843, 32872, 32825, 32864, 32865,
                                                  32866, 32867, 217,   218,   32804, 32817 };
constexpr UINT kAddMarkerCommand = 32792;
constexpr UINT kAddSnapshotCommand = 32844;
constexpr UINT kDeleteMarkersCommand = 32812;

int ProfileInt(const char* entry, int missing)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(kSettings, entry, missing)) : missing;
}

bool EndsWithSeparator(const CString& path)
{
    return !path.IsEmpty() && (path[path.GetLength() - 1] == '/' || path[path.GetLength() - 1] == '\\');
}

// The order in which the Shortcut Keys command takes the hot keys away and
// gives them back.
constexpr std::array<int, 5> kShortcutOrder { CRavloDlg::kRecordHotKey, CRavloDlg::kPauseHotKey, CRavloDlg::kStopHotKey,
                                              CRavloDlg::kMarkerHotKey, CRavloDlg::kSnapshotHotKey };

// The index of a hot key's pair in m_hotKeys.
size_t PairOf(int id)
{
    return static_cast<size_t>(2 * (id - 1));
}

} // namespace

void CRavloDlg::OnBufferSize()
{
    CRecordHotKeyGuard guard(*this);
    CBufferSizeDialog dialog(&m_nBufferSizeMB, &m_bShowBufferUsage, this);
    RunModalDialog(dialog);
}

void CRavloDlg::OnShortcutKeys()
{
    const HWND self = GetSafeHwnd();
    // Stop and pause are only registered while a recording (or a webcam
    // take) uses them: a stop key held at other times would take Escape
    // from every program.
    std::array<bool, 6> wasRegistered {};
    for (int id : kShortcutOrder)
        wasRegistered[static_cast<size_t>(id)] = user::QueryHotKey(self, id, nullptr, nullptr);
    for (int id : kShortcutOrder)
        ::UnregisterHotKey(self, id);

    std::array<WORD, 10> keys = m_hotKeys;
    CShortcutsDlg dialog(&keys[2], &keys[3], &keys[4], &keys[5], &keys[0], &keys[1], &keys[6], &keys[7], &keys[8],
                         &keys[9], this);
    if (RunModalDialog(dialog) == IDOK) {
        m_hotKeys = keys;
        m_strRecordKey = HotKeyText(m_hotKeys[2], m_hotKeys[3]);
        m_strStopKey = HotKeyText(m_hotKeys[0], m_hotKeys[1]);
        m_settings.m_wRecordKeyCode = m_hotKeys[2];
        m_settings.m_wRecordKeyModifiers = m_hotKeys[3];
    }

    for (int id : kShortcutOrder) {
        const bool always = id == kRecordHotKey || id == kMarkerHotKey || id == kSnapshotHotKey;
        if (always || wasRegistered[static_cast<size_t>(id)])
            ::RegisterHotKey(self, id, m_hotKeys[PairOf(id) + 1], m_hotKeys[PairOf(id)]);
    }
}

bool CRavloDlg::BrowseForFolder(UINT titleId, CString& folder)
{
    CString title;
    title.LoadString(titleId);
    char name[MAX_PATH] = {};
    BROWSEINFOA info {};
    info.hwndOwner = GetSafeHwnd();
    info.pidlRoot = nullptr;
    info.pszDisplayName = name;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_RETURNFSANCESTORS | BIF_NEWDIALOGSTYLE;
    const HRESULT com = ::CoInitialize(nullptr);
    bool chosen = false;
    if (LPITEMIDLIST list = ::SHBrowseForFolderA(&info)) {
        char path[MAX_PATH] = {};
        if (::SHGetPathFromIDListA(list, path)) {
            folder = path;
            chosen = true;
        }
        IMalloc* allocator = nullptr;
        if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
            allocator->Free(list);
            allocator->Release();
        }
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return chosen;
}

void CRavloDlg::OnTempFilesFolder()
{
    CRecordHotKeyGuard guard(*this);
    MessageBoxFromResources(IDS_TEMP_FOLDER_INFO, IDS_TEMP_FOLDER_CAPTION, MB_OK | MB_ICONINFORMATION);
    CString folder;
    if (!BrowseForFolder(IDS_TEMP_FOLDER_TITLE, folder))
        return;
    if (!EndsWithSeparator(folder))
        folder += "/";
    folder += kTempFolderName;
    // An existing folder is taken as it is; a missing one is made. Either
    // must be one the start-up accepts: this user's, writable by nobody
    // else, reached through no link.
    struct stat info { };
    if (lstat(folder, &info) != 0)
        ::CreateDirectoryA(folder, nullptr);
    if (!IsUsableTempFolder(folder)) {
        MessageBoxFromResources(IDS_TEMP_FOLDER_REFUSED, IDS_ERROR, MB_OK | MB_ICONERROR);
        return;
    }
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSettings, "TempFolderPath", folder + "/");
}

int CRavloDlg::ToggleSetting(UINT command, const char* entry, int missing)
{
    const int value = ProfileInt(entry, missing) ? 0 : 1;
    CheckCommand(command, value != 0);
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettings, entry, value);
    return value;
}

void CRavloDlg::OnAddAutoCallouts()
{
    m_bAddAutoCallouts = ToggleSetting(kAddAutoCalloutsCommand, "AddAutoCallouts", 0);
}

void CRavloDlg::OnAutoDisableHwAcc()
{
    m_bAutoDisableHwAcc = ToggleSetting(kAutoDisableHwAccCommand, "AutoDisableHwAcc", 1);
    // The display's acceleration cannot be switched here: the item stays
    // greyed whatever its check mark says.
    if (!CanWriteHardwareAccelerationLevel())
        if (HMENU menu = ::GetMenu(GetSafeHwnd()))
            ::EnableMenuItem(menu, kAutoDisableHwAccCommand, MF_BYCOMMAND | MF_GRAYED);
}

void CRavloDlg::OnShowCaptureTip()
{
    ToggleSetting(kShowCaptureTipCommand, "ShowCaptureTip", 1);
}

void CRavloDlg::OnShowFlashingFrame()
{
    m_bShowRecFrame = ToggleSetting(kShowFlashingFrameCommand, "ShowFlashingFrame", 1);
}

void CRavloDlg::OnCaptureLayeredWindows()
{
    CRecordHotKeyGuard guard(*this);
    if (!ProfileInt("CaptureLayeredWindows", 0))
        MessageBoxFromResources(IDS_LAYERED_ADVICE, IDS_ADVICE, MB_OK | MB_ICONWARNING);
    m_bCaptureLayered = ToggleSetting(kCaptureLayeredCommand, "CaptureLayeredWindows", 0);
}

void CRavloDlg::OnShortcutsHelp()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kShortcutsHelpContext);
}

void CRavloDlg::OnInitMenu(CMenu* menu)
{
    CBitmapBackgroundDialog::OnInitMenu(menu);
    // The system menu opens with the same message and keeps its items.
    const HMENU bar = menu ? menu->GetSafeHmenu() : nullptr;
    if (!bar || bar != ::GetMenu(GetSafeHwnd()))
        return;
    if (m_bWebcamRecording) {
        // Only full-screen mode and Help stay open during a webcam take.
        const int count = ::GetMenuItemCount(bar);
        for (int position = 0; position + 1 < count; ++position) {
            const UINT command = ::GetMenuItemID(bar, position);
            if (command == kFullScreenCommand || command == kNonFullScreenCommand)
                continue;
            ::EnableMenuItem(bar, static_cast<UINT>(position), MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
        }
        return;
    }

    bool markerSelected = false, markerHere = false, snapshotHere = false;
    if (m_pVideoEditStream) {
        for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
            if (marker.m_bSelected)
                markerSelected = true;
        const std::list<NamedTimeEntry> here = m_pVideoEditStream->GetMarkersAt(m_lCurrentFrame);
        markerHere = here.size() >= 2
            || (here.size() == 1 && here.front().m_strName != kBeginMarkerName
                && here.front().m_strName != kEndMarkerName);
        snapshotHere = m_snapshotFrames.count(m_lCurrentFrame) != 0;
    }
    auto enable = [bar](UINT command, bool on) {
        ::EnableMenuItem(bar, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(kDeleteMarkersCommand, markerSelected);
    const bool project = m_pVideoEditStream != nullptr;
    for (UINT command : kProjectCommands)
        enable(command, project);
    enable(kAddMarkerCommand, project && !markerHere);
    enable(kAddSnapshotCommand, project && !snapshotHere);
    ::CheckMenuItem(bar, kAddAutoCalloutsCommand,
                    MF_BYCOMMAND | (ProfileInt("AddAutoCallouts", 0) ? MF_CHECKED : MF_UNCHECKED));
}
