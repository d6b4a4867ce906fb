// VARIANT and BSTR, as far as settings and persistent objects exchange them.
//
// A BSTR points at UTF-16 text preceded by its length in bytes (a 32-bit
// value) and followed by a terminator; it may hold embedded zeros. A null
// BSTR counts as the empty string.
#pragma once

#include <win32/types.h>
#include <win32/unicode.h>

typedef WCHAR* BSTR;
typedef const WCHAR* LPCBSTR;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI2 = 18,
    VT_UI4 = 19,
};

// VariantChangeType flags.
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02

#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000A)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008)

typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SHORT iVal;
        USHORT uiVal;
        LONG lVal;
        ULONG ulVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        LONGLONG llVal;
    };
} VARIANT, *LPVARIANT, VARIANTARG;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
void SysFreeString(BSTR text);

void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);

// Converts between VT_EMPTY, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_R4, VT_R8,
// VT_BSTR and VT_BOOL. Numbers out of range fail with DISP_E_OVERFLOW; text
// that is not a number (or "True"/"False" for VT_BOOL) with
// DISP_E_TYPEMISMATCH. Reals become integers rounded half to even. dest may be
// source.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE type);
