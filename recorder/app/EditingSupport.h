// What the main window's editing commands share: a reference held for a
// scope, the clip of the video edit list under a frame, and the snapshots
// after frames were cut.
#pragma once

#include "recorder/model/EditStream.h"
#include "recorder/model/SolidBackgroundStream.h"

#include <set>
#include <utility>

namespace editing {

// One reference on a counted object for the scope.
template <typename T>
class Held {
public:
    explicit Held(T* object)
        : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ~Held()
    {
        if (m_object)
            m_object->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object;
};

// The clip of the edit list that holds the frame, with its first frame and
// length; false when no clip does.
inline bool ClipAt(CEditStream* video, LONG frame, IMediaStream*& stream, LONG& start, LONG& length)
{
    if (!video)
        return false;
    LONG at = 0;
    for (const CEditStream::Clip& clip : video->GetClips()) {
        const LONG size = clip.m_lEndPos - clip.m_lBeginPos;
        if (frame >= at && frame < at + size) {
            stream = clip.m_pStream;
            start = at;
            length = size;
            return true;
        }
        at += size;
    }
    return false;
}

// The still image (a solid background stream) under the frame, or null.
inline CSolidBackgroundStream* StillImageAt(CEditStream* video, LONG frame, LONG* start = nullptr)
{
    IMediaStream* stream = nullptr;
    LONG first = 0, length = 0;
    if (!ClipAt(video, frame, stream, first, length))
        return nullptr;
    auto* still = dynamic_cast<CSolidBackgroundStream*>(stream);
    if (still && start)
        *start = first;
    return still;
}

// Where the edit list holds the stream as a clip of its own; false when it
// does not.
inline bool FindClip(CEditStream* video, IMediaStream* stream, LONG& start, LONG& length)
{
    if (!video || !stream)
        return false;
    LONG at = 0;
    for (const CEditStream::Clip& clip : video->GetClips()) {
        const LONG size = clip.m_lEndPos - clip.m_lBeginPos;
        if (clip.m_pStream == stream) {
            start = at;
            length = size;
            return true;
        }
        at += size;
    }
    return false;
}

// The snapshots once the frames [first, first + count) are gone: those on
// them go, later ones move back by `count`.
inline void CutSnapshots(std::set<LONG>& snapshots, LONG first, LONG count)
{
    std::set<LONG> kept;
    for (LONG frame : snapshots)
        if (frame < first)
            kept.insert(frame);
        else if (frame >= first + count)
            kept.insert(frame - count);
    snapshots = std::move(kept);
}

} // namespace editing
