// The uncompressed "DIB " codec and the recorder's lossless screen codec
// "qvlt".
//
// qvlt frames: one type byte (1 = key frame, 0 = delta frame) and a zlib
// stream. A key frame holds the DIB's bits; a delta frame holds the bits
// XORed with the previous frame, so that the unchanged parts of a screen are
// runs of zeros that deflate to almost nothing. The format block is a
// BITMAPINFOHEADER with biCompression 'qvlt' and the input's bit count and
// colour table; 8, 16, 24 and 32 bits per pixel are accepted.
#include "media_internal.h"

#include <cstring>
#include <zlib.h>

namespace lintavo::media {
namespace {

bool plain_rgb(const uint8_t* in, size_t n, BITMAPINFOHEADER& h)
{
    if (n < 40) return false;
    std::memcpy(&h, in, 40);
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight < -65536 ||
        h.biHeight > 65536) return false;
    if (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return false;
    if (h.biWidth > kMaxFrameSide || h.biHeight > kMaxFrameSide || h.biHeight < -kMaxFrameSide) return false;
    return dib_stride(h.biWidth, h.biBitCount) != 0;
}

uint64_t image_size(const BITMAPINFOHEADER& h)
{
    return uint64_t(dib_stride(h.biWidth, h.biBitCount)) * uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
}

// A format block copied with its colour table, bounded by the bytes given.
std::vector<uint8_t> with_palette(const uint8_t* in, size_t n, const BITMAPINFOHEADER& h, DWORD compression)
{
    BITMAPINFOHEADER o = h;
    o.biSize = 40;
    o.biCompression = compression;
    o.biSizeImage = uint32_t(image_size(h));
    uint32_t entries = h.biBitCount <= 8 ? dib_palette_entries(h) : 0;
    std::vector<uint8_t> out(40 + 4 * size_t(entries), 0);
    size_t hs = h.biSize >= 40 ? h.biSize : 40;
    if (entries) {
        size_t have = n > hs ? (n - hs) / 4 : 0;
        std::memcpy(out.data() + 40, in + hs, 4 * std::min<size_t>(have, entries));
        o.biClrUsed = entries;
    }
    std::memcpy(out.data(), &o, 40);
    return out;
}

class DibCodec : public Codec {
    BITMAPINFOHEADER fmt{};
    uint64_t size = 0;

public:
    bool can_compress(const uint8_t* in, size_t n) override { return plain_rgb(in, n, fmt); }
    std::vector<uint8_t> compress_format(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!plain_rgb(in, n, h)) return {};
        return with_palette(in, n, h, BI_RGB);
    }
    DWORD max_compressed_size(const BITMAPINFOHEADER& in) override { return DWORD(image_size(in)); }
    LRESULT compress_begin(const uint8_t* in, size_t n, LONG, LONG, DWORD) override
    {
        if (!plain_rgb(in, n, fmt)) return ICERR_BADFORMAT;
        size = image_size(fmt);
        return ICERR_OK;
    }
    LRESULT compress(const uint8_t* bits, bool, std::vector<uint8_t>& out, bool& key) override
    {
        out.assign(bits, bits + size);
        key = true;
        return ICERR_OK;
    }
    bool can_decompress(const uint8_t* in, size_t n) override { return plain_rgb(in, n, fmt); }
    std::vector<uint8_t> decompress_format(const uint8_t* in, size_t n) override { return compress_format(in, n); }
    LRESULT decompress_begin(const uint8_t* in, size_t n, const BITMAPINFOHEADER&) override
    {
        if (!plain_rgb(in, n, fmt)) return ICERR_BADFORMAT;
        size = image_size(fmt);
        return ICERR_OK;
    }
    LRESULT decompress(const uint8_t* data, size_t n, uint8_t* out, DWORD) override
    {
        // A short sample (a damaged file) leaves the rest of the frame black.
        size_t k = n < size ? n : size_t(size);
        std::memcpy(out, data, k);
        std::memset(out + k, 0, size_t(size - k));
        return ICERR_OK;
    }
};

class QvltCodec : public Codec {
    BITMAPINFOHEADER fmt{};
    size_t size = 0;
    std::vector<uint8_t> prev, work;
    bool have_prev = false;
    LONG key_every = 0, since_key = 0;
    z_stream zs{};
    bool deflating = false, inflating = false;

public:
    ~QvltCodec() override
    {
        if (deflating) deflateEnd(&zs);
        if (inflating) inflateEnd(&zs);
    }
    bool can_compress(const uint8_t* in, size_t n) override { return plain_rgb(in, n, fmt); }
    std::vector<uint8_t> compress_format(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!plain_rgb(in, n, h)) return {};
        auto out = with_palette(in, n, h, fourcc("qvlt"));
        return out;
    }
    DWORD max_compressed_size(const BITMAPINFOHEADER& in) override
    {
        return DWORD(1 + compressBound(uLong(image_size(in))));
    }
    LRESULT compress_begin(const uint8_t* in, size_t n, LONG, LONG every, DWORD) override
    {
        if (!plain_rgb(in, n, fmt)) return ICERR_BADFORMAT;
        size = size_t(image_size(fmt));
        prev.assign(size, 0);
        work.resize(size);
        have_prev = false;
        key_every = every;
        since_key = 0;
        if (!deflating) {
            // Level 1 with run-length matching: screen pictures are long runs
            // of equal pixels, and deltas are mostly zeros.
            if (deflateInit2(&zs, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return ICERR_MEMORY;
            deflating = true;
        }
        return ICERR_OK;
    }
    LRESULT compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key) override
    {
        key = force_key || !have_prev || (key_every > 0 && since_key >= key_every);
        const uint8_t* src = bits;
        if (!key) {
            const uint64_t* a = reinterpret_cast<const uint64_t*>(bits);
            const uint64_t* b = reinterpret_cast<const uint64_t*>(prev.data());
            uint64_t* w = reinterpret_cast<uint64_t*>(work.data());
            size_t words = size / 8;
            uint64_t x;
            for (size_t i = 0; i < words; ++i) {
                std::memcpy(&x, a + i, 8);
                w[i] = x ^ b[i];
            }
            for (size_t i = words * 8; i < size; ++i) work[i] = bits[i] ^ prev[i];
            src = work.data();
        }
        out.resize(1 + deflateBound(&zs, uLong(size)));
        out[0] = key ? 1 : 0;
        deflateReset(&zs);
        zs.next_in = const_cast<Bytef*>(src);
        zs.avail_in = uInt(size);
        zs.next_out = out.data() + 1;
        zs.avail_out = uInt(out.size() - 1);
        if (deflate(&zs, Z_FINISH) != Z_STREAM_END) return ICERR_INTERNAL;
        out.resize(1 + zs.total_out);
        std::memcpy(prev.data(), bits, size);
        have_prev = true;
        since_key = key ? 1 : since_key + 1;
        return ICERR_OK;
    }
    void compress_end() override { have_prev = false; }

    bool can_decompress(const uint8_t* in, size_t n) override
    {
        if (n < 40) return false;
        BITMAPINFOHEADER h;
        std::memcpy(&h, in, 40);
        if (h.biCompression != fourcc("qvlt")) return false;
        h.biCompression = BI_RGB;
        return plain_rgb(reinterpret_cast<const uint8_t*>(&h), 40, fmt);
    }
    std::vector<uint8_t> decompress_format(const uint8_t* in, size_t n) override
    {
        if (!can_decompress(in, n)) return {};
        return with_palette(in, n, fmt, BI_RGB);
    }
    LRESULT decompress_begin(const uint8_t* in, size_t n, const BITMAPINFOHEADER&) override
    {
        if (!can_decompress(in, n)) return ICERR_BADFORMAT;
        size = size_t(image_size(fmt));
        prev.assign(size, 0);
        work.resize(size);
        if (!inflating) {
            if (inflateInit(&zs) != Z_OK) return ICERR_MEMORY;
            inflating = true;
        }
        return ICERR_OK;
    }
    LRESULT decompress(const uint8_t* data, size_t n, uint8_t* out, DWORD) override
    {
        if (n == 0) { // an empty sample repeats the picture
            std::memcpy(out, prev.data(), size);
            return ICERR_OK;
        }
        if (n < 2 || data[0] > 1) return ICERR_BADFORMAT;
        bool key = data[0] == 1;
        inflateReset(&zs);
        zs.next_in = const_cast<Bytef*>(data + 1);
        zs.avail_in = uInt(n - 1);
        zs.next_out = key ? prev.data() : work.data();
        zs.avail_out = uInt(size);
        int r = inflate(&zs, Z_FINISH);
        if (r != Z_STREAM_END || zs.total_out != size) return ICERR_BADFORMAT;
        if (!key) {
            uint64_t* p = reinterpret_cast<uint64_t*>(prev.data());
            const uint64_t* w = reinterpret_cast<const uint64_t*>(work.data());
            size_t words = size / 8;
            for (size_t i = 0; i < words; ++i) p[i] ^= w[i];
            for (size_t i = words * 8; i < size; ++i) prev[i] ^= work[i];
        }
        std::memcpy(out, prev.data(), size);
        return ICERR_OK;
    }
};

} // namespace

std::unique_ptr<Codec> make_dib_codec() { return std::make_unique<DibCodec>(); }
std::unique_ptr<Codec> make_qvlt_codec() { return std::make_unique<QvltCodec>(); }

} // namespace lintavo::media
