// The hot key control: its value, the rules that replace refused modifier
// combinations, what typing a combination sets and shows, Backspace, and
// Escape taken as a key inside a dialog.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

int g_changes = 0;
// Ids from WM_COMMAND messages other than EN_CHANGE. An Escape handled by the dialog manager would
// arrive here as IDCANCEL.
std::vector<WORD> g_commands;

LRESULT CALLBACK Owner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND) {
        if (HIWORD(w) == EN_CHANGE)
            ++g_changes;
        else
            g_commands.push_back(LOWORD(w));
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static initializer registers the class once per process. Registering the same name
        // again for the next test would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Owner;
            wc.lpszClassName = "HotKeyOwner";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        m_owner = CreateWindowExA(0, "HotKeyOwner", "", WS_POPUP | WS_VISIBLE, 60, 60, 240, 80, nullptr, nullptr,
                                  nullptr, nullptr);
        // For a child window the menu argument is the control's id, 1350.
        m_hotkey = CreateWindowExA(WS_EX_CLIENTEDGE, HOTKEY_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 180,
                                   22, m_owner, reinterpret_cast<HMENU>(1350), nullptr, nullptr);
        ua::Pump();
        SetFocus(m_hotkey);
        // Cleared last, so that notifications sent while the windows are created and focused don't
        // count in the tests.
        g_changes = 0;
        g_commands.clear();
    }
    void TearDown() override
    {
        // Destroying the owner destroys the child control with it.
        DestroyWindow(m_owner);
        ua::Pump();
    }
    // The low byte is the virtual key and the high byte the HOTKEYF flags: Alt + K reads as
    // 0x044B.
    WORD Value() { return WORD(SendMessageA(m_hotkey, HKM_GETHOTKEY, 0, 0)); }
    // Holds the modifiers down while the key is pressed.
    void Combination(std::vector<UINT> modifiers, UINT key)
    {
        for (UINT m : modifiers)
            ua::KeyDown(m);
        ua::PressKey(key);
        for (UINT m : modifiers)
            ua::KeyUp(m);
        ua::Pump();
    }
    HWND m_owner {};
    HWND m_hotkey {};
};

