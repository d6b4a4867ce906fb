// Data-connection test, remote folder creation and error texts.
#include "uploader/FtpConnection.h"

BOOL TestDataConnection(HINTERNET connection)
{
    WIN32_FIND_DATAA data;
    HINTERNET find = FtpFindFirstFileA(connection, "*", &data, INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE, 1);
    if (find) {
        InternetCloseHandle(find);
        return TRUE;
    }
    return GetLastError() == ERROR_NO_MORE_FILES;
}

BOOL EnsureRemoteDirectory(HINTERNET connection, CString& path)
{
    if (path.IsEmpty() || path[0] != '/' || path[path.GetLength() - 1] == '/')
        return FALSE;
    char remembered[MAX_PATH];
    DWORD length = sizeof remembered;
    bool haveCurrent = FtpGetCurrentDirectoryA(connection, remembered, &length);
    auto goBack = [&] {
        if (haveCurrent)
            FtpSetCurrentDirectoryA(connection, remembered);
    };
    if (FtpSetCurrentDirectoryA(connection, path)) {
        goBack();
        return TRUE;
    }
    // The deepest folder that exists.
    CString existing = path;
    while (!FtpSetCurrentDirectoryA(connection, existing)) {
        if (existing == "/") {
            path = "/";
            return FALSE;
        }
        int slash = existing.ReverseFind('/');
        existing = slash <= 0 ? CString("/") : existing.Left(slash);
    }
    // Each deeper level in turn.
    int from = existing == "/" ? 0 : existing.GetLength();
    while (from < path.GetLength()) {
        int next = path.Find('/', from + 1);
        CString level = next < 0 ? path : path.Left(next);
        if (!FtpCreateDirectoryA(connection, level)) {
            path = level; // the server's reply to it stays the last one
            return FALSE;
        }
        from = level.GetLength();
    }
    goBack();
    return TRUE;
}

void AppendServerResponse(CString& text)
{
    char response[1000];
    DWORD length = sizeof response;
    DWORD code = 0;
    if (InternetGetLastResponseInfoA(&code, response, &length) && length > 0) {
        text += "\n\nThe ftp server returned the following error information:\n";
        text += response;
    }
}

CString InternetErrorText(DWORD code)
{
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleA("wininet.dll"), code, 0, text,
                                  sizeof text, nullptr);
    return length ? CString(text, int(length)) : CString();
}

void CloseInternetHandles(HINTERNET& connection, HINTERNET& root)
{
    if (connection)
        InternetCloseHandle(connection);
    connection = nullptr;
    if (root)
        InternetCloseHandle(root);
    root = nullptr;
}

CString ServerHostName(const char* serverAddress)
{
    CString host = serverAddress;
    if (host.Left(6) == "ftp://")
        host = host.Mid(6);
    return host;
}
