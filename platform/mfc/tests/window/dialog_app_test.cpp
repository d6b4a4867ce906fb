// The test application: a CWinApp whose main window is a CDialog run by
// DoModal, as the suite's programs are, driven headless as a user would.
#include <afxwin.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// 1005 has no name: it is the second button of the size group and is written as kSmall + 1.
constexpr UINT kLevel = 1001, kName = 1002, kLoud = 1003, kSmall = 1004, kApply = 1006, kCount = 1007, kPlay = 1008,
               kFollow = 1009;
constexpr UINT WM_PING = WM_APP + 1;
// The number is assigned at run time, so it cannot be a constant, and the message map needs
// ON_REGISTERED_MESSAGE, which refers to this variable.
UINT g_registeredPing = RegisterWindowMessageA("Lintavo.Test.Ping");

// Shared by the dialog and the application to record the order in which they act. Nothing clears
// it, and the test compares the whole list.
std::vector<std::string> g_events;

// A button that handles its own clicks and notifications after its parent
// reflected them.
class CountButton : public CButton {
public:
    int m_clicks = 0;
    int m_reflectedNotes = 0;

protected:
    afx_msg BOOL OnClicked()
    {
        ++m_clicks;
        return FALSE; // the parent hears of the click as well
    }
    // The plain reflect macro ends the routing here, so the 7 goes back to the sender and the
    // parent is not asked.
    afx_msg void OnClickNote(NMHDR*, LRESULT* result)
    {
        ++m_reflectedNotes;
        *result = 7;
    }
    DECLARE_MESSAGE_MAP()
};

// The EX form lets OnClicked return whether routing stops; its FALSE is what allows the dialog's
// OnCountClicked to run too.
BEGIN_MESSAGE_MAP(CountButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT(NM_CLICK, OnClickNote)
END_MESSAGE_MAP()

class SettingsDialog : public CDialog {
public:
    enum { IDD = 100 };
    SettingsDialog()
        : CDialog(IDD)
    {
    }

    // These starting values are what the dialog first shows; m_size 1 checks the second radio
    // button.
    int m_level = 5;
    CString m_name = "first";
    int m_loud = 1;
    int m_size = 1;
    CountButton m_count;
    // The state of the updated controls when OK was pressed.
    BOOL m_playEnabledAtOK = TRUE;
    // Both recorded states start as the opposite of what the test expects, so it cannot pass
    // unless OnOK has stored them.
    UINT m_followAtOK = BST_CHECKED;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Attaches the button during the first exchange, so that reflected messages find m_count.
        DDX_Control(pDX, kCount, m_count);
        DDX_Text(pDX, kLevel, m_level);
        // With 42 in the edit the exchange ends here, before the name, the check box and the radio
        // buttons are read.
        DDV_MinMaxInt(pDX, m_level, 1, 10);
        DDX_Text(pDX, kName, m_name);
        DDX_Check(pDX, kLoud, m_loud);
        DDX_Radio(pDX, kSmall, m_size);
    }
    // The first Escape is the window's own: had the dialog seen it, the
    // dialog would have been cancelled.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !m_escapeTaken) {
            m_escapeTaken = true;
            g_events.push_back("escape before the dialog");
            return TRUE;
        }
        // The base class turns keys into dialog actions such as Enter for OK, so the keys not
        // taken above have to reach it.
        return CDialog::PreTranslateMessage(msg);
    }
    void OnOK() override
    {
        m_playEnabledAtOK = GetDlgItem(kPlay)->IsWindowEnabled();
        m_followAtOK = IsDlgButtonChecked(kFollow);
        // Logged before the base class validates, so a refused attempt counts too. CDialog::OnOK
        // closes the dialog only if the exchange succeeds.
        g_events.push_back("ok");
        CDialog::OnOK();
    }
    afx_msg void OnApply() { g_events.push_back("apply"); }
    afx_msg void OnCountClicked() { g_events.push_back("count"); }
    // Copies the state at once instead of waiting for OK, because the update handlers for Play and
    // Follow depend on m_loud.
    afx_msg void OnLoud() { m_loud = IsDlgButtonChecked(kLoud); }
    afx_msg void OnRightClickNote(NMHDR* header, LRESULT* result)
    {
        g_events.push_back("right click note from " + std::to_string(header->idFrom));
        *result = 9;
    }
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1; }
    afx_msg LRESULT OnRegisteredPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    // The modal loop sends WM_KICKIDLE when it runs out of messages, which is when the update
    // handlers get their turn.
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        // FALSE leaves controls without a handler as they are instead of disabling them.
        UpdateDialogControls(this, FALSE);
        return 0;
    }
    afx_msg void OnUpdatePlay(CCmdUI* ui) { ui->Enable(m_loud); }
    afx_msg void OnUpdateFollow(CCmdUI* ui) { ui->SetCheck(m_loud); }

    DECLARE_MESSAGE_MAP()

