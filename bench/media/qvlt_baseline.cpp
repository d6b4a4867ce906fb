/*
 * Turns screen frames into zlib streams: a key frame holds the whole picture, a delta holds bands
 * of changed rows XORed with the frame before. Compress finds the changed span of each row,
 * gathers nearby rows into bands, and passes the picture or the packed XOR bytes to Deflate, which
 * resets and reuses one zlib stream per frame. Both kinds lean on m_prev, the last picture given,
 * so frames must be decoded in the order they were encoded.
 */
#include "qvlt_baseline.h"

#include <algorithm>
#include <cstring>

namespace bench_media {
namespace {

// Low byte first on any host: 0x01020304 is stored as 04 03 02 01.
void Set32(uint8_t* p, uint32_t x)
{
    p[0] = uint8_t(x);
    p[1] = uint8_t(x >> 8);
    p[2] = uint8_t(x >> 16);
    p[3] = uint8_t(x >> 24);
}

// Narrows the row from both ends, by eight bytes and then by one. The span is half-open: if only
// bytes 10 and 20 differ, first is 10 and last is 21. Equal rows return false and leave both
// untouched.
bool RowDifference(const uint8_t* a, const uint8_t* b, size_t n, size_t& first, size_t& last)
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

void XorInto(uint8_t* to, const uint8_t* a, const uint8_t* b, size_t n)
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

// Changed rows 10 and 26 share a band, 10 and 27 do not. Equal rows inside a band XOR to zeros,
// which deflate well, while another band costs 16 header bytes.
constexpr size_t kBandGap = 16;

struct Band {
    size_t row0, rows, col0, width;
};

} // namespace

BaselineQvltEncoder::BaselineQvltEncoder(size_t stride, size_t rows, int key_every)
    : m_stride(stride)
    , m_rows(rows)
    , m_size(stride * rows)
    , m_key_every(key_every)
    , m_prev(m_size)
    , m_work(m_size)
{
    deflateInit2(&m_zs, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
}

BaselineQvltEncoder::~BaselineQvltEncoder()
{
    deflateEnd(&m_zs);
}

bool BaselineQvltEncoder::Deflate(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t header)
{
    deflateReset(&m_zs);
    // With room for deflateBound bytes, one deflate call with Z_FINISH can end the stream.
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

bool BaselineQvltEncoder::Compress(const uint8_t* bits, std::vector<uint8_t>& out, bool& key)
{
    // With key_every at 30, frames 0, 30 and 60 are keys; at 0 or below only the first is.
    key = !m_have_prev || (m_key_every > 0 && m_since_key >= m_key_every);
    if (key) {
        if (!Deflate(bits, m_size, out, 1))
            return false;
        out[0] = 1;
        std::memcpy(m_prev.data(), bits, m_size);
    } else {
        std::vector<Band> bands;
        size_t last_changed = 0, col1 = 0;
        for (size_t r = 0; r < m_rows; ++r) {
            size_t first, last;
            if (!RowDifference(bits + r * m_stride, m_prev.data() + r * m_stride, m_stride, first, last))
                continue;
            if (!bands.empty() && r - last_changed <= kBandGap) {
                Band& b = bands.back();
                b.rows = r + 1 - b.row0;
                // The right edge must be taken before col0 moves: columns 100 to 200 joined by 40
                // to 120 give col0 40 and width 160.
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
                size_t at = (b.row0 + r) * m_stride + b.col0;
                XorInto(m_work.data() + bytes, bits + at, m_prev.data() + at, b.width);
                // Bytes outside the bands' changed spans already equal the new frame, so copying
                // the bands alone brings m_prev up to date.
                std::memcpy(m_prev.data() + at, bits + at, b.width);
                bytes += b.width;
            }
        }
        // An unchanged frame is five zero bytes, with no zlib stream after them.
        if (bands.empty())
            out.assign(header, 0);
        else if (!Deflate(m_work.data(), bytes, out, header))
            return false;
        out[0] = 0;
        Set32(&out[1], uint32_t(bands.size()));
        for (size_t k = 0; k < bands.size(); ++k) {
            Set32(&out[5 + 16 * k], uint32_t(bands[k].row0));
            Set32(&out[9 + 16 * k], uint32_t(bands[k].rows));
            Set32(&out[13 + 16 * k], uint32_t(bands[k].col0));
            Set32(&out[17 + 16 * k], uint32_t(bands[k].width));
        }
    }
    m_have_prev = true;
    m_since_key = key ? 1 : m_since_key + 1;
    return true;
}

} // namespace bench_media
