/*
 * Checks the video clip overlay on small recordings that each test writes to a temporary folder
 * and loads through LoadClip. The recordings carry known colours and sound values, so a drawn
 * pixel tells which clip frame was shown and a sample tells which frame's sound was returned. Clip
 * writes the recordings, while Target and ShownFrame draw one offset and read the frame number
 * back. On these rest the tests of trimming, sync offset, shortening, cloning and storing. The
 * last test needs no recording and walks the edges of the exported Flash shape instead.
 */
#include "recorder/overlays/VideoClipOverlay.h"

#include "recorder/model/AudioStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/swf/FlashShapes.h"
#include "testing/RecordingFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testkit::RecordingPlan;

// A test declares its Clip before its overlays, so overlays on the stack are destroyed while the
// manager and the folder still exist. Within it, pom follows factory because it takes the
// factory's address.
struct Clip {
    ScratchFolder folder;
    CFactory factory;
    CPOM pom { &factory };
    // Returns the full path for LoadClip. Writing a name again reuses the same path, so an overlay
    // on the earlier recording should be gone by then.
    std::string Write(const char* name, LONG frames, DWORD fps, LONG soundSamples, bool sound = true)
    {
        RecordingPlan plan;
        plan.frames = frames;
        plan.fps = fps;
        plan.soundSamples = soundSamples;
        plan.sound = sound;
        plan.cursor = false;
        std::string path = folder.path() + "/" + name;
        testkit::WriteRecording(path, plan);
        return path;
    }
};

