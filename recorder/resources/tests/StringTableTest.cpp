#include "recorder/resources/resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

// The program's texts are found by number, and the missing-image question
// takes its path where the text says.
TEST(ProgramStrings, TitleAndMissingImageQuestion)
{
    char text[512];
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_PROGRAM_TITLE, text, sizeof text), 0);
    EXPECT_STREQ(text, "Quorvane Lintavo");
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_IMAGE_FILE_MISSING, text, sizeof text), 0);
    char question[600];
    std::snprintf(question, sizeof question, text, "C:\\pics\\a.png");
    EXPECT_STREQ(question,
                 "This Lintavo project references the image file:\nC:\\pics\\a.png\nThis file has been moved or "
                 "deleted.\nWould you like to browse for this image, or a replacement for it?");
}
