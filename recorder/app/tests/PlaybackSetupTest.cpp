// The editor's set-up after a project change: the frame duration, the click
// sound's name and where it is found, the sound output that cannot be opened
// (Retry, Cancel and playback on the clock after it), and a project without
// sound.
#include "FrameDisplayProject.h"

#include "recorder/model/LayeredStream.h"
#include "recorder/model/SilenceStream.h"

#include <media/fake_audio.h>

#include <unistd.h>

namespace {

using preview::Preview;
namespace fake_audio = lintavo::media::fake_audio;

TEST(ClickSound, NameFollowsTheSoundFormat)
{
    struct Row {
        int bits, channels, rate;
        const char* name;
    };
    for (const Row& row :
         { Row { 8, 1, 11025, "8BitM11.wav" }, Row { 8, 2, 22050, "8BitS22.wav" }, Row { 16, 1, 44100, "16BitM44.wav" },
           Row { 16, 2, 48000, "16BitS48.wav" }, Row { 16, 1, 22050, "16BitM22.wav" },
           Row { 16, 2, 32000, "16BitS.wav" }, Row { 8, 1, 8000, "8BitM.wav" } }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(CRavloDlg::ClickSoundName(row.bits, row.channels, row.rate)), row.name);
    }
}

class Setup : public Preview {
protected:
    void TearDown() override
    {
        Preview::TearDown();
        fake_audio::Uninstall();
    }

    // Silent sound of the project's length in this format.
    void Sound(int bits, int channels, int rate)
    {
        WAVEFORMATEX format {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = WORD(channels);
        format.nSamplesPerSec = DWORD(rate);
        format.wBitsPerSample = WORD(bits);
        format.nBlockAlign = WORD(channels * bits / 8);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        AVISTREAMINFOA info {};
        info.fccType = streamtypeAUDIO;
        info.dwScale = 1;
        info.dwRate = DWORD(rate);
        auto* silence = new CSilenceStream;
        const LONG frames = dlg->m_pVideoEditStream->GetLength();
        ASSERT_TRUE(silence->InitSound(frames * rate / 10, &format, info));
        auto* layers = new CLayeredStream;
        layers->AddRef();
        ASSERT_TRUE(layers->AddLayer(silence, 0, -1));
        dlg->m_pAudioLayers = layers;
        dlg->m_settings.m_bAudioOn = 1;
        dlg->m_settings.m_audiochannels = channels;
        dlg->m_settings.m_iAudioSamplesItem = rate;
    }
};

TEST_F(Setup, FrameDurationIsTheWholeMillisecondsOfScaleOverRate)
{
    struct Row {
        DWORD rate, scale;
        int ms;
    };
    for (const Row& row : { Row { 10, 1, 100 }, Row { 3, 1, 333 }, Row { 25, 2, 80 }, Row { 30000, 1001, 33 } }) {
        SCOPED_TRACE(testing::Message() << row.scale << "/" << row.rate);
        Project(48, 36, 20, row.rate, row.scale);
        ASSERT_TRUE(dlg->InitPlayback());
        EXPECT_EQ(dlg->m_iFrameMs, row.ms);
        EXPECT_EQ(dlg->m_iFrameWidth, 48);
        EXPECT_EQ(dlg->m_iFrameHeight, 36);
        Renew();
    }
}

TEST_F(Setup, WithoutSoundTheGraphIsClearedAndNoBuffersAreMade)
{
    Project(40, 30, 20);
    dlg->m_settings.m_bAudioOn = 0;
    ASSERT_TRUE(dlg->InitPlayback());
    EXPECT_EQ(dlg->m_hWaveOut, nullptr);
    EXPECT_TRUE(dlg->m_pPlayBuffer[0].empty());
    EXPECT_TRUE(dlg->m_pPlayBuffer[1].empty());
    EXPECT_EQ(dlg->m_pClickSound.get(), nullptr);
    EXPECT_GE(dlg->graphClears, 1);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_PLAY)));
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_VIDEO_PICTURE)));
    char caption[64] = {};
    GetWindowTextA(Item(IDC_MODE), caption, sizeof caption);
    EXPECT_STREQ(caption, "Recording Mode (Video Overwrite)");
    EXPECT_TRUE(dlg->messages.empty());
}

TEST_F(Setup, TheClickSoundIsFoundBesideTheProgramFromAnotherWorkingFolder)
{
    fake_audio::Install({});
    Project(40, 30, 20);
    Sound(16, 1, 22050);
    ScratchFolder elsewhere("elsewhere");
    char before[4096] = {};
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    const BOOL ok = dlg->InitPlayback();
    ASSERT_EQ(chdir(before), 0);
    ASSERT_TRUE(ok);
    EXPECT_NE(dlg->m_hWaveOut, nullptr);
    // 30 ms of 16-bit mono at 22050 Hz.
    EXPECT_NE(dlg->m_pClickSound.get(), nullptr);
    EXPECT_EQ(dlg->m_iClickSoundBytes, 661u * 2);
    // Two seconds a buffer.
    EXPECT_EQ(dlg->m_iPlayBufferSamples, 44100);
    EXPECT_EQ(dlg->m_pPlayBuffer[0].size(), 22050u * 2 * 2);
    EXPECT_TRUE(dlg->messages.empty());
}

