// The Options menu of the main window, Help > Shortcuts and the menu
// states: the record hot key away under every box and dialog, the hot keys'
// order and texts, the temporary files folder, the on/off settings and the
// items greyed when the menu bar opens.
#include "RecordingHarness.h"

#include "recorder/capture/BufferDialogs.h"
#include "recorder/capture/ShortcutsDlg.h"
#include "recorder/resources/resource.h"

#include <shell/browse_folder.h>
#include <user/automation.h>
#include <user/common_dialogs.h>
#include <user/keys.h>
#include <win32/msgbox.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;

using ScopedFolderBrowser
    = lintavo::user::ScopedResponder<lintavo::shell::FolderBrowserResponder, lintavo::shell::SetFolderBrowserResponder>;

// The application noting the help topics asked for.
class HelpApp : public harness::ProfileApp {
public:
    HelpApp()
        : harness::ProfileApp("LintavoOptionsTests")
    {
    }
    std::vector<DWORD_PTR> topics;
    void WinHelp(DWORD_PTR data, UINT) override { topics.push_back(data); }
};

struct Box {
    std::string caption;
    std::string text;
    UINT type;
    bool recordKeyHeld;
};

class OptionsCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        window = std::make_unique<CRavloDlg>();
        ASSERT_TRUE(harness::CreatePlain(*window));
        ua::Pump();
        // A record key of the user's own, so that "back" means "back with
        // the stored key".
        window->m_hotKeys[2] = VK_F9;
        window->m_hotKeys[3] = MOD_CONTROL;
        window->RegisterRecordHotKey();
    }
    void TearDown() override
    {
        window->DestroyWindow();
        window.reset();
        Clear();
    }
    void Clear()
    {
        app.WriteProfileString("Settings", nullptr, nullptr);
        app.WriteProfileString("Startup", nullptr, nullptr);
    }
    // Hot key 2 is registered with the stored record key.
    bool RecordKeyHeld()
    {
        UINT modifiers = 0, key = 0;
        return user::QueryHotKey(window->GetSafeHwnd(), CRavloDlg::kRecordHotKey, &modifiers, &key)
            && key == window->m_hotKeys[2] && modifiers == window->m_hotKeys[3];
    }
    void Command(UINT id)
    {
        window->SendMessage(WM_COMMAND, id, 0);
        ua::Pump();
    }
    // Runs a command whose boxes are answered with `answer`, noting them.
    std::vector<Box> CommandWithBoxes(UINT id, int answer = IDOK)
    {
        std::vector<Box> boxes;
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            boxes.push_back({ caption, text, type, RecordKeyHeld() });
            return answer;
        });
        Command(id);
        return boxes;
    }
    HMENU Menu() { return ::GetMenu(window->GetSafeHwnd()); }
    UINT State(UINT command) { return ::GetMenuState(Menu(), command, MF_BYCOMMAND); }
    bool Checked(UINT command) { return (State(command) & MF_CHECKED) != 0; }
    bool Grayed(UINT command) { return (State(command) & MF_GRAYED) != 0; }
    int Setting(const char* entry) { return static_cast<int>(app.GetProfileInt("Settings", entry, -1)); }

    HelpApp app;
    std::unique_ptr<CRavloDlg> window;
    ScratchFolder folder { "options" };
};

TEST_F(OptionsCommands, TheRecordKeyIsAwayWhileEachDialogIsUpHoweverItEnds)
{
    enum class End { Ok, Cancel, Closed };
    for (UINT command : { 32776u, 32841u }) {
        for (End end : { End::Ok, End::Cancel, End::Closed }) {
            SCOPED_TRACE(std::to_string(command) + " ending " + std::to_string(static_cast<int>(end)));
            bool shown = false, held = true;
            ua::AnswerNextModal([&](HWND dialog) {
                shown = true;
                held = RecordKeyHeld();
                if (end == End::Closed)
                    ::PostMessageA(dialog, WM_CLOSE, 0, 0);
                else
                    ::PostMessageA(dialog, WM_COMMAND, end == End::Ok ? IDOK : IDCANCEL, 0);
            });
            Command(command);
            EXPECT_TRUE(shown);
            EXPECT_FALSE(held);
            EXPECT_TRUE(RecordKeyHeld());
        }
    }
}

