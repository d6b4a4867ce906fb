// The screen codec qvlt: one handle compressing and decompressing in turn.
#include "media_test_util.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace media_test;

namespace {

constexpr DWORD kQvlt = mmioFOURCC('q', 'v', 'l', 't');

// The issue this guards: a handle that compressed and then decompressed
// (which the compressor manager allows) shared one zlib stream and one
// previous picture between the two, so the next ICCompress failed.
TEST(Qvlt, OneHandleCompressesDecompressesAndCompressesAgain)
{
    std::vector<uint8_t> in_format = Format(64, 48, 32);
    auto* in = reinterpret_cast<BITMAPINFOHEADER*>(in_format.data());
    HIC hic = ICOpen(ICTYPE_VIDEO, kQvlt, ICMODE_COMPRESS);
    ASSERT_NE(hic, nullptr);
    BITMAPINFOHEADER out {};
    ASSERT_EQ(ICCompressGetFormat(hic, in, &out), ICERR_OK);
    std::vector<uint8_t> data(size_t(ICCompressGetSize(hic, in, &out)));
    ASSERT_EQ(ICCompressBegin(hic, in, &out), ICERR_OK);
    std::vector<std::vector<uint8_t>> frames, packed;
    auto compress = [&](int i) {
        frames.push_back(Picture(*in, i));
        DWORD flags = 0;
        EXPECT_EQ(ICCompress(hic, i == 0 ? ICCOMPRESS_KEYFRAME : 0, &out, data.data(), in, frames.back().data(),
                             nullptr, &flags, i, 0, 10000, nullptr, nullptr),
                  DWORD(ICERR_OK));
        EXPECT_EQ(flags, i == 0 ? DWORD(AVIIF_KEYFRAME) : 0u) << "frame " << i;
        packed.emplace_back(data.begin(), data.begin() + out.biSizeImage);
    };
    compress(0);
    compress(1);

    BITMAPINFOHEADER decoded {};
    ASSERT_EQ(ICDecompressGetFormat(hic, &out, &decoded), ICERR_OK);
    ASSERT_EQ(ICDecompressBegin(hic, &out, &decoded), ICERR_OK);
    std::vector<uint8_t> picture(decoded.biSizeImage);
    for (size_t i = 0; i < 2; ++i) {
        out.biSizeImage = DWORD(packed[i].size());
        ASSERT_EQ(ICDecompress(hic, 0, &out, packed[i].data(), &decoded, picture.data()), DWORD(ICERR_OK));
        EXPECT_EQ(picture, frames[i]) << "frame " << i;
    }

    // Compressing goes on where it left off: frame 2 is a delta against frame 1.
    compress(2);
    compress(3);
    for (size_t i = 2; i < 4; ++i) {
        out.biSizeImage = DWORD(packed[i].size());
        ASSERT_EQ(ICDecompress(hic, 0, &out, packed[i].data(), &decoded, picture.data()), DWORD(ICERR_OK));
        EXPECT_EQ(picture, frames[i]) << "frame " << i;
    }
    ICClose(hic);
}

} // namespace
