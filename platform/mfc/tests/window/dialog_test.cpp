// Dialogs from the resources, modal and modeless: their controls taken over
// by objects, the keyboard helpers, the default button and the way commands
// go on to the application.
#include <afxwin.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A dialog button taken over by an object: its handler sees the press, and
// the button still works as a button.
class PressWatcher : public CButton {
public:
    int m_presses = 0;
    CPoint m_where;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point)
    {
        ++m_presses;
        m_where = point;
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PressWatcher, CButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class ToolsDialog : public CDialog {
public:
    ToolsDialog()
        : CDialog(101)
    {
    }
    PressWatcher m_first;
    int m_firstClicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_first.SubclassDlgItem(1102, this);
        return TRUE;
    }
    afx_msg void OnFirst() { ++m_firstClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToolsDialog, CDialog)
ON_BN_CLICKED(1102, OnFirst)
END_MESSAGE_MAP()

TEST(FrameworkDialog, AControlTakenOverReachesItsObjectAndStillWorks)
{
    ToolsDialog dialog;
    HWND button = nullptr;
    ua::AnswerNextModal([&](HWND window) {
        button = GetDlgItem(window, 1102);
        ua::ClickWindow(button);
        ua::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_first.m_presses, 1);
    EXPECT_EQ(dialog.m_firstClicks, 1);
    // The press came at the button's centre, in its own coordinates.
    EXPECT_GT(dialog.m_first.m_where.x, 0);
    EXPECT_GT(dialog.m_first.m_where.y, 0);
    EXPECT_EQ(dialog.m_first.m_hWnd, nullptr);
}

} // namespace

namespace {

constexpr UINT ID_APP_COMMAND = 2000;

class ToolsApp : public CWinApp {
public:
    ToolsApp()
        : CWinApp("Tools")
    {
    }
    int m_appCommands = 0;

protected:
    afx_msg void OnAppCommand() { ++m_appCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToolsApp, CWinApp)
ON_COMMAND(ID_APP_COMMAND, OnAppCommand)
END_MESSAGE_MAP()

// The same tools dialog, modeless: Second closes it.
class Toolbox : public CDialog {
public:
    int m_firstClicks = 0;

protected:
    afx_msg void OnFirst() { ++m_firstClicks; }
    afx_msg void OnSecond() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Toolbox, CDialog)
ON_BN_CLICKED(1102, OnFirst)
ON_BN_CLICKED(1103, OnSecond)
END_MESSAGE_MAP()

TEST(FrameworkDialog, AModelessMainDialogTakesItsKeysInTheThreadsLoop)
{
    ToolsApp app;
    Toolbox toolbox;
    ASSERT_TRUE(toolbox.Create(101));
    app.m_pMainWnd = &toolbox;
    toolbox.ShowWindow(SW_SHOW);
    HWND edit = ::GetDlgItem(toolbox, 1101);
    ::SetWindowTextA(edit, "abc");

    // The keyboard helpers: an edit reached has its text selected.
    toolbox.GotoDlgCtrl(toolbox.GetDlgItem(1101));
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(::SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    toolbox.NextDlgCtrl();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(toolbox, 1102));
    toolbox.PrevDlgCtrl();
    EXPECT_EQ(::GetFocus(), edit);
    toolbox.SetDefID(1103);
    EXPECT_EQ(toolbox.GetDefID(), DWORD(MAKELONG(1103, DC_HASDEFID)));

    // A command the dialog has no handler for reaches the application.
    toolbox.SendMessage(WM_COMMAND, ID_APP_COMMAND);
    EXPECT_EQ(app.m_appCommands, 1);

    // Tab and Enter work only when the loop hands keys to the dialog;
    // Second destroys the dialog, which ends the loop.
    for (UINT key : { VK_TAB, VK_RETURN, VK_TAB, VK_RETURN })
        ua::PressKey(key);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(toolbox.m_firstClicks, 1);
    EXPECT_EQ(toolbox.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// A template in memory: one push button, its text as the dialog's title.
std::vector<WORD> ButtonTemplate(const char* title, WORD buttonId)
{
    std::vector<WORD> words;
    auto dword = [&](DWORD value) {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    };
    auto text = [&](const char* s) {
        while (*s)
            words.push_back(static_cast<WORD>(*s++));
        words.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION);
    dword(0);
    words.push_back(1); // one item
    for (WORD value : { 0, 0, 100, 40 })
        words.push_back(value);
    words.push_back(0); // no menu
    words.push_back(0); // the dialog class
    text(title);
    if (words.size() % 2)
        words.push_back(0); // items start on a DWORD
    dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    dword(0);
    for (WORD value : { 10, 10, 50, 14 })
        words.push_back(value);
    words.push_back(buttonId);
    words.push_back(0xFFFF);
    words.push_back(0x0080); // Button
    text(title);
    words.push_back(0); // no creation data
    return words;
}

TEST(FrameworkDialog, TemplatesFromMemoryAndMissingTemplates)
{
    std::vector<WORD> bytes = ButtonTemplate("Made", IDOK);
    auto* dialogTemplate = reinterpret_cast<LPCDLGTEMPLATE>(bytes.data());

    CDialog modeless;
    ASSERT_TRUE(modeless.CreateIndirect(dialogTemplate));
    EXPECT_EQ(ua::TextOf(modeless), "Made");
    EXPECT_EQ(ua::TextOf(::GetDlgItem(modeless, IDOK)), "Made");
    EXPECT_FALSE(modeless.CreateIndirect(dialogTemplate)); // it has its window
    EXPECT_TRUE(modeless.DestroyWindow());

    CDialog modal;
    ASSERT_TRUE(modal.InitModalIndirect(dialogTemplate));
    ua::AnswerNextModal([](HWND dialog) { ua::ClickWindow(::GetDlgItem(dialog, IDOK)); });
    EXPECT_EQ(modal.DoModal(), IDOK);

    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(999));
    EXPECT_EQ(missing.m_hWnd, nullptr);
}

} // namespace

namespace {

// The tools dialog with command-update handlers: Second's own object names
// it and lets the request go on to the dialog, which decides whether it is
// enabled; First follows the dialog alone.
class OwnUpdate : public CButton {
public:
    bool m_continue = true;

protected:
    afx_msg void OnUpdateSelf(CCmdUI* ui)
    {
        ui->SetText("Own");
        if (m_continue)
            ui->ContinueRouting();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnUpdate, CButton)
ON_UPDATE_COMMAND_UI(1103, OnUpdateSelf)
END_MESSAGE_MAP()

class Gate : public CDialog {
public:
    Gate()
        : CDialog(101)
    {
    }
    bool m_open = true;
    OwnUpdate m_second;

protected:
    afx_msg void OnUpdateButtons(CCmdUI* ui) { ui->Enable(m_open); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Gate, CDialog)
ON_UPDATE_COMMAND_UI_RANGE(1102, 1103, OnUpdateButtons)
END_MESSAGE_MAP()

TEST(FrameworkDialog, UpdateHandlersOfControlsAndDialogs)
{
    Gate gate;
    ASSERT_TRUE(gate.Create(101));
    gate.ShowWindow(SW_SHOW);
    ASSERT_TRUE(gate.m_second.SubclassDlgItem(1103, &gate));
    HWND first = ::GetDlgItem(gate, 1102);
    HWND second = ::GetDlgItem(gate, 1103);
    ::SetFocus(first);

    gate.m_open = false;
    gate.UpdateDialogControls(&gate, FALSE);
    EXPECT_FALSE(::IsWindowEnabled(first));
    // The request went on from Second's object to the dialog.
    EXPECT_EQ(lintavo::user::automation::TextOf(second), "Own");
    EXPECT_FALSE(::IsWindowEnabled(second));
    // First lost its use while it had the focus: the focus moved on to the
    // next control that takes it.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(gate, IDOK));

    // Without ContinueRouting, the control's own answer is the only one.
    gate.m_open = true;
    gate.m_second.m_continue = false;
    gate.UpdateDialogControls(&gate, FALSE);
    EXPECT_TRUE(::IsWindowEnabled(first));
    EXPECT_FALSE(::IsWindowEnabled(second));
}

} // namespace

namespace {

// A modal dialog opened from another: it is owned by the other, which is
// disabled meanwhile, and it sees the keys of its own windows only.
class KeyWatcher : public CDialog {
public:
    explicit KeyWatcher(CWnd* parent = nullptr)
        : CDialog(101, parent)
    {
    }
    int m_keys = 0;
    int m_innerKeys = 0;
    INT_PTR m_innerResult = 0;

protected:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN)
            ++m_keys;
        return CDialog::PreTranslateMessage(msg);
    }
    afx_msg void OnFirst()
    {
        KeyWatcher inner(this);
        m_innerResult = inner.DoModal();
        m_innerKeys = inner.m_keys;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyWatcher, CDialog)
ON_BN_CLICKED(1102, OnFirst)
END_MESSAGE_MAP()

TEST(FrameworkDialog, ADialogOpenedFromAnotherSeesItsOwnKeys)
{
    KeyWatcher outer;
    HWND outerWindow = nullptr, innerOwner = nullptr;
    BOOL outerEnabledMeanwhile = TRUE;
    ua::AnswerNextModal([&](HWND dialog) {
        outerWindow = dialog;
        ua::AnswerNextModal([&](HWND inner) {
            innerOwner = ::GetWindow(inner, GW_OWNER);
            outerEnabledMeanwhile = ::IsWindowEnabled(outerWindow);
            ua::PressKey(VK_TAB);
            ua::PressKey(VK_ESCAPE);
            // Then OK of the outer one, once the inner one has gone.
            ua::ClickWindow(::GetDlgItem(outerWindow, IDOK));
        });
        ua::ClickWindow(::GetDlgItem(dialog, 1102));
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.m_innerResult, IDCANCEL);
    EXPECT_EQ(outer.m_innerKeys, 2);
    EXPECT_EQ(outer.m_keys, 0);
    EXPECT_EQ(innerOwner, outerWindow);
    EXPECT_FALSE(outerEnabledMeanwhile);
}

} // namespace
