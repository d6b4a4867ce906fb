// The main window's markers and snapshots through its messages and
// commands: names the edit stream refuses bring a message and the dialog
// again with the typed text; a rename carries the go-to-marker actions
// along; deleting a marker an action goes to asks first; the marker keys'
// targets; a posted go-to-marker name taken once; the play-on message's
// rule for -1, -2 and a frame; the snapshot messages.
#include "FrameDisplayProject.h"

#include "recorder/model/Action.h"
#include "recorder/overlays/GraphicsOverlay.h"

#include <deque>

namespace {

using preview::Preview;

// Stands in for the main window with its name dialog replaced: no modal window opens, and both
// queues outlive a showing, so a test can script a whole run of refusals and then read back what
// happened.
class MarkerDlg : public preview::PreviewDlg {
public:
    // The names the user types, one per showing of the name dialog; the
    // dialog is cancelled when none is left.
    std::deque<CString> typed;
    // The text each showing started with, cancelled showings included.
    std::vector<std::string> offered;
    INT_PTR RunMarkerNameDialog(CString& name) override
    {
        // Recorded before the answer overwrites name and before the cancel check, so the size of
        // offered counts the showings.
        offered.push_back(std::string(name));
        if (typed.empty())
            return IDCANCEL;
        name = typed.front();
        typed.pop_front();
        return IDOK;
    }
};

class Markers : public Preview {
protected:
    void SetUp() override
    {
        // Calls the harness's set-up by name, which goes past any set-up of Preview's own, because
        // the next line puts in a MarkerDlg as the window.
        harness::Recording::SetUp();
        // Both pointers name one window: m reaches the scripted names, dlg the members the base
        // fixture works with.
        dlg = m = UseWindow<MarkerDlg>();
        Child("BUTTON", BS_OWNERDRAW, IDC_VIDEO_PICTURE, 120, 90);
        Child(TRACKBAR_CLASSA, 0, IDC_POSITION_SLIDER, 100, 20);
        for (int id :
             { IDC_PLAY, IDC_STOP, IDC_REC, IDC_STEP_BACK, IDC_STEP_FORWARD, IDC_GOTO_BEGINNING, IDC_GOTO_END })
            Child("BUTTON", 0, id, 20, 20);
        Project(40, 30, 40);
        dlg->m_settings.m_bAudioOn = 0;
        ASSERT_TRUE(dlg->InitPlayback());
        // Set on the class, not on one stream; the first test types "[Start]" and relies on this
        // to have it refused.
        CEditStream::SetSpecialMarkerDisplayNames("[Start]", "[End]");
        // Read only after the project is in place, and borrowed: the fixture never frees it.
        video = dlg->m_pVideoEditStream;
    }
    // An overlay at frames 0 to 9 whose click goes to the named marker.
    CActionGotoMarker* JumpTo(const char* name)
    {
        auto* overlay = new CGraphicsOverlay(&GetGlobalPOM());
        auto* jump = new CActionGotoMarker(&GetGlobalPOM());
        jump->SetMarkerName(name);
        overlay->GetOnClickActions().push_back(jump);
        // Start 0 and count 10 give frames 0 to 9. EXPECT rather than ASSERT, since a fatal
        // assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(dlg->m_pOverlayTrack->AddOverlay(overlay, 0, 10, FALSE));
        return jump;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& seen : dlg->messages)
            out.push_back(seen.text);
        return out;
    }

    MarkerDlg* m = nullptr;
    CEditStream* video = nullptr;
};

TEST_F(Markers, RefusedNamesAreExplainedAndTheDialogComesBackWithTheTypedText)
{
    ASSERT_TRUE(video->AddMarker(5, "Intro"));
    dlg->m_lCurrentFrame = 12;
    // A blank name, the name already at frame 5, a reserved name, then a good one: three refusals,
    // so three messages and four showings.
    m->typed = { "  ", "Intro", "[Start]", "Chapter" };
    dlg->SendMessage(WM_COMMAND, 32792);
    // Each showing after the first starts with the text refused just before it.
    EXPECT_EQ(m->offered, (std::vector<std::string> { "", "  ", "Intro", "[Start]" }));
    ASSERT_EQ(dlg->messages.size(), 3u);
    for (const auto& seen : dlg->messages)
        EXPECT_EQ(seen.caption, "Quorvane Lintavo");
    EXPECT_EQ(video->FindMarker("Chapter"), 12);
    EXPECT_EQ(dlg->m_bProjectSaved, 0);
    // Cancelled: nothing added, no message.
    dlg->messages.clear();
    // This message carries its own frame, 30, where the command above took the current one, 12. No
    // typed name is left, so the dialog is cancelled and only Intro and Chapter remain.
    dlg->SendMessage(CRavloDlg::kAddMarker, 0, 30);
    EXPECT_EQ(video->GetMarkers().size(), 2u);
    EXPECT_TRUE(dlg->messages.empty());
}

