// The uncompressed "DIB " codec and the recorder's lossless screen codec
// "qvlt".
//
// qvlt frames open with one byte for their kind:
// - 1, a key frame: a zlib stream of the DIB's bits follows.
// - 0, a delta frame: the bands of rows that changed since the previous
//   frame follow: a little-endian 32-bit band count, for each band four
//   32-bit numbers (first row, row count, first byte of a row, bytes per
//   row), then one zlib stream of the bands' bytes XORed with the previous
//   frame, band after band.
// - 2, a delta frame with moves: a 32-bit move count and, for each move, six
//   32-bit numbers (source row and byte, destination row and byte, row
//   count, bytes per row), then the bands as in a delta frame. The moves
//   copy rectangles of the previous frame (all read before any is written)
//   and the bands are XORed against the result.
// On a screen most of the picture stays the same, so only the changed
// places are compressed (a moving cursor and a ticking clock are two small
// bands), and their unchanged parts are runs of zeros that deflate to
// almost nothing. A scrolled page is a move of its rows plus the rows it
// uncovered, instead of the XOR of shifted text, which costs as much as a
// key frame. An empty sample repeats the previous frame. The format block
// is a BITMAPINFOHEADER with biCompression 'qvlt' and the input's bit count
// and colour table; 8, 16, 24 and 32 bits per pixel are accepted.
#include "media_internal.h"
#include "qvlt_moves.h"

#include <algorithm>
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

// The first byte of a frame.
enum FrameKind : uint8_t {
    kDeltaFrame = 0,
    kKeyFrame = 1,
    kMovedDeltaFrame = 2,
};
constexpr size_t kMoveRecord = 24, kBandRecord = 16;

struct Band {
    size_t row0, rows, col0, width;
};

struct Shape {
    size_t stride = 0, rows = 0, size = 0;

    bool Set(const BITMAPINFOHEADER& h)
    {
        stride = dib_stride(h.biWidth, h.biBitCount);
        rows = size_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
        size = stride * rows;
        return size > 0;
    }
};

