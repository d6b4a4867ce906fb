// The web page opener's and the update check's surroundings: a settings
// folder of the test's own (the user's profile, the machine's and the file
// types), the programs that would start recorded instead of started.
#pragma once

#include "testing/ScratchFolder.h"

#include <win32/process.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace web_harness {

// LINTAVO_CONFIG_DIR pointed at a scratch folder for the object's life.
class ConfigFolder : public ScratchFolder {
public:
    ConfigFolder()
        : ScratchFolder("config")
    {
        const char* old = std::getenv("LINTAVO_CONFIG_DIR");
        m_previous = old ? old : "";
        setenv("LINTAVO_CONFIG_DIR", path().c_str(), 1);
    }
    ~ConfigFolder() { setenv("LINTAVO_CONFIG_DIR", m_previous.c_str(), 1); }

    // A hive file of keys and their default or named string values, as
    // "[key]" and "@=..." or "name=..." lines; values are quoted here.
    void WriteHive(const std::string& file, const std::vector<std::pair<std::string, std::string>>& lines) const
    {
        std::string text = "Lintavo settings 1\n";
        for (const auto& [left, right] : lines) {
            if (right.empty()) {
                text += "[" + left + "]\n";
                continue;
            }
            std::string quoted;
            for (char c : right) {
                if (c == '"' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            text += (left == "@" ? "@" : "\"" + left + "\"") + "=\"" + quoted + "\"\n";
        }
        Write(*this / file, text + "end\n");
    }

private:
    std::string m_previous;
};

// Every argument vector started meanwhile, from any thread.
class Launches {
public:
    Launches()
        : m_hook([this](const std::vector<std::string>& argv) {
            std::lock_guard lock(m_lock);
            m_started.push_back(argv);
            return DWORD(ERROR_SUCCESS);
        })
    {
    }
    std::vector<std::vector<std::string>> started() const
    {
        std::lock_guard lock(m_lock);
        return m_started;
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_started.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::vector<std::string>> m_started;
    lintavo::win32::ScopedSpawnHook m_hook;
};

} // namespace web_harness
