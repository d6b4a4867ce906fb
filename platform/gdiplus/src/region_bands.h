// The pixels of a region as a list of rectangles in bands, the form
// GetRegionScans hands out:
// - rectangles are sorted by row, then by column;
// - a band is the rectangles with the same top; they all have the same
//   height, and two of them never touch;
// - two bands never share a row, and a band that touches the one above it
//   never holds the same columns (the two would be one band).
// The form is unique to the pixels, so two lists are equal exactly when
// they cover the same pixels, and combining two lists band by band gives
// the list of the combined pixels.
#pragma once

#include "flatten.h"

#include <climits>
#include <span>

namespace Gdiplus {

using Bands = std::vector<Rect>;

// Appends bands to a list in the form above: rows are added in increasing
// order, and a band that touches the last one with the same columns grows
// it instead.
class BandWriter {
public:
    explicit BandWriter(Bands& out)
        : m_out(out)
        , m_last(out.size())
    {
    }
    // Rows [top, bottom) covering the runs.
    void Add(int top, int bottom, const Runs& runs);
    // Rows [top, bottom) covering the columns of the band `band` (rectangles
    // of one band of another list).
    void AddColumnsOf(int top, int bottom, std::span<const Rect> band);
    // The rectangles from `first` on, just appended for rows [top, bottom):
    // kept as a band, or folded into the last band when that has the same
    // columns and ends at `top`.
    void Close(size_t first, int top, int bottom);

private:
    Bands& m_out;
    size_t m_last; // the first rectangle of the last band
};

// The bands of `a` and `b` combined: the pixels in one, both or either, as
// the mode says.
void CombineBands(std::span<const Rect> a, std::span<const Rect> b, CombineMode mode, Bands& out);

// Pixel rows [top, bottom) and columns [left, right), all columns unless
// told.
struct PixelWindow {
    int top = 0, bottom = 0;
    int left = INT_MIN, right = INT_MAX;
    bool AllColumns() const { return left == INT_MIN && right == INT_MAX; }
};

// The part of `bands` in the window: a part of `bands` itself when no band
// is cut, else a copy in `own` (which is not `bands`).
std::span<const Rect> BandsIn(std::span<const Rect> bands, const PixelWindow& window, Bands& own);

// Whether the list covers a pixel in rows [top, bottom) and columns
// [left, right).
bool BandsTouch(std::span<const Rect> bands, int top, int bottom, int left, int right);

} // namespace Gdiplus
