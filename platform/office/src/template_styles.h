// The styles part of a document: the built-in one and the one taken from a
// template package.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace lintavo::office {

// The styles the documents use (Normal, Title, Heading1, Caption) and no
// others, as a whole styles part.
extern const char* const kBuiltInStyles;

// The styles part of a template package given as its bytes, with each of
// the styles the documents use added from the built-in ones where the
// template lacks it; empty when the bytes are no ZIP package, or hold no
// well-formed styles part.
std::string StylesOfTemplate(std::string_view package);

// A part as text, with its XML declaration.
std::string ToString(const pugi::xml_document& document);

} // namespace lintavo::office
