// The seven pages of the site wizard: each page's values, the operations
// through which the wizard shell and the site generator read and set them,
// and the page's window, which puts the values into its controls and takes
// them back (UpdateData). The values work without a window, so that the
// engine can be tested alone.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "sitewizard/ImageLists.h"
#include "uiext/TabCtrlCustom.h"

#include <afxcmn.h>

#include <memory>
#include <string>
#include <vector>

class CDoravelDlg;
class CMenuChoicePage;

// Undoes a screen resolution other than 96 dots per inch on a page: every
// control moves, then all but the `keepSize` ones are resized; with an
// empty list one pass does both.
void CompensatePageDpi(CWnd* page, const std::vector<int>& keepSize);

// What every page's window shares: the one tab with the page's title, the
// side picture, the group frames painted transparent, the compensation of
// the screen's resolution, and Enter and Escape doing nothing inside it.
class CWizPageBase : public CCustomBackgroundDlg {
public:
    CWizPageBase(UINT templateId, UINT titleId, int tabId, std::vector<int> keepSize, std::vector<int> groups);

protected:
    BOOL OnInitDialog() override;
    // Enter inside a page presses the wizard's default button; Escape does
    // nothing.
    void OnOK() override;
    void OnCancel() override { }

    CTabCtrlCustom m_tab { FALSE, TRUE };
    std::vector<std::unique_ptr<CStaticWithColor>> m_groups;

private:
    UINT m_nTitleId;
    int m_nTabId;
    std::vector<int> m_keepSize;
    std::vector<int> m_groupIds;
};

// Page 1: a new project, or an existing project file.
class CWizPage1 : public CWizPageBase {
public:
    enum { IDD = 195 };
    CWizPage1();
    enum Mode { NewProject = 0, OpenExistingProject = 1 };

    // A non-empty path becomes the path text and selects "Open existing
    // project"; an empty one changes nothing.
    void SetProjectPath(const std::string& path);
    // The path text with "Open existing project", else an empty text.
    std::string GetProjectPath() const;

    int m_nMode = NewProject;
    std::string m_strProjectPath;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnNewProject();
    afx_msg void OnOpenProject();
    afx_msg void OnBrowse();
    void EnablePath(bool on);
    DECLARE_MESSAGE_MAP()
};

// Page 2: the page size.
class CWizPage2 : public CWizPageBase {
public:
    enum { IDD = 103 };
    CWizPage2();
    enum Choice { NoSize = -1, Size800 = 0, Size1024 = 1 };

    // 800, 1024, or -1 when no size is chosen.
    int GetPageWidth() const;
    // 800 or 1024 selects that size, anything else selects none.
    void SetPageWidth(int width);

    int m_nSizeChoice = NoSize;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Page 3: the template style. The style page lists the thumbnails of the
// template folder that match the name filter; the page keeps the chosen
// thumbnail's path.
class CWizPage3 : public CWizPageBase {
public:
    enum { IDD = 136 };
    explicit CWizPage3(std::string templateFolder = {});
    ~CWizPage3() override;
    void SetTemplateFolder(std::string folder) { m_strTemplateFolder = std::move(folder); }

    // Sets the filter "_<width>.page_tn." and, when a style is remembered,
    // selects its thumbnail (the style name followed by ".page_tn.gif",
    // found in the template folder without regard to case).
    void SetPageWidth(int width);
    void SetTemplateName(const std::string& name);
    // The style of the selected thumbnail: the text between the path's last
    // separator and the ".page_tn." that follows it (found without regard to
    // case), in the file's own case; empty without a selection or that text.
    std::string GetTemplateName() const;

    const std::string& GetNameFilter() const { return m_strNameFilter; }
    const std::string& GetRememberedStyle() const { return m_strRememberedStyle; }
    // The style page's selection (a full path, or empty for none).
    std::string GetSelectedThumbnail() const;
    void SetSelectedThumbnail(const std::string& path);
    const std::string& GetTemplateFolder() const { return m_strTemplateFolder; }
    CMenuChoicePage* StylePage() const { return m_pStylePage.get(); }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CMenuChoicePage> m_pStylePage;
    std::string m_strTemplateFolder;
    std::string m_strRememberedStyle;
    std::string m_strNameFilter;
    std::string m_strSelectedThumbnail;
};

// Page 4: the title page.
class CWizPage4 : public CWizPageBase {
public:
    enum { IDD = 105 };
    CWizPage4();
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetDescription() const { return m_strDescription; }
    const std::string& GetPictureFilePath() const { return m_strPictureFilePath; }
    void SetTitle(const std::string& text) { m_strTitle = text; }
    void SetDescription(const std::string& text) { m_strDescription = text; }
    void SetPictureFilePath(const std::string& text) { m_strPictureFilePath = text; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_strTitle;
    std::string m_strDescription;
    std::string m_strPictureFilePath;
};

// Page 5: the video list, in the order the user arranged it.
class CWizPage5 : public CWizPageBase {
public:
    enum { IDD = 135 };
    CWizPage5();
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
    void SetSelection(int index);
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Moves an entry to another place of the list (a drag in the window).
    void MoveVideo(int from, int to);

    CListBoxDragable m_list;

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnEdit();
    afx_msg void OnSelChange();
    // The list box shows the entries again, the selection with them.
    void FillList();
    void UpdateButtons();
    void UpdateTips();

private:
    CToolTipCtrl m_tips;
    DECLARE_MESSAGE_MAP()

private:
    std::vector<Entry> m_entries;
    int m_nSelection = -1;
};

// Page 6: saving the project.
class CWizPage6 : public CWizPageBase {
public:
    enum { IDD = 123 };
    CWizPage6();
    // The name the save dialog proposes.
    void SetProjectPath(const std::string& path) { m_strProjectPath = path; }
    const std::string& GetProjectPath() const { return m_strProjectPath; }
    // The shell that saves; set when the user leaves page 5.
    void SetWizard(CDoravelDlg* wizard) { m_pWizard = wizard; }
    CDoravelDlg* GetWizard() const { return m_pWizard; }

protected:
    afx_msg void OnSave();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_strProjectPath;
    CDoravelDlg* m_pWizard = nullptr;
};

// Page 7: the destination folder and the "Get Flash Player" option.
class CWizPage7 : public CWizPageBase {
public:
    enum { IDD = 113 };
    CWizPage7();
    // The folder text with a "\" appended unless it ends with "\" or "/";
    // an empty text stays empty.
    std::string GetDestinationFolder() const;
    void SetDestinationFolder(const std::string& folder) { m_strDestinationFolder = folder; }
    // Enabling also checks the box.
    void EnableGetFlashOption(bool on);
    void SetGetFlashChecked(bool checked) { m_bGetFlashChecked = checked; }
    // True when the box is enabled and checked.
    bool IsGetFlashOptionOn() const { return m_bGetFlashEnabled && m_bGetFlashChecked; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_strDestinationFolder;
    bool m_bGetFlashEnabled = false;
    bool m_bGetFlashChecked = false;
};
