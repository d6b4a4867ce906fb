/*
 * Holds pictures in memory as frames of 32-bit pixels, with alpha in the top byte and colours
 * premultiplied by it, and moves them between files, caller buffers and thumbnails. A load reads
 * the whole file, decodes it into the frames and leaves the outcome in the object's status; a save
 * encodes to memory first and then writes the file. Bitmap adds pixel access: LockBits hands out a
 * buffer in the requested layout, and UnlockBits converts written data back, so the two must be
 * paired. ImageAttributes keeps a colour key and a matrix and applies them to one pixel at a time.
 */
#include <gdiplus/image.h>

#include "codecs.h"

#include <win32/atomic_file.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Gdiplus {

const GUID EncoderQuality = { 0x1d5be4b5, 0xfa4a, 0x452d, { 0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb } };
const GUID FrameDimensionTime = { 0x6aedbd6d, 0x3fb5, 0x418a, { 0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72 } };
const GUID FrameDimensionPage = { 0x7462dc86, 0x6180, 0x4c7e, { 0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83 } };
// The size constructor gives this format to pictures that did not come from a file.
const GUID ImageFormatMemoryBMP = { 0xb96b3caa, 0x0728, 0x11d3, { 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e } };
const GUID ImageFormatBMP = { 0xb96b3cab, 0x0728, 0x11d3, { 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e } };
const GUID ImageFormatJPEG = { 0xb96b3cae, 0x0728, 0x11d3, { 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e } };
const GUID ImageFormatPNG = { 0xb96b3caf, 0x0728, 0x11d3, { 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e } };
const GUID ImageFormatGIF = { 0xb96b3cb0, 0x0728, 0x11d3, { 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e } };

namespace {

constexpr DWORD kCodecBuiltin = 0x00010000, kCodecEncoder = 1, kCodecDecoder = 2, kCodecSupportBitmap = 4;

// The codec ids differ only in the low byte of the first field: 0x06 gives 0x557cf406.
CLSID CodecClsid(BYTE last)
{
    return { 0x557cf400u | last, 0x1a04, 0x11d3, { 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e } };
}

// The built-in codecs, each both encoder and decoder.
const ImageCodecInfo* Codecs(UINT* count)
{
    static const DWORD flags = kCodecBuiltin | kCodecEncoder | kCodecDecoder | kCodecSupportBitmap;
    // The table is static, so the returned pointer stays valid between calls and must not be
    // freed.
    static const ImageCodecInfo codecs[] = {
        { CodecClsid(0x00), ImageFormatBMP, u"Built-in BMP Codec", nullptr, u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp",
          flags, 1, 0, 0, nullptr, nullptr },
        { CodecClsid(0x01), ImageFormatJPEG, u"Built-in JPEG Codec", nullptr, u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
          u"image/jpeg", flags, 1, 0, 0, nullptr, nullptr },
        { CodecClsid(0x02), ImageFormatGIF, u"Built-in GIF Codec", nullptr, u"GIF", u"*.GIF", u"image/gif", flags, 1, 0,
          0, nullptr, nullptr },
        { CodecClsid(0x06), ImageFormatPNG, u"Built-in PNG Codec", nullptr, u"PNG", u"*.PNG", u"image/png", flags, 1, 0,
          0, nullptr, nullptr },
    };
    *count = static_cast<UINT>(std::size(codecs));
    return codecs;
}

// Callers ask here first, since CopyCodecs accepts only the exact count reported and a buffer of
// at least this many bytes.
Status CodecList(UINT* num, UINT* size)
{
    if (!num || !size)
        return InvalidParameter;
    Codecs(num);
    *size = *num * static_cast<UINT>(sizeof(ImageCodecInfo));
    return Ok;
}

Status CopyCodecs(UINT num, UINT size, ImageCodecInfo* out)
{
    UINT count = 0;
    const ImageCodecInfo* codecs = Codecs(&count);
    // A larger buffer is accepted, but a count that differs from the table's is refused and
    // nothing is copied.
    if (!out || num != count || size < count * sizeof(ImageCodecInfo))
        return InvalidParameter;
    std::copy(codecs, codecs + count, out);
    return Ok;
}

// A null or unconvertible name gives an empty string.
std::string Utf8Path(const WCHAR* name)
{
    std::string path;
    if (!name)
        return path;
    // Length -1 makes the count include the terminating null, so even an empty name gives 1.
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return path;
    path.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, name, -1, path.data(), n, nullptr, nullptr);
    // Drops the terminator that the second call wrote into the string: "ab" gives n = 3 and a
    // final length of 2.
    path.resize(static_cast<size_t>(n - 1));
    return path;
}

