/*
 * Builds AVI files as byte strings, writes them to a scratch folder, runs FixAviFile on them and
 * compares the bytes read back. The builders give a faulty file and its repaired form in equal
 * length, so a repair moves bytes but never grows the file. The fixture forces Windows version 6
 * first, because the repair depends on the reported version. A result of 1 does not prove a
 * change, since files left alone also give 1, so the tests compare contents too. The last tests
 * use a file made through Video for Windows instead of the builders.
 */
#include "recorder/capture/FixAviFile.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <windows.h>

#include <vfw.h>
#include <win32/version.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Little-endian, as RIFF stores its numbers, whatever the byte order of the machine: 0x10 becomes
// the bytes 10 00 00 00.
std::string U32(std::uint32_t value)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (8 * i));
    return out;
}

std::string Zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// The size counts the data alone, not the 8 header bytes. No pad byte follows data of odd length,
// so callers keep their data even, as RIFF chunks start on even offsets.
std::string Chunk(const char* code, const std::string& data)
{
    return code + U32(std::uint32_t(data.size())) + data;
}

// An index entry: chunk code, flags, offset from the 'movi' code, length.
std::string Entry(const char* code, std::uint32_t offset, std::uint32_t length)
{
    return code + U32(0x10) + U32(offset) + U32(length);
}

// The size covers the 4 bytes of the "AVI " code and the body, but not the first 8 bytes of the
// file.
std::string Riff(const std::string& body)
{
    return "RIFF" + U32(std::uint32_t(body.size() + 4)) + "AVI " + body;
}

// A file as the faulty writer leaves it: an empty 'JUNK' chunk, the 'movi'
// list header, `gap` zero bytes, the chunks, then the index.
std::string Written(std::size_t gap, const std::string& chunks, const std::string& entries, std::uint32_t junkSize = 0)
{
    // The gap lies inside the list here, so the list size counts it: with a gap of 24 and the 34
    // bytes of kFrames it is 4 + 24 + 34 = 62. Entry offsets are not adjusted here; the caller
    // passes them with the gap already added.
    std::string list = "movi" + Zeros(gap) + chunks;
    return Riff("JUNK" + U32(junkSize) + Zeros(junkSize) + "LIST" + U32(std::uint32_t(list.size())) + list
                + Chunk("idx1", entries));
}

// The same file repaired: the 'JUNK' chunk spans the gap and the list
// header sits on the data.
std::string Repaired(std::size_t gap, const std::string& chunks, const std::string& entries)
{
    // The gap now belongs to the JUNK chunk, so the list size drops by the gap, 62 to 38 in the
    // same example. The chunks and the index stay at the same file positions as in Written, and
    // the RIFF size is unchanged.
    std::string list = "movi" + chunks;
    return Riff("JUNK" + U32(std::uint32_t(gap)) + Zeros(gap) + "LIST" + U32(std::uint32_t(list.size())) + list
                + Chunk("idx1", entries));
}

// Without its last `n` bytes.
std::string Cut(const std::string& bytes, std::size_t n)
{
    // The caller keeps n within the length; a larger n would wrap the unsigned subtraction and
    // return the whole string.
    return bytes.substr(0, bytes.size() - n);
}

// The forced version outlives a test body, so TearDown clears it even when an assertion ends the
// test early. Tests that force other versions can therefore leave the reset to it.
class FixAviFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSVERSIONINFOA vista {};
        vista.dwOSVersionInfoSize = sizeof vista;
        vista.dwMajorVersion = 6;
        vista.dwPlatformId = VER_PLATFORM_WIN32_NT;
        ForceWindowsVersion(&vista);
    }
    void TearDown() override { ForceWindowsVersion(nullptr); }

    ScratchFolder m_folder { "fixavi" };
};

// The three chunks take 12, 10 and 12 bytes and so start at 0, 12 and 22. The index offsets in the
// tests rely on these distances, so changing a payload length means changing them too.
const std::string kFrames = Chunk("00dc", "abcd") + Chunk("01wb", "xy") + Chunk("00dc", "efgh");

} // namespace

