// Streams stacked on one time line: each layer is a stream placed at a begin
// position, later layers lie above earlier ones, and every position shows
// the sample of the topmost layer that has one there. Cuts apply to all
// layers at once. All layers have one rate.
#pragma once

#include "recorder/model/MediaStream.h"

#include <vector>

class CLayeredStream : public IMediaStream {
    ORMET_TYPE(CLayeredStream)

    struct Layer {
        // The layered position of the layer stream's position 0.
        LONG lBeginPos { 0 };
        IMediaStream* pStream { nullptr };
    };

    CLayeredStream() = default;
    explicit CLayeredStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CLayeredStream() override;

    BOOL IsValidSample(LONG pos) override;
    LONG GetLength() override;
    LONG GetStart() override;
    LONG GetEnd() override;
    LONG GetRate() override;
    BYTE* GetFormat(LONG pos, LONG* size) override;
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override;
    LONG FindKeySample(LONG pos, BOOL backward) override;
    LONG GetPrevSample(LONG pos) override;
    LONG GetNextSample(LONG pos) override;
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override;
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override;
    BOOL CanGetMultipleSamples() override { return m_bCanGetMultipleSamples; }
    LONG GetMaxSampleSize() override;
    LONG SampleToTime(LONG sample) override;
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, GetRate()); }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertByRates(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG& pos) override;
    BOOL IsSame(IMediaStream* other) override;
    std::set<CString> GetSourceFileNames() override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    virtual void Clear();
    // Places the stream at beginPos as layer number index (-1: on top).
    virtual BOOL AddLayer(IMediaStream* stream, LONG beginPos, int index);
    // index -1 is the top layer.
    virtual BOOL RemoveLayer(int index);
    // Cuts a run out of every layer; count -1 cuts to the end.
    virtual BOOL Delete(LONG pos, LONG count);
    virtual const Layer* GetTopLayerAt(LONG pos);
    // The positions at which the visible layer changes.
    virtual std::set<LONG> GetLayerBoundaries();
    // Moves every layer but the first that begins at or after pos by delta;
    // how many moved.
    virtual LONG ShiftLayersFrom(LONG pos, LONG delta);

    // The index of the first layer whose stream is stream or holds it; -1.
    int FindLayer(IMediaStream* stream);
    const std::vector<Layer>& GetLayers() const { return m_layers; }

private:
    int TopLayerIndexAt(LONG pos);
    static bool Covers(const Layer& layer, LONG pos);
    void ReleaseLayer(size_t index);

    BOOL m_bCanGetMultipleSamples { FALSE };
    LONG m_samplesPerSecond { 0 };
    std::vector<BYTE> m_readBuffer;
    std::vector<Layer> m_layers;
    unsigned m_sameWalkMark { 0 };
    unsigned m_namesWalkMark { 0 };
};
