// The interactivity dialog: the choice read from an overlay's two action
// lists, the fields shown and enabled, and the actions OK builds in the
// overlay's own object manager.
#include "recorder/editor/OverlayInteractivityDlg.h"

#include "persist/Factory.h"
#include "persist/POM.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/quiz/ProjectClasses.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// Keeps the help topics asked for instead of showing them.
class CHelpRecordingApp : public CWinApp {
public:
    // Topics stand in the order they were asked for; a test compares the whole list, so a second
    // request would show up as well.
    std::vector<DWORD_PTR> topics;
    void WinHelp(DWORD_PTR data, UINT) override { topics.push_back(data); }
};

// The order of the members matters: pom takes the factory's address and overlay takes pom's, and
// they are destroyed in reverse. The constructor body registers the classes before any test adds
// an action.
struct Project {
    Project() { RegisterAllProjectClasses(factory); }
    CFactory factory;
    CPOM pom { &factory };
    CBitmapOverlay overlay { &pom };

    // Creates the action in the overlay's own manager and appends it, so repeated calls build the
    // list in call order. The pointer must not be used once OK has replaced the actions; the tests
    // copy object ids beforehand.
    template <class T>
    T* OnClick()
    {
        auto* action = new T(&pom);
        overlay.GetOnClickActions().push_back(action);
        return action;
    }
    template <class T>
    T* OnShow()
    {
        auto* action = new T(&pom);
        overlay.GetOnShowActions().push_back(action);
        return action;
    }
};

// The window's state at opening, before a test touches it. checked stays -1 when no radio button
// is marked, which keeps that case apart from choice 0.
struct Shown {
    int checked = -1;
    std::string url, marker, address, subject;
    bool markerEnabled = false, urlEnabled = false, emailEnabled = false;
};

// Runs the dialog modally; `act` may change the window before it ends with
// `end` (IDOK or IDCANCEL).
INT_PTR RunDialog(COverlayInteractivityDlg& dialog, Shown& shown, const std::function<void(HWND)>& act = {},
                  UINT end = IDOK)
{
    // The answer has to be set up before DoModal, which does not return until the window closes;
    // the lambda then runs while the dialog is open.
    ua::AnswerNextModal([&](HWND window) {
        for (int i = 0; i < 7; ++i)
            if (::IsDlgButtonChecked(window, COverlayInteractivityDlg::kChoiceButtons[i]) == BST_CHECKED)
                shown.checked = i;
        // These reads come before act, so shown keeps the opening values even when act then clicks
        // another choice or selects another marker.
        shown.url = ua::TextOf(::GetDlgItem(window, COverlayInteractivityDlg::kURLEdit));
        shown.marker = ua::TextOf(::GetDlgItem(window, COverlayInteractivityDlg::kMarkerCombo));
        shown.address = ua::TextOf(::GetDlgItem(window, COverlayInteractivityDlg::kAddressEdit));
        shown.subject = ua::TextOf(::GetDlgItem(window, COverlayInteractivityDlg::kSubjectEdit));
        shown.markerEnabled = ::IsWindowEnabled(::GetDlgItem(window, COverlayInteractivityDlg::kMarkerCombo));
        shown.urlEnabled = ::IsWindowEnabled(::GetDlgItem(window, COverlayInteractivityDlg::kURLEdit));
        shown.emailEnabled = ::IsWindowEnabled(::GetDlgItem(window, COverlayInteractivityDlg::kAddressEdit))
            && ::IsWindowEnabled(::GetDlgItem(window, COverlayInteractivityDlg::kSubjectEdit));
        if (act)
            act(window);
        ::SendMessageA(window, WM_COMMAND, end, 0);
    });
    return dialog.DoModal();
}

// Clicks one of the seven radio buttons as the user would.
void Choose(HWND window, int choice)
{
    // BM_CLICK makes the button notify the dialog, so the fields are enabled or disabled too;
    // BM_SETCHECK would just change the mark. The choice is an unchecked index and must be 0 to 6.
    HWND button = ::GetDlgItem(window, COverlayInteractivityDlg::kChoiceButtons[choice]);
    ::SendMessageA(button, BM_CLICK, 0, 0);
}

