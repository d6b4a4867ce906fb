// What a recording adds besides its pictures: the cursor records, the sound
// stream, the click callouts, the buffer-usage window, and where the new
// stream lands in a project that has markers and overlays.
#include "RecordingHarness.h"

#include "recorder/model/CursorRecord.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "testing/Bytes.h"

#include <media/fake_audio.h>

namespace {

using harness::Recording;
namespace fake_audio = lintavo::media::fake_audio;

// `present` stays false when the read fails, when the sample holds no bytes and when the parser
// refuses it; `head` has meaning only when `present` is true.
struct RawRecord {
    bool present = false;
    CursorRecordHead head;
};

RawRecord ReadCursorRecord(PAVISTREAM stream, LONG pos)
{
    RawRecord out;
    std::vector<BYTE> buffer(kMaxCursorRecordSize);
    LONG bytes = 0, samples = 0;
    if (AVIStreamRead(stream, pos, 1, buffer.data(), static_cast<LONG>(buffer.size()), &bytes, &samples) != AVIERR_OK
        || bytes == 0)
        return out;
    out.present = ParseCursorRecord(buffer.data(), bytes, out.head);
    return out;
}

TEST_F(Recording, CursorRecordsCarryThePictureExactlyWhenTheCursorChanged)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    // The recorded area starts at (100, 100), and records hold positions relative to it: (120,
    // 130) becomes (20, 30).
    SetCursorPos(120, 130);
    SetCursor(arrow);
    ASSERT_EQ(window->StartRecording(), 1);
    Advance(100); // 0: the first record carries the picture
    Advance(100); // 2: unchanged
    SetCursor(beam);
    Advance(100); // 3: changed
    Advance(100); // 4
    SetCursor(nullptr);
    Advance(100); // 5: no cursor
    SetCursor(arrow);
    ASSERT_TRUE(Stop()); // 6: changed again
    EXPECT_EQ(window->m_nLastFrame, 6);

