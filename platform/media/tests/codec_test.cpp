// The compressor manager: the list on offer, every codec through the IC*
// calls and back, a decoder for RLE pictures, the cap on frame decoders,
// and DrawDib.
#include "media_test_util.h"

#include <media/codec_registry.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace media_test;

namespace {

// The first character sits in the lowest byte, as mmioFOURCC packs it. All four characters are
// kept, so a handler padded with a space gives "DIB " and not "DIB".
std::string Name(DWORD fcc)
{
    return std::string { char(fcc), char(fcc >> 8), char(fcc >> 16), char(fcc >> 24) };
}

TEST(Compressors, ListHoldsWhatOpens)
{
    std::vector<std::string> names;
    ICINFO info {};
    // ICInfo returns FALSE at the first index past the list, which ends the walk. What it reports
    // must then open as a compressor and describe itself with the same FourCC.
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        names.push_back(Name(info.fccHandler));
        HIC hic = ICOpen(ICTYPE_VIDEO, info.fccHandler, ICMODE_COMPRESS);
        EXPECT_NE(hic, nullptr) << names.back();
        ICINFO got {};
        EXPECT_EQ(ICGetInfo(hic, &got, sizeof got), LRESULT(sizeof got));
        EXPECT_EQ(got.fccHandler, info.fccHandler);
        ICClose(hic);
    }
    // The comparison covers order as well as content, so adding, removing or moving a codec means
    // changing this list. Tests that hide or register codecs have to put the registry back for the
    // same reason.
    EXPECT_EQ(names, (std::vector<std::string> { "DIB ", "qvlt", "MSVC", "CRAM", "MJPG", "ZMBV", "XVID", "FMP4" }));
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('n', 'o', 'n', 'e'), ICMODE_COMPRESS), nullptr);
}

