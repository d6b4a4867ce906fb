// GUIDs: creation, text form, parsing and ordering; VARIANT and BSTR.
#pragma once

#include <win32/types.h>
#include <win32/unicode.h>
#include <win32/variant.h>

#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define RPC_S_OK 0

// A random (version 4) GUID from the system's random source.
HRESULT CoCreateGuid(GUID* guid);

// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters, upper case)
// and a terminator; returns 39, or 0 when the buffer holds fewer than 39.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int max_chars);

// Parses the braced form; CO_E_CLASSSTRING (CLSID) or E_INVALIDARG (IID) when
// the text is not exactly that form.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);

// The same text in 8-bit characters: GuidToStringA needs 39 bytes and returns
// 38 (0 when the buffer is too small); GuidFromStringA accepts the braced form
// and answers FALSE for anything else.
int GuidToStringA(REFGUID guid, LPSTR text, int max_chars);
BOOL GuidFromStringA(LPCSTR text, GUID* guid);

// Orders GUIDs by their 16 bytes as they lie in memory (memcmp order).
int CompareGuid(REFGUID a, REFGUID b);
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return CompareGuid(a, b) < 0; }
};
