/*
 * Connects the first camera that answers, shows its live picture in a dialog laid out around the
 * video size, and on Insert offers the capture window to the main window. m_hCapture marks
 * ownership: ConnectCamera sets it, ReleaseCamera destroys the window and clears it, and OnInsert
 * clears it without a release once the main window has accepted. Insert, Cancel and the frame's
 * close button end in Close, which posts the destruction; PostNcDestroy then deletes the object,
 * so it must be created with new.
 */
#include "recorder/capture/WebCamSettingsDlg.h"

#include "recorder/capture/WebCamHost.h"
#include "recorder/controls/ImageFileBrowseDialog.h"
#include "recorder/resources/resource.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CWebCamSettingsDlg, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_WEBCAM_SOURCE, OnSource)
ON_BN_CLICKED(IDC_WEBCAM_FORMAT, OnFormat)
ON_BN_CLICKED(IDC_WEBCAM_INSERT, OnInsert)
ON_BN_CLICKED(IDC_WEBCAM_HELP, OnHelpButton)
ON_BN_CLICKED(IDC_WEBCAM_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_WEBCAM_FREEZE, OnChoiceChanged)
ON_BN_CLICKED(IDC_WEBCAM_SOLID, OnSolid)
ON_BN_CLICKED(IDC_WEBCAM_IMAGE, OnImage)
ON_WM_CLOSE()
ON_MESSAGE(CWebCamSettingsDlg::kDestroyLater, OnDestroyLater)
END_MESSAGE_MAP()

namespace {

// The option check boxes with their labels, top to bottom, and their rows'
// offsets below the preview frame.
struct OptionRow {
    int box, label, offset;
};
// The order also matters to DoDataExchange, which binds the label of row i to m_labels[i], so a
// new row needs another element there.
constexpr OptionRow kOptionRows[] = {
    { IDC_WEBCAM_GRAY_OUT, IDC_WEBCAM_GRAY_OUT_LABEL, 95 },
    { IDC_WEBCAM_FREEZE, IDC_WEBCAM_FREEZE_LABEL, 118 },
    { IDC_WEBCAM_SOLID, IDC_WEBCAM_SOLID_LABEL, 141 },
    { IDC_WEBCAM_IMAGE, IDC_WEBCAM_IMAGE_LABEL, 164 },
    { IDC_WEBCAM_FADE, IDC_WEBCAM_FADE_LABEL, 187 },
    { IDC_WEBCAM_RECORD_AUDIO, IDC_WEBCAM_RECORD_AUDIO_LABEL, 210 },
};

CRect ChildRect(CWnd& parent, int id)
{
    CRect r;
    HWND child = ::GetDlgItem(parent.m_hWnd, id);
    if (!child)
        return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

// The buttons' width at the bottom, and the margin right of the browse
// button.
constexpr int kButtonWidth = 80;
constexpr int kRightMargin = 8;

// Moves a child to (x, y), keeping its size unless a width or height is given.
void Place(CWnd& parent, int id, int x, int y, int width = -1, int height = -1)
{
    HWND child = ::GetDlgItem(parent.m_hWnd, id);
    if (!child)
        return;
    CRect r = ChildRect(parent, id);
    ::MoveWindow(child, x, y, width < 0 ? r.Width() : width, height < 0 ? r.Height() : height, TRUE);
}

void Enable(CWnd& parent, int id, BOOL enable)
{
    if (HWND child = ::GetDlgItem(parent.m_hWnd, id))
        ::EnableWindow(child, enable);
}

} // namespace

// The slot is the caller's own pointer to this dialog. Only its address is kept here, so it must
// stay valid until Close or PostNcDestroy has cleared it.
CWebCamSettingsDlg::CWebCamSettingsDlg(CWnd** slot, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_ppSlot(slot)
    , m_browse(IDB_WEBCAM_BROWSE, IDB_WEBCAM_BROWSE, IDB_WEBCAM_BROWSE, IDB_WEBCAM_BROWSE, IDB_WEBCAM_BROWSE,
               RGB(12, 255, 0), TRUE, TRUE)
{
}

CWebCamSettingsDlg::~CWebCamSettingsDlg()
{
    ReleaseCamera();
}

void CWebCamSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEBCAM_PREVIEW_FRAME, m_previewFrame);
    DDX_Control(pDX, IDC_WEBCAM_SETTINGS_TITLE, m_settingsTitle);
    for (size_t i = 0; i < std::size(kOptionRows); ++i)
        DDX_Control(pDX, kOptionRows[i].label, m_labels[i]);
    DDX_Control(pDX, IDC_WEBCAM_COLOR, m_colour);
    DDX_Control(pDX, IDC_WEBCAM_BROWSE, m_browse);
    DDX_Control(pDX, IDC_WEBCAM_HELP, m_help);
}

