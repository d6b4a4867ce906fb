// A load that fails leaves the object as it was: for each overlay kind and
// the track, stores damaged at several points (a missing key early, in the
// middle and last; a value that the checks refuse; a reference read after
// the interface's keys) make Load fail, and the object's saved form is the
// same before and after.
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/overlays/tests/DamagedStore.h"
#include "recorder/overlays/tests/TestOverlay.h"

#include "testing/RecordingFixture.h"

#include <gdi/imagefile.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using damage::Hidden;
using damage::Number;
using damage::Text;

// The folder belongs to the calling test and has to outlive every load of the returned path.
std::string Png(const ScratchFolder& folder, const char* name, int width, int height, uint32_t argb)
{
    gdi::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height, argb);
    const std::string path = folder.path() + "/" + name;
    EXPECT_TRUE(gdi::WritePngFile(path.c_str(), image));
    return path;
}

TEST(FailedLoad, ImageOverlayStaysAsItWas)
{
    ScratchFolder folder("failed-load-image");
    CFactory factory;
    CPOM pom(&factory);
    // Target and source differ in picture, place and text, so a load that took over only some of
    // the values before it failed would show in the saved form.
    CBitmapOverlay target(&pom);
    ASSERT_TRUE(target.LoadImage(Png(folder, "target.png", 40, 30, 0xFF204060).c_str()));
    target.SetPosition(5, 6);
    target.SetSize(40, 30);
    target.SetTransparencyPercent(20);
    target.SetText("before");
    // Only the target has an action, so a load that replaced the list too early would lose it.
    target.GetOnClickActions().push_back(new CActionPlay(&pom));

    CBitmapOverlay source(&pom);
    ASSERT_TRUE(source.LoadImage(Png(folder, "source.png", 20, 10, 0xFF00FF00).c_str()));
    source.SetPosition(50, 60);
    source.SetSize(20, 10);
    source.SetFadeInOut(TRUE);
    source.SetText("after");
    CBinStorageManager manager(&pom);
    CStorage* stored = manager.CreateStorage(&source);
    ASSERT_TRUE(source.Save(stored, true));
    const std::string garbage = folder.path() + "/garbage.png";
    // The file exists, so this row fails in decoding and not in the search for a missing file. The
    // stream is a temporary and is closed at the end of the statement, before any load reads the
    // file.
    std::ofstream(garbage) << "not a picture";

    // The row with the moved picture makes Load ask for a replacement. No is what makes it fail,
    // and the responder keeps a real box from stopping the run.
    ScopedMessageBoxResponder decline([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
    // The rows run in the order in which the keys are read, so each failure comes after more
    // values have been taken in. The right edge is refused because 2147483647 + 20, the stored
    // width, does not fit in 32 bits.
    damage::ExpectFailedLoadsLeaveTarget(
        target, *stored,
        {
            { "no image file, the first key", { Hidden("m_imageFile") } },
            { "image moved, replacement declined", { Text("m_imageFile", folder.path() + "/moved.png") } },
            { "image that does not decode", { Text("m_imageFile", garbage) } },
            { "no picture rectangle", { Hidden("m_imageRect") } },
            { "no height", { Hidden("m_iHeight") } },
            { "right edge past 32 bits", { Number("m_iXpos", INT32_MAX) } },
            { "no transparency", { Hidden("m_lTransparencyPercent") } },
            { "no text, the last key", { Hidden("m_textString") } },
        });
    // The helper ends with a load of the undamaged store, so the target now has to hold the
    // source's values.
    EXPECT_EQ(target.GetText(), "after");
    EXPECT_TRUE(target.HasRasterPicture());
}

TEST(FailedLoad, VideoClipOverlayStaysAsItWas)
{
    testkit::ProjectFolder folder;
    testkit::RecordingPlan plan;
    plan.frames = 12;
    plan.fps = 10;
    plan.cursor = false;
    testkit::WriteRecording(folder.path() + "/target.avi", plan);
    // The plan is reused and only the length changes, so the clips differ in their frame count, 12
    // against 6.
    plan.frames = 6;
    testkit::WriteRecording(folder.path() + "/source.avi", plan);
    testkit::Project project;
    project.factory.RegisterType<CVideoClipOverlay>("");
    CVideoClipOverlay target(&project.pom);
    ASSERT_TRUE(target.LoadClip("target.avi", -1, -1, FALSE));
    target.SetPosition(1, 2);
    target.SetSize(32, 16);
    target.SetText("before");
    target.GetOnShowActions().push_back(new CActionPause(&project.pom));

    CVideoClipOverlay source(&project.pom);
    ASSERT_TRUE(source.LoadClip("source.avi", -1, -1, FALSE));
    source.SetPosition(3, 4);
    source.SetSize(16, 8);
    // Differs from the target, where no offset is set, so the check for 2 at the end shows that
    // the value came from the store.
    source.SetAVSyncOffsetFrames(2);
    CBinStorageManager manager(&project.pom);
    CStorage* stored = manager.CreateStorage(&source);
    ASSERT_TRUE(source.Save(stored, true));

    // The bottom edge is refused because 2147483647 + 8, the stored height, is past 32 bits. The
    // last row fails on a reference after the plain values have been read, the point where a load
    // that wrote straight into the target would have changed the most.
    damage::ExpectFailedLoadsLeaveTarget(
        target, *stored,
        {
            { "no forced rate, the first key", { Hidden("m_lForcedVideoSamplesPerSecond") } },
            { "no source rectangle", { Hidden("m_imageRect") } },
            { "bottom edge past 32 bits", { Number("m_iYpos", INT32_MAX) } },
            { "no frame count", { Hidden("m_lVideoFrameCount") } },
            { "no gray-out switch", { Hidden("m_bGrayOutBackground") } },
            { "no text", { Hidden("m_textString") } },
            { "no video stream, read after the interface's keys", { Hidden("m_pVideoStream") } },
        });
    // Both overlays use the same object manager, and the loaded reference has to lead to the very
    // stream that the source holds.
    EXPECT_EQ(target.GetVideoStream(), source.GetVideoStream());
    EXPECT_EQ(target.GetAVSyncOffsetFrames(), 2);
}

TEST(FailedLoad, CalloutStaysAsItWas)
{
    CFactory factory;
    CPOM pom(&factory);
    CGraphicsOverlay target(&pom);
    target.SetGraphicStyle(GraphicStyleOval);
    // The style's defaults go in first, so that they cannot replace the values set below.
    target.ApplyStyleDefaults(TRUE);
    target.SetPosition(10, 10);
    target.SetSize(120, 50);
    target.SetPointerTipPos({ 200, 150 });
    target.SetTransparencyPercent(30);
    target.SetText("before");
    target.GetOnClickActions().push_back(new CActionPlay(&pom));

    CGraphicsOverlay source(&pom);
    source.SetGraphicStyle(GraphicStyleGrowingArrow);
    source.ApplyStyleDefaults(FALSE);
    source.SetPosition(40, 20);
    source.SetOrientation(3);
    source.SetAnimationFrameCount(12);
    source.SetText("after");
    CBinStorageManager manager(&pom);
    CStorage* stored = manager.CreateStorage(&source);
    ASSERT_TRUE(source.Save(stored, true));

    // The first four rows hide a key at the start, in the middle and at the end. The last three
    // leave all keys present but give a number that the checks refuse.
    damage::ExpectFailedLoadsLeaveTarget(target, *stored,
                                         {
                                             { "no anchor, the first key", { Hidden("m_iXpos") } },
                                             { "no font name", { Hidden("m_fontName") } },
                                             { "no style", { Hidden("m_graphicStyle") } },
                                             { "no orientation, the last key", { Hidden("m_orientation") } },
                                             { "negative width", { Number("m_iWidth", -1) } },
                                             { "pen too wide", { Number("m_lOutlinePenWidth", 5000) } },
                                             { "font too large", { Number("m_iFontSize", 20000) } },
                                         });
    EXPECT_EQ(target.GetText(), "after");
    // The orientation is the last key, so 3 here shows that the good load ran to its end.
    EXPECT_EQ(target.GetOrientation(), 3);
}

TEST(FailedLoad, TrackStaysAsItWas)
{
    CFactory factory;
    factory.RegisterType<CTestOverlay>("");
    CPOM pom(&factory);
    auto* target = new COverlayStream(&pom);
    // Tracks are counted by reference: the test takes one on each and gives it back at the end,
    // instead of deleting them.
    target->AddRef();
    target->SetFadeInOutFrameCount(12);
    ASSERT_TRUE(target->AddOverlay(new CTestOverlay(&pom), 0, 10, FALSE));
    ASSERT_TRUE(target->AddOverlay(new CTestOverlay(&pom), 5, -1, FALSE));

    auto* source = new COverlayStream(&pom);
    source->AddRef();
    source->SetFadeInOutFrameCount(3);
    // Ten frames from frame 20 make two entries in the map: 20 lists the overlay, and 30, with an
    // empty list, ends it.
    ASSERT_TRUE(source->AddOverlay(new CTestOverlay(&pom), 20, 10, FALSE)); // 20: [c], 30: []
    CBinStorageManager manager(&pom);
    CStorage* stored = manager.CreateStorage(source);
    ASSERT_TRUE(source->Save(stored, true));

    // Entries are numbered from 0, so the key ending in _1 is frame 30, and setting it to 20
    // repeats the first entry. The list length is keyed by the frame itself, hence _20. These rows
    // hide no key; each gives a number that must be refused.
    damage::ExpectFailedLoadsLeaveTarget(
        *target, *stored,
        {
            { "negative fade length", { Number("m_lOverlayFadeInOutFrameCount", -5) } },
            { "negative overlay count", { Number("iOverlayObjectCount", -1) } },
            { "negative entry count", { Number("iFrame2OverlayMapSize", -1) } },
            { "negative frame", { Number("iFrame2OverlayFrameNumber_1", -30) } },
            { "one frame listed twice", { Number("iFrame2OverlayFrameNumber_1", 20) } },
            { "negative list length", { Number("iOverlayCountInFrame_20", -1) } },
        });
    EXPECT_EQ(target->GetFadeInOutFrameCount(), 3);
    ASSERT_NE(target->GetOverlaysAtFrame(20), nullptr);
    // Compares the lists themselves, so the loaded track must show the same overlays at frame 20
    // as the source does.
    EXPECT_EQ(*target->GetOverlaysAtFrame(20), *source->GetOverlaysAtFrame(20));
    target->Release();
    source->Release();
}

} // namespace
