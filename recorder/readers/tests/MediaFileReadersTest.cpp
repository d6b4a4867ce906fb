/*
 * Checks the two readers on files that the tests build byte by byte, plus one sound made by a
 * separate program. A small builder lays out little-endian numbers and chunks, whose claimed size
 * can differ from the real one to imitate damage. The files go to a scratch folder shared by the
 * run, and the readers get only their paths. Wave failures are judged by the message box they
 * raise, metafiles by their bounds and by a pixel of the played picture.
 */
#include "recorder/readers/MediaFileReaders.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Passed to the spawned program so that it runs with this process's environment.
extern char** environ;

namespace {

// Each method appends and returns the same object, so a layout can be written as one chain in file
// order.
struct Bytes {
    std::vector<BYTE> b;
    Bytes& u16(int v)
    {
        // Low byte first, whatever the machine's order. Negative values come out in two's
        // complement: -30 is stored as E2 FF.
        b.insert(b.end(), { (BYTE)v, (BYTE)(v >> 8) });
        return *this;
    }
    Bytes& u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        return u16(v >> 16);
    }
    Bytes& text(const char* s)
    {
        // Copies exactly four characters, so a shorter identifier must be padded by the caller, as
        // in "fmt " with its space.
        b.insert(b.end(), s, s + 4);
        return *this;
    }
    Bytes& chunk(const char* id, const std::vector<BYTE>& body, uint32_t claimed = UINT32_MAX)
    {
        // UINT32_MAX stands for "use the real size" and so cannot itself be claimed.
        text(id).u32(claimed == UINT32_MAX ? (uint32_t)body.size() : claimed);
        b.insert(b.end(), body.begin(), body.end());
        // RIFF chunks start at even offsets. Five bytes of data are followed by one zero, while
        // the size field still says 5.
        if (body.size() % 2)
            b.push_back(0);
        return *this;
    }
};

std::string tempDir()
{
    static ScratchFolder dir("readers");
    return dir.path();
}

std::string writeFile(const std::string& name, const std::vector<BYTE>& bytes)
{
    std::string path = tempDir() + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before a reader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return path;
}

// A RIFF file of the given form holding the given chunks; `claimed` replaces
// the RIFF size when given.
std::vector<BYTE> riff(const char* form, const Bytes& chunks, uint32_t claimed = UINT32_MAX)
{
    Bytes body;
    // The form type belongs to the RIFF body, so its four bytes are part of the size.
    body.text(form);
    body.b.insert(body.b.end(), chunks.b.begin(), chunks.b.end());
    return Bytes().chunk("RIFF", body.b, claimed).b;
}

std::vector<BYTE> pcmFormat()
{
    // PCM, one channel, 8000 samples and 8000 bytes a second, one byte a frame, 8 bits: 16 bytes
    // in all.
    return Bytes().u16(1).u16(1).u32(8000).u32(8000).u16(1).u16(8).b;
}

struct Box {
    std::string text, caption;
    UINT type;
    bool owned;
};

// Reads the file answering every message box, and keeps them.
std::vector<Box> readWave(const std::string& path, BYTE*& data, DWORD& size)
{
    std::vector<Box> boxes;
    ScopedMessageBoxResponder answer([&](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
        boxes.push_back({ text, caption, type, owner != nullptr });
        return IDOK;
    });
    ReadWaveFile(path.c_str(), &data, &size);
    return boxes;
}

TEST(ReadWaveFile, DataChunkIsReadWhole)
{
    // An odd count, so the padding byte must not turn up in the result. The LIST chunk ahead of
    // the data must be skipped.
    const std::vector<BYTE> samples = { 1, 2, 3, 250, 128 };
    Bytes chunks;
    chunks.chunk("fmt ", pcmFormat()).chunk("LIST", { 'I', 'N', 'F', 'O' }).chunk("data", samples);
    BYTE* data = nullptr;
    DWORD size = 0;
    EXPECT_TRUE(readWave(writeFile("good.wav", riff("WAVE", chunks)), data, size).empty());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<BYTE>(data, data + size), samples);
    SafeFree(data);
    SafeFree(nullptr);
}

