// The windows of the seven wizard pages: their controls, handlers and the
// exchange of the pages' values with the controls.
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/MenuChoicePage.h"
#include "sitewizard/SiteFiles.h"
#include "sitewizard/SiteResources.h"
#include "sitewizard/WindowResources.h"
#include "sitewizard/WizardPages.h"

#include "recorder/controls/DialogLayout.h"
#include "recorder/controls/ImageFileBrowseDialog.h"
#include "uiext/BoldTextWidth.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <afxdlgs.h>
#include <shell/browse_folder.h>
#include <win32/com.h>

namespace {

std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

// Lets the pages exchange std::string members by passing them through a CString. The value is
// written only while saving, so filling the controls never changes it.
void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    CString text(value.c_str());
    ::DDX_Text(pDX, id, text);
    if (pDX->m_bSaveAndValidate)
        value = text.str();
}

// The space left and right of a page tab's title.
constexpr int kTabMargin = 10;

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

} // namespace

CWizPageBase::CWizPageBase(UINT templateId, UINT titleId, int tabId, std::vector<int> keepSize, std::vector<int> groups)
    : CCustomBackgroundDlg(templateId, nullptr)
    , m_nTitleId(titleId)
    , m_nTabId(tabId)
    , m_keepSize(std::move(keepSize))
    , m_groupIds(std::move(groups))
{
}

// Builds the parts the pages share once the dialog's controls exist. Derived pages call this
// first, because page 3 measures the tab that is set up here.
BOOL CWizPageBase::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    if (m_tab.SubclassDlgItem(UINT(m_nTabId), this)) {
        // Owner-drawn tabs 20 pixels high. The selected tab draws its title
        // in bold, so the tab is as wide as the bold title with a margin on
        // either side: measured in the normal weight, the title ran over
        // both ends of the tab.
        std::string title = LoadText(m_nTitleId);
        m_tab.ModifyStyle(0, TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH);
        m_tab.SetPadding(CSize(20, 20));
        // TCS_FIXEDWIDTH makes the tab take this width: a bold title of 80 pixels gives 80 + 2 *
        // 10 = 100.
        m_tab.SetItemSize(CSize(BoldTextWidth(m_tab, title.c_str()) + 2 * kTabMargin, 20));
        m_tab.InsertItem(0, title.c_str());
    }
    for (int id : m_groupIds) {
        // The frame object must outlive its subclassed window and stay at one address, so the page
        // holds it by pointer: growing the vector moves the pointers, not the objects. A frame
        // that can't be subclassed is freed at the end of its turn.
        auto group = std::make_unique<CStaticWithColor>();
        if (group->SubclassDlgItem(UINT(id), this)) {
            group->SetColors(kBackground, 0, TRUE);
            m_groups.push_back(std::move(group));
        }
    }
    // The page keeps the pixel layout it has at 96 dots per inch.
    CompensatePageDpi(this, m_keepSize);
    return TRUE;
}

void CompensatePageDpi(CWnd* page, const std::vector<int>& keepSize)
{
    if (keepSize.empty()) {
        CompensateScreenDpi(page, 3, nullptr, 0);
        return;
    }
    // Pass 2 moves and pass 1 resizes; 3 above is both together. The exempt ids go only to the
    // resizing pass, so those controls still move along with their neighbours.
    CompensateScreenDpi(page, 2, nullptr, 0);
    CompensateScreenDpi(page, 1, keepSize.data(), int(keepSize.size()));
}

// Asks the parent dialog for its default button and sends it the command a click would send. The
// base OnOK is left out on purpose of the override: Enter must act on the wizard and not close the
// page inside it.
void CWizPageBase::OnOK()
{
    HWND wizard = ::GetParent(m_hWnd);
    if (!wizard)
        return;
    LRESULT id = ::SendMessageA(wizard, DM_GETDEFID, 0, 0);
    if (HIWORD(id) == DC_HASDEFID)
        ::SendMessageA(wizard, WM_COMMAND, MAKEWPARAM(LOWORD(id), BN_CLICKED),
                       LPARAM(::GetDlgItem(wizard, LOWORD(id))));
}

// Page 1.

