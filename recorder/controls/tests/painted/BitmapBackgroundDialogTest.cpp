// The main window's picture background: corners placed unscaled, borders
// stretched from a corner's last column or row, only the bottom pair in a
// low window, and the ordinary dialog painting without the pictures.
#include "recorder/controls/BitmapBackgroundDialog.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

class BackgroundDlg : public CBitmapBackgroundDialog {
public:
    explicit BackgroundDlg(UINT firstBitmap = kTopLeft)
        : CBitmapBackgroundDialog(IDD_TEST_EMPTY, nullptr, firstBitmap)
    {
    }
    ~BackgroundDlg() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

// A copy of pixels: of a bitmap resource, or of a window's client area as
// the screen shows it.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> at;
    COLORREF operator()(int x, int y) const { return at[size_t(y) * size_t(width) + size_t(x)]; }

    static Pixels Read(HDC source, int x0, int y0, int width, int height)
    {
        Pixels p;
        p.width = width;
        p.height = height;
        HDC memory = ::CreateCompatibleDC(source);
        HBITMAP bitmap = ::CreateCompatibleBitmap(source, width, height);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, source, x0, y0, SRCCOPY);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.at.push_back(::GetPixel(memory, x, y));
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        return p;
    }
    static Pixels OfBitmap(UINT id)
    {
        CBitmap bitmap;
        if (!bitmap.LoadBitmap(id))
            return {};
        BITMAP info {};
        bitmap.GetBitmap(&info);
        HDC memory = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
        Pixels p = Read(memory, 0, 0, info.bmWidth, info.bmHeight);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        return p;
    }
    static Pixels OfClient(CWnd& w)
    {
        CRect client;
        w.GetClientRect(&client);
        CPoint origin(0, 0);
        w.ClientToScreen(&origin);
        HDC screen = ::GetDC(nullptr);
        Pixels p = Read(screen, origin.x, origin.y, client.Width(), client.Height());
        ::ReleaseDC(nullptr, screen);
        return p;
    }
};

// The pixels of `screen` in the rectangle at (x, y) that differ from the
// picture (nothing counted outside the screen copy).
int Differences(const Pixels& screen, const Pixels& picture, int x, int y)
{
    int differing = 0;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            differing += screen(x + px, y + py) != picture(px, py);
    return differing;
}

// Shows the dialog with a client area of width x height at the screen's
// top-left corner, after painting the screen below it black.
void ShowAt(BackgroundDlg& dlg, int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    RECT all { 0, 0, width + 200, height + 200 };
    ::FillRect(screen, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::ReleaseDC(nullptr, screen);
    dlg.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ua::Pump();
}

} // namespace

TEST(BitmapBackgroundDialog, CornersAndBordersByHeight)
{
    const Pixels tl = Pixels::OfBitmap(IDB_BACK_TOP_LEFT), tr = Pixels::OfBitmap(IDB_BACK_TOP_RIGHT),
                 bl = Pixels::OfBitmap(IDB_BACK_BOTTOM_LEFT), br = Pixels::OfBitmap(IDB_BACK_BOTTOM_RIGHT);
    // The pictures' sizes, which the layout below relies on.
    EXPECT_EQ(CSize(tl.width, tl.height), CSize(32, 32));
    EXPECT_EQ(CSize(tr.width, tr.height), CSize(27, 275));
    EXPECT_EQ(CSize(bl.width, bl.height), CSize(260, 101));
    EXPECT_EQ(CSize(br.width, br.height), CSize(260, 101));

    struct Row {
        int width, height;
        bool top; // the top pair and the side borders shown
    } rows[] = { { 700, 300, true }, { 700, 200, false }, { 900, 400, true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        BackgroundDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_TEST_EMPTY));
        ShowAt(dlg, row.width, row.height);
        const Pixels s = Pixels::OfClient(dlg);
        ASSERT_EQ(CSize(s.width, s.height), CSize(row.width, row.height));
        const int W = row.width, H = row.height;

        // The bottom pair and the bottom border: column 259 of the
        // bottom-left picture repeated.
        EXPECT_EQ(Differences(s, bl, 0, H - 101), 0);
        EXPECT_EQ(Differences(s, br, W - 260, H - 101), 0);
        int border = 0;
        for (int x = 260; x < W - 260; ++x)
            for (int y = 0; y < 101; ++y)
                border += s(x, H - 101 + y) != bl(259, y);
        EXPECT_EQ(border, 0) << "bottom border";

        if (!row.top) {
            EXPECT_GT(Differences(s, tl, 0, 0), 0) << "no top-left picture in a low window";
            EXPECT_EQ(s(W / 2, 5), RGB(0, 0, 0)) << "nothing painted above the bottom pair";
            continue;
        }
        EXPECT_EQ(Differences(s, tl, 0, 0), 0);
        // The right column: the top-right picture over the bottom-right one
        // where they overlap, its last row below it when there is room.
        int rightBottom = H - 101;
        for (int y = 0; y < std::min(275, rightBottom); ++y)
            for (int x = 0; x < 27; ++x)
                border += s(W - 27 + x, y) != tr(x, y);
        EXPECT_EQ(border, 0) << "top-right picture";
        for (int y = 275; y < rightBottom; ++y)
            for (int x = 0; x < 27; ++x)
                border += s(W - 27 + x, y) != tr(x, 274);
        EXPECT_EQ(border, 0) << "right border";
        for (int x = 32; x < W - 27; ++x)
            for (int y = 0; y < 32; ++y)
                border += s(x, y) != tl(31, y);
        EXPECT_EQ(border, 0) << "top border";
        for (int y = 32; y < H - 101; ++y)
            for (int x = 0; x < 32; ++x)
                border += s(x, y) != tl(x, 31);
        EXPECT_EQ(border, 0) << "left border";
    }
}

TEST(BitmapBackgroundDialog, WideningKeepsTheCorners)
{
    BackgroundDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_EMPTY));
    ShowAt(dlg, 600, 420);
    const Pixels narrow = Pixels::OfClient(dlg);
    ShowAt(dlg, 1000, 420);
    const Pixels wide = Pixels::OfClient(dlg);
    auto cornerDifferences = [&](int x, int y, int cx, int cy) {
        int differing = 0;
        for (int py = 0; py < cy; ++py)
            for (int px = 0; px < cx; ++px)
                differing += narrow(x + px, y + py) != wide(x + px + (x ? 400 : 0), y + py);
        return differing;
    };
    EXPECT_EQ(cornerDifferences(0, 0, 32, 32), 0) << "top-left";
    EXPECT_EQ(cornerDifferences(573, 0, 27, 275), 0) << "top-right";
    EXPECT_EQ(cornerDifferences(0, 319, 260, 101), 0) << "bottom-left";
    EXPECT_EQ(cornerDifferences(340, 319, 260, 101), 0) << "bottom-right";
    // The borders grew: the top border's pixels in the added width are the
    // ones it had.
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(wide(700, y), narrow(300, y)) << y;
}

TEST(BitmapBackgroundDialog, WithoutItsPicturesPaintsAsADialog)
{
    // No bitmaps from 4000 on: the ordinary dialog background.
    BackgroundDlg dlg(4000);
    ASSERT_TRUE(dlg.Create(IDD_TEST_EMPTY));
    ShowAt(dlg, 600, 300);
    const Pixels s = Pixels::OfClient(dlg);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int differing = 0;
    for (COLORREF c : s.at)
        differing += c != face;
    EXPECT_EQ(differing, 0);
}
