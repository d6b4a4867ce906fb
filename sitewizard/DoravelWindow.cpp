// The wizard's window: the pages over the page area, the button row below
// them, Back and Next with the checks made on leaving each page, the build
// on the last page and what follows the finished dialog.
#include "sitewizard/DoravelDlg.h"

#include "sitewizard/MenuChoicePage.h"
#include "sitewizard/SiteFiles.h"
#include "sitewizard/SiteResources.h"
#include "sitewizard/WindowResources.h"
#include "sitewizard/WizardDialogs.h"

#include "recorder/controls/DialogLayout.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <shellapi.h>
#include <win32/file.h>

#include <strings.h>

namespace {

std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

// The extension is given without its dot. A dot before the last separator belongs to a folder, so
// "C:/v1.2/clip" has no extension.
bool HasExtensionNoCase(const std::string& path, const char* extension)
{
    size_t dot = path.rfind('.');
    size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return strcasecmp(path.c_str() + dot + 1, extension) == 0;
}

// Whether the folder holds any entry besides "." and "..".
bool FolderHasEntries(const std::string& folder)
{
    // The "*" is appended directly, so the folder must end with a separator. A folder that does
    // not exist fails here and counts as empty, which lets BuildSite go on to create it without a
    // question.
    WIN32_FIND_DATAA found {};
    HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool any = false;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") {
            any = true;
            break;
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return any;
}

} // namespace

// One argument of a command line as the program's start splits it: in
// double quotes, a quote escaped with a backslash and the backslashes before
// a quote (the closing one among them) doubled.
std::string QuoteCommandLineArgument(const std::string& argument)
{
    // Backslashes are held back as a count until the next character shows whether they precede a
    // quote. Before an ordinary character they go out unchanged. Before a quote, one backslash
    // becomes three: two for itself and one to escape the quote.
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char ch : argument) {
        if (ch == '\\') {
            ++backslashes;
            continue;
        }
        if (ch == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
            quoted += '"';
        } else {
            quoted.append(backslashes, '\\');
            quoted += ch;
        }
        backslashes = 0;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

// The IDCANCEL entry is found before the base dialog's own, so Escape reaches the empty OnEscape
// and not OnCancel. The Cancel button has the separate id IDC_CANCEL.
BEGIN_MESSAGE_MAP(CDoravelDlg, CCustomBackgroundDlg)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_BACK, OnBack)
ON_BN_CLICKED(IDC_NEXT, OnNext)
ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
ON_COMMAND(IDCANCEL, OnEscape)
ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

CWizPageBase* CDoravelDlg::Page(int number)
{
    // Pages count from 1. ShowPage relies on the null for any other number.
    switch (number) {
    case 1:
        return &m_wndPage1;
    case 2:
        return &m_wndPage2;
    case 3:
        return &m_wndPage3;
    case 4:
        return &m_wndPage4;
    case 5:
        return &m_wndPage5;
    case 6:
        return &m_wndPage6;
    case 7:
        return &m_wndPage7;
    default:
        return nullptr;
    }
}

BOOL CDoravelDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    // From here on the message boxes of the generator belong to this window too.
    m_hOwner = m_hWnd;
    std::string about = LoadText(IDS_ABOUTBOX);
    if (!about.empty())
        if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
            ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_help.SubclassDlgItem(IDC_HELP_BUTTON, this);

    m_wndPage1.SetProjectPath(m_strCommandLineProject);

    CRect area;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_PAGE_AREA), &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&area), 2);
    // In the order of Page(), as the loop pairs templates[number - 1] with Page(number).
    const UINT templates[] = { CWizPage1::IDD, CWizPage2::IDD, CWizPage3::IDD, CWizPage4::IDD,
                               CWizPage5::IDD, CWizPage6::IDD, CWizPage7::IDD };
    for (int number = 1; number <= 7; ++number) {
        CWizPageBase* page = Page(number);
        page->Create(templates[number - 1], this);
        page->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_wndPage1.ShowWindow(SW_SHOW);
    m_nCurrentPage = 1;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_BACK), SW_HIDE);

    // The button row with its line goes directly below page 1, as wide as
    // the page and as high as it was; the window then encloses its
    // controls with 10 pixels more below them.
    const int row[] = { IDC_CANCEL, IDC_NEXT, IDC_BACK, IDC_HELP_BUTTON, IDC_LINE };
    // Measured before anything moves, because the row keeps this height when it is placed below
    // the page.
    CRect rowRect = GetControlsBoundingRect(this, row, 5, FALSE);
    CRect page;
    m_wndPage1.GetWindowRect(&page);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&page), 2);
    FitControlsToRect(this, row, 5, FALSE, page.left, page.bottom, page.Width(), rowRect.Height());
    // Has to follow the placing of the row, since the window is sized from where its controls now
    // lie.
    ResizeToFitChildren(0, 10);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_NEXT));
    // FALSE tells the dialog manager to leave the focus on Next, where it was just set.
    return FALSE;
}

