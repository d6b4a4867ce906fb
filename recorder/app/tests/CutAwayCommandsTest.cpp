// Cut-aways and the freeze frame on a small recorded project with markers,
// snapshots, overlays, a still image, a video clip with sound and
// go-to-marker actions: every track stays as long as the video, snapshots
// and actions follow, the still image's overlays fit what is left of it, a
// file no longer used is listed as orphaned, and cutting everything closes
// the project. A freeze of under one frame changes nothing.
#include "EditingProject.h"

#include "recorder/editor/CutAwayIntervalDlg.h"
#include "recorder/editor/FreezeFrameDlg.h"
#include "recorder/model/Action.h"
#include "recorder/overlays/VideoClipOverlay.h"

using namespace editing_test;

namespace {

class CutAway : public Editing {
protected:
    void ExpectInStep(const char* what)
    {
        EXPECT_EQ(CursorLength(), VideoLength()) << what;
        if (dlg->m_pAudioLayers) {
            EXPECT_EQ(SoundFrames(), VideoLength()) << what;
        }
    }
    // A go-to-marker action on an overlay.
    CActionGotoMarker* GotoAction(IOverlay* overlay, const char* marker)
    {
        auto* action = new CActionGotoMarker(&GetGlobalPOM());
        action->SetMarkerName(marker);
        overlay->GetOnClickActions().push_back(action);
        return action;
    }
};

} // namespace

TEST_F(CutAway, BeginningRetargetsActionsMovesSnapshotsAndRefitsTheStillImage)
{
    OpenProject(true);
    // A still image over frames 10 to 14, so the recording is 45 frames.
    IOverlay* owned = nullptr;
    AddStill(10, 5, &owned);
    ExpectInStep("with the still image");
    dlg->m_pVideoEditStream->AddMarker(4, "Early");
    dlg->m_pVideoEditStream->AddMarker(30, "Late");
    CBitmapOverlay* button = AddOverlay(50, 50, 20, 10, 20, 10);
    CActionGotoMarker* early = GotoAction(button, "Early");
    CActionGotoMarker* late = GotoAction(button, "Late");
    dlg->m_snapshotFrames = { 3, 12, 20, 25 };

    // Cut away [0, 12): into the still image.
    dlg->m_lCurrentFrame = 12;
    Command(CRavloDlg::kCutAwayBeginningCommand);
    EXPECT_TRUE(Shown("up to the current frame"));
    EXPECT_EQ(VideoLength(), 45 - 12);
    ExpectInStep("after the cut");
    EXPECT_EQ(early->GetMarkerName(), kBeginMarkerName);
    EXPECT_EQ(late->GetMarkerName(), "Late");
    // A snapshot at the interval's end moves to its first frame, one
    // inside goes, later ones move by the cut.
    EXPECT_EQ(dlg->m_snapshotFrames, (std::set<LONG> { 0, 8, 13 }));
    EXPECT_EQ(dlg->m_pVideoEditStream->FindMarker("Late"), 18);
    // The rest of the still image (3 frames, a stream of its own with a copy
    // of the overlay) keeps its overlay from frame 0.
    auto* rest = dynamic_cast<CSolidBackgroundStream*>(dlg->m_pVideoEditStream->GetClips().front().m_pStream);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetLength(), 3);
    ASSERT_EQ(rest->GetOwnedOverlayCount(), 1);
    IOverlay* restOverlay = AsOverlay(rest->GetOwnedOverlay(0));
    EXPECT_FALSE(dlg->m_pOverlayTrack->GetOverlaySet().contains(owned));
    LONG begin = -1, count = -1;
    ASSERT_TRUE(dlg->m_pOverlayTrack->GetOverlayFrameRange(restOverlay, &begin, &count));
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(count, 3);
    dlg->m_pOverlayTrack->GetOverlayFrameRange(button, &begin, &count);
    EXPECT_EQ(begin, 8);
    EXPECT_EQ(dlg->m_bProjectSaved, 0);

    // No: nothing changes.
    dlg->answer = [](const std::string&) { return IDNO; };
    dlg->m_lCurrentFrame = 20;
    Command(CRavloDlg::kCutAwayEndCommand);
    EXPECT_EQ(VideoLength(), 33);
}

