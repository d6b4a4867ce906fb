// Two services of the SWF movie builders: the embedded text fonts and the
// accessibility script of an overlay's clip.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <ostream>
#include <string>

class CActionSequence;
class CFontManager;

// The UTF-8 form of an ANSI text (through UTF-16), as the movies store
// their texts; empty when it cannot be converted.
std::string AnsiToUtf8(const char* text);

// Makes sure the font of that face and style is written into the movie as
// an embedded font (each face and style once per movie, through the movie's
// font manager) and returns its character id, or 0 when the font could not
// be made. The font is the TrueType face at height 10 with the character
// codes 1 to 255; the id comes from the movie's character-id counter.
std::uint16_t WriteTextFont(std::ostream& out, CFontManager& fonts, const char* faceName, BYTE italic, BYTE bold);

// Appends to `seq` the script that gives the clip `target` (a reference
// such as "this") its accessibility properties and has the player apply
// them: target._accProps = new Object(); its silent flag and its name (in
// the ANSI code page, stored as UTF-8); Accessibility.updateProperties().
void AppendAccessibilityScript(CActionSequence& seq, const char* target, bool silent, const char* name);
