// The capture window class: WM_CAP_ messages over a camera session of the
// media layer. The window's thread handles the messages; the session's
// thread reads the camera and calls the frame, video-stream and error
// callbacks. Whenever the window's thread waits for the session's thread it
// carries out the messages other threads send it, so a callback that sends
// to this thread (directly or through the window) cannot deadlock a stop.
#include "capture_dialogs.h"

#include "../controls/control_util.h"

#include <user/capture.h>
#include <user/keys.h>

#include <media/camera.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lintavo::user::capture {

namespace camera = lintavo::media::camera;

namespace {

// The registrar and capCreateCaptureWindowA both use this name, so a window can be created only
// once the class is registered under it.
constexpr const char* kClassName = "ClsCapWin";

// The state of one capture window. The fields above `lock` are changed on the window's thread
// alone; those below it are shared and need the lock. `previewOn` holds what the program asked
// for, not whether frames are coming: it stays true through a capture, which is how EndCapture
// knows to start the preview again.
struct State {
    HWND window = nullptr;
    std::unique_ptr<camera::Session> session;
    // Stays -1 while no camera is connected; OnDisconnect puts it back.
    int driverIndex = -1;
    bool previewOn = false;
    bool scale = false;
    UINT previewRateMs = 66;
    std::string file;
    LONG_PTR userData = 0;
    CAPTUREPARMS parms {};
    WAVEFORMATEX audio {};

    // Shared with the session's thread.
    std::mutex lock;
    CAPVIDEOCALLBACK frameCallback = nullptr;
    CAPVIDEOCALLBACK streamCallback = nullptr;
    CAPERRORCALLBACKA errorCallback = nullptr;
    std::vector<uint8_t> shown; // the last preview frame, for painting
    int shownWidth = 0;
    int shownHeight = 0;

