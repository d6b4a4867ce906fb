/*
 * Exercises file access through the CFile family against real files in a ScratchFolder that each
 * file-touching test makes for itself. A test usually writes through the class, lets it close,
 * then compares the stored bytes with ScratchFolder::Read, so buffering and line-end translation
 * are checked on disk and not just through the object. Failures are checked in two forms: a FALSE
 * result with a filled CFileException, and a thrown one unpacked by file_error. Steps within a
 * test build on each other, since later positions and contents depend on earlier writes.
 */
#include <afx.h>

#include "expect_throw.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs f, which must throw a CFileException; returns its cause and file name.
template <class F>
std::pair<int, CString> file_error(F f)
{
    // Only CFileException is caught here, so an exception of another class passes through to the
    // test framework instead of being reported as a cause.
    try {
        f();
    } catch (CFileException* e) {
        // Cause and name are copied out first, because Delete ends the life of the exception
        // object.
        std::pair<int, CString> result { e->m_cause, e->m_strFileName };
        e->Delete();
        return result;
    }
    ADD_FAILURE() << "no file exception";
    // The cause -1 stands for "nothing was thrown"; a caller that accepts any cause compares
    // against it.
    return { -1, "" };
}

TEST(CFile, WriteReadSeekAndResize)
{
    // Declared before the CFile objects, so it is destroyed after them and the files are closed by
    // then.
    ScratchFolder folder;
    std::string name = folder / "data.bin";
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        EXPECT_STREQ(file.GetFilePath(), name.c_str());
        EXPECT_STREQ(file.GetFileName(), "data.bin");
        EXPECT_STREQ(file.GetFileTitle(), "data");
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetPosition(), 10u);
        EXPECT_EQ(file.GetLength(), 10u);
        // Four bytes back from the end of ten is position 6, so the next read starts at the '6'.
        EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
        // Zero-filled so that the four bytes read below are already a terminated string.
        char buffer[16] = {};
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u); // only what is there
        EXPECT_STREQ(buffer, "6789");
        // Reading at the end gives a count of 0 and does not throw.
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
        // Overwriting the first two bytes gives "ab23456789", and the new length of 4 then cuts
        // that to "ab23".
        file.SeekToBegin();
        file.Write("ab", 2);
        file.SetLength(4);
        EXPECT_EQ(file.SeekToEnd(), 4u);
        CFileStatus status;
        ASSERT_TRUE(file.GetStatus(status));
        EXPECT_EQ(status.m_size, 4u);
        EXPECT_STREQ(status.m_szFullName, name.c_str());
        // Moving past the end does not grow the file by itself: it still holds four bytes once
        // closed.
        EXPECT_EQ(file.Seek(100, CFile::begin), 100u); // past the end is allowed
        // A position before the start is refused by an exception, not by a return value.
        EXPECT_EQ(file_error([&] { file.Seek(-1, CFile::begin); }).first, CFileException::badSeek);
    } // closed by its destructor
    EXPECT_EQ(ScratchFolder::Read(name), "ab23");

    CFile appended;
    // modeNoTruncate keeps the four bytes already there; modeCreate alone would empty the file and
    // leave just "!".
    ASSERT_TRUE(appended.Open(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    // The file opens at position 0, so without this step the "!" would replace the 'a'.
    appended.SeekToEnd();
    appended.Write("!", 1);
    appended.Close();
    // Close also resets the member, which is how a closed CFile is told from an open one.
    EXPECT_EQ(appended.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ScratchFolder::Read(name), "ab23!");

    // A CFile made over a handle leaves it open for its owner.
    HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    {
        CFile borrowed(handle);
        char first = 0;
        EXPECT_EQ(borrowed.Read(&first, 1), 1u);
        EXPECT_EQ(first, 'a');
    }
    // Succeeds only if the destructor of borrowed did not close the handle already.
    EXPECT_TRUE(CloseHandle(handle));

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(name.c_str(), status));
    // Five bytes: "ab23" and the appended "!".
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute, 0);
    // The minute of slack allows for coarse file times and a slow run; abs accepts a difference in
    // either direction.
    EXPECT_LE(std::abs(static_cast<long long>((CTime::GetCurrentTime() - status.m_mtime).GetTotalSeconds())), 60);
    EXPECT_FALSE(CFile::GetStatus((folder / "missing").c_str(), status));
    // The pattern would match data.bin, yet GetStatus takes it as a plain name and finds nothing.
    EXPECT_FALSE(CFile::GetStatus((folder / "*.bin").c_str(), status));
    ASSERT_TRUE(CFile::GetStatus(folder.path().c_str(), status));
    // Masked, because a folder may carry other attribute bits as well.
    EXPECT_EQ(status.m_attribute & CFile::directory, CFile::directory);

    // The second Remove below can fail with fileNotFound only if the rename and the first Remove
    // both took effect. The exception must also carry the path that was asked for.
    CFile::Rename(name.c_str(), (folder / "moved.bin").c_str());
    CFile::Remove((folder / "moved.bin").c_str());
    EXPECT_EQ(file_error([&] { CFile::Remove((folder / "moved.bin").c_str()); }),
              std::make_pair(int(CFileException::fileNotFound), CString((folder / "moved.bin").c_str())));
}

