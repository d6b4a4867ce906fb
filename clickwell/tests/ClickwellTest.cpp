// The real sampler under Xvfb: presses made with XTest are reported once,
// with their time and point; the double-click rule; the title under a click
// of a small client of the test's own; refused starts; the exported names;
// calls from another thread while presses arrive.

#include "clickwell/tests/ClickwellLibrary.h"

#include "testing/Bytes.h"
#include "testing/Xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using clickwelltest::Library;
using clickwelltest::States;

namespace {

DWORD NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

class ClickwellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Started());
        m_server.Export();
        ASSERT_TRUE(m_library.Loaded());
        m_display = XOpenDisplay(m_server.Display().c_str());
        ASSERT_TRUE(m_display);
    }
    void TearDown() override
    {
        if (m_library.Loaded())
            m_library.stop();
        if (m_display)
            XCloseDisplay(m_display);
    }

    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        XSync(m_display, False);
    }
    // A press and a release at (x, y); the server holds the press back by
    // `delayMs`, so that two clicks are that far apart in its time.
    void Click(int button, int x, int y, unsigned long delayMs = 0)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, delayMs);
        XTestFakeButtonEvent(m_display, button, True, 0);
        XTestFakeButtonEvent(m_display, button, False, 0);
        XSync(m_display, False);
    }
    void Button(int button, bool down)
    {
        XTestFakeButtonEvent(m_display, button, down ? True : False, 0);
        XSync(m_display, False);
    }

    // Calls until `done` holds for the calls so far (10 s at most); returns
    // the calls that reported a click.
    std::vector<States> CollectUntil(const std::function<bool(const std::vector<States>&, const States&)>& done)
    {
        std::vector<States> clicks;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            States s = m_library.Get();
            if (s.AnyClick())
                clicks.push_back(s);
            if (done(clicks, s))
                return clicks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "the expected states did not come";
        return clicks;
    }

    // A mapped top-level window of the test's own with the given title
    // properties.
    Window MakeWindow(int x, int y, const char* netName, const char* legacyName)
    {
        Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 200, 150, 0, 0, 0xFFFFFF);
        if (netName)
            XChangeProperty(m_display, w, XInternAtom(m_display, "_NET_WM_NAME", False),
                            XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(netName), static_cast<int>(std::strlen(netName)));
        if (legacyName)
            XStoreName(m_display, w, legacyName);
        XMapWindow(m_display, w);
        XSync(m_display, False);
        return w;
    }

    testkit::Xvfb m_server;
    Library m_library { CLICKWELL_LIBRARY };
    Display* m_display = nullptr;
};

TEST_F(ClickwellTest, AClickIsReportedOnceWithItsTimeAndPoint)
{
    ASSERT_EQ(m_library.start(0), 1);
    EXPECT_EQ(m_library.isSampling(), 1);
    EXPECT_EQ(m_library.start(1), 1) << "a second start changes nothing";
    const DWORD before = NowMs();
    Click(1, 150, 160);
    auto clicks = CollectUntil([](const std::vector<States>& c, const States& s) { return !c.empty() && !s.leftDown; });
    const DWORD after = NowMs();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks[0].leftPress, 0u);
    EXPECT_GE(clicks[0].leftPress, before);
    EXPECT_LE(clicks[0].leftPress, after);
    EXPECT_EQ(clicks[0].point.x, 150);
    EXPECT_EQ(clicks[0].point.y, 160);
    EXPECT_EQ(clicks[0].rightPress, 0u);
    EXPECT_EQ(clicks[0].leftDouble, 0u);
    EXPECT_EQ(clicks[0].text, "") << "the second start kept keepClicks 0";
    EXPECT_FALSE(m_library.Get().AnyClick());
    // The middle button is none of the recorder's.
    Click(2, 150, 160);
    Click(1, 300, 300);
    clicks = CollectUntil([](const std::vector<States>& c, const States& s) { return !c.empty() && !s.leftDown; });
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].point.x, 300);
}

TEST_F(ClickwellTest, AHeldRightButtonShowsDownUntilReleased)
{
    ASSERT_EQ(m_library.start(0), 1);
    MoveTo(40, 50);
    Button(3, true);
    auto clicks = CollectUntil([](const std::vector<States>&, const States& s) { return s.rightDown == 1; });
    for (int i = 0; i < 5; ++i) {
        States s = m_library.Get();
        EXPECT_EQ(s.rightDown, 1);
        if (s.AnyClick())
            clicks.push_back(s);
    }
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks[0].rightPress, 0u);
    EXPECT_EQ(clicks[0].leftPress, 0u);
    EXPECT_EQ(clicks[0].point.x, 40);
    Button(3, false);
    CollectUntil([](const std::vector<States>&, const States& s) { return s.rightDown == 0; });
}

