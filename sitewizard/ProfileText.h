// The value encoding of the site project file, so that a value stays on one
// line and cannot be taken for INI syntax: "|" becomes "||", and every
// character of code 1 to 30, "=" and "[" becomes "|", its code in decimal,
// "|" (a tab |9|, CR LF |13||10|). Code 31, "]" and ";" stay as they are.
// A value that begins and ends with the same quotation mark gets its first
// one written as its code, since the profile reader would take the pair away.
#pragma once

#include <string>
#include <string_view>

std::string EncodeProfileText(std::string_view text);

// Undoes the encoding. Each "|" up to the next "|" is one group: "||" gives
// "|", any other group gives the character of the decimal number its leading
// digits spell (the low 8 bits; 0 when no digit follows the first "|").
// Text without "|", such as a value written by hand, comes back unchanged.
std::string DecodeProfileText(std::string_view text);
