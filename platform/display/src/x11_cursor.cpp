// The X11 presenter's cursors: ours become X cursors, ARGB pictures through
// XRender where the server has it, else two-colour pixmap cursors; the
// cursor on the screen, whichever program set it, is read back with XFixes.
#include "x11.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "x11_private.h"

#include <X11/extensions/Xfixes.h>

namespace display {

// Returns 0 for an image it can't use. ShowCursor keeps that 0 in m_cursors like any other result,
// and to XDefineCursor it means "use the parent window's cursor".
unsigned long X11Presenter::makeCursor(const CursorImage& image)
{
    // The pixel count must match exactly, because both paths below read width * height pixels
    // without checking again.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != (size_t)image.width * image.height)
        return 0;
    const unsigned width = (unsigned)image.width, height = (unsigned)image.height;
    if (m_render) {
        XRenderPictFormat* format = XRenderFindStandardFormat(m_display, PictStandardARGB32);
        if (format) {
            Pixmap pixmap = XCreatePixmap(m_display, m_root, width, height, 32);
            // This buffer has to come from malloc: XDestroyImage below releases the pixel data
            // together with the XImage, so there is no free here.
            char* data = static_cast<char*>(std::malloc(image.pixels.size() * 4));
            std::memcpy(data, image.pixels.data(), image.pixels.size() * 4);
            XImage* picture = XCreateImage(m_display, static_cast<Visual*>(m_visual), 32, ZPixmap, 0, data, width,
                                           height, 32, (int)width * 4);
            GC gc = XCreateGC(m_display, pixmap, 0, nullptr);
            XPutImage(m_display, pixmap, gc, picture, 0, 0, 0, 0, width, height);
            XFreeGC(m_display, gc);
            XDestroyImage(picture);
            Picture source = XRenderCreatePicture(m_display, pixmap, format, 0, nullptr);
            Cursor cursor
                = XRenderCreateCursor(m_display, source, (unsigned)image.hotSpot.x, (unsigned)image.hotSpot.y);
            // The server's cursor no longer needs the picture or the pixmap once it is created, so
            // both can go at once.
            XRenderFreePicture(m_display, source);
            XFreePixmap(m_display, pixmap);
            return cursor;
        }
    }
    // Two colours: white where the pixel is light, shown where it is mostly
    // opaque.
    const unsigned rowBytes = (width + 7) / 8;
    // Rows are padded to whole bytes, so a width of 17 takes 3 bytes a row. Within a byte the
    // leftmost pixel is the lowest bit, the order XCreateBitmapFromData expects.
    std::vector<char> shape(rowBytes * height), mask(rowBytes * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const uint32_t p = image.pixels[(size_t)y * width + x];
            // Example: 0xFF808080 gives alpha 255 and light 128, so its bit is set in both bitmaps
            // and it shows white; 0xFF000000 sets only the mask bit and shows black.
            const unsigned alpha = p >> 24, light = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
            if (alpha >= 128)
                mask[y * rowBytes + x / 8] |= (char)(1 << (x % 8));
            if (alpha >= 128 && light >= 128)
                shape[y * rowBytes + x / 8] |= (char)(1 << (x % 8));
        }
    Pixmap source = XCreateBitmapFromData(m_display, m_root, shape.data(), width, height);
    Pixmap visible = XCreateBitmapFromData(m_display, m_root, mask.data(), width, height);
    XColor white {}, black {};
    white.red = white.green = white.blue = 0xFFFF;
    Cursor cursor = XCreatePixmapCursor(m_display, source, visible, &white, &black, (unsigned)image.hotSpot.x,
                                        (unsigned)image.hotSpot.y);
    XFreePixmap(m_display, source);
    XFreePixmap(m_display, visible);
    return cursor;
}

void X11Presenter::defineCursor(Shown& shown)
{
    // ~0 stands for no cursor chosen yet, and the window is then left as it is.
    if (m_cursor == ~0ull)
        return;
    auto it = m_cursors.find(m_cursor);
    XDefineCursor(m_display, shown.window, it != m_cursors.end() ? it->second : 0);
}

void X11Presenter::ShowCursor(uint64_t id, const std::function<CursorImage()>& picture)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    // The id alone decides: a new picture under an id already seen is never asked for.
    if (id == m_cursor)
        return;
    if (!m_cursors.count(id)) {
        CursorImage image;
        // picture runs with m_x held, and at most once for each id. Id 0 needs a real, invisible
        // cursor, since None would let the parent's cursor show through.
        if (id)
            image = picture();
        else
            image = CursorImage { 1, 1, POINT {}, { 0u } }; // hidden: one transparent pixel
        m_cursors[id] = makeCursor(image);
    }
    // Must be set before the loop, because defineCursor looks up m_cursor.
    m_cursor = id;
    for (auto& [window, shown] : m_windows)
        defineCursor(*shown);
    XFlush(m_display);
}

std::optional<CursorImage> X11Presenter::ScreenCursor(unsigned long* serial)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    int event = 0, error = 0;
    if (!XFixesQueryExtension(m_display, &event, &error))
        return std::nullopt;
    XFixesCursorImage* shown = XFixesGetCursorImage(m_display);
    if (!shown)
        return std::nullopt;
    CursorImage image;
    image.width = shown->width;
    image.height = shown->height;
    image.hotSpot = POINT { shown->xhot, shown->yhot };
    // One premultiplied ARGB word in each long.
    image.pixels.resize(size_t(image.width) * image.height);
    // Copied one by one because an unsigned long may be 8 bytes wide, where a plain memcpy would
    // interleave the pixels with padding.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint32_t(shown->pixels[i]);
    if (serial)
        *serial = shown->cursor_serial;
    XFree(shown);
    return image;
}

} // namespace display
