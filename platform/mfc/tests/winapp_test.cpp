/*
 * Checks CWinApp where no window is needed: values written through an application object are read
 * back from the registry, and command lines, message boxes and help requests are compared with
 * tables of expected results. The two fixtures work in scratch folders, one standing behind the
 * registry and one holding help pages. Message boxes and launched programs end in responders and
 * hooks, which record them and answer at once. The application under test is a local object,
 * because its constructor makes it the current one and its destructor ends that.
 */
#include "testing/ScratchFolder.h"
#include <afxwin.h>

#include <win32/msgbox.h>
#include <win32/registry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A fresh registry folder for the length of a test.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty folder name.
        ASSERT_FALSE(m_scratch.path().empty());
        m_folder = m_scratch.path();
        // The last argument overwrites a value already in the environment, so a setting from the
        // calling shell cannot win over the scratch folder.
        setenv("LINTAVO_CONFIG_DIR", m_folder.c_str(), 1);
    }
    // The variable is removed, not put back to an earlier value, so later tests in this process
    // run without it.
    void TearDown() override { unsetenv("LINTAVO_CONFIG_DIR"); }

    // A value read straight from the registry, by full key path.
    static bool RawValue(const char* path, const char* name, DWORD& type, std::vector<BYTE>& data)
    {
        // A missing key and a missing value both give false; a caller that must tell them apart
        // uses KeyExists.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        // The size goes in as the buffer's capacity and comes back as the bytes stored, which is
        // why the vector is cut afterwards: a REG_DWORD leaves 4 of the 256. A longer value fails
        // with ERROR_MORE_DATA and so reads as false.
        DWORD size = 256;
        data.assign(size, 0);
        LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
        // Closed before the status is looked at, so a missing value does not leave the key open.
        RegCloseKey(key);
        data.resize(size);
        return status == ERROR_SUCCESS;
    }
    static bool KeyExists(const char* path)
    {
        HKEY key = nullptr;
        // Opens and never creates, since a check that made the key would falsify its own answer.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // GoogleTest builds a new fixture object for each test, so tests do not share a folder.
    ScratchFolder m_scratch { "mfc-profile" };
    std::string m_folder;
};

// The company comes from SetRegistryKey, the application from the constructor's name, and the last
// part from the section argument of the profile calls.
constexpr char kSection[] = "Software\\Quorvane\\Recorder\\Options";

TEST_F(ProfileTest, ValuesLiveUnderCompanyApplicationAndSection)
{
    CWinApp app("Recorder");
    app.SetRegistryKey("Quorvane");
    EXPECT_STREQ(app.m_pszRegistryKey, "Quorvane");
    EXPECT_STREQ(app.m_pszProfileName, "Recorder");

    EXPECT_TRUE(app.WriteProfileInt("Options", "Frames", -5));
    EXPECT_TRUE(app.WriteProfileString("Options", "Language", "German"));
    // The leading zero would cut the value to nothing if it were handled as text at some point on
    // the way.
    BYTE blob[] = { 0, 1, 2, 0xFF };
    EXPECT_TRUE(app.WriteProfileBinary("Options", "Blob", blob, sizeof blob));

    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(kSection, "Frames", type, data));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    ASSERT_EQ(data.size(), 4u);
    // -5 as a 32-bit two's complement number is 0xFFFFFFFB, stored with the lowest byte first.
    EXPECT_EQ(data, (std::vector<BYTE> { 0xFB, 0xFF, 0xFF, 0xFF }));
    ASSERT_TRUE(RawValue(kSection, "Language", type, data));
    EXPECT_EQ(type, DWORD(REG_SZ));
    // Comparing as a C string relies on the terminating null being stored along with the text.
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "German");

    // GetProfileInt returns an unsigned number, so -5 arrives as 4294967291 until the cast brings
    // the sign back.
    EXPECT_EQ(int(app.GetProfileInt("Options", "Frames", 3)), -5);
    EXPECT_STREQ(app.GetProfileString("Options", "Language", "English"), "German");
    LPBYTE read = nullptr;
    UINT bytes = 0;
    // On success the buffer is a new[] array that belongs to the caller, hence the delete[] below.
    ASSERT_TRUE(app.GetProfileBinary("Options", "Blob", &read, &bytes));
    ASSERT_EQ(bytes, sizeof blob);
    EXPECT_EQ(std::memcmp(read, blob, bytes), 0);
    delete[] read;

    // A replaced profile name moves the values to its own key.
    free(const_cast<char*>(app.m_pszProfileName));
    // The name is held as malloc memory, so the old one goes through free and the new one must
    // come from strdup; a literal here could not be freed later.
    app.m_pszProfileName = strdup("Lintavo 5.0");
    EXPECT_TRUE(app.WriteProfileInt("Options", "Frames", 9));
    ASSERT_TRUE(RawValue("Software\\Quorvane\\Lintavo 5.0\\Options", "Frames", type, data));
}

