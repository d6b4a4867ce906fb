#include "persist/POM.h"

#include <cstdint>
#include <cstring>

CPOM::CPOM(CCreator* creator)
    : m_pCreator(creator)
{
}

CPOM::CPOM(const CPOM& other)
    : m_objects(other.m_objects)
    , m_index(other.m_index)
    , m_pCreator(other.m_pCreator)
{
}

CPOM::~CPOM()
{
    Clear();
}

bool CPOM::AddObject(CPersistentObject* object)
{
    if (!object)
        return false;
    std::lock_guard guard(m_lock);
    GUID id = object->GetObjectId();
    if (!m_objects.emplace(id, object).second)
        return false;
    m_index.emplace(id, object);
    return true;
}

bool CPOM::RemoveObject(CPersistentObject* object)
{
    if (!object)
        return false;
    std::lock_guard guard(m_lock);
    auto it = m_objects.find(object->GetObjectId());
    // Only this very object's entry: a stray object that shares the id (one
    // that AddObject turned away) must not evict the one held.
    if (it == m_objects.end() || it->second != object)
        return false;
    EraseEntry(it);
    return true;
}

void CPOM::EraseEntry(std::map<GUID, CPersistentObject*, GuidOrder>::iterator it)
{
    m_index.erase(it->first);
    m_objects.erase(it);
}

size_t CPOM::GuidHash::operator()(const GUID& id) const
{
    std::uint64_t low, high;
    std::memcpy(&low, &id, 8);
    std::memcpy(&high, reinterpret_cast<const char*>(&id) + 8, 8);
    // Mixed, so that ids that differ in a few bits spread over the buckets.
    std::uint64_t h = (low ^ (high * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    return static_cast<size_t>(h ^ (h >> 31));
}

CPersistentObject* CPOM::CreateObject(const char* type, GUID id)
{
    if (id != ID_NULL_OBJECT) {
        if (CPersistentObject* held = GetObject(id))
            return held;
    }
    if (!m_pCreator)
        return nullptr;
    CCreatableObject* made = m_pCreator->CreateObject(type && *type ? type : "CPersistentObject");
    if (!made)
        return nullptr;
    auto* object = dynamic_cast<CPersistentObject*>(made);
    if (!object) {
        delete made;
        return nullptr;
    }
    object->Initialize(this, type, id);
    // The new object's own id (from its CreateObjectId) may be taken: such an
    // object would belong to nobody, so it is not handed out. Nobody else has
    // seen it yet, so it is freed here whatever its class's DoDelete does.
    if (object->GetPOM() != this) { // Initialize unlinks an object that the table turned away
        delete object;
        return nullptr;
    }
    return object;
}

bool CPOM::DeleteObject(CPersistentObject* object)
{
    if (!object)
        return false;
    object->DoDelete();
    return true;
}

bool CPOM::DirtyObject(CPersistentObject*)
{
    return true;
}

int CPOM::GetObjectsByType(CString type, std::list<CPersistentObject*>& out)
{
    for (auto& [id, object] : m_objects) {
        if (object->GetType() == type)
            out.push_back(object);
    }
    return static_cast<int>(out.size());
}

int CPOM::GetAllObjects(std::list<CPersistentObject*>& out)
{
    for (auto& [id, object] : m_objects)
        out.push_back(object);
    return static_cast<int>(out.size());
}

CPersistentObject* CPOM::GetObject(GUID id)
{
    std::lock_guard guard(m_lock);
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : it->second;
}

LONG CPOM::Size()
{
    return static_cast<LONG>(m_objects.size());
}

int CPOM::Clear()
{
    std::lock_guard guard(m_lock);
    try {
        while (!m_objects.empty()) {
            auto first = m_objects.begin();
            CPersistentObject* object = first->second;
            object->Delete();
            // A class whose deletion leaves its entry behind would make this
            // loop forever; its entry goes without deleting it again.
            first = m_objects.begin();
            if (first != m_objects.end() && first->second == object)
                EraseEntry(first);
        }
    } catch (...) {
        m_objects.clear();
        m_index.clear();
        return -1;
    }
    return 0;
}

GUID CPOM::CreateObjectId()
{
    GUID id {};
    if (CoCreateGuid(&id) != S_OK)
        return ID_NULL_OBJECT;
    return id;
}
