// The movie writers the export driver and the main window call: the AVI and
// Windows Media movie writer, the FLV export and the SWF movie that plays an
// exported FLV file. Each renders the project's frames with the recorded
// cursor, the click marks and the overlays.
//
// The writers report progress by posting 0x8006 (frame, frame count) to the
// progress window after each frame, dispatch one pending message, and stop
// when *cancel becomes 1.
#pragma once

#include <vfw.h>
#include <win32/types.h>

class IMediaStream;
class COverlayStream;

// Writes the project as a WMV (movieType 0) or AVI (3) file. The AVI
// settings are the compressor choice and the sound format it converts to;
// the Windows Media settings are the audio setting (0 ... 37), the video
// codec's subtype, the largest key-frame distance in frames, the quality
// (0 ... 100) and the bit rate in kbit/s. The click sound is PCM in the
// project's sound format, added at each new press when addClickSound is 1;
// the marks are stars at the pointer while a button is held. Returns 1 when
// the movie was written or the export cancelled, 0 after a failure the user
// was told of.
int WriteAviWmvMovie(LPCSTR path, const COMPVARS* aviVideo, const WAVEFORMATEX* aviAudio, int wmAudioSetting,
                     const GUID& wmVideoCodec, int wmMaxKeyFrameDistance, int wmQuality, int wmVideoKbps, int width,
                     int height, int addClickSound, const BYTE* click, DWORD clickBytes, int markRightButton,
                     int markLeftButton, int embedMarkers, int movieType, IMediaStream* video, IMediaStream* audio,
                     IMediaStream* cursor, COverlayStream* overlays, HWND progress, volatile LONG* cancel);

// Writes the project as an FLV file with screen-video pictures and MP3
// sound of the given channels and compression ratio, a key frame at least
// every keyFrameMs milliseconds, and cue points for the markers and the
// overlays' on-show actions. `reserved` is 0. Returns a negative value on
// failure.
int WriteFlvMovie(LPCSTR path, int audioChannels, double audioCompressionRatio, int width, int height,
                  int addClickSound, const BYTE* click, DWORD clickBytes, int keyFrameMs, int markRightButton,
                  int markLeftButton, int reserved, IMediaStream* video, IMediaStream* audio, IMediaStream* cursor,
                  BOOL forFlashMovie, COverlayStream* overlays, HWND progress, volatile LONG* cancel);

// Writes the SWF movie that streams the FLV file at flvPath with the
// overlays of the track (or none) laid over it, the control bar when asked,
// and the SCORM score report for a course. frameCount 0 or less takes the
// video stream's length. The movie replaces swfPath only once it is written
// whole; returns 1 when written, 0 on failure (the old file stays).
int SwfMovieBuilder(LPCSTR swfPath, LPCSTR flvPath, int sourceWidth, int sourceHeight, int width, int height,
                    int frameCount, double bufferSeconds, IMediaStream* video, COverlayStream* overlays,
                    bool controlBar, bool allowSeeking, bool reportScoreToScorm);
