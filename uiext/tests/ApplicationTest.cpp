// EApplication as a program on the library uses it: its profile with the
// machine fall-back, its language module, the scheme sounds and the
// accelerator switch.
#include "uiext/Application.h"
#include "uiext/RegistryAndFileHelpers.h"

#include "testing/ScratchFolder.h"

#include <afxwin.h>
#include <media/fake_audio.h>
#include <mmsystem.h>
#include <user/automation.h>
#include <win32/module.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace ua = lintavo::user::automation;
namespace fa = lintavo::media::fake_audio;

namespace {

// The registry path that the key and entry name set in TestApplication add up to. Values written
// under it are found by the application only while the two agree.
constexpr const char* kProfile = "Software\\Quorvane\\Sarnowe 3.0";

// The application as the uploader makes its own: derived, with its maker's
// key and profile name.
class TestApplication : public EApplication {
public:
    TestApplication()
        : EApplication("HalvexTest")
    {
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Sarnowe 3.0");
    }
    using EApplication::InitLanguageModule;
};

// A settings folder of the test's own (user and machine hives), so that
// cases running side by side never share one; machine values are written
// into its read-only machine file before the first registry call.
class Settings : public ScratchFolder {
public:
    // Declare it before the application: the variable is then set before the application makes a
    // registry call, and is put back only after the application is gone.
    explicit Settings(const std::string& machine = "")
        : ScratchFolder("settings")
    {
        const char* old = std::getenv("LINTAVO_CONFIG_DIR");
        // Copied at once, since the setenv below may invalidate the pointer that getenv returned.
        m_previous = old ? old : "";
        setenv("LINTAVO_CONFIG_DIR", path().c_str(), 1);
        // The text goes between a header line and a closing "end" line, so it has to finish with a
        // newline of its own. With no text there is no machine file at all.
        if (!machine.empty())
            Write(*this / "machine.reg", "Lintavo settings 1\n" + machine + "end\n");
    }
    ~Settings() { setenv("LINTAVO_CONFIG_DIR", m_previous.c_str(), 1); }

private:
    std::string m_previous;
};

// Values written as another program would (the library keeps its registry
// helpers to itself).
void WriteUserValue(const char* path, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    // Opens the key if it exists already, so several values can go under one path. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS)
        << path;
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteUserString(const char* path, const char* name, const char* value)
{
    // The size of a REG_SZ counts its terminating null, so an empty string is stored as one byte:
    // a value that exists but is empty, unlike one that was never written.
    WriteUserValue(path, name, REG_SZ, value, DWORD(std::strlen(value) + 1));
}

void WriteUserDword(const char* path, const char* name, DWORD value)
{
    WriteUserValue(path, name, REG_DWORD, &value, sizeof value);
}

// Gives 0 x 0 when the bitmap can't be loaded, a size that none of the tests expects, so a failed
// load shows up as a wrong size.
CSize BitmapSize(UINT id)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id))
        return CSize(0, 0);
    BITMAP info {};
    bitmap.GetBitmap(&info);
    return CSize(info.bmWidth, info.bmHeight);
}

