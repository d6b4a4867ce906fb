// Turning any 8-bit text into a plain identifier: letters, digits and
// underscores only, West-European letters spelt out in ASCII. Movie formats
// that name symbols and variables accept nothing else.
#pragma once

#include <string>
#include <string_view>

// The identifier for `text`, read in the ANSI code page (UTF-8 here): ASCII
// letters, digits and '_' stay, the West-European letters of the table
// (U+00C0 to U+00FC, the codes of code page 1252) become their spelling, and
// every other character, or byte that starts no character, becomes one '_';
// a result starting with '_' gets an "A" in front.
std::string IdentifierFromText(std::string_view text);

inline void MakeIdentifier(std::string& s)
{
    s = IdentifierFromText(s);
}

// For the framework's string class (anything with GetLength() and a
// conversion to const char*): rewrites it in place.
template <class String>
requires requires(String& s)
{
    s.GetLength();
    static_cast<const char*>(s);
}
void MakeIdentifier(String& s)
{
    const char* text = static_cast<const char*>(s);
    s = IdentifierFromText(std::string_view(text, static_cast<size_t>(s.GetLength()))).c_str();
}
