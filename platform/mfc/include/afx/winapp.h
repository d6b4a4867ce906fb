// CWinApp, the application object: its names, its command line, its profile
// in the registry, the recent-file list, help and message boxes.
//
// A program has one application object, usually a global; the constructor
// makes it what AfxGetApp answers. The text members (m_pszAppName,
// m_pszRegistryKey, m_pszProfileName, m_pszHelpFilePath, m_pszExeName) are
// allocated with malloc and freed with free, so a derived application may
// replace one the same way.
//
// The profile: after SetRegistryKey(company), values live under
// HKEY_CURRENT_USER "Software\<company>\<profile name>\<section>", the
// profile name being the application's name unless replaced. Readers open
// keys without creating them and answer the default for a missing key or
// value, or a value of another type; writers create the keys. Without a
// registry key there is no profile on this platform (the initialisation-file
// form is not offered): readers answer the default and writers FALSE.
#pragma once

#include <afx/cmdtarget.h>
#include <afx/thread.h>
#include <afxstr.h>
#include <afxtempl.h>
#include <htmlhelp.h>

#include <functional>
#include <string>
#include <vector>

#ifndef HELP_CONTEXT
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_FINDER 0x000B
#endif

#ifndef ID_HELP
#define ID_HELP 0xE146
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP_FINDER 0xE143
#define ID_HELP_INDEX 0xE142
#define ID_DEFAULT_HELP 0xE147
#endif

class CWinApp;

// The recent-file list: the most recent file first, at most m_nSize names,
// kept in the profile section under entry names made from a format with the
// position counted from 1 ("File1", "File2", ...).
class CRecentFileList {
public:
    CRecentFileList(UINT start, LPCSTR section, LPCSTR entryFormat, int size, int maxDisplayLength = 16);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return m_nSize; }
    CString& operator[](int index) { return m_arrNames[index]; }
    const CString& operator[](int index) const { return m_arrNames[index]; }

    // Puts path first; an equal name already in the list moves up instead of
    // appearing twice, and the oldest drops off a full list. Paths are
    // compared exactly: names that differ in case are different files here.
    virtual void Add(LPCSTR path);
    virtual void Remove(int index);
    virtual void ReadList();
    // Writes the names into the profile and removes the entries of empty
    // places.
    virtual void WriteList();

    int m_nSize;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    std::vector<CString> m_arrNames;

private:
    CString EntryName(int index) const;
};

// The parsed command line: the first file name, and the shell command that
// the flags and that name ask for.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // One argument: flag is TRUE for an argument that began with '-' (given
    // without it; a leading '/' begins a full path here, not a flag); last is
    // TRUE for the last argument.
    virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    int m_printToArguments = 0;
};

enum AFX_HELP_TYPE { afxWinHelp = 0, afxHTMLHelp = 1 };

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name defaults to the program file's name.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    BOOL InitInstance() override { return TRUE; }
    // Saves the standard profile settings; answers the exit code.
    int ExitInstance() override;

    // The registry profile under "Software\<key>" (see above); the string
    // form takes a resource string id.
    void SetRegistryKey(LPCSTR key);
    void SetRegistryKey(UINT keyStringId);

    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    // A NULL entry removes the whole section; a NULL value removes the entry.
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    // On success *data is a new[] block of *bytes bytes the caller delete[]s;
    // otherwise it is NULL and *bytes 0.
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes);
    BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);

    // "Software\<registry key>\<profile name>", opened (made when missing)
    // for reading and writing; the caller closes it. NULL without a
    // registry key.
    HKEY GetAppRegistryKey();
    // The section's key under that, likewise.
    HKEY GetSectionKey(LPCSTR section);

    // Reads the recent-file list (maxMRU names, none for 0) from the section
    // "Recent File List"; ExitInstance writes it back.
    void LoadStdProfileSettings(UINT maxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCSTR path);

    // Hands each argument of the program to info.ParseParam.
    void ParseCommandLine(CCommandLineInfo& info);

    // Help by context number. WinHelp goes through HtmlHelp here: help is a
    // folder of HTML pages (m_pszHelpFilePath), opened in the user's browser.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    virtual void HtmlHelp(DWORD_PTR data, UINT command = HH_HELP_CONTEXT);
    void EnableHtmlHelp() { m_eHelpType = afxHTMLHelp; }
    AFX_HELP_TYPE GetHelpMode() const { return m_eHelpType; }
    void SetHelpMode(AFX_HELP_TYPE type) { m_eHelpType = type; }
    afx_msg void OnHelp();
    afx_msg void OnHelpFinder();
    afx_msg void OnHelpIndex();

    // 1 shows the wait cursor (counting), -1 takes one back (the cursor of
    // before returns with the last), 0 shows it again while counted. Builds
    // without the window system only count.
    virtual void DoWaitCursor(int code);
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;

    // Shows a message box captioned with the application's name. A box that
    // names no icon gets the usual one for its buttons.
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 10; // SW_SHOWDEFAULT
    CRecentFileList* m_pRecentFileList = nullptr;
    UINT m_nNumPreviewPages = 0;
    AFX_HELP_TYPE m_eHelpType = afxWinHelp;

    DECLARE_MESSAGE_MAP()
};

// Takes the program's arguments (argv[0] being the program) for the
// application's command line; the program's entry calls it first.
BOOL AfxWinInit(int argc, char** argv);
// The arguments AfxWinInit was given (argv[0] first); empty before.
const std::vector<std::string>& AfxGetArguments();
// The program's life, called from its main: AfxWinInit, then the
// application's InitInstance; when that fails ExitInstance's code,
// otherwise Run's (which ends with ExitInstance). -1 without an application
// object.
int AfxWinMain(int argc, char** argv);

CWinApp* AfxGetApp();
LPCSTR AfxGetAppName();
// The main window of the calling thread's thread object, else the
// application's.
CWnd* AfxGetMainWnd();

// A message box through the application (its caption, its icon rule), or,
// before there is one, captioned with the program's name. The string form
// loads the text from the resources (help id -1: the string's id); a string
// that is not there shows nothing and answers 0.
int AfxMessageBox(LPCSTR text, UINT type = 0, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = 0, UINT helpId = (UINT)-1);
