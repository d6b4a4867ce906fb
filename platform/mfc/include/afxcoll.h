// The framework's collections of fixed element types, as instances of the
// templates of afxtempl.h.
#pragma once

#include <afxtempl.h>

#define LINTAVO_FIXED_COLLECTION(class_name, ...)                                                                      \
    class class_name : public __VA_ARGS__ {                                                                            \
        typedef __VA_ARGS__ lintavo_base;                                                                              \
        DECLARE_DYNAMIC(class_name)                                                                                    \
    public:                                                                                                            \
        using lintavo_base::lintavo_base;                                                                              \
    };

// In each pair the stored type comes first and the type it is passed as second. Removing a pointer
// from these collections does not delete the object it points to.
LINTAVO_FIXED_COLLECTION(CPtrArray, CArray<void*, void*>)
LINTAVO_FIXED_COLLECTION(CObArray, CArray<CObject*, CObject*>)
LINTAVO_FIXED_COLLECTION(CByteArray, CArray<BYTE, BYTE>)
LINTAVO_FIXED_COLLECTION(CWordArray, CArray<WORD, WORD>)
LINTAVO_FIXED_COLLECTION(CDWordArray, CArray<DWORD, DWORD>)
LINTAVO_FIXED_COLLECTION(CUIntArray, CArray<UINT, UINT>)
LINTAVO_FIXED_COLLECTION(CStringArray, CArray<CString, const CString&>)

LINTAVO_FIXED_COLLECTION(CPtrList, CList<void*, void*>)
LINTAVO_FIXED_COLLECTION(CObList, CList<CObject*, CObject*>)
LINTAVO_FIXED_COLLECTION(CStringList, CList<CString, const CString&>)

LINTAVO_FIXED_COLLECTION(CMapStringToPtr, CMap<CString, LPCTSTR, void*, void*>)
LINTAVO_FIXED_COLLECTION(CMapStringToString, CMap<CString, LPCTSTR, CString, LPCTSTR>)
LINTAVO_FIXED_COLLECTION(CMapStringToOb, CMap<CString, LPCTSTR, CObject*, CObject*>)
LINTAVO_FIXED_COLLECTION(CMapPtrToPtr, CMap<void*, void*, void*, void*>)
LINTAVO_FIXED_COLLECTION(CMapPtrToWord, CMap<void*, void*, WORD, WORD>)
LINTAVO_FIXED_COLLECTION(CMapWordToPtr, CMap<WORD, WORD, void*, void*>)
LINTAVO_FIXED_COLLECTION(CMapWordToOb, CMap<WORD, WORD, CObject*, CObject*>)
