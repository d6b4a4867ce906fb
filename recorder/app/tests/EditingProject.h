// A small real project for the editing commands' tests: a 120 x 90 recording
// of 40 frames at 10 fps with 16-bit stereo sound at 22050 Hz and a cursor
// track, in a scratch folder that is both the stream folder and the media
// folder, opened into the main window's four roots the way a project file
// is. The main window is a plain popup with the controls the editor uses,
// its messages noted and answered by the test, its menus and dialogs
// answered by the test too.
#pragma once

#include "RecordingHarness.h"

#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/ProjectClasses.h"
#include "testing/RecordingFixture.h"

#include <user/controls/trackbar.h>

#include <functional>
#include <string>
#include <vector>

namespace editing_test {

constexpr int kWidth = 120;
constexpr int kHeight = 90;
constexpr LONG kFrames = 40;
constexpr LONG kSoundRate = 22050;

class EditDlg : public harness::TestRavloDlg {
public:
    // The answer to a message box (by its text); IDYES when not set.
    std::function<int(const std::string&)> answer;
    // The context menu: seen as it was shown, answered with this command.
    std::function<UINT(CMenu&)> menu;
    // The save dialog's choice; empty for Cancel.
    CString saveTarget;
    // A modal dialog: answered by the test, IDCANCEL when not.
    std::function<INT_PTR(CDialog&)> modal;
    std::vector<std::string> shown;

    int ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        harness::TestRavloDlg::ShowMessage(text, caption, flags);
        shown.push_back(std::string(text));
        return answer ? answer(std::string(text)) : IDYES;
    }
    UINT RunSelectionMenu(CMenu& popup, CPoint) override { return menu ? menu(popup) : 0; }
    bool ChooseVideoObjectTarget(CString& path) override
    {
        path = saveTarget;
        return !path.IsEmpty();
    }
    INT_PTR RunModalDialog(CDialog& dialog) override { return modal ? modal(dialog) : IDCANCEL; }
    using CRavloDlg::ClearEditSelection;
    using CRavloDlg::PasteOverlayBlock;
    using CRavloDlg::PasteStreamBlock;
    using CRavloDlg::SelectOverlay;
    using CRavloDlg::SelectStream;
};

// A recording "rec.avi" in the folder (ending in "/") as the window's open
// project, shown one to one at the picture's top-left; `sound` with its
// sound track. The folder is the stream folder and the media folder.
inline void OpenRecording(CRavloDlg& window, const std::string& folder, bool sound)
{
    testkit::RecordingPlan plan;
    plan.frames = kFrames;
    plan.fps = 10;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.compress = false;
    plan.soundSamples = kSoundRate * 4;
    plan.soundRate = kSoundRate;
    plan.cursorRecords = kFrames;
    testkit::WriteRecording(folder + "rec.avi", plan);
    SetStreamFolder(folder.c_str());
    CPOM& pom = GetGlobalPOM();
    auto* video = new CVideoStream(&pom);
    ASSERT_TRUE(video->Open("rec.avi", 0, -1, TRUE, -1));
    window.m_pVideoEditStream = new CEditStream(&pom);
    window.m_pVideoEditStream->AddRef();
    window.m_pVideoEditStream->SetBeginMarker(TRUE, kBeginMarkerName);
    window.m_pVideoEditStream->SetEndMarker(TRUE, kEndMarkerName);
    window.m_pVideoEditStream->Append(video);
    auto* cursor = new CCursorStream(&pom);
    ASSERT_TRUE(cursor->Open("rec.avi", 0, -1, TRUE));
    window.m_pCursorEditStream = new CEditStream(&pom);
    window.m_pCursorEditStream->AddRef();
    window.m_pCursorEditStream->Append(cursor);
    if (sound) {
        auto* audio = new CAudioStream(&pom);
        ASSERT_TRUE(audio->Open("rec.avi", 0, -1, FALSE));
        auto* layer = new CEditStream(&pom);
        layer->Append(audio);
        window.m_pAudioLayers = new CLayeredStream(&pom);
        window.m_pAudioLayers->AddRef();
        window.m_pAudioLayers->AddLayer(layer, 0, -1);
        window.m_settings.m_bAudioOn = 1;
        window.m_settings.m_audiochannels = 2;
        window.m_settings.m_iAudioSamplesItem = kSoundRate;
    }
    window.m_pOverlayTrack = new COverlayStream(&pom);
    window.m_pOverlayTrack->AddRef();
    window.m_strMediaFolder = folder.c_str();
    window.m_strMediaPrefix = "Demo";
    window.m_iFrameWidth = kWidth;
    window.m_iFrameHeight = kHeight;
    window.m_iShownWidth = kWidth;
    window.m_iShownHeight = kHeight;
    window.m_ptImageOrigin = CPoint(0, 0);
    window.m_lCurrentFrame = 0;
}

