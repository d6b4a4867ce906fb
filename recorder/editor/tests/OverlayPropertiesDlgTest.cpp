// The overlay properties: the rows each kind of overlay gets on both pages,
// the first page, changes applied at once with a redraw asked of the main
// window, Cancel keeping them, and the duration handed back.
#include "recorder/editor/OverlayPropertiesDlg.h"

#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/quiz/ProjectClasses.h"

#include "persist/Factory.h"
#include "persist/POM.h"
#include "recorder/editor/tests/PropertyDialogDriver.h"
#include "testing/RecordingFixture.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

using Dlg = COverlayPropertiesDlg;
using Names = std::vector<std::string>;

// The base gathers the messages posted to the main window in posted. The factory must stay ahead
// of pom, whose initialiser takes its address.
struct Project : MainWindowPosts {
    Project() { RegisterAllProjectClasses(factory); }
    CFactory factory;
    CPOM pom { &factory };
};

// Rows() covers the page shown at that moment, so the caller selects a tab first. The names are
// copied and remain usable after the dialog is gone.
Names RowNames(Dlg& dialog)
{
    Names names;
    for (CPropItemWnd* row : dialog.Rows())
        names.push_back(static_cast<const char*>(row->GetName()));
    return names;
}

// Whether the row's value takes input: its label, or its editor for the
// kinds without one.
bool Enabled(CPropItemWnd* row)
{
    if (!row)
        return false;
    CWnd* value = row->GetItem()->m_pValueLabel ? row->GetItem()->m_pValueLabel : row->GetEditor();
    return value && value->IsWindowEnabled();
}

// The id picks a button inside the row: the editor by default, kPropSecondId for the second one of
// the rotation row. Without a row nothing is clicked.
void Click(CPropItemWnd* row, UINT id = kPropEditorId)
{
    if (!row)
        return;
    HWND button = ::GetDlgItem(row->GetSafeHwnd(), id);
    ::SendMessageA(button, BM_CLICK, 0, 0);
    ua::Pump();
}

// What the dialog showed when it opened, and the rows of both pages.
struct Opened {
    int firstPage = -1;
    int tabCount = 0;
    Names general, text;
};

// Opens the dialog, notes the rows of its pages and closes it again. The duration is a local copy
// whose address the dialog gets, so the caller's value cannot change.
Opened OpenAndLook(IOverlay* overlay, double duration = 2.0)
{
    Opened seen;
    Dlg dialog(overlay, &duration, nullptr);
    ua::AnswerNextModal([&](HWND window) {
        // Has to be read before SelectTab moves to another page.
        seen.firstPage = dialog.CurrentPage();
        seen.tabCount = static_cast<int>(::SendMessageA(::GetDlgItem(window, Dlg::kTabs), TCM_GETITEMCOUNT, 0, 0));
        SelectTab(window, Dlg::kTabs, Dlg::kGeneralPage);
        seen.general = RowNames(dialog);
        // An overlay without text has a single tab; text then stays empty, and the tests compare
        // it as such.
        if (seen.tabCount > 1) {
            SelectTab(window, Dlg::kTabs, Dlg::kTextPage);
            seen.text = RowNames(dialog);
        }
        ::SendMessageA(window, WM_COMMAND, Dlg::kClose, 0);
    });
    dialog.DoModal();
    return seen;
}

const Names kTextRows { "Display text", "Font", "Font size", "Font style", "Text color" };
const Names kEveryOverlay { "Transparency", "Fade in/out", "Gray out background", "Display to end of recording",
                            "Duration" };

} // namespace

