// The compression settings page in a sheet of the test's own, against a
// registry of the test's own: the summaries of each type from the stored
// settings, the type loaded once and kept while it stays the same, the
// codec checks against the output size, each button opening its dialog
// (the two choosers answered through their responders), the settings
// written on leaving and nothing written when the page is cancelled, and
// the page's pictures.
#include "recorder/export/ExportWizPage3.h"

#include "recorder/export/MovieSettingsDlgs.h"
#include "recorder/export/ScormSettingsDlg.h"
#include "recorder/writers/WmSettingsDlgs.h"

#include "SettingsDialogDriver.h"

#include "testing/ScratchFolder.h"
#include "uiext/Application.h"

#include <media/codec_registry.h>
#include <user/compressor_choice.h>
#include <user/format_choice.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace settings_dialogs;
namespace es = export_settings;

namespace {

// Checks the page by what it shows and what it leaves in the profile. A test stores values, builds
// a Sheet, calls Enter to load a type, presses the page's buttons, and compares the summary texts
// or the stored values. Dialogs are modal and block the click that opens them, so their answer is
// queued first; the AVI choosers are answered by responders installed beforehand. Values reach the
// profile when Leave passes validation, except the course texts, which their own dialog writes on
// OK.
constexpr const char* kTip = "Tip: You may need to increase the bit rate. Click 'Help' for more information.";
constexpr const char* kNoAudioCodec
    = "Lintavo was unable to locate any suitable audio codecs. Your recorded audio cannot be saved.";
// The summary when no course text is stored; none of the tests writes these two values itself.
constexpr const char* kDefaultCourse = "Course title: Course title\nSCORM manifest ID: MY_MANIFEST_ID";
// What an empty profile gives for SWF: bar and seeking on, a key frame every 10 seconds, 5 seconds
// of buffer.
constexpr const char* kDefaultSwfVideo = "Add control bar to video. Allow seeking.\nKeyframes every 10 seconds.\n"
                                         "Buffer 5 seconds of video before starting playback.\n";
// Profile integers are signed, so this code is cast to int when stored and back to DWORD when
// compared.
constexpr DWORD kQvlt = mmioFOURCC('q', 'v', 'l', 't');
constexpr DWORD kIv50 = mmioFOURCC('i', 'v', '5', '0');

// The key and the entry name are set in the constructor, so they are in place before a test reads
// or writes its first profile value.
class PageApp : public EApplication {
public:
    PageApp()
        : EApplication("ExportWizPage3Test")
    {
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Lintavo 5.0");
    }
    // Records the request and does not call the base class, so no help viewer starts during a
    // test.
    void WinHelp(DWORD_PTR data, UINT) override { topics.push_back(data); }
    std::vector<DWORD_PTR> topics;
};

// Returns a copy because the pointer from getenv may not survive a later setenv of the same
// variable. Null becomes an empty string, as a std::string must not be built from null.
std::string SaveEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The sheet: an owner window with the page over it, and the calls a sheet
// makes on entering and leaving the page.
class Sheet {
public:
    // Both windows are made visible because IsWindowVisible, which Visible relies on, is true only
    // when the control and all its parents are shown. The owner is then shrunk or grown to the
    // page's own size. With a store, the page works on settings shared with the caller, which must
    // outlive the sheet.
    explicit Sheet(CExportSettings* store = nullptr)
        : page(store)
    {
        owner.CreateEx(0, "STATIC", "Sheet", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(40, 40, 600, 480), nullptr,
                       0);
        page.Create(&owner);
        page.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        CRect area;
        page.GetWindowRect(&area);
        owner.SetWindowPos(nullptr, 0, 0, area.Width(), area.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    // Going out of scope without Leave is how the tests cancel the wizard: the windows go and
    // SaveSettings is never called. The page is destroyed first because it is a child of the
    // owner.
    ~Sheet()
    {
        page.DestroyWindow();
        owner.DestroyWindow();
    }

    // Next on the type page: the formats, the type, the course choice.
    void Enter(int type, int channels = 2, bool scorm = false)
    {
        // Copied on each Enter, so a test may change width and height after building the sheet, as
        // the codec checks do.
        video.biWidth = width;
        video.biHeight = height;
        // 22050 Hz, 16 bits, the channels given.
        const WORD count = WORD(channels ? channels : 2);
        // Average bytes per second are rate times 2 bytes times channels: stereo gives 22050 * 2 *
        // 2 = 88200 with a block of 4 bytes, mono gives 44100 with a block of 2.
        sound = { WAVE_FORMAT_PCM, count, 22050, 22050u * 2 * count, WORD(2 * count), 16, 0 };
        page.SetVideoFormat(&video);
        // Zero channels stands for a recording without sound and passes null; the count of 2
        // chosen above then only keeps the unused structure well formed.
        page.SetAudioFormat(channels ? &sound : nullptr);
        // The formats are handed over first, so the recording's channels and size are known when
        // the type is loaded and its summaries are built.
        page.LoadSettings(type);
        // A course request for another type than SWF is dropped here, so callers may pass true for
        // each type.
        page.ShowScormSettings(type == es::kSwf && scorm);
    }
    // Next on this page.
    bool Leave()
    {
        // A refusal returns before SaveSettings, which is why a failed size check must leave the
        // profile untouched.
        if (!page.ValidateSettings())
            return false;
        page.SaveSettings();
        return true;
    }

    std::string Text(int id) { return ua::TextOf(::GetDlgItem(page.m_hWnd, id)); }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
    // Also false when the page or the owner is hidden, not just the control.
    bool Visible(int id) { return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
    // The message is sent, not posted, so Click returns only after the handler and any modal
    // dialog it runs have finished. The dialog's answer must therefore be queued before the call.
    void Click(int id)
    {
        ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(page.m_hWnd, id)));
    }

    LONG width = 640, height = 480;
    // The page keeps the address of this header rather than a copy, as the compressor chooser test
    // confirms. It is declared before the page and so outlives it.
    BITMAPINFOHEADER video { sizeof(BITMAPINFOHEADER), 640, 480, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    WAVEFORMATEX sound {};
    CWnd owner;
    CExportWizPage3 page;
};

// A message box's text and caption, answered with Enter.
struct Box {
    // Filled while the box is open, so they can be compared as soon as the call that raised the
    // box returns.
    std::string text, caption;
    // Call it before the action that raises the box. The queued answer holds this object's
    // address, so the Box must stay alive until the box has been answered.
    void Expect()
    {
        ua::AnswerNextModal([this](HWND box) {
            text = BoxText(box);
            caption = ua::TextOf(box);
            ua::PressKey(VK_RETURN);
        });
    }
};

class ExportWizPage3Test : public ::testing::Test {
public:
    void SetUp() override
    {
        // The folder and the variable come before the application, so that its profile is opened
        // in the scratch folder and not in the user's own configuration.
        std::filesystem::create_directories(scratch / "config");
        setenv("LINTAVO_CONFIG_DIR", (scratch / "config").c_str(), 1);
        app = std::make_unique<PageApp>();
    }
    void TearDown() override
    {
        // The application goes while the variable still names the scratch folder; only then is the
        // earlier value put back.
        app.reset();
        setenv("LINTAVO_CONFIG_DIR", m_config.c_str(), 1);
    }
    // A first run: no stored value.
    void EmptyProfile()
    {
        // The old application is closed before its file is removed and a new one is made
        // afterwards, so no value it holds can carry over. Any Sheet must be built after this
        // call.
        app.reset();
        // Removing a file that does not exist is no error, so this also works before anything has
        // been stored.
        std::filesystem::remove(scratch / "config/user.reg");
        app = std::make_unique<PageApp>();
    }

    void Int(const char* name, int value) { app->WriteProfileInt(es::kSection, name, value); }
    void String(const char* name, const char* value) { app->WriteProfileString(es::kSection, name, value); }
    // The fallback -12345 is a value no test stores, so reading it back means that the entry is
    // absent, which 0 could not tell.
    int StoredInt(const char* name) { return int(app->GetProfileInt(es::kSection, name, -12345)); }
    std::string StoredString(const char* name)
    {
        // The fallback "(none)" tells an absent entry from one stored as an empty text.
        return std::string(LPCSTR(app->GetProfileString(es::kSection, name, "(none)")));
    }

    // Declared before the application, so the folder is deleted after it.
    ScratchFolder scratch { "export-page3" };
    std::unique_ptr<PageApp> app;

private:
    // Initialised when the fixture is constructed, before SetUp points the variable at the scratch
    // folder.
    std::string m_config = SaveEnv("LINTAVO_CONFIG_DIR");
};

// Compares the page in its sheet with its picture beside the tests; drawn
// again with LINTAVO_UPDATE_PICTURES set.
void ExpectPagePicture(Sheet& sheet, const char* name)
{
    ::RedrawWindow(sheet.owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RedrawWindow has already painted synchronously; pumping handles the messages still waiting,
    // so the picture is taken of a settled page.
    ua::Pump();
    CRect area;
    sheet.page.GetWindowRect(&area);
    // LINTAVO_SOURCE_DIR must be set, as the result of getenv goes straight into a std::string.
    const std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/export/tests/" + name;
    // The new picture is saved before the comparison, so in this mode the check below reads the
    // file just written. Only the page's rectangle is taken, not the whole owner.
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot(picture.c_str(), &area);
    std::string difference;
    EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
}

// The video summary of Windows Media Screen 7 with the defaults and the
// automatic bit rate.
std::string ScreenAutomatic(int rate)
{
    // The rate depends on the statistics given to the page: the tests expect 86 for 1024 x 768 and
    // 20 when the statistics are left as they are.
    return "Windows Media Screen 7\nKeyframe every 100 frames\nBit rate: " + std::to_string(rate)
        + " Kb per sec. (set automatically). Embed markers.\n" + kTip;
}

// The description the registry gives a compressor, as the page shows it.
std::string Description(DWORD handler)
{
    ICINFO info {};
    // A compressor that is not registered gives an empty text, which the row for AVI without sound
    // uses to expect full frames instead.
    if (!ICInfo(ICTYPE_VIDEO, handler, &info))
        return "";
    std::string text;
    // Each wide character is cut to one byte, which keeps the text right for plain ASCII
    // descriptions.
    for (const WCHAR* c = info.szDescription; *c; ++c)
        text += char(*c);
    return text;
}

// An FFmpeg-backed compressor of the registry, 0 when this FFmpeg has none.
DWORD FfmpegCompressor()
{
    // Tried in this order, and the first that opens wins. Opening for compression matters: a codec
    // that can only decode would be of no use to the export.
    for (DWORD handler :
         { mmioFOURCC('M', 'S', 'V', 'C'), mmioFOURCC('M', 'J', 'P', 'G'), mmioFOURCC('X', 'V', 'I', 'D') }) {
        HIC hic = ICOpen(ICTYPE_VIDEO, handler, ICMODE_COMPRESS);
        if (hic) {
            // The handle was opened only to probe; callers get the code and the page opens its
            // own.
            ICClose(hic);
            return handler;
        }
    }
    return 0;
}

// Each row starts from an empty profile, so its store function lists only the values that differ
// from the defaults, and a row with an empty function pins the defaults themselves. The loop runs
// the function before it builds the Sheet, because the page reads the profile when Enter loads the
// type.
TEST_F(ExportWizPage3Test, SummariesOfEachTypeFromTheStoredSettings)
{
    struct Row {
        const char* name;
        int type;
        int channels;
        // Given the fixture so that it can write through Int and String; it runs after the profile
        // has been emptied.
        std::function<void(ExportWizPage3Test&)> store;
        // Compared exactly, line breaks included; scorm is empty for each type but SWF.
        std::string audio, video, scorm;
    };
    // Probed once and captured by value, so the stored code and the expected description belong to
    // the same compressor.
    const DWORD ffmpeg = FfmpegCompressor();
    const std::vector<Row> rows = {
        { "WMV row 0, bit rate as stored", es::kWmv, 2,
          [](ExportWizPage3Test& t) {
              t.Int("WMVAudioSetting", 0);
              // With the automatic rate off, the stored rate counts. None is stored here, so the
              // default 400 appears and the words "(set automatically)" are missing.
              t.Int("WMVAutoSetVideoBitrate", 0);
          },
          "ACELP.net\n5 Kbits/s, 8000Hz, Mono",
          std::string("Windows Media Screen 7\nKeyframe every 100 frames\nBit rate: 400 Kb per sec. Embed markers.\n")
              + kTip,
          "" },
        // All statistics 0 at 1024 x 768: the frame-size floor, 86.
        { "WMV row 9 (the default), automatic", es::kWmv, 2, [](ExportWizPage3Test&) {},
          "Windows Media Audio 9 Voice\n16 Kbits/s, 16000Hz, Mono", ScreenAutomatic(86), "" },
        { "WMV row 25, Video 9 without markers", es::kWmv, 1,
          [](ExportWizPage3Test& t) {
              // The text comes from the row of the audio table, not from the recording: this
              // recording is mono, yet row 25 still reads Stereo.
              t.Int("WMVAudioSetting", 25);
              t.String("WMVVideoCodec", "WMV3");
              t.Int("WMVKeyframeEveryMax", 30);
              t.Int("WMVVideoBitrate", 250);
              t.Int("WMVAutoSetVideoBitrate", 0);
              // Turning this off drops "Embed markers." from the bit rate line and leaves the rest
              // of it unchanged.
              t.Int("WMVVideoEmbedMarkers", 0);
          },
          "Windows Media Audio 7\n20 Kbits/s, 22050Hz, Stereo",
          std::string("Windows Media Video 9\nKeyframe every 30 frames\nBit rate: 250 Kb per sec.\n") + kTip, "" },
        { "WMV row 37", es::kWmv, 2, [](ExportWizPage3Test& t) { t.Int("WMVAudioSetting", 37); },
          "Windows Media Audio 7\n128 Kbits/s, 48000Hz, Stereo", ScreenAutomatic(86), "" },
        { "SWF with the bar, not seeking", es::kSwf, 2,
          [](ExportWizPage3Test& t) {
              t.Int("SWFAllowSeeking", 0);
              // The interval is stored as text with three decimals and shown without trailing
              // zeros: "12.500" becomes 12.5.
              t.String("SWFkeyFrameIntervalSec", "12.500");
              t.Int("SWFBufferTimeSec", 7);
              t.Int("SWFAudioCompressionRatio", 20);
              t.String("SCORMCourseTitle", "Basics");
              t.String("SCORMManifestID", "course_2");
          },
          "Stereo\nCompression ratio 1:20\n",
          "Add control bar to video. Don't allow seeking.\nKeyframes every 12.5 seconds.\n"
          "Buffer 7 seconds of video before starting playback.\n",
          "Course title: Basics\nSCORM manifest ID: course_2" },
        { "SWF without the bar, stereo stored, mono recording", es::kSwf, 1,
          [](ExportWizPage3Test& t) {
              // Without the bar its whole line disappears, the words on seeking included, although
              // seeking is still on by default.
              t.Int("SWFAddCtrlBar", 0);
              // Two channels are asked for but the recording has one, so the summary says Mono.
              t.Int("SWFAudioChannels", 2);
          },
          "Mono\nCompression ratio 1:11\n",
          "Keyframes every 10 seconds.\nBuffer 5 seconds of video before starting playback.\n", kDefaultCourse },
        { "SWF without sound", es::kSwf, 0, [](ExportWizPage3Test&) {}, "", kDefaultSwfVideo, kDefaultCourse },
        { "FLV with fades off", es::kFlv, 2,
          [](ExportWizPage3Test& t) {
              t.Int("FLVDisableObjectFadeInOut", 1);
              // The reverse of the mono recording above: two channels are recorded, one is asked
              // for, and the summary again says Mono. The smaller count wins.
              t.Int("FLVAudioChannels", 1);
          },
          "Mono\nCompression ratio 1:11\n",
          "Add control bar to video. Allow seeking.\nKeyframes every 10 seconds.\nDisable fade in/out on objects.\n",
          "" },
        { "FLV without sound", es::kFlv, 0, [](ExportWizPage3Test&) {}, "",
          "Add control bar to video. Allow seeking.\nKeyframes every 10 seconds.\n", "" },
        { "AVI uncompressed", es::kAvi, 2,
          [](ExportWizPage3Test& t) { t.Int("AVI24BitVideoCompFourCC", int(es::kUncompressed)); },
          "PCM\n22,050 Hz, 16 Bit, Stereo", "Full Frames (Uncompressed)", "" },
        { "AVI with an FFmpeg compressor and IMA ADPCM", es::kAvi, 2,
          [ffmpeg](ExportWizPage3Test& t) {
              t.Int("AVI24BitVideoCompFourCC", int(ffmpeg));
              // Only the format tag is stored. The page finds the rest from the recording, hence
              // 22,050 Hz and Stereo, with 4 bits per sample from the codec.
              t.Int("AVI24BitAudioCompFormatTag", WAVE_FORMAT_IMA_ADPCM);
          },
          "IMA ADPCM\n22,050 Hz, 4 Bit, Stereo",
          Description(ffmpeg) + "\nQuality: 75%\nKeyframe every 15 frames\nBit rate: 0 Kb per sec.", "" },
        { "AVI without sound", es::kAvi, 0, [](ExportWizPage3Test&) {}, "No audio to be exported.",
          Description(es::kDefaultAviCompressor).empty() ? std::string("Full Frames (Uncompressed)")
                                                         : Description(es::kDefaultAviCompressor)
                  + "\nQuality: 75%\nKeyframe every 15 frames\nBit rate: 0 Kb per sec.",
          "" },
    };
    // Stops before the loop, since without such a compressor the row that stores its code would
    // test nothing useful.
    ASSERT_NE(ffmpeg, 0u) << "no FFmpeg-backed compressor registered";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EmptyProfile();
        row.store(*this);
        Sheet sheet;
        // Set before Enter, because the automatic bit rate is worked out from the statistics when
        // the type is loaded.
        sheet.page.m_statistics.width = 1024;
        sheet.page.m_statistics.height = 768;
        // The course is requested for each row, so the visibility checks below prove that other
        // types than SWF hide it even then.
        sheet.Enter(row.type, row.channels, true);
        EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), row.audio);
        EXPECT_EQ(sheet.Text(CExportWizPage3::kVideoSummary), row.video);
        // Taken from the page's member rather than the control, and expected to be empty for types
        // that have no course.
        EXPECT_EQ(std::string(LPCSTR(sheet.page.m_strScormSummary)), row.scorm);
        // A recording without sound must grey out the group, the button and the summary together,
        // whatever the type.
        const bool sound = row.channels != 0;
        for (int id :
             { CExportWizPage3::kAudioGroup, CExportWizPage3::kConfigureAudio, CExportWizPage3::kAudioSummary })
            EXPECT_EQ(sheet.Enabled(id), sound) << id;
        // The course group only for a Flash movie packaged as a course.
        const bool course = row.type == es::kSwf;
        EXPECT_EQ(sheet.Visible(CExportWizPage3::kScormGroup), course);
        EXPECT_EQ(sheet.Visible(CExportWizPage3::kConfigureScorm), course);
        // The separator takes the place of the course group, so exactly one of the two is visible.
        EXPECT_EQ(sheet.Visible(CExportWizPage3::kSeparator), !course);
    }
}

// Back to the type page and forward again with the same type keeps what the
// dialogs changed; another type and back reloads the type from the profile.
// A Windows Media row outside the table has no summary.
TEST_F(ExportWizPage3Test, SameTypeKeepsTheEditsAnotherTypeReloads)
{
    Sheet sheet;
    sheet.Enter(es::kSwf);
    // Queued ahead of the click: 30 is typed over the default ratio of 11 and OK is sent to the
    // dialog.
    ua::AnswerNextModal([](HWND dialog) {
        SetText(dialog, CSwfAudioSettingsDlg::kRatioEdit, "30");
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    sheet.Click(CExportWizPage3::kConfigureAudio);
    EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "Stereo\nCompression ratio 1:30\n");

    // Nothing has been saved at this point, so the 30 can only come from the page still holding
    // the edited values.
    sheet.Enter(es::kSwf);
    EXPECT_EQ(sheet.page.m_nSwfAudioCompressionRatio, 30);
    EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "Stereo\nCompression ratio 1:30\n");

    // Loading FLV in between makes the page forget which type it held, so the second SWF load
    // reads the profile again. It is empty, and the ratio returns to 11.
    sheet.Enter(es::kFlv);
    sheet.Enter(es::kSwf);
    EXPECT_EQ(sheet.page.m_nSwfAudioCompressionRatio, 11);
    EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "Stereo\nCompression ratio 1:11\n");
    // Nothing was written on the way.
    EXPECT_EQ(StoredInt("SWFAudioCompressionRatio"), -12345);
    EXPECT_EQ(StoredInt("ExportFileType"), -12345);

