// Narration over a recorded project with the fake sound device: mode 1
// plays the pictures by timer 2, mode 2 keeps them standing; a device that
// cannot open leaves nothing open; the stop key ends a dubbing and puts its
// sound into the project as a new layer from the frame it started at.
#include "RecordingHarness.h"

#include "recorder/overlays/GraphicsOverlay.h"

#include <media/fake_audio.h>

namespace {

using harness::Recording;
namespace fake_audio = lintavo::media::fake_audio;

class Narration : public Recording {
protected:
    void SetUp() override
    {
        Recording::SetUp();
        Record(9); // 11 frames of pictures, no sound
        window->m_iFrameMs = 100;
        window->m_settings.m_bAudioOn = 1;
        window->m_settings.m_audiochannels = 1;
        window->m_settings.m_audiosamplesval = "22kHz";
        window->m_strRecFile = "narration_1.avi";
    }
    void TearDown() override
    {
        window->EndNarration();
        Recording::TearDown();
        fake_audio::Uninstall();
    }
    // Waits (within a bound of real time) until the device has delivered
    // this many bytes of sound.
    void AwaitSound(unsigned bytes)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (window->m_nSoundBytes < bytes && std::chrono::steady_clock::now() < until) {
            lintavo::user::automation::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static fake_audio::Config Device(fake_audio::Caps caps = fake_audio::Caps::Full)
    {
        fake_audio::Config config;
        config.clock = [] { return static_cast<uint64_t>(lintavo::user::ClockNow()); };
        config.caps = caps;
        return config;
    }
};

TEST_F(Narration, DubbingPlaysByTimer2AndInsertingKeepsThePictureStanding)
{
    fake_audio::Install(Device());
    struct Row {
        int mode;
        UINT_PTR timer;
        LONG frameAfter; // after 300 ms from frame 2
    };
    for (const Row& row : { Row { 1, CRavloDlg::kPlaybackTimer, 5 }, Row { 2, 0, 2 } }) {
        SCOPED_TRACE(row.mode);
        window->m_iRecordMode = row.mode;
        window->m_lCurrentFrame = 2;
        ASSERT_EQ(window->StartAudioDubbing(), 1);
        EXPECT_EQ(window->m_bDubbing, 1);
        EXPECT_EQ(window->m_nFrameTimer, row.timer);
        EXPECT_EQ(window->m_nDubStartFrame, 2);
        Advance(100);
        Advance(100);
        Advance(100);
        EXPECT_EQ(window->m_lCurrentFrame, row.frameAfter);
        window->EndNarration();
        EXPECT_EQ(window->m_bDubbing, 0);
        EXPECT_EQ(window->m_pAviFile, nullptr);
    }
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(Narration, AFailingSoundDeviceLeavesNoFileOpen)
{
    fake_audio::Install(Device(fake_audio::Caps::NoDevice));
    window->m_iRecordMode = 1;
    const int descriptors = harness::OpenDescriptors();
    EXPECT_EQ(window->StartAudioDubbing(), 0);
    EXPECT_EQ(harness::OpenDescriptors(), descriptors);
    EXPECT_EQ(window->m_pAviFile, nullptr);
    EXPECT_EQ(window->m_hWaveIn, nullptr);
    EXPECT_EQ(window->m_bDubbing, 0);
    EXPECT_EQ(window->m_nFrameTimer, 0u);
    EXPECT_EQ(window->messages.size(), 1u);
}

TEST_F(Narration, TheStopKeyEndsADubbingAsANewSoundLayerFromItsStartFrame)
{
    fake_audio::Install(Device());
    window->m_iRecordMode = 1;
    window->m_lCurrentFrame = 4;
    ASSERT_EQ(window->StartAudioDubbing(), 1);
    for (int i = 0; i < 5; ++i)
        Advance(100);
    // The device delivers on a thread of its own: half a second of sound
    // (22050 bytes) is awaited, within a bound of real time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (window->m_nSoundBytes < 22050 && std::chrono::steady_clock::now() < until) {
        lintavo::user::automation::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The stop key as it reaches the window.
    window->SendMessage(WM_HOTKEY, CRavloDlg::kStopHotKey, 0);
    EXPECT_EQ(window->m_bDubbing, 0);
    EXPECT_EQ(window->m_nFrameTimer, 0u);
    ASSERT_NE(window->m_pAudioLayers, nullptr);
    const auto& layers = window->m_pAudioLayers->GetLayers();
    ASSERT_EQ(layers.size(), 1u);
    // Frame 4 at 10 fps is 0.4 s: 8820 samples at 22050 Hz.
    EXPECT_EQ(layers[0].lBeginPos, 8820);
    EXPECT_GT(layers[0].pStream->GetLength(), 22050 / 4);
    EXPECT_EQ(window->m_arrRecordedFiles.GetAt(window->m_arrRecordedFiles.GetSize() - 1),
              window->m_strRecFolder + "narration_1.avi");
}

TEST_F(Narration, EachModeEndsInTheProjectAsItsRowSays)
{
    fake_audio::Install(Device());
    struct Row {
        int mode;
        bool inserted; // a still and the shifts
    };
    for (const Row& row : { Row { 1, false }, Row { 2, true } }) {
        SCOPED_TRACE(row.mode);
        if (row.mode == 2) {
            TearDown();
            SetUp();
            fake_audio::Install(Device());
        }
        // The small project: 11 frames, a marker, an overlay and a snapshot
        // after frame 4, a snapshot before it.
        CEditStream* video = window->m_pVideoEditStream;
        ASSERT_EQ(video->GetLength(), 11);
        const LONG cursorBefore = window->m_pCursorEditStream->GetLength();
        video->AddMarker(6, "Later");
        auto* overlay = new CGraphicsOverlay(&GetGlobalPOM());
        ASSERT_TRUE(window->m_pOverlayTrack->AddOverlay(overlay, 6, 2, FALSE));
        window->m_snapshotFrames = { 1, 6 };
        window->m_bProjectSaved = 1;

        window->m_iRecordMode = row.mode;
        window->m_lCurrentFrame = 4;
        window->m_strRecFile.Format("narration_%d.avi", row.mode);
        ASSERT_EQ(window->StartAudioDubbing(), 1);
        for (int i = 0; i < 6; ++i)
            Advance(100);
        AwaitSound(22050);
        window->SendMessage(WM_HOTKEY, CRavloDlg::kStopHotKey, 0);
        ASSERT_EQ(window->m_bDubbing, 0);

        ASSERT_NE(window->m_pAudioLayers, nullptr);
        const auto& layers = window->m_pAudioLayers->GetLayers();
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].lBeginPos, 8820); // frame 4 at 22050 Hz
        const LONG sound = layers[0].pStream->GetLength();
        EXPECT_GE(sound, 22050 / 2);
        const LONG held = video->GetLength() - 11;
        LONG begin = 0, count = 0;
        ASSERT_TRUE(window->m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count));
        if (!row.inserted) {
            EXPECT_EQ(held, 0);
            EXPECT_EQ(video->FindMarker("Later"), 6);
            EXPECT_EQ(begin, 6);
            EXPECT_EQ(window->m_snapshotFrames, (std::set<LONG> { 1, 6 }));
            EXPECT_EQ(window->m_pCursorEditStream->GetLength(), cursorBefore);
        } else {
            // As many frames as the sound lasts at 10 fps, standing on frame 4.
            EXPECT_EQ(held, video->ConvertSampleFrom(layers[0].pStream, sound));
            EXPECT_GE(held, 5);
            EXPECT_EQ(video->GetClipLength(4), held);
            LONG pos = 4 + held - 1;
            ASSERT_NE(video->GetSourceStream(pos), nullptr);
            EXPECT_EQ(pos, 4) << "the last held frame is frame 4";
            EXPECT_EQ(video->GetClipLength(4 + held), 11 - 4);
            EXPECT_EQ(video->FindMarker("Later"), 6 + held);
            EXPECT_EQ(begin, 6 + held);
            EXPECT_EQ(count, 2);
            EXPECT_EQ(window->m_snapshotFrames, (std::set<LONG> { 1, 6 + held }));
            EXPECT_EQ(window->m_pCursorEditStream->GetLength(), cursorBefore + held);
            EXPECT_EQ(window->m_lCurrentFrame, 4 + held);
        }
        EXPECT_EQ(window->m_bProjectSaved, 0);
    }
}

} // namespace