// A wave file written by an independent program, with its own chunk layout.
TEST(ReadWaveFile, FileMadeByFfmpeg)
{
    std::string path = tempDir() + "/tone.wav";
    std::vector<std::string> args
        = { "ffmpeg", "-v",  "error", "-y", "-f",   "lavfi",     "-i", "sine=frequency=440:sample_rate=11025",
            "-t",     "0.2", "-ac",   "1",  "-c:a", "pcm_s16le", path };
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // null ends the list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // Waits for the program to end, so the file is complete before it is read.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    EXPECT_TRUE(readWave(path, data, size).empty());
    EXPECT_EQ(size, 2205u * 2); // 0.2 s of 16-bit mono at 11025 Hz
    ASSERT_NE(data, nullptr);
    SafeFree(data);
}

TEST(ReadWaveFile, EachFailureIsShownAndLeavesNoBlock)
{
    const std::vector<BYTE> samples(16, 7);
    Bytes good;
    good.chunk("fmt ", pcmFormat()).chunk("data", samples);
    // The real RIFF size is 52: the form's 4 bytes and two chunks of 24. Claiming 4000 runs past
    // the end of the file.
    std::vector<BYTE> longRiff = riff("WAVE", good, 4000);
    Bytes noFormat, noData, emptyData, longFormat, longData;
    noFormat.chunk("data", samples);
    noData.chunk("fmt ", pcmFormat()).chunk("LIST", { 'I', 'N', 'F', 'O' });
    emptyData.chunk("fmt ", pcmFormat()).chunk("data", {});
    // Only 16 bytes stand behind this size. The chunk is refused when it is looked up, before a
    // block of the claimed size is requested.
    longFormat.chunk("fmt ", pcmFormat(), 0x7FFFFFF0).chunk("data", samples);
    longData.chunk("fmt ", pcmFormat()).chunk("data", samples, 1000);
    struct Case {
        const char* what;
        std::string path;
        const char* message;
        DWORD size; // the count given back
    } cases[] = {
        { "missing file", tempDir() + "/none.wav", "Failed to open file.", 99 },
        { "AVI file", writeFile("movie.avi", riff("AVI ", good)), "This is not a waveform-audio file.", 99 },
        { "RIFF longer than the file", writeFile("longriff.wav", longRiff), "This is not a waveform-audio file.", 99 },
        { "no format", writeFile("nofmt.wav", riff("WAVE", noFormat)), "Waveform-audio file has no FMT chunk.", 99 },
        { "format longer than the file", writeFile("longfmt.wav", riff("WAVE", longFormat)),
          "Waveform-audio file has no FMT chunk.", 99 },
        { "no data", writeFile("nodata.wav", riff("WAVE", noData)), "Waveform-audio file has no data chunk.", 99 },
        { "data longer than the file", writeFile("longdata.wav", riff("WAVE", longData)),
          "Waveform-audio file has no data chunk.", 99 },
        { "empty data", writeFile("empty.wav", riff("WAVE", emptyData)), "The data chunk contains no data.", 0 },
    };
    for (const Case& c : cases) {
        BYTE dummy = 0;
        BYTE* data = &dummy; // must be cleared
        // A mark that shows whether the count was written: the reader sets it only once the data
        // chunk is found, so earlier failures leave 99 and the empty chunk gives 0.
        DWORD size = 99;
        std::vector<Box> boxes = readWave(c.path, data, size);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].caption, c.message) << c.what;
        EXPECT_EQ(boxes[0].text, "") << c.what;
        EXPECT_EQ(boxes[0].type, MB_OK) << c.what;
        EXPECT_FALSE(boxes[0].owned) << c.what;
        EXPECT_EQ(data, nullptr) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
    }
}

