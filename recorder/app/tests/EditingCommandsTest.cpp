// The editing picture's mouse results on the main window: selecting by a
// press, moving with the snapping to the frame's edges, resizing (an empty
// size made 1 x 1), the pointer tip, the context menu's greying, and
// nothing edited while the webcam records.
#include "EditingProject.h"

#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/quiz/QuizOverlay.h"

#include <user/clipboard.h>

using namespace editing_test;

namespace {

struct MenuSeen {
    bool present = false;
    bool grayed = false;
};

MenuSeen Item(CMenu& menu, UINT command)
{
    MenuSeen seen;
    const UINT state = menu.GetMenuState(command, MF_BYCOMMAND);
    seen.present = state != UINT(-1);
    seen.grayed = seen.present && (state & MF_GRAYED) != 0;
    return seen;
}

} // namespace

TEST_F(Editing, PressSelectsTheTopmostOverlayAndMovesSnapToTheEdges)
{
    OpenProject(false);
    CBitmapOverlay* lower = AddOverlay(20, 20, 40, 30);
    CBitmapOverlay* upper = AddOverlay(30, 30, 40, 30);

    Mouse(CVideoPicture::kPressOutside, 35, 35);
    EXPECT_EQ(dlg->m_pSelectedOverlay, upper);
    Mouse(CVideoPicture::kPressOutside, 22, 22);
    EXPECT_EQ(dlg->m_pSelectedOverlay, lower);
    EXPECT_EQ(dlg->m_lSelStartFrame, 0);
    EXPECT_EQ(dlg->m_lSelFrameCount, -1);
    Mouse(CVideoPicture::kPressOutside, 110, 85);
    EXPECT_EQ(dlg->m_pSelectedOverlay, nullptr);

    // Moves of the selected 40 x 30 overlay at (20, 20): negative distances
    // survive the packing; within 8 pixels of an edge the overlay's edge
    // lies on it, at 9 it does not.
    struct Row {
        int dx, dy;
        LONG x, y;
    } rows[] = {
        { 5, -3, 25, 17 },  // a plain move
        { -5, -7, 15, 13 }, // both negative
        { -12, 0, 0, 20 },  // left edge 8 from the frame's: snapped
        { -11, 0, 9, 20 },  // 9 away: stays
        { 55, 0, 80, 20 },  // right edge at 115, 5 from 120: snapped
        { 0, 45, 20, 60 },  // bottom edge at 95 past 90 by 5: snapped
        { -26, -26, 0, 0 }, // 6 past the corner: on both edges
    };
    for (const Row& row : rows) {
        IOverlay* base = lower;
        base->SetPosition(20, 20);
        dlg->SelectOverlay(lower, 0, -1);
        dlg->m_bProjectSaved = 1;
        Mouse(CVideoPicture::kMoveDone, row.dx, row.dy);
        RECT r = Rect(lower);
        EXPECT_EQ(r.left, row.x) << row.dx << "," << row.dy;
        EXPECT_EQ(r.top, row.y) << row.dx << "," << row.dy;
        EXPECT_EQ(dlg->m_bProjectSaved, 0);
    }

    // A plain click (0) moves nothing and changes nothing.
    dlg->m_bProjectSaved = 1;
    dlg->SendMessage(CRavloDlg::kMouseResult, CVideoPicture::kMoveDone, 0);
    EXPECT_EQ(Rect(lower).left, 0);
    EXPECT_EQ(dlg->m_bProjectSaved, 1);
}

TEST_F(Editing, ResizeTakesTheSizeInFramePixelsAndNeverAnEmptyOne)
{
    OpenProject(false);
    CBitmapOverlay* overlay = AddOverlay(20, 20, 40, 30);
    // The picture shows the frame at half its size: sizes double.
    dlg->m_iShownWidth = kWidth / 2;
    dlg->m_iShownHeight = kHeight / 2;
    struct Row {
        int width, height;
        LONG expectedWidth, expectedHeight;
    } rows[] = {
        { 30, 20, 60, 40 },
        { 0, 10, 1, 20 }, // an edge dragged onto the opposite one
        { 13, 0, 26, 1 },
    };
    for (const Row& row : rows) {
        dlg->SelectOverlay(overlay, 0, -1);
        Mouse(CVideoPicture::kResizeDone, row.width, row.height);
        RECT r = Rect(overlay);
        EXPECT_EQ(r.right - r.left, row.expectedWidth);
        EXPECT_EQ(r.bottom - r.top, row.expectedHeight);
    }
}

