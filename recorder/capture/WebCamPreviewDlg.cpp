/*
 * Draws camera frames into a dialog and records them to an AVI file through a Video for Windows
 * capture window. FrameCallback hands each frame to the current preview, whose OnVideoFrame copies
 * it under m_frameLock and, while recording, messages the host; OnPaint later draws that copy. The
 * preview owns the capture window from SetCaptureWindow until ReleaseCaptureWindow. StopRecording
 * gives the window up, so another take needs a new one, which RestartTake makes.
 */
#include "recorder/capture/WebCamPreviewDlg.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

// The callback gets no instance pointer, so it finds the preview here; atomic because the capture
// thread reads what another thread writes.
std::atomic<CWebCamPreviewDlg*> CWebCamPreviewDlg::s_pCurrent { nullptr };

BEGIN_MESSAGE_MAP(CWebCamPreviewDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace webcam {

// Turns message parameters back into a method call on the host. Calls without a result answer 1,
// an unknown call 0.
LRESULT DispatchHostCall(IWebCamHost& host, WPARAM call, LPARAM argument)
{
    switch (HostCall(call)) {
    case HostCall::ShowCurrentTime:
        host.ShowCurrentTime(static_cast<int>(argument));
        return 1;
    case HostCall::ShowTotalTime:
        host.ShowTotalTime(static_cast<int>(argument));
        return 1;
    case HostCall::GetProjectLength:
        return host.GetProjectLength();
    case HostCall::Play:
        host.OnPlay();
        return 1;
    case HostCall::Stop:
        host.OnStop();
        return 1;
    case HostCall::PositionPreview:
        host.PositionWebCamPreview();
        return 1;
    }
    return 0;
}

} // namespace webcam

CWebCamPreviewDlg::CWebCamPreviewDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
    m_pMainWnd = AfxGetMainWnd();
    // The cast also fails for a null main window, so the parent gets its turn. With no host at
    // all, m_hHost stays null and the messages guarded by it are skipped.
    if (!dynamic_cast<IWebCamHost*>(m_pMainWnd))
        m_pMainWnd = dynamic_cast<IWebCamHost*>(pParent) ? pParent : nullptr;
    s_pCurrent = this;
}

CWebCamPreviewDlg::~CWebCamPreviewDlg()
{
    ReleaseCaptureWindow();
    CWebCamPreviewDlg* self = this;
    // Clears the pointer only if it still names this preview: when B was made after A, destroying
    // A leaves B current.
    s_pCurrent.compare_exchange_strong(self, nullptr);
    if (m_hDrawDib)
        DrawDibClose(m_hDrawDib);
    ForgetVideoFormat();
}

void CWebCamPreviewDlg::ForgetVideoFormat()
{
    // SetCaptureWindow leaves the block locked so that m_pVideoFormat stays valid between takes;
    // the lock ends here, just before the free.
    if (m_hVideoFormat) {
        ::GlobalUnlock(m_hVideoFormat);
        ::GlobalFree(m_hVideoFormat);
    }
    m_hVideoFormat = nullptr;
    m_pVideoFormat = nullptr;
    m_dwVideoFormatSize = 0;
}

BOOL CWebCamPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hHost = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    return TRUE;
}

void CWebCamPreviewDlg::PostNcDestroy()
{
    m_hHost = nullptr;
}

LRESULT CWebCamPreviewDlg::Host(webcam::HostCall call, LPARAM argument)
{
    return webcam::SendHostCall(m_hHost, call, argument);
}

LRESULT CALLBACK CWebCamPreviewDlg::FrameCallback(HWND, LPVIDEOHDR header)
{
    if (CWebCamPreviewDlg* preview = Current())
        preview->OnVideoFrame(header);
    return TRUE;
}

