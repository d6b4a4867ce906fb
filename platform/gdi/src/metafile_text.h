// Text records of Windows and enhanced metafiles: the logical fonts they
// create and the strings they draw. Every field is read from the record's
// own bytes, every count and offset checked against them; a damaged record
// draws nothing. Drawing goes through ExtTextOutA, so the DC's selected
// font, text colour, background mode and colour, alignment, current
// position and clip apply as they do to any other text.
//
// 8-bit strings are Windows-1252 (what the files' writers used), 16-bit
// ones UTF-16; both become UTF-8 for ExtTextOutA with the spacing array
// kept one entry per character.
#pragma once

#include <gdi/font.h>

#include <cstddef>

namespace gdi {

// Windows metafile records: `params` is the record's parameter words,
// `bytes` their size in bytes.
HFONT wmfCreateFont(const BYTE* params, size_t bytes);
void wmfTextOut(HDC dc, const BYTE* params, size_t bytes);
void wmfExtTextOut(HDC dc, const BYTE* params, size_t bytes);

// Enhanced metafile records: `record` starts at the record's type, `size`
// is its size in bytes.
HFONT emfCreateFont(const BYTE* record, size_t size);
void emfExtTextOut(HDC dc, const BYTE* record, size_t size, bool wide);
void emfPolyTextOut(HDC dc, const BYTE* record, size_t size, bool wide);
void emfSmallTextOut(HDC dc, const BYTE* record, size_t size);

} // namespace gdi
