// The resource compiler run as the build runs it: faulty scripts are
// refused with the file and line of the fault and leave no output behind;
// a good one writes the source and a dependency file naming what it read.
#include "testing/ScratchFolder.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string errors;
};

class RcRun : public ::testing::Test {
protected:
    void SetUp() override { m_dir = m_scratch.path(); }

    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name)
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Outcome compile(const std::string& script)
    {
        write("script.rc", script);
        std::string program = RC_PROGRAM, output = (m_dir / "out.cpp").string(), depfile = (m_dir / "out.d").string(),
                    input = (m_dir / "script.rc").string(), errors = (m_dir / "errors.txt").string();
        std::vector<char*> argv = { program.data(), const_cast<char*>("-o"),
                                    output.data(),  const_cast<char*>("--depfile"),
                                    depfile.data(), input.data(),
                                    nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome run;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.errors = read("errors.txt");
        return run;
    }

    ScratchFolder m_scratch { "rc" };
    fs::path m_dir;
};

TEST_F(RcRun, FaultyScriptsAreRefusedWithTheirPlace)
{
    struct Case {
        const char* script;
        const char* message; // after "script.rc:<line>: "
        int line;
    };
    std::string deep_expression = "1 RCDATA BEGIN " + std::string(1000, '(') + "1" + std::string(1000, ')') + " END\n";
    std::string deep_menu = "1 MENU\n";
    for (int i = 0; i < 100; ++i)
        deep_menu += "BEGIN POPUP \"p\"\n";
    const Case cases[] = {
        { deep_expression.c_str(), "nested too deeply", 1 },
        { deep_menu.c_str(), "nested too deeply", 35 },
        { "STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "unterminated string", 3 },
        { "STRINGTABLE\nBEGIN\n NO_SUCH_ID \"x\"\nEND\n", "NO_SUCH_ID", 3 },
        { "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "string 1 defined twice", 4 },
        { "STRINGTABLE\nBEGIN\n 1 \"\xC3\x28\"\nEND\n", "not valid UTF-8", 3 },
        { "STRINGTABLE\nBEGIN\n 1 \"a\"\n", "END expected", 3 },
        { "1 BITMAP \"missing.bmp\"\n", "cannot find file \"missing.bmp\"", 1 },
        { "1 BITMAP \"plain.txt\"\n", "is not a bitmap file", 1 },
        { "1 ICON \"broken.ico\"\n", "damaged directory", 1 },
        { "1 RCDATA BEGIN 1 END\n1 RCDATA BEGIN 2 END\n", "resource defined twice", 2 },
        { "\n#error stop here\n", "#error stop here", 2 },
        { "#include \"none.h\"\n", "none.h", 1 },
        { "1 DIALOGEX 0, 0, 70000, 10\nBEGIN\nEND\n", "coordinate out of range", 1 },
        { "1 MENU\nBEGIN\nEND\n", "at least one item", 2 },
        { "1 ACCELERATORS\nBEGIN\n \"ab\", 5\nEND\n", "one character", 3 },
    };
    write("plain.txt", "not a picture, but long enough to be one");
    write("broken.ico", std::string("\0\0\1\0\x09\0", 6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(m_dir / "out.cpp");
        Outcome run = compile(c.script);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("script.rc:" + std::to_string(c.line) + ": "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(m_dir / "out.cpp"));
    }
}

TEST_F(RcRun, DependencyFileNamesEverythingRead)
{
    write("ids.h", "#define IDR_DATA 7\n");
    write("sub.h", "#include \"ids.h\"\n");
    write("data.bin", "payload");
    Outcome run = compile("#include \"sub.h\"\nIDR_DATA RCDATA \"data.bin\"\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string deps = read("out.d");
    for (const char* name : { "script.rc", "sub.h", "ids.h", "data.bin" })
        EXPECT_NE(deps.find((m_dir / name).string()), std::string::npos) << name << " in " << deps;
    EXPECT_NE(read("out.cpp").find("payload"), std::string::npos);
}

} // namespace
