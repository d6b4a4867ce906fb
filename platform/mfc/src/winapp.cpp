// The application object: names, command line, help and message boxes.
#include <afx.h>
#include <afx/winapp.h>
#include <afx/wnd.h>
#include <htmlhelp.h>

#include <win32/module.h>
#include <win32/msgbox.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

// Holds one process-wide application pointer, argument list and command line, and drives start-up,
// help and message boxes from them. A CWinApp claims the pointer as it is constructed; AfxWinMain
// then stores the arguments, refreshes that object and calls InitInstance and Run.
// ParseCommandLine replays the stored arguments into a CCommandLineInfo, so it finds nothing
// before AfxWinInit has run. Help commands pass through WinHelp to HtmlHelp, and message boxes
// through DoMessageBox when an application object exists.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
END_MESSAGE_MAP()

namespace {

// Set by the first CWinApp constructed and cleared only by that same object's destructor.
std::atomic<CWinApp*> g_app { nullptr };

std::vector<std::string>& Arguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// A function-local static is built on first use, so a CWinApp defined at namespace scope elsewhere
// can call this from its constructor whatever the initialisation order.
std::string& CommandLine()
{
    static std::string line;
    return line;
}

// The copy comes from malloc, so it must be released with free, as ~CWinApp does.
char* Duplicate(const std::string& text)
{
    return strdup(text.c_str());
}

std::string ProgramPath()
{
    return lintavo::win32::ModulePath(nullptr);
}

std::string ProgramName()
{
    std::string path = ProgramPath();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One argument as the command line shows it: quoted when it holds blanks or
// quotes, with the quotes and the backslashes before them escaped, so that
// the usual splitting gives the argument back.
std::string Quoted(const std::string& argument)
{
    // An empty argument goes on to be quoted, since bare it would vanish from the line; it comes
    // out as two quotes.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. For a\"b the count is 1 at the quote, so
        // three backslashes and the quote are written; before any other character the pending ones
        // are written unchanged.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so trailing backslashes are doubled to keep them from escaping
    // it.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

} // namespace

BOOL AfxWinInit(int argc, char** argv)
{
    std::vector<std::string>& arguments = Arguments();
    arguments.clear();
    std::string line;
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        arguments.emplace_back(argv[i]);
        // The program name stays in the argument list as element 0 but is left out of the command
        // line.
        if (i > 0) {
            if (i > 1)
                line += ' ';
            line += Quoted(argv[i]);
        }
    }
    CommandLine() = line;
    // The assignment above may have moved the string's buffer, so the pointer taken in the
    // constructor is renewed here. Changing CommandLine() later would need the same step.
    if (CWinApp* app = AfxGetApp()) {
        app->m_lpCmdLine = CommandLine().data();
        app->m_hInstance = AfxGetInstanceHandle();
    }
    return TRUE;
}

const std::vector<std::string>& AfxGetArguments()
{
    return Arguments();
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(argc, argv))
        return -1;
    // A FALSE from InitInstance skips Run, and the result of ExitInstance becomes the program's
    // exit code.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

CWinApp* AfxGetApp()
{
    return g_app.load();
}

LPCSTR AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

// The current thread's main window takes precedence; the application's is the fallback.
CWnd* AfxGetMainWnd()
{
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd)
        return thread->m_pMainWnd;
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

CWinApp::CWinApp(LPCSTR appName)
    : CWinThread(nullptr, nullptr)
{
    std::string exe = ProgramName();
    m_pszExeName = Duplicate(exe);
    m_pszAppName = Duplicate(appName ? std::string(appName) : exe);
    m_pszProfileName = Duplicate(m_pszAppName);
    m_pszHelpFilePath = Duplicate(ProgramPath() + ".help");
    m_hInstance = AfxGetInstanceHandle();
    m_lpCmdLine = CommandLine().data();
    // The exchange succeeds only while the pointer is null, so a second CWinApp does not displace
    // the first.
    CWinApp* expected = nullptr;
    g_app.compare_exchange_strong(expected, this);
}

CWinApp::~CWinApp()
{
    delete m_pRecentFileList;
    // These strings are freed with free, so code that replaces one of the members must allocate it
    // with the malloc family. Null members are harmless to free.
    for (LPCSTR text : { m_pszAppName, m_pszExeName, m_pszHelpFilePath, m_pszRegistryKey, m_pszProfileName })
        free(const_cast<char*>(text));
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return m_nExitCode;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const std::vector<std::string>& arguments = Arguments();
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Flags start with '-': a leading '/' begins a full path here.
        BOOL flag = argument.size() > 1 && argument[0] == '-';
        LPCSTR param = argument.c_str() + (flag ? 1 : 0);
        // The parameter is passed without its dash, and the last argument is marked so that
        // ParseParam can settle the command.
        info.ParseParam(param, flag, i + 1 == arguments.size());
    }
}

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL last)
{
    if (flag) {
        if (!lstrcmpiA(param, "pt")) {
            m_nShellCommand = FilePrintTo;
            // Three more arguments are expected after the file name. The count runs 3, 2, 1, which
            // selects fields 0, 1 and 2: printer, driver, port.
            m_printToArguments = 3;
        } else if (!lstrcmpiA(param, "p")) {
            m_nShellCommand = FilePrint;
        } else if (!lstrcmpiA(param, "dde")) {
            m_nShellCommand = FileDDE;
        } else if (!lstrcmpiA(param, "Embedding")) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (!lstrcmpiA(param, "Automation")) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (!lstrcmpiA(param, "Register") || !lstrcmpiA(param, "Regserver")) {
            m_nShellCommand = AppRegister;
        } else if (!lstrcmpiA(param, "Unregister") || !lstrcmpiA(param, "Unregserver")) {
            m_nShellCommand = AppUnregister;
        }
    } else if (m_strFileName.IsEmpty() && *param) {
        m_strFileName = param;
        // Only the default command turns into an open; after -p the command stays FilePrint and
        // the name is just its file.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_printToArguments > 0) {
        // After /pt and the file: printer, driver and port.
        CString* field[] = { &m_strPrinterName, &m_strDriverName, &m_strPortName };
        *field[3 - m_printToArguments] = param;
        --m_printToArguments;
    }
    if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    switch (command) {
    case HELP_CONTEXT:
        HtmlHelp(data, HH_HELP_CONTEXT);
        break;
    case HELP_QUIT:
        HtmlHelp(0, HH_CLOSE_ALL);
        break;
    // Contents, finder and index all end here and open the help file's default topic; data is
    // dropped.
    default:
        HtmlHelp(0, HH_DISPLAY_TOPIC);
        break;
    }
}

