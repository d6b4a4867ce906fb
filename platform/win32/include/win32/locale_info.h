// What the user's locale says of number formats.
//
// Only the decimal separator is asked of it: LOCALE_SDECIMAL answers the
// radix character of the user's LC_NUMERIC as the environment sets it
// (LC_ALL, LC_NUMERIC, LANG), without touching the process's own locale.
// A locale that is not installed answers as the C locale does (".").
#pragma once

#include <win32/base.h>

typedef DWORD LCTYPE;

#ifndef LOCALE_USER_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#endif
#define LOCALE_SDECIMAL 0x0000000E

// Copies the value, with its terminating zero, into `buffer` and answers the
// characters copied; with `size` 0 answers the size needed and copies
// nothing. Fails with 0 and ERROR_INSUFFICIENT_BUFFER when the buffer is too
// small, ERROR_INVALID_FLAGS for any other item, ERROR_INVALID_PARAMETER for
// another locale than the user's or the system's.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size);

namespace lintavo::win32 {

// Makes LOCALE_SDECIMAL answer `separator`; null goes back to the user's
// locale. For tests, since a test machine may have no other locale.
void ForceDecimalSeparator(const char* separator);

} // namespace lintavo::win32
