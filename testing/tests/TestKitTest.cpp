/*
 * Tests the kit's message box handling through probe programs and its folder handling in this
 * process. The box tests start a probe as a child with a filter naming one of its tests, then
 * judge the run by its exit status, captured output and elapsed time, so a failure wanted inside
 * the probe does not fail this program. The folder tests check that a scratch folder disappears
 * with its object and that the temporary and per-user folders resolve to places under the build
 * tree.
 */
#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

struct ProbeRun {
    int status;
    std::string output;
    double seconds;
};

// The time covers the whole child process, start-up included, so a limit on it has to be generous.
ProbeRun RunProbe(const char* probe, const char* filter)
{
    auto start = std::chrono::steady_clock::now();
    ProbeRun run {};
    run.output = testkit::RunAndCapture({ probe, std::string("--gtest_filter=") + filter }, run.status);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// Compares path components after resolving links, not text. With folder "/b", "/b/tmp" becomes
// "tmp" and is inside, while "/b2" becomes "../b2" and is not, though it begins with the same
// letters. The folder itself gives "." and counts as inside.
bool Inside(const std::string& path, const std::string& folder)
{
    auto relative
        = std::filesystem::weakly_canonical(path).lexically_relative(std::filesystem::weakly_canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

TEST(TestKit, UnexpectedMessageBoxFailsTheTestAtOnceWithItsText)
{
    struct Case {
        const char* name;
        const char* probe;
    } cases[] = {
        { "without the window system", PLAIN_PROBE },
        // Here the box would be a real one that no user ever sees.
        { "with the window system", WINDOW_PROBE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRun run = RunProbe(c.probe, "Probe.UnexpectedBox");
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("unexpected message box \"Ravlo\": The disk is full."), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("[  FAILED  ] Probe.UnexpectedBox"), std::string::npos) << run.output;
        // Well before any test timeout: the box did not wait.
        EXPECT_LT(run.seconds, 60.0);
    }
}

TEST(TestKit, ExpectedMessageBoxesPass)
{
    struct Case {
        const char* probe;
        const char* filter;
    } cases[] = {
        { PLAIN_PROBE, "Probe.OwnResponder" },
        { WINDOW_PROBE, "Probe.OwnResponder" },
        { WINDOW_PROBE, "Probe.ArrangedBox" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ProbeRun run = RunProbe(c.probe, c.filter);
        EXPECT_EQ(run.status, 0) << run.output;
        // The exit status alone is not enough: a filter that matches no test can also end with 0.
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    }
}

TEST(TestKit, ScratchFolderLiesInTheTestsFolderAndRemovesItselfWhole)
{
    // Declared outside the block so that the path can still be checked after the scratch folder's
    // destructor has run.
    std::string made;
    {
        ScratchFolder scratch("kit");
        made = scratch.path();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.rfind(::testing::TempDir(), 0), 0u) << made;
        std::filesystem::create_directories(scratch / "inner");
        ScratchFolder::Write(scratch / "inner/kept.txt", "text");
        EXPECT_EQ(ScratchFolder::Read(scratch / "inner/kept.txt"), "text");
        // A read-only folder does not keep it from being removed.
        chmod((scratch / "inner").c_str(), 0500);
    }
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST(TestKit, WhatProgramsWriteForThemselvesStaysInTheBuildTree)
{
    const char* build = std::getenv("LINTAVO_BINARY_DIR");
    ASSERT_NE(build, nullptr);
    char temp[MAX_PATH] = "";
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    EXPECT_TRUE(Inside(temp, build)) << temp;
    EXPECT_TRUE(Inside(std::filesystem::temp_directory_path().string(), build));
    EXPECT_TRUE(Inside(::testing::TempDir(), build));
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "LINTAVO_CONFIG_DIR" }) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_TRUE(Inside(value, build)) << name << "=" << value;
    }
}
