/*
 * Tests the registry calls on text hive files in a scratch folder that LINTAVO_CONFIG_DIR points
 * to. In the parent process a test first builds a RegistryFolder, which redirects the variable,
 * and then touches keys through small helpers that check status, type and size themselves. Two
 * tests also run themselves as child processes: the child takes the ChildRole branch, writes and
 * returns, while the parent hands it the same folder, expects exit code 0 and reads the values
 * back. Some tests write a hive file by hand or read one as text, which ties them to the format on
 * disk.
 */
#include <windows.h>

#include "child_process.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Points the hives at a fresh folder for the length of a test.
class RegistryFolder : public ScratchFolder {
public:
    RegistryFolder()
    {
        const char* old = std::getenv("LINTAVO_CONFIG_DIR");
        // Copied into a string at once, because the setenv below may invalidate the pointer from
        // getenv. A null result becomes empty text, since a std::string cannot be built from null.
        m_previous = old ? old : "";
        setenv("LINTAVO_CONFIG_DIR", path().c_str(), 1);
    }
    // This body runs before the base class is destroyed, so the variable stops naming the folder
    // while the folder object is still intact.
    ~RegistryFolder() { setenv("LINTAVO_CONFIG_DIR", m_previous.c_str(), 1); }
    // The same redirection in NAME=value form, handed to child processes so that parent and child
    // work on one set of files.
    std::string setting() const { return "LINTAVO_CONFIG_DIR=" + path(); }
    std::string user_file() const { return *this / "user.reg"; }

private:
    std::string m_previous;
};

// Opens the key, creating it if it is missing, and leaves closing the handle to the caller. A
// failed call is recorded but does not end the test.
HKEY Create(HKEY root, const char* path)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS)
        << path;
    return key;
}

// Returns the text, or "<missing>" when the read fails for whatever reason, including a value too
// long for the 256-byte buffer. The size has to count the terminator, 4 for "abc", so text with a
// zero byte inside fails the check. A null name reads the key's default value.
std::string QueryString(HKEY key, const char* name)
{
    char buffer[256] = {};
    DWORD size = sizeof buffer, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return "<missing>";
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, std::strlen(buffer) + 1);
    return buffer;
}

DWORD QueryDword(HKEY key, const char* name)
{
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS)
        << name;
    EXPECT_EQ(type, DWORD(REG_DWORD));
    return value;
}

// Stores the terminator as part of the value, so "hello" goes in as 6 bytes, the size that later
// queries expect.
void SetString(HKEY key, const char* name, const std::string& text)
{
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1)),
              ERROR_SUCCESS);
}

void SetDword(HKEY key, const char* name, DWORD value)
{
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
}

const std::string kAwkwardText = "quote \" backslash \\ new\nline tab\t bell\a é";
// Holds a zero byte and bytes above 0x7F, which would be cut short or altered if the data were
// handled as text.
const BYTE kBlob[] = { 0x00, 0x01, 0x7F, 0x80, 0xFF };

} // namespace

