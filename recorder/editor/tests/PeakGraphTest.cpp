// The peak graph: column heights, the retained canvas as the view moves,
// the frame grid's geometry and hits, marker selection and dragging, the
// cursor drag, the context menu and the composed picture.
#include "PeakGraphHost.h"

#include "testing/Canvas.h"

#include <display/presenter.h>
#include <gdi/imagefile.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using peakgraph_test::CCountingSound;
using peakgraph_test::GraphHost;
using peakgraph_test::Sent;
using peakgraph_test::SoundRef;

namespace {

// A sound of `count` samples at 16-bit stereo whose samples are loud (full
// scale) from sample `loudFrom` on and silent before.
SoundRef LoudFrom(LONG count, LONG loudFrom)
{
    auto* sound = new CCountingSound(count, 16, 2);
    sound->AddRef();
    sound->value = [loudFrom](LONG i, int) { return i >= loudFrom ? -32768 : 0; };
    return SoundRef(sound);
}

} // namespace

TEST(PeakGraph, ColumnHeightsForEachFormat)
{
    GraphHost host(100); // 100 columns
    struct Row {
        const char* name;
        int format;
        std::vector<BYTE> column; // the bytes of one column of 4 samples
        int height;
    } rows[] = {
        { "8-bit mono silence", 1, { 128, 128, 128, 128 }, 1 },
        { "8-bit mono full scale", 1, { 128, 0, 128, 128 }, 32 },
        { "8-bit mono small", 1, { 140, 128, 128, 116 }, 3 },
        { "8-bit stereo, only the right channel loud", 2, { 128, 128, 128, 128, 128, 128, 128, 0 }, 32 },
        { "8-bit stereo silence", 2, std::vector<BYTE>(8, 128), 1 },
        { "16-bit mono silence", 3, std::vector<BYTE>(8, 0), 1 },
        { "16-bit mono full scale", 3, { 0, 0, 0, 0x80, 0, 0, 0, 0 }, 32 },
        { "16-bit mono half", 3, { 0, 0, 0, 0x40, 0, 0, 0, 0 }, 16 },
        { "16-bit stereo, only the right channel loud",
          4,
          { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F },
          31 },
        { "16-bit stereo silence", 4, std::vector<BYTE>(16, 0), 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.graph.SetSampleFormat(row.format, 400);
        ASSERT_EQ(host.graph.GetSamplesPerColumn(), 4);
        // Two columns: the row's, then a silent one after the data.
        std::vector<BYTE> data = row.column;
        data.resize(row.column.size() * 2, row.format <= 2 ? 128 : 0);
        host.graph.ComputePeaks(data.data(), 8, 0, 8);
        EXPECT_EQ(host.graph.GetPeaks()[0], row.height);
        EXPECT_EQ(host.graph.GetPeaks()[1], 1);
        EXPECT_EQ(host.graph.GetDataColumns(), 2);
    }
    // Data from sample 4 on: the first column is the second one.
    std::vector<BYTE> data(16, 0);
    host.graph.SetSampleFormat(3, 400);
    host.graph.ComputePeaks(data.data(), 8, 4, 4);
    EXPECT_EQ(host.graph.GetFirstColumn(), 1);
    EXPECT_EQ(host.graph.GetDataColumns(), 1);
}

// 200 columns of 4 samples: a window of 800 samples.
TEST(PeakGraph, MovesScrollOrReloadAndReadOnlyWhatIsNew)
{
    GraphHost host(200);
    SoundRef sound = LoudFrom(100000, 0);
    sound->value = [](LONG i, int c) { return int((i * 37 + c * 11) % 30000); };
    host.graph.SetSampleFormat(4, 800);
    host.graph.SetSoundStream(sound.get(), 100000);
    host.graph.SetViewPosition(10000);
    EXPECT_EQ(sound->SamplesRead(), 800);
    EXPECT_EQ(host.graph.GetWindowStart(), 9600);
    struct Row {
        const char* name;
        LONG to;
        LONG read;        // samples read by the move
        LONG firstRead;   // first sample read (-1 none)
        LONG windowStart; // afterwards
    } rows[] = {
        { "less than a column", 10003, 0, -1, 9600 },        { "ten columns on", 10040, 40, 10400, 9640 },
        { "ten columns back", 10000, 40, 9600, 9600 },       { "half the window on", 10400, 400, 10400, 10000 },
        { "half the window back", 10000, 400, 9600, 9600 },  { "more than half the window", 10404, 800, 10004, 10004 },
        { "back by more than half", 9600, 800, 9200, 9200 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sound->reads.clear();
        host.graph.SetViewPosition(row.to);
        EXPECT_EQ(sound->SamplesRead(), row.read);
        if (row.firstRead >= 0) {
            ASSERT_FALSE(sound->reads.empty());
            EXPECT_EQ(sound->reads.front().first, row.firstRead);
        }
        EXPECT_EQ(host.graph.GetWindowStart(), row.windowStart);
        EXPECT_EQ(host.graph.GetWindowEnd(), row.windowStart + 800);
    }
    // A scrolled canvas equals one read whole at the same place.
    host.graph.SetViewPosition(9640);
    host.graph.SetViewPosition(9700);
    std::vector<DWORD> scrolled;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 44; ++y)
            scrolled.push_back(host.graph.PeakPixel(x, y));
    host.graph.SetSampleFormat(4, 800); // unloads
    host.graph.SetViewPosition(9700);
    std::vector<DWORD> whole;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 44; ++y)
            whole.push_back(host.graph.PeakPixel(x, y));
    EXPECT_EQ(scrolled, whole);
}

