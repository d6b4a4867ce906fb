// The module state: which module's resources the framework loads from.
#include <afx.h>

#include <atomic>

namespace {

HINSTANCE own_module()
{
#if __has_include(<win32/module.h>)
    return GetModuleHandleA(nullptr);
#else
    return nullptr;
#endif
}

std::atomic<HINSTANCE>& resource_module()
{
    // NULL is the program itself.
    static std::atomic<HINSTANCE> module { nullptr };
    return module;
}

} // namespace

HINSTANCE AfxGetResourceHandle() { return resource_module().load(); }
void AfxSetResourceHandle(HINSTANCE module) { resource_module().store(module); }
HINSTANCE AfxGetInstanceHandle() { return own_module(); }
