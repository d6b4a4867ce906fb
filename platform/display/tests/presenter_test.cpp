/*
 * Exercises the presenter, the pixel surface with its input queue and clock that GDI draws on as
 * the screen, through its public calls. The Presenter tests build their own instance with
 * MakeHeadless, write straight into Pixels(), and read the result back after telling the presenter
 * what changed. Input goes in through the Inject calls and comes out of TakeInput, with WakeEvent
 * showing that something is waiting. The ProcessPresenter tests instead go through display::Open,
 * ChosenDisplayName and Current, which depend on environment variables, so those tests rewrite the
 * process environment and must run their steps in order.
 */
#include "testing/Xvfb.h"

#include <display/presenter.h>
#include <gdi/imagefile.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using display::ForeignWindow;
using display::InputEvent;
using display::Layer;
using display::Monitor;
using display::MouseButton;
using display::ScreenConfig;

// Pixels are stored row by row, Width() to a row, and the mask drops the top byte so that callers
// compare only 0xRRGGBB. There is no range check: x and y must lie on the screen.
uint32_t At(display::Presenter& p, int x, int y)
{
    return p.Pixels()[(size_t)y * p.Width() + x] & 0xFFFFFF;
}

// A work area whose right edge is 0 counts as not given, and the full bounds are used in its
// place.
Monitor MakeMonitor(RECT bounds, bool primary, RECT work = {})
{
    Monitor m;
    m.bounds = bounds;
    m.workArea = work.right ? work : bounds;
    m.primary = primary;
    return m;
}

TEST(Presenter, ConfigureRefusesScreensThatBreakTheRules)
{
    struct Row {
        const char* name;
        ScreenConfig config;
    };
    // Each row breaks a single rule, so a refusal can be traced to it. Monitors may touch but not
    // overlap: 0..100 beside 100..200 passes that rule, while 0..120 beside 100..200 shares 20
    // columns.
    const Row rows[] = {
        { "zero width", { 0, 100, 32, {} } },
        { "too tall", { 100, 20000, 32, {} } },
        { "depth 15", { 100, 100, 15, {} } },
        { "no primary", { 200, 100, 32, { MakeMonitor({ 0, 0, 100, 100 }, false) } } },
        { "two primaries",
          { 200, 100, 32, { MakeMonitor({ 0, 0, 100, 100 }, true), MakeMonitor({ 100, 0, 200, 100 }, true) } } },
        { "primary not at origin", { 200, 100, 32, { MakeMonitor({ 100, 0, 200, 100 }, true) } } },
        { "outside the screen",
          { 200, 100, 32, { MakeMonitor({ 0, 0, 100, 100 }, true), MakeMonitor({ 100, 0, 300, 100 }, false) } } },
        { "overlapping",
          { 200, 100, 32, { MakeMonitor({ 0, 0, 120, 100 }, true), MakeMonitor({ 100, 0, 200, 100 }, false) } } },
        { "work area outside", { 200, 100, 32, { MakeMonitor({ 0, 0, 100, 100 }, true, { 0, 0, 150, 100 }) } } },
    };
    // Starts at a size and depth that no row uses, so the checks in the loop show that a refused
    // Configure leaves the old screen in place.
    auto presenter = display::MakeHeadless({ 64, 48, 16, {} });
    ASSERT_TRUE(presenter);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(presenter->Configure(row.config, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(presenter->Width(), 64);
        EXPECT_EQ(presenter->Depth(), 16);
    }
}

TEST(Presenter, MonitorsComePrimaryFirstAndNamed)
{
    // The primary is listed second on purpose: Monitors() must move it to the front, and the
    // DISPLAY numbers follow the returned order, not the order given here.
    ScreenConfig config { 300,
                          100,
                          24,
                          { MakeMonitor({ 200, 0, 300, 100 }, false),
                            MakeMonitor({ 0, 0, 200, 100 }, true, { 0, 0, 200, 80 }) } };
    auto presenter = display::MakeHeadless(config);
    ASSERT_TRUE(presenter);
    auto monitors = presenter->Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].workArea.bottom, 80);
    EXPECT_EQ(monitors[0].name, "\\\\.\\DISPLAY1");
    EXPECT_EQ(monitors[1].bounds.left, 200);
    EXPECT_EQ(monitors[1].name, "\\\\.\\DISPLAY2");

    // No monitors given: one primary covering the screen.
    auto single = display::MakeHeadless({ 40, 30, 32, {} });
    ASSERT_EQ(single->Monitors().size(), 1u);
    EXPECT_EQ(single->Monitors()[0].bounds.right, 40);
    EXPECT_EQ(single->Monitors()[0].workArea.bottom, 30);
}

