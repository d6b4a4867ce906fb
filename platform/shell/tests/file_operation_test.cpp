/*
 * Exercises SHFileOperationA on real files in a scratch folder: moves, copies and deletes, the
 * checks made before any work begins, and what remains when a step fails part way. Each test
 * starts with three small files in a source folder and an empty target folder, runs the operation
 * through one helper that packs the path lists, then compares folder listings and contents with
 * what is expected. Disk errors are produced by faults injected for a path and an operation, and
 * these are cleared after each test so that none carries into the next.
 */
#include <shellapi.h>
#include <win32/file_fault.h>
#include <windows.h>

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using lintavo::win32::ClearFileFaults;
using lintavo::win32::FileOperation;
using lintavo::win32::InjectFileFault;

// Paths packed as the operation takes them: each ended by a zero, the list
// by a second one.
std::string List(const std::vector<std::string>& paths)
{
    // The zeros are part of the string: { "a", "b" } becomes a, zero, b, zero, zero. Appending a C
    // string instead of the character would lose them.
    std::string list;
    for (const std::string& path : paths)
        list += path + '\0';
    return list + '\0';
}

bool Exists(const std::string& path)
{
    // lstat looks at the link itself, so a link whose target is gone still counts as existing.
    struct stat info { };
    return lstat(path.c_str(), &info) == 0;
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test works on paths built from an empty
        // folder name.
        ASSERT_FALSE(m_folder.path().empty());
        mkdir(m_from.c_str(), 0755);
        mkdir(m_to.c_str(), 0755);
        for (const char* name : { "a.avi", "b.avi", "c.avi" })
            ScratchFolder::Write(m_from + "/" + name, std::string("contents of ") + name);
    }
    void TearDown() override { ClearFileFaults(); }

    // Returns the operation's code and leaves the structure in m_operation, where tests read the
    // abort flag. The packed lists are local, so pFrom and pTo must not be used once this returns.
    int Run(UINT function, const std::vector<std::string>& from, const std::vector<std::string>& to, WORD flags)
    {
        const std::string fromList = List(from), toList = List(to);
        m_operation = SHFILEOPSTRUCTA {};
        m_operation.wFunc = function;
        m_operation.pFrom = fromList.c_str();
        // Deleting has no target, so an empty list is passed as a null pointer rather than as an
        // empty packed list.
        m_operation.pTo = to.empty() ? nullptr : toList.c_str();
        m_operation.fFlags = flags;
        m_operation.lpszProgressTitle = "Saving project files";
        return SHFileOperationA(&m_operation);
    }
    std::string From(const char* name) const { return m_from + "/" + name; }
    std::string To(const char* name) const { return m_to + "/" + name; }

    // Must stay declared before m_from and m_to, whose initialisers use it.
    ScratchFolder m_folder { "fileop" };
    std::string m_from = m_folder / "from";
    std::string m_to = m_folder / "to";
    SHFILEOPSTRUCTA m_operation {};
};

// FOF_MULTIDESTFILES pairs the first source with the first target, the second with the second and
// so on. Without it the one target is a folder that takes all sources.
constexpr WORD kSaveFlags = FOF_MULTIDESTFILES | FOF_SIMPLEPROGRESS | FOF_NOERRORUI;

TEST_F(FileOperationTest, MovesAndCopiesEachFileToItsTargetOrIntoAFolder)
{
    const struct {
        UINT function;
        bool intoFolder;
    } cases[] = { { FO_MOVE, false }, { FO_COPY, false }, { FO_MOVE, true }, { FO_COPY, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.function) + (c.intoFolder ? " into a folder" : " to named targets"));
        // Emptied for each round, or the files of the round before would be counted among the
        // targets below.
        std::filesystem::remove_all(m_to);
        mkdir(m_to.c_str(), 0755);
        const std::vector<std::string> targets = c.intoFolder
            ? std::vector<std::string> { m_to + "\\" }
            : std::vector<std::string> { To("Demo_1.avi"), To("Demo_2.avi") };
        ASSERT_EQ(Run(c.function, { From("a.avi"), From("b.avi") }, targets,
                      c.intoFolder ? FOF_SIMPLEPROGRESS | FOF_NOERRORUI : kSaveFlags),
                  0);
        EXPECT_FALSE(m_operation.fAnyOperationsAborted);
        const std::string first = c.intoFolder ? To("a.avi") : To("Demo_1.avi");
        const std::string second = c.intoFolder ? To("b.avi") : To("Demo_2.avi");
        EXPECT_EQ(ScratchFolder::Read(first), "contents of a.avi");
        EXPECT_EQ(ScratchFolder::Read(second), "contents of b.avi");
        // Nothing but the targets: no temporary copy is left beside them.
        EXPECT_EQ(Names(m_to).size(), 2u);
        EXPECT_EQ(Exists(From("a.avi")), c.function == FO_COPY);
        // The later rounds need a.avi and b.avi in the source folder again, so a move is undone by
        // a second move with named targets.
        if (c.function == FO_MOVE) {
            ASSERT_EQ(Run(FO_MOVE, { first, second }, { From("a.avi"), From("b.avi") }, kSaveFlags), 0);
        }
    }
}

