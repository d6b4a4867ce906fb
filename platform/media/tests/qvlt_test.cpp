// The screen codec qvlt: one handle compressing and decompressing in turn,
// scrolled pages coded as moves (round trips at every depth, their size
// against a key frame), frames written by hand in each kind, and damaged
// moves and bands refused without touching the picture.
#include "media_test_util.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace media_test;

namespace {

constexpr DWORD kQvlt = mmioFOURCC('q', 'v', 'l', 't');

// A page of text-like marks seen through a window: a fixed side list on the
// left, the page scrolled by `scroll` rows, a scroll bar whose thumb follows
// on the right. Lines are 14 rows apart with glyph-like marks on 9 of them.
std::vector<uint8_t> ScrolledPage(const BITMAPINFOHEADER& h, int scroll)
{
    const int width = h.biWidth, height = h.biHeight, bpp = h.biBitCount / 8;
    const uint32_t stride = ((width * h.biBitCount + 31) / 32) * 4;
    const int side = width / 8, bar = 6, page_rows = 2400;
    auto mark = [](uint32_t x, uint32_t y) {
        uint32_t v = (x / 3) * 2654435761u ^ (y / 14) * 40503u;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return (y % 14) < 9 && ((v >> 7) ^ (y % 14) * 11 ^ x) % 5 < 2;
    };
    std::vector<uint8_t> bits(h.biSizeImage, 0);
    int thumb = height * height / page_rows, top = scroll * (height - thumb) / (page_rows - height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t level = 0xF0;
            if (x < side)
                level = mark(uint32_t(x) * 7, uint32_t(y)) ? 0x30 : 0xE0;
            else if (x >= width - bar)
                level = y >= top && y < top + thumb ? 0x90 : 0xD0;
            else if (mark(uint32_t(x - side), uint32_t(y + scroll)))
                level = uint8_t(0x20 + ((x + y + scroll) % 3) * 8);
            for (int c = 0; c < bpp; ++c)
                bits[size_t(height - 1 - y) * stride + size_t(x) * bpp + c] = uint8_t(level ^ (c * 0x11));
        }
    }
    return bits;
}

// A compressor and a decompressor over one format, frames given in order.
class Pipe {
public:
    Pipe(LONG width, LONG height, WORD bits)
        : m_in_format(Format(width, height, bits))
    {
        m_in = reinterpret_cast<BITMAPINFOHEADER*>(m_in_format.data());
        m_c = ICOpen(ICTYPE_VIDEO, kQvlt, ICMODE_COMPRESS);
        m_out_format.resize(size_t(ICCompressGetFormatSize(m_c, m_in)));
        m_out = reinterpret_cast<BITMAPINFOHEADER*>(m_out_format.data());
        ICCompressGetFormat(m_c, m_in, m_out);
        m_data.resize(size_t(ICCompressGetSize(m_c, m_in, m_out)));
        EXPECT_EQ(ICCompressBegin(m_c, m_in, m_out), ICERR_OK);
        m_d = ICOpen(ICTYPE_VIDEO, kQvlt, ICMODE_DECOMPRESS);
        m_decoded_format.resize(size_t(ICDecompressGetFormatSize(m_d, m_out)));
        m_decoded = reinterpret_cast<BITMAPINFOHEADER*>(m_decoded_format.data());
        ICDecompressGetFormat(m_d, m_out, m_decoded);
        EXPECT_EQ(ICDecompressBegin(m_d, m_out, m_decoded), ICERR_OK);
        m_picture.resize(m_decoded->biSizeImage);
    }
    ~Pipe()
    {
        ICClose(m_c);
        ICClose(m_d);
    }
    const BITMAPINFOHEADER& In() const { return *m_in; }
    // Compresses a frame; its bytes.
    std::vector<uint8_t> Compress(const std::vector<uint8_t>& bits, bool& key)
    {
        DWORD flags = 0;
        EXPECT_EQ(ICCompress(m_c, 0, m_out, m_data.data(), m_in, const_cast<uint8_t*>(bits.data()), nullptr, &flags, 0,
                             0, 10000, nullptr, nullptr),
                  DWORD(ICERR_OK));
        key = flags == AVIIF_KEYFRAME;
        return std::vector<uint8_t>(m_data.begin(), m_data.begin() + m_out->biSizeImage);
    }
    DWORD Decompress(const std::vector<uint8_t>& frame)
    {
        m_out->biSizeImage = DWORD(frame.size());
        return ICDecompress(m_d, 0, m_out, frame.empty() ? nullptr : const_cast<uint8_t*>(frame.data()), m_decoded,
                            m_picture.data());
    }
    const std::vector<uint8_t>& Picture() const { return m_picture; }

private:
    std::vector<uint8_t> m_in_format, m_out_format, m_decoded_format, m_data, m_picture;
    BITMAPINFOHEADER *m_in, *m_out, *m_decoded;
    HIC m_c = nullptr, m_d = nullptr;
};

