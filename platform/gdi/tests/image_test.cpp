/*
 * Tests image decoding, PNG writing, icon loading and bitmap size limits, with ffmpeg as an
 * independent reader and writer. Sample pictures are made by running ffmpeg into a shared scratch
 * folder, then read through the gdi functions and LoadImage, and a few pixels are compared within
 * a tolerance. The PNG writer is checked the other way round, with ffmpeg turning its output into
 * raw bytes. Icon data is built byte by byte, so the expected mask result is known exactly. The
 * tests that call ffmpeg need it on the PATH; the resource test is compiled only when
 * GDI_TEST_RESOURCES is defined.
 */
#include "testing/Canvas.h"
#include "testing/ScratchFolder.h"

#include <gdi/imagefile.h>
#include <gtest/gtest.h>

#include <climits>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace {

std::string tempDir()
{
    // Created on the first call and shared by every later one, so a file made early in a test can
    // be opened again by name further on.
    static ScratchFolder dir("gdi-images");
    return dir.path();
}

// Runs ffmpeg with an argument vector; true when it succeeded.
bool ffmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), { "ffmpeg", "-v", "error", "-y" });
    // These pointers refer to the strings inside args, so args must not change from here until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal counts as failure too, not just a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An 8x6 picture: the left half blue, the right half red.
