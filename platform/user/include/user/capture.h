// The video capture window: a window class ("ClsCapWin") that connects to a
// camera driver, previews it into itself and captures it into an AVI file,
// driven by WM_CAP_ messages and the cap... helpers that send them.
//
// Drivers are the cameras of the media layer (media/camera.h): LINTAVO_CAMERA
// chooses "v4l2" (the default; driver index N is /dev/videoN, 0 to 9),
// "fake[:WIDTHxHEIGHT[@FPS]][,nosource][,noformat][,mjpeg]" (a numbered test
// pattern at index 0 only) or "none".
//
// How it behaves here:
// - Every helper sends its message only to a window that exists; to any
//   other handle it answers FALSE (or 0).
// - The video format is always a 24-bit BI_RGB BITMAPINFOHEADER of a size
//   the driver offers; frames reach the callbacks as such DIBs (bottom-up
//   rows), whatever the camera delivers.
// - The frame, video-stream and error callbacks run on the window's capture
//   thread. They may send messages to windows of other threads; the
//   window's own thread carries out such sends while it waits for that
//   thread (on capCaptureStop, capPreview(FALSE), capDriverDisconnect or
//   DestroyWindow), so none of these can deadlock against a callback.
// - capCaptureSequence with fYield returns at once; without it, it returns
//   once the capture ended (vKeyAbort or a mouse button, as CAPTUREPARMS
//   asks, or capCaptureStop from a callback). The file holds the video as
//   uncompressed 24-bit frames, or the camera's MJPEG frames unchanged, at
//   dwRequestMicroSecPerFrame; with fCaptureAudio the sound from the wave
//   input (WAVE_MAPPER) in the audio format set.
// - capCaptureAbort ends a capture as capCaptureStop does: the file is kept
//   complete and valid, as after any end (a device error or a failed write
//   too, which the error callback then reports).
// - There is no overlay, no video display dialog, no status or yield
//   callback, no MCI control and no step capture.
#pragma once

#include <user/winuser.h>

#define WM_CAP_START WM_USER
#define WM_CAP_GET_CAPSTREAMPTR (WM_CAP_START + 1)
#define WM_CAP_SET_CALLBACK_ERRORA (WM_CAP_START + 2)
#define WM_CAP_SET_CALLBACK_STATUSA (WM_CAP_START + 3)
#define WM_CAP_SET_CALLBACK_YIELD (WM_CAP_START + 4)
#define WM_CAP_SET_CALLBACK_FRAME (WM_CAP_START + 5)
#define WM_CAP_SET_CALLBACK_VIDEOSTREAM (WM_CAP_START + 6)
#define WM_CAP_SET_CALLBACK_WAVESTREAM (WM_CAP_START + 7)
#define WM_CAP_GET_USER_DATA (WM_CAP_START + 8)
#define WM_CAP_SET_USER_DATA (WM_CAP_START + 9)
#define WM_CAP_DRIVER_CONNECT (WM_CAP_START + 10)
#define WM_CAP_DRIVER_DISCONNECT (WM_CAP_START + 11)
#define WM_CAP_DRIVER_GET_NAMEA (WM_CAP_START + 12)
#define WM_CAP_DRIVER_GET_VERSIONA (WM_CAP_START + 13)
#define WM_CAP_DRIVER_GET_CAPS (WM_CAP_START + 14)
#define WM_CAP_FILE_SET_CAPTURE_FILEA (WM_CAP_START + 20)
#define WM_CAP_FILE_GET_CAPTURE_FILEA (WM_CAP_START + 21)
#define WM_CAP_SET_AUDIOFORMAT (WM_CAP_START + 35)
#define WM_CAP_GET_AUDIOFORMAT (WM_CAP_START + 36)
#define WM_CAP_DLG_VIDEOFORMAT (WM_CAP_START + 41)
#define WM_CAP_DLG_VIDEOSOURCE (WM_CAP_START + 42)
#define WM_CAP_DLG_VIDEODISPLAY (WM_CAP_START + 43)
#define WM_CAP_GET_VIDEOFORMAT (WM_CAP_START + 44)
#define WM_CAP_SET_VIDEOFORMAT (WM_CAP_START + 45)
#define WM_CAP_SET_PREVIEW (WM_CAP_START + 50)
#define WM_CAP_SET_OVERLAY (WM_CAP_START + 51)
#define WM_CAP_SET_PREVIEWRATE (WM_CAP_START + 52)
#define WM_CAP_SET_SCALE (WM_CAP_START + 53)
#define WM_CAP_GET_STATUS (WM_CAP_START + 54)
#define WM_CAP_SEQUENCE (WM_CAP_START + 62)
#define WM_CAP_SET_SEQUENCE_SETUP (WM_CAP_START + 64)
#define WM_CAP_GET_SEQUENCE_SETUP (WM_CAP_START + 65)
#define WM_CAP_STOP (WM_CAP_START + 68)
#define WM_CAP_ABORT (WM_CAP_START + 69)
#define WM_CAP_END WM_CAP_ABORT

