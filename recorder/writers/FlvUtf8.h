// UTF-16 to UTF-8, as FLV script data and the SWF movie builders store their
// strings: each string is written with a terminating zero byte.
#pragma once

#include <win32/types.h>

// Returns the number of bytes of the UTF-8 form of `text` plus 1 (the
// terminating zero), or 0 for a null `text`. With a `buffer` (which must
// hold that many bytes) it also writes the bytes and the zero; without one it
// only counts. A valid surrogate pair becomes one 4-byte character; a lone
// surrogate becomes U+FFFD (EF BF BD), so the output is always valid UTF-8.
int flv_utf8_encode(char* buffer, LPCWSTR text);
