/*
 * Turns the command line into one site folder and runs the main window on it as a modal dialog
 * inside InitInstance, which refuses to start without a folder.
 */
#include "uploader/TobrinApp.h"

#include "crashreport/Fennick.h"
#include "uploader/TobrinDlg.h"

void (*CTobrinApp::s_beforeMainWindow)() = nullptr;

CTobrinApp::CTobrinApp()
    : EApplication(nullptr)
{
}

CString CTobrinApp::SiteFolderFromArguments()
{
    const std::vector<std::string>& arguments = AfxGetArguments();
    std::string line;
    // Index 0 is the program itself. The arguments C:\My and Site become "C:\My Site" again.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            line += ' ';
        line += arguments[i];
    }
    return CString(line.c_str());
}

BOOL CTobrinApp::InitInstance()
{
    InitializeFennick("Sarnowe 3.0", "5", 0);
    SetRegistryKey("Quorvane");
    SetAppRegEntry("Sarnowe 3.0");
    InitLanguageModule("LSarnowe");

    CString siteFolder = SiteFolderFromArguments();
    if (siteFolder.IsEmpty()) {
        ::MessageBoxA(nullptr, "No command line arguments were specified.", "Internal error", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (s_beforeMainWindow)
        s_beforeMainWindow();
    CTobrinDlg dialog(siteFolder);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // FALSE in every case: the dialog ran its own message loop, so the application's loop must not
    // start.
    return FALSE;
}
