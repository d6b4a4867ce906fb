// Modules over the dynamic linker.
#include <win32/module.h>

#include "errors.h"
#include "path.h"

#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace lintavo::win32 {
namespace {

struct LoadedObject {
    std::string path;
    uintptr_t base;
};

// The base of an object as the dynamic linker reports it: its load bias plus
// the page-aligned address of its lowest loadable segment (dladdr's
// dli_fbase).
uintptr_t BaseOf(const dl_phdr_info* info)
{
    uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min(lowest, uintptr_t(info->dlpi_addr + (info->dlpi_phdr[i].p_vaddr & ~(page - 1))));
    return lowest;
}

// Every object loaded now, the program first.
std::vector<LoadedObject> LoadedObjects()
{
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* list = static_cast<std::vector<LoadedObject>*>(data);
            list->push_back({ info->dlpi_name ? info->dlpi_name : "", BaseOf(info) });
            return 0;
        },
        &objects);
    return objects;
}

std::string ProgramPath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (size_t(length) < buffer.size())
            return std::string(buffer.data(), size_t(length));
        buffer.resize(buffer.size() * 2);
    }
}

// The libraries this process loaded through LoadLibraryA, by handle, with
// the dynamic linker's handle and how many loads are still open.
struct Library {
    void* dl_handle;
    int loads;
};

struct Libraries {
    std::mutex mutex;
    std::map<uintptr_t, Library> by_base;
};

Libraries& LoadedLibraries()
{
    static Libraries* libraries = new Libraries;
    return *libraries;
}

} // namespace

HMODULE ProgramModule()
{
    static HMODULE program = [] {
        std::vector<LoadedObject> objects = LoadedObjects();
        return objects.empty() ? nullptr : reinterpret_cast<HMODULE>(objects.front().base);
    }();
    return program;
}

std::string ModulePath(HMODULE module)
{
    if (!module || module == ProgramModule())
        return ProgramPath();
    for (const LoadedObject& object : LoadedObjects())
        if (object.base == reinterpret_cast<uintptr_t>(module) && !object.path.empty())
            return object.path;
    return {};
}

} // namespace lintavo::win32

using namespace lintavo::win32;

HMODULE ModuleFromAddress(const void* address)
{
    Dl_info info {};
    if (!address || !dladdr(address, &info) || !info.dli_fbase)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE LoadLibraryA(LPCSTR file_name)
{
    if (!file_name || !*file_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = NativePath(file_name);
    if (path[0] != '/') {
        std::string program = ProgramPath();
        path = program.substr(0, program.find_last_of('/') + 1) + path;
    }
    if (access(path.c_str(), F_OK) != 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The path holds a '/', so dlopen takes it as it is and searches nothing.
    void* dl_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl_handle) {
        // The file is there but is no loadable library for this program.
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    link_map* map = nullptr;
    Dl_info info {};
    if (dlinfo(dl_handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(map->l_ld, &info) || !info.dli_fbase) {
        dlclose(dl_handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    Libraries& libraries = LoadedLibraries();
    std::lock_guard lock(libraries.mutex);
    auto [entry, added] = libraries.by_base.try_emplace(base, Library { dl_handle, 0 });
    if (!added)
        dlclose(dl_handle); // the linker counted this load too; one handle of ours is enough
    ++entry->second.loads;
    return reinterpret_cast<HMODULE>(base);
}

BOOL FreeLibrary(HMODULE module)
{
    void* to_close = nullptr;
    {
        Libraries& libraries = LoadedLibraries();
        std::lock_guard lock(libraries.mutex);
        auto entry = libraries.by_base.find(reinterpret_cast<uintptr_t>(module));
        if (entry == libraries.by_base.end())
            return Fail(ERROR_INVALID_HANDLE);
        if (--entry->second.loads == 0) {
            to_close = entry->second.dl_handle;
            libraries.by_base.erase(entry);
        }
    }
    // Unloading runs the library's destructors, which may call back into
    // this layer (a resource table removing itself): outside the lock.
    if (to_close)
        dlclose(to_close);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name)
{
    if (!proc_name || (reinterpret_cast<uintptr_t>(proc_name) >> 16) == 0) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* dl_handle = nullptr;
    bool opened_here = false;
    if (module && module != ProgramModule()) {
        Libraries& libraries = LoadedLibraries();
        std::lock_guard lock(libraries.mutex);
        auto entry = libraries.by_base.find(reinterpret_cast<uintptr_t>(module));
        if (entry != libraries.by_base.end())
            dl_handle = entry->second.dl_handle;
    }
    if (!dl_handle) {
        // The program, or an object loaded by other means: a handle that
        // does not load anything new.
        std::string path = module && module != ProgramModule() ? ModulePath(module) : std::string();
        if (module && module != ProgramModule() && path.empty()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        dl_handle = dlopen(path.empty() ? nullptr : path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!dl_handle) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        opened_here = true;
    }
    void* symbol = dlsym(dl_handle, proc_name);
    if (opened_here)
        dlclose(dl_handle);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

namespace {

std::mutex g_names_lock;
std::vector<std::pair<std::string, HMODULE>>& RegisteredNames()
{
    static std::vector<std::pair<std::string, HMODULE>> names;
    return names;
}

HMODULE ModuleByRegisteredName(const char* name)
{
    std::lock_guard lock(g_names_lock);
    for (const auto& [registered, module] : RegisteredNames())
        if (lstrcmpiA(registered.c_str(), name) == 0)
            return module;
    return nullptr;
}

} // namespace

void lintavo::win32::RegisterModuleName(const char* name, HMODULE module)
{
    std::lock_guard lock(g_names_lock);
    auto& names = RegisteredNames();
    std::erase_if(names, [&](const auto& entry) { return lstrcmpiA(entry.first.c_str(), name) == 0; });
    if (module)
        names.emplace_back(name, module);
}

HMODULE GetModuleHandleA(LPCSTR module_name)
{
    if (!module_name)
        return ProgramModule();
    if (HMODULE alias = ModuleByRegisteredName(module_name))
        return alias;
    std::string wanted = NativePath(module_name);
    bool by_file_name = wanted.find('/') == std::string::npos;
    for (const LoadedObject& object : LoadedObjects()) {
        if (object.path.empty())
            continue;
        std::string compared = by_file_name ? object.path.substr(object.path.find_last_of('/') + 1) : object.path;
        if (compared == wanted)
            return reinterpret_cast<HMODULE>(object.base);
    }
    if (ProgramPath() == wanted || (by_file_name && ProgramPath().ends_with("/" + wanted)))
        return ProgramModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size)
{
    std::string path = ModulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!file_name || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > size) {
        std::memcpy(file_name, path.data(), size - 1);
        file_name[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(file_name, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}
