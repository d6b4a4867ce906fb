// Feeds the FLV writer input-driven calls: runs of MP3 bytes cut anywhere,
// video frames whose format, block size, changed rectangles and pixels come
// from the input, cue points and flushes. The file goes to /dev/null; the
// target checks that the writer stays within its buffers whatever it gets.

#include "recorder/writers/FlvScriptObject.h"
#include "recorder/writers/FlvWriter.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool Empty() const { return m_at >= m_size; }
    unsigned Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    unsigned Short() { return Byte() << 8 | Byte(); }
    int Signed() { return static_cast<std::int16_t>(Short()); }
    // Up to `count` bytes, fewer at the end of the input.
    std::vector<BYTE> Take(std::size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::vector<BYTE> bytes(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void AddFrame(CFlvWriter& writer, Input& in, DWORD& time)
{
    unsigned widthCode = in.Short();
    unsigned heightCode = in.Short();
    // Mostly small pictures; the high bit reaches the sizes near the limit.
    int width = static_cast<int>(widthCode % 320) + ((widthCode & 0x8000) ? 3800 : 0);
    int height = static_cast<int>(heightCode % 200);
    unsigned flags = in.Byte();
    BITMAPINFOHEADER format {};
    format.biSize = sizeof format;
    format.biWidth = width;
    format.biHeight = (flags & 0x80) ? -height : height;
    format.biPlanes = 1;
    format.biBitCount = (flags & 0x40) ? 32 : 24;
    format.biCompression = (flags & 0x20) ? 1 : BI_RGB;
    int blockWidth = static_cast<int>(in.Byte() % 20) * 8;
    int blockHeight = static_cast<int>(in.Byte() % 20) * 8;
    std::vector<RECT> rects(in.Byte() % 4);
    for (RECT& r : rects)
        r = { in.Signed(), in.Signed(), in.Signed(), in.Signed() };
    time += in.Byte() * 10;

    // The caller's bitmap always holds its rows; the pixels repeat a piece
    // of the input, or are flat.
    std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
    std::vector<BYTE> bits(std::max<std::size_t>(1, stride * static_cast<std::size_t>(height)));
    std::vector<BYTE> pattern = in.Take(in.Byte());
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = pattern.empty() ? 0x80 : pattern[i % pattern.size()];
    writer.AddVideoFrame(&format, bits.data(), rects, time, flags & 1, blockWidth, blockHeight);
}

void AddCue(CFlvWriter& writer, Input& in, DWORD time)
{
    std::vector<BYTE> nameBytes = in.Take(in.Byte() % 16);
    std::string name(nameBytes.begin(), nameBytes.end());
    CFlvCuePoint cue(name.c_str(), time + in.Byte() * 10, in.Byte() & 1);
    std::vector<BYTE> keyBytes = in.Take(in.Byte() % 8);
    std::string key(keyBytes.begin(), keyBytes.end());
    cue.AddParameter(key.c_str(), name.c_str());
    cue.AddParameter(key.c_str(), static_cast<double>(in.Byte()));
    cue.AddParameter(key.c_str(), true);
    writer.AddCuePoint(cue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    CFlvWriter writer;
    writer.m_bHasDuration = true;
    writer.m_dDuration = 1000;
    writer.m_bHasSize = true;
    writer.m_iWidth = 64;
    writer.m_iHeight = 48;
    if (!writer.Open("/dev/null", true, true))
        return 0;
    DWORD time = 0;
    while (!in.Empty()) {
        switch (in.Byte() % 4) {
        case 0: {
            std::vector<BYTE> run = in.Take(in.Short());
            writer.AddAudioData(static_cast<DWORD>(run.size()), run.data());
            break;
        }
        case 1:
            AddFrame(writer, in, time);
            break;
        case 2:
            AddCue(writer, in, time);
            break;
        case 3:
            writer.Flush();
            break;
        }
    }
    writer.Close();
    return 0;
}
