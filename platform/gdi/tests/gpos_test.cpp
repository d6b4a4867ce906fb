// Pair kerning from GPOS tables built here: format 1 and format 2 pair
// subtables, an extension lookup, a lookup outside the 'kern' feature, and
// every truncation of the table.
#include "gpos.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gdi;

namespace {

struct Table {
    std::vector<uint8_t> b;
    size_t at() const { return b.size(); }
    size_t u16(int v)
    {
        b.push_back((uint8_t)((v >> 8) & 0xFF));
        b.push_back((uint8_t)(v & 0xFF));
        return b.size() - 2;
    }
    void u32(uint32_t v)
    {
        u16((int)(v >> 16));
        u16((int)(v & 0xFFFF));
    }
    void tag(const char* t) { b.insert(b.end(), t, t + 4); }
    // Sets the u16 at `pos` to the distance from `base` to here.
    void point(size_t pos, size_t base)
    {
        size_t v = at() - base;
        b[pos] = (uint8_t)(v >> 8);
        b[pos + 1] = (uint8_t)v;
    }
};

// A format 1 pair subtable with x advances: first glyph -> (second, amount).
void pairs1(Table& t, const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& sets)
{
    size_t start = t.at();
    t.u16(1);
    size_t cov = t.u16(0);
    t.u16(0x0004);
    t.u16(0);
    t.u16((int)sets.size());
    std::vector<size_t> offsets;
    for (size_t i = 0; i < sets.size(); ++i)
        offsets.push_back(t.u16(0));
    t.point(cov, start);
    t.u16(1);
    t.u16((int)sets.size());
    for (const auto& s : sets)
        t.u16(s.first);
    for (size_t i = 0; i < sets.size(); ++i) {
        t.point(offsets[i], start);
        t.u16((int)sets[i].second.size());
        for (auto [second, amount] : sets[i].second) {
            t.u16(second);
            t.u16(amount);
        }
    }
}

// Glyphs 5 and 6 are covered; 5 is class 1, glyph 9 is class 1 on the right;
// the value records have an x placement and an x advance.
void pairs2(Table& t)
{
    size_t start = t.at();
    t.u16(2);
    size_t cov = t.u16(0);
    t.u16(0x0005);
    t.u16(0);
    size_t c1 = t.u16(0), c2 = t.u16(0);
    t.u16(2);
    t.u16(2);
    for (int i = 0; i < 4; ++i) {
        t.u16(i == 3 ? 3 : 0);   // x placement
        t.u16(i == 3 ? -20 : 0); // x advance
    }
    t.point(cov, start);
    t.u16(2);
    t.u16(1);
    t.u16(5);
    t.u16(6);
    t.u16(0);
    t.point(c1, start);
    t.u16(1);
    t.u16(5);
    t.u16(2);
    t.u16(1);
    t.u16(0);
    t.point(c2, start);
    t.u16(2);
    t.u16(1);
    t.u16(9);
    t.u16(9);
    t.u16(1);
}

std::vector<uint8_t> buildGpos()
{
    Table t;
    t.u16(1);
    t.u16(0);
    t.u16(0);
    size_t features = t.u16(0), lookups = t.u16(0);
    size_t fl = t.at();
    t.point(features, 0);
    t.u16(2);
    t.tag("kern");
    size_t kern = t.u16(0);
    t.tag("mark");
    size_t mark = t.u16(0);
    t.point(kern, fl);
    t.u16(0);
    t.u16(2);
    t.u16(0);
    t.u16(2);
    t.point(mark, fl);
    t.u16(0);
    t.u16(1);
    t.u16(1);

    size_t ll = t.at();
    t.point(lookups, 0);
    t.u16(3);
    size_t lo[3] = { t.u16(0), t.u16(0), t.u16(0) };
    auto lookup = [&](int type) {
        size_t start = t.at();
        t.u16(type);
        t.u16(0);
        t.u16(1);
        size_t sub = t.u16(0);
        t.point(sub, start);
        return start;
    };
    t.point(lo[0], ll);
    lookup(2);
    pairs1(t, { { 5, { { 9, -50 }, { 12, -7 } } }, { 9, { { 5, 30 } } } });
    t.point(lo[1], ll);
    lookup(2);
    pairs1(t, { { 5, { { 9, 1000 } } } });
    t.point(lo[2], ll);
    lookup(9);
    size_t ext = t.at();
    t.u16(1);
    t.u16(2);
    t.u32(8);
    (void)ext;
    pairs2(t);
    return t.b;
}

TEST(Gpos, PairAdjustmentsOfTheKernFeature)
{
    std::vector<uint8_t> gpos = buildGpos();
    std::set<uint32_t> glyphs { 5, 6, 9, 12 };
    auto pairs = gposPairKerning(gpos.data(), gpos.size(), glyphs);
    std::map<std::pair<uint32_t, uint32_t>, int> expected { { { 5, 9 }, -70 }, { { 5, 12 }, -7 }, { { 9, 5 }, 30 } };
    EXPECT_EQ(pairs, expected);
    // Only the glyphs asked about.
    auto some = gposPairKerning(gpos.data(), gpos.size(), { 5, 12 });
    EXPECT_EQ(some, (std::map<std::pair<uint32_t, uint32_t>, int> { { { 5, 12 }, -7 } }));
    // Any truncation reads within the bytes and gives at most these pairs.
    for (size_t n = 0; n < gpos.size(); ++n) {
        std::vector<uint8_t> cut(gpos.begin(), gpos.begin() + n);
        for (const auto& [pair, amount] : gposPairKerning(cut.data(), cut.size(), glyphs))
            EXPECT_TRUE(expected.count(pair)) << n;
    }
}

} // namespace
