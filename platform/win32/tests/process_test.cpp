#include <windows.h>

#include <win32/process.h>

#include "testing/ArgumentFile.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using lintavo::win32::KeepProcess;
using Argv = std::vector<std::string>;

// An executable script that writes the arguments it was given, each ending
// in a zero byte, to `out` and ends with `code`.
std::string RecorderScript(const ScratchFolder& folder, const std::string& name, const std::string& out, int code = 0)
{
    std::string path = folder / name;
    ScratchFolder::Write(path,
                         "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out + "'\nexit "
                             + std::to_string(code) + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(Process, CommandLinesSplitAsWindowsProgramsSplitThem)
{
    struct Row {
        const char* name;
        const char* line;
        Argv words;
    };
    const Row rows[] = {
        { "plain words", "prog a b\tc", { "prog", "a", "b", "c" } },
        { "quoted blanks", "prog \"a b\" c", { "prog", "a b", "c" } },
        { "quoted program", "\"/opt/my prog\" x", { "/opt/my prog", "x" } },
        { "program keeps backslashes", "C:\\bin\\p.exe a", { "C:\\bin\\p.exe", "a" } },
        { "empty argument", "prog \"\" b", { "prog", "", "b" } },
        { "escaped quote", "prog a\\\"b", { "prog", "a\"b" } },
        { "even backslashes before a quote", "prog \"a\\\\\" b", { "prog", "a\\", "b" } },
        { "odd backslashes before a quote", "prog \"a\\\\\\\" b\"", { "prog", "a\\\" b" } },
        { "backslashes elsewhere stand", "prog a\\\\b c\\", { "prog", "a\\\\b", "c\\" } },
        { "closing backslash of a folder", "tobrin /home/u/site\\", { "tobrin", "/home/u/site\\" } },
        { "doubled quote inside quotes", "prog \"a\"\"b\"", { "prog", "a\"b" } },
        { "quotes inside a word", "prog a\"b c\"d", { "prog", "ab cd" } },
        { "leading and trailing blanks", "  prog  a  ", { "prog", "a" } },
        { "unclosed quote", "prog \"a b", { "prog", "a b" } },
        { "nothing", "   ", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lintavo::win32::SplitCommandLine(row.line), row.words);
    }
}

TEST(Process, CreateProcessPassesTheSplitVectorAndTheExitCode)
{
    ScratchFolder folder("process");
    std::string out = folder / "args";
    std::string script = RecorderScript(folder, "rec", out, 3);
    const struct {
        const char* name;
        std::string tail;
        Argv arguments;
    } rows[] = {
        { "quotes and blanks", " \"a b\" c", { "a b", "c" } },
        { "backslashes before quotes", " x\\\"y \"z\\\\\"", { "x\"y", "z\\" } },
        { "empty arguments", " \"\" \"\"", { "", "" } },
        { "shell characters stay text", " \"$(touch x); rm -rf *\" `id`", { "$(touch x); rm -rf *", "`id`" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string line = "\"" + script + "\"" + row.tail;
        STARTUPINFOA startup { sizeof startup };
        PROCESS_INFORMATION info {};
        ASSERT_TRUE(
            CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
        EXPECT_NE(info.dwProcessId, 0u);
        ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_EQ(code, 3u);
        EXPECT_TRUE(CloseHandle(info.hProcess));
        EXPECT_EQ(ReadArgumentFile(out), row.arguments);
    }
}

TEST(Process, ABareNameIsFoundOnThePathAndTheFolderAndEnvironmentApply)
{
    ScratchFolder folder("process");
    std::string out = folder / "args";
    std::string bin = folder / "bin";
    mkdir(bin.c_str(), 0755);
    ScratchFolder::Write(bin + "/where", "#!/bin/sh\nprintf '%s\\0%s\\0' \"$(pwd)\" \"$MARK\" > '" + out + "'\n");
    chmod((bin + "/where").c_str(), 0755);
    std::string saved = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + saved).c_str(), 1);
    char line[] = "where";
    char environment[] = "MARK=set\0OTHER=1\0";
    STARTUPINFOA startup { sizeof startup };
    PROCESS_INFORMATION info {};
    BOOL started = CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, environment, folder.path().c_str(),
                                  &startup, &info);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(started);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    EXPECT_EQ(ReadArgumentFile(out), (Argv { folder.path(), "set" }));
}

TEST(Process, AProgramThatCannotRunIsAFailureNeverASuccess)
{
    ScratchFolder folder("process");
    std::string plain = folder / "plain";
    ScratchFolder::Write(plain, "not a program\n");
    std::string orphan = folder / "orphan";
    ScratchFolder::Write(orphan, "#!/nonexistent/interpreter\n");
    chmod(orphan.c_str(), 0755);
    const struct {
        const char* name;
        Argv argv;
        DWORD error;
    } rows[] = {
        { "missing path", { folder / "missing" }, ERROR_FILE_NOT_FOUND },
        { "missing bare name", { "lintavo-no-such-program" }, ERROR_FILE_NOT_FOUND },
        { "not executable", { plain }, ERROR_ACCESS_DENIED },
        { "interpreter missing", { orphan }, ERROR_FILE_NOT_FOUND },
        { "a folder", { folder.path() }, ERROR_ACCESS_DENIED },
        { "no program", {}, ERROR_INVALID_PARAMETER },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HANDLE process = INVALID_HANDLE_VALUE;
        EXPECT_EQ(lintavo::win32::Spawn(row.argv, KeepProcess::Yes, &process), row.error);
        EXPECT_EQ(process, nullptr);
    }
    std::string line = "\"" + plain + "\" a";
    STARTUPINFOA startup { sizeof startup };
    PROCESS_INFORMATION info {};
    SetLastError(0);
    EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(Process, HooksReceiveTheVectorInsteadOfAStartAndChain)
{
    ScratchFolder folder("process");
    std::string out = folder / "args";
    std::string script = RecorderScript(folder, "rec", out);
    std::vector<Argv> outer, inner;
    lintavo::win32::ScopedSpawnHook first([&](const Argv& argv) {
        outer.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    {
        lintavo::win32::ScopedSpawnHook second([&](const Argv& argv) -> DWORD {
            inner.push_back(argv);
            if (argv.size() > 1 && argv[1] == "pass")
                return lintavo::win32::GetSpawnHook() ? ERROR_SUCCESS : ERROR_INVALID_FUNCTION;
            return ERROR_FILE_NOT_FOUND;
        });
        EXPECT_EQ(lintavo::win32::Spawn({ script, "x" }), DWORD(ERROR_FILE_NOT_FOUND));
        std::string line = "\"" + script + "\" \"a b\"";
        STARTUPINFOA startup { sizeof startup };
        PROCESS_INFORMATION info {};
        EXPECT_FALSE(
            CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    }
    // Back to the first hook: a started program's handle is already ended.
    std::string line = "\"" + script + "\" y";
    STARTUPINFOA startup { sizeof startup };
    PROCESS_INFORMATION info {};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hProcess);
    EXPECT_EQ(inner, (std::vector<Argv> { { script, "x" }, { script, "a b" } }));
    EXPECT_EQ(outer, (std::vector<Argv> { { script, "y" } }));
    EXPECT_FALSE(std::filesystem::exists(out)); // nothing ran
}

TEST(Process, ARunningProcessIsStillActiveUntilItEnds)
{
    ScratchFolder folder("process");
    std::string gate = folder / "gate";
    std::string waiter = folder / "waiter";
    ScratchFolder::Write(waiter, "#!/bin/sh\nwhile [ ! -e '" + gate + "' ]; do sleep 0.01; done\nexit 7\n");
    chmod(waiter.c_str(), 0755);
    HANDLE process = nullptr;
    ASSERT_EQ(lintavo::win32::Spawn({ waiter }, KeepProcess::Yes, &process), DWORD(ERROR_SUCCESS));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(process, 0), DWORD(WAIT_TIMEOUT));
    ScratchFolder::Write(gate, "");
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(process));
    EXPECT_FALSE(GetExitCodeProcess(process, &code));
}

} // namespace
