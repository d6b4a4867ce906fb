// Reads pair adjustments out of a GPOS table: the 'kern' features' lookups
// of type 2 (pair positioning, formats 1 and 2), also behind extension
// lookups (type 9). Only the first value record's x advance counts, as
// horizontal kerning is that.
#include "gpos.h"

#include <bit>
#include <vector>

namespace gdi {
namespace {

// Reads big-endian numbers with a bounds check. The ok flag is sticky: once a read falls outside
// the data it stays false, and failed reads yield 0, so callers test ok before relying on a value.
struct Reader {
    const uint8_t* data;
    size_t size;
    bool ok = true;

    uint16_t u16(size_t at)
    {
        // Testing at > size first keeps the unsigned size - at from wrapping round.
        if (at > size || size - at < 2) {
            ok = false;
            return 0;
        }
        return (uint16_t)(data[at] << 8 | data[at + 1]);
    }
    uint32_t u32(size_t at) { return (uint32_t)u16(at) << 16 | u16(at + 2); }
};

int valueSize(uint16_t format)
{
    // Each set bit in the low byte stands for one 2-byte field, so format 0x0005 gives 4 bytes.
    return 2 * std::popcount((unsigned)(format & 0xFF));
}

// The x advance of a value record, or 0.
int xAdvance(Reader& r, size_t at, uint16_t format)
{
    if (!(format & 0x0004))
        return 0;
    // Fields are stored in bit order, so the x advance follows whichever of the two placements are
    // present: at offset 4 for format 0x0007, at 0 for 0x0004. The cast restores the sign, 0xFFCE
    // being -50.
    int skip = (format & 0x0001 ? 2 : 0) + (format & 0x0002 ? 2 : 0);
    return (int16_t)r.u16(at + skip);
}

// The coverage index of a glyph, or -1.
int coverage(Reader& r, size_t at, uint32_t glyph)
{
    uint16_t format = r.u16(at), count = r.u16(at + 2);
    if (!r.ok)
        return -1;
    if (format == 1) {
        // The binary search relies on glyphs in ascending order. A count of 0 makes hi -1 and the
        // loop is skipped.
        int lo = 0, hi = count - 1;
        while (lo <= hi && r.ok) {
            int mid = (lo + hi) / 2;
            uint16_t g = r.u16(at + 4 + 2 * (size_t)mid);
            if (g == glyph)
                return mid;
            if (g < glyph)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
    } else if (format == 2) {
        for (size_t i = 0; i < count && r.ok; ++i) {
            size_t rec = at + 4 + 6 * i;
            uint16_t start = r.u16(rec), end = r.u16(rec + 2), index = r.u16(rec + 4);
            // A range starting at glyph 10 with index 5 gives glyph 12 the index 7.
            if (glyph >= start && glyph <= end)
                return index + (int)(glyph - start);
        }
    }
    return -1;
}

int classOf(Reader& r, size_t at, uint32_t glyph)
{
    uint16_t format = r.u16(at);
    if (format == 1) {
        uint16_t start = r.u16(at + 2), count = r.u16(at + 4);
        // The first test must come before the subtraction, which is unsigned and would wrap for a
        // glyph below start.
        if (glyph >= start && glyph - start < count)
            return r.u16(at + 6 + 2 * (size_t)(glyph - start));
    } else if (format == 2) {
        uint16_t count = r.u16(at + 2);
        for (size_t i = 0; i < count && r.ok; ++i) {
            size_t rec = at + 4 + 6 * i;
            if (glyph >= r.u16(rec) && glyph <= r.u16(rec + 2))
                return r.u16(rec + 4);
        }
    }
    // A glyph that no range lists belongs to class 0, which is a real class with its own records,
    // not a failure.
    return 0;
}

// One pair-positioning subtable: adds the pairs it gives (that are not
// decided yet in this lookup) to `found`.
void pairSubtable(Reader& r, size_t at, const std::set<uint32_t>& glyphs,
                  std::map<std::pair<uint32_t, uint32_t>, int>& found)
{
    uint16_t format = r.u16(at);
    size_t cov = at + r.u16(at + 2);
    uint16_t vf1 = r.u16(at + 4), vf2 = r.u16(at + 6);
    if (!r.ok)
        return;
    // The leading 2 bytes are the second glyph's id, which only format 1 records carry; format 2
    // takes them off again.
    size_t recordSize = 2 + valueSize(vf1) + valueSize(vf2);
    for (uint32_t a : glyphs) {
        int ci = coverage(r, cov, a);
        if (ci < 0 || !r.ok)
            continue;
        if (format == 1) {
            uint16_t sets = r.u16(at + 8);
            if (ci >= sets)
                continue;
            size_t set = at + r.u16(at + 10 + 2 * (size_t)ci);
            uint16_t count = r.u16(set);
            for (size_t i = 0; i < count && r.ok; ++i) {
                size_t rec = set + 2 + recordSize * i;
                uint32_t b = r.u16(rec);
                // A zero advance is stored too: it marks the pair as decided, so a later subtable
                // of the same lookup cannot change it.
                if (glyphs.count(b) && !found.count({ a, b }))
                    found[{ a, b }] = xAdvance(r, rec + 2, vf1);
            }
        } else if (format == 2) {
            size_t class1 = at + r.u16(at + 8), class2 = at + r.u16(at + 10);
            uint16_t count1 = r.u16(at + 12), count2 = r.u16(at + 14);
            int c1 = classOf(r, class1, a);
            if (c1 >= count1)
                continue;
            for (uint32_t b : glyphs) {
                if (!r.ok)
                    return;
                int c2 = classOf(r, class2, b);
                if (c2 >= count2 || found.count({ a, b }))
                    continue;
                // The records form a matrix, row c1 by column c2, after a 16-byte header. With
                // count2 = 5, c1 = 2 and c2 = 3 it is record 13, 26 bytes in when each record is 2
                // bytes long.
                size_t rec = at + 16 + ((size_t)c1 * count2 + c2) * (recordSize - 2);
                found[{ a, b }] = xAdvance(r, rec, vf1);
            }
        }
    }
}

} // namespace

std::map<std::pair<uint32_t, uint32_t>, int> gposPairKerning(const uint8_t* data, size_t size,
                                                             const std::set<uint32_t>& glyphs)
{
    std::map<std::pair<uint32_t, uint32_t>, int> total;
    Reader r { data, size };
    size_t features = r.u16(6), lookups = r.u16(8);
    if (!r.ok || r.u16(0) != 1)
        return total;
    // A set, because several kern features can name the same lookup, and its amounts must be added
    // only once.
    std::set<uint16_t> kernLookups;
    uint16_t featureCount = r.u16(features);
    for (size_t i = 0; i < featureCount && r.ok; ++i) {
        size_t rec = features + 2 + 6 * i;
        // The tag is read straight from data, without the Reader's check, so its four bytes are
        // checked here.
        if (rec + 4 > size)
            break;
        if (data[rec] != 'k' || data[rec + 1] != 'e' || data[rec + 2] != 'r' || data[rec + 3] != 'n')
            continue;
        size_t feature = features + r.u16(rec + 4);
        uint16_t count = r.u16(feature + 2);
        for (size_t k = 0; k < count && r.ok; ++k)
            kernLookups.insert(r.u16(feature + 4 + 2 * k));
    }
    if (!r.ok)
        return total;
    uint16_t lookupCount = r.u16(lookups);
    for (uint16_t index : kernLookups) {
        if (index >= lookupCount)
            continue;
        // A fresh Reader per lookup, so that a bad offset in one does not stop the others.
        Reader lr { data, size };
        size_t lookup = lookups + lr.u16(lookups + 2 + 2 * (size_t)index);
        uint16_t type = lr.u16(lookup), subtables = lr.u16(lookup + 4);
        std::map<std::pair<uint32_t, uint32_t>, int> found;
        for (size_t s = 0; s < subtables && lr.ok; ++s) {
            size_t sub = lookup + lr.u16(lookup + 6 + 2 * s);
            uint16_t subType = type;
            // An extension subtable holds the real type and a 32-bit offset counted from its own
            // start.
            if (type == 9) {
                subType = lr.u16(sub + 2);
                uint32_t offset = lr.u32(sub + 4);
                // Compared with the bytes left after sub, so the addition below cannot pass the
                // end of the data.
                if (offset > size - std::min(size, sub))
                    lr.ok = false;
                sub += offset;
            }
            if (subType != 2 || !lr.ok)
                continue;
            Reader sr { data, size };
            // The subtable works on a copy that already holds the earlier pairs, which therefore
            // win. The copy is kept only if every read succeeded, so a damaged subtable leaves
            // nothing half done.
            std::map<std::pair<uint32_t, uint32_t>, int> part = found;
            pairSubtable(sr, sub, glyphs, part);
            if (sr.ok)
                found = std::move(part);
        }
        // Within a lookup the first subtable decides, but separate lookups add up: -50 and 10 give
        // -40.
        for (const auto& [pair, amount] : found)
            total[pair] += amount;
    }
    // Zeros can go only now, since they were needed to block later subtables and may also arise
    // from sums.
    for (auto it = total.begin(); it != total.end();)
        it = it->second == 0 ? total.erase(it) : std::next(it);
    return total;
}

} // namespace gdi
