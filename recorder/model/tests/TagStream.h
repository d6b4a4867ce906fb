// A leaf stream held in memory whose samples say where they came from: each
// sample is the 32-bit tag source * 100000 + index in that source. Splits and
// copies keep the tags, so any edit can be checked sample by sample.
#pragma once

#include "recorder/model/MediaStream.h"

#include <cstdint>
#include <vector>

namespace testkit {

// Tag(3, 25) is 300025. Tags are unique only for indexes below 100000: index 100000 of source 1
// would equal index 0 of source 2.
inline std::uint32_t Tag(LONG source, LONG index)
{
    return std::uint32_t(source * 100000 + index);
}

// A window of m_count samples onto a numbered source, beginning at m_offset. No sample is stored;
// Read computes the tags from the window, so splitting and copying only need to adjust these
// numbers.
class CTagStream : public IMediaStream {
    ORMET_TYPE(CTagStream)

    CTagStream() = default;
    CTagStream(CPOM* pom, LONG source, LONG offset, LONG count, LONG rate = 10, BOOL multiple = TRUE)
        : m_source(source)
        , m_offset(offset)
        , m_count(count)
        , m_rate(rate)
        , m_multiple(multiple)
    {
        JoinProjectManager(*this, pom);
    }

    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_count; }
    LONG GetLength() override { return m_count; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_count; }
    LONG GetRate() override { return m_rate; }
    BYTE* GetFormat(LONG pos, LONG* size) override
    {
        if (size)
            *size = IsValidSample(pos) ? 4 : 0;
        // The format is the four bytes of the rate, so streams of equal rate have equal formats
        // whatever their source.
        return IsValidSample(pos) ? stream_rules::CopyBlock(&m_rate, 4) : nullptr;
    }
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override
    {
        if (size)
            *size = sizeof(AVISTREAMINFOA);
        // Each call allocates a new, zeroed structure for the caller; the rate is not entered in
        // it.
        return new AVISTREAMINFOA {};
    }
    LONG FindKeySample(LONG pos, BOOL backward) override { return stream_rules::ConstantFormatKey(pos, backward); }
    LONG GetPrevSample(LONG pos) override { return stream_rules::ConsecutivePrev(pos, m_count); }
    LONG GetNextSample(LONG pos) override { return stream_rules::ConsecutiveNext(pos, m_count); }
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        // A range that runs past the end is refused, not shortened: with ten samples, Read(8, 2)
        // works and Read(8, 3) returns null. The check precedes the cut to one sample, so it
        // applies to single-sample streams too.
        if (count <= 0 || !IsValidSample(first) || !IsValidSample(first + count - 1))
            return nullptr;
        if (!m_multiple)
            count = 1;
        // The buffer is reused, so a returned pointer holds good only until the next Read or the
        // end of the stream.
        m_buffer.clear();
        for (LONG i = 0; i < count; ++i)
            m_buffer.push_back(Tag(m_source, m_offset + first + i));
        if (samples)
            *samples = count;
        if (bytes)
            *bytes = count * 4;
        return reinterpret_cast<BYTE*>(m_buffer.data());
    }
    BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        // Reports one sample but returns no data, whatever positive count is asked for.
        if (samples && count > 0)
            *samples = 1;
        return nullptr;
    }
    BOOL CanGetMultipleSamples() override { return m_multiple; }
    LONG GetMaxSampleSize() override { return 4; }
    LONG SampleToTime(LONG n) override { return stream_rules::SampleToTimeByRate(n, m_rate); }
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, m_rate); }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertByRates(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG pos) override
    {
        if (!IsValidSample(pos))
            return nullptr;
        // The tail must be built before m_count is cut, as its length comes from the old count.
        // With offset 5 and count 10, a split at 4 gives a tail with offset 9 and count 6. A split
        // at 0 moves everything and leaves this stream empty.
        auto* tail = new CTagStream(GetPOM(), m_source, m_offset + pos, m_count - pos, m_rate, m_multiple);
        m_count = pos;
        return tail;
    }
    IMediaStream* CreateCopy() override
    {
        return new CTagStream(GetPOM(), m_source, m_offset, m_count, m_rate, m_multiple);
    }
    IMediaStream* GetSourceStream(LONG&) override { return this; }
    // Identity, not content: a copy with equal tags is not the same stream.
    BOOL IsSame(IMediaStream* other) override { return other == this; }
    std::set<CString> GetSourceFileNames() override
    {
        CString name;
        // The name depends on the source number alone, so all pieces of source 3 report tag3.avi.
        name.Format("tag%d.avi", static_cast<int>(m_source));
        return { name };
    }
    bool Save(CStorage* storage, bool) override
    {
        storage->Save("source", m_source);
        storage->Save("offset", m_offset);
        storage->Save("count", m_count);
        storage->Save("rate", m_rate);
        storage->Save("multiple", static_cast<LONG>(m_multiple));
        return true;
    }
    bool Load(CStorage* storage) override
    {
        LONG multiple = 0;
        // Loading stops at the first field that fails, by which time earlier members are already
        // replaced.
        bool ok = storage->Load("source", m_source) && storage->Load("offset", m_offset)
            && storage->Load("count", m_count) && storage->Load("rate", m_rate) && storage->Load("multiple", multiple);
        m_multiple = multiple ? TRUE : FALSE;
        return ok;
    }

    LONG Source() const { return m_source; }

private:
    LONG m_source { 0 };
    // Index in the source of this stream's sample 0.
    LONG m_offset { 0 };
    LONG m_count { 0 };
    LONG m_rate { 10 };
    BOOL m_multiple { TRUE };
    std::vector<std::uint32_t> m_buffer;
};

} // namespace testkit
