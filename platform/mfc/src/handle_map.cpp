// The per-thread maps from handles to their framework wrappers.
#include <afx.h>
#include <afx/handle_map.h>

namespace lintavo::mfc {
namespace {

thread_local int t_tempLocks = 0;

} // namespace

HandleMap::~HandleMap() { DeleteTemporaries(); }

CObject* HandleMap::LookupPermanent(const void* handle) const
{
    auto it = m_permanent.find(handle);
    return it == m_permanent.end() ? nullptr : it->second;
}

void HandleMap::SetPermanent(const void* handle, CObject* wrapper) { m_permanent[handle] = wrapper; }

void HandleMap::RemovePermanent(const void* handle, const CObject* wrapper)
{
    auto it = m_permanent.find(handle);
    if (it != m_permanent.end() && it->second == wrapper)
        m_permanent.erase(it);
}

void HandleMap::AddTemporary(const void* handle, CObject* wrapper, Release release)
{
    m_temporary.emplace(handle, Temporary { wrapper, release });
}

void HandleMap::DeleteTemporaries()
{
    // Releasing a wrapper may reach the maps again; work on a copy.
    auto temporaries = std::move(m_temporary);
    m_temporary.clear();
    for (auto& [handle, temporary] : temporaries)
        temporary.release(temporary.wrapper);
}

HandleMap& HandleMap::GdiObjects()
{
    thread_local HandleMap map;
    return map;
}

HandleMap& HandleMap::DeviceContexts()
{
    thread_local HandleMap map;
    return map;
}

} // namespace lintavo::mfc

void AfxLockTempMaps() { ++lintavo::mfc::t_tempLocks; }

BOOL AfxUnlockTempMaps(BOOL deleteTemps)
{
    using lintavo::mfc::HandleMap;
    if (lintavo::mfc::t_tempLocks > 0 && --lintavo::mfc::t_tempLocks > 0)
        return FALSE;
    if (deleteTemps) {
        HandleMap::GdiObjects().DeleteTemporaries();
        HandleMap::DeviceContexts().DeleteTemporaries();
    }
    return TRUE;
}
