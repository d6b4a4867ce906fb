// Properties... on the main window: the overlay's duration in and out of the
// properties dialog and onto the track, and a still image made longer or
// shorter, with the cursor track, the sound, the overlays, markers and
// snapshots after it following.
#include "RecordingHarness.h"
#include "StillImageFixture.h"

#include "recorder/editor/OverlayPropertiesDlg.h"
#include "recorder/editor/SolidBackgroundPropertiesDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/OverlayStream.h"

#include <user/automation.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ua = lintavo::user::automation;

// The real dialog still runs through DoModal; this class adds a callback that gets the dialog and
// its window while it is up. Set `answer` before sending a command that opens a dialog, since
// calling an empty std::function throws. The callback has to end the dialog, or DoModal does not
// return and the test hangs.
class PropertiesDlg : public harness::TestRavloDlg {
public:
    std::function<void(CDialog&, HWND)> answer;
    int opened = 0;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        ++opened;
        // Armed before DoModal, which blocks until the dialog has ended. Capturing the dialog by
        // reference is enough because it outlives that call.
        ua::AnswerNextModal([this, &dialog](HWND window) { answer(dialog, window); });
        return dialog.DoModal();
    }
};

// The General page of a property dialog in front.
void ShowGeneralPage(HWND window)
{
    HWND tabs = ::GetDlgItem(window, 1168);
    ::SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    // TCM_SETCURSEL moves the tab but sends no TCN_SELCHANGE, so the dialog would not learn of the
    // new page. The notification is therefore built and sent by hand.
    NMHDR header { tabs, 1168, TCN_SELCHANGE };
    ::SendMessageA(window, WM_NOTIFY, 1168, reinterpret_cast<LPARAM>(&header));
}

// Types into a row of a property list on its General page.
void TypeInGeneralRow(CPropertyListDialog& dialog, HWND window, const char* name, const char* text)
{
    ShowGeneralPage(window);
    CPropItemWnd* row = dialog.FindProperty(name);
    // A failed ASSERT_TRUE leaves this helper alone; the calling answer goes on and still closes
    // its dialog.
    ASSERT_TRUE(row) << name;
    // The value label is clicked before the editor is asked for, as a user would do, so the text
    // goes into the row that was just entered.
    ua::ClickWindow(row->GetItem()->m_pValueLabel->GetSafeHwnd());
    row->GetEditor()->SetWindowText(text);
    ua::Pump();
}

// A click turns the check over instead of setting it, so the result depends on its state before.
// The overlay test uses this: one case switches "to the end" on, and the next one's click switches
// it off again.
void ClickGeneralCheck(CPropertyListDialog& dialog, HWND window, const char* name)
{
    ShowGeneralPage(window);
    CPropItemWnd* row = dialog.FindProperty(name);
    ASSERT_TRUE(row) << name;
    ::SendMessageA(::GetDlgItem(row->GetSafeHwnd(), kPropEditorId), BM_CLICK, 0, 0);
    ua::Pump();
}

// Takes a reference for the test and returns the same pointer, so an object can be created and
// held in one expression. Each use needs a matching Release, found at the end of the test.
template <typename T>
T* Held(T* object)
{
    object->AddRef();
    return object;
}

// Mono 16-bit sound at 22050 samples a second. A block is 1 * 16 / 8 = 2 bytes and a second 22050
// * 2 = 44100 bytes, so these fields must change together. The length counts samples: 44100 of
// them last 2 seconds. The caller owes the result one Release.
CSilenceStream* MakeSound(CPOM& pom, LONG samples)
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 44100;
    AVISTREAMINFOA info {};
    info.fccType = streamtypeAUDIO;
    info.dwRate = 22050;
    info.dwScale = 1;
    info.dwSampleSize = 2;
    auto* sound = Held(new CSilenceStream(&pom));
    EXPECT_TRUE(sound->InitSound(samples, &format, info));
    return sound;
}

} // namespace

