// The Windows Media settings dialogs driven as a user drives them: the
// audio dialog's codec and format boxes, the video dialog's codec, range
// checks, "Set automatically" and what OK and Cancel store; help topic 25;
// a picture of each dialog kept beside the test.
#include "recorder/writers/WmSettingsDlgs.h"

#include "recorder/capture/tests/HelpRecordingApp.h"
#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

std::string Text(HWND dialog, int id)
{
    return ua::TextOf(::GetDlgItem(dialog, id));
}

// Counts from 0; CB_ERR, which is -1, means nothing is selected.
int Selection(HWND dialog, int id)
{
    return int(::SendMessageA(::GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

int Count(HWND dialog, int id)
{
    return int(::SendMessageA(::GetDlgItem(dialog, id), CB_GETCOUNT, 0, 0));
}

// Moves a drop-down list's selection with the arrow keys, as a user does.
void Step(HWND dialog, int id, UINT key)
{
    ::SetFocus(::GetDlgItem(dialog, id));
    // The key goes to the window with the focus, so the focus is set first. A key press makes the
    // list notify the dialog of the change, which CB_SETCURSEL would not do, and pumping lets the
    // dialog handle it before the test reads its boxes.
    ua::PressKey(key);
    ua::Pump();
}

// Does nothing in an ordinary run. With LINTAVO_UPDATE_PICTURES set it writes into the source
// tree, so LINTAVO_SOURCE_DIR must be set as well.
void KeepPicture(HWND window, const char* name)
{
    if (!std::getenv("LINTAVO_UPDATE_PICTURES"))
        return;
    ::UpdateWindow(window);
    RECT area;
    ::GetWindowRect(window, &area);
    display::Current().SaveScreenshot(
        (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/writers/tests/" + name).c_str(), &area);
}

TEST(WMAudioSettingsDlg, OpensOnTheSettingsCodecAndStoresTheChosenFormat)
{
    CHelpRecordingApp app;
    // Setting 0 (ACELP.net, which the dialog does not offer) opens on the
    // voice codec with setting 5 chosen; OK stores 5.
    int setting = 0;
    CWMAudioSettingsDlg dialog(&setting);
    bool shown = false;
    // Must be set up before DoModal, which does not return until the dialog closes. The answer
    // runs while the dialog is open, and the flag proves that it ran at all.
    ua::AnswerNextModal([&](HWND box) {
        shown = true;
        EXPECT_EQ(ua::TextOf(box), "Select Audio Compression");
        EXPECT_EQ(Text(box, CWMAudioSettingsDlg::kCodecCombo), "Windows Media Audio 9 Voice");
        // The voice codec's settings 4 to 10. Setting 5 is the second of them.
        EXPECT_EQ(Count(box, CWMAudioSettingsDlg::kFormatCombo), 7);
        EXPECT_EQ(Text(box, CWMAudioSettingsDlg::kFormatCombo), "5 Kbits/s, 8000Hz, Mono");
        KeepPicture(box, "wm_audio_settings.png");
        ::SendMessageA(box, WM_COMMAND, CWMAudioSettingsDlg::kHelpButton, 0);
        // Help leaves the dialog open, so Return still reaches it and presses OK.
        ua::PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(setting, 5);
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 25 }));

    struct Row {
        int setting;
        const char* codec;
        int entries;
        const char* format; // the entry chosen
    };
    // The middle, first and last rows of the 27 from 11 to 37, the last voice row, and two values
    // that are no row. The latter open like setting 0 does, on the voice codec with setting 5.
    const Row rows[] = {
        { 20, "Windows Media Audio 7", 27, "16 Kbits/s, 22050Hz, Mono" },
        { 11, "Windows Media Audio 7", 27, "5 Kbits/s, 8000Hz, Mono" },
        { 37, "Windows Media Audio 7", 27, "128 Kbits/s, 48000Hz, Stereo" },
        { 10, "Windows Media Audio 9 Voice", 7, "20 Kbits/s, 22050Hz, Mono" },
        { 38, "Windows Media Audio 9 Voice", 7, "5 Kbits/s, 8000Hz, Mono" },
        { -1, "Windows Media Audio 9 Voice", 7, "5 Kbits/s, 8000Hz, Mono" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        int value = row.setting;
        CWMAudioSettingsDlg open(&value);
        // Created without a modal loop, so the test can read the boxes and send commands itself.
        ASSERT_TRUE(open.Create(CWMAudioSettingsDlg::IDD, nullptr));
        open.ShowWindow(SW_SHOW);
        EXPECT_EQ(Text(open.m_hWnd, CWMAudioSettingsDlg::kCodecCombo), row.codec);
        EXPECT_EQ(Count(open.m_hWnd, CWMAudioSettingsDlg::kFormatCombo), row.entries);
        EXPECT_EQ(Text(open.m_hWnd, CWMAudioSettingsDlg::kFormatCombo), row.format);
        // Cancel leaves the caller's value alone.
        open.SendMessage(WM_COMMAND, IDCANCEL, 0);
        ua::Pump();
        EXPECT_EQ(value, row.setting);
        // Cancel just hides a dialog made with Create, so the window has to be destroyed before
        // its object goes out of scope.
        open.DestroyWindow();
    }
}

TEST(WMAudioSettingsDlg, SwitchingTheCodecChoosesItsDefaultEntry)
{
    int setting = 30;
    CWMAudioSettingsDlg dialog(&setting);
    ASSERT_TRUE(dialog.Create(CWMAudioSettingsDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND box = dialog.m_hWnd;
    EXPECT_EQ(Text(box, CWMAudioSettingsDlg::kFormatCombo), "48 Kbits/s, 44100Hz, Stereo");

    Step(box, CWMAudioSettingsDlg::kCodecCombo, VK_DOWN);
    EXPECT_EQ(Text(box, CWMAudioSettingsDlg::kCodecCombo), "Windows Media Audio 9 Voice");
    EXPECT_EQ(Count(box, CWMAudioSettingsDlg::kFormatCombo), 7);
    // Entry 1 of the voice list is setting 4 + 1 = 5, the same default as for a setting that is no
    // row.
    EXPECT_EQ(Selection(box, CWMAudioSettingsDlg::kFormatCombo), 1);

    Step(box, CWMAudioSettingsDlg::kCodecCombo, VK_UP);
    EXPECT_EQ(Count(box, CWMAudioSettingsDlg::kFormatCombo), 27);
    // Entry 9 is setting 11 + 9 = 20. The earlier choice, 30, is not brought back when the codec
    // returns.
    EXPECT_EQ(Selection(box, CWMAudioSettingsDlg::kFormatCombo), 9);
    EXPECT_EQ(Text(box, CWMAudioSettingsDlg::kFormatCombo), "16 Kbits/s, 22050Hz, Mono");

    // A format chosen by the user is what OK stores.
    Step(box, CWMAudioSettingsDlg::kFormatCombo, VK_DOWN);
    EXPECT_EQ(Text(box, CWMAudioSettingsDlg::kFormatCombo), "16 Kbits/s, 16000Hz, Stereo");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ua::Pump();
    // One step below entry 9 is entry 10, setting 11 + 10 = 21.
    EXPECT_EQ(setting, 21);
    dialog.DestroyWindow();
}

// The variables a video dialog is given pointers to. They must outlive the dialog, which writes to
// them on OK.
struct VideoValues {
    GUID codec = WMMEDIASUBTYPE_MSS1;
    int keyFrames = 30, quality = 80, kbps = 500, automatic = 0, markers = 0;
};

TEST(WMVideoSettingsDlg, CodecRangesAndWhatOkStores)
{
    CHelpRecordingApp app;
    // Another codec opens on the screen codec, and OK stores MSS1.
    VideoValues v;
    // MSS2 also serves as a witness below: a successful OK replaces it with MSS1, so while it is
    // still there nothing has been stored.
    v.codec = WMMEDIASUBTYPE_MSS2;
    CWMVideoSettingsDlg dialog(&v.codec, &v.keyFrames, &v.quality, &v.kbps, &v.automatic, &v.markers);
    ASSERT_TRUE(dialog.Create(CWMVideoSettingsDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND box = dialog.m_hWnd;
    EXPECT_EQ(ua::TextOf(box), "Select Video Compression");
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kCodecCombo), "Windows Media Screen 7");
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kKeyFrameEdit), "30");
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kBitRateEdit), "500");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(box, CWMVideoSettingsDlg::kBitRateEdit)));
    KeepPicture(box, "wm_video_settings.png");
    dialog.SendMessage(WM_COMMAND, CWMVideoSettingsDlg::kHelpButton, 0);
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 25 }));

    // Out of range: the framework's message, the dialog stays and nothing
    // is stored.
    struct Bad {
        int edit;
        const char* typed;
        const char* message;
    };
    const Bad bad[] = {
        { CWMVideoSettingsDlg::kKeyFrameEdit, "0", "Please enter an integer between 1 and 1000000." },
        { CWMVideoSettingsDlg::kKeyFrameEdit, "1000001", "Please enter an integer between 1 and 1000000." },
        { CWMVideoSettingsDlg::kBitRateEdit, "0", "Please enter an integer between 1 and 10000000." },
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.typed);
        // Both edits go back to valid numbers in each pass, so the one typed afterwards is the
        // sole cause of the message.
        dialog.SetDlgItemText(CWMVideoSettingsDlg::kKeyFrameEdit, "30");
        dialog.SetDlgItemText(CWMVideoSettingsDlg::kBitRateEdit, "500");
        dialog.SetDlgItemText(b.edit, b.typed);
        std::string told;
        // Set up before OK is sent, because SendMessage does not return until the message box has
        // been answered.
        ua::AnswerNextModal([&](HWND message) {
            told = ua::TextOf(ua::FindDescendant(message, "Static", nullptr));
            ua::PressKey(VK_RETURN);
        });
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        ua::Pump();
        EXPECT_EQ(told, b.message);
        // Ending the dialog would hide its window, so being visible shows that the refused OK did
        // not close it.
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_EQ(v.codec, WMMEDIASUBTYPE_MSS2);
        EXPECT_EQ(v.keyFrames, 30);
    }

    // The upper limits themselves are valid: 1000000 passes here, while 1000001 was refused above.
    dialog.SetDlgItemText(CWMVideoSettingsDlg::kKeyFrameEdit, "1000000");
    dialog.SetDlgItemText(CWMVideoSettingsDlg::kBitRateEdit, "10000000");
    ua::ClickWindow(::GetDlgItem(box, CWMVideoSettingsDlg::kEmbedMarkersCheck));
    ua::Pump();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ua::Pump();
    EXPECT_EQ(v.codec, WMMEDIASUBTYPE_MSS1);
    EXPECT_EQ(v.keyFrames, 1000000);
    EXPECT_EQ(v.kbps, 10000000);
    EXPECT_EQ(v.markers, 1);
    EXPECT_EQ(v.automatic, 0);
    EXPECT_EQ(v.quality, 80);
    dialog.DestroyWindow();
}

