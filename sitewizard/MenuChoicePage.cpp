/*
 * Fills the grid with a folder's pictures, paints a preview of the chosen one, and runs the dialog
 * that takes a video's path and title. The two halves of the page meet in m_nSelected: OnNotify
 * sets it from a click and SelectImage from a path, GetSelectedImage turns it back into a path,
 * and OnPaint draws the picture PreviewPath derives from that. Loading the list resets the index,
 * so a selection has to be made after the filter is set. The video dialog shares no state with the
 * page.
 */
#include "sitewizard/MenuChoicePage.h"

#include "sitewizard/SiteFiles.h"
#include "sitewizard/SiteResources.h"
#include "sitewizard/WindowResources.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <afxdlgs.h>
#include <win32/file.h>

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

// Works byte by byte and leaves bytes from 0x80 up alone, so the result has the same length as the
// input and a position found in it is valid in the original too; PreviewPath relies on this. The
// unsigned char parameter matters because std::tolower is undefined for negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return ch < 0x80 ? char(std::tolower(ch)) : char(ch); });
    return text;
}

// Expects a name that Lower has already been through; "A.JPG" passed as it is would not match.
bool IsPictureName(const std::string& lowerName)
{
    for (const char* extension : { ".jpg", ".jpeg", ".gif", ".bmp", ".png" }) {
        size_t length = strlen(extension);
        // The size test comes first because the subtraction would wrap around for a name shorter
        // than the extension.
        if (lowerName.size() >= length && lowerName.compare(lowerName.size() - length, length, extension) == 0)
            return true;
    }
    return false;
}

std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

} // namespace

BEGIN_MESSAGE_MAP(CMenuChoicePage, CCustomBackgroundDlg)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CMenuChoicePage::CMenuChoicePage(const char* templateFolder, int cellWidth, int cellHeight, BOOL showPreview,
                                 int previewWidth, CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
    , m_strFolder(templateFolder ? templateFolder : "")
    , m_bShowPreview(showPreview)
    , m_nPreviewWidth(previewWidth)
    , m_nCellWidth(cellWidth)
    , m_nCellHeight(cellHeight)
{
    // File names are appended directly to the folder, so it has to end with a separator; either
    // kind of slash counts.
    if (m_strFolder.empty() || (m_strFolder.back() != '\\' && m_strFolder.back() != '/'))
        m_strFolder += '\\';
}

BOOL CMenuChoicePage::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    // Layout does nothing until both this handle and the list's window exist, so a WM_SIZE that
    // arrives earlier is harmless and the explicit Layout call below does the first placement.
    m_hPreview = ::GetDlgItem(m_hWnd, IDC_PREVIEW);
    CRect client;
    GetClientRect(&client);
    m_list.Create(client, this, IDC_THUMBNAILS);
    m_list.SetItemSize(m_nCellWidth, m_nCellHeight);
    m_list.SetBackColor(0xB2B2B2);
    m_list.SetSelectedFrameColor(0);
    LoadThumbnails();
    Layout();
    return TRUE;
}

void CMenuChoicePage::SetNameFilter(const char* filter)
{
    m_strFilter = Lower(filter ? filter : "");
    LoadThumbnails();
}

// Rebuilds the grid from the folder. An empty filter lists nothing rather than everything, and the
// selection is dropped because old indexes mean nothing in the new list.
void CMenuChoicePage::LoadThumbnails()
{
    m_list.RemoveAll();
    m_nSelected = -1;
    if (m_strFilter.empty())
        return;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t end = m_strFilter.find(';', start);
        // Cuts the filter at each ";". The filter "blue;red" gives "blue" and "red"; a trailing
        // ";" gives an empty part, which is skipped below since it would be found in every name.
        parts.push_back(m_strFilter.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    WIN32_FIND_DATAA found {};
    HANDLE search = ::FindFirstFileA((m_strFolder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        std::string lower = Lower(name);
        for (const std::string& part : parts) {
            if (part.empty() || lower.find(part) == std::string::npos)
                continue;
            if (IsPictureName(lower))
                m_list.AddImage((m_strFolder + name).c_str());
            // One matching part settles the file, so a name that contains several parts is still
            // listed once.
            break;
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    if (m_hWnd)
        Invalidate();
}

void CMenuChoicePage::SelectImage(const char* path)
{
    int index = m_list.FindItem(0, path);
    if (index >= 0)
        m_list.SetSelection(index, TRUE);
    // An unlisted path stores -1 here, which leaves GetSelectedIndex at "none" and the preview
    // empty, while the grid's own selection is not touched.
    m_nSelected = index;
    if (m_hWnd)
        Invalidate(FALSE);
}

std::string CMenuChoicePage::GetSelectedImage() const
{
    return m_list.GetItemPath(m_nSelected);
}

std::string CMenuChoicePage::PreviewPath() const
{
    std::string thumbnail = GetSelectedImage();
    if (thumbnail.empty())
        return {};
    // The preview is the thumbnail's name with "_tn." (any case) made
    // "_prw.", in the folder's own spelling of the name.
    std::string lower = Lower(thumbnail);
    // The marker counts only behind the last slash, so a folder with "_tn." in its name does not
    // trigger the replacement.
    size_t slash = lower.find_last_of("/\\");
    size_t marker = lower.rfind("_tn.");
    if (marker != std::string::npos && (slash == std::string::npos || marker > slash)) {
        std::string name = FileNameOf(thumbnail);
        // Turns the position in the path into one in the bare name. For C:\t\blue_tn.jpg the slash
        // is at 4 and the marker at 9, so `at` is 4 and the name becomes blue_prw.jpg; the 4
        // skipped after it is the length of "_tn.".
        size_t at = marker - (slash == std::string::npos ? 0 : slash + 1);
        name = name.substr(0, at) + "_prw." + name.substr(at + 4);
        std::string preview = FindFileNoCase(FolderOf(thumbnail), name);
        // The file is loaded as a trial, so a preview that exists but cannot be read falls back to
        // the thumbnail.
        if (!preview.empty() && CSitePicture::Load(preview))
            return preview;
    }
    return thumbnail;
}

BOOL CMenuChoicePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_THUMBNAILS && header->code == 1) {
        m_nSelected = m_list.GetSelection();
        // The parent is told by PostMessage, so it reacts after this notification has returned to
        // the list.
        if (m_nSelected != -1)
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_STYLE_CHOSEN, WPARAM(m_nSelected), 0);
        Invalidate(FALSE);
        return TRUE;
    }
    return CCustomBackgroundDlg::OnNotify(wParam, lParam, pResult);
}

void CMenuChoicePage::Layout()
{
    if (!m_list.m_hWnd || !m_hPreview)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_bShowPreview) {
        ::ShowWindow(m_hPreview, SW_SHOW);
        ::MoveWindow(m_hPreview, 0, 0, m_nPreviewWidth, client.Height(), TRUE);
        // Leaves a gap of 10 pixels: with a preview of 200 in a client width of 500 the list
        // starts at 210 and is 290 wide. The lower bound of 0 keeps a narrow page from giving a
        // negative width.
        int left = m_nPreviewWidth + 10;
        m_list.MoveWindow(left, 0, std::max(0, client.Width() - left), client.Height());
    } else {
        ::ShowWindow(m_hPreview, SW_HIDE);
        m_list.MoveWindow(0, 0, client.Width(), client.Height());
    }
    Invalidate();
}

