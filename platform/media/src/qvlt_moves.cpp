#include "qvlt_moves.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace lintavo::media::qvlt {
namespace {

// Strips are hashed at fixed places (byte 0, 256, 512 ...), so the same
// strip of two rows covers the same columns.
constexpr size_t kStripBytes = 256;
// A search costs a few passes over the changed rows; fewer changed rows than
// this are a cursor, a caret or typed text, which no move helps.
constexpr size_t kMinChangedRows = 8;
// Strips voting for an offset before it is tried: a line of text gives
// several times this, a chance repeat of a strip elsewhere hardly ever.
constexpr uint32_t kMinVotes = 8;
// Offsets tried per frame: one scrolled pane, a second one, a dragged window.
constexpr size_t kMaxOffsets = 4;
// Gains count changes of the XOR between 32-bit words (see Changes) that a
// move saves. A move's record takes 24 bytes, about what a few dozen such
// changes deflate to; a run of rows must win more than that to be a move.
constexpr int64_t kMovePenalty = 24;
constexpr int64_t kMinColumnGain = 64;
// Narrower moves save a change or two a row and shift where the changes
// around them fall, which the gains do not see; a moved page is wider.
constexpr size_t kMinMoveWords = 32;
constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 4;

uint64_t StripHash(const uint8_t* p, size_t n, uint64_t seed)
{
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t a = seed ^ n, b = ~seed, c = seed * 0xC2B2AE3D27D4EB4Full, d = seed + kMul;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, p + i, 32);
        a = std::rotl((a ^ w[0]) * kMul, 29);
        b = std::rotl((b ^ w[1]) * kMul, 29);
        c = std::rotl((c ^ w[2]) * kMul, 29);
        d = std::rotl((d ^ w[3]) * kMul, 29);
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        a = std::rotl((a ^ w) * kMul, 29);
    }
    for (; i < n; ++i)
        b = (b ^ p[i]) * kMul;
    uint64_t h = a ^ std::rotl(b, 17) ^ std::rotl(c, 34) ^ std::rotl(d, 51);
    h ^= h >> 31;
    h *= kMul;
    h ^= h >> 29;
    return h ? h : 1; // 0 marks a free slot
}

inline uint32_t Word(const uint8_t* p, size_t w)
{
    uint32_t x;
    std::memcpy(&x, p + 4 * w, 4);
    return x;
}

// What a row costs against a prediction is counted in changes of the XOR
// from one word to the next: runs of one XOR value (zeros where the rows
// match, a constant where a highlight or a colour changed) deflate to almost
// nothing, so a move must remove changes, not merely differing words.
inline int64_t Changes(const uint8_t* next, const uint8_t* pred, size_t w)
{
    return int64_t((Word(next, w) ^ Word(pred, w)) != (Word(next, w - 1) ^ Word(pred, w - 1)));
}

// Per column word, adds what the move saves there (negative where it costs).
void AddColumnGains(int64_t* gain, const uint8_t* next, const uint8_t* same, const uint8_t* moved, size_t w0, size_t w1)
{
    gain[w0] += int64_t(Word(next, w0) != Word(same, w0)) - int64_t(Word(next, w0) != Word(moved, w0));
    for (size_t w = w0 + 1; w < w1; ++w)
        gain[w] += Changes(next, same, w) - Changes(next, moved, w);
}

int64_t RowGain(const uint8_t* next, const uint8_t* same, const uint8_t* moved, size_t w0, size_t w1)
{
    int64_t gain = int64_t(Word(next, w0) != Word(same, w0)) - int64_t(Word(next, w0) != Word(moved, w0));
    for (size_t w = w0 + 1; w < w1; ++w)
        gain += Changes(next, same, w) - Changes(next, moved, w);
    return gain;
}

} // namespace

bool ValidMoves(const std::vector<Move>& moves, size_t stride, size_t rows)
{
    uint64_t bytes = 0;
    for (const Move& m : moves) {
        if (m.rows == 0 || m.width == 0 || m.rows > rows || m.width > stride)
            return false;
        if (m.src_row > rows - m.rows || m.dst_row > rows - m.rows)
            return false;
        if (m.src_col > stride - m.width || m.dst_col > stride - m.width)
            return false;
        bytes += uint64_t(m.rows) * m.width;
        if (bytes > uint64_t(stride) * rows)
            return false;
    }
    return true;
}

