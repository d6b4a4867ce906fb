/*
 * Exercises the index of uploaded files at two levels: ParseIndex and FormatIndex on bytes in
 * memory, and CUploadIndex on real files in scratch folders. The folder tests write files, let
 * BuildUploadList read index.ulm and scan the folder, and then look at the current, upload and
 * deleted lists. The build has to come before RecordUpload, RecordDeletion and WriteIndexFile,
 * because what they write out starts from the records the build read. Message boxes are caught by
 * a recorder, so a failure is checked both as a false result and as the exact text shown.
 */
#include "uploader/UploadIndex.h"

#include "testing/ScratchFolder.h"

#include <win32/file_fault.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace lintavo::uploader;

// The boxes shown, captions and texts, answered OK.
class BoxRecorder {
public:
    // Installing the responder hands back the one before it, which is kept for the destructor. The
    // lambda holds this, so the recorder has to stay at its address while it is installed.
    BoxRecorder()
        : m_previous(SetMessageBoxResponder([this](HWND, LPCSTR text, LPCSTR caption, UINT) {
            // Answering IDOK at once lets the code under test go on without anyone at the screen.
            m_boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        }))
    {
    }
    // Puts the earlier responder back, so that no later box calls into a recorder that is gone.
    ~BoxRecorder() { SetMessageBoxResponder(std::move(m_previous)); }
    const std::vector<std::string>& boxes() const { return m_boxes; }

private:
    // Declared before m_previous so that the list exists by the time the responder that fills it
    // is installed.
    std::vector<std::string> m_boxes;
    MessageBoxResponder m_previous;
};

// A record is the path, the high time part and the low time part, each ended by NUL, then CR LF.
// The parts are signed decimals: 0x89ABCDEF is 2309737967, written as 2309737967 - 4294967296 =
// -1985229329. The literal is split after the NULs because a digit right behind \0 would be read
// as part of the octal escape.
constexpr char kExampleRecord[] = "\\index.htm\0"
                                  "29860274\0"
                                  "-1985229329\0\r\n";
// 11 bytes of path, 9 and 12 of numbers and 2 of line end make 34. The terminator that sizeof also
// counts is not part of the record.
static_assert(sizeof kExampleRecord - 1 == 34);

// Sorted by byte value, so the tests do not depend on the order in which the folder scan meets the
// files.
std::vector<std::string> Paths(const UploadRecordList& records)
{
    std::vector<std::string> paths;
    for (const UploadRecord& record : records)
        paths.push_back(record.m_strRelativePath.str());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Sets access and modification time alike. A failed assertion in here returns from this helper
// only; the calling test goes on.
void SetTime(const std::string& file, time_t seconds, long nanoseconds)
{
    timespec times[2] = { { seconds, nanoseconds }, { seconds, nanoseconds } };
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(UploadIndexFile, TheExampleRecordAndLargeTimeParts)
{
    UploadRecordList records;
    ASSERT_EQ(ParseIndex(std::string_view(kExampleRecord, sizeof kExampleRecord - 1), records), IndexParse::Complete);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_strRelativePath, "\\index.htm");
    EXPECT_EQ(records[0].m_dwTimeHigh, 0x01C7A1B2u);
    EXPECT_EQ(records[0].m_dwTimeLow, 0x89ABCDEFu);
    // The size is not in the text, so a parsed record has 0 and only the folder scan can supply
    // it.
    EXPECT_EQ(records[0].m_dwSize, 0u);
    EXPECT_EQ(FormatIndex(records), std::string(kExampleRecord, sizeof kExampleRecord - 1));

    // Both parts at and past 2^31 keep their bits through the signed text.
    UploadRecord large { "\\a\\b.gif", 0x80000000u, 0xFFFFFFFFu, 7 };
    std::string bytes = FormatIndex({ large });
    // The low part comes before the high one in UploadRecord but after it in the text: 0xFFFFFFFF
    // becomes -1 and 0x80000000 becomes -2147483648. The size 7 is dropped.
    EXPECT_EQ(bytes, std::string("\\a\\b.gif\0-1\0-2147483648\0\r\n", 26));
    UploadRecordList back;
    ASSERT_EQ(ParseIndex(bytes, back), IndexParse::Complete);
    EXPECT_EQ(back[0].m_dwTimeLow, 0x80000000u);
    EXPECT_EQ(back[0].m_dwTimeHigh, 0xFFFFFFFFu);
    // An index without records is valid, which is what a site that was never uploaded has.
    EXPECT_EQ(ParseIndex("", back), IndexParse::Complete);
}

TEST(UploadIndexFile, DamagedAndUnsafeRecordsMakeItCorrupt)
{
    // Lengths are passed where the bytes contain NUL, since a string built from the bare literal
    // would end at the first one. The path rows are complete records, so it is the path alone that
    // makes them corrupt.
    struct {
        const char* name;
        std::string bytes;
        size_t kept; // records read before the damage
    } rows[] = {
        { "last record without CR LF",
          std::string(kExampleRecord, 34)
              + std::string("\\b\0"
                            "1\0"
                            "2\0",
                            7),
          1 },
        { "wrong end marker",
          std::string("\\b\0"
                      "1\0"
                      "2\0\n\r",
                      9),
          0 },
        { "cut in the path", std::string("\\b"), 0 },
        { "parent folder",
          std::string("\\..\\etc\\passwd\0"
                      "1\0"
                      "2\0\r\n",
                      22),
          0 },
        { "parent through a slash",
          std::string("\\a/../../x\0"
                      "1\0"
                      "2\0\r\n",
                      17),
          0 },
        { "current folder",
          std::string("\\.\\x\0"
                      "1\0"
                      "2\0\r\n",
                      11),
          0 },
        { "empty part",
          std::string("\\a\\\\x\0"
                      "1\0"
                      "2\0\r\n",
                      12),
          0 },
        { "no leading backslash",
          std::string("x\0"
                      "1\0"
                      "2\0\r\n",
                      8),
          0 },
        { "control character",
          std::string("\\a\nb\0"
                      "1\0"
                      "2\0\r\n",
                      11),
          0 },
    };
    ScratchFolder site("index");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UploadRecordList records;
        EXPECT_EQ(ParseIndex(row.bytes, records), IndexParse::Corrupt);
        EXPECT_EQ(records.size(), row.kept);

        ScratchFolder::Write(site / "index.ulm", row.bytes);
        // Made anew for each row, so the count of one box below belongs to this row.
        BoxRecorder boxes;
        CUploadIndex index(site.path().c_str());
        EXPECT_FALSE(index.BuildUploadList());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0],
                  "Error: The file " + site.path()
                      + "\\index.ulm appears to be corrupt. This file "
                        "should never be edited manually.");
        // A corrupt index stays on disk as evidence; it is neither emptied nor replaced by a fresh
        // one.
        EXPECT_EQ(ScratchFolder::Read(site / "index.ulm"), row.bytes) << "left as it was";
    }
}

