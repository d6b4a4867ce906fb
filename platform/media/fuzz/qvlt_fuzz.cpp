// The screen codec qvlt on arbitrary bytes. The first three bytes choose the
// picture (width and height 1..64, 8, 16, 24 or 32 bits) and the mode:
// - decode: after a valid key frame, the rest is a series of frames, each
//   a 16-bit length and its bytes, fed to the decoder whatever they hold;
// - round trip: the rest is a series of edits to a picture (scrolls of the
//   whole picture or of a rectangle, bytes written, nothing), each picture
//   compressed, decompressed and compared with itself; a difference aborts.
#include "../src/media_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using lintavo::media::Codec;

struct Input {
    const uint8_t* p;
    size_t n;
    bool empty() const { return n == 0; }
    uint8_t byte()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }
};

std::vector<uint8_t> FormatBlock(LONG width, LONG height, WORD bits)
{
    BITMAPINFOHEADER h {};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    h.biSizeImage = ((width * bits + 31) / 32) * 4 * height;
    h.biClrUsed = bits == 8 ? 256 : 0;
    std::vector<uint8_t> f(40 + 4 * size_t(h.biClrUsed));
    std::memcpy(f.data(), &h, 40);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    Input in { data + 3, size - 3 };
    const LONG width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    const WORD depths[] = { 8, 16, 24, 32 };
    const WORD bits = depths[data[2] % 4];
    const bool round_trip = (data[2] >> 2) & 1;
    const size_t stride = size_t((width * bits + 31) / 32) * 4, rows = size_t(height), image = stride * rows;

    std::vector<uint8_t> plain = FormatBlock(width, height, bits);
    std::unique_ptr<Codec> encoder = lintavo::media::make_qvlt_codec();
    std::unique_ptr<Codec> decoder = lintavo::media::make_qvlt_codec();
    std::vector<uint8_t> packed_format = encoder->compress_format(plain.data(), plain.size());
    BITMAPINFOHEADER out {};
    if (packed_format.empty() || encoder->compress_begin(plain.data(), plain.size(), 10000, 0, 0) != ICERR_OK
        || decoder->decompress_begin(packed_format.data(), packed_format.size(), out) != ICERR_OK)
        std::abort();

    // Lines of marks, so that rows differ and moves have somewhere to come from.
    std::vector<uint8_t> picture(image), decoded(image), packed;
    for (size_t i = 0; i < image; ++i)
        picture[i] = uint8_t(((i / stride) % 5 < 3 ? (i * 2654435761u) >> 13 : 0xF0) & 0xFF);
    auto round = [&]() {
        bool key = false;
        if (encoder->compress(picture.data(), false, packed, key) != ICERR_OK
            || decoder->decompress(packed.data(), packed.size(), decoded.data(), 0) != ICERR_OK || decoded != picture)
            std::abort();
    };
    round();

    if (!round_trip) {
        for (int frame = 0; frame < 32 && !in.empty(); ++frame) {
            size_t n = in.byte();
            n |= size_t(in.byte()) << 8;
            n = std::min(n, in.n);
            decoder->decompress(in.p, n, decoded.data(), 0);
            in.p += n;
            in.n -= n;
        }
        return 0;
    }

    std::vector<uint8_t> saved(image);
    for (int edit = 0; edit < 64 && !in.empty(); ++edit) {
        uint8_t op = in.byte();
        switch (op % 4) {
        case 0:
        case 3: {
            // Rows [top, top + count) and bytes [left, left + wide) move by dy rows.
            int dy = int(int8_t(in.byte()));
            size_t top = 0, count = rows, left = 0, wide = stride;
            if (op % 4 == 3) {
                top = in.byte() % rows;
                count = 1 + in.byte() % (rows - top);
                left = in.byte() % stride;
                wide = 1 + in.byte() % (stride - left);
            }
            saved = picture;
            for (size_t r = top; r < top + count; ++r) {
                int64_t from = int64_t(r) + dy;
                if (from < int64_t(top) || from >= int64_t(top + count))
                    continue; // uncovered rows keep what they had
                std::memcpy(&picture[r * stride + left], &saved[size_t(from) * stride + left], wide);
            }
            break;
        }
        case 1: {
            size_t at = (size_t(in.byte()) << 8 | in.byte()) % image, n = std::min<size_t>(in.byte(), in.n);
            n = std::min(n, image - at);
            std::memcpy(&picture[at], in.p, n);
            in.p += n;
            in.n -= n;
            break;
        }
        default:
            break;
        }
        round();
    }
    return 0;
}