BOOL CWebCamSettingsDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    LOGFONTA font {};
    if (CFont* own = GetFont())
        own->GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    // A member because SetFont passes on just the handle: the font has to live as long as the
    // headings use it.
    m_boldFont.CreateFontIndirect(&font);
    for (CStaticWithColor* heading : { &m_previewFrame, &m_settingsTitle }) {
        heading->SetColors(kBackground, kHeadingColour, TRUE);
        heading->SetFont(&m_boldFont);
    }
    for (CStaticWithColor& label : m_labels)
        label.SetColors(kBackground, RGB(0, 0, 0), TRUE);
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_WEBCAM_NONE), SW_HIDE);
    ::CheckRadioButton(m_hWnd, IDC_WEBCAM_SOLID, IDC_WEBCAM_IMAGE, IDC_WEBCAM_SOLID);
    UpdateBackgroundChoices();
    m_colour.m_crColor = RGB(255, 255, 255);
    m_colour.m_bColorSet = TRUE;
    if (CWnd* parent = GetParent()) {
        CRect r;
        parent->GetClientRect(&r);
        m_parentSize = r.Size();
    }
    if (ConnectCamera())
        ResizeToVideoFormat();
    else
        ShowNoCamera();
    return TRUE;
}

bool CWebCamSettingsDlg::ConnectCamera()
{
    m_hCapture = capCreateCaptureWindowA("", WS_CHILD, 0, 0, 0, 0, m_hWnd, kCaptureWindowId);
    if (!m_hCapture)
        return false;
    bool connected = false;
    // Video for Windows numbers its drivers from 0 to 9. One that won't connect, for example
    // because it is in use elsewhere, is passed over for the next.
    for (int index = 0; index <= 9 && !connected; ++index)
        connected = capDriverConnect(m_hCapture, index) != FALSE;
    if (!connected) {
        ::DestroyWindow(m_hCapture);
        m_hCapture = nullptr;
        return false;
    }
    // A driver that can't report its capabilities is treated as no camera.
    if (!capDriverGetCaps(m_hCapture, &m_caps, sizeof m_caps)) {
        ReleaseCamera();
        return false;
    }
    Enable(*this, IDC_WEBCAM_RECORD_AUDIO, m_bProjectHasSound);
    Enable(*this, IDC_WEBCAM_RECORD_AUDIO_LABEL, m_bProjectHasSound);
    ::CheckDlgButton(m_hWnd, IDC_WEBCAM_RECORD_AUDIO, m_bProjectHasSound ? BST_CHECKED : BST_UNCHECKED);
    Enable(*this, IDC_WEBCAM_INSERT, TRUE);
    // The background radios are not in this list; UpdateBackgroundChoices enables them once Freeze
    // is ticked.
    for (int id : { IDC_WEBCAM_GRAY_OUT, IDC_WEBCAM_GRAY_OUT_LABEL, IDC_WEBCAM_FREEZE, IDC_WEBCAM_FREEZE_LABEL,
                    IDC_WEBCAM_FADE, IDC_WEBCAM_FADE_LABEL })
        Enable(*this, id, TRUE);
    // The driver's dialogs are offered only where it says it has them.
    Enable(*this, IDC_WEBCAM_SOURCE, m_caps.fHasDlgVideoSource);
    Enable(*this, IDC_WEBCAM_FORMAT, m_caps.fHasDlgVideoFormat);
    capPreviewRate(m_hCapture, kPreviewRateMs);
    capPreview(m_hCapture, TRUE);
    ::ShowWindow(m_hCapture, SW_SHOW);
    return true;
}

void CWebCamSettingsDlg::ShowNoCamera()
{
    m_bNoCamera = true;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_WEBCAM_NONE), SW_SHOW);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(child);
        if (id != IDCANCEL && id != IDC_WEBCAM_HELP && id != IDC_WEBCAM_NONE)
            ::EnableWindow(child, FALSE);
    }
}