// A whole file; the caps keep a huge file from being read for a picture.
Status ReadWholeFile(const std::string& path, std::vector<BYTE>& out)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileNotFound;
    LARGE_INTEGER size {};
    // Exactly 1 << 30 bytes still passes. The cap also keeps the size within the DWORD that
    // ReadFile takes.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > (1ll << 30)) {
        CloseHandle(file);
        return OutOfMemory;
    }
    out.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file skips the read; got stays 0, matches the size, and the result is Ok with no
    // bytes.
    const BOOL ok = out.empty() || ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    CloseHandle(file);
    // A short read counts as a failure, so the decoder is not handed a picture whose tail is only
    // zero fill.
    if (!ok || got != out.size())
        return Win32Error;
    return Ok;
}

} // namespace

Status GetImageEncodersSize(UINT* num, UINT* size)
{
    // Encoder and decoder queries share one table because each entry carries both flags.
    return CodecList(num, size);
}
Status GetImageEncoders(UINT num, UINT size, ImageCodecInfo* out)
{
    return CopyCodecs(num, size, out);
}
Status GetImageDecodersSize(UINT* num, UINT* size)
{
    return CodecList(num, size);
}
Status GetImageDecoders(UINT num, UINT size, ImageCodecInfo* out)
{
    return CopyCodecs(num, size, out);
}

Image::Image(UINT w, UINT h, PixelFormat pf)
    : width(w)
    , height(h)
    , format(pf)
    , rawFormat(ImageFormatMemoryBMP)
{
    frames.resize(1);
    // Formats with alpha start fully transparent, others opaque black. The cast comes before the
    // product so that it is computed in size_t rather than in 32 bits.
    frames[0].pixels.assign(static_cast<size_t>(w) * h, (pf & PixelFormatAlpha) ? 0u : 0xFF000000u);
}

// A constructor can't return a Status, so a read or decode failure is left in the object for
// GetLastStatus.
Image::Image(const WCHAR* filename, BOOL)
{
    std::vector<BYTE> bytes;
    Status s = ReadWholeFile(Utf8Path(filename), bytes);
    if (s == Ok)
        s = ImageCodecs::Decode(bytes.data(), bytes.size(), *this);
    SetStatus(s);
}

// Turns a failed load into null; otherwise the caller owns the returned object.
Image* Image::FromFile(const WCHAR* filename, BOOL useEmbedded)
{
    auto* image = new Image(filename, useEmbedded);
    if (image->GetLastStatus() != Ok) {
        delete image;
        return nullptr;
    }
    return image;
}

Image::~Image() = default;

Image* Image::Clone() const
{
    return new Image(*this);
}

// Takes the frames by move, leaving the other picture without them. The status comes along too, so
// a failed load still shows on the adopting Bitmap.
void Image::Adopt(Image&& other)
{
    frames = std::move(other.frames);
    active = other.active;
    width = other.width;
    height = other.height;
    format = other.format;
    rawFormat = other.rawFormat;
    lastResult = other.lastResult;
}

Status Image::GetRawFormat(GUID* out) const
{
    if (!out)
        return SetStatus(InvalidParameter);
    *out = rawFormat;
    return Ok;
}

Status Image::GetFrameDimensionsList(GUID* ids, UINT count) const
{
    if (!ids || count != GetFrameDimensionsCount())
        return SetStatus(InvalidParameter);
    // There is one dimension per picture: time for GIF, page for the rest.
    ids[0] = rawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
    return Ok;
}

UINT Image::GetFrameCount(const GUID* dimension) const
{
    // Either known dimension gives the full frame count, whatever the format; null or another id
    // gives 0.
    if (!dimension || (*dimension != FrameDimensionTime && *dimension != FrameDimensionPage))
        return 0;
    return static_cast<UINT>(frames.size());
}

Status Image::SelectActiveFrame(const GUID* dimension, UINT index)
{
    if (!dimension || index >= frames.size())
        return SetStatus(InvalidParameter);
    active = index;
    return Ok;
}

UINT Image::GetFrameDelay(UINT index) const
{
    return index < frames.size() ? frames[index].delay : 0;
}

