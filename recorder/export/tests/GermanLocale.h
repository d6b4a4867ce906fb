#pragma once
// A German locale (a comma as the decimal separator) built for a test into a
// folder of its own, since a machine need not have it compiled.
#include <cstdlib>
#include <filesystem>
#include <string>

// Builds de_DE.UTF-8 under `folder` and points the C library's locale
// search there (LOCPATH); false when localedef cannot build it here.
inline bool BuildGermanLocale(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(folder + "/de_DE.UTF-8/LC_NUMERIC"))
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return true;
}