private:
    bool m_escapeTaken = false;
};

// The button reflects NM_CLICK but has no entry for NM_RCLICK, so the right click comes to the
// dialog's own handler.
BEGIN_MESSAGE_MAP(SettingsDialog, CDialog)
ON_BN_CLICKED(kApply, OnApply)
ON_BN_CLICKED(kCount, OnCountClicked)
ON_BN_CLICKED(kLoud, OnLoud)
ON_NOTIFY(NM_RCLICK, kCount, OnRightClickNote)
ON_MESSAGE(WM_PING, OnPing)
ON_REGISTERED_MESSAGE(g_registeredPing, OnRegisteredPing)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
ON_UPDATE_COMMAND_UI(kPlay, OnUpdatePlay)
ON_UPDATE_COMMAND_UI(kFollow, OnUpdateFollow)
END_MESSAGE_MAP()

class SettingsApp : public CWinApp {
public:
    SettingsApp()
        : CWinApp("Settings")
    {
    }
    SettingsDialog m_dialog;
    INT_PTR m_result = 0;

    // The whole dialog runs inside this call. Returning FALSE makes AfxWinMain skip the
    // application's message loop and go on to the exit.
    BOOL InitInstance() override
    {
        m_pMainWnd = &m_dialog;
        m_result = m_dialog.DoModal();
        return FALSE; // the dialog has closed: the program ends
    }
    // The application sees keys before the windows do.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Logs the first key alone; later keys pass through without another entry.
        if (msg->message == WM_KEYDOWN && !m_sawKey) {
            m_sawKey = true;
            g_events.push_back("application first");
        }
        // The base class offers the message to the windows, so without this call the dialog's
        // PreTranslateMessage would not see it.
        return CWinApp::PreTranslateMessage(msg);
    }

private:
    bool m_sawKey = false;
};

// Filled while the dialog is open, because its controls no longer exist when the expectations run.
struct Shown {
    std::string level, name;
    UINT loud = 0, small = 0, large = 0;
};