TEST(WMVideoSettingsDlg, SetAutomaticallyFillsTheBitRateFromTheStatistics)
{
    VideoValues v;
    v.codec = WMMEDIASUBTYPE_WMV3;
    v.automatic = 1;
    CWMVideoSettingsDlg dialog(&v.codec, &v.keyFrames, &v.quality, &v.kbps, &v.automatic, &v.markers);
    // The same averages as the estimate's worked example, 60000 bytes a key frame and 2000 for the
    // others: (60000 + 29 × 2000) / 30 × 10 / 170 gives 231.
    dialog.m_statistics = { 60000, 1, 2000, 1, 10, 800, 600 };
    // Without a window the caller's interval and codec count: 231 kbit/s.
    EXPECT_EQ(dialog.AutomaticBitRate(), 231u);
    ASSERT_TRUE(dialog.Create(CWMVideoSettingsDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND box = dialog.m_hWnd;
    HWND rate = ::GetDlgItem(box, CWMVideoSettingsDlg::kBitRateEdit);
    HWND automatic = ::GetDlgItem(box, CWMVideoSettingsDlg::kSetAutomaticallyCheck);
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kCodecCombo), "Windows Media Video 9");
    EXPECT_EQ(::SendMessageA(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(rate));

    ua::ClickWindow(automatic); // off: the edit can be typed in again
    ua::Pump();
    EXPECT_TRUE(::IsWindowEnabled(rate));
    // The edit shows the caller's 500 here, not the estimate of 231; the estimate is seen after
    // the box is clicked on below.
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kBitRateEdit), "500");

    // The interval being typed counts: 0 or no number at all is taken as 1,
    // rate = 10 x 60000 / 170 = 3529, clamped to 3000.
    for (const char* typed : { "", "0" }) {
        SCOPED_TRACE(typed);
        // BM_SETCHECK clears the box without telling the dialog, so the click that follows always
        // turns it on and makes the dialog compute the rate. Without it, the second pass would
        // start with the box checked and the click would turn it off.
        dialog.SetDlgItemText(CWMVideoSettingsDlg::kKeyFrameEdit, typed);
        ::SendMessageA(automatic, BM_SETCHECK, BST_UNCHECKED, 0);
        ua::ClickWindow(automatic);
        ua::Pump();
        EXPECT_FALSE(::IsWindowEnabled(rate));
        EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kBitRateEdit), "3000");
    }
    dialog.SetDlgItemText(CWMVideoSettingsDlg::kKeyFrameEdit, "30");
    ::SendMessageA(automatic, BM_SETCHECK, BST_UNCHECKED, 0);
    ua::ClickWindow(automatic);
    ua::Pump();
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kBitRateEdit), "231");

    // The screen codec is the other entry the estimate knows.
    Step(box, CWMVideoSettingsDlg::kCodecCombo, VK_UP);
    EXPECT_EQ(Text(box, CWMVideoSettingsDlg::kCodecCombo), "Windows Media Screen 7");
    // The interval and the statistics are unchanged, and this codec gives the same rate as Windows
    // Media Video 9 did.
    EXPECT_EQ(dialog.AutomaticBitRate(), 231u);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ua::Pump();
    EXPECT_EQ(v.codec, WMMEDIASUBTYPE_MSS1);
    // OK stores the estimated rate although its edit is disabled, together with the automatic
    // flag.
    EXPECT_EQ(v.kbps, 231);
    EXPECT_EQ(v.automatic, 1);
    EXPECT_EQ(v.keyFrames, 30);
    dialog.DestroyWindow();
}

