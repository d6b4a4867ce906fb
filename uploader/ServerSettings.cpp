// The server settings file and the protected password.
#include "uploader/ServerSettings.h"

#include <wininet.h>

namespace lintavo::uploader {

CString ReadSettingString(const char* settingsFile, const char* key, const char* defaultValue)
{
    char value[768];
    GetPrivateProfileStringA(kSettingsSection, key, defaultValue, value, sizeof value, settingsFile);
    return value;
}

CString ProtectPassword(const CString& password)
{
    DATA_BLOB in { DWORD(password.GetLength()), reinterpret_cast<BYTE*>(const_cast<char*>(password.GetString())) };
    DATA_BLOB out {};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    static constexpr char kDigits[] = "0123456789ABCDEF";
    CString hex;
    for (DWORD i = 0; i < out.cbData; ++i) {
        hex += kDigits[out.pbData[i] >> 4];
        hex += kDigits[out.pbData[i] & 15];
    }
    LocalFree(out.pbData);
    return hex;
}

CString UnprotectPassword(std::string_view hex)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (hex.empty() || hex.size() % 2 != 0)
        return CString();
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return CString();
        bytes += char(high * 16 + low);
    }
    DATA_BLOB in { DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()) };
    DATA_BLOB out {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    CString password(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return password;
}

DWORD ReadConnectionMode(const char* settingsFile)
{
    char mode[20];
    GetPrivateProfileStringA(kSettingsSection, "DefaultConnectionMode", "Active", mode, sizeof mode, settingsFile);
    return std::strcmp(mode, "Active") == 0 ? 0 : INTERNET_FLAG_PASSIVE;
}

BOOL WriteConnectionMode(const char* settingsFile, DWORD passiveFlag)
{
    return WritePrivateProfileStringA(kSettingsSection, "DefaultConnectionMode", passiveFlag ? "Passive" : "Active",
                                      settingsFile);
}

} // namespace lintavo::uploader

using namespace lintavo::uploader;

void CServerSettings::Load(const char* settingsFile)
{
    auto take = [&](const char* key, CString& member) {
        CString value = ReadSettingString(settingsFile, key, "");
        if (!value.IsEmpty())
            member = value;
    };
    take("ServerAddress", m_strServerAddress);
    take("UserName", m_strUserName);
    take("DestinationFolder", m_strDestinationFolder);
    CString protectedPassword = ReadSettingString(settingsFile, "Password", "");
    if (!protectedPassword.IsEmpty())
        m_strPassword = UnprotectPassword(protectedPassword.str());
    m_bAttemptReconnect = ReadSettingString(settingsFile, "AttemptReconnect", "No").CompareNoCase("Yes") == 0;
    m_nReconnectAttempts = GetPrivateProfileIntA(kSettingsSection, "NumberOfReconnectAttempts", 5, settingsFile);
}

BOOL CServerSettings::Save(const char* settingsFile) const
{
    CString password = m_strPassword.IsEmpty() ? CString() : ProtectPassword(m_strPassword);
    CString attempts;
    attempts.Format("%u", m_nReconnectAttempts);
    BOOL written = WritePrivateProfileStringA(kSettingsSection, "ServerAddress", m_strServerAddress, settingsFile);
    written &= WritePrivateProfileStringA(kSettingsSection, "UserName", m_strUserName, settingsFile);
    written &= WritePrivateProfileStringA(kSettingsSection, "Password", password, settingsFile);
    written &= WritePrivateProfileStringA(kSettingsSection, "DestinationFolder", m_strDestinationFolder, settingsFile);
    written &= WritePrivateProfileStringA(kSettingsSection, "AttemptReconnect", m_bAttemptReconnect ? "Yes" : "No",
                                          settingsFile);
    written &= WritePrivateProfileStringA(kSettingsSection, "NumberOfReconnectAttempts", attempts, settingsFile);
    return written && (m_strPassword.IsEmpty() || !password.IsEmpty());
}
