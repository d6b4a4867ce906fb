#include "persist/POM.h"

#include <vector>

CPOM::CPOM(CCreator* creator)
    : m_pCreator(creator)
{
}

CPOM::CPOM(const CPOM& other)
    : m_objects(other.m_objects)
    , m_pCreator(other.m_pCreator)
{
}

CPOM::~CPOM()
{
    Clear();
}

std::unique_lock<std::recursive_mutex> CPOM::LockForLoad(size_t count)
{
    std::unique_lock guard(m_lock);
    m_objects.Reserve(m_objects.Size() + count);
    return guard;
}

bool CPOM::AddObject(CPersistentObject* object)
{
    if (!object)
        return false;
    std::lock_guard guard(m_lock);
    return m_objects.Insert(object->GetObjectId(), object).second;
}

bool CPOM::RemoveObject(CPersistentObject* object)
{
    if (!object)
        return false;
    std::lock_guard guard(m_lock);
    GUID id = object->GetObjectId();
    CPersistentObject** held = m_objects.Find(id);
    // Only this very object's entry: a stray object that shares the id (one
    // that AddObject turned away) must not evict the one held.
    if (!held || *held != object)
        return false;
    m_objects.Erase(id);
    ++m_removals;
    return true;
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
    auto& entries = m_objects.InOrder();
    for (size_t i = 0; i < entries.size(); ++i) {
        CPersistentObject* object = entries[i].value;
        if (object->GetType() == type)
            out.push_back(object);
    }
    return static_cast<int>(out.size());
}

int CPOM::GetAllObjects(std::list<CPersistentObject*>& out)
{
    for (auto& entry : m_objects.InOrder())
        out.push_back(entry.value);
    return static_cast<int>(out.size());
}

CPersistentObject* CPOM::GetObject(GUID id)
{
    std::lock_guard guard(m_lock);
    CPersistentObject** held = m_objects.Find(id);
    return held ? *held : nullptr;
}

void CPOM::GetObjects(const GUID* ids, size_t count, CPersistentObject** out)
{
    std::lock_guard guard(m_lock);
    m_objects.FindEach(ids, count, out, nullptr);
}

LONG CPOM::Size()
{
    return static_cast<LONG>(m_objects.Size());
}

int CPOM::Clear()
{
    std::lock_guard guard(m_lock);
    try {
        // The first object of the table goes, again and again. A deletion
        // may take other objects with it, so the ids are taken in order once
        // and each is deleted if it is still held; objects that deletions
        // add are met in the next round.
        std::vector<GuidTable<CPersistentObject*>::Entry> order;
        while (!m_objects.Empty()) {
            order = m_objects.InOrder();
            for (const auto& [id, object] : order) {
                CPersistentObject** held = m_objects.Find(id);
                if (!held || *held != object)
                    continue;
                object->Delete();
                // A class whose deletion leaves its entry behind would make
                // this loop forever; its entry goes without deleting it again.
                held = m_objects.Find(id);
                if (held && *held == object) {
                    m_objects.Erase(id);
                    ++m_removals;
                }
            }
        }
    } catch (...) {
        m_objects.Clear();
        ++m_removals;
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