TEST_F(OptionsCommands, TheRecordKeyIsAwayWhileEachBoxIsUpHoweverItIsAnswered)
{
    for (int answer : { IDOK, IDCANCEL }) {
        SCOPED_TRACE(answer);
        // Temporary Files Folder: the notice, then the folder chooser
        // (cancelled).
        bool browsed = false, heldWhileBrowsing = true;
        {
            ScopedFolderBrowser browse([&](const BROWSEINFOA&) -> std::optional<std::string> {
                browsed = true;
                heldWhileBrowsing = RecordKeyHeld();
                return std::nullopt;
            });
            const std::vector<Box> boxes = CommandWithBoxes(32786, answer);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Temporary files folder");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
            EXPECT_FALSE(boxes[0].recordKeyHeld);
        }
        EXPECT_TRUE(browsed);
        EXPECT_FALSE(heldWhileBrowsing);
        EXPECT_TRUE(RecordKeyHeld());

        // Capture Layered Windows switched on: the advice.
        app.WriteProfileInt("Settings", "CaptureLayeredWindows", 0);
        const std::vector<Box> boxes = CommandWithBoxes(216, answer);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Advice");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_FALSE(boxes[0].recordKeyHeld);
        EXPECT_TRUE(RecordKeyHeld());
    }
}

