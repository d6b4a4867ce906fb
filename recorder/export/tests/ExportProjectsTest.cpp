// The recordings of an export read from their project files: the first
// one's facts, the frame statistics against an outside reader's chunk
// sizes, and the joining of several projects (markers renamed with their
// go-to actions, overlays moved by the earlier lengths, fades, a recording
// without sound) that leaves the project files as they were.
#include "ProjectFixture.h"

#include "recorder/export/ExportProjects.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/OverlayStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using export_fixture::kCalloutBegin;
using export_fixture::kCalloutFrames;
using export_fixture::kIntroFrame;
using export_fixture::ProjectPlan;
using export_fixture::WriteProject;

// The ordinary markers by name.
std::map<std::string, LONG> Markers(CEditStream& stream)
{
    // Keyed by name, two markers with the same name would collapse into one entry, so a join that
    // failed to rename them shows up as a missing entry in the comparison.
    std::map<std::string, LONG> markers;
    for (const auto& [position, entry] : stream.GetMarkers())
        markers[std::string(entry.m_strName)] = position;
    return markers;
}

// The overlays of the track by their first frame: their frame count and
// the marker their click goes to.
struct Shown {
    LONG count;
    std::string target;
    // EXPECT_EQ on the maps below compares their values through this operator.
    bool operator==(const Shown&) const = default;
};
std::map<LONG, Shown> Overlays(COverlayStream& track)
{
    std::map<LONG, Shown> shown;
    // Overlays that begin on the same frame would replace one another in the map, so this helper
    // suits only tracks whose overlays start on different frames.
    for (IOverlay* overlay : track.GetOverlaySet()) {
        LONG begin = 0, count = 0;
        EXPECT_TRUE(track.GetOverlayFrameRange(overlay, &begin, &count));
        std::string target;
        // Click actions of other kinds are passed over. The target stays empty without a go-to
        // action, and the last one counts if there are several.
        for (IAction* action : overlay->GetOnClickActions())
            if (auto* go = dynamic_cast<CActionGotoMarker*>(action))
                target = go->GetMarkerName();
        shown[begin] = { count, target };
    }
    return shown;
}

std::vector<CString> Paths(std::initializer_list<std::string> paths)
{
    std::vector<CString> list;
    for (const std::string& path : paths)
        list.emplace_back(path.c_str());
    return list;
}

TEST(ExportProjects, FirstProjectGivesFormatsInteractivityAndSwitches)
{
    ScratchFolder scratch("first-project");
    ProjectPlan plan;
    plan.width = 40, plan.height = 20;
    const std::string path = WriteProject(scratch, "one", plan);
    ProjectPlan mute = plan;
    // The second project differs in just these two points, so the later changes in the facts come
    // from them.
    mute.sound = false, mute.bits = 8;
    const std::string silent = WriteProject(scratch, "mute", mute);

    // The stream folder is global to the process. A load must leave it pointing below wizard/, the
    // folder of the path given here, and the test clears it at the end for the tests that follow.
    CExportProjectReader reader((scratch / "wizard/current.ltpr").c_str());
    ExportSourceFacts facts;
    // The ASSERTs stop the test before the pointer from Sound() is used, which is null for a
    // recording without sound.
    ASSERT_EQ(reader.LoadFirstProject(path.c_str(), facts), 1);
    ASSERT_TRUE(facts.Video());
    EXPECT_EQ(facts.sourceWidth, 40);
    EXPECT_EQ(facts.sourceHeight, 20);
    EXPECT_EQ(facts.sourceBitCount, 24);
    ASSERT_TRUE(facts.Sound());
    EXPECT_EQ(facts.Sound()->nChannels, 2);
    EXPECT_EQ(facts.Sound()->nSamplesPerSec, 22050u);
    EXPECT_EQ(facts.interactive, 1);
    EXPECT_EQ(facts.showLeftClicks, 1);
    EXPECT_EQ(facts.showRightClicks, 0);
    EXPECT_EQ(facts.addClickSound, 1);
    EXPECT_EQ(facts.soundOn, 1);
    // The stream folder is the wizard's project's again.
    EXPECT_EQ(std::string(GetStreamFolder()).rfind(scratch / "wizard/", 0), 0u);

    // The same facts object is filled again, so the sound format and switch of the first project
    // must be replaced, not kept.
    ASSERT_EQ(reader.LoadFirstProject(silent.c_str(), facts), 1);
    EXPECT_EQ(facts.sourceBitCount, 8);
    EXPECT_FALSE(facts.Sound());
    EXPECT_EQ(facts.soundOn, 0);
    SetStreamFolder("");
}

