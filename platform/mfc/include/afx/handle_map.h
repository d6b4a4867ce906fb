// The maps from system handles to the framework objects that wrap them.
//
// An object attached to a handle (Attach) is its permanent wrapper until it
// is detached; the permanent maps are shared by all threads, so an object
// may be detached or destroyed on any thread. FromHandle on a handle without
// one makes a temporary wrapper for the calling thread, which lives until the
// thread's temporary maps are unlocked for the last time (AfxUnlockTempMaps,
// called when the thread is idle) or the thread ends; a temporary wrapper
// never destroys its handle.
#pragma once

#include <afx/object.h>

namespace lintavo::mfc {

class HandleMap {
public:
    enum Kind { GdiObjects, DeviceContexts, Windows, Menus, KindCount };
    // Hands a temporary wrapper back: it lets go of its handle and is deleted.
    typedef void (*Release)(CObject* wrapper);
    typedef bool (*Matches)(CObject* wrapper);

    static CObject* LookupPermanent(Kind kind, const void* handle);
    static void SetPermanent(Kind kind, const void* handle, CObject* wrapper);
    // Forgets handle's permanent wrapper when that is wrapper.
    static void RemovePermanent(Kind kind, const void* handle, const CObject* wrapper);

    // A temporary wrapper of this thread for handle that matches, or NULL.
    static CObject* FindTemporary(Kind kind, const void* handle, Matches matches);
    static void AddTemporary(Kind kind, const void* handle, CObject* wrapper, Release release);
    static void DeleteTemporaries(Kind kind);
};

// The wrapper of type T for handle: its permanent one when that is a T, else
// a temporary T of this thread, made by make(handle) when there is none.
template <class T, class H, class Make>
T* FromHandle(HandleMap::Kind kind, H handle, Make make, HandleMap::Release release)
{
    if (!handle)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(HandleMap::LookupPermanent(kind, handle)))
        return found;
    auto is_t = [](CObject* wrapper) { return dynamic_cast<T*>(wrapper) != nullptr; };
    if (CObject* found = HandleMap::FindTemporary(kind, handle, is_t))
        return static_cast<T*>(found);
    T* wrapper = make(handle);
    HandleMap::AddTemporary(kind, handle, wrapper, release);
    return wrapper;
}

} // namespace lintavo::mfc

// Temporary wrappers survive while the maps are locked; the last unlock
// deletes them when deleteTemps is set.
void AfxLockTempMaps();
BOOL AfxUnlockTempMaps(BOOL deleteTemps = TRUE);