BEGIN_MESSAGE_MAP(CWizPage1, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_NEW_PROJECT, OnNewProject)
ON_BN_CLICKED(IDC_OPEN_PROJECT, OnOpenProject)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWizPage1::CWizPage1()
    : CWizPageBase(IDD, IDS_TITLE_PAGE1, IDC_TAB, { IDC_PICTURE }, { IDC_SELECT_GROUP })
{
}

BOOL CWizPage1::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    EnablePath(m_nMode == OpenExistingProject);
    return TRUE;
}

// DDX_Radio counts the buttons of the group from 0, starting at IDC_NEW_PROJECT, so their order in
// the template has to match the Mode values. Filling also sets the path controls, so a mode set by
// SetProjectPath shows after UpdateData(FALSE).
void CWizPage1::DoDataExchange(CDataExchange* pDX)
{
    CWizPageBase::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_NEW_PROJECT, m_nMode);
    DDX_Text(pDX, IDC_PROJECT_PATH, m_strProjectPath);
    if (!pDX->m_bSaveAndValidate)
        EnablePath(m_nMode == OpenExistingProject);
}

void CWizPage1::EnablePath(bool on)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PROJECT_PATH), on);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BROWSE), on);
}

// Changes only the controls; m_nMode follows at the next UpdateData(TRUE). The path text stays in
// its box, and GetProjectPath ignores it while the mode is NewProject.
void CWizPage1::OnNewProject()
{
    EnablePath(false);
    InvalidateBackground(TRUE);
}

void CWizPage1::OnOpenProject()
{
    EnablePath(true);
}

// The chosen name goes into the edit control alone, and m_strProjectPath takes it when the page's
// data is next saved.
void CWizPage1::OnBrowse()
{
    std::string filter = LoadText(IDS_PROJECT_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_PROJECT_PATH, dialog.GetPathName());
}

// Page 2.

CWizPage2::CWizPage2()
    : CWizPageBase(IDD, IDS_TITLE_PAGE2, IDC_TAB, { IDC_SIZE_800_NOTE, IDC_SIZE_1024_NOTE, IDC_PICTURE },
                   { IDC_SELECT_GROUP })
{
}

void CWizPage2::DoDataExchange(CDataExchange* pDX)
{
    CWizPageBase::DoDataExchange(pDX);
    // The Choice values are the radio indexes: 0 is the first button, 1 the second, and -1 leaves
    // none checked, which is NoSize.
    DDX_Radio(pDX, IDC_SIZE_800, m_nSizeChoice);
}

// Page 3.

BEGIN_MESSAGE_MAP(CWizPage3, CCustomBackgroundDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWizPage3::CWizPage3(std::string templateFolder)
    : CWizPageBase(IDD, IDS_TITLE_PAGE3, IDC_TAB, {}, {})
    , m_strTemplateFolder(std::move(templateFolder))
{
}

// Defined here because the header only declares CMenuChoicePage, while the unique_ptr needs the
// complete type to delete it.
CWizPage3::~CWizPage3() = default;

// Creates the style page as a child, fits it into the tab and then hands it the filter and
// selection set while there was no window. If it can't be created, the page still opens and the
// stored selection stays in use.
BOOL CWizPage3::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    m_pStylePage = std::make_unique<CMenuChoicePage>(m_strTemplateFolder.c_str(), 167, 135, TRUE, 324, nullptr);
    if (!m_pStylePage->Create(CMenuChoicePage::IDD, this)) {
        m_pStylePage.reset();
        return TRUE;
    }
    // The style page fills the tab's display area below the tab row, less
    // 12 pixels on every side.
    CRect area;
    m_tab.GetWindowRect(&area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&area), 2);
    CRect item;
    // The fallback is the tab height set by the base class. A tab of (10, 10, 410, 310) with one
    // row of 20 gives a top of 30, and after the margins (22, 42, 398, 298).
    int rowHeight = m_tab.GetItemRect(0, &item) ? item.Height() : 20;
    area.top += rowHeight * std::max(1, m_tab.GetRowCount());
    area.DeflateRect(12, 12);
    // Above the tab strip, which would otherwise take its clicks.
    ::SetWindowPos(m_pStylePage->m_hWnd, HWND_TOP, area.left, area.top, area.Width(), area.Height(), SWP_NOACTIVATE);
    m_pStylePage->ShowWindow(SW_SHOW);
    // The filter goes first, as in SetPageWidth, so the thumbnail is selected in the list that the
    // filter leaves.
    if (!m_strNameFilter.empty())
        m_pStylePage->SetNameFilter(m_strNameFilter.c_str());
    if (!m_strSelectedThumbnail.empty())
        m_pStylePage->SelectImage(m_strSelectedThumbnail.c_str());
    return TRUE;
}

