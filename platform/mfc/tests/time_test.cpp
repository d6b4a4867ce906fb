/*
 * Tests CTime and CTimeSpan: conversion between calendar parts, system time structures and
 * seconds, then formatting and arithmetic. The calendar tests run in a fixture that fixes the
 * process's time zone and restores it afterwards, while the span test needs no zone.
 */
#include <afx.h>

#include "expect_throw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Central European time, written out so that no time zone database is needed:
// UTC+1, and UTC+2 from the last Sunday of March to the last Sunday of October.
class LocalTime : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        // Tells an unset TZ from an empty one, so that TearDown can restore either state.
        m_had = old != nullptr;
        // The value is copied before setenv, which may invalidate the pointer from getenv.
        if (old)
            m_old = old;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library take up the new TZ value.
        tzset();
    }
    void TearDown() override
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST_F(LocalTime, CalendarPartsAreLocal)
{
    CTime winter(2024, 3, 14, 12, 41, 29);
    EXPECT_EQ(winter.GetTime(), 1710416489); // 11:41:29 UTC
    CTime summer(2024, 7, 1, 12, 0, 0);
    EXPECT_EQ(summer.GetTime(), 1719828000); // 10:00 UTC
    EXPECT_EQ(summer.GetYear(), 2024);
    EXPECT_EQ(summer.GetMonth(), 7);
    EXPECT_EQ(summer.GetDay(), 1);
    EXPECT_EQ(summer.GetHour(), 12);
    EXPECT_EQ(summer.GetMinute(), 0);
    EXPECT_EQ(summer.GetDayOfWeek(), 2); // Monday; Sunday is 1
    EXPECT_EQ(summer.GetGmtTm().tm_hour, 10);

    // 02:30 on the last Sunday of October happens twice: the flag chooses.
    EXPECT_EQ(CTime(2024, 10, 27, 2, 30, 0, 1).GetTime(), 1729989000);
    // Flag 1 means summer time, UTC+2, so 02:30 is 00:30 UTC; flag 0 means UTC+1 and comes an hour
    // later.
    EXPECT_EQ(CTime(2024, 10, 27, 2, 30, 0, 0).GetTime(), 1729989000 + 3600);

    SYSTEMTIME st {};
    ASSERT_TRUE(winter.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 14);
    // SYSTEMTIME counts Sunday as 0, so Thursday is 4, whereas GetDayOfWeek would say 5.
    EXPECT_EQ(st.wDayOfWeek, 4);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wSecond, 29);
    EXPECT_EQ(CTime(st), winter);
    st.wYear = 1899; // before 1900 stands for no time
    EXPECT_EQ(CTime(st).GetTime(), 0);

    FILETIME epoch { 0xD53E8000u, 0x019DB1DEu }; // 1970-01-01 00:00 UTC
    EXPECT_EQ(CTime(epoch).GetTime(), 0);
    // A FILETIME unit is 100 ns, 10000000 to the second; this is one unit short of the sixth
    // second. The sum still fits in the low word, so no carry is needed.
    FILETIME later { 0xD53E8000u + 10000000u * 5u + 9999999u, 0x019DB1DEu }; // parts of a second drop
    EXPECT_EQ(CTime(later).GetTime(), 5);

    expect_invalid_arg([] { CTime(2024, 13, 1, 0, 0, 0); });
    expect_invalid_arg([] { CTime(2024, 1, 1, 24, 0, 0); });
    expect_invalid_arg([] { CTime(1899, 12, 31, 0, 0, 0); });
}

TEST_F(LocalTime, Format)
{
    CTime t(2024, 7, 1, 9, 5, 3);
    // The # flag drops leading zeros from numbers and selects the long form of %x and %c. 1 July
    // is day 183 of a leap year, already three digits, so %j and %#j agree.
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        { "%Y-%m-%d %H:%M:%S", "2024-07-01 09:05:03" },
        { "%#d.%#m.%Y %#H:%M", "1.7.2024 9:05" },
        { "%d/%m/%y", "01/07/24" },
        { "%A %a %B %b", "Monday Mon July Jul" },
        { "%j %#j", "183 183" },
        { "%I %#I %p", "09 9 AM" },
        { "%x %X", "07/01/24 09:05:03" },
        { "%c", "07/01/24 09:05:03" },
        { "%#x", "Monday, July 1, 2024" },
        { "%#c", "Monday, July 1, 2024, 09:05:03" },
        { "%Z", "CEST" },
        { "100%% at %H", "100% at 09" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(t.Format(c.format), c.expected) << c.format;
    EXPECT_STREQ(t.FormatGmt("%H:%M"), "07:05");

    // Unknown or unfinished codes throw here, whereas CString::Format copies them into the result.
    expect_invalid_arg([&] { t.Format("%Q"); });
    expect_invalid_arg([&] { t.Format("ends with %"); });
    expect_invalid_arg([&] { t.Format("%#"); });
}

TEST(CTimeSpan, PartsFormatAndArithmetic)
{
    CTimeSpan span(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 = 93784. The plain getters give the remainder within the next larger
    // unit, the total ones the whole span: 2 hours against 24 + 2 = 26.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetTotalHours(), 26);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetTotalMinutes(), 1563);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_STREQ(span.Format("%D days, %H:%M:%S %%"), "1 days, 02:03:04 %");
    // %X means nothing to a span and is copied as text, although CTime::Format accepts it.
    EXPECT_STREQ(CTimeSpan(0, 0, 0, 59).Format("%M:%S, %X"), "00:59, %X");

    // Division truncates towards zero, so each part of a negative span carries the minus sign.
    CTimeSpan back = -93784;
    EXPECT_EQ(back.GetDays(), -1);
    EXPECT_EQ(back.GetHours(), -2);
    EXPECT_EQ(back.GetSeconds(), -4);

    CTime start(1000000);
    CTime end = start + span;
    EXPECT_EQ(end - start, span);
    EXPECT_EQ(end - span, start);
    EXPECT_LT(start, end);
    end -= CTimeSpan(93784);
    EXPECT_EQ(end, start);
    EXPECT_EQ(span + span - span, span);

    // Reading the clock before and after brackets the tested value, so the check holds even if a
    // second passes in between.
    time_t before = std::time(nullptr);
    time_t now = CTime::GetCurrentTime().GetTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, std::time(nullptr));
}

} // namespace
