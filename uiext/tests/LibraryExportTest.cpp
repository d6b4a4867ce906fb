// What the two libraries export, each loaded on its own (both at once would
// hold every exported class twice in one process).
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(HalvexLibrary, OnlyMarkedFunctionsAreExported)
{
    for (const char* library : { HALVEX_PATH, HALVEX7_PATH }) {
        void* handle = dlopen(library, RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
        EXPECT_NE(dlsym(handle, "_Z20SetupForAutoCompleteP6HWND__j"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_Z17RegGetStringValueP6HKEY__PKcS2_S2_Pci"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_Z10FileExistsPKc"), nullptr) << library;
        EXPECT_NE(dlsym(handle, "_ZN12EApplication17classEApplicationE"), nullptr) << library;
        dlclose(handle);
    }
}
