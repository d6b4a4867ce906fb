/*
 * Implements what the streams share: reference counting, the test that turns a project object into
 * a stream, block copying and the per-thread counters behind CStreamWalk.
 */
#include "recorder/model/MediaStream.h"

#include <windows.h>

#include <cstring>

thread_local int CStreamWalk::s_depth = 0;
thread_local unsigned CStreamWalk::s_epoch = 0;

BOOL IMediaStream::GetSampleStatistics(LONG, LONG, LONG* keyBytes, LONG* otherBytes, LONG* keyCount, LONG* otherCount)
{
    stream_rules::ClearOutputs(keyBytes, otherBytes);
    stream_rules::ClearOutputs(keyCount, otherCount);
    return TRUE;
}

LONG IMediaStream::AddRef()
{
    return InterlockedIncrement(&m_lRefCount);
}

LONG IMediaStream::Release()
{
    // The new count is kept in a local because the member is gone after the delete. Releasing an
    // unreferenced stream gives -1, which deletes nothing.
    LONG count = InterlockedDecrement(&m_lRefCount);
    if (count == 0)
        delete this;
    return count;
}

LONG IMediaStream::GetRefCount()
{
    return m_lRefCount;
}

IMediaStream* AsMediaStream(CPersistentObject* object)
{
    return dynamic_cast<IMediaStream*>(object);
}

BYTE* stream_rules::CopyBlock(const void* data, LONG size)
{
    if (size <= 0)
        return nullptr;
    BYTE* block = new BYTE[size];
    std::memcpy(block, data, size);
    return block;
}
