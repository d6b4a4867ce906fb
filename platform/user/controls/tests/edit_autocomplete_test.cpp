// Auto-completion of file names under an edit control: the list of
// matching names dropping down as a path is typed, chosen with the keys and
// the mouse, closed by Escape and by a click outside; folders only; the
// first match appended in the text; the folder read again at each key.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;

namespace {

class AutoCompleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of each test's own: tests may run side by side.
        m_folder = fs::path(::testing::TempDir()) / "autocomplete"
            / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "alps");
        fs::create_directories(m_folder / "beta");
        for (const char* name : { "alpha.txt", "Alto.txt", "beta.txt", ".alhidden" })
            std::ofstream(m_folder / name) << "x";
        m_parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 40, 40, 400, 200, nullptr, nullptr, nullptr,
                                   nullptr);
        m_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24,
                                 m_parent, nullptr, nullptr, nullptr);
        ua::Pump();
        SetFocus(m_edit);
        ua::Pump();
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        ua::Pump();
        fs::remove_all(m_folder);
    }

    std::string Path(const char* rest) const { return m_folder.string() + "/" + rest; }
    void TypePath(const char* rest)
    {
        ua::Type(Path(rest).c_str());
        ua::Pump();
    }
    static HWND List() { return FindWindowA("Lintavo.AutoSuggest", nullptr); }
    static bool ListShown() { return List() && IsWindowVisible(List()); }

    fs::path m_folder;
    HWND m_parent { nullptr };
    HWND m_edit { nullptr };
};

TEST_F(AutoCompleteTest, ArrowsChooseAndEnterTakes)
{
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYSTEM), S_OK);
    TypePath("al");
    ASSERT_TRUE(ListShown());
    // Under the edit, as wide as it.
    RECT list, edit;
    GetWindowRect(List(), &list);
    GetWindowRect(m_edit, &edit);
    EXPECT_EQ(list.top, edit.bottom);
    EXPECT_EQ(list.right - list.left, edit.right - edit.left);
    // In order without regard to case; the hidden one is left out.
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("alpha.txt"));
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("Alto.txt"));
    ua::PressKey(VK_UP);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("alps"));
    ua::PressKey(VK_RETURN);
    ua::Pump();
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(ua::TextOf(m_edit), Path("alps"));
    EXPECT_TRUE(SendMessageA(m_edit, EM_GETMODIFY, 0, 0));
    // Going into the folder lists what is in it: nothing here.
    ua::Type("/");
    ua::Pump();
    EXPECT_FALSE(ListShown());
}

TEST_F(AutoCompleteTest, EscapePutsBackWhatWasTyped)
{
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_DEFAULT), S_OK);
    TypePath("b");
    ASSERT_TRUE(ListShown());
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("beta"));
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(ua::TextOf(m_edit), Path("b"));
    // Typing on opens it again; a name nothing begins with closes it.
    ua::Type("e");
    ua::Pump();
    EXPECT_TRUE(ListShown());
    ua::Type("x");
    ua::Pump();
    EXPECT_FALSE(ListShown());
}

TEST_F(AutoCompleteTest, ClickTakesAnEntryAndAClickOutsideCloses)
{
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYSTEM), S_OK);
    TypePath("al");
    ASSERT_TRUE(ListShown());
    RECT list;
    GetWindowRect(List(), &list);
    int row = (list.bottom - list.top - 2) / 3; // three entries
    // Resting on an entry marks it but leaves the text as typed.
    ua::MoveMouse(POINT { list.left + 20, list.top + 1 + row / 2 });
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("al"));
    ua::Click(POINT { list.left + 20, list.top + 1 + row + row / 2 });
    ua::Pump();
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(ua::TextOf(m_edit), Path("alps"));
    EXPECT_EQ(GetFocus(), m_edit);
    ua::Type("/../a");
    ua::Pump();
    ASSERT_TRUE(ListShown());
    RECT parent;
    GetWindowRect(m_parent, &parent);
    ua::Click(POINT { parent.right - 5, parent.bottom - 5 });
    ua::Pump();
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(ua::TextOf(m_edit), Path("alps/../a"));
}

