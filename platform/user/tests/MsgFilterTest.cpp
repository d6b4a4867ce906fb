// Message filter hooks: a modal loop offers each message to the thread's
// hooks before the dialog's own keyboard handling, newest hook first.
#include <user/automation.h>
#include <user/msgfilter.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace ua = lintavo::user::automation;

namespace {

std::vector<const char*> g_calls;
HHOOK g_older = nullptr;
HHOOK g_newer = nullptr;

bool IsEscapeDown(LPARAM lparam)
{
    auto* msg = reinterpret_cast<MSG*>(lparam);
    return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
}

// Takes Escape away from the box.
LRESULT CALLBACK TakeEscape(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == MSGF_DIALOGBOX && IsEscapeDown(lparam)) {
        g_calls.push_back("older");
        return TRUE;
    }
    return CallNextHookEx(g_older, code, wparam, lparam);
}

// Notes Escape and passes every message on.
LRESULT CALLBACK Watch(int code, WPARAM wparam, LPARAM lparam)
{
    if (IsEscapeDown(lparam))
        g_calls.push_back("newer");
    // The handle may be left out: the next hook is found all the same.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

int EscapeThenEnter()
{
    ua::AnswerNextModal([](HWND) {
        ua::PressKey(VK_ESCAPE);
        ua::PressKey(VK_RETURN);
    });
    return MessageBoxA(nullptr, "Go on?", "Filter", MB_OKCANCEL);
}

TEST(MsgFilter, HooksSeeTheModalLoopsKeysNewestFirst)
{
    g_older = SetWindowsHookExA(WH_MSGFILTER, TakeEscape, nullptr, GetCurrentThreadId());
    g_newer = SetWindowsHookExA(WH_MSGFILTER, Watch, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_older && g_newer);
    // Escape never reaches the box, so Enter answers OK.
    EXPECT_EQ(EscapeThenEnter(), IDOK);
    EXPECT_EQ(g_calls, (std::vector<const char*> { "newer", "older" }));

    EXPECT_TRUE(UnhookWindowsHookEx(g_older));
    EXPECT_FALSE(UnhookWindowsHookEx(g_older));
    g_calls.clear();
    EXPECT_EQ(EscapeThenEnter(), IDCANCEL);
    EXPECT_EQ(g_calls, (std::vector<const char*> { "newer" }));
    EXPECT_TRUE(UnhookWindowsHookEx(g_newer));
}

TEST(MsgFilter, OnlyThreadMessageFiltersExist)
{
    auto any = [](int, WPARAM, LPARAM) -> LRESULT { return 0; };
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExA(WH_MSGFILTER, any, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(SetWindowsHookExA(2 /* WH_KEYBOARD */, any, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_MSGFILTER, nullptr, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

} // namespace
