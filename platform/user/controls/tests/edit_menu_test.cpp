// The edit control's context menu: its items greyed as the field's state
// asks, Paste inserting the clipboard's text, Undo undoing, and a password
// field without its clipboard items.
#include "control_host.h"

#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using control_tests::TestHost;

namespace {

LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProcA(h, m, w, l);
}

void PutOnClipboard(HWND owner, const char* text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    size_t size = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Right-clicks the edit, notes the items as "text" -> greyed, and clicks
// `choose` (an item that can be chosen), or presses Escape for none.
std::map<std::string, bool> OpenAndChoose(HWND edit, const char* choose)
{
    std::map<std::string, bool> greyed;
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>& menus) {
        for (const auto& item : menus.back().items)
            if (!(item.flags & MF_SEPARATOR))
                greyed[ua::PlainMenuText(item.text)] = (item.flags & MF_GRAYED) != 0;
        // An item that cannot be chosen would leave the menu open.
        if (choose && greyed.count(choose) && !greyed[choose])
            ua::ClickMenuItem(choose);
        else
            ua::PressKey(VK_ESCAPE);
        return false;
    });
    ua::Click(ua::CenterOf(edit), 1);
    ua::Pump();
    return greyed;
}

std::string Text(HWND edit)
{
    return ua::TextOf(edit);
}

TEST(EditContextMenu, PasteUndoAndGreyedItems)
{
    TestHost host("EditMenuHost", Plain);
    HWND edit = host.Add("EDIT", WS_BORDER | ES_AUTOHSCROLL, "", 1, RECT { 10, 10, 200, 34 });
    PutOnClipboard(host.window, "pasted");

    // Empty: nothing to undo, cut, copy, delete or select; Paste offered.
    auto greyed = OpenAndChoose(edit, "Paste");
    EXPECT_EQ(greyed,
              (std::map<std::string, bool> { { "Undo", true },
                                             { "Cut", true },
                                             { "Copy", true },
                                             { "Paste", false },
                                             { "Delete", true },
                                             { "Select All", true } }));
    EXPECT_EQ(Text(edit), "pasted");

    // Now Undo is offered and takes the paste back.
    greyed = OpenAndChoose(edit, "Undo");
    EXPECT_FALSE(greyed["Undo"]);
    EXPECT_FALSE(greyed["Select All"]);
    EXPECT_EQ(Text(edit), "");

    // Select All, then Delete.
    SetWindowTextA(edit, "some text");
    OpenAndChoose(edit, "Select All");
    DWORD start = 1, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u);
    greyed = OpenAndChoose(edit, "Delete");
    EXPECT_FALSE(greyed["Cut"]);
    EXPECT_TRUE(greyed["Select All"]); // all selected already
    EXPECT_EQ(Text(edit), "");

    // Read-only: only Copy and Select All remain.
    SetWindowTextA(edit, "fixed");
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    SendMessageA(edit, EM_SETSEL, 0, 2);
    greyed = OpenAndChoose(edit, "Paste");
    EXPECT_EQ(greyed,
              (std::map<std::string, bool> { { "Undo", true },
                                             { "Cut", true },
                                             { "Copy", false },
                                             { "Paste", true },
                                             { "Delete", true },
                                             { "Select All", false } }));
    EXPECT_EQ(Text(edit), "fixed");
}

TEST(EditContextMenu, PasswordHasNoClipboardItems)
{
    TestHost host("EditMenuHost", Plain);
    HWND edit = host.Add("EDIT", WS_BORDER | ES_PASSWORD, "secret", 1, RECT { 10, 10, 200, 34 });
    PutOnClipboard(host.window, "x");
    auto greyed = OpenAndChoose(edit, nullptr);
    std::vector<std::string> items;
    for (const auto& [text, grey] : greyed)
        items.push_back(text);
    EXPECT_EQ(items, (std::vector<std::string> { "Paste", "Select All", "Undo" }));
}

} // namespace