// Compresses a few moving frames with ICCompress, decompresses them with a
// decoder chosen from the compressed format, and compares.
TEST(Compressors, EveryCodecRoundTrips)
{
    struct Row {
        const char* handler;
        WORD bits;
        double tolerance; // mean difference per byte; 0 = lossless
    } rows[] = {
        { "DIB ", 24, 0 }, { "qvlt", 8, 0 },   { "qvlt", 16, 0 },  { "qvlt", 24, 0 },
        { "qvlt", 32, 0 }, { "ZMBV", 24, 0 },  { "ZMBV", 16, 0 },  { "MSVC", 24, 12 },
        { "MJPG", 24, 6 }, { "XVID", 24, 10 }, { "FMP4", 32, 10 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.handler) + " " + std::to_string(row.bits));
        DWORD handler = mmioFOURCC(row.handler[0], row.handler[1], row.handler[2], row.handler[3]);
        // Header and colour table share one buffer, 40 + 4 * 256 = 1064 bytes at 8 bits. The
        // pointer taken below looks into it, so the vector must not be resized while that pointer
        // is in use.
        std::vector<uint8_t> in_format = Format(64, 48, row.bits);
        auto* in = reinterpret_cast<BITMAPINFOHEADER*>(in_format.data());
        HIC c = ICOpen(ICTYPE_VIDEO, handler, ICMODE_COMPRESS);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(ICCompressQuery(c, in, nullptr), ICERR_OK);
        LRESULT format_size = ICCompressGetFormatSize(c, in);
        ASSERT_GE(format_size, 40);
        std::vector<uint8_t> out_format(size_t(format_size) + 8);
        auto* out = reinterpret_cast<BITMAPINFOHEADER*>(out_format.data());
        ASSERT_EQ(ICCompressGetFormat(c, in, out), ICERR_OK);
        // Room for the largest packed frame. Each ICCompress overwrites the buffer, which is why
        // the frames are copied out of it one by one.
        std::vector<uint8_t> data(size_t(ICCompressGetSize(c, in, out)));
        ASSERT_EQ(ICCompressBegin(c, in, out), ICERR_OK);
        std::vector<std::vector<uint8_t>> frames, packed;
        for (int i = 0; i < 6; ++i) {
            frames.push_back(i == 3 ? frames.back() : Picture(*in, i)); // frame 3 repeats frame 2
            DWORD flags = 0;
            // No previous format or picture is passed, so a delta frame can rest only on what the
            // codec kept from the earlier calls. The frames must therefore go in by number,
            // starting with the key frame.
            ASSERT_EQ(ICCompress(c, i == 0 ? ICCOMPRESS_KEYFRAME : 0, out, data.data(), in, frames.back().data(),
                                 nullptr, &flags, i, 0, 10000, nullptr, nullptr),
                      DWORD(ICERR_OK));
            // Only frame 0 has its flags checked. Later frames may come out as deltas or as key
            // frames, whichever the codec chooses.
            if (i == 0) {
                EXPECT_EQ(flags, DWORD(AVIIF_KEYFRAME));
            }
            // ICCompress leaves the packed length in biSizeImage, and the bytes after it in the
            // buffer do not belong to this frame.
            packed.emplace_back(data.begin(), data.begin() + out->biSizeImage);
        }
        ICCompressEnd(c);
        ICClose(c);

        HIC d = ICOpen(ICTYPE_VIDEO, out->biCompression, ICMODE_DECOMPRESS);
        ASSERT_NE(d, nullptr);
        LRESULT decoded_size = ICDecompressGetFormatSize(d, out);
        ASSERT_GE(decoded_size, 40);
        std::vector<uint8_t> decoded_format(static_cast<size_t>(decoded_size));
        auto* decoded = reinterpret_cast<BITMAPINFOHEADER*>(decoded_format.data());
        ASSERT_EQ(ICDecompressGetFormat(d, out, decoded), ICERR_OK);
        ASSERT_EQ(ICDecompressBegin(d, out, decoded), ICERR_OK);
        // One picture buffer serves the whole sequence, so a decoder that writes only the changed
        // parts still finds the previous frame in it.
        std::vector<uint8_t> picture(decoded->biSizeImage);
        for (size_t i = 0; i < packed.size(); ++i) {
            // The header still holds the length of the last frame compressed, so it has to be set
            // to the length of the frame being decoded.
            out->biSizeImage = DWORD(packed[i].size());
            ASSERT_EQ(ICDecompress(d, 0, out, packed[i].data(), decoded, picture.data()), DWORD(ICERR_OK));
            // Compare as 24-bit pixels whatever the two depths are.
            auto pixels = [](const BITMAPINFOHEADER& h, const std::vector<uint8_t>& bits, const uint8_t* palette) {
                std::vector<int> v;
                // Rows are padded to a multiple of four bytes: 64 pixels of 24 bits take 192
                // bytes, while 2 such pixels take 8 and not 6. The loops below need a positive
                // height, since a negative one would yield no pixels at all.
                uint32_t stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
                for (LONG y = 0; y < h.biHeight; ++y) {
                    for (LONG x = 0; x < h.biWidth; ++x) {
                        const uint8_t* p = &bits[size_t(y) * stride + size_t(x) * h.biBitCount / 8];
                        // An 8-bit pixel is an index into four-byte palette entries stored as
                        // blue, green, red and a spare byte. At greater depths the palette pointer
                        // is never read, so it may point just past a bare header.
                        if (h.biBitCount == 8)
                            p = palette + 4 * p[0];
                        if (h.biBitCount == 16) {
                            unsigned w = p[0] | p[1] << 8;
                            // Widens five bits to eight by repeating the top bits at the bottom,
                            // so that 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. Blue
                            // is in the low bits, which gives the same order as the bytes of a
                            // 24-bit pixel.
                            auto five = [](unsigned c) { return int(c << 3 | c >> 2); };
                            v.insert(v.end(), { five(w & 31), five(w >> 5 & 31), five(w >> 10 & 31) });
                        } else {
                            // At 32 bits the fourth byte is left out, so a decoder may put
                            // anything there.
                            v.insert(v.end(), { p[0], p[1], p[2] });
                        }
                    }
                }
                return v;
            };
            auto a = pixels(*in, frames[i], in_format.data() + 40);
            auto b = pixels(*decoded, picture, decoded_format.data() + 40);
            ASSERT_EQ(a.size(), b.size());
            double sum = 0;
            for (size_t k = 0; k < a.size(); ++k)
                sum += std::abs(a[k] - b[k]);
            // A 64 x 48 picture gives 9216 values, so a tolerance of 6 allows a summed difference
            // of 55296. A tolerance of 0 demands that every value match.
            EXPECT_LE(sum / double(a.size()), row.tolerance) << "frame " << i;
        }
        ICDecompressEnd(d);
        ICClose(d);
    }
}