    // These are the values a program reads with WM_CAP_GET_SEQUENCE_SETUP and
    // WM_CAP_GET_AUDIOFORMAT before it sets its own. They must pass the checks of OnSetSetup and
    // OnSetAudioFormat, because programs often read the setup, change a field and write it all
    // back.
    State()
    {
        // A period in microseconds: 1000000 / 15 rounded up, so about 15 frames a second.
        parms.dwRequestMicroSecPerFrame = 66667;
        parms.wPercentDropForError = 10;
        parms.dwIndexSize = 34952;
        parms.wChunkGranularity = 0;
        parms.wNumVideoRequested = 5;
        parms.fCaptureAudio = TRUE;
        parms.wNumAudioRequested = 4;
        parms.vKeyAbort = VK_ESCAPE;
        parms.fAbortLeftMouse = TRUE;
        parms.fAbortRightMouse = TRUE;
        parms.AVStreamMaster = AVSTREAMMASTER_AUDIO;
        // Mono with 8 bits gives blocks of 1 * 8 / 8 = 1 byte and 11025 * 1 bytes a second, as
        // IsUsablePcm demands.
        audio.wFormatTag = WAVE_FORMAT_PCM;
        audio.nChannels = 1;
        audio.nSamplesPerSec = 11025;
        audio.wBitsPerSample = 8;
        audio.nBlockAlign = 1;
        audio.nAvgBytesPerSec = 11025;
    }
};

State* StateOf(HWND window)
{
    return controls::StateOf<State>(window);
}

// Waits for `event` on the window's thread, carrying out what other
// threads send meanwhile.
void WaitCarryingOutSends(HANDLE event)
{
    for (;;) {
        // QS_SENDMESSAGE wakes the wait for messages sent from other threads but not for posted
        // ones, so input waiting in the queue does not make this loop spin.
        DWORD r = MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return;
        MSG m;
        // Peeking delivers the waiting sent messages inside the call. PM_NOREMOVE leaves a posted
        // message in the queue for the program's own loop, and `m` is not looked at.
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    }
}

// The header borrows the frame's pixels and copies nothing, so it holds only as long as the frame
// does. The callers build it on their stack for a single callback; a callback that wants the
// picture later has to copy it.
VIDEOHDR HeaderOf(const camera::DibFrame& frame)
{
    VIDEOHDR h {};
    h.lpData = const_cast<LPBYTE>(frame.bits);
    h.dwBufferLength = DWORD(frame.size);
    h.dwBytesUsed = DWORD(frame.size);
    h.dwTimeCaptured = frame.timeMs;
    h.dwFlags = VHDR_DONE | VHDR_PREPARED | VHDR_KEYFRAME;
    return h;
}

// The preview's sink, on the session's thread: keeps the frame for
// painting and hands it to the frame callback.
void OnPreviewFrame(State* s, const camera::DibFrame& frame)
{
    // The callback is copied under the lock and called after the lock is released. The mutex is
    // not recursive, and a callback may send to the window's thread while that thread wants the
    // lock to paint or to set a callback; holding it through the call would lock both up.
    CAPVIDEOCALLBACK callback;
    {
        std::lock_guard guard(s->lock);
        callback = s->frameCallback;
        s->shown.assign(frame.bits, frame.bits + frame.size);
        s->shownWidth = frame.width;
        s->shownHeight = frame.height;
    }
    // This only marks the window for painting; the drawing happens in Paint on the window's
    // thread. FALSE leaves out the erase, since the new picture covers the old one.
    InvalidateRect(s->window, nullptr, FALSE);
    if (callback) {
        VIDEOHDR h = HeaderOf(frame);
        callback(s->window, &h);
    }
}

bool Connected(State* s)
{
    return s->session != nullptr;
}

// Ends a capture that ended by itself (an error), so that the next command
// finds the session idle.
void TidyEndedCapture(State* s)
{
    // Capturing() stays true after a capture ended by itself until StopCapture is called. Without
    // this step the commands that refuse to run during a capture would go on refusing.
    if (s->session && s->session->CaptureEnded())
        s->session->StopCapture();
}

// Runs on the session's thread for errors during a capture and on the window's thread when a
// capture fails to start. The text is lent to the callback for the length of the call.
void ReportError(State* s, int id, const std::string& text)
{
    CAPERRORCALLBACKA callback;
    {
        std::lock_guard guard(s->lock);
        callback = s->errorCallback;
    }
    if (callback)
        callback(s->window, id, text.c_str());
}

// Also used to restart a preview that is already running, so that it takes a new rate. The sink
// holds the bare State pointer, so the session has to be stopped before the State goes away;
// OnDisconnect sees to that.
BOOL StartPreview(State* s)
{
    TidyEndedCapture(s);
    if (!Connected(s) || s->session->Capturing())
        return FALSE;
    std::string error;
    return s->session->StartPreview(
        s->previewRateMs, [s](const camera::DibFrame& f) { OnPreviewFrame(s, f); }, &error);
}

// A stop sent from another thread (a callback on the session's thread
// among them) is answered before the wait for the session's thread: the
// sender goes on, and a callback waiting for this answer can return.
void AnswerBeforeWaiting(LRESULT answer)
{
    // InSendMessage is true for a message from another thread. A call from the window's own thread
    // gets its answer from the procedure's return value instead.
    if (InSendMessage())
        ReplyMessage(answer);
}

LRESULT OnSetPreview(State* s, bool on)
{
    if (!Connected(s))
        return FALSE;
    // Stored before the check for a capture, so that a preview switched on during one is
    // remembered and started by EndCapture.
    s->previewOn = on;
    if (!on) {
        AnswerBeforeWaiting(TRUE);
        s->session->StopPreview();
        return TRUE;
    }
    if (s->session->Capturing())
        return TRUE; // it resumes when the capture ends
    return StartPreview(s);
}

LRESULT OnSetPreviewRate(State* s, UINT ms)
{
    // A rate of 0 becomes 1 ms. A preview that is off takes the new value at its next start.
    s->previewRateMs = std::max<UINT>(ms, 1);
    if (Connected(s) && s->session->Previewing())
        StartPreview(s);
    return TRUE;
}

// The order matters: capture and preview are stopped before the session is destroyed, and the
// picture is cleared last, so that a late preview frame cannot fill it again. Without a session it
// does nothing, so OnConnect and WM_DESTROY may call it at any time.
LRESULT OnDisconnect(State* s)
{
    if (!Connected(s))
        return FALSE;
    AnswerBeforeWaiting(TRUE);
    if (s->session->Capturing())
        s->session->StopCapture();
    s->session->StopPreview();
    s->session.reset();
    s->driverIndex = -1;
    s->previewOn = false;
    {
        std::lock_guard guard(s->lock);
        s->shown.clear();
    }
    InvalidateRect(s->window, nullptr, TRUE);
    return TRUE;
}

LRESULT OnConnect(State* s, WPARAM index)
{
    // The old camera is let go first, even if the new one then fails to open: a failed connect
    // leaves the window without a camera.
    OnDisconnect(s);
    std::string error;
    auto device = camera::OpenDevice(int(index), &error);
    if (!device)
        return FALSE;
    s->session = std::make_unique<camera::Session>(std::move(device));
    // Makes the session wait for its thread through this function, which keeps callbacks that send
    // to the window's thread from blocking a stop.
    s->session->SetWaiter(WaitCarryingOutSends);
    s->driverIndex = int(index);
    return TRUE;
}

LRESULT OnGetCaps(State* s, WPARAM size, LPARAM out)
{
    if (!Connected(s) || !out)
        return FALSE;
    // The fields not set below stay zero. That reports no overlay and no display dialog, in
    // agreement with the FALSE that WM_CAP_SET_OVERLAY and WM_CAP_DLG_VIDEODISPLAY answer.
    CAPDRIVERCAPS caps {};
    caps.wDeviceIndex = UINT(s->driverIndex);
    caps.fHasDlgVideoSource = !s->session->device().Controls().empty();
    caps.fHasDlgVideoFormat = HasFormatChoice(s->session->device());
    caps.fCaptureInitialized = TRUE;
    // A caller with a shorter structure gets its leading fields; one with a larger buffer has the
    // rest left untouched.
    std::memcpy(reinterpret_cast<void*>(out), &caps, std::min<size_t>(size, sizeof caps));
    return TRUE;
}

// Only the size comes from the camera's current mode. Its layout may be another, such as YUYV, but
// programs are told of the 24-bit picture.
BITMAPINFOHEADER VideoFormat(State* s)
{
    camera::Format f = s->session->device().Current();
    return camera::Dib24Header(f.width, f.height);
}

LRESULT OnGetVideoFormat(State* s, WPARAM size, LPARAM out)
{
    if (!Connected(s))
        return 0;
    // A zero size or a null buffer asks how many bytes are needed; otherwise the answer is the
    // number of bytes copied.
    if (!size || !out)
        return sizeof(BITMAPINFOHEADER);
    BITMAPINFOHEADER h = VideoFormat(s);
    size_t n = std::min<size_t>(size, sizeof h);
    std::memcpy(reinterpret_cast<void*>(out), &h, n);
    return LRESULT(n);
}

// Sets the device's format with the preview held off meanwhile.
Reconfigure ReconfigureFor(State* s)
{
    return [s](const std::function<bool()>& apply) {
        // Asked before the stop, which would make the answer false. The preview comes back whether
        // or not `apply` succeeded, so a refused format leaves it running as before.
        bool previewing = s->session->Previewing();
        s->session->StopPreview();
        bool done = apply();
        if (previewing)
            StartPreview(s);
        return done;
    };
}

LRESULT OnSetVideoFormat(State* s, WPARAM size, LPARAM in)
{
    TidyEndedCapture(s);
    if (!Connected(s) || !in || size < sizeof(BITMAPINFOHEADER) || s->session->Capturing())
        return FALSE;
    BITMAPINFOHEADER h;
    std::memcpy(&h, reinterpret_cast<const void*>(in), sizeof h);
    // A bit count of 0 passes as well as 24. A negative height, which means top-down rows, is
    // refused: 320 x -240 fails here, while 800 x 600 passes and is left to ChooseSize to judge.
    if (h.biSize < sizeof h || h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 0) || h.biWidth <= 0
        || h.biHeight <= 0)
        return FALSE;
    return ChooseSize(s->session->device(), int(h.biWidth), int(h.biHeight), 0, ReconfigureFor(s));
}