void CWebCamPreviewDlg::SetCaptureWindow(HWND capture)
{
    m_hCapture = capture;
    // The window lives in the preview from now on, so that it outlives the
    // dialog that found the driver.
    if (m_hWnd && ::GetParent(capture) != m_hWnd)
        ::SetParent(capture, m_hWnd);
    m_hCaptureParent = ::GetParent(capture);
    CAPDRIVERCAPS caps {};
    if (capDriverGetCaps(capture, &caps, sizeof caps))
        m_nDeviceIndex = caps.wDeviceIndex;

    if (capCaptureGetSetup(capture, &m_captureParms, sizeof m_captureParms)) {
        // With fYield set, capCaptureSequence captures on a background thread and returns at once,
        // which StartRecording relies on.
        m_captureParms.fYield = TRUE;
        // Otherwise a key or a click could end the capture while m_bRecording still says it runs.
        m_captureParms.vKeyAbort = 0;
        m_captureParms.fAbortLeftMouse = FALSE;
        m_captureParms.fAbortRightMouse = FALSE;
        // Microseconds per frame: a rate of 15 gives 66666. Zero or less falls back to 100000, ten
        // frames a second.
        m_captureParms.dwRequestMicroSecPerFrame = m_nFrameRate > 0 ? DWORD(1000000 / m_nFrameRate) : 100000;
        // Sound only when the user asked for it and the project has sound.
        m_captureParms.fCaptureAudio = m_bSound;
        m_captureParms.AVStreamMaster = AVSTREAMMASTER_AUDIO;
        capCaptureSetSetup(capture, &m_captureParms, sizeof m_captureParms);
        m_bHaveParms = true;
    }

    // The first take reads the device's format and later takes put the same one back, so a redone
    // clip keeps the picture size. Before a change of device, ForgetVideoFormat has to drop it.
    if (m_pVideoFormat) {
        capSetVideoFormat(capture, m_pVideoFormat, m_dwVideoFormatSize);
    } else if (DWORD size = capGetVideoFormatSize(capture)) {
        m_hVideoFormat = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        m_pVideoFormat = m_hVideoFormat ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(m_hVideoFormat)) : nullptr;
        if (m_pVideoFormat) {
            m_dwVideoFormatSize = size;
            capGetVideoFormat(capture, m_pVideoFormat, size);
        }
    }

    // The preview draws the frames itself; the capture window, 1 x 1 in its
    // corner, would only cover a pixel of the picture, so it stays hidden.
    ::MoveWindow(capture, 0, 0, 1, 1, FALSE);
    ::ShowWindow(capture, SW_HIDE);
    if (m_bSound)
        capSetAudioFormat(capture, &m_audioFormat, sizeof m_audioFormat);
    if (!m_hDrawDib)
        m_hDrawDib = DrawDibOpen();
    capSetCallbackOnFrame(capture, FrameCallback);
    capPreviewRate(capture, kPreviewRateMs);
    capPreview(capture, TRUE);
}

CString CWebCamPreviewDlg::FreeClipPath(const CString& folder, const CString& prefix, DWORD start)
{
    // From 7, with clips 7 and 8 present, the result ends in 9. lstat looks at a link itself, so a
    // link with a missing target still counts as taken. Any lstat error ends the search.
    for (DWORD n = start;; ++n) {
        CString path;
        path.Format("%s%s_camclip_%u.avi", static_cast<LPCSTR>(folder), static_cast<LPCSTR>(prefix), n);
        struct stat info { };
        if (lstat(path, &info) != 0)
            return path;
    }
}

BOOL CWebCamPreviewDlg::StartRecording()
{
    if (m_bRecording || !m_hCapture)
        return FALSE;
    capPreview(m_hCapture, FALSE);
    // The tick count starts again with the machine, so a clip an earlier run
    // left in the folder may have the same number: the next free one is
    // taken instead of writing over it.
    m_strClipPath = FreeClipPath(m_strFolder, m_strPrefix, ::GetTickCount());
    capSetCallbackOnFrame(m_hCapture, nullptr);
    capSetCallbackOnVideoStream(m_hCapture, FrameCallback);
    capFileSetCaptureFile(m_hCapture, m_strClipPath);
    // Count and flag are set before the capture starts, because a frame can arrive before
    // capCaptureSequence returns, and OnVideoFrame sends Play only at count 0.
    m_nFrames = 0;
    m_bRecording = true;
    BOOL started = capCaptureSequence(m_hCapture);
    if (!started) {
        m_bRecording = false;
        capSetCallbackOnVideoStream(m_hCapture, nullptr);
        capSetCallbackOnFrame(m_hCapture, FrameCallback);
        capPreview(m_hCapture, TRUE);
    }
    return started;
}