    harness::FileStream file(RecordingPath(), kCursorStreamType);
    PAVISTREAM stream = file.stream;
    ASSERT_NE(stream, nullptr);
    AVISTREAMINFOA info {};
    AVIStreamInfoA(stream, &info, sizeof info);
    EXPECT_EQ(info.fccHandler, mmioFOURCC('c', 'u', 'r', 's'));
    EXPECT_EQ(info.dwRate, 10u);
    EXPECT_EQ(info.dwScale, 1u);
    struct Row {
        LONG pos;
        bool key;
        SHORT x, y;
    };
    // A record carries the picture when the cursor differs from the one in the record before it,
    // not from any earlier one: the arrow at 6 is sent again although frame 0 had it. With no
    // cursor at 5, the record has no picture and the position (-100, -100).
    const Row rows[] = { { 0, true, 20, 30 },  { 2, false, 20, 30 },     { 3, true, 20, 30 },
                         { 4, false, 20, 30 }, { 5, false, -100, -100 }, { 6, true, 20, 30 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        RawRecord record = ReadCursorRecord(stream, row.pos);
        ASSERT_TRUE(record.present);
        EXPECT_EQ(record.head.blockLengths[0] != 0, row.key);
        EXPECT_EQ(record.head.x, row.x);
        EXPECT_EQ(record.head.y, row.y);
    }
    EXPECT_FALSE(ReadCursorRecord(stream, 1).present) << "no tick was due at 1";

    // The project's cursor track reads a record for every frame.
    ASSERT_NE(window->m_pCursorEditStream, nullptr);
    EXPECT_EQ(window->m_pCursorEditStream->GetLength(), 7);
    // Position 1 is empty in the file, yet the edit stream has to answer there too, as it does for
    // each position from 0 to 6.
    for (LONG pos = 0; pos < 7; ++pos) {
        LONG samples = 0, bytes = 0;
        EXPECT_NE(window->m_pCursorEditStream->Read(pos, 1, &samples, &bytes), nullptr) << pos;
    }
}

TEST_F(Recording, ClicksBecomeCalloutsAtTheirFramesAndPoints)
{
    // Calls: frame 0 nothing; 2 a left press on "Save"; 3 nothing; 4 the
    // second press of a double click (reported with the first press's
    // time); 5 a right press without a title.
    harness::SetClickScript({ { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_PRESS, 1, 5000, 130, 120, "Save" },
                              { CLICKWELL_FAKE_RELEASE, 1, 5010, 130, 120, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_PRESS, 1, 5200, 131, 121, "Save" },
                              { CLICKWELL_FAKE_RELEASE, 1, 5210, 131, 121, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_PRESS, 3, 9000, 150, 140, nullptr },
                              { CLICKWELL_FAKE_RELEASE, 3, 9010, 150, 140, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr } },
                            false);
    window->m_bAddAutoCallouts = 1;
    Record(5);
    ASSERT_NE(window->m_pOverlayTrack, nullptr);
    std::set<IOverlay*> overlays = window->m_pOverlayTrack->GetOverlaySet();
    // Three presses make two callouts: the second press of the double click, 200 ms and one pixel
    // away from the first, adds none.
    ASSERT_EQ(overlays.size(), 2u);
    struct Row {
        LONG frame;
        POINT tip;
        const char* text;
    };
    // Screen points become points in the picture by taking off the area's corner (100, 100): (130,
    // 120) gives (30, 20). The press without a title falls back to "Click here...".
    const Row rows[] = { { 2, { 30, 20 }, "Click 'Save'" }, { 5, { 50, 40 }, "Click here..." } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        IOverlay* callout = nullptr;
        LONG begin = 0, count = 0;
        // The set is ordered by pointer, which says nothing about time, so the callout is looked
        // up by its first frame.
        for (IOverlay* overlay : overlays)
            if (window->m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count) && begin == row.frame)
                callout = overlay;
        ASSERT_NE(callout, nullptr);
        // Asked again because the search goes on after a match and may have overwritten begin and
        // count with another overlay's range.
        ASSERT_TRUE(window->m_pOverlayTrack->GetOverlayFrameRange(callout, &begin, &count));
        EXPECT_EQ(count, 14); // 0.7 of two seconds at 10 fps
        EXPECT_TRUE(callout->HasPointer());
        EXPECT_EQ(callout->GetPointerTipPos().x, row.tip.x);
        EXPECT_EQ(callout->GetPointerTipPos().y, row.tip.y);
        EXPECT_EQ(std::string(callout->GetText()), row.text);
        RECT body = callout->GetRect();
        EXPECT_GE(body.left, 0);
        EXPECT_GE(body.top, 0);
        EXPECT_LE(body.right, 64);
        EXPECT_LE(body.bottom, 48);
    }
}

TEST_F(Recording, TheBufferUsageWindowTakesAFreeCornerOrNone)
{
    window->m_bShowBufferUsage = 1;
    window->m_strStopKey = "ESC";
    ASSERT_EQ(window->StartRecording(), 1);
    ASSERT_NE(window->m_pBufferUsageDlg, nullptr);
    CRect rect;
    window->m_pBufferUsageDlg->GetWindowRect(&rect);
    // The area (100, 100, 64 x 48) is near the top left corner: the top
    // right one is the first that is free... unless the window is small
    // enough to fit the top left.
    EXPECT_TRUE((rect.left == 0 && rect.top == 0) || (rect.right == 1024 && rect.top == 0));
    EXPECT_EQ(lintavo::user::automation::TextOf(::GetDlgItem(window->m_pBufferUsageDlg->GetSafeHwnd(), 1072)),
              "Press ESC to stop recording.");
    ASSERT_TRUE(Stop());
    EXPECT_EQ(window->m_pBufferUsageDlg, nullptr);

    // An area over the whole screen leaves no corner.
    window->m_strRecFile = "rec_2.avi";
    window->m_settings.m_x = 0, window->m_settings.m_y = 0;
    window->m_settings.m_w = 1024, window->m_settings.m_h = 768;
    ASSERT_EQ(window->StartRecording(), 1);
    // No window here does not mean a failed start: StartRecording still answered 1, and the
    // recording runs without the buffer display.
    EXPECT_EQ(window->m_pBufferUsageDlg, nullptr);
    ASSERT_TRUE(Stop());
}

