// The GDI+ interface of the platform layer, as one header.
#pragma once

#include <windows.h>

#include <gdiplus/geometry.h>
#include <gdiplus/pen.h>
#include <gdiplus/types.h>
#if __has_include(<gdiplus/image.h>)
#include <gdiplus/image.h>
#endif
#if __has_include(<gdiplus/graphics.h>)
#include <gdiplus/graphics.h>
#endif