TEST(FindChunkCode, FindsTheFirstCodeWhollyInside)
{
    const std::uint8_t data[] = { 'x', 'm', 'o', 'v', 'i', 'm', 'o', 'v' };
    EXPECT_EQ(FindChunkCode(data, sizeof data, "movi", 4), data + 1);
    // The search starts at the 'o' of the first code, so that one no longer counts either.
    EXPECT_EQ(FindChunkCode(data + 2, sizeof data - 2, "movi", 4), nullptr) << "'mov' at the end is not whole";
    EXPECT_EQ(FindChunkCode(data, 4, "movi", 4), nullptr);
    EXPECT_EQ(FindChunkCode(data, 0, "movi", 4), nullptr);
    // An empty code gives no match, rather than matching at the start of the data.
    EXPECT_EQ(FindChunkCode(data, sizeof data, "", 0), nullptr);
}

TEST_F(FixAviFileTest, RepairsByteForByte)
{
    // Index offsets count from the 'movi' code: 4 + gap for the first chunk.
    auto entries = [](std::uint32_t base) {
        // With a gap of 24 the base is 28 and the offsets are 28, 40 and 50; after the repair the
        // base is 4 and they are 4, 16 and 26.
        return Entry("00dc", base, 4) + Entry("01wb", base + 12, 2) + Entry("00dc", base + 22, 4);
    };
    // 256 KiB is 262144 bytes, so 300000 bytes of data put the index past that point.
    const std::string big = Chunk("00dc", std::string(300000, 'p'));
    // With a gap of 6 the old and the new 12-byte list headers overlap, so the order of writes
    // matters there. In the row cut by 8 bytes, the last 16-byte entry loses its offset and
    // length, while the two whole entries before it must still be corrected.
    struct Row {
        const char* name;
        std::string before;
        int result;
        std::string after;
    } rows[] = {
        { "a gap of 24 bytes, the last index entry too", Written(24, kFrames, entries(28)), 1,
          Repaired(24, kFrames, entries(4)) },
        { "no gap: sizes rewritten with equal values", Written(0, kFrames, entries(4)), 1,
          Repaired(0, kFrames, entries(4)) },
        { "a gap shorter than the moved header", Written(6, kFrames, entries(10)), 1,
          Repaired(6, kFrames, entries(4)) },
        { "a non-zero JUNK size is left alone", Written(24, kFrames, entries(28), 8), 1,
          Written(24, kFrames, entries(28), 8) },
        { "an index beyond the first 256 KiB", Written(40, big, Entry("00dc", 44, 300000)), 1,
          Repaired(40, big, Entry("00dc", 4, 300000)) },
        { "an index whose size runs past the file: the entries present", Cut(Written(8, kFrames, entries(12)), 8), 1,
          Cut(Repaired(8, kFrames, entries(4)), 8) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = m_folder / "rec.avi";
        ScratchFolder::Write(path, row.before);
        EXPECT_EQ(FixAviFile(path.c_str()), row.result);
        std::string after = ScratchFolder::Read(path);
        EXPECT_EQ(after.size(), row.after.size());
        // Compared inside EXPECT_TRUE so that a failure does not print both files, one of which
        // holds 300000 bytes of data.
        EXPECT_TRUE(after == row.after);
    }
}

// Files that do not have the expected layout: 0, and not a byte written.
TEST_F(FixAviFileTest, RefusesOtherLayoutsWithoutWriting)
{
    // This file would be repaired as it stands, so each variant below is refused for its one
    // changed field. The replacements keep the length, which leaves all other positions valid.
    const std::string good = Written(16, kFrames, Entry("00dc", 20, 4));
    std::string noList = good;
    noList.replace(noList.find("LIST"), 4, "LYST");
    std::string listTooLong = good;
    listTooLong.replace(listTooLong.find("LIST") + 4, 4, U32(0x7FFFFFF0));
    std::string noIndex = good;
    noIndex.replace(noIndex.rfind("idx1"), 4, "IDX1");
    std::string listShorterThanGap = good;
    // The list needs at least 4 + 16 = 20 bytes to hold the 'movi' code and the gap, so 8 ends
    // inside the zeros.
    listShorterThanGap.replace(listShorterThanGap.find("LIST") + 4, 4, U32(8));
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        { "empty file", "" },
        { "no JUNK", Riff("LIST" + U32(4) + "movi") },
        { "JUNK size cut off", Riff("").substr(0, 8) + "JUNK" + U32(0).substr(0, 2) },
        { "no movi", Riff("JUNK" + U32(0) + "LIST" + U32(4) + "mov") },
        { "movi not in a LIST", noList },
        { "only zeros after movi", Riff("JUNK" + U32(0) + "LIST" + U32(20) + "movi" + Zeros(16)) },
        { "list size points past the file", listTooLong },
        { "list shorter than the gap", listShorterThanGap },
        { "no idx1 at the list's end", noIndex },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = m_folder / "bad.avi";
        ScratchFolder::Write(path, row.bytes);
        EXPECT_EQ(FixAviFile(path.c_str()), 0);
        EXPECT_TRUE(ScratchFolder::Read(path) == row.bytes);
    }
    EXPECT_EQ(FixAviFile((m_folder / "missing.avi").c_str()), 0);
}

