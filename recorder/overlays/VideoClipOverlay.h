// The video clip overlay: a video file played inside a rectangle over the
// project's frames (picture in picture), with its sound, an optional centred
// text, and in SWF movies a black mask around the rectangle in which the
// movie shows the clip. The clip is read through a video stream and a sound
// stream of the overlay's own project manager, on which the overlay holds
// one reference each; clones share them.
#pragma once

#include "recorder/overlays/PlacedOverlay.h"

class CAudioStream;
class CVideoStream;

class CVideoClipOverlay : public CPlacedOverlay {
    ORMET_TYPE(CVideoClipOverlay)

    CVideoClipOverlay();
    explicit CVideoClipOverlay(CPOM* pom);
    ~CVideoClipOverlay() override;

    // Frame o of the overlay's span shows clip frame o (plus the sync offset
    // when the clip has sound); past the clip's end its last frame stays.
    // FALSE when there is nothing to draw or the frame cannot be read.
    BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) override;

    BOOL HasAudioStream() override { return m_pAudioStream != nullptr; }
    IMediaStream* GetAudioStream() override;
    // A copy of the sound that plays with frame frameOffset, in a new[]
    // block the caller frees; null with both outputs 0 without both streams.
    BYTE* GetFrameAudio(LONG frameOffset, LONG* bytes, LONG* samples) override;

    BOOL IsAnimatedAt(LONG) override { return TRUE; }
    std::list<RECT> GetChangedRects(LONG) override { return { GetRect() }; }
    BOOL IsVideoClip() override { return TRUE; }

    std::set<CString> GetSourceFileNames() override;
    IOverlay* Clone() override;
    // The black bands around the clip rectangle, as one DefineShape3.
    int WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG step) override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    // Opens the clip: frameCount frames (-1: all) at forcedRate frames a
    // second (-1: the file's own), the longer of picture and sound cut to
    // the shorter. keepStreams keeps the stream objects (only their files
    // are closed); otherwise the overlay is reset first. An empty path
    // gives an overlay without clip.
    virtual BOOL LoadClip(const char* path, LONG frameCount, LONG forcedRate, BOOL keepStreams);
    virtual void Reset();
    // Opens the same file again with that many frames; place and text stay.
    virtual void SetVideoFrameCount(LONG count);
    virtual LONG GetVideoFrameCount() { return m_lVideoFrameCount; }
    virtual void SetAVSyncOffsetFrames(LONG frames) { m_lAVSyncOffsetFrames = frames; }
    virtual LONG GetAVSyncOffsetFrames() { return m_lAVSyncOffsetFrames; }

    CVideoStream* GetVideoStream() const { return m_pVideoStream; }
    RECT GetImageRect() const { return m_imageRect; }

private:
    void ReleaseStreams();

    LONG m_lForcedVideoSamplesPerSecond { -1 };
    RECT m_imageRect {};
    CVideoStream* m_pVideoStream { nullptr };
    CAudioStream* m_pAudioStream { nullptr };
    LONG m_lVideoFrameCount { 0 };
    LONG m_lAVSyncOffsetFrames { 0 };
};