TEST(Compressors, RunLengthPicturesDecode)
{
    // 4 x 2, 8 bits: bottom row "1 1 2 2", top row "3 3 3 3".
    const uint8_t rle[] = { 2, 1, 2, 2, 0, 0, 4, 3, 0, 1 };
    std::vector<uint8_t> format = Format(4, 2, 8);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(format.data());
    // Format describes an uncompressed picture of 8 bytes. Run-length data has no fixed size, so
    // both the compression and the byte count must be replaced, here with 10 bytes.
    h->biCompression = BI_RLE8;
    h->biSizeImage = sizeof rle;
    HIC d = ICOpen(ICTYPE_VIDEO, BI_RLE8, ICMODE_DECOMPRESS);
    ASSERT_NE(d, nullptr);
    BITMAPINFOHEADER out {};
    ASSERT_EQ(ICDecompressGetFormat(d, h, &out), ICERR_OK);
    // The checks below count on three bytes a pixel and rows of 4 * 3 = 12 bytes without padding.
    // ICDecompress is then called without ICDecompressBegin, so the decoder has to start by
    // itself.
    ASSERT_EQ(out.biBitCount, 24);
    std::vector<uint8_t> picture(out.biSizeImage);
    ASSERT_EQ(ICDecompress(d, 0, h, const_cast<uint8_t*>(rle), &out, picture.data()), DWORD(ICERR_OK));
    // Cuts blue, green and red from a palette entry and leaves out the spare byte. Index 3 covers
    // bytes 52 to 54 of the format, which hold 3, 252, 1.
    auto colour = [&](int index) {
        return std::vector<uint8_t>(format.begin() + 40 + 4 * index, format.begin() + 43 + 4 * index);
    };
    // Bytes 0 to 11 are the bottom row, with palette index 1 in its left half and 2 in its right;
    // the top row starts at byte 12.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(std::vector<uint8_t>(picture.begin() + 3 * x, picture.begin() + 3 * x + 3), colour(x < 2 ? 1 : 2));
        EXPECT_EQ(std::vector<uint8_t>(picture.begin() + 12 + 3 * x, picture.begin() + 15 + 3 * x), colour(3));
    }
    ICClose(d);
}

// A small file of uncompressed frames for the decoder tests.
std::string SmallMovie(const ScratchFolder& dir)
{
    std::string path = dir / "small.avi";
    PAVIFILE file = nullptr;
    AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr);
    AVISTREAMINFOA vi {};
    vi.fccType = streamtypeVIDEO;
    // Rate over scale gives the speed, 5 / 1 = 5 frames a second.
    vi.dwScale = 1;
    vi.dwRate = 5;
    PAVISTREAM video = nullptr;
    AVIFileCreateStreamA(file, &video, &vi);
    BITMAPINFOHEADER h = Header(8, 4, 24);
    AVIStreamSetFormat(video, 0, &h, 40);
    for (int i = 0; i < 3; ++i) {
        auto bits = Picture(h, i);
        // Every frame is a key frame of 4 rows of 24 bytes, so a reader can fetch any one of them
        // without the ones before.
        AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr, nullptr);
    }
    // Both references are given up before the path is returned, so the caller opens a finished
    // file.
    AVIStreamRelease(video);
    AVIFileRelease(file);
    return path;
}

