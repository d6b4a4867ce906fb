// The player movie of a Flash export, read back record by record with the
// SWF writer's own readers and with the outside parser (tools/swfcheck).
#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/SwfMovieParts.h"
#include "recorder/writers/movie_tests/SwfReading.h"

#include "recorder/model/Action.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/swf/FlashActionLists.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashFonts.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "testing/Bytes.h"
#include "testing/RecordingFixture.h"
#include "testing/ScratchFolder.h"

#include <win32/file_fault.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Builds the same default project twice, without and with the control bar, and checks each file
// two ways: through the writer's own readers (ParseMovie, Read) and through the outside parser, so
// an error that writer and reader share would still show.
TEST(SwfMovieBuilderTest, HeaderAndTagOrderWithAndWithoutTheBar)
{
    ScratchFolder folder;
    for (bool bar : { false, true }) {
        SCOPED_TRACE(bar ? "with the bar" : "without the bar");
        SwfProject project;
        const std::string path = folder / (bar ? "bar.swf" : "plain.swf");
        const std::string bytes = project.Build(path, 0, bar);
        const Movie movie = ParseMovie(bytes);
        EXPECT_EQ(movie.signature, "FWS");
        EXPECT_EQ(movie.version, 8);
        EXPECT_EQ(movie.length, bytes.size());
        // Header sizes are in twips, 20 to a pixel: 160 pixels give 3200. The bar adds 800 twips,
        // 40 pixels, below the 120-pixel picture, so the height goes from 2400 to 3200.
        EXPECT_EQ(movie.width, 160 * 20);
        EXPECT_EQ(movie.height, 120 * 20 + (bar ? 800 : 0));
        // The rate is 8.8 fixed point, so 0x1E00 is 30 whole frames and no fraction. The project's
        // own stream runs at 10 frames a second, so the movie's timeline does not follow it.
        EXPECT_EQ(movie.rate, 0x1E00); // 30.0, stored as 00 1E
        EXPECT_EQ(movie.frames, 4);

        const std::vector<std::string> lines = OutsideParser(path);
        EXPECT_EQ(lines[0], "header FWS 8 " + std::to_string(bytes.size()) + " 4");
        // The positions in this list are the indices used into movie.tags further down: 1 is the
        // video's placement, 4 the gray-out's and, with the bar, 6 the bar's placement and 7 the
        // script that loads it. A tag added in the middle shifts them all.
        std::vector<std::string> expected { "DefineVideoStream", "PlaceObject2", "DefineShape3", "DefineSprite",
                                            "PlaceObject2" };
        if (bar)
            expected.insert(expected.end(), { "DefineSprite", "PlaceObject2", "DoAction" });
        // Four pairs of script and ShowFrame, matching the frame count of 4 in the header.
        expected.insert(
            expected.end(),
            { "DoAction", "ShowFrame", "DoAction", "ShowFrame", "DoAction", "ShowFrame", "DoAction", "ShowFrame" });
        EXPECT_EQ(TopLevelTags(lines), expected);
        // The parser reads up to the End tag, the last two bytes.
        EXPECT_EQ(lines.back(), "end " + std::to_string(bytes.size()));
        // ParseMovie stops after the first tag with code 0, so a last tag of any other code means
        // the data ran out before an End tag.
        EXPECT_EQ(movie.tags.back().code, 0);
        for (const Tag& tag : movie.tags)
            EXPECT_NE(tag.code, 9) << "no SetBackgroundColor";

        // DefineVideoStream 1 of the movie's size, placed at depth 1.
        ASSERT_GE(movie.tags.size(), 5u);
        // The tag's body opens with four 16-bit fields in this order; memcpy reads them out of the
        // string without any demand on alignment.
        std::uint16_t id, frames, width, height;
        std::memcpy(&id, movie.tags[0].body.data(), 2);
        std::memcpy(&frames, movie.tags[0].body.data() + 2, 2);
        std::memcpy(&width, movie.tags[0].body.data() + 4, 2);
        std::memcpy(&height, movie.tags[0].body.data() + 6, 2);
        EXPECT_EQ(id, 1);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 120);
        auto video = Read<FlashTagPlaceObject2ex>(movie.tags[1]);
        EXPECT_EQ(video->GetDepth(), 1);
        EXPECT_EQ(video->GetCharacterId(), 1);
        EXPECT_EQ(video->GetName(), "video_object");
        auto grayOut = Read<FlashTagPlaceObject2ex>(movie.tags[4]);
        EXPECT_EQ(grayOut->GetDepth(), 2);
        EXPECT_EQ(grayOut->GetName(), "grayOutSprite");
        ASSERT_EQ(grayOut->GetClipActionCount(), 1u);
        // The gray-out's action answers a different event than the callouts' load action, whose
        // value is 1.
        EXPECT_EQ(grayOut->GetClipEvents(0), 2);
        if (bar) {
            auto place = Read<FlashTagPlaceObject2ex>(movie.tags[6]);
            EXPECT_EQ(place->GetName(), "ctrlbar");
            EXPECT_EQ(place->GetDepth(), 3);
            EXPECT_EQ(place->GetMatrix().GetTranslateX(), 0);
            // The bar starts where the video ends, at 2400 twips; with its 800 it fills the
            // movie's 3200 exactly.
            EXPECT_EQ(place->GetMatrix().GetTranslateY(), 120 * 20);
            auto load = Read<FlashTagDoAction>(movie.tags[7]);
            EXPECT_EQ(PushedValues(load->GetActions()),
                      (std::vector<std::string> { "ctrlbar.swf", "this", "ctrlbar" }));
            // back() on an empty list is undefined, so this has to stop the test first.
            ASSERT_FALSE(load->GetActions().empty());
            // PushedValues skips every record that is not a push, so the closing record that uses
            // the three pushed values needs its own check.
            auto* getUrl = dynamic_cast<FlashActionByteRecord*>(load->GetActions().back());
            ASSERT_NE(getUrl, nullptr);
            EXPECT_EQ(getUrl->GetCode(), 0x9A);
            EXPECT_EQ(getUrl->GetByte(), 0x40);
        }
        // The four frame scripts alone count as 4 lists, so more than 4 proves that a clip action,
        // a sprite's script or the bar's loader was reached too.
        EXPECT_GT(CheckAllBranches(movie.tags, path), 4);
    }
}