void ApplyMoves(uint8_t* picture, uint8_t* scratch, size_t stride, const std::vector<Move>& moves)
{
    // Every source is read before any destination is written, so moves may
    // overlap each other's sources.
    uint8_t* at = scratch;
    for (const Move& m : moves) {
        for (size_t r = 0; r < m.rows; ++r, at += m.width)
            std::memcpy(at, picture + (m.src_row + r) * stride + m.src_col, m.width);
    }
    at = scratch;
    for (const Move& m : moves) {
        for (size_t r = 0; r < m.rows; ++r, at += m.width)
            std::memcpy(picture + (m.dst_row + r) * stride + m.dst_col, at, m.width);
    }
}

void MoveFinder::Forget()
{
    m_hash.clear();
}

const std::vector<Move>& MoveFinder::Find(const uint8_t* next, const uint8_t* prev, size_t stride, size_t rows,
                                          const std::vector<RowSpan>& spans)
{
    m_moves.clear();
    size_t row0 = rows, row1 = 0, changed = 0, byte0 = stride, byte1 = 0;

    for (size_t r = 0; r < rows; ++r) {
        if (!spans[r].changed())
            continue;
        row0 = std::min(row0, r);
        row1 = r + 1;
        byte0 = std::min(byte0, spans[r].first);
        byte1 = std::max(byte1, spans[r].last);
        ++changed;
    }
    // The hashes of the previous picture's strips are kept from frame to
    // frame: this frame's changed strips get the next picture's hashes (it is
    // the previous one of the next frame) or are forgotten.
    const size_t strips = (stride + kStripBytes - 1) / kStripBytes;
    if (m_hash.size() != rows * strips)
        m_hash.assign(rows * strips, 0);
    auto strip_hash = [&](const uint8_t* picture, size_t r, size_t s) {
        size_t at = s * kStripBytes, n = std::min(kStripBytes, stride - at);
        return StripHash(picture + r * stride + at, n, s);
    };
    auto forget_changed = [&] {
        for (size_t r = row0; r < row1; ++r) {
            for (size_t s = spans[r].first / kStripBytes; spans[r].changed() && s * kStripBytes < spans[r].last; ++s)
                m_hash[r * strips + s] = 0;
        }
    };
    if (changed < kMinChangedRows) {
        forget_changed();
        return m_moves;
    }

    // The strips that changed on some row, on every row of the previous
    // picture: a source may lie outside the changed rows.
    m_strips.clear();
    m_strip_changed.assign(strips, 0);
    for (size_t r = row0; r < row1; ++r) {
        for (size_t s = spans[r].first / kStripBytes; spans[r].changed() && s * kStripBytes < spans[r].last; ++s)
            m_strip_changed[s] = 1;
    }
    for (size_t s = 0; s < strips; ++s) {
        if (m_strip_changed[s])
            m_strips.push_back(s);
    }
    size_t capacity = 16;
    while (capacity < 2 * rows * m_strips.size())
        capacity *= 2;
    m_table.assign(capacity, Slot { 0, 0 });
    for (size_t p = 0; p < rows; ++p) {
        for (size_t s : m_strips) {
            uint64_t& key = m_hash[p * strips + s];
            if (key == 0)
                key = strip_hash(prev, p, s);
            size_t i = size_t(key) & (capacity - 1);
            while (m_table[i].key != 0 && m_table[i].key != key)
                i = (i + 1) & (capacity - 1);
            if (m_table[i].key == key)
                m_table[i].row = -1;
            else
                m_table[i] = { key, int64_t(p) };
        }
    }
    // Each changed strip of a changed row votes for the offset at which it
    // occurs once in the previous picture.
    m_votes.assign(2 * rows, 0);
    for (size_t r = row0; r < row1; ++r) {
        for (size_t s = spans[r].first / kStripBytes; spans[r].changed() && s * kStripBytes < spans[r].last; ++s) {
            uint64_t key = strip_hash(next, r, s);
            m_hash[r * strips + s] = key;
            size_t i = size_t(key) & (capacity - 1);
            while (m_table[i].key != 0 && m_table[i].key != key)
                i = (i + 1) & (capacity - 1);
            if (m_table[i].key == key && m_table[i].row >= 0 && size_t(m_table[i].row) != r)
                ++m_votes[size_t(m_table[i].row) + rows - r];
        }
    }

    m_covered.assign(rows, 0);
    size_t word0 = byte0 / 4, word1 = (byte1 + 3) / 4; // rows are padded to whole words
    for (size_t k = 0; k < kMaxOffsets; ++k) {
        size_t best = 0;
        for (size_t i = 1; i < m_votes.size(); ++i) {
            if (m_votes[i] > m_votes[best])
                best = i;
        }
        if (m_votes[best] < kMinVotes)
            break;
        m_votes[best] = 0;
        OffsetMoves(next, prev, stride, rows, row0, row1, word0, word1, spans, int64_t(best) - int64_t(rows));
    }
    return m_moves;
}