TEST(CFile, OpenFailuresTellTheirCause)
{
    ScratchFolder folder;
    ScratchFolder::Write(folder / "present", "kept");
    // Each row gives a path, the open flags and the cause expected. The second row fails on its
    // missing parent folders even though modeCreate is set, and the third tries to open a folder
    // as a file.
    struct Case {
        std::string name;
        UINT flags;
        int cause;
    } cases[] = {
        { folder / "absent", CFile::modeRead, CFileException::fileNotFound },
        { folder / "no/such/folder", CFile::modeCreate | CFile::modeWrite, CFileException::badPath },
        { folder.path(), CFile::modeRead, CFileException::accessDenied },
        { "", CFile::modeRead, CFileException::badPath },
    };
    for (const Case& c : cases) {
        CFile file;
        CFileException error;
        // With an exception object passed in, Open fills it and returns FALSE instead of throwing.
        EXPECT_FALSE(file.Open(c.name.c_str(), c.flags, &error)) << c.name;
        EXPECT_EQ(error.m_cause, c.cause) << c.name;
        // The name is recorded just as it was passed, including the empty one in the last row.
        EXPECT_STREQ(error.m_strFileName, c.name.c_str());
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        EXPECT_FALSE(file.Open(c.name.c_str(), c.flags)); // no exception object: just FALSE
    }
    // A constructor has no result to return, so the same failure that Open reports as FALSE is
    // thrown here.
    auto thrown = file_error([&] { CFile file((folder / "absent").c_str(), CFile::modeRead); });
    EXPECT_EQ(thrown.first, CFileException::fileNotFound);

    // A read-only handle refuses writes; nothing reaches the file.
    CFile reader((folder / "present").c_str(), CFile::modeRead | CFile::shareDenyNone);
    // Any cause will do, as the test does not pin which one; -1 would mean that no exception came.
    EXPECT_NE(file_error([&] { reader.Write("x", 1); }).first, -1);
    reader.Close();
    EXPECT_EQ(ScratchFolder::Read(folder / "present"), "kept");
    // A closed file refuses everything.
    char c;
    // Close came first, so the call fails for want of a handle and not because of the file's
    // state.
    EXPECT_EQ(file_error([&] { reader.Read(&c, 1); }).first, CFileException::invalidFile);
}

TEST(CFileException, CausesAndMessages)
{
    // A row pairs a system error with the errno value that must map to the same cause. An
    // errnoValue of -1 marks a row without a counterpart, and 99999 checks that an unknown code
    // falls back to genericException in both mappings.
    struct Case {
        LONG os;
        int errnoValue;
        int cause;
    } cases[] = {
        { ERROR_FILE_NOT_FOUND, ENOENT, CFileException::fileNotFound },
        { ERROR_PATH_NOT_FOUND, ENOTDIR, CFileException::badPath },
        { ERROR_ACCESS_DENIED, EACCES, CFileException::accessDenied },
        { ERROR_SHARING_VIOLATION, EBUSY, CFileException::sharingViolation },
        { ERROR_DISK_FULL, ENOSPC, CFileException::diskFull },
        { ERROR_HANDLE_EOF, -1, CFileException::endOfFile },
        { 99999, 99999, CFileException::genericException },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileException::OsErrorToException(c.os), c.cause) << c.os;
        // Skips the errno half for the end-of-file row.
        if (c.errnoValue >= 0) {
            EXPECT_EQ(CFileException::ErrnoToException(c.errnoValue), c.cause) << c.errnoValue;
        }
    }

    CFileException::ThrowOsError(0, "x"); // no error: nothing thrown
    CFileException::ThrowErrno(0, "x");
    // Caught as the base class, so that an exception of the wrong class is reported by the
    // IsKindOf check instead of escaping.
    try {
        CFileException::ThrowOsError(ERROR_DISK_FULL, "/tmp/out.avi");
        ADD_FAILURE();
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        // The downcast relies on the assertion just above, which leaves the test when the class is
        // different.
        auto* fe = static_cast<CFileException*>(e);
        EXPECT_EQ(fe->m_cause, CFileException::diskFull);
        EXPECT_EQ(fe->m_lOsError, ERROR_DISK_FULL);
        char text[200];
        EXPECT_TRUE(fe->GetErrorMessage(text, sizeof text));
        EXPECT_NE(std::string(text).find("/tmp/out.avi"), std::string::npos) << text;
        // Six bytes hold five characters and the terminator, and the full message is longer than
        // that.
        char tiny[6];
        fe->GetErrorMessage(tiny, sizeof tiny);
        EXPECT_EQ(std::strlen(tiny), 5u); // cut to fit, terminated
        e->Delete();
    }
}

