#include <win32/file_fault.h>
#include <windows.h>

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

std::string Read(const char* section, const char* key, const std::string& file, DWORD size = 256,
                 const char* fallback = "dflt")
{
    std::string buffer(size, '\x7f');
    DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file.c_str());
    return buffer.substr(0, length);
}

struct ReadRow {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    DWORD size;
    const char* expected;
};

// Lookups in one file written by hand, each with its rule.
const ReadRow kReads[] = {
    { "plain", "[S]\r\nkey=value\r\n", "S", "key", 256, "value" },
    { "section and key without case", "[FtpServer]\r\nUserName=u\r\n", "ftpserver", "USERNAME", 256, "u" },
    { "blanks around key and value", "[S]\r\n  key \t=  a value \r\n", "S", "key", 256, "a value" },
    { "blanks inside section brackets", "[ S ]\r\nk=v\r\n", "S", "k", 256, "v" },
    { "one pair of double quotes removed", "[S]\r\nk=\"\"quoted\"\"\r\n", "S", "k", 256, "\"quoted\"" },
    { "single quotes removed", "[S]\r\nk='x y'\r\n", "S", "k", 256, "x y" },
    { "unmatched quote kept", "[S]\r\nk=\"x\r\n", "S", "k", 256, "\"x" },
    { "missing key gives the default", "[S]\r\nk=v\r\n", "S", "other", 256, "dflt" },
    { "missing section gives the default", "[S]\r\nk=v\r\n", "T", "k", 256, "dflt" },
    { "key of another section not found", "[S]\r\n[T]\r\nk=v\r\n", "S", "k", 256, "dflt" },
    { "first of two equal keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", 256, "1" },
    { "value cut to the buffer less one", "[S]\r\nk=abcdefgh\r\n", "S", "k", 4, "abc" },
    { "LF line ends read too", "[S]\nk=v\n", "S", "k", 256, "v" },
    { "empty value is not the default", "[S]\r\nk=\r\n", "S", "k", 256, "" },
    { "comment is no key", "[S]\r\n;k=v\r\n", "S", ";k", 256, "dflt" },
    { "last line without line end", "[S]\r\nk=end", "S", "k", 256, "end" },
};

TEST(PrivateProfile, ReadsAsTheTableSays)
{
    ScratchFolder folder("profile");
    for (const ReadRow& row : kReads) {
        SCOPED_TRACE(row.name);
        std::string file = folder / "read.ini";
        ScratchFolder::Write(file, row.file);
        EXPECT_EQ(Read(row.section, row.key, file, row.size), row.expected);
    }
}

TEST(PrivateProfile, ListsSectionsAndKeysAndFallsBackForAMissingFile)
{
    ScratchFolder folder("profile");
    std::string file = folder / "list.ini";
    ScratchFolder::Write(file, "[One]\r\na=1\r\nb=2\r\n[Two]\r\nc=3\r\n");
    EXPECT_EQ(Read(nullptr, nullptr, file), std::string("One\0Two\0", 8));
    EXPECT_EQ(Read("one", nullptr, file), std::string("a\0b\0", 4));
    // A list that does not fit is cut at size - 2, doubly terminated.
    char small[6];
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small, file.c_str()), 4u);
    EXPECT_EQ(std::string(small, 6), std::string("One\0\0\0", 6));

    std::string missing = folder / "missing.ini";
    EXPECT_EQ(Read("S", "k", missing, 256, "default  "), "default") << "trailing blanks of the default go";
    EXPECT_EQ(Read("S", "k", missing, 256, nullptr), "");
}

TEST(PrivateProfile, ReadsIntegersFromTheLeadingDigits)
{
    ScratchFolder folder("profile");
    std::string file = folder / "int.ini";
    ScratchFolder::Write(file,
                         "[S]\r\nplain=42\r\nblanks=  7 \r\ntrailing=12abc\r\nnegative=-3\r\nword=abc\r\nempty=\r\n");
    struct {
        const char* key;
        UINT expected;
    } rows[] = { { "plain", 42 }, { "blanks", 7 }, { "trailing", 12 }, { "negative", UINT(-3) },
                 { "word", 5 },   { "empty", 5 },  { "missing", 5 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(GetPrivateProfileIntA("S", row.key, 5, file.c_str()), row.expected);
    }
}

struct WriteRow {
    const char* name;
    const char* before; // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

const WriteRow kWrites[] = {
    { "first write creates the file", nullptr, "S", "k", "v", "[S]\r\nk=v\r\n" },
    { "new section at the end", "[A]\r\na=1\r\n", "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n" },
    { "new key at the end of its section", "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n", "a", "c", "3",
      "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n" },
    { "existing key replaced in place", "[A]\r\nx=1\r\nK = old\r\ny=2\r\n", "A", "k", "new",
      "[A]\r\nx=1\r\nk=new\r\ny=2\r\n" },
    { "LF file rewritten with CR LF", "[A]\na=1\n", "A", "a", "2", "[A]\r\na=2\r\n" },
    { "null value removes the key", "[A]\r\na=1\r\nb=2\r\n", "A", "a", nullptr, "[A]\r\nb=2\r\n" },
    { "null key removes the section", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", "A", nullptr, nullptr, "[B]\r\nb=2\r\n" },
    { "other lines kept", "; head\r\n[A]\r\nnot an entry\r\n", "A", "k", "v",
      "; head\r\n[A]\r\nnot an entry\r\nk=v\r\n" },
};

TEST(PrivateProfile, WritesAsTheTableSays)
{
    ScratchFolder folder("profile");
    for (const WriteRow& row : kWrites) {
        SCOPED_TRACE(row.name);
        std::string file = folder / "write.ini";
        std::remove(file.c_str());
        if (row.before)
            ScratchFolder::Write(file, row.before);
        EXPECT_TRUE(WritePrivateProfileStringA(row.section, row.key, row.value, file.c_str()));
        EXPECT_EQ(ScratchFolder::Read(file), row.after);
    }
}

TEST(PrivateProfile, AnInterruptedWriteLeavesTheOldFile)
{
    using namespace lintavo::win32;
    ScratchFolder folder("profile");
    std::string file = folder / "settings.ini";
    ScratchFolder::Write(file, "[S]\r\nk=old\r\n");
    for (FileOperation operation : { FileOperation::Write, FileOperation::Rename }) {
        InjectFileFault(file.c_str(), operation, 1, ENOSPC);
        EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "new", file.c_str()));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
        EXPECT_EQ(ScratchFolder::Read(file), "[S]\r\nk=old\r\n");
    }
    ClearFileFaults();
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "new", file.c_str()));
    EXPECT_EQ(Read("S", "k", file), "new");
    // A backslash path names the same file.
    std::string backslashed = file;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(Read("S", "k", backslashed), "new");
}

} // namespace
