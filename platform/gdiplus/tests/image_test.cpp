/*
 * Writes pictures to temporary files, reads them back, and checks pixel access through locks,
 * frames and thumbnails. The round trip looks up an encoder by MIME type, saves with a quality
 * parameter, lets ffprobe judge the file independently, then reloads it and compares pixels.
 * Damaged input is either built in memory or cut from a fixture, and must yield a null image. The
 * file tests delete what they write, because TempFile gives the same path for the same name and
 * loop passes reuse it.
 */
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace Gdiplus;

namespace {

// Turns each byte into one UTF-16 unit without decoding, so the result matches the path only when
// that is ASCII.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

std::string TempFile(const char* name)
{
    // TempDir ends with a separator, so the name can follow directly.
    return testing::TempDir() + "gdiplus_" + name;
}

// Fixtures lie in data/ beside this file.
std::string DataFile(const char* name)
{
    // This is the path the compiler was given. If it is relative, fixtures are found only from the
    // matching working directory.
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/data/" + name;
}

CLSID EncoderFor(const char16_t* mime)
{
    UINT count = 0, size = 0;
    EXPECT_EQ(GetImageEncodersSize(&count, &size), Ok);
    // The block holds the codec array followed by the strings its entries point to, so it is sized
    // in bytes by the library and not as count * sizeof. It must outlive the loop that reads
    // MimeType; the CLSID is returned as a copy.
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    EXPECT_EQ(GetImageEncoders(count, size, codecs), Ok);
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == mime)
            return codecs[i].Clsid;
    // Records the failure without stopping the test; the caller goes on with a zeroed CLSID.
    ADD_FAILURE() << "no encoder";
    return {};
}

// What an independent reader makes of the file: "codec,width,height".
std::string Probe(const std::string& path)
{
    const std::string command
        = "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" + path
        + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    char line[128] = {};
    // Takes the first output line only. If ffprobe cannot run or rejects the file there is no
    // line, and the empty result fails the caller's comparison.
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    std::string s = got ? line : "";
    // fgets keeps the line end, which would spoil the exact comparison.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// A smooth 10 x 8 picture whose last row is half transparent.
Bitmap Sample()
{
    // The largest values are 9 * 20 = 180 and 7 * 30 = 210, so the casts to BYTE lose nothing.
    Bitmap b(10, 8, PixelFormat32bppARGB);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            b.SetPixel(
                x, y,
                Color(static_cast<BYTE>(y == 7 ? 128 : 255), static_cast<BYTE>(x * 20), static_cast<BYTE>(y * 30), 77));
    return b;
}

} // namespace

TEST(GdiplusImage, SavedAndReloaded)
{
    // GIF can have tolerance 0 because the picture has at most 80 colours, which fit a 256-entry
    // palette. ffprobe calls a JPEG's codec "mjpeg".
    struct Case {
        const char* name;
        const char16_t* mime;
        const char* probe;
        int tolerance; // per channel, for the opaque rows
        bool keepsAlpha;
    } const cases[] = {
        { "png", u"image/png", "png,10,8", 0, true },
        { "bmp", u"image/bmp", "bmp,10,8", 0, true },
        { "jpeg", u"image/jpeg", "mjpeg,10,8", 12, false },
        { "gif", u"image/gif", "gif,10,8", 0, false },
    };
    Bitmap source = Sample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile(c.name);
        const CLSID clsid = EncoderFor(c.mime);
        // Quality matters to JPEG only; the others ignore it.
        ULONG quality = 95;
        // The parameter block stores a pointer to quality, which must stay alive until Save
        // returns.
        EncoderParameters params { 1, { { EncoderQuality, 1, EncoderParameterValueTypeLong, &quality } } };
        ASSERT_EQ(source.Save(Wide(path).c_str(), &clsid, &params), Ok);
        EXPECT_EQ(Probe(path), c.probe);
        std::unique_ptr<Bitmap> loaded(Bitmap::FromFile(Wide(path).c_str()));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetWidth(), 10u);
        ASSERT_EQ(loaded->GetHeight(), 8u);
        // Stops before row 7, the half transparent one, which JPEG and GIF cannot represent. It is
        // checked below for the formats that keep alpha.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x) {
                Color a, b;
                source.GetPixel(x, y, &a);
                loaded->GetPixel(x, y, &b);
                EXPECT_NEAR(a.GetR(), b.GetR(), c.tolerance) << x << "," << y;
                EXPECT_NEAR(a.GetG(), b.GetG(), c.tolerance) << x << "," << y;
                EXPECT_NEAR(a.GetB(), b.GetB(), c.tolerance) << x << "," << y;
                EXPECT_EQ(b.GetA(), 255);
            }
        Color translucent;
        loaded->GetPixel(3, 7, &translucent);
        if (c.keepsAlpha) {
            EXPECT_EQ(translucent.GetA(), 128);
            // Column 3 has red 3 * 20 = 60. The tolerance of 1 allows for rounding when colour is
            // multiplied by alpha and divided back.
            EXPECT_NEAR(translucent.GetR(), 60, 1);
        }
        std::remove(path.c_str());
    }
}