TEST_F(ProfileTest, ReadersFallBackToDefaults)
{
    CWinApp app("Recorder");
    app.SetRegistryKey("Quorvane");
    // With the section and two values in place, the misses below come from the name or type asked
    // for and not from an empty registry.
    ASSERT_TRUE(app.WriteProfileString("Options", "Text", "words"));
    ASSERT_TRUE(app.WriteProfileInt("Options", "Number", 12));

    struct Row {
        const char* name;
        const char* section;
        const char* entry;
    };
    const Row rows[] = {
        { "missing section", "Nowhere", "Number" },
        { "missing value", "Options", "Absent" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app.GetProfileInt(row.section, row.entry, 77), 77u);
        EXPECT_STREQ(app.GetProfileString(row.section, row.entry, "fallback"), "fallback");
        // Without a default the answer is an empty string, not null.
        EXPECT_STREQ(app.GetProfileString(row.section, row.entry), "");
        // Both start out wrong, so the checks below prove that the failing call resets them.
        // Starting from null and 0 they would pass even if the call touched neither.
        LPBYTE data = reinterpret_cast<LPBYTE>(1);
        UINT bytes = 5;
        EXPECT_FALSE(app.GetProfileBinary(row.section, row.entry, &data, &bytes));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(bytes, 0u);
    }
    // A value of another type counts as missing.
    EXPECT_EQ(app.GetProfileInt("Options", "Text", 4), 4u);
    // Nothing is converted: the number 12 does not come back as the text "12".
    EXPECT_STREQ(app.GetProfileString("Options", "Number", "d"), "d");
    // Reading a missing section made no key.
    EXPECT_FALSE(KeyExists("Software\\Quorvane\\Recorder\\Nowhere"));
}

TEST_F(ProfileTest, RemovingValuesAndSections)
{
    CWinApp app("Recorder");
    app.SetRegistryKey("Quorvane");
    ASSERT_TRUE(app.WriteProfileString("Options", "One", "1"));
    ASSERT_TRUE(app.WriteProfileString("Options", "Two", "2"));

    // A null text deletes the value; its neighbour shows that the rest of the section stays.
    EXPECT_TRUE(app.WriteProfileString("Options", "One", nullptr));
    EXPECT_STREQ(app.GetProfileString("Options", "One", "gone"), "gone");
    EXPECT_STREQ(app.GetProfileString("Options", "Two"), "2");

    // A null entry deletes the whole section, here together with the remaining "Two", but not the
    // application's key above it.
    EXPECT_TRUE(app.WriteProfileString("Options", nullptr, nullptr));
    EXPECT_FALSE(KeyExists(kSection));
    EXPECT_TRUE(KeyExists("Software\\Quorvane\\Recorder"));
}

TEST_F(ProfileTest, WithoutRegistryKeyThereIsNoProfile)
{
    // SetRegistryKey is not called, so there is no key to work under: writers report failure,
    // readers return the default, and no registry file appears on disk.
    CWinApp app("Recorder");
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
    EXPECT_FALSE(app.WriteProfileInt("Options", "Frames", 1));
    EXPECT_FALSE(app.WriteProfileString("Options", "Language", "German"));
    EXPECT_EQ(app.GetProfileInt("Options", "Frames", 8), 8u);
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/user.reg"));
}

TEST_F(ProfileTest, RecentFileListKeepsTheNewestFirstAndSurvivesARestart)
{
    {
        // The block ends this application before the second one starts, so what the second lists
        // can only have come from the registry.
        CWinApp app("Recorder");
        app.SetRegistryKey("Quorvane");
        app.LoadStdProfileSettings(3);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        // With room for three the list goes a, then b a, c b a, a c b, and finally d a c.
        for (const char* path : { "/a.rec", "/b.rec", "/c.rec", "/a.rec", "/d.rec" })
            app.AddToRecentFileList(path);
        CRecentFileList& list = *app.m_pRecentFileList;
        ASSERT_EQ(list.GetSize(), 3);
        // "/a.rec" moved up instead of repeating; "/b.rec" dropped off.
        EXPECT_STREQ(list[0], "/d.rec");
        EXPECT_STREQ(list[1], "/a.rec");
        EXPECT_STREQ(list[2], "/c.rec");
        // Names differing in case are different files.
        app.AddToRecentFileList("/D.rec");
        EXPECT_STREQ(list[1], "/d.rec");
        // The list is now /D.rec, /d.rec, /a.rec. Removing the last leaves an empty slot that can
        // still be indexed.
        list.Remove(2);
        EXPECT_STREQ(list[2], "");
        // MFC saves the recent files in ExitInstance, so it has to run before the registry is read
        // below.
        app.ExitInstance();
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    const char* section = "Software\\Quorvane\\Recorder\\Recent File List";
    ASSERT_TRUE(RawValue(section, "File1", type, data));
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "/D.rec");
    // The value names count from 1, so File3 is index 2, the slot emptied above; an empty slot
    // leaves no value.
    EXPECT_FALSE(RawValue(section, "File3", type, data));

    CWinApp again("Recorder");
    again.SetRegistryKey("Quorvane");
    again.LoadStdProfileSettings(3);
    EXPECT_STREQ((*again.m_pRecentFileList)[0], "/D.rec");
    EXPECT_STREQ((*again.m_pRecentFileList)[1], "/d.rec");
    EXPECT_STREQ((*again.m_pRecentFileList)[2], "");
}

