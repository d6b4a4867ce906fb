// What other parts of the platform layer need from GDI beyond its Win32
// interface: the pixel memory behind a DC or a bitmap (the GDI+ layer draws
// into it with Cairo), the effective clip of a DC, the virtual screen that
// GetDC(NULL) and CreateDC("DISPLAY") draw on, and the hooks by which the
// window system hands out DCs of its windows.
#pragma once

#include <gdi/wingdi.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace gdi {

// A view of a bitmap's pixels. Rows are `stride` bytes apart in memory; when
// `topDown` is false the first row in memory is the bottom row of the picture
// (a bottom-up DIB). `bits` points at the first row in memory.
struct PixelBuffer {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitCount = 0;
    bool topDown = true;

    // The start of picture row `y` (0 is the top row).
    BYTE* row(int y) const { return bits + (ptrdiff_t)(topDown ? y : height - 1 - y) * stride; }
};

// The pixels of the bitmap selected into `dc` (for a screen DC, the virtual
// screen). False for an invalid DC or one without pixels.
bool GetDCPixelBuffer(HDC dc, PixelBuffer* out);
bool GetBitmapPixelBuffer(HBITMAP bitmap, PixelBuffer* out);

// The part of the DC's surface that drawing may touch, in device pixels: the
// clip region (if any) intersected with the surface, as non-overlapping
// rectangles sorted top to bottom, then left to right. Empty when nothing is
// visible.
std::vector<RECT> GetDCClipRects(HDC dc);

// The transform from logical to device coordinates (world transform, then
// window to viewport mapping), as device = logical * M.
bool GetDCTransform(HDC dc, XFORM* out);
// Where the DC's device pixel (0, 0) lies in its bitmap's pixels (non-zero
// for window DCs on the screen surface).
bool GetDCOrigin(HDC dc, POINT* out);

// The virtual screen. Its default is 1024x768 at 32 bits per pixel. Changing
// it replaces the surface (previous contents are lost). When `bits` is given,
// the screen draws into that memory (top-down rows of `stride` bytes), which
// the caller keeps alive until the next call.
bool SetScreenSurface(int width, int height, int bitCount, BYTE* bits = nullptr, int stride = 0);
// Reads of the screen DC (BitBlt and StretchBlt from it, GetPixel on it) call
// the hook first with the area of the screen surface they read, clipped to
// the surface, so that a display whose real screen lies elsewhere (another
// process's windows on an X server) can fill that area in. Null: no hook.
using ScreenReadHook = std::function<void(const RECT& area)>;
void SetScreenReadHook(ScreenReadHook hook);
// A screen DC that was drawn on calls this hook once it is released or
// deleted, so that a display showing our windows elsewhere than in the
// screen surface (X windows of their own) can show what was drawn over
// them (the inverted outline of a drag). Null: no hook.
using ScreenDrawHook = std::function<void()>;
void SetScreenDrawHook(ScreenDrawHook hook);

// The screen DPI that GetDeviceCaps reports as LOGPIXELSX/Y (96 by default):
// one value for both axes, or each its own.
void SetLogPixels(int dpi);
void SetLogPixels(int dpiX, int dpiY);
// The colour depth that GetDeviceCaps reports as BITSPIXEL for the screen
// (8, 16, 24 or 32). The display keeps a 32-bit surface and reduces what is
// shown to this precision; 0 reports the surface's own bit count.
void SetScreenReportedDepth(int bits);

// The window system backs GetDC(hwnd) and ReleaseDC through these; with no
// provider, GetDC of a window fails.
using WindowDCProvider = std::function<HDC(HWND)>;
using WindowDCReleaser = std::function<int(HWND, HDC)>;
void SetWindowDCProvider(WindowDCProvider provider, WindowDCReleaser releaser);

// A DC drawing on the given bitmap with a device offset: device pixel (0,0)
// of the DC is pixel `origin` of the bitmap, and the DC's visible area is
// limited to `visible` (bitmap coordinates). The window system uses this for
// window DCs on the screen surface. Delete with DeleteDC.
HDC CreateDCOnBitmap(HBITMAP bitmap, POINT origin, const RECT& visible);
// The screen's bitmap (owned by GDI; never delete it).
HBITMAP ScreenBitmap();

// Called after every SetSysColors change with the changed indices.
using SysColorHook = std::function<void(const std::vector<int>& changed)>;
void SetSysColorChangeHook(SysColorHook hook);

// The standard cursors (IDC_ARROW, ...), drawn by our code once and shared;
// null for an unknown id. The window system's LoadCursor answers with these.
HCURSOR StandardCursor(LPCSTR id);

// Where the face lives that GDI draws for a face name, so that other layers
// (GDI+ text) open the very same font. Exactly one of `file` and `memory` is
// set; the memory belongs to GDI and stays valid for the life of the process.
// Callers open their own FreeType face on it and own that face.
struct FaceSource {
    std::string family; // the face's own family name
    std::string file;   // a font file, with the face's index in it
    int index = 0;
    const unsigned char* memory = nullptr; // a font built in memory ("Marlett")
    size_t memorySize = 0;
};

// Resolves a face name as CreateFont does: Windows names through the table of
// installed stand-ins, "Marlett" to the built-in symbol face, an empty name to
// the default family of `pitchAndFamily`, any other name to fontconfig's
// closest installed match for the weight (FW_*) and slant. False when no
// scalable face is installed at all.
bool ResolveFace(const char* name, int weight, bool italic, BYTE pitchAndFamily, FaceSource* out);

} // namespace gdi
