/*
 * Tests CString from formatting and construction through comparison, searching and editing to the
 * buffer protocol and hashing. Most tests are tables of inputs and wanted results walked by a
 * loop, with edge cases as rows of their own. Formatting is tried by two routes, Format with typed
 * arguments and FormatV with a va_list, each behind a small helper. The tests share no strings, so
 * each can be read and changed alone.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstring>

namespace {

// Passes the arguments on by const reference with their types intact, so a row may give a CString
// for %s, or either a LONG or a wider long for %ld.
template <typename... Args>
CString formatted(const char* fmt, const Args&... args)
{
    CString s;
    s.Format(fmt, args...);
    return s;
}

// The C route: arguments arrive promoted and without type information, so the format alone tells
// FormatV how to read them. The text must be built between va_start and va_end; a CString object
// should not be passed here, only its character pointer.
CString formatted_v(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    CString s;
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}

TEST(CStringFormat, FormatsOfTheSuite)
{
    // Some rows need working out. %hd keeps the low 16 bits, so 70000 gives 70000 - 65536 = 4464.
    // 2.25 is exact in binary and lies halfway, so it rounds to the even digit, 2.2. A conversion
    // with no argument left prints nothing, while an unknown one such as %q, or a lone % at the
    // end, is copied as it stands.
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        { formatted("%d", 42), "42" },
        { formatted("%d", -7), "-7" },
        { formatted("%i", 12), "12" },
        { formatted("%.2d:%.2d", 5, 7), "05:07" },
        { formatted("%.3d", 9), "009" },
        { formatted("%.2d", 123), "123" },
        { formatted("%x", 255), "ff" },
        { formatted("%X", 0xABCDu), "ABCD" },
        { formatted("%08X", 0x1234), "00001234" },
        { formatted("%x", -1), "ffffffff" },
        { formatted("%u", 4000000000u), "4000000000" },
        { formatted("%u", -1), "4294967295" },
        { formatted("%f", 1.5), "1.500000" },
        { formatted("%.2f", 3.14159), "3.14" },
        { formatted("%5.1f|", 2.25f), "  2.2|" },
        { formatted("%s and %s", "a", CString("b")), "a and b" },
        { formatted("%-4s|%4s", "ab", "cd"), "ab  |  cd" },
        { formatted("%.2s", "abcdef"), "ab" },
        { formatted("%c%c", 'o', 'k'), "ok" },
        { formatted("100%%"), "100%" },
        { formatted("%ld", static_cast<LONG>(-5)), "-5" },
        { formatted("%ld", static_cast<long>(1) << 40), "1099511627776" },
        { formatted("%lu", static_cast<DWORD>(0xFFFFFFFF)), "4294967295" },
        { formatted("%I64d", static_cast<LONGLONG>(-1) << 40), "-1099511627776" },
        { formatted("%hd", 70000), "4464" },
        { formatted("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |" },
        { formatted("%i %i %i %i %i", 1, 0, -10, 20, 300), "1 0 -10 20 300" },
        { formatted("%s", static_cast<const char*>(nullptr)), "(null)" },
        { formatted("%d %d", 1), "1 " },
        { formatted("%q"), "%q" },
        { formatted("tail %"), "tail %" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.got, c.want);
}

// 1 << 33 has 32 zero low bits, so a %I64d that read just 32 bits would print 0 instead of
// 8589934592.
TEST(CStringFormat, VaListReadsWindowsSizes)
{
    // On Windows l is 32 bits and I64 is 64 bits, whatever C long is here.
    EXPECT_STREQ(formatted_v("%ld/%lx/%I64d/%s/%.2f", static_cast<LONG>(-3), static_cast<DWORD>(0xBEEF),
                             static_cast<LONGLONG>(1) << 33, "x", 0.5),
                 "-3/beef/8589934592/x/0.50");
    EXPECT_STREQ(formatted_v("%.2d:%.2d:%.2d", 1, 2, 3), "01:02:03");
    int n = 5;
    // Unlike in the C library, %n stores no count: it adds nothing to the text and n keeps its 5.
    EXPECT_STREQ(formatted_v("a%nb", &n), "ab");
    EXPECT_EQ(n, 5);
}

TEST(CStringFormat, AppendAndSelfReference)
{
    CString s("x=");
    s.AppendFormat("%d", 3);
    s.AppendFormat(",%s", "y");
    EXPECT_STREQ(s, "x=3,y");
    // The string is both target and argument, so its old text must be read in full before it is
    // replaced.
    s.Format("[%s]", s);
    EXPECT_STREQ(s, "[x=3,y]");
    CString longer;
    // 300 of each letter put the first 'b' at index 300, which shows that neither part was cut or
    // overwritten.
    longer.Format("%s%s", CString('a', 300), CString('b', 300));
    EXPECT_EQ(longer.GetLength(), 600);
    EXPECT_EQ(longer.Find('b'), 300);
}

TEST(CString, ConstructionAndAccess)
{
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_STREQ(CString('z', 3), "zzz");
    EXPECT_STREQ(CString("abcdef", 3), "abc");
    CString s("hello");
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.GetAt(1), 'e');
    EXPECT_EQ(s[4], 'o');
    // A size_t index has to compile as well as an int: the string also converts to a character
    // pointer, whose built-in subscript could otherwise make the call ambiguous.
    EXPECT_EQ(s[size_t { 0 }], 'h');
    s.SetAt(0, 'j');
    EXPECT_STREQ(static_cast<LPCTSTR>(s), "jello");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s, "");
    // Set from a part of itself, short and past the in-place size.
    for (const char* text : { "abcdef", "a text longer than any kept in place" }) {
        CString t(text);
        // The source points into t's own storage, so the characters must survive while that
        // storage is rewritten or replaced. For "abcdef", three characters from offset 2 give
        // "cde".
        t.SetString(static_cast<const char*>(t) + 2, 3);
        EXPECT_EQ(t, CString(text + 2, 3));
        t = text;
        t = static_cast<const char*>(t) + 1;
        EXPECT_STREQ(t, text + 1);
    }
}

TEST(CString, BadIndexThrowsInvalidArgument)
{
    CString s("ab");
    // For "ab" the valid indexes are 0 and 1: 2 is the length itself, so the terminator's position
    // counts as out of range too.
    for (int index : { -1, 2, 100 }) {
        try {
            s.GetAt(index);
            ADD_FAILURE() << index;
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
            // The exception is thrown as a pointer, and whoever catches it without rethrowing must
            // release it through Delete.
            e->Delete();
        }
    }
}

TEST(CString, ConcatenationAndComparison)
{
    CString a("abc");
    CString b = a + "def" + 'g';
    EXPECT_STREQ(b, "abcdefg");
    EXPECT_STREQ("<" + a + CString(">"), "<abc>");
    EXPECT_STREQ('x' + a, "xabc");
    a += CString("1");
    a += "2";
    a += '3';
    EXPECT_STREQ(a, "abc123");

    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE("abc" == CString("abc"));
    EXPECT_TRUE(CString("abc") != CString("abd"));
    EXPECT_TRUE(CString("abc") < "abd");
    EXPECT_TRUE("abd" > CString("abc"));
    EXPECT_TRUE(CString("ab") <= CString("ab"));
    // The first byte, 0xC3, is 195 and sorts after 'z' at 122; read as a signed char it would be
    // -61 and the order would turn round.
    EXPECT_TRUE(CString("\xC3\xA9") > "z"); // bytes compare unsigned

    // The wanted values are exactly -1, 0 and 1, not merely a sign. "Zeta" against "alpha" shows
    // why both columns exist: 'Z' is 90 and 'a' is 97, so it sorts first by bytes, but last once
    // case is ignored.
    struct Case {
        const char* a;
        const char* b;
        int compare, no_case;
    } cases[] = {
        { "abc", "abc", 0, 0 }, { "abc", "ABC", 1, 0 },     { "ABC", "abd", -1, -1 },
        { "", "a", -1, -1 },    { "Zeta", "alpha", -1, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.a).Compare(c.b), c.compare) << c.a << " " << c.b;
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.no_case) << c.a << " " << c.b;
    }
    EXPECT_EQ(CString("abc").Collate("abc"), 0);
    // For Collate on unequal strings the test asks for the sign alone, not for -1.
    EXPECT_LT(CString("abc").Collate("abd"), 0);
}

TEST(CString, Extraction)
{
    const CString s("Hello, World");
    // Positions and counts outside the text are clamped instead of refused. Mid(-3, 2) starts at 0
    // and still takes two characters, "He"; a negative count gives an empty string, and one that
    // is too large stops at the end. SpanIncluding stops at the comma because it is the first
    // character outside the set.
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        { s.Mid(7), "World" },
        { s.Mid(7, 3), "Wor" },
        { s.Mid(7, 100), "World" },
        { s.Mid(-3, 2), "He" },
        { s.Mid(50), "" },
        { s.Mid(2, -1), "" },
        { s.Left(5), "Hello" },
        { s.Left(-1), "" },
        { s.Left(99), "Hello, World" },
        { s.Right(5), "World" },
        { s.Right(0), "" },
        { s.Right(99), "Hello, World" },
        { s.SpanIncluding("HeloL"), "Hello" },
        { s.SpanIncluding("xyz"), "" },
        { s.SpanExcluding(",!"), "Hello" },
        { s.SpanExcluding("#"), "Hello, World" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.got, c.want);
}

TEST(CString, Searching)
{
    const CString s("a.b.c/d.e");
    // The dots are at 1, 3 and 7 and the last index is 8. A start past the end finds nothing, and
    // a negative start also gives -1 here, where Mid would clamp it to 0. An empty text is found
    // at 0, but an empty set of characters in FindOneOf matches nothing.
    struct Case {
        int got, want;
    } cases[] = {
        { s.Find('.'), 1 },       { s.Find('.', 2), 3 },      { s.Find('.', 9), -1 },    { s.Find('.', -1), -1 },
        { s.Find('x'), -1 },      { s.Find("c/d"), 4 },       { s.Find("b", 3), -1 },    { s.Find(""), 0 },
        { s.Find("e", 8), 8 },    { s.Find("e", 10), -1 },    { s.ReverseFind('.'), 7 }, { s.ReverseFind('z'), -1 },
        { s.FindOneOf("/e"), 5 }, { s.FindOneOf("xyz"), -1 }, { s.FindOneOf(""), -1 },
    };
    // The rows carry no text of their own, so a failure is identified by its index.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(CString, Editing)
{
    // Each lambda captures nothing and so converts to a plain function pointer, which lets a row
    // carry its own operation. Replace and Remove return how many matches they changed, Insert and
    // Delete the new length. Replaced text is not searched again: "aaaa" with "aa" made "a" gives
    // two matches and "aa", not a single "a". Insert clamps its position to either end.
    struct Case {
        const char* start;
        int (*edit)(CString&);
        int result;
        const char* after;
    } cases[] = {
        { "a-b-c", [](CString& s) { return s.Replace('-', '+'); }, 2, "a+b+c" },
        { "a-b-c", [](CString& s) { return s.Replace('x', '+'); }, 0, "a-b-c" },
        { "one two one", [](CString& s) { return s.Replace("one", "three"); }, 2, "three two three" },
        { "aaaa", [](CString& s) { return s.Replace("aa", "a"); }, 2, "aa" },
        { "path\\to\\file", [](CString& s) { return s.Replace("\\", "/"); }, 2, "path/to/file" },
        { "abc", [](CString& s) { return s.Replace("", "x"); }, 0, "abc" },
        { "abcb", [](CString& s) { return s.Replace("b", nullptr); }, 2, "ac" },
        { "banana", [](CString& s) { return s.Remove('a'); }, 3, "bnn" },
        { "ac", [](CString& s) { return s.Insert(1, 'b'); }, 3, "abc" },
        { "ac", [](CString& s) { return s.Insert(99, "de"); }, 4, "acde" },
        { "ac", [](CString& s) { return s.Insert(-5, "x"); }, 3, "xac" },
        { "abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, "adef" },
        { "abcdef", [](CString& s) { return s.Delete(4, 10); }, 4, "abcd" },
        { "abc", [](CString& s) { return s.Delete(5); }, 3, "abc" },
        { "abc", [](CString& s) { return s.Delete(0); }, 2, "bc" },
    };
    for (const auto& c : cases) {
        CString s(c.start);
        EXPECT_EQ(c.edit(s), c.result) << c.start;
        EXPECT_STREQ(s, c.after) << c.start;
    }
}

TEST(CString, TrimmingAndCase)
{
    // The lambdas must spell out the reference return type; otherwise they would return a copy and
    // not convert to this pointer type. The reference lets the loop check the result of the call
    // directly.
    struct Case {
        const char* start;
        CString& (*edit)(CString&);
        const char* after;
    } cases[] = {
        { " \t a b \r\n", [](CString& s) -> CString& { return s.Trim(); }, "a b" },
        { "  a ", [](CString& s) -> CString& { return s.TrimLeft(); }, "a " },
        { "  a ", [](CString& s) -> CString& { return s.TrimRight(); }, "  a" },
        { "xxaxx", [](CString& s) -> CString& { return s.Trim('x'); }, "a" },
        { "xxaxx", [](CString& s) -> CString& { return s.TrimLeft('x'); }, "axx" },
        { "xxaxx", [](CString& s) -> CString& { return s.TrimRight('x'); }, "xxa" },
        { "xxxx", [](CString& s) -> CString& { return s.TrimRight('x'); }, "" },
        { "-+a+-", [](CString& s) -> CString& { return s.Trim("+-"); }, "a" },
        { "-+a+-", [](CString& s) -> CString& { return s.TrimRight("+-"); }, "-+a" },
        { "+-+-", [](CString& s) -> CString& { return s.TrimRight("+-"); }, "" },
        { "   ", [](CString& s) -> CString& { return s.Trim(); }, "" },
        { "Mixed Case 1\xC3\xA9", [](CString& s) -> CString& { return s.MakeUpper(); }, "MIXED CASE 1\xC3\xA9" },
        { "Mixed Case 1\xC3\x89", [](CString& s) -> CString& { return s.MakeLower(); }, "mixed case 1\xC3\x89" },
        { "abc", [](CString& s) -> CString& { return s.MakeReverse(); }, "cba" },
    };
    // A string given to Trim is a set of characters, not a sequence, so "+-" strips "-+" as well.
    // The case changes leave the bytes of "\xC3\xA9" alone, so a UTF-8 character is not broken
    // apart.
    for (const auto& c : cases) {
        CString s(c.start);
        EXPECT_STREQ(c.edit(s), c.after) << c.start;
    }
}

TEST(CString, Tokenize)
{
    CString s("  red, green,,blue ");
    std::vector<CString> tokens;
    int pos = 0;
    // pos is both input and output: each call moves it past the token returned and sets it to -1
    // when none is left. It is tested before the token is stored, so the empty string of the final
    // call is not kept. Leading and repeated delimiters produce no empty tokens.
    for (CString t = s.Tokenize(", ", pos); pos != -1; t = s.Tokenize(", ", pos))
        tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_STREQ(tokens[0], "red");
    EXPECT_STREQ(tokens[1], "green");
    EXPECT_STREQ(tokens[2], "blue");

    // Without delimiters the rest is one token, and the walk then ends.
    pos = 2;
    EXPECT_STREQ(s.Tokenize("", pos), "red, green,,blue ");
    EXPECT_TRUE(s.Tokenize("", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
    pos = 0;
    // Text made up of delimiters alone has no token, so the very first call ends the walk.
    EXPECT_TRUE(CString(",,,").Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

TEST(CString, BufferProtocol)
{
    CString s("abc");
    // The pointer may be written through until ReleaseBuffer, which without an argument takes the
    // length from the first terminator. It must be fetched again before the next direct write.
    char* p = s.GetBuffer(11);
    std::strcpy(p, "longer text"); // 11 characters and the terminator fit
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "longer text");
    EXPECT_EQ(s.GetLength(), 11);

    // Writing nothing keeps the text.
    CString kept("keep");
    kept.GetBuffer(100);
    kept.ReleaseBuffer();
    EXPECT_STREQ(kept, "keep");

    // Asking for 0 still gives access to the 11 characters present. The terminator put at index 3
    // becomes the new end, since -1 means measure the text.
    p = s.GetBuffer(0);
    p[3] = '\0';
    s.ReleaseBuffer(-1);
    EXPECT_STREQ(s, "lon");

    p = s.GetBufferSetLength(5);
    // memcpy writes no terminator here, so the length is passed to ReleaseBuffer; 4 keeps "1234"
    // of the five characters.
    std::memcpy(p, "12345", 5);
    s.ReleaseBuffer(4);
    EXPECT_STREQ(s, "1234");
    s.GetBuffer();
    s.ReleaseBuffer(99); // never longer than the buffer
    EXPECT_STREQ(s, "1234");
}

TEST(CString, HashOfEqualStringsIsEqual)
{
    // The second text is joined at run time, so equal hashes must come from the characters and not
    // from the address.
    EXPECT_EQ(HashString("Settings"), HashString(CString("Sett") + "ings"));
    EXPECT_NE(HashString("a"), HashString("b"));
    EXPECT_EQ(HashString(nullptr), HashString(""));
}

} // namespace
