#include "sitewizard/program/DoravelApp.h"

#include "sitewizard/DoravelDlg.h"
#include "sitewizard/SiteFiles.h"
#include "sitewizard/WizardDialogs.h"

#include <htmlhelp.h>
#include <win32/com.h>

#include <cstdlib>
#include <cstring>

void (*CDoravelApp::s_beforeWizard)() = nullptr;

BEGIN_MESSAGE_MAP(CDoravelApp, EApplication)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CDoravelApp::CDoravelApp()
    : EApplication(nullptr)
{
}

std::string CDoravelApp::CommandLineProject()
{
    // The framework's command line quotes an argument with blanks, so a
    // path given in several arguments or in one comes out alike.
    CWinApp* app = AfxGetApp();
    std::string line = app && app->m_lpCmdLine ? app->m_lpCmdLine : "";
    size_t first = line.find_first_not_of(" \"");
    if (first == std::string::npos)
        return {};
    size_t last = line.find_last_not_of(" \"");
    return line.substr(first, last - first + 1);
}

BOOL CDoravelApp::InitInstance()
{
    // The wizard reads the main program's settings, its language among them.
    SetRegistryKey("Quorvane");
    SetAppRegEntry("Lintavo 5.0");
    InitLanguageModule("LDoravel");
    CWinApp::InitInstance();
    ::CoInitialize(nullptr);

    // Help is the folder of pages beside the program.
    std::string help = ProgramFolder() + "doravel.help";
    free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = strdup(help.c_str());

    if (s_beforeWizard)
        s_beforeWizard();
    CDoravelDlg wizard;
    m_pMainWnd = &wizard;
    wizard.SetCommandLineProject(CommandLineProject().c_str());
    wizard.DoModal();
    m_pMainWnd = nullptr;
    ::CoUninitialize();
    return FALSE;
}

void CDoravelApp::WinHelp(DWORD_PTR data, UINT)
{
    DoWaitCursor(1);
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    HWND window = ::HtmlHelpA(owner, m_pszHelpFilePath, HH_HELP_CONTEXT, data);
    if (window)
        ::ShowWindow(window, SW_RESTORE);
    DoWaitCursor(-1);
}

void CDoravelApp::OnHelp()
{
    WinHelp(10);
}
