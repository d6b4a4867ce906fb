// Finishing a WMV file: the indexer's status callback, indexing a file that
// lacks its index (ffmpeg then seeks by it) or is damaged, and markers
// embedded as the chapters ffprobe lists, with refusals and a failed write
// leaving the file byte for byte as it was.
#include "recorder/writers/WmFinishing.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <win32/file.h>
#include <win32/file_fault.h>
#include <win32/sync.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using testkit::RunAndCapture;

namespace {

constexpr QWORD kSecond = 10000000;

std::string RunTool(const std::vector<std::string>& args)
{
    int status = 0;
    std::string out = RunAndCapture(args, status);
    EXPECT_EQ(status, 0) << args[0] << " " << args.back();
    return out;
}

// A 3-second 320 x 240 WMV2 movie with a WMA 2 tone, as ffmpeg writes it.
std::string MakeMovie(const ScratchFolder& folder)
{
    std::string path = folder / "movie.wmv";
    RunTool({ "/usr/bin/ffmpeg",
              "-v",
              "error",
              "-y",
              "-nostdin",
              "-f",
              "lavfi",
              "-i",
              "testsrc=size=320x240:rate=10:duration=3",
              "-f",
              "lavfi",
              "-i",
              "sine=r=22050:d=3",
              "-c:v",
              "wmv2",
              "-c:a",
              "wmav2",
              "-b:a",
              "32k",
              "-f",
              "asf",
              path });
    return path;
}

std::string Chapters(const std::string& path)
{
    return RunTool({ "/usr/bin/ffprobe", "-v", "error", "-show_chapters", "-show_entries",
                     "chapter=start_time:chapter_tags=title", "-of", "csv=p=0", path });
}

size_t FilesIn(const ScratchFolder& folder)
{
    return size_t(std::distance(std::filesystem::directory_iterator(folder.path()), {}));
}

TEST(WmFinishing, IndexerCallbackCountsFlagsErrorsAndSignalsOnClose)
{
    auto* callback = new CIndexerCallbackObject;
    void* object = callback;
    EXPECT_EQ(callback->QueryInterface(IID_IUnknown, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(callback->QueryInterface(IID_IWMStatusCallback, &object), E_NOINTERFACE);
    EXPECT_EQ(callback->AddRef(), 2u);
    EXPECT_EQ(callback->Release(), 1u);

    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (WMT_STATUS ignored : { WMT_OPENED, WMT_STARTED, WMT_INDEX_PROGRESS, WMT_STOPPED })
        EXPECT_EQ(callback->OnStatus(ignored, S_OK, WMT_TYPE_DWORD, nullptr, &event), S_OK);
    EXPECT_FALSE(callback->HadError());
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(callback->OnStatus(WMT_ERROR, E_FAIL, WMT_TYPE_DWORD, nullptr, &event), S_OK);
    EXPECT_TRUE(callback->HadError());
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(callback->OnStatus(WMT_CLOSED, S_OK, WMT_TYPE_DWORD, nullptr, &event), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
    EXPECT_EQ(callback->Release(), 0u);
}

TEST(WmFinishing, IndexingWritesAMissingIndexAndRefusesADamagedFile)
{
    ScratchFolder folder("wm-index");
    std::string path = MakeMovie(folder);
    std::string bytes = ScratchFolder::Read(path);
    uint64_t header = 0, data = 0;
    std::memcpy(&header, bytes.data() + 16, 8);
    std::memcpy(&data, bytes.data() + header + 16, 8);
    std::string unindexed = bytes.substr(0, size_t(header + data));
    ASSERT_LT(unindexed.size(), bytes.size());

    ScratchFolder::Write(path, unindexed);
    EXPECT_EQ(IndexWmvFile(path.c_str()), S_OK);
    // The simple index object follows the header and data objects.
    bytes = ScratchFolder::Read(path);
    std::memcpy(&header, bytes.data() + 16, 8);
    std::memcpy(&data, bytes.data() + header + 16, 8);
    ASSERT_GE(bytes.size(), header + data + 24);
    EXPECT_EQ(testkit::Hex(bytes.substr(size_t(header + data), 16)), "90 08 00 33 B1 E5 CF 11 89 F4 00 A0 C9 03 49 CB");
    // Decoding from 2 s gives the last second's ten frames.
    std::string frames = RunTool(
        { "/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-ss", "2", "-i", path, "-an", "-f", "framecrc", "-" });
    EXPECT_EQ(std::count(frames.begin(), frames.end(), '\n') - std::count(frames.begin(), frames.end(), '#'), 10);

    std::string truncated = unindexed.substr(0, unindexed.size() * 2 / 3);
    ScratchFolder::Write(path, truncated);
    EXPECT_EQ(IndexWmvFile(path.c_str()), E_UNEXPECTED);
    EXPECT_EQ(ScratchFolder::Read(path), truncated);
    EXPECT_EQ(IndexWmvFile((folder / "missing.wmv").c_str()), E_UNEXPECTED);
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(WmFinishing, MarkersBecomeTheFilesChaptersInOrder)
{
    ScratchFolder folder("wm-markers");
    std::string path = MakeMovie(folder);
    // An empty list opens, flushes and closes: the file keeps playing, with
    // no chapters.
    EXPECT_EQ(EmbedWmvMarkers(path.c_str(), {}), S_OK);
    EXPECT_EQ(Chapters(path), "");
    EXPECT_EQ(RunTool({ "/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                        "csv=p=0", path }),
              "wmv2,320,240\nwmav2\n");

    EXPECT_EQ(EmbedWmvMarkers(path.c_str(), { { "Intro", kSecond / 2 }, { "Part 2", kSecond * 3 / 2 } }), S_OK);
    EXPECT_EQ(Chapters(path), "0.500000,Intro\n1.500000,Part 2\n");
    // Markers added later join those the file has, in time order; names
    // travel as UTF-16.
    EXPECT_EQ(EmbedWmvMarkers(path.c_str(),
                              { { "Gr\xC3\xB6\xC3\x9F"
                                  "e",
                                  kSecond } }),
              S_OK);
    EXPECT_EQ(Chapters(path),
              "0.500000,Intro\n1.000000,Gr\xC3\xB6\xC3\x9F"
              "e\n1.500000,Part 2\n");
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(WmFinishing, ARefusedMarkerOrAFailedWriteLeavesTheFileAsItWas)
{
    ScratchFolder folder("wm-markers-fail");
    std::string path = MakeMovie(folder);
    std::string before = ScratchFolder::Read(path);

    // Past the end of the movie: refused, and the marker after it is not tried.
    EXPECT_EQ(
        EmbedWmvMarkers(path.c_str(), { { "Intro", kSecond / 2 }, { "Late", 60 * kSecond }, { "Part 2", kSecond } }),
        E_INVALIDARG);
    EXPECT_EQ(ScratchFolder::Read(path), before);

    lintavo::win32::InjectFileFault(path.c_str(), lintavo::win32::FileOperation::Rename, 1, EIO);
    EXPECT_TRUE(FAILED(EmbedWmvMarkers(path.c_str(), { { "Intro", kSecond / 2 } })));
    lintavo::win32::ClearFileFaults();
    EXPECT_EQ(ScratchFolder::Read(path), before);
    EXPECT_EQ(FilesIn(folder), 1u);

    EXPECT_EQ(EmbedWmvMarkers((folder / "missing.wmv").c_str(), {}), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

} // namespace