// Help goes through the framework to the program's help folder, whose page
// for context 25 tells of both dialogs.
TEST(WmSettingsHelp, BothDialogsOpenThePageOfContext25)
{
    CWinApp app("ravlo");
    std::string folder = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/resources/help";
    // The framework frees this path with free() when the application object goes, so the old one
    // is freed here and the new one must come from strdup, not from a string's own buffer.
    free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup(folder.c_str());
    std::vector<std::vector<std::string>> started;
    // Records each command line and reports success in place of starting the program, so no
    // browser opens. The hook lasts until the end of the test.
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    int setting = 5;
    CWMAudioSettingsDlg audio(&setting);
    ASSERT_TRUE(audio.Create(CWMAudioSettingsDlg::IDD, nullptr));
    audio.ShowWindow(SW_SHOW);
    ua::ClickWindow(::GetDlgItem(audio.m_hWnd, CWMAudioSettingsDlg::kHelpButton));
    ua::Pump();
    audio.DestroyWindow();
    VideoValues v;
    CWMVideoSettingsDlg video(&v.codec, &v.keyFrames, &v.quality, &v.kbps, &v.automatic, &v.markers);
    ASSERT_TRUE(video.Create(CWMVideoSettingsDlg::IDD, nullptr));
    video.ShowWindow(SW_SHOW);
    ua::ClickWindow(::GetDlgItem(video.m_hWnd, CWMVideoSettingsDlg::kHelpButton));
    ua::Pump();
    video.DestroyWindow();
    // The expected command is the opener and the page's path. It must appear twice, once for each
    // dialog, and its second element is read again below as the file to check.
    std::vector<std::string> page { "xdg-open", folder + "/wm-compression.htm" };
    EXPECT_EQ(started, (std::vector<std::vector<std::string>> { page, page }));
    // The page is well-formed and names the dialogs' captions.
    std::string text = ScratchFolder::Read(page[1]);
    EXPECT_NE(text.find("Select Audio Compression"), std::string::npos);
    EXPECT_NE(text.find("Select Video Compression"), std::string::npos);
    int status = -1;
    // With --noout the tool prints no document and just reports errors; a page that is not
    // well-formed gives an exit status other than 0.
    testkit::RunAndCapture({ "/usr/bin/xmllint", "--noout", page[1] }, status);
    EXPECT_EQ(status, 0);
}

} // namespace
