#include "recorder/controls/LoadStringWithArgs.h"

CString LoadStringWithArgs(UINT id, const char* first, const char* second)
{
    CString text;
    if (!text.LoadString(id))
        return CString();
    text.Replace("%s1", first);
    text.Replace("%s2", second);
    return text;
}
