// GIF files judged by their blocks before giflib allocates anything.
#include <gdi/imagefile.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Frame {
    int width, height;
    std::vector<BYTE> data; // LZW bytes, packed into one sub-block
};

void put16(std::vector<BYTE>& f, int v)
{
    f.insert(f.end(), { (BYTE)v, (BYTE)(v >> 8) });
}

// A GIF with a two-colour global table (black, white) and the given frames.
std::vector<BYTE> makeGif(int width, int height, const std::vector<Frame>& frames, bool trailer = true)
{
    std::vector<BYTE> f = { 'G', 'I', 'F', '8', '9', 'a' };
    put16(f, width), put16(f, height);
    f.insert(f.end(), { 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF });
    for (const Frame& fr : frames) {
        f.push_back(0x2C);
        put16(f, 0), put16(f, 0), put16(f, fr.width), put16(f, fr.height);
        f.insert(f.end(), { 0, 2, (BYTE)fr.data.size() });
        f.insert(f.end(), fr.data.begin(), fr.data.end());
        f.push_back(0);
    }
    if (trailer)
        f.push_back(0x3B);
    return f;
}

// Clear, colour 0, end: one black pixel.
const std::vector<BYTE> kOnePixel = { 0x44, 0x01 };

TEST(GifLimits, FrameSizesAreJudgedBeforeDecoding)
{
    std::vector<BYTE> cut = makeGif(1, 1, { { 1, 1, kOnePixel } });
    cut.resize(cut.size() - 3); // inside the frame's sub-block
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        bool accepted;
    } cases[] = {
        { "one pixel", makeGif(1, 1, { { 1, 1, kOnePixel } }), true },
        { "frame of 65535 x 65535", makeGif(1, 1, { { 65535, 65535, kOnePixel } }), false },
        { "frame larger than its two bytes can hold", makeGif(4096, 4096, { { 4096, 4096, kOnePixel } }), false },
        { "screen of 65535 x 65535", makeGif(65535, 65535, { { 1, 1, kOnePixel } }), false },
        { "screen of 0 x 1", makeGif(0, 1, { { 1, 1, kOnePixel } }), false },
        { "five frames on a 4096 x 4096 screen", makeGif(4096, 4096, std::vector<Frame>(5, { 1, 1, kOnePixel })),
          false },
        { "no frame", makeGif(1, 1, {}), false },
        { "cut inside a frame", cut, false },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(gdi::GifWithinLimits(c.file.data(), c.file.size(), &error), c.accepted) << c.what;
        gdi::ImageData image;
        EXPECT_EQ(gdi::DecodeImage(c.file.data(), c.file.size(), image, &error), c.accepted) << c.what << ": " << error;
        EXPECT_EQ(image.pixels.size(), c.accepted ? 1u : 0u) << c.what;
        if (!c.accepted) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

// The 29-byte file of the fuzz corpus: a 1 x 1 screen with a 65535 x 65535
// frame, which giflib would otherwise allocate whole.
TEST(GifLimits, TinyFileClaimingAHugeFrame)
{
    const std::vector<BYTE> f = { 'G',  'I', 'F',  '8',  '9', 'a',  1,    0,    1,    0, 0, 0, 0, // screen, no colours
                                  0x2C, 0,   0,    0,    0,   0xFF, 0xFF, 0xFF, 0xFF, 0,          // frame
                                  2,    2,   0x44, 0x01, 0,   0x3B };
    ASSERT_EQ(f.size(), 29u);
    gdi::ImageData image;
    std::string error;
    EXPECT_FALSE(gdi::DecodeImage(f.data(), f.size(), image, &error));
    EXPECT_EQ(error, "GIF frame size out of range");
}

} // namespace