// Error numbers the error callback receives, with a text that says more.
#define IDS_CAP_CANTOPEN 409   // the capture file cannot be created
#define IDS_CAP_WRITEERROR 414 // the capture file could not be written (a full disk)
// This layer's own: the camera failed or went away during a capture, and
// the sound input could not be opened or failed.
#define IDS_CAP_DEVICE_ERROR 0x7F01
#define IDS_CAP_AUDIO_ERROR 0x7F02

#define AVSTREAMMASTER_AUDIO 0
#define AVSTREAMMASTER_NONE 1

#define VHDR_DONE 0x00000001
#define VHDR_PREPARED 0x00000002
#define VHDR_INQUEUE 0x00000004
#define VHDR_KEYFRAME 0x00000008

typedef struct videohdr_tag {
    LPBYTE lpData;
    DWORD dwBufferLength;
    DWORD dwBytesUsed;
    DWORD dwTimeCaptured; // milliseconds since the preview or the capture began
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD_PTR dwReserved[4];
} VIDEOHDR, *PVIDEOHDR, *LPVIDEOHDR;

typedef struct tagCapDriverCaps {
    UINT wDeviceIndex;
    BOOL fHasOverlay;
    BOOL fHasDlgVideoSource; // the device has controls to set
    BOOL fHasDlgVideoFormat; // the device offers more than one size or format
    BOOL fHasDlgVideoDisplay;
    BOOL fCaptureInitialized;
    BOOL fDriverSuppliesPalettes;
    HANDLE hVideoIn;
    HANDLE hVideoOut;
    HANDLE hVideoExtIn;
    HANDLE hVideoExtOut;
} CAPDRIVERCAPS, *PCAPDRIVERCAPS, *LPCAPDRIVERCAPS;

typedef struct tagCaptureParms {
    DWORD dwRequestMicroSecPerFrame;
    BOOL fMakeUserHitOKToCapture;
    UINT wPercentDropForError;
    BOOL fYield;
    DWORD dwIndexSize;
    UINT wChunkGranularity;
    BOOL fUsingDOSMemory;
    UINT wNumVideoRequested;
    BOOL fCaptureAudio;
    UINT wNumAudioRequested;
    UINT vKeyAbort;
    BOOL fAbortLeftMouse;
    BOOL fAbortRightMouse;
    BOOL fLimitEnabled;
    UINT wTimeLimit;
    BOOL fMCIControl;
    BOOL fStepMCIDevice;
    DWORD dwMCIStartTime;
    DWORD dwMCIStopTime;
    BOOL fStepCaptureAt2x;
    UINT wStepCaptureAverageFrames;
    DWORD dwAudioBufferSize;
    BOOL fDisableWriteCache;
    UINT AVStreamMaster;
} CAPTUREPARMS, *PCAPTUREPARMS, *LPCAPTUREPARMS;

typedef LRESULT(CALLBACK* CAPVIDEOCALLBACK)(HWND window, LPVIDEOHDR header);
typedef LRESULT(CALLBACK* CAPERRORCALLBACKA)(HWND window, int id, LPCSTR text);

HWND capCreateCaptureWindowA(LPCSTR name, DWORD style, int x, int y, int width, int height, HWND parent, int id);
inline constexpr auto& capCreateCaptureWindow = capCreateCaptureWindowA;

// The message, to a window that exists; 0 otherwise.
inline LRESULT capSendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return IsWindow(window) ? SendMessageA(window, message, wparam, lparam) : 0;
}

