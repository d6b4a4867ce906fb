// A callout exported as a movie clip, played in a real Flash runtime: the
// half-transparent bitmap blends over the stage in its own colour and
// place, which it does only when its pixels are premultiplied.
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlaySpriteExport.h"

#include "recorder/swf/FlashDisplayTags.h"
#include "testing/SwfPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

TEST(CalloutRuntime, HalfTransparentCalloutBlendsInPlace)
{
    // Ids start over here, so those in the movie do not depend on what ran earlier in the process.
    FlashIDEnabled::SetIDCounter(0);
    CGraphicsOverlay callout;
    callout.SetGraphicStyle(GraphicStyleStop);
    callout.SetPosition(50, 30);
    callout.SetSize(100, 60);
    // COLORREF keeps red in the low byte, while the colours compared at the end keep it in the
    // high byte. Both fills and the outline are equal, so every covered point should show one
    // colour.
    callout.SetFillColor1(0x0000FF); // red
    callout.SetFillColor2(0x0000FF);
    callout.SetOutlineColor(0x0000FF);
    callout.SetTransparencyPercent(50);

    std::ostringstream tags;
    FlashTagBackgroundColor background(0xFF, 0xFF, 0xFF);
    tags << background;
    FlashTagPlaceObject2ex place;
    LONG frames = 0;
    // Writes the definitions to the stream but only fills in the place tag, which has to follow
    // them and come before the frame is shown.
    WriteOverlaySprite(callout, tags, 1.0, 1.0, callout.GetRect(), 1, place, frames);
    FlashTagShowFrame show;
    FlashTagEnd end;
    tags << place << show << end;
    std::ostringstream movie;
    // The header needs the length of the tags, so they are collected first. The stage is given in
    // twips, 20 to a pixel: 200 x 120 pixels.
    movie << FlashHeader(8, static_cast<std::uint32_t>(tags.str().size()), 200 * 20, 120 * 20, 30.0, 1) << tags.str();
    const std::string path = testing::TempDir() + "callout_runtime.swf";
    std::ofstream(path, std::ios::binary) << movie.str();

    swfplayer::Options options;
    options.screenshot = testing::TempDir() + "callout_runtime.png";
    options.frames = 5;
    const swfplayer::Result result = swfplayer::Play(path, options);
    ASSERT_EQ(result.status, 0) << result.errors;
    const swfplayer::Picture picture = swfplayer::ReadPng(options.screenshot);
    ASSERT_FALSE(picture.Empty());
    auto near = [&](std::uint32_t x, std::uint32_t y, std::uint32_t rgb) {
        const std::uint32_t got = picture.Rgb(x, y);
        for (int shift : { 16, 8, 0 })
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 6)
                return false;
        return true;
    };
    // Red at alpha 127 over white.
    EXPECT_TRUE(near(100, 60, 0xFF8080)) << std::hex << picture.Rgb(100, 60);
    // The callout covers x 50 to 149 and y 30 to 89. This point is 3 pixels inside its corner; the
    // next two lie 4 pixels outside its left and bottom edges.
    EXPECT_TRUE(near(53, 33, 0xFF8080)) << std::hex << picture.Rgb(53, 33);
    EXPECT_TRUE(near(46, 60, 0xFFFFFF)) << std::hex << picture.Rgb(46, 60);
    EXPECT_TRUE(near(100, 94, 0xFFFFFF)) << std::hex << picture.Rgb(100, 94);
    std::remove(path.c_str());
    std::remove(options.screenshot.c_str());
}

} // namespace
