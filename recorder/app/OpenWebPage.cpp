#include "recorder/app/OpenWebPage.h"

#include <win32/process.h>
#include <win32/registry.h>

namespace {

// The default value of a key under the classes, up to 260 characters.
bool ReadClassDefault(const std::string& keyName, std::string& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value = buffer;
    return !value.empty();
}

} // namespace

std::vector<std::string> WebPageCommand(const std::string& address)
{
    std::string type, command;
    if (!ReadClassDefault(".htm", type) || !ReadClassDefault(type + "\\shell\\open\\command", command))
        return {};
    // Split before the address goes in, so that nothing in it (a blank, a
    // quote) can reach another argument or the program's name.
    std::vector<std::string> argv = lintavo::win32::SplitCommandLine(command);
    if (argv.empty() || argv[0].empty())
        return {};
    for (size_t i = 1; i < argv.size(); ++i) {
        if (const size_t at = argv[i].find("%1"); at != std::string::npos) {
            argv[i].replace(at, 2, address);
            return argv;
        }
    }
    argv.push_back(address);
    return argv;
}

bool OpenWebPage(const char* address)
{
    const std::vector<std::string> argv = WebPageCommand(address ? address : "");
    return !argv.empty() && lintavo::win32::Spawn(argv) == ERROR_SUCCESS;
}