TEST(ExportProjects, FilesThatDoNotLoadGiveNothing)
{
    ScratchFolder scratch("not-projects");
    const std::string good = WriteProject(scratch, "good", ProjectPlan());
    const std::string bytes = ScratchFolder::Read(good);
    const std::string truncated = scratch / "truncated.ltpr";
    ScratchFolder::Write(truncated, bytes.substr(0, bytes.size() / 2));
    // A sound file of the wrong kind: the good project's own video stream, passed as if it were
    // the project.
    const std::string other = scratch / "good/rec.avi";
    CExportProjectReader reader("");

    for (const std::string& path : { truncated, other, scratch / "missing.ltpr" }) {
        SCOPED_TRACE(path);
        ExportSourceFacts facts;
        // The 99 is a marker value: finding it again after the failed load shows that the facts
        // were not touched.
        facts.sourceWidth = 99;
        EXPECT_EQ(reader.LoadFirstProject(path.c_str(), facts), 0);
        EXPECT_EQ(facts.sourceWidth, 99);
        CJoinedProject joined;
        // The good project comes first, so the join fails as a whole even though part of it could
        // be loaded.
        EXPECT_EQ(reader.JoinProjects(Paths({ good, path }), true, joined), 0);
    }
    // The statistics cover the projects before the first that fails.
    ExportFrameTotals alone, cut;
    reader.GetProjectsFrameStatistics(Paths({ good }), alone);
    // Unlike the join, the statistics still return 1 and keep what they have. The third path is
    // good, but the count ends at the 12 frames of the first project, not 24, because nothing
    // after the failure is read.
    EXPECT_EQ(reader.GetProjectsFrameStatistics(Paths({ good, truncated, good }), cut), 1);
    EXPECT_EQ(cut.keyFrameCount + cut.deltaFrameCount, 12);
    EXPECT_EQ(cut.keyFrameBytes, alone.keyFrameBytes);
}

// The video chunks of an AVI file as ffprobe reads them: key and other
// bytes and counts.
std::vector<LONG> ProbedChunks(const std::string& file)
{
    // The order is key bytes, other bytes, key count, other count; the statistics test lists the
    // reader's totals in the same order.
    std::vector<LONG> totals(4, 0);
    FILE* probe = popen(
        ("ffprobe -v error -select_streams v -show_entries packet=size,flags -of csv=p=0 '" + file + "'").c_str(), "r");
    EXPECT_TRUE(probe);
    char line[128];
    while (probe && fgets(line, sizeof line, probe)) {
        // A line holds the size and the flags: "1234,K__" adds 1234 to totals[0] and 1 to
        // totals[2]. The width 15 leaves room for the terminating zero in flags, and a line
        // without both fields is skipped.
        long size = 0;
        char flags[16] {};
        if (std::sscanf(line, "%ld,%15s", &size, flags) != 2)
            continue;
        const bool key = flags[0] == 'K';
        totals[key ? 0 : 1] += LONG(size);
        ++totals[key ? 2 : 3];
    }
    if (probe)
        pclose(probe);
    return totals;
}

TEST(ExportProjects, StatisticsTotalTheChunksOfEveryRecording)
{
    ScratchFolder scratch("statistics");
    // Without the cursor track, which the outside reader does not know.
    ProjectPlan plan;
    plan.cursor = false;
    plan.frames = 25;
    const std::string first = WriteProject(scratch, "first", plan);
    plan.frames = 13;
    const std::string second = WriteProject(scratch, "second", plan);
    std::vector<LONG> expected = ProbedChunks(scratch / "first/rec.avi");
    const std::vector<LONG> more = ProbedChunks(scratch / "second/rec.avi");
    for (size_t i = 0; i < 4; ++i)
        expected[i] += more[i];
    // 25 and 13 frames make 38 chunks. Checking this first tells a probe that missed chunks from a
    // wrong total in the reader.
    ASSERT_EQ(expected[2] + expected[3], 38);

    CExportProjectReader reader("");
    ExportFrameTotals totals;
    ASSERT_EQ(reader.GetProjectsFrameStatistics(Paths({ first, second }), totals), 1);
    EXPECT_EQ((std::vector<LONG> { totals.keyFrameBytes, totals.deltaFrameBytes, totals.keyFrameCount,
                                   totals.deltaFrameCount }),
              expected);
    // The rate is that of the recordings and is not added up like the other totals.
    EXPECT_EQ(totals.frameRate, 15);
}

