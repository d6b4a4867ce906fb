// The report's values as tables: the system names, numbers, faults, file
// titles, stack lines and the module list.
#include "crashreport/BoundedText.h"
#include "crashreport/ReportTemplate.h"
#include "crashreport/StackAndModules.h"
#include "crashreport/SystemInformation.h"

#include <win32/guid.h>
#include <win32/module.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace lf = lintavo::fennick;
using lintavo::debug::Frame;
using lintavo::debug::Module;

namespace {

// Splits a text whose lines end in CR LF and drops the separators. An empty text gives no lines.
// Text after the last CR LF is not returned but fails the calling test.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    // After the loop `from` stands just behind the last CR LF. For "a\r\nb" that is 3 while the
    // size is 4, so the unfinished line is noticed. As an EXPECT it lets the caller go on to its
    // own checks.
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

} // namespace

// Runs both name tables over the same records, so a change in one that should not touch the other
// shows up. The rows stand on both sides of the limits: minor 9 and 10, 89 and 90, and major 3, 4
// and 5.
TEST(WindowsNames, EachVersionRecordGetsItsName)
{
    constexpr DWORD nt = VER_PLATFORM_WIN32_NT, old = VER_PLATFORM_WIN32_WINDOWS;
    struct Row {
        DWORD platform, major, minor;
        const char* name;
        const char* main_program;
    } rows[] = {
        { nt, 4, 0, "Windows NT", "Windows NT" },         { nt, 4, 1, "Windows Unknown", "Windows NT" },
        { nt, 5, 0, "Windows 2000", "Windows 2000" },     { nt, 5, 1, "Windows XP", "Windows 2000" },
        { nt, 5, 2, "Windows Unknown", "Windows 2000" },  { nt, 6, 0, "Windows Unknown", "Windows 2000" },
        { nt, 10, 0, "Windows Unknown", "Windows 2000" }, { nt, 3, 51, "Windows Unknown", "Windows NT" },
        { old, 4, 0, "Windows 95", "Windows 95" },        { old, 4, 9, "Windows 95", "Windows 95" },
        { old, 4, 10, "Windows 98", "Windows 98" },       { old, 4, 89, "Windows 98", "Windows 98" },
        { old, 4, 90, "Windows Me", "Windows Me" },       { old, 5, 0, "Windows X (New)", "Windows X (New)" },
        { old, 3, 10, "Windows 95", "Windows 95" },
    };
    for (const Row& row : rows) {
        // Names the record in a failure message, as the loop's line alone would not tell which row
        // failed.
        SCOPED_TRACE(testing::Message() << row.platform << " " << row.major << "." << row.minor);
        OSVERSIONINFOA version {};
        version.dwOSVersionInfoSize = sizeof version;
        version.dwPlatformId = row.platform;
        version.dwMajorVersion = row.major;
        version.dwMinorVersion = row.minor;
        EXPECT_STREQ(lf::WindowsNameForVersion(version), row.name);
        EXPECT_STREQ(lf::MainProgramWindowsNameForVersion(version), row.main_program);
    }
}

TEST(SystemValues, TheRealSystemsNameAndReleaseNumbers)
{
    // The name comes from the running system and not from a version record, so this expectation
    // holds on Linux.
    EXPECT_EQ(lf::GetWindowsName(), "Linux");
    // The rows cover a suffix after the third number, a fourth number that is dropped, a missing
    // third number, an empty release and one that starts with no digit.
    struct Row {
        const char* release;
        unsigned major, minor, build;
    } rows[] = {
        { "6.1.0-18-amd64", 6, 1, 0 },
        { "5.15.153.1-microsoft-standard-WSL2", 5, 15, 153 },
        { "6.8", 6, 8, 0 },
        { "", 0, 0, 0 },
        { "x.y", 0, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.release);
        lf::ReleaseNumbers numbers = lf::ReleaseNumbersOf(row.release);
        EXPECT_EQ(numbers.major, row.major);
        EXPECT_EQ(numbers.minor, row.minor);
        EXPECT_EQ(numbers.build, row.build);
    }
    // A build above 65,535 by its low 16 bits.
    EXPECT_EQ(lf::BuildText(65535), "65535");
    // 68136 is one full turn of 65536 and 2600 more.
    EXPECT_EQ(lf::BuildText(65536 + 2600), "2600");
    EXPECT_EQ(lf::BuildText(0xFFFFFFFF), "65535");
    // The answer depends on the processor the test runs on, so just its form is checked.
    EXPECT_TRUE(lf::GetMmxFlag() == "0" || lf::GetMmxFlag() == "1");
    EXPECT_FALSE(lf::GetCpuName().empty());
    // Strictly less, because the buffer size also counts the terminator.
    EXPECT_LT(lf::GetCpuName().size(), lf::kShortValueBufferSize);
    // Without a context the name is that of the running test program, so renaming the test's
    // binary means changing this text and the ones in the file title test.
    EXPECT_EQ(lf::GetProcessName(nullptr), "fennick_tests");
}