// The tests tell by this text which module's resources are in force; an id that is found nowhere
// leaves it empty.
CString String(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

TEST(Application, AutoCompleteNeedsAnEditControl)
{
    EXPECT_FALSE(SetupForAutoComplete(nullptr, 0));
    // A handle that is not null but names no window, so a bare null check would not be enough to
    // refuse it.
    EXPECT_FALSE(SetupForAutoComplete(reinterpret_cast<HWND>(1), 0));
    HWND edit = CreateWindowExA(0, "Edit", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, "Button", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(SetupForAutoComplete(edit, 0));
    EXPECT_FALSE(SetupForAutoComplete(button, 0));
    DestroyWindow(edit);
    DestroyWindow(button);
}

TEST(Application, ProfileReadersFallBackToTheMachine)
{
    Settings settings(std::string("[") + kProfile
                      + "\\Settings]\n"
                        "\"MachineOnly\"=\"machine\"\n"
                        "\"EmptyForUser\"=\"machine value\"\n"
                        "\"UserString\"=\"machine string\"\n"
                        "\"IntAtDefault\"=dword:00000007\n"
                        "\"IntMachineOnly\"=dword:00000005\n"
                        "\"IntUser\"=dword:00000009\n"
                        "["
                      + kProfile
                      + "\\MachineSection]\n"
                        "\"Value\"=\"machine section\"\n");
    // The machine's values are in place by now; the user's follow through registry calls, which
    // the settings folder above keeps to this test.
    TestApplication app;
    const char* user = "Software\\Quorvane\\Sarnowe 3.0\\Settings";
    WriteUserString(user, "EmptyForUser", "");
    WriteUserString(user, "UserString", "user string");
    WriteUserDword(user, "IntAtDefault", 3);
    WriteUserDword(user, "IntUser", 4);

    // An empty string of the user counts as no value: "EmptyForUser" is written as "" above, yet
    // the machine's text is expected. A null default reads as an empty string, not as null.
    struct StringRow {
        const char* name;
        const char* entry;
        const char* def;
        const char* expected;
    } strings[] = {
        { "only under the machine", "MachineOnly", "default", "machine" },
        { "empty for the user", "EmptyForUser", "default", "machine value" },
        { "the user's", "UserString", "default", "user string" },
        { "nowhere", "Missing", "default", "default" },
        { "nowhere, no default", "Missing", nullptr, "" },
    };
    for (const StringRow& row : strings) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(app.GetProfileString("Settings", row.entry, row.def), row.expected);
    }
    // The entry exists under the machine, but in another section, so the default comes back.
    EXPECT_STREQ(app.GetProfileString("No Section", "MachineOnly", "default"), "default");

    // A user's number equal to the default can't be told from a missing one, so the machine's
    // wins: user 3, default 3, machine 7 gives 7. With user 4 and default 3 the user's 4 stands
    // against the machine's 9.
    struct IntRow {
        const char* name;
        const char* entry;
        int def;
        UINT expected;
    } ints[] = {
        { "the user's equals the default", "IntAtDefault", 3, 7 },
        { "only under the machine", "IntMachineOnly", 1, 5 },
        { "the user's", "IntUser", 3, 4 },
        { "nowhere", "Missing", 11, 11 },
    };
    for (const IntRow& row : ints) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app.GetProfileInt("Settings", row.entry, row.def), row.expected);
    }

    // The key of a section falls back the same way.
    char buffer[64] = {};
    // The caller owns the key it gets and closes it.
    HKEY key = app.GetProfileKey("MachineSection");
    ASSERT_NE(key, nullptr);
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "machine section");
    RegCloseKey(key);
    key = app.GetProfileKey("Settings");
    ASSERT_NE(key, nullptr);
    // The query has overwritten size with the number of bytes it stored, so the full size of the
    // buffer is set again before the next one.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "UserString", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "user string");
    RegCloseKey(key);
    // A section that neither the user nor the machine has gives no key, so there is nothing to
    // close.
    EXPECT_EQ(app.GetProfileKey("No Section"), nullptr);

    // Writing goes to the user's profile, which reading then finds first.
    EXPECT_TRUE(app.WriteProfileString("Settings", "MachineOnly", "written"));
    EXPECT_STREQ(app.GetProfileString("Settings", "MachineOnly", ""), "written");
}

TEST(Application, FolderOfTheProgramEndsWithASlash)
{
    Settings settings;
    TestApplication app;
    CString folder = app.GetApplicationDir();
    // Has to stop the test here, as the next line indexes the last character.
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder[folder.GetLength() - 1], '/');
    // Joined with nothing in between, folder and program name give the module's full path, so the
    // slash belongs to the folder and stands there once.
    EXPECT_EQ(std::string(folder) + app.m_pszExeName, lintavo::win32::ModulePath(nullptr));
}

TEST(Application, LanguageModuleReplacesTheProgramsResources)
{
    Settings settings;
    TestApplication app;
    // The program's own text and bitmap size, taken first so that the change after loading can be
    // seen and the return to them checked at the end.
    EXPECT_STREQ(String(168), "Program text");
    EXPECT_EQ(BitmapSize(335), CSize(8, 4));

    ASSERT_TRUE(app.WriteProfileString("Options", "Language", "Test"));
    // The folder name is "Lan" followed by the stored language, directly in the program's folder.
    EXPECT_STREQ(app.GetLanguageDir(), app.GetApplicationDir() + "LanTest");
    app.InitLanguageModule("halvex_application_tests");
    ASSERT_NE(app.m_hLanguageModule, nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), app.m_hLanguageModule);
    EXPECT_STREQ(String(168), "Language text");
    // This id is not replaced by the language module, so the lookup has to go on to the program's
    // own strings even while the module's handle is the resource handle.
    EXPECT_STREQ(String(169), "Only in the program");
    EXPECT_EQ(BitmapSize(335), CSize(6, 3));

    // A second call leaves one module loaded: after one free it is gone.
    std::string path = std::string(app.GetLanguageDir()) + "/halvex_application_tests.so";
    app.InitLanguageModule("halvex_application_tests");
    ASSERT_NE(app.m_hLanguageModule, nullptr);
    EXPECT_STREQ(String(168), "Language text");
    EXPECT_EQ(GetModuleHandleA(path.c_str()), app.m_hLanguageModule);
    // The resource handle is taken back before the module is freed, so that no later lookup goes
    // into an unloaded module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(app.m_hLanguageModule);
    // The application must not keep a handle to a module that has just been freed.
    app.m_hLanguageModule = nullptr;
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
    EXPECT_STREQ(String(168), "Program text");
}

