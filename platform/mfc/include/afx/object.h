// CObject, the root of the framework's classes, and CRuntimeClass, the record
// each dynamic class keeps of itself: its explicit name, its size, its base,
// its schema and, for classes made by name, its factory.
//
// The DECLARE_/IMPLEMENT_ macros define that record as a constant-initialised
// static, so it exists before any constructor runs; IMPLEMENT_ also links it
// into one process-wide list that FromName searches.
#pragma once

#include <win32/types.h>

#include <cstdio>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for a class that cannot be serialised
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* (*m_pfnGetBaseClass)();
    CRuntimeClass* m_pNextClass;

    // A new object of this class, or NULL when the class is not made by name.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

    // The registered class of that exact name, or NULL.
    static CRuntimeClass* FromName(LPCSTR className);
    static CObject* CreateObject(LPCSTR className);
};

// Links a class record into the process-wide list (one static per class).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject() = default;

private:
    // Framework objects are not copied unless a class says how.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static CRuntimeClass class##class_name;                                                                            \
    static CRuntimeClass* GetThisClass();                                                                              \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

// A serial class is made by name and carries a schema number; its objects
// are stored by the suite's own persistence layer, not by an archive class.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define LINTAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                                    \
    CRuntimeClass class_name::class##class_name                                                                        \
        = { #class_name, sizeof(class_name), schema, create, &base_class_name::GetThisClass, nullptr };                \
    static AFX_CLASSINIT lintavo_classinit_##class_name(&class_name::class##class_name);                               \
    CRuntimeClass* class_name::GetThisClass()                                                                          \
    {                                                                                                                  \
        return &class_name::class##class_name;                                                                         \
    }                                                                                                                  \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return &class_name::class##class_name;                                                                         \
    }

// Or-ed into a schema: readers accept objects of other schema numbers.
#define VERSIONABLE_SCHEMA (0x80000000u)

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    LINTAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    LINTAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                                          \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    LINTAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, &class_name::CreateObject)

// Diagnostics. ASSERT and TRACE are active unless NDEBUG is defined; VERIFY
// always evaluates its expression. A failed assertion reports where it failed
// and ends the program, as the C library's assert does.
void AfxAssertFailedLine(LPCSTR file, int line);
void AfxTraceText(LPCSTR text);
BOOL AfxIsValidAddress(const void* p, UINT_PTR bytes, BOOL readWrite = TRUE);
BOOL AfxIsValidString(LPCSTR text, int length = -1);
void AfxAssertValidObject(const CObject* object, LPCSTR file, int line);

#ifndef NDEBUG
#define ASSERT(f)                                                                                                      \
    do {                                                                                                               \
        if (!(f))                                                                                                      \
            AfxAssertFailedLine(__FILE__, __LINE__);                                                                   \
    } while (0)
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) AfxAssertValidObject((p), __FILE__, __LINE__)
#define TRACE(...) AfxTrace(__VA_ARGS__)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define TRACE(...) ((void)0)
#endif
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE0(text) TRACE(text)
#define TRACE1(fmt, a) TRACE(fmt, a)
#define TRACE2(fmt, a, b) TRACE(fmt, a, b)
#define TRACE3(fmt, a, b, c) TRACE(fmt, a, b, c)
#define DEBUG_NEW new
#define AFXAPI
#define AFX_CDECL
#define PASCAL
#define AFX_EXT_CLASS
#define AFX_CORE_DATA
#define AFX_DATA
