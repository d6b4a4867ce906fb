// What a Graphics draws on: Cairo image surfaces over pixel memory that the
// library shares with GDI or owns in an Image, and the translation of
// brushes, pens and paths into Cairo terms.
#pragma once

#include <gdiplus/graphics.h>

#include <cairo.h>

namespace Gdiplus {

struct GraphicsTarget {
    virtual ~GraphicsTarget() = default;
    // A surface over the pixels for one drawing call, or null when there are
    // none; End() hands the pixels back (writing them to memory that Cairo
    // cannot address directly) and releases the surface.
    virtual cairo_surface_t* Begin() = 0;
    virtual void End() = 0;
    // The device pixels drawing may touch (the DC's clipping, or the image).
    virtual Region DeviceArea() const = 0;
    int width = 0;
    int height = 0;
    // From the Graphics' device space to surface pixels: for a DC, its
    // mapping (window and viewport, world transform) and its origin on the
    // bitmap, as they were when the Graphics was made.
    Matrix toSurface;
    // The surface holds the picture's rows bottom-up (a bottom-up DIB drawn
    // on in place): picture row y is surface row height - 1 - y.
    bool flipped = false;
};

// A surface over an image's active frame (premultiplied ARGB words).
cairo_surface_t* CreateImageSurface(Image* image);
// A surface over a copy of the image with the attributes applied.
cairo_surface_t* CreateAdjustedImageSurface(const Image* image, const ImageAttributes& attributes);

// Sets the brush as the source in the current user space; false for a brush
// that cannot be drawn.
bool SetBrushSource(cairo_t* cr, const Brush* brush);
// Line width, caps, join and dashes of the pen, in the current user space.
void SetPenStyle(cairo_t* cr, const Pen* pen);
void AppendPath(cairo_t* cr, const GraphicsPath& path);
void SetMatrix(cairo_t* cr, const Matrix& m);

} // namespace Gdiplus
