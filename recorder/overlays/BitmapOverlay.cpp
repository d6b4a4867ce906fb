// The image overlay: loading pictures and metafiles, drawing with fades and
// transparency, the SWF bitmap and shape, clones and the project keys.
#include "recorder/overlays/BitmapOverlay.h"

#include "recorder/base/PictureHelpers.h"
#include "recorder/readers/MediaFileReaders.h"
#include "recorder/resources/resource.h"
#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/swf/FlashStyles.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <vector>

namespace {

// Ground that WriteFlashShape paints behind everything but a text-only label. It serves as the key
// for CropBitmapWithAlpha only with a metafile or an empty overlay, because a raster picture
// covers the whole bitmap and may hold this colour itself.
constexpr COLORREF kKeyColour = RGB(254, 1, 254);
// Description and pattern are parted by a bar and the list ends with two, the layout the MFC file
// dialog takes.
constexpr char kImageFilter[] = "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png||";

// The installed dialog together with the lock that guards it; both functions that touch `browser`
// take `mutex` first.
struct BrowserSlot {
    std::mutex mutex;
    ImageFileBrowser browser;
};

// A function-local static is built on the first call, so a browser can be installed even while
// other statics are still being initialised.
BrowserSlot& TheBrowser()
{
    static BrowserSlot slot;
    return slot;
}

// True when the last four characters of the path are `extension`, in any case.
bool EndsWith(const CString& path, const char* extension)
{
    // The length test keeps the pointer from starting before the text. Only four-character
    // extensions, dot included, can match.
    const int n = path.GetLength();
    return n >= 4 && strcasecmp(static_cast<const char*>(path) + n - 4, extension) == 0;
}

// A string of the resources, searched as the framework searches: the
// language module first when one is loaded, then the program.
CString ResourceString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A display-compatible memory context with a bitmap of width x height
// selected, freed with itself.
struct MemoryCanvas {
    // The declaration order matters: `old` is initialised by selecting `bitmap` into `dc`, so both
    // must exist before it.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // The bitmap is made compatible with `like` and not with the new context, which starts out
    // monochrome and would give a monochrome bitmap. Sizes below 1 are raised to 1.
    MemoryCanvas(HDC like, int width, int height)
        : dc(CreateCompatibleDC(like))
        , bitmap(CreateCompatibleBitmap(like, std::max(width, 1), std::max(height, 1)))
        , old(SelectObject(dc, bitmap))
    {
    }
    ~MemoryCanvas()
    {
        // GDI does not delete a bitmap that is still selected, so the old object goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

} // namespace

ImageFileBrowser SetImageFileBrowser(ImageFileBrowser browser)
{
    BrowserSlot& slot = TheBrowser();
    std::lock_guard lock(slot.mutex);
    // After the swap the parameter holds the browser that was installed before, and that is what
    // the caller gets back, for example to reinstall it later.
    std::swap(slot.browser, browser);
    return browser;
}

ImageBrowseResult BrowseForImageFile(const char* initialFile, const char* filter, CString& chosen)
{
    ImageFileBrowser browser;
    {
        BrowserSlot& slot = TheBrowser();
        std::lock_guard lock(slot.mutex);
        // The function is copied under the lock and called outside it. A dialog may stay open for
        // long, and a browser that calls SetImageFileBrowser itself would otherwise block on the
        // mutex.
        browser = slot.browser;
    }
    return browser ? browser(initialFile, filter, chosen) : ImageBrowseResult::Unavailable;
}

CBitmapOverlay::CBitmapOverlay() = default;

CBitmapOverlay::CBitmapOverlay(CPOM* pom)
{
    JoinProjectManager(*this, pom);
}

CBitmapOverlay::~CBitmapOverlay()
{
    Reset();
}

// Frees whichever handle is held and clears all three, so that a second call, or the destructor
// after a Reset, does not delete a handle twice.
void CBitmapOverlay::FreePicture()
{
    if (m_picture)
        DeleteObject(m_picture);
    if (m_wmf)
        DeleteMetaFile(m_wmf);
    if (m_emf)
        DeleteEnhMetaFile(m_emf);
    m_picture = nullptr;
    m_wmf = nullptr;
    m_emf = nullptr;
}

void CBitmapOverlay::Reset()
{
    m_imageFile.Empty();
    FreePicture();
    m_bFadeInOut = 0;
    m_lTransparencyPercent = 0;
    m_bGrayOutBackground = 0;
    m_imageRect = RECT {};
    m_iXpos = m_iYpos = m_iWidth = m_iHeight = 0;
    m_text.Reset();
}

// Stores the new handle without freeing an old one: LoadImage and ReplaceImage both empty the
// overlay first. The extension picks the reader, and `setDefaultSize` counts only for raster
// pictures.
BOOL CBitmapOverlay::LoadPicture(const char* path, bool setDefaultSize)
{
    const CString file = path;
    if (EndsWith(file, ".WMF")) {
        m_wmf = LoadPlaceableMetafile(path, &m_metafileBounds);
        return TRUE;
    }
    if (EndsWith(file, ".EMF")) {
        // The bounds are taken only from a header that could be read. The size fields stay as the
        // caller left them, so after LoadImage a metafile has the default size 100 x 100.
        m_emf = GetEnhMetaFileA(path);
        ENHMETAHEADER header {};
        if (m_emf && GetEnhMetaFileHeader(m_emf, sizeof header, &header))
            m_metafileBounds
                = RECT { header.rclBounds.left, header.rclBounds.top, header.rclBounds.right, header.rclBounds.bottom };
        return TRUE;
    }
    std::unique_ptr<Gdiplus::Bitmap> image(
        Gdiplus::Bitmap::FromFile(reinterpret_cast<const WCHAR*>(WideText(path).c_str())));
    HBITMAP bitmap = nullptr;
    // FromFile can hand back an object that failed to load, hence the status test beside the null
    // test. White is the background that GetHBITMAP puts behind transparent pixels.
    if (!image || image->GetLastStatus() != Gdiplus::Ok
        || image->GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &bitmap) != Gdiplus::Ok || !bitmap)
        return FALSE;
    // The HBITMAP is a copy of its own, so it outlives the GDI+ image, which is freed on return.
    m_picture = bitmap;
    if (setDefaultSize) {
        m_imageRect = RECT { 0, 0, static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight()) };
        m_iDefaultWidth = static_cast<LONG>(image->GetWidth());
        m_iDefaultHeight = static_cast<LONG>(image->GetHeight());
    }
    return TRUE;
}