TEST_F(FixAviFileTest, OnlyWindows9xAndVersion6AreRepaired)
{
    struct Row {
        const char* name;
        DWORD platform, major, minor;
        bool repaired;
    } rows[] = {
        { "Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, true },
        { "Vista", VER_PLATFORM_WIN32_NT, 6, 0, true },
        { "Windows 7", VER_PLATFORM_WIN32_NT, 6, 1, true },
        { "XP", VER_PLATFORM_WIN32_NT, 5, 1, false },
        { "10", VER_PLATFORM_WIN32_NT, 10, 0, false },
    };
    const std::string before = Written(12, kFrames, Entry("00dc", 16, 4));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OSVERSIONINFOA version {};
        version.dwOSVersionInfoSize = sizeof version;
        version.dwPlatformId = row.platform;
        version.dwMajorVersion = row.major;
        version.dwMinorVersion = row.minor;
        ForceWindowsVersion(&version);
        std::string path = m_folder / "gate.avi";
        ScratchFolder::Write(path, before);
        // The result is 1 for the versions that are not repaired as well; the comparison of the
        // contents is what tells them apart.
        EXPECT_EQ(FixAviFile(path.c_str()), 1);
        EXPECT_EQ(ScratchFolder::Read(path) != before, row.repaired);
    }
    // The running program, unforced.
    ForceWindowsVersion(nullptr);
    std::string path = m_folder / "gate.avi";
    ScratchFolder::Write(path, before);
    EXPECT_EQ(FixAviFile(path.c_str()), 1);
    EXPECT_TRUE(ScratchFolder::Read(path) == before);
}

// Three 4 x 4 pictures in an uncompressed video stream, by our AVI writer.
void WriteOurFile(const std::string& path)
{
    AVIFileInit();
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
    info.dwScale = 1;
    info.dwRate = 10;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
    BITMAPINFOHEADER format {};
    format.biSize = sizeof format;
    format.biWidth = 4;
    format.biHeight = 4;
    format.biPlanes = 1;
    format.biBitCount = 32;
    // 4 pixels of 4 bytes make a 16-byte row, which needs no padding, and 4 rows make 64 bytes.
    format.biSizeImage = 64;
    // The format has to be set before the first picture is written to the stream.
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof format), AVIERR_OK);
    BYTE pixels[64] = {};
    for (LONG frame = 0; frame < 3; ++frame) {
        pixels[0] = BYTE(frame);
        ASSERT_EQ(AVIStreamWrite(stream, frame, 1, pixels, sizeof pixels, 0, nullptr, nullptr), AVIERR_OK);
    }
    // The stream is released before its file, and the library is closed last. Releasing the file
    // closes it, so the tests can then read it complete.
    AVIStreamRelease(stream);
    AVIFileRelease(file);
    AVIFileExit();
}

