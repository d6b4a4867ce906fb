// The test program's application object: it keeps the help topics asked for
// instead of showing them.
#pragma once

#include <afxwin.h>

#include <vector>

class CHelpRecordingApp : public CWinApp {
public:
    std::vector<DWORD_PTR> topics;
    void WinHelp(DWORD_PTR data, UINT) override { topics.push_back(data); }
};
