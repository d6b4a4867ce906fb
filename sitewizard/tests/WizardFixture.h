// What the tests of the wizard's windows share: its strings, and a wizard
// made in the test process over a program folder of the tests' own, with
// the automation API's clicks.
#pragma once

#include "sitewizard/DoravelDlg.h"
#include "sitewizard/WindowResources.h"

#include "sitewizard/tests/ProgramFolder.h"

#include "testing/ScratchFolder.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

// `folder` is declared first because the paths below are built from it. `wizard` comes last and is
// destroyed first, while the folder still exists.
class WizardFixture : public testing::Test {
protected:
    explicit WizardFixture(const char* scratch)
        : folder(scratch)
    {
    }
    void SetUp() override
    {
        InstallProgramFolder(program);
        std::filesystem::create_directories(videos);
    }
    // The window goes while its C++ object still lives. A test may have destroyed it already, or
    // never opened one, hence both checks.
    void TearDown() override
    {
        if (wizard && wizard->m_hWnd)
            wizard->DestroyWindow();
    }

    // A failed ASSERT here leaves only Open, not the calling test. The project is handed over
    // before Create, so that page 1 can show it as soon as the window exists.
    void Open(const char* commandLineProject = "")
    {
        wizard = std::make_unique<CDoravelDlg>(program);
        wizard->SetCommandLineProject(commandLineProject);
        ASSERT_TRUE(wizard->Create(CDoravelDlg::IDD));
        lintavo::user::automation::Pump();
    }
    HWND Wizard() const { return wizard->m_hWnd; }
    HWND Item(HWND window, int id) const { return ::GetDlgItem(window, id); }
    HWND PageWindow(int number) const { return wizard->Page(number)->m_hWnd; }
    void Click(HWND window)
    {
        // Pump handles the messages the click leaves behind, so the caller can check the result at
        // once.
        lintavo::user::automation::ClickWindow(window);
        lintavo::user::automation::Pump();
    }
    void Next() { Click(Item(Wizard(), IDC_NEXT)); }

    ScratchFolder folder;
    std::string program = folder.path() + "/program/";
    std::string templates = program + "DoravelTemplates/";
    std::string videos = folder.path() + "/videos/";
    std::unique_ptr<CDoravelDlg> wizard;
};