TEST_F(FileOperationTest, ChecksEveryFileBeforeTheFirstMoves)
{
    ScratchFolder::Write(To("taken.avi"), "already there");
    // In these rows the first pair is good by itself and the trouble comes with the second. An
    // operation that checked each file only on reaching it would already have put 1.avi in the
    // target folder, which the listings below would show.
    const struct {
        const char* what;
        std::vector<std::string> from;
        std::vector<std::string> to;
        int error;
    } cases[] = {
        { "a missing second source",
          { From("a.avi"), From("gone.avi") },
          { To("1.avi"), To("2.avi") },
          ERROR_FILE_NOT_FOUND },
        { "an existing target",
          { From("a.avi"), From("b.avi") },
          { To("1.avi"), To("taken.avi") },
          ERROR_ALREADY_EXISTS },
        { "two sources on one target",
          { From("a.avi"), From("b.avi") },
          { To("1.avi"), To("1.avi") },
          ERROR_ALREADY_EXISTS },
        { "a missing target folder",
          { From("a.avi"), From("b.avi") },
          { To("1.avi"), To("no/2.avi") },
          ERROR_PATH_NOT_FOUND },
        { "fewer targets than sources", { From("a.avi"), From("b.avi") }, { To("1.avi") }, ERROR_INVALID_PARAMETER },
        { "a folder as source", { From("a.avi"), m_to }, { To("1.avi"), To("2.avi") }, ERROR_ACCESS_DENIED },
    };
    for (const auto& c : cases) {
        for (UINT function : { FO_MOVE, FO_COPY }) {
            SCOPED_TRACE(std::string(c.what) + (function == FO_MOVE ? " (move)" : " (copy)"));
            EXPECT_EQ(Run(function, c.from, c.to, kSaveFlags), c.error);
            // The flag stays clear because a refused request never began, unlike one that fails
            // while running.
            EXPECT_FALSE(m_operation.fAnyOperationsAborted);
            EXPECT_EQ(Names(m_from), (std::vector<std::string> { "a.avi", "b.avi", "c.avi" }));
            EXPECT_EQ(Names(m_to), (std::vector<std::string> { "taken.avi" }));
        }
    }
    EXPECT_EQ(ScratchFolder::Read(To("taken.avi")), "already there");
    // Replacing is asked for explicitly.
    ASSERT_EQ(Run(FO_COPY, { From("a.avi") }, { To("taken.avi") }, kSaveFlags | FOF_NOCONFIRMATION), 0);
    EXPECT_EQ(ScratchFolder::Read(To("taken.avi")), "contents of a.avi");
}

TEST_F(FileOperationTest, AFailingFileEndsTheOperationWithTheFilesBeforeItDone)
{
    const std::vector<std::string> sources { From("a.avi"), From("b.avi"), From("c.avi") };
    const std::vector<std::string> targets { To("1.avi"), To("2.avi"), To("3.avi") };

    // The fault sits on the second of three targets, so a.avi has already moved, b.avi stays where
    // it was and c.avi is never tried.
    InjectFileFault(To("2.avi").c_str(), FileOperation::Rename, 1, EIO);
    EXPECT_NE(Run(FO_MOVE, sources, targets, kSaveFlags), 0);
    EXPECT_TRUE(m_operation.fAnyOperationsAborted);
    // Files done before the failure are not rolled back; the listings tell the caller which ones
    // to undo.
    EXPECT_EQ(Names(m_from), (std::vector<std::string> { "b.avi", "c.avi" }));
    EXPECT_EQ(Names(m_to), (std::vector<std::string> { "1.avi" }));
    // The caller's undo: the moved file back.
    ASSERT_EQ(Run(FO_MOVE, { To("1.avi") }, { From("a.avi") }, kSaveFlags), 0);

    // A copy failing on its second file leaves no partial second target.
    InjectFileFault(To("2.avi").c_str(), FileOperation::Write, 1, ENOSPC);
    // The injected ENOSPC comes back as ERROR_DISK_FULL. 1.avi, copied before the fault, stays in
    // place.
    EXPECT_EQ(Run(FO_COPY, sources, targets, kSaveFlags), ERROR_DISK_FULL);
    EXPECT_TRUE(m_operation.fAnyOperationsAborted);
    EXPECT_EQ(Names(m_to), (std::vector<std::string> { "1.avi" }));
    EXPECT_EQ(Names(m_from).size(), 3u);
}

TEST_F(FileOperationTest, DeletesFilesAndFoldersWithoutFollowingLinks)
{
    // A folder holding a file, a subfolder and a link to a file outside.
    const std::string tree = m_to + "/tree";
    mkdir(tree.c_str(), 0755);
    mkdir((tree + "/sub").c_str(), 0755);
    ScratchFolder::Write(tree + "/sub/x.avi", "x");
    ASSERT_EQ(symlink(From("c.avi").c_str(), (tree + "/link.avi").c_str()), 0);
    // Following this link while deleting the tree would empty the source folder, which still has
    // to hold b.avi and c.avi afterwards.
    ASSERT_EQ(symlink(m_from.c_str(), (tree + "/folder-link").c_str()), 0);

    ASSERT_EQ(Run(FO_DELETE, { From("a.avi"), tree }, {}, FOF_NOERRORUI | FOF_SIMPLEPROGRESS), 0);
    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ(Names(m_from), (std::vector<std::string> { "b.avi", "c.avi" }));

    // A missing file is refused before anything goes; an unlink that fails
    // ends the operation.
    EXPECT_EQ(Run(FO_DELETE, { From("b.avi"), From("gone.avi") }, {}, FOF_NOERRORUI), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Exists(From("b.avi")));
    // Both files exist, so the check up front passes and the failure comes only at the second
    // unlink. By then b.avi is gone, and EACCES is reported as ERROR_ACCESS_DENIED.
    InjectFileFault(From("c.avi").c_str(), FileOperation::Unlink, 1, EACCES);
    EXPECT_EQ(Run(FO_DELETE, { From("b.avi"), From("c.avi") }, {}, FOF_NOERRORUI), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(m_operation.fAnyOperationsAborted);
    EXPECT_EQ(Names(m_from), (std::vector<std::string> { "c.avi" }));
}

} // namespace
