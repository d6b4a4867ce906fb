// Starting documents, folders, web addresses and the suite's programs.
//
// ShellExecuteA and ShellExecuteExA take the verb "open" or none (NULL or
// ""); other verbs have no association here. What the file names decides
// what starts, always without a shell:
// - an http, https or mailto address goes to "xdg-open" as its one argument;
// - one of the suite's programs, named as on Windows ("Doravel.exe",
//   "Tobrin.exe") in the running program's folder, starts the program of
//   that name in lower case without extension in that folder, with the
//   parameters split as CreateProcessA splits a command line;
// - any other file or folder goes to "xdg-open" as one absolute path (a
//   relative one is taken from the directory given, else the current
//   folder), so no argument can start with "-"; an executable file is
//   opened as a document, never run, and the parameters are not used.
// Backslashes in paths are taken as "/". Success answers a value above 32;
// failure SE_ERR_FNF (no such file), SE_ERR_PNF (no such folder),
// SE_ERR_ACCESSDENIED or SE_ERR_NOASSOC (nothing opens it: an unknown verb
// or scheme, or no opener installed), also set as the last error's
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED or
// ERROR_NO_ASSOCIATION. A start has succeeded once the program runs (its
// exec succeeded). The window, show command and working folder of the
// start are accepted and change nothing for the program started.
#pragma once

#include <win32/base.h>

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

#define ERROR_NO_ASSOCIATION 1155L

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_DDEWAIT 0x00000100
#define SEE_MASK_NOASYNC 0x00000100
#define SEE_MASK_FLAG_NO_UI 0x00000400

typedef struct _SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;
typedef SHELLEXECUTEINFOA SHELLEXECUTEINFO;
typedef LPSHELLEXECUTEINFOA LPSHELLEXECUTEINFO;

HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
inline constexpr auto& ShellExecute = ShellExecuteA;
// FALSE on failure, with hInstApp and the last error as above. With
// SEE_MASK_NOCLOSEPROCESS, hProcess is the started process's handle (of
// "xdg-open" for what it opens), for WaitForSingleObject and CloseHandle.
BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info);
inline constexpr auto& ShellExecuteEx = ShellExecuteExA;

// File operations over lists of paths.
//
// pFrom (and pTo) are lists of full paths, each ended by a zero and the
// whole list by a second one. FO_COPY and FO_MOVE take pTo as one folder for
// every source, or with FOF_MULTIDESTFILES as one target path per source in
// the same order. FO_DELETE removes each file of pFrom, and each folder with
// everything in it, never following a symbolic link (a link is removed
// itself). Copies and moves take files, not folders. Wildcards are not
// expanded, and FO_RENAME is not offered (ERROR_INVALID_PARAMETER).
//
// Every source and target is checked before the first file moves: a missing
// source, a missing target folder, a target that exists (unless
// FOF_NOCONFIRMATION allows replacing it) or two sources with one target
// fail the whole operation with nothing touched. A move is a rename; onto
// another file system the file is copied, flushed to the disk and only then
// removed. A copy is written under a temporary name beside its target,
// flushed to the disk and then renamed into place, so that a failed copy
// leaves no partial file. The first
// failing file ends the operation: the files done so far stay done (the
// caller undoes them with a second operation), fAnyOperationsAborted is set,
// and the answer is the Win32 error code of the failure; 0 means every file
// was done. No dialog is shown: the progress (FOF_SIMPLEPROGRESS,
// lpszProgressTitle) and the error and confirmation boxes the flags would
// control have no window here, and FOF_ALLOWUNDO deletes for good.
#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_CONFIRMMOUSE 0x0002
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_WANTMAPPINGHANDLE 0x0020
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400

typedef WORD FILEOP_FLAGS;

typedef struct _SHFILEOPSTRUCTA {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom;
    LPCSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
} SHFILEOPSTRUCTA, *LPSHFILEOPSTRUCTA;
typedef SHFILEOPSTRUCTA SHFILEOPSTRUCT;
typedef LPSHFILEOPSTRUCTA LPSHFILEOPSTRUCT;

int SHFileOperationA(LPSHFILEOPSTRUCTA operation);
inline constexpr auto& SHFileOperation = SHFileOperationA;
