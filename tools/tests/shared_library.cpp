// A shared library with resources of its own.
#include <windows.h>

__attribute__((visibility("default"))) HMODULE SharedLibraryModule()
{
    return ModuleFromAddress(reinterpret_cast<const void*>(&SharedLibraryModule));
}
