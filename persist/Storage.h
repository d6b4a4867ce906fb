// Storages: the bag of named, typed properties of one object, and the
// storage manager that holds the storages of one pass, turns them into one
// buffer and back, and maps the ids of loaded objects.
//
// Integer properties are 32-bit: the narrower and unsigned writers store a
// LONG. (LONG is int here, so the int and long operations are one.)
#pragma once

#include "persist/GuidTable.h"
#include "persist/PersistentObject.h"

#include <list>
#include <set>

class CStorageManager;

class CStorage {
public:
    explicit CStorage(CStorageManager* manager)
        : m_pManager(manager)
    {
    }
    CStorage(const CStorage&) = delete;
    CStorage& operator=(const CStorage&) = delete;
    virtual ~CStorage();

    CStorageManager* GetStorageManager() const { return m_pManager; }

    // Typed writers, forwarding to the primitive ones.
    virtual bool Save(const char* name, ULONG value);
    virtual bool Save(const char* name, unsigned short value);
    virtual bool Save(const char* name, unsigned char value);
    virtual bool Save(const char* name, short value);
    virtual bool Save(const char* name, const GUID& value);
    virtual bool Save(const char* name, const SIZE& value);
    virtual bool Save(const char* name, const POINT& value);
    virtual bool Save(const char* name, const RECT& value);

    // Primitive writers.
    virtual bool Save(const char* name, const VARIANT& value) = 0;
    virtual bool Save(const char* name, const char* value) = 0;
    virtual bool Save(const char* name, bool value) = 0;
    virtual bool Save(const char* name, double value) = 0;
    virtual bool Save(const char* name, LONG value) = 0;
    virtual bool SaveBinary(const char* name, const void* data, int length) = 0;

    // Writes the object's id under name; with saveObject the object also
    // saves itself into its own storage of this manager. A null object
    // writes nothing.
    virtual bool SaveObjectRef(const char* name, CPersistentObject* object, bool saveObject);
    virtual bool SaveObject(const char* name, CPersistentObject& object, bool saveObject);

    // Typed readers: a stored long truncated to the variable's width, or a
    // binary property of the structure's size. On failure the variable is
    // left as it is.
    virtual bool Load(const char* name, ULONG& value);
    virtual bool Load(const char* name, unsigned short& value);
    virtual bool Load(const char* name, unsigned char& value);
    virtual bool Load(const char* name, short& value);
    virtual bool Load(const char* name, GUID& value);
    virtual bool Load(const char* name, SIZE& value);
    virtual bool Load(const char* name, POINT& value);
    virtual bool Load(const char* name, RECT& value);

    // Primitive readers.
    virtual bool Load(const char* name, VARIANT& value) = 0;
    virtual bool Load(const char* name, CString& value) = 0;
    virtual bool Load(const char* name, bool& value) = 0;
    virtual bool Load(const char* name, double& value) = 0;
    virtual bool Load(const char* name, LONG& value) = 0;
    virtual int LoadBinarySize(const char* name) = 0;
    virtual bool LoadBinary(const char* name, void* data, int size) = 0;

    // The object held by the object manager under the stored (and remapped)
    // id, or null.
    virtual CPersistentObject* LoadObjectRef(const char* name);
    // Gives object the stored (and remapped) identity in the manager's
    // object manager; false without a stored id.
    virtual bool LoadObject(const char* name, CPersistentObject& object);

    virtual bool HasProperty(const char* name) = 0;

protected:
    CStorageManager* m_pManager;
};

class CStorageManager {
public:
    explicit CStorageManager(CPOM* pom);
    CStorageManager(const CStorageManager&) = delete;
    CStorageManager& operator=(const CStorageManager&) = delete;
    // Releases the maps; derived managers delete their storages first.
    virtual ~CStorageManager();

    virtual bool Load(const void* data, LONG length, bool remapIds) = 0;
    // Hands out a buffer allocated with malloc; the caller frees it.
    virtual bool Save(void*& data, LONG& length) = 0;
    virtual bool Restore() = 0;
    virtual CStorage* CreateStorage(CPersistentObject* object) = 0;
    virtual CStorage* GetStorage(GUID id) = 0;
    virtual CPersistentObject* GetObjectById(GUID id);
    virtual bool RemoveStorageObject(GUID id);
    virtual bool GetObjectsByType(const char* type, std::list<CPersistentObject*>& out) = 0;
    virtual bool GetContainedObjects(std::list<GUID>& ids);
    virtual CPersistentObject* GetContainedObject(GUID id);
    virtual bool CleanUp();
    virtual bool RemapIds();
    // The id a stored id was given by the last load with new ids; the id
    // itself when no id was mapped; ID_NULL_OBJECT for an id outside it.
    virtual GUID GetRemappedId(GUID id);

    CPOM* GetPOM() const { return m_pPOM; }
    void DeleteStorageIfNotCreated(bool enable) { m_bDeleteStorageIfNotCreated = enable; }

protected:
    // Files storage under id, replacing (and deleting) one held there.
    void HoldStorage(GUID id, CStorage* storage);
    // Ends a storage of this manager; a manager that places its storages
    // itself frees them its own way.
    virtual void DestroyStorage(CStorage* storage);

    CPOM* m_pPOM;
    // The storages by id, walked in id order.
    GuidTable<CStorage*> m_storages;
    bool m_bRemapIds { false };
    // Stored id -> the id the loaded object received.
    GuidTable<GUID> m_remap;
    bool m_bDeleteStorageIfNotCreated { true };

private:
    friend class CStorage;
    // The objects whose Save runs through SaveObjectRef at this moment.
    std::set<CPersistentObject*> m_saving;
};
