#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsOverflow)
{
    struct Case {
        int number, numerator, denominator, expected;
    } cases[] = {
        { 10, 3, 2, 15 },
        { 5, 1, 2, 3 },   // 2.5 -> 3
        { -5, 1, 2, -3 }, // -2.5 -> -3
        { 5, -1, 2, -3 },
        { -5, -1, 2, 3 },
        { 5, 1, -2, -3 },
        { 7, 1, 3, 2 }, // 2.33 -> 2
        { 8, 1, 3, 3 }, // 2.67 -> 3
        { -7, 1, 3, -2 },
        { 1, 1, 3, 0 },
        { 0, 5, 7, 0 },
        { 100, 1, 0, -1 },                // zero divisor
        { 0x7FFFFFFF, 2, 2, 0x7FFFFFFF }, // product needs 64 bits
        { 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF },
        { 0x7FFFFFFF, 2, 1, -1 }, // result does not fit
        { INT32_MIN, 1, 1, INT32_MIN },
        { INT32_MIN, -1, 1, -1 }, // 2^31 does not fit
        { 65536, 65536, 2, -1 },
        { 1440, 96, 72, 1920 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(StructSizes, MatchStoredLayouts)
{
    EXPECT_EQ(sizeof(WAVEFORMATEX), 18u);
    EXPECT_EQ(sizeof(AVISTREAMINFOA), 140u);
    EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
    EXPECT_EQ(sizeof(BITMAPFILEHEADER), 14u);
    EXPECT_EQ(sizeof(RGBQUAD), 4u);
    EXPECT_EQ(sizeof(GUID), 16u);
    EXPECT_EQ(sizeof(LOGFONTA), 60u);
    EXPECT_EQ(sizeof(SYSTEMTIME), 16u);
    EXPECT_EQ(sizeof(FILETIME), 8u);
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(WIN32_FIND_DATAA), 320u);
    EXPECT_EQ(offsetof(WAVEFORMATEX, nSamplesPerSec), 4u);
    EXPECT_EQ(offsetof(WAVEFORMATEX, cbSize), 16u);
    EXPECT_EQ(offsetof(AVISTREAMINFOA, szName), 76u);
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfOffBits), 10u);
}

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seen_in_other = 1234;
    std::thread other([&] {
        seen_in_other = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
    });
    other.join();
    EXPECT_EQ(seen_in_other, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(Clock, TickCountAndPerformanceCounterAdvance)
{
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);
    DWORD ticks = GetTickCount();
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_GE(GetTickCount() - ticks, 19u);
    EXPECT_GE(after.QuadPart - before.QuadPart, 19000000LL);
    EXPECT_LE(timeGetTime() - ticks, 10000u);
}

TEST(FileTime, ConvertsToAndFromSystemTime)
{
    struct Case {
        SYSTEMTIME time;
        ULONGLONG ticks;
    } cases[] = {
        { { 1601, 1, 1, 1, 0, 0, 0, 0 }, 0 },
        { { 1970, 1, 4, 1, 0, 0, 0, 0 }, 116444736000000000ULL },
        { { 2000, 2, 2, 29, 12, 30, 15, 250 }, 125963010152500000ULL },
        { { 2038, 1, 2, 19, 3, 14, 8, 0 }, 137919572480000000ULL },
    };
    for (const Case& c : cases) {
        FILETIME file {};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &file)) << c.time.wYear;
        EXPECT_EQ((ULONGLONG(file.dwHighDateTime) << 32) | file.dwLowDateTime, c.ticks) << c.time.wYear;
        SYSTEMTIME back {};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        EXPECT_EQ(0, std::memcmp(&back, &c.time, sizeof back)) << c.time.wYear; // includes the weekday
    }
    SYSTEMTIME bad_day = { 2001, 2, 0, 29, 0, 0, 0, 0 };
    FILETIME unused {};
    EXPECT_FALSE(SystemTimeToFileTime(&bad_day, &unused));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    SYSTEMTIME now_utc {};
    GetSystemTime(&now_utc);
    FILETIME now_file {}, now_direct {};
    GetSystemTimeAsFileTime(&now_direct);
    ASSERT_TRUE(SystemTimeToFileTime(&now_utc, &now_file));
    LONGLONG difference = LONGLONG((ULONGLONG(now_direct.dwHighDateTime) << 32) | now_direct.dwLowDateTime)
        - LONGLONG((ULONGLONG(now_file.dwHighDateTime) << 32) | now_file.dwLowDateTime);
    EXPECT_LT(std::llabs(difference), 20000000LL); // within two seconds
}

TEST(LocalFileTime, RoundTripsThroughUtc)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    SYSTEMTIME winter = { 2024, 1, 1, 15, 12, 0, 0, 0 };
    FILETIME utc {}, local {}, back {};
    ASSERT_TRUE(SystemTimeToFileTime(&winter, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    SYSTEMTIME shown {};
    ASSERT_TRUE(FileTimeToSystemTime(&local, &shown));
    EXPECT_EQ(shown.wHour, 13);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&back, &utc), 0);
    unsetenv("TZ");
    tzset();
}

TEST(Strings, ToleratesNullAndTruncatesWithTerminator)
{
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA("abc"), 3);
    char buffer[4];
    lstrcpynA(buffer, "abcdef", sizeof buffer);
    EXPECT_STREQ(buffer, "abc");
    lstrcpynA(buffer, nullptr, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_LT(lstrcmpA("abc", "abd"), 0);
    EXPECT_GT(lstrcmpA("b", "B"), 0);
    EXPECT_EQ(lstrcmpiA("Hello", "hELLO"), 0);
    EXPECT_LT(lstrcmpiA("apple", "Banana"), 0);
    EXPECT_EQ(lstrcmpiA(nullptr, ""), 0);
}
