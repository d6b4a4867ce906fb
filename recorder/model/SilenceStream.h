// Generated streams that fill gaps in edit lists: CSilenceStream gives silent
// PCM of a format and length (kind 1) or stands in for a stretch of cursor
// track without records (kind 2); CStillStream repeats one sample of another
// stream (freeze frames, video held under narration).
#pragma once

#include "recorder/model/MediaStream.h"

#include <vector>

class CSilenceStream : public IMediaStream {
    ORMET_TYPE(CSilenceStream)

    enum FormatType : LONG {
        kEmpty = 0,
        kSound = 1,
        kCursor = 2,
    };

    CSilenceStream() = default;
    explicit CSilenceStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CSilenceStream() override;

    // Silent sound of count samples in a PCM format. formatSize, when not
    // -1, is the size of the block behind format, which must hold the
    // 18-byte header and the cbSize bytes it declares.
    virtual BOOL InitSound(LONG count, const WAVEFORMATEX* format, const AVISTREAMINFOA& info, LONG formatSize = -1);
    // An empty cursor track whose format block is the 32-bit formatWord.
    virtual BOOL InitCursor(LONG count, DWORD formatWord, const AVISTREAMINFOA& info);
    virtual void Clear();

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
    BOOL CanGetMultipleSamples() override { return m_formatType == kSound; }
    LONG GetMaxSampleSize() override { return m_lBytesPerSample; }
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
    std::set<CString> GetSourceFileNames() override { return {}; }

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    LONG GetFormatType() const { return m_formatType; }

private:
    // A new stream set up like this one with count samples; null for kind 0.
    CSilenceStream* MakeSibling(LONG count);
    bool TakeInfo(const AVISTREAMINFOA& info);

    LONG m_lSampleCount { 0 };
    AVISTREAMINFOA m_streamInfo {};
    std::vector<BYTE> m_outputFormat;
    LONG m_formatType { kEmpty };
    LONG m_lBytesPerSample { 0 };
    LONG m_lRate { 0 };
    std::vector<BYTE> m_buffer;
};

class CStillStream : public IMediaStream {
    ORMET_TYPE(CStillStream)

    CStillStream() = default;
    explicit CStillStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CStillStream() override;

    // Repeats sample sourceSample of source (-1: its blank sample) count
    // times. The stream keeps a copy of the stream that really holds it.
    virtual BOOL Init(IMediaStream* source, LONG sourceSample, LONG count);
    virtual void Clear();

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
    BOOL CanGetMultipleSamples() override { return m_pSourceStream ? m_pSourceStream->CanGetMultipleSamples() : FALSE; }
    LONG GetMaxSampleSize() override { return m_pSourceStream ? m_pSourceStream->GetMaxSampleSize() : 0; }
    LONG SampleToTime(LONG sample) override { return m_pSourceStream ? m_pSourceStream->SampleToTime(sample) : -1; }
    LONG TimeToSample(LONG ms) override { return m_pSourceStream ? m_pSourceStream->TimeToSample(ms) : -1; }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertThroughTime(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG& pos) override;
    BOOL IsSame(IMediaStream* other) override;
    std::set<CString> GetSourceFileNames() override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    IMediaStream* GetHeldStream() const { return m_pSourceStream; }
    LONG GetSourceSample() const { return m_lSourceSample; }

private:
    IMediaStream* m_pSourceStream { nullptr };
    LONG m_lSourceSample { 0 };
    LONG m_lSampleCount { 0 };
    LONG m_lRate { 0 };
    std::vector<BYTE> m_buffer;
};