// Needs a machine where the maker's key is missing or cannot be written. Where the first call
// could store its identifier, the second would read it back and both would be equal.
TEST(SystemValues, WithoutTheMakersKeyEachReportHasANewIdentifier)
{
    std::string first = lf::GetComputerId(), second = lf::GetComputerId();
    GUID guid {};
    EXPECT_TRUE(GuidFromStringA(first.c_str(), &guid)) << first;
    // 32 hexadecimal digits, four hyphens and two braces.
    EXPECT_EQ(first.size(), 38u);
    EXPECT_NE(first, second);
}

TEST(FaultValues, NamesAddressesAndRegisters)
{
    EXPECT_STREQ(lf::GetFaultName(0xC0000005), "EXCEPTION_ACCESS_VIOLATION");
    EXPECT_STREQ(lf::GetFaultName(0xC00000FD), "EXCEPTION_STACK_OVERFLOW");
    EXPECT_STREQ(lf::GetFaultName(0x80000001), "EXCEPTION_GUARD_PAGE");
    // A code outside the table gives null, not a placeholder text.
    EXPECT_EQ(lf::GetFaultName(LINTAVO_EXCEPTION_SOFTWARE), nullptr);
    EXPECT_EQ(lf::GetFaultName(0), nullptr);

    lintavo::debug::CrashRecord record {};
    // The address has 12 digits, so the expected text shows the padding to 16.
    record.exception.ExceptionAddress = reinterpret_cast<PVOID>(ULONG_PTR(0x7F12345678AB));
    CONTEXT& c = record.context;
    c.Rax = 1;
    c.Rbx = 2;
    c.Rcx = 3;
    c.Rdx = 4;
    c.Rsi = 5;
    c.Rdi = 6;
    c.Rbp = 7;
    c.Rsp = 8;
    c.R8 = 0x88;
    // A value with all bits set shows that the full 64 bits are printed.
    c.R15 = 0xFFFFFFFFFFFFFFFF;
    c.Rip = 0x7F12345678AB;
    c.EFlags = 0x10246;
    c.SegCs = 0x33;
    c.SegFs = 0;
    c.SegGs = 0x2B;
    // The collectors tested here read just the record, so the pid can stay 0.
    lf::ReportContext report { &record, 0 };
    EXPECT_EQ(lf::GetCrashAddress(&report), "00007F12345678AB");
    EXPECT_EQ(lf::GetCrashAddress(nullptr), "");
    EXPECT_EQ(lf::GetRegisterText(nullptr), "");
    // The register text ends without CR LF, which Lines would report as an unfinished line.
    std::string registers = lf::GetRegisterText(&report) + "\r\n";
    std::vector<std::string> lines = Lines(registers);
    // An ASSERT, because the checks below index the three lines.
    ASSERT_EQ(lines.size(), 3u) << registers;
    EXPECT_EQ(lines[0],
              "RAX=0000000000000001 RBX=0000000000000002 RCX=0000000000000003 RDX=0000000000000004 "
              "RSI=0000000000000005 RDI=0000000000000006 RBP=0000000000000007 RSP=0000000000000008");
    EXPECT_EQ(lines[1],
              "R8=0000000000000088 R9=0000000000000000 R10=0000000000000000 R11=0000000000000000 "
              "R12=0000000000000000 R13=0000000000000000 R14=0000000000000000 R15=FFFFFFFFFFFFFFFF");
    // The flags are padded to eight digits and the segment registers to four, so 0x33 is written
    // as 0033.
    EXPECT_EQ(lines[2], "RIP=00007F12345678AB FLG=00010246 CS=0033 FS=0000 GS=002B");
}

