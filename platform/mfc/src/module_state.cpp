// The module state: which module's resources the framework loads from, and
// the search that falls back from it to the program's own resources.
#include <afx.h>

#include <atomic>

namespace {

std::atomic<HINSTANCE>& resource_module()
{
    // The program itself until a language module takes its place.
    static std::atomic<HINSTANCE> module { GetModuleHandleA(nullptr) };
    return module;
}

} // namespace

HINSTANCE AfxGetResourceHandle() { return resource_module().load(); }
void AfxSetResourceHandle(HINSTANCE module) { resource_module().store(module ? module : GetModuleHandleA(nullptr)); }
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type)
{
    HINSTANCE first = AfxGetResourceHandle();
    if (FindResourceA(first, name, type))
        return first;
    HINSTANCE program = AfxGetInstanceHandle();
    if (program != first && FindResourceA(program, name, type))
        return program;
    return first;
}