// Quality defaults to 75 when no usable parameter is found.
Status Image::Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* params)
{
    if (!filename || !encoder)
        return SetStatus(InvalidParameter);
    int quality = 75;
    if (params) {
        for (UINT i = 0; i < params->Count; ++i) {
            const EncoderParameter& p = params->Parameter[i];
            // Parameters of another type, or with no value, are skipped. The last match wins, and
            // values over 100 are cut, so 150 becomes 100.
            if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Type == EncoderParameterValueTypeLong && p.Value)
                quality = static_cast<int>(std::min<ULONG>(*static_cast<const ULONG*>(p.Value), 100));
        }
    }
    std::vector<BYTE> bytes;
    // Encoding finishes before the disk is touched, so an encoder failure leaves a file already at
    // that path as it was.
    if (Status s = ImageCodecs::Encode(*this, *encoder, quality, bytes); s != Ok)
        return SetStatus(s);
    if (!WriteFileAtomically(Utf8Path(filename).c_str(), bytes.data(), bytes.size()))
        return SetStatus(Win32Error);
    return Ok;
}

// Box-filtered: each thumbnail pixel averages the source pixels it covers.
Image* Image::GetThumbnailImage(UINT tw, UINT th, void*, void*)
{
    if (!Pixels() || width == 0 || height == 0) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    // If either side is zero, both are replaced, each capped on its own without keeping the aspect
    // ratio: a 300 x 50 picture gives 120 x 50.
    if (tw == 0 || th == 0) {
        tw = std::min<UINT>(120, width);
        th = std::min<UINT>(120, height);
    }
    auto* thumb = new Image(tw, th, PixelFormat32bppPARGB);
    uint32_t* out = thumb->Pixels();
    const uint32_t* in = Pixels();
    for (UINT y = 0; y < th; ++y) {
        // The source rows are y0 up to but not including y1. Shrinking 10 rows to 4, output row 1
        // averages rows 2, 3 and 4. When enlarging, the range can be empty, and the max then keeps
        // one row so that n below is never zero.
        const UINT y0 = y * height / th, y1 = std::max(y0 + 1, (y + 1) * height / th);
        for (UINT x = 0; x < tw; ++x) {
            const UINT x0 = x * width / tw, x1 = std::max(x0 + 1, (x + 1) * width / tw);
            // Sums are taken on premultiplied channels, so transparent pixels add no colour to the
            // average.
            uint64_t sum[4] = {};
            for (UINT sy = y0; sy < y1; ++sy)
                for (UINT sx = x0; sx < x1; ++sx) {
                    const uint32_t p = in[static_cast<size_t>(sy) * width + sx];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            uint32_t p = 0;
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c)
                p |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (8 * c);
            out[static_cast<size_t>(y) * tw + x] = p;
        }
    }
    return thumb;
}

// Negative sizes become 0 before the cast; otherwise -1 would turn into a huge unsigned width. The
// object then exists without pixels and reports InvalidParameter.
Bitmap::Bitmap(INT w, INT h, PixelFormat pf)
    : Image(static_cast<UINT>(std::max(w, 0)), static_cast<UINT>(std::max(h, 0)), pf)
{
    if (w <= 0 || h <= 0)
        SetStatus(InvalidParameter);
}

