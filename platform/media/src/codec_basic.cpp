// The uncompressed "DIB " codec and the recorder's lossless screen codec
// "qvlt".
//
// qvlt frames: one type byte, 1 for a key frame and 0 for a delta frame.
// A key frame is followed by a zlib stream of the DIB's bits. A delta frame
// is followed by the bands of rows that changed since the previous frame:
// a little-endian 32-bit band count, for each band four 32-bit numbers
// (first row, row count, first byte of a row, bytes per row), then one zlib
// stream of the bands' bytes XORed with the previous frame, band after band.
// On a screen most of the picture stays the same, so only the changed
// places are compressed (a moving cursor and a ticking clock are two small
// bands), and their unchanged parts are runs of zeros that deflate to
// almost nothing. The format block is a BITMAPINFOHEADER with biCompression
// 'qvlt' and the input's bit count and colour table; 8, 16, 24 and 32 bits
// per pixel are accepted.
#include "media_internal.h"

#include <cstring>
#include <zlib.h>

namespace lintavo::media {
namespace {

bool plain_rgb(const uint8_t* in, size_t n, BITMAPINFOHEADER& h)
{
    if (n < 40)
        return false;
    std::memcpy(&h, in, 40);
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight < -65536 || h.biHeight > 65536)
        return false;
    if (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
        return false;
    if (h.biWidth > kMaxFrameSide || h.biHeight > kMaxFrameSide || h.biHeight < -kMaxFrameSide)
        return false;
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
    BITMAPINFOHEADER fmt {};
    uint64_t size = 0;

public:
    bool can_compress(const uint8_t* in, size_t n) override { return plain_rgb(in, n, fmt); }
    std::vector<uint8_t> compress_format(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!plain_rgb(in, n, h))
            return {};
        return with_palette(in, n, h, BI_RGB);
    }
    DWORD max_compressed_size(const BITMAPINFOHEADER& in) override { return DWORD(image_size(in)); }
    LRESULT compress_begin(const uint8_t* in, size_t n, LONG, LONG, DWORD) override
    {
        if (!plain_rgb(in, n, fmt))
            return ICERR_BADFORMAT;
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
        if (!plain_rgb(in, n, fmt))
            return ICERR_BADFORMAT;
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

// The byte range in which two rows differ; false when they are equal.
bool row_difference(const uint8_t* a, const uint8_t* b, size_t n, size_t& first, size_t& last)
{
    size_t i = 0;
    while (i + 8 <= n) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
        i += 8;
    }
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n)
        return false;
    size_t j = n;
    while (j >= i + 8) {
        uint64_t x, y;
        std::memcpy(&x, a + j - 8, 8);
        std::memcpy(&y, b + j - 8, 8);
        if (x != y)
            break;
        j -= 8;
    }
    while (j > i && a[j - 1] == b[j - 1])
        --j;
    first = i;
    last = j;
    return true;
}

void xor_into(uint8_t* to, const uint8_t* a, const uint8_t* b, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(to + i, &x, 8);
    }
    for (; i < n; ++i)
        to[i] = a[i] ^ b[i];
}

// Changed rows closer than this share a band.
constexpr size_t kBandGap = 16;

struct Band {
    size_t row0, rows, col0, width;
};

class QvltCodec : public Codec {
    BITMAPINFOHEADER fmt {};
    size_t size = 0, stride = 0, rows = 0;
    std::vector<uint8_t> prev, work;
    bool have_prev = false;
    LONG key_every = 0, since_key = 0;
    z_stream zs {};
    bool deflating = false, inflating = false;