TEST_F(AutoCompleteTest, FoldersOnlyAndAppending)
{
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYS_DIRS | SHACF_AUTOAPPEND_FORCE_ON), S_OK);
    TypePath("b");
    // The only folder that begins so is completed, the added part selected.
    EXPECT_EQ(ua::TextOf(m_edit), Path("beta"));
    DWORD start = 0, end = 0;
    SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, DWORD(Path("beta").size()));
    EXPECT_EQ(start, DWORD(Path("b").size()));
    ASSERT_TRUE(ListShown());
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    // Deleting does not complete again.
    ua::PressKey(VK_BACK);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("b"));
}

TEST_F(AutoCompleteTest, EachKeyListsTheFolderAsItIsThen)
{
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYSTEM), S_OK);
    TypePath("g");
    EXPECT_FALSE(ListShown());
    // A folder made since the last key is there at the next one.
    fs::create_directories(m_folder / "gamma");
    ua::Type("a");
    ua::Pump();
    ASSERT_TRUE(ListShown());
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("gamma"));
    ua::PressKey(VK_UP);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("ga"));
    ASSERT_TRUE(ListShown());
    // The whole folder gone while the list is shown: the next key closes
    // it and keeps what was typed.
    fs::remove_all(m_folder);
    ua::Type("m");
    ua::Pump();
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(ua::TextOf(m_edit), Path("gam"));
}

TEST_F(AutoCompleteTest, ALongListScrolls)
{
    for (int i = 0; i < 12; ++i)
        std::ofstream(m_folder / ("file" + std::to_string(10 + i))) << "x";
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYSTEM), S_OK);
    TypePath("f");
    ASSERT_TRUE(ListShown());
    SCROLLINFO info { sizeof(info), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(List(), SB_VERT, &info));
    EXPECT_EQ(info.nMax, 11);
    EXPECT_EQ(info.nPage, 8u);
    // A click on the bar's lower arrow scrolls the list and leaves it open.
    RECT list;
    GetWindowRect(List(), &list);
    int arrow = GetSystemMetrics(SM_CYVSCROLL);
    ua::Click(POINT { list.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2, list.bottom - 1 - arrow / 2 });
    ua::Pump();
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(GetScrollPos(List(), SB_VERT), 1);
    // Choosing past the last row in view brings it in.
    for (int i = 0; i < 10; ++i)
        ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("file19"));
    EXPECT_EQ(GetScrollPos(List(), SB_VERT), 2);
    ua::PressKey(VK_RETURN);
    ua::Pump();
    EXPECT_FALSE(ListShown());
}

TEST_F(AutoCompleteTest, AFolderOfMoreNamesThanTheListHoldsShowsTheFirstInOrder)
{
    // Made in reverse so that the folder does not list them in order.
    for (int i = 620; i-- > 0;) {
        char name[16];
        snprintf(name, sizeof(name), "n%03d", i);
        std::ofstream(m_folder / name) << "x";
    }
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYSTEM), S_OK);
    TypePath("n");
    ASSERT_TRUE(ListShown());
    SCROLLINFO info { sizeof(info), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(List(), SB_VERT, &info));
    EXPECT_EQ(info.nMax, 499);
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("n000"));
    ua::PressKey(VK_UP);
    ua::PressKey(VK_UP);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(m_edit), Path("n499"));
}

TEST_F(AutoCompleteTest, RefusesWhatItCannotDo)
{
    EXPECT_EQ(SHAutoComplete(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(SHAutoComplete(m_parent, 0), E_INVALIDARG);
    EXPECT_EQ(SHAutoComplete(m_edit, SHACF_URLALL), E_NOTIMPL);
    // Without a list, nothing drops down.
    ASSERT_EQ(SHAutoComplete(m_edit, SHACF_FILESYSTEM | SHACF_AUTOSUGGEST_FORCE_OFF), S_OK);
    TypePath("a");
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(ua::TextOf(m_edit), Path("a"));
}

} // namespace
