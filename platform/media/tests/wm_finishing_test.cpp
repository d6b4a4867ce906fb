// The Windows Media indexer, metadata editor and reader on files that ffmpeg
// makes: the status reports and their order, the index written where it was
// missing (the objects listed by an outside script), markers as chapters read
// by ffprobe, the picture size read back, and failures that end in WMT_CLOSED
// and leave the file as it was.
#include "media_test_util.h"

#include <win32/file_fault.h>

#include <wmsdk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace media_test;

namespace {

// Times here count 100 ns units, so this is one second. Written as kSecond * 3 / 2, the product
// comes first and gives 15000000, that is 1.5 s, with nothing lost to integer division.
constexpr QWORD kSecond = 10000000;

// Widens each byte to one UTF-16 unit, with no UTF-8 decoding, so paths have to stay ASCII.
// Callers pass c_str() of the temporary, which lives until the end of the calling expression.
std::u16string Wide(const std::string& path)
{
    return std::u16string(path.begin(), path.end());
}

// A 3-second movie: 320 x 240 WMV2 at 10 frames a second with a WMA 2 tone,
// or the tone alone.
std::string MakeMovie(const ScratchFolder& folder, const std::string& name, bool with_video = true)
{
    std::string path = folder / name;
    // Without video this is an empty string, so the tone becomes the sole ffmpeg input and no
    // video codec is named.
    std::string video = with_video ? "-f lavfi -i testsrc=size=320x240:rate=10:duration=3 " : "";
    RunCommand("ffmpeg -v error -y " + video + "-f lavfi -i sine=r=22050:d=3 " + (with_video ? "-c:v wmv2 " : "")
               + "-c:a wmav2 -b:a 32k -f asf '" + path + "' </dev/null");
    // A missing file is recorded as a failure, but the path is still returned and the caller runs
    // on.
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return path;
}

// The script's output is one line per object in file order, so tests compare the whole layout as a
// single string.
std::string Objects(const std::string& path)
{
    return RunCommand(std::string("python3 " MEDIA_TESTS_DIR "/asf_objects.py '") + path + "'");
}

// The file without its trailing simple index object.
void DropIndex(const std::string& path)
{
    std::string bytes = ScratchFolder::Read(path);
    // An ASF object starts with a 16-byte GUID and then a 64-bit little-endian size that counts
    // the whole object. The header's size is therefore also the offset of the data object, whose
    // own size lies 16 bytes further on.
    uint64_t header = 0, data = 0;
    std::memcpy(&header, bytes.data() + 16, 8);
    std::memcpy(&data, bytes.data() + header + 16, 8);
    // Header size plus data size is the offset where the index begins, so cutting there drops
    // whatever follows the data object.
    ScratchFolder::Write(path, bytes.substr(0, size_t(header + data)));
    ASSERT_EQ(Objects(path), "header\ndata\n");
}

// A callback that keeps what it is told, and on which thread.
class Recorder final : public IWMReaderCallback {
public:
    // No interface is handed out, and the out pointer is cleared as COM requires of a refusal.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Counts without ever deleting, because a Recorder lives on the test's stack. The count begins
    // at 1 for the test itself, so being back at 1 means that all other holders have let go.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
    HRESULT STDMETHODCALLTYPE OnStatus(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE, BYTE*, void* context) override
    {
        // Reports arrive on another thread while the test reads the list, so each access to m_seen
        // takes this mutex.
        std::lock_guard lock(m_mutex);
        m_seen.push_back({ status, hr, context, std::this_thread::get_id() });
        m_wake.notify_all();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnSample(DWORD, QWORD, QWORD, DWORD, INSSBuffer*, void*) override
    {
        ADD_FAILURE() << "no samples were asked for";
        return S_OK;
    }

    // One OnStatus call as it came in; the thread id lets a test tell whether the call was made
    // from its own thread.
    struct Report {
        WMT_STATUS status;
        HRESULT hr;
        void* context;
        std::thread::id thread;
    };
    // Waits for the report of a status (a guard against a hang, not a timing).
    Report WaitFor(WMT_STATUS status)
    {
        std::unique_lock lock(m_mutex);
        // The predicate searches all reports so far, so a status that arrived before the wait
        // began is found at once. After 60 seconds it gives up and returns false.
        bool seen = m_wake.wait_for(lock, std::chrono::seconds(60), [&] {
            for (const Report& r : m_seen)
                if (r.status == status)
                    return true;
            return false;
        });
        EXPECT_TRUE(seen) << "no status " << status;
        // The lock is still held here, and the earliest report of that status is the one returned.
        // After a timeout the loop finds nothing and a zeroed Report goes back, with the failure
        // already recorded above.
        for (const Report& r : m_seen)
            if (r.status == status)
                return r;
        return {};
    }
    // Returns a copy made under the lock, so the caller can compare it while reports may still be
    // coming in.
    std::vector<WMT_STATUS> Statuses()
    {
        std::lock_guard lock(m_mutex);
        std::vector<WMT_STATUS> out;
        for (const Report& r : m_seen)
            out.push_back(r.status);
        return out;
    }
    int references() const { return m_references; }

private:
    // Atomic because the other thread calls AddRef and Release without taking m_mutex.
    std::atomic<int> m_references { 1 };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Report> m_seen;
};

// Runs one indexing job to its end and returns the statuses in order of arrival. It serves
// successful and failing runs alike, since both are expected to end in WMT_CLOSED.
std::vector<WMT_STATUS> Index(const std::string& path)
{
    IWMIndexer* indexer = nullptr;
    EXPECT_EQ(WMCreateIndexer(&indexer), S_OK);
    Recorder callback;
    int context = 0;
    EXPECT_EQ(indexer->StartIndexing(Wide(path).c_str(), &callback, &context), S_OK);
    Recorder::Report closed = callback.WaitFor(WMT_CLOSED);
    // The context pointer has to come back unchanged; the address of a local gives a value that is
    // unique to this run.
    EXPECT_EQ(closed.context, &context);
    EXPECT_NE(closed.thread, std::this_thread::get_id());
    indexer->Release();
    // The indexer's thread lets go of the callback after its last report.
    for (int i = 0; i < 6000 && callback.references() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits at most 6000 times 10 ms, one minute. The callback is a local, so a
    // thread still holding it after the return would call into a dead object.
    EXPECT_EQ(callback.references(), 1);
    return callback.Statuses();
}

TEST(WmIndexer, WritesTheMissingIndexAndLeavesAnIndexedFileAlone)
{
    ScratchFolder folder("wm-index");
    std::string path = MakeMovie(folder, "movie.wmv");
    std::string indexed = ScratchFolder::Read(path);
    // The movie from ffmpeg already has its index, so the run reports start and close and the
    // bytes must stay identical.
    EXPECT_EQ(Index(path), (std::vector<WMT_STATUS> { WMT_STARTED, WMT_CLOSED }));
    EXPECT_EQ(ScratchFolder::Read(path), indexed);

    DropIndex(path);
    EXPECT_EQ(Index(path), (std::vector<WMT_STATUS> { WMT_STARTED, WMT_CLOSED }));
    EXPECT_EQ(Objects(path), "header\ndata\nsimple-index\n");
    EXPECT_EQ(Probe(path, "stream=codec_name,width,height"), "wmv2,320,240\nwmav2\n");
    // Seeking by the index: decoding from 2 s gives the last second's frames.
    EXPECT_EQ(RunCommand("ffmpeg -v error -ss 2 -i '" + path + "' -an -f framecrc - </dev/null | grep -c '^0,'"),
              "10\n");
    // The movie is the one entry left in the folder, so no temporary file has stayed behind after
    // either run.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(WmIndexer, AFailedRunReportsErrorThenClosedAndChangesNothing)
{
    ScratchFolder folder("wm-index-fail");
    std::string movie = MakeMovie(folder, "movie.wmv");
    // The broken inputs are cut from a real movie: one ends halfway through, the other after 40
    // bytes, past the 24-byte start of the header object but before its contents are complete.
    std::string bytes = ScratchFolder::Read(movie);
    struct Case {
        const char* name;
        std::string contents; // none: no file
    } cases[] = {
        { "truncated.wmv", bytes.substr(0, bytes.size() / 2) },
        { "header-only.wmv", bytes.substr(0, 40) },
        { "text.wmv", "not a movie at all, just some words" },
        { "missing.wmv", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder / c.name;
        if (!c.contents.empty())
            ScratchFolder::Write(path, c.contents);
        EXPECT_EQ(Index(path), (std::vector<WMT_STATUS> { WMT_STARTED, WMT_ERROR, WMT_CLOSED }));
        // For missing.wmv both sides are empty strings; for the others the bytes must match what
        // was written.
        EXPECT_EQ(ScratchFolder::Read(path), c.contents);
    }
    IWMIndexer* indexer = nullptr;
    ASSERT_EQ(WMCreateIndexer(&indexer), S_OK);
    Recorder callback;
    // Bad arguments are refused by the return value itself, before a run starts, so the callback
    // must have heard nothing by the end of the test.
    EXPECT_EQ(indexer->StartIndexing(nullptr, &callback, nullptr), E_INVALIDARG);
    EXPECT_EQ(indexer->StartIndexing(u"x.wmv", nullptr, nullptr), E_INVALIDARG);
    indexer->Release();
    EXPECT_TRUE(callback.Statuses().empty());
}

// Holds two interface pointers to one editor. QueryInterface takes a reference of its own, so the
// destructor releases both; it does not call Close, which is left to the tests.
struct Editor {
    IWMMetadataEditor* editor = nullptr;
    IWMHeaderInfo* header = nullptr;
    Editor()
    {
        EXPECT_EQ(WMCreateEditor(&editor), S_OK);
        EXPECT_EQ(editor->QueryInterface(IID_IWMHeaderInfo, reinterpret_cast<void**>(&header)), S_OK);
    }
    ~Editor()
    {
        header->Release();
        editor->Release();
    }
    std::vector<std::pair<std::u16string, QWORD>> Markers()
    {
        std::vector<std::pair<std::u16string, QWORD>> out;
        WORD count = 0;
        EXPECT_EQ(header->GetMarkerCount(&count), S_OK);
        for (WORD i = 0; i < count; ++i) {
            // Names are read in two calls: a null buffer asks for the length, then a string of
            // that length is filled.
            WORD length = 0;
            QWORD time = 0;
            EXPECT_EQ(header->GetMarker(i, nullptr, &length, &time), S_OK);
            std::u16string name(length, u'\0');
            EXPECT_EQ(header->GetMarker(i, name.data(), &length, &time), S_OK);
            // Building the pair from c_str() stops at the first null, so a terminator counted in
            // the length does not end up in the compared name.
            out.push_back({ name.c_str(), time });
        }
        return out;
    }
};

TEST(WmEditor, MarkersAreFlushedAsChaptersInTimeOrderAndReadBack)
{
    ScratchFolder folder("wm-edit");
    std::string path = MakeMovie(folder, "movie.wmv");
    {
        Editor e;
        // Flush and Close need an open file, and a second Open is refused while one is open; each
        // of these answers E_UNEXPECTED.
        EXPECT_EQ(e.editor->Flush(), E_UNEXPECTED);
        ASSERT_EQ(e.editor->Open(Wide(path).c_str()), S_OK);
        EXPECT_EQ(e.editor->Open(Wide(path).c_str()), E_UNEXPECTED);
        EXPECT_TRUE(e.Markers().empty());
        // The later marker is added first, so the expected order below shows that markers are
        // sorted by time and not by insertion.
        EXPECT_EQ(e.header->AddMarker(u"Part 2", kSecond * 3 / 2), S_OK);
        EXPECT_EQ(e.header->AddMarker(u"Intro", kSecond / 2), S_OK);
        // Four seconds lies beyond the end of the 3-second movie, so the marker is refused and
        // must not show up in the list.
        EXPECT_EQ(e.header->AddMarker(u"Too late", kSecond * 4), E_INVALIDARG);
        EXPECT_EQ(e.Markers(),
                  (std::vector<std::pair<std::u16string, QWORD>> { { u"Intro", kSecond / 2 },
                                                                   { u"Part 2", kSecond * 3 / 2 } }));
        EXPECT_EQ(e.editor->Flush(), S_OK);
        EXPECT_EQ(e.editor->Close(), S_OK);
        EXPECT_EQ(e.editor->Close(), E_UNEXPECTED);
    }
    EXPECT_EQ(Probe(path, "chapter=start_time:chapter_tags=title", "-show_chapters"),
              "0.500000,Intro\n1.500000,Part 2\n");
    EXPECT_EQ(Probe(path, "stream=codec_name,width,height"), "wmv2,320,240\nwmav2\n");
    // Adding chapters changes the header, yet the flushed file must still have its data and index
    // objects, in the same order.
    EXPECT_EQ(Objects(path), "header\ndata\nsimple-index\n");
    {
        Editor e;
        ASSERT_EQ(e.editor->Open(Wide(path).c_str()), S_OK);
        EXPECT_EQ(e.Markers().size(), 2u);
        // With two markers the valid indexes are 0 and 1, so 2 is just past the end. Removing 0
        // then takes away Intro, the earlier one, and leaves Part 2 at 1.5 s.
        EXPECT_EQ(e.header->RemoveMarker(2), E_INVALIDARG);
        EXPECT_EQ(e.header->RemoveMarker(0), S_OK);
        EXPECT_EQ(e.editor->Flush(), S_OK);
        EXPECT_EQ(e.editor->Close(), S_OK);
    }
    EXPECT_EQ(Probe(path, "chapter=start_time:chapter_tags=title", "-show_chapters"), "1.500000,Part 2\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(WmEditor, AFailedFlushLeavesTheFileAsItWas)
{
    ScratchFolder folder("wm-edit-fail");
    std::string path = MakeMovie(folder, "movie.wmv");
    std::string before = ScratchFolder::Read(path);
    Editor e;
    // A failed Open leaves the editor closed but usable, as the successful Open on the next line
    // needs.
    EXPECT_EQ(e.editor->Open(Wide(folder / "missing.wmv").c_str()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(e.editor->Open(Wide(path).c_str()), S_OK);
    EXPECT_EQ(e.header->AddMarker(u"Intro", kSecond / 2), S_OK);
    // Makes the rename onto the movie's path fail with ENOSPC, which Flush has to pass on as
    // ERROR_DISK_FULL. The path must then hold its old bytes, and no temporary file may remain
    // beside it.
    lintavo::win32::InjectFileFault(path.c_str(), lintavo::win32::FileOperation::Rename, 1, ENOSPC);
    EXPECT_EQ(e.editor->Flush(), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    // Faults are set outside the editor, so they are cleared before anything else runs.
    lintavo::win32::ClearFileFaults();
    EXPECT_EQ(ScratchFolder::Read(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(e.editor->Close(), S_OK);
}

// Opens the file in a reader, reads the profile while it is open and closes
// it: the reports come in order from the reader's thread.
struct ReadResult {
    // Starts as a failure and is overwritten with the result carried by the WMT_OPENED report.
    HRESULT opened = E_FAIL;
    std::vector<GUID> types;
    // The pbFormat of these copies pointed into a buffer that is local to Read; use the bytes in
    // formats at the same index instead.
    std::vector<WM_MEDIA_TYPE> heads;
    std::vector<std::vector<BYTE>> formats;
};

ReadResult Read(const std::string& path)
{
    ReadResult result;
    IWMReader* reader = nullptr;
    EXPECT_EQ(WMCreateReader(nullptr, 0, &reader), S_OK);
    Recorder callback;
    int context = 0;
    EXPECT_EQ(reader->Close(), E_UNEXPECTED);
    EXPECT_EQ(reader->Open(Wide(path).c_str(), &callback, &context), S_OK);
    // Refused whether or not the first Open has reported yet, so the check does not depend on
    // timing.
    EXPECT_EQ(reader->Open(Wide(path).c_str(), &callback, &context), E_UNEXPECTED);
    Recorder::Report opened = callback.WaitFor(WMT_OPENED);
    EXPECT_NE(opened.thread, std::this_thread::get_id());
    EXPECT_EQ(opened.context, &context);
    // Open itself returns S_OK even for a missing or unreadable file; the real outcome comes with
    // the report.
    result.opened = opened.hr;
    IWMProfile* profile = nullptr;
    EXPECT_EQ(reader->QueryInterface(IID_IWMProfile, reinterpret_cast<void**>(&profile)), S_OK);
    DWORD count = 0;
    HRESULT counted = profile->GetStreamCount(&count);
    // After a failed open there are no streams to count, so the call answers E_UNEXPECTED and the
    // loop below is skipped.
    EXPECT_EQ(counted, SUCCEEDED(result.opened) ? S_OK : E_UNEXPECTED);
    for (DWORD i = 0; SUCCEEDED(counted) && i < count; ++i) {
        IWMStreamConfig* config = nullptr;
        EXPECT_EQ(profile->GetStream(i, &config), S_OK);
        GUID type {};
        config->GetStreamType(&type);
        result.types.push_back(type);
        IWMMediaProps* props = nullptr;
        EXPECT_EQ(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)), S_OK);
        DWORD size = 0;
        EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
        // The block holds the WM_MEDIA_TYPE followed by its format bytes, hence the size query
        // before the real read.
        std::vector<BYTE> bytes(size);
        auto* media = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
        EXPECT_EQ(props->GetMediaType(media, &size), S_OK);
        result.heads.push_back(*media);
        result.formats.emplace_back(media->pbFormat, media->pbFormat + media->cbFormat);
        props->Release();
        config->Release();
    }
    // The profile of an opened file cannot be changed, and that refusal comes before any complaint
    // about the null stream.
    EXPECT_EQ(profile->AddStream(nullptr), E_ACCESSDENIED);
    profile->Release();
    // Close is expected to succeed after a failed open too, so both outcomes leave the same two
    // reports.
    EXPECT_EQ(reader->Close(), S_OK);
    EXPECT_EQ(callback.WaitFor(WMT_CLOSED).hr, S_OK);
    EXPECT_EQ(callback.Statuses(), (std::vector<WMT_STATUS> { WMT_OPENED, WMT_CLOSED }));
    reader->Release();
    for (int i = 0; i < 6000 && callback.references() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(callback.references(), 1);
    return result;
}

TEST(WmReader, GivesThePictureSizeOfTheFirstVideoStream)
{
    ScratchFolder folder("wm-read");
    ReadResult movie = Read(MakeMovie(folder, "movie.wmv"));
    ASSERT_EQ(movie.opened, S_OK);
    ASSERT_EQ(movie.types.size(), 2u);
    // The order of the streams is not assumed: video is 0 or 1, and 1 - video is the other one.
    size_t video = movie.types[0] == WMMEDIATYPE_Video ? 0 : 1;
    EXPECT_EQ(movie.types[1 - video], WMMEDIATYPE_Audio);
    EXPECT_EQ(movie.heads[video].formattype, WMFORMAT_VideoInfo);
    EXPECT_EQ(movie.heads[video].subtype, WMMEDIASUBTYPE_WMV2);
    // Checked with ASSERT because the bytes are read as a WMVIDEOINFOHEADER right after.
    ASSERT_GE(movie.formats[video].size(), sizeof(WMVIDEOINFOHEADER));
    auto* info = reinterpret_cast<const WMVIDEOINFOHEADER*>(movie.formats[video].data());
    EXPECT_EQ(info->rcSource.right - info->rcSource.left, 320);
    EXPECT_EQ(info->rcSource.bottom - info->rcSource.top, 240);
    EXPECT_EQ(movie.heads[1 - video].subtype, WMMEDIASUBTYPE_WMAudioV2);
    auto* wave = reinterpret_cast<const WAVEFORMATEX*>(movie.formats[1 - video].data());
    EXPECT_EQ(wave->nSamplesPerSec, 22050u);
    EXPECT_EQ(wave->nChannels, 1);

    ReadResult sound = Read(MakeMovie(folder, "sound.asf", false));
    EXPECT_EQ(sound.opened, S_OK);
    EXPECT_EQ(sound.types, std::vector<GUID> { WMMEDIATYPE_Audio });

    ScratchFolder::Write(folder / "text.wmv", "no movie");
    // Any failure code will do for a file that is not a movie, while a missing file must give the
    // exact Win32 error.
    EXPECT_TRUE(FAILED(Read(folder / "text.wmv").opened));
    EXPECT_EQ(Read(folder / "missing.wmv").opened, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

} // namespace
