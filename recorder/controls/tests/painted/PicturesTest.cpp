// The generated pictures of the painted dialogs: their sizes and depth, and
// a contact sheet of all of them enlarged (painted_pictures.png beside this
// test, written again with LINTAVO_UPDATE_PICTURES).
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"
#include "recorder/resources/resource.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

// Each bitmap is checked twice, once as loaded for its size and once as the raw resource for its
// depth, and is then drawn enlarged on a popup window that serves as the sheet.
TEST(PaintedPictures, SizesAndContactSheet)
{
    struct Row {
        UINT id;
        int width, height;
    } rows[] = {
        { IDB_CLOSE_NORMAL, 13, 13 },  { IDB_CLOSE_HOT, 13, 13 },    { IDB_CLOSE_INACTIVE, 13, 13 },
        { IDB_TEST_NORMAL, 40, 20 },   { IDB_TEST_HOT, 40, 20 },     { IDB_TEST_PRESSED, 40, 20 },
        { IDB_TEST_DISABLED, 40, 20 }, { IDB_TEST_FOCUSED, 40, 20 },
    };
    // A cell is 40 * 6 + 8 = 248 pixels wide, so the sheet is 992 wide and (120 + 8) * 2 + 78 + 8
    // = 342 high.
    constexpr int kScale = 6, kCell = 40 * kScale + 8;
    int width = kCell * 4, height = (20 * kScale + 8) * 2 + 13 * kScale + 8;
    HWND sheet = ::CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                   nullptr, nullptr);
    // Pumped before the drawing starts: the static's own painting, if it came later, would go over
    // the pictures.
    ua::Pump();
    HDC dc = ::GetDC(sheet);
    RECT all { 0, 0, width, height };
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    int x = 4, y = 4, rowHeight = 0;
    for (const Row& row : rows) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(row.id)) << row.id;
        BITMAP info {};
        bitmap.GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, row.width) << row.id;
        EXPECT_EQ(info.bmHeight, row.height) << row.id;
        // The resource itself: a 24-bit device-independent bitmap.
        HRSRC found = ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(row.id), RT_BITMAP);
        ASSERT_TRUE(found);
        // A bitmap resource has no file header and starts directly with the BITMAPINFOHEADER. The
        // depth is read here because LoadBitmap converts the picture to the display's format.
        auto* header
            = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(AfxGetResourceHandle(), found)));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->biBitCount, 24) << row.id;
        // The three small pictures and two large ones end at x = 750. The next would start at 758
        // and reach 998, past 992, so it opens a second row at y = 4 + 120 + 8 = 132.
        if (x + row.width * kScale > width) {
            x = 4;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
        ::StretchBlt(dc, x, y, row.width * kScale, row.height * kScale, memory, 0, 0, row.width, row.height, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        x += row.width * kScale + 8;
        // A row can mix heights, so the tallest picture (120 against 78 in the first row) decides
        // where the next one begins.
        rowHeight = std::max(rowHeight, row.height * kScale);
    }
    ::ReleaseDC(sheet, dc);
    RECT area;
    ::GetWindowRect(sheet, &area);
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        std::string path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/controls/tests/painted/";
        EXPECT_TRUE(display::Current().SaveScreenshot((path + "painted_pictures.png").c_str(), &area));
    }
    ::DestroyWindow(sheet);
}
