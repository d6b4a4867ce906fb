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
//
// ctest runs the cases of one program side by side, each in a process of
// its own, while the test environment gives the program one settings
// folder (LINTAVO_CONFIG_DIR): each process moves into a folder of its own
// inside it, so that no case sees the profile values another is writing.
// Programs a test starts inherit the process's folder (and a test program
// started again by its test keeps the folder it is given).
#include <windows.h>

#if __has_include(<user/automation.h>)
#include <user/automation.h>
#define LINTAVO_TEST_HAS_WINDOWS 1
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

// The process's own settings folder, removed when the process ends.
class OwnSettingsFolder {
public:
    OwnSettingsFolder()
    {
        // A test program the test starts again (as a second process) keeps
        // the folder it is given.
        const char* shared = std::getenv("LINTAVO_CONFIG_DIR");
        if (!shared || !*shared || std::getenv("LINTAVO_TEST_OWN_SETTINGS"))
            return;
        setenv("LINTAVO_TEST_OWN_SETTINGS", "1", 1);
        std::string pattern = std::string(shared) + "/process-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) {
            m_path = made;
            setenv("LINTAVO_CONFIG_DIR", made, 1);
        }
    }
    ~OwnSettingsFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

} // namespace

int main(int argc, char** argv)
{
    OwnSettingsFolder settings;
    testing::InitGoogleTest(&argc, argv);
    g_previous = SetMessageBoxResponder(AnswerUnexpectedBox);
    int result = RUN_ALL_TESTS();
    SetMessageBoxResponder(std::move(g_previous));
    return result;
}