TEST(UploadIndexScan, LinksAndTheIndexFilesAreLeftOut)
{
    ScratchFolder site("site");
    ScratchFolder outside("outside");
    std::filesystem::create_directories(site / "images/deep");
    ScratchFolder::Write(site / "index.htm", "page");
    ScratchFolder::Write(site / "images/logo.gif", "gif");
    ScratchFolder::Write(site / "images/deep/x.css", "");
    ScratchFolder::Write(site / "images/index.ulm", "not listed");
    ScratchFolder::Write(site / "images/ServerSettings.ULM", "not listed");
    // A backslash separates folders in a record, so this single file name could not be told from a
    // file in a folder named back.
    ScratchFolder::Write(site / "back\\slash.htm", "not listed");
    ScratchFolder::Write(outside / "secret.txt", "outside");
    // A link back to the site itself: a scan that followed it would go round in circles.
    ASSERT_EQ(symlink(site.path().c_str(), (site / "images/loop").c_str()), 0);
    ASSERT_EQ(symlink((outside / "secret.txt").c_str(), (site / "secret.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), (site / "outside").c_str()), 0);
    SetTime(site / "index.htm", 1180416658, 123456789);

    CUploadIndex index(site.path().c_str());
    ASSERT_TRUE(index.BuildUploadList());
    EXPECT_EQ(Paths(index.GetCurrentFiles()),
              (std::vector<std::string> { "\\images\\deep\\x.css", "\\images\\logo.gif", "\\index.htm" }));
    EXPECT_EQ(Paths(index.GetUploadList()), Paths(index.GetCurrentFiles())) << "no index: all new";
    // 4 bytes of page, 3 of gif and the empty style sheet. Neither the linked files nor the .ulm
    // files count.
    EXPECT_EQ(index.GetTotalSize(), 7u);
    // Records compare equal by path without regard to case: the one searched for has other
    // capitals and carries none of the time and size checked below.
    auto page
        = std::find(index.GetCurrentFiles().begin(), index.GetCurrentFiles().end(), UploadRecord { "\\INDEX.HTM" });
    ASSERT_NE(page, index.GetCurrentFiles().end());
    // (1180416658 + 11644473600) * 10^7 + 123456789 / 100
    uint64_t expected = 128248902580000000ull + 1234567;
    // File times count 100 ns steps from 1601, 11644473600 seconds before 1970. The 123456789 ns
    // are cut to 1234567 steps, and the 64-bit sum is split into two halves.
    EXPECT_EQ(page->m_dwTimeHigh, DWORD(expected >> 32));
    EXPECT_EQ(page->m_dwTimeLow, DWORD(expected));
    EXPECT_EQ(page->m_dwSize, 4u);
    EXPECT_TRUE(std::filesystem::exists(site / "index.ulm")) << "made empty by the read";
    EXPECT_EQ(ScratchFolder::Read(site / "index.ulm"), "");
}

TEST(UploadIndexScan, ChangedNewAndDeletedFiles)
{
    ScratchFolder site("site");
    ScratchFolder::Write(site / "same.htm", "1");
    ScratchFolder::Write(site / "Renamed.htm", "2");
    ScratchFolder::Write(site / "older.htm", "3");
    ScratchFolder::Write(site / "new.htm", "4");
    SetTime(site / "same.htm", 1000000000, 0);
    SetTime(site / "Renamed.htm", 1000000000, 0);
    SetTime(site / "older.htm", 900000000, 0);
    {
        CUploadIndex scan(site.path().c_str());
        ASSERT_TRUE(scan.BuildUploadList());
        // The recorded index is made from a real scan, so the untouched entries match the files'
        // times exactly.
        UploadRecordList recorded;
        for (UploadRecord record : scan.GetCurrentFiles()) {
            if (record.m_strRelativePath == "\\new.htm")
                continue;
            // One step of 100 ns is enough: a file counts as changed when its time differs, even
            // if it is older than the recorded one.
            if (record.m_strRelativePath == "\\older.htm")
                record.m_dwTimeLow += 1; // the recorded time was later
            // Only the case of the name differs, which must count neither as a new file nor as a
            // deleted one.
            if (record.m_strRelativePath == "\\Renamed.htm")
                record.m_strRelativePath = "\\renamed.HTM";
            recorded.push_back(record);
        }
        recorded.push_back({ "\\gone.htm", 1, 2 });
        recorded.push_back({ "\\images\\gone too.gif", 1, 2 });
        ScratchFolder::Write(site / "index.ulm", FormatIndex(recorded));
    }
    CUploadIndex index(site.path().c_str());
    ASSERT_TRUE(index.BuildUploadList());
    EXPECT_EQ(Paths(index.GetUploadList()), (std::vector<std::string> { "\\new.htm", "\\older.htm" }));
    EXPECT_EQ(Paths(index.GetDeletedFiles()), (std::vector<std::string> { "\\gone.htm", "\\images\\gone too.gif" }));
    // One byte each for new.htm and older.htm.
    EXPECT_EQ(index.GetUploadSize(), 2u);

    // Recording: the sent file moves to the end with its new time; a file
    // deleted on the server leaves the index; the renamed one keeps its old case.
    for (const UploadRecord& sent : index.GetUploadList())
        index.RecordUpload(sent);
    index.RecordDeletion(index.GetDeletedFiles()[0]);
    ASSERT_TRUE(index.WriteIndexFile());
    UploadRecordList written;
    ASSERT_EQ(ParseIndex(ScratchFolder::Read(site / "index.ulm"), written), IndexParse::Complete);
    // Five were recorded; new.htm came in and gone.htm went out, while older.htm replaced its own
    // entry.
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written.back().m_strRelativePath, index.GetUploadList()[1].m_strRelativePath);
    EXPECT_EQ(Paths(written),
              (std::vector<std::string> { "\\images\\gone too.gif", "\\new.htm", "\\older.htm", "\\renamed.HTM",
                                          "\\same.htm" }));
}

TEST(UploadIndexFile, AFailedWriteKeepsTheOldIndex)
{
    using namespace lintavo::win32;
    ScratchFolder site("site");
    std::string old_index(kExampleRecord, sizeof kExampleRecord - 1);
    ScratchFolder::Write(site / "index.ulm", old_index);
    ScratchFolder::Write(site / "index.htm", "page");
    CUploadIndex index(site.path().c_str());
    ASSERT_TRUE(index.BuildUploadList());
    // The page's time differs from the example record, so the upload list has an entry to take.
    // Recording it makes the index in memory differ from the file, so a write that got through
    // would show.
    index.RecordUpload(index.GetUploadList().front());
    // Fails the writing of the new contents and then the step that puts them in place; the old
    // file has to survive both.
    for (FileOperation operation : { FileOperation::Write, FileOperation::Rename }) {
        InjectFileFault((site / "index.ulm").c_str(), operation, 1, ENOSPC);
        BoxRecorder boxes;
        EXPECT_FALSE(index.WriteIndexFile());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0],
                  "Error: Failure to write the file " + site.path()
                      + "\\index.ulm. The file may be locked by another application.");
        EXPECT_EQ(ScratchFolder::Read(site / "index.ulm"), old_index);
    }
    // Faults outlive the test's objects, so they are removed before another test touches files.
    ClearFileFaults();
}

} // namespace
