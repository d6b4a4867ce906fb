// ShellExecuteA and ShellExecuteExA over the one spawn primitive.
#include <shellapi.h>

#include <win32/module.h>
#include <win32/process.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using lintavo::win32::KeepProcess;

// The suite's programs as Windows names them, and the program each is here,
// in the running program's folder.
const struct {
    // Must be in lower case, because Execute compares it with a lowered name.
    const char* windows_name;
    const char* program;
} kSuitePrograms[] = {
    { "doravel.exe", "doravel" },
    { "tobrin.exe", "tobrin" },
};

// Changes only A to Z, independently of the locale; other bytes, including those of UTF-8
// sequences, pass through.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Only the text is lowered, so the prefix must already be in lower case. A text shorter than the
// prefix does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return Lower(text.substr(0, std::char_traits<char>::length(prefix))) == prefix;
}

std::string Slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Keeps the final slash, so a name can be appended directly: "/a/b.exe" gives "/a/", and "b.exe"
// gives "".
std::string Folder(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ProgramFolder()
{
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length that fills the buffer means the path was cut off. The empty result then matches no
    // folder in Execute, whose paths begin with "/".
    if (!length || length >= sizeof path)
        return {};
    return Folder(Slashes(std::string(path, length)));
}

std::string CurrentFolder()
{
    std::string folder(4096, '\0');
    if (!getcwd(folder.data(), folder.size()))
        return {};
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    return folder;
}

// "a/./b/../c" as "a/c"; the path is absolute.
std::string Normalised(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    // The bound includes path.size(), so an empty last part is visited harmlessly and at then
    // passes the end. A ".." at the root is dropped: "/../a" gives "/a". Links are not resolved,
    // as only the text is used.
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

bool IsWebAddress(const std::string& file)
{
    return StartsWithNoCase(file, "http://") || StartsWithNoCase(file, "https://") || StartsWithNoCase(file, "mailto:");
}

// "scheme:" before any "/": an address of a kind nothing here opens.
bool IsOtherAddress(const std::string& file)
{
    size_t colon = file.find(':');
    // A colon at index 1 is a drive letter, as in "c:\x", and not a scheme. When there is no
    // slash, find gives npos, which is larger than any colon position, so "ftp:x" passes on to the
    // character check.
    if (colon == std::string::npos || colon < 2 || file.find('/') < colon)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = file[i];
        bool scheme = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!scheme)
            return false;
    }
    return true;
}

// What Start and Execute hand back; process is null on every failure.
struct Outcome {
    int instance; // above 32 on success, else an SE_ERR_ value
    HANDLE process;
};

Outcome Failed(int error)
{
    return { error, nullptr };
}

// 33 is the smallest value that callers of ShellExecuteA read as success. Errors without a case of
// their own count as a missing association.
int FromSpawnError(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return 33;
    case ERROR_FILE_NOT_FOUND:
        return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
        return SE_ERR_PNF;
    case ERROR_ACCESS_DENIED:
        return SE_ERR_ACCESSDENIED;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return SE_ERR_OOM;
    default:
        return SE_ERR_NOASSOC;
    }
}

// opener tells whether argv[0] is the program that opens files or the requested program itself,
// which decides how a missing program is reported.
Outcome Start(const std::vector<std::string>& argv, bool keep, bool opener)
{
    HANDLE process = nullptr;
    DWORD error = lintavo::win32::Spawn(argv, keep ? KeepProcess::Yes : KeepProcess::No, &process);
    // A missing opener means nothing is associated with the file.
    if (opener && error == ERROR_FILE_NOT_FOUND)
        return Failed(SE_ERR_NOASSOC);
    int instance = FromSpawnError(error);
    return { instance, instance > 32 ? process : nullptr };
}

