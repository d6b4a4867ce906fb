// Reading AVI files: RIFF 'AVI ' with its 'AVIX' continuations (OpenDML),
// the 'indx'/'ix##' indexes, the AVI 1.0 'idx1' index, and, when no index can
// be trusted, an index rebuilt by walking the 'movi' lists. Every size read
// from the file is checked against the bytes that are really there.
#include "media_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo::media {

// Works byte by byte on a, to z only, so 'cvid' becomes 'CVID' while digits and spaces stay as
// they are.
DWORD fourcc_upper(DWORD fcc)
{
    DWORD r = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned c = (fcc >> (8 * i)) & 0xFF;
        if (c >= 'a' && c <= 'z')
            c -= 32;
        r |= DWORD(c) << (8 * i);
    }
    return r;
}

uint32_t dib_stride(LONG width, int bits)
{
    // Zero marks a shape that is refused. The limits keep the largest row at 65536 x 32 bits, or
    // 262144 bytes.
    if (width <= 0 || bits <= 0 || bits > 32 || width > 65536)
        return 0;
    // Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take 3 words
    // or 12 bytes.
    return uint32_t(((uint64_t(width) * bits + 31) / 32) * 4);
}

// Up to 8 bits, a count of 0 or one too large means the full table, so 4 bits with 0 or 300 gives
// 16. Above 8 bits the table is optional: 0 stays 0 and larger counts stop at 256.
uint32_t dib_palette_entries(const BITMAPINFOHEADER& h)
{
    if (h.biBitCount > 8)
        return h.biClrUsed > 256 ? 256 : h.biClrUsed;
    uint32_t full = 1u << h.biBitCount;
    return (h.biClrUsed == 0 || h.biClrUsed > full) ? full : h.biClrUsed;
}

// Header plus colour table: an 8-bit header of 40 bytes with no colour count gives 40 + 1024 =
// 1064. A header size below 40 or above 65536 is taken as 40, and above 8 bits no table is
// counted.
size_t dib_format_size(const BITMAPINFOHEADER& h)
{
    size_t base = h.biSize < 40 ? 40 : h.biSize;
    if (base > 65536)
        base = 40;
    return base + 4 * size_t(h.biBitCount <= 8 ? dib_palette_entries(h) : 0);
}

// Chunks must be added in stream order, because a chunk's position is the number added before it
// and the lists filled here are searched by bisection. info.dwSampleSize has to be set beforehand,
// as it decides whether byte offsets are kept.
void StreamData::add(const IndexEntry& e)
{
    LONG pos = LONG(index.size());
    if (info.dwSampleSize > 0) {
        // Stored before the total grows, so that it is the offset of this chunk's first byte
        // within the stream's data.
        byte_start.push_back(total_bytes);
    }
    index.push_back(e);
    total_bytes += e.size;
    max_chunk = std::max(max_chunk, e.size);
    // An empty chunk keeps its position in the index but is left out of both search lists, so find
    // passes over it.
    if (e.size > 0) {
        nonempty.push_back(pos);
        if (e.flags & AVIIF_KEYFRAME)
            keys.push_back(pos);
    }
}

LONG StreamData::length() const
{
    if (info.dwSampleSize > 0) {
        // Whole samples only: 10 bytes of 4-byte samples count as 2.
        uint64_t n = total_bytes / info.dwSampleSize;
        return n > INT32_MAX ? INT32_MAX : LONG(n);
    }
    return LONG(index.size());
}

// Takes a position counted from the stream's start and returns one of the same kind, or a size
// when FIND_SIZE is asked for. -1 means that nothing was found. Without FIND_PREV the search runs
// forward.
LONG StreamData::find(LONG rel, LONG flags) const
{
    LONG len = length();
    bool prev = (flags & FIND_PREV) != 0;
    // Overrides both the position and the direction: the search goes forward from 0.
    if (flags & FIND_FROM_START) {
        rel = 0;
        prev = false;
    }
    LONG found = -1;
    LONG type = flags & FIND_TYPE;
    if (type == FIND_FORMAT) {
        // Position 0 and every palette change start a format.
        std::vector<LONG> starts { 0 };
        // Relies on the changes being sorted by position. Several changes at one position make a
        // single start: changes at 0, 5, 5 and 9 give 0, 5, 9.
        for (const auto& change : palette_changes) {
            if (change.first > starts.back())
                starts.push_back(change.first);
        }
        if (prev) {
            auto it = std::upper_bound(starts.begin(), starts.end(), rel);
            if (rel >= 0 && it != starts.begin())
                found = *(it - 1);
        } else {
            auto it = std::lower_bound(starts.begin(), starts.end(), rel);
            // A change behind the last sample is not reported. The minimum of 1 lets position 0 be
            // found even in an empty stream, which still has a format.
            if (it != starts.end() && *it < std::max<LONG>(len, 1))
                found = *it;
        }
    } else if (info.dwSampleSize > 0) {
        // Fixed-size samples: each one is a key sample with data.
        if (len > 0) {
            if (prev)
                found = rel < 0 ? -1 : std::min(rel, len - 1);
            else
                found = rel >= len ? -1 : std::max<LONG>(rel, 0);
        }
    } else {
        // With key frames at 0, 10 and 20, position 14 gives 10 backward and 20 forward. A
        // position that is itself in the list is returned in either direction.
        const std::vector<LONG>& list = type == FIND_KEY ? keys : nonempty;
        if (prev) {
            auto it = std::upper_bound(list.begin(), list.end(), rel);
            if (it != list.begin())
                found = *(it - 1);
        } else {
            auto it = std::lower_bound(list.begin(), list.end(), rel);
            if (it != list.end())
                found = *it;
        }
    }
    if (found < 0)
        return -1;
    if ((flags & FIND_RET) == FIND_SIZE) {
        if (info.dwSampleSize > 0)
            return LONG(info.dwSampleSize);
        return size_t(found) < index.size() ? LONG(index[size_t(found)].size) : 0;
    }
    return found;
}

