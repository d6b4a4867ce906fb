// Placeholders of string resources, from the program and from a language
// module made the resource module.
#include "recorder/controls/LoadStringWithArgs.h"

#include "data/StringTestIds.h"

#include <afx.h>
#include <win32/module.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadStringWithArgs, FillsEveryPlaceholder)
{
    struct Case {
        const char* name;
        UINT id;
        const char* first;
        const char* second;
        const char* text;
    };
    // EXPECT_STREQ tells a null pointer from an empty text, so the row for id 999 also requires a
    // result that is not null. Null arguments must read like empty ones, which leaves two spaces
    // after "recording".
    const Case cases[] = {
        { "both", IDS_TEST_BOTH, "Demo.avi", "/home/a", "The recording Demo.avi was saved in /home/a." },
        { "each as often as it stands", IDS_TEST_TWICE, "one", "two", "one, two and one again" },
        { "none", IDS_TEST_PLAIN, "one", "two", "No placeholder" },
        { "empty texts", IDS_TEST_BOTH, "", "", "The recording  was saved in ." },
        { "null texts", IDS_TEST_BOTH, nullptr, nullptr, "The recording  was saved in ." },
        { "a missing string", 999, "one", "two", "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LoadStringWithArgs(c.id, c.first, c.second), c.text) << c.name;
}

TEST(LoadStringWithArgs, LanguageModuleWins)
{
    char path[4096] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    // Cuts the name after its last slash: "/x/bin/tests" becomes "/x/bin/". Without a slash, npos
    // + 1 wraps to 0 and the folder is empty.
    folder.resize(folder.rfind('/') + 1);
    HMODULE language = LoadLibraryA((folder + "LanStrings/strings_tests.so").c_str());
    ASSERT_NE(language, nullptr);
    AfxSetResourceHandle(language);
    // Translated, with the placeholder the translation added; a text the
    // module lacks comes from the program.
    EXPECT_STREQ(LoadStringWithArgs(IDS_TEST_TRANSLATED, "a.avi", "5 s"), "Die Datei a.avi ist fertig (5 s).");
    EXPECT_STREQ(LoadStringWithArgs(IDS_TEST_BOTH, "b.avi", "/tmp"), "The recording b.avi was saved in /tmp.");
    // The resource module is state of the whole program, so it is reset before the language module
    // is unloaded; later lookups would otherwise use a freed handle. The same id then gives the
    // program's text, which has no place for "5 s".
    AfxSetResourceHandle(nullptr);
    EXPECT_STREQ(LoadStringWithArgs(IDS_TEST_TRANSLATED, "a.avi", "5 s"), "The file a.avi is ready.");
    FreeLibrary(language);
}

} // namespace