TEST(Application, LanguageThatIsNoPlainNameLoadsNothing)
{
    Settings settings;
    TestApplication app;
    struct Row {
        const char* name;
        const char* value; // null: no value at all
    } rows[] = {
        { "parent folder", "../x" },     { "sub-folder", "a/b" }, { "absolute", "/etc/x" },
        { "backslash", "a\\b" },         { "empty", "" },         { "absent", nullptr },
        { "missing module", "Nowhere" },
    };
    // All rows share one profile, so each must set or remove the entry itself; otherwise it would
    // read the language of the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A null value removes the entry, which makes the "absent" row differ from the "empty" one
        // just before it.
        if (row.value)
            ASSERT_TRUE(app.WriteProfileString("Options", "Language", row.value));
        else
            ASSERT_TRUE(app.WriteProfileString("Options", "Language", nullptr));
        // "Nowhere" is a plain name, so this row is not held to an empty folder; there only the
        // loading has to fail.
        if (std::strcmp(row.name, "missing module") != 0) {
            EXPECT_STREQ(app.GetLanguageDir(), "");
        }
        app.InitLanguageModule("halvex_application_tests");
        EXPECT_EQ(app.m_hLanguageModule, nullptr);
        EXPECT_STREQ(String(168), "Program text");
        EXPECT_EQ(BitmapSize(335), CSize(8, 4));
    }
}

namespace {

// A WAV file of 16-bit mono samples all of one value.
std::string WriteWav(const std::string& path, int16_t value, size_t samples)
{
    // Two bytes a sample: 2205 samples make 4410 bytes, a tenth of a second at the rate of 22050
    // written below.
    std::vector<BYTE> data(samples * 2);
    for (size_t i = 0; i < samples; ++i)
        std::memcpy(&data[2 * i], &value, 2);
    std::string out = "RIFF";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first eight bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the head of the data chunk make 36. With 4410 bytes of samples it is 4446.
    u32(uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);         // PCM
    u16(1);         // channels
    u32(22050);     // rate
    u32(22050 * 2); // bytes per second
    u16(2);         // block
    u16(16);        // bits
    out += "data";
    u32(uint32_t(data.size()));
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    ScratchFolder::Write(path, out);
    return path;
}

// Looks at whole samples only, at even offsets; an odd last byte is ignored and an empty buffer
// holds nothing. Both values used here, 0x1111 and 0x2222, have two equal bytes, so byte order
// can't spoil the comparison.
bool Holds(const std::vector<BYTE>& played, int16_t value)
{
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        int16_t v = 0;
        std::memcpy(&v, &played[i], 2);
        if (v == value)
            return true;
    }
    return false;
}

} // namespace

