// The start-up splash on an X server of the test's own: while it shows it
// holds the server's pointer, so that a click over another program's window
// closes it and never reaches that program.
#include "recorder/controls/Copyright.h"
#include "testing/X11Fixture.h"

#include <user/automation.h>

#include <functional>

namespace {

using SplashX11 = x11test::X11Test;

// The splash noting the clicks it takes.
class NotingSplash : public CCopyright {
public:
    NotingSplash()
        : CCopyright(nullptr)
    {
    }
    int clicksTaken = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            ++clicksTaken;
        return CCopyright::WindowProc(message, wParam, lParam);
    }
};

// Dispatches until `done` holds, for at most ten seconds of real time.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        lintavo::user::automation::Pump();
        Sleep(5);
    }
    return true;
}

TEST_F(SplashX11, AClickOverAnotherProgramClosesTheSplashAndStaysOurs)
{
    X11_START();
    x11test::Client client(400, 100, 200, 200, "Other");
    ASSERT_NE(client.Window(), 0u);
    // The splash's own three seconds never come: only the click closes it.
    lintavo::user::UseFakeClock(true);
    // It takes the mouse while it initialises, before it is on the server.
    NotingSplash splash;
    ASSERT_TRUE(splash.Create(IDD_COPYRIGHT));
    EXPECT_EQ(::GetCapture(), splash.GetSafeHwnd());
    splash.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([] {
        int status = -1;
        x11test::RunTool({ "xdotool", "search", "--onlyvisible", "--class", "Lintavo" }, &status);
        return status == 0;
    }));
    client.Send("grabpointer");
    EXPECT_EQ(client.Reply(), "pointerrefused") << "the splash holds the server's pointer";
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "450", "150", "click", "1" }).Join(), 0);
    EXPECT_TRUE(PumpUntil([&] { return splash.clicksTaken > 0; }));
    EXPECT_EQ(client.Line(0.3), "") << "the other program saw no click";
    EXPECT_EQ(::GetCapture(), nullptr);
    splash.DestroyWindow();
    lintavo::user::UseFakeClock(false);
}

} // namespace