// Adds the moves by dy rows (source row = destination row + dy) that pay for
// themselves among the rows not yet covered by a move.
bool MoveFinder::OffsetMoves(const uint8_t* next, const uint8_t* prev, size_t stride, size_t rows, size_t row0,
                             size_t row1, size_t word0, size_t word1, const std::vector<RowSpan>& spans, int64_t dy)
{
    auto source_ok = [&](size_t r) {
        int64_t s = int64_t(r) + dy;
        return !m_covered[r] && s >= 0 && s < int64_t(rows);
    };
    // The columns: where the changed rows gain most from the move.
    m_column_gain.assign(word1, 0);
    for (size_t r = row0; r < row1; ++r) {
        if (spans[r].changed() && source_ok(r)) {
            AddColumnGains(m_column_gain.data(), next + r * stride, prev + r * stride,
                           prev + size_t(int64_t(r) + dy) * stride, word0, word1);
        }
    }
    int64_t best = 0, sum = 0;
    size_t x0 = 0, x1 = 0, start = word0;
    for (size_t w = word0; w < word1; ++w) {
        if (sum <= 0) {
            sum = 0;
            start = w;
        }
        sum += m_column_gain[w];
        if (sum > best) {
            best = sum;
            x0 = start;
            x1 = w + 1;
        }
    }
    if (best < kMinColumnGain || x1 - x0 < kMinMoveWords)
        return false;

    // The rows: runs where the move wins by more than a record costs, found
    // by a pass over the rows that is in a run or out of one at each row.
    size_t n = row1 - row0;
    m_row_gain.assign(n, 0);
    m_run_in.assign(n + 1, kNever);
    m_run_out.assign(n + 1, 0);
    m_from_in.assign(n + 1, 0);
    m_out_from_in.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        size_t r = row0 + i;
        m_out_from_in[i + 1] = m_run_in[i] > m_run_out[i];
        m_run_out[i + 1] = std::max(m_run_out[i], m_run_in[i]);
        if (!source_ok(r))
            continue;
        int64_t g = RowGain(next + r * stride, prev + r * stride, prev + size_t(int64_t(r) + dy) * stride, x0, x1);
        int64_t stay = m_run_in[i], begin = m_run_out[i] - kMovePenalty;
        m_from_in[i + 1] = stay >= begin;
        m_run_in[i + 1] = std::max(stay, begin) + g;
    }
    bool in = m_run_in[n] > m_run_out[n];
    size_t end = n, added = 0;
    for (size_t i = n; i > 0; --i) {
        bool was_in = in ? bool(m_from_in[i]) : bool(m_out_from_in[i]);
        if (in && !was_in) {
            // A run of rows [i - 1, end) starts here.
            size_t r = row0 + i - 1;
            m_moves.push_back({ size_t(int64_t(r) + dy), 4 * x0, r, 4 * x0, end - (i - 1), 4 * (x1 - x0) });
            std::fill(m_covered.begin() + ptrdiff_t(r), m_covered.begin() + ptrdiff_t(row0 + end), 1);
            ++added;
        }
        if (!in && was_in)
            end = i - 1; // row i - 2 ends a run
        in = was_in;
    }
    return added > 0;
}

} // namespace lintavo::media::qvlt