TEST_F(HotKeyTest, ValueAndTextOfSetCombinations)
{
    struct Row {
        const char* name;
        WORD value;
        const char* text;
    };
    // The text names the modifiers as Ctrl, Shift, Alt, in that order. HOTKEYF_EXT stays in the
    // value but adds nothing to the text.
    const Row rows[] = {
        { "empty", 0, "None" },
        { "a letter", 'A', "A" },
        { "control and shift", MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_SHIFT), "Ctrl + Shift + A" },
        { "alt and a function key", MAKEWORD(VK_F9, HOTKEYF_ALT), "Alt + F9" },
        { "an extended key", MAKEWORD(VK_DELETE, HOTKEYF_EXT), "Delete" },
        { "all three", MAKEWORD('Z', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT), "Ctrl + Shift + Alt + Z" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SendMessageA(m_hotkey, HKM_SETHOTKEY, row.value, 0);
        EXPECT_EQ(Value(), row.value);
        EXPECT_EQ(ua::TextOf(m_hotkey), row.text);
    }
    // Setting the value is no change by the user.
    EXPECT_EQ(g_changes, 0);
    // The answer when no message is passed in lParam. Tab isn't claimed, so it still moves the
    // focus in a dialog.
    EXPECT_EQ(SendMessageA(m_hotkey, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_WANTARROWS);
}

TEST_F(HotKeyTest, TypedCombinationsFollowTheRules)
{
    struct Row {
        const char* name;
        // A mask of HKCOMB bits, one for each refused modifier combination. HKCOMB_S means Shift
        // alone, so Ctrl + Q passes and keeps its own modifiers.
        WPARAM invalid;
        // The HOTKEYF flags that take the place of a refused combination. With Control and Alt,
        // both a plain Q and Shift + Q become 0x0651: the typed Shift is replaced, not added to.
        WORD replacement;
        std::vector<UINT> modifiers;
        UINT key;
        WORD value;
    };
    const Row rows[] = {
        { "no rules: a plain key", 0, 0, {}, 'R', 'R' },
        { "control and shift", 0, 0, { VK_CONTROL, VK_SHIFT }, 'R', MAKEWORD('R', HOTKEYF_CONTROL | HOTKEYF_SHIFT) },
        { "alt", 0, 0, { VK_MENU }, VK_F2, MAKEWORD(VK_F2, HOTKEYF_ALT) },
        { "plain keys get control and alt",
          HKCOMB_NONE | HKCOMB_S,
          HOTKEYF_CONTROL | HOTKEYF_ALT,
          {},
          'Q',
          MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT) },
        { "shift alone is refused too",
          HKCOMB_NONE | HKCOMB_S,
          HOTKEYF_CONTROL | HOTKEYF_ALT,
          { VK_SHIFT },
          'Q',
          MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT) },
        { "control is allowed",
          HKCOMB_NONE | HKCOMB_S,
          HOTKEYF_CONTROL | HOTKEYF_ALT,
          { VK_CONTROL },
          'Q',
          MAKEWORD('Q', HOTKEYF_CONTROL) },
        { "plain keys stay plain", HKCOMB_NONE, 0, {}, VK_F9, VK_F9 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptying the value first makes every row a real change. Two neighbouring rows both end
        // at Ctrl + Alt + Q, and without this the second would count no change.
        SendMessageA(m_hotkey, HKM_SETHOTKEY, 0, 0);
        SendMessageA(m_hotkey, HKM_SETRULES, row.invalid, MAKELPARAM(row.replacement, 0));
        // Reset after the setup messages, so that only the typed combination is counted.
        g_changes = 0;
        Combination(row.modifiers, row.key);
        EXPECT_EQ(Value(), row.value);
        EXPECT_EQ(g_changes, 1);
    }
    // The same combination again is no change.
    Combination({}, VK_F9);
    EXPECT_EQ(g_changes, 1);
}

TEST_F(HotKeyTest, ModifiersAloneShowWhileHeldAndBackspaceClears)
{
    SendMessageA(m_hotkey, HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_ALT), 0);
    ua::KeyDown(VK_CONTROL);
    ua::KeyDown(VK_SHIFT);
    ua::Pump();
    // The held modifiers are only displayed, with a trailing separator where the key would follow.
    // The stored value is untouched, so releasing them brings "Alt + K" back.
    EXPECT_EQ(ua::TextOf(m_hotkey), "Ctrl + Shift + ");
    ua::KeyUp(VK_SHIFT);
    ua::KeyUp(VK_CONTROL);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_hotkey), "Alt + K");
    EXPECT_EQ(Value(), MAKEWORD('K', HOTKEYF_ALT));
    ua::PressKey(VK_BACK);
    ua::Pump();
    EXPECT_EQ(Value(), 0);
    EXPECT_EQ(ua::TextOf(m_hotkey), "None");
    // The one change is the Backspace; holding and releasing the modifiers reported none.
    EXPECT_EQ(g_changes, 1);
}

TEST_F(HotKeyTest, EscapeInADialogBecomesTheKey)
{
    // The dialog manager asks the focused control about the key; Escape
    // goes to the control instead of cancelling.
    ua::PressKey(VK_ESCAPE);
    // Tab follows to show that it isn't taken as a hot key: the value must still be Escape
    // afterwards.
    ua::PressKey(VK_TAB);
    MSG m;
    // The messages are taken by hand because they must pass through IsDialogMessageA, which
    // accepts any window with child controls, not just real dialogs. Those it handles must not be
    // dispatched again.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(m_owner, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    EXPECT_EQ(Value(), VK_ESCAPE);
    EXPECT_EQ(ua::TextOf(m_hotkey), "Esc");
    EXPECT_TRUE(g_commands.empty()); // no IDCANCEL
}

} // namespace
