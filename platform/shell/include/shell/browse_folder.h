// Folder browsing: SHBrowseForFolderA and item-id lists of paths.
//
// The dialog is the window system's own: a tree of the home folder, the
// user's documents, videos and desktop folders and "/" (or of the root
// asked for), each folder's subfolders listed when it is expanded, folders
// whose names begin with "." left out; with BIF_EDITBOX an edit of the
// chosen name, with BIF_NEWDIALOGSTYLE a Make New Folder button. The answer
// is an item-id list of the chosen path, allocated for CoTaskMemFree (or
// SHGetMalloc's Free); SHGetPathFromIDListA reads its path. Every folder
// here is a file-system folder, so BIF_RETURNONLYFSDIRS,
// BIF_RETURNFSANCESTORS and BIF_DONTGOBELOWDOMAIN change nothing.
#pragma once

#include <user/winuser.h>
#include <win32/com.h>

#include <functional>
#include <optional>
#include <string>

typedef struct _SHITEMID {
    USHORT cb;
    BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
    SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
} BROWSEINFOA, *LPBROWSEINFOA;
typedef BROWSEINFOA BROWSEINFO;
typedef LPBROWSEINFOA LPBROWSEINFO;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILEDA 3
#define BFFM_VALIDATEFAILED BFFM_VALIDATEFAILEDA
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSELECTION BFFM_SETSELECTIONA

// Null on Cancel.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA bi);
inline constexpr auto& SHBrowseForFolder = SHBrowseForFolderA;
// The path of an item-id list into a buffer of MAX_PATH; FALSE for a list
// that holds none or a path too long.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);
inline constexpr auto& SHGetPathFromIDList = SHGetPathFromIDListA;

// {00000002-0000-0000-C000-000000000046}
DEFINE_GUID(IID_IMalloc, 0x00000002, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// The task allocator: CoTaskMemAlloc and its companions.
struct IMalloc : IUnknown {
    virtual void* STDMETHODCALLTYPE Alloc(SIZE_T size) = 0;
    virtual void* STDMETHODCALLTYPE Realloc(void* block, SIZE_T size) = 0;
    virtual void STDMETHODCALLTYPE Free(void* block) = 0;
    virtual SIZE_T STDMETHODCALLTYPE GetSize(void* block) = 0;
    virtual int STDMETHODCALLTYPE DidAlloc(void* block) = 0;
    virtual void STDMETHODCALLTYPE HeapMinimize() = 0;
};
typedef IMalloc* LPMALLOC;
HRESULT SHGetMalloc(IMalloc** malloc);

namespace lintavo::shell {

// An item-id list of a path, for CoTaskMemFree.
LPITEMIDLIST IdListFromPath(const std::string& path);

// Answers the folder browser without showing it: the chosen folder's path,
// or nothing for Cancel. The browser's own dialog answers until another is
// installed; lintavo::user::ScopedResponder installs one for a scope.
using FolderBrowserResponder = std::function<std::optional<std::string>(const BROWSEINFOA&)>;
FolderBrowserResponder SetFolderBrowserResponder(FolderBrowserResponder responder);

} // namespace lintavo::shell
