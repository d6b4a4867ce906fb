/*
 * Checks GetVersionExA and GetVersion twice: with the layer's own answer and with a Windows 98
 * record set by ForceWindowsVersion. The forced record affects later calls until a null pointer
 * takes it away, so the test clears it before going on.
 */
#include <windows.h>

#include <gtest/gtest.h>

TEST(WindowsVersion, AnswersNoneOfTheOldVersionsUnlessForced)
{
    OSVERSIONINFOA info {};
    // The size field tells the call which record it was given, so it is set first.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_GT(info.dwMajorVersion, 6u); // not 9x, NT 4, 2000/XP or Vista
    EXPECT_EQ(GetVersion() & 0x80000000u, 0u);

    OSVERSIONINFOA windows98 {};
    windows98.dwMajorVersion = 4;
    windows98.dwMinorVersion = 10;
    windows98.dwBuildNumber = 0x040A0AAE; // 9x kept the version in the build's high word
    windows98.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    ForceWindowsVersion(&windows98);
    OSVERSIONINFOEXA extended {};
    extended.dwOSVersionInfoSize = sizeof extended;
    // A nonzero start value shows that the call really writes this field.
    extended.wServicePackMajor = 9;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&extended)));
    EXPECT_EQ(extended.dwOSVersionInfoSize, sizeof extended);
    EXPECT_EQ(extended.dwPlatformId, DWORD(VER_PLATFORM_WIN32_WINDOWS));
    EXPECT_EQ(extended.dwMinorVersion, 10u);
    EXPECT_EQ(extended.wServicePackMajor, 0u);
    // Major 4 is the low byte and minor 0A the next; the high word is the build's low word 0AAE
    // with the 9x bit 8000 added.
    EXPECT_EQ(GetVersion(), 0x8AAE0A04u);
    ForceWindowsVersion(nullptr);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));

    info.dwOSVersionInfoSize = 76; // not a version record
    EXPECT_FALSE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}