// Bands of rows to code from the changed span of each row: changed rows
// closer than kBandGap share a band, which spans their columns.
void BandsFromSpans(const std::vector<qvlt::RowSpan>& spans, std::vector<Band>& bands)
{
    bands.clear();
    size_t last_changed = 0, col1 = 0;
    for (size_t r = 0; r < spans.size(); ++r) {
        if (!spans[r].changed())
            continue;
        size_t first = spans[r].first, last = spans[r].last;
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
}

// The compressing side of a qvlt handle: the previous input, which the next
// delta is measured against, and its own deflate stream.
class QvltEncoder {
public:
    ~QvltEncoder()
    {
        if (m_deflating)
            deflateEnd(&m_zs);
    }
    LRESULT Begin(const BITMAPINFOHEADER& h, LONG key_every)
    {
        if (!m_shape.Set(h))
            return ICERR_BADFORMAT;
        m_prev.assign(m_shape.size, 0);
        m_work.resize(m_shape.size);
        m_spans.assign(m_shape.rows, {});
        m_have_prev = false;
        m_key_every = key_every;
        m_since_key = 0;
        if (!m_deflating) {
            // The fastest level: screen pictures repeat whole pixels (matches
            // at the pixel's distance), and deltas are mostly zeros.
            if (deflateInit2(&m_zs, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                return ICERR_MEMORY;
            m_deflating = true;
        }
        m_begun = true;
        return ICERR_OK;
    }
    void End() { m_have_prev = false; }
    LRESULT Compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key);

private:
    // Deflates n bytes behind `header` bytes of out.
    bool Deflate(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t header)
    {
        deflateReset(&m_zs);
        out.resize(header + deflateBound(&m_zs, uLong(n)));
        m_zs.next_in = const_cast<Bytef*>(in);
        m_zs.avail_in = uInt(n);
        m_zs.next_out = out.data() + header;
        m_zs.avail_out = uInt(out.size() - header);
        if (deflate(&m_zs, Z_FINISH) != Z_STREAM_END)
            return false;
        out.resize(header + m_zs.total_out);
        return true;
    }
    void MeasureRow(const uint8_t* bits, size_t r)
    {
        size_t at = r * m_shape.stride, first, last;
        if (row_difference(bits + at, m_prev.data() + at, m_shape.stride, first, last))
            m_spans[r] = { first, last };
        else
            m_spans[r] = {};
    }

    Shape m_shape;
    std::vector<uint8_t> m_prev, m_work, m_scratch;
    std::vector<qvlt::RowSpan> m_spans;
    std::vector<Band> m_bands;
    qvlt::MoveFinder m_finder;
    bool m_begun = false, m_have_prev = false;
    LONG m_key_every = 0, m_since_key = 0;
    z_stream m_zs {};
    bool m_deflating = false;
};

LRESULT QvltEncoder::Compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key)
{
    if (!m_begun)
        return ICERR_BADFORMAT;
    const size_t stride = m_shape.stride;
    key = force_key || !m_have_prev || (m_key_every > 0 && m_since_key >= m_key_every);
    if (key) {
        if (!Deflate(bits, m_shape.size, out, 1))
            return ICERR_INTERNAL;
        out[0] = kKeyFrame;
        std::memcpy(m_prev.data(), bits, m_shape.size);
        m_finder.Forget();
    } else {
        for (size_t r = 0; r < m_shape.rows; ++r)
            MeasureRow(bits, r);
        // Moved bands turn the previous picture into a closer prediction,
        // against which the rows they cover are measured again.
        const std::vector<qvlt::Move>& moves = m_finder.Find(bits, m_prev.data(), stride, m_shape.rows, m_spans);
        if (!moves.empty()) {
            m_scratch.resize(m_shape.size);
            qvlt::ApplyMoves(m_prev.data(), m_scratch.data(), stride, moves);
            for (const qvlt::Move& m : moves) {
                for (size_t r = m.dst_row; r < m.dst_row + m.rows; ++r)
                    MeasureRow(bits, r);
            }
        }
        BandsFromSpans(m_spans, m_bands);
        size_t bands_at = moves.empty() ? 1 : 5 + kMoveRecord * moves.size();
        size_t header = bands_at + 4 + kBandRecord * m_bands.size(), bytes = 0;
        for (const Band& b : m_bands) {
            for (size_t r = 0; r < b.rows; ++r) {
                size_t at = (b.row0 + r) * stride + b.col0;
                xor_into(m_work.data() + bytes, bits + at, m_prev.data() + at, b.width);
                std::memcpy(m_prev.data() + at, bits + at, b.width);
                bytes += b.width;
            }
        }
        if (m_bands.empty())
            out.assign(header, 0);
        else if (!Deflate(m_work.data(), bytes, out, header))
            return ICERR_INTERNAL;
        if (moves.empty()) {
            out[0] = kDeltaFrame;
        } else {
            out[0] = kMovedDeltaFrame;
            set32(&out[1], uint32_t(moves.size()));
            uint8_t* p = &out[5];
            for (const qvlt::Move& m : moves) {
                for (size_t field : { m.src_row, m.src_col, m.dst_row, m.dst_col, m.rows, m.width }) {
                    set32(p, uint32_t(field));
                    p += 4;
                }
            }
        }
        uint8_t* p = &out[bands_at];
        set32(p, uint32_t(m_bands.size()));
        p += 4;
        for (const Band& b : m_bands) {
            for (size_t field : { b.row0, b.rows, b.col0, b.width }) {
                set32(p, uint32_t(field));
                p += 4;
            }
        }
    }
    m_have_prev = true;
    m_since_key = key ? 1 : m_since_key + 1;
    return ICERR_OK;
}

// The decompressing side of a qvlt handle: the picture decoded last, which
// the next delta changes, and its own inflate stream.
class QvltDecoder {
public:
    ~QvltDecoder()
    {
        if (m_inflating)
            inflateEnd(&m_zs);
    }
    LRESULT Begin(const BITMAPINFOHEADER& h)
    {
        if (!m_shape.Set(h))
            return ICERR_BADFORMAT;
        m_prev.assign(m_shape.size, 0);
        m_work.resize(m_shape.size);
        if (!m_inflating) {
            if (inflateInit(&m_zs) != Z_OK)
                return ICERR_MEMORY;
            m_inflating = true;
        }
        m_begun = true;
        return ICERR_OK;
    }
    LRESULT Decompress(const uint8_t* data, size_t n, uint8_t* out);

private:
    bool Inflate(const uint8_t* in, size_t n, uint8_t* out, size_t expected)
    {
        inflateReset(&m_zs);
        m_zs.next_in = const_cast<Bytef*>(in);
        m_zs.avail_in = uInt(n);
        m_zs.next_out = out;
        m_zs.avail_out = uInt(expected);
        return inflate(&m_zs, Z_FINISH) == Z_STREAM_END && m_zs.total_out == expected;
    }
    LRESULT Delta(const uint8_t* data, size_t n);

    Shape m_shape;
    std::vector<uint8_t> m_prev, m_work, m_scratch;
    std::vector<qvlt::Move> m_moves;
    std::vector<Band> m_bands;
    bool m_begun = false;
    z_stream m_zs {};
    bool m_inflating = false;
};

LRESULT QvltDecoder::Decompress(const uint8_t* data, size_t n, uint8_t* out)
{
    if (!m_begun)
        return ICERR_BADFORMAT;
    if (n > 0 && data[0] == kKeyFrame) {
        if (!Inflate(data + 1, n - 1, m_prev.data(), m_shape.size))
            return ICERR_BADFORMAT;
    } else if (n > 0) {
        // An empty sample repeats the picture; a delta changes bands of rows.
        LRESULT r = Delta(data, n);
        if (r != ICERR_OK)
            return r;
    }
    std::memcpy(out, m_prev.data(), m_shape.size);
    return ICERR_OK;
}

// Every record is checked against the picture and the bytes there, and the
// residual inflated, before the picture changes.
LRESULT QvltDecoder::Delta(const uint8_t* data, size_t n)
{
    const size_t stride = m_shape.stride, rows = m_shape.rows;
    if (data[0] != kDeltaFrame && data[0] != kMovedDeltaFrame)
        return ICERR_BADFORMAT;
    size_t at = 1;
    m_moves.clear();
    if (data[0] == kMovedDeltaFrame) {
        if (n < at + 4)
            return ICERR_BADFORMAT;
        uint64_t count = get32(data + at);
        at += 4;
        if (count > rows || count > (n - at) / kMoveRecord)
            return ICERR_BADFORMAT;
        for (uint64_t k = 0; k < count; ++k, at += kMoveRecord) {
            const uint8_t* m = data + at;
            m_moves.push_back({ get32(m), get32(m + 4), get32(m + 8), get32(m + 12), get32(m + 16), get32(m + 20) });
        }
        if (!qvlt::ValidMoves(m_moves, stride, rows))
            return ICERR_BADFORMAT;
    }
    if (n < at + 4)
        return ICERR_BADFORMAT;
    uint64_t count = get32(data + at);
    at += 4;
    if (count > rows || count > (n - at) / kBandRecord)
        return ICERR_BADFORMAT;
    m_bands.clear();
    uint64_t bytes = 0;
    for (uint64_t k = 0; k < count; ++k, at += kBandRecord) {
        const uint8_t* b = data + at;
        Band band { get32(b), get32(b + 4), get32(b + 8), get32(b + 12) };
        if (uint64_t(band.row0) + band.rows > rows || uint64_t(band.col0) + band.width > stride)
            return ICERR_BADFORMAT;
        bytes += uint64_t(band.rows) * band.width;
        if (bytes > m_shape.size)
            return ICERR_BADFORMAT;
        m_bands.push_back(band);
    }
    if (bytes > 0 && !Inflate(data + at, n - at, m_work.data(), size_t(bytes)))
        return ICERR_BADFORMAT;
    if (!m_moves.empty()) {
        m_scratch.resize(m_shape.size);
        qvlt::ApplyMoves(m_prev.data(), m_scratch.data(), stride, m_moves);
    }
    size_t at_work = 0;
    for (const Band& band : m_bands) {
        for (size_t r = 0; r < band.rows; ++r) {
            uint8_t* p = m_prev.data() + (band.row0 + r) * stride + band.col0;
            xor_into(p, p, m_work.data() + at_work, band.width);
            at_work += band.width;
        }
    }
    return ICERR_OK;
}

// A handle may compress and decompress, even in turn: each direction has its
// own state and zlib stream.
class QvltCodec : public Codec {
    QvltEncoder encoder;
    QvltDecoder decoder;

public:
    bool can_compress(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        return plain_rgb(in, n, h);
    }
    std::vector<uint8_t> compress_format(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!plain_rgb(in, n, h))
            return {};
        return with_palette(in, n, h, fourcc("qvlt"));
    }
    DWORD max_compressed_size(const BITMAPINFOHEADER& in) override
    {
        // The kind, a count and a record per row for moves and for bands.
        uint64_t height = uint64_t(in.biHeight < 0 ? -int64_t(in.biHeight) : in.biHeight);
        return DWORD(9 + (kMoveRecord + kBandRecord) * height + compressBound(uLong(image_size(in))));
    }
    LRESULT compress_begin(const uint8_t* in, size_t n, LONG, LONG every, DWORD) override
    {
        BITMAPINFOHEADER h;
        if (!plain_rgb(in, n, h))
            return ICERR_BADFORMAT;
        return encoder.Begin(h, every);
    }
    LRESULT compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key) override
    {
        return encoder.Compress(bits, force_key, out, key);
    }
    void compress_end() override { encoder.End(); }

    bool can_decompress(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        return qvlt_format(in, n, h);
    }
    std::vector<uint8_t> decompress_format(const uint8_t* in, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!qvlt_format(in, n, h))
            return {};
        return with_palette(in, n, h, BI_RGB);
    }
    LRESULT decompress_begin(const uint8_t* in, size_t n, const BITMAPINFOHEADER&) override
    {
        BITMAPINFOHEADER h;
        if (!qvlt_format(in, n, h))
            return ICERR_BADFORMAT;
        return decoder.Begin(h);
    }
    LRESULT decompress(const uint8_t* data, size_t n, uint8_t* out, DWORD) override
    {
        return decoder.Decompress(data, n, out);
    }

private:
    // A qvlt format block, read as the plain DIB it decodes to.
    static bool qvlt_format(const uint8_t* in, size_t n, BITMAPINFOHEADER& h)
    {
        if (n < 40)
            return false;
        BITMAPINFOHEADER plain;
        std::memcpy(&plain, in, 40);
        if (plain.biCompression != fourcc("qvlt"))
            return false;
        plain.biCompression = BI_RGB;
        return plain_rgb(reinterpret_cast<const uint8_t*>(&plain), 40, h);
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
