// The recording settings as a dialog: OK with the capture tip and its
// adjustments, a page that fails its check, the record hot key of the main
// window while the dialog shows, help, and a load that refreshes the pages.
// Then its pages: the Video page's ranges and its three ways of picking an
// area, and the Audio/Mouse page against the sound input's capabilities.
#include "recorder/capture/SettingsDialog.h"
#include "recorder/capture/Notices.h"
#include "recorder/capture/tests/HelpRecordingApp.h"
#include "recorder/model/Registration.h"

#include <display/presenter.h>
#include <media/fake_audio.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Drives a real settings dialog, created modeless over an 800 x 600 screen and a fake sound input,
// and reads back its controls, its members and what reaches the owner window. The SettingsDialog
// fixture builds the surroundings; VideoPage adds a fake clock, AudioPage a choice of input
// capabilities. Tests go through Open, edits or mouse input, PressOk and Close. Messages wait in
// the queue until ua::Pump, so checks follow a pump wherever something was posted. A handler for a
// modal window must be set before the call that opens it, as that call returns after the window
// has closed.
class SettingsApp : public CHelpRecordingApp {
public:
    // Runs while the fixture is being built, ahead of SetUp, so the tip switch written there and
    // the value read back later both go through this key.
    SettingsApp() { SetRegistryKey("LintavoSettingsDialogTests"); }
};

// The main window: it keeps the hot keys that reach it.
class COwner : public CWnd {
public:
    // The hot key ids in order of arrival; HotKeyReachesOwner empties the list before each press.
    std::vector<WPARAM> hotKeys;

protected:
    // Notes a hot key and still hands the message on, so the window otherwise behaves like a plain
    // CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HOTKEY)
            hotKeys.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Common ground of the tests below. Each test gets a fresh application, owner and settings object,
// while the screen, the fake input and the profile lie outside the fixture and are set again in
// SetUp.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        display::Presenter& screen = display::Current();
        // Taken before Configure changes the screen, so TearDown can put the same mode and
        // monitors back.
        original = display::ScreenConfig { screen.Width(), screen.Height(), screen.Depth(), screen.Monitors() };
        // The expected limits and clipped rectangles further down are worked out from 800 x 600.
        ASSERT_TRUE(screen.Configure({ 800, 600, 32, {} }));
        // Installed before any dialog exists, so the Audio page finds this input and not the
        // machine's own.
        lintavo::media::fake_audio::Install({});
        // Written for each test because the value outlives a test: one of them leaves the switch
        // at 0, which would keep the tip from opening in the next.
        app.WriteProfileInt(CRecordingNotice::kSection, CCaptureTipDlg::kSwitch, 1);
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, CRect(600, 500, 700, 580), nullptr, 0));
        settings = std::make_unique<CSettingsDialog>(&owner);
        settings->m_wRecordKeyCode = VK_F5;
        // The same Ctrl+F5 that is registered below with id 2. If the two differed, closing the
        // dialog would register another key than the one HotKeyReachesOwner presses.
        settings->m_wRecordKeyModifiers = MOD_CONTROL;
        // As the main window has it before opening the settings.
        ASSERT_TRUE(::RegisterHotKey(owner.m_hWnd, 2, MOD_CONTROL, VK_F5));
    }
    void TearDown() override
    {
        // The dialog goes first, while its owner window and the fake input it was opened with
        // still exist; the screen mode comes back last.
        settings.reset();
        owner.DestroyWindow();
        lintavo::media::fake_audio::Uninstall();
        display::Current().Configure(original);
    }
    void Open()
    {
        // Modeless, so the test keeps control between steps and can look at the dialog while it is
        // open.
        ASSERT_TRUE(settings->Create(CSettingsDialog::IDD, &owner));
        settings->ShowWindow(SW_SHOW);
        ua::Pump();
    }
    void Close()
    {
        // OK and Cancel hide the dialog but leave its window and pages in place, which is why
        // edits can still be read after OK. The window has to be destroyed before Open can create
        // it again on the same object.
        settings->DestroyWindow();
        ua::Pump();
    }
    // Writes to an edit of the Video page, whichever tab is in front. The value goes in as signed,
    // so -1 appears as "-1".
    void SetEdit(int id, int value) { ::SetDlgItemInt(settings->m_page1.m_hWnd, id, static_cast<UINT>(value), TRUE); }
    // Whether Ctrl+F5, pressed anywhere, reaches the main window.
    bool HotKeyReachesOwner()
    {
        // Handles what is still queued before the list is emptied, so an earlier press can't be
        // counted as this one.
        ua::Pump();
        owner.hotKeys.clear();
        display::Current().InjectHotKey(MOD_CONTROL, VK_F5);
        // The hot key's message is posted while the input is taken: a
        // second round dispatches it.
        ua::Pump();
        ua::Pump();
        // True for exactly one message with id 2; a second message or another id makes it false.
        return owner.hotKeys == std::vector<WPARAM> { 2 };
    }
    // Presses OK; the modal windows it opens are answered by `answer` (a
    // control id to press in the capture tip, VK_ESCAPE for Escape, IDOK
    // for a message box). Answers how many were opened.
    int PressOk(int answer)
    {
        // The handler counts through a reference to this local, so it must not be left waiting
        // when the function returns; that is the other reason for replacing it below when nothing
        // opened.
        int opened = 0;
        ua::AnswerNextModal([&, answer](HWND window) {
            ++opened;
            // IDOK and VK_ESCAPE are sent as keys, and other values as the command of a control.
            // The command is posted, so the window takes it in its own modal loop after the
            // handler has returned.
            if (answer == VK_ESCAPE || answer == IDOK)
                ua::PressKey(answer == IDOK ? VK_RETURN : VK_ESCAPE);
            else
                ::PostMessage(window, WM_COMMAND, static_cast<WPARAM>(answer), 0);
        });
        // Sent, not posted: it returns once OK is dealt with, including the windows opened on the
        // way, so the count is final afterwards.
        settings->SendMessage(WM_COMMAND, IDOK, 0);
        ua::Pump();
        // An answer that no window took must not answer a later one.
        if (!opened)
            ua::AnswerNextModal([](HWND window) { ::PostMessage(window, WM_COMMAND, IDCANCEL, 0); });
        return opened;
    }

    // Declared first, so it is built before the owner and the dialog and destroyed after them.
    SettingsApp app;
    display::ScreenConfig original;
    COwner owner;
    // A pointer, so that SetUp can make it once the owner window exists and TearDown can destroy
    // it ahead of that window.
    std::unique_ptr<CSettingsDialog> settings;
};

