// The recorded cursor track: one cursor record (see CursorRecord.h) per
// recorded frame, from a run of the file's cursor stream. Sample 0 always
// carries the cursor picture in force at that point.
#pragma once

#include "recorder/model/AviStream.h"
#include "recorder/model/CursorRecord.h"

#include <vector>

// The cursor stream type code of a recording.
inline constexpr DWORD kCursorStreamType = mmioFOURCC('q', 'v', 'v', 'd');

class CCursorStream : public CAviStream {
    ORMET_TYPE(CCursorStream)

    CCursorStream() = default;
    explicit CCursorStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CCursorStream() override;

    using CAviStream::Open;
    // count -1 runs to the end of the file; a longer count than the file
    // holds needs extendLast, which repeats the last record.
    virtual BOOL Open(const char* name, LONG begin, LONG count, BOOL extendLast);
    void Close() override;

    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_lSampleCount; }
    LONG GetLength() override { return m_lSampleCount; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_lSampleCount; }
    BYTE* GetFormat(LONG pos, LONG* size) override;
    LONG FindKeySample(LONG pos, BOOL backward) override { return stream_rules::ConstantFormatKey(pos, backward); }
    LONG GetPrevSample(LONG pos) override;
    LONG GetNextSample(LONG pos) override;
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override;
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override;
    BOOL CanGetMultipleSamples() override { return FALSE; }
    LONG GetMaxSampleSize() override { return kMaxCursorRecordSize; }
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG&) override { return this; }
    BOOL GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                             LONG* otherCount) override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    LONG GetSampleBegin() const { return m_lSampleBegin; }

private:
    // The file position of a sample; -1 for an invalid one.
    LONG FilePosition(LONG pos);
    // The record at a file position, checked; false when unreadable or damaged.
    bool ReadRecord(LONG filePos, std::vector<BYTE>& record, LONG* samples);

    LONG m_lSampleBegin { 0 };
    LONG m_lSampleCount { 0 };
    BOOL m_bExtendLastSample { FALSE };
    std::vector<BYTE> m_record;
};
