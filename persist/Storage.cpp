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
    // The derived manager's CleanUp has deleted the storages; whatever is
    // left (a manager without one) goes here.
    for (auto& [id, storage] : m_storages)
        delete storage;
    m_storages.clear();
}

CPersistentObject* CStorageManager::GetObjectById(GUID id)
{
    return m_pPOM ? m_pPOM->GetObject(id) : nullptr;
}

CPersistentObject* CStorageManager::GetContainedObject(GUID id)
{
    if (m_storages.find(id) == m_storages.end())
        return nullptr;
    return GetObjectById(id);
}

bool CStorageManager::GetContainedObjects(std::list<GUID>& ids)
{
    for (auto& [id, storage] : m_storages)
        ids.push_back(id);
    return true;
}

bool CStorageManager::RemoveStorageObject(GUID id)
{
    auto it = m_storages.find(id);
    if (it == m_storages.end())
        return false;
    delete it->second;
    m_storages.erase(it);
    return true;
}

bool CStorageManager::CleanUp()
{
    try {
        for (auto& [id, storage] : m_storages)
            delete storage;
        m_storages.clear();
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
    if (m_remap.empty())
        return id;
    auto it = m_remap.find(id);
    return it == m_remap.end() ? ID_NULL_OBJECT : it->second;
}

void CStorageManager::HoldStorage(GUID id, CStorage* storage)
{
    auto [it, inserted] = m_storages.emplace(id, storage);
    if (!inserted) {
        delete it->second;
        it->second = storage;
    }
}
