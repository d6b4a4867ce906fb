// Clips of real overlays for the SWF movie builder, read back by the
// outside SWF parser: an animated callout gives one step per frame of its
// animation and its own loop flag, a still callout one picture, and an
// overlay that draws no character an empty clip.
#include "recorder/overlays/OverlaySpriteExport.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/tests/TestOverlay.h"

#include "testing/ClipReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

testkit::Parsed ClipOf(IOverlay& overlay, LONG& frames, FlashTagPlaceObject2ex& place)
{
    FlashIDEnabled::SetIDCounter(0);
    std::ostringstream body;
    WriteOverlaySprite(overlay, body, 1.0, 1.0, overlay.GetRect(), 2, place, frames);
    body << place;
    FlashTagShowFrame show;
    FlashTagEnd end;
    body << show << end;
    const char* source = std::getenv("LINTAVO_SOURCE_DIR");
    return testkit::ParseClipMovie(body.str(), "/usr/bin/python3", source ? source : ".");
}

TEST(OverlaySpriteExport, CalloutStepsLoopAndPlacement)
{
    struct Row {
        const char* name;
        LONG animation;
        BOOL loop;
        LONG frames;
        const char* clip;
    } rows[] = {
        { "a marker of 3 frames, looping", 3, TRUE, 4,
          "Show|Place 1 1|Show|Place 2 3|Remove|Show|Place 3 5|Remove|Show|Place 4 "
          "7|Remove|Show|ActionGotoFrame|ActionPlay|Show|" },
        { "a marker of 2 frames, stopping", 2, FALSE, 3,
          "Show|Place 1 1|Show|Place 2 3|Remove|Show|Place 3 5|Remove|Show|ActionStop|Show|" },
        { "a still marker", 0, TRUE, 1, "Show|Place 1 1|Show|ActionStop|Show|" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CGraphicsOverlay callout;
        callout.SetGraphicStyle(GraphicStyleMarkerCircle);
        callout.SetPosition(30, 40);
        callout.SetSize(64, 40);
        callout.SetAnimationFrameCount(row.animation);
        callout.SetLoopAnimation(row.loop);
        LONG frames = -1;
        FlashTagPlaceObject2ex place;
        const testkit::Parsed parsed = ClipOf(callout, frames, place);
        EXPECT_EQ(frames, row.frames);
        EXPECT_EQ(parsed.clip, row.clip);
        EXPECT_EQ(parsed.bitmaps, row.frames); // each step's bitmap: 32-bit, its pixels complete
        EXPECT_EQ(parsed.placement, "2 " + std::to_string(2 * row.frames) + " 600 800");
        EXPECT_EQ(place.GetName(), static_cast<const char*>(callout.GetName()));
    }
}

TEST(OverlaySpriteExport, OverlayWithoutCharacterGivesAnEmptyClip)
{
    CTestOverlay overlay; // the interface's WriteFlashShape writes nothing
    overlay.SetPosition(5, 6);
    overlay.SetSize(10, 10);
    LONG frames = -1;
    FlashTagPlaceObject2ex place;
    const testkit::Parsed parsed = ClipOf(overlay, frames, place);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(parsed.clip, "Show|ActionStop|Show|");
    EXPECT_EQ(parsed.placement, "2 0 100 120");
}

} // namespace