TEST(FrameDecoders, LimitRefusesAndFreesDecoders)
{
    ScratchFolder dir;
    std::string path = SmallMovie(dir);
    PAVISTREAM a = nullptr, b = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&a, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIStreamOpenFromFileA(&b, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    // The limit applies beyond a single stream: a decoder on `a` uses up the one place, and the
    // open on `b` is refused. Closing the first frees the place, and the same open then succeeds.
    // The old limit is kept to be put back at the end.
    int old = LintavoSetFrameDecoderLimit(1);
    PGETFRAME first = AVIStreamGetFrameOpen(a, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AVIStreamGetFrameOpen(b, nullptr), nullptr);
    EXPECT_EQ(AVIStreamGetFrameClose(first), AVIERR_OK);
    PGETFRAME second = AVIStreamGetFrameOpen(b, nullptr);
    EXPECT_NE(second, nullptr);
    // Frames count from 0, so this is the last of the three.
    EXPECT_NE(AVIStreamGetFrame(second, 2), nullptr);
    AVIStreamGetFrameClose(second);
    LintavoSetFrameDecoderLimit(old);
    AVIStreamRelease(a);
    AVIStreamRelease(b);
}

TEST(DrawDib, StretchesPlainAndCompressedPictures)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFOHEADER target = Header(8, 4, 32);
    void* target_bits = nullptr;
    HBITMAP bitmap
        = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&target), DIB_RGB_COLORS, &target_bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // The previous bitmap is remembered because ours must be selected out of the DC before it can
    // be deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);

    // 2 x 2, bottom-up: bottom row blue, green; top row red, white.
    BITMAPINFOHEADER h = Header(2, 2, 24);
    uint8_t bits[16] = { 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0 };
    HDRAWDIB dd = DrawDibOpen();
    // A source size of -1 means the whole picture, so each source pixel covers a 2 x 2 block.
    // GetPixel counts rows from the top, and the four points below fall one in each block.
    ASSERT_TRUE(DrawDibDraw(dd, dc, 0, 0, 4, 4, &h, bits, 0, 0, -1, -1, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
    // Part of the source, drawn at its own size: the top row from x = 1.
    ASSERT_TRUE(DrawDibDraw(dd, dc, 6, 0, -1, -1, &h, bits, 1, 0, 1, 1, 0));
    EXPECT_EQ(GetPixel(dc, 6, 0), RGB(255, 255, 255));

    // A frame of the screen codec is decoded first.
    HIC c = ICOpen(ICTYPE_VIDEO, mmioFOURCC('q', 'v', 'l', 't'), ICMODE_COMPRESS);
    BITMAPINFOHEADER packed {};
    ICCompressGetFormat(c, &h, &packed);
    std::vector<uint8_t> data(size_t(ICCompressGetSize(c, &h, &packed)));
    ICCompressBegin(c, &h, &packed);
    DWORD flags = 0;
    ASSERT_EQ(
        ICCompress(c, ICCOMPRESS_KEYFRAME, &packed, data.data(), &h, bits, nullptr, &flags, 0, 0, 0, nullptr, nullptr),
        DWORD(ICERR_OK));
    // The packed frame is complete in `data`, so the compressor can go before the drawing starts.
    ICClose(c);
    ASSERT_TRUE(DrawDibDraw(dd, dc, 4, 0, 2, 2, &packed, data.data(), 0, 0, -1, -1, 0));
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 1), RGB(0, 255, 0));
    // DDF_UPDATE without a header or bits draws again the picture from the last call. Pixel (1, 0)
    // was red after the 4 x 4 stretch and turns white at 2 x 2, which shows that something was
    // really drawn.
    EXPECT_TRUE(DrawDibDraw(dd, dc, 0, 0, 2, 2, nullptr, nullptr, 0, 0, -1, -1, DDF_UPDATE));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));

    EXPECT_TRUE(DrawDibClose(dd));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A hidden handler is missing from the list and cannot be opened as a
