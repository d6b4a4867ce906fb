// The main window's editing picture: the editor's picture on control 1114
// with its drop target, reporting to the main window, and the outline the
// window hands it.
#include "RecordingHarness.h"

#include "recorder/editor/VideoPicture.h"
#include "recorder/resources/resource.h"

namespace {

namespace ua = lintavo::user::automation;

class NoStartupDlg : public harness::TestRavloDlg {
protected:
    void RunStartupDialog() override { }
};

} // namespace

TEST(EditingPictureBinding, ThePictureIsTheEditorsAndTakesTheOutline)
{
    harness::ProfileApp app { "LintavoPictureBindingTests" };
    NoStartupDlg window;
    ASSERT_TRUE(window.Create(CRavloDlg::IDD));
    ua::Pump();
    auto* picture = dynamic_cast<CVideoPicture*>(window.m_pEditingPicture.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSafeHwnd(), ::GetDlgItem(window.GetSafeHwnd(), IDC_VIDEO_PICTURE));
    EXPECT_EQ(picture->GetMainWindow(), window.GetSafeHwnd());
    EXPECT_NE(dynamic_cast<CVideoPictureDropTarget*>(window.m_pPictureDropTarget.get()), nullptr);

    const POINT corners[4] = { { 10, 20 }, { 110, 20 }, { 10, 70 }, { 110, 70 } };
    window.SetPictureSelection(corners, TRUE, TRUE, POINT { 150, 90 });
    window.DrawPictureSelection();
    ASSERT_TRUE(picture->HasSelection());
    EXPECT_EQ(picture->Corner(1).X, 110);
    EXPECT_EQ(picture->Corner(2).Y, 70);
    window.ClearPictureSelection();
    EXPECT_FALSE(picture->HasSelection());
    window.DestroyWindow();
}