BOOL CBitmapOverlay::LoadImage(const char* path)
{
    Reset();
    m_imageFile = path ? path : "";
    // Size for labels and metafiles; a raster picture overwrites it. A 640 x 480 file ends with
    // the rectangle 0, 0, 640, 480, while an empty path keeps 100 x 100.
    m_imageRect = RECT { 0, 0, 100, 100 };
    m_iDefaultWidth = m_iDefaultHeight = 100;
    if (m_imageFile.IsEmpty())
        return TRUE;
    return LoadPicture(m_imageFile, true);
}

BOOL CBitmapOverlay::ReplaceImage(const char* path)
{
    m_imageFile = path ? path : "";
    // The old picture goes before the new one is read. When LoadPicture fails, the overlay
    // therefore holds the new path and no picture.
    FreePicture();
    if (m_imageFile.IsEmpty())
        return TRUE;
    return LoadPicture(m_imageFile, true);
}

// Scales the metafile by mapping the size of its bounds onto width x height: bounds 2000 units
// wide drawn 500 wide give one device unit for four metafile units.
void CBitmapOverlay::PlayWmf(HDC dc, int x, int y, int width, int height)
{
    POINT origin;
    SIZE viewport, window;
    // The mode must change before the extents, because GDI ignores extent calls in the fixed
    // mapping modes. For the same reason the old extents are put back below while this mode still
    // holds.
    const int mode = SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, m_metafileBounds.right - m_metafileBounds.left, m_metafileBounds.bottom - m_metafileBounds.top,
                   &window);
    SetViewportExtEx(dc, width, height, &viewport);
    SetViewportOrgEx(dc, x, y, &origin);
    // Records of the metafile may change pens, clipping or mapping; the saved state undoes that
    // before the mapping is restored by hand.
    const int saved = SaveDC(dc);
    PlayMetaFile(dc, m_wmf);
    RestoreDC(dc, saved);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    SetViewportExtEx(dc, viewport.cx, viewport.cy, nullptr);
    SetWindowExtEx(dc, window.cx, window.cy, nullptr);
    SetMapMode(dc, mode);
}

