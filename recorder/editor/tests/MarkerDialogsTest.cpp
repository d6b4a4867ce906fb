// The marker name dialog, the marker list and the snapshot list, driven as a
// user drives them, and the time texts they show.
#include "PeakGraphHost.h"

#include "recorder/editor/MarkerDialogs.h"
#include "recorder/editor/TimeText.h"
#include "testing/DialogPump.h"

#include <user/automation.h>
#include <user/controls/listview.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using peakgraph_test::AudioInfo;
using peakgraph_test::PcmFormat;

TEST(MarkerDialogs, TimeTexts)
{
    // Seconds are the frame divided by the rate: 755 at 10 gives 75.5, shown as 01:15.500. Minutes
    // are not carried into hours, so 36000 at 10 stays 60:00.000. Frame 1 at 29.97 is 33.37 ms and
    // shows .033, and a rate of 0 gives the zero text instead of a division.
    struct Row {
        LONG frame;
        double rate;
        const char* text;
    } rows[] = {
        { 755, 10, "01:15.500" },   { 25, 100, "00:00.250" }, { 90, 12, "00:07.500" },
        { 1500, 20, "01:15.000" },  { 29, 100, "00:00.290" }, { 1, 29.97, "00:00.033" },
        { 36000, 10, "60:00.000" }, { 0, 25, "00:00.000" },   { 10, 0, "00:00.000" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(FormatFrameTime(row.frame, row.rate)), row.text) << row.frame << " at " << row.rate;
}

namespace {

// The main window the lists talk to: it records each message and, like the
// real one, deletes what it is asked to delete from the stream.
class CListOwner : public CWnd {
public:
    // While this is null, messages are only recorded and nothing is deleted.
    CEditStream* stream = nullptr;
    std::vector<std::pair<UINT, std::string>> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        // The application's own messages, from WM_APP (0x8000) to 0x801F, stop here and are
        // answered with 0. Everything else takes the normal window path.
        if (message >= 0x8000 && message < 0x8020) {
            std::string text;
            // These three carry a pointer to a marker name in lparam, the others a number. A new
            // message that carries a name must be added here, or its address would be recorded as
            // a number.
            if (message == 0x800B || message == 0x800C || message == 0x8011)
                text = reinterpret_cast<const char*>(lparam);
            else
                text = std::to_string(lparam);
            got.emplace_back(message, text);
            // Removes by the copied text, so the name stays valid even if lparam points into the
            // marker being removed.
            if (stream && message == 0x800B)
                stream->RemoveMarker(text.c_str());
            if (stream && message == 0x8014)
                for (auto& [frame, entry] : stream->GetAllMarkers())
                    if (entry.m_strName != kBeginMarkerName && entry.m_strName != kEndMarkerName)
                        stream->RemoveMarker(entry.m_strName);
            return 0;
        }
        return CWnd::WindowProc(message, wparam, lparam);
    }
};

// Gives each test a stream of silence with only the start and end markers, and a main window that
// records what the dialogs send. A fatal failure in SetUp skips the test body, but TearDown still
// runs.
struct ListFixture : ::testing::Test {
    CWinApp app { "MarkerDialogsTest" };
    CListOwner main;
    CEditStream video;
    void SetUp() override
    {
        main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
        app.m_pMainWnd = &main;
        main.stream = &video;
        // 1000 frames at 10 a second.
        WAVEFORMATEX format = PcmFormat(16, 1, 10);
        // 1000 frames at 10 a second last 100 seconds, which is why the end marker is listed at
        // 01:40.000.
        auto* frames = new CSilenceStream;
        ASSERT_TRUE(frames->InitSound(1000, &format, AudioInfo(10)));
        ASSERT_TRUE(video.Append(frames));
        video.SetBeginMarker(TRUE, kBeginMarkerName);
        video.SetEndMarker(TRUE, kEndMarkerName);
    }
    void TearDown() override
    {
        // Cleared first, so the application never points to a destroyed window.
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
};

// Reads one column of a list view from top to bottom. In the marker list column 0 holds the names
// and column 1 the times. Texts are cut at 127 characters by the buffer.
std::vector<std::string> Rows(HWND dialog, int list, int column = 0)
{
    HWND view = ::GetDlgItem(dialog, list);
    std::vector<std::string> rows;
    const int n = int(::SendMessageA(view, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[128] = {};
        LVITEMA item {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(view, LVM_GETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        rows.emplace_back(text);
    }
    return rows;
}

// Selects a row as the keyboard does: the selection mark, then the state,
// whose change the list reports to the dialog.
void ClickRow(HWND dialog, int list, int row)
{
    HWND view = ::GetDlgItem(dialog, list);
    ::SendMessageA(view, LVM_SETSELECTIONMARK, 0, row);
    LVITEMA item {};
    // Only the bits named in stateMask are changed, so the mask has to cover the bits set in
    // state.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(view, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    PumpDialog(dialog);
}

bool Enabled(HWND dialog, int id)
{
    return ua::StateOf(::GetDlgItem(dialog, id)).enabled;
}

// BM_CLICK is sent, so the button's handler runs before this returns. If it opens a modal box, the
// answer to that box must be registered before the click.
void ClickButton(HWND dialog, int id)
{
    ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    PumpDialog(dialog);
}

} // namespace

TEST_F(ListFixture, MarkerNameDialogEditsTheCallersString)
{
    CString name = "Intro";
    ua::AnswerNextModal([](HWND dialog) {
        HWND edit = ::GetDlgItem(dialog, CMarkerNameDlg::kNameEdit);
        EXPECT_EQ(ua::TextOf(edit), "Intro");
        EXPECT_TRUE(ua::StateOf(edit).focused);
        EXPECT_EQ(ua::TextOf(::GetDlgItem(dialog, CMarkerNameDlg::kLabel)), "Specify a name for the marker:");
        // The final newline presses Enter, which closes the dialog with OK.
        ua::Type("Chapter 2\n"); // the whole text was selected: typing replaces it
    });
    CMarkerNameDlg dlg(name, &main);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::string(name), "Chapter 2");
    // Typed text followed by Escape must not reach the caller's string: the name is written back
    // only on OK.
    ua::AnswerNextModal([](HWND) { ua::Type("x"), ua::PressKey(VK_ESCAPE); });
    CMarkerNameDlg again(name, &main);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(std::string(name), "Chapter 2");
}

TEST_F(ListFixture, OnlyTheStartAndEnd)
{
    ua::AnswerNextModal([](HWND dialog) {
        EXPECT_EQ(Rows(dialog, CEditMarkersDlg::kList), (std::vector<std::string> { "[Start]", "[End]" }));
        // The start and end can't be deleted, so with nothing else in the list there is nothing
        // for Delete All to do.
        EXPECT_FALSE(Enabled(dialog, CEditMarkersDlg::kDeleteAll));
        EXPECT_FALSE(Enabled(dialog, CEditMarkersDlg::kGotoMarker));
        // Row 1 is the end marker. It can be gone to but not renamed.
        ClickRow(dialog, CEditMarkersDlg::kList, 1);
        EXPECT_TRUE(Enabled(dialog, CEditMarkersDlg::kGotoMarker));
        EXPECT_FALSE(Enabled(dialog, CEditMarkersDlg::kRename));
        // Going to a marker leaves this dialog open, so OK is still needed to end it.
        ClickButton(dialog, CEditMarkersDlg::kGotoMarker);
        ClickButton(dialog, IDOK);
    });
    CEditMarkersDlg dlg(&video, &main);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(main.got.size(), 1u);
    EXPECT_EQ(main.got[0], (std::pair<UINT, std::string> { 0x8011, kEndMarkerName }));
}

TEST_F(ListFixture, MarkerListButtonsAndCommands)
{
    // At 10 frames a second, 755 and 900 come to 75.5 and 90 seconds, which puts both between the
    // start and the end.
    ASSERT_TRUE(video.AddMarker(755, "a"));
    ASSERT_TRUE(video.AddMarker(900, "b"));
    ua::AnswerNextModal([this](HWND dialog) {
        EXPECT_EQ(Rows(dialog, CEditMarkersDlg::kList), (std::vector<std::string> { "[Start]", "a", "b", "[End]" }));
        EXPECT_EQ(Rows(dialog, CEditMarkersDlg::kList, 1),
                  (std::vector<std::string> { "00:00.000", "01:15.500", "01:30.000", "01:40.000" }));
        EXPECT_TRUE(Enabled(dialog, CEditMarkersDlg::kDeleteAll));
        struct Row {
            int row;
            bool inner;
        } rows[] = { { 0, false }, { 1, true }, { 2, true }, { 3, false } };
        // Go to works for every row, while rename and delete work only for the markers between the
        // start and the end.
        for (const Row& row : rows) {
            SCOPED_TRACE(row.row);
            ClickRow(dialog, CEditMarkersDlg::kList, row.row);
            EXPECT_TRUE(Enabled(dialog, CEditMarkersDlg::kGotoMarker));
            EXPECT_EQ(Enabled(dialog, CEditMarkersDlg::kRename), row.inner);
            EXPECT_EQ(Enabled(dialog, CEditMarkersDlg::kDelete), row.inner);
        }
        // Delete on b: the main window deletes it, the list is read again.
        ClickRow(dialog, CEditMarkersDlg::kList, 2);
        ClickButton(dialog, CEditMarkersDlg::kDelete);
        // The row disappears because the main window really removed b from the stream that the
        // dialog reads again.
        EXPECT_EQ(Rows(dialog, CEditMarkersDlg::kList), (std::vector<std::string> { "[Start]", "a", "[End]" }));
        // Reading the list again leaves no row selected, so the buttons that need one are
        // disabled.
        EXPECT_FALSE(Enabled(dialog, CEditMarkersDlg::kDelete));
        EXPECT_FALSE(Enabled(dialog, CEditMarkersDlg::kGotoMarker));
        // Enter on a renames it.
        ClickRow(dialog, CEditMarkersDlg::kList, 1);
        ::SendMessageA(::GetDlgItem(dialog, CEditMarkersDlg::kList), WM_KEYDOWN, VK_RETURN, 0);
        // The dialog only sends 0x800C with the name. This main window records it without renaming
        // anything, so the marker is still called "a" below.
        PumpDialog(dialog);
        // Delete All asks first; No keeps everything.
        std::string question;
        // The question is in one of the box's child windows, so the texts of all of them are
        // joined and searched.
        ua::AnswerNextModal([&](HWND box) {
            for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                question += ua::TextOf(c) + "|";
            ua::PressKey(VK_RETURN); // No is the default
        });
        ClickButton(dialog, CEditMarkersDlg::kDeleteAll);
        EXPECT_NE(question.find("Are you sure that you want to delete all the markers?"), std::string::npos)
            << question;
        // The start, a and the end: b was deleted earlier and the refused question changed
        // nothing.
        EXPECT_EQ(Rows(dialog, CEditMarkersDlg::kList).size(), 3u);
        ua::AnswerNextModal([](HWND) { ua::PressKey('Y'); });
        ClickButton(dialog, CEditMarkersDlg::kDeleteAll);
        EXPECT_EQ(Rows(dialog, CEditMarkersDlg::kList), (std::vector<std::string> { "[Start]", "[End]" }));
        EXPECT_FALSE(Enabled(dialog, CEditMarkersDlg::kDeleteAll));
        ::SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    CEditMarkersDlg dlg(&video, &main);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Delete All appears once although it was clicked twice, since answering No sends nothing. Its
    // lparam is 0, hence the text "0".
    const std::vector<std::pair<UINT, std::string>> expected {
        { 0x800B, "b" },
        { 0x800C, "a" },
        { 0x8014, "0" },
    };
    EXPECT_EQ(main.got, expected);
}

TEST_F(ListFixture, MarkerListKeepsItsLayoutAsItGrows)
{
    ua::AnswerNextModal([](HWND dialog) {
        RECT before {}, list {}, close {}, help {};
        ::GetClientRect(dialog, &before);
        // Gives a control's rectangle in the dialog's client coordinates, so the values before and
        // after the resize can be compared directly.
        auto child = [&](int id) {
            RECT r;
            ::GetWindowRect(::GetDlgItem(dialog, id), &r);
            ::MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
            return r;
        };
        // Taken before the resize, as the starting point for every comparison below.
        list = child(CEditMarkersDlg::kList), close = child(IDOK), help = child(CEditMarkersDlg::kHelp);
        RECT goBefore = child(CEditMarkersDlg::kGotoMarker);
        RECT window;
        ::GetWindowRect(dialog, &window);
        ::MoveWindow(dialog, window.left, window.top, window.right - window.left + 60, window.bottom - window.top + 40,
                     TRUE);
        PumpDialog(dialog);
        RECT l2 = child(CEditMarkersDlg::kList), c2 = child(IDOK), h2 = child(CEditMarkersDlg::kHelp);
        RECT go = child(CEditMarkersDlg::kGotoMarker);
        EXPECT_EQ(l2.left, list.top) << "the left margin is the top one";
        // The left edge moves in to match the top margin while the right edge follows the dialog.
        // With a left of 11 and a top of 7, the list would grow by 60 + 4 = 64 and its right edge
        // would still move by 60.
        EXPECT_EQ(l2.right - l2.left, list.right - list.left + 60 + (list.left - list.top));
        EXPECT_EQ(l2.bottom, list.bottom + 40);
        EXPECT_EQ(c2.bottom, close.bottom + 40);
        // Go to follows the right edge together with Close but stays at its height. Help does the
        // opposite: it moves down and keeps its left.
        EXPECT_EQ(go.left - goBefore.left, c2.left - close.left);
        EXPECT_EQ(go.top, goBefore.top);
        EXPECT_EQ(h2.top, help.top + 40);
        EXPECT_EQ(h2.left, help.left);
        // Never sized below 300 x 200.
        MINMAXINFO limits {};
        ::SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(limits.ptMinTrackSize.x, 300);
        EXPECT_EQ(limits.ptMinTrackSize.y, 200);
        ::SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    CEditMarkersDlg dlg(&video, &main);
    dlg.DoModal();
}

TEST_F(ListFixture, SnapshotList)
{
    // The set keeps the frames in order, and the dialog below shows them at 12 a second: 90 is 7.5
    // seconds, 300 is 25 and 1500 is 125, or 02:05.000.
    std::set<LONG> snapshots { 0, 90, 300, 1500 };
    ua::AnswerNextModal([&](HWND dialog) {
        EXPECT_EQ(Rows(dialog, CSnapshotListDlg::kList),
                  (std::vector<std::string> { "00:00.000", "00:07.500", "00:25.000", "02:05.000" }));
        EXPECT_FALSE(Enabled(dialog, CSnapshotListDlg::kGotoFrame));
        EXPECT_FALSE(Enabled(dialog, CSnapshotListDlg::kDelete));
        EXPECT_TRUE(Enabled(dialog, CSnapshotListDlg::kDeleteAll));
        // The first and then the last deleted.
        ClickRow(dialog, CSnapshotListDlg::kList, 0);
        EXPECT_TRUE(Enabled(dialog, CSnapshotListDlg::kDelete));
        ClickButton(dialog, CSnapshotListDlg::kDelete);
        EXPECT_FALSE(Enabled(dialog, CSnapshotListDlg::kDelete));
        // With the first row gone the others have moved up, so row 2 is now frame 1500, the last.
        ClickRow(dialog, CSnapshotListDlg::kList, 2);
        ClickButton(dialog, CSnapshotListDlg::kDelete);
        EXPECT_EQ(Rows(dialog, CSnapshotListDlg::kList), (std::vector<std::string> { "00:07.500", "00:25.000" }));
        // Row 1 is frame 300. Unlike in the marker list, going to a frame closes the dialog, and
        // with IDOK.
        ClickRow(dialog, CSnapshotListDlg::kList, 1);
        ClickButton(dialog, CSnapshotListDlg::kGotoFrame);
    });
    CSnapshotListDlg dlg(&snapshots, 12, &main);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The main window here does nothing on 0x8016 but record it, so the dialog itself took the two
    // frames out of the caller's set.
    EXPECT_EQ(snapshots, (std::set<LONG> { 90, 300 }));
    const std::vector<std::pair<UINT, std::string>> expected {
        { 0x8016, "0" },
        { 0x8016, "1500" },
        { 0x8008, "300" },
    };
    EXPECT_EQ(main.got, expected);
    // Delete All asks and hands the clearing to the main window.
    main.got.clear();
    std::string question;
    ua::AnswerNextModal([&](HWND dialog) {
        // Registered from inside the first answer, as the question opens only when the button
        // below is clicked.
        ua::AnswerNextModal([&](HWND box) {
            for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                question += ua::TextOf(c) + "|";
            ua::PressKey('Y');
        });
        ClickButton(dialog, CSnapshotListDlg::kDeleteAll);
    });
    CSnapshotListDlg all(&snapshots, 20, &main);
    // Answering Yes closes the list as well, with no further click.
    EXPECT_EQ(all.DoModal(), IDOK);
    EXPECT_NE(question.find("Are you sure that you want to delete all the snapshots?"), std::string::npos);
    ASSERT_EQ(main.got.size(), 1u);
    EXPECT_EQ(main.got[0].first, 0x8017u);
    // An empty set: only Close and Help.
    std::set<LONG> none;
    ua::AnswerNextModal([](HWND dialog) {
        EXPECT_TRUE(Rows(dialog, CSnapshotListDlg::kList).empty());
        for (int id : { CSnapshotListDlg::kGotoFrame, CSnapshotListDlg::kDelete, CSnapshotListDlg::kDeleteAll })
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_TRUE(Enabled(dialog, CSnapshotListDlg::kHelp));
        // Escape is needed here because no button was pressed that would end the dialog.
        ua::PressKey(VK_ESCAPE);
    });
    CSnapshotListDlg empty(&none, 20, &main);
    empty.DoModal();
}
