// COM's per-thread initialisation, task memory and medium release.
#include <win32/com.h>

#include <win32/global_memory.h>

#include <cstdlib>

namespace {

// Keeps a per-thread count of COM initialisations together with the apartment bit set by the first
// one, so nested calls on a thread must agree on the model until the count is back at zero. Task
// memory goes straight to the C heap, and a storage medium is released through its owner or else
// by its handle type.
struct ThreadCom {
    int count { 0 };
    DWORD model { 0 };
};

thread_local ThreadCom t_com;

} // namespace

namespace lintavo::win32 {

int ComInitializations()
{
    return t_com.count;
}

} // namespace lintavo::win32

HRESULT CoInitializeEx(LPVOID, DWORD model)
{
    DWORD apartment = model & COINIT_APARTMENTTHREADED;
    // A refused call leaves the count alone, so no CoUninitialize belongs to it. S_FALSE below
    // does count and needs one.
    if (t_com.count > 0 && t_com.model != apartment)
        return RPC_E_CHANGED_MODE;
    if (t_com.count++ > 0)
        return S_FALSE;
    t_com.model = apartment;
    return S_OK;
}

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    if (t_com.count > 0)
        --t_com.count;
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    // Zero becomes one byte, so a null result means failure only.
    return std::malloc(size ? size : 1);
}

LPVOID CoTaskMemRealloc(LPVOID memory, SIZE_T size)
{
    return std::realloc(memory, size ? size : 1);
}

void CoTaskMemFree(LPVOID memory)
{
    std::free(memory);
}

void ReleaseStgMedium(LPSTGMEDIUM medium)
{
    if (!medium)
        return;
    // An owner takes precedence: when it is set, the handle is left to it and not freed here.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    }
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}
