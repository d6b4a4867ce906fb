// The temporary folder's removal: what goes, what stays, and the folders it
// refuses.
#include "RecordingHarness.h"

#include "recorder/app/FolderDelete.h"

#include <win32/file_fault.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Uses lstat, not stat, so a link counts as there by itself. With stat, a link left behind after
// its target has gone would pass for removed.
bool Exists(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0;
}

// Gives each test a scratch folder holding an empty LTTempFiles folder, whose path is m_tree.
class FolderDelete : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.path().empty());
        ASSERT_EQ(mkdir(m_tree.c_str(), 0755), 0);
    }
    // Runs after a failed assertion too, so a fault injected by one test cannot reach the next.
    void TearDown() override { lintavo::win32::ClearFileFaults(); }

    // Takes paths relative to m_tree, parents before children, because mkdir makes one level at a
    // time: "a" has to come before "a/b".
    void MakeFolders(std::initializer_list<const char*> folders)
    {
        for (const char* folder : folders)
            ASSERT_EQ(mkdir((m_tree + "/" + folder).c_str(), 0755), 0) << folder;
    }

    ScratchFolder m_scratch { "folder-delete" };
    // Built from m_scratch, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    std::string m_tree = m_scratch / "LTTempFiles";
};

TEST_F(FolderDelete, RemovesNestedFoldersAndFilesAndAnswersZero)
{
    MakeFolders({ "a", "a/b", "a/b/c", "empty" });
    ScratchFolder::Write(m_tree + "/a/b/c/rec_1.avi", "x");
    ScratchFolder::Write(m_tree + "/top.avi", "y");
    // A trailing separator of either kind names the same folder.
    EXPECT_EQ(DeleteDirectoryTree((m_tree + "\\").c_str(), nullptr, 0), 0);
    EXPECT_FALSE(Exists(m_tree));
    // A folder that is not there is no failure.
    EXPECT_EQ(DeleteDirectoryTree(m_tree.c_str(), nullptr, 0), 0);
}

TEST_F(FolderDelete, AFileThatCannotGoKeepsItAndItsFoldersAndAnswersTwo)
{
    MakeFolders({ "sub" });
    const std::string stuck = m_tree + "/sub/stuck.avi";
    ScratchFolder::Write(stuck, "x");
    ScratchFolder::Write(m_tree + "/sub/other.avi", "y");
    ScratchFolder::Write(m_tree + "/zzz.avi", "z");
    // The unlink of this one file is made to fail with EACCES. The folder's permissions stay as
    // they were, so its neighbours can still be removed.
    lintavo::win32::InjectFileFault(stuck.c_str(), lintavo::win32::FileOperation::Unlink, 1, EACCES);
    // The stuck file also holds "sub" and the tree in place, since a folder that is not empty
    // cannot be removed. The answer is 2, against 1 when a file stays because the caller listed
    // it.
    EXPECT_EQ(DeleteDirectoryTree(m_tree.c_str(), nullptr, 0), 2);
    EXPECT_TRUE(Exists(stuck));
    // The walk went on past it.
    EXPECT_FALSE(Exists(m_tree + "/sub/other.avi"));
    EXPECT_FALSE(Exists(m_tree + "/zzz.avi"));
}

TEST_F(FolderDelete, KeptFilesStayAndAnswerOne)
{
    ScratchFolder::Write(m_tree + "/keep.avi", "k");
    ScratchFolder::Write(m_tree + "/drop.avi", "d");
    std::string kept = m_tree + "/KEEP.AVI"; // compared without case
    const char* keep[] = { kept.c_str() };
    EXPECT_EQ(DeleteDirectoryTree(m_tree.c_str(), keep, 1), 1);
    EXPECT_TRUE(Exists(m_tree + "/keep.avi"));
    EXPECT_FALSE(Exists(m_tree + "/drop.avi"));
}

TEST_F(FolderDelete, LinksGoThemselvesAndNothingOutsideIsTouched)
{
    const std::string outside = m_scratch / "outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ScratchFolder::Write(outside + "/precious.txt", "p");
    ASSERT_EQ(symlink((outside + "/precious.txt").c_str(), (m_tree + "/file-link").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (m_tree + "/folder-link").c_str()), 0);
    EXPECT_EQ(DeleteDirectoryTree(m_tree.c_str(), nullptr, 0), 0);
    // Both links have to be gone for the tree itself to go, while the file they lead to is read
    // back unchanged on the next line.
    EXPECT_FALSE(Exists(m_tree));
    EXPECT_EQ(ScratchFolder::Read(outside + "/precious.txt"), "p");

    // The folder itself given as a link is refused.
    ASSERT_EQ(mkdir((m_scratch / "real").c_str(), 0755), 0);
    ScratchFolder::Write(m_scratch / "real/file.avi", "f");
    // The name m_tree is free again only because the deletion above removed the folder; otherwise
    // symlink would fail with EEXIST.
    ASSERT_EQ(symlink((m_scratch / "real").c_str(), m_tree.c_str()), 0);
    EXPECT_EQ(DeleteDirectoryTree(m_tree.c_str(), nullptr, 0), 2);
    EXPECT_TRUE(Exists(m_scratch / "real/file.avi"));
}

TEST_F(FolderDelete, RefusesFoldersThatAreNotTheTemporaryFilesFolder)
{
    const std::string other = m_scratch / "Documents";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ScratchFolder::Write(other + "/letter.txt", "l");
    const char* home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the string that getenv returned.
    const std::string savedHome = home ? home : "";
    // A home folder named like the temporary folder is still the home.
    setenv("HOME", m_tree.c_str(), 1);
    ScratchFolder::Write(m_tree + "/.profile", "h");
    // In turn: a folder of another name, the home folder, the root, and a path that passes through
    // LTTempFiles but ends in "..", so that it means the scratch folder. The loop uses EXPECT so
    // that a failure still reaches the lines restoring HOME.
    for (const std::string& folder : { other, m_tree, std::string("/"), other + "/../LTTempFiles/.." }) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(DeleteDirectoryTree(folder.c_str(), nullptr, 0), 2);
    }
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(ScratchFolder::Read(other + "/letter.txt"), "l");
    EXPECT_TRUE(Exists(m_tree + "/.profile"));
}

// The main window's start-up clears its temporary folder, unless another
// copy of the program runs.
TEST_F(FolderDelete, TheStartUpClearsTheTemporaryFolderUnlessAnotherCopyRuns)
{
    harness::TestRavloDlg window;
    window.m_strTempFolder = CString(m_tree.c_str()) + "/";
    ScratchFolder::Write(m_tree + "/Recording_1.avi", "r");
    // The argument tells whether another copy runs: with true the recording stays, with false it
    // goes.
    window.CleanUpTempFolder(true);
    EXPECT_TRUE(Exists(m_tree + "/Recording_1.avi"));
    window.CleanUpTempFolder(false);
    EXPECT_FALSE(Exists(m_tree + "/Recording_1.avi"));
    struct stat info { };
    EXPECT_EQ(stat(m_tree.c_str(), &info), 0); // made again, empty
}

} // namespace
