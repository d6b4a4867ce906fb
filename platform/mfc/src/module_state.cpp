// The module state: which module's code is running and which module's
// resources the framework loads from, and the search that falls back from
// them to the program's own resources.
#include <afx.h>

#include <win32/module.h>

namespace {

AFX_MODULE_STATE& ProgramState()
{
    static AFX_MODULE_STATE state { GetModuleHandleA(nullptr), GetModuleHandleA(nullptr) };
    return state;
}

// The state a library made current on this thread, or null for the
// program's.
thread_local AFX_MODULE_STATE* t_state = nullptr;

} // namespace

AFX_MODULE_STATE* AfxGetAppModuleState()
{
    return &ProgramState();
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return t_state ? t_state : &ProgramState();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state)
{
    AFX_MODULE_STATE* previous = AfxGetModuleState();
    t_state = state == &ProgramState() ? nullptr : state;
    return previous;
}

AFX_MODULE_STATE AfxMakeModuleState(const void* address)
{
    HINSTANCE module = ModuleFromAddress(address);
    if (!module)
        module = GetModuleHandleA(nullptr);
    return AFX_MODULE_STATE { module, module };
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

void AfxSetResourceHandle(HINSTANCE module)
{
    AFX_MODULE_STATE* state = AfxGetModuleState();
    state->m_hCurrentResourceHandle = module ? module : state->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type)
{
    AFX_MODULE_STATE* state = AfxGetModuleState();
    HINSTANCE first = state->m_hCurrentResourceHandle;
    for (HINSTANCE module : { first, state->m_hCurrentInstanceHandle, GetModuleHandleA(nullptr) }) {
        if (module && FindResourceA(module, name, type))
            return module;
    }
    return first;
}
