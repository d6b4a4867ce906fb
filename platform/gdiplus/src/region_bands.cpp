#include "region_bands.h"

#include <algorithm>
#include <climits>

namespace Gdiplus {

namespace {

bool SameColumns(const Rect* a, const Rect* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (a[i].X != b[i].X || a[i].Width != b[i].Width)
            return false;
    return true;
}

// The end of the band that starts at `first`.
size_t BandEnd(std::span<const Rect> bands, size_t first)
{
    const int top = bands[first].Y;
    size_t end = first + 1;
    while (end < bands.size() && bands[end].Y == top)
        ++end;
    return end;
}

// Which of the four cases (in neither, in a only, in b only, in both: bit
// 0 for a, bit 1 for b) a combination keeps, one bit each.
unsigned KeptCases(CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        return 0b1100;
    case CombineModeIntersect:
        return 0b1000;
    case CombineModeUnion:
        return 0b1110;
    case CombineModeXor:
        return 0b0110;
    case CombineModeExclude:
        return 0b0010;
    case CombineModeComplement:
        return 0b0100;
    }
    return 0;
}

constexpr unsigned kOnlyA = 1u << 1, kOnlyB = 1u << 2;

// The runs of two bands combined, for rows [top, bottom): the ends of both
// bands' runs in order, each flipping its band's state.
void CombineColumns(std::span<const Rect> a, std::span<const Rect> b, unsigned kept, int top, int bottom, Bands& out)
{
    const size_t endsA = 2 * a.size(), endsB = 2 * b.size();
    auto endA = [&](size_t i) { return i & 1 ? a[i / 2].X + a[i / 2].Width : a[i / 2].X; };
    auto endB = [&](size_t i) { return i & 1 ? b[i / 2].X + b[i / 2].Width : b[i / 2].X; };
    size_t i = 0, j = 0;
    unsigned state = 0;
    bool in = false;
    int start = 0;
    // Runs of one band never touch, so each band has at most one end at x.
    while (i < endsA || j < endsB) {
        const int xa = i < endsA ? endA(i) : INT_MAX, xb = j < endsB ? endB(j) : INT_MAX;
        const int x = std::min(xa, xb);
        if (xa == x)
            state ^= 1, ++i;
        if (xb == x)
            state ^= 2, ++j;
        const bool now = (kept >> state) & 1;
        if (now == in)
            continue;
        if (now)
            start = x;
        else
            out.emplace_back(start, top, x - start, bottom - top);
        in = now;
    }
}

// The same for a union: the runs of both in order of their left ends, runs
// that overlap or touch joined.
void UniteColumns(std::span<const Rect> a, std::span<const Rect> b, int top, int bottom, Bands& out)
{
    const Rect *i = a.data(), *const endA = i + a.size(), *j = b.data(), *const endB = j + b.size();
    const int height = bottom - top;
    auto next = [&]() -> const Rect& { return j == endB || (i != endA && i->X <= j->X) ? *i++ : *j++; };
    const Rect& first = next();
    int left = first.X, right = first.X + first.Width;
    while (i != endA || j != endB) {
        const Rect& r = next();
        if (r.X <= right) {
            right = std::max(right, r.X + r.Width);
            continue;
        }
        out.emplace_back(left, top, right - left, height);
        left = r.X;
        right = r.X + r.Width;
    }
    out.emplace_back(left, top, right - left, height);
}

// The same for an intersection: the overlaps of the runs. Two overlaps never
// touch, as the runs of neither band do.
void IntersectColumns(std::span<const Rect> a, std::span<const Rect> b, int top, int bottom, Bands& out)
{
    const Rect *i = a.data(), *const endA = i + a.size(), *j = b.data(), *const endB = j + b.size();
    while (i != endA && j != endB) {
        const int rightA = i->X + i->Width, rightB = j->X + j->Width;
        const int left = std::max(i->X, j->X), right = std::min(rightA, rightB);
        if (left < right)
            out.emplace_back(left, top, right - left, bottom - top);
        if (rightA < rightB)
            ++i;
        else
            ++j;
    }
}

} // namespace

void BandWriter::Close(size_t first, int top, int bottom)
{
    const size_t count = m_out.size() - first;
    if (count == 0)
        return;
    if (m_last < first) {
        const Rect& last = m_out[m_last];
        if (last.Y + last.Height == top && first - m_last == count
            && SameColumns(m_out.data() + m_last, m_out.data() + first, count)) {
            for (size_t i = m_last; i < first; ++i)
                m_out[i].Height = bottom - m_out[i].Y;
            m_out.resize(first);
            return;
        }
    }
    m_last = first;
}

void BandWriter::Add(int top, int bottom, const Runs& runs)
{
    const size_t first = m_out.size();
    for (const auto& run : runs)
        m_out.emplace_back(run.first, top, run.second - run.first, bottom - top);
    Close(first, top, bottom);
}

void BandWriter::AddColumnsOf(int top, int bottom, std::span<const Rect> band)
{
    const size_t first = m_out.size();
    for (const Rect& r : band)
        m_out.emplace_back(r.X, top, r.Width, bottom - top);
    Close(first, top, bottom);
}

