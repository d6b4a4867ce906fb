// The Add commands on the main window: the catalogue on the page asked, one
// catalogue at a time, the webcam window closing it and the other way
// round, an open quiz wizard with changes asked about first, nothing
// without a recording, the catalogue's Insert reaching the window's
// still-image insertion, and a dragged item becoming an overlay.
#include "RecordingHarness.h"
#include "StillImageFixture.h"

#include "recorder/editor/MultimediaCatalogDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"

#include <user/automation.h>

#include <set>
#include <string>

namespace {

namespace ua = lintavo::user::automation;

class CatalogueDlg : public harness::TestRavloDlg {
public:
    bool wizardChanged = false;
    int answer = IDYES;
    bool QuizWizardHasChanges() override { return wizardChanged; }
    int ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        harness::TestRavloDlg::ShowMessage(text, caption, flags);
        return answer;
    }
};

} // namespace

TEST(CatalogueCommands, OneToolWindowAtATime)
{
    harness::ProfileApp app { "LintavoCatalogueTests" };
    CatalogueDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));

    // Without a recording: the warning and nothing opened.
    for (UINT command : { 32864u, 32867u }) {
        window.SendMessage(WM_COMMAND, command, 0);
        EXPECT_EQ(window.m_pCatalogDlg, nullptr);
        EXPECT_EQ(window.m_pWebcamDlg, nullptr);
    }
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].text,
              "You must create a recording before you can open the Multimedia Catalog, WebCam or Quiz tabs.");

    CSolidBackgroundStream* recording = MakeStillImage(GetGlobalPOM(), 30);
    auto* video = new CEditStream(&GetGlobalPOM());
    video->AddRef();
    ASSERT_TRUE(video->Append(recording));
    window.m_pVideoEditStream = video;

    const struct {
        UINT command;
        int page;
    } pages[] = { { 32865, 1 }, { 32871, 2 }, { 32866, 4 }, { 32864, 0 } };
    CWnd* first = nullptr;
    for (const auto& p : pages) {
        window.SendMessage(WM_COMMAND, p.command, 0);
        auto* catalogue = dynamic_cast<CMultimediaCatalogDlg*>(window.m_pCatalogDlg);
        ASSERT_TRUE(catalogue) << p.command;
        EXPECT_EQ(catalogue->CurrentPage(), p.page);
        // The same window each time, without a sizing border.
        if (!first)
            first = catalogue;
        EXPECT_EQ(catalogue, first);
        EXPECT_EQ(catalogue->GetStyle() & WS_THICKFRAME, 0u);
    }

    // The webcam window closes the catalogue, and the catalogue it.
    window.SendMessage(WM_COMMAND, 32867, 0);
    ua::Pump();
    EXPECT_EQ(window.m_pCatalogDlg, nullptr);
    ASSERT_NE(window.m_pWebcamDlg, nullptr);
    window.SendMessage(WM_COMMAND, 32864, 0);
    ua::Pump();
    EXPECT_EQ(window.m_pWebcamDlg, nullptr);
    ASSERT_NE(window.m_pCatalogDlg, nullptr);
    window.m_pCatalogDlg->SendMessage(WM_CLOSE);
    ua::Pump();
    EXPECT_EQ(window.m_pCatalogDlg, nullptr);

    // A quiz wizard with changes: asked; No keeps it and opens nothing,
    // Yes closes it.
    CWnd wizard;
    ASSERT_TRUE(wizard.CreateEx(0, AfxRegisterWndClass(0), "wizard", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    window.m_pQuizWizard = &wizard;
    window.wizardChanged = true;
    window.answer = IDNO;
    const size_t asked = window.messages.size();
    window.SendMessage(WM_COMMAND, 32864, 0);
    EXPECT_EQ(window.messages.size(), asked + 1);
    EXPECT_EQ(window.m_pCatalogDlg, nullptr);
    EXPECT_TRUE(::IsWindow(wizard.GetSafeHwnd()));
    window.answer = IDYES;
    window.SendMessage(WM_COMMAND, 32864, 0);
    EXPECT_FALSE(::IsWindow(wizard.GetSafeHwnd()));
    ASSERT_NE(window.m_pCatalogDlg, nullptr);
    window.m_pQuizWizard = nullptr;

    // Insert goes to the window's still-image insertion: 2 seconds at the
    // beginning of the recording.
    auto* catalogue = dynamic_cast<CMultimediaCatalogDlg*>(window.m_pCatalogDlg);
    catalogue->SelectPage(CMultimediaCatalogDlg::kStillImages);
    catalogue->SetDlgItemText(1166, "2");
    catalogue->m_position.SetCurSel(1);
    catalogue->Insert();
    ua::Pump();
    EXPECT_EQ(window.m_pCatalogDlg, nullptr);
    ASSERT_TRUE(window.m_pVideoEditStream);
    EXPECT_EQ(window.m_pVideoEditStream->GetLength(), 50);
    ASSERT_FALSE(window.m_pVideoEditStream->GetClips().empty());
    EXPECT_NE(window.m_pVideoEditStream->GetClips().front().m_pStream, recording);
    EXPECT_EQ(window.m_pVideoEditStream->GetClips().front().m_pStream->GetLength(), 20);

    // An item dragged from the list onto the picture becomes an overlay of
    // the project: the drag's block, dropped.
    window.SendMessage(WM_COMMAND, 32864, 0);
    catalogue = dynamic_cast<CMultimediaCatalogDlg*>(window.m_pCatalogDlg);
    ASSERT_TRUE(catalogue);
    HGLOBAL block = CImageListBox::StoreOverlayCopy(catalogue->m_list.GetOverlay(1));
    ASSERT_TRUE(block);
    ASSERT_TRUE(window.m_pOverlayTrack);
    const size_t before = window.m_pOverlayTrack->GetOverlaySet().size();
    window.m_lCurrentFrame = 25;
    EXPECT_TRUE(window.InsertObjectsFromMemory(block, TRUE, CPoint(20, 20)));
    ::GlobalFree(block);
    const std::set<IOverlay*> overlays = window.m_pOverlayTrack->GetOverlaySet();
    EXPECT_EQ(overlays.size(), before + 1);
    bool dropped = false;
    for (IOverlay* overlay : overlays)
        if (auto* shape = dynamic_cast<CGraphicsOverlay*>(overlay))
            dropped = dropped || (shape->GetGraphicStyle() == 7 && shape->GetOutlineColor() == 0x11BC80u);
    EXPECT_TRUE(dropped);
    catalogue->SendMessage(WM_CLOSE);
    ua::Pump();

    // The window holds the project's streams (its reference on the video is
    // the one taken here).
    window.ReleaseProject();
    window.DestroyWindow();
    recording->Release();
}
