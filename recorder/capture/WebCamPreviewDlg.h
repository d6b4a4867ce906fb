// The webcam preview: a window over the editing canvas that shows the
// camera's frames scaled into itself and records them into a clip
// "<folder><prefix>_camclip_<n>.avi" through the capture window the main
// window hands it. While it records it drives the main window's time labels
// and playback, always by messages sent to the main window (WebCamHost.h),
// as the frames arrive on the capture thread.
//
// A take: SetCaptureWindow (idle, previewing), StartRecording, StopRecording
// (the driver released), then FinishTake (OK), DiscardTake (Cancel) or
// RestartTake (Redo: a new capture window on the same device, idle again).
#pragma once

#include "recorder/capture/WebCamHost.h"

#include <afxwin.h>
#include <vfw.h>

#include <atomic>
#include <mutex>
#include <vector>

class CWebCamPreviewDlg : public CDialog {
public:
    static constexpr UINT IDD = 294;
    static constexpr int kCaptureWindowId = 6543;
    static constexpr UINT kPreviewRateMs = 20;

    // The application's main window is the host when it implements
    // IWebCamHost; otherwise `pParent` when it does.
    explicit CWebCamPreviewDlg(CWnd* pParent = nullptr);
    ~CWebCamPreviewDlg() override;

    BOOL Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }

    // The preview the capture callbacks forward their frames to: the one
    // made last that still exists.
    static CWebCamPreviewDlg* Current() { return s_pCurrent.load(); }

    // Binds and configures a connected capture window and starts its
    // preview; the window becomes a child of the preview.
    void SetCaptureWindow(HWND capture);
    // Forgets the video format kept between the takes of one capture
    // window's device, so that the next SetCaptureWindow reads its own.
    void ForgetVideoFormat();
    // Starts a clip: the capture's result, 0 when already recording.
    BOOL StartRecording();
    // Ends the clip, releases the driver, hides the preview and tells the
    // main window. Nothing while not recording.
    void StopRecording();
    void FinishTake();
    void DiscardTake();
    void RestartTake();

    // One captured frame (capture thread).
    void OnVideoFrame(LPVIDEOHDR header);

    bool IsRecording() const { return m_bRecording.load(); }
    HWND CaptureWindow() const { return m_hCapture; }
    const CString& ClipPath() const { return m_strClipPath; }
    const CAPTUREPARMS& CaptureParms() const { return m_captureParms; }
    int FramesRecorded() const { return m_nFrames.load(); }
    // Whether the last frame drawn carried the recording border.
    bool BorderShown();

    // The clip's first free path for a number to start from: the name with
    // the next number that names no file.
    static CString FreeClipPath(const CString& folder, const CString& prefix, DWORD start);

    // Set by the main window before each take.
    CString m_strFolder;
    CString m_strPrefix;
    int m_nFrameRate = 10;
    LONG m_lStartFrame = 0;
    BOOL m_bFreeze = FALSE;
    BOOL m_bSound = FALSE;
    WAVEFORMATEX m_audioFormat {};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }
    void PostNcDestroy() override;

    static LRESULT CALLBACK FrameCallback(HWND window, LPVIDEOHDR header);
    // Releases the driver and destroys the capture window.
    void ReleaseCaptureWindow();
    LRESULT Host(webcam::HostCall call, LPARAM argument = 0);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    static std::atomic<CWebCamPreviewDlg*> s_pCurrent;

    CWnd* m_pMainWnd = nullptr;
    HWND m_hHost = nullptr;
    HWND m_hCapture = nullptr;
    HWND m_hCaptureParent = nullptr;
    std::atomic<bool> m_bRecording { false };
    std::atomic<int> m_nFrames { 0 };
    UINT m_nDeviceIndex = 0;
    CAPTUREPARMS m_captureParms {};
    bool m_bHaveParms = false;
    HGLOBAL m_hVideoFormat = nullptr;
    BITMAPINFOHEADER* m_pVideoFormat = nullptr;
    DWORD m_dwVideoFormatSize = 0;
    HDRAWDIB m_hDrawDib = nullptr;
    CString m_strClipPath;
    BOOL m_bDragging = FALSE;
    CPoint m_ptDragStart;

    // The last frame, kept by the callback for painting.
    std::mutex m_frameLock;
    std::vector<BYTE> m_frame;
    BITMAPINFOHEADER m_frameHeader {};
    bool m_bBorder = false;
};
