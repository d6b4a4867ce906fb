/*
 * Checks key translation, key names, key state and hot keys by injecting input into the current
 * display and taking it out again as a message loop would. Injecting changes the asynchronous
 * state at once, while the state seen by GetKeyState and the hot keys follow only when Pump passes
 * the waiting events to TakeKeyInput. Matching hot keys come back through a poster that the
 * fixture installs. Key state and input queue are shared between tests, so those that inject keys
 * clear the state first and pump out what they injected.
 */
#include <display/presenter.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

HWND FakeWindow(uintptr_t value)
{
    return (HWND)value;
}

// Takes every waiting event from the display as the window system's pump
// does, and answers how many of them were hot keys.
int Pump()
{
    // The loop ends when no event is waiting, so a second call without new input answers 0.
    int hotKeys = 0;
    while (auto event = display::Current().TakeInput())
        hotKeys += user::TakeKeyInput(*event) ? 1 : 0;
    return hotKeys;
}

TEST(Keys, MapVirtualKeyTranslatesBetweenCodes)
{
    struct Row {
        UINT code;
        UINT mapType;
        UINT expected;
    };
    // The plain maps drop the E0 prefix and the EX maps keep it in the high byte: right Ctrl is
    // 0x1D or 0xE01D. On the way back 0x36 is plain VK_SHIFT, and with EX it is VK_RSHIFT. Codes
    // without a counterpart and the unknown map type 99 give 0.
    const Row rows[] = {
        { VK_SHIFT, MAPVK_VK_TO_VSC, 0x2A },
        { VK_RSHIFT, MAPVK_VK_TO_VSC, 0x36 },
        { 'A', MAPVK_VK_TO_VSC, 0x1E },
        { VK_RCONTROL, MAPVK_VK_TO_VSC, 0x1D },
        { VK_RCONTROL, MAPVK_VK_TO_VSC_EX, 0xE01D },
        { VK_DELETE, MAPVK_VK_TO_VSC_EX, 0xE053 },
        { 0x36, MAPVK_VSC_TO_VK, VK_SHIFT },
        { 0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT },
        { 0xE01D, MAPVK_VSC_TO_VK_EX, VK_RCONTROL },
        { 0x1D, MAPVK_VSC_TO_VK_EX, VK_LCONTROL },
        { 0x3B, MAPVK_VSC_TO_VK, VK_F1 },
        { 'Q', MAPVK_VK_TO_CHAR, 'Q' },
        { VK_OEM_1, MAPVK_VK_TO_CHAR, ';' },
        { VK_NUMPAD7, MAPVK_VK_TO_CHAR, '7' },
        { VK_F1, MAPVK_VK_TO_CHAR, 0 },
        { 0xFF, MAPVK_VK_TO_VSC, 0 },
        { 0x7F, MAPVK_VSC_TO_VK, 0 },
        { 'A', 99, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " map " + std::to_string(row.mapType));
        EXPECT_EQ(MapVirtualKeyA(row.code, row.mapType), row.expected);
    }
}

TEST(Keys, KeyNamesFromTheScanCode)
{
    struct Row {
        LONG lParam;
        const char* expected;
    };
    // A key message carries the scan code from bit 16 up: 'A' is 0x1E, so this gives 0x1E0000. The
    // map used drops the E0 prefix, so rows for extended keys add bit 24 themselves.
    const auto scan = [](UINT virtualKey) { return (LONG)(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC) << 16); };
    // Bit 25 asks for a name that does not tell left from right, which turns "Right Shift" into
    // "Shift".
    const Row rows[] = {
        { scan('A'), "A" },
        { scan(VK_F5), "F5" },
        { scan(VK_SPACE), "Space" },
        { scan(VK_CONTROL), "Ctrl" },
        // Without the extended bit the scan code of Delete is the keypad's.
        { scan(VK_DELETE), "Num Del" },
        { scan(VK_DELETE) | (1 << 24), "Delete" },
        { scan(VK_RSHIFT), "Right Shift" },
        { scan(VK_RSHIFT) | (1 << 25), "Shift" },
        { 0x1D << 16 | 1 << 24, "Right Ctrl" },
        { 0x7F << 16, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // Starts out non-empty, so the row with the empty name shows that the call writes the zero
        // even when it finds no name.
        char name[20] = "x";
        EXPECT_EQ(GetKeyNameTextA(row.lParam, name, sizeof name), (int)std::strlen(row.expected));
        EXPECT_STREQ(name, row.expected);
    }
    // Room for two characters and the zero: "Space" becomes "Sp" and the answer is 2.
    char small[3];
    EXPECT_EQ(GetKeyNameTextA(scan(VK_SPACE), small, sizeof small), 2);
    EXPECT_STREQ(small, "Sp");
}

