// The start-up splash: its placement over the screen, its picture, closing
// three seconds after it shows on the fake clock, and at once on a click
// anywhere (with the mouse captured, a click over another window too).
#include "recorder/controls/Copyright.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"

#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

namespace {

// The splash, noting when its timer came and what the screen showed then.
class SplashProbe : public CCopyright {
public:
    SplashProbe()
        : CCopyright(nullptr)
    {
    }
    // Stays 0 when no WM_TIMER arrives, which is how the click test tells a click's closing from
    // the timer's.
    ULONGLONG timerAt = 0;
    bool aliveBeforeTime = false;
    // -1 means that no comparison was made, either because no timer came or because the bitmap did
    // not load, so it cannot pass for a perfect match of 0.
    int pictureDifferences = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            // One millisecond before the three seconds are up.
            aliveBeforeTime = ::IsWindowVisible(m_hWnd) != FALSE;
            // The clock stood one short of kShowMilliseconds when this message was posted. This
            // last step makes the timer due, and WM_TIMER can follow once the message is handled.
            lintavo::user::AdvanceFakeClock(1);
            return 0;
        }
        // Time and picture are read before the base class sees the message, because its handling
        // ends the splash and the picture would be gone from the screen.
        if (message == WM_TIMER) {
            timerAt = lintavo::user::ClockNow();
            pictureDifferences = PictureDifferences();
        }
        return CCopyright::WindowProc(message, wParam, lParam);
    }

private:
    // Pixels on a grid over the picture button that differ from the bitmap.
    int PictureDifferences()
    {
        CBitmap bitmap;
        if (!bitmap.LoadBitmap(IDB_SPLASH))
            return -1;
        BITMAP info {};
        bitmap.GetBitmap(&info);
        HDC memory = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
        // Screen coordinates, because ScreenPixel reads the screen and not the dialog.
        CRect picture;
        ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SPLASH_PICTURE), &picture);
        int differing = 0;
        // Every seventh pixel both ways is enough to expose a shifted or stretched picture and
        // keeps the number of slow GetPixel calls low.
        for (int y = 0; y < info.bmHeight; y += 7)
            for (int x = 0; x < info.bmWidth; x += 7)
                differing += ::GetPixel(memory, x, y) != ScreenPixel(picture.left + x, picture.top + y);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        return differing;
    }
};

class CopyrightTest : public ::testing::Test {
protected:
    void SetUp() override { lintavo::user::UseFakeClock(true); }
    void TearDown() override
    {
        // Messages left over from a closed splash are handled while the fake clock is still on,
        // before the next line turns it off.
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
};

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The counter's address is put in the window's user data only after creation. Messages sent
    // during creation are not button presses, so the empty pointer is not followed then.
    if (message == WM_LBUTTONDOWN)
        ++*reinterpret_cast<int*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST_F(CopyrightTest, ShowsCentredAndClosesAfterThreeSeconds)
{
    SplashProbe splash;
    ULONGLONG shownAt = 0;
    CRect window, picture;
    LONG exStyle = 0;
    HWND capture = nullptr;
    // DoModal does not return until the splash has closed, so everything about the open window has
    // to be noted from inside this callback. The locals it captures by reference outlive the modal
    // loop.
    ua::AnswerNextModal([&](HWND dialog) {
        shownAt = lintavo::user::ClockNow();
        ::GetWindowRect(dialog, &window);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_SPLASH_PICTURE), &picture);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&picture), 2);
        exStyle = ::GetWindowLongA(dialog, GWL_EXSTYLE);
        capture = ::GetCapture();
        // The message is posted, not sent, so it is handled in the splash's own modal loop after
        // this callback has returned. The probe then checks that the splash is still visible and
        // adds the last millisecond.
        lintavo::user::AdvanceFakeClock(CCopyright::kShowMilliseconds - 1);
        ::PostMessageA(dialog, WM_APP, 0, 0);
    });
    EXPECT_EQ(splash.DoModal(), 0);

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_SPLASH));
    BITMAP info {};
    bitmap.GetBitmap(&info);
    // The picture has 4 pixels of space on each side, hence the 8, and the dialog frame comes on
    // top. A 400 pixel wide bitmap with a 3 pixel frame gives 400 + 6 + 8 = 414.
    const int width = info.bmWidth + 2 * ::GetSystemMetrics(SM_CXDLGFRAME) + 8;
    const int height = info.bmHeight + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + 8;
    EXPECT_EQ(
        window,
        CRect(CPoint((::GetSystemMetrics(SM_CXSCREEN) - width) / 2, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2),
              CSize(width, height)));
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(picture.Size(), CSize(info.bmWidth, info.bmHeight));
    EXPECT_EQ(picture.TopLeft(), CPoint(4, 4)) << "in client coordinates";
    EXPECT_NE(capture, nullptr) << "the mouse captured";

    EXPECT_TRUE(splash.aliveBeforeTime) << "still shown a millisecond before";
    // Exact equality works because the test moves the clock by hand: kShowMilliseconds - 1, then
    // 1.
    EXPECT_EQ(splash.timerAt - shownAt, CCopyright::kShowMilliseconds);
    EXPECT_EQ(splash.pictureDifferences, 0) << "the picture unscaled on the button";
    EXPECT_EQ(::GetCapture(), nullptr) << "the capture ends with the splash";
}

TEST_F(CopyrightTest, AClickAnywhereClosesAtOnce)
{
    // Another window of the program, at the screen's top-left corner.
    int otherClicks = 0;
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.lpszClassName = "SplashTestOther";
    ::RegisterClassA(&windowClass);
    // The window covers (0, 0) to (120, 120), so the second row's point (60, 60) is its centre.
    HWND other = ::CreateWindowExA(0, "SplashTestOther", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 120, nullptr, nullptr,
                                   nullptr, nullptr);
    ::SetWindowLongPtrA(other, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&otherClicks));
    ua::Pump();

    struct Row {
        const char* where;
        bool centre; // the splash's centre, over its picture, else `point`
        POINT point;
    } rows[] = {
        { "over the picture", true, {} },
        { "over another window", false, { 60, 60 } },
        { "on the bare screen", false, { ::GetSystemMetrics(SM_CXSCREEN) - 5, ::GetSystemMetrics(SM_CYSCREEN) - 5 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        // A new splash for each row, so timerAt starts at 0 again.
        SplashProbe splash;
        ULONGLONG shownAt = 0;
        ua::AnswerNextModal([&](HWND dialog) {
            shownAt = lintavo::user::ClockNow();
            ua::Click(row.centre ? ua::CenterOf(dialog) : row.point);
        });
        EXPECT_EQ(splash.DoModal(), 0);
        EXPECT_EQ(lintavo::user::ClockNow(), shownAt) << "no time passed";
        EXPECT_EQ(splash.timerAt, 0u) << "closed by the click, not the timer";
    }
    // Checked after all rows. Without the capture, the click at (60, 60) would have reached
    // CountingProc and made this 1.
    EXPECT_EQ(otherClicks, 0) << "the click went to the splash";
    ::DestroyWindow(other);
}