TEST_F(Recording, AnInsertedRecordingMovesLaterMarkersAndOverlaysByItsLength)
{
    Record(9);
    CEditStream* edit = window->m_pVideoEditStream;
    ASSERT_NE(edit, nullptr);
    const LONG first = edit->GetLength();
    ASSERT_EQ(first, 11);
    // The markers, and the overlays below, lie on either side of frame 5, where the second
    // recording goes in, so one of each must stay and the other must move.
    ASSERT_TRUE(edit->AddMarker(2, "early"));
    ASSERT_TRUE(edit->AddMarker(7, "late"));
    auto* early = new CGraphicsOverlay(&GetGlobalPOM());
    auto* late = new CGraphicsOverlay(&GetGlobalPOM());
    ASSERT_TRUE(window->m_pOverlayTrack->AddOverlay(early, 1, 3, FALSE));
    ASSERT_TRUE(window->m_pOverlayTrack->AddOverlay(late, 6, 3, FALSE));

    window->m_strRecFile = "rec_2.avi";
    // Mode 3 inserts the recording at m_nInsertFrame, in front of the picture that was frame 5.
    window->m_iRecordMode = 3;
    window->m_nInsertFrame = 5;
    Record(4);
    // Measured from the track, which grows from 11 to 17 frames. The late marker thus moves from 7
    // to 13, the late overlay from 6 to 12, and the current frame ends at 11, just behind the new
    // clip.
    const LONG added = edit->GetLength() - first;
    EXPECT_EQ(added, 6);
    EXPECT_EQ(edit->FindMarker("early"), 2);
    EXPECT_EQ(edit->FindMarker("late"), 7 + added);
    LONG begin = 0, count = 0;
    ASSERT_TRUE(window->m_pOverlayTrack->GetOverlayFrameRange(early, &begin, &count));
    EXPECT_EQ(begin, 1);
    ASSERT_TRUE(window->m_pOverlayTrack->GetOverlayFrameRange(late, &begin, &count));
    EXPECT_EQ(begin, 6 + added);
    EXPECT_EQ(window->m_lCurrentFrame, 5 + added);
    EXPECT_EQ(window->m_pCursorEditStream->GetLength(), edit->GetLength());
    // The new clip is the second recording, at the insert frame.
    LONG pos = 5;
    // GetSourceStream takes pos by reference and turns the position in the project into one in the
    // clip: 5 goes in, and 0 comes back because the clip starts there.
    IMediaStream* source = edit->GetSourceStream(pos);
    ASSERT_NE(dynamic_cast<CVideoStream*>(source), nullptr);
    EXPECT_EQ(pos, 0);
}

class SoundRecording : public Recording {
protected:
    void SetUp() override
    {
        Recording::SetUp();
        window->m_settings.m_bAudioOn = 1;
        window->m_settings.m_audiochannels = 1;
        window->m_settings.m_audiosamplesval = "22kHz";
    }
    void TearDown() override
    {
        Recording::TearDown();
        fake_audio::Uninstall();
    }
    // Tests install the device themselves, so that they can change this configuration first.
    static fake_audio::Config Device()
    {
        fake_audio::Config config;
        // The card runs on the simulated clock that Advance moves, not on real time. Speed 1.05
        // makes it deliver 5 percent more samples than that clock calls for, so frames timed by
        // the card can be told from frames timed by the clock.
        config.clock = [] { return static_cast<uint64_t>(lintavo::user::ClockNow()); };
        config.speed = 1.05;
        return config;
    }
};

