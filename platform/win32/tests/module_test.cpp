#include <windows.h>

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::string ProgramFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

} // namespace

TEST(Module, ProgramHandleAndPath)
{
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(&ProgramFolder)), program);
    std::string expected = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(GetModuleHandleA(expected.c_str()), program);

    char path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), expected.size());
    EXPECT_EQ(path, expected);
    // Too small a buffer: cut, terminated, the size answered.
    char small[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 8u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), expected.substr(0, 7));
}

TEST(Module, LoadLookUpAndUnload)
{
    HMODULE library = LoadLibraryA("test_module.so");
    ASSERT_NE(library, nullptr) << GetLastError();
    auto answer = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "TestModuleAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    auto* data = reinterpret_cast<const char*>(GetProcAddress(library, "TestModuleData"));
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data, "data of the test module");

    // The handle is the library's base: code and data in it map back to it,
    // and its name and path find it.
    EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(answer)), library);
    EXPECT_EQ(ModuleFromAddress(data), library);
    EXPECT_EQ(GetModuleHandleA("test_module.so"), library);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(library, path, sizeof path), 0u);
    EXPECT_EQ(std::string(path), ProgramFolder() + "/test_module.so");
    EXPECT_EQ(lintavo::win32::ModulePath(library), path);

    // Loads are counted: the library stays until the last FreeLibrary.
    EXPECT_EQ(LoadLibraryA((ProgramFolder() + "/test_module.so").c_str()), library);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleA("test_module.so"), library);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleA("test_module.so"), nullptr);
    EXPECT_FALSE(FreeLibrary(library));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(Module, NeverSearchesTheCurrentFolderAndReportsFailures)
{
    ScratchFolder folder;
    std::filesystem::copy_file(ProgramFolder() + "/test_module.so", folder / "planted.so");
    ScratchFolder::Write(folder / "text.so", "not a library");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    HMODULE planted = LoadLibraryA("planted.so");
    DWORD planted_error = GetLastError();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(planted, nullptr) << "a library in the current folder must not be loaded by a bare name";
    EXPECT_EQ(planted_error, DWORD(ERROR_MOD_NOT_FOUND));

    struct Case {
        std::string name;
        DWORD error;
    } cases[] = {
        { "COMCTL32.DLL", ERROR_MOD_NOT_FOUND },
        { folder / "missing.so", ERROR_MOD_NOT_FOUND },
        { folder / "text.so", ERROR_BAD_EXE_FORMAT },
        { "", ERROR_INVALID_PARAMETER },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadLibraryA(row.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), row.error);
    }

    HMODULE library = LoadLibraryA((folder / "planted.so").c_str()); // by full path it loads
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetProcAddress(library, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(library, reinterpret_cast<LPCSTR>(1)), nullptr); // ordinals are not offered
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    FreeLibrary(library);
}