bool IsUsablePcm(const WAVEFORMATEX& f)
{
    if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2)
        || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
        return false;
    // The derived fields must agree with the others: 16-bit mono at 22050 Hz needs blocks of 1 *
    // 16 / 8 = 2 bytes and 44100 bytes a second.
    WORD align = WORD(f.nChannels * f.wBitsPerSample / 8);
    return f.nBlockAlign == align && f.nAvgBytesPerSec == f.nSamplesPerSec * align;
}

LRESULT OnSetAudioFormat(State* s, WPARAM size, LPARAM in)
{
    // 16 bytes is a PCM format without the trailing cbSize, which is accepted and taken as 0. No
    // camera needs to be connected, as the format belongs to the window.
    if (!in || size < 16 || (s->session && s->session->Capturing()))
        return FALSE;
    WAVEFORMATEX f {};
    std::memcpy(&f, reinterpret_cast<const void*>(in), std::min<size_t>(size, sizeof f));
    f.cbSize = 0;
    if (!IsUsablePcm(f))
        return FALSE;
    s->audio = f;
    return TRUE;
}

LRESULT OnGetAudioFormat(State* s, WPARAM size, LPARAM out)
{
    if (!size || !out)
        return sizeof(WAVEFORMATEX);
    size_t n = std::min<size_t>(size, sizeof(WAVEFORMATEX));
    std::memcpy(reinterpret_cast<void*>(out), &s->audio, n);
    return LRESULT(n);
}