TEST(GdiplusImage, JpegQualityChangesTheFile)
{
    Bitmap noisy(64, 64, PixelFormat24bppRGB);
    // A fixed seed gives the same noise on each run, and the unsigned arithmetic wraps by
    // definition. Noise is full of fine detail, which low quality discards, so the sizes differ
    // clearly.
    unsigned seed = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1103515245 + 12345;
            noisy.SetPixel(
                x, y,
                Color(static_cast<BYTE>(seed >> 16), static_cast<BYTE>(seed >> 8), static_cast<BYTE>(seed >> 24)));
        }
    const CLSID clsid = EncoderFor(u"image/jpeg");
    long sizes[2];
    const ULONG qualities[2] = { 10, 95 };
    for (int i = 0; i < 2; ++i) {
        EncoderParameters params;
        params.Count = 1;
        params.Parameter[0] = { EncoderQuality, 1, EncoderParameterValueTypeLong, const_cast<ULONG*>(&qualities[i]) };
        const std::string path = TempFile("quality.jpg");
        ASSERT_EQ(noisy.Save(Wide(path).c_str(), &clsid, &params), Ok);
        // Opening at the end makes tellg return the file's size.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        sizes[i] = static_cast<long>(in.tellg());
        std::remove(path.c_str());
    }
    // Quality 10 must take less than half the bytes of quality 95.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

TEST(GdiplusImage, GifFramesAreCountedAndSelected)
{
    std::unique_ptr<Image> gif(Image::FromFile(Wide(DataFile("three.gif")).c_str()));
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->GetFrameDimensionsCount(), 1u);
    GUID dimension;
    ASSERT_EQ(gif->GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_TRUE(dimension == FrameDimensionTime);
    EXPECT_EQ(gif->GetFrameCount(&FrameDimensionTime), 3u);
    EXPECT_EQ(gif->GetFrameDelay(0), 10u);
    // The moving test picture differs from frame to frame.
    const std::vector<uint32_t> first(gif->Pixels(), gif->Pixels() + 16);
    // Frames count from 0, so 2 is the last of three and 3 is refused below. The earlier pixels
    // were copied first, since selecting a frame may change what Pixels() shows.
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 2), Ok);
    EXPECT_NE(std::vector<uint32_t>(gif->Pixels(), gif->Pixels() + 16), first);
    EXPECT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);
}

