// The main window's peak graph: the editor's graph on control 1142 with its
// pictures and canvas, and the binding operations reaching it.
#include "RecordingHarness.h"

#include "recorder/editor/PeakGraph.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"
#include "testing/Canvas.h"

#include <gtest/gtest.h>

namespace {

namespace ua = lintavo::user::automation;

TEST(PeakGraphBinding, TheMainWindowDrivesTheEditorsGraph)
{
    harness::ProfileApp app { "LintavoPeakGraphBinding" };
    auto window = std::make_unique<harness::TestRavloDlg>();
    ASSERT_TRUE(window->Create(CRavloDlg::IDD));
    ua::Pump();
    auto* graph = dynamic_cast<CPeakGraph*>(window->m_pPeakGraph.get());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetSafeHwnd(), ::GetDlgItem(window->GetSafeHwnd(), IDC_PEAK_GRAPH));

    CEditStream video;
    std::set<LONG> snapshots { 3 };
    window->SetPeakGraphVideo(&video);
    window->SetPeakGraphSnapshots(&snapshots);
    window->SetPeakGraphVisibleSpan(50);
    window->SetPeakGraphFrame(12);
    EXPECT_EQ(graph->FirstFrame(), 12 - 25);
    EXPECT_EQ(graph->LastFrame(), 12 + 25);

    // Its picture: the caps' dark rim at both ends, the peaks' canvas empty.
    CRect client;
    graph->GetClientRect(&client);
    Canvas canvas(client.Width(), client.Height());
    graph->Compose(canvas.dc, TRUE, -1);
    EXPECT_EQ(canvas.at(0, 1), 0x2B3347u);
    EXPECT_EQ(canvas.at(client.Width() - 1, 1), 0x2B3347u);
    EXPECT_FALSE(graph->IsLoaded());

    // A caption from the string table, and none again with 0.
    window->SetPeakGraphTitle(IDS_DUBBING_AUDIO);
    Canvas titled(client.Width(), client.Height());
    graph->Compose(titled.dc, TRUE, -1);
    EXPECT_NE(titled.picture(RGB(255, 0, 0)), canvas.picture(RGB(255, 0, 0))) << "red caption text";
    window->SetPeakGraphTitle(0);
    Canvas plain(client.Width(), client.Height());
    graph->Compose(plain.dc, TRUE, -1);
    EXPECT_EQ(plain.picture(RGB(255, 0, 0)), canvas.picture(RGB(255, 0, 0)));

    window->SetPeakGraphVideo(nullptr);
    window->SetPeakGraphSnapshots(nullptr);
    EXPECT_EQ(graph->FrameAtPoint({ 10, 3 }, FALSE, FALSE), -1);
    window->DestroyWindow();
}

} // namespace