Bitmap::Bitmap(INT w, INT h, INT stride, PixelFormat pf, BYTE* scan0)
    : Bitmap(w, h, pf)
{
    if (!scan0 || GetLastStatus() != Ok)
        return;
    // The caller's memory serves as a write-only lock buffer: LockBits reads nothing from the
    // bitmap, and UnlockBits converts scan0 into the bitmap's own pixels. The data is copied, so
    // scan0 need not outlive the constructor.
    BitmapData data { static_cast<UINT>(w), static_cast<UINT>(h), stride, pf, scan0, 0 };
    Rect all(0, 0, w, h);
    if (LockBits(&all, ImageLockModeWrite | ImageLockModeUserInputBuf, pf, &data) == Ok)
        UnlockBits(&data);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL useEmbedded)
{
    Image loaded(filename, useEmbedded);
    Adopt(std::move(loaded));
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbedded)
{
    auto* bitmap = new Bitmap(filename, useEmbedded);
    if (bitmap->GetLastStatus() != Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

Bitmap* Bitmap::Clone(const Rect& r, PixelFormat pf) const
{
    // The rectangle must lie wholly inside the picture; it is refused, not clipped.
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || static_cast<UINT>(r.GetRight()) > width
        || static_cast<UINT>(r.GetBottom()) > height)
        return nullptr;
    auto* copy = new Bitmap(r.Width, r.Height, pf);
    // Rows are copied as stored, four premultiplied bytes per pixel.
    for (INT y = 0; y < r.Height; ++y)
        std::memcpy(copy->Pixels() + static_cast<size_t>(y) * r.Width,
                    Pixels() + static_cast<size_t>(r.Y + y) * width + r.X, static_cast<size_t>(r.Width) * 4);
    return copy;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || x < 0 || y < 0 || static_cast<UINT>(x) >= width || static_cast<UINT>(y) >= height || !Pixels())
        return SetStatus(InvalidParameter);
    *color = Color(Unpremultiply(Pixels()[static_cast<size_t>(y) * width + x]));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= width || static_cast<UINT>(y) >= height || !Pixels())
        return SetStatus(InvalidParameter);
    uint32_t v = color.GetValue();
    // Opacity must be forced before premultiplying. In a format without alpha 0x80FF0000 becomes
    // 0xFFFF0000 and stays full red; the other order would darken it.
    if (!(format & PixelFormatAlpha))
        v |= 0xFF000000u;
    Pixels()[static_cast<size_t>(y) * width + x] = Premultiply(v);
    return Ok;
}

namespace {

// The copy loops of LockBits and UnlockBits handle just these layouts of three or four bytes per
// pixel.
bool LockableFormat(PixelFormat pf)
{
    return pf == PixelFormat32bppARGB || pf == PixelFormat32bppPARGB || pf == PixelFormat32bppRGB
        || pf == PixelFormat24bppRGB;
}

} // namespace

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat pf, BitmapData* data)
{
    if (!data || !LockableFormat(pf) || !Pixels())
        return SetStatus(InvalidParameter);
    // There is a single lock record, so a second lock is refused until UnlockBits, even for a
    // different rectangle.
    if (lock.held)
        return SetStatus(WrongState);
    const Rect r = rect ? *rect : Rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || static_cast<UINT>(r.GetRight()) > width
        || static_cast<UINT>(r.GetBottom()) > height)
        return SetStatus(InvalidParameter);
    const INT bytesPerPixel = static_cast<INT>(GetPixelFormatSize(pf) / 8);
    const bool userBuffer = flags & ImageLockModeUserInputBuf;
    // The library's own rows are padded to a multiple of four bytes: 5 pixels of 24 bits need 15
    // bytes and get 16.
    INT stride = userBuffer ? data->Stride : ((r.Width * bytesPerPixel + 3) & ~3);
    // A caller's stride may be negative for bottom-up data; Scan0 then points at the first row and
    // later rows lie at lower addresses.
    if (userBuffer && (!data->Scan0 || std::abs(stride) < r.Width * bytesPerPixel))
        return SetStatus(InvalidParameter);
    lock.rect = r;
    lock.flags = flags;
    BYTE* base;
    if (userBuffer) {
        base = static_cast<BYTE*>(data->Scan0);
    } else {
        // The bitmap owns this buffer until UnlockBits. Without the read flag the caller sees
        // zeros here, not the current pixels.
        lock.buffer.assign(static_cast<size_t>(stride) * r.Height, 0);
        base = lock.buffer.data();
    }
    if (flags & ImageLockModeRead) {
        for (INT y = 0; y < r.Height; ++y) {
            BYTE* row = base + static_cast<ptrdiff_t>(y) * stride;
            const uint32_t* src = Pixels() + static_cast<size_t>(r.Y + y) * width + r.X;
            for (INT x = 0; x < r.Width; ++x) {
                uint32_t v = src[x];
                // Only straight ARGB needs the division by alpha. The RGB formats take the stored
                // colours as they are, so a translucent pixel reads as if laid over black.
                if (pf == PixelFormat32bppARGB)
                    v = Unpremultiply(v);
                else if (pf != PixelFormat32bppPARGB)
                    v |= 0xFF000000u;
                // For 24 bits this copies three bytes, which on a little-endian machine are blue,
                // green and red; alpha is dropped.
                std::memcpy(row + x * bytesPerPixel, &v, static_cast<size_t>(bytesPerPixel));
            }
        }
    }
    data->Width = static_cast<UINT>(r.Width);
    data->Height = static_cast<UINT>(r.Height);
    data->Stride = stride;
    data->PixelFormat = pf;
    data->Scan0 = base;
    data->Reserved = 0;
    // Set last, so a refused call leaves the bitmap unlocked.
    lock.held = true;
    return Ok;
}

