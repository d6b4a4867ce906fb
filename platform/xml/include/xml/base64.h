// Base64 (RFC 4648, standard alphabet, '=' padding) for the typed
// "bin.base64" values of the XML DOM.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

// One line, no line breaks.
std::string Base64Encode(const void* data, size_t size);

// Accepts the text with or without line breaks and other white space between
// the characters. Anything else that is not of the alphabet, a misplaced '=' or
// a length that is not a whole number of groups gives no value.
std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text);

}