// Builds the format in force at a position by applying, to a copy of the stored format, each
// palette change up to it in order, so that later changes overwrite earlier ones.
std::vector<uint8_t> StreamData::format_at(LONG pos) const
{
    std::vector<uint8_t> f = format;
    if (f.size() < 40 || palette_changes.empty())
        return f;
    size_t header = std::clamp<size_t>(get32(f.data()), 40, f.size());
    // The colour table keeps the size it has in the stored format; changes to entries beyond it
    // are dropped in the loop below.
    size_t entries = (f.size() - header) / 4;
    for (const auto& [at, body] : palette_changes) {
        // Stopping here is right only because the changes are sorted by position.
        if (at > pos)
            break;
        // The body begins with the first entry and the count, where 0 stands for 256, and the
        // colours follow at byte 4. Reading these two bytes needs the minimum size that
        // collect_palette_changes enforces.
        size_t first = body[0], count = body[1] == 0 ? 256 : body[1];
        for (size_t k = 0; k < count && 4 + 4 * k + 3 < body.size() && first + k < entries; ++k) {
            uint8_t* q = &f[header + 4 * (first + k)];
            const uint8_t* e = &body[4 + 4 * k];
            // The change stores red first and the colour table blue first, so the two are swapped;
            // the entry's flag byte is replaced by 0.
            q[0] = e[2], q[1] = e[1], q[2] = e[0], q[3] = 0;
        }
    }
    return f;
}

HRESULT StreamData::read_format(LONG pos, void* buf, LONG* size) const
{
    if (!size)
        return AVIERR_BADPARAM;
    std::vector<uint8_t> f = format_at(pos);
    // Copies what fits and still succeeds. The size returned is the full one, so a call without a
    // buffer serves to ask for it.
    if (buf && *size > 0)
        std::memcpy(buf, f.data(), std::min<size_t>(size_t(*size), f.size()));
    *size = LONG(f.size());
    return AVIERR_OK;
}

namespace {

struct Source {
    virtual ~Source() = default;
    // Reads all n bytes or returns false; on failure the buffer may be partly filled. The size
    // field must be set before the first read, because it bounds each one.
    virtual bool read(uint64_t off, void* buf, size_t n) = 0;
    uint64_t size = 0;
};

struct FdSource : Source {
    int fd = -1;
    ~FdSource() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool read(uint64_t off, void* buf, size_t n) override
    {
        // Compared in two steps so that off + n cannot wrap: with size 100 and offset 90, a
        // request for 20 exceeds the 10 left.
        if (off > size || n > size - off)
            return false;
        auto* p = static_cast<uint8_t*>(buf);
        while (n > 0) {
            // pread takes its own offset and leaves the descriptor's position alone, so the
            // streams of one file do not disturb each other. It may return fewer bytes than asked
            // for, hence the loop.
            ssize_t r = ::pread(fd, p, n, off_t(off));
            if (r < 0 && errno == EINTR)
                continue;
            // Zero bytes within the known size means that the file has become shorter since it was
            // opened.
            if (r <= 0)
                return false;
            p += r;
            off += uint64_t(r);
            n -= size_t(r);
        }
        return true;
    }
};

struct MemSource : Source {
    std::vector<uint8_t> bytes;
    bool read(uint64_t off, void* buf, size_t n) override
    {
        if (off > size || n > size - off)
            return false;
        if (n)
            std::memcpy(buf, bytes.data() + off, n);
        return true;
    }
};

constexpr size_t kMaxStreams = 100; // two decimal digits in chunk names
// Bounds the memory taken for a stream's format before its size is believed.
constexpr uint32_t kMaxFormat = 1 << 20;

// The first character is the lowest byte: '01wb' gives 1, while 'LIST' and 'ix00' give -1 as they
// do not begin with two digits.
int stream_number(DWORD ckid)
{
    int a = int(ckid & 0xFF) - '0', b = int((ckid >> 8) & 0xFF) - '0';
    if (a < 0 || a > 9 || b < 0 || b > 9)
        return -1;
    return a * 10 + b;
}

// The end is the first offset past the data; equal ends mean that the chunk was not found.
struct Range {
    uint64_t begin, end;
};

// Filled once by parse and then read by the ReaderStream objects. These hold references into
// streams, so that vector must not grow or move after parsing.
class ReaderFile : public IAVIFile {
public:
    std::unique_ptr<Source> src;
    AVIFILEINFOA fileinfo {};
    // Starts as zeros, so the fields that a short 'avih' chunk lacks read as 0 in finish.
    uint8_t avih[56] {};
    std::vector<StreamData> streams;
    // Runs parallel to streams: parse_strl appends to both together.
    std::vector<Range> super_index; // per stream: the 'indx' chunk body
    std::vector<Range> movis;       // data of every 'movi' list ('movi' code first)
    Range idx1 { 0, 0 };

