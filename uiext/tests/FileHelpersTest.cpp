// The file helpers on a scratch folder of real files, folders and links.
#include "uiext/RegistryAndFileHelpers.h"

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs the path, folder, shortcut and URL helpers and compares their answers with tables of
// expected results. The fixture tests work on a real scratch tree that starts with one five-byte
// file and two empty folders, so expected answers depend on exactly that start. One member
// function turns a relative name into a path in the tree, and another lists the tree so that a
// test can compare it before and after a call. Tests that need links or a hidden file add them
// first. The URL and path-text tests need no tree and use no fixture.
class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on with paths
        // built from an empty folder name.
        ASSERT_FALSE(m_folder.path().empty());
        ScratchFolder::Write(m_folder / "file.txt", "12345");
        fs::create_directory(m_folder / "folder");
        fs::create_directory(m_folder / "empty");
    }
    std::string at(const std::string& name) const { return m_folder / name; }
    // Every entry below the scratch folder, to show what a call left behind.
    std::vector<std::string> entries() const
    {
        // Paths are stored relative to the scratch folder and sorted, because directory iteration
        // has no fixed order and two listings are compared as whole vectors.
        std::vector<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(m_folder.path()))
            all.push_back(fs::relative(e.path(), m_folder.path()).string());
        std::sort(all.begin(), all.end());
        return all;
    }

    ScratchFolder m_folder;
};

TEST_F(FileHelpers, FilesAndFolders)
{
    struct Case {
        std::string path;
        BOOL file, folder;
    };
    // The overlong row is one slash plus MAX_PATH - 1 letters, MAX_PATH characters in all, which
    // leaves no room for a terminating null in a buffer of MAX_PATH.
    const Case cases[] = {
        { at("file.txt"), TRUE, FALSE },
        { at("folder"), FALSE, TRUE },
        { at("folder/"), FALSE, TRUE },
        { at("folder") + "\\", FALSE, TRUE }, // either separator
        { m_folder.path() + "\\folder", FALSE, TRUE },
        { at("missing"), FALSE, FALSE },
        { at("missing/"), FALSE, FALSE },
        { "/", FALSE, TRUE }, // the root
        { "", FALSE, FALSE },
        { "\\", FALSE, FALSE },
        { "C:", FALSE, FALSE }, // no drives here
        { "C:\\", FALSE, FALSE },
        { "\\\\server", FALSE, FALSE }, // nor shares
        { "\\\\server\\share", FALSE, FALSE },
        { "/" + std::string(MAX_PATH - 1, 'a'), FALSE, FALSE }, // too long
    };
    // DirectoryExists and FolderExists share one expected column, so a change to either must keep
    // their answers equal.
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(DirectoryExists(c.path.c_str()), c.folder) << c.path;
        EXPECT_EQ(FolderExists(c.path.c_str()), c.folder) << c.path;
    }
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(DirectoryExists(nullptr));
}

TEST_F(FileHelpers, CanCreateDirectoryPathLeavesNothingBehind)
{
    // Taken before any call, so it holds just the three entries from SetUp. Each row is compared
    // with it after both functions have run, which also shows that folders already there, such as
    // "folder", are not removed.
    const std::vector<std::string> before = entries();
    struct Case {
        std::string path;
        BOOL possible;
    };
    const Case cases[] = {
        { at("one/two/three"), TRUE },
        { at("one\\two\\three\\"), TRUE },
        { at("folder/new"), TRUE },
        { at("folder"), TRUE },
        { "/", TRUE },
        { at("file.txt/below"), FALSE },                            // a file in the way
        { at("one/two/") + std::string(300, 'x') + "/end", FALSE }, // fails after making two
        { "", FALSE },
        { "\\rooted", FALSE },
        { "C:\\folder", FALSE },
        { "\\\\server\\share\\folder", FALSE },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanCreateDirectoryPath(c.path.c_str()), c.possible) << c.path;
        EXPECT_EQ(CanCreateFolderPath(c.path.c_str()), c.possible) << c.path;
        EXPECT_EQ(entries(), before) << c.path;
    }
    EXPECT_FALSE(CanCreateDirectoryPath(nullptr));
}

