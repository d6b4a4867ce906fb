// Registry and file helpers of Halvex, also compiled into the programs that
// carry their own copy (see halvex_add_helpers in CMakeLists.txt).
//
// Registry key paths are relative to an open key and written with "/"
// between key names, no leading or trailing "/"; each helper walks them one
// key at a time and closes every key it opened on the way.
#pragma once

#include "uiext/HalvexApi.h"

#include <windows.h>

#include <string>

// The open key of the last component, or NULL if any component fails to
// open (or to be created). The caller closes the key.
HKEY RegOpenKeyPath(HKEY root, LPCSTR path, REGSAM access);
HKEY RegCreateKeyPath(HKEY root, LPCSTR path, REGSAM access);

// Reads a string value into the buffer, or the default when a key or the
// value cannot be read (a value longer than the buffer cannot be read). The
// buffer always ends with a terminator within its length; a default longer
// than the buffer is cut at a character boundary. Returns the length of the
// text left in the buffer.
int RegGetStringValue(HKEY root, LPCSTR path, LPCSTR name, LPCSTR default_value, LPSTR buffer, int buffer_length);
// Writes a REG_SZ, creating missing keys. The text's length, 0 on failure.
int RegSetStringValue(HKEY root, LPCSTR path, LPCSTR name, LPCSTR text);
// A REG_DWORD of 4 bytes, or the default.
DWORD RegGetDwordValue(HKEY root, LPCSTR path, LPCSTR name, DWORD default_value);
// Writes a REG_DWORD into existing keys only; FALSE if a key is missing.
BOOL RegSetDwordValue(HKEY root, LPCSTR path, LPCSTR name, DWORD value);

// TRUE if the path names an existing file that is not a folder.
BOOL FileExists(LPCSTR path);
// TRUE if the path names an existing folder; "/" is the root. Drive roots
// and network shares have no meaning here, so "C:", "C:\" and "\\server\share"
// are FALSE, as are "\" alone and paths of MAX_PATH characters or more.
BOOL DirectoryExists(LPCSTR path);
// TRUE if every folder of the path exists or could be created; leaves the
// file system as it found it.
BOOL CanCreateDirectoryPath(LPCSTR path);
// TRUE if the text is longer than 5 characters and begins with "http:" in
// any case.
BOOL IsHttpUrl(LPCSTR text);
// TRUE if the name differs from its short (8.3) form. There are no short
// names here: every name is its own short form, so this is FALSE.
BOOL IsLongFileName(LPCSTR path);
// Resolves a shortcut, which here is a symbolic link, into its final target
// (an absolute path of at most MAX_PATH bytes with the terminator). The
// buffer is emptied first; S_OK when it holds the target.
HRESULT ResolveShortcut(HWND window, LPCSTR shortcut, LPSTR target);
// The file's size in bytes (low 32 bits), 0 if it cannot be opened.
DWORD GetFileSizeByName(LPCSTR path);
// TRUE if the folder has no entry besides "." and "..", or cannot be listed.
BOOL IsDirectoryEmpty(LPCSTR path);
// Creates the folder and its missing parents; TRUE if it exists afterwards.
// Only the programs' copies offer it: the library does not export it.
BOOL CreateDirectoryPath(LPCSTR path);

// The same three under the names the site wizard calls them by.
inline BOOL FolderExists(LPCSTR path)
{
    return DirectoryExists(path);
}
inline BOOL CanCreateFolderPath(LPCSTR path)
{
    return CanCreateDirectoryPath(path);
}
inline BOOL CreateFolderPath(LPCSTR path)
{
    return CreateDirectoryPath(path);
}

// Paths as the programs show and compare them: "\" and "/" both separate
// folders, and there are no drives.
BOOL IsPathSeparator(char c);
// TRUE if the path's last character is a separator.
BOOL PathEndsWithSeparator(LPCSTR path);
// The offset of the last separator, -1 when there is none.
int FindLastPathSeparator(LPCSTR path);
// The extension with its dot: from the last "." after the last separator to
// the end; empty when the file name has no ".".
std::string GetPathExtension(LPCSTR path);
// TRUE if the path's extension is the given one (".ltpr"), compared without
// regard to case.
BOOL PathHasExtension(LPCSTR path, LPCSTR extension);
// The path as a menu or a list shows it: in full up to `limit` characters,
// longer ones as the first folder, "/…/" and the file name
// ("/home/…/Demo.ltpr"). A path with no folder between those two stays
// whole.
std::string AbbreviatePath(LPCSTR path, int limit = 60);

// Turns on auto-completion of file names for an edit control (a list of
// the matching files and folders drops down as the user types a path).
// FALSE for a NULL window, a window that is no edit control, or flags that
// ask for web addresses only.
HALVEX_API BOOL SetupForAutoComplete(HWND edit, DWORD flags);
