// The maps from system handles to the framework objects that wrap them, one
// set per thread, as the framework keeps them.
//
// An object attached to a handle (Attach) is its permanent wrapper until it
// is detached. FromHandle on a handle without one makes a temporary wrapper,
// which lives until the temporary maps are unlocked for the last time
// (AfxUnlockTempMaps, called when the thread is idle) or the thread ends; a
// temporary wrapper never destroys its handle.
#pragma once

#include <afx/object.h>

#include <unordered_map>

namespace lintavo::mfc {

class HandleMap {
public:
    // Hands a temporary wrapper back: it lets go of its handle and is deleted.
    typedef void (*Release)(CObject* wrapper);

    ~HandleMap();

    CObject* LookupPermanent(const void* handle) const;
    // A temporary wrapper of handle that is a T, or NULL.
    template <class T>
    T* LookupTemporary(const void* handle) const
    {
        auto [first, last] = m_temporary.equal_range(handle);
        for (auto it = first; it != last; ++it)
            if (auto* found = dynamic_cast<T*>(it->second.wrapper))
                return found;
        return nullptr;
    }
    void SetPermanent(const void* handle, CObject* wrapper);
    // Forgets handle's permanent wrapper when that is wrapper.
    void RemovePermanent(const void* handle, const CObject* wrapper);
    void AddTemporary(const void* handle, CObject* wrapper, Release release);
    void DeleteTemporaries();

    // The map of GDI objects and the map of device contexts of this thread.
    static HandleMap& GdiObjects();
    static HandleMap& DeviceContexts();

private:
    struct Temporary {
        CObject* wrapper;
        Release release;
    };
    std::unordered_map<const void*, CObject*> m_permanent;
    // A handle may have temporary wrappers of several types.
    std::unordered_multimap<const void*, Temporary> m_temporary;
};

// The wrapper of type T for handle in map: its permanent one when that is a
// T, else a temporary T made by make(handle).
template <class T, class H, class Make>
T* FromHandle(HandleMap& map, H handle, Make make, HandleMap::Release release)
{
    if (!handle)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(map.LookupPermanent(handle)))
        return found;
    if (auto* found = map.LookupTemporary<T>(handle))
        return found;
    T* wrapper = make(handle);
    map.AddTemporary(handle, wrapper, release);
    return wrapper;
}

} // namespace lintavo::mfc

// Temporary wrappers survive while the maps are locked; the last unlock
// deletes them when deleteTemps is set.
void AfxLockTempMaps();
BOOL AfxUnlockTempMaps(BOOL deleteTemps = TRUE);