void CWebCamSettingsDlg::ReleaseCamera()
{
    // Also null after a hand-over, so the main window's capture window is left alone.
    if (!m_hCapture)
        return;
    capDriverDisconnect(m_hCapture);
    // The child may already have gone with the dialog window when the destructor calls this.
    if (::IsWindow(m_hCapture))
        ::DestroyWindow(m_hCapture);
    m_hCapture = nullptr;
}

BOOL CWebCamSettingsDlg::Checked(int id) const
{
    return m_hWnd && ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

CString CWebCamSettingsDlg::ImagePath() const
{
    CString text;
    if (m_hWnd)
        const_cast<CWebCamSettingsDlg*>(this)->GetDlgItemText(IDC_WEBCAM_IMAGE_PATH, text);
    return text;
}

void CWebCamSettingsDlg::UpdateBackgroundChoices()
{
    auto enabled = [this](int id) { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, id)) != FALSE; };
    // Each level depends on the one above: Freeze turns on the two radios, and the chosen radio
    // its own controls. With Freeze ticked and Solid chosen, the colour button is on and the path
    // and browse button are off; without Freeze all of them are off.
    const BOOL freeze = Checked(IDC_WEBCAM_FREEZE) && enabled(IDC_WEBCAM_FREEZE);
    for (int id : { IDC_WEBCAM_SOLID, IDC_WEBCAM_SOLID_LABEL, IDC_WEBCAM_IMAGE, IDC_WEBCAM_IMAGE_LABEL })
        Enable(*this, id, freeze);
    Enable(*this, IDC_WEBCAM_COLOR, freeze && Checked(IDC_WEBCAM_SOLID));
    const BOOL image = freeze && Checked(IDC_WEBCAM_IMAGE);
    Enable(*this, IDC_WEBCAM_IMAGE_PATH, image);
    m_browse.EnableWindow(image);
}

void CWebCamSettingsDlg::OnChoiceChanged()
{
    UpdateBackgroundChoices();
}

// The two radios are apart in the tab order (their labels and the colour
// button between them), so each click sets both.
void CWebCamSettingsDlg::OnSolid()
{
    ::CheckRadioButton(m_hWnd, IDC_WEBCAM_SOLID, IDC_WEBCAM_IMAGE, IDC_WEBCAM_SOLID);
    UpdateBackgroundChoices();
}

void CWebCamSettingsDlg::OnImage()
{
    ::CheckRadioButton(m_hWnd, IDC_WEBCAM_SOLID, IDC_WEBCAM_IMAGE, IDC_WEBCAM_IMAGE);
    UpdateBackgroundChoices();
}