// Only swaps the windows and makes no checks; those belong to OnNext. A number without a page, or
// the page already shown, changes nothing.
void CDoravelDlg::ShowPage(int number)
{
    CWizPageBase* leaving = Page(m_nCurrentPage);
    CWizPageBase* next = Page(number);
    if (!next || next == leaving)
        return;
    leaving->ShowWindow(SW_HIDE);
    next->ShowWindow(SW_SHOW);
    m_nCurrentPage = number;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_BACK), number == 1 ? SW_HIDE : SW_SHOW);
}

int CDoravelDlg::Message(UINT id, UINT type, const std::string& path)
{
    std::string text = ReplaceFirst(LoadText(id), "%s", path);
    return ::MessageBoxA(m_hWnd, text.c_str(), LoadText(IDS_SITE_PRODUCT_NAME).c_str(), type);
}

void CDoravelDlg::OnBack()
{
    // Going back neither checks the page being left nor reads its controls.
    if (m_nCurrentPage > 1)
        ShowPage(m_nCurrentPage - 1);
}

// False keeps the wizard on page 1. Any mode but opening an existing project passes at once;
// otherwise the project is loaded each time the page is left with Next.
bool CDoravelDlg::LeavePage1()
{
    m_wndPage1.UpdateData(TRUE);
    if (m_wndPage1.m_nMode != CWizPage1::OpenExistingProject)
        return true;
    std::string path = m_wndPage1.GetProjectPath();
    if (path.empty()) {
        Message(IDS_NO_PROJECT, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!FileExists(path.c_str())) {
        Message(IDS_PROJECT_MISSING, MB_OK | MB_ICONHAND, path);
        return false;
    }
    std::vector<std::string> skipped;
    LoadProject(path.c_str(), &skipped);
    if (!m_strCaption.empty())
        SetWindowText(m_strCaption.c_str());
    // Puts the loaded values into the controls. Without this, the UpdateData(TRUE) on leaving
    // pages 2 and 4 would replace them with what the controls held before.
    m_wndPage2.UpdateData(FALSE);
    m_wndPage4.UpdateData(FALSE);
    // Entries left out are only reported, all in one message with a path per line; the wizard
    // still goes on to page 2.
    if (!skipped.empty()) {
        std::string list;
        for (const std::string& entry : skipped)
            list += entry + "\n";
        Message(IDS_ENTRIES_LEFT_OUT, MB_OK | MB_ICONEXCLAMATION, list);
    }
    return true;
}

// Each case reads and checks the page being left, then hands the next page what it needs before
// showing it. A return without ShowPage keeps the user where he is.
void CDoravelDlg::OnNext()
{
    switch (m_nCurrentPage) {
    case 1:
        if (LeavePage1())
            ShowPage(2);
        return;
    case 2:
        m_wndPage2.UpdateData(TRUE);
        // A negative width means that no page size is chosen.
        if (m_wndPage2.GetPageWidth() < 0) {
            Message(IDS_NO_PAGE_SIZE, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_wndPage3.SetPageWidth(m_wndPage2.GetPageWidth());
        ShowPage(3);
        return;
    case 3:
        if (m_wndPage3.GetTemplateName().empty()) {
            Message(IDS_NO_STYLE, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ShowPage(4);
        return;
    case 4:
        m_wndPage4.UpdateData(TRUE);
        // The picture is optional: an empty path passes, but a path that is given must name an
        // existing file.
        if (!m_wndPage4.GetPictureFilePath().empty() && !FileExists(m_wndPage4.GetPictureFilePath().c_str())) {
            Message(IDS_PICTURE_MISSING, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ShowPage(5);
        return;
    case 5:
        m_wndPage6.SetWizard(this);
        ShowPage(6);
        return;
    case 6: {
        // One .swf among the videos is enough, in any case of letters: "a.avi" and "b.SWF" turn
        // the option on. It is worked out again at each passage, as the list may have changed
        // after a step back.
        bool swf = false;
        for (int i = 0; i < m_wndPage5.GetVideoCount(); ++i)
            swf = swf || HasExtensionNoCase(m_wndPage5.GetVideoFile(i), "swf");
        m_wndPage7.EnableGetFlashOption(swf);
        ShowPage(7);
        return;
    }
    case 7:
        BuildSite();
        return;
    default:
        return;
    }
}

// Nothing is written until the folder has been checked and the user has agreed to use one that has
// entries. Each early return leaves page 7 open, so that the user can change the folder and press
// the button again.
void CDoravelDlg::BuildSite()
{
    m_wndPage7.UpdateData(TRUE);
    std::string destination = m_wndPage7.GetDestinationFolder();
    if (destination.empty()) {
        Message(IDS_NO_DESTINATION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!CanCreateFolderPath(destination.c_str())) {
        Message(IDS_FOLDER_NOT_CREATED, MB_OK | MB_ICONHAND, destination);
        return;
    }
    // The question appears only when the folder has entries, and any answer but Yes stops the
    // build.
    if (FolderHasEntries(destination) && Message(IDS_FOLDER_NOT_EMPTY, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!FolderExists(destination.c_str()) && !CreateFolderPath(destination.c_str())) {
        Message(IDS_FOLDER_NOT_CREATED, MB_OK | MB_ICONHAND, destination);
        return;
    }
    // The menu frames are written only when the video pages succeeded. No message is needed here,
    // as the generators show their own errors.
    if (!GenerateVideoPages(destination.c_str()) || !GenerateMenuFrames(destination.c_str()))
        return;
    CFinishedDialog finished(this);
    int result = int(finished.DoModal());
    if (FinishedAction(result, destination))
        EndDialog(IDOK);
}

// Only an uploader that does not start keeps the wizard open, so another choice can be made after
// a new build. A browser that does not start is reported, but the site is finished and the wizard
// ends.
bool CDoravelDlg::FinishedAction(int result, const std::string& destination)
{
    switch (result) {
    case CFinishedDialog::OpenFolder:
        ::ShellExecuteA(m_hWnd, nullptr, destination.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    case CFinishedDialog::ViewProject: {
        std::string page = destination + "index.htm";
        HINSTANCE started = ::ShellExecuteA(m_hWnd, nullptr, page.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
        // ShellExecute returns a handle in type only: a value above 32 means success, and 32 or
        // less is an error code.
        if (INT_PTR(started) <= 32)
            Message(IDS_BROWSER_NOT_STARTED, MB_OK | MB_ICONHAND);
        return true;
    }
    case CFinishedDialog::Upload: {
        // The uploader beside this program, with the site folder as its
        // one argument, whatever blanks, quotes or backslashes it holds.
        std::string uploader = ProgramFolder() + "Tobrin.exe";
        std::string parameters = QuoteCommandLineArgument(destination);
        HINSTANCE started
            = ::ShellExecuteA(m_hWnd, nullptr, uploader.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
        if (INT_PTR(started) <= 32) {
            Message(IDS_UPLOADER_NOT_STARTED, MB_OK | MB_ICONHAND);
            return false;
        }
        return true;
    }
    default:
        return true;
    }
}

void CDoravelDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command for itself, so the whole block from 16 to
    // 31 counts as one menu entry. Its own commands, such as closing or moving, lie far above and
    // go to the base class.
    if (id < 16 || id > 31) {
        CCustomBackgroundDlg::OnSysCommand(id, lParam);
        return;
    }
    CAboutDlg about;
    about.DoModal();
}

// Minimised, the window shows its icon in the middle of its client area.
void CDoravelDlg::OnPaint()
{
    if (!IsIconic())
        return CCustomBackgroundDlg::OnPaint();
    CPaintDC dc(this);
    // The background is erased into the paint context first, so that the icon is drawn over it.
    SendMessage(WM_ERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
    CRect client;
    GetClientRect(&client);
    // Half the icon's size back from the centre: in a client area of 36 by 36, an icon of 32 by 32
    // starts at 2, 2.
    CPoint corner = client.CenterPoint() - CSize(GetSystemMetrics(SM_CXICON) / 2, GetSystemMetrics(SM_CYICON) / 2);
    dc.DrawIcon(corner.x, corner.y, m_hIcon);
}

HCURSOR CDoravelDlg::OnQueryDragIcon()
{
    // Windows asks for this cursor while the minimised window is dragged.
    return HCURSOR(m_hIcon);
}

void CDoravelDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}

void CDoravelDlg::OnClose()
{
    EndDialog(IDCANCEL);
}

void CDoravelDlg::OnHelpButton()
{
    AfxGetApp()->WinHelp(10);
}
