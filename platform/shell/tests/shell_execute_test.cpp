/*
 * Checks how ShellExecuteA and ShellExecuteExA pass documents and addresses to an opener, start
 * programs that sit beside the running one, and report failures. The fixture puts a script first
 * on PATH that records its arguments in a file, which the tests read back after the started
 * process has ended. Programs are checked the same way, through a file named in an environment
 * variable, while one test catches the starts in a hook instead. The last test follows a file type
 * through the registry's classes to its open command.
 */
#include <shellapi.h>
#include <windows.h>

#include "testing/ArgumentFile.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

// kShowNormal, which the window system defines; the shell area does not
// link it, and the show command changes nothing here.
constexpr int kShowNormal = 1;

std::string ProgramFolder()
{
    // The answer keeps its closing slash, so "/opt/x/test" gives "/opt/x/" and a program name can
    // be appended directly. Without a slash, rfind gives npos, adding one wraps to zero, and the
    // result is empty.
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string text(path, length);
    return text.substr(0, text.rfind('/') + 1);
}

// A scratch folder with an "xdg-open" of its own first on PATH, which writes
// its arguments, each ending in a zero, to "opened".
class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path().empty());
        mkdir((m_folder / "bin").c_str(), 0755);
        std::string opener = m_folder / "bin/xdg-open";
        // The quoted "$@" keeps each argument whole, and the zero after each one lets blanks and
        // line breaks inside an argument be told from the gaps between arguments.
        ScratchFolder::Write(
            opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + m_folder / "opened" + "'\n");
        chmod(opener.c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        setenv("PATH", (m_folder / "bin" + ":" + m_path).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_path.c_str(), 1); }

    // Opens through ShellExecuteExA, waits for what started, and answers the
    // instance value.
    int Open(const char* file, const char* parameters = nullptr, const char* directory = nullptr,
             const char* verb = "open")
    {
        // Removes the record of an earlier call, so that Opened() cannot mistake it for the result
        // of this one.
        std::remove((m_folder / "opened").c_str());
        SHELLEXECUTEINFOA info { sizeof info };
        // Asks for the process handle to be left open. It is needed for the wait below, and
        // closing it is then up to this method.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = verb;
        info.lpFile = file;
        info.lpParameters = parameters;
        info.lpDirectory = directory;
        info.nShow = kShowNormal;
        BOOL started = ShellExecuteExA(&info);
        int instance = int(reinterpret_cast<INT_PTR>(info.hInstApp));
        // An instance value above 32 means success and anything up to 32 is an error code, so it
        // must agree with the returned BOOL.
        EXPECT_EQ(started != FALSE, instance > 32);
        if (started) {
            EXPECT_NE(info.hProcess, nullptr);
            // The opener writes its file while it runs, so reading the file before the process
            // ends could find it missing or half written.
            EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
            CloseHandle(info.hProcess);
        } else {
            EXPECT_EQ(info.hProcess, nullptr);
        }
        return instance;
    }

    Argv Opened() { return ReadArgumentFile(m_folder / "opened"); }

    ScratchFolder m_folder { "shell" };
    std::string m_path;
};

