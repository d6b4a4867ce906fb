#include "recorder/app/RavloApp.h"

#include "crashreport/CrashFilter.h"
#include "recorder/app/OpenWebPage.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/UpdateChecker.h"
#include "recorder/controls/Copyright.h"
#include "recorder/resources/resource.h"

#include <afxole.h>
#include <gdiplus.h>
#include <htmlhelp.h>
#include <user/keys.h>
#include <vfw.h>
#include <win32/com.h>
#include <win32/sync.h>

#include <atomic>
#include <memory>

namespace {

std::atomic<bool> g_anotherInstance { false };

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CRavloApp, EApplication)
ON_COMMAND(CRavloApp::kHelpContents, OnHelpContents)
ON_COMMAND(CRavloApp::kHelpKey, OnHelpContents)
ON_COMMAND(CRavloApp::kHomePage, OnHomePage)
ON_COMMAND(CRavloApp::kProductPage, OnProductPage)
ON_COMMAND(CRavloApp::kSupportPage, OnSupportPage)
ON_COMMAND(CRavloApp::kSchoolPrices, OnSchoolPrices)
END_MESSAGE_MAP()

CRavloApp::CRavloApp()
    : EApplication("Lintavo")
{
    m_eHelpType = afxHTMLHelp;
}

CRavloApp::~CRavloApp()
{
    // The guard's mutex lives as long as the program.
    if (m_hInstanceMutex)
        ::CloseHandle(m_hInstanceMutex);
}

bool CRavloApp::AnotherInstanceRunning()
{
    return g_anotherInstance.load();
}

bool CRavloApp::IsUserAdministrator()
{
    return true;
}

bool CRavloApp::GuardSingleInstance()
{
    // Holding D down starts another copy on purpose.
    if (::GetAsyncKeyState('D') & 0x8000) {
        HANDLE existing = ::CreateMutexA(nullptr, FALSE, kInstanceMutex);
        const bool running = existing && ::GetLastError() == ERROR_ALREADY_EXISTS;
        g_anotherInstance = running;
        if (existing)
            ::CloseHandle(existing);
        return true;
    }
    g_anotherInstance = false;
    HANDLE mutex = ::CreateMutexA(nullptr, TRUE, kInstanceMutex);
    if (mutex && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::MessageBoxA(nullptr, ResourceText(IDS_ALREADY_RUNNING), ResourceText(IDS_PROGRAM_TITLE),
                      MB_OK | MB_ICONWARNING);
        ::CloseHandle(mutex);
        ::PostQuitMessage(0);
        return false;
    }
    m_hInstanceMutex = mutex;
    return true;
}

void CRavloApp::SetUpUpdateCheck()
{
    if (!IsUserAdministrator())
        return;
    const CString lastCheck = GetProfileString("AutoUpdate", "LastCheck", "");
    const int interval = static_cast<int>(GetProfileInt("AutoUpdate", "CheckInterval", -1));
    if (lastCheck.IsEmpty() && interval == -1)
        ::MessageBoxA(nullptr, ResourceText(IDS_UPDATE_NOTICE) + "\n" + ResourceText(IDS_UPDATE_NOTICE_DETAIL),
                      ResourceText(IDS_PROGRAM_TITLE), MB_OK);
    // The checker decides itself from "LastCheck" and "CheckInterval"
    // whether a check is due.
    if (GetProfileInt("AutoUpdate", "ProgramUpdateEnabled", 1) != 0)
        StartUpdateCheck(kProgramName, kBuildNumber);
}

void CRavloApp::InstallCrashFilter()
{
    // The report is shown by the program's own reporter beside it, with the
    // program's fatal-error dialog; this process waits for it and then ends
    // by the signal it took.
    lintavo::fennick::InstallCrashFilter(m_hInstance, kCrashReporterProgram);
}

void CRavloApp::RunMainWindow()
{
    auto window = std::make_unique<CRavloDlg>(nullptr);
    m_pMainWnd = window.get();
    window->DoModal();
    m_pMainWnd = nullptr;
}

BOOL CRavloApp::InitInstance()
{
    // 1. The profile under the maker's key.
    SetRegistryKey(kRegistryKey);
    SetAppRegEntry(kAppRegEntry);
    // 2. From here on a crash ends in the crash report.
    InstallCrashFilter();
    // 3. The user's language.
    InitLanguageModule(kLanguageModule);
    // 4. One copy at a time.
    if (!GuardSingleInstance())
        return FALSE;
    // 5. OLE, the video library and COM.
    AfxOleInit();
    ::AVIFileInit();
    m_bAviStarted = true;
    m_bComStarted = SUCCEEDED(::CoInitialize(nullptr));
    // 6. The recent projects.
    LoadStdProfileSettings(kRecentFiles);
    // 7. The update check.
    SetUpUpdateCheck();
    // 8. The splash, which closes itself.
    auto splash = std::make_unique<CCopyright>(nullptr);
    splash->DoModal();
    // 9. GDI+ for the editor's drawing.
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    // 10. The main window; its modal loop is the program's.
    RunMainWindow();
    // 11. Tear-down.
    if (m_gdiplusToken) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    splash.reset();
    return FALSE;
}

int CRavloApp::ExitInstance()
{
    // A check still running is broken off, within a bound, before the
    // statics it could reach go.
    EndUpdateCheck();
    // Only what the start-up began: a refused second copy began nothing.
    if (m_bComStarted) {
        ::CoUninitialize();
        m_bComStarted = false;
    }
    if (m_bAviStarted) {
        ::AVIFileExit();
        m_bAviStarted = false;
    }
    return EApplication::ExitInstance();
}

void CRavloApp::WinHelp(DWORD_PTR data, UINT)
{
    DoWaitCursor(1);
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    // The main window ends any mode of its own (a drag, a menu) first.
    if (owner)
        ::SendMessageA(owner, WM_CANCELMODE, 0, 0);
    HWND window = ::HtmlHelpA(owner, m_pszHelpFilePath, HH_HELP_CONTEXT, data);
    if (window)
        ::ShowWindow(window, SW_RESTORE);
    DoWaitCursor(-1);
}

void CRavloApp::OnHelpContents()
{
    WinHelp(kContentsHelp, HELP_CONTEXT);
}

void CRavloApp::OpenPageOfString(UINT stringId)
{
    // Nothing is reported when no browser is registered.
    OpenWebPage(ResourceText(stringId));
}

void CRavloApp::OnHomePage()
{
    OpenPageOfString(IDS_HOME_PAGE_ADDRESS);
}

void CRavloApp::OnProductPage()
{
    OpenPageOfString(IDS_PRODUCT_PAGE_ADDRESS);
}

void CRavloApp::OnSupportPage()
{
    OpenPageOfString(IDS_SUPPORT_PAGE_ADDRESS);
}

void CRavloApp::OnSchoolPrices()
{
    OpenPageOfString(IDS_SCHOOL_PRICES_ADDRESS);
}