    HRESULT parse();
    HRESULT info(AVIFILEINFOA& out) override
    {
        out = fileinfo;
        return AVIERR_OK;
    }
    HRESULT get_stream(PAVISTREAM* out, DWORD type, LONG index) override;
    HRESULT create_stream(PAVISTREAM*, const AVISTREAMINFOA&) override { return AVIERR_READONLY; }
    HRESULT end_record() override { return AVIERR_READONLY; }

private:
    bool parse_hdrl(uint64_t begin, uint64_t end);
    bool parse_strl(uint64_t begin, uint64_t end);
    bool load_super_indexes();
    bool load_idx1();
    void walk(uint64_t begin, uint64_t end, int depth);
    void collect_palette_changes(uint64_t begin, uint64_t end, int depth);
    void finish();
};

// Reads the main header and hands each 'strl' list to parse_strl, in file order, which gives the
// streams their numbers. A stream that is refused makes the whole file fail.
bool ReaderFile::parse_hdrl(uint64_t pos, uint64_t end)
{
    while (pos + 8 <= end) {
        uint8_t h[12];
        if (!src->read(pos, h, 8))
            return false;
        DWORD id = get32(h);
        uint64_t size = get32(h + 4);
        // Sizes are held in 64 bits, so this sum cannot wrap; a chunk reaching past its list is
        // cut to the list's end.
        if (pos + 8 + size > end)
            size = end - pos - 8;
        if (id == fourcc("avih")) {
            src->read(pos + 8, avih, std::min<uint64_t>(size, sizeof avih));
        } else if (id == fourcc("LIST") && size >= 4) {
            if (!src->read(pos + 8, h + 8, 4))
                return false;
            if (get32(h + 8) == fourcc("strl") && !parse_strl(pos + 12, pos + 8 + size))
                return false;
        }
        // Chunks are padded to even length, so one with 5 bytes of data takes 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return true;
}

bool ReaderFile::parse_strl(uint64_t pos, uint64_t end)
{
    if (streams.size() >= kMaxStreams)
        return false;
    StreamData s;
    Range sup { 0, 0 };
    bool have_strh = false;
    while (pos + 8 <= end) {
        uint8_t h[8];
        if (!src->read(pos, h, 8))
            return false;
        DWORD id = get32(h);
        uint64_t size = get32(h + 4);
        if (pos + 8 + size > end)
            size = end - pos - 8;
        // The fields up to the sample size take 48 bytes; the frame rectangle behind them is read
        // only when all 56 are there.
        if (id == fourcc("strh") && size >= 48) {
            uint8_t b[64] {};
            if (!src->read(pos + 8, b, std::min<uint64_t>(size, 56)))
                return false;
            AVISTREAMINFOA& i = s.info;
            i.fccType = get32(b);
            i.fccHandler = get32(b + 4);
            i.dwFlags = get32(b + 8);
            i.wPriority = get16(b + 12);
            i.wLanguage = get16(b + 14);
            i.dwInitialFrames = get32(b + 16);
            i.dwScale = get32(b + 20);
            i.dwRate = get32(b + 24);
            i.dwStart = get32(b + 28);
            i.dwLength = get32(b + 32);
            i.dwSuggestedBufferSize = get32(b + 36);
            i.dwQuality = get32(b + 40);
            i.dwSampleSize = get32(b + 44);
            if (size >= 56) {
                i.rcFrame = { int16_t(get16(b + 48)), int16_t(get16(b + 50)), int16_t(get16(b + 52)),
                              int16_t(get16(b + 54)) };
            }
            have_strh = true;
        } else if (id == fourcc("strf")) {
            if (size > kMaxFormat)
                return false;
            s.format.resize(size_t(size));
            if (!src->read(pos + 8, s.format.data(), s.format.size()))
                return false;
        } else if (id == fourcc("strn")) {
            // One byte of the field is left for the terminating zero, so a longer name is cut.
            size_t n = std::min<uint64_t>(size, sizeof s.info.szName - 1);
            src->read(pos + 8, s.info.szName, n);
            s.info.szName[n] = 0;
        } else if (id == fourcc("indx")) {
            // Only the place is noted; load_super_indexes reads the index after all headers are
            // known.
            sup = { pos + 8, pos + 8 + size };
        }
        pos += 8 + size + (size & 1);
    }
    if (!have_strh)
        return false;
    if (s.info.fccType == streamtypeAUDIO && !s.format.empty()) {
        // Sound formats are handed on as WAVEFORMATEX records: a short one
        // (the 16-byte PCM record) is padded to 18 bytes, and the count of
        // extra bytes is bounded by the bytes stored, so that no reader of
        // the record runs past it.
        if (s.format.size() < sizeof(WAVEFORMATEX))
            s.format.resize(sizeof(WAVEFORMATEX), 0);
        size_t extra = s.format.size() - sizeof(WAVEFORMATEX);
        // An 18-byte record claiming 22 extra bytes gets a count of 0. Two bytes are enough for
        // the new count, since it is smaller than the 16-bit one it replaces.
        if (get16(s.format.data() + 16) > extra) {
            s.format[16] = uint8_t(extra);
            s.format[17] = uint8_t(extra >> 8);
        }
    }
    streams.push_back(std::move(s));
    super_index.push_back(sup);
    return true;
}

// OpenDML: every stream's super index names its standard indexes.
bool ReaderFile::load_super_indexes()
{
    // On false some entries may already have been added, so the caller must clear the streams
    // before it tries another index.
    if (streams.empty())
        return false;
    for (size_t n = 0; n < streams.size(); ++n) {
        Range r = super_index[n];
        if (r.end - r.begin < 24)
            return false;
        uint8_t h[24];
        if (!src->read(r.begin, h, 24))
            return false;
        // Four 32-bit words per entry, which is the 16 bytes that the count below reckons with.
        if (get16(h) != 4 || h[3] != 0 /* AVI_INDEX_OF_INDEXES */)
            return false;
        // The stored count is held to the entries that fit in the chunk, and so the loop stays
        // inside it.
        uint64_t count = std::min<uint64_t>(get32(h + 4), (r.end - r.begin - 24) / 16);
        StreamData& s = streams[n];
        for (uint64_t e = 0; e < count; ++e) {
            uint8_t ent[16];
            if (!src->read(r.begin + 24 + 16 * e, ent, 16))
                return false;
            uint64_t off = get64(ent);
            uint8_t ih[32];
            // An entry without offset and size is an unused place and is passed over.
            if (off == 0 && get32(ent + 8) == 0)
                continue;
            if (!src->read(off, ih, 32))
                return false;
            uint64_t cksize = get32(ih + 4);
            // Two 32-bit words per entry: an offset and a size. The 24 bytes are the part of the
            // index header behind the chunk's code and size.
            if (get16(ih + 8) != 2 || ih[11] != 1 /* AVI_INDEX_OF_CHUNKS */ || cksize < 24)
                return false;
            uint64_t entries = get32(ih + 12);
            uint64_t base = get64(ih + 20);
            // Checked before the allocation, so a false count cannot ask for more memory than the
            // file has bytes.
            if (entries > (cksize - 24) / 8 || off + 8 + cksize > src->size)
                return false;
            std::vector<uint8_t> body(size_t(entries * 8));
            if (!src->read(off + 32, body.data(), body.size()))
                return false;
            for (uint64_t k = 0; k < entries; ++k) {
                uint32_t o = get32(&body[k * 8]), sz = get32(&body[k * 8 + 4]);
                // Offsets are relative to the index's base. The top bit of the size marks a frame
                // that is not a key frame, so 0x80000400 is 1024 bytes without the key flag.
                IndexEntry ie { base + o, sz & 0x7FFFFFFF, (sz & 0x80000000) ? 0u : uint32_t(AVIIF_KEYFRAME) };
                // The offset is that of the data, behind an 8-byte chunk header, so a smaller one
                // cannot be right.
                if (ie.offset < 8 || ie.offset > src->size || ie.size > src->size - ie.offset)
                    return false;
                s.add(ie);
            }
        }
    }
    return true;
}

bool ReaderFile::load_idx1()
{
    if (idx1.end <= idx1.begin || movis.empty())
        return false;
    // Each entry is 16 bytes: chunk code, flags, offset and size.
    uint64_t count = (idx1.end - idx1.begin) / 16;
    std::vector<uint8_t> body(size_t(count * 16));
    if (!src->read(idx1.begin, body.data(), body.size()))
        return false;
    // Offsets count from the 'movi' code, or (in some writers) from the file start.
    uint64_t base = 0;
    bool based = false;
    // The first entry that names a stream decides. With the 'movi' code at 2048 and an entry
    // offset of 4, the chunk's code is looked for at 2052 and then at 4. If neither matches, the
    // index is refused.
    for (uint64_t k = 0; k < count && !based; ++k) {
        const uint8_t* e = &body[k * 16];
        int n = stream_number(get32(e));
        if (n < 0)
            continue;
        uint8_t h[4];
        for (uint64_t cand : { movis[0].begin, uint64_t(0) }) {
            if (src->read(cand + get32(e + 8), h, 4) && get32(h) == get32(e)) {
                base = cand;
                based = true;
                break;
            }
        }
        if (!based)
            return false;
    }
    // No entry names a stream: an empty index is accepted as it is, while one with entries is
    // refused so that parse walks the data instead.
    if (!based)
        return count == 0 ? true : false;
    for (uint64_t k = 0; k < count; ++k) {
        const uint8_t* e = &body[k * 16];
        int n = stream_number(get32(e));
        // Lists and palette changes are not samples; counting them would shift the positions of
        // the frames behind them.
        if (n < 0 || (get32(e + 4) & AVIIF_LIST) || is_palette_change(get32(e)))
            continue;
        if (size_t(n) >= streams.size())
            return false;
        // These offsets point at the chunk header, whereas IndexEntry holds the offset of the
        // data, hence the 8 added.
        IndexEntry ie { base + get32(e + 8) + 8, get32(e + 12), uint32_t(get32(e + 4) & AVIIF_KEYFRAME) };
        if (ie.offset > src->size || ie.size > src->size - ie.offset)
            return false;
        streams[size_t(n)].add(ie);
    }
    return true;
}

// Rebuilds the index from the chunks themselves, adding them in file order. It is called with a
// range that starts behind the 'movi' code.
void ReaderFile::walk(uint64_t pos, uint64_t end, int depth)
{
    std::vector<uint8_t> head;
    while (pos + 8 <= end) {
        uint8_t h[12];
        if (!src->read(pos, h, 8))
            return;
        DWORD id = get32(h);
        uint64_t size = get32(h + 4);
        if (pos + 8 + size > end)
            return; // cut off mid-chunk: the frames before it stay
        // Lists within the data are opened two levels deep, which bounds the recursion; a deeper
        // one is stepped over as a whole.
        if (id == fourcc("LIST") && size >= 4 && depth < 2) {
            walk(pos + 12, pos + 8 + size, depth + 1);
        } else {
            int n = stream_number(id);
            if (n >= 0 && size_t(n) < streams.size() && !is_palette_change(id)) {
                StreamData& s = streams[size_t(n)];
                uint8_t peek[16] {};
                size_t got = size_t(std::min<uint64_t>(size, sizeof peek));
                // No index tells which frames are key frames, so the first bytes of the data go to
                // sample_is_key, with the compression code from byte 16 of the format and whether
                // the stream still lacks a key frame.
                src->read(pos + 8, peek, got);
                DWORD comp = s.format.size() >= 40 ? get32(s.format.data() + 16) : 0;
                bool key = sample_is_key(s.info.fccType, comp, peek, got, s.keys.empty());
                s.add({ pos + 8, uint32_t(size), key ? uint32_t(AVIIF_KEYFRAME) : 0u });
            }
        }
        pos += 8 + size + (size & 1);
    }
}

// Palette change chunks of the streams that announce them; each applies
// from the first sample stored after it.
void ReaderFile::collect_palette_changes(uint64_t pos, uint64_t end, int depth)
{
    while (pos + 8 <= end) {
        uint8_t h[8];
        if (!src->read(pos, h, 8))
            return;
        DWORD id = get32(h);
        uint64_t size = get32(h + 4);
        if (pos + 8 + size > end)
            return;
        if (id == fourcc("LIST") && size >= 4 && depth < 2) {
            collect_palette_changes(pos + 12, pos + 8 + size, depth + 1);
        } else if (is_palette_change(id)) {
            int n = stream_number(id);
            // The chunk needs its 4 leading bytes and may hold at most 256 colours of 4 bytes
            // each; format_at depends on that minimum.
            if (n >= 0 && size_t(n) < streams.size() && size >= 4 && size <= 4 + 4 * 256
                && (streams[size_t(n)].info.dwFlags & AVISF_VIDEO_PALCHANGES)) {
                StreamData& s = streams[size_t(n)];
                std::vector<uint8_t> body(static_cast<size_t>(size));
                if (!src->read(pos + 8, body.data(), body.size()))
                    return;
                // Counts the samples stored before the chunk: with data at 1000 and 5000, a change
                // at 4000 applies from position 1. This needs the index complete and in order of
                // file offset.
                auto after = std::lower_bound(s.index.begin(), s.index.end(), pos,
                                              [](const IndexEntry& e, uint64_t at) { return e.offset < at; });
                s.palette_changes.push_back({ LONG(after - s.index.begin()), std::move(body) });
            }
        }
        pos += 8 + size + (size & 1);
    }
}

// Finds the headers, the data lists and the old index first, then loads one index, then the
// palette changes, and finally settles the lengths. Each stage uses what the one before it filled
// in.
HRESULT ReaderFile::parse()
{
    uint8_t h[12];
    if (!src->read(0, h, 12) || get32(h) != fourcc("RIFF") || get32(h + 8) != fourcc("AVI ")) {
        return AVIERR_BADFORMAT;
    }
    uint64_t riff_end = 8 + uint64_t(get32(h + 4));
    bool riff_size_ok = get32(h + 4) >= 4 && riff_end <= src->size;
    if (!riff_size_ok)
        riff_end = src->size; // a recording cut off before its sizes were written
    bool have_hdrl = false;
    uint64_t pos = 12;
    while (pos + 8 <= riff_end) {
        if (!src->read(pos, h, 8))
            break;
        DWORD id = get32(h);
        uint64_t size = get32(h + 4);
        // A 'movi' list whose size was never written (a crashed recording)
        // runs to the end of the file, so its type is read whatever its size.
        bool list = id == fourcc("LIST") && pos + 12 <= riff_end && src->read(pos + 8, h + 8, 4);
        if (list && get32(h + 8) == fourcc("movi")) {
            uint64_t e = pos + 8 + size;
            // A size that covers no more than the type code, or that runs past the end, is taken
            // as never written.
            if (size <= 4 || e > riff_end)
                e = riff_end;
            // The range begins at the 'movi' code, not behind it, because offsets in 'idx1' may be
            // counted from there.
            movis.push_back({ pos + 8, e });
            pos = e + ((e - pos) & 1);
            continue;
        }
        if (pos + 8 + size > riff_end)
            size = riff_end - pos - 8;
        if (list && size >= 4 && get32(h + 8) == fourcc("hdrl")) {
            if (!parse_hdrl(pos + 12, pos + 8 + size))
                return AVIERR_BADFORMAT;
            have_hdrl = true;
        } else if (id == fourcc("idx1")) {
            idx1 = { pos + 8, pos + 8 + size };
        }
        pos += 8 + size + (size & 1);
    }
    if (!have_hdrl || streams.empty())
        return AVIERR_BADFORMAT;
    // OpenDML continuation RIFFs.
    pos = riff_size_ok ? riff_end + (riff_end & 1) : src->size;
    while (pos + 24 <= src->size) {
        uint8_t x[24];
        if (!src->read(pos, x, 24) || get32(x) != fourcc("RIFF") || get32(x + 8) != fourcc("AVIX"))
            break;
        // A continuation that claims more than the file holds is cut to the file's end.
        uint64_t end = std::min<uint64_t>(pos + 8 + get32(x + 4), src->size);
        if (get32(x + 4) < 4)
            end = src->size;
        uint64_t p = pos + 12;
        while (p + 12 <= end) {
            uint8_t c[12];
            if (!src->read(p, c, 12))
                break;
            uint64_t size = get32(c + 4);
            if (get32(c) == fourcc("LIST") && get32(c + 8) == fourcc("movi")) {
                uint64_t e = p + 8 + size;
                if (size <= 4 || e > end)
                    e = end;
                movis.push_back({ p + 8, e });
            }
            p += 8 + size + (size & 1);
        }
        pos = end + (end & 1);
    }

    // Drops what a failed index load has added and keeps the header and the format. Without it,
    // the next attempt would append its entries behind the leftover ones.
    auto reset = [&] {
        for (auto& s : streams) {
            AVISTREAMINFOA keep = s.info;
            std::vector<uint8_t> fmt = std::move(s.format);
            s = StreamData {};
            s.info = keep;
            s.format = std::move(fmt);
        }
    };
    bool indexed = false;
    // One stream without a super index rules this way out, since that stream would end up without
    // samples.
    bool all_super
        = std::all_of(super_index.begin(), super_index.end(), [](const Range& r) { return r.end > r.begin; });
    if (all_super) {
        indexed = load_super_indexes();
        if (!indexed)
            reset();
    }
    // The old index is tried only with a single data list; its offsets are matched against the
    // first one, so samples in further lists would not be covered.
    if (!indexed && movis.size() == 1) {
        indexed = load_idx1();
        if (!indexed)
            reset();
    }
    if (!indexed) {
        for (const Range& m : movis)
            walk(m.begin + 4, m.end, 0);
    }
    // Runs after the index is complete, because each change gets its position by comparing file
    // offsets with it.
    if (std::any_of(streams.begin(), streams.end(),
                    [](const StreamData& s) { return s.info.dwFlags & AVISF_VIDEO_PALCHANGES; })) {
        for (const Range& m : movis)
            collect_palette_changes(m.begin + 4, m.end, 0);
        for (auto& s : streams) {
            // Stable, so that changes at the same position keep their file order and the later one
            // wins in format_at.
            std::stable_sort(s.palette_changes.begin(), s.palette_changes.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }
    finish();
    return AVIERR_OK;
}

// Sets the file's record and corrects the stream records from the samples really found. It must
// run after the index is loaded.
void ReaderFile::finish()
{
    fileinfo = {};
    fileinfo.dwMaxBytesPerSec = get32(avih + 4);
    fileinfo.dwFlags = get32(avih + 12)
        & (AVIFILEINFO_HASINDEX | AVIFILEINFO_MUSTUSEINDEX | AVIFILEINFO_ISINTERLEAVED | AVIFILEINFO_WASCAPTUREFILE
           | AVIFILEINFO_COPYRIGHTED | AVIFILEINFO_TRUSTCKTYPE);
    fileinfo.dwCaps = AVIFILECAPS_CANREAD;
    fileinfo.dwStreams = DWORD(streams.size());
    fileinfo.dwSuggestedBufferSize = get32(avih + 28);
    fileinfo.dwWidth = get32(avih + 32);
    fileinfo.dwHeight = get32(avih + 36);
    std::strcpy(fileinfo.szFileType, "AVI: audio/video file");
    DWORD best_len = 0;
    for (auto& s : streams) {
        // A zero scale or rate would be refused by the time conversions, which divide by them, so
        // 1 stands in.
        if (s.info.dwScale == 0)
            s.info.dwScale = 1;
        if (s.info.dwRate == 0)
            s.info.dwRate = 1;
        // The length stored in the header gives way to the one counted from the index.
        s.info.dwLength = DWORD(s.length());
        // The stream's last position, start + length - 1, must be a LONG:
        // a start that leaves no room for the samples stored is not believed.
        if (uint64_t(s.info.dwStart) + s.info.dwLength > uint64_t(INT32_MAX))
            s.info.dwStart = 0;
        if (s.info.dwSuggestedBufferSize < s.max_chunk)
            s.info.dwSuggestedBufferSize = s.max_chunk;
        s.info.dwCaps = AVIFILECAPS_CANREAD;
        // The first video stream gives the file its rate, and its format supplies the picture size
        // when the main header has none.
        if (s.info.fccType == streamtypeVIDEO && fileinfo.dwRate == 0) {
            fileinfo.dwScale = s.info.dwScale;
            fileinfo.dwRate = s.info.dwRate;
            if (s.format.size() >= 40 && fileinfo.dwWidth == 0) {
                LONG w = LONG(get32(s.format.data() + 4));
                fileinfo.dwWidth = DWORD(w < 0 ? 0 : w);
                fileinfo.dwHeight = dib_rows(LONG(get32(s.format.data() + 8)));
            }
        }
        // The file's length is that of its longest video stream.
        if (s.info.dwLength > best_len && s.info.fccType == streamtypeVIDEO)
            best_len = s.info.dwLength;
    }
    // Since every stream's rate is at least 1 by now, a zero here means that there is no video;
    // the first stream then sets both rate and length.
    if (fileinfo.dwRate == 0) {
        fileinfo.dwScale = streams[0].info.dwScale;
        fileinfo.dwRate = streams[0].info.dwRate;
        best_len = streams[0].info.dwLength;
    }
    fileinfo.dwLength = best_len;
}

// A view of one stream in a ReaderFile. Several may exist for the same stream and share its data;
// each holds a reference on the file, so the file stays open until the last one is released.
class ReaderStream : public IAVIStream {
public:
    ReaderStream(ReaderFile* f, size_t n)
        : file(f)
        , s(f->streams[n])
    {
        file->refs++;
    }
    ~ReaderStream() override { AVIFileRelease(file); }
    HRESULT info(AVISTREAMINFOA& out) override
    {
        out = s.info;
        return AVIERR_OK;
    }
    LONG start() override { return LONG(s.info.dwStart); }
    LONG length() override { return s.length(); }
    LONG find_sample(LONG pos, LONG flags) override;
    HRESULT read_format(LONG pos, void* buf, LONG* size) override { return s.read_format(relative(pos), buf, size); }
    HRESULT set_format(LONG, const void*, LONG) override { return AVIERR_READONLY; }
    HRESULT read(LONG start, LONG count, void* buf, LONG cb, LONG* bytes, LONG* samples) override;
    HRESULT write(LONG, LONG, const void*, LONG, DWORD, LONG*, LONG*) override { return AVIERR_READONLY; }

private:
    // A caller's position counted from the stream start; one far before it
    // stays negative instead of wrapping.
    LONG relative(LONG pos) { return LONG(std::max<int64_t>(int64_t(pos) - start(), INT32_MIN)); }

    ReaderFile* file;
    StreamData& s;
};

LONG ReaderStream::find_sample(LONG pos, LONG flags)
{
    LONG found = s.find(relative(pos), flags);
    // A size is not a position, so the stream's start is not added to it. For positions the sum
    // fits in a LONG, because finish bounds start plus length.
    if (found < 0 || (flags & FIND_RET) == FIND_SIZE)
        return found;
    return found + start();
}

// Both counts are zeroed at the start and set only on success. Without a buffer nothing is read
// from the file and the counts tell what a buffer would have to hold.
HRESULT ReaderStream::read(LONG start_pos, LONG count, void* buf, LONG cb, LONG* bytes, LONG* samples)
{
    if (bytes)
        *bytes = 0;
    if (samples)
        *samples = 0;
    LONG rel = relative(start_pos);
    LONG len = length();
    if (rel < 0 || rel >= len)
        return AVIERR_BADPARAM;
    // From here on -1 stands for as much as is convenient: one chunk, or for fixed-size samples
    // the rest of the chunk that holds the position.
    if (count == AVISTREAMREAD_CONVENIENT)
        count = -1;
    else if (count <= 0)
        return AVIERR_OK;
    uint64_t want_bytes = 0;
    LONG got = 0;
    if (s.info.dwSampleSize == 0) {
        // One chunk per sample; a buffer too small for the first is an error.
        LONG n = count < 0 ? 1 : std::min(count, len - rel);
        uint8_t* out = static_cast<uint8_t*>(buf);
        for (LONG i = 0; i < n; ++i) {
            const IndexEntry& e = s.index[size_t(rel + i)];
            if (buf) {
                // With chunks of 500 and 400 bytes and room for 800, the first is delivered and
                // the call succeeds with one sample.
                if (want_bytes + e.size > uint64_t(cb < 0 ? 0 : cb)) {
                    if (i == 0)
                        return AVIERR_BUFFERTOOSMALL;
                    break;
                }
                if (e.size && !file->src->read(e.offset, out + want_bytes, e.size))
                    return AVIERR_FILEREAD;
            }
            want_bytes += e.size;
            ++got;
        }
    } else {
        uint64_t ss = s.info.dwSampleSize;
        uint64_t off = uint64_t(rel) * ss;
        uint64_t end = count < 0 ? 0 : std::min<uint64_t>(uint64_t(rel) + uint64_t(count), uint64_t(len)) * ss;
        // Finds the last chunk starting at or before the byte offset: with starts 0, 100 and 200,
        // offset 150 lies in chunk 1. An empty chunk shares its start with the next one, and the
        // later of the two is chosen.
        size_t c = size_t(std::upper_bound(s.byte_start.begin(), s.byte_start.end(), off) - s.byte_start.begin()) - 1;
        if (count < 0)
            end = std::min<uint64_t>(s.byte_start[c] + s.index[c].size, uint64_t(len) * ss);
        // At least one sample is delivered, even when it continues in the next chunk.
        if (end - off < ss)
            end = off + ss;
        if (buf) {
            // Room is counted in whole samples: 10 bytes hold two samples of 4, so 8 are used.
            uint64_t room = uint64_t(cb < 0 ? 0 : cb) / ss * ss;
            if (room < ss)
                return AVIERR_BUFFERTOOSMALL;
            end = std::min(end, off + room);
        }
        want_bytes = end - off;
        if (buf) {
            uint8_t* out = static_cast<uint8_t*>(buf);
            uint64_t at = off;
            while (at < end && c < s.index.size()) {
                const IndexEntry& e = s.index[c];
                // Samples may run across chunks. The first chunk is entered at the offset asked
                // for, and each one after it at its beginning.
                uint64_t in = at - s.byte_start[c];
                uint64_t n = std::min<uint64_t>(e.size - in, end - at);
                if (n && !file->src->read(e.offset + in, out + (at - off), size_t(n)))
                    return AVIERR_FILEREAD;
                at += n;
                ++c;
            }
        }
        got = LONG(want_bytes / ss);
    }
    // The counts are handed back as LONG, and a request without a buffer can add up to more than
    // that holds.
    if (want_bytes > INT32_MAX)
        return AVIERR_BADSIZE;
    if (bytes)
        *bytes = LONG(want_bytes);
    if (samples)
        *samples = got;
    return AVIERR_OK;
}

HRESULT ReaderFile::get_stream(PAVISTREAM* out, DWORD type, LONG index)
{
    LONG seen = 0;
    for (size_t n = 0; n < streams.size(); ++n) {
        if (type != 0 && streams[n].info.fccType != type)
            continue;
        // The index counts only streams of the type asked for, so video with index 1 is the second
        // video stream wherever it stands in the file. Type 0 counts them all, and an index that
        // is not reached gives AVIERR_NODATA.
        if (seen++ == index) {
            *out = new ReaderStream(this, n);
            return AVIERR_OK;
        }
    }
    return AVIERR_NODATA;
}

} // namespace

namespace {

// Takes over the source. If parsing fails, deleting the file object destroys the source with it,
// and the caller's pointer is not touched.
HRESULT open_source(std::unique_ptr<Source> src, PAVIFILE* out)
{
    auto* f = new ReaderFile;
    f->src = std::move(src);
    HRESULT hr = f->parse();
    if (hr != AVIERR_OK) {
        delete f;
        return hr;
    }
    *out = f;
    return AVIERR_OK;
}

} // namespace

HRESULT open_avi_reader(const std::string& path, PAVIFILE* out)
{
    // Owns the descriptor from the moment it is opened, so the early returns below close it.
    auto src = std::make_unique<FdSource>();
    src->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (src->fd < 0)
        return AVIERR_FILEOPEN;
    struct stat st { };
    // Only regular files are accepted: the size from fstat bounds every read, and reads go to
    // arbitrary offsets.
    if (::fstat(src->fd, &st) != 0 || !S_ISREG(st.st_mode))
        return AVIERR_FILEOPEN;
    src->size = uint64_t(st.st_size);
    return open_source(std::move(src), out);
}

HRESULT open_avi_reader_memory(const uint8_t* data, size_t size, PAVIFILE* out)
{
    auto src = std::make_unique<MemSource>();
    // The bytes are copied, so the caller may free its buffer as soon as the call returns.
    src->bytes.assign(data, data + size);
    src->size = size;
    return open_source(std::move(src), out);
}

} // namespace lintavo::media
