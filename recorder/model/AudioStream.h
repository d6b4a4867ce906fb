// The sound of an AVI file as PCM: whatever the file holds is converted
// through the Audio Compression Manager into the PCM format it suggests, and
// positions count PCM sample frames of that output. Whole blocks of the
// file's format are converted into a cache, so that consecutive reads
// (playback, peaks, movie writing) decode every block once. A stream may be
// declared longer than its file's sound: the samples past the end are silent.
#pragma once

#include "recorder/model/AviStream.h"

#include <msacm.h>

#include <vector>

class CAudioStream : public CAviStream {
    ORMET_TYPE(CAudioStream)

    CAudioStream() = default;
    explicit CAudioStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CAudioStream() override;

    using CAviStream::Open;
    // begin counts output samples from the file's first block; count -1
    // runs to the end of the file's sound.
    virtual BOOL Open(const char* name, LONG begin, LONG count, BOOL extendLast);
    void Close() override;

    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_lSampleCount; }
    LONG GetLength() override { return m_lSampleCount; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_lSampleCount; }
    LONG GetRate() override { return m_lSamplesPerSecond; }
    BYTE* GetFormat(LONG pos, LONG* size) override;
    LONG FindKeySample(LONG pos, BOOL backward) override { return stream_rules::ConstantFormatKey(pos, backward); }
    LONG GetPrevSample(LONG pos) override { return stream_rules::ConsecutivePrev(pos, GetEnd()); }
    LONG GetNextSample(LONG pos) override { return stream_rules::ConsecutiveNext(pos, GetEnd()); }
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override;
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override;
    BOOL CanGetMultipleSamples() override { return TRUE; }
    LONG GetMaxSampleSize() override { return m_lOutputBlockAlign; }
    LONG SampleToTime(LONG sample) override { return stream_rules::SampleToTimeByRate(sample, m_lSamplesPerSecond); }
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, m_lSamplesPerSecond); }
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG&) override { return this; }

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    const WAVEFORMATEX& GetOutputFormat() const { return m_outputFormat; }
    LONG GetSamplesPerBlock() const { return m_lSamplesPerBlock; }
    // File blocks converted since the stream was opened (each read converts
    // only the blocks its cache lacks).
    LONG GetConvertedBlockCount() const { return m_lConvertedBlocks; }

private:
    LONG FileBlockOf(LONG pos) const { return (m_lSampleBegin + pos) / m_lSamplesPerBlock; }
    void DropCache();
    BYTE SilenceByte() const { return m_outputFormat.wBitsPerSample == 8 ? 0x80 : 0; }

    LONG m_lSampleBegin { 0 };
    LONG m_lSampleCount { 0 };
    BOOL m_bExtendLastSample { FALSE };
    LONG m_lSamplesPerSecond { 0 };
    HACMSTREAM m_hAcmStream { nullptr };
    WAVEFORMATEX m_outputFormat {};
    LONG m_lTotalSamples { 0 };
    LONG m_lOutputBlockAlign { 0 };
    LONG m_lSourceBlockAlign { 0 };
    LONG m_lSamplesPerBlock { 0 };
    std::vector<BYTE> m_cache;
    LONG m_lCacheFirstSample { 0 };
    LONG m_lCacheSamples { 0 };
    LONG m_lCacheFirstBlock { 0 };
    LONG m_lCacheEndBlock { 0 };
    LONG m_lConvertedBlocks { 0 };
};