TEST(Presenter, ChangedPixelsKeepTheScreensPrecision)
{
    struct Row {
        int depth;
        uint32_t expected; // of 0x123456 (R 0x12, G 0x34, B 0x56)
    };
    // 16 bits: 5-6-5 widened back by repeating the top bits; 8 bits: the
    // six-level colour cube (0, 51, 102, ...).
    const Row rows[] = { { 32, 0x123456 }, { 24, 0x123456 }, { 16, 0x103452 }, { 8, 0x003366 } };
    // Traced for 16 bits: red 0x12 keeps its top five bits, 00010, and becomes 00010000 (0x10);
    // green 0x34 keeps six, 001101, and stays 0x34; blue 0x56 keeps 01010 and becomes 01010010
    // (0x52). For 8 bits each channel goes to the nearest cube level: 18 to 0, 52 to 51 (0x33), 86
    // to 102 (0x66).
    for (const Row& row : rows) {
        SCOPED_TRACE(row.depth);
        auto presenter = display::MakeHeadless({ 8, 8, row.depth, {} });
        // Index 9 is 1 * 8 + 1, the pixel at (1, 1), and the rectangle reported next covers just
        // that pixel.
        presenter->Pixels()[9] = 0xFF123456;
        presenter->ScreenChanged({ 1, 1, 2, 2 });
        EXPECT_EQ(At(*presenter, 1, 1), row.expected);
    }
}

TEST(Presenter, ChangedBoundsAreTheUnionClippedToTheScreen)
{
    auto presenter = display::MakeHeadless({ 100, 100, 32, {} });
    // Empties the pending bounds first, so that nothing left from creating the presenter joins the
    // union measured below.
    presenter->TakeChangedBounds();
    const uint64_t before = presenter->ChangeCount();
    presenter->ScreenChanged({ 10, 10, 20, 20 });
    presenter->ScreenChanged({ 90, 5, 150, 15 });
    presenter->ScreenChanged({ 200, 200, 300, 300 }); // off screen: nothing
    // The second rectangle is clipped to 90,5..100,15 before it is joined with 10,10..20,20, which
    // gives 10,5..100,20.
    RECT changed = presenter->TakeChangedBounds();
    EXPECT_EQ(changed.left, 10);
    EXPECT_EQ(changed.top, 5);
    EXPECT_EQ(changed.right, 100);
    EXPECT_EQ(changed.bottom, 20);
    // A rectangle wholly off screen does not raise the change count, so three calls add two.
    EXPECT_EQ(presenter->ChangeCount(), before + 2);
    // Taking the bounds also clears them; a second call without new changes gives an empty
    // rectangle.
    EXPECT_TRUE(IsRectEmpty(&(changed = presenter->TakeChangedBounds())));
}