TEST(Application, NamesAndTheCurrentApplication)
{
    // Holds only as long as no application object lives outside the tests, for instance as a
    // global.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        // Named after the program file when no name is given.
        EXPECT_STREQ(app.m_pszAppName, "mfc_tests");
        EXPECT_STREQ(AfxGetAppName(), "mfc_tests");
        EXPECT_EQ(app.m_hInstance, AfxGetInstanceHandle());
        std::string help = app.m_pszHelpFilePath;
        // Only the last 15 characters are compared, because the folder before them depends on
        // where the program lies.
        EXPECT_EQ(help.substr(help.size() - std::strlen("/mfc_tests.help")), "/mfc_tests.help");
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

// Notes each parameter as it arrives, then lets the base class interpret it. Without the base call
// the command and file name would keep their defaults. A flag comes without its dash, so "-p" is
// noted as "flag:p".
class RecordingInfo : public CCommandLineInfo {
public:
    void ParseParam(LPCSTR param, BOOL flag, BOOL last) override
    {
        seen.push_back(std::string(flag ? "flag:" : "") + param + (last ? " (last)" : ""));
        CCommandLineInfo::ParseParam(param, flag, last);
    }
    std::vector<std::string> seen;
};

TEST(Application, CommandLine)
{
    // argv is the input; line is the command line text expected from it, seen the ParseParam
    // calls, and command and file what the base class concludes.
    struct Row {
        const char* name;
        std::vector<const char*> argv;
        const char* line;
        std::vector<std::string> seen;
        int command;
        const char* file;
    };
    const Row rows[] = {
        { "no arguments", { "prog" }, "", {}, CCommandLineInfo::FileNew, "" },
        { "a file with a blank",
          { "prog", "/home/me/my movie.rec" },
          "\"/home/me/my movie.rec\"",
          { "/home/me/my movie.rec (last)" },
          CCommandLineInfo::FileOpen,
          "/home/me/my movie.rec" },
        { "print flag and file",
          { "prog", "-p", "x.rec" },
          "-p x.rec",
          { "flag:p", "x.rec (last)" },
          CCommandLineInfo::FilePrint,
          "x.rec" },
        { "quotes and backslashes",
          { "prog", "a\\\"b", "c\\" },
          "\"a\\\\\\\"b\" c\\",
          { "a\\\"b", "c\\ (last)" },
          CCommandLineInfo::FileOpen,
          "a\\\"b" },
        { "empty argument", { "prog", "" }, "\"\"", { " (last)" }, CCommandLineInfo::FileNew, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must exist before AfxWinInit, which stores the command line in the current application.
        // A new one for each row keeps the rows apart.
        CWinApp app("Recorder");
        std::vector<char*> argv;
        for (const char* arg : row.argv)
            argv.push_back(const_cast<char*>(arg));
        ASSERT_TRUE(AfxWinInit(static_cast<int>(argv.size()), argv.data()));
        EXPECT_STREQ(app.m_lpCmdLine, row.line);
        RecordingInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.seen, row.seen);
        EXPECT_EQ(info.m_nShellCommand, row.command);
        EXPECT_STREQ(info.m_strFileName, row.file);
    }
}

// The last box shown, and how many there have been, so a test can tell a new box from an old one
// with the same text.
struct Shown {
    std::string text;
    std::string caption;
    UINT type = 0;
    int count = 0;
};

TEST(Application, MessageBoxesCarryTheNameAndTheUsualIcon)
{
    Shown shown;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        // The right side is built in full before it is assigned, so the old count is still there
        // to be raised.
        shown = { text, caption, type, shown.count + 1 };
        return IDOK;
    });
    // Before there is an application the program's name is the caption.
    EXPECT_EQ(AfxMessageBox("early"), IDOK);
    EXPECT_EQ(shown.caption, "mfc_tests");
    EXPECT_EQ(shown.type, MB_OK);

    CWinApp app("Recorder");
    struct Row {
        UINT type;
        UINT shownType;
    };
    // Boxes with OK or OK and Cancel gain an exclamation mark, those with Yes and No a question
    // mark. Retry and Cancel gain nothing, an icon the caller gave is kept, and other bits such as
    // MB_DEFBUTTON2 pass through.
    const Row rows[] = {
        { MB_OK, MB_OK | MB_ICONEXCLAMATION },
        { MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION },
        { MB_YESNO, MB_YESNO | MB_ICONQUESTION },
        { MB_YESNOCANCEL | MB_DEFBUTTON2, MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION },
        { MB_RETRYCANCEL, MB_RETRYCANCEL },
        { MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        AfxMessageBox("Saved.", row.type);
        EXPECT_EQ(shown.text, "Saved.");
        EXPECT_EQ(shown.caption, "Recorder");
        EXPECT_EQ(shown.type, row.shownType);
    }
    // A string id that the program's resources lack shows nothing.
    int before = shown.count;
    // The responder would have answered IDOK, so 0 also shows that it was not asked.
    EXPECT_EQ(AfxMessageBox(54321u), 0);
    EXPECT_EQ(shown.count, before);
}

