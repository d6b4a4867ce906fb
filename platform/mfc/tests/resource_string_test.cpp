#include <afx.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string long_text()
{
    std::string text;
    char part[8];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(part, sizeof part, "%03d-", i);
        text += part;
    }
    return text;
}

TEST(CStringResources, LoadedByNumber)
{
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
    formatted.Format(102u, 3, "five");
    EXPECT_STREQ(formatted, "3 of five");
    EXPECT_STREQ(CTime(2024, 5, 6, 7, 8, 9).Format(104u), "2024 at 7");
}

} // namespace