TEST(DialogApplication, AUserChangesTheSettingsAndTheDialogMovesThemBack)
{
    // Constructing the object makes it the current application, the one AfxWinMain runs.
    SettingsApp app;
    Shown shown;
    std::string refusal;
    LRESULT ping = 0, registeredPing = 0, reflectedNote = 0, parentNote = 0;
    // Has to be arranged before AfxWinMain, which does not return until the dialog has closed.
    ua::AnswerNextModal([&](HWND dialog) {
        shown = { ua::TextOf(GetDlgItem(dialog, kLevel)), ua::TextOf(GetDlgItem(dialog, kName)),
                  IsDlgButtonChecked(dialog, kLoud), IsDlgButtonChecked(dialog, kSmall),
                  IsDlgButtonChecked(dialog, kSmall + 1) };
        // Sent straight to the window, so the results are there at once and PreTranslateMessage is
        // not involved: 41 + 1 and 21 * 2 both give 42.
        ping = SendMessageA(dialog, WM_PING, 41, 0);
        registeredPing = SendMessageA(dialog, g_registeredPing, 21, 0);
        HWND count = GetDlgItem(dialog, kCount);
        NMHDR click { count, kCount, NM_CLICK };
        reflectedNote = SendMessageA(dialog, WM_NOTIFY, kCount, reinterpret_cast<LPARAM>(&click));
        NMHDR rightClick { count, kCount, NM_RCLICK };
        parentNote = SendMessageA(dialog, WM_NOTIFY, kCount, reinterpret_cast<LPARAM>(&rightClick));

        // Outside 1 to 10, so the first Enter leads to the refusal.
        SetDlgItemTextA(dialog, kLevel, "42");
        SetDlgItemTextA(dialog, kName, "second");
        // The out-of-range level is refused with the framework's message;
        // the level then has the focus, its text selected, and 7 replaces it.
        ua::AnswerNextModal([&, dialog](HWND box) {
            refusal = ua::TextOf(ua::FindDescendant(box, "Static", nullptr));
            // The first Enter closes the message box; the 7 and the second Enter then go to the
            // dialog.
            ua::PressKey(VK_RETURN);
            ua::Type("7");
            ua::PressKey(VK_RETURN);
        });
        // Keys and clicks wait in the input queue until the dialog's loop takes them, in this
        // order.
        ua::PressKey(VK_ESCAPE);
        ua::ClickWindow(GetDlgItem(dialog, kApply));
        ua::ClickWindow(count);
        ua::ClickWindow(GetDlgItem(dialog, kLoud));
        ua::ClickWindow(GetDlgItem(dialog, kSmall));
        ua::PressKey(VK_RETURN);
    });
    EXPECT_EQ(AfxWinMain(0, nullptr), 0);

    EXPECT_EQ(app.m_result, IDOK);
    EXPECT_EQ(shown.level, "5");
    EXPECT_EQ(shown.name, "first");
    EXPECT_EQ(shown.loud, UINT(BST_CHECKED));
    EXPECT_EQ(shown.small, UINT(BST_UNCHECKED));
    EXPECT_EQ(shown.large, UINT(BST_CHECKED));

    EXPECT_EQ(ping, 42);
    EXPECT_EQ(registeredPing, 42);
    EXPECT_EQ(reflectedNote, 7);
    EXPECT_EQ(parentNote, 9);
    // Just the NM_CLICK was reflected to a handler; the right click does not count here.
    EXPECT_EQ(app.m_dialog.m_count.m_reflectedNotes, 1);
    EXPECT_EQ(app.m_dialog.m_count.m_clicks, 1);

    EXPECT_EQ(refusal, "Please enter an integer between 1 and 10.");
    EXPECT_EQ(app.m_dialog.m_level, 7);
    EXPECT_EQ(app.m_dialog.m_name, "second");
    EXPECT_EQ(app.m_dialog.m_loud, 0);
    EXPECT_EQ(app.m_dialog.m_size, 0);
    // Unchecking Loud disabled Play and unchecked Follow.
    EXPECT_FALSE(app.m_dialog.m_playEnabledAtOK);
    EXPECT_EQ(app.m_dialog.m_followAtOK, UINT(BST_UNCHECKED));
    // "ok" appears twice, once for the refused 42 and once for the accepted 7. The right-click
    // note comes first because it was sent directly, ahead of the queued input.
    EXPECT_EQ(g_events,
              (std::vector<std::string> { "right click note from 1007", "application first", "escape before the dialog",
                                          "apply", "count", "ok", "ok" }));
    // The dialog is gone, and its object let go of it.
    EXPECT_EQ(app.m_dialog.m_hWnd, nullptr);
    // The framework clears the main window pointer when that window is destroyed.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