void CMenuChoicePage::OnSize(UINT, int, int)
{
    Layout();
}

void CMenuChoicePage::OnPaint()
{
    // The paint DC is made before the early return, because its construction validates the window;
    // without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!m_bShowPreview || !m_hPreview)
        return;
    CRect frame, inner;
    ::GetWindowRect(m_hPreview, &frame);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&frame), 2);
    ::GetClientRect(m_hPreview, &inner);
    CRect area(0, 0, inner.Width(), inner.Height());
    // The page itself paints the preview, using the hidden or shown control only as a measure. Its
    // client area is centred in its window rectangle: 200 wide outside and 196 inside gives an
    // offset of 2.
    area.OffsetRect(frame.left + (frame.Width() - inner.Width()) / 2,
                    frame.top + (frame.Height() - inner.Height()) / 2);
    HDC hdc = dc.GetSafeHdc();
    HBRUSH back = ::CreateSolidBrush(m_crPreviewBack);
    ::FillRect(hdc, &area, back);
    ::DeleteObject(back);
    CRect edge = area;
    for (int i = 0; i < 2; ++i) {
        // The edge grows outwards one pixel per pass, so the two rings lie around the area and
        // take nothing from the picture.
        edge.InflateRect(1, 1);
        dc.Draw3dRect(&edge, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    std::unique_ptr<CSitePicture> picture = CSitePicture::Load(PreviewPath());
    if (!picture)
        return;
    CRect fitArea = area;
    fitArea.DeflateRect(14, 14);
    picture->Draw(hdc, picture->FitInto(fitArea));
}

BEGIN_MESSAGE_MAP(CSelectVideoFileDialog, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_VIDEO_OK, OnOkButton)
ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

CSelectVideoFileDialog::CSelectVideoFileDialog(CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
{
}

void CSelectVideoFileDialog::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    // Attaches m_help to the button on the first exchange; the two text fields below are carried
    // in either direction, depending on the UpdateData argument.
    DDX_Control(pDX, IDC_HELP_BUTTON, m_help);
    DDX_Text(pDX, IDC_VIDEO_FILE, m_strVideoFilePath);
    DDX_Text(pDX, IDC_VIDEO_TITLE, m_strVideoTitle);
}

BOOL CSelectVideoFileDialog::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_fileGroup.SubclassDlgItem(IDC_GROUP1, this);
    m_titleGroup.SubclassDlgItem(IDC_GROUP2, this);
    m_fileGroup.SetColors(CCustomBackgroundDlg::kBackground, 0, TRUE);
    m_titleGroup.SetColors(CCustomBackgroundDlg::kBackground, 0, TRUE);
    CenterWindow();
    return TRUE;
}

void CSelectVideoFileDialog::OnBrowse()
{
    std::string filter = LoadText(IDS_VIDEO_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(), this);
    // The chosen path goes into the edit control only. The member follows when OnOkButton calls
    // UpdateData.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_VIDEO_FILE, dialog.GetPathName());
}

// Ends the dialog only with an existing file and a title that is not empty. Each failed check
// returns before EndDialog, so the dialog stays open with the user's input.
void CSelectVideoFileDialog::OnOkButton()
{
    if (!UpdateData(TRUE))
        return;
    std::string caption = LoadText(IDS_SITE_PRODUCT_NAME);
    if (!FileExists(m_strVideoFilePath)) {
        MessageBoxA(m_hWnd, LoadText(IDS_VIDEO_FILE_MISSING).c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_strVideoTitle.IsEmpty()) {
        MessageBoxA(m_hWnd, LoadText(IDS_NO_VIDEO_TITLE).c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CSelectVideoFileDialog::OnHelpButton()
{
    AfxGetApp()->WinHelp(10);
}