// A whole GIF file whose one frame claims 65535 x 65535 pixels.
constexpr char kHugeGifFrame[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00"
                                 "\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02\x4c\x01\x00\x3b";
// The literal contains zero bytes, so its length comes from sizeof less the terminator. Building a
// string from the bare pointer would stop at the first zero.
static_assert(sizeof kHugeGifFrame - 1 == 29);

TEST(GdiplusImage, DamagedFilesAreRefused)
{
    std::ifstream in(DataFile("three.gif"), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string gif((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A BMP header claiming a picture far larger than its bytes.
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    // Two bytes of 0x7f give 32639 for width and height alike. At three bytes a pixel that is
    // about 3.2 GB of pixels, while the file ends after its 54 header bytes.
    bmp[18] = bmp[19] = '\x7f'; // width 0x7f7f
    bmp[22] = bmp[23] = '\x7f';
    bmp[26] = 1;
    bmp[28] = 24;
    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        { "truncated gif", gif.substr(0, gif.size() / 2) },
        // A 65535 x 65535 frame from a handful of bytes.
        { "gif frame larger than its bytes", std::string(kHugeGifFrame, sizeof kHugeGifFrame - 1) },
        { "bmp larger than its bytes", bmp },
        { "png signature only", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, 'x') },
        { "jpeg start only", std::string("\xff\xd8\xff\xe0", 4) + std::string(8, '\0') },
        { "unknown", "hello world" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile("damaged");
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before FromFile opens the file.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(Image::FromFile(Wide(path).c_str()), nullptr);
        std::remove(path.c_str());
    }
    EXPECT_EQ(Image::FromFile(Wide(TempFile("missing")).c_str()), nullptr);
}

TEST(GdiplusBitmap, LockBitsConvertsFormats)
{
    Bitmap b(3, 2, PixelFormat32bppARGB);
    b.SetPixel(0, 0, Color(128, 200, 100, 50));
    // Bytes lie in the order blue, green, red, alpha. Premultiplying red gives 200 * 128 / 255 =
    // 100, and the 24-bit form yields the same colours without alpha. Its row of 3 * 3 = 9 bytes
    // is padded to a multiple of four, hence 12.
    struct Case {
        const char* name;
        PixelFormat format;
        int stride;
        BYTE first[4];
    } const cases[] = {
        { "straight", PixelFormat32bppARGB, 12, { 50, 100, 200, 128 } },
        { "premultiplied", PixelFormat32bppPARGB, 12, { 25, 50, 100, 128 } },
        { "24-bit", PixelFormat24bppRGB, 12, { 25, 50, 100, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData data;
        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, c.format, &data), Ok);
        EXPECT_EQ(data.Stride, c.stride);
        const BYTE* p = static_cast<const BYTE*>(data.Scan0);
        // With three bytes a pixel the fourth byte belongs to the next pixel, so it is not
        // compared.
        const int bytes = c.format == PixelFormat24bppRGB ? 3 : 4;
        for (int i = 0; i < bytes; ++i)
            EXPECT_NEAR(p[i], c.first[i], 1) << i;
        // A second lock is refused while the first is held. It is handed the same data, which the
        // unlock below still needs.
        EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, c.format, &data), WrongState);
        ASSERT_EQ(b.UnlockBits(&data), Ok);
    }
    // Writing through a lock of part of the picture.
    BitmapData data;
    Rect part(1, 1, 2, 1);
    ASSERT_EQ(b.LockBits(&part, ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
    BYTE* p = static_cast<BYTE*>(data.Scan0);
    // Bytes 3 to 5 are the second pixel of the locked part, (2, 1) in the bitmap. Blue 9, green 8
    // and red 7 come back opaque, as the 24-bit format carries no alpha.
    p[3] = 9;
    p[4] = 8;
    p[5] = 7;
    ASSERT_EQ(b.UnlockBits(&data), Ok);
    Color c;
    b.GetPixel(2, 1, &c);
    EXPECT_EQ(c.GetValue(), Color(255, 7, 8, 9).GetValue());
    // Columns 2 and 3 are asked for but the bitmap is three wide; the lock is refused, not
    // trimmed.
    Rect outside(2, 1, 2, 1);
    EXPECT_EQ(b.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
}

TEST(GdiplusImage, ThumbnailAveragesWhatEachPixelCovers)
{
    Bitmap b(4, 2, PixelFormat32bppARGB);
    // Each thumbnail pixel covers a 2 x 2 block. Averaging the top row alone would give 50 and
    // 200, so 100 for both shows that the two rows count.
    const BYTE reds[2][4] = { { 0, 100, 200, 200 }, { 100, 200, 0, 0 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            b.SetPixel(x, y, Color(255, reds[y][x], 0, 0));
    std::unique_ptr<Image> thumb(b.GetThumbnailImage(2, 1));
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->GetWidth(), 2u);
    const uint32_t* p = thumb->Pixels();
    EXPECT_EQ((p[0] >> 16) & 0xFF, 100u); // (0 + 100 + 100 + 200) / 4
    EXPECT_EQ((p[1] >> 16) & 0xFF, 100u); // (200 + 200 + 0 + 0) / 4
    EXPECT_EQ(p[0] >> 24, 255u);
}