// Reads a whole file into lines, in text mode unless flags holds typeBinary. The loop ends when
// ReadString returns FALSE, so a last line without a line end still counts, while a line end at
// the very end of the file adds no empty line.
std::vector<std::string> lines_of(const std::string& path, UINT flags = 0)
{
    CStdioFile file(path.c_str(), CFile::modeRead | flags);
    std::vector<std::string> lines;
    for (CString line; file.ReadString(line);)
        lines.push_back(line.GetString());
    return lines;
}

TEST(CStdioFile, TextLines)
{
    ScratchFolder folder;
    std::string name = folder / "text.txt";
    {
        CStdioFile out(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("first\n");
        out.WriteString("second\nthird");
        // "first\n" is stored as 7 bytes and "second\nthird" as 13, because each "\n" becomes
        // "\r\n": 7 + 13 = 20.
        EXPECT_EQ(out.GetPosition(), 20u); // counted in stored bytes
        EXPECT_EQ(out.GetLength(), 20u);
    }
    EXPECT_EQ(ScratchFolder::Read(name), "first\r\nsecond\r\nthird");
    EXPECT_EQ(lines_of(name), (std::vector<std::string> { "first", "second", "third" }));

    // The same stored bytes are read in both modes. Text mode drops the '\r' of a "\r\n" pair but
    // keeps a lone one inside the line; binary mode splits at '\n' alone and leaves the '\r' on
    // the line. In the long row the '\r' is at offset 65535 and the '\n' at 65536, so the pair
    // must be recognised across two buffer fills.
    struct Case {
        std::string stored;
        std::vector<std::string> text, binary;
    } cases[] = {
        { "a\nb\r\nc\n", { "a", "b", "c" }, { "a", "b\r", "c" } },
        { "lone\rcr\r\n\r\n", { "lone\rcr", "" }, { "lone\rcr\r", "\r" } },
        { "\n\nend", { "", "", "end" }, { "", "", "end" } },
        { "", {}, {} },
        // "\r\n" split across the read-ahead buffer
        { std::string(65535, 'x') + "\r\ny",
          { std::string(65535, 'x'), "y" },
          { std::string(65535, 'x') + "\r", "y" } },
    };
    for (const Case& c : cases) {
        ScratchFolder::Write(name, c.stored);
        // The label is cut to 20 characters to keep the long row from flooding the output.
        EXPECT_EQ(lines_of(name), c.text) << c.stored.substr(0, 20);
        EXPECT_EQ(lines_of(name, CFile::typeBinary), c.binary) << c.stored.substr(0, 20);
    }

    ScratchFolder::Write(name, "abcdef\r\ng\r\n");
    CStdioFile in(name.c_str(), CFile::modeRead);
    // Room for four characters and the terminator, so "abcdef" takes two calls.
    char buffer[5];
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "abcd"); // cut to the buffer
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "ef\n"); // keeps its line end
    // Six letters and the two stored bytes of the line end make 8, although the caller received a
    // single '\n'.
    EXPECT_EQ(in.GetPosition(), 8u);
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "g\n");
    EXPECT_EQ(in.ReadString(buffer, sizeof buffer), nullptr);
}