// The child window is destroyed while its C++ object still exists, and only then is the object
// freed. The pointer is null afterwards, so the other methods fall back to the stored values.
void CWizPage3::OnDestroy()
{
    if (m_pStylePage && m_pStylePage->m_hWnd)
        m_pStylePage->DestroyWindow();
    m_pStylePage.reset();
    CWizPageBase::OnDestroy();
}

// A width of 1024 gives the filter "_1024.page_tn.". SetTemplateName only remembers a style, so it
// has to be called before this for the style to be selected. The style stays remembered, and each
// later call selects it again.
void CWizPage3::SetPageWidth(int width)
{
    m_strNameFilter = "_" + std::to_string(width) + ".page_tn.";
    if (m_pStylePage && m_pStylePage->m_hWnd)
        m_pStylePage->SetNameFilter(m_strNameFilter.c_str());
    if (!m_strRememberedStyle.empty())
        SetSelectedThumbnail(FindFileNoCase(m_strTemplateFolder, m_strRememberedStyle + ".page_tn.gif"));
}

// While the style page has a window its own selection counts, since a click there doesn't update
// m_strSelectedThumbnail. The stored path answers at other times.
std::string CWizPage3::GetSelectedThumbnail() const
{
    if (m_pStylePage && m_pStylePage->m_hWnd)
        return m_pStylePage->GetSelectedImage();
    return m_strSelectedThumbnail;
}

void CWizPage3::SetSelectedThumbnail(const std::string& path)
{
    m_strSelectedThumbnail = path;
    if (m_pStylePage && m_pStylePage->m_hWnd)
        m_pStylePage->SelectImage(path.c_str());
}

// Page 4.

BEGIN_MESSAGE_MAP(CWizPage4, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_PICTURE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWizPage4::CWizPage4()
    : CWizPageBase(IDD, IDS_TITLE_PAGE4, IDC_TAB, { IDC_PICTURE_NOTE, IDC_PICTURE },
                   { IDC_GROUP1, IDC_GROUP2, IDC_GROUP3 })
{
}

void CWizPage4::DoDataExchange(CDataExchange* pDX)
{
    CWizPageBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_PICTURE_PATH, m_strPictureFilePath);
}

void CWizPage4::OnBrowse()
{
    CString current;
    GetDlgItemText(IDC_PICTURE_PATH, current);
    // Only the path of an existing file is proposed. The pointer refers to the text inside
    // `current`, which must therefore live until the dialog is done.
    const char* start = FileExists(current) ? current.GetString() : nullptr;
    CImageFileBrowseDialog dialog(start, "*.jpg;*.jpeg;*.gif|*.jpg;*.jpeg;*.gif||", this);
    dialog.m_ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_PICTURE_PATH, dialog.GetPathName());
}

// Page 5.

BEGIN_MESSAGE_MAP(CWizPage5, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_BROWSE, OnEdit)
ON_LBN_DBLCLK(IDC_VIDEO_LIST, OnEdit)
ON_LBN_SELCHANGE(IDC_VIDEO_LIST, OnSelChange)
END_MESSAGE_MAP()

CWizPage5::CWizPage5()
    : CWizPageBase(IDD, IDS_TITLE_PAGE5, IDC_TAB, { IDC_PICTURE }, { IDC_GROUP1 })
{
    // MoveVideo reorders the entries without touching the list box. The tips are tied to row
    // positions, so they are rebuilt after it.
    m_list.onMoved = [this](int from, int to) {
        MoveVideo(from, to);
        UpdateTips();
    };
}

BOOL CWizPage5::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    m_list.SubclassDlgItem(IDC_VIDEO_LIST, this);
    m_tips.Create(this);
    m_tips.SetMaxTipWidth(600);
    // Comes last because it needs both windows: without the list it returns at once, and without
    // the tip control it sets no tips. It shows the entries added before the page had a window.
    FillList();
    return TRUE;
}

