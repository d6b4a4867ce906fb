// Modules: the program and the shared libraries loaded into it.
//
// A module handle (HMODULE, HINSTANCE) is the base address of the loaded
// object, the start of its lowest mapped segment, as on Windows; the
// resource functions find a module's resources by that address. NULL stands
// for the program wherever a module is asked for.
//
// LoadLibraryA loads by full path only. A name without a leading '/' is taken
// relative to the program's own folder ("LanGerman/ravlo.so" is the file
// beside the program); the current folder and the system's library search
// path are never searched, so a library planted there cannot be loaded in
// its place. Windows system libraries asked for by name ("COMCTL32.DLL") are
// therefore not found: ERROR_MOD_NOT_FOUND.
#pragma once

#include <win32/base.h>

#include <string>

#define ERROR_BAD_EXE_FORMAT 193L

typedef LONG_PTR(WINAPI* FARPROC)();

HMODULE LoadLibraryA(LPCSTR file_name);
BOOL FreeLibrary(HMODULE module);
// The address of an exported function or object; ordinals are not
// supported (ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
// NULL: the program. A name: a registered name (RegisterModuleName), or a
// loaded object whose full path, or whose file name, is exactly that name.
HMODULE GetModuleHandleA(LPCSTR module_name);
// The full path of the program (NULL) or of a loaded library. A buffer too
// small gets the path cut and terminated, the answer is `size` and the last
// error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size);
inline constexpr auto& LoadLibrary = LoadLibraryA;
inline constexpr auto& GetModuleHandle = GetModuleHandleA;
inline constexpr auto& GetModuleFileName = GetModuleFileNameA;

// The module that holds an address (code or data), or NULL.
HMODULE ModuleFromAddress(const void* address);

namespace lintavo::win32 {

// Another name GetModuleHandleA answers with this module, compared without
// regard to case: a library standing in for a Windows one registers that
// library's name ("wininet.dll") when it loads. A null module removes it.
void RegisterModuleName(const char* name, HMODULE module);

// The handle of the program itself (what GetModuleHandleA(NULL) answers).
HMODULE ProgramModule();

// The full path of the module with this handle (NULL: the program), or an
// empty text when no loaded object starts there.
std::string ModulePath(HMODULE module);

} // namespace lintavo::win32