void CWebCamPreviewDlg::OnVideoFrame(LPVIDEOHDR header)
{
    if (!header || !m_pVideoFormat)
        return;
    const DWORD t = header->dwTimeCaptured;
    const bool recording = m_bRecording;
    if (recording && m_hHost) {
        // Milliseconds become a frame number: 2500 at a rate of 10 gives 25, and a start frame of
        // 40 makes current 65. The 64-bit product keeps long takes from overflowing.
        const LONG elapsed = static_cast<LONG>(int64_t(t) * m_nFrameRate / 1000);
        const LONG current = elapsed + m_lStartFrame;
        if (m_bSound)
            Host(webcam::HostCall::ShowCurrentTime, current);
        const LONG length = static_cast<LONG>(Host(webcam::HostCall::GetProjectLength));
        // Without freeze the clip runs along the project, so the total changes only past its end:
        // length 50 and current 65 show 65. With freeze the clip's time is added: 25 elapsed on
        // length 50 shows 75.
        if (!m_bFreeze) {
            if (length < current)
                Host(webcam::HostCall::ShowTotalTime, current);
        } else {
            Host(webcam::HostCall::ShowTotalTime, elapsed + length);
        }
        if (!m_bFreeze) {
            // With sound, each frame sends the host its position; without it, the first frame
            // alone starts the host's playback.
            if (m_bSound)
                ::SendMessageA(m_hHost, webcam::kPlaybackPosition, 0, current);
            else if (m_nFrames == 0)
                Host(webcam::HostCall::Play);
        }
        ++m_nFrames;
    }
    {
        // Taken only after the messages above: SendMessage waits for the host's thread, and an
        // OnPaint there could be waiting for this lock.
        std::lock_guard guard(m_frameLock);
        const BYTE* bits = header->lpData;
        const size_t size = header->dwBytesUsed ? header->dwBytesUsed : header->dwBufferLength;
        m_frame.assign(bits, bits + size);
        m_frameHeader = *m_pVideoFormat;
        m_frameHeader.biSize = sizeof(BITMAPINFOHEADER);
        // The border blinks by capture time: off from 0 to 499 ms, on from 500 to 999, then off
        // again.
        m_bBorder = recording && (t / 500) % 2 == 1;
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CWebCamPreviewDlg::BorderShown()
{
    std::lock_guard guard(m_frameLock);
    return m_bBorder;
}

void CWebCamPreviewDlg::OnPaint()
{
    // Made before the early return, because its BeginPaint validates the window; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Held through the drawing, since the next frame's assign may move or overwrite the pixels.
    std::lock_guard guard(m_frameLock);
    if (m_frame.empty() || m_frameHeader.biWidth <= 0)
        return;
    ::SetStretchBltMode(dc.m_hDC, COLORONCOLOR);
    BITMAPINFOHEADER* format = &m_frameHeader;
    const int width = format->biWidth, height = std::abs(format->biHeight);
    CRect target = client;
    int sx = 0, sy = 0, sw = width, sh = height;
    if (m_bBorder) {
        // A red border two pixels wide, and the frame inside it without its
        // outer two pixels.
        CBrush red(RGB(255, 0, 0));
        dc.FrameRect(&target, &red);
        target.DeflateRect(1, 1);
        dc.FrameRect(&target, &red);
        target.DeflateRect(1, 1);
        // Of a 640 x 480 frame this takes 636 x 476 pixels from (2, 2), matching a target four
        // pixels smaller each way.
        sx = sy = 2;
        sw -= 4;
        sh -= 4;
    }
    if (m_hDrawDib)
        DrawDibDraw(m_hDrawDib, dc.m_hDC, target.left, target.top, target.Width(), target.Height(), format,
                    m_frame.data(), sx, sy, sw, sh, 0);
    else
        ::StretchDIBits(dc.m_hDC, target.left, target.top, target.Width(), target.Height(), sx, sy, sw, sh,
                        m_frame.data(), reinterpret_cast<BITMAPINFO*>(format), DIB_RGB_COLORS, SRCCOPY);
}

BOOL CWebCamPreviewDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CWebCamPreviewDlg::StopRecording()
{
    if (!m_bRecording)
        return;
    // Cleared first, so that frames arriving from here on are neither counted nor reported to the
    // host.
    m_bRecording = false;
    capCaptureStop(m_hCapture);
    capSetCallbackOnVideoStream(m_hCapture, nullptr);
    capSetCallbackOnFrame(m_hCapture, FrameCallback);
    // OnVideoFrame sends Play under these same two conditions, so Stop answers just that case.
    if (!m_bFreeze && !m_bSound)
        Host(webcam::HostCall::Stop);
    capPreview(m_hCapture, TRUE);
    // Asked while the driver is still connected; RestartTake reconnects by this index.
    CAPDRIVERCAPS caps {};
    if (capDriverGetCaps(m_hCapture, &caps, sizeof caps))
        m_nDeviceIndex = caps.wDeviceIndex;
    ReleaseCaptureWindow();
    ShowWindow(SW_HIDE);
    // SendMessage waits for the host, so the path stays valid while it is handled. wParam is 1
    // from StopRecording and RestartTake, 0 from FinishTake and DiscardTake.
    if (m_hHost)
        ::SendMessageA(m_hHost, webcam::kClipDone, 1, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strClipPath)));
}

