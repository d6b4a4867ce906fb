// Pair kerning from an OpenType GPOS table, for faces that have no legacy
// 'kern' table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace gdi {

// The horizontal advance adjustments (design units) that the 'kern'
// feature's pair-positioning lookups give to pairs of `glyphs`, summed over
// lookups. Every offset and count is checked against `size`; a damaged
// subtable contributes nothing.
std::map<std::pair<uint32_t, uint32_t>, int> gposPairKerning(const uint8_t* data, size_t size,
                                                             const std::set<uint32_t>& glyphs);

} // namespace gdi
