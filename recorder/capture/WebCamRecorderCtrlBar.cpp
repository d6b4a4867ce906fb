/*
 * Turns clicks and hot keys into the steps of a take on the bound preview and enables the buttons
 * that fit the take's state. SetPreview has to come first, because the commands do nothing without
 * a preview. A take goes from OnRecord to OnStop, and from there to OnOk, OnRedo or OnDiscard. The
 * bar draws its own background from two bitmaps, each kept selected in a memory context from
 * OnInitDialog to the destructor.
 */
#include "recorder/capture/WebCamRecorderCtrlBar.h"

#include "recorder/capture/WebCamPreviewDlg.h"
#include "recorder/resources/resource.h"

BEGIN_MESSAGE_MAP(CWebCamRecorderCtrlBar, CDialog)
ON_BN_CLICKED(IDC_WEBCAM_BAR_RECORD, OnRecord)
ON_BN_CLICKED(IDC_WEBCAM_BAR_STOP, OnStop)
ON_BN_CLICKED(IDC_WEBCAM_BAR_REDO, OnRedo)
ON_BN_CLICKED(IDC_WEBCAM_BAR_OK, OnOk)
ON_BN_CLICKED(IDC_WEBCAM_BAR_CANCEL, OnDiscard)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCHITTEST()
ON_MESSAGE(WM_HOTKEY, OnHotKeyMessage)
END_MESSAGE_MAP()

namespace {

// The wait cursor while a command works, the arrow after.
struct WaitCursor {
    WaitCursor() { ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)); }
    // As a destructor it runs on every way out of a handler that holds a named WaitCursor.
    ~WaitCursor() { ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW)); }
};

} // namespace

CWebCamRecorderCtrlBar::CWebCamRecorderCtrlBar(CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_record(IDB_WEBCAM_RECORD, IDB_WEBCAM_RECORD_HOT, IDB_WEBCAM_RECORD_PRESSED, IDB_WEBCAM_RECORD_DISABLED,
               IDB_WEBCAM_RECORD, kKeyColour, TRUE, TRUE)
    , m_stop(IDB_WEBCAM_STOP, IDB_WEBCAM_STOP_HOT, IDB_WEBCAM_STOP_PRESSED, IDB_WEBCAM_STOP_DISABLED, IDB_WEBCAM_STOP,
             kKeyColour, TRUE, TRUE)
    , m_redo(IDB_WEBCAM_REDO, IDB_WEBCAM_REDO_HOT, IDB_WEBCAM_REDO_PRESSED, IDB_WEBCAM_REDO_DISABLED, IDB_WEBCAM_REDO,
             kKeyColour, TRUE, TRUE)
    , m_ok(IDB_WEBCAM_OK, IDB_WEBCAM_OK_HOT, IDB_WEBCAM_OK_PRESSED, IDB_WEBCAM_OK_DISABLED, IDB_WEBCAM_OK, kKeyColour,
           TRUE, TRUE)
    , m_cancel(IDB_WEBCAM_CANCEL, IDB_WEBCAM_CANCEL_HOT, IDB_WEBCAM_CANCEL_PRESSED, IDB_WEBCAM_CANCEL_DISABLED,
               IDB_WEBCAM_CANCEL, kKeyColour, TRUE, TRUE)
{
}

CWebCamRecorderCtrlBar::~CWebCamRecorderCtrlBar()
{
    FreePicture(m_left);
    FreePicture(m_right);
}

void CWebCamRecorderCtrlBar::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaches the button objects to the dialog's controls during CDialog::OnInitDialog; until
    // then EnableButtons and SetPreview have no windows to act on.
    DDX_Control(pDX, IDC_WEBCAM_BAR_RECORD, m_record);
    DDX_Control(pDX, IDC_WEBCAM_BAR_STOP, m_stop);
    DDX_Control(pDX, IDC_WEBCAM_BAR_REDO, m_redo);
    DDX_Control(pDX, IDC_WEBCAM_BAR_OK, m_ok);
    DDX_Control(pDX, IDC_WEBCAM_BAR_CANCEL, m_cancel);
}

void CWebCamRecorderCtrlBar::LoadPicture(Picture& picture, UINT id)
{
    CBitmap bitmap;
    // On failure the picture stays empty and OnPaint skips it.
    if (!bitmap.LoadBitmap(id))
        return;
    BITMAP info {};
    bitmap.GetBitmap(&info);
    picture.size = { info.bmWidth, info.bmHeight };
    // Detached, or CBitmap's destructor would delete the bitmap at the end of this method.
    picture.bitmap = static_cast<HBITMAP>(bitmap.Detach());
    picture.dc = ::CreateCompatibleDC(nullptr);
    picture.replaced = ::SelectObject(picture.dc, picture.bitmap);
}

void CWebCamRecorderCtrlBar::FreePicture(Picture& picture)
{
    // A bitmap can't be deleted while it is selected, so the replaced one goes back first.
    if (picture.dc) {
        ::SelectObject(picture.dc, picture.replaced);
        ::DeleteDC(picture.dc);
    }
    if (picture.bitmap)
        ::DeleteObject(picture.bitmap);
    picture = Picture {};
}

BOOL CWebCamRecorderCtrlBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadPicture(m_left, IDB_WEBCAM_BAR_LEFT);
    LoadPicture(m_right, IDB_WEBCAM_BAR_RIGHT);
    // Sized before the client is measured, since the right-hand buttons are placed from its width:
    // at 300, Redo is at 201, OK at 231 and Cancel at 261.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const struct {
        CButtonCustom& button;
        int x;
        UINT tip;
    } places[] = {
        { m_stop, 9, IDS_WEBCAM_STOP_TIP },          { m_record, 39, IDS_WEBCAM_RECORD_TIP },
        { m_redo, w - 99, IDS_WEBCAM_REDO_TIP },     { m_ok, w - 69, IDS_WEBCAM_OK_TIP },
        { m_cancel, w - 39, IDS_WEBCAM_CANCEL_TIP },
    };
    for (const auto& place : places) {
        place.button.SetWindowPos(nullptr, place.x, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CString tip;
        tip.LoadString(place.tip);
        place.button.SetTooltipText(tip);
    }
    EnableButtons(TRUE, FALSE, FALSE, TRUE, FALSE);
    return TRUE;
}

// The arguments don't follow the buttons' order from left to right, and all are BOOL, so a swapped
// pair compiles unnoticed.
void CWebCamRecorderCtrlBar::EnableButtons(BOOL record, BOOL stop, BOOL ok, BOOL cancel, BOOL redo)
{
    m_record.EnableWindow(record);
    m_stop.EnableWindow(stop);
    m_ok.EnableWindow(ok);
    m_cancel.EnableWindow(cancel);
    m_redo.EnableWindow(redo);
}

void CWebCamRecorderCtrlBar::SetPreview(CWebCamPreviewDlg* preview)
{
    // The bar only borrows the preview: bind another or null before the preview is deleted.
    m_pPreview = preview;
    const BOOL recording = preview && preview->IsRecording();
    EnableButtons(!recording, recording, FALSE, !recording, FALSE);
}

void CWebCamRecorderCtrlBar::OnRecord()
{
    // A hot key arrives even when the button is disabled, so the button is checked too: after a
    // stopped take Record waits for Redo.
    if (!m_pPreview || m_pPreview->IsRecording() || !m_record.IsWindowEnabled())
        return;
    WaitCursor wait;
    m_pPreview->StartRecording();
    // Asked back from the preview, so a failed start leaves Record enabled.
    const BOOL recording = m_pPreview->IsRecording();
    EnableButtons(!recording, recording, FALSE, !recording, FALSE);
}

void CWebCamRecorderCtrlBar::OnStop()
{
    // Escape comes here as well, through OnCancel, and does nothing unless a clip is being
    // recorded.
    if (!m_pPreview || !m_pPreview->IsRecording() || !m_stop.IsWindowEnabled())
        return;
    WaitCursor wait;
    m_pPreview->StopRecording();
    EnableButtons(FALSE, FALSE, TRUE, TRUE, TRUE);
}

bool CWebCamRecorderCtrlBar::ConfirmRedo()
{
    CString text, caption;
    text.LoadString(IDS_WEBCAM_REDO_QUESTION);
    caption.LoadString(IDS_PROGRAM_TITLE);
    return ::MessageBoxA(m_hWnd, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CWebCamRecorderCtrlBar::OnRedo()
{
    if (!m_pPreview || !ConfirmRedo())
        return;
    WaitCursor wait;
    m_pPreview->RestartTake();
    EnableButtons(TRUE, FALSE, FALSE, TRUE, FALSE);
}

void CWebCamRecorderCtrlBar::OnOk()
{
    if (!m_pPreview)
        return;
    WaitCursor wait;
    if (m_pPreview->IsRecording())
        m_pPreview->StopRecording();
    m_pPreview->FinishTake();
}

void CWebCamRecorderCtrlBar::OnDiscard()
{
    if (!m_pPreview)
        return;
    WaitCursor wait;
    // Stopping first ends the writing to the clip. The host then gets two kClipDone messages, from
    // StopRecording and from DiscardTake.
    if (m_pPreview->IsRecording())
        m_pPreview->StopRecording();
    m_pPreview->DiscardTake();
}

LRESULT CWebCamRecorderCtrlBar::OnHotKeyMessage(WPARAM wParam, LPARAM)
{
    if (wParam == kStopHotKey)
        OnStop();
    else if (wParam == kRecordHotKey)
        OnRecord();
    return 0;
}

BOOL CWebCamRecorderCtrlBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CWebCamRecorderCtrlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    ::SetStretchBltMode(dc.m_hDC, COLORONCOLOR);
    const int leftWidth = m_left.size.cx, rightWidth = m_right.size.cx;
    if (m_left.dc) {
        ::StretchBlt(dc.m_hDC, 0, 0, leftWidth, h, m_left.dc, 0, 0, leftWidth, m_left.size.cy, SRCCOPY);
        // The left picture's last column over the middle.
        const int middle = client.Width() - leftWidth - rightWidth;
        // The width left between the pictures: a client of 300 with pictures of 80 and 120 leaves
        // 100. Zero or less draws no middle.
        if (middle > 0)
            ::StretchBlt(dc.m_hDC, leftWidth, 0, middle, h, m_left.dc, leftWidth - 1, 0, 1, m_left.size.cy, SRCCOPY);
    }
    if (m_right.dc)
        ::StretchBlt(dc.m_hDC, client.Width() - rightWidth, 0, rightWidth, h, m_right.dc, 0, 0, rightWidth,
                     m_right.size.cy, SRCCOPY);
}

LRESULT CWebCamRecorderCtrlBar::OnNcHitTest(CPoint)
{
    // Windows then moves the bar when it is dragged by its background. The buttons are windows
    // with hit tests of their own, so they still take clicks.
    return HTCAPTION;
}