TEST(PeakGraph, ColumnsBeforeSampleZeroAndAfterTheEndStayBlack)
{
    GraphHost host(200);
    SoundRef sound = LoudFrom(1000, 0);
    host.graph.SetSampleFormat(4, 800);
    host.graph.SetSoundStream(sound.get(), 600);
    // The window starts at -300: 75 columns before sample 0; it ends at 500.
    host.graph.SetViewPosition(100);
    const DWORD ink = 0x4B76AD;
    EXPECT_EQ(host.graph.PeakPixel(74, 22), 0u);
    EXPECT_EQ(host.graph.PeakPixel(75, 22), ink);
    EXPECT_EQ(host.graph.PeakPixel(75, 6), ink) << "a full-scale bar is 32 high";
    EXPECT_EQ(host.graph.PeakPixel(75, 5), 0u);
    EXPECT_EQ(host.graph.PeakPixel(199, 22), ink);
    // Scrolled on past the given end sample (600): nothing read there.
    sound->reads.clear();
    host.graph.SetViewPosition(300);
    EXPECT_EQ(sound->SamplesRead(), 100) << "samples 500 to 600 only";
    // The window is now [-100, 700): 25 columns of samples before 0, the
    // 25 columns from 500 to 600 scrolled in, 25 empty after them.
    EXPECT_EQ(host.graph.PeakPixel(24, 22), 0u);
    EXPECT_EQ(host.graph.PeakPixel(25, 22), ink);
    EXPECT_EQ(host.graph.PeakPixel(174, 22), ink);
    EXPECT_EQ(host.graph.PeakPixel(175, 22), 0u);
    // A silent stretch draws bars of one pixel.
    sound->value = [](LONG, int) { return 0; };
    host.graph.SetSampleFormat(4, 800);
    host.graph.SetViewPosition(400);
    EXPECT_EQ(host.graph.PeakPixel(100, 21), ink);
    EXPECT_EQ(host.graph.PeakPixel(100, 22), 0u);
    EXPECT_EQ(host.graph.PeakPixel(100, 20), 0u);
}

TEST(PeakGraph, FrameGridGeometry)
{
    GraphHost host(100);
    struct Row {
        LONG span, position, frame;
        int x;
    } rows[] = {
        { 5, 10, 8, 10 },                                      // odd span: the first frame half a cell right of 0
        { 5, 10, 10, 50 }, { 5, 10, 12, 90 }, { 4, 10, 8, 0 }, // even span: the first frame at 0
        { 3, 0, -1, 16 },                                      // 33.3 pixels a cell, truncated
        { 3, 0, 1, 83 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "span " << row.span << " frame " << row.frame);
        host.graph.SetVisibleSpan(row.span);
        host.graph.SetPosition(row.position);
        EXPECT_EQ(host.graph.FrameX(row.frame), row.x);
    }
    host.graph.SetVisibleSpan(5);
    host.graph.SetPosition(10);
    EXPECT_EQ(host.graph.FirstFrame(), 8);
    EXPECT_EQ(host.graph.LastFrame(), 12);
}

