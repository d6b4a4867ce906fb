// Persistent objects: the base of every object that the object manager holds
// and that storages write and read. An object has a GUID as its identity, a
// type name under which a factory can create it again, a link to the object
// manager that holds it and a dirty flag.
#pragma once

#include <afx.h>
#include <windows.h>

#include <cstdint>
#include <cstring>

class CPOM;
class CStorage;

// The id that stands for no object: all 16 bytes zero.
extern const GUID ID_NULL_OBJECT;

// The order of ids wherever they are kept sorted: their 16 bytes as they lie
// in memory, compared as unsigned bytes (memcmp order), done as two 64-bit
// comparisons of the bytes read most significant first.
struct GuidOrder {
    bool operator()(const GUID& a, const GUID& b) const
    {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, &a, 8);
        std::memcpy(&a1, reinterpret_cast<const char*>(&a) + 8, 8);
        std::memcpy(&b0, &b, 8);
        std::memcpy(&b1, reinterpret_cast<const char*>(&b) + 8, 8);
        a0 = __builtin_bswap64(a0), a1 = __builtin_bswap64(a1);
        b0 = __builtin_bswap64(b0), b1 = __builtin_bswap64(b1);
        return a0 != b0 ? a0 < b0 : a1 < b1;
    }
};

// Names a persistent class: its type name is its class name, given here and
// never taken from the compiler's type information. Put it first in the
// class body of every concrete persistent class; the members after it are
// public until the next access specifier. CFactory::RegisterType checks that
// a registered class names itself.
#define ORMET_TYPE(ClassName)                                                                                          \
public:                                                                                                                \
    using OrmetSelf = ClassName;                                                                                       \
    static const char* StaticTypeName()                                                                                \
    {                                                                                                                  \
        return #ClassName;                                                                                             \
    }                                                                                                                  \
    const char* TypeName() const override                                                                              \
    {                                                                                                                  \
        return #ClassName;                                                                                             \
    }

// The root of everything a creator can make.
class CCreatableObject {
public:
    CCreatableObject() = default;
    CCreatableObject(const CCreatableObject&) = default;
    CCreatableObject& operator=(const CCreatableObject&) = default;
    virtual ~CCreatableObject();

    // The type name; when none was given, the name of the most derived class.
    virtual CString& GetType();
    // A new copy of the object; null here.
    virtual CCreatableObject* CloneObject();
    // The name of the most derived class (see ORMET_TYPE).
    virtual const char* TypeName() const { return "CCreatableObject"; }
    static const char* StaticTypeName() { return "CCreatableObject"; }

protected:
    CString m_type;
};

// Makes objects by type name.
class CCreator {
public:
    virtual ~CCreator();
    virtual CCreatableObject* CreateObject(const char* name) = 0;
};

class CPersistentObject : public CCreatableObject {
public:
    CPersistentObject() = default;
    // A copy is a free object of the same type: it is in no manager and has
    // no id until it is bound, so that two objects never share one identity.
    CPersistentObject(const CPersistentObject& other);
    CPersistentObject& operator=(const CPersistentObject& other);
    // Leaves the manager that holds the object.
    ~CPersistentObject() override;

    CString& GetType() override;
    // A deep copy made through the binary storage, held by the same manager
    // under a new id; null when the object is in no manager.
    CCreatableObject* CloneObject() override;
    // Every concrete persistent class names itself (ORMET_TYPE), so that no
    // class can be stored under the name of a base by mistake.
    const char* TypeName() const override = 0;

    // Binds the object to a manager under id (a new one for ID_NULL_OBJECT)
    // and the type name (when not null). If the manager already holds
    // another object under the id, the object stays out of every manager.
    virtual void Initialize(CPOM* pom, const char* type, GUID id);
    // The public way to delete an object: Destroy, then the manager's
    // DeleteObject (or DoDelete when the object is in no manager).
    virtual void Delete();
    // Moves the object to pom (or out of every manager for null) under id,
    // or under its present id for ID_NULL_OBJECT.
    virtual void SetPOM(CPOM* pom, GUID id);
    // Reports the first change since the flag was cleared to the manager.
    virtual void SetDirty();
    virtual bool Save(CStorage* storage, bool saveReferenced) = 0;
    virtual bool Load(CStorage* storage) = 0;
    // The final step of Delete: deletes the object.
    virtual void DoDelete();
    // The id Initialize gives when asked for a new one; ID_NULL_OBJECT here,
    // which makes the manager make a fresh GUID.
    virtual GUID CreateObjectId();

    CPOM* GetPOM() const { return m_pPOM; }
    GUID GetObjectId() const { return m_id; }
    bool IsDirty() const { return m_bDirty; }
    void ClearDirty() { m_bDirty = false; }

protected:
    // The class's own clean-up before deletion; nothing here.
    virtual void Destroy();

    GUID m_id {};
    CPOM* m_pPOM { nullptr };
    bool m_bDirty { false };
};
