// The folder browser driven as a user would over a scratch tree: a nested
// folder chosen by keyboard and by mouse, a new folder made and named, a
// folder preselected by the callback, and Cancel.
#include "testing/DialogPump.h"
#include "testing/ScratchFolder.h"

#include <commctrl.h>
#include <display/presenter.h>
#include <shlobj.h>
#include <user/automation.h>
#include <user/common_dialogs.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Holds one call's input and its name buffer. info points into the object itself, so a Browse must
// stay where it was built while the dialog uses it. It owns root and frees it at the end.
struct Browse {
    BROWSEINFOA info {};
    char name[MAX_PATH] = {};
    LPITEMIDLIST root = nullptr;
    explicit Browse(const std::string& top, UINT flags = BIF_RETURNONLYFSDIRS)
    {
        root = lintavo::shell::IdListFromPath(top);
        info.pidlRoot = root;
        info.pszDisplayName = name;
        info.lpszTitle = "Choose the folder of the site:";
        info.ulFlags = flags;
    }
    ~Browse() { CoTaskMemFree(root); }
    // The chosen path, or "" for Cancel.
    std::string Run()
    {
        // Blocks until the dialog closes, so whatever is to drive the dialog has to be registered
        // before Run is called.
        LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
        if (!chosen)
            return "";
        char path[MAX_PATH] = {};
        EXPECT_TRUE(SHGetPathFromIDListA(chosen, path));
        IMalloc* malloc = nullptr;
        EXPECT_EQ(SHGetMalloc(&malloc), S_OK);
        // The returned list belongs to the caller and goes back to the shell's allocator once its
        // path has been read.
        malloc->Free(chosen);
        return path;
    }
};

HWND Tree(HWND dialog)
{
    return ua::FindDescendant(dialog, WC_TREEVIEWA, nullptr);
}