// The main script's arrays: an overlay that runs to the end hides at the
// project's length even when the caller passes 0 for it, times are frames
// over the rate, and the accessible name arrives as UTF-8.
TEST(SwfMovieBuilderTest, MainScriptTimesAndAccessibleName)
{
    ScratchFolder folder;
    // 40 frames at 10 a second make a project of 4 seconds; all the times expected below follow
    // from that.
    SwfProject project(40, 10);
    // Project texts are held in the ANSI code page, which is UTF-8 here.
    CGraphicsOverlay* first = project.AddCallout(5, 10, "Caf\xC3\xA9");
    CGraphicsOverlay* toEnd = project.AddCallout(12, -1, "end");
    ASSERT_TRUE(project.video->SetBeginMarker(TRUE, kBeginMarkerName));
    ASSERT_TRUE(project.video->SetEndMarker(TRUE, kEndMarkerName));
    ASSERT_TRUE(project.video->AddMarker(20, "Intro"));
    const Movie movie = ParseMovie(project.Build((folder / "times.swf"), 0));

    const Tag* main = nullptr;
    std::vector<const Tag*> places;
    for (const Tag& tag : movie.tags) {
        // The main script is the first DoAction after a placement. This holds because the movie is
        // built without the bar, whose loading script would otherwise come first.
        if (tag.code == 12 && !main && !places.empty())
            main = &tag;
        if (tag.code == 26)
            places.push_back(&tag);
    }
    ASSERT_NE(main, nullptr);
    // The list is borrowed from mainActions, which must outlive every use of arrayOf.
    auto mainActions = Read<FlashTagDoAction>(*main);
    const FlashActionList& actions = mainActions->GetActions();
    // An array is pushed as its name, its items last first and their count,
    // then InitArray.
    auto arrayOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            // A record that is not a push yields no values and is passed over here.
            const std::vector<std::string> head = PushedValues({ actions[i] });
            if (head.size() != 1 || head[0] != name)
                continue;
            FlashActionList items;
            std::size_t j = i + 1;
            for (; j < actions.size() && dynamic_cast<FlashActionPushBase*>(actions[j]); ++j)
                items.push_back(actions[j]);
            // The name may also be pushed as an ordinary string, so a match counts only if the run
            // of pushes after it ends at InitArray; otherwise the search goes on. The test against
            // size() comes first to keep actions[j] in range.
            if (j == actions.size() || actions[j]->GetCode() != FlashActionInitArray::kCode || items.empty())
                continue;
            std::vector<std::string> values = PushedValues(items);
            // For two overlays the run reads endName, firstName, 2: three values, the last being 3
            // - 1. Once the count is dropped, reading backwards restores the project's order.
            EXPECT_EQ(values.back(), std::to_string(values.size() - 1)) << name;
            values.pop_back();
            return std::vector<std::string>(values.rbegin(), values.rend());
        }
        ADD_FAILURE() << "no array " << name;
        return std::vector<std::string> {};
    };
    const std::string firstName = static_cast<const char*>(first->GetName());
    const std::string endName = static_cast<const char*>(toEnd->GetName());
    EXPECT_EQ(arrayOf("overlayNames"), (std::vector<std::string> { firstName, endName }));
    // Begin frames 5 and 12 over the rate of 10.
    EXPECT_EQ(arrayOf("overlayBeginShowTimes"), (std::vector<std::string> { "0.5", "1.2" }));
    // The first callout ends at (5 + 10) / 10 = 1.5; the one with count -1 runs to frame 40, which
    // gives 4.
    EXPECT_EQ(arrayOf("overlayFullyHideTimes"), (std::vector<std::string> { "1.5", "4" }));
    // The begin marker is at frame 0, "Intro" at 20 / 10 = 2 and the end marker at 40 / 10 = 4.
    EXPECT_EQ(arrayOf("markerTimes"), (std::vector<std::string> { "0", "2", "4" }));
    EXPECT_EQ(arrayOf("markerNames"), (std::vector<std::string> { "[__Start__]", "Intro", "[__End__]" }));

    // The first callout's load action: hidden, its onShow, its accessible
    // name "Café" as UTF-8, no onPress without on-click actions and no
    // aniFrameCount for a still picture.
    const FlashTagPlaceObject2ex* callout = nullptr;
    std::unique_ptr<FlashTagPlaceObject2ex> read;
    for (const Tag* tag : places) {
        auto place = Read<FlashTagPlaceObject2ex>(*tag);
        if (place->GetName() == firstName) {
            // callout only points at the record; read keeps it alive after the loop's own pointer
            // is gone.
            read = std::move(place);
            callout = read.get();
        }
    }
    ASSERT_NE(callout, nullptr);
    ASSERT_EQ(callout->GetClipActionCount(), 1u);
    EXPECT_EQ(callout->GetClipEvents(0), 1);
    FlashTagDoAction holder;
    // Copying the clip's sequence into a DoAction gives the plain action list that PushedValues
    // takes.
    callout->GetClipSequence(0)->AppendToDoAction(holder);
    const std::vector<std::string> load = PushedValues(holder.GetActions());
    const std::vector<std::string> start { "_visible", "false", "_alpha", "0", "this", "grayoutBackground", "false" };
    ASSERT_GE(load.size(), start.size());
    // Only the opening of the list is fixed; the entries after it are looked up by value.
    EXPECT_EQ(std::vector<std::string>(load.begin(), load.begin() + start.size()), start);
    EXPECT_NE(std::find(load.begin(), load.end(), "onShow"), load.end());
    EXPECT_NE(std::find(load.begin(), load.end(), "Caf\xC3\xA9"), load.end());
    EXPECT_EQ(std::find(load.begin(), load.end(), "onPress"), load.end());
    EXPECT_EQ(std::find(load.begin(), load.end(), "aniFrameCount"), load.end());

    // With an on-click action the clip answers presses.
    auto* url = new CActionOpenURL(&project.project.pom);
    url->SetURL("example.com");
    toEnd->GetOnClickActions().push_back(url);
    // The same project is built again under another name, so the click action is the only thing
    // that differs from the first movie.
    const Movie clicked = ParseMovie(project.Build((folder / "clicked.swf"), 0));
    bool found = false;
    for (const Tag& tag : clicked.tags) {
        if (tag.code != 26)
            continue;
        auto place = Read<FlashTagPlaceObject2ex>(tag);
        if (place->GetName() != endName)
            continue;
        FlashTagDoAction actions;
        place->GetClipSequence(0)->AppendToDoAction(actions);
        const std::vector<std::string> pushed = PushedValues(actions.GetActions());
        found = std::find(pushed.begin(), pushed.end(), "onPress") != pushed.end();
    }
    EXPECT_TRUE(found);
}

