// Texts kept within the fixed sizes the report's values have: a value that
// would pass its buffer is cut at a character boundary and ends in a marker
// that says so, instead of running over what follows it.
#pragma once

#include <cstddef>
#include <string>

namespace lintavo::fennick {

// Ends every value that was cut short.
inline constexpr char kCutMarker[] = "[...]";

// The longest start of `text` of at most `max_bytes` bytes that does not end
// inside a UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t max_bytes);

// `text` as it fits into a buffer of `buffer_size` bytes with its
// terminator: whole when it fits, else cut so that the marker still fits
// and ending in it.
std::string Bounded(const std::string& text, std::size_t buffer_size);

} // namespace lintavo::fennick
