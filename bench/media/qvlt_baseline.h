// The screen codec's encoder as it was before it coded moved bands of rows:
// key frames and deltas of XORed bands only. The benchmark runs it beside
// the library's encoder on the same frames, so that one run shows the
// figures before and after; its frames decode with the library's decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace bench_media {

class BaselineQvltEncoder {
public:
    BaselineQvltEncoder(size_t stride, size_t rows, int key_every);
    ~BaselineQvltEncoder();
    BaselineQvltEncoder(const BaselineQvltEncoder&) = delete;
    BaselineQvltEncoder& operator=(const BaselineQvltEncoder&) = delete;

    // One frame of stride * rows bytes; false when zlib fails.
    bool Compress(const uint8_t* bits, std::vector<uint8_t>& out, bool& key);

private:
    bool Deflate(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t header);

    size_t m_stride, m_rows, m_size;
    int m_key_every, m_since_key = 0;
    bool m_have_prev = false;
    std::vector<uint8_t> m_prev, m_work;
    z_stream m_zs {};
};

} // namespace bench_media