TEST(Presenter, ForeignWindowsAreComposedAroundOurs)
{
    auto presenter = display::MakeHeadless({ 40, 40, 32, {} });
    // RGB() builds a COLORREF with red in the low byte, while the surface keeps blue there, so
    // this colour reads back from the pixels as 0x0000FF.
    presenter->SetDesktopColor(RGB(0, 0, 255));
    presenter->PaintDesktop({ 0, 0, 40, 40 });
    // Our own window, drawn by the repaint callback over 10..30 square.
    presenter->SetRepaintCallback([&](const RECT& area) {
        // The callback may be asked for an area that only partly meets our window, or misses it.
        // Painting just the intersection keeps it from overwriting pixels outside the area being
        // recomposed.
        RECT ours { 10, 10, 30, 30 };
        RECT part;
        if (!IntersectRect(&part, &area, &ours))
            return;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                presenter->Pixels()[y * 40 + x] = 0xFF00FF00;
    });
    ForeignWindow below;
    below.rect = { 0, 0, 20, 20 };
    below.title = "Below";
    // One value per pixel of the 20x20 rectangle; a count that does not match the rectangle is
    // refused.
    below.pixels.assign(400, 0xFF112233);
    std::string error;
    const uint32_t belowId = presenter->PlaceForeignWindow(below, &error);
    ASSERT_NE(belowId, 0u) << error;
    ForeignWindow above;
    // Has no pixels of its own, so it is filled with its colour. It overlaps our window in 25..30,
    // which is where the stacking order is checked.
    above.rect = { 25, 25, 35, 35 };
    above.title = "Above";
    above.layer = Layer::Above;
    above.color = RGB(255, 0, 0);
    const uint32_t aboveId = presenter->PlaceForeignWindow(above);
    ASSERT_NE(aboveId, 0u);

    EXPECT_EQ(At(*presenter, 5, 5), 0x112233u);   // below, not covered
    EXPECT_EQ(At(*presenter, 15, 15), 0x00FF00u); // ours over the one below
    EXPECT_EQ(At(*presenter, 27, 27), 0xFF0000u); // the one above over ours
    EXPECT_EQ(At(*presenter, 37, 2), 0x0000FFu);  // desktop

    ASSERT_TRUE(presenter->ForeignWindowAt({ 5, 5 }, Layer::Below));
    EXPECT_EQ(presenter->ForeignWindowAt({ 5, 5 }, Layer::Below)->title, "Below");
    EXPECT_FALSE(presenter->ForeignWindowAt({ 5, 5 }, Layer::Above));
    EXPECT_EQ(presenter->ForeignWindowAt({ 30, 30 }, Layer::Above)->id, aboveId);
    EXPECT_FALSE(presenter->ForeignWindowAt({ 20, 20 }, Layer::Below)); // right and bottom edges are outside

    // A window with pixels moves but does not stretch.
    EXPECT_FALSE(presenter->MoveForeignWindow(belowId, { 0, 0, 10, 10 }));
    // Same 20x20 size as before, so this is a pure move. The area left behind must be recomposed
    // at once: (5, 5) goes back to the desktop colour without a separate repaint call.
    ASSERT_TRUE(presenter->MoveForeignWindow(belowId, { 20, 0, 40, 20 }));
    EXPECT_EQ(At(*presenter, 5, 5), 0x0000FFu);
    EXPECT_EQ(At(*presenter, 35, 5), 0x112233u);
    ASSERT_TRUE(presenter->RemoveForeignWindow(aboveId));
    // Removal uncovers two different things: (33, 33) lies outside our window and shows the
    // desktop, while (27, 27) lies inside it and must be redrawn by the callback.
    EXPECT_EQ(At(*presenter, 33, 33), 0x0000FFu);
    EXPECT_EQ(At(*presenter, 27, 27), 0x00FF00u);
    // An id stops being valid once its window is removed, and using it again fails without
    // touching the other window.
    EXPECT_FALSE(presenter->RemoveForeignWindow(aboveId));
    EXPECT_EQ(presenter->ForeignWindows().size(), 1u);
}