void CWinApp::HtmlHelp(DWORD_PTR data, UINT command)
{
    CWnd* main = AfxGetMainWnd();
    ::HtmlHelpA(main ? main->m_hWnd : nullptr, m_pszHelpFilePath, command, data);
}

void CWinApp::OnHelp()
{
    WinHelp(0, HELP_CONTENTS);
}
void CWinApp::OnHelpFinder()
{
    WinHelp(0, HELP_FINDER);
}
void CWinApp::OnHelpIndex()
{
    WinHelp(0, HELP_INDEX);
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT helpId)
{
    // An icon is added only if the caller chose none: OK boxes get the exclamation mark, yes/no
    // boxes the question mark, other button sets nothing.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    CWnd* main = AfxGetMainWnd();
    return MessageBoxA(main ? main->m_hWnd : nullptr, prompt, m_pszAppName, type);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    std::string caption = ProgramName();
    return MessageBoxA(nullptr, text, caption.c_str(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    CString text;
    if (!text.LoadString(promptId)) {
        AfxTrace("AfxMessageBox: no string %u\n", promptId);
        // Zero matches no button ID, so callers can tell a missing string from an answer.
        return 0;
    }
    return AfxMessageBox(text, type, helpId == (UINT)-1 ? promptId : helpId);
}
