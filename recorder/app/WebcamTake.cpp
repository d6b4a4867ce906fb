// The main window's side of a webcam take: it takes the settings dialog's
// capture window (0x800E), keeps the preview over the picture and the
// control bar below it, turns editing off while the take runs, inserts the
// accepted clip (0x800F) and moves the preview where it is dragged (0x8010).
// The recorder's calls on the window arrive as messages (kHostCall), so they
// run on this thread whichever thread the capture callbacks use.
#include "recorder/app/RavloDlg.h"
#include "recorder/app/RecordingRules.h"

#include "recorder/capture/RecordingFormat.h"
#include "recorder/capture/WebCamPreviewDlg.h"
#include "recorder/capture/WebCamRecorderCtrlBar.h"
#include "recorder/capture/WebCamSettingsDlg.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/Registration.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/resources/resource.h"

#include <algorithm>

namespace {

// The part of a frame's size that a picture of this size covers at most: the
// whole picture when it fits, else scaled down into the frame.
CSize FitInto(CSize picture, CSize frame)
{
    if (picture.cx <= 0 || picture.cy <= 0 || frame.cx <= 0 || frame.cy <= 0)
        return picture;
    if (picture.cx <= frame.cx && picture.cy <= frame.cy)
        return picture;
    const double scale = std::min(double(frame.cx) / picture.cx, double(frame.cy) / picture.cy);
    return CSize(std::max(1, int(picture.cx * scale)), std::max(1, int(picture.cy * scale)));
}

} // namespace

CWebCamPreviewDlg* CRavloDlg::WebcamPreview() const
{
    return static_cast<CWebCamPreviewDlg*>(m_pWebcamPreview);
}

bool CRavloDlg::IsWebcamBarOpen() const
{
    return m_pWebcamBar && m_pWebcamBar->GetSafeHwnd() && m_pWebcamBar->IsWindowVisible();
}

bool CRavloDlg::WebcamPreviewRecordsSound() const
{
    const CWebCamPreviewDlg* preview = WebcamPreview();
    return preview && preview->m_bSound && IsWebcamBarOpen();
}

LONG CRavloDlg::GetProjectLength()
{
    return m_pVideoEditStream ? m_pVideoEditStream->GetLength() : 0;
}

LRESULT CRavloDlg::OnWebcamHostCall(WPARAM wParam, LPARAM lParam)
{
    return webcam::DispatchHostCall(*this, wParam, lParam);
}