// compressor, as if it were not installed; shown again, it works.
TEST(Compressors, HiddenHandlerIsMissing)
{
    const DWORD qvlt = mmioFOURCC('q', 'v', 'l', 't');
    auto listed = [] {
        std::vector<std::string> names;
        ICINFO info {};
        for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i)
            names.push_back(Name(info.fccHandler));
        return names;
    };
    auto opensCompressedStream = [qvlt] {
        AVISTREAMINFOA vi {};
        vi.fccType = streamtypeVIDEO;
        vi.fccHandler = qvlt;
        vi.dwScale = 1;
        vi.dwRate = 10;
        ScratchFolder dir;
        PAVIFILE file = nullptr;
        PAVISTREAM raw = nullptr, video = nullptr;
        EXPECT_EQ(AVIFileOpenA(&file, (dir / "hidden.avi").c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
        EXPECT_EQ(AVIFileCreateStreamA(file, &raw, &vi), AVIERR_OK);
        AVICOMPRESSOPTIONS opts { streamtypeVIDEO, qvlt, 30, 10000, 0, AVICOMPRESSF_KEYFRAMES };
        // Creating the stream is the whole question. No format is set and no frame is written, so
        // the answer depends on whether the handler can be had.
        bool made = AVIMakeCompressedStream(&video, raw, &opts, nullptr) == AVIERR_OK;
        // The pointer stays null when the handler is refused, and there is then nothing to
        // release.
        if (video)
            AVIStreamRelease(video);
        AVIStreamRelease(raw);
        AVIFileRelease(file);
        return made;
    };
    std::vector<std::string> all = listed();
    // The codec is hidden by its name in capitals and shown again in small letters, so the match
    // must not depend on case.
    lintavo::media::SetCodecHidden(mmioFOURCC('Q', 'V', 'L', 'T'), true);
    std::vector<std::string> without = listed();
    EXPECT_EQ(without.size() + 1, all.size());
    EXPECT_EQ(std::count(without.begin(), without.end(), "qvlt"), 0);
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, qvlt, ICMODE_COMPRESS), nullptr);
    EXPECT_FALSE(opensCompressedStream());
    HIC decoder = ICOpen(ICTYPE_VIDEO, qvlt, ICMODE_DECOMPRESS);
    EXPECT_NE(decoder, nullptr) << "recorded files still decode";
    ICClose(decoder);

    lintavo::media::SetCodecHidden(qvlt, false);
    // The whole list is compared, so the codec must return to its old place and not to the end.
    EXPECT_EQ(listed(), all);
    EXPECT_TRUE(opensCompressedStream());
}

} // namespace

// A stand-in registered under a FourCC of its own is listed last, opens,
// describes itself and compresses as the codec it stands in for; taken away,
// it is gone.
TEST(Compressors, StandInWorksAsItsCodec)
{
    const DWORD iv50 = mmioFOURCC('i', 'v', '5', '0');
    const DWORD qvlt = mmioFOURCC('q', 'v', 'l', 't');
    auto count = [] {
        DWORD n = 0;
        ICINFO info {};
        while (ICInfo(ICTYPE_VIDEO, n, &info))
            ++n;
        return n;
    };
    // The old count is also the index at which a newly added last entry appears.
    const DWORD before = count();
    // Nothing may answer to this FourCC beforehand, or the successful open further down would
    // prove nothing.
    ASSERT_EQ(ICOpen(ICTYPE_VIDEO, iv50, ICMODE_COMPRESS), nullptr);

    lintavo::media::SetCodecStandIn(iv50, qvlt, "Stand-in codec");
    ASSERT_EQ(count(), before + 1);
    ICINFO last {};
    ASSERT_TRUE(ICInfo(ICTYPE_VIDEO, before, &last));
    EXPECT_EQ(Name(last.fccHandler), "iv50");
    HIC c = ICOpen(ICTYPE_VIDEO, iv50, ICMODE_COMPRESS);
    ASSERT_NE(c, nullptr);
    ICINFO info {};
    ASSERT_EQ(ICGetInfo(c, &info, sizeof info), LRESULT(sizeof info));
    EXPECT_EQ(info.szDescription[0], WCHAR('S'));
    EXPECT_EQ(info.szDescription[13], WCHAR('c'));
    BITMAPINFOHEADER h { 40, 30, 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    EXPECT_EQ(ICCompressQuery(c, &h, nullptr), ICERR_OK);
    ICClose(c);

    // A stand-in for a stand-in works as the codec at the end of the chain.
    const DWORD iv41 = mmioFOURCC('i', 'v', '4', '1');
    lintavo::media::SetCodecStandIn(iv41, iv50, "Second stand-in");
    HIC second = ICOpen(ICTYPE_VIDEO, iv41, ICMODE_COMPRESS);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ICCompressQuery(second, &h, nullptr), ICERR_OK);
    ICClose(second);
    // A codec of 0 removes the entry. iv41 goes first because it leads through iv50 to qvlt.
    lintavo::media::SetCodecStandIn(iv41, 0, nullptr);

    lintavo::media::SetCodecStandIn(iv50, 0, nullptr);
    EXPECT_EQ(count(), before);
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, iv50, ICMODE_COMPRESS), nullptr);
}