void CWebCamPreviewDlg::ReleaseCaptureWindow()
{
    // A second call does nothing, so FinishTake and DiscardTake can follow StopRecording.
    if (!m_hCapture)
        return;
    capSetCallbackOnFrame(m_hCapture, nullptr);
    capSetCallbackOnVideoStream(m_hCapture, nullptr);
    capDriverDisconnect(m_hCapture);
    if (::IsWindow(m_hCapture))
        ::DestroyWindow(m_hCapture);
    m_hCapture = nullptr;
}

void CWebCamPreviewDlg::FinishTake()
{
    Host(webcam::HostCall::PositionPreview);
    ReleaseCaptureWindow();
    if (m_hHost)
        ::SendMessageA(m_hHost, webcam::kClipDone, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strClipPath)));
}

void CWebCamPreviewDlg::DiscardTake()
{
    // The capture has to let go of the file before it can be deleted.
    ReleaseCaptureWindow();
    if (!m_strClipPath.IsEmpty())
        ::DeleteFileA(m_strClipPath);
    m_strClipPath.Empty();
    if (m_hHost)
        ::SendMessageA(m_hHost, webcam::kClipDone, 0, reinterpret_cast<LPARAM>(""));
}

void CWebCamPreviewDlg::RestartTake()
{
    Host(webcam::HostCall::PositionPreview);
    if (m_hHost)
        ::SendMessageA(m_hHost, webcam::kClipDone, 1, reinterpret_cast<LPARAM>(""));
    ReleaseCaptureWindow();
    HWND capture = capCreateCaptureWindowA("", WS_CHILD, 0, 0, 1, 1, m_hCaptureParent, kCaptureWindowId);
    if (!capture)
        return;
    capDriverConnect(capture, static_cast<int>(m_nDeviceIndex));
    if (m_bHaveParms)
        capCaptureSetSetup(capture, &m_captureParms, sizeof m_captureParms);
    SetCaptureWindow(capture);
    ShowWindow(SW_SHOW);
}

void CWebCamPreviewDlg::OnLButtonDown(UINT, CPoint point)
{
    ::SetCapture(m_hWnd);
    m_bDragging = TRUE;
    m_ptDragStart = point;
}

void CWebCamPreviewDlg::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging || ::GetCapture() != m_hWnd)
        return;
    ClientToScreen(&point);
    // The new top-left corner: grabbed at (10, 5), with the cursor now at screen (410, 305), it is
    // (400, 300).
    CPoint topLeft = point - m_ptDragStart;
    if (m_hHost)
        ::SendMessageA(m_hHost, webcam::kPreviewDragged, 0, reinterpret_cast<LPARAM>(&topLeft));
}

void CWebCamPreviewDlg::OnLButtonUp(UINT, CPoint)
{
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CWebCamPreviewDlg::OnCancelMode()
{
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CDialog::OnCancelMode();
}

BOOL CWebCamPreviewDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEALL));
    return TRUE;
}
