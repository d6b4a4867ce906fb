// The main window's marker name dialog and its marker and snapshot lists,
// answered as a user answers them: Alt+M and the peak graph's context menu
// ask for a name in the real dialog and explain refused names; Delete in
// the peak graph deletes its selected markers; the lists' renames,
// deletions and "Delete All" reach the project, with the record hot key
// away the whole time, nested dialogs included.
#include "FrameDisplayProject.h"

#include "recorder/editor/MarkerDialogs.h"
#include "recorder/editor/PeakGraph.h"
#include "recorder/model/Action.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/resources/MainWindowResources.h"
#include "testing/DialogPump.h"

#include <user/automation.h>
#include <user/controls/listview.h>
#include <user/keys.h>
#include <win32/msgbox.h>

#include <deque>

namespace {

namespace ua = lintavo::user::automation;

class ListsDlg : public preview::PreviewDlg {
public:
    // What the user types into each showing of the name dialog; Cancel
    // when nothing is left. What each showing offered, and whether the
    // record hot key was registered meanwhile.
    std::deque<std::string> typed;
    std::vector<std::string> offered;
    std::vector<bool> recordKeyDuringName;
    // Answers a marker or snapshot list.
    std::function<void(HWND)> listAnswer;

    bool RecordKeyHeld()
    {
        UINT modifiers = 0, key = 0;
        return user::QueryHotKey(GetSafeHwnd(), kRecordHotKey, &modifiers, &key);
    }
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        if (dynamic_cast<CMarkerNameDlg*>(&dialog)) {
            ua::AnswerNextModal([this](HWND window) {
                HWND edit = ::GetDlgItem(window, CMarkerNameDlg::kNameEdit);
                offered.push_back(ua::TextOf(edit));
                recordKeyDuringName.push_back(RecordKeyHeld());
                if (typed.empty()) {
                    ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                ::SetWindowTextA(edit, typed.front().c_str());
                typed.pop_front();
                ::SendMessageA(window, WM_COMMAND, IDOK, 0);
            });
        } else {
            ua::AnswerNextModal([this](HWND window) {
                listAnswer(window);
                if (::IsWindow(window))
                    ::SendMessageA(window, WM_COMMAND, IDOK, 0);
            });
        }
        return dialog.DoModal();
    }
    using CRavloDlg::DeletePeakGraphSelection;
    using CRavloDlg::SetUpPeakGraph;
};

class MarkerLists : public preview::Preview {
protected:
    void SetUp() override
    {
        harness::Recording::SetUp();
        dlg = m = UseWindow<ListsDlg>();
        app.m_pMainWnd = m;
        Child("BUTTON", BS_OWNERDRAW, IDC_VIDEO_PICTURE, 120, 90);
        Child(TRACKBAR_CLASSA, 0, IDC_POSITION_SLIDER, 100, 20);
        for (int id :
             { IDC_PLAY, IDC_STOP, IDC_REC, IDC_STEP_BACK, IDC_STEP_FORWARD, IDC_GOTO_BEGINNING, IDC_GOTO_END })
            Child("BUTTON", 0, id, 20, 20);
        // The peak graph below the picture, bound as the window binds it.
        HWND graph = Child("BUTTON", BS_OWNERDRAW, IDC_PEAK_GRAPH, 400, 60);
        ::MoveWindow(graph, 0, 100, 400, 60, TRUE);
        m->m_pPeakGraph.reset(new CPeakGraph);
        ASSERT_TRUE(m->m_pPeakGraph->SubclassDlgItem(IDC_PEAK_GRAPH, m));
        m->SetUpPeakGraph();
        Project(40, 30, 40);
        dlg->m_settings.m_bAudioOn = 0;
        ASSERT_TRUE(dlg->InitPlayback());
        CEditStream::SetSpecialMarkerDisplayNames("[Start]", "[End]");
        video = dlg->m_pVideoEditStream;
        video->SetBeginMarker(TRUE, kBeginMarkerName);
        video->SetEndMarker(TRUE, kEndMarkerName);
        m->SetPeakGraphVideo(video);
        m->SetPeakGraphSnapshots(&m->m_snapshotFrames);
        m->SetPeakGraphVisibleSpan(20);
        dlg->answer = [](const std::string&) { return IDYES; };
        // What the set-up left for the window (its last size) is taken now,
        // before the dialogs' loops would take it.
        ua::Pump();
        ASSERT_TRUE(m->RecordKeyHeld());
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        Preview::TearDown();
    }
    CPeakGraph* Graph() { return dynamic_cast<CPeakGraph*>(m->m_pPeakGraph.get()); }
    void GoTo(LONG frame)
    {
        dlg->SeekToFrame(frame, TRUE);
        m->SetPeakGraphFrame(frame);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& seen : dlg->messages)
            out.push_back(seen.text);
        return out;
    }
    std::vector<std::string> Markers() const
    {
        std::vector<std::string> out;
        for (const auto& [frame, marker] : video->GetAllMarkers())
            out.push_back(std::to_string(frame) + " " + std::string(marker.m_strName));
        return out;
    }