void CRavloDlg::PositionWebCamPreview()
{
    CWnd* preview = m_pWebcamPreview;
    if (!preview || !preview->GetSafeHwnd())
        return;
    // The preview is a child of this window: the picture's top-left in this
    // window's client area, plus the preview's place in frame pixels scaled
    // to the shown picture.
    POINT origin = WebcamPictureOrigin();
    if (m_iFrameWidth > 0 && m_iFrameHeight > 0 && m_iShownWidth > 0 && m_iShownHeight > 0) {
        origin.x += static_cast<LONG>(static_cast<long long>(m_rcWebcamInFrame.x) * m_iShownWidth / m_iFrameWidth);
        origin.y += static_cast<LONG>(static_cast<long long>(m_rcWebcamInFrame.y) * m_iShownHeight / m_iFrameHeight);
    } else {
        origin.x += m_rcWebcamInFrame.x;
        origin.y += m_rcWebcamInFrame.y;
    }
    ::SetWindowPos(preview->GetSafeHwnd(), HWND_TOP, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

POINT CRavloDlg::WebcamPictureOrigin() const
{
    POINT origin { 0, 0 };
    HWND self = GetSafeHwnd();
    if (HWND picture = self ? ::GetDlgItem(self, IDC_VIDEO_PICTURE) : nullptr) {
        ::ClientToScreen(picture, &origin);
        ::ScreenToClient(self, &origin);
    }
    origin.x += m_ptImageOrigin.x;
    origin.y += m_ptImageOrigin.y;
    return origin;
}

LRESULT CRavloDlg::OnWebcamTakeCaptureWindow(WPARAM, LPARAM lParam)
{
    auto* settings = reinterpret_cast<CWebCamSettingsDlg*>(lParam);
    HWND capture = settings ? settings->CaptureWindow() : nullptr;
    if (!capture || !::IsWindow(capture) || IsRecording() || m_bDubbing)
        return 0;
    m_webcamOptions.bRecordAudio = settings->RecordAudio();
    m_webcamOptions.bFreeze = settings->FreezeBackground();
    m_webcamOptions.bGrayOut = settings->GrayOutBackground();
    m_webcamOptions.bFade = settings->FadeInOut();
    m_webcamOptions.bImage = settings->Image();
    m_webcamOptions.crColour = settings->Colour();
    m_webcamOptions.strImagePath = settings->ImagePath();

    if (!m_pWebcamPreview) {
        auto* preview = new CWebCamPreviewDlg(this);
        if (!preview->Create(this)) {
            delete preview;
            return 0;
        }
        m_pWebcamPreview = preview;
    }
    if (!m_pWebcamBar) {
        auto* bar = new CWebCamRecorderCtrlBar(this);
        if (!bar->Create(this)) {
            delete bar;
            return 0;
        }
        m_pWebcamBar = bar;
    }
    CWebCamPreviewDlg* preview = WebcamPreview();

    const bool untitled = m_strProjectPath.IsEmpty();
    CString folder = untitled || m_strMediaFolder.IsEmpty() ? m_strTempFolder : m_strMediaFolder;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/')
        folder += "/";
    preview->m_strFolder = folder;
    preview->m_strPrefix = untitled || m_strMediaPrefix.IsEmpty() ? CString("Recording") : m_strMediaPrefix;
    preview->m_nFrameRate = static_cast<int>(FrameRateOfIndex(m_settings.m_iFpsIndex));
    preview->m_lStartFrame = m_lCurrentFrame;
    preview->m_bFreeze = m_webcamOptions.bFreeze;
    preview->m_bSound = m_webcamOptions.bRecordAudio && m_settings.m_bAudioOn;
    if (preview->m_bSound) {
        const int channels = m_settings.m_audiochannels == 2 ? 2 : 1;
        WAVEFORMATEX& format = preview->m_audioFormat;
        format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(channels);
        format.nSamplesPerSec = static_cast<DWORD>(RecordingSampleRate(m_settings.m_audiosamplesval, channels));
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(channels * 2);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    }
    // A new hand-over: the format the settings dialog left, not the last
    // take's.
    preview->ForgetVideoFormat();
    preview->SetCaptureWindow(capture);

    // The preview at the picture's top-left, as large as the clip's frames
    // fit into the project's.
    BITMAPINFOHEADER format {};
    capGetVideoFormat(capture, &format, sizeof format);
    const CSize clip = FitInto(CSize(format.biWidth, std::abs(format.biHeight)), CSize(m_iFrameWidth, m_iFrameHeight));
    m_rcWebcamInFrame = { 0, 0, static_cast<int>(clip.cx), static_cast<int>(clip.cy) };
    CSize shown = clip;
    if (m_iFrameWidth > 0 && m_iFrameHeight > 0 && m_iShownWidth > 0 && m_iShownHeight > 0)
        shown = CSize(static_cast<int>(static_cast<long long>(clip.cx) * m_iShownWidth / m_iFrameWidth),
                      static_cast<int>(static_cast<long long>(clip.cy) * m_iShownHeight / m_iFrameHeight));
    preview->SetWindowPos(nullptr, 0, 0, shown.cx, shown.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PositionWebCamPreview();
    preview->ShowWindow(SW_SHOWNOACTIVATE);

    m_pWebcamBar->SetPreview(preview);
    CRect placed;
    preview->GetWindowRect(&placed);
    m_pWebcamBar->SetWindowPos(nullptr, placed.left, placed.bottom + 2, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pWebcamBar->ShowWindow(SW_SHOW);

    ::RegisterHotKey(GetSafeHwnd(), kRecordHotKey, m_hotKeys[3], m_hotKeys[2]);
    ::RegisterHotKey(GetSafeHwnd(), kStopHotKey, m_hotKeys[1], m_hotKeys[0]);
    m_bWebcamRecording = 1;
    EnableEditing(FALSE);
    return 1;
}

LRESULT CRavloDlg::OnWebcamClipDone(WPARAM wParam, LPARAM lParam)
{
    const CString path = lParam ? CString(reinterpret_cast<LPCSTR>(lParam)) : CString();
    if (wParam == 1) {
        // A clip recorded or a take restarting: still no editing.
        m_bWebcamRecording = 1;
        EnableEditing(FALSE);
        return 0;
    }
    // A clip that cannot be read back is left out, and the user told.
    if (!path.IsEmpty() && !InsertWebcamClip(path))
        MessageBoxFromResources(IDS_RECORDING_UNREADABLE, IDS_ERROR, MB_OK | MB_ICONERROR);
    EndWebcamTake();
    return 0;
}

void CRavloDlg::EndWebcamTake()
{
    if (m_pWebcamPreview && m_pWebcamPreview->GetSafeHwnd())
        m_pWebcamPreview->ShowWindow(SW_HIDE);
    if (m_pWebcamBar && m_pWebcamBar->GetSafeHwnd())
        m_pWebcamBar->ShowWindow(SW_HIDE);
    // The stop key belongs to screen recordings again; the record key to the
    // record command.
    ::UnregisterHotKey(GetSafeHwnd(), kStopHotKey);
    m_bWebcamRecording = 0;
    EnableEditing(TRUE);
    DrawFrame(m_lCurrentFrame);
}

BOOL CRavloDlg::InsertWebcamClip(const CString& path)
{
    // The take goes in as a dropped clip does, at the frame the take started
    // at and where its preview stood.
    const CWebCamPreviewDlg* preview = WebcamPreview();
    const LONG start = preview ? preview->m_lStartFrame : m_lCurrentFrame;
    const RECT place { m_rcWebcamInFrame.x, m_rcWebcamInFrame.y, m_rcWebcamInFrame.x + m_rcWebcamInFrame.width,
                       m_rcWebcamInFrame.y + m_rcWebcamInFrame.height };
    return InsertVideoClipOverlay(path, start, place);
}

LRESULT CRavloDlg::OnWebcamPreviewDragged(WPARAM, LPARAM lParam)
{
    const auto* screen = reinterpret_cast<const POINT*>(lParam);
    CWnd* preview = m_pWebcamPreview;
    if (!screen || !preview || !preview->GetSafeHwnd())
        return 0;
    // The new corner in this window's client area, kept relative to the
    // shown picture in frame pixels.
    POINT corner = *screen;
    ::ScreenToClient(GetSafeHwnd(), &corner);
    const POINT origin = WebcamPictureOrigin();
    LONG x = corner.x - origin.x, y = corner.y - origin.y;
    if (m_iFrameWidth > 0 && m_iFrameHeight > 0 && m_iShownWidth > 0 && m_iShownHeight > 0) {
        x = static_cast<LONG>(static_cast<long long>(x) * m_iFrameWidth / m_iShownWidth);
        y = static_cast<LONG>(static_cast<long long>(y) * m_iFrameHeight / m_iShownHeight);
    }
    m_rcWebcamInFrame.x = x;
    m_rcWebcamInFrame.y = y;
    preview->SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

bool CRavloDlg::RouteHotKeyToWebcamBar(UINT id)
{
    if (!IsWebcamBarOpen() || (id != kStopHotKey && id != kRecordHotKey))
        return false;
    m_pWebcamBar->SendMessage(WM_HOTKEY, id, 0);
    return true;
}

void CRavloDlg::ReleaseWebcamWindows()
{
    if (m_pWebcamBar && m_pWebcamBar->GetSafeHwnd())
        m_pWebcamBar->DestroyWindow();
    delete m_pWebcamBar;
    m_pWebcamBar = nullptr;
    if (m_pWebcamPreview && m_pWebcamPreview->GetSafeHwnd())
        m_pWebcamPreview->DestroyWindow();
    delete m_pWebcamPreview;
    m_pWebcamPreview = nullptr;
}