// The rectangle and flags come from the lock record, but the format, stride and address come from
// the caller's data, which should therefore be the structure LockBits filled in.
Status Bitmap::UnlockBits(BitmapData* data)
{
    if (!data || !lock.held)
        return SetStatus(WrongState);
    if (lock.flags & ImageLockModeWrite) {
        const PixelFormat pf = data->PixelFormat;
        const INT bytesPerPixel = static_cast<INT>(GetPixelFormatSize(pf) / 8);
        const Rect& r = lock.rect;
        for (INT y = 0; y < r.Height; ++y) {
            const BYTE* row = static_cast<const BYTE*>(data->Scan0) + static_cast<ptrdiff_t>(y) * data->Stride;
            uint32_t* dst = Pixels() + static_cast<size_t>(r.Y + y) * width + r.X;
            for (INT x = 0; x < r.Width; ++x) {
                // Zeroed first because a 24-bit pixel fills only three of the four bytes; the
                // alpha is set below.
                uint32_t v = 0;
                std::memcpy(&v, row + x * bytesPerPixel, static_cast<size_t>(bytesPerPixel));
                if (pf == PixelFormat32bppARGB)
                    v = Premultiply(v);
                else if (pf != PixelFormat32bppPARGB)
                    v |= 0xFF000000u;
                dst[x] = v;
            }
        }
    }
    // Clears the held flag and drops the library's buffer, so a Scan0 that pointed into it is no
    // longer valid.
    lock = Lock();
    return Ok;
}

// One key serves all adjust types, as the type argument is ignored here and in the other setters.
Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType)
{
    keyLow = low;
    keyHigh = high;
    hasKey = true;
    return Ok;
}

Status ImageAttributes::ClearColorKey(ColorAdjustType)
{
    hasKey = false;
    return Ok;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* m, ColorMatrixFlags, ColorAdjustType)
{
    if (!m)
        return SetStatus(InvalidParameter);
    // The matrix is copied, so the caller's may go away afterwards.
    matrix = *m;
    hasMatrix = true;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType)
{
    hasMatrix = false;
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color&, BOOL)
{
    if (wrap < WrapModeTile || wrap > WrapModeClamp)
        return SetStatus(InvalidParameter);
    wrapMode = wrap;
    return Ok;
}

Status ImageAttributes::Reset(ColorAdjustType)
{
    // Only the flags are cleared; the old key and matrix values stay but are not consulted until
    // set again.
    hasKey = hasMatrix = false;
    wrapMode = WrapModeClamp;
    return Ok;
}

// The key is tested on the straight colour; the matrix maps the straight
// (r, g, b, a, 1) row vector, as the library's colour matrices do.
uint32_t ImageAttributes::Apply(uint32_t premultiplied) const
{
    uint32_t v = Unpremultiply(premultiplied);
    const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    // Both bounds are inclusive and alpha is not tested. A match returns a fully transparent pixel
    // before the matrix is considered.
    if (hasKey && r >= keyLow.GetR() && r <= keyHigh.GetR() && g >= keyLow.GetG() && g <= keyHigh.GetG()
        && b >= keyLow.GetB() && b <= keyHigh.GetB())
        return 0;
    // Returns the input itself, since unpremultiplying and premultiplying again could change it by
    // rounding.
    if (!hasMatrix)
        return premultiplied;
    // The constant fifth input makes matrix row 4 an offset added to each channel. With an
    // identity matrix whose m[3][3] is 0.5, alpha 200 becomes 100.
    const double in[5] = { r / 255.0, g / 255.0, b / 255.0, (v >> 24) / 255.0, 1.0 };
    double out[4];
    for (int c = 0; c < 4; ++c) {
        out[c] = 0;
        for (int k = 0; k < 5; ++k)
            out[c] += in[k] * matrix.m[k][c];
    }
    // Clamping keeps a result above 1 or below 0 from spilling into neighbouring channels when
    // shifted; 0.5 becomes 128.
    auto byte = [](double x) { return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return Premultiply(byte(out[3]) << 24 | byte(out[0]) << 16 | byte(out[1]) << 8 | byte(out[2]));
}

} // namespace Gdiplus