// Help folders, with a spawn hook that records each argument vector instead
// of starting a browser.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.path().empty());
        m_folder = m_scratch.path();
        std::filesystem::create_directory(m_folder + "/topics");
        // The line for 7 ends in CR LF, which must not stick to the page name, and a remark and a
        // blank line have to be skipped. 31 names a page that is not written below, 40 climbs out
        // of the folder and 41 is an absolute path.
        Write("contexts.txt",
              "# context numbers\n7 topics/shortcuts.htm\r\n\n27 export.htm\n31 missing.htm\n"
              "40 ../outside.htm\n41 /etc/passwd\n");
        Write("topics/shortcuts.htm", "<html></html>");
        Write("export.htm", "<html></html>");
        Write("index.htm", "<html></html>");
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return.
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_folder + "/" + name) << text; }

    ScratchFolder m_scratch { "mfc-help" };
    std::string m_folder;
    // Declared before the hook that fills it: members are destroyed in reverse order, so the hook
    // is gone before the vector is.
    std::vector<std::vector<std::string>> m_launched;
    lintavo::win32::ScopedSpawnHook m_hook { [this](const std::vector<std::string>& argv) {
        m_launched.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    } };
};

TEST_F(HelpTest, ContextNumbersOpenTheirPagesAndNothingElse)
{
    Shown shown;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        shown = { text, caption, type, shown.count + 1 };
        return IDOK;
    });
    CWinApp app("Recorder");
    free(const_cast<char*>(app.m_pszHelpFilePath));
    // The help path is a folder here, and malloc memory like the profile name.
    app.m_pszHelpFilePath = strdup(m_folder.c_str());
    app.EnableHtmlHelp();

    struct Row {
        const char* name;
        DWORD context;
        const char* page; // "" when nothing may open
    };
    const Row rows[] = {
        { "page in a subfolder", 7, "/topics/shortcuts.htm" },
        { "page in the folder", 27, "/export.htm" },
        { "mapped page that is missing", 31, "" },
        { "number without an entry", 8, "" },
        { "page outside the folder", 40, "" },
        { "absolute page", 41, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_launched.clear();
        // A page that opens starts one program and shows no box; a refused number does the
        // reverse, starting nothing and showing exactly one box.
        int boxes = shown.count;
        app.WinHelp(row.context, HELP_CONTEXT);
        if (*row.page) {
            ASSERT_EQ(m_launched.size(), 1u);
            EXPECT_EQ(m_launched[0], (std::vector<std::string> { "xdg-open", m_folder + row.page }));
            EXPECT_EQ(shown.count, boxes);
        } else {
            EXPECT_TRUE(m_launched.empty());
            EXPECT_EQ(shown.count, boxes + 1);
        }
    }

    // The contents open the folder's index, and a page can be named inside
    // the file name.
    m_launched.clear();
    app.WinHelp(0, HELP_FINDER);
    // The part after "::" names the page inside the folder. The result is null even though the
    // page opens, so the recorded launch is the evidence of success.
    EXPECT_EQ(HtmlHelpA(nullptr, (m_folder + "::/export.htm").c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
    ASSERT_EQ(m_launched.size(), 2u);
    EXPECT_EQ(m_launched[0][1], m_folder + "/index.htm");
    EXPECT_EQ(m_launched[1][1], m_folder + "/export.htm");
}

} // namespace
