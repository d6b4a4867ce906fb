// The registry: keys holding named values, in three hives.
//
// HKEY_CURRENT_USER is a text file per user, "user.reg" in LINTAVO_CONFIG_DIR
// when that is set, else in $XDG_CONFIG_HOME/lintavo/ (~/.config/lintavo/).
// HKEY_LOCAL_MACHINE ("machine.reg") and HKEY_CLASSES_ROOT ("classes.reg")
// are read-only for the user: they are read from LINTAVO_CONFIG_DIR when that
// is set, else from /etc/lintavo/; without a classes file the hive holds the
// defaults this platform starts documents with (".htm" opens through
// xdg-open). Opening them for writing, or writing into them, is refused with
// ERROR_ACCESS_DENIED, as for a user without administrator rights.
//
// Every change is written at once, atomically, under a lock shared with the
// other processes of the user, after reading the file again, so that two
// programs writing at the same time both keep their values; changes made by
// another process are seen by the next call. A file that cannot be read as a
// settings file is reported on standard error and renamed aside (its name
// followed by ".damaged"), never overwritten; the call that found it fails
// with ERROR_BADDB, later calls start from an empty hive.
//
// Strings are stored up to their first zero byte and always read back with a
// terminator. Values of other types are stored as the bytes given.
#pragma once

#include <win32/base.h>

typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM desired, PHKEY result);
LSTATUS RegOpenKeyA(HKEY key, LPCSTR sub_key, PHKEY result);
// REG_OPTION_VOLATILE is not supported: every key is kept.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR key_class, DWORD options, REGSAM desired,
                        const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LSTATUS RegCreateKeyA(HKEY key, LPCSTR sub_key, PHKEY result);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size);
LSTATUS RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD data_size);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR value_name);
// A key that still has subkeys is not deleted (ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key);
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_length, LPDWORD reserved, LPSTR key_class,
                      LPDWORD class_length, LPFILETIME last_write_time);
LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_length);
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR value_name, LPDWORD value_name_length, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD data_size);
LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_length, LPDWORD reserved, LPDWORD sub_keys,
                         LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                         LPDWORD max_value_name_length, LPDWORD max_value_length, LPDWORD security_descriptor_size,
                         LPFILETIME last_write_time);
// Changes are on the disk when each call returns; this only checks the key.
LSTATUS RegFlushKey(HKEY key);

inline constexpr auto& RegOpenKeyEx = RegOpenKeyExA;
inline constexpr auto& RegOpenKey = RegOpenKeyA;
inline constexpr auto& RegCreateKeyEx = RegCreateKeyExA;
inline constexpr auto& RegCreateKey = RegCreateKeyA;
inline constexpr auto& RegQueryValueEx = RegQueryValueExA;
inline constexpr auto& RegSetValueEx = RegSetValueExA;
inline constexpr auto& RegDeleteValue = RegDeleteValueA;
inline constexpr auto& RegDeleteKey = RegDeleteKeyA;
inline constexpr auto& RegEnumKeyEx = RegEnumKeyExA;
inline constexpr auto& RegEnumKey = RegEnumKeyA;
inline constexpr auto& RegEnumValue = RegEnumValueA;
inline constexpr auto& RegQueryInfoKey = RegQueryInfoKeyA;