void CWizPage5::AddVideo(const std::string& path, const std::string& title)
{
    m_entries.push_back({ title, path });
    // Set before FillList, which selects this row in the list box. Without a window, FillList does
    // nothing and the value simply stays.
    m_nSelection = GetVideoCount() - 1;
    FillList();
}

void CWizPage5::RemoveVideo(int index)
{
    if (index < 0 || index >= GetVideoCount())
        return;
    m_entries.erase(m_entries.begin() + index);
    // Nothing is selected after a removal, so FillList also disables the two buttons that act on a
    // selected video.
    m_nSelection = -1;
    FillList();
}

void CWizPage5::ClearVideos()
{
    m_entries.clear();
    m_nSelection = -1;
    FillList();
}

void CWizPage5::SetSelection(int index)
{
    m_nSelection = index >= 0 && index < GetVideoCount() ? index : -1;
    if (m_list.m_hWnd) {
        m_list.SetCurSel(m_nSelection);
        UpdateButtons();
    }
}

// `to` is the place in the finished list. Moving 0 to 2 in A B C D erases A, leaving B C D, and
// inserts it at 2: B C A D. The entry is copied first, as erasing would invalidate a reference to
// it.
void CWizPage5::MoveVideo(int from, int to)
{
    if (from < 0 || from >= GetVideoCount() || to < 0 || to >= GetVideoCount() || from == to)
        return;
    Entry entry = m_entries[size_t(from)];
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, entry);
    m_nSelection = to;
}

// Rows are added in the order of m_entries, and the other methods use a row number as an entry
// index. The list box must therefore not sort its items.
void CWizPage5::FillList()
{
    if (!m_list.m_hWnd)
        return;
    m_list.ResetContent();
    for (const Entry& entry : m_entries)
        m_list.AddString(entry.title.c_str());
    m_list.SetCurSel(m_nSelection);
    UpdateButtons();
    UpdateTips();
}

// Each title shows its file's path as a tip, so that an entry of a loaded
// project cannot hide which file the site will copy.
void CWizPage5::UpdateTips()
{
    if (!m_tips.m_hWnd)
        return;
    for (int i = m_tips.GetToolCount(); i > 0; --i)
        m_tips.DelTool(&m_list, UINT_PTR(i));
    for (int i = 0; i < GetVideoCount(); ++i) {
        CRect item;
        if (m_list.GetItemRect(i, &item) == LB_ERR)
            continue;
        // Tool ids are the row plus one, because MFC takes an id of 0 to mean a tool that covers
        // its whole window. The loop above deletes by the same numbers.
        m_tips.AddTool(&m_list, m_entries[size_t(i)].path.c_str(), &item, UINT_PTR(i + 1));
    }
}

BOOL CWizPage5::PreTranslateMessage(MSG* msg)
{
    // The tools are only rectangles in the list box, so the tip control learns of the mouse
    // through the messages relayed here. The message then takes its normal way.
    if (m_tips.m_hWnd && msg->hwnd == m_list.m_hWnd)
        m_tips.RelayEvent(msg);
    return CWizPageBase::PreTranslateMessage(msg);
}

void CWizPage5::UpdateButtons()
{
    if (!m_list.m_hWnd)
        return;
    // The list box has the last word: its selection overwrites m_nSelection, with LB_ERR giving
    // -1. Code that sets m_nSelection must pass it to SetCurSel before calling this, or the value
    // is lost.
    m_nSelection = m_list.GetCurSel();
    BOOL selected = m_nSelection >= 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_REMOVE), selected);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BROWSE), selected);
}

BOOL CWizPage5::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_VIDEO_LIST)
        UpdateButtons();
    return CWizPageBase::OnNotify(wParam, lParam, pResult);
}

void CWizPage5::OnSelChange()
{
    UpdateButtons();
}

void CWizPage5::OnAdd()
{
    CSelectVideoFileDialog dialog(this);
    if (dialog.DoModal() == IDOK)
        AddVideo(dialog.m_strVideoFilePath.str(), dialog.m_strVideoTitle.str());
}

void CWizPage5::OnRemove()
{
    int selection = m_list.GetCurSel();
    if (selection < 0)
        return;
    RemoveVideo(selection);
}