inline BOOL capSetCallbackOnError(HWND w, CAPERRORCALLBACKA f)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_CALLBACK_ERRORA, 0, LPARAM(f)));
}
inline BOOL capSetCallbackOnFrame(HWND w, CAPVIDEOCALLBACK f)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_CALLBACK_FRAME, 0, LPARAM(f)));
}
inline BOOL capSetCallbackOnVideoStream(HWND w, CAPVIDEOCALLBACK f)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_CALLBACK_VIDEOSTREAM, 0, LPARAM(f)));
}
inline LONG_PTR capGetUserData(HWND w)
{
    return LONG_PTR(capSendMessage(w, WM_CAP_GET_USER_DATA, 0, 0));
}
inline BOOL capSetUserData(HWND w, LONG_PTR data)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_USER_DATA, 0, LPARAM(data)));
}
inline BOOL capDriverConnect(HWND w, int index)
{
    return BOOL(capSendMessage(w, WM_CAP_DRIVER_CONNECT, WPARAM(index), 0));
}
inline BOOL capDriverDisconnect(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_DRIVER_DISCONNECT, 0, 0));
}
inline BOOL capDriverGetName(HWND w, LPSTR name, int size)
{
    return BOOL(capSendMessage(w, WM_CAP_DRIVER_GET_NAMEA, WPARAM(size), LPARAM(name)));
}
inline BOOL capDriverGetCaps(HWND w, LPCAPDRIVERCAPS caps, UINT size)
{
    return BOOL(capSendMessage(w, WM_CAP_DRIVER_GET_CAPS, WPARAM(size), LPARAM(caps)));
}
inline BOOL capFileSetCaptureFile(HWND w, LPCSTR name)
{
    return BOOL(capSendMessage(w, WM_CAP_FILE_SET_CAPTURE_FILEA, 0, LPARAM(name)));
}
inline BOOL capFileGetCaptureFile(HWND w, LPSTR name, UINT size)
{
    return BOOL(capSendMessage(w, WM_CAP_FILE_GET_CAPTURE_FILEA, WPARAM(size), LPARAM(name)));
}
// The size of the audio format record; with a record, fills up to `size`
// bytes of it and answers the bytes filled.
inline DWORD capGetAudioFormat(HWND w, LPWAVEFORMATEX format, UINT size)
{
    return DWORD(capSendMessage(w, WM_CAP_GET_AUDIOFORMAT, WPARAM(size), LPARAM(format)));
}
inline DWORD capGetAudioFormatSize(HWND w)
{
    return DWORD(capSendMessage(w, WM_CAP_GET_AUDIOFORMAT, 0, 0));
}
// PCM of 8 or 16 bits, one or two channels; any other is refused.
inline BOOL capSetAudioFormat(HWND w, LPWAVEFORMATEX format, UINT size)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_AUDIOFORMAT, WPARAM(size), LPARAM(format)));
}
inline BOOL capDlgVideoFormat(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_DLG_VIDEOFORMAT, 0, 0));
}
inline BOOL capDlgVideoSource(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
}
inline BOOL capDlgVideoDisplay(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_DLG_VIDEODISPLAY, 0, 0));
}
inline DWORD capGetVideoFormat(HWND w, LPVOID format, UINT size)
{
    return DWORD(capSendMessage(w, WM_CAP_GET_VIDEOFORMAT, WPARAM(size), LPARAM(format)));
}
inline DWORD capGetVideoFormatSize(HWND w)
{
    return DWORD(capSendMessage(w, WM_CAP_GET_VIDEOFORMAT, 0, 0));
}
// Takes a size the driver offers (biWidth, biHeight; 24 bits, BI_RGB);
// any other is refused and the format stays.
inline BOOL capSetVideoFormat(HWND w, LPVOID format, UINT size)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_VIDEOFORMAT, WPARAM(size), LPARAM(format)));
}
inline BOOL capPreview(HWND w, BOOL on)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_PREVIEW, WPARAM(on), 0));
}
inline BOOL capPreviewRate(HWND w, UINT milliseconds)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_PREVIEWRATE, WPARAM(milliseconds), 0));
}
inline BOOL capPreviewScale(HWND w, BOOL on)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_SCALE, WPARAM(on), 0));
}
inline BOOL capOverlay(HWND w, BOOL on)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_OVERLAY, WPARAM(on), 0));
}
inline BOOL capCaptureSequence(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_SEQUENCE, 0, 0));
}
inline BOOL capCaptureStop(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_STOP, 0, 0));
}
inline BOOL capCaptureAbort(HWND w)
{
    return BOOL(capSendMessage(w, WM_CAP_ABORT, 0, 0));
}
inline BOOL capCaptureGetSetup(HWND w, LPCAPTUREPARMS parms, UINT size)
{
    return BOOL(capSendMessage(w, WM_CAP_GET_SEQUENCE_SETUP, WPARAM(size), LPARAM(parms)));
}
inline BOOL capCaptureSetSetup(HWND w, LPCAPTUREPARMS parms, UINT size)
{
    return BOOL(capSendMessage(w, WM_CAP_SET_SEQUENCE_SETUP, WPARAM(size), LPARAM(parms)));
}
