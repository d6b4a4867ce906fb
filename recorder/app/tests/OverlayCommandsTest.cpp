// Interactivity... on the main window: the dialog opens on the selected
// overlay, or on the first overlay of a selected still image that is no
// video clip, with the edit list's markers; OK marks the project unsaved,
// Cancel does not; without a target nothing opens.
#include "RecordingHarness.h"

#include "recorder/editor/OverlayInteractivityDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/quiz/ProjectClasses.h"

#include "persist/Factory.h"
#include "persist/POM.h"

#include <user/automation.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace ua = lintavo::user::automation;

class InteractivityNotingDlg : public harness::TestRavloDlg {
public:
    std::function<void(HWND)> answer;
    std::vector<IOverlay*> opened;
    std::vector<std::vector<std::string>> markerLists;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        if (auto* interactivity = dynamic_cast<COverlayInteractivityDlg*>(&dialog))
            opened.push_back(interactivity->m_pOverlay);
        ua::AnswerNextModal([this](HWND window) {
            HWND combo = ::GetDlgItem(window, COverlayInteractivityDlg::kMarkerCombo);
            std::vector<std::string> names;
            const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[64] = "";
                ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                names.push_back(text);
            }
            markerLists.push_back(names);
            answer(window);
        });
        return dialog.DoModal();
    }
};

void ChooseAndOk(HWND window, int choice)
{
    ::SendMessageA(::GetDlgItem(window, COverlayInteractivityDlg::kChoiceButtons[choice]), BM_CLICK, 0, 0);
    ::SendMessageA(window, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST(OverlayCommands, InteractivityOnTheSelection)
{
    harness::ProfileApp app { "LintavoInteractivityTests" };
    InteractivityNotingDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    CFactory factory;
    RegisterAllProjectClasses(factory);
    CPOM pom(&factory);
    CEditStream video;
    video.AddMarker(9, "Outro");
    video.AddMarker(5, "Intro");
    window.m_pVideoEditStream = &video;

    // The selected overlay, with the markers in frame order; OK marks the
    // project unsaved.
    CBitmapOverlay selected(&pom);
    window.m_pSelectedOverlay = &selected;
    window.m_bProjectSaved = 1;
    window.answer = [](HWND w) {
        ::SendMessageA(::GetDlgItem(w, COverlayInteractivityDlg::kMarkerCombo), CB_SETCURSEL, 0, 0);
        ChooseAndOk(w, COverlayInteractivityDlg::kGotoMarker);
    };
    window.SendMessage(WM_COMMAND, 32813, 0);
    ASSERT_EQ(window.opened, std::vector<IOverlay*> { &selected });
    EXPECT_EQ(window.markerLists[0], (std::vector<std::string> { "Intro", "Outro" }));
    EXPECT_EQ(window.m_bProjectSaved, 0);
    ASSERT_EQ(selected.GetOnClickActions().size(), 1u);
    EXPECT_EQ(dynamic_cast<CActionGotoMarker*>(selected.GetOnClickActions()[0])->GetMarkerName(), "Intro");

    // Cancel leaves the project saved.
    window.m_bProjectSaved = 1;
    window.answer = [](HWND w) { ::SendMessageA(w, WM_COMMAND, IDCANCEL, 0); };
    window.SendMessage(WM_COMMAND, 32813, 0);
    EXPECT_EQ(window.opened.size(), 2u);
    EXPECT_EQ(window.m_bProjectSaved, 1);

    // A selected still image: its first overlay that is no video clip.
    window.m_pSelectedOverlay = nullptr;
    CSolidBackgroundStream still(&pom);
    auto* clip = new CVideoClipOverlay(&pom);
    auto* picture = new CBitmapOverlay(&pom);
    still.AddOwnedOverlay(clip);
    still.AddOwnedOverlay(picture);
    window.m_pSelectedStream = &still;
    window.answer = [](HWND w) { ChooseAndOk(w, COverlayInteractivityDlg::kClickToPause); };
    window.SendMessage(WM_COMMAND, 32813, 0);
    ASSERT_EQ(window.opened.size(), 3u);
    EXPECT_EQ(window.opened[2], picture);
    EXPECT_EQ(picture->GetOnClickActions().size(), 1u);
    EXPECT_TRUE(clip->GetOnClickActions().empty());

    // Nothing to edit: no dialog.
    CSolidBackgroundStream onlyClip(&pom);
    onlyClip.AddOwnedOverlay(new CVideoClipOverlay(&pom));
    window.m_pSelectedStream = &onlyClip;
    window.SendMessage(WM_COMMAND, 32813, 0);
    window.m_pSelectedStream = nullptr;
    window.SendMessage(WM_COMMAND, 32813, 0);
    EXPECT_EQ(window.opened.size(), 3u);

    window.m_pVideoEditStream = nullptr;
    window.DestroyWindow();
}