    bool set_shape(const BITMAPINFOHEADER& h)
    {
        stride = dib_stride(h.biWidth, h.biBitCount);
        rows = size_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
        size = stride * rows;
        prev.assign(size, 0);
        work.resize(size);
        return size > 0;
    }
    // Deflates n bytes behind `header` bytes of out.
    bool deflate_into(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t header)
    {
        deflateReset(&zs);
        out.resize(header + deflateBound(&zs, uLong(n)));
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = uInt(n);
        zs.next_out = out.data() + header;
        zs.avail_out = uInt(out.size() - header);
        if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
            return false;
        out.resize(header + zs.total_out);
        return true;
    }
    bool inflate_into(const uint8_t* in, size_t n, uint8_t* out, size_t expected)
    {
        inflateReset(&zs);
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = uInt(n);
        zs.next_out = out;
        zs.avail_out = uInt(expected);
        return inflate(&zs, Z_FINISH) == Z_STREAM_END && zs.total_out == expected;
    }

public:
    ~QvltCodec() override
    {
        if (deflating)
            deflateEnd(&zs);
        if (inflating)
            inflateEnd(&zs);
    }
    bool can_compress(const uint8_t* in, size_t n) override { return plain_rgb(in, n, fmt); }
    std::vector<uint8_t> compress_format(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!plain_rgb(in, n, h))
            return {};
        return with_palette(in, n, h, fourcc("qvlt"));
    }
    DWORD max_compressed_size(const BITMAPINFOHEADER& in) override
    {
        uint64_t height = uint64_t(in.biHeight < 0 ? -int64_t(in.biHeight) : in.biHeight);
        return DWORD(5 + 16 * height + compressBound(uLong(image_size(in))));
    }
    LRESULT compress_begin(const uint8_t* in, size_t n, LONG, LONG every, DWORD) override
    {
        if (!plain_rgb(in, n, fmt) || !set_shape(fmt))
            return ICERR_BADFORMAT;
        have_prev = false;
        key_every = every;
        since_key = 0;
        if (!deflating) {
            // The fastest level: screen pictures repeat whole pixels (matches
            // at the pixel's distance), and deltas are mostly zeros.
            if (deflateInit2(&zs, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                return ICERR_MEMORY;
            deflating = true;
        }
        return ICERR_OK;
    }
    LRESULT compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key) override
    {
        key = force_key || !have_prev || (key_every > 0 && since_key >= key_every);
        if (key) {
            if (!deflate_into(bits, size, out, 1))
                return ICERR_INTERNAL;
            out[0] = 1;
            std::memcpy(prev.data(), bits, size);
        } else {
            std::vector<Band> bands;
            size_t last_changed = 0, col1 = 0;
            for (size_t r = 0; r < rows; ++r) {
                size_t first, last;
                if (!row_difference(bits + r * stride, prev.data() + r * stride, stride, first, last))
                    continue;
                if (!bands.empty() && r - last_changed <= kBandGap) {
                    Band& b = bands.back();
                    b.rows = r + 1 - b.row0;
                    col1 = std::max(col1, b.col0 + b.width);
                    b.col0 = std::min(b.col0, first);
                    b.width = std::max(col1, last) - b.col0;
                } else {
                    bands.push_back({ r, 1, first, last - first });
                }
                col1 = bands.back().col0 + bands.back().width;
                last_changed = r;
            }
            size_t header = 5 + 16 * bands.size(), bytes = 0;
            for (const Band& b : bands) {
                for (size_t r = 0; r < b.rows; ++r) {
                    size_t at = (b.row0 + r) * stride + b.col0;
                    xor_into(work.data() + bytes, bits + at, prev.data() + at, b.width);
                    std::memcpy(prev.data() + at, bits + at, b.width);
                    bytes += b.width;
                }
            }
            if (bands.empty())
                out.assign(header, 0);
            else if (!deflate_into(work.data(), bytes, out, header))
                return ICERR_INTERNAL;
            out[0] = 0;
            set32(&out[1], uint32_t(bands.size()));
            for (size_t k = 0; k < bands.size(); ++k) {
                set32(&out[5 + 16 * k], uint32_t(bands[k].row0));
                set32(&out[9 + 16 * k], uint32_t(bands[k].rows));
                set32(&out[13 + 16 * k], uint32_t(bands[k].col0));
                set32(&out[17 + 16 * k], uint32_t(bands[k].width));
            }
        }
        have_prev = true;
        since_key = key ? 1 : since_key + 1;
        return ICERR_OK;
    }
    void compress_end() override { have_prev = false; }

    bool can_decompress(const uint8_t* in, size_t n) override
    {
        if (n < 40)
            return false;
        BITMAPINFOHEADER h;
        std::memcpy(&h, in, 40);
        if (h.biCompression != fourcc("qvlt"))
            return false;
        h.biCompression = BI_RGB;
        return plain_rgb(reinterpret_cast<const uint8_t*>(&h), 40, fmt);
    }
    std::vector<uint8_t> decompress_format(const uint8_t* in, size_t n) override
    {
        if (!can_decompress(in, n))
            return {};
        return with_palette(in, n, fmt, BI_RGB);
    }
    LRESULT decompress_begin(const uint8_t* in, size_t n, const BITMAPINFOHEADER&) override
    {
        if (!can_decompress(in, n) || !set_shape(fmt))
            return ICERR_BADFORMAT;
        if (!inflating) {
            if (inflateInit(&zs) != Z_OK)
                return ICERR_MEMORY;
            inflating = true;
        }
        return ICERR_OK;
    }
    LRESULT decompress(const uint8_t* data, size_t n, uint8_t* out, DWORD) override
    {
        if (n > 0 && data[0] == 1) {
            if (!inflate_into(data + 1, n - 1, prev.data(), size))
                return ICERR_BADFORMAT;
        } else if (n > 0) {
            // An empty sample repeats the picture; a delta changes bands of rows.
            if (n < 5 || data[0] != 0)
                return ICERR_BADFORMAT;
            uint64_t count = get32(data + 1);
            if (count > rows || 5 + 16 * count > n)
                return ICERR_BADFORMAT;
            std::vector<Band> bands;
            uint64_t bytes = 0;
            for (uint64_t k = 0; k < count; ++k) {
                const uint8_t* b = data + 5 + 16 * k;
                Band band { get32(b), get32(b + 4), get32(b + 8), get32(b + 12) };
                if (uint64_t(band.row0) + band.rows > rows || uint64_t(band.col0) + band.width > stride) {
                    return ICERR_BADFORMAT;
                }
                bytes += uint64_t(band.rows) * band.width;
                if (bytes > size)
                    return ICERR_BADFORMAT;
                bands.push_back(band);
            }
            size_t header = size_t(5 + 16 * count);
            if (bytes > 0 && !inflate_into(data + header, n - header, work.data(), size_t(bytes)))
                return ICERR_BADFORMAT;
            size_t at_work = 0;
            for (const Band& band : bands) {
                for (size_t r = 0; r < band.rows; ++r) {
                    uint8_t* at = prev.data() + (band.row0 + r) * stride + band.col0;
                    xor_into(at, at, work.data() + at_work, band.width);
                    at_work += band.width;
                }
            }
        }
        std::memcpy(out, prev.data(), size);
        return ICERR_OK;
    }
};

} // namespace

std::unique_ptr<Codec> make_dib_codec()
{
    return std::make_unique<DibCodec>();
}
std::unique_ptr<Codec> make_qvlt_codec()
{
    return std::make_unique<QvltCodec>();
}

} // namespace lintavo::media
