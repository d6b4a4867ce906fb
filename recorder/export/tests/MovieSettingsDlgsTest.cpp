// The Flash and FLV settings dialogs: the key-frame interval with the
// user's separator and its bounds, the buffer time's bounds, "Allow
// seeking" following the control bar, the ratio's range and the channels of
// a mono recording, Help, and their pictures.
#include "recorder/export/MovieSettingsDlgs.h"

#include "SettingsDialogDriver.h"

#include "GermanLocale.h"
#include "testing/ScratchFolder.h"

#include <win32/locale_info.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace settings_dialogs;

namespace {

// Expected both for an interval and for a buffer time out of range. For the interval it also
// answers text that is no number at all ("seconds" or nothing), while the buffer time has a
// message of its own for "soon".
const char kDurationMessage[] = "The specified duration must be greater than 0, and less than 10000.";

// Allocations made while an object of this type lives are not reported as leaks. Without the
// address sanitizer the struct is empty, which is why its use below is marked maybe_unused.
struct LeakCheckOff {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckOff()
    {
        __lsan_disable();
    }
    ~LeakCheckOff()
    {
        // The sanitizer wants enable and disable calls in balance, so the pair is tied to a scope
        // and also holds when a test returns early.
        __lsan_enable();
    }
#endif
};

// A comma as the user's decimal separator for one test.
struct CommaSeparator {
    CommaSeparator() { lintavo::win32::ForceDecimalSeparator(","); }
    // SeparatorFromAGermanLocale relies on this reset: with a comma still forced, it would pass
    // without the locale having been read.
    ~CommaSeparator() { lintavo::win32::ForceDecimalSeparator(nullptr); }
};

// For a refused row the seconds stay 0 and are not compared; the dialog must then still hold its
// opening value.
struct IntervalRow {
    const char* typed;
    bool accepted;
    double seconds;
};

// "9999,9995" is refused though it is below 10000: at the three decimals the edit shows, it lies
// halfway between 9999,999 and 10000,000. " 12,25 " shows that blanks around the number do no
// harm.
const IntervalRow kIntervals[] = {
    { "7,5", true, 7.5 }, { "9999,999", true, 9999.999 }, { "0,001", true, 0.001 },  { "0", false, 0 },
    { "-2", false, 0 },   { "10000", false, 0 },          { "9999,9995", false, 0 }, { "seconds", false, 0 },
    { "", false, 0 },     { " 12,25 ", true, 12.25 },
};

// Both video dialogs read the interval alike; the SWF one with a buffer
// time that passes.
template <class Dialog>
void CheckIntervals(const std::function<Dialog*()>& make)
{
    HelpApp app;
    // Has to stand before make() is called, since the dialog is expected to know its separator as
    // soon as it is constructed.
    CommaSeparator comma;
    for (const IntervalRow& row : kIntervals) {
        SCOPED_TRACE(row.typed);
        // A new dialog for each row, so that it opens on 10.0 whatever the row before typed. The
        // factory hands over a bare pointer and this takes ownership.
        std::unique_ptr<Dialog> dialog(make());
        EXPECT_EQ(dialog->m_strDecimalPoint, ",");
        std::string shown;
        // The last argument announces a refusal. The outcome then tells the message, its caption,
        // the control with the focus and that the dialog stayed open.
        const Outcome outcome = Submit(
            *dialog,
            [&](HWND window) {
                // Read before the row's text replaces it, to get the text the dialog opened with.
                shown = ua::TextOf(::GetDlgItem(window, Dialog::kKeyFrameEdit));
                SetText(window, Dialog::kKeyFrameEdit, row.typed);
            },
            !row.accepted);
        // This is ten with three decimals behind a comma, not ten thousand.
        EXPECT_EQ(shown, "10,000");
        if (row.accepted) {
            EXPECT_EQ(outcome.result, IDOK);
            EXPECT_DOUBLE_EQ(dialog->m_dKeyFrameInterval, row.seconds);
        } else {
            // OK did not end the dialog, so the result is that of the cancel which closed it
            // afterwards.
            EXPECT_EQ(outcome.result, IDCANCEL);
            EXPECT_TRUE(outcome.stayed);
            EXPECT_EQ(outcome.message, kDurationMessage);
            EXPECT_EQ(outcome.caption, "Quorvane Lintavo");
            EXPECT_EQ(outcome.focused, Dialog::kKeyFrameEdit);
            // Refused text must not reach the member. It still holds the very 10.0 passed to the
            // constructor, so an exact comparison is fine.
            EXPECT_EQ(dialog->m_dKeyFrameInterval, 10.0);
        }
    }
}

TEST(MovieVideoSettings, SwfIntervalWithTheUsersSeparator)
{
    // The dialog type is spelled out because a lambda gives the compiler nothing to deduce the
    // std::function's Dialog from.
    CheckIntervals<CSwfVideoSettingDlg>([] { return new CSwfVideoSettingDlg(TRUE, TRUE, 10.0, 5); });
}

TEST(MovieVideoSettings, FlvIntervalWithTheUsersSeparator)
{
    // The fourth argument here is the flag for disabling fades, where the SWF dialog takes its
    // buffer time.
    CheckIntervals<CFlvVideoSettingDlg>([] { return new CFlvVideoSettingDlg(TRUE, TRUE, 10.0, FALSE); });
}

// The interval stays at a valid 10.0, so a refusal can come from the buffer time alone. Whole
// seconds from 1 to 9999 pass; "-5" is read as a number and fails the range, "soon" fails as no
// integer.
TEST(MovieVideoSettings, BufferTimeBounds)
{
    HelpApp app;
    struct Row {
        const char* typed;
        const char* message; // null: accepted
        int seconds;
    };
    const Row rows[] = {
        { "1", nullptr, 1 },           { "9999", nullptr, 9999 },        { "0", kDurationMessage, 0 },
        { "-5", kDurationMessage, 0 }, { "10000", kDurationMessage, 0 }, { "soon", "Please enter an integer.", 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        CSwfVideoSettingDlg dialog(TRUE, TRUE, 10.0, 5);
        const Outcome outcome = Submit(
            dialog, [&](HWND window) { SetText(window, CSwfVideoSettingDlg::kBufferTimeEdit, row.typed); },
            row.message != nullptr);
        if (!row.message) {
            EXPECT_EQ(outcome.result, IDOK);
            EXPECT_EQ(dialog.m_nBufferTime, row.seconds);
        } else {
            EXPECT_EQ(outcome.result, IDCANCEL);
            EXPECT_EQ(outcome.message, row.message);
            // The focus names the edit at fault, which tells this refusal from one caused by the
            // interval.
            EXPECT_EQ(outcome.focused, CSwfVideoSettingDlg::kBufferTimeEdit);
        }
    }
}

// The edits and check boxes open on the constructor's values; clearing the
// control bar disables "Allow seeking" without clearing it, and OK hands
// back everything.
TEST(MovieVideoSettings, AllowSeekingFollowsTheControlBar)
{
    HelpApp app;
    for (bool swf : { true, false }) {
        SCOPED_TRACE(swf ? "swf" : "flv");
        std::unique_ptr<CMovieVideoSettingsDlg> dialog;
        if (swf)
            dialog.reset(new CSwfVideoSettingDlg(TRUE, TRUE, 12.5, 7));
        else
            dialog.reset(new CFlvVideoSettingDlg(TRUE, TRUE, 12.5, TRUE));
        // Each flag starts at the opposite of what is expected below, so a callback that never ran
        // would fail the test.
        bool enabledAtStart = false, enabledAfter = true, checkedAfter = false, reenabled = false;
        std::string buffer, fades, ctrlBarNote, keyFrameNote;
        const Outcome outcome = Submit(
            *dialog,
            [&](HWND window) {
                HWND seeking = ::GetDlgItem(window, CMovieVideoSettingsDlg::kAllowSeekingCheck);
                HWND bar = ::GetDlgItem(window, CMovieVideoSettingsDlg::kAddCtrlBarCheck);
                enabledAtStart = ::IsWindowEnabled(seeking);
                ctrlBarNote = ua::TextOf(::GetDlgItem(window, IDC_MOVIE_CTRL_BAR_NOTE));
                keyFrameNote = ua::TextOf(::GetDlgItem(window, IDC_MOVIE_KEYFRAME_NOTE));
                if (swf)
                    buffer = ua::TextOf(::GetDlgItem(window, CSwfVideoSettingDlg::kBufferTimeEdit));
                else
                    fades = std::to_string(::IsDlgButtonChecked(window, CFlvVideoSettingDlg::kDisableFadesCheck));
                // Three clicks in all: the first clears the box, the second sets it again, the
                // third clears it for good. The state of "Allow seeking" is read after the second
                // and the third.
                ua::ClickWindow(bar);
                // Lets the dialog handle the click before the next click or reading.
                ua::Pump();
                ua::ClickWindow(bar);
                ua::Pump();
                reenabled = ::IsWindowEnabled(seeking);
                ua::ClickWindow(bar);
                ua::Pump();
                enabledAfter = ::IsWindowEnabled(seeking);
                checkedAfter = ::IsDlgButtonChecked(window, CMovieVideoSettingsDlg::kAllowSeekingCheck);
            },
            false);
        EXPECT_EQ(outcome.result, IDOK);
        EXPECT_TRUE(enabledAtStart);
        EXPECT_TRUE(reenabled);
        EXPECT_FALSE(enabledAfter);
        EXPECT_TRUE(checkedAfter);
        EXPECT_EQ(dialog->m_bAddCtrlBar, 0);
        // Seeking comes back as 1 although the bar is off, so this flag alone does not tell that
        // the movie has a bar.
        EXPECT_EQ(dialog->m_bAllowSeeking, 1);
        EXPECT_NE(ctrlBarNote.find("40 pixels will be added"), std::string::npos) << ctrlBarNote;
        // rfind with position 0 can match at the very start only, so this checks how the note
        // begins; the note above may hold its phrase anywhere.
        EXPECT_EQ(keyFrameNote.rfind("The specified keyframe interval affects", 0), 0u);
        if (swf) {
            EXPECT_EQ(buffer, "7");
            EXPECT_EQ(static_cast<CSwfVideoSettingDlg&>(*dialog).m_nBufferTime, 7);
        } else {
            EXPECT_EQ(fades, "1");
            EXPECT_EQ(static_cast<CFlvVideoSettingDlg&>(*dialog).m_bDisableFades, 1);
        }
    }
}

// Covers the state set up on opening, without any click: the check box must start disabled, and OK
// must still hand back both flags as 0.
TEST(MovieVideoSettings, SeekingDisabledWhenOpenedWithoutTheBar)
{
    HelpApp app;
    CFlvVideoSettingDlg dialog(FALSE, FALSE, 10.0, FALSE);
    bool enabled = true;
    EXPECT_EQ(Submit(
                  dialog,
                  [&](HWND window) {
                      enabled = ::IsWindowEnabled(::GetDlgItem(window, CMovieVideoSettingsDlg::kAllowSeekingCheck));
                  },
                  false)
                  .result,
              IDOK);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(dialog.m_bAddCtrlBar, 0);
    EXPECT_EQ(dialog.m_bAllowSeeking, 0);
}

TEST(SwfAudioSettings, RatioInRange)
{
    HelpApp app;
    struct Row {
        const char* typed;
        bool accepted;
        UINT ratio;
    };
    // Both ends of the range and the first value beyond each.
    const Row rows[] = { { "1", true, 1 }, { "100", true, 100 }, { "0", false, 0 }, { "101", false, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        CSwfAudioSettingsDlg dialog(11, 2, TRUE);
        std::string shown;
        const Outcome outcome = Submit(
            dialog,
            [&](HWND window) {
                shown = ua::TextOf(::GetDlgItem(window, CSwfAudioSettingsDlg::kRatioEdit));
                SetText(window, CSwfAudioSettingsDlg::kRatioEdit, row.typed);
            },
            !row.accepted);
        EXPECT_EQ(shown, "11");
        if (row.accepted) {
            EXPECT_EQ(outcome.result, IDOK);
            EXPECT_EQ(dialog.m_nCompressionRatio, row.ratio);
            // The channels given to the constructor must survive a change of the ratio.
            EXPECT_EQ(dialog.m_nChannels, 2);
        } else {
            EXPECT_EQ(outcome.result, IDCANCEL);
            EXPECT_EQ(outcome.message, "Please enter an integer between 1 and 100.");
            EXPECT_EQ(outcome.focused, CSwfAudioSettingsDlg::kRatioEdit);
        }
    }
}

// The channel index in and out; a mono recording offers only "Mono" and
// always gives one channel.
TEST(SwfAudioSettings, Channels)
{
    HelpApp app;
    struct Row {
        int channels;
        BOOL stereoAllowed;
        int click; // radio clicked before OK, 0 for none
        bool monoShown;
        bool stereoEnabled;
        int result;
    };
    // The last two rows ask for 2 channels where stereo is not allowed: the dialog opens on "Mono"
    // and gives 1, and a click on the disabled "Stereo" button changes nothing.
    const Row rows[] = {
        { 2, TRUE, 0, false, true, 2 },
        { 1, TRUE, 0, true, true, 1 },
        { 2, TRUE, CSwfAudioSettingsDlg::kMonoRadio, false, true, 1 },
        { 1, TRUE, CSwfAudioSettingsDlg::kStereoRadio, true, true, 2 },
        { 2, FALSE, 0, true, false, 1 },
        { 2, FALSE, CSwfAudioSettingsDlg::kStereoRadio, true, false, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channels << " " << row.stereoAllowed << " " << row.click);
        CSwfAudioSettingsDlg dialog(11, row.channels, row.stereoAllowed);
        bool mono = false, stereoEnabled = false;
        const Outcome outcome = Submit(
            dialog,
            [&](HWND window) {
                // Read before any click, so monoShown describes the opening state and result the
                // state after OK.
                mono = ::IsDlgButtonChecked(window, CSwfAudioSettingsDlg::kMonoRadio) == BST_CHECKED;
                stereoEnabled = ::IsWindowEnabled(::GetDlgItem(window, CSwfAudioSettingsDlg::kStereoRadio));
                if (row.click) {
                    ua::ClickWindow(::GetDlgItem(window, row.click));
                    ua::Pump();
                }
            },
            false);
        EXPECT_EQ(outcome.result, IDOK);
        EXPECT_EQ(mono, row.monoShown);
        EXPECT_EQ(stereoEnabled, row.stereoEnabled);
        EXPECT_EQ(dialog.m_nChannels, row.result);
    }
}

TEST(MovieSettingsDialogs, CancelKeepsTheValues)
{
    HelpApp app;
    CSwfVideoSettingDlg dialog(TRUE, TRUE, 10.0, 5);
    // Set up before DoModal, which does not return until the dialog has closed.
    ua::AnswerNextModal([](HWND window) {
        // Both texts would pass the checks, so it is the Escape key alone that keeps them out of
        // the members.
        SetText(window, CSwfVideoSettingDlg::kKeyFrameEdit, "3");
        SetText(window, CSwfVideoSettingDlg::kBufferTimeEdit, "9");
        ua::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_dKeyFrameInterval, 10.0);
    EXPECT_EQ(dialog.m_nBufferTime, 5);
}

// Help asks for topic 25; the button carries icon 457 and the group
// captions are black.
TEST(MovieSettingsDialogs, HelpIconAndCaptions)
{
    HelpApp app;
    CSwfAudioSettingsDlg audio(11, 2, TRUE);
    CSwfVideoSettingDlg swf(TRUE, TRUE, 10.0, 5);
    CFlvVideoSettingDlg flv(TRUE, TRUE, 10.0, FALSE);
    // The order must match that of the templates below, as one index picks from both arrays.
    CMovieSettingsDlgBase* dialogs[] = { &audio, &swf, &flv };
    const UINT templates[] = { CSwfAudioSettingsDlg::IDD, CSwfVideoSettingDlg::IDD, CFlvVideoSettingDlg::IDD };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(templates[i]);
        CMovieSettingsDlgBase& dialog = *dialogs[i];
        // Opened without DoModal, so the test keeps control while the window is up and has to
        // destroy it itself. The rest of the loop needs the window, hence the assertion that stops
        // the test.
        ASSERT_TRUE(dialog.Create(templates[i], nullptr));
        dialog.ShowWindow(SW_SHOW);
        EXPECT_NE(dialog.m_help.m_hIcon, nullptr);
        EXPECT_EQ(dialog.m_help.m_cxIcon, 16);
        for (CStaticWithColor& group : dialog.m_groups) {
            EXPECT_NE(group.m_hWnd, nullptr);
            EXPECT_EQ(group.m_crText, RGB(0, 0, 0));
        }
        ua::ClickWindow(::GetDlgItem(dialog.m_hWnd, CMovieSettingsDlgBase::kHelpButton));
        ua::Pump();
        dialog.DestroyWindow();
    }
    // One entry per dialog, so a click that asked for help twice would fail too.
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 25, 25, 25 }));
}

