// Decoded frames of the video stream of an AVI file, optionally shown at
// another frame rate ("conversion": positions then count frames at the
// converted rate, each mapped to the file frame showing at that time).
//
// Frame decoders are scarce: every video stream holding one is in one
// process-wide list, oldest first. When a decoder cannot be opened the
// oldest holder gives its decoder up (and reopens one on its next read);
// CloseAllFrameGetters closes them all before a recording or an export.
// The list and the decoders are used on the main thread only.
#pragma once

#include "recorder/model/AviStream.h"

#include <vector>

// Frame sizes a video stream accepts from a file.
inline constexpr LONG kMaxFrameDimension = 16384;

class CVideoStream : public CAviStream {
    ORMET_TYPE(CVideoStream)

    CVideoStream() = default;
    explicit CVideoStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    ~CVideoStream() override;

    using CAviStream::Open;
    // convertToRate -1 opens without conversion; convCount -1 runs to the
    // end of the file. convBegin counts converted frames from the file's start.
    virtual BOOL Open(const char* name, LONG convBegin, LONG convCount, BOOL extendLast, LONG convertToRate);
    void Close() override;

    BOOL CloseFrameGetter();
    static void CloseAllFrameGetters();
    // The streams holding a decoder, oldest first.
    static std::vector<CVideoStream*> GetFrameGetterHolders();
    bool HasFrameGetter() const { return m_pGetFrame != nullptr; }

    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_lConvSampleCount; }
    LONG GetLength() override { return m_lConvSampleCount; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_lConvSampleCount; }
    LONG GetRate() override;
    BYTE* GetFormat(LONG pos, LONG* size) override;
    LONG FindKeySample(LONG pos, BOOL backward) override;
    LONG GetPrevSample(LONG pos) override;
    LONG GetNextSample(LONG pos) override;
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override;
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override;
    BOOL CanGetMultipleSamples() override { return FALSE; }
    LONG GetMaxSampleSize() override;
    LONG SampleToTime(LONG sample) override;
    LONG TimeToSample(LONG milliseconds) override;
    IMediaStream* CreateCopyFrom(LONG pos) override;
    IMediaStream* CreateCopy() override;
    IMediaStream* GetSourceStream(LONG&) override { return this; }
    BOOL GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                             LONG* otherCount) override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    const BITMAPINFOHEADER& GetFrameHeader() const { return m_frameHeader; }
    // The file frame that stream frame pos shows.
    LONG FileFrameOf(LONG pos);

private:
    bool Converting() const { return m_lConvertToSamplesPerSecond != -1; }
    // File frames per stream frame.
    double Ratio() const;
    // The file frame (absolute, unlimited) showing at converted frame n.
    LONG ToFileAbsolute(LONG n) const;
    // Stream position -> file offset from m_lSampleBegin, limited to the run.
    LONG ToFile(LONG pos) const;
    // File offset from m_lSampleBegin -> the first stream position showing it.
    LONG FromFile(LONG offset) const;
    bool OpenFrameGetter();
    void LeaveHolderList();
    LONG LastFileFrame() { return CAviStream::GetEnd() - 1; }
    // Colours in the frames' table: biClrUsed, or 2^bits when 0.
    static DWORD ColourCount(const BITMAPINFOHEADER& header);

    LONG m_lSampleBegin { 0 };
    LONG m_lSampleCount { 0 };
    BOOL m_bExtendLastSample { FALSE };
    LONG m_lConvertToSamplesPerSecond { -1 };
    LONG m_lConvSampleBegin { 0 };
    LONG m_lConvSampleCount { 0 };
    PGETFRAME m_pGetFrame { nullptr };
    BITMAPINFOHEADER m_frameHeader {};
    // Frames of 8 bits or fewer are repacked here with the stream's colours.
    std::vector<BYTE> m_frame;
};

// Bytes of one row of a DIB, padded to 4.
inline LONG DibRowSize(LONG width, WORD bits)
{
    return static_cast<LONG>(((static_cast<long long>(bits) * width + 31) / 32) * 4);
}
// Whether a frame header is one the streams accept: plain RGB, at most
// kMaxFrameDimension in each direction, 1, 4, 8, 16, 24 or 32 bits.
bool IsSaneFrameHeader(const BITMAPINFOHEADER& header);
