// The application base: profile with machine fall-back, language module,
// scheme sounds and the accelerator switch.
#include "uiext/Application.h"

#include "uiext/RegistryAndFileHelpers.h"

#include <mmsystem.h>
#include <win32/module.h>

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNCREATE(EApplication, CWinApp)

BEGIN_MESSAGE_MAP(EApplication, CWinApp)
END_MESSAGE_MAP()

namespace {

constexpr int kProfileStringBytes = 4000;

// A language is a plain name: it names a folder beside the program and
// nothing else.
bool IsPlainName(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        // Explicit ASCII ranges keep the answer independent of the locale. A dot, a slash or a
        // byte above 127 fails, so "de-AT" passes and "../de" does not.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

EApplication::EApplication(const char* appName)
    : CWinApp(appName)
{
}

EApplication::~EApplication()
{
    if (m_hLanguageModule) {
        // Resource lookups have to stop using the module before FreeLibrary unloads it.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hLanguageModule);
        m_hLanguageModule = nullptr;
    }
}

BOOL EApplication::PreTranslateMessage(MSG* msg)
{
    // FALSE tells the message loop to translate and dispatch the message as usual, so an
    // accelerator key arrives as ordinary keyboard input.
    if (!m_bAccelerator)
        return FALSE;
    return CWinApp::PreTranslateMessage(msg);
}

void EApplication::InitLanguageModule(const char* name)
{
    // The old module goes even when the checks below return early, so a call without a usable
    // language or name ends on the program's own resources.
    if (m_hLanguageModule) {
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hLanguageModule);
        m_hLanguageModule = nullptr;
    }
    CString folder = GetLanguageDir();
    // A slash in the name could lead out of the language folder. Folder "/opt/app/Lande" and name
    // "main" give "/opt/app/Lande/main.so".
    if (folder.IsEmpty() || !name || !*name || std::strchr(name, '/') || std::strchr(name, '\\'))
        return;
    CString path = folder + "/" + name + ".so";
    m_hLanguageModule = LoadLibraryA(path);
    if (m_hLanguageModule)
        AfxSetResourceHandle(m_hLanguageModule);
}

CString EApplication::GetApplicationDir()
{
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(m_hInstance, path, sizeof path);
    // A length that fills the buffer means the path was cut short, and a cut path would yield a
    // wrong folder.
    if (length == 0 || length >= sizeof path)
        return CString();
    CString text(path);
    int slash = text.ReverseFind('/');
    return slash < 0 ? CString() : text.Left(slash + 1);
}

void EApplication::SetAppRegEntry(const char* name)
{
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup(name ? name : "");
}

void EApplication::PlaySound(const char* event, DWORD flags)
{
    if (!event || !m_pszProfileName)
        return;
    const char* names[] = { "AppEvents", "Schemes", "Apps", m_pszProfileName, event, ".current" };
    HKEY keys[6] = {};
    int opened = 0;
    HKEY parent = HKEY_CURRENT_USER;
    // Each key is opened inside the one before; opened is both the next free slot and the number
    // of keys to close.
    for (const char* name : names) {
        if (RegOpenKeyExA(parent, name, 0, KEY_READ, &keys[opened]) != ERROR_SUCCESS)
            break;
        parent = keys[opened++];
    }
    if (opened == 6) {
        char file[MAX_PATH] = {};
        // One byte is held back so that the zeroed buffer ends the text even when the stored value
        // has no terminator.
        DWORD size = sizeof file - 1;
        if (RegQueryValueExA(keys[5], nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(file), &size) == ERROR_SUCCESS
            && file[0])
            ::PlaySoundA(file, nullptr, flags | SND_FILENAME | SND_NOSTOP | SND_ASYNC);
    }
    // Closes the deepest key first, after a partial chain too. HKEY_CURRENT_USER is not in keys
    // and is left alone.
    while (opened > 0)
        RegCloseKey(keys[--opened]);
}

void EApplication::EnableAccelerator(BOOL enable)
{
    m_bAccelerator = enable;
}

CString EApplication::ProfilePath(const char* section) const
{
    if (!m_pszRegistryKey || !*m_pszRegistryKey || !m_pszProfileName || !*m_pszProfileName || !section)
        return CString();
    CString path;
    path.Format("Software/%s/%s/%s", m_pszRegistryKey, m_pszProfileName, section);
    return path;
}

CString EApplication::GetProfileString(const char* section, const char* entry, const char* def)
{
    CString path = ProfilePath(section);
    if (path.IsEmpty())
        return CString(def ? def : "");
    char buffer[kProfileStringBytes] = {};
    // The first read passes an empty default instead of def, so that a missing user value leads on
    // to the machine's; def counts only in the second read.
    if (RegGetStringValue(HKEY_CURRENT_USER, path, entry, "", buffer, sizeof buffer) == 0)
        RegGetStringValue(HKEY_LOCAL_MACHINE, path, entry, def ? def : "", buffer, sizeof buffer);
    return CString(buffer);
}

UINT EApplication::GetProfileInt(const char* section, const char* entry, int def)
{
    CString path = ProfilePath(section);
    if (path.IsEmpty())
        return static_cast<UINT>(def);
    DWORD value = RegGetDwordValue(HKEY_CURRENT_USER, path, entry, static_cast<DWORD>(def));
    // A stored default cannot be told from a missing value: with def 5, a user value of 5 and a
    // machine value of 7, the result is 7.
    if (value == static_cast<DWORD>(def))
        value = RegGetDwordValue(HKEY_LOCAL_MACHINE, path, entry, static_cast<DWORD>(def));
    return value;
}

HKEY EApplication::GetProfileKey(const char* section)
{
    CString path = ProfilePath(section);
    if (path.IsEmpty())
        return nullptr;
    if (HKEY key = RegOpenKeyPath(HKEY_CURRENT_USER, path, KEY_READ))
        return key;
    return RegOpenKeyPath(HKEY_LOCAL_MACHINE, path, KEY_READ);
}

CString EApplication::GetLanguageDir()
{
    CString language = GetProfileString("Options", "Language", "");
    if (!IsPlainName(language))
        return CString();
    CString folder = GetApplicationDir();
    if (folder.IsEmpty())
        return CString();
    // The program folder already ends with a slash, so "/opt/app/" and "de" give "/opt/app/Lande".
    return folder + "Lan" + language;
}