// 50 frames on 100 pixels: cells of 2, snapping within 2 frames.
TEST(PeakGraph, FrameAtPointSnapsToMarkersUnderSevenPixelCells)
{
    GraphHost host(100);
    host.graph.SetVisibleSpan(50);
    host.graph.SetPosition(25);
    EXPECT_EQ(host.graph.FrameAtPoint({ 20, 3 }, FALSE, FALSE), -1) << "no edit stream";
    host.graph.SetEditStream(&host.video);
    ASSERT_TRUE(host.video.AddMarker(12, "a"));
    struct Row {
        const char* name;
        CPoint point;
        BOOL anyHeight, clamp;
        LONG frame;
    } rows[] = {
        { "two frames before the marker", { 20, 3 }, FALSE, FALSE, 12 },
        { "on the marker", { 24, 3 }, FALSE, FALSE, 12 },
        { "two frames after", { 28, 3 }, FALSE, FALSE, 12 },
        { "three frames after: no snap", { 30, 3 }, FALSE, FALSE, 15 },
        { "below the marker row", { 24, 20 }, FALSE, FALSE, -1 },
        { "below the row, any height", { 24, 20 }, TRUE, FALSE, 12 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(host.graph.FrameAtPoint(row.point, row.anyHeight, row.clamp), row.frame);
    }
    // Near the video's end (frame 100) with cells of 20: right of the last
    // frame clamps to it, left of frame 0 to frame 0.
    host.graph.SetVisibleSpan(5);
    host.graph.SetPosition(100);
    EXPECT_EQ(host.graph.FrameAtPoint({ 50, 3 }, FALSE, FALSE), 100);
    EXPECT_EQ(host.graph.FrameAtPoint({ 95, 3 }, FALSE, FALSE), -1);
    EXPECT_EQ(host.graph.FrameAtPoint({ 95, 3 }, FALSE, TRUE), 100);
    host.graph.SetPosition(0);
    EXPECT_EQ(host.graph.FrameAtPoint({ 2, 3 }, FALSE, TRUE), 0);
    // Snapshots: the bottom 12 rows.
    std::set<LONG> snapshots { 13 };
    host.graph.SetSnapshots(&snapshots);
    host.graph.SetVisibleSpan(50);
    host.graph.SetPosition(25);
    EXPECT_EQ(host.graph.SnapshotAtPoint({ 26, 40 }), 13);
    EXPECT_EQ(host.graph.SnapshotAtPoint({ 22, 40 }), 13) << "snapped from frame 11";
    EXPECT_EQ(host.graph.SnapshotAtPoint({ 26, 20 }), -1);
    EXPECT_EQ(host.graph.SnapshotAtPoint({ 60, 40 }), -1);
}

// Markers a, b, c at 10, 20 and 30 on cells of 5 pixels (frame i at 5 i).
struct Marked : ::testing::Test {
    GraphHost host { 200 };
    std::set<LONG> snapshots;
    void SetUp() override
    {
        host.graph.SetEditStream(&host.video);
        host.graph.SetSnapshots(&snapshots);
        host.graph.SetVisibleSpan(40);
        host.graph.SetPosition(20);
        ASSERT_TRUE(host.video.AddMarker(10, "a"));
        ASSERT_TRUE(host.video.AddMarker(20, "b"));
        ASSERT_TRUE(host.video.AddMarker(30, "c"));
        host.graph.ShowSelection(TRUE);
    }
    bool Selected(const char* name)
    {
        for (auto& [frame, entry] : host.video.GetAllMarkers())
            if (entry.m_strName == name)
                return entry.m_bSelected;
        return false;
    }
    // A press and release in the marker row, with MK_SHIFT or MK_CONTROL.
    void ClickAt(int x, WPARAM keys = 0)
    {
        host.Mouse(WM_LBUTTONDOWN, x, 3, MK_LBUTTON | keys);
        host.Mouse(WM_LBUTTONUP, x, 3, keys);
    }
};

TEST_F(Marked, ShiftAndCtrlClicksSelectAndTheBandNeedsTwo)
{
    struct Row {
        const char* name;
        int x;
        WPARAM key;
        bool a, b, c;
        LONG start, end;
    } rows[] = {
        { "Ctrl on a: one selected, no band", 50, MK_CONTROL, true, false, false, -1, -1 },
        { "Shift on c: a band from a to c", 150, MK_SHIFT, true, false, true, 10, 30 },
        { "Ctrl on b: three, still a to c", 100, MK_CONTROL, true, true, true, 10, 30 },
        { "Ctrl on a again: b to c", 50, MK_CONTROL, false, true, true, 20, 30 },
        { "Ctrl on c again: one left, no band", 150, MK_CONTROL, false, true, false, -1, -1 },
        { "a plain click between a and b selects both", 75, 0, true, true, false, 10, 20 },
        { "a plain click on c selects only c", 150, 0, false, false, true, -1, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClickAt(row.x, row.key);
        EXPECT_EQ(Selected("a"), row.a);
        EXPECT_EQ(Selected("b"), row.b);
        EXPECT_EQ(Selected("c"), row.c);
        EXPECT_EQ(host.graph.GetSelectionStart(), row.start);
        EXPECT_EQ(host.graph.GetSelectionEnd(), row.end);
    }
    // A press on a marker tells the main window nothing; elsewhere it sends
    // the notification (0, 0).
    host.Take();
    ClickAt(150, MK_CONTROL);
    EXPECT_TRUE(host.Take().empty());
    ClickAt(120);
    auto got = host.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, 0x8002u);
    EXPECT_FALSE(got[0].posted);
    EXPECT_EQ(got[0].lparam, 0);
}

TEST_F(Marked, DroppingAMarkerOnAMarkedFrameIsRefused)
{
    std::string text;
    ua::AnswerNextModal([&](HWND box) {
        text = ua::TextOf(box);
        for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (ua::TextOf(child).find("already") != std::string::npos)
                text = ua::TextOf(child);
        ua::PressKey(VK_RETURN);
    });
    host.Mouse(WM_LBUTTONDOWN, 50, 3, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 70, 20, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 100, 3, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 100, 3);
    EXPECT_NE(text.find("There is already a marker at this position."), std::string::npos) << text;
    EXPECT_TRUE(host.Take().empty());
    EXPECT_EQ(host.video.FindMarker("a"), 10);
    EXPECT_EQ(host.graph.GetDragFrame(), -1);
    // Onto an empty frame: 0x800D with the frame and the name, sent.
    host.Mouse(WM_LBUTTONDOWN, 50, 3, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 75, 30, MK_LBUTTON);
    EXPECT_EQ(host.graph.GetDragFrame(), 15);
    host.Mouse(WM_LBUTTONUP, 75, 30);
    auto got = host.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(CPeakGraph::kMoveMarker));
    EXPECT_EQ(got[0].wparam, 15u);
    EXPECT_EQ(got[0].name, "a");
    EXPECT_FALSE(got[0].posted);
    // Dropped where it was: nothing.
    host.Mouse(WM_LBUTTONDOWN, 50, 3, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 51, 3, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 51, 3);
    EXPECT_TRUE(host.Take().empty());
}

