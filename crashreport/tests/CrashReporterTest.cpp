// Programs that start Fennick and crash, each in a folder whose name holds
// "<&>, with the test reporter beside them in the real reporter's place:
// the dialog as the driver saw it, the page it prepared, and how the
// crashed process ended.
#include "crashreport/BoundedText.h"
#include "crashreport/tests/CrashChildRun.h"
#include "testing/ScratchFolder.h"

#include <win32/file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using namespace crashtest;

class CrashReporter : public testing::Test {
protected:
    // Where the page goes: the private temporary folder, "lintavo" in the
    // runtime folder, which each test gives its children a folder of its
    // own for.
    std::string PagePath()
    {
        fs::create_directories(RuntimeFolder());
        std::string folder = RuntimeFolder() + "/lintavo";
        mkdir(folder.c_str(), 0700);
        return folder + "/BugReport.htm";
    }
    std::string RuntimeFolder() { return m_scratch / "run"; }

    // `reporter` false leaves the reporter out of the child's folder.
    ChildRun RunChild(const std::string& kind, const std::string& scenario, bool reporter = true)
    {
        ChildRun run;
        std::string built = FENNICK_CRASH_DIR;
        EXPECT_FALSE(built.empty()) << "the sanitizer build runs the crashing programs of a build without sanitizers: "
                                       "configure it with -DLINTAVO_PLAIN_BUILD=<that build> (scripts/test does)";
        if (built.empty())
            return run;
        // The programs are copied (a link would name the build folder as
        // their own), the reporter under the name the library starts.
        fs::path folder = fs::path(m_scratch.path()) / "a \"<&> folder";
        fs::create_directories(folder);
        fs::copy_file(built + "/fennick_crash_child", folder / "fennick_crash_child",
                      fs::copy_options::overwrite_existing);
        if (reporter)
            fs::copy_file(built + "/fennick_test_reporter", folder / "fennick_reporter",
                          fs::copy_options::overwrite_existing);
        std::string log = (fs::path(m_scratch.path()) / (kind + "-" + scenario + ".log")).string();
        fs::create_directories(RuntimeFolder());
        std::vector<std::string> environment = Environment(RuntimeFolder());
        environment.push_back("FENNICK_TEST_LOG=" + log);
        environment.push_back("FENNICK_TEST_SCENARIO=" + scenario);
        return RunCrashChild((folder / "fennick_crash_child").string(), kind, environment, log);
    }