// A video clip gets a mask clip of two frames (the square that lets all
// through, then the bands around the clip) placed below the gray-out with a
// clip depth that covers the overlays after it; the other overlays follow.
TEST(SwfMovieBuilderTest, VideoClipMaskComesFirstAndCoversTheOverlaysAbove)
{
    ScratchFolder folder;
    SwfProject project;
    CGraphicsOverlay* callout = project.AddCallout(0, 10, "callout");
    auto* clip = new CVideoClipOverlay(&project.project.pom);
    clip->SetPosition(100, 60);
    clip->SetSize(80, 60);
    // The clip is added second and begins later than the callout, yet its mask must come out ahead
    // of it.
    ASSERT_TRUE(project.overlays->AddOverlay(clip, 5, 10, FALSE));
    const Movie movie = ParseMovie(project.Build(folder / "clip.swf"));
    std::vector<std::unique_ptr<FlashTagPlaceObject2ex>> places;
    std::map<std::uint16_t, std::unique_ptr<FlashTagSprite>> sprites;
    for (const Tag& tag : movie.tags) {
        if (tag.code == 26)
            places.push_back(Read<FlashTagPlaceObject2ex>(tag));
        if (tag.code == 39) {
            std::uint16_t id;
            // A sprite's body begins with its character id, which is what a placement refers to.
            std::memcpy(&id, tag.body.data(), 2);
            sprites[id] = Read<FlashTagSprite>(tag);
        }
    }
    std::vector<std::pair<std::string, int>> order;
    for (const auto& place : places)
        order.emplace_back(place->GetName(), place->GetDepth());
    const std::string clipName = static_cast<const char*>(clip->GetName());
    const std::string calloutName = static_cast<const char*>(callout->GetName());
    EXPECT_EQ(order,
              (std::vector<std::pair<std::string, int>> {
                  { "video_object", 1 }, { clipName, 2 }, { "grayOutSprite", 3 }, { calloutName, 4 } }));
    const FlashTagPlaceObject2ex& mask = *places[1];
    EXPECT_TRUE(mask.HasClipDepth());
    // The mask at depth 2 reaches up to and including depth 4, so it covers both the gray-out at 3
    // and the callout at 4.
    EXPECT_EQ(mask.GetClipDepth(), 4);
    // Overlay positions are in the 320 by 240 source and the movie is half that size: x 100
    // becomes 50 pixels or 1000 twips, y 60 becomes 30 pixels or 600.
    EXPECT_EQ(mask.GetMatrix().GetTranslateX(), 100 * 20 / 2);
    EXPECT_EQ(mask.GetMatrix().GetTranslateY(), 60 * 20 / 2);
    // Indexing the map with an absent id would insert a null pointer, so presence is settled
    // first.
    ASSERT_EQ(sprites.count(mask.GetCharacterId()), 1u);
    EXPECT_EQ(sprites[mask.GetCharacterId()]->GetFrameCount(), 2);
    FlashTagDoAction holder;
    mask.GetClipSequence(0)->AppendToDoAction(holder);
    const std::vector<std::string> load = PushedValues(holder.GetActions());
    // The whole list is compared here, so a mask clip gets nothing beyond the common opening and
    // its isMask flag.
    EXPECT_EQ(load,
              (std::vector<std::string> { "_visible", "false", "_alpha", "0", "this", "grayoutBackground", "false",
                                          "this", "isMask", "true" }));
}

