// What the seven pages of the site wizard hold, apart from their windows:
// each page's values and the operations through which the wizard shell and
// the site generator read and set them. The program adds the windows, which
// put these values into their controls and take them back.
#pragma once

#include <string>
#include <vector>

class CDoravelDlg;

// Page 1: a new project, or an existing project file.
class CWizPage1 {
public:
    enum Mode { NewProject = 0, OpenExistingProject = 1 };

    // A non-empty path becomes the path text and selects "Open existing
    // project"; an empty one changes nothing.
    void SetProjectPath(const std::string& path);
    // The path text with "Open existing project", else an empty text.
    std::string GetProjectPath() const;

    int m_nMode = NewProject;
    std::string m_strProjectPath;
};

// Page 2: the page size.
class CWizPage2 {
public:
    enum Choice { NoSize = -1, Size800 = 0, Size1024 = 1 };

    // 800, 1024, or -1 when no size is chosen.
    int GetPageWidth() const;
    // 800 or 1024 selects that size, anything else selects none.
    void SetPageWidth(int width);

    int m_nSizeChoice = NoSize;
};

// Page 3: the template style. The style page lists the thumbnails of the
// template folder that match the name filter; the page keeps the chosen
// thumbnail's path.
class CWizPage3 {
public:
    explicit CWizPage3(std::string templateFolder = {});

    // Sets the filter "_<width>.page_tn." and, when a style is remembered,
    // selects its thumbnail (the style name followed by ".page_tn.gif",
    // found in the template folder without regard to case).
    void SetPageWidth(int width);
    void SetTemplateName(const std::string& name);
    // The style of the selected thumbnail in lower case: the text between
    // the path's last separator and the ".page_tn." that follows it (found
    // without regard to case); empty without a selection or that text.
    std::string GetTemplateName() const;

    const std::string& GetNameFilter() const { return m_strNameFilter; }
    const std::string& GetRememberedStyle() const { return m_strRememberedStyle; }
    const std::string& GetSelectedThumbnail() const { return m_strSelectedThumbnail; }
    // The style page's selection (a full path, or empty for none).
    void SetSelectedThumbnail(const std::string& path) { m_strSelectedThumbnail = path; }
    const std::string& GetTemplateFolder() const { return m_strTemplateFolder; }

private:
    std::string m_strTemplateFolder;
    std::string m_strRememberedStyle;
    std::string m_strNameFilter;
    std::string m_strSelectedThumbnail;
};

// Page 4: the title page.
class CWizPage4 {
public:
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetDescription() const { return m_strDescription; }
    const std::string& GetPictureFilePath() const { return m_strPictureFilePath; }
    void SetTitle(const std::string& text) { m_strTitle = text; }
    void SetDescription(const std::string& text) { m_strDescription = text; }
    void SetPictureFilePath(const std::string& text) { m_strPictureFilePath = text; }

private:
    std::string m_strTitle;
    std::string m_strDescription;
    std::string m_strPictureFilePath;
};

// Page 5: the video list, in the order the user arranged it.
class CWizPage5 {
public:
    struct Entry {
        std::string title;
        std::string path;
    };

    int GetVideoCount() const { return int(m_entries.size()); }
    // Empty for an index outside the list.
    std::string GetVideoFile(int index) const;
    std::string GetVideoTitle(int index) const;
    // Appends an entry and selects it. Paths are kept as given: the file
    // layer takes "\" and "/" alike.
    void AddVideo(const std::string& path, const std::string& title);
    void RemoveVideo(int index);
    void ClearVideos();

    int GetSelection() const { return m_nSelection; }
    void SetSelection(int index) { m_nSelection = index >= 0 && index < GetVideoCount() ? index : -1; }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    int m_nSelection = -1;
};

// Page 6: saving the project.
class CWizPage6 {
public:
    // The name the save dialog proposes.
    void SetProjectPath(const std::string& path) { m_strProjectPath = path; }
    const std::string& GetProjectPath() const { return m_strProjectPath; }
    // The shell that saves; set when the user leaves page 5.
    void SetWizard(CDoravelDlg* wizard) { m_pWizard = wizard; }
    CDoravelDlg* GetWizard() const { return m_pWizard; }

private:
    std::string m_strProjectPath;
    CDoravelDlg* m_pWizard = nullptr;
};

// Page 7: the destination folder and the "Get Flash Player" option.
class CWizPage7 {
public:
    // The folder text with a "\" appended unless it ends with "\" or "/";
    // an empty text stays empty.
    std::string GetDestinationFolder() const;
    void SetDestinationFolder(const std::string& folder) { m_strDestinationFolder = folder; }
    // Enabling also checks the box.
    void EnableGetFlashOption(bool on);
    void SetGetFlashChecked(bool checked) { m_bGetFlashChecked = checked; }
    // True when the box is enabled and checked.
    bool IsGetFlashOptionOn() const { return m_bGetFlashEnabled && m_bGetFlashChecked; }

private:
    std::string m_strDestinationFolder;
    bool m_bGetFlashEnabled = false;
    bool m_bGetFlashChecked = false;
};
