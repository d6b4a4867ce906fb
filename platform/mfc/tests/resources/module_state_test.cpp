// Module states: the program's is current until a library's code makes its
// own current for a scope; resources are looked for in the current resource
// module, then the current module, then the program.
#include <afx.h>

#include <gtest/gtest.h>

namespace {

TEST(ModuleState, ALibrarysStateLastsForItsScopeAndResourcesFallBackToTheProgram)
{
    HINSTANCE program = GetModuleHandleA(nullptr);
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, program);
    EXPECT_EQ(AfxGetInstanceHandle(), program);

    // The framework's own library stands for a library with no resources.
    AFX_MODULE_STATE library = AfxMakeModuleState(reinterpret_cast<const void*>(&AfxGetModuleState));
    ASSERT_NE(library.m_hCurrentInstanceHandle, program);
    {
        AFX_MANAGE_STATE(&library);
        EXPECT_EQ(AfxGetModuleState(), &library);
        EXPECT_EQ(AfxGetInstanceHandle(), library.m_hCurrentInstanceHandle);
        EXPECT_EQ(AfxGetResourceHandle(), library.m_hCurrentInstanceHandle);
        // The bitmap is the program's only.
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(201), RT_BITMAP), program);
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(999), RT_BITMAP), library.m_hCurrentInstanceHandle);
        CString text;
        EXPECT_TRUE(text.LoadString(101));
        EXPECT_STREQ(text, "Hello from the table");
        AfxSetResourceHandle(program);
        EXPECT_EQ(library.m_hCurrentResourceHandle, program);
        AfxSetResourceHandle(nullptr);
        EXPECT_EQ(library.m_hCurrentResourceHandle, library.m_hCurrentInstanceHandle);
    }
    // The program's state is current again, and untouched.
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(AfxGetResourceHandle(), program);
}

} // namespace
