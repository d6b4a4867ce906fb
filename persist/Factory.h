// The factory: the creator that makes objects by type name, matched without
// regard to letter case; the first registration of a name stays in force.
#pragma once

#include "persist/PersistentObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

class CFactory : public CCreator {
public:
    class CFactoryEntry {
    public:
        virtual ~CFactoryEntry() = default;
        virtual CCreatableObject* Create() = 0;
    };

    template <typename T>
    class CFactoryEntryT : public CFactoryEntry {
    public:
        CCreatableObject* Create() override { return new T; }
    };

    CFactory();
    CFactory(const CFactory&) = delete;
    CFactory& operator=(const CFactory&) = delete;
    ~CFactory() override;

    // A new free object of the type, or null when none is registered.
    CCreatableObject* CreateObject(const char* name) override;
    // The factory owns entry from now on, and deletes it at once when the
    // name is taken already (or the name is null).
    virtual void RegisterObject(const char* name, CFactoryEntry* entry);

    // Registers T under name, or under T's class name for a null or empty name.
    template <typename T>
    void RegisterType(const char* name)
    {
        static_assert(std::is_base_of_v<CCreatableObject, T>, "only creatable objects can be registered");
        static_assert(std::is_same_v<typename T::OrmetSelf, T>,
                      "a registered class names itself with ORMET_TYPE(ClassName)");
        RegisterObject(name && *name ? name : T::StaticTypeName(), new CFactoryEntryT<T>);
    }

private:
    // ASCII case-insensitive order, so that a name is found as it comes,
    // without a lower-cased copy.
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::map<std::string, CFactoryEntry*, NoCaseLess> m_entries;
    std::uint64_t m_serial;
};