LRESULT OnSetSetup(State* s, WPARAM size, LPARAM in)
{
    if (!in || (s->session && s->session->Capturing()))
        return FALSE;
    // Starting from the current setup lets a shorter structure change its leading fields and keep
    // the rest. The checks run on this copy, so a refused setup changes nothing.
    CAPTUREPARMS p = s->parms;
    std::memcpy(&p, reinterpret_cast<const void*>(in), std::min<size_t>(size, sizeof p));
    if (p.dwRequestMicroSecPerFrame == 0 || p.AVStreamMaster > AVSTREAMMASTER_NONE)
        return FALSE;
    s->parms = p;
    return TRUE;
}

LRESULT OnGetSetup(State* s, WPARAM size, LPARAM out)
{
    if (!out)
        return FALSE;
    std::memcpy(reinterpret_cast<void*>(out), &s->parms, std::min<size_t>(size, sizeof s->parms));
    return TRUE;
}

// Whether the user asks to end the capture as CAPTUREPARMS lets them.
bool AbortAsked(const CAPTUREPARMS& p)
{
    // The high bit tells whether the key is down at this moment. The state is read directly, not
    // from a message queue, because this runs on the session's thread, where the window's input
    // does not arrive.
    auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    return (p.vKeyAbort && down(int(p.vKeyAbort & 0xFF))) || (p.fAbortLeftMouse && down(VK_LBUTTON))
        || (p.fAbortRightMouse && down(VK_RBUTTON));
}

// Does nothing when no capture is there, so OnSequence may call it after a WM_CAP_STOP handled in
// its own loop has already ended the capture.
void EndCapture(State* s)
{
    if (!s->session || !s->session->Capturing())
        return;
    s->session->StopCapture();
    if (s->previewOn)
        StartPreview(s);
}

// The error number of the capture window for a session's error.
int ErrorId(int code)
{
    switch (code) {
    case camera::kErrorFileWrite:
        return IDS_CAP_WRITEERROR;
    case camera::kErrorFileOpen:
        return IDS_CAP_CANTOPEN;
    case camera::kErrorAudio:
        return IDS_CAP_AUDIO_ERROR;
    // Covers the loss of the camera and every code without a case above, including the 0 that
    // OnSequence starts with.
    default:
        return IDS_CAP_DEVICE_ERROR;
    }
}

