// Code-page conversion. The ANSI code page is UTF-8 here: CP_ACP, CP_THREAD_ACP
// and CP_OEMCP all mean 65001. Windows-1252 is supported as well.
#pragma once

#include <win32/types.h>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_WINDOWS_1252 1252
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT code_page);

// Converts 8-bit text to UTF-16. A source length of -1 means "up to and
// including the terminator". With a destination length of 0 the function
// answers the size needed, in UTF-16 units. Invalid input becomes U+FFFD,
// or, with MB_ERR_INVALID_CHARS, fails with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_length, LPWSTR dest, int dest_length);

// Converts UTF-16 to 8-bit text, with the same length conventions. An unpaired
// surrogate becomes U+FFFD in UTF-8 or fails with WC_ERR_INVALID_CHARS; a
// character that 1252 cannot hold becomes the default character ('?' unless
// given) and sets *used_default_char. For UTF-8 the default-character
// arguments must be null.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_length, LPSTR dest, int dest_length,
                        LPCSTR default_char, LPBOOL used_default_char);