TEST_F(Marked, TheCursorDragSeeksWithinTheSound)
{
    SoundRef sound = LoudFrom(2000, 0);
    host.graph.SetSampleFormat(4, 800); // 4 samples a column
    host.graph.SetSoundStream(sound.get(), 1100);
    struct Row {
        const char* name;
        LONG view;
        int releaseX;
        WPARAM sample;
    } rows[] = {
        { "left of the graph: sample 0", 200, -40, 0 },
        { "within", 200, 110, 240 },
        { "right of it: the end sample", 1000, 400, 1100 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.graph.SetViewPosition(row.view);
        host.Take();
        host.Mouse(WM_LBUTTONDOWN, 100, 20, MK_LBUTTON);
        EXPECT_TRUE(host.graph.IsCursorDragged());
        host.Mouse(WM_MOUSEMOVE, row.releaseX, 20, MK_LBUTTON);
        host.Mouse(WM_LBUTTONUP, row.releaseX, 20);
        auto got = host.Take();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].lparam, 0) << "sent before the drag";
        EXPECT_FALSE(got[0].posted);
        EXPECT_EQ(got[1].lparam, 1) << "the drag starts: stop";
        EXPECT_TRUE(got[1].posted);
        EXPECT_EQ(got[2].lparam, 2);
        EXPECT_TRUE(got[2].posted);
        EXPECT_EQ(got[2].wparam, row.sample);
        EXPECT_FALSE(host.graph.IsCursorDragged());
    }
}