// Names as they are stored. The first and last are shown as "[Start]" and "[End]"; the last is
// preselected when no action names a marker of the list.
const std::vector<CString> kMarkers = { "[__Start__]", "Intro", "[__End__]" };

} // namespace

TEST(OverlayInteractivityDlg, ReadsTheChoiceFromTheActions)
{
    CWinApp app("InteractivityTest");
    struct Row {
        const char* name;
        std::function<void(Project&)> fill;
        int choice;
        const char* url;
        const char* marker;
    };
    // A choice needs its full set of actions: pause on show without play on click reads as 0, and
    // so does opening a URL without a pause. The URL is shown even then, and the marker falls back
    // to the last entry, "[End]".
    const Row rows[] = {
        { "nothing", [](Project&) {}, 0, "", "[End]" },
        { "pause on show, play on click",
          [](Project& p) {
              p.OnShow<CActionPause>();
              p.OnClick<CActionPlay>();
          },
          1, "", "[End]" },
        { "only pause on show", [](Project& p) { p.OnShow<CActionPause>(); }, 0, "", "[End]" },
        { "pause on click", [](Project& p) { p.OnClick<CActionPause>(); }, 2, "", "[End]" },
        { "play on click", [](Project& p) { p.OnClick<CActionPlay>(); }, 3, "", "[End]" },
        { "go to marker", [](Project& p) { p.OnClick<CActionGotoMarker>()->SetMarkerName("Intro"); }, 4, "", "Intro" },
        { "pause and open URL",
          [](Project& p) {
              p.OnClick<CActionPause>();
              p.OnClick<CActionOpenURL>()->SetURL("example.org/a");
          },
          5, "http://example.org/a", "[End]" },
        { "only open URL", [](Project& p) { p.OnClick<CActionOpenURL>()->SetURL("http://example.org"); }, 0,
          "http://example.org", "[End]" },
        { "e-mail",
          [](Project& p) {
              auto* mail = p.OnClick<CActionEmail>();
              mail->SetAddress("a@example.org");
              mail->SetSubject("Hi");
          },
          6, "", "[End]" },
        { "a marker that is gone", [](Project& p) { p.OnClick<CActionGotoMarker>()->SetMarkerName("Gone"); }, 4, "",
          "[End]" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new project for each row, because fill appends to the lists and leftovers from the
        // previous row would change the choice.
        Project project;
        row.fill(project);
        COverlayInteractivityDlg dialog(&project.overlay, kMarkers, nullptr);
        EXPECT_EQ(dialog.m_iInteractivity, row.choice);
        Shown shown;
        EXPECT_EQ(RunDialog(dialog, shown, {}, IDCANCEL), IDCANCEL);
        EXPECT_EQ(shown.checked, row.choice);
        EXPECT_EQ(shown.url, row.url);
        EXPECT_EQ(shown.marker, row.marker);
        // Enabling follows the choice, not the contents: in the row with just a URL action the
        // edit shows the address but is disabled, as the choice is 0.
        EXPECT_EQ(shown.markerEnabled, row.choice == 4);
        EXPECT_EQ(shown.urlEnabled, row.choice == 5);
        EXPECT_EQ(shown.emailEnabled, row.choice == 6);
        if (row.choice == 6) {
            EXPECT_EQ(shown.address, "a@example.org");
            EXPECT_EQ(shown.subject, "Hi");
        }
    }
}

TEST(OverlayInteractivityDlg, OkBuildsNewActionsInTheOverlaysManager)
{
    CWinApp app("InteractivityTest");
    struct Row {
        int choice;
        std::vector<const char*> onShow, onClick;
    };
    // Expected type names in list order: choice 0 leaves both lists empty, and choice 5 puts the
    // pause in front of the URL.
    const Row rows[] = {
        { 0, {}, {} },
        { 1, { "CActionPause" }, { "CActionPlay" } },
        { 2, {}, { "CActionPause" } },
        { 3, {}, { "CActionPlay" } },
        { 4, {}, { "CActionGotoMarker" } },
        { 5, {}, { "CActionPause", "CActionOpenURL" } },
        { 6, {}, { "CActionEmail" } },
    };
    auto names = [](const std::vector<IAction*>& actions) {
        std::vector<std::string> out;
        for (IAction* action : actions)
            out.push_back(action->TypeName());
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice);
        Project project;
        // Old actions of every kind, to be replaced whatever the choice.
        CActionPause* oldShow = project.OnShow<CActionPause>();
        // Choice 1 is read from this very pair, so the row for 1 clicks a button that is already
        // marked, while the others change the choice.
        CActionPlay* oldClick = project.OnClick<CActionPlay>();
        // The ids are copied now, as the two objects can no longer be asked after OK.
        const GUID oldIds[] = { oldShow->GetObjectId(), oldClick->GetObjectId() };
        COverlayInteractivityDlg dialog(&project.overlay, kMarkers, nullptr);
        Shown shown;
        const INT_PTR result = RunDialog(dialog, shown, [&](HWND window) {
            // The texts that follow are set for every choice, disabled fields included. Choice 2
            // must therefore still give a lone CActionPause although a URL and an address are
            // filled in.
            Choose(window, row.choice);
            ::SetDlgItemTextA(window, COverlayInteractivityDlg::kURLEdit, " example.org\\page ");
            ::SetDlgItemTextA(window, COverlayInteractivityDlg::kAddressEdit, "b@example.org");
            ::SetDlgItemTextA(window, COverlayInteractivityDlg::kSubjectEdit, "Subject");
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_iInteractivity, row.choice);
        std::vector<std::string> wantShow(row.onShow.begin(), row.onShow.end());
        std::vector<std::string> wantClick(row.onClick.begin(), row.onClick.end());
        EXPECT_EQ(names(project.overlay.GetOnShowActions()), wantShow);
        EXPECT_EQ(names(project.overlay.GetOnClickActions()), wantClick);
        // The old objects are gone from the manager; the new ones are in it.
        for (const GUID& id : oldIds)
            EXPECT_EQ(project.pom.GetObject(id), nullptr);
        // Being in the list is not enough: the manager has to return this very object for its id,
        // and the action has to name the same manager.
        for (auto* list : { &project.overlay.GetOnShowActions(), &project.overlay.GetOnClickActions() })
            for (IAction* action : *list) {
                EXPECT_EQ(action->GetPOM(), &project.pom);
                EXPECT_EQ(project.pom.GetObject(action->GetObjectId()), action);
            }
        auto& onClick = project.overlay.GetOnClickActions();
        if (row.choice == 4) {
            EXPECT_EQ(dynamic_cast<CActionGotoMarker*>(onClick[0])->GetMarkerName(), "[__End__]");
        }
        if (row.choice == 5) {
            EXPECT_EQ(dynamic_cast<CActionOpenURL*>(onClick[1])->GetURL(), "http://example.org/page");
        }
        if (row.choice == 6) {
            EXPECT_EQ(dynamic_cast<CActionEmail*>(onClick[0])->GetAddress(), "b@example.org");
            EXPECT_EQ(dynamic_cast<CActionEmail*>(onClick[0])->GetSubject(), "Subject");
        }
    }
}

TEST(OverlayInteractivityDlg, UnchangedChoiceStillGivesNewObjectsAndCancelKeepsThem)
{
    CWinApp app("InteractivityTest");
    Project project;
    CActionPause* pause = project.OnShow<CActionPause>();
    CActionPlay* play = project.OnClick<CActionPlay>();
    const GUID pauseId = pause->GetObjectId(), playId = play->GetObjectId();
    {
        COverlayInteractivityDlg dialog(&project.overlay, kMarkers, nullptr);
        Shown shown;
        EXPECT_EQ(RunDialog(
                      dialog, shown, [](HWND window) { Choose(window, 5); }, IDCANCEL),
                  IDCANCEL);
        ASSERT_EQ(project.overlay.GetOnShowActions().size(), 1u);
        EXPECT_EQ(project.overlay.GetOnShowActions()[0], pause);
        EXPECT_EQ(project.overlay.GetOnClickActions()[0], play);
        EXPECT_EQ(project.pom.GetObject(pauseId), pause);
    }
    COverlayInteractivityDlg dialog(&project.overlay, kMarkers, nullptr);
    Shown shown;
    // No button is clicked here: the dialog opens on choice 1, read from pause on show and play on
    // click, and OK builds that same pair again.
    EXPECT_EQ(RunDialog(dialog, shown), IDOK);
    ASSERT_EQ(project.overlay.GetOnShowActions().size(), 1u);
    ASSERT_EQ(project.overlay.GetOnClickActions().size(), 1u);
    EXPECT_TRUE(dynamic_cast<CActionPause*>(project.overlay.GetOnShowActions()[0]));
    EXPECT_TRUE(dynamic_cast<CActionPlay*>(project.overlay.GetOnClickActions()[0]));
    // Identity is judged by id, not by address, because a new object may be given the memory of a
    // destroyed one.
    EXPECT_FALSE(project.overlay.GetOnShowActions()[0]->GetObjectId() == pauseId);
    EXPECT_FALSE(project.overlay.GetOnClickActions()[0]->GetObjectId() == playId);
    EXPECT_EQ(project.pom.GetObject(pauseId), nullptr);
    EXPECT_EQ(project.pom.GetObject(playId), nullptr);
}

TEST(OverlayInteractivityDlg, MarkerNamesShownAndStored)
{
    CHelpRecordingApp app;
    // A user's marker called "[End]" is stored as the end marker, as the
    // shown text cannot tell them apart.
    const std::vector<CString> markers = { "[__Start__]", "[End]", "Chapter", "[__End__]" };
    Project project;
    COverlayInteractivityDlg dialog(&project.overlay, markers, nullptr);
    Shown shown;
    std::vector<std::string> entries;
    const INT_PTR result = RunDialog(dialog, shown, [&](HWND window) {
        HWND combo = ::GetDlgItem(window, COverlayInteractivityDlg::kMarkerCombo);
        const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so each entry must fit in 64 characters with
            // its terminating zero.
            char text[64] = "";
            ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        // Choice 4 has to come first: an overlay without actions opens on 0, where the combo is
        // disabled.
        Choose(window, 4);
        EXPECT_TRUE(::IsWindowEnabled(combo));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, COverlayInteractivityDlg::kURLEdit)));
        ::SendMessageA(combo, CB_SETCURSEL, 1, 0);
        ::SendMessageA(window, WM_COMMAND, COverlayInteractivityDlg::kHelpButton, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(entries, (std::vector<std::string> { "[Start]", "[End]", "Chapter", "[End]" }));
    EXPECT_EQ(shown.marker, "[End]"); // a new go-to-marker choice: the last name
    EXPECT_EQ(app.topics, std::vector<DWORD_PTR> { 11 });
    ASSERT_EQ(project.overlay.GetOnClickActions().size(), 1u);
    EXPECT_EQ(dynamic_cast<CActionGotoMarker*>(project.overlay.GetOnClickActions()[0])->GetMarkerName(), "[__End__]");

    // An empty list selects nothing, and an empty name is stored as it is.
    Project empty;
    COverlayInteractivityDlg none(&empty.overlay, {}, nullptr);
    Shown nothing;
    // OK is accepted with choice 4 and still builds one go-to-marker action, so an empty list does
    // not drop the action.
    EXPECT_EQ(RunDialog(none, nothing, [](HWND window) { Choose(window, 4); }), IDOK);
    EXPECT_EQ(nothing.marker, "");
    ASSERT_EQ(empty.overlay.GetOnClickActions().size(), 1u);
    EXPECT_EQ(dynamic_cast<CActionGotoMarker*>(empty.overlay.GetOnClickActions()[0])->GetMarkerName(), "");
}