// A 32 x 16 target, as large as the clips' frames.
struct Target {
    // The order of the members matters: old is set by selecting bitmap into dc, so both must be
    // initialised before it.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(32, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CDC cdc;
    Target() { cdc.Attach(dc); }
    ~Target()
    {
        // Detaching first keeps the CDC destructor from deleting a device context that is deleted
        // by hand below. The old bitmap then goes back in, so that the new one can be deleted.
        cdc.Detach();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The clip frame the overlay shows at offset o, found by its colour.
LONG ShownFrame(CVideoClipOverlay& overlay, LONG offset)
{
    // Gives -1 when the overlay does not draw and -2 when the colour belongs to no frame. The
    // overlay has to cover pixel 5, 5 and be opaque there, without text, or the colour is not the
    // clip's.
    Target target;
    if (!overlay.Draw(&target.cdc, 255, offset))
        return -1;
    const COLORREF c = GetPixel(target.dc, 5, 5);
    // Blue carries the frame number, so one byte limits this to frames 0 to 255; green and red
    // confirm it.
    const LONG frame = GetBValue(c);
    return GetGValue(c) == testkit::FrameGreen(frame) && GetRValue(c) == testkit::FrameRed(frame) ? frame : -2;
}

TEST(VideoClipOverlay, PictureAndSoundAreCutToTheShorter)
{
    Clip clip;
    // At 10 frames a second, 20 frames last 2 seconds, so 3 seconds of sound are cut to 44100
    // samples. In the second case 1 second of sound cuts 30 frames to 10. Without sound the
    // picture keeps its full length.
    struct Case {
        const char* what;
        LONG frames, soundSamples; // at 10 frames and 22050 samples a second
        bool sound;
        LONG videoLength, audioLength;
    } cases[] = {
        { "sound longer than the picture", 20, 22050 * 3, true, 20, 22050 * 2 },
        { "sound shorter than the picture", 30, 22050, true, 10, 22050 },
        { "no sound", 30, 0, false, 30, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the last overlay is gone before cut.avi is written again.
        CVideoClipOverlay overlay(&clip.pom);
        ASSERT_TRUE(
            overlay.LoadClip(clip.Write("cut.avi", c.frames, 10, c.soundSamples, c.sound).c_str(), -1, -1, FALSE));
        EXPECT_EQ(overlay.GetVideoStream()->GetLength(), c.videoLength);
        EXPECT_EQ(overlay.GetVideoFrameCount(), c.videoLength);
        EXPECT_EQ(overlay.HasAudioStream(), c.sound);
        if (c.sound) {
            EXPECT_EQ(overlay.GetAudioStream()->GetLength(), c.audioLength);
        }
        const RECT frame { 0, 0, 32, 16 }, rect = overlay.GetImageRect();
        EXPECT_TRUE(EqualRect(&rect, &frame));
    }
    // A failed load has to leave the overlay without a video stream.
    CVideoClipOverlay missing(&clip.pom);
    EXPECT_FALSE(missing.LoadClip((clip.folder.path() + "/none.avi").c_str(), -1, -1, FALSE));
    EXPECT_EQ(missing.GetVideoStream(), nullptr);
}

TEST(VideoClipOverlay, FramesFollowTheSpanWithSyncOffsetAndHeldLastFrame)
{
    Clip clip;
    CVideoClipOverlay withSound(&clip.pom), silent(&clip.pom);
    ASSERT_TRUE(withSound.LoadClip(clip.Write("sound.avi", 20, 10, 22050 * 2).c_str(), -1, -1, FALSE));
    ASSERT_TRUE(silent.LoadClip(clip.Write("silent.avi", 20, 10, 0, false).c_str(), -1, -1, FALSE));
    for (CVideoClipOverlay* o : { &withSound, &silent }) {
        o->SetSize(32, 16);
        // Set on both overlays, though the cases expect it to count only for the one with sound.
        o->SetAVSyncOffsetFrames(-5);
    }
    // With sound, the frame is the offset minus 5, held between 0 and 19: offset 5 shows frame 0,
    // 8 shows 3, 24 shows 19 and 40 still 19. The silent clip shows frame 3 at offset 3 and holds
    // 19 from there on.
    struct Case {
        CVideoClipOverlay& overlay;
        LONG offset, frame;
    } cases[] = {
        { withSound, 0, 0 },   { withSound, 5, 0 }, { withSound, 8, 3 }, { withSound, 24, 19 },
        { withSound, 40, 19 }, { silent, 3, 3 },    { silent, 19, 19 },  { silent, 29, 19 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownFrame(c.overlay, c.offset), c.frame)
            << "offset " << c.offset << (&c.overlay == &silent ? " silent" : "");
}

TEST(VideoClipOverlay, FrameSoundIsTheCallersOwnCopy)
{
    Clip clip;
    CVideoClipOverlay overlay(&clip.pom);
    ASSERT_TRUE(overlay.LoadClip(clip.Write("sound.avi", 20, 10, 22050 * 2).c_str(), -1, -1, FALSE));
    LONG bytes = 0, samples = 0;
    // One frame at 10 frames a second covers 22050 / 10 = 2205 samples of four bytes, two channels
    // of 16 bits, which makes 8820 bytes.
    BYTE* first = overlay.GetFrameAudio(3, &bytes, &samples);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(samples, 2205);
    ASSERT_EQ(bytes, 2205 * 4);
    LONG otherBytes = 0;
    // Fetched before the first block is read: if both calls shared one buffer, the first block
    // would now hold the sound of frame 4. The sample count may be left out with a null pointer.
    BYTE* second = overlay.GetFrameAudio(4, &otherBytes, nullptr);
    ASSERT_NE(second, nullptr);
    short sample[2];
    std::memcpy(sample, first, sizeof sample); // still the sound of frame 3
    // The sound of frame 3 starts at sample 3 * 2205 = 6615.
    EXPECT_EQ(sample[0], testkit::SoundValue(3 * 2205, 0));
    EXPECT_EQ(sample[1], testkit::SoundValue(3 * 2205, 1));
    // The caller owns each block and frees it with delete[].
    delete[] first;
    delete[] second;

    CVideoClipOverlay silent(&clip.pom);
    ASSERT_TRUE(silent.LoadClip(clip.Write("silent.avi", 20, 10, 0, false).c_str(), -1, -1, FALSE));
    // Starting from 7 shows that the call itself sets both counts to 0 when it returns null.
    bytes = samples = 7;
    EXPECT_EQ(silent.GetFrameAudio(3, &bytes, &samples), nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(samples, 0);
}

TEST(VideoClipOverlay, ShorterFrameCountKeepsPlaceAndText)
{
    Clip clip;
    CVideoClipOverlay overlay(&clip.pom);
    ASSERT_TRUE(overlay.LoadClip(clip.Write("long.avi", 100, 10, 22050 * 10).c_str(), -1, -1, FALSE));
    overlay.SetPosition(0, 0);
    overlay.SetSize(32, 16);
    overlay.SetFont("DejaVu Sans", 9);
    overlay.SetFontColor(RGB(1, 2, 3));
    overlay.SetText("cam");
    overlay.SetTransparencyPercent(30);
    // Cuts the sound along with the picture: 50 frames at 10 a second are 5 seconds, or 110250
    // samples.
    overlay.SetVideoFrameCount(50);
    EXPECT_EQ(overlay.GetVideoFrameCount(), 50);
    EXPECT_EQ(overlay.GetVideoStream()->GetEnd(), 50);
    EXPECT_EQ(overlay.GetAudioStream()->GetLength(), 22050 * 5);
    const RECT place { 0, 0, 32, 16 }, rect = overlay.GetRect();
    EXPECT_TRUE(EqualRect(&rect, &place));
    EXPECT_EQ(overlay.GetFontName(), "DejaVu Sans");
    EXPECT_EQ(overlay.GetFontSize(), 9);
    EXPECT_EQ(overlay.GetFontColor(), RGB(1, 2, 3));
    EXPECT_EQ(overlay.GetText(), "cam");
    EXPECT_EQ(overlay.GetTransparencyPercent(), 30);
    // Transparency and text would change the pixel that ShownFrame reads, so both are cleared
    // first.
    overlay.SetTransparencyPercent(0);
    overlay.SetText("");
    // Offset 70 lies past the shortened clip, so its new last frame, 49, is held.
    EXPECT_EQ(ShownFrame(overlay, 70), 49);
}

TEST(VideoClipOverlay, CloneKeepsTheSharedStreamsAliveAfterTheSource)
{
    Clip clip;
    auto* source = new CVideoClipOverlay(&clip.pom);
    source->AddRef();
    ASSERT_TRUE(source->LoadClip(clip.Write("shared.avi", 20, 10, 22050 * 2).c_str(), -1, -1, FALSE));
    source->SetSize(32, 16);
    // A plain pointer without a reference of its own, so the counts below are those of the
    // overlays alone.
    CVideoStream* video = source->GetVideoStream();
    auto* clone = dynamic_cast<CVideoClipOverlay*>(source->Clone());
    ASSERT_NE(clone, nullptr);
    clone->AddRef();
    EXPECT_EQ(clone->GetVideoStream(), video);
    EXPECT_EQ(clone->GetAudioStream(), source->GetAudioStream());
    // One reference for each overlay: the clone shares the stream instead of copying it.
    EXPECT_EQ(video->GetRefCount(), 2);
    source->Release();
    EXPECT_EQ(video->GetRefCount(), 1);
    // The source has been released, so picture and sound now depend on the clone's references
    // alone.
    EXPECT_EQ(ShownFrame(*clone, 7), 7);
    LONG bytes = 0;
    delete[] clone->GetFrameAudio(7, &bytes, nullptr);
    EXPECT_GT(bytes, 0);
    clone->Release();
}

TEST(VideoClipOverlay, StoredWithItsStreamsAndLoadedBack)
{
    testkit::ProjectFolder folder;
    RecordingPlan plan;
    plan.frames = 20;
    plan.fps = 10;
    plan.cursor = false;
    testkit::WriteRecording(folder.path() + "/clip.avi", plan);
    std::vector<BYTE> bytes;
    // Only the saved bytes and the id leave the block below; the first project and its overlay are
    // gone before loading starts.
    GUID id {};
    {
        testkit::Project project;
        project.factory.RegisterType<CVideoClipOverlay>("");
        CVideoClipOverlay overlay(&project.pom);
        ASSERT_TRUE(overlay.LoadClip("clip.avi", -1, -1, FALSE)); // beside the project
        overlay.SetPosition(3, 4);
        overlay.SetSize(32, 16);
        overlay.SetAVSyncOffsetFrames(-2);
        overlay.SetText("me");
        id = overlay.GetObjectId();
        bytes = testkit::SaveObjects(project.pom, { &overlay });
    }
    testkit::Project project;
    // The new project has its own factory, which must know the class before the stored object can
    // be created again.
    project.factory.RegisterType<CVideoClipOverlay>("");
    ASSERT_TRUE(testkit::LoadObjects(project.pom, bytes));
    auto* loaded = testkit::Loaded<CVideoClipOverlay>(project.pom, id);
    ASSERT_NE(loaded, nullptr);
    loaded->AddRef(); // as the track holds it
    EXPECT_EQ(loaded->GetAVSyncOffsetFrames(), -2);
    EXPECT_EQ(loaded->GetText(), "me");
    EXPECT_EQ(loaded->GetVideoFrameCount(), 20);
    ASSERT_NE(loaded->GetVideoStream(), nullptr);
    EXPECT_TRUE(loaded->HasAudioStream());
    // Position 3, 4 and the text were stored too; they are reset so that the pixel read is the
    // plain clip.
    loaded->SetPosition(0, 0);
    loaded->SetText("");
    // The stored sync offset of -2 still applies: offset 6 shows frame 4.
    EXPECT_EQ(ShownFrame(*loaded, 6), 4);
    loaded->Release();

    // Without its video stream a stored clip does not load.
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    CVideoClipOverlay empty(&project.pom);
    // Saving without a stream succeeds; the refusal comes on loading.
    ASSERT_TRUE(empty.Save(&storage, true));
    CVideoClipOverlay other(&project.pom);
    EXPECT_FALSE(other.Load(&storage));
}

TEST(VideoClipOverlay, FlashMaskBandsKeepEveryEdgeWithinSixteenBits)
{
    CVideoClipOverlay overlay;
    overlay.SetSize(320, 240);
    std::ostringstream out;
    ASSERT_GE(overlay.WriteFlashShape(out, 1.5, 1.0, 0), 0);
    std::istringstream in(out.str());
    FlashTagHeader header;
    std::string body;
    ASSERT_TRUE(ReadTag(in, header, body));
    // Tag code 32 is DefineShape3 in the SWF format.
    ASSERT_EQ(header.GetTagCode(), 32);
    FlashTagDefineShape3 shape;
    ASSERT_TRUE(ReadTagBody(shape, header, body));
    const FlashShapeWithStyle& s = shape.GetShape();
    int bands = 0;
    // x and y follow the pen by adding up the edges; startX and startY keep the point where the
    // current band began.
    int64_t x = 0, y = 0, startX = 0, startY = 0;
    for (size_t i = 0; i < s.GetRecordCount(); ++i) {
        if (s.GetKind(i) == FlashShape::Change) {
            // At the first Change record all four values are 0, so the check passes before any
            // band has been drawn.
            EXPECT_EQ(x, startX);
            EXPECT_EQ(y, startY); // the previous band closed
            ++bands;
            startX = x = s.GetChange(i).GetMoveX();
            startY = y = s.GetChange(i).GetMoveY();
        } else if (s.GetKind(i) == FlashShape::Straight) {
            const auto& edge = s.GetStraight(i);
            // Each edge has to fit a signed 16-bit value.
            EXPECT_LE(std::abs(edge.GetDX()), 32767);
            EXPECT_LE(std::abs(edge.GetDY()), 32767);
            x += edge.GetDX(), y += edge.GetDY();
        }
    }
    EXPECT_EQ(bands, 4);
    // No Change record follows the last band, so its closing is checked here.
    EXPECT_EQ(x, startX);
    EXPECT_EQ(y, startY);
}

} // namespace
