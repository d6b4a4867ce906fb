// Private profile files: the INI-format settings files that a program keeps
// beside its data ("[Section]" lines, then "Key=Value" lines).
//
// Sections and keys are found without regard to letter case; blanks around
// keys and values are ignored, and one pair of matching quotes (' or ")
// around a value is removed when it is read. Lines of any other form, and
// comments (";" first), are kept as they stand when the file is rewritten.
//
// A write changes the file in place as Windows does: an existing key keeps
// its line, a new key goes after the last entry of its section, a new
// section at the end of the file; lines end in CR LF. The whole file is
// replaced through WriteFileAtomically, so a failed write leaves it as it
// was; the first write creates it. A missing or unreadable file reads as
// empty. The file name is used as a path (there is no Windows folder where a
// bare name would go).
#pragma once

#include <win32/base.h>

// The value of a key, cut to size - 1 characters; the default (its trailing
// blanks removed, "" for null) when the key is missing. With a null section
// the names of all sections, with a null key the names of the section's keys,
// each terminated, the list closed by a second terminator (cut lists answer
// size - 2). Answers the characters copied without the terminator.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size,
                               LPCSTR file_name);
// The leading decimal number of the value (blanks and a sign allowed), else
// the default.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file_name);
// A null value removes the key, a null key removes the section with all its
// keys. FALSE with the last error when the file cannot be written (or the
// section is null: ERROR_INVALID_PARAMETER).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file_name);
inline constexpr auto& GetPrivateProfileString = GetPrivateProfileStringA;
inline constexpr auto& GetPrivateProfileInt = GetPrivateProfileIntA;
inline constexpr auto& WritePrivateProfileString = WritePrivateProfileStringA;
