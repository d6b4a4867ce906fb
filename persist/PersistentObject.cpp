#include "persist/PersistentObject.h"

#include "persist/BinStorage.h"
#include "persist/POM.h"

#include <cstdlib>

const GUID ID_NULL_OBJECT {};

CCreatableObject::~CCreatableObject() = default;

CString& CCreatableObject::GetType()
{
    if (m_type.IsEmpty())
        m_type = TypeName();
    return m_type;
}

CCreatableObject* CCreatableObject::CloneObject()
{
    return nullptr;
}

CCreator::~CCreator() = default;

CPersistentObject::CPersistentObject(const CPersistentObject& other)
    : CCreatableObject(other)
{
}

CPersistentObject& CPersistentObject::operator=(const CPersistentObject& other)
{
    // The identity, the manager link and the dirty flag stay this object's own.
    CCreatableObject::operator=(other);
    return *this;
}

CPersistentObject::~CPersistentObject()
{
    if (m_pPOM) {
        m_pPOM->RemoveObject(this);
        m_pPOM = nullptr;
    }
}

CString& CPersistentObject::GetType()
{
    return CCreatableObject::GetType();
}

void CPersistentObject::Initialize(CPOM* pom, const char* type, GUID id)
{
    m_pPOM = pom;
    if (id == ID_NULL_OBJECT)
        id = CreateObjectId();
    m_id = id;
    if (m_id == ID_NULL_OBJECT)
        m_id = CPOM::CreateObjectId();
    if (type)
        m_type = type;
    // An object that the manager does not hold must not point at it: its
    // destructor would otherwise try to take the holder's entry out.
    if (pom && !pom->AddObject(this))
        m_pPOM = nullptr;
}

void CPersistentObject::SetPOM(CPOM* pom, GUID id)
{
    if (m_pPOM)
        m_pPOM->RemoveObject(this);
    if (id != ID_NULL_OBJECT)
        m_id = id;
    m_pPOM = pom;
    if (pom && !pom->AddObject(this))
        m_pPOM = nullptr;
}

void CPersistentObject::SetDirty()
{
    if (!m_bDirty && m_pPOM)
        m_bDirty = m_pPOM->DirtyObject(this);
}

void CPersistentObject::Delete()
{
    Destroy();
    if (m_pPOM)
        m_pPOM->DeleteObject(this);
    else
        DoDelete();
}

void CPersistentObject::Destroy()
{
}

void CPersistentObject::DoDelete()
{
    delete this;
}

GUID CPersistentObject::CreateObjectId()
{
    return ID_NULL_OBJECT;
}

CCreatableObject* CPersistentObject::CloneObject()
{
    if (!m_pPOM)
        return nullptr;
    CPOM* pom = m_pPOM;
    CBinStorageManager manager(pom);
    CStorage* storage = manager.CreateStorage(this);
    if (!storage)
        return nullptr;
    Save(storage, true);
    void* buffer = nullptr;
    LONG length = 0;
    if (!manager.Save(buffer, length))
        return nullptr;
    manager.CleanUp();
    manager.Load(buffer, length, true);
    std::free(buffer);
    // With no record loaded the map is empty and would answer the id itself:
    // the original is never handed out as its own copy.
    GUID copyId = manager.GetRemappedId(m_id);
    if (copyId == ID_NULL_OBJECT || copyId == m_id)
        return nullptr;
    return pom->GetObject(copyId);
}
