#include "sitewizard/ProfileText.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProfileText, EncodesAndDecodesTheTable)
{
    struct Row {
        std::string text;
        std::string stored;
    };
    const Row rows[] = {
        { "A=B [draft] 50|50", "A|61|B |91|draft] 50||50" },
        { "a\r\n\r\nb", "a|13||10||13||10|b" },
        { "tab\there", "tab|9|here" },
        { "\x1f stays ] and ; too", "\x1f stays ] and ; too" },
        { "\x01\x1e", "|1||30|" },
        { "caf\xc3\xa9 ||", "caf\xc3\xa9 ||||" },
        { "", "" },
        { "\"Quoted\"", "|34|Quoted\"" },
        { "'x'", "|39|x'" },
        { "\"half", "\"half" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(EncodeProfileText(row.text), row.stored);
        EXPECT_EQ(DecodeProfileText(row.stored), row.text);
    }
}

TEST(ProfileText, DecodesHandWrittenAndMalformedGroups)
{
    struct Row {
        const char* stored;
        std::string text;
    };
    const Row rows[] = {
        // Text without "|" comes back as it stands, "=" and all.
        { "C:\\Videos\\a=b.swf", "C:\\Videos\\a=b.swf" },
        // No number between the bars: the character of code 0.
        { "x|y|z", std::string("x\0z", 3) },
        // Leading digits only count.
        { "x|65abc|z", "xAz" },
        // The low 8 bits of the number.
        { "|321|", "A" },
        { "|99999999999999999999999|", "\xff" },
        // A single bar, or a last one without a partner, stays.
        { "50|50", "50|50" },
        { "|65||", "A|" },
        // The search goes on behind the character produced.
        { "|124|65|", "|65|" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(DecodeProfileText(row.stored), row.text);
    }
}
