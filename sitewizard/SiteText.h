// The encodings of texts inserted into the pages of the generated site.
#pragma once

#include <string>
#include <string_view>

// Text for HTML, in element content and in quoted attribute values alike:
// "&", "<", ">", '"' and "'" become entities. The result is UTF-8: valid
// UTF-8 stays as it is, every byte that belongs to no valid sequence becomes
// U+FFFD.
std::string HtmlEncodeText(std::string_view text);

// Text for a double-quoted string of a page script: "\" is doubled, line
// feed, carriage return and '"' get their backslash escapes, and "</" is
// written "<\/" so that the text cannot end the script element.
std::string ScriptEncodeText(std::string_view text);

// Replaces every occurrence of `what` by `with`.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with);

// Blanks (spaces and tabs) removed at both ends.
std::string TrimBlanks(std::string_view text);

// The number of characters of UTF-8 text (a byte of no valid sequence counts
// as one), and the bytes of its first `count` characters.
size_t CountCharacters(std::string_view text);
std::string FirstCharacters(std::string_view text, size_t count);
