// Doravel, the site wizard: one modal wizard that builds a web site of
// exported videos; the program ends when the wizard closes.
#pragma once

#include "uiext/Application.h"

class CDoravelApp : public EApplication {
public:
    CDoravelApp();
    BOOL InitInstance() override;
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;

    // The project named on the command line: the command line trimmed of
    // blanks and double quotes at both ends.
    static std::string CommandLineProject();
    // Runs before the wizard is made (tests use it); may be empty.
    static void (*s_beforeWizard)();

protected:
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()
};