void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 1);
    out.resize(size);
    return out;
}

struct MoveRecord {
    uint32_t src_row, src_col, dst_row, dst_col, rows, width;
};
struct BandRecord {
    uint32_t row0, rows, col0, width;
};

// A frame written by hand: kind 0 without moves, kind 2 with them; the
// residual is deflated unless given raw.
std::vector<uint8_t> HandFrame(const std::vector<MoveRecord>& moves, const std::vector<BandRecord>& bands,
                               const std::vector<uint8_t>& residual, bool moves_kind)
{
    std::vector<uint8_t> f { uint8_t(moves_kind ? 2 : 0) };
    if (moves_kind) {
        Put32(f, uint32_t(moves.size()));
        for (const MoveRecord& m : moves) {
            for (uint32_t x : { m.src_row, m.src_col, m.dst_row, m.dst_col, m.rows, m.width })
                Put32(f, x);
        }
    }
    Put32(f, uint32_t(bands.size()));
    for (const BandRecord& b : bands) {
        for (uint32_t x : { b.row0, b.rows, b.col0, b.width })
            Put32(f, x);
    }
    if (!residual.empty()) {
        std::vector<uint8_t> z = Deflated(residual);
        f.insert(f.end(), z.begin(), z.end());
    }
    return f;
}

// The issue this guards: a handle that compressed and then decompressed
// (which the compressor manager allows) shared one zlib stream and one
// previous picture between the two, so the next ICCompress failed.
TEST(Qvlt, OneHandleCompressesDecompressesAndCompressesAgain)
{
    // With the decompression begun by the caller, and begun by ICDecompress
    // itself while the compression is begun.
    for (bool explicitBegin : { true, false }) {
        SCOPED_TRACE(explicitBegin ? "ICDecompressBegin called" : "ICDecompress begins it");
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
        if (explicitBegin) {
            ASSERT_EQ(ICDecompressBegin(hic, &out, &decoded), ICERR_OK);
        }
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
}

// Scrolled frames at every depth decode to their input exactly; at 32 bits
// the scrolls of a few rows (as smooth scrolling makes them) cost a small
// part of a key frame. The browser session of the media benchmark shows its
// key frames 27.5 times the size of its scrolled frames; these must do at
// least as well.
TEST(Qvlt, ScrolledPagesRoundTripAsMoves)
{
    struct Step {
        const char* name;
        int scroll;
        bool small; // a scroll of a few rows, checked against the key frame
    } steps[] = {
        { "first frame", 0, false },     { "still", 0, false },        { "down 7 rows", 7, true },
        { "down 1 row", 8, true },       { "down 24 rows", 32, true }, { "up 13 rows", 19, true },
        { "down 240 rows", 259, false }, { "up 239 rows", 20, false }, { "down 1080 rows", 1100, false },
        { "back to the top", 0, false },
    };
    for (WORD bits : { 8, 16, 24, 32 }) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        Pipe pipe(bits == 32 ? 400 : 601, bits == 32 ? 960 : 97, bits);
        size_t key_size = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            std::vector<uint8_t> frame = ScrolledPage(pipe.In(), step.scroll);
            bool key = false;
            std::vector<uint8_t> packed = pipe.Compress(frame, key);
            if (key)
                key_size = packed.size();
            ASSERT_EQ(pipe.Decompress(packed), DWORD(ICERR_OK));
            ASSERT_EQ(pipe.Picture(), frame);
            if (step.small) {
                EXPECT_EQ(packed[0], 2) << "a delta with moves";
                if (bits == 32) {
                    EXPECT_GE(double(key_size) / double(packed.size()), 27.5) << packed.size() << " bytes";
                }
            }
        }
    }
}

