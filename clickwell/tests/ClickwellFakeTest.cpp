// The fake Clickwell replays its script through the same entry points and
// the same double-click rule, and can refuse to start.

#include "clickwell/fake/ClickwellFake.h"
#include "clickwell/tests/ClickwellLibrary.h"

#include <string>
#include <vector>

using clickwelltest::Library;
using clickwelltest::States;

namespace {

constexpr int Press = CLICKWELL_FAKE_PRESS, Release = CLICKWELL_FAKE_RELEASE, Call = CLICKWELL_FAKE_CALL;

class ClickwellFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.Loaded());
        m_setScript = reinterpret_cast<ClickwellFakeSetScriptFunction>(m_library.Symbol("ClickwellFakeSetScript"));
        ASSERT_TRUE(m_setScript);
    }
    void TearDown() override
    {
        if (m_library.Loaded())
            m_library.stop();
    }

    Library m_library { CLICKWELL_FAKE_LIBRARY };
    ClickwellFakeSetScriptFunction m_setScript = nullptr;
};

TEST_F(ClickwellFake, ReplaysTheScriptCallByCall)
{
    const std::string longTitle(400, 'a');
    std::string twoByteTitle;
    for (int i = 0; i < 200; ++i)
        twoByteTitle += "\xC3\xA9";
    const std::vector<ClickwellFakeEvent> script = {
        { Press, 1, 1000, 10, 20, "Editor" },
        { Call },
        { Release, 1 },
        { Call },
        { Press, 1, 1100, 13, 16, "Editor too" }, // 100 ms, 3 and 4 pixels: a double click
        { Release, 1 },
        { Call },
        { Press, 3, 2000, 50, 60, "Menu" },
        { Call },
        { Call },
        { Release, 3 },
        { Press, 1, 3000, 10, 20, nullptr },
        { Release, 1 },
        { Call },
        { Press, 1, 3700, 10, 20, longTitle.c_str() }, // 700 ms later: a press of its own
        { Release, 1 },
        { Call },
        { Press, 3, 5000, 70, 70, twoByteTitle.c_str() },
        { Release, 3 },
        { Call },
        { Press, 3, 5100, 80, 70, "Far" }, // 10 pixels off: a press again
    };
    m_setScript(script.data(), static_cast<int>(script.size()), 0);
    ASSERT_EQ(m_library.start(1), 1);
    EXPECT_EQ(m_library.isSampling(), 1);
    struct Row {
        const char* name;
        States states;
    } rows[] = {
        { "left press", { 1, 0, 1000, 0, 0, 0, "Editor", { 10, 20 } } },
        { "released, nothing new", { 0, 0, 0, 0, 0, 0, "", {} } },
        { "double click, at the first press", { 0, 0, 0, 0, 1000, 0, "Editor", { 10, 20 } } },
        { "right press", { 0, 1, 0, 2000, 0, 0, "Menu", { 50, 60 } } },
        { "right still down", { 0, 1, 0, 0, 0, 0, "", {} } },
        { "left press, right released", { 0, 0, 3000, 0, 0, 0, "", { 10, 20 } } },
        { "700 ms later", { 0, 0, 3700, 0, 0, 0, std::string(255, 'a'), { 10, 20 } } },
        { "title cut at a character", { 0, 0, 0, 5000, 0, 0, twoByteTitle.substr(0, 254), { 70, 70 } } },
        { "10 pixels off", { 0, 1, 0, 5100, 0, 0, "Far", { 80, 70 } } },
        { "the script is over", { 0, 1, 0, 0, 0, 0, "", {} } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_library.Get(), row.states);
    }
}

TEST_F(ClickwellFake, PressesFasterThanTheCallsAreReportedOneACall)
{
    const std::vector<ClickwellFakeEvent> script = {
        { Press, 1, 1000, 10, 20, "a" },
        { Release, 1 },
        { Press, 1, 1050, 30, 20, "b" },
        { Release, 1 },
        { Press, 1, 1080, 31, 21, "c" }, // pairs with b
        { Release, 1 },
        { Press, 3, 1090, 90, 90, "r" },
        { Release, 3 },
        { Call },
    };
    m_setScript(script.data(), static_cast<int>(script.size()), 0);
    ASSERT_EQ(m_library.start(1), 1);
    // The later of two presses reported together gives the point and text.
    EXPECT_EQ(m_library.Get(), (States { 0, 0, 1000, 1090, 0, 0, "r", { 90, 90 } }));
    EXPECT_EQ(m_library.Get(), (States { 0, 0, 1050, 0, 1050, 0, "b", { 30, 20 } }));
    EXPECT_EQ(m_library.Get(), (States {}));
}

TEST_F(ClickwellFake, TextOnlyWhenClicksAreKept)
{
    const std::vector<ClickwellFakeEvent> script = { { Press, 1, 1000, 10, 20, "Editor" } };
    m_setScript(script.data(), static_cast<int>(script.size()), 0);
    ASSERT_EQ(m_library.start(0), 1);
    EXPECT_EQ(m_library.Get(), (States { 1, 0, 1000, 0, 0, 0, "", { 10, 20 } }));
}

TEST_F(ClickwellFake, RefusingModeDoesNotStart)
{
    const std::vector<ClickwellFakeEvent> script = { { Press, 1, 1000, 10, 20, "Editor" } };
    m_setScript(script.data(), static_cast<int>(script.size()), 1);
    EXPECT_EQ(m_library.start(1), 0);
    EXPECT_EQ(m_library.isSampling(), 0);
    EXPECT_FALSE(m_library.Get().AnyClick());
    m_library.stop();
}

} // namespace
