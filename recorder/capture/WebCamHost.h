// What the webcam recorder asks of the main window, and the messages that
// carry it.
//
// The preview's frame callbacks run on the capture thread, while the main
// window's members and timers belong to its own thread. So the recorder
// never calls the window directly: each operation is a message sent to the
// window (SendHostCall), which the window hands to DispatchHostCall on its
// own thread. A send from another thread is carried out while the window's
// thread waits in its message loop, in a modal loop or on the capture
// window, so none of these can deadlock.
#pragma once

#include <afxwin.h>

class IWebCamHost {
public:
    virtual ~IWebCamHost() = default;

    // The position and duration labels, a frame number written as time.
    virtual void ShowCurrentTime(int frame) = 0;
    virtual void ShowTotalTime(int frames) = 0;
    // The project's length in frames.
    virtual LONG GetProjectLength() = 0;
    // Starts and stops the project's playback.
    virtual void OnPlay() = 0;
    virtual void OnStop() = 0;
    // Moves the preview back to its place over the canvas.
    virtual void PositionWebCamPreview() = 0;
};

namespace webcam {

// Messages of the webcam recorder to the main window.
// 0x800E: wParam 0, lParam the settings dialog; nonzero when the window took
// its capture window.
inline constexpr UINT kTakeCaptureWindow = 0x800E;
// 0x800F: wParam 1 with the clip's path (recorded, driver released) or the
// empty text (a take restarts); 0 with the path (accepted) or the empty text
// (discarded, the file already deleted). lParam is a LPCSTR.
inline constexpr UINT kClipDone = 0x800F;
// 0x8010: lParam a POINT*, the preview's new top-left on the screen.
inline constexpr UINT kPreviewDragged = 0x8010;
// 0x8003: wParam 0, lParam the frame to show.
inline constexpr UINT kPlaybackPosition = 0x8003;
// One IWebCamHost operation: wParam the operation, lParam its argument;
// answers what the operation answers.
inline constexpr UINT kHostCall = 0x8030;

enum class HostCall : WPARAM {
    ShowCurrentTime = 1,
    ShowTotalTime,
    GetProjectLength,
    Play,
    Stop,
    PositionPreview,
};

// Sends one operation to the window; 0 when there is no window.
inline LRESULT SendHostCall(HWND host, HostCall call, LPARAM argument = 0)
{
    return host && ::IsWindow(host) ? ::SendMessageA(host, kHostCall, WPARAM(call), argument) : 0;
}

// Carries out a kHostCall message on the window's thread.
LRESULT DispatchHostCall(IWebCamHost& host, WPARAM call, LPARAM argument);

} // namespace webcam
