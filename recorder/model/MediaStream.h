// The interface of every time-based medium of a project: a numbered run of
// samples at a fixed rate. Streams nest (the clips of an edit stream and the
// layers of a layered stream are streams), are reference counted, and are
// project objects stored by class name.
//
// Buffers: GetFormat hands out a new[] block and GetStreamInfo a new block,
// both freed by the caller. What Read and ReadData return belongs to the
// stream and stays valid until the next Read or ReadData on it, or until it
// is closed, cleared or destroyed.
//
// Results: -1 is "no such position"; null or 0 is failure. A new stream has
// a reference count of 0: whoever keeps it takes the first reference, and the
// last Release deletes it.
#pragma once

#include "recorder/model/PersistentObjectNoAutoDelete.h"

#include <vfw.h>

#include <set>
#include <vector>

class IMediaStream : public CPersistentObjectNoAutoDelete {
public:
    IMediaStream() = default;
    IMediaStream(const IMediaStream&) = delete;
    IMediaStream& operator=(const IMediaStream&) = delete;

    virtual BOOL IsValidSample(LONG pos) = 0;
    virtual LONG GetLength() = 0;
    virtual LONG GetStart() = 0;
    virtual LONG GetEnd() = 0;
    virtual LONG GetRate() = 0;
    // The format block that holds for the sample; null and size 0 for an
    // invalid position.
    virtual BYTE* GetFormat(LONG pos, LONG* size) = 0;
    // A copy of the 140-byte stream information.
    virtual AVISTREAMINFOA* GetStreamInfo(LONG* size) = 0;
    // The nearest sample at which a sample format begins, at or before
    // (backward) or at or after the position.
    virtual LONG FindKeySample(LONG pos, BOOL backward) = 0;
    virtual LONG GetPrevSample(LONG pos) = 0;
    virtual LONG GetNextSample(LONG pos) = 0;
    // Data of the samples from first; samples and bytes (either may be null)
    // say what was delivered, which may be fewer samples than asked.
    virtual BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) = 0;
    // count blank samples in the stream's format; null with 1 sample for
    // streams without a blank form.
    virtual BYTE* ReadData(LONG count, LONG* samples, LONG* bytes) = 0;
    virtual BOOL CanGetMultipleSamples() = 0;
    virtual LONG GetMaxSampleSize() = 0;
    virtual LONG SampleToTime(LONG sample) = 0;
    virtual LONG TimeToSample(LONG milliseconds) = 0;
    virtual LONG ConvertSampleFrom(IMediaStream* other, LONG pos) = 0;
    // Splits at pos: the new stream (same class and manager) holds the
    // samples from pos on, this one keeps those before it.
    virtual IMediaStream* CreateCopyFrom(LONG pos) = 0;
    virtual IMediaStream* CreateCopy() = 0;
    // The stream that really holds the sample; pos becomes its numbering.
    virtual IMediaStream* GetSourceStream(LONG& pos) = 0;
    virtual BOOL IsSame(IMediaStream* other) = 0;
    virtual std::set<CString> GetSourceFileNames() = 0;
    virtual BOOL GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                                     LONG* otherCount);
    virtual LONG AddRef();
    virtual LONG Release();
    virtual LONG GetRefCount();

protected:
    volatile LONG m_lRefCount { 0 };
};

// The stream behind an object reference, or null when the object is none.
IMediaStream* AsMediaStream(CPersistentObject* object);

// Streams whose references a reloading stream gives back only once it has
// taken its new ones: a stream made by the factory during a load is held by
// nobody else yet, and releasing it first would delete what the reload is
// about to reference again.
class CDeferredRelease {
public:
    CDeferredRelease() = default;
    CDeferredRelease(const CDeferredRelease&) = delete;
    CDeferredRelease& operator=(const CDeferredRelease&) = delete;
    ~CDeferredRelease()
    {
        for (IMediaStream* stream : m_streams)
            stream->Release();
    }
    void Add(IMediaStream* stream)
    {
        if (stream)
            m_streams.push_back(stream);
    }

private:
    std::vector<IMediaStream*> m_streams;
};

// One walk through nested streams (IsSame, GetSourceFileNames): each stream
// is visited once however often the project shares it, so that streams
// shared along a deep chain cannot make the walk take exponential time, and
// a walk that comes back to a stream ends there. Streams that hold others
// keep one mark per kind of walk.
class CStreamWalk {
public:
    CStreamWalk()
    {
        if (s_depth++ == 0)
            ++s_epoch;
    }
    ~CStreamWalk() { --s_depth; }
    CStreamWalk(const CStreamWalk&) = delete;
    CStreamWalk& operator=(const CStreamWalk&) = delete;
    // True the first time the stream owning mark is met in this walk.
    bool FirstVisit(unsigned& mark) const
    {
        if (mark == s_epoch)
            return false;
        mark = s_epoch;
        return true;
    }

private:
    static thread_local int s_depth;
    static thread_local unsigned s_epoch;
};

namespace stream_rules {

// Sets both outputs (where given) to 0.
inline void ClearOutputs(LONG* a, LONG* b)
{
    if (a)
        *a = 0;
    if (b)
        *b = 0;
}

inline LONG SampleToTimeByRate(LONG sample, LONG rate)
{
    return MulDiv(sample, 1000, rate);
}
inline LONG TimeToSampleByRate(LONG milliseconds, LONG rate)
{
    return MulDiv(milliseconds, rate, 1000);
}
inline LONG ConvertByRates(IMediaStream* self, IMediaStream* other, LONG pos)
{
    return other ? MulDiv(pos, self->GetRate(), other->GetRate()) : -1;
}
inline LONG ConvertThroughTime(IMediaStream* self, IMediaStream* other, LONG pos)
{
    return other ? self->TimeToSample(other->SampleToTime(pos)) : -1;
}
// A stream whose format never changes.
inline LONG ConstantFormatKey(LONG pos, BOOL backward)
{
    return ((pos <= 0 && !backward) || (pos >= 0 && backward)) ? 0 : -1;
}
// A stream in which every sample holds data.
inline LONG ConsecutivePrev(LONG pos, LONG end)
{
    if (pos <= 0)
        return -1;
    return pos < end ? pos - 1 : end - 1;
}
inline LONG ConsecutiveNext(LONG pos, LONG end)
{
    if (pos < 0)
        return 0;
    return pos >= end - 1 ? -1 : pos + 1;
}
// a + b held to the 32-bit range: positions that come from a project file
// may lie anywhere in it.
inline LONG SaturatingAdd(LONG a, LONG b)
{
    long long sum = static_cast<long long>(a) + b;
    return static_cast<LONG>(sum > 0x7FFFFFFF ? 0x7FFFFFFF : sum < -0x7FFFFFFFLL - 1 ? -0x7FFFFFFFLL - 1 : sum);
}
// Whether first + count stays within 32-bit positions.
inline bool RunFits(LONG first, LONG count)
{
    return static_cast<long long>(first) + count <= 0x7FFFFFFF;
}
// A new[] copy of size bytes.
BYTE* CopyBlock(const void* data, LONG size);

} // namespace stream_rules
