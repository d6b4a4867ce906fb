// The cut-away interval dialog, driven as a user drives it: the marker rows
// and their times, a Ctrl-click run, OK without a range, Cancel and sizing.
#include "recorder/editor/CutAwayIntervalDlg.h"

#include "recorder/editor/tests/MessageBoxAnswer.h"
#include "recorder/editor/tests/PeakGraphHost.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/SilenceStream.h"
#include "testing/DialogPump.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A video edit list of silent frames at 1000 frames per second, with the
// start and end markers and three markers between them.
struct MarkedVideo {
    // One frame lasts one millisecond, so a marker's position is also its time: 59999 shows as
    // 00:59.999 and 75500 as 01:15.500. The 100000 frames put the end marker at 01:40.000.
    MarkedVideo()
    {
        const WAVEFORMATEX format = peakgraph_test::PcmFormat(16, 1, 1000);
        const AVISTREAMINFOA info = peakgraph_test::AudioInfo(1000);
        auto* frames = new CSilenceStream;
        frames->InitSound(100000, &format, info);
        video.Append(frames);
        video.SetBeginMarker(TRUE, kBeginMarkerName);
        video.SetEndMarker(TRUE, kEndMarkerName);
        video.AddMarker(1000, "Intro");
        video.AddMarker(59999, "Minute");
        video.AddMarker(75500, "Later");
    }
    CEditStream video;
};

// Row numbers count from 0 and come out in ascending order, so a run can be compared with a plain
// vector.
std::vector<int> SelectedRows(CListCtrl& list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(i);
    return rows;
}

// Aims 4 pixels inside the label's left edge and at half the row's height, so the click lands on
// the row itself and not on its border.
POINT RowPoint(CListCtrl& list, int row)
{
    CRect rect;
    list.GetItemRect(row, &rect, LVIR_LABEL);
    return ua::ClientPoint(list.m_hWnd, rect.left + 4, rect.top + rect.Height() / 2);
}

} // namespace

