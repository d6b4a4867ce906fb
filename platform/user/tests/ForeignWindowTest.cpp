// Other programs' windows on the headless display (the foreign windows a
// test places) as window handles: found at a point above or below ours,
// answering their rectangle, title and class, refusing changes, and gone
// with the window.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

HWND MakeOurs(const RECT& rect)
{
    // The class is registered on the first call and stays for later ones.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA cls {};
        cls.lpfnWndProc = DefWindowProcA;
        cls.lpszClassName = "ForeignTestOurs";
        RegisterClassA(&cls);
        registered = true;
    }
    HWND window = CreateWindowExA(0, "ForeignTestOurs", "Ours", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    ua::Pump();
    return window;
}

// Returns the display's id for the window, which RemoveForeignWindow takes later. It is not the
// HWND; the test gets that from WindowFromPoint.
uint32_t Place(const RECT& rect, const char* title, const char* className, display::Layer layer)
{
    display::ForeignWindow window;
    window.rect = rect;
    window.title = title;
    window.className = className;
    window.layer = layer;
    return display::Current().PlaceForeignWindow(window);
}

} // namespace

TEST(ForeignWindows, AreHandlesAboveAndBelowOurs)
{
    // Ours overlaps the lower window from 100 to 150 and the upper one from 180 to 200 on both
    // axes, so a point in either overlap shows which of the two lies on top.
    HWND ours = MakeOurs(RECT { 100, 100, 200, 200 });
    const uint32_t below = Place(RECT { 50, 50, 150, 150 }, "Beneath", "BelowClass", display::Layer::Below);
    const uint32_t above = Place(RECT { 180, 180, 260, 260 }, "Over", "AboveClass", display::Layer::Above);
    ASSERT_NE(below, 0u);
    ASSERT_NE(above, 0u);

    struct Case {
        POINT point;
        const char* title; // null: ours
        RECT rect;
        const char* className;
    };
    // The points fall in the lower window alone, in its overlap with ours, in the overlap of ours
    // with the upper one, and in the upper one alone.
    const Case cases[] = {
        { { 60, 60 }, "Beneath", { 50, 50, 150, 150 }, "BelowClass" },
        { { 120, 120 }, nullptr, {}, nullptr }, // ours over the one beneath
        { { 190, 190 }, "Over", { 180, 180, 260, 260 }, "AboveClass" },
        { { 250, 250 }, "Over", { 180, 180, 260, 260 }, "AboveClass" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        HWND found = WindowFromPoint(c.point);
        ASSERT_TRUE(found);
        if (!c.title) {
            EXPECT_EQ(found, ours);
            continue;
        }
        EXPECT_NE(found, ours);
        EXPECT_EQ(WindowFromPoint(c.point), found) << "a stable handle";
        EXPECT_TRUE(IsWindow(found));
        EXPECT_TRUE(IsWindowVisible(found));
        RECT rect {};
        EXPECT_TRUE(GetWindowRect(found, &rect));
        EXPECT_TRUE(EqualRect(&rect, &c.rect));
        char text[32] = {};
        EXPECT_EQ(GetWindowTextA(found, text, sizeof text), (int)std::strlen(c.title));
        EXPECT_STREQ(text, c.title);
        EXPECT_GT(GetClassNameA(found, text, sizeof text), 0);
        EXPECT_STREQ(text, c.className);
        EXPECT_EQ(GetParent(found), nullptr);
        EXPECT_EQ(GetAncestor(found, GA_ROOT), found);
        EXPECT_EQ(FindWindowA(c.className, nullptr), found);
        // The id has to be nonzero, as for a valid window, yet differ from ours, so that code
        // comparing thread ids doesn't take the window for its own.
        const DWORD thread = GetWindowThreadProcessId(found, nullptr);
        EXPECT_NE(thread, 0u);
        EXPECT_NE(thread, GetCurrentThreadId());
        EXPECT_FALSE(MoveWindow(found, 0, 0, 5, 5, TRUE));
        EXPECT_FALSE(DestroyWindow(found));
        // A 0 could also be the length of an empty title, so the error code read straight after is
        // what shows that the message was refused.
        EXPECT_EQ(SendMessageA(found, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    }
    EXPECT_EQ(WindowFromPoint(POINT { 400, 400 }), nullptr);

    // The headless display shows only our cursor: attached to another
    // program's thread GetCursor still answers it.
    HWND beneath = WindowFromPoint(POINT { 60, 60 });
    HCURSOR cursor = LoadCursorA(nullptr, IDC_CROSS);
    // The previous cursor is kept so that it can be put back once the thread is detached.
    HCURSOR before = SetCursor(cursor);
    const DWORD thread = GetWindowThreadProcessId(beneath, nullptr);
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, TRUE));
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, FALSE));
    SetCursor(before);

    // Gone with the window, and never one of ours again.
    ASSERT_TRUE(display::Current().RemoveForeignWindow(below));
    ASSERT_TRUE(display::Current().RemoveForeignWindow(above));
    // `beneath` was taken while the window was still placed, so this checks that an old handle
    // goes dead, not merely that a new search finds nothing.
    EXPECT_FALSE(IsWindow(beneath));
    RECT rect {};
    EXPECT_FALSE(GetWindowRect(beneath, &rect));
    EXPECT_EQ(FindWindowA("BelowClass", nullptr), nullptr);
    // Ours starts at (100, 100), so with the lower window gone nothing covers this point.
    EXPECT_EQ(WindowFromPoint(POINT { 60, 60 }), nullptr);
    DestroyWindow(ours);
    ua::Pump();
}
