// A generated video stream of one solid colour, which the editor places into
// the video edit list. It can carry overlays of its own, which belong to it
// rather than to the project's overlay track: it holds one reference on each,
// clones them when it is split or copied, lists their files and stores them
// with itself. Every frame is the same picture, rendered once into a DIB of
// the format the stream was set up with.
#pragma once

#include "recorder/model/MediaStream.h"

#include <vector>

class CSolidBackgroundStream;

// What a solid background stream asks of the overlays it owns. The overlay
// interface (recorder/overlays) derives from it, so that this stream, which
// sits below the overlays, can hold them.
class IOwnableOverlay : public CPersistentObjectNoAutoDelete {
public:
    virtual LONG AddRef() = 0;
    virtual LONG Release() = 0;
    virtual LONG GetRefCount() = 0;
    // A new overlay of the same class and manager, with the same settings.
    virtual IOwnableOverlay* Clone() = 0;
    virtual void SetOwningSolidBackgroundStream(CSolidBackgroundStream* stream) = 0;
    virtual CSolidBackgroundStream* GetOwningSolidBackgroundStream() = 0;
    virtual std::set<CString> GetSourceFileNames() = 0;
};

class CSolidBackgroundStream : public IMediaStream {
    ORMET_TYPE(CSolidBackgroundStream)

    CSolidBackgroundStream() = default;
    explicit CSolidBackgroundStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CSolidBackgroundStream() override;

    // count frames of the format (a BITMAPINFOHEADER and, for 8 bits per
    // pixel or fewer, its colour table) and stream information.
    virtual BOOL Init(LONG count, const BITMAPINFO* bitmapInfo, const AVISTREAMINFOA& info);
    virtual void Clear();
    // Stores the colour and renders the frame again.
    virtual void SetColor(COLORREF color);
    virtual COLORREF GetColor() { return m_backgroundClr; }
    virtual void SetLength(LONG count) { m_lSampleCount = count < 0 ? 0 : count; }
    virtual void AddOwnedOverlay(IOwnableOverlay* overlay);
    virtual BOOL RemoveOwnedOverlay(IOwnableOverlay* overlay);
    virtual void RemoveAllOwnedOverlays();
    virtual IOwnableOverlay* GetOwnedOverlay(LONG index);
    virtual LONG GetOwnedOverlayCount() { return static_cast<LONG>(m_ownedOverlays.size()); }

    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_lSampleCount; }
    LONG GetLength() override { return m_lSampleCount; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_lSampleCount; }
    LONG GetRate() override { return m_lRate; }
    BYTE* GetFormat(LONG pos, LONG* size) override;
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override;
    LONG FindKeySample(LONG pos, BOOL backward) override { return stream_rules::ConstantFormatKey(pos, backward); }
    LONG GetPrevSample(LONG pos) override { return stream_rules::ConsecutivePrev(pos, GetEnd()); }
    LONG GetNextSample(LONG pos) override { return stream_rules::ConsecutiveNext(pos, GetEnd()); }
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override;
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override;
    BOOL CanGetMultipleSamples() override { return FALSE; }
    LONG GetMaxSampleSize() override { return m_lFrameSize; }
    LONG SampleToTime(LONG sample) override { return stream_rules::SampleToTimeByRate(sample, m_lRate); }
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, m_lRate); }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertThroughTime(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG&) override { return this; }
    BOOL IsSame(IMediaStream* other) override { return other == this; }
    std::set<CString> GetSourceFileNames() override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    // Fills the frame with the colour and copies the pixels into the frame
    // that Read hands out; nothing without a device context.
    void RenderFrame();

private:
    // A new stream of count frames set up like this one, owning clones of
    // this stream's overlays; null when it cannot be set up.
    CSolidBackgroundStream* MakeSibling(LONG count);

    std::vector<BYTE> m_pOutputFormatBmi;
    HDC m_hDC { nullptr };
    HBITMAP m_hBitmap { nullptr };
    HGDIOBJ m_hOldBitmap { nullptr };
    BYTE* m_pBits { nullptr };
    std::vector<BYTE> m_pFrame;
    LONG m_lFrameSize { 0 };
    AVISTREAMINFOA m_streamInfo {};
    LONG m_lRate { 0 };
    LONG m_lSampleCount { 0 };
    COLORREF m_backgroundClr { 0 };
    std::vector<IOwnableOverlay*> m_ownedOverlays;
};
