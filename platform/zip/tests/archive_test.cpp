/*
 * Runs the archive functions on real files in a scratch folder and checks the outcome from
 * outside, by letting Python's zipfile read the finished archive or by looking at what is left at
 * the path. The tests cover contents and entry data, refused arguments, a source that disappears
 * before the close, and provoked faults. Armed faults are state of the whole process, so the
 * fixture clears them after each test to keep one test from failing another.
 */
#include "zip/archive.h"

#include "testing/CommandOutput.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

using lintavo::zip::ClearZipFaults;
using lintavo::zip::InjectZipFault;
using lintavo::zip::ZipCall;

// What Python's zipfile reads from an archive: one line per entry, in the
// archive's order, "name|compression|Y-M-D h:m:s|contents", or the error.
std::string ReadWithPython(const std::string& archive)
{
    // The script reaches Python through the shell in single quotes, so it uses only double quotes
    // itself, and the archive's path must hold no single quote. The assert stops it before
    // anything is printed when an entry is damaged.
    std::string command = "python3 -c '"
                          "import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "assert z.testzip() is None\n"
                          "for i in z.infolist():\n"
                          "    d = i.date_time\n"
                          "    print(\"%s|%d|%d-%d-%d %d:%d:%d|%s\" % ((i.filename, i.compress_type) + d"
                          " + (z.read(i).decode(),)))\n"
                          "' '"
        + archive + "'";
    return CommandOutput(command);
}

// Writes a file and gives it a fixed modification time; answers the time as
// a ZIP entry holds it (local time, even seconds).
std::string WriteDated(const std::string& path, const std::string& contents, time_t when)
{
    ScratchFolder::Write(path, contents);
    struct utimbuf times {
        when, when
    };
    // Set after the write, which would otherwise move the time back to now.
    utime(path.c_str(), &times);
    struct tm local { };
    localtime_r(&when, &local);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0. A ZIP time holds seconds in steps of two, so 31
    // is expected as 30.
    snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour, local.tm_min, local.tm_sec / 2 * 2);
    return text;
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void TearDown() override { ClearZipFaults(); }
    ScratchFolder folder { "zip" };
};

// The expected lines follow the ZipAdd calls (page, movie, a), so an archive sorted by name would
// not match. Method 8 is deflate in the ZIP format.
TEST_F(ZipArchiveTest, EntriesKeepTheirOrderNamesTimesAndContentsDeflated)
{
    std::string firstTime = WriteDated(folder / "page.htm", "<html>page</html>", 1588748890);
    std::string secondTime = WriteDated(folder / "a.js", "var a = 1;", 1262304000);
    std::string thirdTime = WriteDated(folder / "movie.swf", std::string(3000, 'x'), 1700000000);
    std::string archive = folder / "Course.zip";

    HZIP zip = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    // Added out of alphabetical order, from backslashed paths, under bare names.
    std::string page = folder.path() + "\\page.htm";
    EXPECT_EQ(ZipAdd(zip, "page.htm", page.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(zip, "movie.swf", (folder / "movie.swf").c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(zip, "a.js", (folder / "a.js").c_str()), ZR_OK);
    EXPECT_EQ(CloseZip(zip), ZR_OK);

    EXPECT_EQ(ReadWithPython(archive),
              "page.htm|8|" + firstTime + "|<html>page</html>\n" + "movie.swf|8|" + thirdTime + "|"
                  + std::string(3000, 'x') + "\n" + "a.js|8|" + secondTime + "|var a = 1;\n");
}

TEST_F(ZipArchiveTest, RefusedArgumentsAndFiles)
{
    ScratchFolder::Write(folder / "one.txt", "one");
    EXPECT_EQ(CreateZip((folder / "missing/Course.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(CreateZip((folder / "Course.zip").c_str(), "secret"), nullptr);
    EXPECT_EQ(CreateZip("", nullptr), nullptr);

    // An empty password counts as none, so this call opens an archive.
    HZIP zip = CreateZip((folder / "Course.zip").c_str(), "");
    ASSERT_NE(zip, nullptr);
    // The rows depend on their order: the second is a duplicate only because the first has put
    // one.txt in. The file two.txt was never written, and the folder exists but is not a regular
    // file, so both give ZR_NOFILE.
    struct Case {
        const char* name;
        std::string source;
        ZRESULT result;
    } cases[] = {
        { "one.txt", folder / "one.txt", ZR_OK },     { "one.txt", folder / "one.txt", ZR_DUPNAME },
        { "two.txt", folder / "two.txt", ZR_NOFILE }, { "folder", folder.path(), ZR_NOFILE },
        { "", folder / "one.txt", ZR_ARGS },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipAdd(zip, c.name, c.source.c_str()), c.result) << c.name << " from " << c.source;
    EXPECT_EQ(ZipAdd(nullptr, "x", (folder / "one.txt").c_str()), ZR_ARGS);
    EXPECT_EQ(CloseZip(zip), ZR_OK);
    EXPECT_EQ(CloseZip(nullptr), ZR_ARGS);
    // Ten characters are exactly the length of "one.txt|8|", which keeps the entry's time, not
    // fixed by this test, out of the comparison.
    EXPECT_EQ(ReadWithPython(folder / "Course.zip").substr(0, 10), "one.txt|8|");
}

TEST_F(ZipArchiveTest, ASourceGoneBeforeTheCloseFailsTheCloseAndWritesNothing)
{
    ScratchFolder::Write(folder / "one.txt", "one");
    ScratchFolder::Write(folder / "two.txt", "two");
    HZIP zip = CreateZip((folder / "Course.zip").c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "one.txt", (folder / "one.txt").c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(zip, "two.txt", (folder / "two.txt").c_str()), ZR_OK);
    // Both adds have succeeded by now, since ZipAdd looks at the source's type and time and leaves
    // its contents to the close.
    std::remove((folder / "two.txt").c_str());
    EXPECT_NE(CloseZip(zip), ZR_OK);
    EXPECT_FALSE(Exists(folder / "Course.zip"));
}

TEST_F(ZipArchiveTest, ProvokedFailuresOfEachCall)
{
    ScratchFolder::Write(folder / "one.txt", "one");
    std::string archive = folder / "Course.zip";

    // With 2 the first CreateZip passes and the second fails, and the first handle must still
    // close normally.
    InjectZipFault(ZipCall::Create, 2);
    HZIP first = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateZip(archive.c_str(), nullptr), nullptr);
    EXPECT_EQ(CloseZip(first), ZR_OK);

    // A failed close leaves a file that was at the path as it was.
    ScratchFolder::Write(archive, "earlier");
    // The two kinds count apart. The first add fails before anything is entered, so the same name
    // can be added straight after without being a duplicate, and the close then fails on its own
    // fault.
    InjectZipFault(ZipCall::Add, 1);
    InjectZipFault(ZipCall::Close, 1);
    HZIP zip = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "one.txt", (folder / "one.txt").c_str()), ZR_WRITE);
    EXPECT_EQ(ZipAdd(zip, "one.txt", (folder / "one.txt").c_str()), ZR_OK);
    EXPECT_EQ(CloseZip(zip), ZR_WRITE);
    EXPECT_EQ(ScratchFolder::Read(archive), "earlier");

    // Each fault fires once.
    std::remove(archive.c_str());
    // The earlier file has just been removed, so Exists below can only be true through this close.
    zip = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "one.txt", (folder / "one.txt").c_str()), ZR_OK);
    EXPECT_EQ(CloseZip(zip), ZR_OK);
    EXPECT_TRUE(Exists(archive));
}

} // namespace