// Unlike the CanCreate functions above, these leave their folders on disk, and later lines build
// on earlier ones: "a/b" is already there because the first call made it on the way to "a/b/c".
TEST_F(FileHelpers, CreateDirectoryPath)
{
    EXPECT_TRUE(CreateDirectoryPath(at("a/b\\c/").c_str()));
    EXPECT_TRUE(fs::is_directory(at("a/b/c")));
    EXPECT_TRUE(CreateFolderPath(at("a/d/e").c_str()));
    EXPECT_TRUE(fs::is_directory(at("a/d/e")));
    EXPECT_TRUE(CreateDirectoryPath(at("a/b").c_str())); // already there
    EXPECT_FALSE(CreateDirectoryPath(at("file.txt/x").c_str()));
    // The folders made before a failure stay.
    EXPECT_FALSE(CreateDirectoryPath(at("p/q/../../file.txt/x").c_str()));
    // The failing path made p and p/q, climbed back to the scratch folder through the two "..",
    // and then met file.txt, which cannot hold a folder. p/q is still there afterwards.
    EXPECT_TRUE(fs::is_directory(at("p/q")));
    // With one separator added the path must fit in MAX_PATH bytes.
    std::string longest = at("");
    // Pads the path to MAX_PATH - 2 characters. With MAX_PATH at 260 that is 258, and one
    // separator and the terminating null bring it to exactly 260. The scratch path itself must be
    // shorter than this, since the subtraction is unsigned and would wrap.
    longest += std::string(MAX_PATH - 2 - longest.size(), 'n');
    ASSERT_EQ(longest.size(), size_t(MAX_PATH - 2));
    EXPECT_TRUE(CreateDirectoryPath(longest.c_str()));
    // One more letter makes 259, or 261 with separator and null, which no longer fits.
    EXPECT_FALSE(CreateDirectoryPath((longest + "m").c_str()));
    for (const char* refused : { "", "C:\\x", "\\\\server", "\\\\server\\share\\x" })
        EXPECT_FALSE(CreateDirectoryPath(refused)) << refused;
    EXPECT_FALSE(CreateDirectoryPath(nullptr));
}

TEST_F(FileHelpers, SizesAndEmptyFolders)
{
    // The size is the five bytes written by SetUp. A missing file and a folder both give 0, so a
    // caller cannot tell them from an empty file by the result.
    EXPECT_EQ(GetFileSizeByName(at("file.txt").c_str()), 5u);
    EXPECT_EQ(GetFileSizeByName(at("missing").c_str()), 0u);
    EXPECT_EQ(GetFileSizeByName(at("folder").c_str()), 0u);

    // SetUp leaves "folder" empty, so this file is what makes its row FALSE below. It has no
    // content: the entry counts, not its size.
    ScratchFolder::Write(at("folder/.hidden"), "");
    struct Case {
        std::string path;
        BOOL empty;
    };
    // TRUE does not prove that the folder exists, since a missing, empty or null path gives it
    // too. A caller that needs the difference has to ask DirectoryExists as well.
    const Case cases[] = {
        { at("empty"), TRUE },
        { at("empty/"), TRUE },
        { at("folder"), FALSE }, // a hidden entry counts
        { at("missing"), TRUE }, // cannot be listed
        { "", TRUE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDirectoryEmpty(c.path.c_str()), c.empty) << c.path;
    EXPECT_TRUE(IsDirectoryEmpty(nullptr));
}

TEST(TextHelpers, IsHttpUrl)
{
    // The text must be longer than "http:" and begin with it in any letter case. No slashes are
    // needed, as "hTtP:x" shows, and "https:" fails because its fifth character is not the colon.
    const std::pair<const char*, BOOL> cases[] = {
        { "http:", FALSE }, // exactly five characters
        { "http:/", TRUE },
        { "HTTP://example.org", TRUE },
        { "hTtP:x", TRUE },
        { "https://example.org", FALSE },
        { "ftp://example.org", FALSE },
        { "", FALSE },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsHttpUrl(text), expected) << text;
    EXPECT_FALSE(IsHttpUrl(nullptr));
}

TEST_F(FileHelpers, ResolveShortcutFollowsLinks)
{
    // The target comes first and the new link second. A link can be made to a target that does not
    // exist, which is how "dangling" comes about.
    fs::create_symlink(at("file.txt"), at("link"));
    fs::create_symlink(at("link"), at("link-to-link"));
    fs::create_symlink(at("gone"), at("dangling"));
    // The canonical form is the expected answer because the scratch path may itself run through a
    // link, and then the plain path would differ from the resolved one.
    std::string target = fs::canonical(at("file.txt")).string();
    char buffer[MAX_PATH];
    struct Case {
        std::string shortcut;
        bool resolves;
    };
    const Case cases[] = {
        { at("link"), true },      { at("link-to-link"), true }, { at("file.txt"), false }, // not a shortcut
        { at("dangling"), false }, { at("missing"), false },
    };
    for (const Case& c : cases) {
        // Old text is put in before every call so that a failure which left the buffer untouched
        // would show. A failed call must leave an empty string, not the previous row's target.
        std::strcpy(buffer, "stale");
        HRESULT result = ResolveShortcut(nullptr, c.shortcut.c_str(), buffer);
        EXPECT_EQ(SUCCEEDED(result), c.resolves) << c.shortcut;
        EXPECT_EQ(std::string(buffer), c.resolves ? target : "") << c.shortcut;
    }
    // The link itself resolves, so the missing buffer is the reason for this error.
    EXPECT_EQ(ResolveShortcut(nullptr, at("link").c_str(), nullptr), E_POINTER);
}

} // namespace