TEST(Presenter, ForeignWindowPlacementErrors)
{
    auto presenter = display::MakeHeadless({ 40, 40, 32, {} });
    ForeignWindow empty;
    // Left equals right, so the width is zero although the height is 10.
    empty.rect = { 10, 10, 10, 20 };
    ForeignWindow wrongCount;
    wrongCount.rect = { 0, 0, 4, 4 };
    // A 4x4 window needs 16 pixels; one short is enough to be refused.
    wrongCount.pixels.assign(15, 0);
    for (const ForeignWindow& window : { empty, wrongCount }) {
        std::string error;
        EXPECT_EQ(presenter->PlaceForeignWindow(window, &error), 0u);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(presenter->ForeignWindows().empty());
    // Partly off screen is fine: only the visible part is drawn.
    ForeignWindow partly;
    partly.rect = { 30, 30, 50, 50 };
    EXPECT_NE(presenter->PlaceForeignWindow(partly), 0u);
}

TEST(Presenter, InjectedInputQueuesInOrderAndWakesThePump)
{
    auto presenter = display::MakeHeadless();
    int notified = 0;
    presenter->SetInputNotify([&] { ++notified; });
    // A timeout of 0 only polls the event, so the test never blocks here.
    EXPECT_EQ(WaitForSingleObject(presenter->WakeEvent(), 0), (DWORD)WAIT_TIMEOUT);

    presenter->InjectMouseMove({ 5, 6 });
    presenter->InjectMouseButton({ 7, 8 }, MouseButton::Right, true);
    presenter->InjectWheel({ 7, 8 }, -120);
    // The generic code plus the extended flag marks the right-hand key. The key state then shows
    // both VK_MENU and VK_RMENU as down, but not VK_LMENU.
    presenter->InjectKey(0x12 /* VK_MENU */, true, true); // right Alt
    presenter->InjectHotKey(0x0002 /* MOD_CONTROL */, 0x78 /* VK_F9 */);
    EXPECT_EQ(notified, 5);
    EXPECT_EQ(WaitForSingleObject(presenter->WakeEvent(), 0), (DWORD)WAIT_OBJECT_0);
    // Button events move the cursor too: x is 7 from the click, not 5 from the earlier move.
    EXPECT_EQ(presenter->CursorPos().x, 7);
    EXPECT_TRUE(presenter->IsKeyDown(0x02));  // VK_RBUTTON
    EXPECT_TRUE(presenter->IsKeyDown(0x12));  // VK_MENU
    EXPECT_TRUE(presenter->IsKeyDown(0xA5));  // VK_RMENU
    EXPECT_FALSE(presenter->IsKeyDown(0xA4)); // VK_LMENU

    const InputEvent::Kind kinds[] = { InputEvent::Kind::MouseMove, InputEvent::Kind::MouseButton,
                                       InputEvent::Kind::Wheel, InputEvent::Kind::Key, InputEvent::Kind::HotKey };
    // All five events were queued before the first is taken, yet the move reports no buttons held
    // and the wheel reports the right one. The held state is therefore recorded at injection, not
    // when the event is read.
    for (InputEvent::Kind kind : kinds) {
        auto event = presenter->TakeInput();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->kind, kind);
        if (kind == InputEvent::Kind::MouseMove) {
            EXPECT_EQ(event->held, 0);
        }
        if (kind == InputEvent::Kind::Wheel) {
            EXPECT_EQ(event->held, 0x02); // MK_RBUTTON
        }
        if (kind == InputEvent::Kind::Key) {
            EXPECT_EQ(event->virtualKey, 0x12u); // messages carry the generic code
            EXPECT_EQ(event->scanCode, 0x38u);
            EXPECT_TRUE(event->extended);
        }
        if (kind == InputEvent::Kind::Wheel) {
            EXPECT_EQ(event->wheelDelta, -120);
        }
    }
    // With the queue drained, TakeInput returns nothing and the wake event is no longer signalled.
    EXPECT_FALSE(presenter->TakeInput());
    EXPECT_EQ(WaitForSingleObject(presenter->WakeEvent(), 0), (DWORD)WAIT_TIMEOUT);

    // Keys with an extended twin take it when asked; others keep their own flag.
    struct KeyRow {
        UINT virtualKey;
        bool extended;
        UINT scanCode;
        bool expectedExtended;
    };
    const KeyRow keys[] = {
        { 0x0D, true, 0x1C, true },   // VK_RETURN on the keypad
        { 0x0D, false, 0x1C, false }, // VK_RETURN
        { 0x2E, false, 0x53, true },  // VK_DELETE is always extended
        { 0x11, true, 0x1D, true },   // right VK_CONTROL
        { 'A', true, 0x1E, false },
    };
    for (const KeyRow& row : keys) {
        SCOPED_TRACE(row.virtualKey);
        presenter->InjectKey(row.virtualKey, true, row.extended);
        auto event = presenter->TakeInput();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->virtualKey, row.virtualKey);
        EXPECT_EQ(event->scanCode, row.scanCode);
        EXPECT_EQ(event->extended, row.expectedExtended);
        // The release is injected and taken as well, so the next row reads its own key press and
        // no key from this table stays down for the modifier checks below.
        presenter->InjectKey(row.virtualKey, false, row.extended);
        presenter->TakeInput();
    }

    // Releasing one side leaves the generic modifier down while the other is.
    presenter->InjectKey(0xA0, true); // VK_LSHIFT
    presenter->InjectKey(0xA1, true); // VK_RSHIFT
    presenter->InjectKey(0xA0, false);
    EXPECT_TRUE(presenter->IsKeyDown(0x10));
    presenter->InjectKey(0x11, true); // VK_CONTROL
    presenter->InjectMouseButton({ 1, 1 }, MouseButton::X2, true);
    // The Shift and Ctrl presses are queued ahead of the button event, so the loop reads past them
    // to reach it.
    while (auto event = presenter->TakeInput())
        if (event->kind == InputEvent::Kind::MouseButton) {
            EXPECT_EQ(event->held, 0x02 | 0x04 | 0x08 | 0x40); // right button still down, Shift, Ctrl, X2
        }
    // With the left Shift already up, releasing the right one clears the generic VK_SHIFT as well.
    presenter->InjectKey(0xA1, false);
    EXPECT_FALSE(presenter->IsKeyDown(0x10));
}

