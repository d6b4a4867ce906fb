// The About dialog: the build number in the version label, the library
// notices shown exactly as the resource holds them, and the painted OK
// button.
#include "recorder/editor/AboutDlg.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace ua = lintavo::user::automation;

TEST(AboutDlg, VersionNoticesAndButton)
{
    CWinApp app("AboutTest");
    const char* source = std::getenv("LINTAVO_SOURCE_DIR");
    ASSERT_TRUE(source);
    std::ifstream file(std::string(source) + "/recorder/resources/AboutNotices.txt", std::ios::binary);
    const std::string notices((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(std::string(CAboutDlg::LoadNotices()), notices);
    // Every line ends in CR LF, and the libraries the program links are named
    // with their own notices.
    EXPECT_EQ(notices.find("\n"), notices.find("\r\n") + 1);
    for (const char* expected : { "FFmpeg", "pugixml", "zlib", "Jean-loup Gailly", "libsodium", "LAME", "libcurl" })
        EXPECT_NE(notices.find(expected), std::string::npos) << expected;

    CAboutDlg dialog(nullptr);
    std::string version, shown, caption;
    bool painted = false, readOnly = false;
    ua::AnswerNextModal([&](HWND window) {
        version = ua::TextOf(::GetDlgItem(window, CAboutDlg::kVersionLabel));
        HWND edit = ::GetDlgItem(window, CAboutDlg::kNoticesEdit);
        shown = ua::TextOf(edit);
        readOnly = (::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
        caption = ua::TextOf(window);
        painted = dynamic_cast<CButtonCustom*>(CWnd::FromHandlePermanent(::GetDlgItem(window, IDOK))) != nullptr;
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(version, "Quorvane Lintavo Version 5.0 (Build 54)");
    EXPECT_EQ(caption, "About Lintavo");
    EXPECT_EQ(shown, notices);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(painted);
}
