// Data protection for the current user: CryptProtectData and
// CryptUnprotectData.
//
// Data is sealed with a key of the user's own: 32 random bytes in the file
// "data-protection.key" of the settings folder ($LINTAVO_CONFIG_DIR, else
// $XDG_CONFIG_HOME/lintavo, else ~/.config/lintavo), made at the first
// protection with mode 0600 (the folder, when it has to be made, 0700). A
// key file that is a link, is not a regular file of 32 bytes, belongs to
// another user or grants any right to group or others is never used: the
// calls fail with ERROR_ACCESS_DENIED. A protected blob is a version byte
// (1), a random 24-byte nonce and the data sealed with that nonce
// (XSalsa20-Poly1305); a blob that was changed, made with another key or
// made elsewhere does not open (ERROR_INVALID_DATA).
//
// Optional entropy is mixed into the key. The description is not kept
// (CryptUnprotectData answers a null description). CRYPTPROTECT_LOCAL_MACHINE
// (a key for every user of the machine) is not supported. Output blobs are
// LocalAlloc blocks for LocalFree.
#pragma once

#include <win32/base.h>

typedef struct _CRYPTOAPI_BLOB {
    DWORD cbData;
    BYTE* pbData;
} DATA_BLOB, *PDATA_BLOB, CRYPT_INTEGER_BLOB, *PCRYPT_INTEGER_BLOB;

typedef struct _CRYPTPROTECT_PROMPTSTRUCT {
    DWORD cbSize;
    DWORD dwPromptFlags;
    HWND hwndApp;
    LPCWSTR szPrompt;
} CRYPTPROTECT_PROMPTSTRUCT, *PCRYPTPROTECT_PROMPTSTRUCT;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
#define CRYPTPROTECT_LOCAL_MACHINE 0x4u
#define CRYPTPROTECT_AUDIT 0x10u

BOOL CryptProtectData(DATA_BLOB* data_in, LPCWSTR description, DATA_BLOB* entropy, PVOID reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* data_out);
BOOL CryptUnprotectData(DATA_BLOB* data_in, LPWSTR* description, DATA_BLOB* entropy, PVOID reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* data_out);