// A write that fails leaves the old movie and no work file; the builder
// says so.
TEST(SwfMovieBuilderTest, FailedWriteKeepsTheOldMovie)
{
    ScratchFolder folder;
    SwfProject project;
    const std::string path = (folder / "movie.swf");
    {
        // The inner scope closes the stream, so the old text is on disk before the builder runs.
        std::ofstream old(path, std::ios::binary);
        old << "old movie";
    }
    // The two faults hit different stages: while the new bytes are being written, and when the
    // finished work file is to take the movie's name.
    for (auto operation : { lintavo::win32::FileOperation::Write, lintavo::win32::FileOperation::Rename }) {
        lintavo::win32::InjectFileFault(path.c_str(), operation, 1, ENOSPC);
        // Called directly, since SwfProject::Build expects a result of 1.
        EXPECT_EQ(SwfMovieBuilder(path.c_str(), "", 320, 240, 160, 120, 0, 1.0, project.video, project.overlays, true,
                                  true, false),
                  0);
        // Cleared before the folder is looked at, so the fault cannot touch the checks or the next
        // round.
        lintavo::win32::ClearFileFaults();
        EXPECT_EQ(ReadAll(path), "old movie");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        // Comparing the full listing catches a leftover work file whatever its name.
        EXPECT_EQ(names, std::vector<std::string> { "movie.swf" });
    }
    // No rate, no output.
    EXPECT_EQ(SwfMovieBuilder((folder / "none.swf").c_str(), "", 320, 240, 0, 120, 0, 1.0, project.video, nullptr,
                              false, false, false),
              0);
    // The call above passes 0 where the others pass the output width of 160; it must leave not
    // even an empty file.
    EXPECT_FALSE(std::filesystem::exists((folder / "none.swf")));
}

