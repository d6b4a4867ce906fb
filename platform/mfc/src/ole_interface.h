// The COM face of a framework OLE object (internal): QueryInterface for one
// interface, with the references counted by the owning object.
#pragma once

#include <win32/com.h>

namespace lintavo::mfc {

template <typename Interface, const IID& kIid, typename Owner>
struct OwnedInterface : Interface {
    explicit OwnedInterface(Owner* owner)
        : m_owner(owner)
    {
    }
    virtual ~OwnedInterface() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return win32::QueryOneInterface<Interface>(this, kIid, iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_owner->InternalRelease(); }

    Owner* m_owner;
};

} // namespace lintavo::mfc