void CBitmapOverlay::DrawPicture(HDC dc, int x, int y, int width, int height)
{
    if (m_picture) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, m_picture);
        const int mode = SetStretchBltMode(dc, COLORONCOLOR);
        // Only the size of m_imageRect is used: the source area starts at 0, 0 of the bitmap.
        StretchBlt(dc, x, y, width, height, source, 0, 0, m_imageRect.right - m_imageRect.left,
                   m_imageRect.bottom - m_imageRect.top, SRCCOPY);
        SetStretchBltMode(dc, mode);
        SelectObject(source, old);
        DeleteDC(source);
    } else if (m_wmf) {
        PlayWmf(dc, x, y, width, height);
    } else if (m_emf) {
        // An enhanced metafile is fitted into the rectangle by GDI itself, so no mapping has to be
        // set up as PlayWmf does.
        const RECT rect { x, y, x + width, y + height };
        PlayEnhMetaFile(dc, m_emf, &rect);
    }
}

// Having nothing to draw, or no context, counts as success.
BOOL CBitmapOverlay::Draw(CDC* cdc, BYTE alpha, LONG)
{
    const bool picture = m_picture || m_wmf || m_emf;
    if (!cdc || (!picture && m_text.m_textString.IsEmpty()))
        return TRUE;
    HDC dc = cdc->GetSafeHdc();
    const BYTE effective = EffectiveAlpha(alpha);
    // Text alone can take the alpha directly; the detour over a canvas is needed only where text
    // lies on a picture.
    if (!picture) {
        m_text.Draw(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight, effective, Gdiplus::SmoothingModeHighQuality);
        return TRUE;
    }
    if (effective == 255) {
        DrawPicture(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight);
        m_text.Draw(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight, 255, Gdiplus::SmoothingModeHighQuality);
        return TRUE;
    }
    if (!FitsInMemory(m_iWidth, m_iHeight))
        return TRUE;
    // Picture and text are put together opaque and blended once. Fading them one after the other
    // would let the picture shine through the letters.
    MemoryCanvas canvas(dc, m_iWidth, m_iHeight);
    // Metafiles leave parts unpainted: those keep the picture behind.
    if (!m_picture)
        BitBlt(canvas.dc, 0, 0, m_iWidth, m_iHeight, dc, m_iXpos, m_iYpos, SRCCOPY);
    DrawPicture(canvas.dc, 0, 0, m_iWidth, m_iHeight);
    m_text.Draw(canvas.dc, 0, 0, m_iWidth, m_iHeight, 255, Gdiplus::SmoothingModeHighQuality);
    // One alpha for the whole canvas: with 128, a canvas value of 200 over 100 gives about 150.
    // Pixels copied from the target blend with themselves and so stay unchanged.
    const BLENDFUNCTION blend { AC_SRC_OVER, 0, effective, 0 };
    AlphaBlend(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight, canvas.dc, 0, 0, m_iWidth, m_iHeight, blend);
    return TRUE;
}