TEST_F(ClickwellTest, DoubleClicksArePressesCloseInTimeAndPlace)
{
    ASSERT_EQ(m_library.start(0), 1);
    struct Row {
        const char* name;
        int button;
        int x2, y2;
        unsigned long apartMs;
        bool doubleClick;
    } rows[] = {
        { "100 ms apart", 1, 150, 160, 100, true },
        { "right button, 4 pixels off", 3, 154, 156, 100, true },
        { "700 ms apart", 1, 150, 160, 700, false },
        { "10 pixels apart", 1, 160, 160, 100, false },
    };
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row far from the last one's clicks, so no pair crosses rows.
        const int dx = 200 * row++;
        Click(r.button, 150 + dx, 160);
        Click(r.button, r.x2 + dx, r.y2, r.apartMs);
        const bool right = r.button == 3;
        auto down = [right](const States& s) { return right ? s.rightDown : s.leftDown; };
        auto press = [right](const States& s) { return right ? s.rightPress : s.leftPress; };
        auto dbl = [right](const States& s) { return right ? s.rightDouble : s.leftDouble; };
        auto clicks = CollectUntil([&](const std::vector<States>& c, const States& s) {
            int presses = 0, doubles = 0;
            for (const States& k : c)
                presses += press(k) != 0, doubles += dbl(k) != 0;
            return !down(s) && (r.doubleClick ? doubles == 1 : presses == 2);
        });
        std::vector<DWORD> presses, doubles;
        for (const States& k : clicks) {
            if (press(k))
                presses.push_back(press(k));
            if (dbl(k))
                doubles.push_back(dbl(k));
        }
        if (r.doubleClick) {
            ASSERT_EQ(presses.size(), 1u);
            ASSERT_EQ(doubles.size(), 1u);
            EXPECT_EQ(doubles[0], presses[0]) << "the pair's first press";
            EXPECT_EQ(clicks.back().point.x, 150 + dx);
        } else {
            ASSERT_EQ(presses.size(), 2u);
            EXPECT_TRUE(doubles.empty());
            EXPECT_GE(presses[1] - presses[0], r.apartMs > 500 ? 600u : 0u);
        }
    }
}

TEST_F(ClickwellTest, TheTextIsTheTitleUnderTheClickWhenClicksAreKept)
{
    MakeWindow(100, 100, "R\xC3\xA9glages \xE2\x98\x85", "ignored");
    MakeWindow(400, 100, nullptr, "Plain title");
    struct Row {
        const char* name;
        int keepClicks;
        int x, y;
        const char* text;
    } rows[] = {
        { "_NET_WM_NAME", 1, 150, 160, "R\xC3\xA9glages \xE2\x98\x85" },
        { "WM_NAME", 1, 450, 160, "Plain title" },
        { "the root window", 1, 800, 600, "" },
        { "clicks not kept", 0, 150, 160, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(m_library.start(r.keepClicks), 1);
        Click(1, r.x, r.y);
        auto clicks
            = CollectUntil([](const std::vector<States>& c, const States& s) { return !c.empty() && !s.leftDown; });
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].text, r.text);
        m_library.stop();
        EXPECT_EQ(m_library.isSampling(), 0);
        // Far from the last click, so that the next row's is no double click.
        MoveTo(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(ClickwellTest, CallsFromAnotherThreadWhilePressesArrive)
{
    ASSERT_EQ(m_library.start(1), 1);
    MakeWindow(100, 100, "Target", nullptr);
    std::atomic<int> presses { 0 };
    std::atomic<bool> done { false };
    std::thread reader([&] {
        while (!done) {
            States s = m_library.Get();
            presses += (s.leftPress != 0) + (s.rightPress != 0);
        }
    });
    for (int i = 0; i < 100; ++i) {
        // Each press 60 pixels from the one before of its button: no two
        // pair into a double click.
        Click(i % 3 == 0 ? 3 : 1, 20 + (i % 10) * 60, 120);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (presses.load() <= i && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(presses.load(), i) << "press " << i << " was not reported";
    }
    done = true;
    reader.join();
    EXPECT_EQ(presses.load(), 100);
}

TEST(Clickwell, RefusesToStartWithoutADisplayOrXInput2Events)
{
    Library library(CLICKWELL_LIBRARY);
    ASSERT_TRUE(library.Loaded());
    library.stop(); // harmless before a start
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(library.start(1), 0);
    EXPECT_EQ(library.isSampling(), 0);
    library.stop();

    // Xvfb cannot run without XInputExtension, but without the generic
    // events that carry every XInput2 event it offers no XInput2 either.
    testkit::Xvfb server({ "-extension", "Generic Event Extension" });
    ASSERT_TRUE(server.Started());
    setenv("DISPLAY", server.Display().c_str(), 1);
    EXPECT_EQ(library.start(1), 0);
    EXPECT_EQ(library.isSampling(), 0);
    library.stop();
    library.stop();
    EXPECT_FALSE(library.Get().AnyClick());
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
}

TEST(Clickwell, ExportsExactlyItsFourEntryPoints)
{
    int status = -1;
    const std::string out
        = testkit::RunAndCapture({ "/usr/bin/nm", "-D", "--defined-only", CLICKWELL_LIBRARY }, status);
    ASSERT_EQ(status, 0);
    std::set<std::string> names;
    std::istringstream lines(out);
    std::string address, type, name;
    while (lines >> address >> type >> name)
        names.insert(name);
    EXPECT_EQ(names,
              (std::set<std::string> { "GetMouseButtonStates", "IsMouseSampling", "StartMouseSampling",
                                       "StopMouseSampling" }));
}

} // namespace