void CWebCamSettingsDlg::ResizeToVideoFormat()
{
    BITMAPINFOHEADER format {};
    if (!m_hCapture || !capGetVideoFormat(m_hCapture, &format, sizeof format))
        return;
    // The height is negative for rows stored top down.
    const int width = format.biWidth, height = std::abs(format.biHeight);
    CRect frame = ChildRect(*this, IDC_WEBCAM_PREVIEW_FRAME);
    frame.right = frame.left + width + m_nMarginWidth;
    // The picture sits 12 below the frame's top and 10 above its bottom: 240 rows make a frame 262
    // high.
    frame.bottom = frame.top + height + 22;
    Place(*this, IDC_WEBCAM_PREVIEW_FRAME, frame.left, frame.top, frame.Width(), frame.Height());
    ::MoveWindow(m_hCapture, frame.left + 8, frame.top + 12, width, height, TRUE);

    SetWindowPos(nullptr, 0, 0, std::max(300, static_cast<int>(frame.right) + m_nMarginWidth),
                 frame.bottom + m_nMarginHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured after the resize, because the right-aligned controls are placed from the new width.
    CRect client;
    GetClientRect(&client);
    // The rows are placed from the frame's bottom and keep their own x, so repeated calls for
    // other formats don't add up their shifts.
    const int b = frame.bottom;
    auto left = [this](int id) { return static_cast<int>(ChildRect(*this, id).left); };
    Place(*this, IDC_WEBCAM_SOURCE, left(IDC_WEBCAM_SOURCE), b + 6);
    Place(*this, IDC_WEBCAM_FORMAT, left(IDC_WEBCAM_FORMAT), b + 40);
    Place(*this, IDC_WEBCAM_SETTINGS_TITLE, left(IDC_WEBCAM_SETTINGS_TITLE), b + 80, client.Width() - 28);
    for (const OptionRow& row : kOptionRows) {
        const int x = left(row.box);
        Place(*this, row.box, x, b + row.offset);
        Place(*this, row.label, x + 18, b + row.offset);
    }
    Place(*this, IDC_WEBCAM_COLOR, left(IDC_WEBCAM_COLOR), b + 138);
    // The browse button at the right margin, the edit up to it.
    const CRect browse = ChildRect(*this, IDC_WEBCAM_BROWSE);
    // In a client 400 wide, a browse button of 20 lands at 372; an edit starting at 100 becomes
    // 268 wide. The edit gets at least 20.
    const int browseLeft = client.right - kRightMargin - browse.Width();
    const int editLeft = left(IDC_WEBCAM_IMAGE_PATH);
    Place(*this, IDC_WEBCAM_IMAGE_PATH, editLeft, b + 164, std::max(20, browseLeft - 4 - editLeft), 18);
    Place(*this, IDC_WEBCAM_BROWSE, browseLeft, b + 164);
    Place(*this, IDC_WEBCAM_SEPARATOR, left(IDC_WEBCAM_SEPARATOR), b + 250, client.Width() - 4);
    // Insert and Cancel 90 pixels apart: each a little narrower.
    Place(*this, IDC_WEBCAM_INSERT, client.right - 180, b + 262, kButtonWidth);
    Place(*this, IDCANCEL, client.right - 90, b + 262, kButtonWidth);
    Place(*this, IDC_WEBCAM_HELP, left(IDC_WEBCAM_HELP), b + 262, kButtonWidth);
    Invalidate();
}

void CWebCamSettingsDlg::OnSource()
{
    capDlgVideoSource(m_hCapture);
    // The driver's dialog may have changed the picture size, so the layout is done again.
    ResizeToVideoFormat();
}

void CWebCamSettingsDlg::OnFormat()
{
    capDlgVideoFormat(m_hCapture);
    ResizeToVideoFormat();
}

void CWebCamSettingsDlg::OnBrowse()
{
    CImageFileBrowseDialog dialog(ImagePath(), kImageFilter, this);
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemTextA(m_hWnd, IDC_WEBCAM_IMAGE_PATH, dialog.GetPathName());
}

void CWebCamSettingsDlg::OnInsert()
{
    if (!m_hCapture)
        return;
    ShowWindow(SW_HIDE);
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // SendMessage returns once the main window has decided; until then this dialog and its
    // controls still exist. A taker must give the capture window another parent, as
    // CWebCamPreviewDlg::SetCaptureWindow does, or it is destroyed with this dialog.
    LRESULT taken = owner ? owner->SendMessage(webcam::kTakeCaptureWindow, 0, reinterpret_cast<LPARAM>(this)) : 0;
    // Nonzero means ownership has passed; on 0, Close releases the camera.
    if (taken)
        m_hCapture = nullptr; // the main window's now
    Close();
}

void CWebCamSettingsDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpTopic);
}

void CWebCamSettingsDlg::OnCancel()
{
    // The base OnCancel isn't called, because its EndDialog would not destroy a modeless dialog.
    ReleaseCamera();
    Close();
}

void CWebCamSettingsDlg::OnClose()
{
    OnCancel();
}

void CWebCamSettingsDlg::Close()
{
    ReleaseCamera();
    // Emptied at once, so the caller can't reach through it a dialog that is just waiting to be
    // destroyed.
    ClearSlot();
    // Closing may come from inside the frame's own handlers (its close
    // button), which go on using the window: it goes once they are done.
    ShowWindow(SW_HIDE);
    // Close may run again before the posted message arrives; the flag keeps it to one message.
    if (!m_bClosing) {
        m_bClosing = true;
        PostMessage(kDestroyLater);
    }
}

LRESULT CWebCamSettingsDlg::OnDestroyLater(WPARAM, LPARAM)
{
    // Leads to PostNcDestroy, which deletes this object, so no member may be touched afterwards.
    DestroyWindow();
    return 0;
}

void CWebCamSettingsDlg::ClearSlot()
{
    // A slot that already holds another dialog is left alone.
    if (m_ppSlot && *m_ppSlot == this)
        *m_ppSlot = nullptr;
    m_ppSlot = nullptr;
}

void CWebCamSettingsDlg::PostNcDestroy()
{
    // Covers a window destroyed without Close, by its parent for example.
    ClearSlot();
    delete this;
}