    harness::ProfileApp app { "LintavoMarkerLists" };
    ListsDlg* m = nullptr;
    CEditStream* video = nullptr;
};

// A list view's first column, row by row.
std::vector<std::string> Rows(HWND dialog, int list)
{
    HWND view = ::GetDlgItem(dialog, list);
    std::vector<std::string> rows(size_t(::SendMessageA(view, LVM_GETITEMCOUNT, 0, 0)));
    for (size_t i = 0; i < rows.size(); ++i) {
        char text[128] = {};
        LVITEMA item {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(view, LVM_GETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        rows[i] = text;
    }
    return rows;
}

// Selects a row, then clicks a button of the list's dialog.
void RowThenButton(HWND dialog, int list, int row, int button)
{
    HWND view = ::GetDlgItem(dialog, list);
    ::SendMessageA(view, LVM_SETSELECTIONMARK, 0, row);
    LVITEMA item {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(view, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    PumpDialog(dialog);
    ::SendMessageA(::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    PumpDialog(dialog);
}

TEST_F(MarkerLists, AltMAndTheGraphsMenuAskInTheNameDialog)
{
    ASSERT_TRUE(video->AddMarker(5, "Intro"));
    GoTo(12);
    // Alt+M, the marker hot key: the reserved name is explained and the
    // dialog comes back with it.
    m->typed = { "[Start]", "Chapter" };
    ua::KeyDown(VK_MENU);
    ua::PressKey('M');
    ua::Pump();
    // The display takes M for the hot key and the window never sees it; a
    // Shift between keeps the release of Alt from opening the menu bar.
    ua::PressKey(VK_SHIFT);
    ua::KeyUp(VK_MENU);
    ua::Pump();
    EXPECT_EQ(m->offered, (std::vector<std::string> { "", "[Start]" }));
    EXPECT_EQ(Texts(),
              (std::vector<std::string> {
                  "This name is reserved for the start and end markers. Please enter another name." }));
    EXPECT_EQ(dlg->messages.at(0).caption, "Quorvane Lintavo");
    EXPECT_EQ(video->FindMarker("Chapter"), 12);
    EXPECT_EQ(m->recordKeyDuringName, (std::vector<bool> { false, false }));
    EXPECT_TRUE(m->RecordKeyHeld());

    // The graph's context menu on frame 20: its add item asks for the name
    // the same way; an empty name is refused.
    GoTo(20);
    m->offered.clear();
    dlg->messages.clear();
    m->typed = { "", "Twenty" };
    ua::WhileMenuOpen([](const std::vector<ua::OpenMenuView>&) {
        EXPECT_TRUE(ua::ClickMenuItem("Add Marker to Current Frame..."));
        return false;
    });
    ua::Click(ua::ClientPoint(Graph()->GetSafeHwnd(), 200, 40), 1);
    ua::Pump();
    EXPECT_EQ(m->offered, (std::vector<std::string> { "", "" }));
    EXPECT_EQ(Texts(), (std::vector<std::string> { "Please enter a name for the marker." }));
    EXPECT_EQ(video->FindMarker("Twenty"), 20);
    EXPECT_EQ(dlg->m_bProjectSaved, 0);
}

TEST_F(MarkerLists, DeleteInThePeakGraphTakesItsSelectedMarkers)
{
    ASSERT_TRUE(video->AddMarker(8, "Picked"));
    ASSERT_TRUE(video->AddMarker(12, "Kept"));
    GoTo(10);
    EXPECT_FALSE(m->DeletePeakGraphSelection()) << "nothing selected: the key is the picture's";
    // A click on the marker's cell selects it; Delete there deletes it.
    CPeakGraph* graph = Graph();
    ASSERT_EQ(graph->FrameAtPoint({ graph->FrameX(8), 3 }, FALSE, FALSE), 8);
    ua::Click(ua::ClientPoint(graph->GetSafeHwnd(), graph->FrameX(8), 3));
    ua::Pump();
    ASSERT_EQ(video->GetAllMarkers().find(8)->second.m_bSelected, TRUE);
    ::SetFocus(graph->GetSafeHwnd());
    MSG key { graph->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {} };
    EXPECT_TRUE(m->PreTranslateMessage(&key));
    EXPECT_EQ(Markers(), (std::vector<std::string> { "0 [__Start__]", "12 Kept", "40 [__End__]" }));
    EXPECT_FALSE(m->DeletePeakGraphSelection());
}

TEST_F(MarkerLists, TheMarkerListsChangesReachTheProject)
{
    for (auto [frame, name] : { std::pair { 5, "Intro" }, { 9, "Outro" }, { 20, "Other" } })
        ASSERT_TRUE(video->AddMarker(frame, name));
    auto* overlay = new CGraphicsOverlay(&GetGlobalPOM());
    auto* jump = new CActionGotoMarker(&GetGlobalPOM());
    jump->SetMarkerName("Intro");
    overlay->GetOnClickActions().push_back(jump);
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(overlay, 0, 10, FALSE));
    dlg->OnPlay();

    std::vector<std::pair<std::string, std::string>> boxes;
    bool keyDuringList = true, keyAfterRename = true;
    m->typed = { "Outro", "Opening" };
    m->listAnswer = [&](HWND list) {
        keyDuringList = m->RecordKeyHeld();
        EXPECT_EQ(Rows(list, CEditMarkersDlg::kList),
                  (std::vector<std::string> { "[Start]", "Intro", "Outro", "Other", "[End]" }));
        // Rename: a taken name is refused and asked again.
        RowThenButton(list, CEditMarkersDlg::kList, 1, CEditMarkersDlg::kRename);
        keyAfterRename = m->RecordKeyHeld();
        EXPECT_EQ(Rows(list, CEditMarkersDlg::kList),
                  (std::vector<std::string> { "[Start]", "Opening", "Outro", "Other", "[End]" }));
        RowThenButton(list, CEditMarkersDlg::kList, 2, CEditMarkersDlg::kDelete);
        EXPECT_EQ(Rows(list, CEditMarkersDlg::kList),
                  (std::vector<std::string> { "[Start]", "Opening", "Other", "[End]" }));
        // Delete All: every marker but the start and the end, though none
        // is selected; the one an action goes to asks first.
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT) {
            boxes.emplace_back(caption, text);
            return IDYES;
        });
        ::SendMessageA(::GetDlgItem(list, CEditMarkersDlg::kDeleteAll), BM_CLICK, 0, 0);
        PumpDialog(list);
        EXPECT_EQ(Rows(list, CEditMarkersDlg::kList), (std::vector<std::string> { "[Start]", "[End]" }));
    };
    dlg->SendMessage(WM_COMMAND, 32795);

    EXPECT_EQ(dlg->m_nFrameTimer, 0u) << "the list stops playback";
    EXPECT_EQ(m->offered, (std::vector<std::string> { "Intro", "Outro" }));
    EXPECT_EQ(std::string(jump->GetMarkerName()), "Opening");
    EXPECT_EQ(boxes,
              (std::vector<std::pair<std::string, std::string>> {
                  { "Quorvane Lintavo", "Are you sure that you want to delete all the markers?" } }));
    EXPECT_EQ(Texts(),
              (std::vector<std::string> {
                  "A marker with this name already exists. Please enter another name.",
                  "One or more objects of the project go to this marker when they are shown or clicked. Do you "
                  "want to delete the marker?" }));
    EXPECT_EQ(Markers(), (std::vector<std::string> { "0 [__Start__]", "40 [__End__]" }));
    EXPECT_FALSE(keyDuringList);
    EXPECT_FALSE(keyAfterRename) << "the name dialog over the list leaves the key away";
    EXPECT_EQ(m->recordKeyDuringName, (std::vector<bool> { false, false }));
    EXPECT_TRUE(m->RecordKeyHeld());
    EXPECT_EQ(dlg->m_bProjectSaved, 0);
}

TEST_F(MarkerLists, TheSnapshotListDeletesGoesToAndEmpties)
{
    dlg->m_snapshotFrames = { 6, 12, 20 };
    dlg->m_bProjectSaved = 1;
    // The first snapshot deleted: the project is changed although the list
    // removed the frame from the set itself.
    m->listAnswer = [&](HWND list) {
        EXPECT_EQ(Rows(list, CSnapshotListDlg::kList),
                  (std::vector<std::string> { "00:00.600", "00:01.200", "00:02.000" }));
        RowThenButton(list, CSnapshotListDlg::kList, 0, CSnapshotListDlg::kDelete);
        EXPECT_FALSE(m->RecordKeyHeld());
    };
    dlg->SendMessage(WM_COMMAND, 32843);
    EXPECT_EQ(dlg->m_snapshotFrames, (std::set<LONG> { 12, 20 }));
    EXPECT_EQ(dlg->m_bProjectSaved, 0);
    EXPECT_TRUE(m->RecordKeyHeld());

    // Go to Frame on the last row moves there and closes the list.
    m->listAnswer = [&](HWND list) { RowThenButton(list, CSnapshotListDlg::kList, 1, CSnapshotListDlg::kGotoFrame); };
    dlg->SendMessage(WM_COMMAND, 32843);
    EXPECT_EQ(dlg->m_lCurrentFrame, 20);

    // Delete All, answered Yes, empties the set.
    m->listAnswer = [&](HWND list) {
        ScopedMessageBoxResponder responder([](HWND, LPCSTR, LPCSTR, UINT) { return IDYES; });
        ::SendMessageA(::GetDlgItem(list, CSnapshotListDlg::kDeleteAll), BM_CLICK, 0, 0);
    };
    dlg->SendMessage(WM_COMMAND, 32843);
    EXPECT_TRUE(dlg->m_snapshotFrames.empty());
}

} // namespace
