// The site wizard's shell: the seven pages, the project file, the generator
// of the site, and its window: the pages shown one at a time over the page
// area, Back and Next with the checks made on leaving each page, the build
// on the last page and the finished dialog. The project file and the
// generator work without a window, so that they can be tested alone.
#pragma once

#include "sitewizard/WizardPages.h"
#include "uiext/NewIconButton.h"

#include <windows.h>

#include <string>
#include <vector>

// Asks the user for the size of a video whose size could not be read from
// its file, modal to `owner`, preset with *width and *height; the values the
// dialog holds when it closes are taken, whatever it returned. The program
// implements it with its video dimensions dialog.
void AskVideoDimensions(HWND owner, const char* videoPath, int* width, int* height);

// One argument of a command line, quoted so that the program's start splits
// it back into exactly that text (blanks, quotes and backslashes kept).
std::string QuoteCommandLineArgument(const std::string& argument);

class CDoravelDlg : public CCustomBackgroundDlg {
public:
    enum { IDD = 102 };
    // The build number the about box shows.
    static constexpr int kBuild = 54;

    // `programFolder`, ending with a separator, holds "DoravelTemplates" and
    // "SwfEmbedFiles"; by default the running program's folder.
    explicit CDoravelDlg(std::string programFolder = {});
    CDoravelDlg(const CDoravelDlg&) = delete;
    CDoravelDlg& operator=(const CDoravelDlg&) = delete;

    // The window.
    //
    // The project named on the command line, before the window opens.
    void SetCommandLineProject(const char* path) { m_strCommandLineProject = path ? path : ""; }
    // The page shown, 1 to 7.
    int GetCurrentPage() const { return m_nCurrentPage; }
    CWizPageBase* Page(int number);
    void OnBack();
    void OnNext();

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

protected:
    BOOL OnInitDialog() override;
    // Enter presses Next (the default button); Escape (the dialog manager's
    // IDCANCEL) does nothing. The painted caption's close box cancels
    // through OnCancel, which ends the wizard at once.
    void OnOK() override { }
    void OnCancel() override { EndDialog(IDCANCEL); }
    afx_msg void OnEscape() { }
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnCancelButton();
    afx_msg void OnHelpButton();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int number);
    // A message of the shell: caption 107, `path` in place of its "%s".
    int Message(UINT id, UINT type, const std::string& path = {});
    bool LeavePage1();
    void BuildSite();
    // The finished dialog's choice carried out; false when the wizard stays.
    bool FinishedAction(int result, const std::string& destination);

    std::string m_strCommandLineProject;
    int m_nCurrentPage = 1;
    HICON m_hIcon = nullptr;
    CNewIconButton m_help { 141, 16, 16, CNewIconButton::ICON_LEFT, true };

    // Shows the string `id` with `path` in place of its "%s" (caption 107,
    // error icon).
    void ShowError(UINT id, const std::string& path) const;
    bool GenerateVideoPage(const std::string& destination, int index);

    std::string m_strProgramFolder;
    std::string m_strCaption;
    std::string m_strLastLoadedProject;
    HWND m_hOwner = nullptr;
};
