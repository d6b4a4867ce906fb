// "serversettings.ulm": a site folder's FTP server settings, a profile
// file with the section "FtpServer", read and written key by key.
//
// The password is kept protected for the current user (CryptProtectData)
// as hexadecimal digits; nothing else is ever written for it. A value that
// does not open (made for another user or on another system, changed, not
// hex, or an older form) reads as empty. The file's hidden attribute means
// nothing here.
#pragma once

#include <afxwin.h>

#include <string_view>

struct CServerSettings {
    CString m_strServerAddress;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strDestinationFolder;
    BOOL m_bAttemptReconnect = FALSE;
    UINT m_nReconnectAttempts = 5;

    // Reads the file: a string that reads as empty leaves the member as it
    // was; "AttemptReconnect" is on only for "Yes" in any letter case; the
    // number of attempts reads as an integer (5 when missing).
    void Load(const char* settingsFile);
    // Writes the six keys in their order. FALSE when a key could not be
    // written (the password among them: its protection failing writes it
    // empty).
    BOOL Save(const char* settingsFile) const;
};

namespace lintavo::uploader {

inline constexpr char kSettingsSection[] = "FtpServer";

// A key's string, read into 768 characters as the settings page does.
CString ReadSettingString(const char* settingsFile, const char* key, const char* defaultValue);

// The protected password as hexadecimal digits; empty when it cannot be
// protected.
CString ProtectPassword(const CString& password);
// The password back from its digits; empty for anything that does not open.
CString UnprotectPassword(std::string_view hex);

// The remembered connection mode: 0 (active) only for exactly "Active"
// (also when the key is missing), else INTERNET_FLAG_PASSIVE.
DWORD ReadConnectionMode(const char* settingsFile);
BOOL WriteConnectionMode(const char* settingsFile, DWORD passiveFlag);

} // namespace lintavo::uploader