TEST_F(OptionsCommands, BufferSizeWritesBackOnOkOnly)
{
    window->m_nBufferSizeMB = 8;
    window->m_bShowBufferUsage = 0;
    for (bool ok : { false, true }) {
        ua::AnswerNextModal([&](HWND dialog) {
            ::SetDlgItemTextA(dialog, CBufferSizeDialog::kSizeEdit, "64");
            ::CheckDlgButton(dialog, CBufferSizeDialog::kShowCheck, BST_CHECKED);
            ::PostMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        Command(32776);
        EXPECT_EQ(window->m_nBufferSizeMB, ok ? 64 : 8);
        EXPECT_EQ(window->m_bShowBufferUsage, ok ? 1 : 0);
    }
}

TEST_F(OptionsCommands, ShortcutKeysGiveTheKeysBackInTheirOrderAndOkChangesTheTexts)
{
    // Two functions on one key show which one was registered first: the
    // order is record, pause, stop, marker, snapshot.
    struct Row {
        const char* name;
        std::array<WORD, 10> keys;
        int winner, loser;
    };
    const Row rows[] = {
        { "record before stop", { VK_F2, 0, VK_F2, 0, VK_F3, 0, 'M', MOD_ALT, 'S', MOD_ALT }, 2, 1 },
        { "pause before stop", { VK_F3, 0, VK_F2, 0, VK_F3, 0, 'M', MOD_ALT, 'S', MOD_ALT }, 3, 1 },
        { "stop before marker", { 'M', MOD_ALT, VK_F2, 0, VK_F3, 0, 'M', MOD_ALT, 'S', MOD_ALT }, 1, 4 },
        { "marker before snapshot", { VK_ESCAPE, 0, VK_F2, 0, VK_F3, 0, 'S', MOD_ALT, 'S', MOD_ALT }, 4, 5 },
    };
    const HWND self = window->GetSafeHwnd();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // As while a recording runs: all five are registered, then two
        // functions come to share a key.
        window->m_hotKeys = { VK_ESCAPE, 0, VK_F2, 0, VK_F3, 0, 'M', MOD_ALT, 'S', MOD_ALT };
        window->RegisterRecordHotKey();
        window->RegisterRecordingHotKeys(true);
        for (int id : { 4, 5 })
            ::RegisterHotKey(self, id, window->m_hotKeys[2 * id - 1], window->m_hotKeys[2 * id - 2]);
        window->m_hotKeys = row.keys;
        ua::AnswerNextModal([](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        Command(32841);
        EXPECT_EQ(window->m_hotKeys, row.keys);
        EXPECT_TRUE(user::QueryHotKey(self, row.winner, nullptr, nullptr));
        EXPECT_FALSE(user::QueryHotKey(self, row.loser, nullptr, nullptr));
        for (int id = 1; id <= 5; ++id)
            ::UnregisterHotKey(self, id);
    }

    // Without a recording the stop and pause keys stay free (Escape and F3
    // belong to every other program then); OK takes the dialog's keys.
    window->m_hotKeys = { VK_ESCAPE, 0, VK_F2, 0, VK_F3, 0, 'M', MOD_ALT, 'S', MOD_ALT };
    window->RegisterRecordHotKey();
    ua::AnswerNextModal([](HWND dialog) {
        ::SendMessageA(::GetDlgItem(dialog, CShortcutsDlg::kControlIds[0]), HKM_SETHOTKEY,
                       MAKEWORD(VK_F9, HOTKEYF_CONTROL), 0);
        ::SendMessageA(::GetDlgItem(dialog, CShortcutsDlg::kControlIds[2]), HKM_SETHOTKEY,
                       MAKEWORD(VK_F4, HOTKEYF_SHIFT), 0);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(32841);
    EXPECT_EQ(window->m_hotKeys[2], VK_F9);
    EXPECT_EQ(window->m_hotKeys[3], MOD_CONTROL);
    EXPECT_EQ(window->m_hotKeys[0], VK_F4);
    EXPECT_EQ(window->m_hotKeys[1], MOD_SHIFT);
    EXPECT_EQ(std::string(window->m_strRecordKey), "CTRL + F9");
    EXPECT_EQ(std::string(window->m_strStopKey), "SHIFT + F4");
    EXPECT_TRUE(RecordKeyHeld());
    for (int id : { 1, 3 })
        EXPECT_FALSE(user::QueryHotKey(self, id, nullptr, nullptr)) << id;
    for (int id : { 4, 5 })
        EXPECT_TRUE(user::QueryHotKey(self, id, nullptr, nullptr)) << id;
}

TEST(KeyTexts, TheModifierTextNamesExactlyOneModifier)
{
    struct Row {
        WORD key, modifiers;
        const char* text;
    };
    const Row rows[] = {
        { VK_F2, 0, "F2" },
        { VK_ESCAPE, 0, "Esc" },
        { 'M', MOD_ALT, "ALT + M" },
        { 'S', MOD_CONTROL, "CTRL + S" },
        { 'S', MOD_CONTROL | MOD_SHIFT, "S" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(CRavloDlg::HotKeyText(row.key, row.modifiers)), row.text);
}

TEST_F(OptionsCommands, TemporaryFilesFolderTakesOnlyAFolderTheStartUpAccepts)
{
    const fs::path base = folder.path();
    struct Row {
        const char* name;
        std::function<std::string()> prepare; // the chosen folder, as the chooser answers it
        bool cancel;
        bool refused;
    };
    auto made = [&](const char* name, mode_t mode) {
        const fs::path chosen = base / name;
        fs::create_directories(chosen / "LTTempFiles");
        chmod((chosen / "LTTempFiles").c_str(), mode);
        return chosen;
    };
    const Row rows[] = {
        { "cancelled", [&] { return (base / "cancelled").string(); }, true, false },
        { "LTTempFiles already there", [&] { return made("there", 0700).string(); }, false, false },
        { "a file of that name",
          [&] {
              fs::create_directories(base / "file");
              std::ofstream(base / "file" / "LTTempFiles") << "x";
              return (base / "file").string();
          },
          false, true },
        { "a new folder",
          [&] {
              fs::create_directories(base / "new");
              return (base / "new").string();
          },
          false, false },
        { "the trailing separator",
          [&] {
              fs::create_directories(base / "slash");
              return (base / "slash").string() + "/";
          },
          false, false },
        { "another owner's folder",
          [&] {
              const fs::path chosen = made("owner", 0700);
              EXPECT_EQ(chown((chosen / "LTTempFiles").c_str(), 65534, 65534), 0);
              return chosen.string();
          },
          false, true },
        { "writable by others", [&] { return made("shared", 0777).string(); }, false, true },
        { "a link",
          [&] {
              fs::create_directories(base / "link");
              fs::create_directories(base / "elsewhere");
              fs::create_directory_symlink(base / "elsewhere", base / "link" / "LTTempFiles");
              return (base / "link").string();
          },
          false, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app.WriteProfileString("Settings", "TempFolderPath", "/before/LTTempFiles/");
        const std::string chosen = row.prepare();
        ScopedFolderBrowser browse([&](const BROWSEINFOA& info) -> std::optional<std::string> {
            EXPECT_EQ(info.ulFlags, 0x4Bu);
            EXPECT_EQ(info.hwndOwner, window->GetSafeHwnd());
            EXPECT_STREQ(info.lpszTitle, "Please select a folder for the temporary files.");
            if (row.cancel)
                return std::nullopt;
            return chosen;
        });
        const std::vector<Box> boxes = CommandWithBoxes(32786);
        std::string expected = "/before/LTTempFiles/";
        if (!row.cancel && !row.refused) {
            std::string dir = chosen;
            if (dir.back() != '/')
                dir += "/";
            expected = dir + "LTTempFiles/";
            EXPECT_TRUE(fs::is_directory(dir + "LTTempFiles"));
        }
        EXPECT_EQ(std::string(app.GetProfileString("Settings", "TempFolderPath", "")), expected);
        ASSERT_EQ(boxes.size(), row.refused ? 2u : 1u);
        if (row.refused) {
            EXPECT_EQ(boxes[1].caption, "Error");
            EXPECT_EQ(boxes[1].text,
                      "Failed to access the specified folder. The "
                      "folder may be read-only, or "
                      "inaccessible.");
            EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
            EXPECT_FALSE(boxes[1].recordKeyHeld);
        }
        EXPECT_TRUE(RecordKeyHeld());
    }
}

TEST_F(OptionsCommands, TheTogglesCountAMissingValueAsTheirDefault)
{
    struct Row {
        UINT command;
        const char* entry;
        int missing;
        int* member;
        bool advice; // when switched on
    };
    const Row rows[] = {
        { 32819, "AddAutoCallouts", 0, &window->m_bAddAutoCallouts, false },
        { 32789, "AutoDisableHwAcc", 1, &window->m_bAutoDisableHwAcc, false },
        { 32784, "ShowCaptureTip", 1, nullptr, false },
        { 32788, "ShowFlashingFrame", 1, &window->m_bShowRecFrame, false },
        { 216, "CaptureLayeredWindows", 0, &window->m_bCaptureLayered, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        Clear();
        for (int step = 0; step < 2; ++step) {
            const int expected = step == 0 ? !row.missing : row.missing;
            const std::vector<Box> boxes = CommandWithBoxes(row.command);
            EXPECT_EQ(Setting(row.entry), expected);
            EXPECT_EQ(Checked(row.command), expected == 1);
            if (row.member) {
                EXPECT_EQ(*row.member, expected);
            }
            EXPECT_EQ(boxes.size(), row.advice && expected == 1 ? 1u : 0u);
        }
    }
    // The display's acceleration cannot be switched here: the item stays
    // greyed.
    EXPECT_TRUE(Grayed(32789));
}

TEST_F(OptionsCommands, ShortcutsHelpOpensContextSeven)
{
    Command(32862);
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 7 }));
}

TEST_F(OptionsCommands, OpeningTheMenuBarGreysWhatDoesNotApply)
{
    const std::vector<UINT> projectCommands { 32795, 32843, 32872, 32825, 32864, 32865,
                                              32866, 32867, 217,   218,   32804, 32817 };
    struct Row {
        const char* name;
        bool project;
        std::function<void(CEditStream&)> markers;
        bool snapshotHere;
        bool addMarker, addSnapshot, deleteMarkers;
    };
    const Row rows[] = {
        { "no project", false, nullptr, false, false, false, false },
        { "a project", true, nullptr, false, true, true, false },
        { "only the start marker at the frame", true, [](CEditStream& s) { s.SetBeginMarker(TRUE, nullptr); }, false,
          true, true, false },
        { "a user marker there", true, [](CEditStream& s) { s.AddMarker(0, "Here"); }, false, false, true, false },
        { "a selected marker elsewhere", true,
          [](CEditStream& s) {
              s.AddMarker(5, "Later");
              s.SetMarkerSelected("Later", TRUE);
          },
          false, true, true, true },
        { "a snapshot there", true, nullptr, true, true, false, false },
    };
    app.WriteProfileInt("Settings", "AddAutoCallouts", 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CEditStream stream;
        if (row.markers)
            row.markers(stream);
        window->m_pVideoEditStream = row.project ? &stream : nullptr;
        window->m_lCurrentFrame = 0;
        window->m_snapshotFrames.clear();
        if (row.snapshotHere)
            window->m_snapshotFrames.insert(0);
        window->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(Menu()), 0);
        for (UINT command : projectCommands)
            EXPECT_EQ(Grayed(command), !row.project) << command;
        EXPECT_EQ(Grayed(32792), !row.addMarker);
        EXPECT_EQ(Grayed(32844), !row.addSnapshot);
        EXPECT_EQ(Grayed(32812), !row.deleteMarkers);
        EXPECT_TRUE(Checked(32819));
        window->m_pVideoEditStream = nullptr;
    }

    // A webcam take: every top-level item but full screen and Help greyed.
    window->m_bWebcamRecording = 1;
    const HMENU bar = Menu();
    window->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    const int count = ::GetMenuItemCount(bar);
    ASSERT_GT(count, 2);
    for (int position = 0; position < count; ++position) {
        const UINT command = ::GetMenuItemID(bar, position);
        const bool open = position == count - 1 || command == 32781 || command == 32782;
        EXPECT_EQ((::GetMenuState(bar, position, MF_BYPOSITION) & MF_GRAYED) != 0, !open) << position;
    }
    window->m_bWebcamRecording = 0;
}

} // namespace