TEST_F(SoundRecording, FramesFollowTheSoundCardAndTheSoundCoversThePictures)
{
    fake_audio::Install(Device());
    ASSERT_EQ(window->StartRecording(), 1);
    for (int t = 100; t < 3000; t += 100)
        Advance(100);
    ASSERT_TRUE(Stop());
    EXPECT_TRUE(window->messages.empty());
    // 3 s of the clock are 3.15 s of the card's samples: 31 frames due at
    // the last tick.
    EXPECT_GE(window->m_nLastFrame, 31);

    harness::FileStream file(RecordingPath(), streamtypeAUDIO);
    PAVISTREAM stream = file.stream;
    ASSERT_NE(stream, nullptr);
    WAVEFORMATEX format {};
    LONG size = sizeof format;
    ASSERT_EQ(AVIStreamReadFormat(stream, 0, &format, &size), AVIERR_OK);
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    const double seconds = AVIStreamLength(stream) / 22050.0;
    // Frames count from 0, so with 31 as the last there are 32 pictures, or 3.2 s; the sound must
    // then last between 3.1 and 3.7 s.
    const double video = (window->m_nLastFrame + 1) / 10.0;
    EXPECT_GE(seconds, video - 0.1);
    EXPECT_LE(seconds, video + 0.5);
    ASSERT_NE(window->m_pAudioLayers, nullptr);
    EXPECT_GT(window->m_pAudioLayers->GetLength(), 0);
}

TEST_F(SoundRecording, At44kHzFramesStillComeAfterNinetySevenSeconds)
{
    // samples x 1000 passes 32 bits after 97 s at 44.1 kHz; at 1 fps each
    // tick is one second.
    fake_audio::Install(Device());
    window->m_settings.m_audiosamplesval = "44kHz";
    window->m_settings.m_iFpsIndex = 0;
    ASSERT_EQ(window->StartRecording(), 1);
    // 2^32 / (44100 x 1000) is about 97.4 s of sound. With the card 5 percent ahead, the 100 ticks
    // reach 105 s and so go past that point.
    for (int t = 0; t < 100; ++t)
        Advance(1000);
    // 100 s of the clock are 105 s of the card's samples.
    EXPECT_EQ(window->m_nLastFrame, 105);
    ASSERT_TRUE(Stop());
    std::vector<LONG> indices = harness::SampleIndices(RecordingPath());
    ASSERT_FALSE(indices.empty());
    EXPECT_GE(indices.back(), 105);
}

TEST_F(SoundRecording, ACardThatStopsDeliveringEndsTheFinishWithinTheBound)
{
    fake_audio::Config config = Device();
    config.stopAfterBytes = 22050 * 2 / 2; // half a second
    fake_audio::Install(config);
    ASSERT_EQ(window->StartRecording(), 1);
    for (int t = 100; t < 2000; t += 100)
        Advance(100);
    // Real time is measured here, not the simulated clock: a finish that waits for sound the card
    // no longer delivers would hold up the test in real time.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SoundRecording, AFailingPositionQueryEndsTheRecordingWithItsMessage)
{
    fake_audio::Config config = Device();
    config.positionFails = true;
    fake_audio::Install(config);
    ASSERT_EQ(window->StartRecording(), 1);
    Advance(100);
    // Starting succeeds, and the failure shows only once the clock moves on. The recording then
    // ends by itself, so the test waits for the finish and does not call Stop.
    ASSERT_TRUE(WaitForFinish());
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].caption, "Internal error");
    EXPECT_EQ(window->messages[0].text,
              "The sound card or sound card driver does not support waveInGetPosition() call.\nAudio cannot be "
              "recorded.");
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->m_nFrameTimer, 0u);
    EXPECT_EQ(harness::SampleIndices(RecordingPath()), std::vector<LONG> { 0 });
}

