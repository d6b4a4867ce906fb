// The inside of GDI: the objects behind the handles, the DC and its state,
// and the pixel surface that every drawing call ends in. The text functions
// and the GDI+ layer build on this header.
#pragma once

#include <gdi/internal.h>
#include <gdi/wingdi.h>

#include <memory>
#include <mutex>
#include <vector>

#include "region.h"

namespace gdi {

// Every GDI object behind an HGDIOBJ. A handle is the object's address; the
// table of live objects tells a valid handle from a stale one.
struct GdiObject {
    explicit GdiObject(DWORD t)
        : type(t)
    {
    }
    virtual ~GdiObject() = default;
    // GetObject: writes at most `size` bytes of the object's description to
    // `out` (or only answers the full size when `out` is null).
    virtual int describe(int size, void* out) const { return 0; }

    DWORD type;
    bool stock = false;
    int selections = 0; // DCs this object is currently selected into
    bool deletePending = false;
};

// Adds a new object to the handle table and returns its handle.
HGDIOBJ registerObject(GdiObject* object);
// The live object behind a handle, optionally of one type; null otherwise.
GdiObject* lookupObject(HGDIOBJ handle, DWORD type = 0);
template <class T>
T* lookupAs(HGDIOBJ handle, DWORD type)
{
    return static_cast<T*>(lookupObject(handle, type));
}
// Destroys an object that is no longer selected anywhere.
void destroyObject(GdiObject* object);
// Selection counting: an object deleted while selected goes when released.
void addSelection(HGDIOBJ handle);
void releaseSelection(HGDIOBJ handle);
// Lets the text functions install the stock fonts.
void setStockObject(int index, HGDIOBJ object);
void ensureStockFonts();

// A pixel surface: a PixelBuffer with the format details needed to turn
// pixel values into colours and back.
struct Surface {
    PixelBuffer px;
    const RGBQUAD* palette = nullptr; // for 1/4/8 bits per pixel
    int paletteSize = 0;
    DWORD masks[3] = { 0, 0, 0 }; // red, green, blue for 16 and 32 bits
    bool monoDevice = false;      // a monochrome bitmap: 0 is black, 1 white
};

struct BitmapObject : GdiObject {
    BitmapObject()
        : GdiObject(OBJ_BITMAP)
    {
    }
    int describe(int size, void* out) const override;
    Surface surface() const;

    int width = 0;
    int height = 0;
    int bitCount = 32;
    int stride = 0;
    bool topDown = true;
    bool dibSection = false;
    DWORD compression = BI_RGB;
    DWORD masks[3] = { 0, 0, 0 };
    std::vector<RGBQUAD> colors;
    BYTE* bits = nullptr;
    std::unique_ptr<BYTE[]> storage; // null when the memory belongs to someone else
    BITMAPINFOHEADER header {};      // of a DIB section
    struct DC* selectedIn = nullptr;
};

// Makes a bitmap object (not yet registered) with zeroed pixels. For 1/4/8
// bits a colour table of `colors` entries is kept. Null when the size is
// unreasonable.
BitmapObject* newBitmap(int width, int height, int bitCount, bool topDown, bool dib, int strideAlign);
// Copies a bitmap's pixels and format into a new, unregistered object.
BitmapObject* cloneBitmap(const BitmapObject* src);

struct BrushObject : GdiObject {
    BrushObject()
        : GdiObject(OBJ_BRUSH)
    {
    }
    int describe(int size, void* out) const override;

    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    bool dcBrush = false;                  // the stock DC_BRUSH: colour from the DC
    std::unique_ptr<BitmapObject> pattern; // own copy of a pattern brush's bitmap
};

struct PenObject : GdiObject {
    PenObject()
        : GdiObject(OBJ_PEN)
    {
    }
    int describe(int size, void* out) const override;

    UINT style = PS_SOLID; // with end cap, join and type bits
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false;
    bool extended = false;
    std::vector<DWORD> userStyle;
    int styleKind() const { return style & PS_STYLE_MASK; }
};

struct RegionObject : GdiObject {
    RegionObject()
        : GdiObject(OBJ_REGION)
    {
    }
    Region rgn;
};

// A recorded path (device coordinates): figures of points; bezier segments
// are flattened as they are added.
struct Path {
    std::vector<std::vector<POINT>> figures;
    std::vector<bool> closed;
};

// Everything SaveDC keeps.
struct DCState {
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ palette = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    int graphicsMode = GM_COMPATIBLE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    POINT windowOrg { 0, 0 };
    POINT viewportOrg { 0, 0 };
    SIZE windowExt { 1, 1 };
    SIZE viewportExt { 1, 1 };
    XFORM world { 1, 0, 0, 1, 0, 0 };
    POINT position { 0, 0 }; // current position, logical
    POINT brushOrg { 0, 0 };
    bool hasClip = false;
    Region clip; // device coordinates
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    // Text state, kept here for the text functions.
    UINT textAlign = 0;
    int textCharExtra = 0;
    int textBreakExtra = 0;
    int textBreakCount = 0;
};

struct DC {
    enum class Kind { Memory, Display, OnBitmap };
    Kind kind = Kind::Memory;
    DCState s;
    std::vector<DCState> saved;
    POINT deviceOrigin { 0, 0 }; // device (0,0) in surface pixels
    bool hasVisible = false;
    RECT visible { 0, 0, 0, 0 }; // surface pixels
    bool inPath = false;
    Path path;
    bool pathValid = false;
    HWND window = nullptr;
    bool drawnOn = false; // a screen DC that drawing has targeted

    BitmapObject* bitmapObject() const;
};

DC* lookupDC(HDC dc);
// Calls the screen read hook when `dc` is a screen DC; `area` is in the
// surface's pixels and may stretch past it or be given corner to corner.
// True when the hook ran (it may have replaced the screen's surface).
bool noteScreenRead(const DC* dc, RECT area);

// Where drawing goes: the surface, the device origin and the visible
// rectangles in surface pixels.
struct Target {
    Surface surface;
    POINT origin { 0, 0 };
    std::vector<RECT> clip;
    DC* dc = nullptr;
};
bool makeTarget(DC* dc, Target& out);

// Coordinates.
POINT toDevice(const DC* dc, int x, int y);
POINT toDevice(const DC* dc, POINT p);
RECT toDeviceRect(const DC* dc, int left, int top, int right, int bottom); // normalised
double deviceScaleX(const DC* dc);
double deviceScaleY(const DC* dc);
XFORM logicalToDevice(const DC* dc);

// The global lock that makes the handle table safe across threads. Drawing
// itself is not locked: a DC belongs to one thread at a time, as in GDI.
std::recursive_mutex& gdiLock();

// The stock 1x1 monochrome bitmap of a new memory DC.
HBITMAP stockBitmap();

} // namespace gdi
