/*
 * Starts real Xvfb servers through the fixture and checks them from outside, with xdpyinfo as an
 * independent client and with signal 0 for the life of the process. A server lives as long as the
 * object in its block, so what must hold after it ends is checked past the closing brace. The last
 * test turns the fixture's own failure report into the expected result.
 */
#include "testing/Xvfb.h"
#include "testing/Bytes.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace {

// xdpyinfo's report of a display, empty when it cannot connect.
std::string Describe(const std::string& display)
{
    int status;
    std::string out = testkit::RunAndCapture({ "/usr/bin/xdpyinfo", "-display", display }, status);
    // A failed run may still have printed something, so its output is dropped and callers can take
    // an empty string as "no connection".
    return status == 0 ? out : std::string();
}

} // namespace

TEST(Xvfb, ServesItsOwnDisplayWithTheArgumentsGivenAndEndsWithTheFixture)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        { "default screen", {}, "depth of root window:    24 planes" },
        { "16-bit screen", { "-screen", "0", "640x480x16" }, "dimensions:    640x480 pixels" },
        // This Xvfb cannot leave out XInputExtension; MIT-SHM it can.
        { "without an extension", { "-extension", "MIT-SHM" }, "number of extensions:" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t pid;
        {
            testkit::Xvfb server(c.arguments);
            ASSERT_TRUE(server.Started());
            pid = server.Pid();
            std::string display = server.Display();
            std::string report = Describe(display);
            EXPECT_NE(report.find(c.expected), std::string::npos) << report;
            // The argument count picks out the "-extension MIT-SHM" case: the others have none or
            // three. A new case with two arguments would also be expected to lack MIT-SHM.
            if (c.arguments.size() == 2)
                EXPECT_EQ(report.find("MIT-SHM"), std::string::npos);
            else
                EXPECT_NE(report.find("MIT-SHM"), std::string::npos);
        }
        // The process, not the display number: a test running beside this one
        // may start a server of its own under the number just given up.
        EXPECT_TRUE(kill(pid, 0) == -1 && errno == ESRCH) << "the server outlived its fixture";
    }
}

TEST(Xvfb, TwoServersSideBySideGetTwoDisplays)
{
    testkit::Xvfb first, second;
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_NE(first.Display(), second.Display());
    EXPECT_NE(Describe(first.Display()), "");
    EXPECT_NE(Describe(second.Display()), "");
}

TEST(Xvfb, ExportPointsTheProcessAtTheServer)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    // This changes the environment of the whole test process and is not undone at the end of the
    // test.
    server.Export();
    EXPECT_EQ(std::string(getenv("DISPLAY")), server.Display());
    EXPECT_EQ(std::string(getenv("LINTAVO_DISPLAY")), "x11");
    EXPECT_EQ(server.Environment(),
              (std::vector<std::string> { "DISPLAY=" + server.Display(), "LINTAVO_DISPLAY=x11" }));
}

TEST(Xvfb, AServerThatCannotStartFailsTheTestWithItsOwnWords)
{
    // The macro wants exactly one non-fatal failure containing the given text. It comes from the
    // fixture's constructor, which quotes the server's log; the two checks inside must therefore
    // pass, or the count would be wrong.
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::Xvfb server({ "-no-such-option" });
            EXPECT_FALSE(server.Started());
            EXPECT_EQ(server.Display(), "");
        },
        "no-such-option");
}