TEST(OverlayPropertiesDlg, RowsOfEveryShapeStyle)
{
    CWinApp app("OverlayPropertiesTest");
    Project project;
    // The shapes' abilities by style.
    const std::set<int> noOutline { 0, 8, 9, 10, 11, 13, 14 };
    // Styles 8 to 11, 25 and 26 have one fill colour and no second one; 0 and 15 to 17 have no
    // fill.
    const auto fill = [](int s) { return (s >= 1 && s <= 14) || (s >= 18 && s <= 26); };
    const auto gradient = [](int s) { return (s >= 1 && s <= 7) || (s >= 12 && s <= 14) || (s >= 18 && s <= 24); };
    const std::set<int> rotating { 7, 8, 12, 13, 14 };
    for (int style = 0; style < 27; ++style) {
        SCOPED_TRACE(style);
        CGraphicsOverlay shape(&project.pom);
        shape.SetGraphicStyle(style);
        // Style 3 is the one made animated here, which brings the "Loop" row and moves the first
        // page to General.
        shape.SetAnimationFrameCount(style == 3 ? 20 : 1);
        Names general;
        const bool outline = !noOutline.count(style);
        if (outline)
            general.insert(general.end(), { "Line color", "Line width" });
        // The switch for the fill needs an outline. Style 7 gets line colour and width, the
        // switch, two fill colours and rotation before the five common rows. Style 8 has no
        // outline and so no switch: "Fill color", "Rotation" and the common rows.
        if (outline && (fill(style) || gradient(style)))
            general.push_back("Show fill");
        if (fill(style))
            general.push_back(gradient(style) ? "Fill color 1" : "Fill color");
        if (gradient(style))
            general.push_back("Fill color 2");
        if (rotating.count(style))
            general.push_back("Rotation");
        if (style == 3)
            general.push_back("Loop");
        general.insert(general.end(), kEveryOverlay.begin(), kEveryOverlay.end());

        const bool text = style < 13;
        const Opened seen = OpenAndLook(&shape);
        EXPECT_EQ(seen.general, general);
        EXPECT_EQ(seen.tabCount, text ? 2 : 1);
        EXPECT_EQ(seen.text, text ? kTextRows : Names {});
        // An animated shape opens on General, as does one without text.
        EXPECT_EQ(seen.firstPage, text && style != 3 ? Dlg::kTextPage : Dlg::kGeneralPage);
    }
}