TEST_F(Markers, RenameCarriesTheActionsAndRefusalsAsk)
{
    ASSERT_TRUE(video->AddMarker(5, "Intro"));
    ASSERT_TRUE(video->AddMarker(8, "Taken"));
    CActionGotoMarker* jump = JumpTo("Intro");
    // "Taken" belongs to frame 8 and is refused; "Start" passes, as only the bracketed form is
    // reserved.
    m->typed = { "Taken", "Start" };
    // The name travels as a bare pointer in lParam. That works with SendMessage, which returns
    // only once the message is handled.
    dlg->SendMessage(CRavloDlg::kRenameMarker, 0, reinterpret_cast<LPARAM>("Intro"));
    EXPECT_EQ(m->offered, (std::vector<std::string> { "Intro", "Taken" }));
    EXPECT_EQ(dlg->messages.size(), 1u);
    EXPECT_EQ(video->FindMarker("Start"), 5);
    EXPECT_EQ(std::string(jump->GetMarkerName()), "Start");
    // An unknown name changes nothing and asks nothing.
    dlg->SendMessage(CRavloDlg::kRenameMarker, 0, reinterpret_cast<LPARAM>("Nobody"));
    // Still the two showings from before; a dialog opened for "Nobody" would have added a third
    // entry.
    EXPECT_EQ(m->offered.size(), 2u);
}

TEST_F(Markers, DeletingAMarkerAnActionGoesToAsksFirst)
{
    ASSERT_TRUE(video->AddMarker(5, "Target"));
    ASSERT_TRUE(video->AddMarker(9, "Free"));
    JumpTo("Target");
    m->answer = [](const std::string&) { return IDNO; };
    dlg->SendMessage(CRavloDlg::kDeleteMarker, 0, reinterpret_cast<LPARAM>("Target"));
    EXPECT_EQ(video->FindMarker("Target"), 5);
    EXPECT_EQ(dlg->messages.size(), 1u);
    m->answer = [](const std::string&) { return IDYES; };
    dlg->SendMessage(CRavloDlg::kDeleteMarker, 0, reinterpret_cast<LPARAM>("Target"));
    // A negative result means no such marker; 0 would be a frame.
    EXPECT_LT(video->FindMarker("Target"), 0);
    // No action goes to this one: no question.
    dlg->messages.clear();
    dlg->SendMessage(CRavloDlg::kDeleteMarker, 0, reinterpret_cast<LPARAM>("Free"));
    EXPECT_LT(video->FindMarker("Free"), 0);
    EXPECT_TRUE(dlg->messages.empty());
}

TEST_F(Markers, SelectedMarkersAreDeletedAndMovedOnesStay)
{
    for (auto [frame, name] : { std::pair { 3, "A" }, { 6, "B" }, { 9, "C" } })
        ASSERT_TRUE(video->AddMarker(frame, name));
    ASSERT_TRUE(video->SetMarkerSelected("A", TRUE));
    ASSERT_TRUE(video->SetMarkerSelected("C", TRUE));
    dlg->SendMessage(WM_COMMAND, 32812);
    EXPECT_LT(video->FindMarker("A"), 0);
    EXPECT_LT(video->FindMarker("C"), 0);
    // wParam holds the new frame and lParam the name. That B can still be moved also shows the
    // deletion above spared it.
    dlg->SendMessage(CRavloDlg::kMoveMarker, 15, reinterpret_cast<LPARAM>("B"));
    EXPECT_EQ(video->FindMarker("B"), 15);
    dlg->SendMessage(CRavloDlg::kGotoNamedMarker, 0, reinterpret_cast<LPARAM>("B"));
    EXPECT_EQ(dlg->m_lCurrentFrame, 15);
}

