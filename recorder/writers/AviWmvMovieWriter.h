// The Windows Media steps the AVI and WMV movie writer calls, in one table
// that tests may replace: the profile's audio and video stream builders and
// the two finishing steps run on the closed file. WriteAviWmvMovie itself is
// declared in MovieWriters.h.
#pragma once

#include "recorder/writers/WmFinishing.h"

#include <wmsdk.h>

#include <vector>

struct WmvMovieSteps {
    // Audio settings 0 ... 3, 4 ... 10 and 11 ... 37.
    HRESULT (*addAcelpAudio)(IWMProfile* profile, WORD streamNumber, int setting);
    HRESULT (*addVoiceAudio)(IWMProfile* profile, WORD streamNumber, int setting);
    HRESULT (*addWma7Audio)(IWMProfile* profile, WORD streamNumber, int setting);
    // The codecs MSS1, MSS2 and WMV3: the output bitmap header, the time per
    // frame in 100 ns, the key-frame interval, the quality and the bit rate
    // in bit/s.
    using VideoBuilder = HRESULT (*)(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                                     LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate);
    VideoBuilder addMss1Video;
    VideoBuilder addMss2Video;
    VideoBuilder addWmv3Video;
    HRESULT (*indexFile)(LPCSTR path);
    HRESULT (*embedMarkers)(LPCSTR path, const std::vector<WmvMarker>& markers);
};

// The table the writer uses; its entries start as the real steps.
WmvMovieSteps& CurrentWmvMovieSteps();
// The real steps.
const WmvMovieSteps& DefaultWmvMovieSteps();

// Replaces the table while it lives (tests).
class CScopedWmvMovieSteps {
public:
    explicit CScopedWmvMovieSteps(const WmvMovieSteps& steps)
        : m_saved(CurrentWmvMovieSteps())
    {
        CurrentWmvMovieSteps() = steps;
    }
    ~CScopedWmvMovieSteps() { CurrentWmvMovieSteps() = m_saved; }
    CScopedWmvMovieSteps(const CScopedWmvMovieSteps&) = delete;
    CScopedWmvMovieSteps& operator=(const CScopedWmvMovieSteps&) = delete;

private:
    WmvMovieSteps m_saved;
};

// The messages of the writer (caption: string 106, "Error").
namespace avi_wmv_messages {
inline constexpr const char* kWmInitFailed
    = "An error occurred while initializing WM writer.\nIf you forgot to restart "
      "the computer after installing Lintavo, this may be the reason.";
inline constexpr const char* kAviOpenFailed
    = "Unable to open AVI file (invalid filename or file locked by another application).";
inline constexpr const char* kAviVideoFailed = "Unable to write video data to AVI file.";
inline constexpr const char* kAudioConversionFailed = "An audio conversion error occurred.";
inline constexpr const char* kAviWriteFailed
    = "Failed to write data to the AVI file.\nThe AVI file may have exceeded the size limit imposed by the AVI file "
      "format.\nTo avoid encountering the AVI file size limitation you should select a higher compression or a "
      "different codec if possible.";
inline constexpr const char* kWmvWriteFailed
    = "Failed to write data to the WMV file.\nThe disk may be full, or the file may be locked by another "
      "application.";
inline constexpr const char* kProjectReadFailed
    = "The project's video or sound could not be read, so the movie could not be completed.";
inline constexpr const char* kMarkersFailed = "The markers could not be stored in the WMV file.";
} // namespace avi_wmv_messages
