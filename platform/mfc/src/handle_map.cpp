// The maps from handles to their framework wrappers.
#include <afx.h>
#include <afx/handle_map.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace lintavo::mfc {
namespace {

// Keeps two sets of maps from handles to wrappers, with one map for each kind. The permanent set
// is shared by the whole process behind one mutex; the temporary set belongs to a single thread
// and needs no lock. Permanent entries are plain pointers, set and removed here but not freed. A
// temporary entry carries the function that disposes of its wrapper, which runs when its kind is
// cleared, when AfxUnlockTempMaps clears the maps, or when the thread ends.
struct PermanentMaps {
    std::mutex lock;
    std::unordered_map<const void*, CObject*> maps[HandleMap::KindCount];
};

// Never destroyed, so that wrappers destroyed late in the program's exit can
// still detach themselves.
PermanentMaps& permanent()
{
    static PermanentMaps* maps = new PermanentMaps;
    return *maps;
}

struct Temporary {
    CObject* wrapper;
    HandleMap::Release release;
};

struct TemporaryMaps {
    // A handle may have temporary wrappers of several types.
    std::unordered_multimap<const void*, Temporary> maps[HandleMap::KindCount];
    // Nesting depth of AfxLockTempMaps on this thread; other threads count their own.
    int locks = 0;

    void release(HandleMap::Kind kind)
    {
        // Releasing a wrapper may reach the maps again; work on a copy.
        auto taken = std::move(maps[kind]);
        // A moved-from map has no guaranteed contents, so it is emptied explicitly. Wrappers added
        // while the loop below runs land in this map and outlive the loop.
        maps[kind].clear();
        for (auto& [handle, temporary] : taken)
            temporary.release(temporary.wrapper);
    }
    ~TemporaryMaps()
    {
        for (int kind = 0; kind < HandleMap::KindCount; ++kind)
            release(static_cast<HandleMap::Kind>(kind));
    }
};

TemporaryMaps& temporaries()
{
    thread_local TemporaryMaps maps;
    return maps;
}

} // namespace

CObject* HandleMap::LookupPermanent(Kind kind, const void* handle)
{
    PermanentMaps& all = permanent();
    std::lock_guard guard(all.lock);
    auto it = all.maps[kind].find(handle);
    return it == all.maps[kind].end() ? nullptr : it->second;
}

void HandleMap::SetPermanent(Kind kind, const void* handle, CObject* wrapper)
{
    PermanentMaps& all = permanent();
    std::lock_guard guard(all.lock);
    all.maps[kind][handle] = wrapper;
}

void HandleMap::RemovePermanent(Kind kind, const void* handle, const CObject* wrapper)
{
    PermanentMaps& all = permanent();
    std::lock_guard guard(all.lock);
    auto it = all.maps[kind].find(handle);
    // A handle value may have been given to a newer wrapper since; comparing the pointer keeps a
    // late detach by the old wrapper from erasing the new one's entry.
    if (it != all.maps[kind].end() && it->second == wrapper)
        all.maps[kind].erase(it);
}

CObject* HandleMap::FindTemporary(Kind kind, const void* handle, Matches matches)
{
    auto [first, last] = temporaries().maps[kind].equal_range(handle);
    for (auto it = first; it != last; ++it)
        if (matches(it->second.wrapper))
            return it->second.wrapper;
    return nullptr;
}

void HandleMap::AddTemporary(Kind kind, const void* handle, CObject* wrapper, Release release)
{
    temporaries().maps[kind].emplace(handle, Temporary { wrapper, release });
}

void HandleMap::DeleteTemporaries(Kind kind)
{
    temporaries().release(kind);
}

} // namespace lintavo::mfc

void AfxLockTempMaps()
{
    ++lintavo::mfc::temporaries().locks;
}

BOOL AfxUnlockTempMaps(BOOL deleteTemps)
{
    using lintavo::mfc::HandleMap;
    auto& maps = lintavo::mfc::temporaries();
    // With two locks held, the first unlock takes the count from 2 to 1 and returns FALSE, leaving
    // the wrappers alone; the second reaches 0 and goes on. An unlock without a lock leaves the
    // count at 0 and also goes on, so it can still delete.
    if (maps.locks > 0 && --maps.locks > 0)
        return FALSE;
    if (deleteTemps) {
        for (int kind = 0; kind < HandleMap::KindCount; ++kind)
            maps.release(static_cast<HandleMap::Kind>(kind));
    }
    return TRUE;
}
