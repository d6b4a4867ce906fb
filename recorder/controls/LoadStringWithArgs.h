// String resources: plain, and with two placeholders filled in.
#pragma once

#include <afxstr.h>

// The text of string `id`, found as every string is (the language module
// first, then the module and the program), with every "%s1" replaced by
// `first` and then every "%s2" by `second`. Empty when no module has the
// string.
CString LoadStringWithArgs(UINT id, const char* first, const char* second);

// The text of string `id`, found as every string is; empty when no module
// has it.
inline CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
