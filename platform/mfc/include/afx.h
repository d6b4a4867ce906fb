// The framework's base: strings, the object model, exceptions, files, time,
// threads, and the module's resource handle.
//
// Windows, dialogs and drawing classes live in afxwin.h; collections in
// afxcoll.h (the fixed-type ones) and afxtempl.h (templates).
#pragma once

#include <windows.h>

#include <afx/exception.h>
#include <afx/object.h>
#include <afxcoll.h>
#include <afxstr.h>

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

// The module state: the module (program or shared library) whose code is
// running as far as the framework is concerned, and the module whose
// resources LoadString, the dialog classes and the bitmap loaders use. The
// program's state is current unless a library's own code made its state
// current for a call (AFX_MANAGE_STATE(AfxGetStaticModuleState())), which
// lasts until that scope ends, on that thread.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    // The module itself until a language module takes its place.
    HINSTANCE m_hCurrentResourceHandle;
};

AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes `state` current on this thread (NULL: the program's); answers the
// state before.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
// A state for the module that holds `address`.
AFX_MODULE_STATE AfxMakeModuleState(const void* address);

// The state of the module this is compiled into: each program and shared
// library has its own.
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    static AFX_MODULE_STATE state = AfxMakeModuleState(reinterpret_cast<const void*>(&AfxGetStaticModuleState));
    return &state;
}

// Makes a module state current for the rest of a scope.
class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state)
        : m_pPrevModuleState(AfxSetModuleState(state))
    {
    }
    ~AFX_MAINTAIN_STATE() { AfxSetModuleState(m_pPrevModuleState); }
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevModuleState;
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE _afxManagedState(state)

// The current module state's resource module and module. Setting NULL puts
// the module itself back.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
// The module that holds a resource: the current resource module when it has
// it, else the current module, else the program, else the resource module.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

template <typename... Args>
void AfxTrace(LPCSTR fmt, const Args&... args)
{
    CString text;
    text.Format(fmt, args...);
    AfxTraceText(text);
}
