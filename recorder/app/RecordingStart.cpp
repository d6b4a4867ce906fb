// The start of a screen recording and the one clean-up path that a failed
// start and the finish share.
#include "recorder/app/RavloDlg.h"
#include "recorder/app/RecordingRules.h"

#include "recorder/capture/BufferDialogs.h"
#include "recorder/capture/RecordingFormat.h"
#include "recorder/model/VideoStream.h"
#include "recorder/resources/resource.h"

#include <win32/com.h>
#include <win32/module.h>

#include <cstring>

namespace {

// Used in both the stream header and the compress options, so the file names the same handler that
// the compressor is looked up by.
constexpr DWORD kQvltHandler = mmioFOURCC('q', 'v', 'l', 't');
constexpr DWORD kKeyFrameEvery = 30;
constexpr DWORD kQuality = 10000;

// An entry point of a loaded library as the function type it has.
template <typename Function>
Function EntryPoint(HMODULE module, const char* name)
{
    // A missing entry point comes through both casts as null, which StartRecording tests before it
    // calls anything.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

// Opens the file, streams, sound, queue and mouse sampling in turn, and starts the writer thread
// last, when everything it may need exists. Returns 1 when recording runs, 0 after a failure that
// has been cleaned up. The folder and file name must be set beforehand, as NameNextRecording does.
int CRavloDlg::StartRecording()
{
    // A frame timer already set means a recording is under way; opening again would overwrite its
    // handles.
    if (m_nFrameTimer != 0)
        return 1;

    EnableEditingPicture(FALSE);
    BeginWaitCursor();
    // -1 stands for no frame yet: OnStopRecording reads the file back only when this has reached 0
    // or more.
    m_nLastFrame = -1;
    DWORD rate = FrameRateOfIndex(m_settings.m_iFpsIndex);
    m_dFramePeriod = 1000.0 / rate;

    // Every outcome that fails from here on: the message over the window
    // shown again, with nothing left open.
    auto fail = [this](UINT message) {
        // Release comes before the message box, so nothing is still capturing while the box waits
        // for an answer.
        ReleaseRecording();
        EndWaitCursor();
        ShowWindow(SW_SHOW);
        EnableEditingPicture(TRUE);
        if (message)
            MessageBoxFromResources(message, IDS_ERROR, MB_OK | MB_ICONERROR);
        return 0;
    };

    int depth = m_dcScreen.GetDeviceCaps(BITSPIXEL) * m_dcScreen.GetDeviceCaps(PLANES);
    // A colour depth of 0 is unset and takes the screen's; one already set is kept, though the
    // frames below use the screen's depth in either case.
    if (m_settings.m_iCurrentProjectColorBits == 0)
        m_settings.m_iCurrentProjectColorBits = depth;
    const int x = m_settings.m_x, y = m_settings.m_y, width = m_settings.m_w, height = m_settings.m_h;
    // The area comes from a profile or a project: one that does not lie on
    // the screen is refused before anything is opened.
    if (!IsCaptureAreaInRange(x, y, width, height) || FifoSlotCount(m_nBufferSizeMB, width, height, depth) == 0)
        return fail(IDS_AREA_OUT_OF_RANGE);
    const long long rowSize = DibRowSize(width, static_cast<WORD>(depth));
    const long long imageSize = rowSize * height;

    CString path = m_strRecFolder + m_strRecFile;
    m_arrRecordedFiles.Add(path);
    // OF_CREATE empties the file that NextRecordingFile made to reserve the name. As with the
    // streams below, the pointer is nulled on failure so that ReleaseRecording does not release
    // something never opened.
    if (AVIFileOpenA(&m_pAviFile, path, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        m_pAviFile = nullptr;
        return fail(IDS_AVI_OPEN_FAILED);
    }

    // The window is hidden and the desktop repainted at once, so that the program's own window
    // does not linger in the first frames.
    ShowWindow(SW_HIDE);
    ::RedrawWindow(::GetDesktopWindow(), nullptr, nullptr,
                   RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UpdateWindow();

    // Skipped while a changed level is still in force, otherwise the lowered level would be saved
    // as the one to restore.
    if (m_bAutoDisableHwAcc && !m_bHwAccChanged && depth > 8) {
        int level = 0;
        if (GetHardwareAccelerationLevel(level)) {
            m_nSavedHwAcc = level;
            if (SetHardwareAccelerationLevel(5))
                m_bHwAccChanged = 1;
        }
    }

    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = kQvltHandler;
    info.dwScale = 1;
    info.dwRate = rate;
    info.dwSuggestedBufferSize = static_cast<DWORD>(imageSize);
    info.rcFrame = { 0, 0, width, height };
    if (AVIFileCreateStreamA(m_pAviFile, &m_pRawVideoStream, &info) != AVIERR_OK) {
        m_pRawVideoStream = nullptr;
        return fail(IDS_AVI_WRITE_FAILED);
    }

    CVideoStream::CloseAllFrameGetters();
    AVICOMPRESSOPTIONS options {};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = kQvltHandler;
    // Takes effect only through AVICOMPRESSF_KEYFRAMES below. A key frame every 30 frames is one
    // every 3 seconds at 10 frames per second.
    options.dwKeyFrameEvery = kKeyFrameEvery;
    options.dwQuality = kQuality;
    options.dwFlags = AVICOMPRESSF_KEYFRAMES;
    // The compressed stream wraps the raw one. Both references are kept and both are released at
    // the end.
    if (AVIMakeCompressedStream(&m_pVideoStream, m_pRawVideoStream, &options, nullptr) != AVIERR_OK) {
        m_pVideoStream = nullptr;
        return fail(IDS_NO_COMPRESSOR);
    }

    if (m_settings.m_bAudioOn == 1 && !StartAudioCapture())
        return fail(0); // the sound capture said why

    m_pFrameFormat = new BITMAPINFOHEADER {};
    m_pFrameFormat->biSize = sizeof(BITMAPINFOHEADER);
    // A positive height means a bottom-up bitmap, the first row in memory being the lowest on
    // screen.
    m_pFrameFormat->biWidth = width;
    m_pFrameFormat->biHeight = height;
    m_pFrameFormat->biPlanes = 1;
    m_pFrameFormat->biBitCount = static_cast<WORD>(depth);
    m_pFrameFormat->biCompression = BI_RGB;
    m_pFrameFormat->biSizeImage = static_cast<DWORD>(imageSize);

    m_nFifoFrames = FifoSlotCount(m_nBufferSizeMB, width, height, depth);
    if (!CreateFrameQueue())
        return fail(IDS_LOW_RESOURCES);

    m_nFramesCaptured = 0;
    if (m_hWaveIn)
        waveInStart(m_hWaveIn);

    // The format has to be set before the first frame is written to the stream. biClrUsed is 0
    // here, so the size passed is that of the header alone.
    if (AVIStreamSetFormat(m_pVideoStream, 0, m_pFrameFormat,
                           static_cast<LONG>(m_pFrameFormat->biSize + 4 * m_pFrameFormat->biClrUsed))
        != AVIERR_OK)
        return fail(IDS_AVI_WRITE_FAILED);

    if (!CreateCursorStream())
        return fail(IDS_CURSOR_WRITE_FAILED);

    // The wait cursor ends here, so each failure further down begins it again to keep the calls
    // paired with the one in fail.
    EndWaitCursor();
    // Clickwell is looked for beside the program only, never along a search
    // path; a missing file or entry point is a refused start.
    CString clickwellPath = ProgramFolder() + kClickwellFile;
    // With an empty program folder the path would be a bare file name, which LoadLibrary looks for
    // along the search path; nothing is loaded then.
    m_hClickwell = ProgramFolder().IsEmpty() ? nullptr : LoadLibraryA(clickwellPath);
    if (m_hClickwell) {
        m_pStartMouseSampling = EntryPoint<StartMouseSamplingFn>(m_hClickwell, "StartMouseSampling");
        m_pStopMouseSampling = EntryPoint<StopMouseSamplingFn>(m_hClickwell, "StopMouseSampling");
        m_pIsMouseSampling = EntryPoint<IsMouseSamplingFn>(m_hClickwell, "IsMouseSampling");
        m_pGetMouseButtonStates = EntryPoint<GetMouseButtonStatesFn>(m_hClickwell, "GetMouseButtonStates");
    }
    // Sampling starts only after all four pointers are found, as the tests run left to right.
    // UnloadClickwell nulls them after a recording, so a failed load cannot leave pointers into a
    // library already freed.
    if (!m_pStartMouseSampling || !m_pStopMouseSampling || !m_pIsMouseSampling || !m_pGetMouseButtonStates
        || !m_pStartMouseSampling(m_bAddAutoCallouts)) {
        BeginWaitCursor(); // fail ends it
        return fail(IDS_CAPTURE_START_FAILED);
    }

    // State left by the previous recording is cleared before the timer and the writer exist, so
    // neither can act on an old stop request, error or click.
    m_bWriteError = 0;
    m_bWriteFailed = 0;
    m_bWriterEnded = 0;
    m_bStopRequested = 0;
    m_clicks.clear();
    m_hLastCursor = nullptr;
    m_dwLastPressTime = 0;
    m_nLastPressFrame = -1;
    m_bPrevLeft = FALSE;
    m_bPrevRight = FALSE;
    // The timer takes whole milliseconds: at 30 frames per second 33.33 becomes 33. m_dFramePeriod
    // keeps the fraction for the frame arithmetic.
    m_nFrameTimer = SetTimer(kCaptureTimer, static_cast<UINT>(m_dFramePeriod));
    if (!m_nFrameTimer) {
        BeginWaitCursor();
        return fail(IDS_LOW_RESOURCES);
    }

    CRect area(x, y, x + width, y + height);
    if (m_bShowBufferUsage == 1)
        PlaceBufferUsageWindow(area);

    if (m_recAreaDlg.GetSafeHwnd()) {
        // An empty rectangle stands for no frame. The window is disabled and shown without
        // activation, so it takes neither input nor focus from what is being recorded.
        m_recAreaDlg.SetArea(m_bShowRecFrame ? area : CRect(), CString());
        m_recAreaDlg.EnableWindow(FALSE);
        m_recAreaDlg.ShowWindow(SW_SHOWNOACTIVATE);
        m_recAreaDlg.SetBlinking(m_bShowRecFrame ? TRUE : FALSE);
    }

    // The writer is joined by the finish, so its object outlives the thread.
    m_pWriterThread = AfxBeginThread(&CRavloDlg::WriterThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pWriterThread) {
        BeginWaitCursor();
        return fail(IDS_LOW_RESOURCES);
    }
    // Set while the thread is still suspended; a running thread could end and delete its own
    // object before this line, and OnStopRecording would then wait on a dangling pointer.
    m_pWriterThread->m_bAutoDelete = FALSE;
    // Taken just before the writer resumes, so the time spent on the set-up above is not counted.
    m_dwRecStartTime = timeGetTime();
    m_pWriterThread->ResumeThread();
    return 1;
}

// Needs m_nFifoFrames and m_pFrameFormat filled in first. A result of 0 makes the start fail.
int CRavloDlg::CreateFrameQueue()
{
    return m_fifo.Create(m_nFifoFrames, m_dcScreen.GetSafeHdc(), reinterpret_cast<BITMAPINFO*>(m_pFrameFormat));
}

// The window is optional: if it cannot be created, or every corner would put it inside the
// recorded area, the recording goes on without it.
void CRavloDlg::PlaceBufferUsageWindow(const CRect& area)
{
    auto* dialog = new CBufferUsageDialog(m_nFifoFrames, this);
    if (!dialog->Create(CBufferUsageDialog::IDD, this)) {
        delete dialog;
        return;
    }
    CRect rect;
    dialog->GetWindowRect(&rect);
    RECT screen { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    POINT corner {};
    if (!BufferUsageCorner(screen, SIZE { rect.Width(), rect.Height() }, area, corner)) {
        dialog->DestroyWindow();
        delete dialog;
        return;
    }
    ::SetWindowPos(dialog->GetSafeHwnd(), HWND_TOPMOST, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    CString format, label;
    format.LoadString(IDS_BUFFER_STOP_KEY);
    label.Format(format, static_cast<const char*>(m_strStopKey));
    dialog->SetDlgItemText(CBufferUsageDialog::kNotice, label);
    dialog->ShowWindow(SW_SHOWNOACTIVATE);
    // Stored only once the window is placed, so ReleaseRecording never meets a dialog that was
    // deleted above.
    m_pBufferUsageDlg = dialog;
}

// Can be called repeatedly: OnStopRecording calls it directly and again through ReleaseRecording,
// where the null handle makes it do nothing.
void CRavloDlg::UnloadClickwell()
{
    if (m_hClickwell) {
        // Sampling stops before the library is freed, since its code must still be loaded. The
        // pointer is null when the entry point was not found.
        if (m_pStopMouseSampling)
            m_pStopMouseSampling();
        FreeLibrary(m_hClickwell);
    }
    m_hClickwell = nullptr;
    m_pStartMouseSampling = nullptr;
    m_pStopMouseSampling = nullptr;
    m_pIsMouseSampling = nullptr;
    m_pGetMouseButtonStates = nullptr;
}

// Copes with a start that broke off at any step, because handles are tested before release and
// cleared after it. The writer thread must have ended first, as the queue and streams it works
// with go away here.
void CRavloDlg::ReleaseRecording()
{
    if (m_nFrameTimer == kCaptureTimer && GetSafeHwnd())
        KillTimer(kCaptureTimer);
    if (m_nFrameTimer == kCaptureTimer)
        m_nFrameTimer = 0;
    if (m_dwAttachedThread) {
        AttachThreadInput(GetCurrentThreadId(), m_dwAttachedThread, FALSE);
        m_dwAttachedThread = 0;
    }
    UnloadClickwell();
    if (m_pBufferUsageDlg) {
        // The window may already be gone while the object remains, so the object is deleted either
        // way.
        if (m_pBufferUsageDlg->GetSafeHwnd()) {
            m_pBufferUsageDlg->ShowWindow(SW_HIDE);
            m_pBufferUsageDlg->DestroyWindow();
        }
        delete m_pBufferUsageDlg;
        m_pBufferUsageDlg = nullptr;
    }
    ReleaseCursorStream();
    StopAudioCapture();
    m_fifo.Free();
    delete m_pFrameFormat;
    m_pFrameFormat = nullptr;
    // Released in reverse order of opening: compressed stream, raw stream, then file. Letting go
    // of the file completes it on disk, which OnStopRecording needs before it repairs and reads
    // it.
    if (m_pVideoStream)
        AVIStreamRelease(m_pVideoStream);
    m_pVideoStream = nullptr;
    if (m_pRawVideoStream)
        AVIStreamRelease(m_pRawVideoStream);
    m_pRawVideoStream = nullptr;
    if (m_pAviFile)
        AVIFileRelease(m_pAviFile);
    m_pAviFile = nullptr;
    // Clearing the flag keeps the level from being restored twice and lets the next start save the
    // current one afresh.
    if (m_bHwAccChanged) {
        SetHardwareAccelerationLevel(m_nSavedHwAcc);
        m_bHwAccChanged = 0;
    }
}
