// The ASF file helpers of the indexer, the editor and the reader.
#include "wm_files.h"

#include <win32/file_fault.h>
#include <win32/unicode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace lintavo::media {
namespace {

// The documented GUIDs of the top-level objects, in their byte order on disk.
constexpr BYTE kHeaderObject[16]
    = { 0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C };
constexpr BYTE kDataObject[16]
    = { 0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C };
constexpr BYTE kSimpleIndexObject[16]
    = { 0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB };
// Every top-level object begins with a 16-byte GUID and a 64-bit size that counts this head as
// well.
constexpr uint64_t kObjectHead = 24;

// The unit of marker times and durations: one second is 10000000.
constexpr AVRational kHundredNanoseconds { 1, 10000000 };

std::string Utf8(const std::u16string& text)
{
    if (text.empty())
        return {};
    // The first call only measures. The length is given explicitly, so no terminator is counted,
    // and a failed conversion ends as an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::u16string Utf16(const char* text)
{
    if (!text || !*text)
        return {};
    // With length -1 the size includes the terminator: "abc" gives 4, and the resize below brings
    // it back to 3. The minimum of 1 keeps size() - 1 from wrapping when the conversion fails with
    // 0.
    int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::u16string out(size_t(std::max(size, 1)), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    out.resize(out.size() - 1);
    return out;
}

// "/a/b.wmv" gives "/a", "/b.wmv" gives "/" and "b.wmv" gives ".".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Data first, then the name: the rename must not reach the disk before the
// bytes it makes visible.
int SyncFile(const std::string& path, int flags)
{
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is saved before close, which could overwrite it.
    int error_number = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error_number;
}

// The output context of a re-mux, freed with its file closed.
struct Output {
    AVFormatContext* context = nullptr;
    ~Output()
    {
        if (!context)
            return;
        // avformat_free_context does not close the file, so that comes first. avio_closep also
        // clears pb, so nothing is closed twice after WriteCopy has closed it itself.
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

struct Input {
    AVFormatContext* context = nullptr;
    // Does nothing on a null context, so it is harmless after a failed opening or an earlier
    // close.
    ~Input() { avformat_close_input(&context); }
};

// Writes markers as chapters that follow one another. Each ends where the next starts, and the
// last ends at the duration: markers at 5 s and 12 s in a file of 30 s become 5 to 12 and 12 to
// 30. If the last marker lies beyond the duration, its chapter has no length.
HRESULT AddChapters(AVFormatContext* out, const std::vector<AsfMarker>& markers, int64_t duration)
{
    std::vector<AsfMarker> sorted(markers);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AsfMarker& a, const AsfMarker& b) { return a.time < b.time; });
    for (size_t i = 0; i < sorted.size(); ++i) {
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter)
            return E_OUTOFMEMORY;
        chapter->id = int64_t(i);
        chapter->time_base = kHundredNanoseconds;
        chapter->start = int64_t(sorted[i].time);
        chapter->end = i + 1 < sorted.size() ? int64_t(sorted[i + 1].time) : std::max(duration, chapter->start);
        // On failure this variant leaves the array as it was, so only the new chapter has to be
        // freed. Once added, the chapter belongs to the context and is freed with it.
        if (av_dynarray_add_nofree(&out->chapters, reinterpret_cast<int*>(&out->nb_chapters), chapter) < 0) {
            av_free(chapter);
            return E_OUTOFMEMORY;
        }
        if (av_dict_set(&chapter->metadata, "title", Utf8(sorted[i].name).c_str(), 0) < 0)
            return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Keeps the input's chapters by turning them into markers and back. A chapter without a title gets
// an empty name, and a start before zero becomes zero.
HRESULT CopyChapters(AVFormatContext* out, const AVFormatContext* in)
{
    std::vector<AsfMarker> kept;
    for (unsigned i = 0; i < in->nb_chapters; ++i) {
        const AVChapter* c = in->chapters[i];
        const AVDictionaryEntry* title = av_dict_get(c->metadata, "title", nullptr, 0);
        kept.push_back({ Utf16(title ? title->value : ""),
                         QWORD(std::max<int64_t>(0, av_rescale_q(c->start, c->time_base, kHundredNanoseconds))) });
    }
    // Libavformat counts durations in microseconds, so 2000000 becomes 20000000 here. An unknown
    // duration is negative and is taken as 0.
    int64_t duration = in->duration > 0 ? av_rescale_q(in->duration, AV_TIME_BASE_Q, kHundredNanoseconds) : 0;
    return AddChapters(out, kept, duration);
}

// Muxes every packet of the input into the temporary file.
HRESULT WriteCopy(AVFormatContext* in, const std::string& temporary, const std::vector<AsfMarker>* markers)
{
    // Closes and frees everything on each early return below. Removing the temporary file is left
    // to RemuxAsf.
    Output out;
    int err = avformat_alloc_output_context2(&out.context, nullptr, "asf", temporary.c_str());
    if (err < 0)
        return HresultFromAv(err);
    av_dict_copy(&out.context->metadata, in->metadata, 0);
    // From input stream index to output stream index, -1 for streams that are dropped. Audio, data
    // and video in that order give 0, -1 and 1.
    std::vector<int> map(in->nb_streams, -1);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* source = in->streams[i];
        AVMediaType kind = source->codecpar->codec_type;
        if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* copy = avformat_new_stream(out.context, nullptr);
        if (!copy)
            return E_OUTOFMEMORY;
        if ((err = avcodec_parameters_copy(copy->codecpar, source->codecpar)) < 0)
            return HresultFromAv(err);
        // Only a wish: avformat_write_header may choose another time base, which is why packets
        // are rescaled to the target's value in the loop.
        copy->time_base = source->time_base;
        copy->avg_frame_rate = source->avg_frame_rate;
        av_dict_copy(&copy->metadata, source->metadata, 0);
        map[i] = copy->index;
    }
    if (out.context->nb_streams == 0)
        return E_FAIL;
    int64_t duration = in->duration > 0 ? av_rescale_q(in->duration, AV_TIME_BASE_Q, kHundredNanoseconds) : 0;
    // The chapters have to be in the context before the header is written.
    HRESULT hr = markers ? AddChapters(out.context, *markers, duration) : CopyChapters(out.context, in);
    if (FAILED(hr))
        return hr;
    if ((err = avio_open(&out.context->pb, temporary.c_str(), AVIO_FLAG_WRITE)) < 0)
        return HresultFromAv(err);
    if ((err = avformat_write_header(out.context, nullptr)) < 0)
        return HresultFromAv(err);

    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return E_OUTOFMEMORY;
    while ((err = av_read_frame(in, packet)) >= 0) {
        int index = packet->stream_index;
        // The range is checked because a demuxer may add streams while reading, after the map was
        // sized.
        if (index < 0 || unsigned(index) >= map.size() || map[size_t(index)] < 0) {
            av_packet_unref(packet);
            continue;
        }
        AVStream* target = out.context->streams[map[size_t(index)]];
        av_packet_rescale_ts(packet, in->streams[index]->time_base, target->time_base);
        packet->stream_index = target->index;
        // The byte position belongs to the input file and means nothing in the output.
        packet->pos = -1;
        // Takes over the packet's data, so there is no unref on this path.
        err = av_interleaved_write_frame(out.context, packet);
        if (err < 0)
            break;
    }
    av_packet_free(&packet);
    // err holds either the read error or the write error that ended the loop; only the end of the
    // file is a normal ending.
    if (err < 0 && err != AVERROR_EOF)
        return HresultFromAv(err);
    if ((err = av_write_trailer(out.context)) < 0)
        return HresultFromAv(err);
    // Writes are buffered, so an earlier failure may show only here.
    if (out.context->pb->error < 0)
        return HresultFromAv(out.context->pb->error);
    // Closed by hand because this flushes the last bytes and can fail, which the destructor would
    // not report.
    if ((err = avio_closep(&out.context->pb)) < 0)
        return HresultFromAv(err);
    return S_OK;
}

} // namespace

// Steps through the top-level objects by their sizes without looking inside them. Complete needs a
// header object first, exactly one data object, and sizes that end precisely at the end of the
// file. An empty file is NotAsf.
AsfLayout WalkAsfObjects(const AsfByteReader& read, uint64_t file_size)
{
    AsfLayout layout;
    BYTE head[kObjectHead];
    uint64_t at = 0;
    bool data = false;
    while (at < file_size) {
        // The limit on objects bounds the walk over a file made of countless tiny ones. A
        // remainder shorter than an object head is damage too.
        if (layout.objects == kMaxAsfObjects || file_size - at < kObjectHead
            || read(at, head, kObjectHead) != kObjectHead) {
            layout.state = AsfLayoutState::Damaged;
            return layout;
        }
        uint64_t size = 0;
        // The size is stored with its lowest byte first, so it is built from the last byte down:
        // 0x10, 0x01 and six zeros give 0x110, or 272.
        for (int i = 7; i >= 0; --i)
            size = size << 8 | head[16 + i];
        if (layout.objects == 0 && std::memcmp(head, kHeaderObject, 16) != 0)
            return layout; // NotAsf
        // A size below the head's would hardly advance the walk, and zero would never end it.
        // Comparing with what is left, rather than adding to at, cannot overflow. A file cut off
        // inside an object also ends here.
        if (size < kObjectHead || size > file_size - at) {
            layout.state = AsfLayoutState::Damaged;
            return layout;
        }
        bool is_data = std::memcmp(head, kDataObject, 16) == 0;
        if ((is_data && data) || (layout.objects > 0 && std::memcmp(head, kHeaderObject, 16) == 0)) {
            layout.state = AsfLayoutState::Damaged;
            return layout;
        }
        data = data || is_data;
        if (std::memcmp(head, kSimpleIndexObject, 16) == 0)
            layout.has_simple_index = true;
        ++layout.objects;
        at += size;
    }
    layout.state = layout.objects > 0 && data ? AsfLayoutState::Complete
                                              : (layout.objects > 0 ? AsfLayoutState::Damaged : AsfLayoutState::NotAsf);
    return layout;
}

// Returns an empty string for null or for text that cannot be converted, which callers treat as an
// invalid argument.
std::string NativeMediaPath(const WCHAR* path)
{
    if (!path)
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, out.data(), size, nullptr, nullptr);
    out.resize(size_t(size - 1));
    // Works on single bytes because in UTF-8 a backslash byte is never part of a longer character.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

HRESULT HresultFromErrno(int error_number)
{
    switch (error_number) {
    case 0:
        return S_OK;
    case ENOENT:
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EROFS:
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    case ENOSPC:
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return E_FAIL;
    }
}

HRESULT HresultFromAv(int error)
{
    // AVERROR negates an errno value and AVUNERROR turns it back. The codes listed are those
    // HresultFromErrno tells apart; libavformat's own codes, such as invalid data, become E_FAIL.
    if (error == AVERROR(ENOENT) || error == AVERROR(ENOTDIR) || error == AVERROR(EACCES) || error == AVERROR(EPERM)
        || error == AVERROR(ENOSPC) || error == AVERROR(ENOMEM) || error == AVERROR(EROFS))
        return HresultFromErrno(AVUNERROR(error));
    if (error == AVERROR(EINVAL))
        return E_INVALIDARG;
    return E_FAIL;
}

HRESULT OpenAsf(const std::string& native_path, AVFormatContext** context)
{
    *context = nullptr;
    if (native_path.empty())
        return E_INVALIDARG;
    // The format is named rather than probed, so a file of another kind is not opened with its own
    // demuxer.
    const AVInputFormat* asf = av_find_input_format("asf");
    if (!asf)
        return E_FAIL;
    int err = avformat_open_input(context, native_path.c_str(), asf, nullptr);
    if (err < 0)
        return HresultFromAv(err);
    if ((err = avformat_find_stream_info(*context, nullptr)) < 0) {
        // Also sets *context to null, so the caller owns a context only on success.
        avformat_close_input(context);
        return HresultFromAv(err);
    }
    return S_OK;
}

// Leaves *facts untouched when the file cannot be opened.
HRESULT ReadAsfFacts(const std::string& native_path, AsfFacts* facts)
{
    Input in;
    HRESULT hr = OpenAsf(native_path, &in.context);
    if (FAILED(hr))
        return hr;
    *facts = {};
    if (in.context->duration > 0)
        facts->duration = QWORD(av_rescale_q(in.context->duration, AV_TIME_BASE_Q, kHundredNanoseconds));
    for (unsigned i = 0; i < in.context->nb_chapters; ++i) {
        const AVChapter* c = in.context->chapters[i];
        const AVDictionaryEntry* title = av_dict_get(c->metadata, "title", nullptr, 0);
        facts->markers.push_back(
            { Utf16(title ? title->value : ""),
              QWORD(std::max<int64_t>(0, av_rescale_q(c->start, c->time_base, kHundredNanoseconds))) });
    }
    // The editor's AddMarker searches this list by time and needs it sorted; markers at equal
    // times keep the file's order.
    std::stable_sort(facts->markers.begin(), facts->markers.end(),
                     [](const AsfMarker& a, const AsfMarker& b) { return a.time < b.time; });
    return S_OK;
}

// Rewrites the file through a temporary copy that replaces it only once complete and synced, so a
// failure before the rename leaves the original as it was. Null markers keep the file's own
// chapters.
HRESULT RemuxAsf(const std::string& native_path, const std::vector<AsfMarker>* markers)
{
    struct stat original { };
    if (stat(native_path.c_str(), &original) != 0)
        return HresultFromErrno(errno);
    Input in;
    HRESULT hr = OpenAsf(native_path, &in.context);
    if (FAILED(hr))
        return hr;

    // Made next to the file, because rename cannot cross file systems. mkstemp replaces the six X
    // characters to get a name not yet in use.
    std::string temporary = native_path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return HresultFromErrno(errno);
    fchmod(fd, original.st_mode & 07777); // a replaced file keeps its permissions
    close(fd);

    hr = WriteCopy(in.context, temporary, markers);
    avformat_close_input(&in.context);
    if (SUCCEEDED(hr))
        hr = HresultFromErrno(SyncFile(temporary, O_RDONLY));
    if (SUCCEEDED(hr)) {
        // A non-zero result is used as the errno of a failed rename, and the real rename is then
        // skipped.
        int provoked = win32::TakeFileFault(native_path.c_str(), win32::FileOperation::Rename);
        if (provoked || rename(temporary.c_str(), native_path.c_str()) != 0)
            hr = HresultFromErrno(provoked ? provoked : errno);
    }
    if (FAILED(hr)) {
        unlink(temporary.c_str());
        return hr;
    }
    SyncFile(FolderOf(native_path), O_RDONLY | O_DIRECTORY); // only makes the rename durable sooner
    return S_OK;
}

// ---------------------------------------------------------------- status thread
StatusThread::~StatusThread()
{
    {
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(m_queue->mutex);
        m_queue->stop = true;
    }
    m_queue->wake.notify_all();
    if (!m_thread.joinable())
        return;
    // The destructor may run inside a task on this very thread, which cannot join itself. The loop
    // works on its own copy of m_queue and not on this object.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

// Runs tasks one at a time in the order they were posted. The thread is started by the first post,
// so an object that never posts has none.
void StatusThread::Post(std::function<void()> task)
{
    std::lock_guard lock(m_queue->mutex);
    m_queue->tasks.push_back(std::move(task));
    if (!m_thread.joinable()) {
        m_thread = std::thread([queue = m_queue] {
            for (;;) {
                std::function<void()> next;
                {
                    std::unique_lock lock(queue->mutex);
                    queue->wake.wait(lock, [&] { return queue->stop || !queue->tasks.empty(); });
                    // Tests for tasks and not for stop, so everything posted before the destructor
                    // still runs.
                    if (queue->tasks.empty())
                        return;
                    next = std::move(queue->tasks.front());
                    queue->tasks.pop_front();
                }
                // Run without the lock, so a task may post another.
                next();
            }
        });
    }
    m_queue->wake.notify_one();
}

} // namespace lintavo::media
