#include "persist/Storage.h"

#include "persist/POM.h"

CStorage::~CStorage() = default;

bool CStorage::Save(const char* name, ULONG value)
{
    return Save(name, static_cast<LONG>(value));
}

bool CStorage::Save(const char* name, unsigned short value)
{
    return Save(name, static_cast<LONG>(value));
}

bool CStorage::Save(const char* name, unsigned char value)
{
    return Save(name, static_cast<LONG>(value));
}

bool CStorage::Save(const char* name, short value)
{
    return Save(name, static_cast<LONG>(value));
}

bool CStorage::Save(const char* name, const GUID& value)
{
    return SaveBinary(name, &value, sizeof value);
}

bool CStorage::Save(const char* name, const SIZE& value)
{
    return SaveBinary(name, &value, sizeof value);
}

bool CStorage::Save(const char* name, const POINT& value)
{
    return SaveBinary(name, &value, sizeof value);
}

bool CStorage::Save(const char* name, const RECT& value)
{
    return SaveBinary(name, &value, sizeof value);
}

bool CStorage::SaveObjectRef(const char* name, CPersistentObject* object, bool saveObject)
{
    if (!object)
        return true;
    if (!Save(name, object->GetObjectId()))
        return false;
    // An object already being saved further up this chain is a cycle of
    // references: its id is written, but it is not saved again, which would
    // recurse without end.
    if (saveObject && !m_pManager->m_saving.contains(object)) {
        if (CStorage* storage = m_pManager->CreateStorage(object)) {
            m_pManager->m_saving.insert(object);
            object->Save(storage, true);
            m_pManager->m_saving.erase(object);
        }
    }
    return true;
}

bool CStorage::SaveObject(const char* name, CPersistentObject& object, bool saveObject)
{
    return SaveObjectRef(name, &object, saveObject);
}

namespace {

// Reads a long and narrows it to the variable, which is untouched on failure.
template <typename T>
bool load_narrowed(CStorage& storage, const char* name, T& value)
{
    LONG stored;
    if (!storage.Load(name, stored))
        return false;
    value = static_cast<T>(stored);
    return true;
}

// Reads a structure stored as its bytes; its size must be the stored size.
template <typename T>
bool load_structure(CStorage& storage, const char* name, T& value)
{
    T stored;
    if (storage.LoadBinarySize(name) != static_cast<int>(sizeof(T)) || !storage.LoadBinary(name, &stored, sizeof(T)))
        return false;
    value = stored;
    return true;
}

}

bool CStorage::Load(const char* name, ULONG& value)
{
    return load_narrowed(*this, name, value);
}

bool CStorage::Load(const char* name, unsigned short& value)
{
    return load_narrowed(*this, name, value);
}

bool CStorage::Load(const char* name, unsigned char& value)
{
    return load_narrowed(*this, name, value);
}

bool CStorage::Load(const char* name, short& value)
{
    return load_narrowed(*this, name, value);
}

bool CStorage::Load(const char* name, GUID& value)
{
    return load_structure(*this, name, value);
}

bool CStorage::Load(const char* name, SIZE& value)
{
    return load_structure(*this, name, value);
}

bool CStorage::Load(const char* name, POINT& value)
{
    return load_structure(*this, name, value);
}

bool CStorage::Load(const char* name, RECT& value)
{
    return load_structure(*this, name, value);
}

CPersistentObject* CStorage::LoadObjectRef(const char* name)
{
    GUID id;
    if (!Load(name, id))
        return nullptr;
    return m_pManager->GetObjectById(m_pManager->GetRemappedId(id));
}

bool CStorage::LoadObject(const char* name, CPersistentObject& object)
{
    GUID id;
    if (!Load(name, id))
        return false;
    object.SetPOM(m_pManager->GetPOM(), m_pManager->GetRemappedId(id));
    return true;
}

CStorageManager::CStorageManager(CPOM* pom)
    : m_pPOM(pom)
{
}

CStorageManager::~CStorageManager()
{
    // The derived manager's CleanUp has ended the storages; whatever is
    // left (a manager without one) goes here.
    for (auto& entry : m_storages.Entries())
        delete entry.value;
    m_storages.Clear();
}

void CStorageManager::DestroyStorage(CStorage* storage)
{
    delete storage;
}

CPersistentObject* CStorageManager::GetObjectById(GUID id)
{
    return m_pPOM ? m_pPOM->GetObject(id) : nullptr;
}

CPersistentObject* CStorageManager::GetContainedObject(GUID id)
{
    if (!m_storages.Find(id))
        return nullptr;
    return GetObjectById(id);
}

bool CStorageManager::GetContainedObjects(std::list<GUID>& ids)
{
    for (auto& entry : m_storages.InOrder())
        ids.push_back(entry.key);
    return true;
}

bool CStorageManager::RemoveStorageObject(GUID id)
{
    CStorage** held = m_storages.Find(id);
    if (!held)
        return false;
    CStorage* storage = *held;
    m_storages.Erase(id);
    DestroyStorage(storage);
    return true;
}

bool CStorageManager::CleanUp()
{
    try {
        for (auto& entry : m_storages.Entries())
            DestroyStorage(entry.value);
        m_storages.Clear();
    } catch (...) {
        return false;
    }
    return true;
}

bool CStorageManager::RemapIds()
{
    return m_bRemapIds;
}

GUID CStorageManager::GetRemappedId(GUID id)
{
    if (m_remap.Empty())
        return id;
    GUID* mapped = m_remap.Find(id);
    return mapped ? *mapped : ID_NULL_OBJECT;
}

void CStorageManager::HoldStorage(GUID id, CStorage* storage)
{
    auto [held, inserted] = m_storages.Insert(id, storage);
    if (!inserted) {
        CStorage* replaced = *held;
        *held = storage;
        DestroyStorage(replaced);
    }
}