namespace {

TEST(PathFunctions, SeparatorsAndExtensions)
{
    struct Case {
        const char* path;
        BOOL endsWithSeparator;
        int lastSeparator;
        const char* extension;
    };
    // Separator positions count from zero, with -1 for none. In "/home/user\\mixed/Demo.tar.gz"
    // the backslash is at 10 and the last slash at 16, so 16 is expected. A name that starts with
    // a dot, like ".hidden", is all extension.
    const Case cases[] = {
        { "/home/user/Demo.ltpr", FALSE, 10, ".ltpr" },
        { "C:\\Projects\\Demo.LTPR", FALSE, 11, ".LTPR" },     // either separator
        { "/home/user\\mixed/Demo.tar.gz", FALSE, 16, ".gz" }, // the last dot
        { "/home/user.d/README", FALSE, 12, "" },              // a dot in a folder is none
        { "/home/user/", TRUE, 10, "" },
        { "folder\\", TRUE, 6, "" },
        { "Demo.ltpr", FALSE, -1, ".ltpr" },
        { "/home/.hidden", FALSE, 5, ".hidden" },
        { "", FALSE, -1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathEndsWithSeparator(c.path), c.endsWithSeparator);
        EXPECT_EQ(FindLastPathSeparator(c.path), c.lastSeparator);
        EXPECT_EQ(GetPathExtension(c.path), c.extension);
    }
    // Letter case is ignored but the whole extension must match, so neither ".ltpr2" nor ".ltp"
    // passes for ".ltpr". A path without an extension does not match "" either, although
    // GetPathExtension returns "" for it.
    EXPECT_TRUE(PathHasExtension("C:\\Projects\\Demo.LTPR", ".ltpr"));
    EXPECT_TRUE(PathHasExtension("/a/Demo.ltpr", ".LtPr"));
    EXPECT_FALSE(PathHasExtension("/a/Demo.ltpr2", ".ltpr"));
    EXPECT_FALSE(PathHasExtension("/a/Demo.ltp", ".ltpr"));
    EXPECT_FALSE(PathHasExtension("/a.ltpr/Demo", ".ltpr"));
    EXPECT_FALSE(PathHasExtension("/a/Demo", ""));
    EXPECT_FALSE(PathEndsWithSeparator(nullptr));
    EXPECT_EQ(FindLastPathSeparator(nullptr), -1);
}

TEST(PathFunctions, AbbreviatedForDisplay)
{
    // 60 characters stay whole; 61 lose the folders between the first and
    // the file's.
    const std::string sixty = "/home/" + std::string(44, 'f') + "/Demo.ltpr";
    // Guards the boundary: 6 characters of "/home/", 44 letters and 10 of "/Demo.ltpr" make 60. If
    // this sum were off, the first two rows would no longer test the limit.
    ASSERT_EQ(sixty.size(), 60u);
    const std::string sixtyOne = "/home/" + std::string(45, 'f') + "/Demo.ltpr";
    struct Case {
        std::string path, shown;
    };
    // The three escaped bytes are the ellipsis character in UTF-8. A shortened path is joined with
    // forward slashes, even when it came with backslashes. The last two rows are over 60
    // characters and still stay whole.
    const Case cases[] = {
        { sixty, sixty },
        { sixtyOne, "/home/\xE2\x80\xA6/Demo.ltpr" },
        { "/home/user/" + std::string(60, 'p') + "/Demo.ltpr", "/home/\xE2\x80\xA6/Demo.ltpr" },
        { "C:\\Users\\" + std::string(60, 'p') + "\\Demo.ltpr", "C:/\xE2\x80\xA6/Demo.ltpr" },
        { "relative/" + std::string(60, 'p') + "/Demo.ltpr", "relative/\xE2\x80\xA6/Demo.ltpr" },
        // Nothing between the first folder and the file: nothing to leave out.
        { "/home/" + std::string(60, 'n') + ".ltpr", "/home/" + std::string(60, 'n') + ".ltpr" },
        { "/" + std::string(70, 'n'), "/" + std::string(70, 'n') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviatePath(c.path.c_str()), c.shown) << c.path;
    // Characters are counted, not bytes: with 50 two-byte letters the path
    // has 60 characters in 110 bytes.
    std::string wide = "/a/";
    for (int i = 0; i < 50; ++i)
        wide += "\xC3\xA9";
    wide += "/x.ltpr";
    // A count of bytes would see 110 here and shorten the path, so getting it back unchanged
    // proves the point.
    EXPECT_EQ(AbbreviatePath(wide.c_str()), wide);
    EXPECT_EQ(AbbreviatePath(nullptr), "");
}

} // namespace
