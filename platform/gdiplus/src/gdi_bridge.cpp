// Where GDI+ meets GDI: drawing on a DC's pixels, regions to and from GDI
// regions, bitmaps to and from GDI bitmaps.
#include "codecs.h"
#include "target.h"

#include <gdi/imagefile.h>
#include <gdi/internal.h>

#include <algorithm>
#include <cstring>

namespace Gdiplus {

namespace {

// The pixels of the bitmap selected into a DC. 32-bit pixels are drawn on in
// place; 24-bit ones go through a premultiplied copy that is written back
// after each call, so GDI drawing in between is never lost.
struct DcTarget : GraphicsTarget {
    // Reads the size and mapping once for the life of the target, while Begin fetches the pixels
    // again for each round of drawing.
    explicit DcTarget(HDC d)
        : dc(d)
    {
        gdi::PixelBuffer pixels;
        if (gdi::GetDCPixelBuffer(dc, &pixels)) {
            width = pixels.width;
            height = pixels.height;
        }
        // Both values start out neutral, so a call that leaves its argument untouched adds nothing
        // to the mapping.
        XFORM mapping { 1, 0, 0, 1, 0, 0 };
        gdi::GetDCTransform(dc, &mapping);
        POINT origin { 0, 0 };
        gdi::GetDCOrigin(dc, &origin);
        // The origin is added after scaling, so it counts in surface pixels: with eM11 = 2, eDx =
        // 10 and origin.x = 5, x = 3 lands on 2 * 3 + 10 + 5 = 21.
        toSurface = Matrix(mapping.eM11, mapping.eM12, mapping.eM21, mapping.eM22, mapping.eDx + origin.x,
                           mapping.eDy + origin.y);
    }

    cairo_surface_t* Begin() override
    {
        // The buffer is looked up anew because another bitmap may have been selected since the
        // last call. A null return leaves `surface` null, which makes End do nothing.
        if (!gdi::GetDCPixelBuffer(dc, &pixels) || (pixels.bitCount != 24 && pixels.bitCount != 32))
            return nullptr;
        width = pixels.width;
        height = pixels.height;
        if (pixels.bitCount == 32 && pixels.stride % 4 == 0) {
            // In place; a bottom-up picture is drawn on upside down.
            surface
                = cairo_image_surface_create_for_data(pixels.bits, CAIRO_FORMAT_ARGB32, width, height, pixels.stride);
            flipped = !pixels.topDown;
            copied = false;
            return surface;
        }
        // The copy is read and written through pixels.row, so it needs no flip whichever way the
        // bitmap is stored.
        flipped = false;
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        copied = true;
        // A surface in an error state is still handed back: End destroys it, and its status check
        // there keeps it from being written to the DC.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return surface;
        // Cairo wants a flush before its memory is touched directly and a mark_dirty afterwards,
        // or it may work from stale pixels.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            const BYTE* in = pixels.row(y);
            auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            if (pixels.bitCount == 32) {
                std::memcpy(out, in, static_cast<size_t>(width) * 4);
                continue;
            }
            // Bytes lie blue, green, red, and alpha is set to 255, so premultiplied and plain
            // colour are the same: 10 20 30 (hex) becomes 0xFF302010.
            for (int x = 0; x < width; ++x)
                out[x] = 0xFF000000u | static_cast<uint32_t>(in[x * 3 + 2]) << 16
                    | static_cast<uint32_t>(in[x * 3 + 1]) << 8 | in[x * 3];
        }
        cairo_surface_mark_dirty(surface);
        return surface;
    }

    void End() override
    {
        if (!surface)
            return;
        cairo_surface_flush(surface);
        // A surface made over the DC's own bits has nothing to write back.
        if (copied && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < height; ++y) {
                BYTE* out = pixels.row(y);
                const auto* in = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
                if (pixels.bitCount == 32) {
                    std::memcpy(out, in, static_cast<size_t>(width) * 4);
                    continue;
                }
                // The alpha byte is dropped, and the padding at the end of a 24-bit row is left as
                // it was.
                for (int x = 0; x < width; ++x) {
                    out[x * 3] = static_cast<BYTE>(in[x]);
                    out[x * 3 + 1] = static_cast<BYTE>(in[x] >> 8);
                    out[x * 3 + 2] = static_cast<BYTE>(in[x] >> 16);
                }
            }
        }
        // This comes after the copying because `data` belongs to the surface. Clearing the pointer
        // makes a second End harmless.
        cairo_surface_destroy(surface);
        surface = nullptr;
    }

