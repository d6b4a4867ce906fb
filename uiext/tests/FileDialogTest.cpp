// The library's file dialog on a scratch tree, run as the user runs it
// (through the automation API): the filter with its default extension, the
// folder history kept newest first in the profile and offered in list box
// 1000, and an opened file that does not exist.
#include "uiext/FileDialog.h"
#include "uiext/tests/DialogHost.h"

#include <commdlg.h>
#include <user/automation.h>
#include <user/common_dialogs.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;

namespace {

constexpr UINT kHistoryTemplate = 320;
constexpr UINT kTextFilter = 321;
constexpr const char* kSection = "Open History";

// A tree of folders, each with a file "a.txt".
class Tree : public ScratchFolder {
public:
    Tree()
        : ScratchFolder("filedialog")
    {
    }
    std::string Folder(const std::string& name)
    {
        std::string folder = path() + "/" + name;
        fs::create_directories(folder);
        std::ofstream(folder + "/a.txt") << "x";
        return folder;
    }
};

void StoreHistory(CWinApp& app, const std::vector<std::string>& folders)
{
    for (size_t i = 0; i < folders.size(); ++i)
        app.WriteProfileString(kSection, ("History" + std::to_string(i + 1)).c_str(), folders[i].c_str());
}

// The history values, "History1" on, up to the first missing one.
std::vector<std::string> StoredHistory(CWinApp& app)
{
    std::vector<std::string> folders;
    for (int i = 1; i <= 12; ++i) {
        CString value = app.GetProfileString(kSection, ("History" + std::to_string(i)).c_str(), "");
        if (value.IsEmpty())
            break;
        folders.push_back(std::string(value));
    }
    return folders;
}

std::string FolderShown(HWND window)
{
    char folder[MAX_PATH] = {};
    ::SendMessageA(window, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

// Runs the dialog, choosing `path` by typing it and pressing OK.
INT_PTR Choose(EFileDialog& dialog, const std::string& path)
{
    ua::AnswerNextModal([path](HWND window) {
        ua::Pump();
        ::SetDlgItemTextA(window, edt1, path.c_str());
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    return dialog.DoModal();
}

} // namespace

TEST(EFileDialog, FilterTextSetsTheDefaultExtension)
{
    Settings settings;
    TestApplication app;
    EFileDialog fromText(TRUE, "txt\nText files (*.txt)|*.txt|All files (*.*)|*.*||");
    EFileDialog fromResource(TRUE, kTextFilter);
    for (EFileDialog* dialog : { &fromText, &fromResource }) {
        lintavo::user::ScopedFileDialogResponder answer([](const lintavo::user::FileDialogRequest& request) {
            std::vector<std::string> parts;
            for (const char* at = request.ofn.lpstrFilter; *at; at += std::strlen(at) + 1)
                parts.push_back(at);
            EXPECT_EQ(parts, (std::vector<std::string> { "Text files (*.txt)", "*.txt", "All files (*.*)", "*.*" }));
            EXPECT_STREQ(request.ofn.lpstrDefExt, "txt");
            return std::nullopt;
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    }
    // Without a line feed there is no default extension; a missing
    // resource leaves no filter.
    EFileDialog plain(TRUE, "Clips|*.avi||");
    EXPECT_EQ(plain.m_ofn.lpstrDefExt, nullptr);
    EXPECT_STREQ(plain.m_ofn.lpstrFilter, "Clips");
    EFileDialog missing(TRUE, 9999u);
    EXPECT_EQ(missing.m_ofn.lpstrFilter, nullptr);
}

TEST(EFileDialog, ChosenFolderBecomesTheNewestHistoryEntry)
{
    Settings settings;
    TestApplication app;
    Tree tree;
    std::string a = tree.Folder("a"), b = tree.Folder("b"), c = tree.Folder("c");
    StoreHistory(app, { a, b, c });
    EFileDialog dialog(TRUE, kHistoryTemplate, kSection, kTextFilter);
    dialog.m_ofn.Flags |= OFN_NOCHANGEDIR; // the scratch tree goes away
    ASSERT_EQ(Choose(dialog, c + "/a.txt"), IDOK);
    EXPECT_EQ(StoredHistory(app), (std::vector<std::string> { c, a, b }));
}

TEST(EFileDialog, TenFoldersAtMostTheOldestDropped)
{
    Settings settings;
    TestApplication app;
    Tree tree;
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(tree.Folder("f" + std::to_string(i)));
    StoreHistory(app, ten);
    std::string fresh = tree.Folder("fresh");
    EFileDialog dialog(TRUE, kHistoryTemplate, kSection, 0u);
    dialog.m_ofn.Flags |= OFN_NOCHANGEDIR; // the scratch tree goes away
    ASSERT_EQ(Choose(dialog, fresh + "/a.txt"), IDOK);
    std::vector<std::string> expected { fresh };
    expected.insert(expected.end(), ten.begin(), ten.end() - 1);
    EXPECT_EQ(StoredHistory(app), expected);
}

// Folders differing only in case are different folders here; one that is
// gone is not offered and leaves the history at the next choice.
TEST(EFileDialog, CaseCountsAndGoneFoldersAreDropped)
{
    Settings settings;
    TestApplication app;
    Tree tree;
    std::string lower = tree.Folder("clips"), upper = tree.Folder("CLIPS");
    std::string gone = tree.path() + "/gone";
    StoreHistory(app, { upper, gone, lower });
    EFileDialog dialog(TRUE, kHistoryTemplate, kSection, 0u);
    dialog.m_ofn.Flags |= OFN_NOCHANGEDIR; // the scratch tree goes away
    std::vector<std::string> offered;
    ua::AnswerNextModal([&](HWND window) {
        ua::Pump();
        HWND list = ::GetDlgItem(dialog.m_hWnd, kHistoryListId);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < int(::SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
            char text[MAX_PATH] = {};
            ::SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            offered.push_back(text);
        }
        ::SetDlgItemTextA(window, edt1, (lower + "/a.txt").c_str());
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(offered, (std::vector<std::string> { upper, lower }));
    EXPECT_EQ(StoredHistory(app), (std::vector<std::string> { lower, upper }));
}

// The dialog opens in the newest folder unless given a file name, and a
// selection in the history list moves it.
TEST(EFileDialog, HistoryListMovesTheDialog)
{
    Settings settings;
    TestApplication app;
    Tree tree;
    std::string newest = tree.Folder("newest"), older = tree.Folder("older"), start = tree.Folder("start");
    StoreHistory(app, { newest, older });
    {
        EFileDialog dialog(TRUE, kHistoryTemplate, kSection, 0u);
        dialog.m_ofn.Flags |= OFN_NOCHANGEDIR; // the scratch tree goes away
        dialog.m_ofn.lpstrInitialDir = start.c_str();
        ua::AnswerNextModal([&](HWND window) {
            ua::Pump();
            EXPECT_EQ(FolderShown(window), newest);
            HWND list = ::GetDlgItem(dialog.m_hWnd, kHistoryListId);
            RECT item {};
            ::SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
            ua::Click(ua::ClientPoint(list, item.left + 5, (item.top + item.bottom) / 2));
            ua::Pump();
            EXPECT_EQ(FolderShown(window), older);
            EXPECT_EQ(ua::TextOf(::GetDlgItem(window, edt1)), "") << "the file name field is emptied again";
            EXPECT_EQ(::GetFocus(), list);
            ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    {
        EFileDialog dialog(TRUE, kHistoryTemplate, kSection, 0u, "a.txt");
        dialog.m_ofn.Flags |= OFN_NOCHANGEDIR; // the scratch tree goes away
        dialog.m_ofn.lpstrInitialDir = start.c_str();
        ua::AnswerNextModal([&](HWND window) {
            ua::Pump();
            EXPECT_EQ(FolderShown(window), start);
            ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // Cancelling leaves the history as it was.
    EXPECT_EQ(StoredHistory(app), (std::vector<std::string> { newest, older }));
}

TEST(EFileDialog, TypedNameThatDoesNotExistIsRefused)
{
    Settings settings;
    TestApplication app;
    Tree tree;
    std::string folder = tree.Folder("f");
    StoreHistory(app, { folder });
    std::vector<std::string> shown;
    ScopedMessageBoxResponder boxes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    EFileDialog dialog(TRUE, kHistoryTemplate, kSection, 0u);
    dialog.m_ofn.Flags |= OFN_NOCHANGEDIR; // the scratch tree goes away
    EXPECT_EQ(Choose(dialog, folder + "/missing.txt"), IDCANCEL);
    char expected[400] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, expected, sizeof expected, nullptr);
    ASSERT_GT(std::strlen(expected), 0u);
    EXPECT_EQ(shown, (std::vector<std::string> { expected }));
    EXPECT_EQ(StoredHistory(app), (std::vector<std::string> { folder })) << "a refused choice is not remembered";
}