TEST(FileTitles, TheNameAfterTheLastSeparator)
{
    EXPECT_EQ(lf::FileTitle("/usr/lib/libc.so.6"), "libc.so.6");
    EXPECT_EQ(lf::FileTitle("C:\\Program Files\\Sarnowe\\tobrin.exe"), "tobrin.exe");
    EXPECT_EQ(lf::FileTitle("tobrin"), "tobrin") << "no separator: the whole path";
    // Nothing follows the last separator, so the title is empty and not "folder".
    EXPECT_EQ(lf::FileTitle("/folder/"), "");

    char buffer[1000];
    // A null module stands for the program itself.
    DWORD copied = lf::GetModuleFileTitle(sizeof buffer, nullptr, buffer);
    EXPECT_STREQ(buffer, "fennick_tests");
    EXPECT_EQ(copied, std::strlen("fennick_tests"));
    char small[6];
    // Six bytes hold five characters and the terminator. The answer is the number copied, not the
    // length of the full title.
    EXPECT_EQ(lf::GetModuleFileTitle(sizeof small, nullptr, small), 5u);
    EXPECT_STREQ(small, "fenni");
    // Cleared first, so that the error read below must come from the call between.
    SetLastError(0);
    EXPECT_EQ(lf::GetModuleFileTitle(10, nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(BoundedValues, CutAtACharacterWithTheMarker)
{
    EXPECT_EQ(lf::Bounded("short", 10), "short");
    EXPECT_EQ(lf::Bounded("123456789", 10), "123456789") << "exactly fills the buffer with its terminator";
    // One character too many for the buffer: the text is shortened further than the limit, to make
    // room for the marker.
    EXPECT_EQ(lf::Bounded("1234567890", 10), std::string("1234") + lf::kCutMarker);
    // "ü" is two bytes: it is left out whole, never cut in half.
    EXPECT_EQ(lf::CutAtCharacter("abü", 3), "ab");
    // Four bytes are just enough for two letters and the two bytes of "ü". The limit counts bytes,
    // without a terminator.
    EXPECT_EQ(lf::CutAtCharacter("abü", 4), "abü");
    // The program's texts: 127 and 35 bytes kept, longer ones cut at a
    // character.
    lf::SetApplicationTexts(std::string(127, 'n').c_str(), std::string(35, 'v').c_str(), -12);
    EXPECT_EQ(lf::GetApplicationTexts().name, std::string(127, 'n'));
    EXPECT_EQ(lf::GetApplicationTexts().version, std::string(35, 'v'));
    EXPECT_EQ(lf::GetApplicationTexts().build, "-12");
    // 126 bytes and a two-byte character make 128, one over the limit, so the whole character goes
    // and 126 remain. The version is cut from 40 bytes to 35.
    lf::SetApplicationTexts((std::string(126, 'n') + "ü").c_str(), (std::string(40, 'v')).c_str(), 2147483647);
    EXPECT_EQ(lf::GetApplicationTexts().name, std::string(126, 'n'));
    EXPECT_EQ(lf::GetApplicationTexts().version, std::string(35, 'v'));
    EXPECT_EQ(lf::GetApplicationTexts().build, "2147483647");
}

TEST(StackLines, ModuleSymbolAndSourceLineAsFarAsKnown)
{
    struct Row {
        const char* what;
        Frame frame;
        const char* line;
    } rows[] = {
        { "no symbol", { 0x401234, "/opt/s/tobrin", 0x400000, "", 0, "", 0, 0 }, "0033:0000000000401234 tobrin" },
        { "symbol, no line",
          { 0x401234, "/opt/s/tobrin", 0x400000, "Upload()", 0x12, "", 0, 0 },
          "0033:0000000000401234 tobrin, Upload()()+0018 byte(s)" },
        { "symbol at displacement 0",
          { 0x401234, "/opt/s/tobrin", 0x400000, "Upload()", 0, "", 0, 0 },
          "0033:0000000000401234 tobrin, Upload()" },
        { "symbol and line",
          { 0x401234, "/opt/s/tobrin", 0x400000, "Upload()", 0x12, "/src/Upload.cpp", 42, 3 },
          "0033:0000000000401234 tobrin, Upload()()+0018 byte(s), /src/Upload.cpp, line 0042+0003 byte(s)" },
        { "line at its exact address",
          { 0x401234, "/opt/s/tobrin", 0x400000, "Upload()", 0, "/src/Upload.cpp", 42, 0 },
          "0033:0000000000401234 tobrin, Upload(), /src/Upload.cpp, line 0042" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // 0x33 is the code segment, printed in front of the address.
        EXPECT_EQ(lf::StackLine(row.frame, 0x33), row.line);
    }
    // A name longer than the line buffer is cut and marked.
    Frame longName { 0x401234, "/opt/s/tobrin", 0, std::string(5000, 's'), 0, "/src/x.cpp", 1, 0 };
    std::string line = lf::StackLine(longName, 0x33);
    // The cut line fills its buffer exactly, with one byte left for the terminator.
    EXPECT_EQ(line.size(), lf::kLineBufferSize - 1);
    EXPECT_EQ(line.substr(line.size() - std::strlen(lf::kCutMarker)), lf::kCutMarker);
}

TEST(StackLines, AtMostTwentyFramesUpToTheFirstOutsideAnyModule)
{
    // Thirty equal frames, so the limit of twenty and nothing else decides the count.
    std::vector<Frame> frames(30, Frame { 0x1000, "/lib/libx.so", 0, "f", 1, "", 0, 0 });
    EXPECT_EQ(Lines(lf::StackText(frames, 0x33)).size(), 20u);
    // The sixth frame has no module now. The text stops before it and leaves out the valid frames
    // behind it as well, which gives five lines.
    frames[5].module.clear();
    EXPECT_EQ(Lines(lf::StackText(frames, 0x33)).size(), 5u);
    EXPECT_EQ(lf::StackText({}, 0x33), "");
    // Twenty lines of the longest kind pass the text buffer: cut, marked.
    std::vector<Frame> wide(20, Frame { 0x1000, "/lib/libx.so", 0, std::string(900, 'w'), 1, "", 0, 0 });
    // Twenty symbols of 900 characters make more than 18,000 characters. Each line fits the line
    // buffer, so the cut comes from the limit on the whole text.
    std::string text = lf::StackText(wide, 0x33);
    EXPECT_EQ(text.size(), lf::kTextBufferSize - 1);
    EXPECT_EQ(text.substr(text.size() - std::strlen(lf::kCutMarker)), lf::kCutMarker);
}

TEST(ModuleList, LinesSortedByteByByteOfTheFirstHundredModules)
{
    // The line gives the preferred base first and the actual one second. Here the preferred base
    // is 0, so the different actual base is not marked as a move.
    Module pie { "/usr/lib/libz.so.1.2.13", 0x7F0000000000, 0, { 1, 2, 13, 0 } };
    Module fixed { "/opt/s/Tobrin", 0x400000, 0x400000, { 0, 0, 0, 0 } };
    Module moved { "/opt/s/libold.so", 0x7F0000100000, 0x10000000, { 0, 0, 0, 0 } };
    EXPECT_EQ(lf::ModuleLine(pie),
              "libz.so.1.2.13  /usr/lib/ , Base=0000000000000000,00007F0000000000, version=1,2,13,0");
    EXPECT_EQ(lf::ModuleLine(fixed), "Tobrin  /opt/s/ , Base=0000000000400000,0000000000400000, version=0,0,0,0");
    // A preferred base other than 0 that differs from the actual one earns the "***" at the end.
    EXPECT_EQ(lf::ModuleLine(moved),
              "libold.so  /opt/s/ , Base=0000000010000000,00007F0000100000, version=0,0,0,0 ***");
    // Handed over in an order other than the expected one, so the sorting is really tested.
    std::vector<std::string> lines = Lines(lf::ModuleListText({ pie, fixed, moved }));
    ASSERT_EQ(lines.size(), 3u);
    // Upper case before lower case.
    EXPECT_EQ(lines[0].substr(0, 6), "Tobrin");
    // "libo" sorts before "libz", by the fourth letter.
    EXPECT_EQ(lines[1].substr(0, 9), "libold.so");
    EXPECT_EQ(lines[2].substr(0, 7), "libz.so");

    std::vector<Module> many;
    // Starting at 1000 keeps the names equally long, so their byte order is also their number
    // order. The 120 modules run from m1000 to m1119, and the first hundred end at m1099.
    for (int i = 0; i < 120; ++i)
        many.push_back({ "/l/m" + std::to_string(1000 + i), std::uint64_t(0x1000 * (i + 1)), 0, { 0, 0, 0, 0 } });
    lines = Lines(lf::ModuleListText(many));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.back().substr(0, 5), "m1099") << "the first hundred the system lists";
    // A hundred long lines pass the text buffer: cut, marked.
    for (Module& m : many)
        m.path = "/" + std::string(300, 'd') + m.path;
    // Paths of more than 300 characters make a hundred lines longer than 30,000 characters
    // together.
    std::string text = lf::ModuleListText(many);
    EXPECT_EQ(text.size(), lf::kTextBufferSize - 1);
    EXPECT_EQ(text.substr(text.size() - std::strlen(lf::kCutMarker)), lf::kCutMarker);
}