    // The DC's clipping, in the bitmap's pixels.
    Region DeviceArea() const override
    {
        // Under the winding rule overlapping rectangles unite; the alternate rule would cut holes
        // where two of them meet.
        GraphicsPath path(FillModeWinding);
        for (const RECT& r : gdi::GetDCClipRects(dc))
            path.AddRectangle(Rect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        return Region(&path);
    }

    HDC dc;
    // Filled by Begin and needed unchanged by End, which writes to the same rows.
    gdi::PixelBuffer pixels;
    cairo_surface_t* surface = nullptr;
    bool copied = false;
};

} // namespace

// Refuses a DC early, so `target` stays null and later painting reports InvalidParameter.
Graphics::Graphics(HDC hdc)
{
    gdi::PixelBuffer pixels;
    if (!hdc || !gdi::GetDCPixelBuffer(hdc, &pixels)) {
        SetStatus(InvalidParameter);
        return;
    }
    if (pixels.bitCount != 24 && pixels.bitCount != 32) {
        SetStatus(NotImplemented);
        return;
    }
    target = std::make_unique<DcTarget>(hdc);
}

// The caller owns the result, and it is an object even for a refused DC, so its status has to be
// checked.
Graphics* Graphics::FromHDC(HDC hdc)
{
    return new Graphics(hdc);
}

Status Graphics::SetClip(HRGN hrgn, CombineMode mode)
{
    if (!hrgn)
        return SetStatus(InvalidParameter);
    // A GDI region is in device pixels already.
    return CombineClip(Region(hrgn), mode);
}

