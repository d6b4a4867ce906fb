// The full-screen window: its picture child, maximised over the whole
// screen with the frame outside it, and the notice to the main window each
// time the picture is drawn.
#include "recorder/controls/FullScreenWnd.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The stand-in for the editing picture: an owner-drawn button that notes
// its own destruction.
class StandInPicture : public CButton {
public:
    // The flag belongs to the test and must outlive the picture, whose destructor writes to it.
    explicit StandInPicture(bool* destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~StandInPicture() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class FullScreen : public CFullScreenWnd {
public:
    FullScreen(CWnd* notify, bool* pictureDestroyed)
        : CFullScreenWnd(notify)
        , m_pictureDestroyed(pictureDestroyed)
    {
    }

protected:
    CWnd* NewPicture() override { return new StandInPicture(m_pictureDestroyed); }

private:
    bool* m_pictureDestroyed;
};

// The main window's stand-in, noting the notices it gets.
class NoticeWnd : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The notice is recorded and still passed on, so the window otherwise behaves as usual.
        if (message == CFullScreenWnd::kPictureDrawn)
            notices.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

bool CreateFullScreen(CFullScreenWnd& w)
{
    return w.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "Full screen", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200,
                      nullptr, nullptr);
}

} // namespace

TEST(FullScreenWnd, HostsThePictureAndMaximisesOverTheScreen)
{
    bool pictureDestroyed = false;
    {
        FullScreen w(nullptr, &pictureDestroyed);
        ASSERT_TRUE(CreateFullScreen(w));
        HWND picture = ::GetDlgItem(w.m_hWnd, CFullScreenWnd::kPictureId);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture, w.m_pPicture->m_hWnd);
        EXPECT_EQ(DWORD(::GetWindowLongA(picture, GWL_STYLE)), 0x5C00000Bu);
        // GetWindowRect gives screen coordinates; mapping both corners into the window makes them
        // comparable with a child's position in its parent.
        CRect r;
        ::GetWindowRect(picture, &r);
        ::MapWindowPoints(nullptr, w.m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
        EXPECT_EQ(r, CRect(0, 0, 10, 10));

        // The largest size expected is the screen plus the frame on each side, so that the client
        // area alone fills the screen.
        const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        CRect grown = screen;
        ::AdjustWindowRectEx(&grown, WS_VISIBLE | WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOOLWINDOW);
        MINMAXINFO info {};
        w.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(CSize(info.ptMaxSize), grown.Size());
        EXPECT_EQ(CSize(info.ptMaxTrackSize), grown.Size());

        w.ShowWindow(SW_MAXIMIZE);
        ua::Pump();
        CRect client;
        w.GetClientRect(&client);
        ::MapWindowPoints(w.m_hWnd, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
        EXPECT_EQ(client, screen) << "the client area covers the screen";
        CRect window;
        w.GetWindowRect(&window);
        EXPECT_TRUE(window.left < 0 && window.top < 0 && window.right > screen.right && window.bottom > screen.bottom)
            << "the frame lies outside the screen";
        // Still false inside the block; w is destroyed at the closing brace, and the flag is read
        // again after it.
        EXPECT_FALSE(pictureDestroyed);
    }
    EXPECT_TRUE(pictureDestroyed) << "the picture goes with the window object";
}

TEST(FullScreenWnd, EachDrawingOfThePictureIsNoticed)
{
    NoticeWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // Declared before w, as locals go in reverse order and the picture's destructor writes the
    // flag when the picture is destroyed.
    bool pictureDestroyed = false;
    FullScreen w(&main, &pictureDestroyed);
    ASSERT_TRUE(CreateFullScreen(w));
    // Another owner-drawn child, whose drawing is no notice.
    CButton other;
    // Being owner-drawn too, this button also asks w to draw it through WM_DRAWITEM, so w has to
    // tell its two children apart.
    ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 0, 40, 10), &w, 77));
    w.ShowWindow(SW_SHOW);
    ua::Pump();
    // Showing the window may already have drawn the picture; clearing here leaves only later
    // notices for the checks below.
    main.notices.clear();

    other.Invalidate();
    ua::Pump();
    EXPECT_TRUE(main.notices.empty()) << "another control";

    // Invalidate only marks the area; the drawing comes later with WM_PAINT, hence the pump before
    // the count.
    w.m_pPicture->Invalidate();
    ua::Pump();
    ASSERT_EQ(main.notices.size(), 1u);
    EXPECT_EQ(main.notices[0], std::make_pair(WPARAM(0), LPARAM(-1)));
    main.DestroyWindow();
}
