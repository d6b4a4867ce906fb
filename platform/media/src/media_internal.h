// Internal interfaces of the media layer: AVI stream and file objects, the
// codec interface behind the compressor manager, and small helpers.
#pragma once

#include <vfw.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lintavo::media {

inline constexpr DWORD fourcc(const char (&s)[5])
{
    return mmioFOURCC(s[0], s[1], s[2], s[3]);
}
// The handler code with its letters upper-cased, so "msvc" and "MSVC" meet.
DWORD fourcc_upper(DWORD fcc);

inline uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t get64(const uint8_t* p)
{
    return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
}
inline void put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
inline void put32(std::vector<uint8_t>& v, uint32_t x)
{
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
inline void put64(std::vector<uint8_t>& v, uint64_t x)
{
    put32(v, uint32_t(x));
    put32(v, uint32_t(x >> 32));
}
inline void set32(uint8_t* p, uint32_t x)
{
    p[0] = uint8_t(x);
    p[1] = uint8_t(x >> 8);
    p[2] = uint8_t(x >> 16);
    p[3] = uint8_t(x >> 24);
}

// Largest picture side accepted from a format block (a hostile file must not
// size a frame buffer).
inline constexpr LONG kMaxFrameSide = 8192;

// Bytes of one row of a DIB, padded to 4 bytes; 0 when the sizes make no sense.
uint32_t dib_stride(LONG width, int bits);
// Rows of a DIB of this height (negative for top-down rows). The size of the
// most negative height is 2^31, which a LONG cannot hold.
inline uint32_t dib_rows(LONG height)
{
    return height < 0 ? uint32_t(-int64_t(height)) : uint32_t(height);
}
// Size of the colour table that follows a header of 8 bits or fewer.
uint32_t dib_palette_entries(const BITMAPINFOHEADER& h);
// Size of a whole format block: biSize plus the colour table.
size_t dib_format_size(const BITMAPINFOHEADER& h);

// One sample (chunk) of a stream as stored in the file.
struct IndexEntry {
    uint64_t offset; // of the data, behind the 8-byte chunk header
    uint32_t size;
    uint32_t flags; // AVIIF_KEYFRAME
};

// Everything known about one stream of a file, written or read.
struct StreamData {
    AVISTREAMINFOA info {};
    std::vector<uint8_t> format;
    std::vector<IndexEntry> index;
    std::vector<uint64_t> byte_start; // fixed-size samples: bytes before each chunk
    std::vector<LONG> keys;           // positions of key samples (chunks with data)
    std::vector<LONG> nonempty;       // positions of samples that carry data
    uint64_t total_bytes = 0;
    uint32_t max_chunk = 0;
    // Palette changes: the position from which each applies and its
    // AVIPALCHANGE body (first entry, entry count, flags, then red, green,
    // blue, flags per entry), in position order.
    std::vector<std::pair<LONG, std::vector<uint8_t>>> palette_changes;
    void add(const IndexEntry& e);
    LONG length() const;
    // AVIStreamFindSample on positions counted from the stream start.
    LONG find(LONG pos, LONG flags) const;
    // The format in force at a position: the stored one with the palette
    // changes up to it applied.
    std::vector<uint8_t> format_at(LONG pos) const;
    HRESULT read_format(LONG pos, void* buf, LONG* size) const;
};

// Chunk codes "##pc" carry palette changes, not samples.
inline bool is_palette_change(DWORD ckid)
{
    return ((ckid >> 16) & 0xFF) == 'p' && (ckid >> 24) == 'c';
}

} // namespace lintavo::media

struct IAVIStream {
    std::atomic<int> refs { 1 };
    virtual ~IAVIStream() = default;
    virtual HRESULT info(AVISTREAMINFOA& out) = 0;
    virtual LONG start() = 0;
    virtual LONG length() = 0;
    virtual LONG find_sample(LONG pos, LONG flags) = 0;
    virtual HRESULT read_format(LONG pos, void* buf, LONG* size) = 0;
    virtual HRESULT set_format(LONG pos, const void* fmt, LONG size) = 0;
    virtual HRESULT read(LONG start, LONG count, void* buf, LONG cb, LONG* bytes, LONG* samples) = 0;
    virtual HRESULT write(LONG start, LONG count, const void* buf, LONG cb, DWORD flags, LONG* written, LONG* bytes)
        = 0;
    // The handler code stored in the stream header of a written stream.
    virtual void set_handler(DWORD handler) { }
};

