// CObject, CRuntimeClass and the process-wide list of class records.
#include <afx.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The list head is constant-initialised, so class records linked from other
// translation units' static initialisers never find it unconstructed.
CRuntimeClass* g_first_class = nullptr;

// A function-local static is built on first use, so class records registered by static
// initialisers in other translation units find a constructed mutex whatever the initialisation
// order.
std::mutex& class_list_lock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// Pushes the record on the front of the list. The list holds the caller's pointer, so the record
// must stay alive as long as names can be looked up.
AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass)
{
    std::lock_guard guard(class_list_lock());
    newClass->m_pNextClass = g_first_class;
    g_first_class = newClass;
}

// Schema 0xFFFF is the mark for "not serializable" that IsSerializable tests.
CRuntimeClass CObject::classCObject = { "CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr };
static AFX_CLASSINIT lintavo_classinit_CObject(&CObject::classCObject);

CRuntimeClass* CObject::GetThisClass()
{
    return &classCObject;
}
CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{
}
void CObject::AssertValid() const
{
}
void CObject::Dump(CDumpContext&) const
{
}

// GetRuntimeClass is virtual, so the search starts at the object's most derived class record
// rather than at the static type.
BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

CObject* CRuntimeClass::CreateObject() const
{
    // A class record without a creation function yields null, so callers must check the result.
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    if (!base)
        return FALSE;
    // The walk starts at the class itself, so a class counts as derived from itself; it ends when
    // a record has no base.
    for (const CRuntimeClass* cls = this; cls; cls = cls->GetBaseClass())
        if (cls == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    std::lock_guard guard(class_list_lock());
    // New records go to the front, so if two share a name the one registered last is found.
    for (CRuntimeClass* cls = g_first_class; cls; cls = cls->m_pNextClass)
        if (std::strcmp(cls->m_lpszClassName, className) == 0)
            return cls;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass* cls = FromName(className);
    // The list lock was released when FromName returned, so a constructor run here may itself look
    // up classes without deadlocking.
    return cls ? cls->CreateObject() : nullptr;
}

void AfxAssertFailedLine(LPCSTR file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s(%d)\n", file ? file : "?", line);
    std::fflush(stderr);
    // Does not return, which AfxAssertValidObject relies on: after a null object it would
    // otherwise go on to call through the pointer.
    std::abort();
}

void AfxTraceText(LPCSTR text)
{
    std::fputs(text ? text : "", stderr);
}

// A null pointer passes when zero bytes are asked for, so an empty buffer may be given as null.
BOOL AfxIsValidAddress(const void* p, UINT_PTR bytes, BOOL)
{
    // Nothing here can tell whether memory is mapped without touching it;
    // a null pointer is what callers guard against.
    return p != nullptr || bytes == 0;
}

BOOL AfxIsValidString(LPCSTR text, int)
{
    return text != nullptr;
}

void AfxAssertValidObject(const CObject* object, LPCSTR file, int line)
{
    if (!object)
        AfxAssertFailedLine(file, line);
    object->AssertValid();
}