TEST_F(ShellExecuteTest, DocumentsAndAddressesReachTheOpenerAsOneArgument)
{
    // Blanks, quotes, a semicolon, a command substitution and backticks would split or change this
    // name if a shell parsed it. It has to arrive byte for byte.
    std::string awkward = m_folder / "a b \"q\" ;$(touch gotcha) `id`.txt";
    ScratchFolder::Write(awkward, "text");
    // Passed on as it stands, this name would look like an option to the opener, which is why the
    // rows expect the absolute path.
    ScratchFolder::Write(m_folder / "-x", "text");
    std::string program = m_folder / "run.sh";
    ScratchFolder::Write(program, "#!/bin/sh\ntouch '" + m_folder / "ran" + "'\n");
    chmod(program.c_str(), 0755);
    std::string backslashed = m_folder.path() + "\\-x";
    // The expected list is the opener's whole argument list. No "sub" folder is made, so
    // "./sub/../-x" has to be shortened by its text alone, and the folder row loses its closing
    // slash.
    const struct {
        const char* name;
        std::string file;
        const char* directory;
        Argv opened;
    } rows[] = {
        { "awkward characters stay one argument", awkward, nullptr, { awkward } },
        { "a relative name becomes absolute", "-x", m_folder.path().c_str(), { m_folder / "-x" } },
        { "dot parts go", "./sub/../-x", m_folder.path().c_str(), { m_folder / "-x" } },
        { "backslashes are separators", backslashed, nullptr, { m_folder / "-x" } },
        { "a folder", m_folder.path() + "/", nullptr, { m_folder.path() } },
        { "a web address", "https://example.org/?q=$(id);x", nullptr, { "https://example.org/?q=$(id);x" } },
        { "a mail address", "mailto:someone@example.org", nullptr, { "mailto:someone@example.org" } },
        { "an executable file is a document", program, nullptr, { program } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The parameters are meant for programs; for a document or an address they must not show
        // up among the opener's arguments.
        EXPECT_GT(Open(row.file.c_str(), "--ignored", row.directory), 32);
        EXPECT_EQ(Opened(), row.opened);
    }
    // The script has its execute bit set, so this file would exist if it had been run instead of
    // handed to the opener.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "ran"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "gotcha"));
    EXPECT_GT(Open(awkward.c_str(), nullptr, nullptr, nullptr), 32); // no verb opens too
}

TEST_F(ShellExecuteTest, FailuresAreFailures)
{
    ScratchFolder::Write(m_folder / "there.txt", "text");
    // Each row gives both the returned instance value and the last error, as callers may look at
    // either. The "print" row names a file that exists, so only the verb can be the cause.
    const struct {
        const char* name;
        std::string file;
        const char* verb;
        int instance;
        DWORD error;
    } rows[] = {
        { "missing file", m_folder / "missing.txt", "open", SE_ERR_FNF, ERROR_FILE_NOT_FOUND },
        { "missing folder", m_folder / "nowhere/missing.txt", "open", SE_ERR_PNF, ERROR_PATH_NOT_FOUND },
        { "no file", "", "open", SE_ERR_FNF, ERROR_FILE_NOT_FOUND },
        { "another verb", m_folder / "there.txt", "print", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION },
        { "another scheme", "ftp://example.org/x", "open", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION },
        { "a suite program that is not there", ProgramFolder() + "Doravel.exe", nullptr, SE_ERR_FNF,
          ERROR_FILE_NOT_FOUND },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared first, so that the error read below comes from this call and not from the row
        // before.
        SetLastError(0);
        HINSTANCE result = ShellExecuteA(nullptr, row.verb, row.file.c_str(), nullptr, nullptr, kShowNormal);
        EXPECT_EQ(int(reinterpret_cast<INT_PTR>(result)), row.instance);
        EXPECT_EQ(GetLastError(), row.error);
    }
    // Without an opener nothing is associated with a document.
    setenv("PATH", (m_folder / "empty").c_str(), 1);
    // The document exists, so the answer is about the missing opener and not about the file.
    // TearDown puts PATH back.
    EXPECT_EQ(Open((m_folder / "there.txt").c_str()), SE_ERR_NOASSOC);
}

TEST_F(ShellExecuteTest, TheSuitesProgramsStartBesideTheRunningOne)
{
    // The site folder arrives whole as the first argument, closing
    // separator included.
    std::string site = m_folder / "site/";
    std::string out = m_folder / "tobrin-args";
    // The started program inherits this variable and writes its arguments to the file it names.
    setenv("LINTAVO_STAND_IN_ARGS", out.c_str(), 1);
    std::string tobrin = ProgramFolder() + "Tobrin.exe";
    SHELLEXECUTEINFOA info { sizeof info };
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = tobrin.c_str();
    info.lpParameters = site.c_str();
    ASSERT_TRUE(ShellExecuteExA(&info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    // Starts as a failure, so a call that leaves the code unset cannot pass for a clean exit.
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hProcess);
    EXPECT_EQ(ReadArgumentFile(out), (Argv { site }));

    // Split as a command line: quotes keep blanks together.
    EXPECT_GT(Open(tobrin.c_str(), "\"a b\" c\\"), 32);
    EXPECT_EQ(ReadArgumentFile(out), (Argv { "a b", "c\\" }));
    unsetenv("LINTAVO_STAND_IN_ARGS");
}

TEST_F(ShellExecuteTest, EveryStartPassesTheSpawnHook)
{
    std::vector<Argv> started;
    // The hook receives the arguments in place of a real start, and answering ERROR_SUCCESS makes
    // the call report success. It fills the vector by reference, so the vector is declared first
    // and outlives it.
    lintavo::win32::ScopedSpawnHook hook([&](const Argv& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    ScratchFolder::Write(m_folder / "doc.txt", "text");
    EXPECT_GT(int(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, nullptr, (m_folder / "doc.txt").c_str(), nullptr, nullptr, kShowNormal))),
              32);
    // The ending is dropped in capitals too: the start expected below is of "tobrin" with no
    // extension, in the same folder.
    std::string tobrin = ProgramFolder() + "tobrin.EXE";
    EXPECT_GT(int(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", tobrin.c_str(), "/srv/site/", nullptr, kShowNormal))),
              32);
    EXPECT_EQ(
        started,
        (std::vector<Argv> { { "xdg-open", m_folder / "doc.txt" }, { ProgramFolder() + "tobrin", "/srv/site/" } }));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "opened"));
}

// The web browser's lookup the callers make: the classes hive answers
// ".htm" with the opener unless a classes store of its own is there.
TEST(ShellClasses, DefaultsAnswerUnlessAClassesStoreIsThere)
{
    // Reads a key's default value, which is what a null value name asks for. A missing key and a
    // missing value give different texts, so a failed comparison shows which step went wrong.
    auto value = [](const std::string& key_name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key_name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::string("(no key)");
        char text[MAX_PATH] = "";
        DWORD size = sizeof text;
        LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::string(text) : std::string("(no value)");
    };
    // Two lookups in a row: the default of ".htm" names a class, and that class holds the command.
    // With the store written below, ".htm" gives "webpage", and "webpage\shell\open\command" gives
    // the browser's command line.
    auto command = [&] { return value(value(".htm") + "\\shell\\open\\command"); };
    ScratchFolder config("classes");
    const char* old = std::getenv("LINTAVO_CONFIG_DIR");
    // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards the old
    // pointer only tells whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("LINTAVO_CONFIG_DIR", config.path().c_str(), 1);
    EXPECT_EQ(command(), "\"/usr/bin/xdg-open\" \"%1\"");
    ScratchFolder own("classes-own");
    // Quotes inside a value are stored with a backslash before them and come back without it.
    ScratchFolder::Write(own / "classes.reg",
                         "Lintavo settings 1\n[.htm]\n@=\"webpage\"\n"
                         "[webpage\\shell\\open\\command]\n@=\"/opt/browser/run \\\"%1\\\"\"\nend\n");
    setenv("LINTAVO_CONFIG_DIR", own.path().c_str(), 1);
    EXPECT_EQ(command(), "/opt/browser/run \"%1\"");
    if (old)
        setenv("LINTAVO_CONFIG_DIR", saved.c_str(), 1);
    else
        unsetenv("LINTAVO_CONFIG_DIR");
}

} // namespace
