// The object manager: the objects of one document in a table by GUID.
#pragma once

#include "persist/GuidTable.h"
#include "persist/PersistentObject.h"

#include <cstdint>
#include <list>
#include <mutex>

class CPOM {
public:
    explicit CPOM(CCreator* creator);
    // A manager with the same entries (the objects are shared, not copied)
    // and the same creator.
    CPOM(const CPOM& other);
    CPOM& operator=(const CPOM&) = delete;
    // Deletes every held object.
    virtual ~CPOM();

    // The object held under a non-null id as it is; otherwise a new object of
    // the type (an empty or null type asks for "CPersistentObject") bound to
    // this manager under id. Null when the creator knows no such type.
    virtual CPersistentObject* CreateObject(const char* type, GUID id);
    virtual bool DeleteObject(CPersistentObject* object);
    // Whether the object's first change is to mark it dirty.
    virtual bool DirtyObject(CPersistentObject* object);
    // Appends the held objects whose type name is exactly type (or all of
    // them) in table order; the size of out afterwards.
    virtual int GetObjectsByType(CString type, std::list<CPersistentObject*>& out);
    virtual int GetAllObjects(std::list<CPersistentObject*>& out);

    CPersistentObject* GetObject(GUID id);
    // What GetObject gives for each of count ids, into out, in one pass
    // under one hold of the lock.
    void GetObjects(const GUID* ids, size_t count, CPersistentObject** out);
    LONG Size();
    // Deletes every held object: 0, or -1 when an exception escaped a
    // deletion (the table is then emptied without deleting the rest).
    int Clear();
    void SetCreator(CCreator* creator) { m_pCreator = creator; }
    CCreator* GetCreator() const { return m_pCreator; }
    static GUID CreateObjectId();

    // Holds the table's lock for a run of look-ups and insertions (a load of
    // many objects), so that each of them only counts up the recursive lock
    // instead of taking it; and makes room for count more objects.
    std::unique_lock<std::recursive_mutex> LockForLoad(size_t count);
    // How many times an object left the table: while it stays the same, an
    // object that a caller saw held is held still, under the same id.
    std::uint64_t RemovalCount() const { return m_removals; }

protected:
    friend class CPersistentObject;
    // Under the lock; false when another object is held under the id.
    virtual bool AddObject(CPersistentObject* object);
    // Removes the entry of this very object; false when the object's id maps
    // to no object or to another one.
    virtual bool RemoveObject(CPersistentObject* object);

private:
    // The objects by id, walked in id order; found by hash, since a large
    // load looks up every object and every reference.
    GuidTable<CPersistentObject*> m_objects;
    std::recursive_mutex m_lock;
    std::uint64_t m_removals { 0 };
    CCreator* m_pCreator;
};