TEST_F(Editing, PointerTipAndDoubleClick)
{
    OpenProject(false);
    auto* callout = new CGraphicsOverlay(&GetGlobalPOM());
    callout->SetGraphicStyle(7);
    callout->ApplyStyleDefaults(TRUE);
    IOverlay* base = callout;
    base->SetPosition(10, 10);
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(callout, 0, -1, FALSE));
    dlg->SelectOverlay(callout, 0, -1);
    ASSERT_TRUE(base->HasPointer());
    Mouse(CVideoPicture::kPointerTipMoved, 100, 70);
    EXPECT_EQ(base->GetPointerTipPos().x, 100);
    EXPECT_EQ(base->GetPointerTipPos().y, 70);
    EXPECT_EQ(dlg->m_bProjectSaved, 0);

    // A double click opens the selection's properties; with nothing
    // selected it opens nothing.
    int dialogs = 0;
    dlg->modal = [&](CDialog&) {
        ++dialogs;
        return INT_PTR(IDCANCEL);
    };
    Mouse(CVideoPicture::kDoubleClick, 20, 20);
    EXPECT_EQ(dialogs, 1);
    dlg->ClearEditSelection();
    Mouse(CVideoPicture::kDoubleClick, 20, 20);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(Editing, WhileTheWebcamRecordsEveryResultOnlyShowsWhy)
{
    OpenProject(false);
    CBitmapOverlay* overlay = AddOverlay(20, 20, 40, 30);
    dlg->SelectOverlay(overlay, 0, -1);
    dlg->m_bWebcamRecording = 1;
    dlg->m_bProjectSaved = 1;
    for (WPARAM kind : { 0, 1, 2, 3, 4, 5 }) {
        dlg->shown.clear();
        Mouse(kind, 25, 25);
        EXPECT_TRUE(Shown("Objects cannot be edited while recording from the webcam.")) << kind;
    }
    EXPECT_EQ(Rect(overlay).left, 20);
    EXPECT_EQ(Rect(overlay).right, 60);
    EXPECT_EQ(dlg->m_bProjectSaved, 1);
    ASSERT_FALSE(dlg->messages.empty());
    EXPECT_EQ(dlg->messages.back().caption, "Quorvane Lintavo");
    dlg->m_bWebcamRecording = 0;
}

TEST_F(Editing, TheContextMenuGreysWhatTheSelectionCannotDo)
{
    OpenProject(false);
    CBitmapOverlay* image = AddOverlay(20, 20, 40, 30);
    auto* quiz = new CQuizOverlay(&GetGlobalPOM());
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(quiz, 10, 5, FALSE));
    // An empty clipboard: nothing to paste.
    ASSERT_TRUE(::OpenClipboard(dlg->GetSafeHwnd()));
    ::EmptyClipboard();
    ::CloseClipboard();

    struct Row {
        const char* what;
        IOverlay* selected;
        bool interactivityGrey, originalSizeGrey;
    } rows[] = {
        { "nothing", nullptr, true, true },
        { "an image", image, false, false },
        { "a quiz", quiz, true, true },
    };
    for (const Row& row : rows) {
        if (row.selected)
            dlg->SelectOverlay(row.selected, 0, -1);
        else
            dlg->ClearEditSelection();
        bool seen = false;
        dlg->menu = [&](CMenu& menu) {
            seen = true;
            EXPECT_TRUE(Item(menu, CRavloDlg::kPasteCommand).grayed) << row.what;
            EXPECT_EQ(Item(menu, 32813).grayed, row.interactivityGrey) << row.what;
            EXPECT_EQ(Item(menu, CRavloDlg::kOriginalSizeCommand).grayed, row.originalSizeGrey) << row.what;
            EXPECT_FALSE(Item(menu, CRavloDlg::kSaveVideoObjectCommand).present) << row.what;
            EXPECT_TRUE(Item(menu, CRavloDlg::kCopyCommand).present);
            // No separator is left last once the item went.
            const int count = static_cast<int>(menu.GetMenuItemCount());
            EXPECT_NE(menu.GetMenuItemID(count - 1), 0u) << row.what;
            return 0u;
        };
        Mouse(CVideoPicture::kRightClick, 25, 25);
        EXPECT_TRUE(seen) << row.what;
    }

    // With an overlay on the clipboard Paste is offered; the chosen command
    // runs (Rotate on an image does nothing).
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_TRUE(::OpenClipboard(dlg->GetSafeHwnd()));
    ::EmptyClipboard();
    ::SetClipboardData(dlg->m_cfOverlayObject, block);
    ::CloseClipboard();
    dlg->SelectOverlay(image, 0, -1);
    dlg->menu = [&](CMenu& menu) {
        EXPECT_FALSE(Item(menu, CRavloDlg::kPasteCommand).grayed);
        return CRavloDlg::kOriginalSizeCommand;
    };
    IOverlay* base = image;
    base->SetPosition(-5, -5);
    Mouse(CVideoPicture::kRightClick, 25, 25);
    EXPECT_EQ(Rect(image).left, 0);
    EXPECT_EQ(Rect(image).top, 0);
}

