// FormatMessageA: the text of an error code or of a module's message.
//
// FORMAT_MESSAGE_FROM_SYSTEM knows the texts of the error codes this
// platform layer sets, each ended by CR LF as the system's are.
// FORMAT_MESSAGE_FROM_HMODULE asks the message table a module registered
// (a library standing in for a Windows one registers its texts when it
// loads); with both flags the module is asked first. FROM_STRING formats the
// given text. Inserts (%1 to %99, with an optional !printf format!, "s" by
// default) take FORMAT_MESSAGE_ARGUMENT_ARRAY's DWORD_PTR array or the
// va_list; FORMAT_MESSAGE_IGNORE_INSERTS copies them unchanged. The escapes
// %0 (end, no line break), %n, %r, %t, %%, "% ", "%." and "%!" are
// understood. A maximum width of FORMAT_MESSAGE_MAX_WIDTH_MASK turns the
// text's own line breaks into blanks; other widths are not supported
// (ERROR_INVALID_PARAMETER). There is one language: 0, neutral or
// English (United States) ids are taken, others give
// ERROR_RESOURCE_LANG_NOT_FOUND.
#pragma once

#include <win32/base.h>
#include <win32/resource.h>

#include <cstdarg>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu

#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L

#ifndef LANG_ENGLISH
#define LANG_ENGLISH 0x09
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#endif

// The characters stored without the terminator; 0 with the last error on
// failure. With FORMAT_MESSAGE_ALLOCATE_BUFFER `buffer` is an LPSTR* that
// receives a LocalAlloc block (at least `size` bytes) for LocalFree;
// otherwise a text longer than size - 1 fails with ERROR_INSUFFICIENT_BUFFER.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPSTR buffer, DWORD size,
                     va_list* arguments);
inline constexpr auto& FormatMessage = FormatMessageA;

namespace lintavo::win32 {

// A module's message texts: the text of an id, or null when it has none.
using MessageTextLookup = const char* (*)(DWORD message_id);

// Registers the texts FormatMessageA's FORMAT_MESSAGE_FROM_HMODULE finds for
// the module (null removes them).
void RegisterMessageTable(HMODULE module, MessageTextLookup lookup);

} // namespace lintavo::win32