TEST_F(Markers, TheMarkerKeysNeverTakeTheMarkerAtTheCurrentFrame)
{
    ASSERT_TRUE(video->AddMarker(10, "Ten"));
    ASSERT_TRUE(video->AddMarker(20, "Twenty"));
    struct Row {
        LONG from;
        UINT command;
        LONG to;
    };
    // From 20 the first command skips "Twenty" itself and lands on 10, while the second finds
    // nothing later and goes to the end, 40. From 5 and from 10 no marker lies earlier, so both
    // land on 0.
    for (const Row& row : { Row { 20, 32858, 10 }, Row { 20, 32859, 40 }, Row { 10, 32859, 20 }, Row { 5, 32858, 0 },
                            Row { 10, 32858, 0 } }) {
        SCOPED_TRACE(testing::Message() << row.from << " " << row.command);
        dlg->SeekToFrame(row.from, TRUE);
        dlg->SendMessage(WM_COMMAND, row.command);
        EXPECT_EQ(dlg->m_lCurrentFrame, row.to);
    }
}

TEST_F(Markers, APostedGoToMarkerNameIsTakenOnceAndPlaysOn)
{
    ASSERT_TRUE(video->AddMarker(25, "There"));
    // Posting rather than sending leaves both jumps queued until Pump, so "Nowhere" is handled
    // after "There" and must not disturb frame 25.
    SetMainWindowPoster([this](UINT message, WPARAM wParam, LPARAM lParam) {
        return dlg->PostMessage(message, wParam, lParam) != FALSE;
    });
    CActionGotoMarker jump;
    jump.SetMarkerName("There");
    jump.Execute();
    jump.SetMarkerName("Nowhere");
    jump.Execute();
    lintavo::user::automation::Pump();
    // The poster captures this and is not part of the fixture, so it is cleared before the fixture
    // goes away.
    SetMainWindowPoster({});
    EXPECT_EQ(dlg->m_lCurrentFrame, 25);
    EXPECT_EQ(dlg->m_nFrameTimer, CRavloDlg::kPlaybackTimer);
    dlg->OnStop();
}

TEST_F(Markers, PlayOnStopsForMinusOneAndHoldsAtAPause)
{
    auto* pausing = new CGraphicsOverlay(&GetGlobalPOM());
    pausing->GetOnShowActions().push_back(new CActionPause(&GetGlobalPOM()));
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(pausing, 30, 5, FALSE));
    struct Row {
        LONG from;
        LPARAM lParam;
        LONG to;
        bool playing;
    };
    // From 7, -1 stays at 7 and stops, -2 plays on from 7 + 1 = 8, and 12 plays from 12. Frame 30
    // shows the pausing overlay, so playback holds there whether it is named outright or reached
    // from 29 by -2.
    for (const Row& row : { Row { 7, -1, 7, false }, Row { 7, -2, 8, true }, Row { 7, 12, 12, true },
                            Row { 7, 30, 30, false }, Row { 29, -2, 30, false } }) {
        SCOPED_TRACE(testing::Message() << row.from << " " << row.lParam);
        dlg->SeekToFrame(row.from, TRUE);
        // Playback runs before each message; otherwise the rows expecting a stop would pass
        // without one.
        dlg->OnPlay();
        dlg->SendMessage(CRavloDlg::kPlayFrom, 0, row.lParam);
        EXPECT_EQ(dlg->m_lCurrentFrame, row.to);
        EXPECT_EQ(dlg->m_nFrameTimer == CRavloDlg::kPlaybackTimer, row.playing);
        dlg->OnStop();
    }
    // The pause message stops at its frame.
    dlg->OnPlay();
    dlg->SendMessage(CRavloDlg::kPauseAt, 0, 17);
    EXPECT_EQ(dlg->m_lCurrentFrame, 17);
    EXPECT_EQ(dlg->m_nFrameTimer, 0u);
}

TEST_F(Markers, SnapshotsAreAddedRemovedAndEmptied)
{
    dlg->SeekToFrame(6, TRUE);
    dlg->SendMessage(WM_COMMAND, 32844);
    dlg->SendMessage(CRavloDlg::kAddSnapshot, 0, 12);
    dlg->SendMessage(CRavloDlg::kAddSnapshot, 0, 20);
    EXPECT_EQ(dlg->m_snapshotFrames, (std::set<LONG> { 6, 12, 20 }));
    EXPECT_EQ(dlg->m_bProjectSaved, 0);
    // With -1 the snapshot at the current frame, 6, goes; the next message names 12 itself, which
    // leaves 20.
    dlg->SendMessage(CRavloDlg::kRemoveSnapshot, 0, -1);
    dlg->SendMessage(CRavloDlg::kRemoveSnapshot, 0, 12);
    EXPECT_EQ(dlg->m_snapshotFrames, (std::set<LONG> { 20 }));
    dlg->SendMessage(CRavloDlg::kClearSnapshots, 0, 0);
    EXPECT_TRUE(dlg->m_snapshotFrames.empty());
}

} // namespace
