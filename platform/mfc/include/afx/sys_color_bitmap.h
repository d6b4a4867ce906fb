// Bitmaps drawn in the standard button colours (black, dark grey, light grey
// and white), loaded with those colours replaced by the user's button text,
// shadow, face and highlight colours.
#pragma once

#include <windows.h>

// The bitmap resource (with a colour table of up to 256 entries; a bitmap
// without one keeps its colours) as a bitmap for the screen, or a
// monochrome one with mono; NULL when the resource is not such a bitmap.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, HRSRC resource, BOOL mono = FALSE);

namespace lintavo::mfc {

// The same from a packed DIB (the header, the colour table, the pixels)
// of size bytes.
HBITMAP SysColorBitmapFromDib(const BYTE* bytes, size_t size, BOOL mono);

} // namespace lintavo::mfc