// The user's LC_NUMERIC, from a German locale built for the test, gives
// the separator without a forced one.
TEST(MovieVideoSettings, SeparatorFromAGermanLocale)
{
    ScratchFolder scratch("movie-locale");
    const std::string locales = scratch / "locales";
    // LOCPATH is set only when the build succeeds, so a skipped test leaves the environment as it
    // was.
    if (!BuildGermanLocale(locales))
        GTEST_SKIP() << "localedef cannot build de_DE here";
    const char* all = std::getenv("LC_ALL");
    // Copied, because the text getenv points to need not outlive the changes to the environment
    // below.
    const std::string previousAll = all ? all : "";
    // LC_ALL takes precedence over LC_NUMERIC and would hide the German setting.
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    // The C library keeps the search path of a locale read from LOCPATH,
    // which the leak checker would count against the test.
    [[maybe_unused]] LeakCheckOff off;
    // The constructor looks up the separator, so the variables are needed for this line only and
    // can go before the first expectation.
    CSwfVideoSettingDlg dialog(TRUE, TRUE, 10.0, 5);
    unsetenv("LC_NUMERIC");
    unsetenv("LOCPATH");
    if (all)
        setenv("LC_ALL", previousAll.c_str(), 1);
    EXPECT_EQ(dialog.m_strDecimalPoint, ",");
    // The variables are gone by now and no window was created: both conversions work from the
    // separator the dialog kept.
    EXPECT_EQ(dialog.IntervalText(10.0), "10,000");
    double seconds = 0;
    EXPECT_TRUE(dialog.ReadInterval("7,5", seconds));
    EXPECT_DOUBLE_EQ(seconds, 7.5);
    // The process's own locale stays the C locale.
    char probe[16];
    // printf follows the process's locale, so "7,5" here would mean that the lookup had changed it
    // for the whole program.
    std::snprintf(probe, sizeof probe, "%.1f", 7.5);
    EXPECT_STREQ(probe, "7.5");
}

TEST(MovieSettingsDialogs, LookAsTheirPictures)
{
    HelpApp app;
    CSwfAudioSettingsDlg audio(11, 2, FALSE);
    ASSERT_TRUE(audio.Create(CSwfAudioSettingsDlg::IDD, nullptr));
    ExpectPicture(audio, "swf_audio_settings.png");
    audio.DestroyWindow();
    CSwfVideoSettingDlg swf(TRUE, TRUE, 10.0, 5);
    ASSERT_TRUE(swf.Create(CSwfVideoSettingDlg::IDD, nullptr));
    ExpectPicture(swf, "swf_video_settings.png");
    swf.DestroyWindow();
    // Seeking is on without a control bar, so this picture has the "Allow seeking" box ticked and
    // disabled at once.
    CFlvVideoSettingDlg flv(FALSE, TRUE, 10.0, TRUE);
    ASSERT_TRUE(flv.Create(CFlvVideoSettingDlg::IDD, nullptr));
    ExpectPicture(flv, "flv_video_settings.png");
    flv.DestroyWindow();
}

} // namespace