namespace {

class PictureDlg : public EditDlg {
protected:
    void RunStartupDialog() override { }
};

} // namespace

// The editing picture itself driven by the mouse: a drag of the selected
// overlay ends with its edge on the frame's when it comes within the snap
// distance, and an edge dragged onto the opposite one leaves 1 pixel. Then
// the whole recording cut away closes the project.
TEST(EditingPicture, DragsEndOnTheOverlay)
{
    namespace ua = lintavo::user::automation;
    harness::ProfileApp app { "LintavoEditingPictureDrags" };
    ScratchFolder folder("editing-picture");
    RegisterAllProjectClasses(GetGlobalFactory());
    PictureDlg window;
    ASSERT_TRUE(window.Create(CRavloDlg::IDD));
    window.ShowWindow(SW_SHOW);
    ua::Pump();
    OpenRecording(window, folder.path() + "/", false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    window.InitPlayback();
    ua::Pump();
    HWND picture = ::GetDlgItem(window.GetSafeHwnd(), IDC_VIDEO_PICTURE);
    ASSERT_NE(picture, nullptr);
    ASSERT_GT(window.m_iShownWidth, 0);
    auto* overlay = new CBitmapOverlay(&GetGlobalPOM());
    overlay->LoadImage("");
    IOverlay* base = overlay;
    base->SetPosition(40, 30);
    base->SetSize(40, 30);
    ASSERT_TRUE(window.m_pOverlayTrack->AddOverlay(overlay, 0, -1, FALSE));
    window.SelectOverlay(overlay, 0, -1);
    window.DrawFrame(window.m_lCurrentFrame);
    ua::Pump();
    // A frame point on the screen.
    auto at = [&](double x, double y) {
        return ua::ClientPoint(picture, window.m_ptImageOrigin.x + int(x * window.m_iShownWidth / kWidth + 0.5),
                               window.m_ptImageOrigin.y + int(y * window.m_iShownHeight / kHeight + 0.5));
    };

    // From the middle to 35 left: the left edge at 5 snaps to 0.
    ua::Drag(at(60, 45), at(25, 45), 6);
    ua::Pump();
    EXPECT_EQ(base->GetRect().left, 0);
    EXPECT_NEAR(base->GetRect().top, 30, 1);
    EXPECT_EQ(base->GetRect().right - base->GetRect().left, 40);

    // The right edge's handle dragged onto the left edge: 1 pixel wide.
    window.DrawFrame(window.m_lCurrentFrame);
    ua::Pump();
    ua::Drag(at(38, 45), at(0, 45), 6);
    ua::Pump();
    EXPECT_EQ(base->GetRect().right - base->GetRect().left, 1);
    EXPECT_NEAR(base->GetRect().bottom - base->GetRect().top, 30, 1);

    // Cutting the whole recording away closes the project: the export and
    // save commands are greyed and the window is back in recording mode.
    window.CutAway(0, -1);
    EXPECT_EQ(window.m_pVideoEditStream, nullptr);
    HMENU menu = ::GetMenu(window.GetSafeHwnd());
    ASSERT_NE(menu, nullptr);
    for (UINT command : { 32840u, 32833u, 32834u, 211u, 32815u })
        EXPECT_TRUE(::GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) << command;
    EXPECT_EQ(window.m_iRecordMode, 0);

    window.ReleasePlayback();
    window.ReleaseProject();
    window.DestroyWindow();
    SetStreamFolder("");
}