    // The report's lines between a heading and the next rule.
    static std::vector<std::string> Section(const std::vector<std::string>& report, const std::string& heading)
    {
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : report) {
            if (line == heading) {
                inside = true;
                continue;
            }
            if (!inside)
                continue;
            if (line == std::string(43, '-'))
                break;
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    ScratchFolder m_scratch { "fennick-crash" };
};

TEST_F(CrashReporter, TheDialogShowsTheReportAndCancelEndsTheProcessByItsSignal)
{
    struct Case {
        const char* kind;
        const char* fault;
        int signal;
    } cases[] = {
        { "null", "EXCEPTION_ACCESS_VIOLATION", SIGSEGV },
        { "divide", "EXCEPTION_INT_DIVIDE_BY_ZERO", SIGFPE },
        { "throw", "", SIGABRT },
    };
    fs::remove(PagePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ChildRun run = RunChild(c.kind, "cancel");
        const std::string text = Joined(run.log);
        ASSERT_TRUE(run.ended) << "the crash hung\n" << text;
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << run.status << "\n" << text;
        EXPECT_EQ(WTERMSIG(run.status), c.signal);
        EXPECT_EQ(Count(run.log, "start "), 1) << text;
        EXPECT_EQ(Count(run.log, "start first"), 1) << text;
        EXPECT_EQ(Count(run.log, "generating Generating crash report..."), 1) << text;
        // Both buttons stay disabled until the report is there, 500 ms
        // after the first paint.
        EXPECT_EQ(Count(run.log, "buttons painted prepare=0 cancel=0"), 1) << text;
        EXPECT_EQ(Count(run.log, "buttons 499ms prepare=0 cancel=0"), 1) << text;
        EXPECT_EQ(Count(run.log, "buttons 500ms prepare=1 cancel=1"), 1) << text;
        std::vector<std::string> report = Report(run.log);
        ASSERT_GE(report.size(), 4u) << text;
        EXPECT_EQ(report[0], "Sarnowe 3.0 5 Build 0");
        std::string fault = std::string("fennick_crash_child ") + c.fault + " at ";
        EXPECT_EQ(report[3].rfind(fault, 0), 0u) << report[3];
        EXPECT_EQ(report[3].size(), fault.size() + 16) << "a 16-digit address: " << report[3];
        std::vector<std::string> stack = Section(report, "Stack:");
        EXPECT_GE(stack.size(), 3u) << text;
        EXPECT_LE(stack.size(), 20u) << text;
        int named = 0;
        for (const std::string& line : stack)
            named += line.find("crash_here(") != std::string::npos
                && line.find("CrashChild.cpp, line ") != std::string::npos;
        EXPECT_EQ(named, 1) << text;
        // The module list in byte order (the program links so many
        // libraries that the list fills its text and ends cut), the program
        // first, with its folder.
        std::vector<std::string> modules = Section(report, "Module list:");
        ASSERT_GE(modules.size(), 2u) << text;
        // The cut's marker ends the last line, or stands alone when the cut
        // fell between two lines; it is no module.
        if (modules.back() == lintavo::fennick::kCutMarker)
            modules.pop_back();
        EXPECT_TRUE(std::is_sorted(modules.begin(), modules.end())) << text;
        EXPECT_EQ(modules[0].rfind("fennick_crash_child  /", 0), 0u) << modules[0];
        EXPECT_NE(modules[0].find("/a \"<&> folder/ , Base="), std::string::npos) << modules[0];
        // Escape and the close box do nothing; Cancel ends without a page.
        EXPECT_EQ(Count(run.log, "open-after Escape 1"), 1) << text;
        EXPECT_EQ(Count(run.log, "open-after close box 1"), 1) << text;
        EXPECT_EQ(Count(run.log, "spawn "), 0) << text;
        EXPECT_EQ(Count(run.log, "exit 0"), 1) << text;
        EXPECT_FALSE(fs::exists(PagePath()));
    }
}

TEST_F(CrashReporter, PrepareReportWritesThePrivatePageOverAPlantedLinkAndOpensIt)
{
    std::string page = PagePath();
    std::string target = m_scratch / "target.txt";
    {
        std::ofstream(target) << "not to be touched";
    }
    fs::remove(page);
    fs::create_symlink(target, page);

    ChildRun run = RunChild("null", "prepare");
    const std::string text = Joined(run.log);
    ASSERT_TRUE(run.ended) << "the crash hung\n" << text;
    ASSERT_TRUE(WIFSIGNALED(run.status)) << text;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    // The launcher was asked to open exactly that page.
    EXPECT_EQ(Count(run.log, "spawn xdg-open|" + page), 1) << text;
    EXPECT_EQ(Count(run.log, "spawn "), 1) << text;
    ASSERT_FALSE(fs::is_symlink(page)) << "the planted link was followed";
    ASSERT_TRUE(fs::is_regular_file(page));
    std::ifstream kept(target);
    std::string untouched((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(untouched, "not to be touched");

    // An independent HTML reader takes the page, and the form is as the
    // report server expects it.
    auto query = [&](const std::string& xpath) {
        std::string output;
        int status = -1;
        EXPECT_TRUE(RunProgram({ "xmllint", "--html", "--xpath", xpath, page }, Environment(), 30, &status, &output));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << xpath;
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    };
    int status = -1;
    std::string parsed;
    ASSERT_TRUE(RunProgram({ "xmllint", "--html", "--noout", page }, Environment(), 30, &status, &parsed));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(query("string(//form/@method)"), "POST");
    std::string action = query("string(//form/@action)");
    EXPECT_EQ(action.rfind("https://", 0), 0u) << action;
    EXPECT_EQ(action.size() > 17 ? action.substr(action.size() - 17) : action, "/fennick/post.asp");
    std::string names;
    std::istringstream fields(query("//form//*[@name]/@name"));
    std::string field;
    while (std::getline(fields, field))
        names += field.substr(field.find('"') + 1, field.rfind('"') - field.find('"') - 1) + " ";
    EXPECT_EQ(names,
              "EMail Description ProcessName Fault CrashAddr Registers Stack ModuleList CPU MMX ScreenX "
              "ScreenY ScreenBits Windows WindowsMajorVersion WindowsMinorVersion WindowsBuild ComputerID "
              "ApplicationName ApplicationVersion ApplicationBuild ");
    EXPECT_EQ(query("string(//input[@name='ApplicationName']/@value)"), "Sarnowe 3.0");
    EXPECT_EQ(query("string(//input[@name='Fault']/@value)"), "EXCEPTION_ACCESS_VIOLATION");
    // The folder's "<&> is text in the module list, not markup.
    EXPECT_NE(query("string(//textarea[@name='ModuleList'])").find("a \"<&> folder/"), std::string::npos);
    std::ifstream in(page);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(raw.find("a &quot;&lt;&amp;&gt; folder/"), std::string::npos);
    EXPECT_EQ(raw.find("\"<&>"), std::string::npos);
    EXPECT_EQ(raw.find("##"), std::string::npos) << "a placeholder was left";
    fs::remove(page);
}

TEST_F(CrashReporter, ASecondCrashWhileTheDialogIsOpenEndsTheProcessWithoutASecondDialog)
{
    ChildRun run = RunChild("second", "hold");
    const std::string text = Joined(run.log);
    ASSERT_TRUE(run.ended) << "the crash hung\n" << text;
    ASSERT_TRUE(WIFSIGNALED(run.status)) << text;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_EQ(Count(run.log, "start first"), 1) << text;
    EXPECT_EQ(Count(run.log, "start second"), 1) << text;
    EXPECT_EQ(Count(run.log, "shown"), 1) << text;
    EXPECT_EQ(Count(run.log, "generating "), 1) << "one dialog\n" << text;
    EXPECT_EQ(Count(run.log, "message Fennick|Unable to collect crash information. The program will terminate"), 1)
        << text;
    // The first reporter ended with its crashed process, never by itself.
    EXPECT_EQ(Count(run.log, "exit "), 1) << text;
}

TEST_F(CrashReporter, WithoutTheReporterProgramCrashesTakeTheirDefaultCourse)
{
    ChildRun run = RunChild("null", "cancel", false);
    ASSERT_TRUE(run.ended) << "the crash hung";
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << run.status;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_TRUE(run.log.empty()) << Joined(run.log);
}

} // namespace
