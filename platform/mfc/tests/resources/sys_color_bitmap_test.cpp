/*
 * Replaces four system button colours with known values, loads a bitmap through
 * AfxLoadSysColorBitmap and reads its pixels back to see which were mapped. System colours are
 * shared beyond this test, so the old ones are saved first and restored last.
 */
#include <afxwin.h>

#include <gtest/gtest.h>

namespace {

TEST(SysColorBitmap, ButtonColoursBecomeTheUsersAndOthersStay)
{
    // Distinct button colours, so that each mapping shows.
    const INT elements[] = { COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT };
    const COLORREF values[] = { RGB(1, 2, 3), RGB(10, 20, 30), RGB(100, 110, 120), RGB(200, 210, 220) };
    COLORREF saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = GetSysColor(elements[i]);
    ASSERT_TRUE(SetSysColors(4, elements, values));

    HINSTANCE program = AfxGetInstanceHandle();
    HRSRC resource = FindResourceA(program, MAKEINTRESOURCEA(203), RT_BITMAP);
    ASSERT_NE(resource, nullptr);
    CBitmap bitmap;
    // Attach makes the CBitmap owner of the handle, so its destructor deletes it.
    ASSERT_TRUE(bitmap.Attach(AfxLoadSysColorBitmap(program, resource)));
    BITMAP info {};
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const COLORREF expected[] = { values[0], values[1], values[2], values[3], RGB(255, 0, 0) };
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(dc.GetPixel(x, 0), expected[x]) << x;
    dc.SelectObject(old);

    // A resource that is not a bitmap with a colour table is refused.
    HRSRC strings = FindResourceA(program, MAKEINTRESOURCEA(101 / 16 + 1), RT_STRING);
    // Strings are stored in blocks of 16 numbered from 1, so string 101 lies in block 101 / 16 + 1
    // = 7.
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(AfxLoadSysColorBitmap(program, strings), nullptr);

    SetSysColors(4, elements, saved);
}

} // namespace
