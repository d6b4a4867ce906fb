// GDI+ images: bitmaps in memory, image files (BMP, PNG, JPEG, GIF with its
// frames), the encoders that save them, and the colour adjustments applied
// when an image is drawn.
#pragma once

#include <gdiplus/types.h>

#include <cstdint>
#include <vector>

namespace Gdiplus {

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};

struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    INT PixelFormat; // a PixelFormat value
    void* Scan0;
    UINT_PTR Reserved;
};

struct ColorMatrix {
    REAL m[5][5];
};

// Encoder and format identifiers, with their documented values.
extern const GUID EncoderQuality;
extern const GUID FrameDimensionTime;
extern const GUID FrameDimensionPage;
extern const GUID ImageFormatBMP;
extern const GUID ImageFormatJPEG;
extern const GUID ImageFormatGIF;
extern const GUID ImageFormatPNG;
extern const GUID ImageFormatMemoryBMP;

// The encoders: their number and the bytes GetImageEncoders needs.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
Status GetImageDecodersSize(UINT* numDecoders, UINT* size);
Status GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders);

class Image : public GdiplusBase {
public:
    // Null for a file that cannot be read or decoded.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    virtual Image* Clone() const;

    UINT GetWidth() const { return width; }
    UINT GetHeight() const { return height; }
    PixelFormat GetPixelFormat() const { return format; }
    ImageType GetType() const { return width ? ImageTypeBitmap : ImageTypeUnknown; }
    Status GetRawFormat(GUID* out) const;
    REAL GetHorizontalResolution() const { return 96.0f; }
    REAL GetVerticalResolution() const { return 96.0f; }

    UINT GetFrameDimensionsCount() const { return frames.empty() ? 0 : 1; }
    Status GetFrameDimensionsList(GUID* dimensionIDs, UINT count) const;
    UINT GetFrameCount(const GUID* dimensionID) const;
    Status SelectActiveFrame(const GUID* dimensionID, UINT frameIndex);
    // The delay of a GIF frame in hundredths of a second.
    UINT GetFrameDelay(UINT frameIndex) const;

    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
    Image* GetThumbnailImage(UINT thumbWidth, UINT thumbHeight, void* callback = nullptr, void* callbackData = nullptr);

    // The active frame: premultiplied ARGB words (blue in the low byte),
    // rows top-down, Width() words a row. The drawing layer reads and
    // writes these directly.
    uint32_t* Pixels() { return frames.empty() ? nullptr : frames[active].pixels.data(); }
    const uint32_t* Pixels() const { return frames.empty() ? nullptr : frames[active].pixels.data(); }

protected:
    Image() = default;
    // An image of the given size (all pixels transparent black).
    Image(UINT width, UINT height, PixelFormat format);
    void Adopt(Image&& other);

    struct Frame {
        std::vector<uint32_t> pixels;
        UINT delay = 0;
    };
    std::vector<Frame> frames;
    size_t active = 0;
    UINT width = 0, height = 0;
    PixelFormat format = PixelFormatUndefined;
    GUID rawFormat {};

    friend class ImageCodecs;
};

class Bitmap : public Image {
public:
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // A copy of the caller's pixels (rows `stride` bytes apart, top-down).
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(HBITMAP hbm, HPALETTE hpal);
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);
    Image* Clone() const override { return new Bitmap(*this); }
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;

    // A 32-bit DIB section of the picture, colours premultiplied by alpha
    // and drawn over `background` where they are not opaque.
    Status GetHBITMAP(const Color& background, HBITMAP* out);
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    // Formats 32bppARGB (straight alpha), 32bppPARGB, 32bppRGB and 24bppRGB.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

private:
    Bitmap() = default;
    struct Lock {
        Rect rect;
        UINT flags = 0;
        std::vector<BYTE> buffer;
        bool held = false;
    } lock;
};

class ImageAttributes : public GdiplusBase {
public:
    ImageAttributes() = default;
    ImageAttributes* Clone() const { return new ImageAttributes(*this); }
    // Pixels whose red, green and blue each lie between the two keys'
    // become transparent.
    Status SetColorKey(const Color& colorLow, const Color& colorHigh, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    // How the picture continues past its edges when drawn: tiled, or (every
    // other mode) its edge pixels repeated, so that scaled edges stay solid.
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE);
    WrapMode GetWrapMode() const { return wrapMode; }
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);

    // The pixel (premultiplied ARGB) after the key and the matrix.
    uint32_t Apply(uint32_t premultiplied) const;
    bool IsIdentity() const { return !hasKey && !hasMatrix; }

private:
    bool hasKey = false;
    Color keyLow, keyHigh;
    bool hasMatrix = false;
    ColorMatrix matrix {};
    WrapMode wrapMode = WrapModeClamp;
};

} // namespace Gdiplus