Outcome Execute(LPCSTR verb, LPCSTR file_name, LPCSTR parameters, LPCSTR directory, bool keep)
{
    if (verb && *verb && Lower(verb) != "open")
        return Failed(SE_ERR_NOASSOC);
    if (!file_name || !*file_name)
        return Failed(SE_ERR_FNF);
    std::string file = file_name;
    // Must come before IsOtherAddress, which would also match "http:" and "mailto:" and refuse
    // them.
    if (IsWebAddress(file))
        return Start({ "xdg-open", file }, keep, true);
    if (IsOtherAddress(file))
        return Failed(SE_ERR_NOASSOC);

    std::string path = Slashes(file);
    if (path[0] != '/') {
        // A relative directory is itself taken from the current folder: "docs" and "a.txt" with
        // current folder "/w" give "/w/docs/a.txt".
        std::string base = directory && *directory ? Slashes(directory) : CurrentFolder();
        if (base.empty() || base[0] != '/')
            base = CurrentFolder() + "/" + base;
        path = base + "/" + path;
    }
    // Removing "." and ".." first lets the text comparison with the program folder succeed for a
    // path such as "/opt/s/x/../doravel.exe".
    path = Normalised(path);

    std::string folder = Folder(path);
    std::string name = Lower(path.substr(folder.size()));
    // Checked before the file is looked up, because the Windows name need not exist on the disk:
    // "/opt/s/Doravel.EXE" starts "/opt/s/doravel" when the running program is in "/opt/s".
    if (folder == ProgramFolder()) {
        for (const auto& entry : kSuitePrograms) {
            if (name != entry.windows_name)
                continue;
            // The "x" holds the program's place in the command line, so the parameters follow it
            // in argv; it is then replaced by the real path.
            std::vector<std::string> argv
                = lintavo::win32::SplitCommandLine(std::string("x ") + (parameters ? parameters : ""));
            argv[0] = folder + entry.program;
            return Start(argv, keep, false);
        }
    }

    struct stat info { };
    if (stat(path.c_str(), &info) != 0) {
        // errno has to be read before the second stat, which may change it. That stat tells a
        // missing file from a missing folder.
        if (errno == EACCES)
            return Failed(SE_ERR_ACCESSDENIED);
        struct stat parent { };
        bool folder_there = stat(folder.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode);
        return Failed(folder_there ? SE_ERR_FNF : SE_ERR_PNF);
    }
    // Checked here because a started xdg-open already counts as success, whatever it later makes
    // of an unreadable file.
    if (access(path.c_str(), R_OK) != 0)
        return Failed(SE_ERR_ACCESSDENIED);
    return Start({ "xdg-open", path }, keep, true);
}

// Turns a failed instance value back into a Win32 code for SetLastError; SE_ERR_NOASSOC takes the
// default.
DWORD LastErrorOf(int instance)
{
    switch (instance) {
    case SE_ERR_FNF:
        return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF:
        return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED:
        return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_NO_ASSOCIATION;
    }
}

} // namespace

// The result is a number cast to a handle type, to be compared with 32 and not used as a module.
// No process handle is kept, and the window and show arguments are ignored.
HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int)
{
    Outcome outcome = Execute(verb, file, parameters, directory, false);
    if (outcome.instance <= 32)
        SetLastError(LastErrorOf(outcome.instance));
    return reinterpret_cast<HINSTANCE>(INT_PTR(outcome.instance));
}

BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info)
{
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool keep = info->fMask & SEE_MASK_NOCLOSEPROCESS;
    Outcome outcome = Execute(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, keep);
    // Both result fields are written on failure as well. When SEE_MASK_NOCLOSEPROCESS yields a
    // handle, closing it is up to the caller.
    info->hInstApp = reinterpret_cast<HINSTANCE>(INT_PTR(outcome.instance));
    info->hProcess = keep ? outcome.process : nullptr;
    if (outcome.instance <= 32) {
        SetLastError(LastErrorOf(outcome.instance));
        return FALSE;
    }
    return TRUE;
}
