// The Properties command: the project's recording settings shown read-only
// in the project properties dialog (the channels as "None", "Mono" or
// "Stereo", the sample rate hidden without sound), under the record key's
// guard however the dialog is answered.
#include "RecordingHarness.h"

#include "recorder/editor/ProjectPropertiesDlg.h"
#include "recorder/resources/resource.h"

#include <user/automation.h>
#include <user/keys.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace ua = lintavo::user::automation;

struct Seen {
    std::string fps, width, height, channels, rate;
    bool rateShown = true;
    bool recordKey = true;
};

class PropertiesNotingDlg : public harness::TestRavloDlg {
public:
    std::function<void(HWND)> answer;
    std::vector<Seen> seen;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        ua::AnswerNextModal([this](HWND window) {
            Seen s;
            s.fps = ua::TextOf(::GetDlgItem(window, IDC_PROPERTIES_FPS));
            s.width = ua::TextOf(::GetDlgItem(window, IDC_PROPERTIES_WIDTH));
            s.height = ua::TextOf(::GetDlgItem(window, IDC_PROPERTIES_HEIGHT));
            s.channels = ua::TextOf(::GetDlgItem(window, IDC_PROPERTIES_CHANNELS));
            s.rate = ua::TextOf(::GetDlgItem(window, IDC_PROPERTIES_SAMPLE_RATE));
            s.rateShown = ::IsWindowVisible(::GetDlgItem(window, IDC_PROPERTIES_SAMPLE_RATE));
            UINT modifiers = 0, key = 0;
            s.recordKey = user::QueryHotKey(GetSafeHwnd(), kRecordHotKey, &modifiers, &key);
            seen.push_back(s);
            answer(window);
        });
        return dialog.DoModal();
    }
};

TEST(ProjectProperties, TheCommandShowsTheRecordingSettingsUnderTheGuard)
{
    harness::ProfileApp app { "LintavoPropertiesTests" };
    PropertiesNotingDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    struct Row {
        const char* name;
        int audioOn, channels, rate;
        std::function<void(HWND)> answer;
        const char* shownChannels;
        bool rateShown;
    };
    const Row rows[] = {
        { "no sound, OK", 0, 1, 22050, [](HWND w) { ua::ClickWindow(::GetDlgItem(w, IDOK)); }, "None", false },
        { "mono, Cancel", 1, 1, 22050, [](HWND) { ua::PressKey(VK_ESCAPE); }, "Mono", true },
        { "stereo, closed", 1, 2, 44100, [](HWND w) { ::PostMessageA(w, WM_CLOSE, 0, 0); }, "Stereo", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.m_settings.m_fpsval = "10";
        window.m_settings.m_w = 800;
        window.m_settings.m_h = 600;
        window.m_settings.m_bAudioOn = row.audioOn;
        window.m_settings.m_audiochannels = row.channels;
        window.m_settings.m_iAudioSamplesItem = row.rate;
        window.answer = row.answer;
        window.seen.clear();
        window.SendMessage(WM_COMMAND, 32816, 0); // File, Properties
        ASSERT_EQ(window.seen.size(), 1u);
        const Seen& s = window.seen[0];
        EXPECT_EQ(s.fps, "10");
        EXPECT_EQ(s.width, "800");
        EXPECT_EQ(s.height, "600");
        EXPECT_EQ(s.channels, row.shownChannels);
        EXPECT_EQ(s.rateShown, row.rateShown);
        if (row.rateShown) {
            EXPECT_EQ(s.rate, std::to_string(row.rate));
        }
        // The record key is away while the dialog is up and back after.
        EXPECT_FALSE(s.recordKey);
        UINT modifiers = 0, key = 0;
        EXPECT_TRUE(user::QueryHotKey(window.GetSafeHwnd(), CRavloDlg::kRecordHotKey, &modifiers, &key));
        EXPECT_EQ(key, 113u);
    }
    window.DestroyWindow();
}

} // namespace