TEST(PropertiesCommand, SecondsAndFrames)
{
    // At 10 frames a second (100 ms a frame).
    EXPECT_DOUBLE_EQ(CRavloDlg::FramesToSeconds(20, 100), 2.0);
    EXPECT_DOUBLE_EQ(CRavloDlg::FramesToSeconds(-1, 100), -1.0);
    // A frame count is cut, not rounded: 0.29 seconds is 2.9 frames and gives 2. Less than one
    // frame is raised to 1, as 0.05 and 0 show. The -1 that means "to the end" passes through
    // without being scaled, and a huge duration stops at the largest LONG.
    const struct {
        double seconds;
        LONG frames;
    } cases[] = { { 2.0, 20 }, { 0.05, 1 }, { 0.0, 1 }, { 0.19, 1 }, { 0.29, 2 }, { -1.0, -1 }, { 1e12, 0x7FFFFFFF } };
    for (const auto& c : cases)
        EXPECT_EQ(CRavloDlg::SecondsToFrames(c.seconds, 100), c.frames) << c.seconds;
}

TEST(PropertiesCommand, TheOverlayDurationGoesToTheTrack)
{
    harness::ProfileApp app { "LintavoPropertiesTests" };
    PropertiesDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    CPOM& pom = GetGlobalPOM();
    auto* track = Held(new COverlayStream(&pom));
    // The test takes no reference of its own to the picture, so it may use it only while the track
    // is alive.
    auto* picture = new CBitmapOverlay(&pom);
    ASSERT_TRUE(track->AddOverlay(picture, 4, 20, FALSE));
    window.m_pOverlayTrack = track;
    window.m_iFrameMs = 100;

    // The cases run in order on the same overlay, each starting from what the last one left. At
    // 100 ms a frame, 3 seconds are 30 frames and 5 seconds are 50; -1 is the count for "to the
    // end".
    const struct {
        const char* what;
        std::function<void(CPropertyListDialog&, HWND)> change;
        LONG count;
    } cases[] = {
        { "2 seconds shown, 3 typed", [](CPropertyListDialog& d, HWND w) { TypeInGeneralRow(d, w, "Duration", "3"); },
          30 },
        { "0.05 seconds", [](CPropertyListDialog& d, HWND w) { TypeInGeneralRow(d, w, "Duration", "0.05"); }, 1 },
        { "to the end",
          [](CPropertyListDialog& d, HWND w) {
              // Changed in the same dialog as the check. The transparency is compared after the
              // loop, which shows that it outlives both Cancel and the next case's dialog.
              TypeInGeneralRow(d, w, "Transparency", "10");
              ClickGeneralCheck(d, w, "Display to end of recording");
          },
          -1 },
        { "to the end cleared: 5 seconds",
          [](CPropertyListDialog& d, HWND w) { ClickGeneralCheck(d, w, "Display to end of recording"); }, 50 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Start frame and saved flag are set to values the command must replace (0 becomes 4, 1
        // becomes 0), so a result left over from the previous case cannot pass.
        window.m_pSelectedOverlay = picture;
        window.m_lSelStartFrame = 0;
        window.m_bProjectSaved = 1;
        window.answer = [&](CDialog& dialog, HWND w) {
            auto* properties = dynamic_cast<COverlayPropertiesDlg*>(&dialog);
            ASSERT_TRUE(properties);
            c.change(*properties, w);
            // Cancel keeps what was applied and the duration.
            ::SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
        };
        // SendMessage returns after the dialog has closed, so the track can be checked at once.
        window.SendMessage(WM_COMMAND, 32809, 0);
        LONG begin = 0, count = 0;
        ASSERT_TRUE(track->GetOverlayFrameRange(picture, &begin, &count));
        EXPECT_EQ(begin, 4);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(window.m_lSelStartFrame, 4);
        EXPECT_EQ(window.m_lSelFrameCount, c.count);
        EXPECT_EQ(window.m_bProjectSaved, 0);
    }
    EXPECT_EQ(picture->GetTransparencyPercent(), 10);
    EXPECT_EQ(window.opened, 4);

    // Nothing selected: nothing opens.
    window.m_pSelectedOverlay = nullptr;
    window.SendMessage(WM_COMMAND, 32809, 0);
    EXPECT_EQ(window.opened, 4);

    // The window lets go of the track before the test's Release, so destroying the window finds no
    // pointer to a freed track.
    window.m_pOverlayTrack = nullptr;
    track->Release();
    window.DestroyWindow();
}

TEST(PropertiesCommand, AStillImageLongerAndShorter)
{
    harness::ProfileApp app { "LintavoPropertiesTests" };
    PropertiesDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    CPOM& pom = GetGlobalPOM();
    // Frames 0-9 a still image of 1 second, frames 10-19 another one.
    CSolidBackgroundStream* first = MakeStillImage(pom, 10, RGB(200, 0, 0));
    CSolidBackgroundStream* second = MakeStillImage(pom, 10, RGB(0, 0, 200));
    auto* video = Held(new CEditStream(&pom));
    ASSERT_TRUE(video->Append(first));
    ASSERT_TRUE(video->Append(second));
    // One marker lies inside the first image and one after it. The same split is used for the
    // overlays and snapshots, since what lies after the image must move and what lies inside must
    // stay.
    video->AddMarker(5, "Inside");
    video->AddMarker(12, "After");
    // The cursor track: 20 frames without records.
    AVISTREAMINFOA cursorInfo {};
    cursorInfo.fccType = mmioFOURCC('q', 'v', 'v', 'd');
    cursorInfo.fccHandler = mmioFOURCC('c', 'u', 'r', 's');
    cursorInfo.dwRate = 10;
    cursorInfo.dwScale = 1;
    auto* cursorRecords = Held(new CSilenceStream(&pom));
    ASSERT_TRUE(cursorRecords->InitCursor(20, 0, cursorInfo));
    auto* cursor = Held(new CEditStream(&pom));
    ASSERT_TRUE(cursor->Append(cursorRecords));
    // The sound: 2 seconds of recorded sound, and a clip's sound from frame
    // 15 (sample 33075).
    CSilenceStream* recorded = MakeSound(pom, 44100);
    auto* layer0 = Held(new CEditStream(&pom));
    ASSERT_TRUE(layer0->Append(recorded));
    // 2205 samples are 0.1 second, one frame. The clip's place follows from that: 15 frames * 2205
    // = 33075.
    CSilenceStream* clipSound = MakeSound(pom, 2205);
    auto* layers = Held(new CLayeredStream(&pom));
    ASSERT_TRUE(layers->AddLayer(layer0, 0, -1));
    ASSERT_TRUE(layers->AddLayer(clipSound, 33075, -1));
    // The first image's text overlay and an overlay on the second image.
    auto* track = Held(new COverlayStream(&pom));
    auto* text = new CBitmapOverlay(&pom);
    text->SetText("Title");
    first->AddOwnedOverlay(text);
    // The text belongs to the image and also lies on the track over the image's 10 frames, so its
    // range there has to grow and shrink with the image.
    ASSERT_TRUE(track->AddOverlay(text, 0, 10, FALSE));
    auto* later = new CBitmapOverlay(&pom);
    ASSERT_TRUE(track->AddOverlay(later, 14, 3, FALSE));

    window.m_pVideoEditStream = video;
    window.m_pCursorEditStream = cursor;
    window.m_pAudioLayers = layers;
    window.m_pOverlayTrack = track;
    window.m_iFrameMs = 100;
    window.m_snapshotFrames = { 3, 8, 15 };
    // The selection has to describe the first image exactly: its stream, its start at 0 and its 10
    // frames.
    window.m_pSelectedStream = first;
    window.m_lSelStartFrame = 0;
    window.m_lSelFrameCount = 10;

    struct Expected {
        LONG videoLength;
        LONG soundLength, clipBegin;
        LONG laterBegin;
        LONG insideMarker, afterMarker;
        std::set<LONG> snapshots;
    };
    // The second step undoes the first, so the order matters. Going from 10 to 30 frames adds 20
    // frames or 20 * 2205 = 44100 samples: the clip's sound moves from 33075 to 77175, the later
    // overlay from 14 to 34 and the snapshot at 15 to 35.
    const struct {
        const char* typed;
        Expected expected;
    } steps[] = {
        // 1 second to 3: 20 frames and 2 seconds of silence more.
        { "3", { 40, 88200, 77175, 34, 5, 32, { 3, 8, 35 } } },
        // And back to 1 second.
        { "1", { 20, 44100, 33075, 14, 5, 12, { 3, 8, 15 } } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        window.m_bProjectSaved = 1;
        window.answer = [&](CDialog& dialog, HWND w) {
            auto* properties = dynamic_cast<CSolidBackgroundStreamPropertiesDlg*>(&dialog);
            ASSERT_TRUE(properties);
            EXPECT_EQ(properties->m_pOverlay, text);
            TypeInGeneralRow(*properties, w, "Duration", step.typed);
            ::SendMessageA(w, WM_COMMAND, 1102, 0);
        };
        window.SendMessage(WM_COMMAND, 32809, 0);
        const Expected& e = step.expected;
        EXPECT_EQ(video->GetLength(), e.videoLength);
        ASSERT_EQ(video->GetClips().size(), 2u);
        // The image keeps its stream object; its length changes in place. The second image always
        // adds 10 frames, hence the total minus 10.
        EXPECT_EQ(video->GetClips()[0].m_pStream, first);
        EXPECT_EQ(first->GetLength(), e.videoLength - 10);
        EXPECT_EQ(cursor->GetLength(), e.videoLength);
        EXPECT_EQ(layer0->GetLength(), e.soundLength);
        EXPECT_EQ(layers->GetLayers()[1].lBeginPos, e.clipBegin);
        LONG begin = 0, count = 0;
        ASSERT_TRUE(track->GetOverlayFrameRange(text, &begin, &count));
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(count, e.videoLength - 10);
        ASSERT_TRUE(track->GetOverlayFrameRange(later, &begin, &count));
        EXPECT_EQ(begin, e.laterBegin);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(video->FindMarker("Inside"), e.insideMarker);
        EXPECT_EQ(video->FindMarker("After"), e.afterMarker);
        EXPECT_EQ(window.m_snapshotFrames, e.snapshots);
        EXPECT_EQ(window.m_lSelFrameCount, e.videoLength - 10);
        EXPECT_EQ(window.m_bProjectSaved, 0);
    }

    // A duration of 0 keeps one frame of the image: it never leaves the
    // edit list unseen.
    window.answer = [&](CDialog& dialog, HWND w) {
        TypeInGeneralRow(*dynamic_cast<CPropertyListDialog*>(&dialog), w, "Duration", "0");
        ::SendMessageA(w, WM_COMMAND, IDOK, 0);
    };
    window.SendMessage(WM_COMMAND, 32809, 0);
    EXPECT_EQ(first->GetLength(), 1);
    EXPECT_EQ(video->GetLength(), 11);
    EXPECT_EQ(cursor->GetLength(), 11);
    // From 10 frames to 1, everything later moves 9 frames back. The marker at 5 no longer fits in
    // the image and lands on frame 0, while the snapshots at 3 and 8 are dropped and the one at 15
    // becomes 6.
    EXPECT_EQ(video->FindMarker("Inside"), 0);
    EXPECT_EQ(window.m_snapshotFrames, (std::set<LONG> { 6 }));

    window.m_pVideoEditStream = nullptr;
    window.m_pCursorEditStream = nullptr;
    window.m_pAudioLayers = nullptr;
    window.m_pOverlayTrack = nullptr;
    window.m_pSelectedStream = nullptr;
    window.DestroyWindow();
    // Containers come before the streams they hold. The two overlays are missing here because the
    // test never took a reference to them.
    for (IMediaStream* stream : std::initializer_list<IMediaStream*> { video, cursor, layers, layer0, cursorRecords,
                                                                       recorded, clipSound, first, second })
        stream->Release();
    track->Release();
}