TEST_F(Setup, ABusySoundOutputAsksRetryOrCancel)
{
    struct Row {
        const char* name;
        std::vector<int> answers; // the device works again before the last
        bool open;
    };
    for (const Row& row :
         { Row { "retry succeeding the second time", { IDRETRY }, true }, Row { "cancel", { IDCANCEL }, false },
           Row { "retry, then cancel", { IDRETRY, IDCANCEL }, false } }) {
        SCOPED_TRACE(row.name);
        fake_audio::Config busy;
        busy.caps = fake_audio::Caps::NoDevice;
        fake_audio::Install(busy);
        Project(40, 30, 20);
        Sound(16, 2, 44100);
        size_t asked = 0;
        dlg->answer = [&](const std::string&) {
            const int answer = row.answers[asked++];
            if (asked == row.answers.size() && answer == IDRETRY)
                fake_audio::Install({});
            return answer;
        };
        ASSERT_TRUE(dlg->InitPlayback());
        ASSERT_EQ(dlg->messages.size(), row.answers.size());
        EXPECT_NE(dlg->messages[0].text.find("unable to open the audio output device"), std::string::npos);
        EXPECT_EQ(dlg->m_hWaveOut != nullptr, row.open);
        if (!row.open) {
            // Playback runs on the clock, silently.
            dlg->m_iFrameMs = 100;
            dlg->m_lCurrentFrame = 0;
            dlg->m_dwPlayStartTime = timeGetTime();
            dlg->m_bPlaybackStopped = 0;
            lintavo::user::AdvanceFakeClock(700);
            dlg->PlaybackStep();
            EXPECT_EQ(dlg->m_lCurrentFrame, 7);
        }
        Renew();
    }
}

TEST_F(Setup, SeekingAndStoppingKeepTheButtonsInStepWithThePosition)
{
    Project(40, 30, 20);
    dlg->m_settings.m_bAudioOn = 0;
    ASSERT_TRUE(dlg->InitPlayback());
    struct Row {
        LONG frame;
        bool back, forward; // Step Back and Go to Beginning; Step Forward and Go to End
    };
    for (const Row& row : { Row { 0, false, true }, Row { 7, true, true }, Row { 20, true, false } }) {
        SCOPED_TRACE(row.frame);
        // Playing: the seek stops timer 2.
        dlg->m_bPlaybackStopped = 0;
        dlg->m_nFrameTimer = dlg->SetTimer(CRavloDlg::kPlaybackTimer, 100, nullptr);
        dlg->SeekToFrame(row.frame, TRUE);
        EXPECT_EQ(dlg->m_nFrameTimer, 0u);
        EXPECT_EQ(dlg->m_bPlaybackStopped, 1);
        EXPECT_EQ(dlg->m_lCurrentFrame, row.frame);
        EXPECT_EQ(SendMessageA(Item(IDC_POSITION_SLIDER), TBM_GETPOS, 0, 0), row.frame);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_STEP_BACK)) != FALSE, row.back);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_GOTO_BEGINNING)) != FALSE, row.back);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_STEP_FORWARD)) != FALSE, row.forward);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_GOTO_END)) != FALSE, row.forward);
        EXPECT_TRUE(IsWindowEnabled(Item(IDC_PLAY)));
    }

    // Stop (command 1109) ends playback; with editing off during a webcam
    // take the transport is off, and on again after it.
    dlg->m_bPlaybackStopped = 0;
    dlg->m_nFrameTimer = dlg->SetTimer(CRavloDlg::kPlaybackTimer, 100, nullptr);
    SendMessageA(dlg->GetSafeHwnd(), WM_COMMAND, IDC_STOP, 0);
    EXPECT_EQ(dlg->m_nFrameTimer, 0u);
    EXPECT_EQ(dlg->m_bPlaybackStopped, 1);
    dlg->EnableEditing(FALSE);
    for (int id : { IDC_MODE, IDC_REC, IDC_PLAY, IDC_STOP, IDC_POSITION_SLIDER, IDC_VIDEO_PICTURE })
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    dlg->EnableEditing(TRUE);
    for (int id : { IDC_PLAY, IDC_STOP, IDC_POSITION_SLIDER, IDC_VIDEO_PICTURE })
        EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_REC)));

    dlg->ReleasePlayback();
    for (int id : { IDC_PLAY, IDC_STOP, IDC_POSITION_SLIDER, IDC_VIDEO_PICTURE })
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
}

} // namespace
