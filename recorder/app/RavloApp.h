// The recorder's application object. Its InitInstance is the whole life of
// the program: the profile, the crash filter, the language module, the
// single-instance guard, the COM and video libraries, the recent-file list,
// the update check, the splash and then the main window, run modally; its
// modal loop is the program's main loop. InitInstance always answers FALSE,
// so the framework calls ExitInstance (once, also after a refused start)
// and the program ends as soon as the main window is closed.
#pragma once

#include "uiext/Application.h"

#include <afxwin.h>

class CRavloApp : public EApplication {
public:
    // The profile's names and what the update check is told.
    static constexpr const char* kRegistryKey = "Quorvane";
    static constexpr const char* kAppRegEntry = "Lintavo 5.0";
    static constexpr const char* kLanguageModule = "LLintavo";
    static constexpr const char* kInstanceMutex = "Quorvane Lintavo";
    static constexpr const char* kProgramName = "Lintavo 5.0";
    static constexpr int kBuildNumber = 54;
    // The crash reporter program beside the program.
    static constexpr const char* kCrashReporterProgram = "ravlo_reporter";
    static constexpr UINT kRecentFiles = 4;
    // The help page of Help Contents and F1.
    static constexpr DWORD kContentsHelp = 12;
    // The Help menu's commands.
    static constexpr UINT kHelpContents = 57666;
    static constexpr UINT kHelpKey = 57670;
    static constexpr UINT kHomePage = 32772;
    static constexpr UINT kProductPage = 32773;
    static constexpr UINT kSupportPage = 32790;
    static constexpr UINT kSchoolPrices = 32791;

    CRavloApp();
    ~CRavloApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Opens the help folder's page for the context `data` (the command is
    // not used), with the wait cursor shown meanwhile.
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;

    // Whether the user may run the update check. There is no separate
    // administrator here: every user counts as one.
    virtual bool IsUserAdministrator();
    // The update check's set-up: the first-run notice and, unless switched
    // off, the check (which runs only when it is due).
    void SetUpUpdateCheck();
    // Step 2: from here on a crash ends in the crash report.
    virtual void InstallCrashFilter();
    // The main window's run; the window is made and destroyed around it.
    virtual void RunMainWindow();

    // Whether this process found another copy of the program running when
    // it started (it went on because D was held down).
    static bool AnotherInstanceRunning();

protected:
    afx_msg void OnHelpContents();
    afx_msg void OnHomePage();
    afx_msg void OnProductPage();
    afx_msg void OnSupportPage();
    afx_msg void OnSchoolPrices();
    DECLARE_MESSAGE_MAP()

private:
    // Step 4: false when another copy runs (after its message).
    bool GuardSingleInstance();
    // Opens the web address of the string in the user's browser.
    void OpenPageOfString(UINT stringId);

    HANDLE m_hInstanceMutex = nullptr;
    bool m_bComStarted = false;
    bool m_bAviStarted = false;
    ULONG_PTR m_gdiplusToken = 0;
};
