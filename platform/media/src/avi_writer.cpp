// Writing AVI files. The header area is written with the first chunk (so a
// recording cut off by a crash still carries its streams and formats) and
// again, with the final lengths, when the file is finished. Past the first
// RIFF's limit the file goes on in 'AVIX' RIFFs with OpenDML indexes; the
// first RIFF always has an AVI 1.0 'idx1' index.
#include "media_internal.h"

#include <win32/file_fault.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace lintavo::media {

// Size a RIFF may reach, counted from its start and including room for the indexes still to be
// written. It is compared before a chunk is added. A chunk larger than the limit is still written,
// at the start of a RIFF.
uint64_t g_riff_limit = 0x40000000; // 1 GiB

namespace {

constexpr uint32_t kSuperEntries = 256; // RIFFs per file, each up to the limit
// Size of the super index body: 24 bytes of fixed fields and 16 per RIFF, so 4120 bytes for 256.
// The header holds this room from the beginning, used or not, because it can't grow once data
// follows it.
constexpr uint32_t kIndxSize = 24 + 16 * kSuperEntries;
constexpr uint32_t kDmlhSize = 248;

struct WStream {
    StreamData data;
    DWORD ckid = 0;
    std::vector<uint32_t> riff_of; // per index entry: its RIFF number
    struct Super {
        uint64_t offset;
        uint32_t size;
        uint32_t duration;
    };
    // One entry per index chunk written for this stream, with its file position, its size
    // including the 8-byte chunk header, and the number of samples it covers. These fill the
    // stream's 'indx' chunk in the final header.
    std::vector<Super> super;
};

// The streams of one file may be written from several threads (the
// recorder writes pictures on its writer thread and cursor records and
// sound on the main thread), so every call takes the file's lock.
class WriterFile : public IAVIFile {
public:
    std::recursive_mutex lock;
    int fd = -1;
    std::string path; // as opened, for provoked write failures
    std::vector<std::unique_ptr<WStream>> streams;
    // Set when a chunk can't be written or the next RIFF can't be opened. From then on write_chunk
    // refuses further data, so nothing is added behind a half-written chunk.
    bool failed = false;
    ~WriterFile() override;
    HRESULT info(AVIFILEINFOA& out) override;
    HRESULT get_stream(PAVISTREAM* out, DWORD type, LONG index) override;
    HRESULT create_stream(PAVISTREAM* out, const AVISTREAMINFOA& si) override;
    HRESULT end_record() override;

    enum class Chunk { Sample, PaletteChange };
    HRESULT write_chunk(WStream& s, const void* data, uint32_t size, uint32_t flags, Chunk kind = Chunk::Sample);
    HRESULT stream_format_changed(WStream& s, LONG pos, const void* fmt, LONG size);

private:
    bool started = false;
    bool odml = false;
    // It moves forward only after a write has succeeded, so the bytes of a failed write lie beyond
    // it and are cut off when the file is finished.
    uint64_t pos = 0;         // end of the data written
    uint64_t header_size = 0; // where the first 'movi' list starts
    uint64_t riff_start = 0;  // current RIFF
    uint64_t movi_start = 0;  // its 'movi' code
    uint32_t riff_number = 0;
    // Separates the entries of the current RIFF from older ones in the stream's index, which keeps
    // growing over the whole file. Set to the index sizes when a new RIFF begins.
    std::vector<size_t> riff_first_entry; // per stream, first entry of the current RIFF
    bool record_mode = false;
    // A record is open: its LIST header is written, but its size is still a placeholder until
    // close_record patches it.
    bool in_record = false;
    uint64_t record_start = 0;
    uint64_t riff0_size = 0;
    uint32_t riff0_frames = 0;