TEST(Keys, KeyStateFollowsTheTakenInputAsyncStateTheInjected)
{
    display::Presenter& presenter = display::Current();
    BYTE none[256] = {};
    // Clears toggles left by earlier tests. The exact values expected below, such as 1 and 0x81,
    // depend on it.
    SetKeyboardState(none);
    presenter.InjectKey(VK_CONTROL, true, true); // right Ctrl
    presenter.InjectKey(VK_CAPITAL, true);
    presenter.InjectKey(VK_CAPITAL, false);
    presenter.InjectMouseButton({ 3, 3 }, display::MouseButton::Left, true);

    // Physically down at once, in message time only when taken.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    // The press is still waiting in the queue, so message time has not seen it.
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(Pump(), 0);

    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    // Down is the high bit of a signed 16-bit value, so a held key reads as negative.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_RCONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_LCONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1); // up, toggled on
    EXPECT_EQ(keys[VK_CAPITAL], 0x01);
    // 0x80 for down and 0x01 for toggled: one press sets both, for a mouse button too.
    EXPECT_EQ(keys[VK_LBUTTON], 0x81);

    presenter.InjectKey(VK_CAPITAL, true);
    presenter.InjectKey(VK_CAPITAL, true); // auto-repeat does not toggle
    presenter.InjectKey(VK_CONTROL, false, true);
    Pump();
    // Caps Lock was toggled on, and the first of the two presses turned it off. A toggling repeat
    // would give 0x8001. The cast is needed because the signed result would compare as -32768.
    EXPECT_EQ((USHORT)GetKeyState(VK_CAPITAL), 0x8000);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 1); // up; pressed once, so toggled
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);

    BYTE fresh[256] = {};
    fresh['Z'] = 0x80;
    // Replaces the whole table, so Z reads as down without any input.
    ASSERT_TRUE(SetKeyboardState(fresh));
    EXPECT_LT(GetKeyState('Z'), 0);
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));

    // Caps Lock and the left button are still physically down. Letting go keeps them from reaching
    // later tests.
    presenter.InjectKey(VK_CAPITAL, false);
    presenter.InjectMouseButton({ 3, 3 }, display::MouseButton::Left, false);
    Pump();
}

// One call of the hot key poster, with the fields in the order of its arguments.
struct Posted {
    HWND window;
    DWORD thread;
    int id;
    UINT modifiers;
    UINT virtualKey;
};

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        BYTE none[256] = {};
        SetKeyboardState(none);
        // These tests use stand-in handles, not windows: drop the window
        // system's check of handles.
        user::SetHotKeyWindowCheck(nullptr);
        // The poster captures the fixture, so TearDown has to remove it before the fixture is
        // gone.
        user::SetHotKeyPoster([this](HWND window, DWORD thread, int id, UINT modifiers, UINT virtualKey) {
            posted.push_back({ window, thread, id, modifiers, virtualKey });
        });
    }
    void TearDown() override { user::SetHotKeyPoster(nullptr); }

    // Presses in the given order and releases in reverse, so modifiers listed first are down
    // around the whole stroke of the last key.
    void Press(std::initializer_list<UINT> keys)
    {
        for (UINT key : keys)
            display::Current().InjectKey(key, true);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            display::Current().InjectKey(*it, false);
    }

    // Filled by the poster, and read by the tests after Pump.
    std::vector<Posted> posted;
};

