// The main of every test program. Besides running the tests it puts a
// message-box responder on top of the process's chain: a box that nothing
// answers fails the running test at once with its caption and text, and
// answers with its default button, instead of waiting for a user who is not
// there until the test times out.
//
// A test that expects a box installs its own responder (it chains above
// this one) or, with the window system, arranges the answer through the
// automation interface before the box opens; such boxes go on to the real
// one. This file is compiled into each test program, so that it knows
// whether that program links the window system.
#include <windows.h>

#if __has_include(<user/automation.h>)
#include <user/automation.h>
#define LINTAVO_TEST_HAS_WINDOWS 1
#endif

#include <gtest/gtest.h>

namespace {

MessageBoxResponder g_previous;

int AnswerUnexpectedBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
#ifdef LINTAVO_TEST_HAS_WINDOWS
    if (g_previous && lintavo::user::automation::ModalAnswerArranged())
        return g_previous(owner, text, caption, type);
#endif
    ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
    return MessageBoxDefaultButton(type);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    g_previous = SetMessageBoxResponder(AnswerUnexpectedBox);
    int result = RUN_ALL_TESTS();
    SetMessageBoxResponder(std::move(g_previous));
    return result;
}
