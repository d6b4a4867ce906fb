// The main window's creation and destruction: the recording settings read
// from the profile and written back, the temporary folder, the key texts,
// the hot keys and the guard that keeps the record key away under a dialog.
#include "RecordingHarness.h"

#include "recorder/app/HotKeyGuard.h"
#include "recorder/model/Action.h"

#include <win32/file.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace ua = lintavo::user::automation;

// The main window noting the hot keys that reach it.
class HotKeyNotingDlg : public harness::TestRavloDlg {
public:
    // Ids in order of arrival. Press clears the list before each batch, so it holds the keys of
    // the latest batch only.
    std::vector<WPARAM> hotKeys;
    // The record key's questions are answered No: nothing is recorded here.
    INT_PTR RunModalDialog(CDialog&) override { return IDCANCEL; }

protected:
    // Notes the id, which WM_HOTKEY carries in wParam, and then passes the message on, so the
    // window's own handling of the key still runs.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HOTKEY)
            hotKeys.push_back(wParam);
        return harness::TestRavloDlg::WindowProc(message, wParam, lParam);
    }
};

// GetTempPathA ends its result with a separator, so callers append a folder name directly. If the
// call fails, the zeroed buffer makes this an empty string.
std::string UserTempFolder()
{
    char buffer[MAX_PATH + 1] = {};
    GetTempPathA(sizeof buffer, buffer);
    return buffer;
}

class ShellSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null entry name deletes the whole section, so a window opened after this finds no
        // stored values and takes its defaults.
        app.WriteProfileString("Settings", nullptr, nullptr);
        app.WriteProfileString("Startup", nullptr, nullptr);
    }
    void TearDown() override
    {
        // The window must go before the sections are cleared: closing it writes its settings back,
        // and they would otherwise be left in the profile for the next test.
        Close();
        app.WriteProfileString("Settings", nullptr, nullptr);
        app.WriteProfileString("Startup", nullptr, nullptr);
    }

    // The fixture owns the window, and the pointer returned is valid only until the next Open or
    // Close. A window still open is closed first, so its settings are written before the new one
    // reads the profile.
    HotKeyNotingDlg* Open()
    {
        Close();
        window = std::make_unique<HotKeyNotingDlg>();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(harness::CreatePlain(*window));
        ua::Pump();
        return window.get();
    }
    // Does nothing when no window is open, so a test may close its window itself and leave
    // TearDown to call this again.
    void Close()
    {
        if (window) {
            // Destroyed while the C++ object is still whole, so the messages of destruction reach
            // the derived class.
            window->DestroyWindow();
            window.reset();
        }
    }
    // The hot keys that reach the window when these are pressed.
    std::vector<WPARAM> Press(std::initializer_list<std::pair<UINT, UINT>> keys)
    {
        // Takes in whatever is still waiting before the list is cleared, so that an earlier key is
        // not counted with this batch.
        ua::Pump();
        window->hotKeys.clear();
        for (auto [modifiers, key] : keys)
            display::Current().InjectHotKey(modifiers, key);
        // The hot key's message is posted while the input is taken: a
        // second round dispatches it.
        ua::Pump();
        ua::Pump();
        return window->hotKeys;
    }
    // Has to come before Open, since the window reads the profile while it is created. A null
    // value removes the entry.
    void Set(const char* entry, const char* value) { app.WriteProfileString("Settings", entry, value); }

    // Declared before the window and so destroyed after it: the window writes to this profile when
    // it closes.
    harness::ProfileApp app { "LintavoShellTests" };
    std::unique_ptr<HotKeyNotingDlg> window;
    ScratchFolder folder { "shell" };
};