TEST(SwfMovieBuilderTest, ControlBarMovieParsesAndItsBranchesLand)
{
    const std::string bytes = ReadAll(LINTAVO_CONTROL_BAR_MOVIE);
    // ReadAll gives an empty string for a file it cannot open, so a missing bar movie stops here.
    ASSERT_FALSE(bytes.empty());
    const Movie movie = ParseMovie(bytes);
    EXPECT_EQ(movie.signature, "FWS");
    EXPECT_EQ(movie.length, bytes.size());
    // 40 pixels, the same 800 twips that the player movie adds to its height for the bar.
    EXPECT_EQ(movie.height, 40 * 20);
    // The real check is inside TopLevelTags, which fails on any tag the outside parser could not
    // read.
    for (const std::string& tag : TopLevelTags(OutsideParser(LINTAVO_CONTROL_BAR_MOVIE)))
        EXPECT_NE(tag, "");
    EXPECT_GT(CheckAllBranches(movie.tags, "ctrlbar.swf"), 0);
    // Its script defines DisableControls on the bar.
    bool disable = false;
    for (const Tag& tag : movie.tags)
        if (tag.code == 12) {
            // The values are copied strings, so they stay valid after the temporary tag is gone.
            // Function bodies are not searched; the name has to be pushed by the script's outer
            // list.
            const auto values = PushedValues(Read<FlashTagDoAction>(tag)->GetActions());
            disable = disable || std::find(values.begin(), values.end(), "DisableControls") != values.end();
        }
    EXPECT_TRUE(disable);
}

TEST(SwfTextFontTest, EachFaceAndStyleIsWrittenOnce)
{
    // The id counter is shared by all records, so it is reset to keep ids independent of tests run
    // earlier.
    FlashIDEnabled::SetIDCounter(1);
    CFontManager fonts;
    std::ostringstream out;
    const std::uint16_t regular = WriteTextFont(out, fonts, "Liberation Sans", 0, 0);
    ASSERT_NE(regular, 0);
    const std::size_t once = out.str().size();
    EXPECT_EQ(WriteTextFont(out, fonts, "Liberation Sans", 0, 0), regular);
    // Asking again for the same face and style returns the known id and writes no bytes.
    EXPECT_EQ(out.str().size(), once);
    const std::uint16_t bold = WriteTextFont(out, fonts, "Liberation Sans", 0, 1);
    EXPECT_NE(bold, 0);
    EXPECT_NE(bold, regular);
    std::istringstream in(out.str());
    FlashTagHeader header;
    std::string body;
    std::vector<std::uint16_t> ids;
    // This stream holds bare tags with no End tag, so reading goes on until ReadTag finds nothing
    // more.
    while (ReadTag(in, header, body)) {
        EXPECT_EQ(header.GetTagCode(), 48);
        std::uint16_t id;
        std::memcpy(&id, body.data(), 2);
        ids.push_back(id);
    }
    // Exactly two font tags in the order of first use; the repeated request left no third.
    EXPECT_EQ(ids, (std::vector<std::uint16_t> { regular, bold }));
}

} // namespace