// Values of each type, with names and texts that need escaping, written by
// one process are there for the next one.
TEST(Registry, ValuesSurviveARestart)
{
    // The child process runs this same test body. It has to return at the end of this branch, or
    // it would go on to make a folder and start a child of its own.
    if (ChildRole()) {
        HKEY key = Create(HKEY_CURRENT_USER, "Software\\Quorvane\\Ravlo\\Settings");
        SetDword(key, "Fps", 15);
        SetString(key, "TempFolderPath", "/home/user/tmp");
        SetString(key, "Awkward \"name\"", kAwkwardText);
        SetString(key, nullptr, "the default value");
        EXPECT_EQ(RegSetValueExA(key, "UserImages", 0, REG_BINARY, kBlob, sizeof kBlob), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
        // A text given without its terminator is stored whole.
        EXPECT_EQ(RegSetValueExA(key, "Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 3),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // The bracket could be taken for the end of the key's header line in the file, and the
        // last path component is a single control character. The handle is closed at once because
        // only the key's existence is checked later.
        RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\100% odd]name\\\x01"));
        return;
    }
    RegistryFolder folder;
    ASSERT_EQ(RunThisTestAsChild("writer", { folder.setting() }), 0);

    // Reads the file itself, so the format on disk is pinned down as well as the round trip: 15
    // appears as eight hex digits, 0000000f, and the key path as one line in brackets.
    std::string text = ScratchFolder::Read(folder.user_file());
    EXPECT_NE(text.find("\"Fps\"=dword:0000000f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Software\\Quorvane\\Ravlo\\Settings]\n"), std::string::npos) << text;

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\QUORVANE\\Ravlo\\Settings", 0, KEY_READ, &key), ERROR_SUCCESS)
        << "names are found without regard to case";
    EXPECT_EQ(QueryDword(key, "Fps"), 15u);
    EXPECT_EQ(QueryString(key, "TempFolderPath"), "/home/user/tmp");
    EXPECT_EQ(QueryString(key, "Awkward \"name\""), kAwkwardText);
    EXPECT_EQ(QueryString(key, nullptr), "the default value");
    // The writer passed "abcdef" with a size of 3. Three letters come back, and the size check in
    // QueryString shows that a terminator came with them, 4 bytes in all.
    EXPECT_EQ(QueryString(key, "Unterminated"), "abc");
    BYTE blob[16];
    DWORD size = sizeof blob, type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "UserImages", nullptr, &type, blob, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(std::vector<BYTE>(blob, blob + size), std::vector<BYTE>(kBlob, kBlob + sizeof kBlob));
    // The query before replaced size with the 5 bytes it returned, so the capacity is set again.
    // An empty value is found with size 0, unlike a missing one, which fails.
    size = sizeof blob;
    EXPECT_EQ(RegQueryValueExA(key, "Empty", nullptr, &type, blob, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    RegCloseKey(key);
    HKEY odd = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\100% odd]name\\\x01", 0, KEY_READ, &odd), ERROR_SUCCESS);
    RegCloseKey(odd);
}

// Two programs writing many values into one key at the same moment both keep
// every value, and a running program sees what another one wrote.
TEST(Registry, TwoProcessesWritingAtOnceKeepBothSets)
{
    constexpr int kValues = 40;
    // The role doubles as the prefix of the value names, so the two writers fill A0 to A39 and B0
    // to B39 and never touch the same value.
    if (const char* role = ChildRole()) {
        HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
        for (int i = 0; i < kValues; ++i)
            SetDword(key, (std::string(role) + std::to_string(i)).c_str(), DWORD(i));
        RegCloseKey(key);
        return;
    }
    RegistryFolder folder;
    // The parent opens the key before the children start and keeps this handle, so the reads at
    // the end show that an open handle sees what other processes wrote since.
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    SetDword(key, "Parent", 1);
    pid_t first = StartThisTestAsChild("A", { folder.setting() });
    // Started before the first child is waited for, so that the two can write at the same time.
    pid_t second = StartThisTestAsChild("B", { folder.setting() });
    ASSERT_EQ(WaitForChild(first), 0);
    ASSERT_EQ(WaitForChild(second), 0);

    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // 40 values from either child and the one named Parent make 81. A writer that saved its own
    // stale copy of the key would lose some of them.
    EXPECT_EQ(values, DWORD(2 * kValues + 1));
    for (int i = 0; i < kValues; ++i) {
        EXPECT_EQ(QueryDword(key, ("A" + std::to_string(i)).c_str()), DWORD(i));
        EXPECT_EQ(QueryDword(key, ("B" + std::to_string(i)).c_str()), DWORD(i));
    }
    EXPECT_EQ(QueryDword(key, "Parent"), 1u);
    RegCloseKey(key);
}

// A store that cannot be read whole is reported, kept aside byte for byte,
// and the settings start empty; it is never overwritten.
TEST(Registry, DamagedStoreIsReportedAndKept)
{
    // The closing end line tells a whole file from one cut between two lines, and text after it
    // counts as damage too. The text has 68 characters, so the half taken in the first row stops
    // after 34, just behind "Fps in the first value line.
    const std::string good = "Lintavo settings 1\n[Software]\n\"Fps\"=dword:0000000f\n\"Name\"=\"abc\"\nend\n";
    struct Case {
        const char* name;
        std::string contents;
    } cases[] = {
        { "cut inside a line", good.substr(0, good.size() / 2) },
        { "cut at a line end", good.substr(0, good.find("end\n")) },
        { "empty", "" },
        { "not a settings file",
          "\x7F"
          "ELF binary junk\n" },
        { "bad escape", "Lintavo settings 1\n[Software]\n\"Name\"=\"a\\q\"\nend\n" },
        { "value before a key", "Lintavo settings 1\n\"Fps\"=dword:0000000f\nend\n" },
        { "short dword", "Lintavo settings 1\n[Software]\n\"Fps\"=dword:0f\nend\n" },
        { "odd hex", "Lintavo settings 1\n[Software]\n\"Blob\"=hex:0,1\nend\n" },
        { "text after the end", good + "[More]\n" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so no row finds the file that an earlier one had set aside.
        // The hive has to be loaded afresh each time although the process stays the same.
        RegistryFolder folder;
        ScratchFolder::Write(folder.user_file(), row.contents);
        HKEY key = nullptr;
        testing::internal::CaptureStderr();
        // The first access to the hive loads it, so the damage shows up in this call. The report
        // on stderr has to name the file and is captured around this one call.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_BADDB);
        std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(folder.user_file()), std::string::npos) << report;
        EXPECT_NE(report.find("damaged"), std::string::npos) << report;
        EXPECT_EQ(ScratchFolder::Read(folder.user_file() + ".damaged"), row.contents);
        EXPECT_FALSE(std::filesystem::exists(folder.user_file()));

        // Later calls work on an empty hive; a write makes a new file and
        // leaves the kept one alone.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        key = Create(HKEY_CURRENT_USER, "Software");
        SetDword(key, "Fps", 30);
        RegCloseKey(key);
        EXPECT_EQ(ScratchFolder::Read(folder.user_file() + ".damaged"), row.contents);
        // 30 is 0x1e, so the new value is in a new user.reg while the damaged text stays in the
        // file beside it.
        EXPECT_NE(ScratchFolder::Read(folder.user_file()).find("dword:0000001e"), std::string::npos);
    }
    // The well-formed file of the table is read as it is.
    RegistryFolder folder;
    ScratchFolder::Write(folder.user_file(), good);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryDword(key, "Fps"), 15u);
    RegCloseKey(key);
}

TEST(Registry, QueryAndEnumerationConventions)
{
    RegistryFolder folder;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Conventions");
    SetString(key, "Text", "hello");
    SetDword(key, "Number", 7);
    for (const char* name : { "beta", "Alpha", "gamma" })
        RegCloseKey(Create(key, name));

    // Size first, then too small a buffer, then the value.
    DWORD size = 0, type = 0;
    // With no buffer the call succeeds and gives the size needed: five letters and the terminator.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    char small[3] = { 'x', 'x', 'x' };
    size = sizeof small;
    // A buffer of 3 is too small for 6 bytes; the call fails, yet size again receives the full 6,
    // so a caller can allocate and retry.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Subkeys come in name order without regard to case, then the end.
    std::vector<std::string> names;
    char name[16];
    for (DWORD index = 0;; ++index) {
        // Goes in as the capacity with room for the terminator and comes back as the length
        // without it, so it has to be set again on each pass.
        DWORD length = sizeof name;
        LSTATUS status = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(length, std::strlen(name));
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Alpha", "beta", "gamma" }));
    DWORD tiny = 5; // "Alpha" needs six with its terminator
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    DWORD number = 0, number_size = sizeof number, name_length = sizeof name;
    // Text was written first and Number second, and index 1 gives Number, so values are listed in
    // the order of writing here and not by name as the subkeys are.
    EXPECT_EQ(RegEnumValueA(key, 1, name, &name_length, nullptr, &type, reinterpret_cast<BYTE*>(&number), &number_size),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Number");
    EXPECT_EQ(number, 7u);

    // Deleting: a key with subkeys stays; values and leaf keys go.
    RegCloseKey(Create(key, "beta\\child"));
    // beta has just been given a subkey, so deleting it is refused until that child has gone.
    EXPECT_EQ(RegDeleteKeyA(key, "beta"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(key, "beta\\child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(key, "beta"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(key, "beta"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "Text"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Text"), ERROR_FILE_NOT_FOUND);

    // A key opened for reading cannot be written through; a deleted key's
    // handle says so.
    HKEY reader = nullptr, doomed = Create(key, "doomed");
    // A null path opens a second handle to the same key. The refusal that follows comes from the
    // access this handle was opened with, since writes through key succeed.
    ASSERT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(reader, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(key, "doomed"), ERROR_SUCCESS);
    // The handle outlives its key: calls through it report the deletion, and it still has to be
    // closed below.
    EXPECT_EQ(RegQueryValueExA(doomed, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &reader), ERROR_BAD_PATHNAME);
    RegCloseKey(doomed);
    RegCloseKey(reader);
    RegCloseKey(key);
    // The handle was given up by the line before, so a second close is refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// The machine and classes hives are read, never written.
TEST(Registry, MachineAndClassesAreReadOnly)
{
    RegistryFolder folder;
    ScratchFolder::Write(folder / "machine.reg",
                         "Lintavo settings 1\n[HARDWARE\\DEVICEMAP\\VIDEO]\n\"MaxObjectNumber\"=dword:00000001\nend\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\VIDEO", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryDword(key, "MaxObjectNumber"), 1u);
    RegCloseKey(key);
    std::string before = ScratchFolder::Read(folder / "machine.reg");

    HKEY created = nullptr;
    // The key exists and can be read, so it is the request for write access that is refused.
    // Creating a key and setting a value on the root fail the same way, and the file is compared
    // afterwards to show that nothing was written.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE", 0, KEY_ALL_ACCESS, &created), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &created, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(ScratchFolder::Read(folder / "machine.reg"), before);

    // Without a classes file, web pages open through xdg-open.
    char type[64] = {};
    DWORD size = sizeof type;
    ASSERT_EQ(RegQueryValueExA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Follows the usual lookup for a file type: the extension's default value names a class, and
    // that class holds the command, where %1 stands for the document to open.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, nullptr), "htmlfile");
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, nullptr), "\"/usr/bin/xdg-open\" \"%1\"");
    RegCloseKey(key);
    // The built-in associations are answered without being saved as a file.
    EXPECT_FALSE(std::filesystem::exists(folder / "classes.reg"));
}