TEST(OverlayPropertiesDlg, RowsOfPicturesAndVideoClips)
{
    CWinApp app("OverlayPropertiesTest");
    Project project;
    // Declared before the clip overlays, so it outlives the overlays that load files from it.
    ScratchFolder folder("properties");
    // Writes a recording of 10 frames at 10 frames a second, thus one second long, and returns its
    // path; sound adds an audio stream.
    auto clipFile = [&](const char* name, bool sound) {
        testkit::RecordingPlan plan;
        plan.frames = 10;
        plan.fps = 10;
        plan.sound = sound;
        plan.soundSamples = sound ? 22050 : 0;
        plan.cursor = false;
        const std::string path = folder / name;
        testkit::WriteRecording(path, plan);
        return path;
    };
    CBitmapOverlay picture(&project.pom);
    CVideoClipOverlay silent(&project.pom), withSound(&project.pom);
    ASSERT_TRUE(silent.LoadClip(clipFile("silent.avi", false).c_str(), -1, -1, FALSE));
    ASSERT_TRUE(withSound.LoadClip(clipFile("sound.avi", true).c_str(), -1, -1, FALSE));
    ASSERT_TRUE(withSound.HasAudioStream());

    Names clipRows = kEveryOverlay;
    Names soundRows = kEveryOverlay;
    soundRows.push_back("Audio/Video sync. correction");
    const struct {
        const char* what;
        IOverlay* overlay;
        int firstPage;
        Names general;
    } cases[] = {
        { "picture", &picture, Dlg::kTextPage, kEveryOverlay },
        { "silent clip", &silent, Dlg::kGeneralPage, clipRows },
        { "clip with sound", &withSound, Dlg::kGeneralPage, soundRows },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Opened seen = OpenAndLook(c.overlay);
        // A clip has the text page too but opens on General; the picture opens on the text page.
        EXPECT_EQ(seen.firstPage, c.firstPage);
        EXPECT_EQ(seen.general, c.general);
        EXPECT_EQ(seen.text, kTextRows);
    }

    // The sync correction reaches the clip, within -50 to 50 frames.
    double duration = 1.0;
    Dlg dialog(&withSound, &duration, nullptr);
    ua::AnswerNextModal([&](HWND window) {
        Type(Row(dialog, "Audio/Video sync. correction"), "-70");
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    dialog.DoModal();
    // The typed -70 is below the range and is held at its lower end.
    EXPECT_EQ(withSound.GetAVSyncOffsetFrames(), -50);
}

TEST(OverlayPropertiesDlg, ChangesApplyAtOnceAndCancelKeepsThem)
{
    CWinApp app("OverlayPropertiesTest");
    Project project;
    CGraphicsOverlay shape(&project.pom);
    shape.SetGraphicStyle(7);
    shape.SetOrientation(1);
    shape.SetMakeFillTransparent(FALSE);
    shape.SetText("Note");
    shape.SetFontStyle(FALSE, TRUE, FALSE);
    double duration = 3.0;
    Dlg dialog(&shape, &duration, nullptr);
    // Orientations count from 1 in steps of 45 degrees: 6 gives (6 - 1) * 45 = 225, and 90 gives
    // 90 / 45 + 1 = 3. An angle between the steps, such as 30, gives -1.
    EXPECT_EQ(Dlg::AngleFromOrientation(6), 225);
    EXPECT_EQ(Dlg::OrientationFromAngle(90), 3);
    EXPECT_EQ(Dlg::OrientationFromAngle(30), -1);

    // Each starts as the opposite of what is expected, so the test fails if the callback never
    // runs.
    bool fillEnabledBefore = false, fill1After = true, fill2After = true;
    int orientationAfterClicks = -1;
    ua::AnswerNextModal([&](HWND window) {
        EXPECT_EQ(dialog.m_iFontStyle, 2);
        EXPECT_EQ(dialog.m_iRotation, 0);
        SelectTab(window, Dlg::kTabs, Dlg::kGeneralPage);
        fillEnabledBefore = Enabled(Row(dialog, "Fill color 1"));
        Click(Row(dialog, "Show fill"));
        fill1After = Enabled(Row(dialog, "Fill color 1"));
        fill2After = Enabled(Row(dialog, "Fill color 2"));
        // Two steps of 45 degrees clockwise.
        CPropItemWnd* rotation = Row(dialog, "Rotation");
        Click(rotation, kPropSecondId);
        Click(rotation, kPropSecondId);
        // Read while the dialog is still open, to show that the clicks reach the shape without OK:
        // orientation 1 became 2, then 3, which is 90 degrees.
        orientationAfterClicks = shape.GetOrientation();
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(fillEnabledBefore);
    EXPECT_FALSE(fill1After);
    EXPECT_FALSE(fill2After);
    EXPECT_TRUE(shape.GetMakeFillTransparent());
    EXPECT_EQ(orientationAfterClicks, 3);
    EXPECT_EQ(shape.GetOrientation(), 3);
    // The text rows were never shown; their values stay the overlay's own.
    EXPECT_EQ(std::string(shape.GetText()), "Note");
    EXPECT_TRUE(shape.GetItalic());
    EXPECT_FALSE(shape.GetBold());
    EXPECT_EQ(duration, 3.0);
    // One post for the fill and one for each rotation click; opening, changing tabs and cancelling
    // add none.
    ASSERT_EQ(project.posted.size(), 3u);
    for (const auto& post : project.posted)
        EXPECT_EQ(post, std::make_tuple(0x8003u, WPARAM(0), LPARAM(-1)));
}

TEST(OverlayPropertiesDlg, DisplayToEndAndTheDuration)
{
    CWinApp app("OverlayPropertiesTest");
    Project project;
    CBitmapOverlay picture(&project.pom);
    // uncheck clicks the box whatever its state, so in the last case it ticks it. A null typed
    // leaves the duration row alone.
    struct Step {
        bool uncheck;
        const char* typed;
        double expected;
    };
    // A duration of -1 stands for display to the end. Clearing the box then gives 5, the number
    // the disabled row already shows; ticking it turns 2 into -1.
    const struct {
        const char* what;
        double start;
        Step step;
        bool rowEnabledAtStart;
    } cases[] = {
        { "to the end, kept", -1.0, { false, nullptr, -1.0 }, false },
        { "to the end, cleared", -1.0, { true, nullptr, 5.0 }, false },
        { "a length typed", 2.0, { false, "0.05", 0.05 }, true },
        { "a length, made to the end", 2.0, { true, nullptr, -1.0 }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double duration = c.start;
        Dlg dialog(&picture, &duration, nullptr);
        bool enabledAtStart = !c.rowEnabledAtStart, checkedAtStart = false;
        std::string shown;
        ua::AnswerNextModal([&](HWND window) {
            SelectTab(window, Dlg::kTabs, Dlg::kGeneralPage);
            // Inside the lambda this name is the row and hides the double of the same name.
            CPropItemWnd* duration = Row(dialog, "Duration");
            CPropItemWnd* toEnd = Row(dialog, "Display to end of recording");
            enabledAtStart = Enabled(duration);
            checkedAtStart
                = ::SendMessageA(::GetDlgItem(toEnd->GetSafeHwnd(), kPropEditorId), BM_GETCHECK, 0, 0) == BST_CHECKED;
            CString label;
            duration->GetItem()->m_pValueLabel->GetWindowText(label);
            shown = static_cast<const char*>(label);
            // The click comes before the typing, because the duration row takes input just while
            // the box is clear.
            if (c.step.uncheck)
                Click(toEnd);
            if (c.step.typed)
                Type(duration, c.step.typed);
            ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        });
        dialog.DoModal();
        EXPECT_EQ(enabledAtStart, c.rowEnabledAtStart);
        EXPECT_EQ(checkedAtStart, c.start == -1.0);
        // rfind from position 0 tests for a prefix, so whatever follows the digit in the label is
        // left open.
        EXPECT_EQ(shown.rfind(c.start < 0 ? "5" : "2", 0), 0u) << shown;
        // The dialog writes through the pointer it was given, so the result is read after DoModal;
        // 0.05 must come back unrounded.
        EXPECT_DOUBLE_EQ(duration, c.step.expected);
    }
}