TEST(ExportProjects, JoiningRenamesMarkersAndMovesOverlays)
{
    ScratchFolder scratch("join");
    ProjectPlan plan;
    const std::string first = WriteProject(scratch, "first", plan);
    plan.frames = 20;
    const std::string second = WriteProject(scratch, "second", plan);
    plan.frames = 9;
    const std::string third = WriteProject(scratch, "third", plan);
    // The bytes are kept before the join so that any change to the project files can be found
    // afterwards.
    const std::string before[]
        = { ScratchFolder::Read(first), ScratchFolder::Read(second), ScratchFolder::Read(third) };

    CExportProjectReader reader("");
    CJoinedProject joined;
    ASSERT_EQ(reader.JoinProjects(Paths({ first, second, third }), true, joined), 1);
    ASSERT_TRUE(joined.m_pVideo && joined.m_pCursor && joined.m_pSound && joined.m_pOverlays);
    // The recordings have 12, 20 and 9 frames, so they start at 0, 12 and 32 in the joined movie
    // and end at 41. The offsets of the markers and callouts below come from the same sums.
    EXPECT_EQ(joined.m_pVideo->GetLength(), 41);
    EXPECT_EQ(joined.m_pCursor->GetLength(), 41);
    EXPECT_TRUE(joined.m_pVideo->HasBeginMarker() && joined.m_pVideo->HasEndMarker());
    EXPECT_EQ(Markers(*joined.m_pVideo),
              (std::map<std::string, LONG> {
                  { "Intro", kIntroFrame },
                  { "Intro_1", 12 + kIntroFrame },
                  { "Intro_2", 32 + kIntroFrame },
              }));
    // The click targets must follow the renaming: a callout of the second recording still aimed at
    // "Intro" would jump into the first.
    EXPECT_EQ(Overlays(*joined.m_pOverlays),
              (std::map<LONG, Shown> {
                  { kCalloutBegin, { kCalloutFrames, "Intro" } },
                  { 12 + kCalloutBegin, { kCalloutFrames, "Intro_1" } },
                  { 32 + kCalloutBegin, { kCalloutFrames, "Intro_2" } },
              }));
    // 15 frames per second: fades of 10 frames.
    EXPECT_EQ(joined.m_pOverlays->GetFadeInOutFrameCount(), 10);
    // At 22050 samples and 15 frames a second a frame takes 1470 samples, which makes 60270 for 41
    // frames.
    EXPECT_EQ(joined.m_pSound->GetLength(), 41 * 22050 / 15);
    // The files are compared after the release, so anything written while the streams are let go
    // would be noticed too.
    joined.Release();

    EXPECT_EQ(ScratchFolder::Read(first), before[0]);
    EXPECT_EQ(ScratchFolder::Read(second), before[1]);
    EXPECT_EQ(ScratchFolder::Read(third), before[2]);
}

TEST(ExportProjects, JoiningFadesAtTheRateAndFillsMissingSound)
{
    ScratchFolder scratch("join-sound");
    ProjectPlan plan;
    plan.fps = 10;
    plan.calloutToEnd = true;
    const std::string first = WriteProject(scratch, "first", plan);
    plan.sound = false;
    // Only the first project has its callout run to the end; the flag is cleared before the other
    // two are written.
    plan.calloutToEnd = false;
    const std::string mute = WriteProject(scratch, "mute", plan);
    plan.sound = true;
    const std::string last = WriteProject(scratch, "last", plan);

    CExportProjectReader reader("");
    CJoinedProject joined;
    ASSERT_EQ(reader.JoinProjects(Paths({ first, mute, last }), true, joined), 1);
    // Together with the 10 frames at 15 per second in the test above, this fits a fade of two
    // thirds of a second, rounded: 6.67 frames become 7.
    EXPECT_EQ(joined.m_pOverlays->GetFadeInOutFrameCount(), 7);
    // The first callout, shown to the end of its recording, stops there.
    EXPECT_EQ(Overlays(*joined.m_pOverlays).at(kCalloutBegin).count, 12 - kCalloutBegin);
    // The silent recording holds its place in the sound: the last one's
    // sound starts with its video.
    const LONG perRecording = 12 * 22050 / 10;
    ASSERT_EQ(joined.m_pSound->GetLength(), 3 * perRecording);
    LONG samples = 0, bytes = 0;
    // perRecording is 26460, the first sample of the silent recording. Four samples of two 16-bit
    // channels are 16 bytes, and silence in this format is all zeros.
    const BYTE* data = joined.m_pSound->Read(perRecording, 4, &samples, &bytes);
    ASSERT_TRUE(data);
    ASSERT_EQ(bytes, 16);
    EXPECT_EQ(std::vector<BYTE>(data, data + bytes), std::vector<BYTE>(16, 0));
    // One sample past the start of the third recording, 52921, must hold that recording's own
    // sample 1. If the silent one had been left out, the sound would be too short to reach this
    // far.
    data = joined.m_pSound->Read(2 * perRecording + 1, 1, &samples, &bytes);
    ASSERT_TRUE(data && bytes == 4);
    // Each channel is a signed 16-bit value with its low byte first, left before right.
    EXPECT_EQ(short(data[0] | data[1] << 8), testkit::SoundValue(1, 0));
    EXPECT_EQ(short(data[2] | data[3] << 8), testkit::SoundValue(1, 1));

    // Without sound nothing of it is joined.
    CJoinedProject quiet;
    // Both projects have sound here, so the missing sound stream is due to the false argument
    // alone; the video still joins to 12 + 12 frames.
    ASSERT_EQ(reader.JoinProjects(Paths({ first, last }), false, quiet), 1);
    EXPECT_FALSE(quiet.m_pSound);
    EXPECT_EQ(quiet.m_pVideo->GetLength(), 24);
}

} // namespace