TEST(CStdioFile, ReadingThenWritingInPlace)
{
    ScratchFolder folder;
    std::string name = folder / "edit.txt";
    ScratchFolder::Write(name, "one\r\ntwo\r\nthree\r\n");
    {
        CStdioFile file(name.c_str(), CFile::modeReadWrite);
        CString line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_STREQ(line, "one");
        EXPECT_EQ(file.GetPosition(), 5u); // the rest was read ahead, not consumed
        // Has to land at position 5, where the caller stands, and not where the read-ahead left
        // the underlying file. It replaces "two" at bytes 5 to 7 and leaves the line end after it
        // alone.
        file.WriteString("TWO");
        EXPECT_EQ(file.GetPosition(), 8u);
        // Position 8 is right before the old "\r\n", so what remains of that line is empty.
        ASSERT_TRUE(file.ReadString(line)); // sees what was written before it
        EXPECT_STREQ(line, "");
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_STREQ(line, "three");
        EXPECT_FALSE(file.ReadString(line));
        // Moving back after the end was reached must make reading work again, and must drop what
        // was buffered.
        file.Seek(0, CFile::begin);
        char raw[4] = {};
        EXPECT_EQ(file.Read(raw, 3), 3u);
        EXPECT_STREQ(raw, "one");
        file.SeekToEnd();
        file.WriteString("four\n");
    }
    EXPECT_EQ(ScratchFolder::Read(name), "one\r\nTWO\r\nthree\r\nfour\r\n");
}

TEST(CFileFind, ListsMatchesWithTheirPaths)
{
    ScratchFolder folder;
    ScratchFolder::Write(folder / "b.avi", "1234");
    ScratchFolder::Write(folder / "a.avi", "");
    ScratchFolder::Write(folder / "notes.txt", "");
    // A folder whose name matches the pattern, to show that folders are listed along with files.
    ASSERT_EQ(mkdir((folder / "sub.avi").c_str(), 0700), 0);

    CFileFind find;
    std::vector<std::string> names, paths;
    std::set<std::string> folders;
    // The separator of the pattern is kept in the paths it gives.
    BOOL more = find.FindFile((folder.path() + "\\*.avi").c_str());
    ASSERT_TRUE(more);
    EXPECT_STREQ(find.GetRoot(), folder.path().c_str());
    while (more) {
        // Must run before the getters, as FindFile alone does not make an entry current. Its
        // result tells whether another entry follows, so the last match is handled in the pass
        // where more turns FALSE.
        more = find.FindNextFile();
        names.push_back(find.GetFileName().GetString());
        paths.push_back(find.GetFilePath().GetString());
        if (find.IsDirectory())
            folders.insert(find.GetFileTitle().GetString());
        if (find.GetFileName() == "b.avi") {
            EXPECT_EQ(find.GetLength(), 4u);
            EXPECT_STREQ(find.GetFileTitle(), "b");
            EXPECT_STREQ(find.GetFileURL(), ("file://" + folder.path() + "\\b.avi").c_str());
            CTime written;
            EXPECT_TRUE(find.GetLastWriteTime(written));
            EXPECT_LE(std::abs(static_cast<long long>((CTime::GetCurrentTime() - written).GetTotalSeconds())), 60);
        }
    }
    // The matches come in name order, although b.avi was created before a.avi.
    EXPECT_EQ(names, (std::vector<std::string> { "a.avi", "b.avi", "sub.avi" }));
    EXPECT_EQ(paths[0], folder.path() + "\\a.avi");
    EXPECT_EQ(folders, (std::set<std::string> { "sub" }));
    EXPECT_FALSE(find.FindNextFile()); // past the last

    // The same object starts a new search, which replaces the finished one.
    ASSERT_TRUE(find.FindFile((folder / "*").c_str()));
    int dots = 0, entries = 0;
    // The increment runs before the condition is tested, so the entry for which FindNextFile
    // returned FALSE is counted too.
    for (BOOL again = TRUE; again; ++entries) {
        again = find.FindNextFile();
        dots += find.IsDots();
    }
    EXPECT_EQ(dots, 2);
    // The two dot entries, two .avi files, notes.txt and the folder sub.avi.
    EXPECT_EQ(entries, 6);
    EXPECT_EQ(paths.size(), 3u);

    EXPECT_FALSE(find.FindFile((folder / "*.mp3").c_str()));
    // The failed search leaves no current entry, not even one from the search before it.
    expect_invalid_arg([&] { find.GetFileName(); }); // nothing found yet
}

} // namespace
