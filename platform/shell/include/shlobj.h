// The user's special folders, from the desktop's user folders.
//
// CSIDL_PERSONAL, CSIDL_MYVIDEO and CSIDL_DESKTOPDIRECTORY are the XDG
// user folders (XDG_DOCUMENTS_DIR, XDG_VIDEOS_DIR, XDG_DESKTOP_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, "$HOME/..." or absolute), else
// ~/Documents, ~/Videos and ~/Desktop; CSIDL_APPDATA is $XDG_CONFIG_HOME
// (~/.config) and CSIDL_LOCAL_APPDATA $XDG_DATA_HOME (~/.local/share).
// The path has no closing "/". A folder that does not exist is made with
// the create flag (CSIDL_FLAG_CREATE, or create = TRUE), else the call fails
// (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), FALSE). Another CSIDL fails
// with E_INVALIDARG.
#pragma once

#include <win32/base.h>

#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_MYVIDEO 0x000e
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

HRESULT SHGetFolderPathA(HWND window, int csidl, HANDLE token, DWORD flags, LPSTR path);
inline constexpr auto& SHGetFolderPath = SHGetFolderPathA;
BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int csidl, BOOL create);
inline constexpr auto& SHGetSpecialFolderPath = SHGetSpecialFolderPathA;

#if __has_include(<shell/browse_folder.h>)
#include <shell/browse_folder.h>
#endif
