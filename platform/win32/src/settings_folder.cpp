// Where the user's own settings live (the registry's user hive, the data
// protection key).
#include "path.h"

#include <cstdlib>

std::string lintavo::win32::UserSettingsFolder()
{
    const char* configured = std::getenv("LINTAVO_CONFIG_DIR");
    if (configured && *configured)
        return configured;
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    if (config_home && config_home[0] == '/')
        return std::string(config_home) + "/lintavo";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/lintavo";
    return {};
}
