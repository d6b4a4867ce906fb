// The library build of Halvex, linked as a program that uses it links.
#include "uiext/RegistryAndFileHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(HalvexLibrary, AutoCompleteNeedsAnEditControl)
{
    EXPECT_FALSE(SetupForAutoComplete(nullptr, 0));
    EXPECT_FALSE(SetupForAutoComplete(reinterpret_cast<HWND>(1), 0));
    HWND edit = CreateWindowExA(0, "Edit", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, "Button", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(SetupForAutoComplete(edit, 0));
    EXPECT_FALSE(SetupForAutoComplete(button, 0));
    DestroyWindow(edit);
    DestroyWindow(button);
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
