// The library build of Halvex, linked as a program that uses it links.
#include "uiext/RegistryAndFileHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(HalvexLibrary, AutoCompleteNeedsAnEditControl)
{
    EXPECT_FALSE(SetupForAutoComplete(nullptr, 0));
    // No edit control offers auto-completion yet, so none is set up.
    EXPECT_FALSE(SetupForAutoComplete(reinterpret_cast<HWND>(1), 0));
}

TEST(HalvexLibrary, OnlyMarkedFunctionsAreExported)
{
    for (const char* library : { HALVEX_PATH, HALVEX7_PATH }) {
        void* handle = dlopen(library, RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
        EXPECT_NE(dlsym(handle, "_Z20SetupForAutoCompleteP6HWND__j"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_Z17RegGetStringValueP6HKEY__PKcS2_S2_Pci"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_Z10FileExistsPKc"), nullptr) << library;
        dlclose(handle);
    }
}