TEST(Application, SchemeSoundsPlayWithoutInterrupting)
{
    Settings settings;
    ScratchFolder scratch("sounds");
    // The sound device takes its time from this counter, so sounds advance only when the test
    // moves it. It is atomic because the clock may be read on another thread while the test adds
    // to it.
    std::atomic<uint64_t> now { 1000 };
    fa::Config config;
    config.clock = [&] { return now.load(); };
    fa::Install(config);
    TestApplication app;
    // Different sample values tell the two sounds apart in what was played. The hum lasts five
    // seconds against the ding's tenth, and so is still going when the ding is asked for.
    std::string ding = WriteWav(scratch / "ding.wav", 0x2222, 2205);
    std::string hum = WriteWav(scratch / "hum.wav", 0x1111, 22050 * 5);
    // A null name writes the key's default value, here the path of the sound file. The key holds
    // the application's entry name and the event's name.
    WriteUserString("AppEvents\\Schemes\\Apps\\Sarnowe 3.0\\Ding\\.current", nullptr, ding.c_str());

    // The scheme's file plays, without waiting for it.
    app.PlaySound("Ding", 0);
    std::vector<BYTE> played;
    // Each round moves the device's time on and sleeps for a moment of real time, so that playing
    // can catch up. The count ends the loop if the sound never comes.
    for (int i = 0; i < 2000 && played.size() < 2205 * 2; ++i) {
        now += 50;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        played = fa::Played();
    }
    // Exactly the 4410 bytes of the file: it played once, with nothing added.
    EXPECT_EQ(played.size(), 2205u * 2);
    EXPECT_TRUE(Holds(played, 0x2222));

    // A sound that plays (the clock stands still) is not interrupted. (The
    // device's time moves on first, so that the ding's end is heard.)
    now += 10000;
    ::PlaySoundA(nullptr, nullptr, SND_PURGE);
    // Drops the ding already heard, which the check below would otherwise find.
    fa::ClearPlayed();
    ASSERT_TRUE(::PlaySoundA(hum.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    app.PlaySound("Ding", 0);
    ::PlaySoundA(nullptr, nullptr, SND_PURGE);
    EXPECT_FALSE(Holds(fa::Played(), 0x2222));

    // No scheme entry for the event, or for the application: nothing.
    fa::ClearPlayed();
    app.PlaySound("Missing", 0);
    // The scheme is looked up under the entry name, so "Ding", registered for "Sarnowe 3.0", is
    // not found under the new one.
    app.SetAppRegEntry("Another");
    app.PlaySound("Ding", 0);
    ::PlaySoundA(nullptr, nullptr, SND_PURGE);
    EXPECT_TRUE(fa::Played().empty());
    // The installed clock refers to a local variable of this test, so it is taken out before that
    // goes.
    fa::Uninstall();
}

namespace {

// Used both in the accelerator table and in the message map; the key press reaches OnSave only
// through this shared number.
constexpr UINT kSaveCommand = 0x8101;

// A main window whose table turns Ctrl+S into a command; it counts the
// commands and its own pre-translations.
class MainFrame : public CFrameWnd {
public:
    int commands = 0;
    int pretranslations = 0;

    // Counted before the base class is asked, as that is where the frame's accelerator table turns
    // the key into a command.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        ++pretranslations;
        return CFrameWnd::PreTranslateMessage(msg);
    }
    afx_msg void OnSave() { ++commands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
ON_COMMAND(kSaveCommand, OnSave)
END_MESSAGE_MAP()

// Takes what waits, input included, through the application's own pump.
void PumpThrough(CWinApp& app)
{
    MSG msg;
    // Only looks at the queue, so PumpMessage is called just when something waits and can't block
    // on an empty queue. A quit message ends the loop and is left in place.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
        app.PumpMessage();
}

} // namespace

TEST(Application, AcceleratorsOffStopAllPreTranslation)
{
    Settings settings;
    TestApplication app;
    // On the heap because a CFrameWnd deletes itself once its window is destroyed; the test must
    // not delete it.
    auto* frame = new MainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 300, 200)));
    ACCEL save { FVIRTKEY | FCONTROL, 'S', kSaveCommand };
    frame->m_hAccelTable = CreateAcceleratorTableA(&save, 1);
    app.m_pMainWnd = frame;
    ::SetActiveWindow(frame->m_hWnd);
    // Simulated keys go to the window with the focus, so the frame needs it before the first
    // press.
    frame->SetFocus();
    // Takes the messages of creation and activation now, so that they don't mix with those of the
    // key presses.
    PumpThrough(app);

    auto pressCtrlS = [&] {
        ua::KeyDown(VK_CONTROL);
        ua::PressKey('S');
        ua::KeyUp(VK_CONTROL);
        PumpThrough(app);
    };
    pressCtrlS();
    EXPECT_EQ(frame->commands, 1);
    EXPECT_GT(frame->pretranslations, 0);

    app.EnableAccelerator(FALSE);
    // Set back to zero after the switch, so that the count covers only this press. An unchanged
    // command count alone would not show that pre-translation was skipped.
    frame->pretranslations = 0;
    pressCtrlS();
    EXPECT_EQ(frame->commands, 1);
    EXPECT_EQ(frame->pretranslations, 0);

    app.EnableAccelerator(TRUE);
    pressCtrlS();
    EXPECT_EQ(frame->commands, 2);

    // Read while the frame still exists: DestroyWindow below deletes the object, and the table is
    // freed after it.
    HACCEL table = frame->m_hAccelTable;
    // Cleared first, as MFC posts a quit message when the application's main window is destroyed,
    // and the pointer would outlive the frame.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    DestroyAcceleratorTable(table);
}