std::string makeFile(const std::string& name, std::vector<std::string> output)
{
    std::string path = tempDir() + "/" + name;
    std::vector<std::string> args
        = { "-f", "lavfi", "-i", "color=c=red:s=8x6,drawbox=x=0:y=0:w=4:h=6:color=blue:t=fill", "-frames:v", "1" };
    // Options placed after the input apply to the output file; where they name no format, ffmpeg
    // picks it from the extension of the path.
    args.insert(args.end(), output.begin(), output.end());
    args.push_back(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_TRUE(ffmpeg(args)) << name;
    return path;
}

// The largest difference in any of the three low bytes; the top byte is ignored. For 0x0000FF and
// 0x0300FC both the low and the third byte differ by 3, so the result is 3. Either channel order
// works as long as both arguments use the same one.
uint32_t channelDistance(uint32_t a, uint32_t b)
{
    uint32_t d = 0;
    for (int c = 0; c < 3; ++c)
        d = std::max<uint32_t>(d, std::abs((int)((a >> (8 * c)) & 0xFF) - (int)((b >> (8 * c)) & 0xFF)));
    return d;
}

TEST(ImageFile, FilesMadeByFfmpegDecodeWithSizeAndColours)
{
    struct Case {
        const char* name;
        std::vector<std::string> output;
        uint32_t tolerance;
        int bitCount;
    } cases[] = {
        // ffmpeg's colour source passes through YUV, so even lossless
        // files are a step or two off pure red and blue.
        { "a.png", { "-pix_fmt", "rgb24" }, 3, 32 },
        { "a.jpg", { "-q:v", "2" }, 40, 24 },
        { "a.gif", {}, 8, 8 },
        { "a8.bmp", { "-pix_fmt", "pal8" }, 8, 8 },
        { "a24.bmp", { "-pix_fmt", "bgr24" }, 3, 24 },
    };
    for (const Case& c : cases) {
        std::string path = makeFile(c.name, c.output);
        gdi::ImageData image;
        std::string error;
        ASSERT_TRUE(gdi::ReadImageFile(path.c_str(), image, &error)) << c.name << ": " << error;
        EXPECT_EQ(image.width, 8) << c.name;
        EXPECT_EQ(image.height, 6) << c.name;
        EXPECT_EQ(image.sourceBitCount, c.bitCount) << c.name;
        // Decoded pixels hold blue in the low byte, while a COLORREF holds red there, hence
        // 0x0000FF for blue here and RGB() for the GetPixel result below. The samples are (1, 1)
        // in the left half and (6, 4) in the right half.
        EXPECT_LE(channelDistance(image.pixels[1 * 8 + 1], 0x0000FF), c.tolerance) << c.name;
        EXPECT_LE(channelDistance(image.pixels[4 * 8 + 6], 0xFF0000), c.tolerance) << c.name;
        EXPECT_FALSE(image.hasAlpha) << c.name;

        // LoadImage gives a bitmap of the same size and colours.
        HBITMAP bm
            = (HBITMAP)LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        ASSERT_NE(bm, nullptr) << c.name;
        BITMAP info {};
        GetObject(bm, sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 6);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bm);
        COLORREF right = GetPixel(dc, 6, 4);
        EXPECT_LE(channelDistance(right, RGB(255, 0, 0)), c.tolerance) << c.name;
        // The bitmap must be out of the DC before it is deleted, since GDI does not delete a
        // selected bitmap.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    // A BMP loaded as a DIB section keeps its depth.
    HBITMAP bm8 = (HBITMAP)LoadImage(nullptr, (tempDir() + "/a8.bmp").c_str(), IMAGE_BITMAP, 0, 0,
                                     LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    BITMAP info {};
    GetObject(bm8, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 8);
    DeleteObject(bm8);
}

TEST(ImageFile, PngWriterOutputIsReadBackByFfmpeg)
{
    Canvas c(5, 3, RGB(10, 200, 30));
    std::string png = tempDir() + "/out.png", raw = tempDir() + "/out.rgb";
    ASSERT_TRUE(gdi::WriteBitmapPng(c.bitmap, png.c_str()));
    ASSERT_TRUE(ffmpeg({ "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", raw }));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(gdi::ReadFileBytes(raw.c_str(), bytes));
    // Raw rgb24 has no header or row padding: 5 x 3 pixels of 3 bytes are 45 bytes. Checked with
    // ASSERT because the lines below index into the data.
    ASSERT_EQ(bytes.size(), 5u * 3 * 3);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 200);
    EXPECT_EQ(bytes[2], 30);
}

TEST(ImageFile, DamagedFilesFailCleanly)
{
    std::string png = makeFile("cut.png", { "-pix_fmt", "rgb24" });
    std::string bmp = makeFile("cut.bmp", { "-pix_fmt", "bgr24" });
    std::string jpg = makeFile("cut.jpg", {});
    std::string gif = makeFile("cut.gif", {});
    for (const std::string& path : { png, bmp, jpg, gif }) {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(gdi::ReadFileBytes(path.c_str(), bytes));
        // Half a file loses picture data, 20 bytes end inside the PNG and BMP headers, and 3 bytes
        // are shorter than the PNG signature.
        for (size_t keep : { bytes.size() / 2, (size_t)20, (size_t)3 }) {
            gdi::ImageData image;
            std::string error;
            EXPECT_FALSE(gdi::DecodeImage(bytes.data(), keep, image, &error)) << path << " cut to " << keep;
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(image.pixels.empty());
        }
    }
    // A BMP header claiming a huge picture is refused before any allocation.
    std::vector<BYTE> bytes;
    ASSERT_TRUE(gdi::ReadFileBytes(bmp.c_str(), bytes));
    LONG huge = 60000;
    // Width and height sit at offsets 18 and 22, after the 14-byte file header and the 4-byte size
    // field. 60000 x 60000 is 3.6 billion pixels, more than a signed 32-bit count can hold.
    std::memcpy(bytes.data() + 18, &huge, 4);
    std::memcpy(bytes.data() + 22, &huge, 4);
    gdi::ImageData image;
    EXPECT_FALSE(gdi::DecodeImage(bytes.data(), bytes.size(), image));
}

TEST(ImageFile, IconFileWithMaskAndColour)
{
    // A 2x2 32-bit icon image: colours, then a 1-bit AND mask.
    std::vector<BYTE> f;
    auto put16 = [&](uint16_t v) { f.insert(f.end(), { (BYTE)v, (BYTE)(v >> 8) }); };
    auto put32 = [&](uint32_t v) { f.insert(f.end(), { (BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24) }); };
    put16(0), put16(1), put16(1);
    // A 40-byte header, four 4-byte pixels, and two mask rows each padded to 4 bytes: 64 in all.
    const uint32_t imageBytes = 40 + 16 + 8;
    // The directory entry ends with the image's size and offset; 22 is the 6-byte file header plus
    // this 16-byte entry.
    f.insert(f.end(), { 2, 2, 0, 0 }), put16(1), put16(32), put32(imageBytes), put32(22);
    // The height is given as 4 for a 2-pixel icon because it counts the colour rows and the mask
    // rows together.
    put32(40), put32(2), put32(4), put16(1), put16(32), put32(0), put32(0), put32(0), put32(0), put32(0), put32(0);
    // Bottom row first: opaque red, opaque green; top row: blue, (masked) white.
    put32(0x00FF0000), put32(0x0000FF00), put32(0x000000FF), put32(0x00FFFFFF);
    // The leftmost pixel is the highest bit of a row's first byte, so 0x40 marks the second
    // column. The colours all have a zero top byte, so what shows is decided by this mask and not
    // by alpha.
    put32(0x00000000), put32(0x00000040); // AND rows, bottom first: top-right masked
    ASSERT_EQ(f.size(), 22 + imageBytes);
    HICON icon = gdi::IconFromFile(f.data(), f.size(), 0, 0, false);
    ASSERT_NE(icon, nullptr);
    Canvas c(2, 2, RGB(9, 9, 9));
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.color(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.color(1, 1), RGB(0, 255, 0));
    // 9 XOR 255 is 246 in each channel.
    EXPECT_EQ(c.color(0, 0), RGB(0, 0, 255));
    // Masked pixel: AND 1 keeps the screen, XOR white inverts it.
    EXPECT_EQ(c.color(1, 0), RGB(246, 246, 246));
    DestroyIcon(icon);
    // One byte short of the mask's end, inside the bitmap header that starts at 22, and a file
    // header with no entry after it.
    for (size_t keep : { f.size() - 1, (size_t)30, (size_t)6 })
        EXPECT_EQ(gdi::IconFromFile(f.data(), keep, 0, 0, false), nullptr);
}

} // namespace