TEST(Presenter, FakeClockStandsStillUntilAdvanced)
{
    auto presenter = display::MakeHeadless();
    presenter->UseFakeClock(1000);
    EXPECT_TRUE(presenter->IsFakeClock());
    // Real time passes here, but NowMs() must stay at 1000 until AdvanceClock moves it.
    Sleep(5);
    EXPECT_EQ(presenter->NowMs(), 1000u);
    presenter->AdvanceClock(33);
    EXPECT_EQ(presenter->NowMs(), 1033u);
    // Advancing the fake clock signals the wake event even though no input is queued, so a waiting
    // pump gets to look at the new time.
    EXPECT_EQ(WaitForSingleObject(presenter->WakeEvent(), 0), (DWORD)WAIT_OBJECT_0);
    presenter->InjectMouseMove({ 1, 1 });
    // Events are stamped from the presenter's clock, so they carry the fake time, 1000 + 33.
    EXPECT_EQ(presenter->TakeInput()->time, 1033u);
    presenter->UseRealClock();
    const uint64_t start = presenter->NowMs();
    Sleep(20);
    // Asks for 15 ms rather than the full 20, which leaves room for coarse timers.
    EXPECT_GE(presenter->NowMs(), start + 15);
}

TEST(Presenter, ScreenshotOfTheScreenOrARectangle)
{
    auto presenter = display::MakeHeadless({ 20, 10, 32, {} });
    presenter->Pixels()[3 * 20 + 4] = 0xFFAABBCC;
    // LINTAVO_BINARY_DIR must be set in the environment of the test run.
    const auto folder = std::filesystem::path(std::getenv("LINTAVO_BINARY_DIR")) / "display-test-shots";
    std::filesystem::create_directories(folder);
    const std::string whole = (folder / "whole.png").string(), part = (folder / "part.png").string();

    std::string error;
    ASSERT_TRUE(presenter->SaveScreenshot(whole.c_str(), nullptr, &error)) << error;
    // Width 9 - 4 = 5 and height 5 - 3 = 2. The corner is the pixel coloured above, so it must
    // come out as the first pixel of the partial picture.
    RECT area { 4, 3, 9, 5 };
    ASSERT_TRUE(presenter->SaveScreenshot(part.c_str(), &area, &error)) << error;
    gdi::ImageData image;
    ASSERT_TRUE(gdi::ReadImageFile(whole.c_str(), image));
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
    ASSERT_TRUE(gdi::ReadImageFile(part.c_str(), image));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels[0], 0xFFAABBCCu);

    // Compared with a stored picture within a tolerance per channel.
    std::string difference;
    EXPECT_TRUE(presenter->MatchesPicture(part.c_str(), &area, 0, &difference)) << difference;
    presenter->Pixels()[3 * 20 + 5] += 0x000003; // blue 3 steps off
    // The tolerance is inclusive: a difference of 3 passes at 3 and fails at 2. The position in
    // the message is relative to the area, so screen pixel (5, 3) is reported as (1, 0).
    EXPECT_TRUE(presenter->MatchesPicture(part.c_str(), &area, 3, &difference)) << difference;
    EXPECT_FALSE(presenter->MatchesPicture(part.c_str(), &area, 2, &difference));
    EXPECT_NE(difference.find("1 pixels differ, the first at (1, 0)"), std::string::npos) << difference;
    // A tolerance of 255 would accept any colour, so this failure can only come from the sizes: a
    // 20x10 file against a 5x2 area.
    EXPECT_FALSE(presenter->MatchesPicture(whole.c_str(), &area, 255, &difference));
    EXPECT_NE(difference.find("5x2"), std::string::npos) << difference;
    EXPECT_FALSE(presenter->MatchesPicture((folder / "none.png").string().c_str(), &area, 255, &difference));

    // Reaches to 25 on a screen 20 wide. Screenshots refuse such a rectangle instead of clipping
    // it, unlike ScreenChanged.
    RECT outside { 15, 0, 25, 5 };
    EXPECT_FALSE(presenter->SaveScreenshot(part.c_str(), &outside, &error));
    EXPECT_FALSE(presenter->SaveScreenshot((folder / "missing" / "x.png").string().c_str(), nullptr, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ProcessPresenter, IsHeadlessAndIsGdisScreen)
{
    std::string error;
    display::Presenter* presenter = display::Open(&error);
    ASSERT_TRUE(presenter) << error;
    EXPECT_STREQ(presenter->Name(), "headless");
    ASSERT_TRUE(presenter->Configure({ 320, 200, 32, {} }));
    presenter->Pixels()[7 * 320 + 9] = 0xFF102030;
    HDC screen = GetDC(nullptr);
    // Checks both position and channel order: pixel index 7 * 320 + 9 is (9, 7), and 0x102030 on
    // the surface must come back as a COLORREF with red 0x10.
    EXPECT_EQ(GetPixel(screen, 9, 7), RGB(0x10, 0x20, 0x30));
    // Drawing on the screen DC lands in the presenter's pixels.
    SetPixel(screen, 1, 2, RGB(0x40, 0x50, 0x60));
    EXPECT_EQ(presenter->Pixels()[2 * 320 + 1] & 0xFFFFFF, 0x405060u);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 320);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    ReleaseDC(nullptr, screen);

    // The screen's depth is what programs are told, though the surface stays 32-bit.
    for (int depth : { 16, 8, 24, 32 }) {
        ASSERT_TRUE(presenter->Configure({ 320, 200, depth, {} }));
        // The screen DC is fetched again after each Configure, so the depth is read from a DC
        // obtained under the new setting.
        screen = GetDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), depth);
        ReleaseDC(nullptr, screen);
    }
}