TEST_F(HotKeys, ATakenCombinationFailsAndTheSameIdReplaces)
{
    HWND a = FakeWindow(0x1001), b = FakeWindow(0x1002);
    ASSERT_TRUE(RegisterHotKey(a, 1, MOD_CONTROL, VK_F9));
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(b, 7, MOD_CONTROL, VK_F9));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_HOTKEY_ALREADY_REGISTERED);
    EXPECT_FALSE(RegisterHotKey(a, 2, MOD_CONTROL, VK_F9)); // another id of the same window too
    // The same combination again for the same id is no conflict.
    EXPECT_TRUE(RegisterHotKey(a, 1, MOD_CONTROL, VK_F9));

    // Same id, new combination: the old one is free again.
    ASSERT_TRUE(RegisterHotKey(a, 1, MOD_ALT | MOD_SHIFT, VK_F9));
    ASSERT_TRUE(RegisterHotKey(b, 7, MOD_CONTROL, VK_F9));
    UINT modifiers = 0, key = 0;
    EXPECT_TRUE(user::QueryHotKey(a, 1, &modifiers, &key));
    EXPECT_EQ(modifiers, (UINT)(MOD_ALT | MOD_SHIFT));
    EXPECT_EQ(key, (UINT)VK_F9);
    EXPECT_FALSE(user::QueryHotKey(a, 7, &modifiers, &key)); // b's id

    Press({ VK_MENU, VK_SHIFT, VK_F9 });
    Press({ VK_CONTROL, VK_F9 });
    Press({ VK_F9 }); // no modifiers: an ordinary key
    // Three strokes but two hot keys: F9 alone matches nothing, and the modifier keys themselves
    // do not count.
    EXPECT_EQ(Pump(), 2);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].window, a);
    EXPECT_EQ(posted[0].id, 1);
    EXPECT_EQ(posted[0].modifiers, (UINT)(MOD_ALT | MOD_SHIFT));
    EXPECT_EQ(posted[1].window, b);
    EXPECT_EQ(posted[1].id, 7);

    SetLastError(0);
    // Ids belong to their window: 1 is registered for a, not for b.
    EXPECT_FALSE(UnregisterHotKey(b, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_HOTKEY_NOT_REGISTERED);
    EXPECT_TRUE(UnregisterHotKey(b, 7));
    EXPECT_FALSE(user::QueryHotKey(b, 7, nullptr, nullptr));
    // Drops the window's registrations at once, so id 1 is no longer there to unregister.
    user::ForgetHotKeys(a);
    EXPECT_FALSE(UnregisterHotKey(a, 1));

    user::SetHotKeyWindowCheck([&](HWND window) { return window == a; });
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(b, 9, MOD_ALT, 'K'));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(RegisterHotKey(a, 9, MOD_ALT, 'K'));
    EXPECT_TRUE(UnregisterHotKey(a, 9));
    // The check refers to a local of this test, so it is removed before returning.
    user::SetHotKeyWindowCheck(nullptr);
}

TEST_F(HotKeys, InjectedHotKeysAndThreadHotKeys)
{
    const DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(RegisterHotKey(nullptr, 3, MOD_CONTROL | MOD_SHIFT, 'P'));
    // Null-window registrations belong to their thread: another thread's
    // id 3 is its own, and cannot unregister this one.
    std::thread other([] {
        EXPECT_FALSE(UnregisterHotKey(nullptr, 3));
        EXPECT_TRUE(RegisterHotKey(nullptr, 3, MOD_ALT, 'P'));
        EXPECT_TRUE(UnregisterHotKey(nullptr, 3));
    });
    other.join();

    display::Current().InjectHotKey(MOD_CONTROL | MOD_SHIFT, 'P');
    display::Current().InjectHotKey(MOD_ALT, 'Q'); // nobody's: consumed, nothing posted
    // Both count as hot keys here, although the poster hears of only one.
    EXPECT_EQ(Pump(), 2);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].window, nullptr);
    // With no window, the registering thread tells where the message belongs.
    EXPECT_EQ(posted[0].thread, self);
    EXPECT_EQ(posted[0].virtualKey, (UINT)'P');
    EXPECT_TRUE(UnregisterHotKey(nullptr, 3));
}

TEST_F(HotKeys, NoRepeatIgnoresAutoRepeat)
{
    HWND a = FakeWindow(0x2001);
    ASSERT_TRUE(RegisterHotKey(a, 1, MOD_CONTROL | MOD_NOREPEAT, 'R'));
    ASSERT_TRUE(RegisterHotKey(a, 2, MOD_CONTROL, 'T'));
    display::Presenter& presenter = display::Current();
    presenter.InjectKey(VK_CONTROL, true);
    for (UINT key : { (UINT)'R', (UINT)'T' }) {
        presenter.InjectKey(key, true);
        presenter.InjectKey(key, true); // repeat
        presenter.InjectKey(key, false);
    }
    presenter.InjectKey(VK_CONTROL, false);
    Pump();
    // R is posted once, as its repeat is ignored. T is posted for the press and for the repeat: 1
    // + 2 = 3.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].id, 1);
    EXPECT_EQ(posted[1].id, 2);
    EXPECT_EQ(posted[2].id, 2);
}

} // namespace