TEST_F(ShellSetup, StoredProfilesGiveTheRecordingSettings)
{
    struct Row {
        const char* name;
        // Entry and value pairs stored under Settings before the window opens. An entry left out
        // tests the default.
        std::vector<std::pair<const char*, const char*>> profile;
        const char* fps;
        int fpsIndex;
        CRect area; // left, top, width, height
        int channels;
        const char* rateText;
        int rate;
    };
    const Row rows[] = {
        { "defaults", {}, "8", 4, { 0, 0, 640, 480 }, 1, "22kHz", 22050 },
        { "a rate the list lacks", { { "Fps", "12.5" } }, "8", 4, { 0, 0, 640, 480 }, 1, "22kHz", 22050 },
        { "a listed rate, an area",
          { { "Fps", "25" }, { "Area", "10 20 300 200" } },
          "25",
          7,
          { 10, 20, 300, 200 },
          1,
          "22kHz",
          22050 },
        { "an empty area", { { "Area", "" } }, "8", 4, { 0, 0, 640, 480 }, 1, "22kHz", 22050 },
        { "mono with bits", { { "Audio", "Mono 16 22kHz" } }, "8", 4, { 0, 0, 640, 480 }, 1, "22kHz", 22050 },
        { "stereo", { { "Audio", "Stereo 44kHz" } }, "8", 4, { 0, 0, 640, 480 }, 2, "44kHz", 44100 },
        { "any case", { { "Audio", "stereo 48kHz" } }, "8", 4, { 0, 0, 640, 480 }, 2, "48kHz", 48000 },
        { "mono without bits", { { "Audio", "Mono 11kHz" } }, "8", 4, { 0, 0, 640, 480 }, 1, "11kHz", 11025 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes what the previous row's window wrote when it closed. Without this the 25 stored
        // by the area row would still be there for the empty area row, which expects 8.
        SetUp();
        for (auto [entry, value] : row.profile)
            Set(entry, value);
        HotKeyNotingDlg* w = Open();
        const CSettingsDialog& s = w->m_settings;
        EXPECT_EQ(std::string(s.m_fpsval), row.fps);
        EXPECT_EQ(s.m_iFpsIndex, row.fpsIndex);
        // The rectangles only carry four numbers to compare: right and bottom hold the width and
        // height, not coordinates.
        EXPECT_EQ(CRect(s.m_x, s.m_y, s.m_w, s.m_h), row.area);
        EXPECT_EQ(s.m_audiochannels, row.channels);
        EXPECT_EQ(std::string(s.m_audiosamplesval), row.rateText);
        EXPECT_EQ(s.m_iAudioSamplesItem, row.rate);
        // Closed here and not by the next Open, which would write this row's settings over the
        // entries the next row has just set.
        Close();
    }
}

TEST_F(ShellSetup, KeyTextsNameTheModifierAndTheKey)
{
    struct Row {
        WORD key, modifiers;
        const char* text;
    };
    for (const Row& row : { Row { 'M', MOD_ALT, "ALT + M" }, Row { VK_F9, MOD_CONTROL, "CTRL + F9" },
                            Row { VK_F9, MOD_SHIFT, "SHIFT + F9" }, Row { VK_F2, 0, "F2" } })
        EXPECT_EQ(std::string(CRavloDlg::HotKeyText(row.key, row.modifiers)), row.text);

    Set("StopKeyCode", nullptr);
    // Key codes and modifiers are stored as integers, unlike the text entries that Set writes.
    app.WriteProfileInt("Settings", "StopKeyCode", VK_F9);
    app.WriteProfileInt("Settings", "StopKeyModifier", MOD_CONTROL);
    HotKeyNotingDlg* w = Open();
    EXPECT_EQ(std::string(w->m_strStopKey), "CTRL + F9");
    // Only the stop key was stored, so the record key keeps its default.
    EXPECT_EQ(std::string(w->m_strRecordKey), "F2");
}

// The expected lists hold hot key ids: 2 for the record key, 4 for the marker and 5 for the
// snapshot. Escape and F3 are pressed as well but add no id, as nothing is registered for them.
TEST_F(ShellSetup, RecordMarkerAndSnapshotKeysReachTheWindowAndTheGuardHoldsTheRecordKey)
{
    HotKeyNotingDlg* w = Open();
    // Stop and pause exist only while a recording runs.
    EXPECT_EQ(Press({ { 0, VK_F2 }, { MOD_ALT, 'M' }, { MOD_ALT, 'S' }, { 0, VK_ESCAPE }, { 0, VK_F3 } }),
              (std::vector<WPARAM> { 2, 4, 5 }));
    {
        // Only the record key is taken away: of the two keys pressed, F2 gives nothing while ALT +
        // M still arrives as 4.
        CRecordHotKeyGuard guard(*w);
        EXPECT_EQ(Press({ { 0, VK_F2 }, { MOD_ALT, 'M' } }), (std::vector<WPARAM> { 4 }));
        // A key changed under the guard is the one registered on the way out.
        w->m_hotKeys[2] = VK_F9;
        // Elements 2 and 3 are the record key's code and modifiers.
        w->m_hotKeys[3] = MOD_CONTROL;
    }
    // The guard registers what m_hotKeys holds when it ends, not a copy from its start: F2 is now
    // silent and CTRL + F9 gives the id 2.
    EXPECT_EQ(Press({ { 0, VK_F2 }, { MOD_CONTROL, VK_F9 } }), (std::vector<WPARAM> { 2 }));
    // Every way out: an exception leaves the scope too.
    try {
        CRecordHotKeyGuard guard(*w);
        // The guard is destroyed while the stack unwinds, so the key is back before the handler is
        // entered. The value thrown has no meaning.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(Press({ { MOD_CONTROL, VK_F9 } }), (std::vector<WPARAM> { 2 }));
    // A box opened over a guarded dialog and closed again leaves the key
    // away until the dialog closes too.
    {
        CRecordHotKeyGuard dialog(*w);
        {
            // The inner guard ends at once while the outer one still stands. If its end registered
            // the key regardless, the press below would give 2 instead of nothing.
            CRecordHotKeyGuard box(*w);
        }
        EXPECT_EQ(Press({ { MOD_CONTROL, VK_F9 } }), (std::vector<WPARAM> {}));
    }
    EXPECT_EQ(Press({ { MOD_CONTROL, VK_F9 } }), (std::vector<WPARAM> { 2 }));
}

TEST_F(ShellSetup, TheSettingsWrittenAtCloseAreReadByTheNextWindow)
{
    HotKeyNotingDlg* w = Open();
    CSettingsDialog& s = w->m_settings;
    // The values differ from the defaults, so one that is not stored shows up: the rate would
    // return as 8 and the area as 0 0 640 480.
    s.m_fpsval = "20";
    s.m_x = 5, s.m_y = 6, s.m_w = 320, s.m_h = 240;
    s.m_showlbut = 0, s.m_showrbut = 0, s.m_addClickSound = 0, s.m_bAudioOn = 0;
    s.m_audiochannels = 2;
    s.m_audiosamplesval = "44kHz";
    // Five pairs of key code and modifiers. The record key is the second pair and the snapshot key
    // the last.
    w->m_hotKeys = { VK_F5, MOD_SHIFT, VK_F6, MOD_CONTROL, VK_F7, 0, 'K', MOD_ALT, 'P', MOD_CONTROL };
    w->m_nBufferSizeMB = 32;
    w->m_bShowBufferUsage = 1;
    w->m_bShowRecFrame = 0;
    w->m_bCaptureLayered = 1;
    Close();
    // One entry joins the channels and the rate text. Reading it back has to split them again.
    EXPECT_EQ(std::string(app.GetProfileString("Settings", "Audio", "")), "Stereo 44kHz");
    EXPECT_EQ(std::string(app.GetProfileString("Settings", "Area", "")), "5 6 320 240");

    w = Open();
    const CSettingsDialog& r = w->m_settings;
    EXPECT_EQ(std::string(r.m_fpsval), "20");
    EXPECT_EQ(CRect(r.m_x, r.m_y, r.m_w, r.m_h), CRect(5, 6, 320, 240));
    // For flags of 0 or 1 the sum is 0 only if all four came back off.
    EXPECT_EQ(r.m_showlbut + r.m_showrbut + r.m_addClickSound + r.m_bAudioOn, 0);
    EXPECT_EQ(r.m_audiochannels, 2);
    // Never set on the first window: the number is worked out from the text 44kHz when the profile
    // is read.
    EXPECT_EQ(r.m_iAudioSamplesItem, 44100);
    EXPECT_EQ(
        w->m_hotKeys,
        (std::array<WORD, 10> { VK_F5, MOD_SHIFT, VK_F6, MOD_CONTROL, VK_F7, 0, 'K', MOD_ALT, 'P', MOD_CONTROL }));
    // The settings dialog has its own copy of the record key, which must agree with elements 2 and
    // 3 of m_hotKeys.
    EXPECT_EQ(r.m_wRecordKeyCode, VK_F6);
    EXPECT_EQ(r.m_wRecordKeyModifiers, MOD_CONTROL);
    EXPECT_EQ(w->m_nBufferSizeMB, 32);
    EXPECT_EQ(w->m_bShowBufferUsage, 1);
    EXPECT_EQ(w->m_bShowRecFrame, 0);
    EXPECT_EQ(w->m_bCaptureLayered, 1);
    // The snapshot key is registered as stored.
    EXPECT_EQ(Press({ { MOD_CONTROL, 'P' } }), (std::vector<WPARAM> { 5 }));
}

TEST_F(ShellSetup, TheMainWindowLinkAndTheClipboardFormats)
{
    HotKeyNotingDlg* w = Open();
    EXPECT_EQ(GetMainWindowHandle(), w->GetSafeHwnd());
    EXPECT_NE(w->m_cfOverlayObject, 0u);
    EXPECT_NE(w->m_cfMediaStreamObject, w->m_cfOverlayObject);
    // Registering a name again returns the number it already has, so the format can be checked by
    // name without knowing its value.
    EXPECT_EQ(w->m_cfOverlayObject, RegisterClipboardFormatA("LTOverlayObject"));
    EXPECT_TRUE(w->GetExStyle() & WS_EX_APPWINDOW);
    EXPECT_TRUE(w->m_settings.GetSafeHwnd() != nullptr);
    EXPECT_TRUE(w->m_recAreaDlg.GetSafeHwnd() != nullptr);
    // The nineteen project classes are in the global factory.
    for (const char* name :
         { "CVideoStream", "CAudioStream", "CCursorStream", "CEditStream", "CStillStream", "CSolidBackgroundStream",
           "CSilenceStream", "COverlayStream", "CLayeredStream", "CVideoClipOverlay", "CBitmapOverlay",
           "CGraphicsOverlay", "CQuizOverlay", "CActionGotoMarker", "CActionOpenURL", "CActionPause", "CActionPlay",
           "CActionEmail", "CPersistentSet" }) {
        std::unique_ptr<CCreatableObject> made(GetGlobalFactory().CreateObject(name));
        EXPECT_NE(made, nullptr) << name;
    }
    Close();
    // The link is cleared with the window, so a late post is refused and reported as false instead
    // of going to a dead handle.
    EXPECT_EQ(GetMainWindowHandle(), nullptr);
    EXPECT_FALSE(PostToMainWindow(WM_NULL, 0, 0));
}

TEST_F(ShellSetup, TheTemporaryFolderIsPrivateOrRefused)
{
    const std::string fallback = UserTempFolder() + "LTTempFiles/";
    // The default lies inside the user's own temporary folder.
    HotKeyNotingDlg* w = Open();
    EXPECT_EQ(std::string(w->m_strTempFolder), fallback);
    EXPECT_EQ(std::string(w->m_strTempFolderCopy), fallback);
    EXPECT_TRUE(w->messages.empty());
    Close();

    const std::string base = folder.path();
    // Deliberately not created here: the window has to make both levels itself.
    const std::string good = base + "/good/LTTempFiles";
    const std::string shared = base + "/shared";
    const std::string foreign = base + "/foreign";
    const std::string link = base + "/link";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    // The mode given to mkdir is cut down by the umask, so write access for others needs a chmod
    // of its own.
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    // Giving a folder away normally needs privileges. The result is kept and not asserted, and the
    // row for another owner is added only where it worked.
    const bool canChown = chown(foreign.c_str(), 12345, 12345) == 0;
    // The target need not exist yet. The first row creates it, so by the time the link's row runs
    // the link leads to a real folder.
    ASSERT_EQ(symlink((base + "/good").c_str(), link.c_str()), 0);

    struct Row {
        const char* name;
        std::string value;
        std::string folder; // empty: refused
        // The part of the path the message names, which can be shorter than the value: for the
        // link it is the link itself, for the relative folder its first component.
        std::string shown;
    };
    std::vector<Row> rows = {
        { "made with its parents, trailing separator dropped", good + "/", good + "/", "" },
        { "writable by others", shared, "", shared },
        { "through a symbolic link", link + "/LTTempFiles", "", link },
        { "a relative folder", "relative/LTTempFiles", "", "relative" },
    };
    if (canChown)
        rows.push_back({ "of another owner", foreign, "", foreign });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row stores its own value, so the fallback a refused row has written back is not
        // what the next one reads.
        Set("TempFolderPath", row.value.c_str());
        w = Open();
        if (!row.folder.empty()) {
            EXPECT_EQ(std::string(w->m_strTempFolder), row.folder);
            EXPECT_TRUE(w->messages.empty());
        } else {
            EXPECT_EQ(std::string(w->m_strTempFolder), fallback);
            ASSERT_EQ(w->messages.size(), 1u);
            // A search from the end limited to position 0 is a test for the beginning, so the text
            // after the blank line is left open.
            EXPECT_EQ(
                w->messages[0].text.rfind("Failed to access the temporary files folder\n" + row.shown + "\n\n", 0), 0u)
                << w->messages[0].text;
            EXPECT_EQ(w->messages[0].caption, "Error");
            // The fallback is written back for the next start.
            EXPECT_EQ(std::string(app.GetProfileString("Settings", "TempFolderPath", "")), fallback);
        }
        Close();
    }
}

} // namespace
