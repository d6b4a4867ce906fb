/*
 * Exercises MultiByteToWideChar, WideCharToMultiByte and GetACP with well-formed text, malformed
 * text, the length arguments and the Windows-1252 table. ToWide and ToNarrow make the usual two
 * calls, one for the size and one for the text, and turn a failure into a marker string that shows
 * up in a comparison. Tests of refused input call the API directly and mostly set the last error
 * to 0 beforehand, so that an old code cannot pass for the expected one.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The length is passed explicitly, so embedded NULs are converted and no terminator is added. An
// empty text yields the marker, because a source length of zero is refused. WCHAR has to be
// char16_t here for out.data() to fit the call.
std::u16string ToWide(UINT code_page, const std::string& text, DWORD flags = 0)
{
    int needed = MultiByteToWideChar(code_page, flags, text.data(), int(text.size()), nullptr, 0);
    if (needed == 0)
        return u"<fail>";
    std::u16string out(size_t(needed), u'\0');
    // The second call must report the count the first one promised, or part of the string would be
    // unfilled.
    EXPECT_EQ(MultiByteToWideChar(code_page, flags, text.data(), int(text.size()), out.data(), needed), needed);
    return out;
}

std::string ToNarrow(UINT code_page, const std::u16string& text, DWORD flags = 0)
{
    int needed = WideCharToMultiByte(code_page, flags, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (needed == 0)
        return "<fail>";
    std::string out(size_t(needed), '\0');
    EXPECT_EQ(
        WideCharToMultiByte(code_page, flags, text.data(), int(text.size()), out.data(), needed, nullptr, nullptr),
        needed);
    return out;
}

} // namespace

TEST(CodePage, AnsiIsUtf8)
{
    // 65001 is CP_UTF8, so CP_ACP must read the two bytes C3 A9 as one character.
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_EQ(ToWide(CP_ACP, "\xC3\xA9t\xC3\xA9"), u"\u00E9t\u00E9");
}

TEST(Utf8ToUtf16, RoundTripsValidTextIncludingSurrogatePairs)
{
    const std::string samples[] = {
        "plain ASCII",
        "\xC3\xA9\xE2\x82\xAC",   // é €
        "\xF0\x9F\x98\x80 smile", // U+1F600, a surrogate pair
        "\xF4\x8F\xBF\xBF",       // U+10FFFF
        std::string("nul\0inside", 10),
    };
    for (const std::string& sample : samples) {
        // The strict flags make a bad sequence fail instead of turning into U+FFFD unnoticed.
        std::u16string wide = ToWide(CP_UTF8, sample, MB_ERR_INVALID_CHARS);
        EXPECT_EQ(ToNarrow(CP_UTF8, wide, WC_ERR_INVALID_CHARS), sample);
    }
    // 1F600 less 10000 is F600; its upper ten bits, 3D, give D83D and its lower ten, 200, give
    // DE00.
    EXPECT_EQ(ToWide(CP_UTF8, "\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
}

TEST(Utf8ToUtf16, InvalidSequencesAreReplacedOrRefused)
{
    // One U+FFFD stands for the longest prefix that could still have become a character. E2 82 is
    // such a prefix and gives one; E0 cannot be followed by 80, so E0 80 AF gives three.
    struct Case {
        std::string input;
        std::u16string replaced;
    } cases[] = {
        { "a\x80z", u"a\uFFFDz" },                           // stray continuation byte
        { "\xC0\xAF", u"\uFFFD\uFFFD" },                     // overlong '/'
        { "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD" },           // overlong three-byte form
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },           // an encoded surrogate
        { "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // above U+10FFFF
        { "\xE2\x82", u"\uFFFD" },                           // truncated at the end
        { "\xE2\x82x", u"\uFFFDx" },                         // truncated in the middle
        { "\xFF", u"\uFFFD" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWide(CP_UTF8, c.input), c.replaced) << testing::PrintToString(c.input);
        SetLastError(0);
        // Asking for the size is enough to have the input checked, so no buffer is needed.
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.input.data(), int(c.input.size()), nullptr, 0),
                  0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST(Utf16ToUtf8, UnpairedSurrogatesAreReplacedOrRefused)
{
    // A high surrogate before a letter, a lone low one, and a high one at the end of the text.
    const std::u16string cases[] = { u"a\xD800z", u"\xDC00", u"x\xD83D" };
    for (const std::u16string& c : cases) {
        std::string out = ToNarrow(CP_UTF8, c);
        // EF BF BD is U+FFFD in UTF-8.
        EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
        SetLastError(0);
        EXPECT_EQ(
            WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, c.data(), int(c.size()), nullptr, 0, nullptr, nullptr),
            0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST(Conversion, LengthConventions)
{
    // -1 counts and writes the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9t", -1, nullptr, 0), 3);
    WCHAR wide[8];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9t", -1, wide, 8), 3);
    EXPECT_EQ(wide[0], u'\u00E9');
    EXPECT_EQ(wide[2], u'\0');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);

    // Too small a buffer fails and says so.
    SetLastError(0);
    // Four units do not fit into three; the answer is 0, not a partial count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, wide, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char narrow[2];
    // The euro sign takes three bytes in UTF-8, one more than the buffer has.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // A zero-length source, an unknown code page and a default character
    // with UTF-8 are refused.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 1, wide, 8), 0);
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 2, "?", &used), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(Windows1252, MapsTheSpecialRangeAndUsesTheDefaultCharacter)
{
    // 0x81 has no character in Windows-1252 and comes out as the control U+0081.
    EXPECT_EQ(ToWide(1252, "\x80\x85\xE9\x9F\x81"), u"\u20AC\u2026\u00E9\u0178\u0081");
    EXPECT_EQ(ToNarrow(1252, u"\u20AC\u2026\u00E9\u0178"), "\x80\x85\xE9\x9F");
    char out[8] = {};
    BOOL used = FALSE;
    // Four UTF-16 units give three bytes, since the surrogate pair is replaced by a single '#'.
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"a\u4E2D\U0001F600", 4, out, 8, "#", &used), 3);
    EXPECT_EQ(std::string(out, 3), "a##");
    EXPECT_TRUE(used);
    // used is still TRUE from the call before, so this also proves that the call clears it.
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"a\u00FF", 2, out, 8, nullptr, &used), 2);
    EXPECT_FALSE(used);
}