// Serves both the button and a double click. The entry is erased only after OK, so cancelling
// leaves the list as it was.
void CWizPage5::OnEdit()
{
    int selection = m_list.GetCurSel();
    if (selection < 0)
        return;
    CSelectVideoFileDialog dialog(this);
    dialog.m_strVideoFilePath = GetVideoFile(selection).c_str();
    dialog.m_strVideoTitle = GetVideoTitle(selection).c_str();
    if (dialog.DoModal() != IDOK)
        return;
    // The edited video goes to the end of the list.
    m_entries.erase(m_entries.begin() + selection);
    // Refills the list box once for both steps and selects the entry at its new place: editing the
    // first of three videos leaves it at index 2.
    AddVideo(dialog.m_strVideoFilePath.str(), dialog.m_strVideoTitle.str());
}

// Page 6.

BEGIN_MESSAGE_MAP(CWizPage6, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_SAVE, OnSave)
END_MESSAGE_MAP()

CWizPage6::CWizPage6()
    : CWizPageBase(IDD, IDS_TITLE_PAGE6, IDC_TAB, { IDC_PICTURE, IDC_SAVE_NOTE }, {})
{
}

void CWizPage6::OnSave()
{
    std::string filter = LoadText(IDS_PROJECT_FILTER);
    CFileDialog dialog(FALSE, ".rvq", m_strProjectPath.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT, filter.c_str(), this);
    // Saving is the shell's work, so SetWizard must have been called before the button can save
    // anything.
    if (dialog.DoModal() != IDOK || !m_pWizard)
        return;
    std::string path = dialog.GetPathName().str();
    if (!m_pWizard->SaveProject(path.c_str())) {
        std::string text = LoadText(IDS_SITE_FILE_NOT_WRITTEN);
        size_t at = text.find("%s");
        // The path is put in as plain text, not through a format function, so a "%" in a file name
        // appears unchanged.
        if (at != std::string::npos)
            text.replace(at, 2, path);
        MessageBoxA(m_hWnd, text.c_str(), LoadText(IDS_SITE_PRODUCT_NAME).c_str(), MB_OK | MB_ICONHAND);
    }
}

// Page 7.

BEGIN_MESSAGE_MAP(CWizPage7, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWizPage7::CWizPage7()
    : CWizPageBase(IDD, IDS_TITLE_PAGE7, IDC_TAB7, { IDC_PICTURE }, { IDC_GROUP1 })
{
}

BOOL CWizPage7::OnInitDialog()
{
    // EnableGetFlashOption may have run before the window existed and then only set the members;
    // the enabled state reaches the control here.
    CWizPageBase::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_GET_FLASH), m_bGetFlashEnabled);
    return TRUE;
}

void CWizPage7::DoDataExchange(CDataExchange* pDX)
{
    CWizPageBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESTINATION, m_strDestinationFolder);
    // DDX_Check works on an int, hence the copy. While filling it comes back unchanged; while
    // saving only 1, a checked box, counts as true.
    int checked = m_bGetFlashChecked ? 1 : 0;
    DDX_Check(pDX, IDC_GET_FLASH, checked);
    m_bGetFlashChecked = checked == 1;
}

void CWizPage7::EnableGetFlashOption(bool on)
{
    if (m_hWnd) {
        // Takes the folder text and the box into the members first, since the UpdateData(FALSE)
        // below would otherwise replace what the user typed with older values. The check is set
        // after this, so it isn't overwritten.
        UpdateData(TRUE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_GET_FLASH), on);
    }
    m_bGetFlashEnabled = on;
    if (on)
        m_bGetFlashChecked = true;
    if (m_hWnd)
        UpdateData(FALSE);
}

void CWizPage7::OnBrowse()
{
    std::string title = LoadText(IDS_SELECT_DESTINATION);
    char name[MAX_PATH] = {};
    BROWSEINFOA info {};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = name;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_DONTGOBELOWDOMAIN | BIF_RETURNFSANCESTORS;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return;
    char path[MAX_PATH] = {};
    // A choice without a file system path leaves the folder text alone. "D:\Site" is entered as
    // "D:\Site\", while "D:\" stays as it is.
    if (SHGetPathFromIDListA(chosen, path))
        SetDlgItemText(IDC_DESTINATION, WithSeparator(path).c_str());
    // The item list belongs to the caller, so it is freed whether or not it gave a path.
    CoTaskMemFree(chosen);
}