LRESULT OnSequence(State* s)
{
    TidyEndedCapture(s);
    if (!Connected(s) || s->session->Capturing() || s->file.empty())
        return FALSE;
    camera::CaptureSettings settings;
    settings.path = s->file;
    settings.periodUs = s->parms.dwRequestMicroSecPerFrame;
    settings.captureAudio = s->parms.fCaptureAudio != FALSE;
    settings.audioFormat = s->audio;
    settings.audioMaster = s->parms.AVStreamMaster == AVSTREAMMASTER_AUDIO;
    // Copies for the frame handler on the session's thread and for the loop below. The loop must
    // be able to test the window without touching `s`, which may be gone by then.
    const CAPTUREPARMS parms = s->parms;
    HWND window = s->window;
    settings.onFrame = [s, parms, window](const camera::DibFrame& frame) {
        // The abort is looked at as each frame comes, before its callback:
        // the frame is kept, the stop follows it.
        if (AbortAsked(parms))
            PostMessageA(window, WM_CAP_STOP, 0, 0);
        // Read anew for each frame, so a program can change or clear its callback in mid-capture.
        CAPVIDEOCALLBACK callback;
        {
            std::lock_guard guard(s->lock);
            callback = s->streamCallback;
        }
        if (callback) {
            VIDEOHDR h = HeaderOf(frame);
            callback(window, &h);
        }
    };
    settings.onError = [s](int code, const std::string& text) { ReportError(s, ErrorId(code), text); };
    std::string error;
    int code = 0;
    if (!s->session->StartCapture(settings, &error, &code)) {
        ReportError(s, ErrorId(code), error);
        if (s->previewOn)
            StartPreview(s);
        return FALSE;
    }
    if (parms.fYield)
        return TRUE;
    // Without yield the call returns when the capture ends; the window's
    // thread goes on handling its messages meanwhile (WM_CAP_STOP among them).
    // A message may destroy the window (and its state) meanwhile; WM_QUIT
    // ends the capture and is posted again for the loop that waits for it.
    auto going
        = [&] { return IsWindow(window) && s->session && s->session->Capturing() && !s->session->CaptureEnded(); };
    bool quit = false;
    int quitCode = 0;
    // The timeout is needed because a capture can end by itself on the session's thread without
    // any message reaching this one.
    while (!quit && going()) {
        HANDLE none = nullptr; // wakes on any message, and every 50 ms to look
        MsgWaitForMultipleObjects(0, &none, FALSE, 50, QS_ALLINPUT);
        MSG m;
        // The window is checked before each message, since the one just dispatched may have
        // destroyed it. The null filter takes messages for all windows of the thread, so the rest
        // of the program stays alive too.
        while (!quit && IsWindow(window) && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                quit = true;
                quitCode = int(m.wParam);
                break;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // If the window is gone, WM_DESTROY has already stopped the capture and `s` must not be read.
    if (IsWindow(window))
        EndCapture(s);
    if (quit)
        PostQuitMessage(quitCode);
    return TRUE;
}

void Paint(State* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s->window, &ps);
    RECT client;
    GetClientRect(s->window, &client);
    // Held through the drawing, so that the session's thread cannot replace the pixels or their
    // size halfway; a preview frame arriving now waits.
    std::lock_guard guard(s->lock);
    if (s->shown.empty()) {
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = s->shownWidth;
        info.bmiHeader.biHeight = s->shownHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // With scaling the picture fills the client area. Without it a 320 x 240 frame is drawn at
        // that size in the top left corner, however large the window is.
        int width = s->scale ? client.right : s->shownWidth;
        int height = s->scale ? client.bottom : s->shownHeight;
        StretchDIBits(dc, 0, 0, width, height, 0, 0, s->shownWidth, s->shownHeight, s->shown.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(s->window, &ps);
}

// The member pointer picks which of the three callbacks is set, and a zero `value` clears it. The
// lock makes the session's thread see either the old pointer or the new one.
template <typename Callback>
LRESULT SetCallback(State* s, Callback State::*member, LPARAM value)
{
    std::lock_guard guard(s->lock);
    s->*member = reinterpret_cast<Callback>(value);
    return TRUE;
}

LRESULT CALLBACK CaptureProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    State* s = controls::AttachState<State>(window, message);
    if (!s)
        return DefWindowProcA(window, message, wparam, lparam);
    s->window = window;
    switch (message) {
    case WM_CAP_SET_CALLBACK_FRAME:
        return SetCallback(s, &State::frameCallback, lparam);
    case WM_CAP_SET_CALLBACK_VIDEOSTREAM:
        return SetCallback(s, &State::streamCallback, lparam);
    case WM_CAP_SET_CALLBACK_ERRORA:
        return SetCallback(s, &State::errorCallback, lparam);
    case WM_CAP_GET_USER_DATA:
        return s->userData;
    case WM_CAP_SET_USER_DATA:
        s->userData = lparam;
        return TRUE;
    case WM_CAP_DRIVER_CONNECT:
        return OnConnect(s, wparam);
    case WM_CAP_DRIVER_DISCONNECT:
        return OnDisconnect(s);
    case WM_CAP_DRIVER_GET_NAMEA:
        if (!Connected(s) || !lparam || !wparam)
            return FALSE;
        // The copy is cut to the caller's buffer, `wparam` characters with the terminating zero
        // included.
        lstrcpynA(reinterpret_cast<LPSTR>(lparam), s->session->device().Name().c_str(), int(wparam));
        return TRUE;
    case WM_CAP_DRIVER_GET_CAPS:
        return OnGetCaps(s, wparam, lparam);
    case WM_CAP_FILE_SET_CAPTURE_FILEA:
        // A null or empty name is refused and the former one kept. OnSequence will not start until
        // a name was set.
        if (!lparam || !*reinterpret_cast<LPCSTR>(lparam))
            return FALSE;
        s->file = reinterpret_cast<LPCSTR>(lparam);
        return TRUE;
    case WM_CAP_FILE_GET_CAPTURE_FILEA:
        if (!lparam || !wparam)
            return FALSE;
        lstrcpynA(reinterpret_cast<LPSTR>(lparam), s->file.c_str(), int(wparam));
        return TRUE;
    case WM_CAP_SET_AUDIOFORMAT:
        return OnSetAudioFormat(s, wparam, lparam);
    case WM_CAP_GET_AUDIOFORMAT:
        return OnGetAudioFormat(s, wparam, lparam);
    case WM_CAP_GET_VIDEOFORMAT:
        return OnGetVideoFormat(s, wparam, lparam);
    case WM_CAP_SET_VIDEOFORMAT:
        return OnSetVideoFormat(s, wparam, lparam);
    case WM_CAP_DLG_VIDEOSOURCE:
        TidyEndedCapture(s);
        if (!Connected(s) || s->session->device().Controls().empty())
            return FALSE;
        return RunSourceDialog(window, s->session->device());
    case WM_CAP_DLG_VIDEOFORMAT:
        TidyEndedCapture(s);
        // Unlike the source dialog, this one is refused during a capture, because it changes the
        // size of the frames being written.
        if (!Connected(s) || s->session->Capturing() || !HasFormatChoice(s->session->device()))
            return FALSE;
        return RunFormatDialog(window, s->session->device(), ReconfigureFor(s));
    case WM_CAP_DLG_VIDEODISPLAY:
        return FALSE;
    case WM_CAP_SET_PREVIEW:
        return OnSetPreview(s, wparam != 0);
    case WM_CAP_SET_OVERLAY:
        return FALSE;
    case WM_CAP_SET_PREVIEWRATE:
        return OnSetPreviewRate(s, UINT(wparam));
    case WM_CAP_SET_SCALE:
        s->scale = wparam != 0;
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    case WM_CAP_SEQUENCE:
        return OnSequence(s);
    case WM_CAP_SET_SEQUENCE_SETUP:
        return OnSetSetup(s, wparam, lparam);
    case WM_CAP_GET_SEQUENCE_SETUP:
        return OnGetSetup(s, wparam, lparam);
    case WM_CAP_STOP:
    case WM_CAP_ABORT:
        // A capture that ended by itself still counts here: the first stop after an error tidies
        // it away and answers TRUE, the next one FALSE.
        if (!Connected(s) || !s->session->Capturing())
            return FALSE;
        AnswerBeforeWaiting(TRUE);
        EndCapture(s);
        return TRUE;
    case WM_PAINT:
        Paint(s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, which avoids a flash between frames; Paint draws the
        // black itself when there is no picture.
        return 1;
    case WM_DESTROY:
        // The session's thread must be stopped while the State and the window still exist, as its
        // handlers hold pointers to both. A capture in progress is ended here and its file kept.
        OnDisconnect(s);
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// The constructor of the static object registers the class while the program's statics are set up,
// so no caller has to do it.
struct Registrar {
    Registrar() { controls::RegisterControlClass(kClassName, CaptureProc, CS_DBLCLKS); }
} g_registrar;

} // namespace

} // namespace lintavo::user::capture

// The menu argument carries the control's id when the window is a child. A null name becomes an
// empty title.
HWND capCreateCaptureWindowA(LPCSTR name, DWORD style, int x, int y, int width, int height, HWND parent, int id)
{
    return CreateWindowExA(0, lintavo::user::capture::kClassName, name ? name : "", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
}
