// A project's picture for the movie writers' benchmarks: `frames` bottom-up
// 24-bit frames of `width` x `height` at `rate` frames a second, each drawn
// on demand by `fill` (bits, frame index) into the one buffer it hands out.
#pragma once

#include "recorder/model/MediaStream.h"

#include <cstring>
#include <vector>

namespace bench {

// Serves a video stream with no file behind it: the constructor lays out one block, a 40-byte
// bitmap header followed by one frame's rows, and a read has the fill function draw the wanted
// frame into that block and returns it. Position, key frame and time queries are answered from the
// frame count and rate, mostly through stream_rules. Since reads share the block, a picture must
// be used before the next read overwrites it.
class CSyntheticVideo : public IMediaStream {
    ORMET_TYPE(CSyntheticVideo)

public:
    using Fill = void (*)(BYTE* bits, int frame);

    CSyntheticVideo(int width, int height, int frames, int rate, Fill fill)
        : m_frames(frames)
        , m_rate(rate)
        , m_fill(fill)
    {
        // DIB rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, and (15 + 3)
        // / 4 * 4 gives 16.
        const int stride = (width * 3 + 3) / 4 * 4;
        BITMAPINFOHEADER h { 40, width, height, 1, 24, BI_RGB, DWORD(stride * height), 0, 0, 0, 0 };
        m_frame.resize(40 + std::size_t(stride) * height);
        std::memcpy(m_frame.data(), &h, 40);
    }
    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_frames; }
    LONG GetLength() override { return m_frames; }
    LONG GetStart() override { return 0; }
    // The end is exclusive: with 30 frames it is 30, while the last valid sample is 29.
    LONG GetEnd() override { return m_frames; }
    LONG GetRate() override { return m_rate; }
    // Unlike in GetStreamInfo, size must not be null here.
    BYTE* GetFormat(LONG pos, LONG* size) override
    {
        *size = IsValidSample(pos) ? 40 : 0;
        return IsValidSample(pos) ? stream_rules::CopyBlock(m_frame.data(), 40) : nullptr;
    }
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override
    {
        if (size)
            *size = sizeof(AVISTREAMINFOA);
        // A new object at each call that nothing here keeps, so the caller has to delete it.
        auto* info = new AVISTREAMINFOA {};
        info->fccType = streamtypeVIDEO;
        info->dwScale = 1;
        info->dwRate = DWORD(m_rate);
        info->dwLength = DWORD(m_frames);
        return info;
    }
    LONG FindKeySample(LONG pos, BOOL backward) override { return stream_rules::ConstantFormatKey(pos, backward); }
    LONG GetPrevSample(LONG pos) override { return stream_rules::ConsecutivePrev(pos, m_frames); }
    LONG GetNextSample(LONG pos) override { return stream_rules::ConsecutiveNext(pos, m_frames); }
    // Gives one frame however many are asked for. The pointer stays owned by this object, and the
    // byte count includes the header.
    BYTE* Read(LONG first, LONG, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        if (!IsValidSample(first))
            return nullptr;
        // Only the rows go to the fill function; pixels it leaves alone keep what the previous
        // read drew.
        m_fill(m_frame.data() + 40, first);
        if (samples)
            *samples = 1;
        if (bytes)
            *bytes = LONG(m_frame.size());
        return m_frame.data();
    }
    BYTE* ReadData(LONG, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        return nullptr;
    }
    BOOL CanGetMultipleSamples() override { return FALSE; }
    LONG GetMaxSampleSize() override { return LONG(m_frame.size()); }
    LONG SampleToTime(LONG n) override { return stream_rules::SampleToTimeByRate(n, m_rate); }
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, m_rate); }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertByRates(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG) override { return nullptr; }
    IMediaStream* CreateCopy() override { return nullptr; }
    IMediaStream* GetSourceStream(LONG&) override { return this; }
    BOOL IsSame(IMediaStream* other) override { return other == this; }
    std::set<CString> GetSourceFileNames() override { return {}; }
    bool Save(CStorage*, bool) override { return false; }
    bool Load(CStorage*) override { return false; }

private:
    int m_frames;
    int m_rate;
    Fill m_fill;
    std::vector<BYTE> m_frame;
};

} // namespace bench