// Renders the overlay into a 24-bit bitmap, has it cut out with an alpha channel and writes a
// bitmap tag, then a shape tag filled with it. The result is the shape's ID, or -1 when the size
// is out of range or a bitmap cannot be made.
int CBitmapOverlay::WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG)
{
    const double scaledWidth = std::trunc(m_iWidth * scaleX), scaledHeight = std::trunc(m_iHeight * scaleY);
    // Tested as doubles, before the casts to int. The negated form also turns away a NaN, for
    // which every comparison is false.
    if (!(scaledWidth >= 1 && scaledWidth <= 16384 && scaledHeight >= 1 && scaledHeight <= 16384)
        || !FitsInMemory(int64_t(scaledWidth), int64_t(scaledHeight)))
        return -1;
    const int width = static_cast<int>(scaledWidth), height = static_cast<int>(scaledHeight);
    const bool metafile = m_wmf || m_emf;
    const bool textOnly = !metafile && !m_picture && !m_text.m_textString.IsEmpty();
    const bool empty = !metafile && !m_picture && m_text.m_textString.IsEmpty();

    BITMAPINFOHEADER info {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height; // bottom-up, as the cut-out expects
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
    info.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        DeleteDC(dc);
        return -1;
    }
    HGDIOBJ old = SelectObject(dc, dib);
    const RECT whole { 0, 0, width, height };
    // A label is drawn white on black, so that the brightness of a pixel tells how much of it the
    // letters cover; TintAlphaBitmap brings the font colour in later.
    HBRUSH ground = CreateSolidBrush(textOnly ? RGB(0, 0, 0) : kKeyColour);
    FillRect(dc, &whole, ground);
    DeleteObject(ground);
    if (m_wmf)
        PlayWmf(dc, 0, 0, width, height);
    else if (m_emf)
        PlayEnhMetaFile(dc, m_emf, &whole);
    else if (m_picture)
        DrawPicture(dc, 0, 0, width, height);

    if (!m_text.m_textString.IsEmpty()) {
        const int graphicsMode = SetGraphicsMode(dc, GM_ADVANCED);
        const int mapMode = SetMapMode(dc, MM_ANISOTROPIC);
        SIZE window, viewport;
        SetWindowExtEx(dc, 1000, 1000, &window);
        // The text is laid out in unscaled overlay units and scaled by the mapping, letters
        // included. With scaleX 0.5 the 1000 logical units span 500 pixels.
        SetViewportExtEx(dc, static_cast<int>(std::trunc(scaleX * 1000)), static_cast<int>(std::trunc(scaleY * 1000)),
                         &viewport);
        const COLORREF colour = m_text.m_fontColor;
        if (textOnly)
            m_text.m_fontColor = RGB(255, 255, 255);
        // Over a metafile the text is drawn without smoothing, as soft edges would mix with the
        // key colour and no longer match it.
        m_text.Draw(dc, 0, 0, m_iWidth, m_iHeight, 255,
                    metafile ? Gdiplus::SmoothingModeNone : Gdiplus::SmoothingModeHighQuality);
        // The real colour must be back before the tint below reads it.
        m_text.m_fontColor = colour;
        SetViewportExtEx(dc, viewport.cx, viewport.cy, nullptr);
        SetWindowExtEx(dc, window.cx, window.cy, nullptr);
        SetMapMode(dc, mapMode);
        SetGraphicsMode(dc, graphicsMode);
    }

    // The share of opacity on a scale of 255: transparency 25 gives 191.25, truncated to 191, and
    // 0 gives 255.
    const BYTE alpha = static_cast<BYTE>(std::trunc((100 - m_lTransparencyPercent) / 100.0 * 255));
    const COLORREF key = kKeyColour;
    BITMAPINFOHEADER* cutHeader = nullptr;
    BYTE* cutBits = nullptr;
    int id = -1;
    if (CropBitmapWithAlpha(&info, static_cast<const BYTE*>(bits), whole, &cutHeader, &cutBits,
                            (metafile || empty) ? &key : nullptr, alpha)) {
        const int cutWidth = cutHeader->biWidth, cutHeight = std::abs(cutHeader->biHeight);
        if (textOnly) {
            TintAlphaBitmap(cutWidth, cutHeight, cutBits, m_text.m_fontColor);
            // The tint scales the colour by the ink, not by the alpha it
            // derives from it, so edge pixels would carry more colour than
            // alpha; SWF bitmaps are premultiplied.
            for (BYTE* p = cutBits; p < cutBits + size_t(cutWidth) * cutHeight * 4; p += 4) {
                // Byte 0 is the alpha, followed by red, green and blue. With alpha 128, a red of
                // 255 becomes 128 and a green of 100 becomes 50.
                p[1] = static_cast<BYTE>(p[0] * GetRValue(m_text.m_fontColor) / 255);
                p[2] = static_cast<BYTE>(p[0] * GetGValue(m_text.m_fontColor) / 255);
                p[3] = static_cast<BYTE>(p[0] * GetBValue(m_text.m_fontColor) / 255);
            }
        }
        FlashTagDefineBitsLossless2 bitmap(FlashTagDefineBitsLossless2::Rgb32, static_cast<uint16_t>(cutWidth),
                                           static_cast<uint16_t>(cutHeight),
                                           FlashBitmapData(cutBits, static_cast<uint32_t>(cutWidth) * cutHeight * 4));
        // The bitmap tag goes out before the shape, whose fill refers to it by ID.
        out << bitmap;
        FlashMatrix matrix;
        // SWF shapes are measured in twentieths of a pixel, so one bitmap pixel has to cover 20
        // units.
        matrix.SetScale(FlashFixed(20.0), FlashFixed(20.0));
        FlashFillStyleBitmap fill(bitmap.GetID(), matrix, false);
        FlashFillStyleArray fills;
        fills.AddFillStyle(&fill);
        FlashShapeWithStyle shape;
        shape.SetFillStyleArray(fills);
        shape.AddShapeRecordChange(FlashShapeRecordChange(0, 0).ChangeFillStyle1(1));
        // A cut-out 100 pixels wide gives an edge of 2000 units. The four edges return to the
        // start, which closes the outline.
        const int64_t w = int64_t(cutWidth) * 20, h = int64_t(cutHeight) * 20;
        AddStraightEdge(shape, w, 0);
        AddStraightEdge(shape, 0, h);
        AddStraightEdge(shape, -w, 0);
        AddStraightEdge(shape, 0, -h);
        FlashTagDefineShape2 tag(shape);
        out << tag;
        id = tag.GetID();
    }
    // Reached with or without a cut-out; both pointers start as null, which std::free accepts.
    std::free(cutHeader);
    std::free(cutBits);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return id;
}

