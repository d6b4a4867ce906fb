// Translation of system error numbers into Win32 error codes (internal).
#pragma once

#include <win32/base.h>

namespace lintavo::win32 {

DWORD ErrorFromErrno(int error_number);

// Sets the last error from errno and returns FALSE, for "return Fail();".
BOOL FailWithErrno();
BOOL Fail(DWORD code);

} // namespace lintavo::win32
