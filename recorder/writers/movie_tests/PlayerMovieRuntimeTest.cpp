// The player movie of a Flash export played in the Flash runtime with its
// FLV and the control bar, all served from 127.0.0.1 by the player harness.
#include "recorder/writers/movie_tests/FlashExport.h"

#include "recorder/model/Action.h"
#include "testing/SwfPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>

using namespace movietest;

namespace {

// Where the screenshots are kept beside the test.
// The screenshots are kept beside the test when LINTAVO_UPDATE_PICTURES is
// set, else written to the test's scratch folder (a run leaves the source
// tree as it was).
const std::string kPictures = std::getenv("LINTAVO_UPDATE_PICTURES")
    ? std::string(SWF_TEST_SOURCE_DIR) + "/recorder/writers/movie_tests/pictures/"
    : ::testing::TempDir();

struct PlayerMovie {
    PlayerMovie()
    {
        CPOM* pom = project.video()->GetPOM();
        // A blue box from the start whose click opens an address.
        clickable = new CGraphicsOverlay(pom);
        clickable->m_graphicStyle = GraphicStyleRoundedBox;
        clickable->m_fillClr1 = clickable->m_fillClr2 = clickable->m_outlineClr = RGB(0, 0, 255);
        clickable->SetFadeInOut(FALSE);
        clickable->SetPosition(20, 150);
        clickable->SetSize(60, 40);
        auto* url = new CActionOpenURL(pom);
        url->SetURL("http://127.0.0.1/clicked.html");
        clickable->GetOnClickActions().push_back(url);
        EXPECT_TRUE(project.overlays()->AddOverlay(clickable, 0, 12, FALSE));
        // A green box with an on-show action and the gray-out, from 2 s to 3 s.
        shown = new CGraphicsOverlay(pom);
        shown->m_graphicStyle = GraphicStyleRoundedBox;
        shown->m_fillClr1 = shown->m_fillClr2 = shown->m_outlineClr = RGB(0, 200, 0);
        shown->SetFadeInOut(FALSE);
        shown->SetGrayOutBackground(TRUE);
        shown->SetPosition(200, 150);
        shown->SetSize(80, 50);
        auto* again = new CActionOpenURL(pom);
        again->SetURL("http://127.0.0.1/shown.html");
        shown->GetOnShowActions().push_back(again);
        EXPECT_TRUE(project.overlays()->AddOverlay(shown, 16, 8, FALSE));

        LONG frames = 0;
        movie = WriteFlashExport(project, &frames);
        EXPECT_EQ(frames, project.plan().frames);
    }

    swfplayer::Result Play(swfplayer::Options options)
    {
        options.requests = true;
        swfplayer::Result result = swfplayer::Play(movie, options);
        EXPECT_EQ(result.status, 0) << result.errors;
        return result;
    }