    // Loads the type once, so that the Enter in the loop counts as the same type and keeps the row
    // set by hand.
    sheet.Enter(es::kWmv);
    // Row 37 still has a summary in the test above, so 38 is the first past the end and -1 the one
    // before the start. Both must give an empty text and not read outside the table.
    for (int row : { 38, -1 }) {
        sheet.page.m_nWmvAudioSetting = row;
        sheet.Enter(es::kWmv);
        EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "") << row;
    }
}

// The codec checks against the output size, with their messages; full
// frames always pass.
TEST_F(ExportWizPage3Test, CodecChecksAgainstTheOutputSize)
{
    const DWORD ffmpeg = FfmpegCompressor();
    ASSERT_NE(ffmpeg, 0u);
    // Makes the Indeo code usable for the AVI rows whether or not such a codec is installed. The
    // registration lies outside the profile, so EmptyProfile does not clear it and the last line
    // of the test has to.
    lintavo::media::SetCodecStandIn(kIv50, es::kUncompressed, "Indeo stand-in");
    // Two rows reach this text by different rules: 330 leaves a remainder of 2 when divided by 4,
    // while 28 is divisible by 4 but below 32.
    const std::string indeo
        = "To use the 'Indeo Video 5' compression codec, the width and height of the video must both be 32 or greater, "
          "and both must be divisible by 4. Please correct this or choose another video compression codec.";
    // Size and divisibility share one text: 30 x 30 is too small, and 642 x 480 is large enough
    // but 642 leaves a remainder of 2 when divided by 4.
    const std::string small = "To use the 'Windows Media Video 9' compression codec, the width and height of the video "
                              "must both be 32 or greater, and both must be divisible by 4. Please correct this or "
                              "choose another video compression codec.";
    // The limit is inclusive: 2000 x 2000 passes. The 2048 x 1536 row is divisible by 4 both ways,
    // so only the upper limit can refuse it. The wording has to match the page's message letter
    // for letter.
    const std::string large = "To use the 'Windows Media Video 9' compression codec, the width and height of the video "
                              "must both be no greater that 2000. Please correct this by resizing the video or choose "
                              "another video compression codec.";
    // The general text for compressors without a rule of their own; the odd size 331 x 241 brings
    // it up.
    const std::string refused = "The selected video compression format does not support the current output video "
                                "dimensions (width and height). Please select another video compression.";
    // One choice of codec and one output size per row. A null wmvCodec leaves the default codec in
    // place.
    struct Row {
        int type;
        DWORD fourcc;         // AVI
        const char* wmvCodec; // WMV
        LONG width, height;
        std::string message; // empty: passes
    };
    const std::vector<Row> rows = {
        { es::kAvi, kIv50, nullptr, 330, 240, indeo },
        { es::kAvi, kIv50, nullptr, 320, 28, indeo },
        { es::kAvi, kIv50, nullptr, 320, 240, "" },
        { es::kAvi, ffmpeg, nullptr, 331, 241, refused },
        { es::kAvi, ffmpeg, nullptr, 640, 480, "" },
        { es::kAvi, es::kUncompressed, nullptr, 3, 3, "" },
        { es::kAvi, es::kUncompressed, nullptr, 5000, 3, "" },
        { es::kWmv, 0, "WMV3", 30, 30, small },
        { es::kWmv, 0, "WMV3", 642, 480, small },
        { es::kWmv, 0, "WMV3", 2048, 1536, large },
        { es::kWmv, 0, "WMV3", 2000, 2000, "" },
        { es::kWmv, 0, "MSS1", 30, 30, "" },
        { es::kSwf, 0, nullptr, 3, 3, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.width << "x" << row.height);
        EmptyProfile();
        // Written for each row, also as 0 for WMV and SWF, where the AVI compressor plays no part
        // in the check.
        Int("AVI24BitVideoCompFourCC", int(row.fourcc));
        if (row.wmvCodec)
            String("WMVVideoCodec", row.wmvCodec);
        Sheet sheet;
        // Must precede Enter, which copies the size into the header the page checks.
        sheet.width = row.width;
        sheet.height = row.height;
        sheet.Enter(row.type);
        // Declared outside the condition so that it is still alive when the box is answered during
        // Leave and when its texts are read.
        Box box;
        // Queued only when a box is due; otherwise the answer would stay waiting and catch a
        // later, unrelated dialog.
        if (!row.message.empty())
            box.Expect();
        EXPECT_EQ(sheet.Leave(), row.message.empty());
        if (!row.message.empty()) {
            EXPECT_EQ(box.text, row.message);
            EXPECT_EQ(box.caption, "Quorvane Lintavo");
            // Refused: nothing written.
            EXPECT_EQ(StoredInt("ExportFileType"), -12345);
        } else {
            EXPECT_EQ(StoredInt("ExportFileType"), row.type);
        }
    }
    // Undoes the registration made at the top, so that later tests see the codec list as it was.
    lintavo::media::SetCodecStandIn(kIv50, 0, nullptr);
}

