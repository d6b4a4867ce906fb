/*
 * Loads strings and bitmaps by number, first from the program alone and then with a language
 * module set as the resource module. The second test changes the resource handle for the whole
 * program, so it sets the handle back before it frees the module.
 */
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the text expected from string 103: each pass adds four characters, "000-" up to "099-",
// 400 in all.
std::string long_text()
{
    std::string text;
    char part[16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(part, sizeof part, "%03d-", i);
        text += part;
    }
    return text;
}

TEST(CStringResources, LoadedByNumber)
{
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    CString s = "unchanged";
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_STREQ(s, "unchanged");

    ASSERT_TRUE(s.LoadString(101));
    EXPECT_STREQ(s, "Hello from the table");
    ASSERT_TRUE(s.LoadString(103)); // longer than the first buffer tried
    EXPECT_EQ(s.str(), long_text());
    ASSERT_TRUE(s.LoadString(105));
    EXPECT_STREQ(s, "Grüße");

    // A number in place of a text pointer loads the string.
    CString made(MAKEINTRESOURCE(101));
    EXPECT_STREQ(made, "Hello from the table");

    CString formatted;
    // The unsigned number selects a format string from the resources: 102 is "%d of %s", which
    // gives "3 of five".
    formatted.Format(102u, 3, "five");
    EXPECT_STREQ(formatted, "3 of five");
    EXPECT_STREQ(CTime(2024, 5, 6, 7, 8, 9).Format(104u), "2024 at 7");
}

TEST(CStringResources, LanguageModuleFirstThenTheProgram)
{
#ifndef LANGUAGE_MODULE
    FAIL() << "built without the resource compiler";
#else
    HMODULE german = LoadLibraryA(LANGUAGE_MODULE);
    ASSERT_NE(german, nullptr) << GetLastError();
    AfxSetResourceHandle(german);
    CString s;
    ASSERT_TRUE(s.LoadString(101));
    EXPECT_STREQ(s, "Hallo aus der Tabelle");
    ASSERT_TRUE(s.LoadString(102)); // not translated: the program's
    EXPECT_STREQ(s, "%d of %s");
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(201), RT_BITMAP), AfxGetInstanceHandle());
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(999), RT_BITMAP), german); // nowhere: the resource module

    CBitmap bitmap; // found in the program although the module is German
    ASSERT_TRUE(bitmap.LoadBitmap(201));
    BITMAP info {};
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Keep the previous bitmap: it is selected back below, before dc and bitmap are destroyed.
    CBitmap* old = dc.SelectObject(&bitmap);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
    dc.SelectObject(old);
    EXPECT_FALSE(CBitmap().LoadBitmap(202));

    // This has to come before FreeLibrary, or later lookups would start in a module that is no
    // longer loaded.
    AfxSetResourceHandle(nullptr); // back to the program
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    ASSERT_TRUE(s.LoadString(101));
    EXPECT_STREQ(s, "Hello from the table");
    FreeLibrary(german);
#endif
}

} // namespace