// The tip's button corrects the edits and leaves the dialog open; a second OK then stores the
// corrected size. In the rows a width goes up to a multiple of 4 (30 to 32, 33 to 36) and a height
// of 20 becomes 32.
TEST_F(SettingsDialog, OkAdjustsSizesThatCodecsRefuse)
{
    struct Row {
        int width, height;
        bool tip;
        int shownWidth, shownHeight; // on the Video page afterwards
    };
    // The order matters, because the settings object keeps its size from row to row. Width 36 with
    // the tip follows a row that stored 32, so the check that m_w is not yet the typed width can
    // tell the difference.
    const Row rows[] = {
        { 30, 200, true, 32, 200 }, { 33, 200, true, 36, 200 },  { 32, 200, false, 32, 200 },
        { 36, 20, true, 36, 32 },   { 36, 200, false, 36, 200 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        Open();
        // Starts from the Audio page, so the later check for tab 0 shows that the adjustment
        // brought the Video page to the front.
        settings->SelectTab(1);
        SetEdit(CSettingsTabPage1::kWidth, row.width);
        SetEdit(CSettingsTabPage1::kHeight, row.height);
        // The count tells whether the tip opened: 1 for 33 x 200, 0 for 32 x 200.
        EXPECT_EQ(PressOk(CCaptureTipDlg::kAdjust), row.tip ? 1 : 0);
        EXPECT_EQ(static_cast<int>(::GetDlgItemInt(settings->m_page1.m_hWnd, CSettingsTabPage1::kWidth, nullptr, TRUE)),
                  row.shownWidth);
        EXPECT_EQ(
            static_cast<int>(::GetDlgItemInt(settings->m_page1.m_hWnd, CSettingsTabPage1::kHeight, nullptr, TRUE)),
            row.shownHeight);
        if (row.tip) {
            // Open on the Video page, the record untouched.
            EXPECT_TRUE(settings->IsWindowVisible());
            EXPECT_EQ(settings->m_tabs.GetCurSel(), 0);
            EXPECT_TRUE(settings->m_page1.IsWindowVisible());
            EXPECT_NE(settings->m_w, row.width);
            // The adjusted size is accepted as it stands, so the tip does not open again.
            EXPECT_EQ(PressOk(CCaptureTipDlg::kAdjust), 0);
        }
        EXPECT_FALSE(settings->IsWindowVisible());
        EXPECT_EQ(settings->m_w, row.shownWidth);
        EXPECT_EQ(settings->m_h, row.shownHeight);
        Close();
    }
}

// Both sizes here, 30 and 7, would raise the tip and be adjusted; they must be stored unchanged
// when the user declines or when the switch is off.
TEST_F(SettingsDialog, TipSwitchedOffOrDeclinedKeepsTheSize)
{
    // Don't Adjust and Escape both take the size; only the button writes
    // the switch, and only with the box ticked (the notices' own test).
    for (int answer : { CCaptureTipDlg::kDontAdjust, VK_ESCAPE }) {
        SCOPED_TRACE(answer);
        Open();
        SetEdit(CSettingsTabPage1::kWidth, 30);
        SetEdit(CSettingsTabPage1::kHeight, 7);
        EXPECT_EQ(PressOk(answer), 1);
        EXPECT_FALSE(settings->IsWindowVisible());
        EXPECT_EQ(settings->m_w, 30);
        EXPECT_EQ(settings->m_h, 7);
        // The fallback 9 differs from both switch values, so a missing entry can't pass for the 1
        // written in SetUp.
        EXPECT_EQ(app.GetProfileInt(CRecordingNotice::kSection, CCaptureTipDlg::kSwitch, 9), 1);
        Close();
    }
    app.WriteProfileInt(CRecordingNotice::kSection, CCaptureTipDlg::kSwitch, 0);
    Open();
    SetEdit(CSettingsTabPage1::kWidth, 1);
    SetEdit(CSettingsTabPage1::kHeight, 1);
    // With the switch at 0 even 1 x 1 goes through, and the answer passed here finds no window to
    // press.
    EXPECT_EQ(PressOk(CCaptureTipDlg::kAdjust), 0);
    EXPECT_EQ(settings->m_w, 1);
    EXPECT_EQ(settings->m_h, 1);
}

TEST_F(SettingsDialog, OkTakesThePagesAndAFailingPageShowsItsTab)
{
    // Both values differ from what is picked further down, mono and 48kHz, so the final checks
    // can't pass on values that were never taken from the page.
    settings->m_audiochannels = 2;
    settings->m_audiosamplesval = "44kHz";
    Open();
    settings->SelectTab(1);
    // One past the limit on a screen 800 wide, typed while the Audio page is in front.
    SetEdit(CSettingsTabPage1::kX, 801);
    std::string message;
    ua::AnswerNextModal([&](HWND box) {
        // The text has to be read before Enter closes the box.
        message = ua::TextOf(ua::FindDescendant(box, "Static", nullptr));
        ua::PressKey(VK_RETURN);
    });
    settings->SendMessage(WM_COMMAND, IDOK, 0);
    ua::Pump();
    // The warning names the limit, not just the fault.
    EXPECT_NE(message.find("800"), std::string::npos) << message;
    EXPECT_TRUE(settings->IsWindowVisible());
    EXPECT_EQ(settings->m_tabs.GetCurSel(), 0);
    EXPECT_TRUE(settings->m_page1.IsWindowVisible());
    EXPECT_FALSE(settings->m_page2.IsWindowVisible());
    // The refused 801 did not get into the settings.
    EXPECT_EQ(settings->m_x, 0);

    SetEdit(CSettingsTabPage1::kX, 40);
    // 320 x 240 needs no adjustment, so the OK below is expected to open no window.
    SetEdit(CSettingsTabPage1::kWidth, 320);
    SetEdit(CSettingsTabPage1::kHeight, 240);
    // Entry 8 of the list is "30", as the checks on m_fpsval and m_iFpsIndex show.
    settings->m_page1.m_frameRates.SetCurSel(8);
    ::CheckRadioButton(settings->m_page2.m_hWnd, CSettingsTabPage2::kMono, CSettingsTabPage2::kStereo,
                       CSettingsTabPage2::kMono);
    // Looked up by its text, since the position of a rate depends on which rates the input offers.
    settings->m_page2.m_rates.SetCurSel(settings->m_page2.m_rates.FindStringExact(-1, "48kHz"));
    EXPECT_EQ(PressOk(IDOK), 0);
    EXPECT_FALSE(settings->IsWindowVisible());
    EXPECT_EQ(settings->m_x, 40);
    EXPECT_EQ(settings->m_w, 320);
    EXPECT_EQ(settings->m_fpsval, "30");
    EXPECT_EQ(settings->m_iFpsIndex, 8);
    EXPECT_EQ(settings->m_audiochannels, 1);
    EXPECT_EQ(settings->m_audiosamplesval, "48kHz");
    // The numeric rate is stored next to the text: "48kHz" gives 48000.
    EXPECT_EQ(settings->m_iAudioSamplesItem, 48000);
}

// A press of Ctrl+F5 must not reach the main window while the settings are open, and must reach it
// again after each way of closing.
TEST_F(SettingsDialog, TheRecordHotKeyRestsWhileTheDialogShows)
{
    // Shows that the key arrives before any dialog opens; without this, the failures expected
    // below would prove nothing.
    EXPECT_TRUE(HotKeyReachesOwner());
    // Whatever key the main window registered, closing registers the
    // stored one.
    settings->m_wRecordKeyModifiers = MOD_CONTROL;
    enum class Way { Ok, Cancel, CloseButton };
    for (Way way : { Way::Ok, Way::Cancel, Way::CloseButton }) {
        SCOPED_TRACE(static_cast<int>(way));
        Open();
        // The owner is disabled even though the dialog is modeless here.
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_FALSE(HotKeyReachesOwner());
        switch (way) {
        case Way::Ok:
            PressOk(IDOK);
            break;
        case Way::Cancel:
            settings->SendMessage(WM_COMMAND, IDCANCEL, 0);
            break;
        case Way::CloseButton:
            settings->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        ua::Pump();
        EXPECT_FALSE(settings->IsWindowVisible());
        EXPECT_TRUE(owner.IsWindowEnabled());
        // Checked before Close, so it is the hiding of the dialog that brings the key back, not
        // the destruction of its window.
        EXPECT_TRUE(HotKeyReachesOwner());
        Close();
    }
    // Escape, in the dialog's own modal loop.
    bool disabled = false;
    ua::AnswerNextModal([&](HWND) {
        // Looked at inside the handler, because the owner is enabled again by the time DoModal
        // returns.
        disabled = !owner.IsWindowEnabled();
        ua::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(settings->DoModal(), IDCANCEL);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(HotKeyReachesOwner());
}

// Pictures of both pages, kept beside this test: drawn again with
// LINTAVO_UPDATE_PICTURES set, else compared.
TEST_F(SettingsDialog, LooksAsItsPictures)
{
    // Set before Open, which fills the edits from these members, so the Video picture has the same
    // numbers each time.
    settings->m_w = 320;
    settings->m_h = 240;
    Open();
    // A fixed place on the screen; SWP_NOSIZE makes the two zeros count for nothing.
    settings->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The area box is a window of its own and could show up in the captured rectangle.
    if (settings->m_page1.m_pAreaBox)
        settings->m_page1.m_pAreaBox->ShowWindow(SW_HIDE);
    // The run needs LINTAVO_SOURCE_DIR to be set to the root of the source tree.
    const std::string folder = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/capture/tests/";
    for (int tab : { 0, 1 }) {
        settings->SelectTab(tab);
        ::RedrawWindow(settings->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ua::Pump();
        CRect area;
        settings->GetWindowRect(&area);
        const std::string picture = folder + (tab == 0 ? "settings_video.png" : "settings_audio.png");
        // A picture just saved is compared as well, so an updating run also goes through the check
        // below.
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            display::Current().SaveScreenshot(picture.c_str(), &area);
        std::string difference;
        EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
    }
}

// Help asks for topic 20 with the Video page in front and topic 22 with the Audio page.
TEST_F(SettingsDialog, HelpNamesThePageShown)
{
    Open();
    // The help button shows the recorder's help icon.
    EXPECT_NE(settings->m_help.m_hIcon, nullptr);
    EXPECT_EQ(settings->m_help.m_cxIcon, 16);
    settings->SendMessage(WM_COMMAND, CSettingsDialog::kHelpButton, 0);
    // A click on the second tab, as a user makes it.
    CRect tab;
    // The rectangle comes in the tab control's own coordinates and is mapped to the screen below,
    // as its two corner points, before the click.
    settings->m_tabs.GetItemRect(1, &tab);
    ::MapWindowPoints(settings->m_tabs.m_hWnd, nullptr, reinterpret_cast<POINT*>(&tab), 2);
    ua::Click(tab.CenterPoint());
    ua::Pump();
    EXPECT_TRUE(settings->m_page2.IsWindowVisible());
    EXPECT_FALSE(settings->m_page1.IsWindowVisible());
    settings->SendMessage(WM_COMMAND, CSettingsDialog::kHelpButton, 0);
    // Both requests, in order, and no third one from changing the tab.
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 20, 22 }));
}

// Loading must reach the pages of a dialog that is already open, and ExchangeTabData must work
// both ways: true takes the pages into the settings, false writes the settings to the pages.
TEST_F(SettingsDialog, LoadAndExchangeRefreshThePages)
{
    Open();
    CBinStorageManager manager(&GetGlobalPOM());
    CStorage* storage = manager.CreateStorage(settings.get());
    // Values are stored under the member's name; an entry spelled otherwise would not stand for
    // that member.
    storage->Save("m_w", LONG(640));
    storage->Save("m_fpsval", "20");
    storage->Save("m_audiochannels", LONG(2));
    ASSERT_TRUE(settings->Load(storage));
    EXPECT_EQ(::GetDlgItemInt(settings->m_page1.m_hWnd, CSettingsTabPage1::kWidth, nullptr, TRUE), 640u);
    // "20" is entry 6 of the frame rates, and the index member follows the loaded text.
    EXPECT_EQ(settings->m_page1.FrameRateIndex(), 6);
    EXPECT_EQ(settings->m_iFpsIndex, 6);
    EXPECT_EQ(settings->m_page2.IsDlgButtonChecked(CSettingsTabPage2::kStereo), BST_CHECKED);

    // 0 lies below the smallest height, so the exchange opens a warning, which the handler closes
    // with Enter, and answers false.
    SetEdit(CSettingsTabPage1::kHeight, 0);
    ua::AnswerNextModal([](HWND) { ua::PressKey(VK_RETURN); });
    EXPECT_FALSE(settings->ExchangeTabData(true));
    ua::Pump();
    SetEdit(CSettingsTabPage1::kHeight, 100);
    EXPECT_TRUE(settings->ExchangeTabData(true));
    // Changed in the settings alone; the edit still says 100 until the exchange with false.
    settings->m_h = 50;
    EXPECT_TRUE(settings->ExchangeTabData(false));
    EXPECT_EQ(::GetDlgItemInt(settings->m_page1.m_hWnd, CSettingsTabPage1::kHeight, nullptr, TRUE), 50u);
}

// Ticks of the Video page's picking timer, on the fake clock.
void Tick(int count = 1)
{
    // One period at a time with a pump after each, so each timer message is handled before the
    // next falls due; a single long step could end in one WM_TIMER for several periods. The fake
    // clock must be on.
    for (int i = 0; i < count; ++i) {
        lintavo::user::AdvanceFakeClock(CSettingsTabPage1::kPickMs);
        ua::Pump();
    }
}

// Left, top, width and height as the page shows them, not a right and bottom edge: the area (10,
// 20, 110, 220) reads 10, 20, 100, 200.
std::vector<int> Edits(CSettingsTabPage1& page)
{
    std::vector<int> values;
    for (int id :
         { CSettingsTabPage1::kX, CSettingsTabPage1::kY, CSettingsTabPage1::kWidth, CSettingsTabPage1::kHeight })
        values.push_back(static_cast<int>(::GetDlgItemInt(page.m_hWnd, id, nullptr, TRUE)));
    return values;
}

// Opens the dialog on the fake clock, so that picking moves forward when a test calls Tick and not
// with real time.
class VideoPage : public SettingsDialog {
protected:
    void SetUp() override
    {
        SettingsDialog::SetUp();
        // Switched before Open, so no timer of the dialog starts on the real clock.
        lintavo::user::UseFakeClock(true);
        Open();
    }
    void TearDown() override
    {
        lintavo::user::UseFakeClock(false);
        SettingsDialog::TearDown();
    }
    CSettingsTabPage1& Page() { return settings->m_page1; }
    // Sends what a click on the button would send, without moving the pointer, which the picking
    // modes follow.
    void Command(int id) { Page().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

// Tries the edges of each range: x up to 800, y up to 600, width from 1 to 800, height up to 600.
// Each edit is judged alone: x 800 passes together with a width of 100.
TEST_F(VideoPage, RangesOfASingleMonitor)
{
    struct Row {
        int edit, value;
        bool accepted;
    };
    const Row rows[] = {
        { CSettingsTabPage1::kX, 0, true },        { CSettingsTabPage1::kX, 800, true },
        { CSettingsTabPage1::kX, 801, false },     { CSettingsTabPage1::kX, -1, false },
        { CSettingsTabPage1::kY, 600, true },      { CSettingsTabPage1::kY, 601, false },
        { CSettingsTabPage1::kWidth, 1, true },    { CSettingsTabPage1::kWidth, 800, true },
        { CSettingsTabPage1::kWidth, 0, false },   { CSettingsTabPage1::kWidth, 801, false },
        { CSettingsTabPage1::kHeight, 600, true }, { CSettingsTabPage1::kHeight, 601, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.edit) + " = " + std::to_string(row.value));
        // Puts all four edits back to valid values, so that just the one under test can be
        // refused.
        for (int id :
             { CSettingsTabPage1::kX, CSettingsTabPage1::kY, CSettingsTabPage1::kWidth, CSettingsTabPage1::kHeight })
            SetEdit(id, id == CSettingsTabPage1::kWidth || id == CSettingsTabPage1::kHeight ? 100 : 0);
        SetEdit(row.edit, row.value);
        bool warned = false;
        ua::AnswerNextModal([&](HWND) {
            warned = true;
            ua::PressKey(VK_RETURN);
        });
        EXPECT_EQ(Page().UpdateData(TRUE) != FALSE, row.accepted);
        ua::Pump();
        EXPECT_EQ(warned, !row.accepted);
        // An accepted value leaves the handler unused, and it refers to a local of this round, so
        // another takes its place.
        if (row.accepted)
            ua::AnswerNextModal([](HWND window) { ::PostMessage(window, WM_COMMAND, IDCANCEL, 0); });
    }
}

TEST_F(VideoPage, FullScreenAndTheBoxMovedByMouse)
{
    Command(CSettingsTabPage1::kFullScreen);
    ua::Pump();
    EXPECT_EQ(Edits(Page()), (std::vector<int> { 0, 0, 800, 600 }));
    ASSERT_TRUE(Page().m_pAreaBox);
    EXPECT_TRUE(Page().m_pAreaBox->IsWindowVisible());
    EXPECT_EQ(Page().m_pAreaBox->GetArea(), CRect(0, 0, 800, 600));
    EXPECT_EQ(Page().m_pAreaBox->m_strCaption, "Recording Area");

    // The box tells the page of a move; the page writes the edits without
    // taking them back.
    Page().m_pAreaBox->SetArea(CRect(10, 20, 110, 220), "Recording Area");
    // Posted by hand in the box's place: the new top, 20, comes first and the new left, 10,
    // second.
    Page().PostMessage(CRecAreaSelectionBoxDlg::kAreaMoved, 20, 10);
    ua::Pump();
    EXPECT_EQ(Edits(Page()), (std::vector<int> { 10, 20, 100, 200 }));
    // The page keeps the area by its edges: left 10 and width 100 give a right edge of 110.
    EXPECT_EQ(Page().m_rcArea, CRect(10, 20, 110, 220));

    // A typed value moves the box.
    SetEdit(CSettingsTabPage1::kWidth, 300);
    ua::Pump();
    // The left edge stays and the right follows the width: 10 + 300 = 310.
    EXPECT_EQ(Page().m_pAreaBox->GetArea(), CRect(10, 20, 310, 220));
}

// The picking timer follows the pointer, so each mouse step needs a Tick before its effect can be
// checked. The dialog and the main window stay hidden from the command until the button is
// released.
TEST_F(VideoPage, SelectWindowPicksTheWindowUnderThePointerClipped)
{
    display::ForeignWindow foreign;
    // Reaches past the 800 x 600 screen on the right and at the bottom, so the picked area must be
    // cut to (700, 400, 800, 600), which is 100 x 200 in the edits.
    foreign.rect = { 700, 400, 1000, 700 };
    foreign.title = "Other program";
    foreign.className = "OtherClass";
    uint32_t id = display::Current().PlaceForeignWindow(foreign);
    ASSERT_NE(id, 0u);
    Command(CSettingsTabPage1::kSelectWindow);
    ua::Pump();
    EXPECT_FALSE(settings->IsWindowVisible());
    EXPECT_FALSE(owner.IsWindowVisible());
    EXPECT_NE(Page().m_pAreaBox->m_nBlinkTimer, 0u);

    ua::MoveMouse({ 750, 500 });
    Tick();
    EXPECT_EQ(Page().m_pAreaBox->GetArea(), CRect(700, 400, 800, 600));
    ua::Press({ 750, 500 });
    Tick();
    EXPECT_FALSE(Page().m_pAreaBox->IsWindowVisible());
    EXPECT_EQ(Page().m_pAreaBox->m_nBlinkTimer, 0u);
    EXPECT_EQ(Edits(Page()), (std::vector<int> { 700, 400, 100, 200 }));
    // Set by the press and cleared by the release. It is static and so shared by all pages, and
    // one left set would carry over to the next picking.
    EXPECT_TRUE(CSettingsTabPage1::s_bWindowPicked);
    // Held: still picking.
    Tick(3);
    EXPECT_FALSE(settings->IsWindowVisible());
    ua::Release({ 750, 500 });
    Tick();
    EXPECT_FALSE(CSettingsTabPage1::s_bWindowPicked);
    EXPECT_TRUE(settings->IsWindowVisible());
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_TRUE(owner.IsWindowVisible());
    EXPECT_EQ(owner.GetExStyle() & WS_EX_TOPMOST, 0u);
    // The foreign window belongs to the screen, not to the fixture, and would otherwise still be
    // there for later tests.
    display::Current().RemoveForeignWindow(id);
}

// The press fixes one corner and the release the other; the box follows the pointer in between
// without its caption.
TEST_F(VideoPage, SelectAreaTakesTheDraggedRectangle)
{
    Command(CSettingsTabPage1::kSelectArea);
    ua::Pump();
    EXPECT_FALSE(settings->IsWindowVisible());
    ua::MoveMouse({ 100, 100 });
    Tick();
    // A point at the pointer until a button goes down.
    EXPECT_TRUE(Page().m_pAreaBox->m_bPointMode);
    EXPECT_EQ(Page().m_pAreaBox->GetArea(), CRect(100, 100, 100, 100));
    ua::Press({ 100, 100 });
    Tick();
    EXPECT_FALSE(Page().m_pAreaBox->m_bPointMode);
    ua::MoveMouse({ 300, 250 });
    Tick();
    // The pixel under the pointer is part of the area, and a rectangle's right and bottom lie one
    // past it: 300, 250 gives 301, 251, so the size is 201 x 151.
    EXPECT_EQ(Page().m_pAreaBox->GetArea(), CRect(100, 100, 301, 251));
    EXPECT_EQ(Page().m_pAreaBox->m_strCaption, "");
    ua::Release({ 300, 250 });
    Tick();
    EXPECT_EQ(Edits(Page()), (std::vector<int> { 100, 100, 201, 151 }));
    EXPECT_EQ(Page().m_pAreaBox->m_strCaption, "Recording Area");
    EXPECT_TRUE(settings->IsWindowVisible());
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_FALSE(Page().m_bAreaMode);
    // The timer is gone: the pointer no longer moves anything.
    ua::MoveMouse({ 400, 400 });
    Tick();
    EXPECT_EQ(Page().m_pAreaBox->GetArea(), CRect(100, 100, 301, 251));
}

using Caps = lintavo::media::fake_audio::Caps;

// Leaves opening to the tests, because the input's capabilities and the stored rate must be
// settled before the page is created.
class AudioPage : public SettingsDialog {
protected:
    void OpenWith(Caps caps, const char* stored)
    {
        lintavo::media::fake_audio::Config config;
        config.caps = caps;
        // Replaces the input that SetUp installed; the page then fills its list from this one when
        // Open creates it.
        lintavo::media::fake_audio::Install(config);
        settings->m_audiosamplesval = stored;
        Open();
    }
    CSettingsTabPage2& Page() { return settings->m_page2; }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        for (int i = 0; i < Page().m_rates.GetCount(); ++i) {
            CString text;
            Page().m_rates.GetLBText(i, text);
            entries.emplace_back(text);
        }
        return entries;
    }
    std::string Selected()
    {
        int selected = Page().m_rates.GetCurSel();
        // No selection is a negative index, and it reads as an empty string so that rows can
        // expect it.
        if (selected < 0)
            return "";
        CString text;
        Page().m_rates.GetLBText(selected, text);
        return std::string(text);
    }
    // Asks for the control's own state, which also holds while its page is hidden behind the other
    // tab.
    bool Enabled(int id) { return ::IsWindowEnabled(Page().GetDlgItem(id)->m_hWnd) != FALSE; }
};

// A stored rate that the input does not offer leaves the list without a selection: 11kHz with an
// input that takes 44.1 kHz alone. Stereo is disabled for the mono input, but not when there is no
// device.
TEST_F(AudioPage, OffersWhatTheDeviceTakes)
{
    using Texts = std::vector<std::string>;
    struct Row {
        const char* name;
        Caps caps;
        const char* stored;
        Texts entries;
        const char* selected;
        bool stereo;
    };
    const Row rows[] = {
        { "full, 48 kHz stored", Caps::Full, "48kHz", { "11kHz", "22kHz", "44kHz", "48kHz" }, "48kHz", true },
        { "44.1 kHz only", Caps::Only44k, "11kHz", { "44kHz" }, "", true },
        { "mono only", Caps::MonoOnly, "22kHz", { "11kHz", "22kHz", "44kHz", "48kHz" }, "22kHz", false },
        { "48 kHz fails", Caps::No48k, "48kHz", { "11kHz", "22kHz", "44kHz" }, "", true },
        { "no device", Caps::NoDevice, "22kHz", {}, "", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenWith(row.caps, row.stored);
        EXPECT_EQ(Entries(), row.entries);
        EXPECT_EQ(Selected(), row.selected);
        EXPECT_EQ(Enabled(CSettingsTabPage2::kStereo), row.stereo);
        // Without an entry selected, OK keeps the stored text.
        EXPECT_EQ(PressOk(IDOK), 0);
        EXPECT_EQ(settings->m_audiosamplesval, row.stored);
        // The page must be created anew for the next row, or it would still show this row's rates.
        Close();
    }
}

TEST_F(AudioPage, RecordAudioEnablesTheSoundControlsAndDefaultsRestoreAll)
{
    // These start opposite to the defaults, so the boxes checked after the defaults button must
    // have been changed by it.
    settings->m_showlbut = 0;
    settings->m_showrbut = 0;
    settings->m_addClickSound = 0;
    settings->m_audiochannels = 2;
    OpenWith(Caps::Full, "44kHz");
    // The record box is clicked with the mouse below, so its page has to be in front.
    settings->SelectTab(1);
    ua::Pump();
    const int sound[] = { CSettingsTabPage2::kMono, CSettingsTabPage2::kStereo, CSettingsTabPage2::kRates,
                          CSettingsTabPage2::kClickSound };
    for (int id : sound)
        EXPECT_TRUE(Enabled(id)) << id;
    ua::ClickWindow(Page().GetDlgItem(CSettingsTabPage2::kRecordAudio)->m_hWnd);
    ua::Pump();
    EXPECT_EQ(Page().IsDlgButtonChecked(CSettingsTabPage2::kRecordAudio), BST_UNCHECKED);
    for (int id : sound)
        EXPECT_FALSE(Enabled(id)) << id;
    // Showing mouse clicks does not depend on sound, so this box stays enabled.
    EXPECT_TRUE(Enabled(CSettingsTabPage2::kLeftClicks));

    // A second click this soon would make a double click.
    Page().GetDlgItem(CSettingsTabPage2::kDefaults)->SendMessage(BM_CLICK);
    ua::Pump();
    for (int id : sound)
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : { CSettingsTabPage2::kLeftClicks, CSettingsTabPage2::kRightClicks, CSettingsTabPage2::kClickSound,
                    CSettingsTabPage2::kRecordAudio, CSettingsTabPage2::kMono })
        EXPECT_EQ(Page().IsDlgButtonChecked(id), BST_CHECKED) << id;
    // The defaults replace the stored 44kHz in the list; the OK that follows takes them into the
    // settings.
    EXPECT_EQ(Selected(), "22kHz");
    EXPECT_EQ(PressOk(IDOK), 0);
    EXPECT_EQ(settings->m_showlbut, 1);
    EXPECT_EQ(settings->m_addClickSound, 1);
    EXPECT_EQ(settings->m_audiochannels, 1);
    EXPECT_EQ(settings->m_audiosamplesval, "22kHz");
    // The label is rounded, the stored number is not: "22kHz" stands for 22050.
    EXPECT_EQ(settings->m_iAudioSamplesItem, 22050);
}

} // namespace