TEST_F(CutAway, EndAndIntervalKeepTheTracksInStepAndListOrphanedFiles)
{
    OpenProject(true);
    // A clip with sound laid over frames 30 on, its file in the project.
    WriteClip(Folder() + "Demo_camclip_1.avi", 10);
    ASSERT_TRUE(dlg->InsertVideoClipOverlay((Folder() + "Demo_camclip_1.avi").c_str(), 30, RECT {}));
    IOverlay* clip = dlg->m_pSelectedOverlay;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(dlg->m_pAudioLayers->GetLayers().size(), 2u);

    // The interval [10, 20) between two markers.
    dlg->m_pVideoEditStream->AddMarker(10, "From");
    dlg->m_pVideoEditStream->AddMarker(20, "To");
    dlg->m_pVideoEditStream->AddMarker(15, "Inside");
    CBitmapOverlay* button = AddOverlay(5, 5, 20, 10, 0, -1);
    CActionGotoMarker* inside = GotoAction(button, "Inside");
    dlg->modal = [](CDialog& dialog) {
        auto* interval = dynamic_cast<CCutAwayIntervalDlg*>(&dialog);
        EXPECT_NE(interval, nullptr);
        interval->m_strStartMarker = "From";
        interval->m_strEndMarker = "To";
        return INT_PTR(IDOK);
    };
    Command(CRavloDlg::kCutAwayIntervalCommand);
    EXPECT_TRUE(Shown("the selected interval"));
    EXPECT_EQ(VideoLength(), kFrames - 10);
    ExpectInStep("after the interval");
    EXPECT_EQ(inside->GetMarkerName(), "To");
    LONG begin = 0;
    dlg->m_pOverlayTrack->GetOverlayFrameRange(clip, &begin, nullptr);
    EXPECT_EQ(begin, 20);
    EXPECT_EQ(dlg->m_lCurrentFrame, 10);

    // The end from frame 15: the clip's whole time goes, and its file is
    // orphaned.
    dlg->m_lCurrentFrame = 15;
    Command(CRavloDlg::kCutAwayEndCommand);
    EXPECT_EQ(VideoLength(), 15);
    ExpectInStep("after the end");
    EXPECT_FALSE(dlg->m_pOverlayTrack->GetOverlaySet().contains(clip));
    bool orphaned = false;
    for (INT_PTR i = 0; i < dlg->m_orphanedMediaFiles.GetSize(); ++i)
        orphaned = orphaned || dlg->m_orphanedMediaFiles[i] == "Demo_camclip_1.avi";
    EXPECT_TRUE(orphaned);

    // Everything from frame 0: the project closes.
    dlg->m_lCurrentFrame = 0;
    Command(CRavloDlg::kCutAwayEndCommand);
    EXPECT_EQ(dlg->m_pVideoEditStream, nullptr);
    EXPECT_EQ(dlg->m_lCurrentFrame, 0);
}

TEST_F(CutAway, FreezeFrame)
{
    OpenProject(true);
    dlg->m_snapshotFrames = { 5, 12 };
    CBitmapOverlay* later = AddOverlay(5, 5, 20, 10, 15, 5);
    // 0.5 s at 10 fps holds frame 10 for 5 frames.
    dlg->m_lCurrentFrame = 10;
    dlg->modal = [](CDialog& dialog) {
        auto* freeze = dynamic_cast<CFreezeFrameDlg*>(&dialog);
        EXPECT_NE(freeze, nullptr);
        EXPECT_DOUBLE_EQ(freeze->m_dSeconds, 5.0);
        freeze->m_dSeconds = 0.5;
        return INT_PTR(IDOK);
    };
    Command(CRavloDlg::kFreezeFrameCommand);
    EXPECT_EQ(VideoLength(), kFrames + 5);
    ExpectInStep("after the freeze");
    EXPECT_EQ(dlg->m_snapshotFrames, (std::set<LONG> { 5, 17 }));
    LONG begin = 0;
    dlg->m_pOverlayTrack->GetOverlayFrameRange(later, &begin, nullptr);
    EXPECT_EQ(begin, 20);
    EXPECT_EQ(dlg->m_lCurrentFrame, 14);

    // Under one frame (0.05 s at 10 fps): nothing changes.
    dlg->m_lCurrentFrame = 3;
    EXPECT_FALSE(dlg->FreezeFrame(0.05));
    EXPECT_EQ(VideoLength(), kFrames + 5);
    EXPECT_EQ(dlg->m_lCurrentFrame, 3);

    // On a still image the image grows instead of a second one, its
    // overlay over all of it.
    IOverlay* owned = nullptr;
    CSolidBackgroundStream* still = AddStill(30, 4, &owned);
    const size_t clips = dlg->m_pVideoEditStream->GetClips().size();
    dlg->m_lCurrentFrame = 31;
    ASSERT_TRUE(dlg->FreezeFrame(0.3));
    EXPECT_EQ(dlg->m_pVideoEditStream->GetClips().size(), clips);
    EXPECT_EQ(still->GetLength(), 7);
    ExpectInStep("after the still image grew");
    LONG count = 0;
    dlg->m_pOverlayTrack->GetOverlayFrameRange(owned, &begin, &count);
    EXPECT_EQ(begin, 30);
    EXPECT_EQ(count, 7);
}