TEST_F(SoundRecording, InsertedSoundGoesIntoTheFirstLayerAndMovesTheLaterLayers)
{
    fake_audio::Install(Device());
    Record(9);
    ASSERT_NE(window->m_pAudioLayers, nullptr);
    ASSERT_EQ(window->m_pAudioLayers->GetLayers().size(), 1u);
    IMediaStream* first = window->m_pAudioLayers->GetLayers().front().pStream;
    // Taken before the second recording, because the insertion lengthens this same layer.
    const LONG firstSound = first->GetLength();
    EXPECT_GT(firstSound, 0);
    // A narration layer after the insert point and one before it.
    auto narration = [] {
        auto* clip = new CAudioStream(&GetGlobalPOM());
        EXPECT_TRUE(clip->Open("rec_1.avi", 0, 1000, FALSE));
        auto* layer = new CEditStream(&GetGlobalPOM());
        EXPECT_TRUE(layer->Append(clip));
        return layer;
    };
    CEditStream* late = narration();
    CEditStream* early = narration();
    // Frame 8 at 10 fps is 0.8 s, about 17640 samples at 22050 a second. That lies behind the
    // insert point at frame 5, about sample 11025; the early layer at sample 10 lies before it.
    const LONG lateAt = first->ConvertSampleFrom(window->m_pVideoEditStream, 8);
    ASSERT_TRUE(window->m_pAudioLayers->AddLayer(late, lateAt, -1));
    ASSERT_TRUE(window->m_pAudioLayers->AddLayer(early, 10, -1));

    window->m_strRecFile = "rec_2.avi";
    window->m_iRecordMode = 3;
    window->m_nInsertFrame = 5;
    Record(4);
    const auto& layers = window->m_pAudioLayers->GetLayers();
    ASSERT_EQ(layers.size(), 3u);
    // Layers keep the order in which they were added: [0] is the recording, [1] the late
    // narration, [2] the early one. The new sound makes layer 0 longer instead of adding a fourth
    // layer, and the late one moves by the same number of samples.
    const LONG inserted = layers[0].pStream->GetLength() - firstSound;
    EXPECT_GT(inserted, 0);
    EXPECT_EQ(layers[1].lBeginPos, lateAt + inserted);
    EXPECT_EQ(layers[2].lBeginPos, 10);
    EXPECT_EQ(window->m_lCurrentFrame, 5 + window->m_pVideoEditStream->GetLength() - 11);
}

// A window whose recordings carry no cursor track, for readers that do not
// know one.
class NoCursorDlg : public harness::TestRavloDlg {
public:
    // Answers 1 without creating a stream, so the recording goes on with pictures and sound alone.
    int CreateCursorStream() override { return 1; }
};

class NoCursorRecording : public SoundRecording {
protected:
    void SetUp() override
    {
        SoundRecording::SetUp();
        // UseWindow puts a different window in place, so the sound settings that
        // SoundRecording::SetUp made on the earlier one have to be given again. Here they are
        // stereo at 44 kHz instead of mono at 22 kHz.
        UseWindow<NoCursorDlg>();
        CSettingsDialog& s = window->m_settings;
        s.m_bAudioOn = 1, s.m_audiochannels = 2, s.m_audiosamplesval = "44kHz";
    }
};

TEST_F(NoCursorRecording, AnOutsideReaderListsTheVideoAndTheSound)
{
    fake_audio::Install(Device());
    Record(10);
    int status = -1;
    // The entries are printed stream by stream in file order, so the text positions compared at
    // the end show which stream comes first in the file.
    const std::string out = testkit::RunAndCapture(
        { "/usr/bin/ffprobe", "-v", "error", "-show_entries",
          "stream=codec_type,codec_tag_string,codec_name,r_frame_rate,sample_rate,channels,bits_per_sample", "-of",
          "default=noprint_wrappers=1", RecordingPath() },
        status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("codec_type=video"), std::string::npos) << out;
    EXPECT_NE(out.find("codec_tag_string=qvlt"), std::string::npos) << out;
    EXPECT_NE(out.find("r_frame_rate=10/1"), std::string::npos) << out;
    EXPECT_NE(out.find("codec_name=pcm_s16le"), std::string::npos) << out;
    EXPECT_NE(out.find("sample_rate=44100"), std::string::npos) << out;
    EXPECT_NE(out.find("channels=2"), std::string::npos) << out;
    // Video first, then the sound.
    EXPECT_LT(out.find("codec_type=video"), out.find("codec_type=audio")) << out;
}

} // namespace
