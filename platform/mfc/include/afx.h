// The framework's base: strings, the object model, exceptions, files, time,
// threads, and the module's resource handle.
//
// Windows, dialogs and drawing classes live in afxwin.h; collections in
// afxcoll.h (the fixed-type ones) and afxtempl.h (templates).
#pragma once

#include <windows.h>

#include <afxstr.h>
#include <afx/object.h>
#include <afx/exception.h>
#include <afxcoll.h>

#if __has_include(<afx/file.h>)
#include <afx/file.h>
#endif
#if __has_include(<afx/archive.h>)
#include <afx/archive.h>
#endif
#if __has_include(<afx/time.h>)
#include <afx/time.h>
#endif
#if __has_include(<afx/thread.h>)
#include <afx/thread.h>
#endif
#if __has_include(<atltypes.h>)
#include <atltypes.h>
#endif

// The module whose resources LoadString and the dialog classes use. It starts
// as the program's own module; a language module replaces it (NULL puts the
// program back).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
// The module that holds a resource: the resource module when it has it, else
// the program when that has it, else the resource module.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

template <typename... Args>
void AfxTrace(LPCSTR fmt, const Args&... args)
{
    CString text;
    text.Format(fmt, args...);
    AfxTraceText(text);
}