TEST(CutAwayIntervalDlg, RowsRunsAndTheNamesHandedBack)
{
    CWinApp app("CutAwayTest");
    MarkedVideo fixture;
    fixture.video.SetMarkerSelected("Minute", TRUE);
    // The dialog gets a pointer to the fixture's video, so the fixture is declared first and
    // destroyed last.
    CCutAwayIntervalDlg dialog(&fixture.video, nullptr);
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<int> initiallySelected, afterCtrlClicks;
    std::string warning;
    bool openAfterWarning = false;
    // Registered before DoModal, which does not return until the dialog closes. The list is read
    // into locals here because its window is gone by the time the expectations run.
    ua::AnswerNextModal([&](HWND window) {
        CListCtrl& list = dialog.m_markerList;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.emplace_back(std::string(list.GetItemText(i, 0)), std::string(list.GetItemText(i, 1)));
        initiallySelected = SelectedRows(list);

        // One row and OK: the warning, and the dialog stays.
        ua::Click(RowPoint(list, 2));
        // SendMessage does not wait for queued input, so the click is pumped through before OK is
        // sent.
        PumpDialog(window);
        // The answer has to be in place first: the SendMessage below returns only after the
        // warning box has been closed.
        ua::AnswerNextModal([&](HWND box) { warning = AnswerMessageBox(box); });
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        PumpDialog(window);
        openAfterWarning = ::IsWindow(window) && ::IsWindowVisible(window);

        // Ctrl-clicks on rows 1 and 4 select rows 1 to 4.
        ua::Click(RowPoint(list, 0));
        // Ctrl is held for the second click only. A list view by itself would add just row 3 to
        // row 0; rows 1 and 2 are never clicked, so finding them selected shows that the dialog
        // fills the gap.
        ua::KeyDown(VK_CONTROL);
        ua::Click(RowPoint(list, 3));
        ua::KeyUp(VK_CONTROL);
        PumpDialog(window);
        afterCtrlClicks = SelectedRows(list);
        ua::ClickWindow(ua::FindControl(window, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "[Start]", "00:00.000" }, { "Intro", "00:01.000" }, { "Minute", "00:59.999" },
        { "Later", "01:15.500" },   { "[End]", "01:40.000" },
    };
    EXPECT_EQ(rows, expected);
    // Minute was selected in the video, and it is row 2 after [Start] and Intro.
    EXPECT_EQ(initiallySelected, std::vector<int>({ 2 }));
    EXPECT_EQ(warning, "No range is selected. You must select a range consisting of at least two markers.");
    EXPECT_TRUE(openAfterWarning);
    EXPECT_EQ(afterCtrlClicks, std::vector<int>({ 0, 1, 2, 3 }));
    // The names come from the first and last rows of the run, 0 and 3, so the end is Later and not
    // [End].
    EXPECT_EQ(dialog.m_strStartMarker, "[Start]");
    EXPECT_EQ(dialog.m_strEndMarker, "Later");
}

TEST(CutAwayIntervalDlg, SelectedMarkersShowAsOneRunAndCancelEmptiesTheNames)
{
    CWinApp app("CutAwayTest");
    MarkedVideo fixture;
    fixture.video.SetMarkerSelected("Intro", TRUE);
    // Intro and Later are rows 1 and 3. Minute, row 2, stays unselected in the video, yet the list
    // is expected to show 1, 2 and 3.
    fixture.video.SetMarkerSelected("Later", TRUE);
    CCutAwayIntervalDlg dialog(&fixture.video, nullptr);
    // Filled beforehand, so that empty names after Cancel prove they were cleared and not merely
    // never set.
    dialog.m_strStartMarker = "x";
    dialog.m_strEndMarker = "y";
    std::vector<int> selected;
    CRect listBefore, listAfter, okBefore, okAfter, client;
    ua::AnswerNextModal([&](HWND window) {
        selected = SelectedRows(dialog.m_markerList);
        // Made larger, the list keeps its margins and the buttons their
        // distances to the corner.
        auto placeOf = [window](int id) {
            // Maps both corners of the rectangle from screen to client coordinates, so places
            // taken before and after the resize compare directly.
            CRect r;
            ::GetWindowRect(::GetDlgItem(window, id), &r);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&r), 2);
            return r;
        };
        CRect before;
        ::GetClientRect(window, &before);
        listBefore = placeOf(CCutAwayIntervalDlg::kMarkerList);
        okBefore = placeOf(IDOK);
        CRect outer;
        ::GetWindowRect(window, &outer);
        ::MoveWindow(window, outer.left, outer.top, outer.Width() + 60, outer.Height() + 40, TRUE);
        PumpDialog(window);
        ::GetClientRect(window, &client);
        client.right -= before.right; // the growth
        client.bottom -= before.bottom;
        listAfter = placeOf(CCutAwayIntervalDlg::kMarkerList);
        okAfter = placeOf(IDOK);
        ua::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(selected, std::vector<int>({ 1, 2, 3 }));
    EXPECT_TRUE(dialog.m_strStartMarker.IsEmpty());
    EXPECT_TRUE(dialog.m_strEndMarker.IsEmpty());
    // Confirms that the window really grew by 60 and 40; the comparisons below rely on those
    // amounts.
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 40);
    EXPECT_EQ(listAfter.TopLeft(), listBefore.TopLeft());
    EXPECT_EQ(listAfter.Width(), listBefore.Width() + 60);
    EXPECT_EQ(listAfter.Height(), listBefore.Height() + 40);
    // The button moves with the bottom right corner and keeps its size, while the list keeps its
    // top left corner and takes up the growth.
    EXPECT_EQ(okAfter.TopLeft(), okBefore.TopLeft() + CPoint(60, 40));
    EXPECT_EQ(okAfter.Size(), okBefore.Size());
}