TEST(ProcessPresenter, DisplayIsChosenByTheEnvironment)
{
    struct Row {
        const char* lintavoDisplay;
        const char* x;
        const char* expected;
    };
    // LINTAVO_DISPLAY decides when it is set, even against DISPLAY. Without it, a DISPLAY value
    // selects x11 and its absence selects headless.
    const Row rows[] = {
        { nullptr, nullptr, "headless" },
        { nullptr, ":0", "x11" },
        { "headless", ":0", "headless" },
        { "x11", nullptr, "x11" },
    };
    const std::string saved = std::getenv("LINTAVO_DISPLAY") ? std::getenv("LINTAVO_DISPLAY") : "";
    const char* savedX = std::getenv("DISPLAY");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards savedX
    // serves only to tell an unset DISPLAY from a set one.
    const std::string savedXText = savedX ? savedX : "";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        row.lintavoDisplay ? setenv("LINTAVO_DISPLAY", row.lintavoDisplay, 1) : unsetenv("LINTAVO_DISPLAY");
        row.x ? setenv("DISPLAY", row.x, 1) : unsetenv("DISPLAY");
        EXPECT_EQ(display::ChosenDisplayName(), row.expected);
    }
    setenv("LINTAVO_DISPLAY", saved.c_str(), 1);
    savedX ? setenv("DISPLAY", savedXText.c_str(), 1) : unsetenv("DISPLAY");
}