// An item's label centre on the screen.
POINT ItemPoint(HWND tree, HTREEITEM item)
{
    RECT r {};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    // TVM_GETITEMRECT reads the item handle from the start of the rectangle and then overwrites it
    // with the result. TRUE asks for the label alone, not the whole row.
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return ua::ClientPoint(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// relation is one of the TVGN values; for TVGN_ROOT the item may be null. A null result ends the
// loops built on this.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

std::string Label(HWND tree, HTREEITEM item)
{
    char text[260] = {};
    TVITEMA query {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

// Lists the items the tree holds at that moment, in display order, so the test opens the parent
// before asking.
std::vector<std::string> Children(HWND tree, HTREEITEM item)
{
    std::vector<std::string> names;
    for (HTREEITEM child = Next(tree, item, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
        names.push_back(Label(tree, child));
    return names;
}

class FolderBrowser : public ::testing::Test {
protected:
    // ".cache" is there to be left out of the tree, while "Other" gives "Alpha" a visible sibling.
    void SetUp() override
    {
        std::filesystem::create_directories(m_root + "/Alpha/Beta/Gamma");
        std::filesystem::create_directories(m_root + "/Other");
        std::filesystem::create_directories(m_root + "/.cache/inner");
    }
    // Must stay declared before m_root, whose initialiser calls its path().
    ScratchFolder m_tree { "browse" };
    // A root of a fixed name, for the stored picture.
    std::string m_root = m_tree.path() + "/Site";
};

TEST_F(FolderBrowser, NestedFolderChosenByKeyboard)
{
    Browse browse(m_root);
    ua::AnswerNextModal([](HWND dialog) {
        ua::Pump();
        // The keys go to the window with the focus, so the tree needs it before the first one is
        // sent.
        SetFocus(Tree(dialog));
        // The root, open it, Alpha, open it, Beta, OK.
        for (UINT key : { VK_HOME, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN })
            ua::PressKey(key);
    });
    EXPECT_EQ(browse.Run(), m_root + "/Alpha/Beta");
    // The display name is only the last part of the path that Run returns.
    EXPECT_STREQ(browse.name, "Beta");
}

TEST_F(FolderBrowser, NestedFolderChosenByMouseWithHiddenFoldersLeftOut)
{
    Browse browse(m_root);
    ua::AnswerNextModal([](HWND dialog) {
        ua::Pump();
        HWND tree = Tree(dialog);
        HTREEITEM root = Next(tree, nullptr, TVGN_ROOT);
        ua::DoubleClick(ItemPoint(tree, root));
        ua::Pump();
        // Checks the whole list, so both a hidden folder that shows up and a wrong order fail. It
        // also establishes that the first child, used next, is "Alpha".
        EXPECT_EQ(Children(tree, root), (std::vector<std::string> { "Alpha", "Other" }));
        HTREEITEM alpha = Next(tree, root, TVGN_CHILD);
        ua::DoubleClick(ItemPoint(tree, alpha));
        ua::Pump();
        HTREEITEM beta = Next(tree, alpha, TVGN_CHILD);
        ua::DoubleClick(ItemPoint(tree, beta));
        ua::Pump();
        // A single click is enough here: "Gamma" only has to be selected, not opened.
        ua::Click(ItemPoint(tree, Next(tree, beta, TVGN_CHILD)));
        ua::Pump();
        ua::ClickWindow(ua::FindDescendant(dialog, "Button", "OK"));
    });
    EXPECT_EQ(browse.Run(), m_root + "/Alpha/Beta/Gamma");
}

// Shared by the test and Callback through lParam, so it has to outlive the dialog.
struct Calls {
    std::string preselect;
    std::vector<std::string> changes;
    bool initialised = false;
};

int CALLBACK Callback(HWND dialog, UINT message, LPARAM lparam, LPARAM data)
{
    auto* calls = reinterpret_cast<Calls*>(data);
    if (message == BFFM_INITIALIZED) {
        calls->initialised = true;
        // TRUE in wParam says that the selection is given as a path string and not as an item
        // list.
        EXPECT_TRUE(SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(calls->preselect.c_str())));
    }
    if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        // The buffer starts empty, so a selection without a file system path is recorded as "".
        SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lparam), path);
        calls->changes.push_back(path);
    }
    return 0;
}

TEST_F(FolderBrowser, PreselectedByTheCallbackAndANewFolderMadeAndNamed)
{
    Browse browse(m_root, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX);
    Calls calls;
    calls.preselect = m_root + "/Alpha/Beta";
    browse.info.lpfn = Callback;
    browse.info.lParam = reinterpret_cast<LPARAM>(&calls);
    // LINTAVO_SOURCE_DIR must be set, because a std::string cannot be built from a null pointer.
    std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/shell/tests/browse_folder.png";
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        EXPECT_TRUE(calls.initialised);
        // back() on an empty vector is undefined, so this has to stop the lambda first. It leaves
        // only the lambda, not the test.
        ASSERT_FALSE(calls.changes.empty());
        EXPECT_EQ(calls.changes.back(), m_root + "/Alpha/Beta");
        EXPECT_EQ(ua::TextOf(ua::FindDescendant(dialog, "Edit", nullptr)), "Beta");
        display::Presenter& screen = display::Current();
        RECT area {};
        GetWindowRect(dialog, &area);
        // With the variable set, the stored picture is rewritten first, and the comparison below
        // then runs against the new one.
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        std::string difference;
        EXPECT_TRUE(screen.MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;

        ua::ClickWindow(ua::FindDescendant(dialog, "Button", "&Make New Folder"));
        PumpDialog(dialog);
        // The folder is on the disk under its default name before the user has typed anything;
        // naming it is a rename.
        EXPECT_TRUE(std::filesystem::is_directory(m_root + "/Alpha/Beta/New Folder"));
        // The tree has an edit control only while a label is being edited, so finding one shows
        // that naming has begun.
        HWND edit = reinterpret_cast<HWND>(SendMessageA(Tree(dialog), TVM_GETEDITCONTROL, 0, 0));
        ASSERT_TRUE(edit);
        SetWindowTextA(edit, "Fresh");
        ua::PressKey(VK_RETURN);
        PumpDialog(dialog);
        // Return must end the label edit alone and not press OK, or the dialog would close before
        // the folder is checked.
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_TRUE(std::filesystem::is_directory(m_root + "/Alpha/Beta/Fresh"));
        // Together with the line before, this tells a rename from a second folder made beside the
        // first.
        EXPECT_FALSE(std::filesystem::exists(m_root + "/Alpha/Beta/New Folder"));
        ua::ClickWindow(ua::FindDescendant(dialog, "Button", "OK"));
    });
    EXPECT_EQ(browse.Run(), m_root + "/Alpha/Beta/Fresh");
}

TEST_F(FolderBrowser, CancelReturnsNullAndTheResponderAnswers)
{
    Browse browse(m_root);
    ua::AnswerNextModal([](HWND dialog) { ua::ClickWindow(ua::FindDescendant(dialog, "Button", "Cancel")); });
    // Calls the function directly because Run turns null into "", which would hide the value under
    // test.
    EXPECT_EQ(SHBrowseForFolderA(&browse.info), nullptr);

    // No modal answer is registered for this run; the responder supplies the path. "/srv/site"
    // lies outside the browse root and is not created here, and its last part still reaches the
    // name buffer.
    lintavo::user::ScopedResponder<lintavo::shell::FolderBrowserResponder, lintavo::shell::SetFolderBrowserResponder>
        answer([](const BROWSEINFOA&) { return std::optional<std::string>("/srv/site"); });
    EXPECT_EQ(browse.Run(), "/srv/site");
    EXPECT_STREQ(browse.name, "site");
}

TEST_F(FolderBrowser, WithoutARootTheHomeAndTheFileSystemAreShown)
{
    const char* home = getenv("HOME");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string saved = home ? home : "";
    setenv("HOME", m_root.c_str(), 1);
    // Left zeroed, so pidlRoot is null and the dialog chooses its own top items.
    BROWSEINFOA info {};
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        HWND tree = Tree(dialog);
        std::vector<std::string> roots;
        for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT))
            roots.push_back(Label(tree, root));
        // Guards front() and back(), and requires the two ends of the list to be different items.
        ASSERT_GE(roots.size(), 2u);
        EXPECT_EQ(roots.front(), "Home");
        EXPECT_EQ(roots.back(), "File System");
        // Selecting "/" has to work although the first top item is the home folder.
        EXPECT_TRUE(SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>("/")));
        EndDialog(dialog, IDCANCEL);
    });
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    // The environment is shared by the whole process, so HOME is put back for the tests that
    // follow.
    setenv("HOME", saved.c_str(), 1);
}

} // namespace
