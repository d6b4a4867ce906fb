// Tests that the test kit's own tests run as a separate program: each meets
// a message box in its own way, and the kit's tests read how it ended.
#include <windows.h>

#if __has_include(<user/automation.h>)
#include <user/automation.h>
#endif

#include <gtest/gtest.h>

TEST(Probe, UnexpectedBox)
{
    // Nothing answers this box: the kit fails the test and answers with the
    // default button (the second here), so the program goes on.
    EXPECT_EQ(MessageBoxA(nullptr, "The disk is full.", "Ravlo", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(Probe, OwnResponder)
{
    ScopedMessageBoxResponder answer([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
    EXPECT_EQ(MessageBoxA(nullptr, "Save the project?", "Ravlo", MB_YESNO), IDNO);
}

#if __has_include(<user/automation.h>)
TEST(Probe, ArrangedBox)
{
    // The real box opens and takes the click arranged for it.
    lintavo::user::automation::ClickInNextMessageBox("Cancel");
    EXPECT_EQ(MessageBoxA(nullptr, "Replace the file?", "Ravlo", MB_OKCANCEL), IDCANCEL);
}
#endif