TEST_F(Marked, TheToolTipNamesTheMarkersAndSnapshots)
{
    ASSERT_TRUE(host.video.AddMarker(24, "d"));
    host.video.SetBeginMarker(TRUE, kBeginMarkerName);
    snapshots.insert(26);
    struct Row {
        const char* name;
        CPoint point;
        const char* tip;
    } rows[] = {
        { "one marker", { 50, 3 }, "a" },
        { "the start marker and another at frame 0", { 0, 3 }, "[Start]" },
        { "a snapshot", { 130, 40 }, "Frame has been marked for a snapshot image" },
        { "nothing", { 175, 20 }, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ua::MoveMouse(host.Screen(row.point.x, row.point.y));
        ua::Pump();
        EXPECT_EQ(std::string(host.graph.GetToolTipText()), row.tip);
    }
    // Two markers at one frame: both names.
    ASSERT_TRUE(host.video.AddMarker(0, "intro"));
    ua::MoveMouse(host.Screen(1, 2));
    ua::Pump();
    EXPECT_EQ(std::string(host.graph.GetToolTipText()), "[Start]\r\nintro");
}

TEST_F(Marked, TheContextMenuGraysWhatDoesNotApply)
{
    struct Row {
        const char* name;
        CPoint point;
        LONG position;
        std::set<LONG> snapshots;
        // Go to, Add marker, Rename, Delete, Add snapshot, Delete snapshot
        bool grayed[6];
    } rows[] = {
        { "on marker a, the current frame marked and a snapshot",
          { 50, 3 },
          20,
          { 20 },
          { false, true, false, false, true, true } },
        // At position 21 frame i lies at 5 (i - 1).
        { "on nothing, the current frame free", { 70, 20 }, 21, {}, { true, false, true, true, false, true } },
        { "on the snapshot at 25", { 120, 40 }, 21, { 25 }, { true, false, true, true, false, false } },
    };
    const UINT ids[] = { CPeakGraph::kCmdGotoMarker,   CPeakGraph::kCmdAddMarker,   CPeakGraph::kCmdRenameMarker,
                         CPeakGraph::kCmdDeleteMarker, CPeakGraph::kCmdAddSnapshot, CPeakGraph::kCmdDeleteSnapshot };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        snapshots = row.snapshots;
        host.graph.SetPosition(row.position);
        const CPoint point = row.point;
        std::vector<ua::OpenMenuView> seen;
        ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>& menus) {
            if (seen.empty() && !menus.empty()) {
                seen = menus;
                ua::PressKey(VK_ESCAPE);
                return true;
            }
            return false;
        });
        ua::Click(host.Screen(point.x, point.y), 1);
        ua::Pump();
        ASSERT_FALSE(seen.empty());
        for (int i = 0; i < 6; ++i) {
            bool found = false;
            for (const auto& item : seen[0].items)
                if (item.id == ids[i]) {
                    found = true;
                    EXPECT_EQ((item.flags & MF_GRAYED) != 0, row.grayed[i]) << item.text;
                }
            EXPECT_TRUE(found) << ids[i];
        }
        auto got = host.Take();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].message, 0x8002u) << "the notification first";
    }
    // A chosen command goes to the main window with the marker's name.
    host.graph.SetPosition(20);
    ua::WhileMenuOpen([](const std::vector<ua::OpenMenuView>& menus) {
        return !menus.empty() && ua::ClickMenuItem("Rename Marker...") && false;
    });
    ua::Click(host.Screen(50, 3), 1);
    auto got = host.Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, UINT(CPeakGraph::kRenameMarker));
    EXPECT_EQ(got[1].name, "a");
}

