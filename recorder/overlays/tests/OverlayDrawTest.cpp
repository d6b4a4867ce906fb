// Drawing a frame's overlays: the composited pixels of a gray-out and a
// fading overlay, edit mode, the video-clip pass and a failing overlay.
#include "recorder/overlays/tests/TestOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 40 x 40 32-bit picture filled with grey 200, drawn through a CDC.
struct Picture {
    Picture()
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 40;
        // Negative for a top-down bitmap.
        info.bmiHeader.biHeight = -40;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HDC hdc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(hdc, bitmap);
        dc.Attach(hdc);
        dc.FillSolidRect(0, 0, 40, 40, RGB(200, 200, 200));
    }
    ~Picture()
    {
        SelectObject(dc.m_hDC, old);
        // Detach takes the handle away from the CDC, so that its destructor does not delete it a
        // second time. The bitmap is deselected first and deleted last.
        DeleteDC(dc.Detach());
        DeleteObject(bitmap);
    }
    int Red(int x, int y) const { return GetRValue(dc.GetPixel(x, y)); }
    CDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

struct Scene {
    Scene()
    {
        // The overlays are members and not heap objects, so each holds a reference of its own;
        // releases by the track must not bring the count to zero.
        grayOut.AddRef(), fading.AddRef();
        grayOut.SetGrayOutBackground(TRUE);
        grayOut.SetPosition(0, 0), grayOut.SetSize(5, 5);
        fading.SetFadeInOut(TRUE);
        fading.SetPosition(20, 20), fading.SetSize(10, 10);
        track.AddOverlay(&grayOut, 0, 100, FALSE);
        track.AddOverlay(&fading, 0, 100, FALSE);
    }
    ~Scene() { track.Clear(); }
    CTestOverlay grayOut, fading;
    COverlayStream track;
};

TEST(OverlayDrawing, GrayOutAndFadeCompositeByTheirFormulas)
{
    // The gray-out keeps 185/255 of the background: 200 becomes about 145.
    const double darkened = 200.0 * 185.0 / 255.0;
    struct {
        LONG frame;
        int alpha;
    } rows[] = { { 0, 0 }, { 15, 127 }, { 30, 255 }, { 71, 246 }, { 99, 8 } };
    // The fade takes 30 frames at either end of the 100. Frame 15 gives 255 * 15 / 30 = 127; frame
    // 71 has 29 frames left and gives 246; frame 99 has one left and gives 8. A new scene per row
    // keeps the draw records to one entry.
    for (auto& row : rows) {
        SCOPED_TRACE(row.frame);
        Scene scene;
        Picture picture;
        ASSERT_TRUE(scene.track.DrawFrameOverlays(&picture.dc, row.frame, FALSE, FALSE, FALSE));
        EXPECT_NEAR(picture.Red(10, 10), darkened, 1.0);
        // The gray-out overlay's own body is drawn at full white over the darkened background.
        EXPECT_EQ(picture.Red(2, 2), 255);
        EXPECT_NEAR(picture.Red(25, 25), darkened + (255.0 - darkened) * row.alpha / 255.0, 1.0);
        ASSERT_EQ(scene.fading.draws.size(), 1u);
        EXPECT_EQ(scene.fading.draws[0].alpha, row.alpha);
        EXPECT_EQ(scene.fading.draws[0].offset, row.frame);
    }
}

TEST(OverlayDrawing, NoGrayOutLeavesTheBackground)
{
    Scene scene;
    Picture picture;
    ASSERT_TRUE(scene.track.DrawFrameOverlays(&picture.dc, 50, FALSE, TRUE, FALSE));
    EXPECT_EQ(picture.Red(10, 10), 200);
    EXPECT_EQ(picture.Red(25, 25), 255);
    Picture empty;
    // The overlays cover frames 0 to 99. At frame 100 there is nothing to draw, which counts as
    // success.
    EXPECT_TRUE(scene.track.DrawFrameOverlays(&empty.dc, 100, FALSE, FALSE, FALSE));
    EXPECT_EQ(empty.Red(10, 10), 200);
}

TEST(OverlayDrawing, EditModeShowsFadesAndFinalSteps)
{
    Scene scene;
    CTestOverlay callout;
    callout.AddRef();
    callout.steps = 3;
    scene.track.AddOverlay(&callout, 0, 100, FALSE);
    Picture picture;
    ASSERT_TRUE(scene.track.DrawFrameOverlays(&picture.dc, 0, FALSE, FALSE, TRUE));
    ASSERT_EQ(scene.fading.draws.size(), 1u);
    // Outside edit mode the alpha at frame 0 would be 0 and the overlay invisible; here it is
    // drawn at 60 instead.
    EXPECT_EQ(scene.fading.draws[0].alpha, 60);
    const double darkened = 200.0 * 185.0 / 255.0;
    EXPECT_NEAR(picture.Red(25, 25), darkened + (255.0 - darkened) * 60 / 255.0, 1.0);
    // An overlay with several steps is drawn twice: first its last step, offset 3 - 1 = 2, faintly
    // at 60, then the current step at full alpha on top.
    ASSERT_EQ(callout.draws.size(), 2u);
    EXPECT_EQ(callout.draws[0].alpha, 60);
    EXPECT_EQ(callout.draws[0].offset, 2);
    EXPECT_EQ(callout.draws[1].alpha, 255);
    EXPECT_EQ(callout.draws[1].offset, 0);
    // The callout is declared after the scene and is destroyed before it, so the track has to let
    // go of it here.
    scene.track.Clear();
}

TEST(OverlayDrawing, VideoClipPassAndFailure)
{
    Scene scene;
    CTestOverlay clip;
    clip.AddRef();
    clip.videoClip = TRUE;
    clip.SetPosition(30, 0);
    scene.track.AddOverlay(&clip, 0, 100, FALSE);
    Picture picture;
    // Only the clip draws, and the gray-out of other overlays is left out.
    ASSERT_TRUE(scene.track.DrawFrameOverlays(&picture.dc, 50, TRUE, FALSE, FALSE));
    EXPECT_EQ(picture.Red(10, 10), 200);
    // The other overlays are not merely invisible in this pass: their Draw is not called.
    EXPECT_TRUE(scene.grayOut.draws.empty() && scene.fading.draws.empty());
    EXPECT_EQ(clip.draws.size(), 1u);

    scene.fading.failDraw = true;
    // One failing overlay makes the whole call report failure, and the clip gets no second draw in
    // this pass.
    EXPECT_FALSE(scene.track.DrawFrameOverlays(&picture.dc, 50, FALSE, FALSE, FALSE));
    EXPECT_EQ(clip.draws.size(), 1u);
    scene.track.Clear();
}

} // namespace
