// The recorder's fatal-error dialog in a child that crashed on purpose: the
// child installs the program's crash filter, and the program's reporter with
// a driver stands beside it under the reporter's name. What the driver saw
// of the dialog, the page "Prepare report" wrote, what the launcher was
// asked to open, and how the crashed child ended.
#include "crashreport/tests/CrashChildRun.h"
#include "testing/CommandOutput.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct CrashRun : crashtest::ChildRun {
    CrashRun() = default;
    explicit CrashRun(crashtest::ChildRun run)
        : ChildRun(std::move(run))
        , text(crashtest::Joined(log))
    {
    }

    std::string text; // the driver's lines, for failure messages

    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    int Count(const std::string& prefix) const { return crashtest::Count(log, prefix); }
    // The report text as the dialog showed it, line by line.
    std::vector<std::string> Report() const { return crashtest::Report(log); }
};

class FatalErrorCrash : public testing::Test {
protected:
    // The private temporary folder of the child and its reporter, in the
    // runtime folder this test gives them.
    std::string TempFolder() const { return m_scratch / "run/lintavo"; }
    std::string PagePath() const { return TempFolder() + "/BugReport.htm"; }

    CrashRun Crash(const std::string& kind, const std::string& scenario)
    {
        CrashRun run;
        const std::string built = RAVLO_CRASH_DIR;
        EXPECT_FALSE(built.empty()) << "the sanitizer build runs the crashing programs of a build without sanitizers: "
                                       "configure it with -DLINTAVO_PLAIN_BUILD=<that build> (scripts/test does)";
        if (built.empty())
            return run;
        // Copies, so that the child's own folder is this one and the
        // reporter stands in it under the name the program starts.
        const fs::path folder = fs::path(m_scratch.path()) / "program";
        fs::create_directories(folder);
        fs::create_directories(m_scratch / "run");
        fs::copy_file(built + "/ravlo_crash_child", folder / "ravlo_crash_child", fs::copy_options::overwrite_existing);
        fs::copy_file(built + "/ravlo_test_reporter", folder / "ravlo_reporter", fs::copy_options::overwrite_existing);
        const std::string log = m_scratch / (kind + "-" + scenario + ".log");

        std::vector<std::string> environment = crashtest::Environment(m_scratch / "run");
        environment.push_back("RAVLO_TEST_LOG=" + log);
        environment.push_back("RAVLO_TEST_SCENARIO=" + scenario);
        return CrashRun(crashtest::RunCrashChild((folder / "ravlo_crash_child").string(), kind, environment, log));
    }

    // The dialog as every crash shows it: the texts first, the report with
    // the program's placeholders filled 500 ms after the first paint, and
    // the buttons enabled only then.
    static void ExpectTheReportAfterTheTimer(const CrashRun& run, const std::string& fault)
    {
        EXPECT_TRUE(run.Has("caption Quorvane Fennick(tm)")) << run.text;
        EXPECT_TRUE(run.Has("generating Generating crash report...")) << run.text;
        EXPECT_TRUE(run.Has("buttons painted prepare=0 cancel=0")) << run.text;
        EXPECT_TRUE(run.Has("buttons 499ms prepare=0 cancel=0")) << run.text;
        EXPECT_TRUE(run.Has("buttons 500ms prepare=1 cancel=1")) << run.text;
        const std::vector<std::string> report = run.Report();
        ASSERT_GE(report.size(), 4u) << run.text;
        EXPECT_EQ(report[0], "Quorvane Lintavo  5 Build 54");
        EXPECT_EQ(report[3].rfind("ravlo_crash_child " + fault + " at ", 0), 0u) << report[3];
        EXPECT_EQ(run.text.find("##"), std::string::npos) << "a placeholder was left\n" << run.text;
        EXPECT_TRUE(run.Has("exit 0")) << run.text;
    }

    ScratchFolder m_scratch { "ravlo-crash" };
};

TEST_F(FatalErrorCrash, CancelEndsTheCrashedProcessByItsSignalWithoutAPage)
{
    struct Case {
        const char* kind;
        const char* fault;
        int signal;
    } cases[] = {
        { "null", "EXCEPTION_ACCESS_VIOLATION", SIGSEGV },
        { "divide", "EXCEPTION_INT_DIVIDE_BY_ZERO", SIGFPE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const CrashRun run = Crash(c.kind, "cancel");
        ASSERT_TRUE(run.ended) << "the crash hung\n" << run.text;
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << run.status << "\n" << run.text;
        EXPECT_EQ(WTERMSIG(run.status), c.signal);
        ExpectTheReportAfterTheTimer(run, c.fault);
        EXPECT_EQ(run.Count("spawn "), 0) << run.text;
        EXPECT_FALSE(fs::exists(PagePath()));
    }
}

TEST_F(FatalErrorCrash, PrepareReportWritesThePageInThePrivateFolderAndOpensIt)
{
    const CrashRun run = Crash("null", "prepare");
    ASSERT_TRUE(run.ended) << "the crash hung\n" << run.text;
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << run.status << "\n" << run.text;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    ExpectTheReportAfterTheTimer(run, "EXCEPTION_ACCESS_VIOLATION");

    // The launcher was asked to open exactly the page, once.
    const std::string page = PagePath();
    EXPECT_EQ(run.Count("spawn "), 1) << run.text;
    EXPECT_TRUE(run.Has("spawn xdg-open|" + page)) << run.text;
    ASSERT_TRUE(fs::is_regular_file(page));
    struct stat folder { };
    ASSERT_EQ(stat(TempFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 077, 0u) << "the temporary folder is the user's own";

    // An independent HTML reader takes the page, with the program's texts
    // in the form's fields and its report server as the form's address.
    EXPECT_EQ(CommandOutput("xmllint --html --noout '" + page + "'"), "");
    auto query = [&](const std::string& xpath) {
        std::string value = CommandOutput("xmllint --html --xpath '" + xpath + "' '" + page + "'");
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    };
    auto field = [&](const std::string& name) { return query("string(//input[@name=\"" + name + "\"]/@value)"); };
    EXPECT_EQ(field("ApplicationName"), "Quorvane Lintavo ");
    EXPECT_EQ(field("ApplicationVersion"), "5");
    EXPECT_EQ(field("ApplicationBuild"), "54");
    EXPECT_EQ(field("Fault"), "EXCEPTION_ACCESS_VIOLATION");
    const std::string action = query("string(//form/@action)");
    EXPECT_EQ(action.rfind("https://www.quorvane.example/", 0), 0u) << action;
    EXPECT_EQ(ScratchFolder::Read(page).find("##"), std::string::npos) << "a placeholder was left";
}

} // namespace