// Each button opens the dialog of the loaded type; OK takes its values into
// the summary, Cancel changes nothing.
TEST_F(ExportWizPage3Test, ButtonsOpenTheDialogsOfTheType)
{
    // Each row is one button press: the type to load, the dialog expected by its caption, how to
    // fill it, and the summary that should result.
    struct Row {
        const char* name;
        int type;
        int button;
        const char* caption;
        std::function<void(HWND)> fill; // null: Cancel
        // The control whose text is compared with after, so a row names the summary its button is
        // meant to change.
        int summary;
        std::string after;
    };
    const std::vector<Row> rows = {
        { "WMV audio", es::kWmv, CExportWizPage3::kConfigureAudio, "Select Audio Compression",
          [](HWND d) {
              ::SendMessageA(::GetDlgItem(d, CWMAudioSettingsDlg::kFormatCombo), CB_SETCURSEL, 0, 0);
              ::SendMessageA(d, WM_COMMAND, IDOK, 0);
          },
          CExportWizPage3::kAudioSummary, "Windows Media Audio 9 Voice\n4 Kbits/s, 8000Hz, Mono" },
        { "WMV video", es::kWmv, CExportWizPage3::kConfigureVideo, "Select Video Compression",
          [](HWND d) {
              ::SendMessageA(::GetDlgItem(d, CWMVideoSettingsDlg::kCodecCombo), CB_SETCURSEL, 1, 0);
              ::CheckDlgButton(d, CWMVideoSettingsDlg::kSetAutomaticallyCheck, BST_UNCHECKED);
              ::CheckDlgButton(d, CWMVideoSettingsDlg::kEmbedMarkersCheck, BST_UNCHECKED);
              // The checks above also choose the second codec in the list, turn the automatic rate
              // off and leave out the markers, so all parts of the summary change in one go.
              SetText(d, CWMVideoSettingsDlg::kKeyFrameEdit, "25");
              // Counts because the automatic rate has been unchecked; the summary shows 640
              // without "(set automatically)".
              SetText(d, CWMVideoSettingsDlg::kBitRateEdit, "640");
              ::SendMessageA(d, WM_COMMAND, IDOK, 0);
          },
          CExportWizPage3::kVideoSummary,
          std::string("Windows Media Video 9\nKeyframe every 25 frames\nBit rate: 640 Kb per sec.\n") + kTip },
        { "WMV video, cancelled", es::kWmv, CExportWizPage3::kConfigureVideo, "Select Video Compression", nullptr,
          CExportWizPage3::kVideoSummary, ScreenAutomatic(20) },
        { "SWF audio", es::kSwf, CExportWizPage3::kConfigureAudio, "Flash Export Audio Options",
          [](HWND d) {
              // Both the ratio and the channels are changed: the recording is stereo, so Mono in
              // the summary can only come from the radio button.
              SetText(d, CSwfAudioSettingsDlg::kRatioEdit, "40");
              ::CheckRadioButton(d, CSwfAudioSettingsDlg::kMonoRadio, CSwfAudioSettingsDlg::kStereoRadio,
                                 CSwfAudioSettingsDlg::kMonoRadio);
              ::SendMessageA(d, WM_COMMAND, IDOK, 0);
          },
          CExportWizPage3::kAudioSummary, "Mono\nCompression ratio 1:40\n" },
        { "SWF video", es::kSwf, CExportWizPage3::kConfigureVideo, "Flash (SWF) Export Video Options",
          [](HWND d) {
              ::CheckDlgButton(d, CSwfVideoSettingDlg::kAddCtrlBarCheck, BST_UNCHECKED);
              // Two decimals must survive, so 2.25 may not be shortened to one.
              SetText(d, CSwfVideoSettingDlg::kKeyFrameEdit, "2.25");
              SetText(d, CSwfVideoSettingDlg::kBufferTimeEdit, "9");
              ::SendMessageA(d, WM_COMMAND, IDOK, 0);
          },
          CExportWizPage3::kVideoSummary,
          "Keyframes every 2.25 seconds.\nBuffer 9 seconds of video before starting playback.\n" },
        { "SWF video, cancelled", es::kSwf, CExportWizPage3::kConfigureVideo, "Flash (SWF) Export Video Options",
          nullptr, CExportWizPage3::kVideoSummary, kDefaultSwfVideo },
        { "FLV audio", es::kFlv, CExportWizPage3::kConfigureAudio, "Flash Export Audio Options",
          [](HWND d) {
              // Only the ratio is touched, so the Stereo in the expected text shows that OK leaves
              // the other value alone.
              SetText(d, CSwfAudioSettingsDlg::kRatioEdit, "5");
              ::SendMessageA(d, WM_COMMAND, IDOK, 0);
          },
          CExportWizPage3::kAudioSummary, "Stereo\nCompression ratio 1:5\n" },
        { "FLV video", es::kFlv, CExportWizPage3::kConfigureVideo, "FLV Export Video Options",
          [](HWND d) {
              ::CheckDlgButton(d, CFlvVideoSettingDlg::kDisableFadesCheck, BST_CHECKED);
              ::CheckDlgButton(d, CFlvVideoSettingDlg::kAllowSeekingCheck, BST_UNCHECKED);
              ::SendMessageA(d, WM_COMMAND, IDOK, 0);
          },
          CExportWizPage3::kVideoSummary,
          "Add control bar to video. Don't allow seeking.\nKeyframes every 10 seconds.\n"
          "Disable fade in/out on objects.\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EmptyProfile();
        Sheet sheet;
        // The statistics are left alone here, which is why the cancelled Windows Media row expects
        // the rate 20 and not the 86 of the larger frame.
        sheet.Enter(row.type);
        // Stays empty if no dialog opens, so the caption check also catches a button that does
        // nothing.
        std::string caption;
        // Capturing by reference is sound because Click does not return until the dialog has
        // closed, while row and caption are still in scope.
        ua::AnswerNextModal([&](HWND dialog) {
            caption = ua::TextOf(dialog);
            if (row.fill)
                row.fill(dialog);
            else
                ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        sheet.Click(row.button);
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(sheet.Text(row.summary), row.after);
    }
}

// The course texts: the dialog opens with the stored texts (the defaults at
// first), OK writes all five at once and shows the new title and id, Cancel
// writes none.
TEST_F(ExportWizPage3Test, CourseSettingsWrittenOnOkOnly)
{
    // The profile is empty, so the texts the dialog opens with are the defaults.
    Sheet sheet;
    sheet.Enter(es::kSwf, 2, true);
    ASSERT_TRUE(sheet.Visible(CExportWizPage3::kScormGroup));
    std::string shownTitle;
    // The title is read before it is overwritten. Two fields are changed and then cancelled, so a
    // dialog that wrote while being edited would be caught.
    ua::AnswerNextModal([&](HWND d) {
        shownTitle = ua::TextOf(::GetDlgItem(d, CSCORMSettingsDlg::kCourseTitleEdit));
        SetText(d, CSCORMSettingsDlg::kCourseTitleEdit, "Intro course");
        SetText(d, CSCORMSettingsDlg::kManifestIdEdit, "course_2");
        ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    sheet.Click(CExportWizPage3::kConfigureScorm);
    EXPECT_EQ(shownTitle, "Course title");
    // The defaults shown in the dialog must not reach the profile either, so each of the five
    // entries has to be absent, not just unchanged.
    for (const char* name :
         { "SCORMCourseTitle", "SCORMCourseDescription", "SCORMMovieTitle", "SCORMKeywords", "SCORMManifestID" })
        EXPECT_EQ(StoredString(name), "(none)") << name;
    EXPECT_EQ(sheet.Text(CExportWizPage3::kScormSummary),
              "Course title: Course title\nSCORM manifest ID: MY_MANIFEST_ID");

    // Four fields are filled and the movie title is left as it opened, to show that OK writes the
    // untouched one too.
    ua::AnswerNextModal([&](HWND d) {
        SetText(d, CSCORMSettingsDlg::kCourseTitleEdit, "Intro course");
        SetText(d, CSCORMSettingsDlg::kCourseDescriptionEdit, "About it");
        SetText(d, CSCORMSettingsDlg::kKeywordsEdit, "a, b");
        SetText(d, CSCORMSettingsDlg::kManifestIdEdit, "course_2");
        ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    sheet.Click(CExportWizPage3::kConfigureScorm);
    EXPECT_EQ(StoredString("SCORMCourseTitle"), "Intro course");
    EXPECT_EQ(StoredString("SCORMCourseDescription"), "About it");
    // The default text, stored because OK writes all five entries.
    EXPECT_EQ(StoredString("SCORMMovieTitle"), "Movie title");
    EXPECT_EQ(StoredString("SCORMKeywords"), "a, b");
    EXPECT_EQ(StoredString("SCORMManifestID"), "course_2");
    EXPECT_EQ(sheet.Text(CExportWizPage3::kScormSummary), "Course title: Intro course\nSCORM manifest ID: course_2");
    // Nothing else was written by it.
    EXPECT_EQ(StoredInt("ExportFileType"), -12345);
}

// The AVI choosers, answered through their responders: the sound chooser
// starts from the destination format with only the formats the recording
// converts to, the compressor chooser edits the compressor settings with
// the key-frame and data-rate boxes; Cancel changes nothing, a chooser
// error tells that no codec was found.
TEST_F(ExportWizPage3Test, AviChoosersEditTheCompressionSettings)
{
    // Stores full frames so that the page starts without a compressor, whichever codecs this
    // machine offers.
    Int("AVI24BitVideoCompFourCC", int(es::kUncompressed));
    Sheet sheet;
    sheet.Enter(es::kAvi);
    ASSERT_NE(sheet.page.m_pAudioFormat, nullptr);

    // The sound: the request, then IMA ADPCM chosen.
    std::vector<BYTE> adpcm(64, 0);
    {
        WAVEFORMATEX source = sheet.sound;
        auto* wanted = reinterpret_cast<WAVEFORMATEX*>(adpcm.data());
        // Only the tag is filled in, and the flag tells ACM to match on it alone; the codec
        // supplies the rate, the channels, the block size and the extra bytes from the source
        // format.
        wanted->wFormatTag = WAVE_FORMAT_IMA_ADPCM;
        ASSERT_EQ(acmFormatSuggest(nullptr, &source, wanted, DWORD(adpcm.size()), ACM_FORMATSUGGESTF_WFORMATTAG),
                  MMSYSERR_NOERROR);
        // Cuts the buffer to the header plus the cbSize extra bytes ACM reported, so the responder
        // returns a format of exactly its own length.
        adpcm.resize(sizeof(WAVEFORMATEX) + wanted->cbSize);
    }
    // Empty until the responder runs, so the ASSERT after the click proves that the chooser was
    // really asked.
    std::optional<ACMFORMATCHOOSEA> asked;
    WAVEFORMATEX startedFrom {}, enumFrom {};
    std::string title;
    // The formats and the title are copied inside the call, as the request's pointers are only
    // sure to be valid while it lasts. The responder set before is kept and put back further down.
    auto previous = lintavo::user::SetFormatResponder([&](const ACMFORMATCHOOSEA& request) {
        asked = request;
        startedFrom = *request.pwfx;
        enumFrom = *request.pwfxEnum;
        title = request.pszTitle;
        // Returning bytes stands for OK with that format; an empty optional, as further down,
        // stands for Cancel.
        return std::optional<std::vector<BYTE>>(adpcm);
    });
    sheet.Click(CExportWizPage3::kConfigureAudio);
    ASSERT_TRUE(asked);
    EXPECT_EQ(title, "Select Audio Compression");
    // With this flag ACM lists only formats that the one in pwfxEnum converts to, so that one has
    // to be the recording's format, checked below.
    EXPECT_TRUE(asked->fdwEnum & ACM_FORMATENUMF_CONVERT);
    EXPECT_TRUE(asked->fdwStyle & ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT);
    EXPECT_EQ(enumFrom.nSamplesPerSec, 22050u);
    EXPECT_EQ(enumFrom.wBitsPerSample, 16);
    EXPECT_EQ(enumFrom.nChannels, 2);
    // No sound format is stored, so the chooser starts from plain PCM.
    EXPECT_EQ(startedFrom.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "IMA ADPCM\n22,050 Hz, 4 Bit, Stereo");

    // Cancel keeps it.
    lintavo::user::SetFormatResponder([&](const ACMFORMATCHOOSEA& request) {
        startedFrom = *request.pwfx;
        return std::optional<std::vector<BYTE>>();
    });
    sheet.Click(CExportWizPage3::kConfigureAudio);
    // The second request starts from the format chosen in the first, not from the recording or the
    // profile.
    EXPECT_EQ(startedFrom.wFormatTag, WAVE_FORMAT_IMA_ADPCM);
    EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "IMA ADPCM\n22,050 Hz, 4 Bit, Stereo");

    // A format larger than the buffer: the chooser fails.
    std::vector<BYTE> huge(sizeof(WAVEFORMATEX) + 400, 0);
    reinterpret_cast<WAVEFORMATEX*>(huge.data())->wFormatTag = WAVE_FORMAT_IMA_ADPCM;
    // Agrees with the 400 bytes added to the vector, so the format is consistent and only its
    // length makes the chooser fail.
    reinterpret_cast<WAVEFORMATEX*>(huge.data())->cbSize = 400;
    lintavo::user::SetFormatResponder([&](const ACMFORMATCHOOSEA&) { return std::optional<std::vector<BYTE>>(huge); });
    Box box;
    box.Expect();
    sheet.Click(CExportWizPage3::kConfigureAudio);
    EXPECT_EQ(box.text, kNoAudioCodec);
    EXPECT_EQ(box.caption, "Export Wizard");
    // Unlike Cancel, which keeps the earlier format, a chooser error clears it.
    EXPECT_EQ(sheet.Text(CExportWizPage3::kAudioSummary), "No codec chosen");
    lintavo::user::SetFormatResponder(previous);

    // The compressor.
    std::optional<UINT> flags;
    const BITMAPINFO* input = nullptr;
    // The choice lists handler, key frame interval, data rate and quality, in the order the checks
    // below confirm.
    auto previousCompressor = lintavo::user::SetCompressorResponder([&](const lintavo::user::CompressorRequest& r) {
        flags = r.flags;
        input = r.input;
        return std::optional<lintavo::user::CompressorChoice>({ kQvlt, 30, 100, 5000 });
    });
    sheet.Click(CExportWizPage3::kConfigureVideo);
    ASSERT_TRUE(flags);
    EXPECT_EQ(*flags & (ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE),
              UINT(ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE));
    // Compares addresses: the chooser must be given the very header the sheet passed to the page.
    EXPECT_EQ(static_cast<const void*>(input), static_cast<const void*>(&sheet.video));
    const COMPVARS& cv = *sheet.page.m_pCompVars;
    EXPECT_EQ(cv.fccHandler, kQvlt);
    EXPECT_NE(cv.hic, nullptr);
    EXPECT_EQ(cv.lKey, 30);
    EXPECT_EQ(cv.lDataRate, 100);
    EXPECT_EQ(cv.lQ, 5000);
    EXPECT_TRUE(cv.dwFlags & ICMF_COMPVARS_VALID);
    // The data rate of 100 is in kilobytes per second and shown in kilobits, 100 * 8 = 800.
    // Quality runs to 10000, so 5000 reads 50%.
    EXPECT_EQ(sheet.Text(CExportWizPage3::kVideoSummary),
              Description(kQvlt) + "\nQuality: 50%\nKeyframe every 30 frames\nBit rate: 800 Kb per sec.");

    lintavo::user::SetCompressorResponder(
        [&](const lintavo::user::CompressorRequest&) { return std::optional<lintavo::user::CompressorChoice>(); });
    // Cancelled: handler and key frame interval must still be those of the choice above.
    sheet.Click(CExportWizPage3::kConfigureVideo);
    EXPECT_EQ(sheet.page.m_pCompVars->fccHandler, kQvlt);
    EXPECT_EQ(sheet.page.m_pCompVars->lKey, 30);
    lintavo::user::SetCompressorResponder(previousCompressor);

    // Leaving writes the compressor and the sound's tag.
    ASSERT_TRUE(sheet.Leave());
    EXPECT_EQ(DWORD(StoredInt("AVI24BitVideoCompFourCC")), kQvlt);
    EXPECT_EQ(StoredInt("ExportFileType"), es::kAvi);
}

// Leaving the page writes the type's values as the dialogs left them;
// a wizard cancelled on the page writes nothing.
TEST_F(ExportWizPage3Test, LeavingWritesTheTypeCancellingWritesNothing)
{
    // Fades off and a key frame every 7.5 seconds in the FLV video dialog.
    auto edit = [](Sheet& sheet) {
        // The dialog is confirmed with OK, so the edits are in the page but not yet in the profile
        // when this returns.
        sheet.Enter(es::kFlv);
        ua::AnswerNextModal([](HWND d) {
            ::CheckDlgButton(d, CFlvVideoSettingDlg::kDisableFadesCheck, BST_CHECKED);
            SetText(d, CFlvVideoSettingDlg::kKeyFrameEdit, "7.5");
            ::SendMessageA(d, WM_COMMAND, IDOK, 0);
        });
        sheet.Click(CExportWizPage3::kConfigureVideo);
    };
    {
        // Confirmed dialog values are dropped with this sheet; the absent entries below show that
        // OK in the dialog alone stores nothing.
        Sheet sheet;
        edit(sheet);
        // The wizard is cancelled here.
    }
    EXPECT_EQ(StoredInt("FLVDisableObjectFadeInOut"), -12345);
    EXPECT_EQ(StoredString("FlvkeyFrameIntervalSec"), "(none)");

    Sheet sheet;
    edit(sheet);
    ASSERT_TRUE(sheet.Leave());
    EXPECT_EQ(StoredInt("ExportFileType"), es::kFlv);
    EXPECT_EQ(StoredInt("FLVDisableObjectFadeInOut"), 1);
    // Typed as 7.5 and written with three decimals, the same form the summaries test stores.
    EXPECT_EQ(StoredString("FlvkeyFrameIntervalSec"), "7.500");
    // Not touched in any dialog; leaving writes the type's other values as well, here with the
    // default of 2.
    EXPECT_EQ(StoredInt("FLVAudioChannels"), 2);

    // Through the store the sheet shares with the type page: the course
    // choice made there is written with the type.
    CExportSettings shared;
    // Set on the store and not through the page, so finding it in the profile proves that the page
    // saves the shared object. The store is declared outside the block and outlives the sheet.
    shared.m_bPackageForScorm = 1;
    {
        Sheet swf(&shared);
        swf.Enter(es::kSwf, 2, true);
        ASSERT_TRUE(swf.Leave());
    }
    EXPECT_EQ(StoredInt("ExportFileType"), es::kSwf);
    EXPECT_EQ(StoredInt("PackageSWFForSCORM"), 1);
    EXPECT_EQ(StoredString("SwfkeyFrameIntervalSec"), "10.000");

    // Windows Media with the automatic bit rate: the estimate is stored.
    Sheet wmv;
    // Needed before Enter: the estimate of 86 checked below follows from this frame size.
    wmv.page.m_statistics.width = 1024;
    wmv.page.m_statistics.height = 768;
    wmv.Enter(es::kWmv, 1);
    ASSERT_TRUE(wmv.Leave());
    EXPECT_EQ(StoredInt("ExportFileType"), es::kWmv);
    // No rate was ever stored or typed, so this is the estimate itself and not the default of 400.
    EXPECT_EQ(StoredInt("WMVVideoBitrate"), 86);
    EXPECT_EQ(StoredString("WMVVideoCodec"), "MSS1");
    // Row 9 is the default and is written as it stands, although this recording is mono.
    EXPECT_EQ(StoredInt("WMVAudioSetting"), 9);
}

// The page of each type beside its picture; drawn again with
// LINTAVO_UPDATE_PICTURES set.
TEST_F(ExportWizPage3Test, Pictures)
{
    struct Row {
        int type;
        bool scorm;
        const char* picture;
    };
    for (const Row& row : { Row { es::kWmv, false, "page3_wmv.png" }, Row { es::kSwf, true, "page3_swf_scorm.png" },
                            Row { es::kFlv, false, "page3_flv.png" }, Row { es::kAvi, false, "page3_avi.png" } }) {
        SCOPED_TRACE(row.picture);
        // Fixes the compressor for the AVI picture, whose summary would otherwise depend on the
        // default one being installed. Nothing else is stored, as no sheet here is left with
        // Leave.
        Int("AVI24BitVideoCompFourCC", int(kQvlt));
        Sheet sheet;
        // The size feeds the automatic bit rate shown for Windows Media, so changing it would
        // change that picture.
        sheet.page.m_statistics.width = 640;
        sheet.page.m_statistics.height = 480;
        sheet.Enter(row.type, 2, row.scorm);
        ExpectPagePicture(sheet, row.picture);
    }
}

} // namespace
