// The special folders: the XDG user folders and base folders.
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

// A relative value is treated like an unset one, so callers get either an absolute path or an
// empty string.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string Home()
{
    return Variable("HOME");
}

// Empty only when neither variable gives an absolute path; UserDir and FolderOf pass that on as
// "no folder".
std::string ConfigHome()
{
    std::string configured = Variable("XDG_CONFIG_HOME");
    if (!configured.empty())
        return configured;
    std::string home = Home();
    return home.empty() ? home : home + "/.config";
}

std::string DataHome()
{
    std::string configured = Variable("XDG_DATA_HOME");
    if (!configured.empty())
        return configured;
    std::string home = Home();
    return home.empty() ? home : home + "/.local/share";
}

// The value of KEY="..." in user-dirs.dirs: "$HOME/..." or an absolute
// path, with \", \\, \$ and \` standing for their characters. Empty when the
// key is missing or its value has another form (which the desktop ignores
// too).
std::string UserDir(const char* key)
{
    std::string config = ConfigHome();
    if (config.empty())
        return {};
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line, found;
    std::string prefix = std::string(key) + "=\"";
    // A file that could not be opened ends this loop at once, leaving found empty so that FolderOf
    // uses its fallback.
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t");
        // The prefix includes the equals sign and the opening quote, so a longer key does not
        // match, nor does a commented line starting with "#".
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string value;
        bool closed = false;
        for (size_t i = start + prefix.size(); i < line.size(); ++i) {
            char c = line[i];
            // Takes the next character as it is, so an escaped quote does not end the value.
            if (c == '\\' && i + 1 < line.size()) {
                value += line[++i];
                continue;
            }
            if (c == '"') {
                closed = true;
                break;
            }
            value += c;
        }
        // A line without its closing quote is skipped and leaves an earlier valid value in force.
        if (!closed)
            continue;
        // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs". "$HOMEX/Docs" fails the test
        // on the sixth character and is then rejected for not starting with "/".
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            std::string home = Home();
            if (home.empty())
                continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        found = value; // the last line for a key wins, as in a shell
    }
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

// known separates an id that is not supported from a supported one whose folder cannot be found;
// both return an empty string.
std::string FolderOf(int csidl, bool* known)
{
    *known = true;
    auto user = [](const char* key, const char* fallback) {
        std::string dir = UserDir(key);
        if (!dir.empty())
            return dir;
        std::string home = Home();
        return home.empty() ? home : home + "/" + fallback;
    };
    switch (csidl) {
    case CSIDL_PERSONAL:
        return user("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_MYVIDEO:
        return user("XDG_VIDEOS_DIR", "Videos");
    case CSIDL_DESKTOPDIRECTORY:
        return user("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_APPDATA:
        return ConfigHome();
    case CSIDL_LOCAL_APPDATA:
        return DataHome();
    }
    *known = false;
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // Set before anything can fail, so each later error leaves the caller an empty string.
    path[0] = 0;
    bool known = false;
    std::string folder = FolderOf(csidl & ~CSIDL_FLAG_MASK, &known);
    // Of the flag bits only CSIDL_FLAG_CREATE is accepted; any other one fails the call.
    if (!known || (csidl & CSIDL_FLAG_MASK & ~CSIDL_FLAG_CREATE))
        return E_INVALIDARG;
    if (folder.empty())
        return E_FAIL; // no home folder to find it in
    // An equal length is too long as well, since the terminating null needs a place.
    if (folder.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_BUFFER_OVERFLOW);
    if (!IsFolder(folder)) {
        if (!(csidl & CSIDL_FLAG_CREATE))
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        std::error_code error;
        // The error object keeps this call from throwing on a file system error. The second
        // IsFolder decides the outcome, which also covers a plain file standing at the path.
        std::filesystem::create_directories(folder, error);
        if (!IsFolder(folder))
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return S_OK;
}

BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int csidl, BOOL create)
{
    HRESULT hr = SHGetFolderPathA(window, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, SHGFP_TYPE_CURRENT, path);
    if (SUCCEEDED(hr))
        return TRUE;
    // The low 16 bits of an HRESULT made from a Win32 code are that code: 0x80070002 gives 2,
    // ERROR_FILE_NOT_FOUND.
    SetLastError(hr == E_INVALIDARG ? ERROR_INVALID_PARAMETER : DWORD(hr & 0xFFFF));
    return FALSE;
}