TEST(ProcessPresenterDeathTest, AbsentDisplayIsAClearError)
{
    // In this style each death test starts the test program anew and runs this test up to the
    // statement under test, so the set-up above that statement, including the Xvfb server, runs
    // again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An 8-bit server is refused, as is a server that is not there.
    testkit::Xvfb eightBits({ "-screen", "0", "640x480x8" });
    ASSERT_TRUE(eightBits.Started());
    struct Row {
        const char* value;
        const char* x;
        const char* message;
    };
    const Row rows[] = {
        { "x11", "/nonexistent/socket:0", "cannot open the X display \"/nonexistent/socket:0\"" },
        { "x11", eightBits.Display().c_str(), "depth of 8 bits; only 16-, 24- and 32-bit screens" },
        { "wayland", nullptr, "names no display" },
    };
    const std::string saved = std::getenv("LINTAVO_DISPLAY") ? std::getenv("LINTAVO_DISPLAY") : "";
    const char* savedX = std::getenv("DISPLAY");
    const std::string savedXText = savedX ? savedX : "";
    for (const Row& row : rows) {
        setenv("LINTAVO_DISPLAY", row.value, 1);
        row.x ? setenv("DISPLAY", row.x, 1) : unsetenv("DISPLAY");
        // Current() is expected to end the process, so it runs only in the child. The message is
        // matched as a pattern against what the child wrote to stderr.
        EXPECT_DEATH(display::Current(), row.message);
    }
    savedX ? setenv("DISPLAY", savedXText.c_str(), 1) : unsetenv("DISPLAY");
    setenv("LINTAVO_DISPLAY", "headless", 1);
    // One string lacks the height, one has a depth that is not supported, and one ends in a stray
    // letter.
    for (const char* bad : { "640x", "640x480x12", "640x480y" }) {
        setenv("LINTAVO_SCREEN", bad, 1);
        EXPECT_DEATH(display::Current(), "is not a screen");
    }
    setenv("LINTAVO_SCREEN", "800x600x16", 1);
    // The child reports through its exit code, 0 when size and depth match LINTAVO_SCREEN, because
    // the presenter it creates is not visible to the parent.
    EXPECT_EXIT(
        {
            display::Presenter& presenter = display::Current();
            std::exit(presenter.Width() == 800 && presenter.Height() == 600 && presenter.Depth() == 16 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("LINTAVO_SCREEN");
    setenv("LINTAVO_DISPLAY", saved.c_str(), 1);
}

} // namespace
