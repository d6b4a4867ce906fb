// The site wizard's shell: the seven pages' values, the project file and the
// generator of the site. The program completes the class with its window
// (the pages' windows, the buttons and the checks on leaving each page);
// what is here works without any window, so that it can be tested alone.
#pragma once

#include "sitewizard/WizardPages.h"

#include <windows.h>

#include <string>
#include <vector>

// Asks the user for the size of a video whose size could not be read from
// its file, modal to `owner`, preset with *width and *height; the values the
// dialog holds when it closes are taken, whatever it returned. The program
// implements it with its video dimensions dialog.
void AskVideoDimensions(HWND owner, const char* videoPath, int* width, int* height);

class CDoravelDlg {
public:
    // `programFolder`, ending with a separator, holds "DoravelTemplates" and
    // "SwfEmbedFiles"; by default the running program's folder.
    explicit CDoravelDlg(std::string programFolder = {});
    CDoravelDlg(const CDoravelDlg&) = delete;
    CDoravelDlg& operator=(const CDoravelDlg&) = delete;

    // The project file.
    //
    // Writes every value of the pages into the file at `path`. The values go
    // into a temporary file beside it ("<path>.tmp"), which replaces the
    // file only once all were written; false (and the old file as it was)
    // when any write or the replacement fails.
    bool SaveProject(const char* path);

    // Loads a project file the user chose on page 1 (it exists): the
    // caption, page 2's width, page 3's remembered style and page 4's values
    // every time; the video list only for a path other than the one loaded
    // last (compared without regard to case); page 6's proposed name. Entries
    // of the list whose file is no video the wizard offers (.avi, .wmv, .swf,
    // .gif) are left out and their paths put into `skipped`, for the program
    // to show.
    void LoadProject(const char* path, std::vector<std::string>* skipped = nullptr);
    // "Pellicade - <file name>" after a project was loaded, for the window.
    const std::string& GetCaption() const { return m_strCaption; }

    // The generator: both take the destination folder with its closing
    // separator, which exists. Each stops at the first error, shows it and
    // returns false; what was written so far stays.
    //
    // Copies the videos and writes their pages; true also for an empty list.
    bool GenerateVideoPages(const char* destination);
    // Writes the frame files, "index.htm" and "default.htm", and copies the
    // style's other files. False without a message when no style is chosen.
    bool GenerateMenuFrames(const char* destination);

    // The folder of the style templates: the program folder's
    // "DoravelTemplates/".
    std::string TemplateFolder() const { return m_strProgramFolder + "DoravelTemplates/"; }
    const std::string& ProgramFolderPath() const { return m_strProgramFolder; }

    // The window that owns message boxes (none until the program sets it).
    void SetOwnerWindow(HWND owner) { m_hOwner = owner; }
    HWND OwnerWindow() const { return m_hOwner; }

    CWizPage1 m_wndPage1;
    CWizPage2 m_wndPage2;
    CWizPage3 m_wndPage3;
    CWizPage4 m_wndPage4;
    CWizPage5 m_wndPage5;
    CWizPage6 m_wndPage6;
    CWizPage7 m_wndPage7;

private:
    // Shows the string `id` with `path` in place of its "%s" (caption 107,
    // error icon).
    void ShowError(UINT id, const std::string& path) const;
    bool GenerateVideoPage(const std::string& destination, int index);

    std::string m_strProgramFolder;
    std::string m_strCaption;
    std::string m_strLastLoadedProject;
    HWND m_hOwner = nullptr;
};
