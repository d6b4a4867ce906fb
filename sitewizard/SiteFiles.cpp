/*
 * Finds files by name without regard to ASCII case and derives the names under which files go into
 * the site. Folder arguments are joined to names without adding a separator, so they must already
 * end with one, as the results of FolderOf do. Failures are reported as an empty string or list.
 */
#include "sitewizard/SiteFiles.h"

#include <windows.h>

#include <algorithm>

namespace {

char LowerAscii(char ch)
{
    // Independent of the locale; bytes outside A to Z are compared exactly.
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that does not fit makes the call return the buffer size, so this also rejects a
    // truncated path.
    if (length == 0 || length >= sizeof path)
        return {};
    return FolderOf(path);
}

std::string FindFileNoCase(const std::string& folder, const std::string& name)
{
    if (name.empty())
        return {};
    // Where the file system itself ignores case, this test already succeeds and the caller's
    // spelling comes back; the scan below returns the directory's spelling.
    if (GetFileAttributesA((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES)
        return folder + name;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    std::string found;
    do {
        if (EqualNoCase(data.cFileName, name)) {
            found = folder + data.cFileName;
            break;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

std::vector<std::string> ListFilesWithPrefix(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = data.cFileName;
        // In a do-while loop `continue` jumps to the condition, so the search still moves on to
        // the next entry.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (name.size() >= prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix))
            names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

std::string FileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string SafeSiteName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(name[i]);
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' || ch == '.'
            || ch == '_' || ch == '-') {
            out += char(ch);
            continue;
        }
        // The two bytes C3 A9 give a single "_", as the loop below skips A9; a continuation byte
        // without a lead byte gets its own.
        out += '_';
        // The continuation bytes of a UTF-8 sequence belong to the same
        // character.
        if (ch >= 0xC0)
            while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80)
                ++i;
    }
    return out;
}

std::string VideoCopyName(const std::string& videoPath, int index)
{
    // The index keeps videos of the same name from different folders apart. "my clip+.avi" at
    // index 3 becomes "my clip_" plus "_3.avi".
    std::string name = FileNameOf(videoPath);
    size_t dot = name.rfind('.');
    std::string suffix = "_" + std::to_string(index);
    if (dot == std::string::npos)
        return SafeSiteName(name + suffix);
    return SafeSiteName(name.substr(0, dot) + suffix + name.substr(dot));
}