Region::Region(HRGN hrgn)
    : Region()
{
    // The first call asks for the byte count, the second fills a block of that size. On failure
    // MakeEmpty is needed because a default region is infinite and would cover everything.
    const DWORD size = hrgn ? GetRegionData(hrgn, 0, nullptr) : 0;
    if (size < sizeof(RGNDATAHEADER)) {
        MakeEmpty();
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<BYTE> block(size);
    auto* data = reinterpret_cast<RGNDATA*>(block.data());
    if (GetRegionData(hrgn, size, data) != size) {
        MakeEmpty();
        SetStatus(InvalidParameter);
        return;
    }
    // The count is held to what fits in the block: 64 bytes with a 32-byte header leave room for 2
    // rectangles of 16 bytes, whatever nCount says.
    const DWORD count
        = std::min<DWORD>(data->rdh.nCount, static_cast<DWORD>((size - sizeof(RGNDATAHEADER)) / sizeof(RECT)));
    const auto* rects = reinterpret_cast<const RECT*>(block.data() + sizeof(RGNDATAHEADER));
    GraphicsPath path(FillModeWinding);
    for (DWORD i = 0; i < count; ++i)
        path.AddRectangle(
            Rect(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top));
    *this = Region(&path);
}

Region* Region::FromHRGN(HRGN hrgn)
{
    return new Region(hrgn);
}

namespace {

// A GDI region of some of the rectangles.
HRGN RegionOfRects(const Rect* scans, size_t count)
{
    // ExtCreateRegion expects the header and the rectangles in one unbroken block.
    std::vector<BYTE> block(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(block.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(count);
    data->rdh.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    RECT bound { 0, 0, 0, 0 };
    auto* rects = reinterpret_cast<RECT*>(block.data() + sizeof(RGNDATAHEADER));
    for (size_t i = 0; i < count; ++i) {
        const Rect& s = scans[i];
        rects[i] = { s.X, s.Y, s.GetRight(), s.GetBottom() };
        // The first rectangle replaces the zero bounds; otherwise a lone rectangle from 10 to 20
        // would be given bounds from 0 to 20.
        if (i == 0)
            bound = rects[i];
        bound.left = std::min(bound.left, rects[i].left);
        bound.top = std::min(bound.top, rects[i].top);
        bound.right = std::max(bound.right, rects[i].right);
        bound.bottom = std::max(bound.bottom, rects[i].bottom);
    }
    data->rdh.rcBound = bound;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()), data);
}

} // namespace

// GDI unites the rectangles of a region's data one after another, each
// union costing the region built so far: a lens of many thousand rows would
// take minutes. So the rectangles go in groups, and the groups' regions are
// united pairwise, like sizes with like, as a merge sort joins its runs.
HRGN Region::GetHRGN(const Graphics*) const
{
    // Null stands for an infinite region as well as for a failure further down.
    if (IsInfinite())
        return nullptr;
    const std::vector<Rect> scans = Scans();
    constexpr size_t kGroup = 64;
    if (scans.size() <= kGroup)
        return RegionOfRects(scans.data(), scans.size());
    // A null region marks a failed group; its count is still kept so that the joining goes on in
    // step.
    struct Part {
        HRGN region;
        size_t groups;
    };
    std::vector<Part> parts;
    // Unites the last two parts into the earlier one and frees the later. If either is null or the
    // union fails, the result is null, and that carries through to the return value.
    auto join = [&parts] {
        Part last = parts.back();
        parts.pop_back();
        Part& into = parts.back();
        const bool joined
            = into.region && last.region && CombineRgn(into.region, into.region, last.region, RGN_OR) != ERROR;
        if (last.region)
            DeleteObject(last.region);
        if (!joined && into.region) {
            DeleteObject(into.region);
            into.region = nullptr;
        }
        into.groups += last.groups;
    };
    // Equal counts join at once, like carries in a binary counter: five groups leave parts of 1,
    // then 2, then 2 and 1, then 4, then 4 and 1, which the last loop unites.
    for (size_t first = 0; first < scans.size(); first += kGroup) {
        parts.push_back({ RegionOfRects(scans.data() + first, std::min(kGroup, scans.size() - first)), 1 });
        while (parts.size() > 1 && parts[parts.size() - 2].groups == parts.back().groups)
            join();
    }
    while (parts.size() > 1)
        join();
    // The caller owns the region and frees it with DeleteObject.
    return parts.back().region;
}

// The bitmap's pixels through GDI, so that every depth and palette
// converts; the alpha byte is not taken from it.
Bitmap::Bitmap(HBITMAP hbm, HPALETTE)
{
    gdi::ImageData picture;
    if (!hbm || !gdi::ImageFromBitmap(hbm, picture, false) || picture.width <= 0 || picture.height <= 0) {
        SetStatus(InvalidParameter);
        return;
    }
    // Built aside and adopted when complete; the format has no alpha.
    Bitmap copy(picture.width, picture.height, PixelFormat32bppRGB);
    std::copy(picture.pixels.begin(), picture.pixels.end(), copy.Pixels());
    Adopt(std::move(copy));
}

// Unlike Graphics::FromHDC, a failure here gives null instead of an object with a bad status. The
// caller deletes the result.
Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal)
{
    auto* b = new Bitmap(hbm, hpal);
    if (b->GetLastStatus() != Ok) {
        delete b;
        return nullptr;
    }
    return b;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out)
{
    if (!out || !Pixels())
        return SetStatus(InvalidParameter);
    *out = nullptr;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the rows run from the top down, in the order of Pixels().
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hbm || !bits)
        return SetStatus(OutOfMemory);
    // Each pixel over the background: premultiplied p + background * (1 - alpha).
    const uint32_t bg = Premultiply(background.GetValue());
    const uint32_t* in = Pixels();
    auto* px = static_cast<uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so one index serves both pictures.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        // Half-transparent red 0x80800000 over opaque white has keep = 127, and each white channel
        // adds (255 * 127 + 127) / 255 = 127, giving 0xFFFF7F7F.
        const uint32_t p = in[i], keep = 255 - (p >> 24);
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = ((p >> shift) & 0xFF) + (((bg >> shift) & 0xFF) * keep + 127) / 255;
            // The limit keeps a channel above 255 from spilling into its neighbour, which can
            // happen if a colour exceeds its alpha.
            result |= std::min<uint32_t>(c, 255) << shift;
        }
        px[i] = result;
    }
    *out = hbm;
    return Ok;
}

} // namespace Gdiplus