struct IAVIFile {
    std::atomic<int> refs { 1 };
    virtual ~IAVIFile() = default;
    virtual HRESULT info(AVIFILEINFOA& out) = 0;
    virtual HRESULT get_stream(PAVISTREAM* out, DWORD type, LONG index) = 0;
    virtual HRESULT create_stream(PAVISTREAM* out, const AVISTREAMINFOA& si) = 0;
    virtual HRESULT end_record() = 0;
};

namespace lintavo::media {

// Opens an existing file for reading; the error code tells why it failed.
HRESULT open_avi_reader(const std::string& path, PAVIFILE* out);
HRESULT open_avi_writer(const std::string& path, PAVIFILE* out);
// Parses an AVI image in memory (the fuzz target's entry).
HRESULT open_avi_reader_memory(const uint8_t* data, size_t size, PAVIFILE* out);

// Upper bound of the first RIFF and of every 'AVIX' RIFF of a written file.
extern uint64_t g_riff_limit;

// ------------------------------------------------------------------ codecs

// One codec instance; the compressor manager's HIC wraps one. Format blocks
// are passed with their byte length so that a format read from a file is
// never read past its end.
class Codec {
public:
    virtual ~Codec() = default;
    virtual bool can_compress(const uint8_t* in, size_t in_size) { return false; }
    // The full output format (header and colour table or codec data).
    virtual std::vector<uint8_t> compress_format(const uint8_t* in, size_t in_size) { return {}; }
    virtual DWORD max_compressed_size(const BITMAPINFOHEADER& in) { return 0; }
    virtual LRESULT compress_begin(const uint8_t* in, size_t in_size, LONG quality, LONG key_every,
                                   DWORD bytes_per_second)
    {
        return ICERR_UNSUPPORTED;
    }
    // Compresses one frame of in->biSizeImage bytes; *key tells whether the
    // result is a key frame (a forced key frame always is).
    virtual LRESULT compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key)
    {
        return ICERR_UNSUPPORTED;
    }
    virtual void compress_end() { }

    virtual bool can_decompress(const uint8_t* in, size_t in_size) { return false; }
    // The output format of the decoder: a plain RGB DIB header (and palette).
    virtual std::vector<uint8_t> decompress_format(const uint8_t* in, size_t in_size) { return {}; }
    virtual LRESULT decompress_begin(const uint8_t* in, size_t in_size, const BITMAPINFOHEADER& out)
    {
        return ICERR_UNSUPPORTED;
    }
    // Decodes one frame into out (out_fmt.biSizeImage bytes).
    virtual LRESULT decompress(const uint8_t* data, size_t size, uint8_t* out, DWORD flags)
    {
        return ICERR_UNSUPPORTED;
    }
    virtual void decompress_end() { }
};

struct CodecInfo {
    DWORD handler;    // as registered, upper case for FFmpeg-backed ones
    const char* name; // short name (ICINFO szName)
    const char* description;
    bool compresses;
    bool temporal;
};

// Codecs of the registry that really work on this machine.
const std::vector<CodecInfo>& codec_list();
// The registry entry for a handler, letters compared without case; null when none.
const CodecInfo* codec_info(DWORD handler);
// A codec for the handler (compressing) or for the format's biCompression
// (decompressing); null when none fits.
std::unique_ptr<Codec> make_compressor(DWORD handler);
std::unique_ptr<Codec> make_decompressor(DWORD handler, const uint8_t* fmt, size_t fmt_size);
// Key-frame test from a sample's own bytes for streams whose index was lost.
bool sample_is_key(DWORD stream_type, DWORD compression, const uint8_t* data, size_t size, bool first);

std::unique_ptr<Codec> make_dib_codec();
std::unique_ptr<Codec> make_qvlt_codec();
std::unique_ptr<Codec> make_ffmpeg_compressor(DWORD handler);
std::unique_ptr<Codec> make_ffmpeg_decompressor(DWORD compression);
bool ffmpeg_can_encode(DWORD handler);
const char* ffmpeg_codec_description(DWORD handler);

} // namespace lintavo::media

struct ic_instance {
    DWORD type = 0;
    DWORD handler = 0;
    UINT mode = 0;
    std::unique_ptr<lintavo::media::Codec> codec;
    std::vector<uint8_t> in_format;
    std::vector<uint8_t> out_format;
    // Each direction is begun on its own: a handle may compress and
    // decompress in turn.
    bool compress_begun = false;
    bool decompress_begun = false;
};
