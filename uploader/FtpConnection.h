// The FTP steps shared by the upload worker and the folder browser.
#pragma once

#include <afxwin.h>
#include <wininet.h>

// The agent name of every root Internet handle of the uploader.
inline constexpr char kUploaderAgent[] = "QV_Sarnowe";

// Whether a listing of the connection's current folder can be read (an
// empty folder counts).
BOOL TestDataConnection(HINTERNET connection);

// Makes sure the remote folder (absolute, "/" first, no "/" last) exists,
// creating the levels that are missing, and keeps the current folder. FALSE
// when it cannot, with `path` replaced by the folder at which it failed
// (unchanged for a path of the wrong form, which is refused without a call);
// the failing call's reply is then the last response.
BOOL EnsureRemoteDirectory(HINTERNET connection, CString& path);

// The server's last reply appended to an error text, when there is one:
// "\n\nThe ftp server returned the following error information:\n" and the
// reply.
void AppendServerResponse(CString& text);

// The net library's text of an error code ("" when it has none).
CString InternetErrorText(DWORD code);

// Closes a connection and its root handle where they are open, and clears
// both.
void CloseInternetHandles(HINTERNET& connection, HINTERNET& root);

// A server address as typed, without a leading "ftp://" (exact case).
CString ServerHostName(const char* serverAddress);