// Frames written by hand decode as their format says: moves read the
// picture as it was before any of them, then the bands' XOR applies.
TEST(Qvlt, HandWrittenFramesOfEachKind)
{
    // 4 x 4 pixels of 8 bits: one byte a pixel, row r holds 16 r + column.
    Pipe pipe(4, 4, 8);
    std::vector<uint8_t> key_picture(16);
    for (size_t i = 0; i < 16; ++i)
        key_picture[i] = uint8_t((i / 4) * 16 + i % 4);
    std::vector<uint8_t> key { 1 }, z = Deflated(key_picture);
    key.insert(key.end(), z.begin(), z.end());
    ASSERT_EQ(pipe.Decompress(key), DWORD(ICERR_OK));
    ASSERT_EQ(pipe.Picture(), key_picture);

    // Rows 0..2 move up one row (overlapping themselves), bytes 1..2 of row 3
    // go to row 0, and the band flips one byte of row 1.
    std::vector<uint8_t> frame
        = HandFrame({ { 0, 0, 1, 0, 3, 4 }, { 3, 1, 0, 2, 1, 2 } }, { { 1, 1, 3, 1 } }, { 0xFF }, true);
    ASSERT_EQ(pipe.Decompress(frame), DWORD(ICERR_OK));
    std::vector<uint8_t> expected { 0x00, 0x01, 0x31, 0x32, 0x00, 0x01, 0x02, 0xFC,
                                    0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23 };
    EXPECT_EQ(pipe.Picture(), expected);

    // A delta without moves and an empty sample, the kinds written before.
    ASSERT_EQ(pipe.Decompress(HandFrame({}, { { 3, 1, 0, 4 } }, { 1, 2, 3, 4 }, false)), DWORD(ICERR_OK));
    expected[12] ^= 1, expected[13] ^= 2, expected[14] ^= 3, expected[15] ^= 4;
    EXPECT_EQ(pipe.Picture(), expected);
    ASSERT_EQ(pipe.Decompress({}), DWORD(ICERR_OK));
    EXPECT_EQ(pipe.Picture(), expected);
}

// Damaged frames after a key frame fail and leave the picture as it was.
TEST(Qvlt, DamagedMovesAndBandsAreRefused)
{
    // 8 x 6 pixels of 24 bits: 24 bytes a row.
    Pipe pipe(8, 6, 24);
    std::vector<uint8_t> first = ScrolledPage(pipe.In(), 3);
    bool key = false;
    ASSERT_EQ(pipe.Decompress(pipe.Compress(first, key)), DWORD(ICERR_OK));
    ASSERT_TRUE(key);

    std::vector<uint8_t> full_move;
    {
        std::vector<MoveRecord> many(2, MoveRecord { 0, 0, 0, 0, 6, 24 });
        full_move = HandFrame(many, {}, {}, true);
    }
    std::vector<uint8_t> truncated = HandFrame({ { 0, 0, 1, 0, 2, 24 } }, {}, {}, true);
    truncated.resize(truncated.size() - 6);
    std::vector<uint8_t> short_residual = HandFrame({}, { { 0, 2, 0, 24 } }, std::vector<uint8_t>(24, 7), false);
    struct Row {
        const char* name;
        std::vector<uint8_t> frame;
    } rows[] = {
        { "source rows past the picture", HandFrame({ { 4, 0, 0, 0, 3, 24 } }, {}, {}, true) },
        { "destination rows past the picture", HandFrame({ { 0, 0, 5, 0, 2, 24 } }, {}, {}, true) },
        { "source bytes past the row", HandFrame({ { 0, 20, 0, 0, 1, 8 } }, {}, {}, true) },
        { "destination bytes past the row", HandFrame({ { 0, 0, 0, 17, 1, 8 } }, {}, {}, true) },
        { "row offset wrapping round", HandFrame({ { 0xFFFFFFFF, 0, 0, 0, 2, 24 } }, {}, {}, true) },
        { "an empty move", HandFrame({ { 0, 0, 1, 0, 0, 24 } }, {}, {}, true) },
        { "more bytes moved than a picture", full_move },
        { "move count past the bytes", truncated },
        { "more moves than rows", HandFrame(std::vector<MoveRecord>(7, { 0, 0, 0, 0, 1, 1 }), {}, {}, true) },
        { "band past the frame",
          HandFrame({ { 0, 0, 1, 0, 2, 24 } }, { { 5, 2, 0, 24 } }, std::vector<uint8_t>(48), true) },
        { "band past the row", HandFrame({}, { { 0, 1, 20, 8 } }, std::vector<uint8_t>(8), false) },
        { "residual shorter than the bands", short_residual },
        { "moves without their band count", { 2, 0, 0, 0, 0 } },
        { "unknown kind", { 3, 0, 0, 0, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pipe.Decompress(row.frame), DWORD(ICERR_BADFORMAT));
        ASSERT_EQ(pipe.Decompress({}), DWORD(ICERR_OK));
        EXPECT_EQ(pipe.Picture(), first);
    }
}

} // namespace