    MovieProject project;
    CGraphicsOverlay* clickable = nullptr;
    CGraphicsOverlay* shown = nullptr;
    std::string movie;
};

// Trace lines up to the stream time of frame k: the three lines of the
// navigation cue point before each key frame (every frame is one here).
constexpr int KeyFrameLines(int k)
{
    return 3 * (k + 1);
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Near(std::uint32_t rgb, COLORREF colour, int tolerance = 8)
{
    return std::abs(int((rgb >> 16) & 0xFF) - GetRValue(colour)) <= tolerance
        && std::abs(int((rgb >> 8) & 0xFF) - GetGValue(colour)) <= tolerance
        && std::abs(int(rgb & 0xFF) - GetBValue(colour)) <= tolerance;
}

COLORREF Darkened(COLORREF c)
{
    // The gray-out: black at alpha 70 of 255.
    const double keep = 1.0 - 70 / 255.0;
    return RGB(BYTE(GetRValue(c) * keep + 0.5), BYTE(GetGValue(c) * keep + 0.5), BYTE(GetBValue(c) * keep + 0.5));
}

// Whether the pixel shows patch (column, row) of one of the frames, darkened
// or not; the stream's exact frame at the screenshot is not known.
bool ShowsPatch(std::uint32_t rgb, int column, int row, LONG fromFrame, LONG toFrame, bool darkened)
{
    for (LONG frame = fromFrame; frame <= toFrame; ++frame) {
        const COLORREF c = PatchColour(frame, column, row);
        if (Near(rgb, darkened ? Darkened(c) : c, 4))
            return true;
    }
    return false;
}

TEST(PlayerMovieRuntimeTest, StreamsTheFlvAndRunsTheOverlays)
{
    PlayerMovie movie;
    swfplayer::Options options;
    options.waitMs = 100;
    options.clicks = { { 50, 170 } };
    // The screenshot comes once the on-show cue point (2.062 s, after frame
    // 16's) has traced: the click's line, the show action's and its three.
    options.lines = KeyFrameLines(16) + 1 + 1 + 3;
    options.screenshot = kPictures + "shown_with_gray_out.png";
    const swfplayer::Result result = movie.Play(options);
    EXPECT_TRUE(Has(result.requests, "/files/movie.flv")) << result.errors;
    EXPECT_TRUE(Has(result.requests, "/files/ctrlbar.swf")) << result.errors;
    EXPECT_TRUE(Has(result.lines, "getURL http://127.0.0.1/clicked.html _blank"));
    const std::string name = static_cast<const char*>(movie.shown->GetName());
    EXPECT_TRUE(Has(result.lines, "Cuepoint time: 2.062"));
    EXPECT_TRUE(Has(result.lines, "object instance name: " + name));
    EXPECT_TRUE(Has(result.lines, "Overlay function: onShow"));
    // The show action ran once, though both the cue point and the
    // scheduler call it.
    EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), "getURL http://127.0.0.1/shown.html _blank"), 1);

    // The bar below the picture; the green box shown over the darkened
    // picture, the yellow callout with it.
    const swfplayer::Picture picture = swfplayer::ReadPng(options.screenshot);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.width, 320u);
    EXPECT_EQ(picture.height, 280u);
    EXPECT_TRUE(Near(picture.Rgb(100, 245), RGB(40, 40, 40), 2)) << std::hex << picture.Rgb(100, 245);
    EXPECT_TRUE(Near(picture.Rgb(240, 175), RGB(0, 200, 0))) << std::hex << picture.Rgb(240, 175);
    EXPECT_TRUE(Near(picture.Rgb(220, 50), kCalloutColour)) << std::hex << picture.Rgb(220, 50);
    EXPECT_TRUE(ShowsPatch(picture.Rgb(20, 220), 0, 2, 16, 23, true)) << std::hex << picture.Rgb(20, 220);
}

// After the green box's time it is gone, and so is the darkening.
TEST(PlayerMovieRuntimeTest, OverlayHidesAfterItsTime)
{
    PlayerMovie movie;
    swfplayer::Options options;
    options.waitMs = 100;
    // Past frame 26 (3.25 s): the show action's line and the cue point's.
    options.lines = KeyFrameLines(26) + 1 + 3;
    options.screenshot = kPictures + "after_the_overlay.png";
    movie.Play(options);
    const swfplayer::Picture picture = swfplayer::ReadPng(options.screenshot);
    ASSERT_FALSE(picture.Empty());
    EXPECT_FALSE(Near(picture.Rgb(240, 175), RGB(0, 200, 0))) << std::hex << picture.Rgb(240, 175);
    EXPECT_TRUE(ShowsPatch(picture.Rgb(20, 220), 0, 2, 24, 47, false)) << std::hex << picture.Rgb(20, 220);
}

// The bar's button pauses the stream: the green box's time never comes.
TEST(PlayerMovieRuntimeTest, ControlBarButtonPauses)
{
    PlayerMovie movie;
    swfplayer::Options options;
    options.clicks = { { 20, 260 } };
    options.waitMs = 3000;
    options.screenshot = kPictures + "paused_by_the_bar.png";
    const swfplayer::Result result = movie.Play(options);
    EXPECT_FALSE(Has(result.lines, "Overlay function: onShow"));
    const swfplayer::Picture picture = swfplayer::ReadPng(options.screenshot);
    ASSERT_FALSE(picture.Empty());
    EXPECT_FALSE(Near(picture.Rgb(240, 175), RGB(0, 200, 0))) << std::hex << picture.Rgb(240, 175);
    EXPECT_TRUE(ShowsPatch(picture.Rgb(20, 220), 0, 2, 0, 8, false)) << std::hex << picture.Rgb(20, 220);
}

} // namespace
