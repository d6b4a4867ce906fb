// The application's profile in the registry, and the recent-file list kept
// in it.
#include <afx.h>
#include <afx/winapp.h>

#include <win32/registry.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Closes a key at the end of a scope.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

} // namespace

void CWinApp::SetRegistryKey(LPCSTR key)
{
    if (!key)
        return;
    // Both strings are released with free, so whoever sets these members must use strdup or
    // malloc, or leave them null.
    free(const_cast<char*>(m_pszRegistryKey));
    m_pszRegistryKey = strdup(key);
    // The profile is named after the application again.
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup(m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT keyStringId)
{
    CString key;
    // If the string resource cannot be loaded, the current registry key stays as it was.
    if (key.LoadString(keyStringId))
        SetRegistryKey(key);
}

// Creates the key if it is missing. The caller owns the returned handle and must close it.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !*m_pszRegistryKey || !m_pszProfileName || !*m_pszProfileName)
        return nullptr;
    CString path;
    // Registry key "Vendor" and profile "Viewer" give Software\Vendor\Viewer under the current
    // user; sections are subkeys of that.
    path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &key, &disposition)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinApp::GetSectionKey(LPCSTR section)
{
    if (!section)
        return nullptr;
    // Held in a Key so that the application's key is closed on every return; the section's handle
    // stays valid without it and is the caller's to close.
    Key app(GetAppRegistryKey());
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(app.get(), section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                        &disposition)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

namespace {

// The section's key opened for reading only, so that reading the profile
// never writes the settings file; NULL when it is not there.
Key OpenSectionForReading(const CWinApp& app, LPCSTR section)
{
    if (!section || !app.m_pszRegistryKey || !*app.m_pszRegistryKey || !app.m_pszProfileName)
        return nullptr;
    CString path;
    path.Format("Software\\%s\\%s\\%s", app.m_pszRegistryKey, app.m_pszProfileName, section);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return Key(key);
}

// The value's bytes and type, or FALSE when it is missing.
BOOL ReadValue(const CWinApp& app, LPCSTR section, LPCSTR entry, DWORD& type, std::vector<BYTE>& data)
{
    Key key = OpenSectionForReading(app, section);
    if (!key || !entry)
        return FALSE;
    DWORD size = 0;
    // The first query passes no buffer and just learns the size; the second fetches the bytes.
    if (RegQueryValueExA(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return FALSE;
    data.resize(size);
    if (RegQueryValueExA(key.get(), entry, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return FALSE;
    // Cuts the buffer to the size the second query reported, which may be smaller than the first.
    data.resize(size);
    return TRUE;
}

} // namespace

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // A value of another type or length counts as missing, so a string "5" gives the default and
    // is not converted.
    if (!ReadValue(*this, section, entry, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
        return static_cast<UINT>(defaultValue);
    DWORD value = 0;
    // Copied bytewise because a byte buffer promises no alignment for a DWORD.
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(*this, section, entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString(defaultValue ? defaultValue : "");
    // Stored strings end at their first zero byte.
    size_t length = 0;
    // The size check also stops the scan, so data stored without a terminating zero is taken whole
    // and not overrun.
    while (length < data.size() && data[length] != 0)
        ++length;
    return CString(reinterpret_cast<LPCSTR>(data.data()), static_cast<int>(length));
}

// On success the caller owns the array and frees it with delete[]. An empty value still gives a
// non-null one-byte array with a count of 0; on failure the outputs are null and 0, provided both
// pointers were given.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes)
{
    if (!data || !bytes)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    DWORD type = 0;
    std::vector<BYTE> value;
    if (!ReadValue(*this, section, entry, type, value) || type != REG_BINARY)
        return FALSE;
    *data = new BYTE[value.size() ? value.size() : 1];
    if (!value.empty())
        std::memcpy(*data, value.data(), value.size());
    *bytes = static_cast<UINT>(value.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    Key key(GetSectionKey(section));
    if (!key || !entry)
        return FALSE;
    // Negative numbers keep their bit pattern: -1 is stored as 0xFFFFFFFF, and GetProfileInt
    // returns that as a UINT, which a cast to int turns back into -1.
    DWORD stored = static_cast<DWORD>(value);
    return RegSetValueExA(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored)
        == ERROR_SUCCESS;
}

// Null arguments choose the action: no entry deletes the whole section, no value deletes the
// entry, and otherwise the string is stored.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (!section)
        return FALSE;
    if (!entry) {
        // Opens the parent key, because going through GetSectionKey would create the section that
        // is about to be deleted.
        Key app(GetAppRegistryKey());
        return app && RegDeleteKeyA(app.get(), section) == ERROR_SUCCESS;
    }
    Key key(GetSectionKey(section));
    if (!key)
        return FALSE;
    if (!value) {
        LSTATUS status = RegDeleteValueA(key.get(), entry);
        // An entry that was not there counts as deleted, so clearing it twice succeeds both times.
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    // The stored size includes the terminating zero: "abc" takes 4 bytes.
    return RegSetValueExA(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1))
        == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes)
{
    Key key(GetSectionKey(section));
    // A null pointer is accepted with a count of 0, which stores an empty value.
    if (!key || !entry || (!data && bytes))
        return FALSE;
    return RegSetValueExA(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU)
{
    // Zero means no recent-file list: nothing is loaded, and AddToRecentFileList then does nothing
    // unless a list already exists.
    if (maxMRU == 0)
        return;
    // A repeated call replaces the list, and names added since the last WriteList are lost with
    // the old one.
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(maxMRU));
    m_pRecentFileList->ReadList();
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

void CWinApp::AddToRecentFileList(LPCSTR path)
{
    if (m_pRecentFileList && path)
        m_pRecentFileList->Add(path);
}

// A negative size becomes 0, a list that stays empty; null strings get defaults, so later code
// need not test for them.
CRecentFileList::CRecentFileList(UINT start, LPCSTR section, LPCSTR entryFormat, int size, int maxDisplayLength)
    : m_nSize(size > 0 ? size : 0)
    , m_strSectionName(section ? section : "")
    , m_strEntryFormat(entryFormat ? entryFormat : "File%d")
    , m_nStart(start)
    , m_nMaxDisplayLength(maxDisplayLength)
    , m_arrNames(static_cast<size_t>(m_nSize))
{
}

CString CRecentFileList::EntryName(int index) const
{
    CString name;
    // Entry names count from 1: index 0 with "File%d" is "File1". The format must take exactly one
    // int.
    name.Format(m_strEntryFormat, index + 1);
    return name;
}

void CRecentFileList::Add(LPCSTR path)
{
    // The size test also protects the code below, which writes to place 0 and would have no
    // element there.
    if (!path || !*path || m_nSize == 0)
        return;
    // Where the name is already, or the last place; everything before it
    // moves down one.
    int place = m_nSize - 1;
    // With a, b, c in a list of three, adding c finds place 2 and gives c, a, b; adding d finds
    // nothing, so c in the last place is overwritten and the result is d, a, b.
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i] == path) {
            place = i;
            break;
        }
    }
    // Runs from the back to the front so that each name is copied before it is overwritten; the
    // other way round would spread the first name over the list.
    for (int i = place; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_nSize)
        return;
    for (int i = index; i + 1 < m_nSize; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    // After the shift the last two places hold the same name, so the last one is emptied. In a
    // list of one the loop does nothing and this alone removes the name.
    m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // A missing entry reads as an empty string, so every place is overwritten and nothing of the
    // previous contents remains.
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[i] = app->GetProfileString(m_strSectionName, EntryName(i), "");
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry = EntryName(i);
        // An empty place is written as null, which deletes its value, so names from a longer
        // earlier list do not come back at the next ReadList.
        app->WriteProfileString(m_strSectionName, entry, m_arrNames[i].IsEmpty() ? nullptr : (LPCSTR)m_arrNames[i]);
    }
}