#ifdef GDI_TEST_RESOURCES
namespace {

TEST(ImageFile, LoadImageFindsResources)
{
    HBITMAP bm = (HBITMAP)LoadImage(nullptr, MAKEINTRESOURCEA(1), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(bm, nullptr);
    DIBSECTION ds {};
    // GetObject fills a whole DIBSECTION only for a DIB section, so the returned size also proves
    // which kind of bitmap was made.
    ASSERT_EQ(GetObject(bm, sizeof(ds), &ds), (int)sizeof(ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 4);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    DeleteObject(bm);

    HICON icon = (HICON)LoadImage(nullptr, MAKEINTRESOURCEA(2), IMAGE_ICON, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    Canvas c(2, 2, RGB(9, 9, 9));
    DrawIcon(c.dc, 0, 0, icon);
    EXPECT_EQ(c.color(0, 1), RGB(255, 0, 0));
    DestroyIcon(icon);

    HCURSOR cursor = (HCURSOR)LoadImage(nullptr, MAKEINTRESOURCEA(3), IMAGE_CURSOR, 0, 0, 0);
    ASSERT_NE(cursor, nullptr);
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u); // the hot spot stored in the cursor file
    EXPECT_EQ(info.yHotspot, 1u);
    // GetIconInfo hands out bitmaps that belong to the caller, separate from the cursor itself.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyCursor(cursor);
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCEA(99), IMAGE_ICON, 0, 0, 0), nullptr);
}

} // namespace
#endif

TEST(Bitmap, SizesPastWhatABitmapHoldsAreRefused)
{
    // The most negative int has no positive of its own: refused like any
    // size too large, never negated.
    struct Row {
        int width, height;
    } rows[] = { { INT_MIN, 1 }, { 1, INT_MIN }, { 70000, 1 }, { -70000, -1 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        EXPECT_EQ(CreateBitmap(row.width, row.height, 1, 32, nullptr), nullptr);
        BITMAPINFOHEADER header {};
        header.biSize = sizeof header;
        header.biWidth = row.width;
        header.biHeight = row.height;
        header.biPlanes = 1;
        header.biBitCount = 32;
        EXPECT_EQ(CreateDIBitmap(nullptr, &header, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
    }
    // A small negative height is accepted and reported as positive, -2 becoming 2, so a minus sign
    // alone is no reason for refusal.
    HBITMAP upside = CreateBitmap(3, -2, 1, 32, nullptr);
    ASSERT_NE(upside, nullptr);
    BITMAP info {};
    GetObject(upside, sizeof info, &info);
    EXPECT_EQ(info.bmHeight, 2);
    DeleteObject(upside);
}