    bool put(uint64_t at, const void* p, size_t n);
    bool patch32(uint64_t at, uint32_t v)
    {
        uint8_t b[4];
        set32(b, v);
        return put(at, b, 4);
    }
    std::vector<uint8_t> header(bool final);
    HRESULT start();
    bool close_record();
    bool close_riff(bool last);
    bool write_ix(WStream& s, size_t first);
    uint64_t pending_index_bytes() const;
    void finish();
};

class WriterStream : public IAVIStream {
public:
    WriterStream(WriterFile* f, WStream* s)
        : file(f)
        , ws(s)
    {
        // The stream object keeps a reference to the file and gives it back in its destructor. The
        // file is finished in its own destructor, so it stays open while a stream handle is held,
        // and `ws`, which the file owns, stays valid.
        file->refs++;
    }
    ~WriterStream() override { AVIFileRelease(file); }
    HRESULT info(AVISTREAMINFOA& out) override
    {
        std::lock_guard guard(file->lock);
        out = ws->data.info;
        out.dwLength = DWORD(ws->data.length());
        return AVIERR_OK;
    }
    LONG start() override { return LONG(ws->data.info.dwStart); }
    LONG length() override
    {
        std::lock_guard guard(file->lock);
        return ws->data.length();
    }
    LONG find_sample(LONG pos, LONG flags) override
    {
        std::lock_guard guard(file->lock);
        LONG found = ws->data.find(pos - start(), flags);
        // With FIND_RET set to FIND_SIZE the result is a size, not a position, so the stream's
        // start must not be added to it.
        if (found < 0 || (flags & FIND_RET) == FIND_SIZE)
            return found;
        return found + start();
    }
    HRESULT read_format(LONG pos, void* buf, LONG* size) override
    {
        std::lock_guard guard(file->lock);
        return ws->data.read_format(pos - start(), buf, size);
    }
    HRESULT set_format(LONG pos, const void* fmt, LONG size) override
    {
        std::lock_guard guard(file->lock);
        return file->stream_format_changed(*ws, pos, fmt, size);
    }
    HRESULT read(LONG, LONG, void*, LONG, LONG*, LONG*) override { return AVIERR_UNSUPPORTED; }
    void set_handler(DWORD handler) override
    {
        std::lock_guard guard(file->lock);
        ws->data.info.fccHandler = handler;
    }
    // One call makes one chunk of `cb` bytes. `count` is only checked for being negative; how many
    // samples were written follows from the byte count.
    HRESULT write(LONG start_pos, LONG count, const void* buf, LONG cb, DWORD flags, LONG* written,
                  LONG* bytes) override;

private:
    WriterFile* file;
    WStream* ws;
};

HRESULT WriterStream::write(LONG start_pos, LONG count, const void* buf, LONG cb, DWORD flags, LONG* written,
                            LONG* bytes)
{
    std::lock_guard guard(file->lock);
    if (written)
        *written = 0;
    if (bytes)
        *bytes = 0;
    if (cb < 0 || (cb > 0 && !buf) || count < 0)
        return AVIERR_BADPARAM;
    // A stream without a format can't be described in the header, and the header goes out with the
    // first chunk.
    if (ws->data.format.empty())
        return AVIERR_BADFORMAT;
    StreamData& d = ws->data;
    // For these streams the start position is ignored. With 4-byte samples, 4096 bytes are
    // accepted and reported as 1024 samples, while 4098 bytes are refused.
    if (d.info.dwSampleSize > 0) {
        // Fixed-size samples are appended; the byte count must hold whole samples.
        if (cb % LONG(d.info.dwSampleSize) != 0)
            return AVIERR_BADSIZE;
    } else {
        // For other streams each chunk is one sample. With start 0 and three samples written,
        // position 5 first adds empty chunks for 3 and 4; position 2 is refused, since written
        // samples can't be replaced.
        LONG at = start_pos - LONG(d.info.dwStart);
        if (at < d.length())
            return AVIERR_BADPARAM;
        // Positions skipped over become samples without data.
        while (d.length() < at) {
            // Empty samples take flags 0, so the indexes don't mark them as key frames.
            HRESULT hr = file->write_chunk(*ws, nullptr, 0, 0);
            if (hr != AVIERR_OK)
                return hr;
        }
    }
    HRESULT hr = file->write_chunk(*ws, buf, uint32_t(cb), flags & AVIIF_KEYFRAME);
    if (hr != AVIERR_OK)
        return hr;
    if (written)
        *written = d.info.dwSampleSize > 0 ? cb / LONG(d.info.dwSampleSize) : 1;
    if (bytes)
        *bytes = cb;
    return AVIERR_OK;
}

WriterFile::~WriterFile()
{
    if (fd >= 0) {
        finish();
        ::close(fd);
    }
}

bool WriterFile::put(uint64_t at, const void* p, size_t n)
{
    // Lets a write failure be provoked for this path; the caller then sees the same result as for
    // a real one.
    if (int provoked = win32::TakeFileFault(path.c_str(), win32::FileOperation::Write)) {
        errno = provoked;
        return false;
    }
    const auto* b = static_cast<const uint8_t*>(p);
    while (n > 0) {
        // pwrite takes an explicit offset, so patching a size near the front doesn't disturb
        // appending at the end. It may write less than asked, hence the loop; a result of 0 counts
        // as failure, or the loop might not end.
        ssize_t w = ::pwrite(fd, b, n, off_t(at));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        b += w;
        at += uint64_t(w);
        n -= size_t(w);
    }
    return true;
}

HRESULT WriterFile::info(AVIFILEINFOA& out)
{
    std::lock_guard guard(lock);
    out = {};
    out.dwCaps = AVIFILECAPS_CANWRITE;
    out.dwStreams = DWORD(streams.size());
    std::strcpy(out.szFileType, "AVI: audio/video file");
    // The first video stream supplies rate, length and frame size. Without one these fields stay
    // zero.
    for (auto& s : streams) {
        if (s->data.info.fccType == streamtypeVIDEO) {
            out.dwScale = s->data.info.dwScale;
            out.dwRate = s->data.info.dwRate;
            out.dwLength = DWORD(s->data.length());
            out.dwWidth = DWORD(s->data.info.rcFrame.right - s->data.info.rcFrame.left);
            out.dwHeight = DWORD(s->data.info.rcFrame.bottom - s->data.info.rcFrame.top);
            break;
        }
    }
    return AVIERR_OK;
}

HRESULT WriterFile::get_stream(PAVISTREAM* out, DWORD type, LONG index)
{
    std::lock_guard guard(lock);
    // `index` counts only streams of the wanted type, and type 0 matches all of them. Asking for
    // the second audio stream thus works whatever lies between the two.
    LONG seen = 0;
    for (auto& s : streams) {
        if (type != 0 && s->data.info.fccType != type)
            continue;
        if (seen++ == index) {
            *out = new WriterStream(this, s.get());
            return AVIERR_OK;
        }
    }
    return AVIERR_NODATA;
}

HRESULT WriterFile::create_stream(PAVISTREAM* out, const AVISTREAMINFOA& si)
{
    std::lock_guard guard(lock);
    // The room for stream headers is settled when the file starts, so no stream can be added
    // later. The limit of 100 comes from the chunk ids, which number the streams with two decimal
    // digits, 00 to 99.
    if (started || streams.size() >= 100)
        return AVIERR_UNSUPPORTED;
    if (si.fccType == 0)
        return AVIERR_BADPARAM;
    auto s = std::make_unique<WStream>();
    s->data.info = si;
    s->data.info.dwLength = 0;
    // Both values are used as divisors or factors for the header's frame time and data rate; a
    // zero rate would divide by zero there.
    if (s->data.info.dwScale == 0 || s->data.info.dwRate == 0)
        return AVIERR_BADPARAM;
    *out = new WriterStream(this, s.get());
    // The handle made above keeps a plain pointer to the WStream. It stays good because moving the
    // unique_ptr, or growing the vector, doesn't move the object itself.
    streams.push_back(std::move(s));
    return AVIERR_OK;
}

HRESULT WriterFile::stream_format_changed(WStream& s, LONG pos, const void* fmt, LONG size)
{
    if (!fmt || size <= 0 || size > (1 << 20))
        return AVIERR_BADPARAM;
    const auto* b = static_cast<const uint8_t*>(fmt);
    std::vector<uint8_t> f(b, b + size);
    // Until the first chunk is written the format can be replaced freely. A video stream whose
    // frame rectangle has no right edge takes its size from the bitmap header.
    if (!started) {
        s.data.format = std::move(f);
        if (s.data.info.fccType == streamtypeVIDEO && size >= 40 && s.data.info.rcFrame.right == 0) {
            LONG rows = LONG(std::min<uint32_t>(dib_rows(LONG(get32(b + 8))), INT32_MAX));
            s.data.info.rcFrame = { 0, 0, LONG(get32(b + 4)), rows };
        }
        return AVIERR_OK;
    }
    // Once data is written the header area is fixed: a later format may
    // differ from the first only in its colours, and goes into the data as a
    // palette change in force from `pos` on.
    std::vector<uint8_t> current = s.data.format_at(INT32_MAX);
    if (f == current)
        return AVIERR_OK;
    LONG at = pos - LONG(s.data.info.dwStart);
    // The first 32 bytes hold dimensions, depth and compression and must match; the two colour
    // counts after them may differ. The change must also lie at or after the samples written so
    // far, as it takes effect where it stands in the data.
    if (s.data.info.fccType != streamtypeVIDEO || f.size() != current.size() || f.size() < 40
        || std::memcmp(f.data(), current.data(), 32) != 0 || at < s.data.length()) {
        return AVIERR_UNSUPPORTED;
    }
    // The header size comes from the caller's bytes. Keeping it between 40 and the format's length
    // prevents the subtraction below from wrapping and the table from being read past its end.
    size_t header = std::clamp<size_t>(get32(f.data()), 40, f.size());
    size_t entries = std::min<size_t>((f.size() - header) / 4, 256);
    // Finds the smallest single range that covers all differences. If colours 10 and 12 differ,
    // first is 10 and count is 3, so unchanged colour 11 is written too and the body takes 4 + 3 *
    // 4 = 16 bytes.
    size_t first = entries, last = 0;
    for (size_t k = 0; k < entries; ++k) {
        if (std::memcmp(&f[header + 4 * k], &current[header + 4 * k], 3) != 0) {
            first = std::min(first, k);
            last = k;
        }
    }
    if (first == entries)
        return AVIERR_OK; // only reserved bytes differ
    size_t count = last - first + 1;
    // The count has one byte, so a full table of 256 colours is stored as 0.
    std::vector<uint8_t> body { uint8_t(first), uint8_t(count == 256 ? 0 : count), 0, 0 };
    for (size_t k = first; k <= last; ++k) {
        const uint8_t* q = &f[header + 4 * k];
        body.insert(body.end(), { q[2], q[1], q[0], 0 }); // red, green, blue, flags
    }
    // Fills the gap first, so that the palette chunk comes directly before the sample at `at`.
    while (s.data.length() < at) {
        HRESULT hr = write_chunk(s, nullptr, 0, 0);
        if (hr != AVIERR_OK)
            return hr;
    }
    HRESULT hr = write_chunk(s, body.data(), uint32_t(body.size()), 0, Chunk::PaletteChange);
    if (hr != AVIERR_OK)
        return hr;
    // Remembered only once the chunk is in the file. The flag set next reaches the file with the
    // final header.
    s.data.palette_changes.push_back({ at, std::move(body) });
    s.data.info.dwFlags |= AVISF_VIDEO_PALCHANGES;
    return AVIERR_OK;
}

// Builds everything from the RIFF code to the end of 'hdrl' from the current state. Both calls
// must give the same length, so parts that may be needed later are stood in for by JUNK chunks of
// equal size.
std::vector<uint8_t> WriterFile::header(bool final)
{
    std::vector<uint8_t> h;
    // Returns the offset just behind the size field, where the body starts. chunk_end uses it to
    // go back and fill in the size, so each begin needs its matching end, inner chunks first.
    auto chunk_begin = [&](const char(&id)[5]) {
        put32(h, fourcc(id));
        put32(h, 0);
        return h.size();
    };
    auto chunk_end = [&](size_t at) {
        // The size is taken before the padding byte is added: an odd body of 5 bytes is recorded
        // as 5 but takes 6.
        set32(&h[at - 4], uint32_t(h.size() - at));
        if (h.size() & 1)
            h.push_back(0);
    };
    auto list_begin = [&](const char(&type)[5]) {
        size_t at = chunk_begin("LIST");
        put32(h, fourcc(type));
        // Returning the offset in front of the type code makes the list's size include those 4
        // bytes.
        return at;
    };
    put32(h, fourcc("RIFF"));
    put32(h, uint32_t(final ? riff0_size : 0));
    put32(h, fourcc("AVI "));
    size_t hdrl = list_begin("hdrl");
    size_t avih = chunk_begin("avih");
    const WStream* video = nullptr;
    uint32_t max_chunk = 0;
    uint64_t bytes = 0;
    for (auto& s : streams) {
        if (!video && s->data.info.fccType == streamtypeVIDEO)
            video = s.get();
        max_chunk = std::max(max_chunk, s->data.max_chunk);
        bytes += s->data.total_bytes;
    }
    const AVISTREAMINFOA* vi = video ? &video->data.info : streams.empty() ? nullptr : &streams[0]->data.info;
    // Microseconds per frame: scale 1001 and rate 30000 give 33366. The product is formed in 64
    // bits so that large scales don't overflow.
    uint32_t usec = vi ? uint32_t(uint64_t(vi->dwScale) * 1000000 / vi->dwRate) : 0;
    uint32_t width = 0, height = 0;
    if (video && video->data.format.size() >= 40) {
        width = get32(video->data.format.data() + 4);
        height = dib_rows(LONG(get32(video->data.format.data() + 8)));
    }
    uint32_t frames = video ? uint32_t(video->data.length()) : 0;
    double seconds = vi && frames ? double(frames) * vi->dwScale / vi->dwRate : 0;
    put32(h, usec);
    // Average bytes per second over the length of the video, limited to what 32 bits hold. It is 0
    // in the first header, when no frames exist yet.
    put32(h, seconds > 0 ? uint32_t(std::min(double(UINT32_MAX), bytes / seconds)) : 0);
    put32(h, 0);
    put32(h, AVIFILEINFO_HASINDEX | (record_mode ? AVIFILEINFO_ISINTERLEAVED : 0));
    // With several RIFFs this is the frame count of the first one, which is what its 'idx1' index
    // covers. The count for the whole file goes into 'dmlh'.
    put32(h, odml ? riff0_frames : frames);
    put32(h, 0);
    put32(h, uint32_t(streams.size()));
    put32(h, max_chunk + 8);
    put32(h, width);
    put32(h, height);
    for (int i = 0; i < 4; ++i)
        put32(h, 0);
    chunk_end(avih);
    for (auto& s : streams) {
        const AVISTREAMINFOA& i = s->data.info;
        size_t strl = list_begin("strl");
        size_t strh = chunk_begin("strh");
        put32(h, i.fccType);
        put32(h, i.fccHandler);
        put32(h, i.dwFlags);
        put16(h, i.wPriority);
        put16(h, i.wLanguage);
        put32(h, i.dwInitialFrames);
        put32(h, i.dwScale);
        put32(h, i.dwRate);
        put32(h, i.dwStart);
        put32(h, uint32_t(s->data.length()));
        put32(h, std::max(i.dwSuggestedBufferSize, s->data.max_chunk));
        put32(h, i.dwQuality);
        put32(h, i.dwSampleSize);
        put16(h, uint32_t(i.rcFrame.left));
        put16(h, uint32_t(i.rcFrame.top));
        put16(h, uint32_t(i.rcFrame.right));
        put16(h, uint32_t(i.rcFrame.bottom));
        chunk_end(strh);
        size_t strf = chunk_begin("strf");
        h.insert(h.end(), s->data.format.begin(), s->data.format.end());
        chunk_end(strf);
        if (i.szName[0]) {
            size_t strn = chunk_begin("strn");
            size_t n = strnlen(i.szName, sizeof i.szName - 1);
            h.insert(h.end(), i.szName, i.szName + n);
            h.push_back(0);
            chunk_end(strn);
        }
        if (odml) {
            size_t indx = chunk_begin("indx");
            put16(h, 4);
            h.push_back(0);
            h.push_back(0); // AVI_INDEX_OF_INDEXES
            put32(h, uint32_t(s->super.size()));
            put32(h, s->ckid);
            for (int k = 0; k < 3; ++k)
                put32(h, 0);
            // Unused entries are written as zeros, so the chunk has the same size however many
            // RIFFs there are.
            for (uint32_t k = 0; k < kSuperEntries; ++k) {
                const WStream::Super e = k < s->super.size() ? s->super[k] : WStream::Super { 0, 0, 0 };
                put64(h, e.offset);
                put32(h, e.size);
                put32(h, e.duration);
            }
            chunk_end(indx);
        } else {
            size_t junk = chunk_begin("JUNK");
            h.resize(h.size() + kIndxSize);
            chunk_end(junk);
        }
        chunk_end(strl);
    }
    if (odml) {
        size_t odml_list = list_begin("odml");
        size_t dmlh = chunk_begin("dmlh");
        put32(h, frames);
        h.resize(h.size() + kDmlhSize - 4);
        chunk_end(dmlh);
        chunk_end(odml_list);
    } else {
        size_t junk = chunk_begin("JUNK");
        // The 12 extra bytes match the list form above: LIST header and type 12, 'dmlh' header 8
        // and body 248 make 268, as do the JUNK header 8 and body 260.
        h.resize(h.size() + kDmlhSize + 12);
        chunk_end(junk);
    }
    chunk_end(hdrl);
    return h;
}

HRESULT WriterFile::start()
{
    if (streams.empty())
        return AVIERR_BADPARAM;
    for (size_t n = 0; n < streams.size(); ++n) {
        WStream& s = *streams[n];
        // All streams need a format before any of them can write, because one header describes
        // them all.
        if (s.data.format.empty())
            return AVIERR_BADFORMAT;
        // Chunk ids are the stream number and a two-letter kind: uncompressed pictures in stream 0
        // get "00db", sound in stream 12 gets "12wb", and everything else ends in "dc".
        const char* tc = "dc";
        if (s.data.info.fccType == streamtypeAUDIO)
            tc = "wb";
        else if (s.data.info.fccType == streamtypeVIDEO && s.data.format.size() >= 40
                 && get32(s.data.format.data() + 16) == BI_RGB)
            tc = "db";
        s.ckid = mmioFOURCC('0' + n / 10, '0' + n % 10, tc[0], tc[1]);
    }
    std::vector<uint8_t> h = header(false);
    // Leave room for the final header (it has the same layout) and start the
    // data on a 2 KiB boundary behind a JUNK chunk.
    uint64_t end = h.size() + 8;
    // Chosen so that the 12-byte LIST header ends on the boundary. A header of 5000 bytes gives
    // 6132: 1132 bytes of JUNK follow it and the first chunk lands at 6144. The 8 added to `end`
    // guarantee room for the JUNK chunk's own header.
    header_size = (end + 12 + 2047) / 2048 * 2048 - 12;
    std::vector<uint8_t> pad(size_t(header_size - h.size()), 0);
    set32(pad.data(), fourcc("JUNK"));
    set32(pad.data() + 4, uint32_t(pad.size() - 8));
    h.insert(h.end(), pad.begin(), pad.end());
    put32(h, fourcc("LIST"));
    put32(h, 0);
    put32(h, fourcc("movi"));
    if (!put(0, h.data(), h.size()))
        return AVIERR_FILEWRITE;
    riff_start = 0;
    movi_start = header_size + 8;
    pos = h.size();
    riff_first_entry.assign(streams.size(), 0);
    // Set only after the write succeeded. If start fails, the next chunk tries again from the
    // beginning.
    started = true;
    return AVIERR_OK;
}

// Upper estimate of what closing the current RIFF will add, so that the limit holds with the
// indexes included. With one stream and 100 entries in the first RIFF it is 32 + 800 + 1600 + 72 =
// 2504. The 64 spare bytes also cover the entries of the chunk about to be added, 24 at most.
uint64_t WriterFile::pending_index_bytes() const
{
    uint64_t n = 0;
    for (size_t k = 0; k < streams.size(); ++k) {
        uint64_t entries = streams[k]->data.index.size() - riff_first_entry[k];
        n += 32 + 8 * entries + (riff_number == 0 ? 16 * entries : 0);
    }
    return n + 8 + 64;
}

bool WriterFile::close_record()
{
    if (!in_record)
        return true;
    in_record = false;
    // The size leaves out the LIST code and the size field. A record at 6144 with one 100-byte
    // chunk ends at 6264 and gets 112: the type code and 108 bytes of chunk.
    return patch32(record_start + 4, uint32_t(pos - record_start - 8));
}

// Appends the index chunk for the stream's entries from `first` on and notes it in the super
// index. A stream without samples in this RIFF gets neither.
bool WriterFile::write_ix(WStream& s, size_t first)
{
    size_t count = s.data.index.size() - first;
    if (count == 0)
        return true;
    if (s.super.size() >= kSuperEntries)
        return false;
    std::vector<uint8_t> b;
    put32(b, mmioFOURCC('i', 'x', s.ckid & 0xFF, (s.ckid >> 8) & 0xFF));
    put32(b, uint32_t(24 + 8 * count));
    put16(b, 2);
    b.push_back(0);
    b.push_back(1); // AVI_INDEX_OF_CHUNKS
    put32(b, uint32_t(count));
    put32(b, s.ckid);
    put64(b, movi_start);
    put32(b, 0);
    uint64_t samples = 0;
    for (size_t k = first; k < s.data.index.size(); ++k) {
        const IndexEntry& e = s.data.index[k];
        // Offsets count from the 'movi' code to the sample's data, not to its chunk header. The
        // first chunk of a RIFF outside a record therefore has offset 12. They fit 32 bits because
        // the base is the RIFF's own list.
        put32(b, uint32_t(e.offset - movi_start));
        // The top bit marks a sample that is not a key frame, which leaves 31 bits for the size;
        // write_chunk refuses larger chunks.
        put32(b, e.size | ((e.flags & AVIIF_KEYFRAME) ? 0u : 0x80000000u));
        samples += s.data.info.dwSampleSize ? e.size / s.data.info.dwSampleSize : 1;
    }
    s.super.push_back({ pos, uint32_t(b.size()), uint32_t(samples) });
    if (!put(pos, b.data(), b.size()))
        return false;
    pos += b.size();
    return true;
}

// The order matters: the open record is closed first, the stream indexes go inside the 'movi' list
// before its size is patched, 'idx1' follows behind the list, and the RIFF size comes last, as it
// spans all of it.
bool WriterFile::close_riff(bool last)
{
    if (!close_record())
        return false;
    // A file that fits in one RIFF gets only 'idx1'. When the first RIFF is closed to make room
    // for another, `odml` is still false, so `last` has to be looked at too.
    if (odml || !last) {
        for (size_t k = 0; k < streams.size(); ++k) {
            if (!write_ix(*streams[k], riff_first_entry[k]))
                return false;
        }
    }
    if (!patch32(movi_start - 4, uint32_t(pos - movi_start)))
        return false;
    if (riff_number == 0) {
        // AVI 1.0 index of the first RIFF, offsets from the 'movi' code.
        std::vector<uint8_t> b;
        put32(b, fourcc("idx1"));
        put32(b, 0);
        for (size_t k = 0; k < streams.size(); ++k)
            (void)k;
        // Entries in file order: merge the streams by offset.
        std::vector<std::pair<uint64_t, std::pair<size_t, size_t>>> order;
        for (size_t k = 0; k < streams.size(); ++k) {
            for (size_t e = 0; e < streams[k]->data.index.size(); ++e)
                order.push_back({ streams[k]->data.index[e].offset, { k, e } });
        }
        std::sort(order.begin(), order.end());
        for (auto& o : order) {
            const WStream& s = *streams[o.second.first];
            const IndexEntry& e = s.data.index[o.second.second];
            put32(b, s.ckid);
            put32(b, e.flags & AVIIF_KEYFRAME);
            // Here the offset points to the chunk header, 8 bytes before the data, so the first
            // chunk outside a record gets 4.
            put32(b, uint32_t(e.offset - 8 - movi_start));
            put32(b, e.size);
        }
        set32(&b[4], uint32_t(b.size() - 8));
        if (!put(pos, b.data(), b.size()))
            return false;
        pos += b.size();
        // Kept because the final header is written over the size patched below and has to repeat
        // it.
        riff0_size = pos - 8;
        for (auto& s : streams) {
            if (s->data.info.fccType == streamtypeVIDEO) {
                riff0_frames = uint32_t(s->data.index.size());
                break;
            }
        }
    }
    if (!patch32(riff_start + 4, uint32_t(pos - riff_start - 8)))
        return false;
    if (last)
        return true;
    // The next RIFF.
    odml = true;
    riff_start = pos;
    std::vector<uint8_t> b;
    put32(b, fourcc("RIFF"));
    put32(b, 0);
    put32(b, fourcc("AVIX"));
    put32(b, fourcc("LIST"));
    put32(b, 0);
    put32(b, fourcc("movi"));
    if (!put(pos, b.data(), b.size()))
        return false;
    // The new RIFF header is 24 bytes long and ends in the 'movi' code, which thus lies 20 bytes
    // in.
    movi_start = pos + 20;
    pos += b.size();
    ++riff_number;
    // Later index chunks start from here; the older entries stay, since the stream's length and
    // the final header cover the whole file.
    for (size_t k = 0; k < streams.size(); ++k)
        riff_first_entry[k] = streams[k]->data.index.size();
    return true;
}

HRESULT WriterFile::write_chunk(WStream& s, const void* data, uint32_t size, uint32_t flags, Chunk kind)
{
    if (failed)
        return AVIERR_FILEWRITE;
    if (!started) {
        HRESULT hr = start();
        if (hr != AVIERR_OK)
            return hr;
    }
    // Chunk header, data, padding to an even length and, in record mode, a possible new record
    // header: 101 bytes need 8 + 101 + 1 = 110, or 122 with records.
    uint64_t need = 8 + uint64_t(size) + (size & 1) + (record_mode ? 12 : 0);
    // The second condition holds back the split while the current RIFF has no data. Otherwise a
    // chunk too large for the limit would close an empty RIFF and gain nothing by it.
    if (pos + need + pending_index_bytes() - riff_start > g_riff_limit && pos > movi_start + 4) {
        if (riff_number + 1 >= kSuperEntries || !close_riff(false)) {
            failed = true;
            return AVIERR_FILEWRITE;
        }
    }
    if (size > 0x7FFFFFFF)
        return AVIERR_BADSIZE;
    // Records are opened only when a chunk arrives, so ending two in a row leaves no empty one.
    if (record_mode && !in_record) {
        uint8_t b[12];
        set32(b, fourcc("LIST"));
        // The size covers just the type code for now, so until it is patched the list reads as
        // empty.
        set32(b + 4, 4);
        set32(b + 8, fourcc("rec "));
        if (!put(pos, b, 12)) {
            failed = true;
            return AVIERR_FILEWRITE;
        }
        record_start = pos;
        in_record = true;
        pos += 12;
    }
    uint8_t h[8];
    // A palette change keeps the stream's two digits and swaps the kind letters: "00db" becomes
    // "00pc".
    set32(h, kind == Chunk::Sample ? s.ckid : (s.ckid & 0xFFFF) | DWORD('p') << 16 | DWORD('c') << 24);
    set32(h + 4, size);
    static const uint8_t zero = 0;
    if (!put(pos, h, 8) || (size && !put(pos + 8, data, size)) || ((size & 1) && !put(pos + 8 + size, &zero, 1))) {
        failed = true;
        return AVIERR_FILEWRITE;
    }
    // Palette changes are found by walking the data; the indexes hold samples only.
    if (kind == Chunk::Sample) {
        // The entry is added only after all parts are written, so the index names complete chunks.
        // Samples of fixed size can each be decoded alone and count as key frames whatever the
        // caller passed.
        s.data.add({ pos + 8, size, flags | (s.data.info.dwSampleSize > 0 ? uint32_t(AVIIF_KEYFRAME) : 0u) });
    }
    pos += 8 + size + (size & 1);
    return AVIERR_OK;
}

HRESULT WriterFile::end_record()
{
    std::lock_guard guard(lock);
    if (!close_record())
        return AVIERR_FILEWRITE;
    // The first call turns records on: chunks written before it lie directly in the 'movi' list,
    // later ones in 'rec ' lists.
    record_mode = true;
    return AVIERR_OK;
}

void WriterFile::finish()
{
    if (failed && !started)
        return;
    // A file that received no samples still gets its header and an empty 'movi' list, provided it
    // has streams and all have formats.
    if (!started && start() != AVIERR_OK)
        return;
    if (!close_riff(true))
        return;
    if (!odml)
        riff0_size = riff0_size ? riff0_size : pos - 8;
    // Must come after close_riff, which supplies the size and frame count of the first RIFF and
    // the last super index entries.
    std::vector<uint8_t> h = header(true);
    // The final header may replace the first only if it and a JUNK header end before the 'movi'
    // list. The JUNK chunk then covers the rest of the gap, so the list is found where it was.
    if (h.size() + 8 <= header_size) {
        put(0, h.data(), h.size());
        uint8_t j[8];
        set32(j, fourcc("JUNK"));
        set32(j + 4, uint32_t(header_size - h.size() - 8));
        put(h.size(), j, 8);
    }
    ::ftruncate(fd, off_t(pos));
}

} // namespace

HRESULT open_avi_writer(const std::string& path, PAVIFILE* out)
{
    // An existing file is emptied at once. Nothing is written until the first chunk or the closing
    // of the file, and the descriptor belongs to the WriterFile, whose destructor closes it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return AVIERR_FILEOPEN;
    auto* f = new WriterFile;
    f->fd = fd;
    f->path = path;
    *out = f;
    return AVIERR_OK;
}

} // namespace lintavo::media
