// A temporary folder of the test's own for as long as the object lives:
// GetTempPathA's private folder lies under XDG_RUNTIME_DIR, which the test
// environment gives each test program, and the cases of one program run
// side by side; a case that looks at what is left in that folder would see
// its neighbours' files.
#pragma once

#include "testing/ScratchFolder.h"

#include <cstdlib>
#include <string>

class OwnTempFolder {
public:
    OwnTempFolder()
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("XDG_RUNTIME_DIR", m_folder.path().c_str(), 1);
    }
    ~OwnTempFolder()
    {
        if (m_hadOld)
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;

private:
    ScratchFolder m_folder { "own-temp" };
    std::string m_old;
    bool m_hadOld { false };
};