// A Windows metafile that fills its 20 x 20 window red.
std::vector<BYTE> redWmf(bool placeable, int left = 0, int top = 0, int right = 20, int bottom = 20,
                         uint32_t lastRecordWords = 3)
{
    Bytes records;
    // The count of words includes the record's own three-word head, so two parameters make 5. It
    // is passed by hand so that the last record can lie about it.
    auto rec = [&](uint32_t words, int fn, std::vector<int> params) {
        records.u32(words).u16(fn);
        for (int p : params)
            records.u16(p);
    };
    rec(5, 0x020C, { 20, 20 });                 // window extent
    rec(7, 0x02FC, { BS_SOLID, 0x00FF, 0, 0 }); // red brush
    rec(4, 0x012D, { 0 });                      // selected
    // Parameters are stored in the reverse of the call's order: bottom, right, top, left.
    rec(7, 0x041B, { 20, 20, 0, 0 });           // Rectangle(0, 0, 20, 20)
    rec(lastRecordWords, 0, {});                // end
    Bytes out;
    if (placeable) {
        // With the checksum this makes the 22 bytes that the reader skips. The bounds start at
        // byte 6.
        out.u32(0x9AC6CDD7).u16(0).u16(left).u16(top).u16(right).u16(bottom).u16(1440).u32(0);
        out.u16(0xBEEF); // a checksum that does not match
    }
    // The file size is in words: an 18-byte header and 52 bytes of records give 35. The 7 is the
    // longest record.
    out.u16(1).u16(9).u16(0x300).u32((uint32_t)(18 + records.b.size()) / 2).u16(1).u32(7).u16(0);
    out.b.insert(out.b.end(), records.b.begin(), records.b.end());
    return out.b;
}

COLORREF playedPixel(HMETAFILE metafile)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(20, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // White first, so a red pixel can only come from the metafile.
    PatBlt(dc, 0, 0, 20, 20, WHITENESS);
    PlayMetaFile(dc, metafile);
    COLORREF pixel = GetPixel(dc, 10, 10);
    // The bitmap must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
}

TEST(LoadPlaceableMetafile, PlaceableAndPlainFiles)
{
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        RECT bounds;
    } cases[] = {
        { "placeable with a wrong checksum", redWmf(true, 5, 6, 105, 206), { 5, 6, 105, 206 } },
        { "negative bounding box", redWmf(true, -30, -40, -10, 0), { -30, -40, -10, 0 } },
        { "plain", redWmf(false), { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        // Filled with other values, so the plain file passes only if the reader really empties the
        // rectangle.
        RECT bounds = { 1, 2, 3, 4 };
        HMETAFILE metafile = LoadPlaceableMetafile(writeFile("ok.wmf", c.file).c_str(), &bounds);
        ASSERT_NE(metafile, nullptr) << c.what;
        EXPECT_TRUE(EqualRect(&bounds, &c.bounds))
            << c.what << ": " << bounds.left << "," << bounds.top << "," << bounds.right << "," << bounds.bottom;
        EXPECT_EQ(playedPixel(metafile), RGB(255, 0, 0)) << c.what;
        DeleteMetaFile(metafile);
    }
    HMETAFILE metafile = LoadPlaceableMetafile(writeFile("nobounds.wmf", redWmf(true)).c_str());
    EXPECT_NE(metafile, nullptr);
    DeleteMetaFile(metafile);
}

TEST(LoadPlaceableMetafile, DamagedFilesGiveNull)
{
    std::vector<BYTE> cut = redWmf(true);
    // The end record takes 6 bytes; cutting 4 leaves it with 2, less than its size field.
    cut.resize(cut.size() - 4);
    std::vector<BYTE> headerOnly = redWmf(true);
    // Exactly the placeable header, which leaves zero bytes for the metafile itself.
    headerOnly.resize(22);
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        { "missing", tempDir() + "/none.wmf" },
        { "shorter than a placeable header", writeFile("short.wmf", std::vector<BYTE>(21, 0)) },
        { "placeable header alone", writeFile("header.wmf", headerOnly) },
        { "cut inside a record", writeFile("cut.wmf", cut) },
        { "record longer than the file", writeFile("long.wmf", redWmf(true, 0, 0, 20, 20, 0x10000)) },
        { "not a metafile", writeFile("text.wmf", std::vector<BYTE>(64, 'x')) },
    };
    for (const Case& c : cases) {
        // Not empty at the start (2 by 2), so the check below shows that the reader clears it even
        // when the file cannot be opened.
        RECT bounds = { 1, 2, 3, 4 };
        EXPECT_EQ(LoadPlaceableMetafile(c.path.c_str(), &bounds), nullptr) << c.what;
        EXPECT_TRUE(IsRectEmpty(&bounds)) << c.what;
    }
}

} // namespace