class Editing : public harness::Recording {
protected:
    void SetUp() override
    {
        harness::Recording::SetUp();
        RegisterAllProjectClasses(GetGlobalFactory());
        dlg = UseWindow<EditDlg>();
        Child("BUTTON", BS_OWNERDRAW, IDC_VIDEO_PICTURE, kWidth, kHeight);
        Child(TRACKBAR_CLASSA, 0, IDC_POSITION_SLIDER, 100, 20);
        for (int id : { IDC_CURRENT_TIME, IDC_TOTAL_TIME })
            Child("STATIC", 0, id, 40, 12);
        for (int id : { IDC_PLAY, IDC_STOP, IDC_REC, IDC_MODE, IDC_STEP_BACK, IDC_STEP_FORWARD, IDC_GOTO_BEGINNING,
                        IDC_GOTO_END })
            Child("BUTTON", 0, id, 20, 20);
        dlg->m_cfOverlayObject = ::RegisterClipboardFormatA(CRavloDlg::kOverlayFormat);
        dlg->m_cfMediaStreamObject = ::RegisterClipboardFormatA(CRavloDlg::kMediaStreamFormat);
    }
    void TearDown() override
    {
        if (dlg)
            dlg->ReleasePlayback();
        harness::Recording::TearDown();
        dlg = nullptr;
    }

    HWND Child(const char* cls, DWORD style, int id, int width, int height)
    {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, dlg->GetSafeHwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    std::string Folder() const { return folder.path() + "/"; }

    // The recording "rec.avi" as the open project, shown one to one at the
    // picture's top-left; `sound` with its sound track.
    void OpenProject(bool sound = true) { OpenRecording(*dlg, Folder(), sound); }

    // A text overlay at (x, y) of w x h on the track from frame begin.
    CBitmapOverlay* AddOverlay(LONG x, LONG y, LONG w, LONG h, LONG begin = 0, LONG count = -1)
    {
        auto* overlay = new CBitmapOverlay(&GetGlobalPOM());
        overlay->LoadImage("");
        IOverlay* base = overlay;
        base->SetPosition(x, y);
        base->SetSize(w, h);
        EXPECT_TRUE(dlg->m_pOverlayTrack->AddOverlay(overlay, begin, count, FALSE));
        return overlay;
    }

    // A still image of `frames` frames with one owned overlay (a text),
    // inserted into the project at frame `at` as the catalogue inserts one;
    // the selection is cleared again.
    CSolidBackgroundStream* AddStill(LONG at, LONG frames, IOverlay** owned = nullptr)
    {
        EXPECT_TRUE(dlg->InsertStillImage(at, frames, "", RGB(0, 0, 128), RGB(255, 255, 0), "Arial", 14, "Still", FALSE,
                                          FALSE, FALSE));
        auto* still = dynamic_cast<CSolidBackgroundStream*>(dlg->m_pSelectedStream);
        EXPECT_NE(still, nullptr);
        if (owned)
            *owned = still ? dynamic_cast<IOverlay*>(still->GetOwnedOverlay(0)) : nullptr;
        dlg->ClearEditSelection();
        return still;
    }

    // A clip of `frames` frames at 10 fps without cursor track, with 16-bit
    // sound of the channels and rate (the project's by default) for as long.
    void WriteClip(const std::string& path, LONG frames, WORD channels = 2, DWORD rate = kSoundRate)
    {
        testkit::RecordingPlan plan;
        plan.frames = frames;
        plan.fps = 10;
        plan.width = 60;
        plan.height = 45;
        plan.compress = false;
        plan.channels = channels;
        plan.soundRate = rate;
        plan.soundSamples = LONG(rate) * frames / 10;
        plan.cursor = false;
        testkit::WriteRecording(path, plan);
    }

    LONG VideoLength() const { return dlg->m_pVideoEditStream ? dlg->m_pVideoEditStream->GetLength() : 0; }
    LONG CursorLength() const { return dlg->m_pCursorEditStream ? dlg->m_pCursorEditStream->GetLength() : 0; }
    // The recorded sound's length in frames.
    LONG SoundFrames() const
    {
        return dlg->m_pAudioLayers
            ? dlg->m_pVideoEditStream->ConvertSampleFrom(dlg->m_pAudioLayers, dlg->m_pAudioLayers->GetEnd())
            : 0;
    }
    bool Shown(const std::string& part) const
    {
        for (const std::string& text : dlg->shown)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    LRESULT Mouse(WPARAM kind, int first, int second)
    {
        return dlg->SendMessage(CRavloDlg::kMouseResult, kind, CVideoPicture::PackPair(first, second));
    }
    void Command(UINT id) { dlg->SendMessage(WM_COMMAND, id, 0); }
    static RECT Rect(IOverlay* overlay) { return overlay->GetRect(); }

    EditDlg* dlg = nullptr;
};

} // namespace editing_test