// Both lists are walked down together in stretches of rows where neither
// list starts or ends a band; each stretch is one band of the result, and
// one whose columns repeat the band above grows it.
void CombineBands(std::span<const Rect> a, std::span<const Rect> b, CombineMode mode, Bands& out)
{
    out.clear();
    out.reserve(a.size() + b.size());
    const unsigned kept = KeptCases(mode);
    BandWriter writer(out);
    size_t i = 0, j = 0;
    size_t endA = a.empty() ? 0 : BandEnd(a, 0), endB = b.empty() ? 0 : BandEnd(b, 0);
    int y = INT_MIN;
    while (i < a.size() || j < b.size()) {
        // What is left of one list alone adds nothing when the mode keeps
        // nothing of that list alone.
        if (j == b.size() && !(kept & kOnlyA))
            break;
        if (i == a.size() && !(kept & kOnlyB))
            break;
        const int topA = i < a.size() ? a[i].Y : INT_MAX, topB = j < b.size() ? b[j].Y : INT_MAX;
        const int bottomA = i < a.size() ? topA + a[i].Height : INT_MAX;
        const int bottomB = j < b.size() ? topB + b[j].Height : INT_MAX;
        y = std::max(y, std::min(topA, topB));
        const bool inA = topA <= y, inB = topB <= y;
        const int next = std::min(inA ? bottomA : topA, inB ? bottomB : topB);
        if (inA && inB) {
            const size_t first = out.size();
            const std::span<const Rect> bandA = a.subspan(i, endA - i), bandB = b.subspan(j, endB - j);
            if (mode == CombineModeUnion)
                UniteColumns(bandA, bandB, y, next, out);
            else if (mode == CombineModeIntersect)
                IntersectColumns(bandA, bandB, y, next, out);
            else
                CombineColumns(bandA, bandB, kept, y, next, out);
            writer.Close(first, y, next);
        } else if (inA) {
            if (kept & kOnlyA)
                writer.AddColumnsOf(y, next, a.subspan(i, endA - i));
        } else if (kept & kOnlyB) {
            writer.AddColumnsOf(y, next, b.subspan(j, endB - j));
        }
        y = next;
        if (inA && bottomA == next) {
            i = endA;
            endA = i < a.size() ? BandEnd(a, i) : i;
        }
        if (inB && bottomB == next) {
            j = endB;
            endB = j < b.size() ? BandEnd(b, j) : j;
        }
    }
}

namespace {

// The first rectangle of the first band that reaches below `top`: bands
// follow each other down, so their bottoms only grow along the list.
size_t FirstReaching(std::span<const Rect> bands, int top)
{
    return static_cast<size_t>(
        std::partition_point(bands.begin(), bands.end(), [top](const Rect& r) { return r.Y + r.Height <= top; })
        - bands.begin());
}

} // namespace

std::span<const Rect> BandsIn(std::span<const Rect> bands, const PixelWindow& window, Bands& own)
{
    const int top = window.top, bottom = window.bottom;
    const size_t first = FirstReaching(bands, top);
    const size_t end = static_cast<size_t>(
        std::partition_point(bands.begin() + first, bands.end(), [bottom](const Rect& r) { return r.Y < bottom; })
        - bands.begin());
    if (first == end)
        return {};
    if (!window.AllColumns()) {
        // Cut every band to the columns: bands that become alike join.
        own.clear();
        BandWriter writer(own);
        for (size_t i = first; i < end;) {
            const size_t bandEnd = BandEnd(bands, i);
            const int t = std::max(bands[i].Y, top), b = std::min(bands[i].Y + bands[i].Height, bottom);
            const size_t start = own.size();
            for (; i < bandEnd; ++i) {
                const int l = std::max(bands[i].X, window.left);
                const int r = std::min(bands[i].X + bands[i].Width, window.right);
                if (l < r)
                    own.emplace_back(l, t, r - l, b - t);
            }
            writer.Close(start, t, b);
        }
        return own;
    }
    if (bands[first].Y >= top && bands[end - 1].Y + bands[end - 1].Height <= bottom)
        return bands.subspan(first, end - first);
    // Cut the first and the last band (perhaps one band) to the rows.
    own.assign(bands.begin() + first, bands.begin() + end);
    const int firstTop = own.front().Y, lastTop = own.back().Y;
    for (Rect& r : own) {
        if (r.Y != firstTop && r.Y != lastTop)
            continue;
        const int t = std::max(r.Y, top), b = std::min(r.Y + r.Height, bottom);
        r.Y = t;
        r.Height = b - t;
    }
    return own;
}

bool BandsTouch(std::span<const Rect> bands, int top, int bottom, int left, int right)
{
    for (size_t i = FirstReaching(bands, top); i < bands.size() && bands[i].Y < bottom; ++i)
        if (bands[i].X < right && bands[i].X + bands[i].Width > left)
            return true;
    return false;
}

} // namespace Gdiplus
