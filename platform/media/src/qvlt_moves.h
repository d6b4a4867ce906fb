// Moved bands of the screen codec qvlt: finding where a band of rows of the
// previous picture went (a scrolled window, a dragged page) and copying it
// there, so that a delta frame codes only what changed beyond the move.
//
// A move copies a rectangle of `rows` rows and `width` bytes from
// (src_row, src_col) of the previous picture to (dst_row, dst_col) of the
// next. All moves of a frame read the previous picture as it was before any
// of them. The encoder's destinations never overlap, so a frame never moves
// more bytes than one picture holds, and a decoder refuses one that does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lintavo::media::qvlt {

struct Move {
    size_t src_row, src_col, dst_row, dst_col, rows, width;
};

// The bytes [first, last) in which a row differs from the same row of the
// previous picture; first == last when it does not.
struct RowSpan {
    size_t first = 0, last = 0;
    bool changed() const { return last > first; }
};

// Checks moves read from a frame against a picture of `rows` rows of
// `stride` bytes: every rectangle inside it, none empty, and no more bytes
// moved than one picture holds.
bool ValidMoves(const std::vector<Move>& moves, size_t stride, size_t rows);

// Applies valid moves to a picture in place; scratch holds at least the
// bytes moved.
void ApplyMoves(uint8_t* picture, uint8_t* scratch, size_t stride, const std::vector<Move>& moves);

// Finds vertical moves that bring the previous picture closer to the next
// one. Rows are hashed in strips; strips of changed rows whose content sits
// elsewhere in the previous picture vote for that offset; for the offsets
// with the most votes, the columns and then the runs of rows where the
// moved rows match better than the unmoved ones become moves. The buffers
// and the previous picture's strip hashes live here, so that a recording
// reuses them frame after frame and hashes only what changed.
class MoveFinder {
public:
    // spans: one per row, as measured between next and prev. Each call but
    // the first after Forget expects prev to be the last call's next.
    const std::vector<Move>& Find(const uint8_t* next, const uint8_t* prev, size_t stride, size_t rows,
                                  const std::vector<RowSpan>& spans);
    // Drops what was learnt of the previous picture (after a key frame).
    void Forget();

private:
    struct Slot {
        uint64_t key;
        int64_t row; // -1: the strip occurs on several rows
    };
    bool OffsetMoves(const uint8_t* next, const uint8_t* prev, size_t stride, size_t rows, size_t row0, size_t row1,
                     size_t word0, size_t word1, const std::vector<RowSpan>& spans, int64_t dy);

    std::vector<Slot> m_table;
    std::vector<uint64_t> m_hash; // per row and strip of prev, 0 until hashed
    std::vector<size_t> m_strips;
    std::vector<uint32_t> m_votes;
    std::vector<int64_t> m_column_gain, m_row_gain, m_run_in, m_run_out;
    std::vector<uint8_t> m_strip_changed, m_covered, m_from_in, m_out_from_in;
    std::vector<Move> m_moves;
};

} // namespace lintavo::media::qvlt