// The reverse of U32, taking the highest byte first. The cast to an unsigned byte keeps a value
// such as 0x80 from being sign-extended and filling the upper bits. The caller makes sure that 4
// bytes exist at the position.
std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// The forced version allows repairs, so it is the layout of this file that keeps it unchanged.
TEST_F(FixAviFileTest, LeavesOurWritersFileAlone)
{
    std::string path = m_folder / "ours.avi";
    WriteOurFile(path);
    std::string before = ScratchFolder::Read(path);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(FixAviFile(path.c_str()), 1);
    EXPECT_TRUE(ScratchFolder::Read(path) == before);
}

// Our writer's file put into the faulty layout (the JUNK chunk before the
// list emptied, the list header moved up behind it, the index offsets raised
// by the distance) comes back byte for byte, and an outside reader reads
// every frame of it. The writer's reserve chunks in the header, which come
// first, are renamed for this, so that the JUNK chunk before the list is
// the first.
TEST_F(FixAviFileTest, RestoresARecordingInTheFaultyLayout)
{
    std::string path = m_folder / "moved.avi";
    WriteOurFile(path);
    std::string original = ScratchFolder::Read(path);
    const std::size_t junk = original.rfind("JUNK", original.find("movi"));
    ASSERT_NE(junk, std::string::npos);
    // A renamed chunk no longer matches, so searching again from the same position finds the next
    // one. The loop stops at the JUNK chunk before the list. The renaming changes `original`
    // itself, so the final comparison expects it to survive.
    for (std::size_t reserve = original.find("JUNK"); reserve < junk; reserve = original.find("JUNK", reserve))
        original.replace(reserve, 4, "PAD ");
    const std::uint32_t gap = Get32(original, junk + 4);
    const std::size_t movi = original.find("movi", junk + 8);
    // 8 bytes of JUNK header, the gap, then 8 bytes of "LIST" and its size lead up to the 'movi'
    // code.
    ASSERT_EQ(movi, junk + 8 + gap + 8) << "the list follows the JUNK chunk";
    ASSERT_EQ(original.substr(junk + 8, gap), Zeros(gap));
    const std::uint32_t listSize = Get32(original, movi - 4);
    // The list size counts from the 'movi' code, so adding it to that position gives the end of
    // the list.
    const std::size_t index = movi + listSize;
    ASSERT_EQ(original.substr(index, 4), "idx1");

    std::string faulty = original;
    faulty.replace(junk + 4, 4, U32(0));
    // Replaces gap + 12 bytes with as many: the 12-byte list header now comes before the zeros
    // instead of after them. Nothing behind it moves, so `index` still holds for the faulty file.
    faulty.replace(junk + 8, gap + 12, "LIST" + U32(listSize + gap) + "movi" + Zeros(gap));
    // Entries are 16 bytes long and start after the 8-byte chunk header, with the offset 8 bytes
    // in. The 'movi' code moved up by the gap, so each offset grows by it.
    for (std::size_t entry = index + 8; entry + 16 <= index + 8 + Get32(original, index + 4); entry += 16)
        faulty.replace(entry + 8, 4, U32(Get32(original, entry + 8) + gap));
    // A gap of 0 would make both files equal and the test would prove nothing.
    ASSERT_NE(faulty, original);
    ScratchFolder::Write(path, faulty);

    EXPECT_EQ(FixAviFile(path.c_str()), 1);
    EXPECT_TRUE(ScratchFolder::Read(path) == original);
    int status = -1;
    // With -count_frames the number comes from decoding the stream, not from a count stored in the
    // header.
    std::string frames = testkit::RunAndCapture({ "/usr/bin/ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                                  "stream=nb_read_frames", "-of", "csv=p=0", path },
                                                status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, "3\n");
}