// Skin, ticks, peaks, markers (one selected, two at one frame), snapshots,
// the band and a caption, as peak_graph.png beside this test shows them
// (written again with LINTAVO_UPDATE_PICTURES).
TEST_F(Marked, Composition)
{
    SoundRef sound = LoudFrom(100000, 0);
    sound->value = [](LONG i, int) { return int(std::sin(i / 300.0) * std::sin(i / 37.0) * 30000); };
    host.graph.SetSampleFormat(4, 20 * 800);
    host.graph.SetSoundStream(sound.get(), 100000);
    host.graph.SetViewPosition(20000);
    ASSERT_TRUE(host.video.AddMarker(30, "twin"));
    host.video.SetMarkerSelected("b", TRUE);
    host.video.SetMarkerSelected("c", TRUE);
    snapshots = { 14, 35 };
    host.graph.SetCaption("Dubbing Audio", TRUE);
    host.graph.Refresh(TRUE);
    Canvas canvas(200, 44, RGB(255, 255, 255));
    host.graph.Compose(canvas.dc, TRUE, -1);
    // The left cap's dark rim, a tick, a marker, the selected marker, the
    // snapshot and the cursor at the centre.
    EXPECT_EQ(canvas.at(0, 1), 0x2B3347u);
    EXPECT_EQ(canvas.color(5 * 12, 4), CPeakGraph::kTickColor) << "a tick at frame 12";
    EXPECT_EQ(canvas.color(5 * 12, 40), CPeakGraph::kTickColor);
    EXPECT_EQ(canvas.at(50, 2), 0xF2C030u) << "marker a";
    EXPECT_EQ(canvas.at(150, 2), 0x40E8FFu) << "c selected";
    EXPECT_EQ(canvas.at(67, 36), 0xF0F0F0u) << "the snapshot at 14";
    EXPECT_EQ(canvas.at(70, 37), 0x303030u) << "its lens";
    EXPECT_EQ(canvas.at(100, 34), 0xFFD840u) << "the cursor";
    // Inside the band (b to c) a peak pixel is darkened towards blue.
    const uint32_t inBand = canvas.at(125, 21), outside = canvas.at(75, 21);
    EXPECT_NE(inBand, outside);
    EXPECT_NE(host.graph.PeakPixel(125, 21), 0u);
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        gdi::ImageData image;
        image.width = canvas.width;
        image.height = canvas.height;
        for (int i = 0; i < canvas.width * canvas.height; ++i)
            image.pixels.push_back(0xFF000000u | canvas.bits[i]);
        std::string path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/editor/tests/peak_graph.png";
        EXPECT_TRUE(gdi::WritePngFile(path.c_str(), image));
    }
}

// Outside the video the skin shows without ticks.
TEST_F(Marked, FramesOutsideTheVideoAreBlank)
{
    host.graph.SetPosition(0); // frames -20 to 20: the left half is before the video
    Canvas canvas(200, 44);
    host.graph.Compose(canvas.dc, FALSE, -1);
    Canvas reference(200, 44);
    host.graph.SetVisibleSpan(40); // the same skin
    int ticksLeft = 0, ticksRight = 0;
    for (int x = 10; x < 190; ++x) {
        if (canvas.color(x, 4) == CPeakGraph::kTickColor)
            (x < 100 ? ticksLeft : ticksRight)++;
    }
    EXPECT_EQ(ticksLeft, 0);
    EXPECT_GT(ticksRight, 15);
}

TEST(PeakGraph, TheGlideAndAResizeFollowTheView)
{
    GraphHost host(200);
    SoundRef sound = LoudFrom(100000, 0);
    host.graph.SetSampleFormat(4, 800);
    host.graph.SetSoundStream(sound.get(), 100000);
    host.graph.SetViewPosition(10000);
    // A glide of 100 columns scrolls a column at a time: only the 400 new
    // samples are read, and it ends on the position asked.
    sound->reads.clear();
    host.graph.AnimateToPosition(10400);
    EXPECT_EQ(sound->SamplesRead(), 400);
    EXPECT_EQ(host.graph.GetViewPosition(), 10400);
    EXPECT_EQ(host.graph.GetWindowStart(), 10000);
    // A new width: even columns, the samples per column kept from the span
    // and the window read again around the same view.
    host.graph.MoveWindow(10, 10, 161, 44);
    EXPECT_EQ(host.graph.GetColumnCount(), 160);
    EXPECT_EQ(host.graph.GetSamplesPerColumn(), 5);
    EXPECT_TRUE(host.graph.IsLoaded());
    EXPECT_EQ(host.graph.GetWindowStart(), 10400 - 400);
    EXPECT_EQ(host.graph.PeakPixel(100, 22), 0x4B76ADu);
}
