/*
 * Exercises the file calls of the Win32 layer against real files in scratch folders: opening,
 * reading, seeking, moving, searching, paths and temporary names, then atomic replacement and
 * injected faults. Most checks pair a result with GetLastError, which has to be read before
 * another call can change it. Files are prepared and inspected through ScratchFolder, so the calls
 * under test are compared with an independent view of the disk. Some tests change process-wide
 * state, such as the environment, current folder, size limit or pending faults, and put it back
 * before they end.
 */
#include <win32/atomic_file.h>
#include <win32/file_fault.h>
#include <windows.h>

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Works on its own copy of the path, so callers can go on using the original with forward slashes.
std::string Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Collects the matching names in the order the search returns them. A search that can't start
// gives an empty list and leaves the handle unclosed, as there is none.
std::vector<std::string> FindAll(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first match, so the name is stored before asking
    // for the next one.
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    // The loop ends on any failure; this tells a finished search from a broken one, and comes
    // before FindClose, which might change the last error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
}

} // namespace

TEST(File, DispositionsReportWhatExisted)
{
    ScratchFolder folder;
    std::string name = folder / "a.bin";
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    file = CreateFileA((folder / "missing/a.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing parent folder is reported differently from a missing file in an existing folder.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    ASSERT_TRUE(CloseHandle(file));
    // The handle is dead after the first close, so a second one must fail instead of closing
    // something else.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

    file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The open succeeded, yet the last error is set: with OPEN_ALWAYS this is how a caller learns
    // that the file was already there.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    CloseHandle(file);

    file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // TRUNCATE_EXISTING drops the five bytes of "hello" at the opening, before anything is
    // written.
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);

    file = CreateFileA((folder / "b.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // Nothing was overwritten, so the last error must be reset and not keep a value from an
    // earlier call.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    CloseHandle(file);

    // A folder is not a file.
    EXPECT_EQ(CreateFileA(folder.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(File, ReadSeekTruncateAndLargeOffsets)
{
    ScratchFolder folder;
    std::string name = Backslashed(folder / "data.bin"); // both separators are accepted
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The count pointer may be null here because no OVERLAPPED is given.
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, nullptr, nullptr));

    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    char buffer[16] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 3, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "234");
    // Two bytes before the end of a ten-byte file is position 8, so the 16-byte read that follows
    // gets just "89".
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr)); // short read at the end succeeds
    EXPECT_EQ(std::string(buffer, got), "89");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    // At the end of the file a read succeeds with a count of zero; the end is not an error.
    EXPECT_EQ(got, 0u);

    // The position is 10 after the reads, so moving back by 20 would land at -10.
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));

    // A position beyond 4 GiB needs the high half (the file stays sparse).
    LONG high = 1;
    // High half 1 and low half 16 make position 4294967312. The one byte written there gives a
    // size of 4294967313, seen below as high 1 and low 17.
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    // With a high half in use, the low half may itself equal INVALID_SET_FILE_POINTER, so the last
    // error is what decides between success and failure.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(WriteFile(file, "x", 1, nullptr, nullptr));
    DWORD size_high = 0;
    EXPECT_EQ(GetFileSize(file, &size_high), 17u);
    EXPECT_EQ(size_high, 1u);
    LARGE_INTEGER size {};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, (1LL << 32) + 17);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER); // does not fit in 32 bits

    LARGE_INTEGER to {}, now {};
    to.QuadPart = 4;
    ASSERT_TRUE(SetFilePointerEx(file, to, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 4);
    // Cuts the file at the current position, which is why the pointer is moved to 4 first.
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);
    EXPECT_TRUE(FlushFileBuffers(file));

    FILETIME created {}, written {};
    ASSERT_TRUE(GetFileTime(file, &created, nullptr, &written));
    FILETIME now_time {};
    GetSystemTimeAsFileTime(&now_time);
    // A FILETIME counts 100-nanosecond steps in two 32-bit halves, so they are joined before
    // subtracting. Sixty seconds are 600000000 steps. The subtraction is unsigned: a write time
    // later than the clock would wrap to a huge number and fail the check too.
    ULONGLONG a = (ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    ULONGLONG b = (ULONGLONG(now_time.dwHighDateTime) << 32) | now_time.dwLowDateTime;
    EXPECT_LT(b - a, 600000000ULL); // written within the last minute
    CloseHandle(file);

    EXPECT_FALSE(ReadFile(file, buffer, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(File, WrongDirectionOfAccessIsDenied)
{
    ScratchFolder folder;
    std::string name = folder / "one-way.bin";
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at 7 so that the zero below can only come from the failed write.
    DWORD done = 7;
    EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(done, 0u);
    CloseHandle(file);

    // OPEN_EXISTING relies on the file that the read-only CREATE_ALWAYS above left behind.
    file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char byte = 0;
    EXPECT_FALSE(ReadFile(file, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(file);
}

TEST(FileOps, DeleteMoveCopyAndFolders)
{
    ScratchFolder folder;
    std::string a = folder / "a.txt", b = folder / "b.txt", c = folder / "c.txt";
    ScratchFolder::Write(a, "first");
    ScratchFolder::Write(b, "second");

    // The last argument is "fail if it exists": TRUE protects b.txt, FALSE overwrites it.
    EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(ScratchFolder::Read(b), "second");
    ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(ScratchFolder::Read(b), "first");
    ASSERT_TRUE(CopyFileA(a.c_str(), c.c_str(), TRUE));
    EXPECT_EQ(ScratchFolder::Read(c), "first");
    EXPECT_FALSE(CopyFileA((folder / "none").c_str(), c.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // Gives c.txt contents different from a.txt, so the checks can tell a refused move from one
    // that replaced it.
    ScratchFolder::Write(c, "third");
    EXPECT_FALSE(MoveFileA(a.c_str(), c.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ScratchFolder::Read(c), "third");
    ASSERT_TRUE(MoveFileExA(a.c_str(), c.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ScratchFolder::Read(c), "first");
    // A move leaves nothing under the old name, unlike the copies above.
    EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(MoveFileA(Backslashed(c).c_str(), a.c_str()));

    std::string sub = folder / "sub";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Makes one level only: the parent "x" does not exist, so "y" can't be created.
    EXPECT_FALSE(CreateDirectoryA((folder / "x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(DeleteFileA(sub.c_str()));
    // Even an empty file keeps the folder from being removed, so it has to be deleted first.
    ScratchFolder::Write(sub + "/inside", "");
    EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    ASSERT_TRUE(DeleteFileA((sub + "/inside").c_str()));
    ASSERT_TRUE(RemoveDirectoryA(sub.c_str()));
    EXPECT_FALSE(DeleteFileA((folder / "gone").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(FileOps, ReadOnlyAttribute)
{
    ScratchFolder folder;
    std::string a = folder / "a.txt";
    ScratchFolder::Write(a, "x");
    // NORMAL is reported when no other attribute applies; it is not combined with READONLY below.
    EXPECT_EQ(GetFileAttributesA(a.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(a.c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    if (geteuid() != 0) { // root writes regardless of permissions
        EXPECT_EQ(CreateFileA(a.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    ASSERT_TRUE(SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(a.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
}

TEST(Find, MatchesWildcardsWithExactCase)
{
    ScratchFolder folder;
    // The names are near misses for the patterns below: "Clip3.avi" differs only in case, and
    // "clip.avi.bak" has the extension in the middle.
    for (const char* name : { "clip1.avi", "clip2.avi", "clip10.avi", "Clip3.avi", "notes.txt", "clip.avi.bak" })
        ScratchFolder::Write(folder / name, "12345");
    CreateDirectoryA((folder / "sub").c_str(), nullptr);

    // The question mark stands for one character here, so "clip10.avi" is left out. The comparison
    // is also on order, which must come out sorted.
    EXPECT_EQ(FindAll(folder / "clip?.avi"), (std::vector<std::string> { "clip1.avi", "clip2.avi" }));
    // Sorted as text, not by number: "clip10.avi" comes before "clip2.avi". "clip.avi.bak" is left
    // out because the pattern must reach the end of the name.
    EXPECT_EQ(FindAll(folder / "clip*.avi"), (std::vector<std::string> { "clip1.avi", "clip10.avi", "clip2.avi" }));
    EXPECT_EQ(FindAll(Backslashed(folder / "*.txt")), (std::vector<std::string> { "notes.txt" }));
    // This pattern also takes names without a dot, such as "sub".
    EXPECT_EQ(FindAll(folder / "*.*").size(), 9u); // six files, the sub-folder, "." and ".."
    EXPECT_EQ(FindAll(folder / "notes.txt"), (std::vector<std::string> { "notes.txt" }));

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder / "s*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "sub");
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(CloseHandle(find)); // a find handle closes with FindClose only
    // The refused CloseHandle must leave the search open, so it still needs its proper close.
    FindClose(find);
    find = FindFirstFileA((folder / "notes.txt").c_str(), &data);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    FindClose(find);

    EXPECT_EQ(FindFirstFileA((folder / "*.wmv").c_str(), &data), INVALID_HANDLE_VALUE);
    // No match in an existing folder and a missing folder give different errors.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA((folder / "nowhere/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST(Paths, TempFolderIsPrivate)
{
    ScratchFolder folder;
    // Puts the runtime folder inside the scratch folder, so that the private subfolder can be
    // inspected and replaced without touching the user's real one.
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    char path[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, path);
    ASSERT_GT(length, 0u);
    // The path ends in a slash, so callers can append a file name directly.
    EXPECT_EQ(std::string(path), folder.path() + "/lintavo/");
    struct stat info { };
    ASSERT_EQ(lstat((folder / "lintavo").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A length that fits leaves out the terminator, while the size asked for includes it, hence
    // one more.
    EXPECT_EQ(GetTempPathA(3, path), length + 1); // too small: the size needed

    // A folder opened to others is closed again; a symbolic link is refused.
    chmod((folder / "lintavo").c_str(), 0777);
    ASSERT_GT(GetTempPathA(MAX_PATH, path), 0u);
    lstat((folder / "lintavo").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The real folder has to go first, so that a link can take its name.
    RemoveDirectoryA((folder / "lintavo").c_str());
    CreateDirectoryA((folder / "elsewhere").c_str(), nullptr);
    // The link leads to an existing folder, so the refusal is due to the link and not to a missing
    // target.
    ASSERT_EQ(symlink((folder / "elsewhere").c_str(), (folder / "lintavo").c_str()), 0);
    EXPECT_EQ(GetTempPathA(MAX_PATH, path), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    // Without the runtime folder TMPDIR is used, and the user id becomes part of the name, which
    // keeps users of a shared folder apart.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", folder.path().c_str(), 1);
    ASSERT_GT(GetTempPathA(MAX_PATH, path), 0u);
    EXPECT_EQ(std::string(path), folder.path() + "/lintavo-" + std::to_string(geteuid()) + "/");
    unsetenv("TMPDIR");
}

TEST(Paths, TempFileNamesAreCreatedAndUnique)
{
    ScratchFolder folder;
    char first[MAX_PATH], second[MAX_PATH];
    // Number 0 asks for a fresh name and also creates the file, which is what keeps the second
    // call from returning the same one.
    UINT a = GetTempFileNameA(folder.path().c_str(), "rec", 0, first);
    UINT b = GetTempFileNameA(folder.path().c_str(), "rec", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    EXPECT_NE(GetFileAttributesA(first), INVALID_FILE_ATTRIBUTES);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix.
    EXPECT_EQ(std::string(first).rfind(folder / "rec", 0), 0u);
    char named[MAX_PATH];
    // Only the first three letters of the prefix are used, and the number is written in
    // hexadecimal: "recording" with 0x1A2B becomes "rec1A2B.TMP".
    EXPECT_EQ(GetTempFileNameA(folder.path().c_str(), "recording", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(std::string(named), folder / "rec1A2B.TMP");
    EXPECT_EQ(GetFileAttributesA(named), INVALID_FILE_ATTRIBUTES); // a given number creates nothing
}

TEST(Paths, FullPathAndCurrentFolder)
{
    ScratchFolder folder;
    char saved[4096];
    // The current folder belongs to the whole process, so it is kept here and restored below for
    // the tests that follow.
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    char path[MAX_PATH];
    char* file_part = nullptr;
    // The "." is dropped and "b\.." cancels out, leaving "a/c.txt" below the current folder. None
    // of these names exist, so the path is worked out from the text alone.
    DWORD length = GetFullPathNameA("a\\.\\b\\..\\c.txt", MAX_PATH, path, &file_part);
    char resolved[PATH_MAX];
    // The current folder comes back with symbolic links resolved, so the scratch path must be
    // resolved too before the two are compared.
    ASSERT_NE(realpath(folder.path().c_str(), resolved), nullptr);
    EXPECT_EQ(std::string(path), std::string(resolved) + "/a/c.txt");
    EXPECT_EQ(length, std::strlen(path));
    ASSERT_NE(file_part, nullptr);
    EXPECT_STREQ(file_part, "c.txt");
    // The double slash counts as one, the first two ".." remove "y" and "x", and the third stays
    // at the root.
    EXPECT_EQ(GetFullPathNameA("/x//y/../../..", MAX_PATH, path, nullptr), 1u);
    EXPECT_STREQ(path, "/");
    // "/abc/def" has 8 characters and needs 9 with the terminator; a buffer of 4 gets that size as
    // the result.
    EXPECT_EQ(GetFullPathNameA("/abc/def", 4, path, nullptr), 9u);
    char current[4096];
    DWORD current_length = GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, resolved);
    EXPECT_EQ(GetCurrentDirectoryA(2, current), current_length + 1);
    // A failed change must leave the current folder alone.
    EXPECT_FALSE(SetCurrentDirectoryA("no-such-folder"));
    ASSERT_TRUE(SetCurrentDirectoryA(saved));

    ULARGE_INTEGER free_bytes {}, total {};
    ASSERT_TRUE(GetDiskFreeSpaceExA(folder.path().c_str(), &free_bytes, &total, nullptr));
    EXPECT_GT(total.QuadPart, 0u);
    // The space free to this user can't exceed the size of the whole volume.
    EXPECT_LE(free_bytes.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExA((folder / "none").c_str(), &free_bytes, nullptr, nullptr));
}

TEST(AtomicFile, ReplacesWholeFileAndKeepsPermissions)
{
    ScratchFolder folder;
    std::string target = folder / "project.rec";
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "version 1", 9));
    EXPECT_EQ(ScratchFolder::Read(target), "version 1");
    // Sets a mode that the check after the second replacement can recognise, as a newly made file
    // need not have it.
    chmod(target.c_str(), 0640);
    {
        AtomicFileWriter writer(Backslashed(target).c_str());
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("version", 7));
        EXPECT_EQ(ScratchFolder::Read(target), "version 1"); // nothing visible before commit
        // The two writes are joined in the unfinished file, and the target changes in one step at
        // Commit.
        ASSERT_TRUE(writer.Write(" 2", 2));
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ScratchFolder::Read(target), "version 2");
    struct stat info { };
    stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    {
        AtomicFileWriter abandoned(target.c_str());
        ASSERT_TRUE(abandoned.Open());
        // The block ends here without Commit, so the destructor has to drop these bytes and the
        // temporary file.
        abandoned.Write("lost", 4);
    } // destroyed without commit
    EXPECT_EQ(ScratchFolder::Read(target), "version 2");
    EXPECT_EQ(FindAll(folder / "*").size(), 3u); // ".", ".." and the target: no temporary left
}

TEST(AtomicFile, FailedWriteLeavesOldFileIntact)
{
    ScratchFolder folder;
    std::string target = folder / "settings.txt";
    ScratchFolder::Write(target, "old contents");

    // A full disk, made real with a file-size limit: writing past it fails
    // with EFBIG (the signal it would also raise is ignored here).
    struct rlimit saved { };
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; keeping the hard limit lets the process raise it again
    // afterwards. The data is 100000 bytes against a limit of 4096, so the write can't complete.
    struct rlimit small = { 4096, saved.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string big(100000, 'n');
    BOOL ok = WriteFileAtomically(target.c_str(), big.data(), big.size());
    // Read at once, before restoring the limit and the signal handler can disturb it.
    DWORD error = GetLastError();
    // The limit holds for every file this process writes, so it is lifted before any check can
    // fail and print.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(ScratchFolder::Read(target), "old contents");
    // The entries are ".", ".." and the target, so the failed write removed its temporary file.
    EXPECT_EQ(FindAll(folder / "*").size(), 3u);

    // A folder where no temporary file can be made.
    if (geteuid() != 0) {
        // Without write permission on the folder no new file can be created in it, although the
        // target itself stays readable.
        chmod(folder.path().c_str(), 0500);
        EXPECT_FALSE(WriteFileAtomically(target.c_str(), "new", 3));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        chmod(folder.path().c_str(), 0700);
        EXPECT_EQ(ScratchFolder::Read(target), "old contents");
    }
    // A folder in place of the target is not replaced.
    CreateDirectoryA((folder / "dir").c_str(), nullptr);
    EXPECT_FALSE(WriteFileAtomically((folder / "dir").c_str(), "x", 1));
}

// Failures provoked through the fault hook, each on the n-th operation of
// its path and only once; a path given with backslashes counts as the same.
TEST(FileFaults, NthWriteRenameAndUnlinkFail)
{
    using lintavo::win32::FileOperation;
    ScratchFolder folder;
    std::string path = folder / "data.bin";
    std::string other = folder / "other.bin";

    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Set after the file is open and still effective, so the fault is matched by path at each
    // write. The count of 2 lets the first write through.
    lintavo::win32::InjectFileFault(Backslashed(path).c_str(), FileOperation::Write, 2, ENOSPC);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "ab", 2, &written, nullptr));
    EXPECT_FALSE(WriteFile(file, "cd", 2, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0u);
    // The fault is used up, and the failed write did not move the position: "ef" follows "ab"
    // directly.
    EXPECT_TRUE(WriteFile(file, "ef", 2, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(ScratchFolder::Read(path), "abef");

    // This fault is set on the new name and the next one on the existing name; either is enough to
    // stop a move.
    lintavo::win32::InjectFileFault(other.c_str(), FileOperation::Rename, 1, EIO);
    EXPECT_FALSE(MoveFileExA(path.c_str(), other.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ScratchFolder::Read(path), "abef");
    lintavo::win32::InjectFileFault(path.c_str(), FileOperation::Rename, 1, EACCES);
    EXPECT_FALSE(MoveFileA(path.c_str(), other.c_str())) << "the existing name counts too";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The same move now works, as each fault fires once.
    EXPECT_TRUE(MoveFileA(path.c_str(), other.c_str()));

    lintavo::win32::InjectFileFault(other.c_str(), FileOperation::Unlink, 1, EROFS);
    EXPECT_FALSE(DeleteFileA(other.c_str()));
    // The errno given to the hook goes through the usual translation: EROFS becomes the
    // write-protect error, as ENOSPC became disk full above.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_PROTECT));
    EXPECT_EQ(ScratchFolder::Read(other), "abef");
    // A fault on another operation or path leaves this one alone.
    lintavo::win32::InjectFileFault(other.c_str(), FileOperation::Write, 1, EIO);
    lintavo::win32::InjectFileFault(path.c_str(), FileOperation::Unlink, 1, EIO);
    EXPECT_TRUE(DeleteFileA(other.c_str()));
    // The two faults set just before were never triggered, so they are removed here and can't hit
    // a later test.
    lintavo::win32::ClearFileFaults();
}