IOverlay* CBitmapOverlay::Clone()
{
    auto* clone = new CBitmapOverlay(GetPOM());
    // LoadImage resets the clone, so it has to come before the copying. The copied rectangle then
    // replaces the one taken from the file.
    clone->LoadImage(m_imageFile);
    clone->m_imageRect = m_imageRect;
    CopyPlacementTo(*clone);
    m_text.CopyTo(clone->m_text);
    CopyBaseTo(*clone);
    return clone;
}

bool CBitmapOverlay::Save(CStorage* storage, bool saveReferenced)
{
    if (!storage || !IOverlay::Save(storage, saveReferenced))
        return false;
    // Only the path and the settings are stored, not the pixels; Load reads the picture from the
    // file again.
    storage->Save("m_imageFile", static_cast<const char*>(m_imageFile));
    storage->Save("m_imageRect", m_imageRect);
    SavePlacement(storage);
    SaveSwitches(storage);
    m_text.Save(storage);
    storage->SaveObjectRef("m_pOwningSolidBackgroundStream", m_pOwningStream, false);
    return true;
}

bool CBitmapOverlay::Load(CStorage* storage)
{
    CString path;
    if (!storage || !storage->Load("m_imageFile", path))
        return false;
    bool replaced = false;
    // Asks until the path names an existing file or the user declines. A cancelled dialog leads
    // back to the question, and a chosen file is tested in turn. An empty path, the label without
    // a picture, skips the loop.
    while (!path.IsEmpty() && !FileExists(path)) {
        CString question;
        question.Format(ResourceString(IDS_IMAGE_FILE_MISSING), static_cast<const char*>(path));
        if (MessageBoxA(nullptr, question, ResourceString(IDS_PROGRAM_TITLE), MB_YESNO | MB_ICONERROR) != IDYES)
            return false;
        CString chosen;
        const ImageBrowseResult answer = BrowseForImageFile(path, kImageFilter, chosen);
        if (answer == ImageBrowseResult::Unavailable)
            return false; // no dialog to ask with: asking again would never end
        if (answer == ImageBrowseResult::Chosen && !chosen.IsEmpty()) {
            path = chosen;
            replaced = true;
        }
    }
    // The picture and every key go into a scratch overlay first and are
    // checked there, so that a load that fails leaves this one as it was.
    CBitmapOverlay loaded;
    if (!loaded.LoadImage(path))
        return false;
    // The size of the picture just read, set aside before the stored keys are read into the same
    // overlay; a replaced picture needs it back below.
    const LONG newWidth = loaded.m_iDefaultWidth, newHeight = loaded.m_iDefaultHeight;
    RECT& rect = loaded.m_imageRect;
    LoadedBase base;
    // Subtracted in 64 bits, since a stored right of 2147483647 with a left of -1 would overflow a
    // LONG. DrawPicture later relies on these differences.
    if (!storage->Load("m_imageRect", rect) || !FitsInLong(int64_t(rect.right) - rect.left)
        || !FitsInLong(int64_t(rect.bottom) - rect.top) || !loaded.LoadPlacement(storage)
        || !loaded.LoadSwitches(storage) || !loaded.m_text.Load(storage) || !ReadBase(storage, base))
        return false;
    if (!loaded.m_text.m_textString.IsEmpty())
        loaded.m_text.SetFont(loaded.m_text.m_fontName, loaded.m_text.m_iFontSize);
    if (replaced) {
        // The new picture is drawn whole in the stored place and size.
        loaded.m_iDefaultWidth = newWidth;
        loaded.m_iDefaultHeight = newHeight;
        rect = RECT { 0, 0, newWidth, newHeight };
    }
    // The cast gives null when the stored object is of another type.
    CSolidBackgroundStream* owner
        = dynamic_cast<CSolidBackgroundStream*>(storage->LoadObjectRef("m_pOwningSolidBackgroundStream"));

    // The scratch overlay frees what this one held.
    std::swap(m_imageFile, loaded.m_imageFile);
    std::swap(m_picture, loaded.m_picture);
    std::swap(m_wmf, loaded.m_wmf);
    std::swap(m_emf, loaded.m_emf);
    std::swap(m_imageRect, loaded.m_imageRect);
    std::swap(m_metafileBounds, loaded.m_metafileBounds);
    TakePlacedFrom(loaded);
    // The base values were kept in `base` until here, after the last test that can make the load
    // fail.
    CommitBase(base);
    m_pOwningStream = owner;
    return true;
}
