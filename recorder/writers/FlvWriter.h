// CFlvWriter writes an FLV file: MP3 sound as one audio tag per MP3 frame,
// screen video (codec 3) from 24-bit bottom-up bitmaps and the rectangles
// that changed since the previous frame, and cue points as "onCuePoint"
// script tags. An "onMetaData" tag with the duration and size the caller set
// comes before the first tag.
//
// The model a caller relies on:
// - Set m_bHasDuration with m_dDuration (milliseconds) and m_bHasSize with
//   m_iWidth and m_iHeight before Open; they stay set through Open and Close,
//   so one writer writes several files alike, one after the other.
// - Open, then AddCuePoint, AddAudioData and AddVideoFrame in any mix (video
//   frames in increasing time), then Close. A cue point added before Open is
//   written into the file that Open starts.
// - Sound and cue points wait in the writer until they are due: before a
//   video frame at T go the sound tags up to and including T and the cue
//   points strictly before T, a cue point before a sound tag of the same
//   time; Flush (and Close) writes whatever is left, in time order.
// - The file is written as it grows; Flush and Close return false when a
//   write or the close failed, so a full disk never passes for a finished
//   file.
// - Every frame has the size of the first; a frame of another size, a
//   picture over 4095 pixels a side, or a key frame's block size outside 16
//   to 256 or not a multiple of 16, is refused without a byte written.
#pragma once

#include <win32/types.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CFlvCuePoint;

// What the header of one MP3 frame says.
struct Mp3FrameHeader {
    int versionCode = 0; // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
    int layerCode = 0;   // 2 for Layer III, the only one taken
    int samplingRate = 0;
    int bitRate = 0; // bit/s
    bool stereo = false;
    DWORD frameLength = 0; // header included
};

class CFlvWriter {
public:
    CFlvWriter();
    virtual ~CFlvWriter();
    CFlvWriter(const CFlvWriter&) = delete;
    CFlvWriter& operator=(const CFlvWriter&) = delete;

    // Starts a file at `path` (created or truncated); false on an open writer
    // or a file that cannot be created.
    bool Open(LPCSTR path, bool hasSound, bool hasVideo);
    // Stores the cue point's tag until it is due; the caller keeps the cue
    // point.
    bool AddCuePoint(const CFlvCuePoint& cuePoint);
    // Takes the next run of MP3 data, cut anywhere. Bytes before a frame
    // header (an ID3 tag, garbage) are dropped. False when more than 3 bytes
    // hold no frame header, or for a frame at a rate FLV has no code for
    // (other than 11025, 22050 and 44100 Hz), which is dropped; the writer
    // goes on with the next call either way.
    bool AddAudioData(DWORD length, const BYTE* bytes);
    // Writes one frame. `changedRects` are in screen coordinates (row 0 at
    // the top) and are clipped to the picture; the block size counts only
    // for key frames, and the first frame is always one.
    bool AddVideoFrame(const BITMAPINFOHEADER* format, const BYTE* bits, std::vector<RECT> changedRects, DWORD timeMs,
                       bool keyFrame, int blockWidth, int blockHeight);
    // Writes everything that waits; false when no file is open or a write of
    // this file failed.
    bool Flush();
    // Flushes and closes the file; the sound frame being filled is lost.
    // False when a write or the close failed; closing twice is harmless.
    bool Close();

    // The first acceptable Layer III frame header among `count` bytes: its
    // offset, or -1 when there is none.
    static long FindMp3Frame(DWORD count, const BYTE* bytes, Mp3FrameHeader& header);

    // "onMetaData": the duration in milliseconds and the movie's size.
    bool m_bHasDuration = false;
    double m_dDuration = 0;
    bool m_bHasSize = false;
    int m_iWidth = 0;
    int m_iHeight = 0;

private:
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE && m_output; }
    void ResetSound();
    void AppendFrameBytes(const BYTE*& at, std::size_t& left);
    void FinishFrame();
    enum class Until { Due, End };
    void WriteWaitingChunks(Until until, DWORD timeMs = 0);
    void WriteOut();

    HANDLE m_file;
    // What is written but not yet in the file; written out as it grows.
    std::unique_ptr<std::ostringstream> m_output;
    bool m_bWriteFailed = false;

    // Sound framing.
    std::string m_carry;   // up to 3 bytes that may begin a frame header
    DWORD m_dwMissing = 0; // bytes of the current frame still to come
    DWORD m_dwFrameLength = 0;
    int m_iSamplingRate = 0;
    int m_iVersionCode = 0;
    bool m_bDroppingFrame = false; // the current frame is skipped, not kept
    std::ostringstream m_soundTag; // the tag being filled
    double m_dSoundTime = 0;       // start of the next frame, in ms

    std::map<DWORD, std::string> m_soundChunks;
    std::multimap<DWORD, std::string> m_cueChunks; // in the order added per time

    // Video.
    DWORD m_dwFrameCount = 0;
    int m_iImageWidth = 0;
    int m_iImageHeight = 0;
    int m_iBlockWidth = 0;
    int m_iBlockHeight = 0;
};
