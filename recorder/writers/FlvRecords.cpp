/*
 * Turns the FLV records into bytes, each Write appending to the stream at its current position.
 * The tag headers go through PutTagHeader; the sound and video ones add one byte of format flags,
 * and the payload and the size after the tag are left to the caller. A screen-video packet has to
 * be encoded first: Encode fills the block list, Length measures it for the tag header that
 * precedes the packet, and Write emits the same list. The stream operators only forward to the
 * virtual Write.
 */
#include "recorder/writers/FlvRecords.h"

#include "recorder/writers/Flv.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

using namespace lintavo::flv;

void write_flv_header(std::ostream& out, BYTE version, bool hasSound, bool hasVideo)
{
    out.write("FLV", 3);
    PutU8(out, version);
    PutU8(out, (hasSound ? 4 : 0) | (hasVideo ? 1 : 0));
    if (version == 1)
        PutU32(out, FileHeaderSize); // header length
}

CFlvFileHeader::CFlvFileHeader(bool hasSound, bool hasVideo, BYTE version)
    : m_version(version)
    , m_bHasSound(hasSound)
    , m_bHasVideo(hasVideo)
{
}

void CFlvFileHeader::Write(std::ostream& out) const
{
    write_flv_header(out, m_version, m_bHasSound, m_bHasVideo);
}

CFlvAudioTagHeader::CFlvAudioTagHeader(DWORD timeMs, BYTE soundFormat, BYTE rateCode, BYTE sampleSize, BYTE stereo,
                                       DWORD frameLength)
    : m_dwTime(timeMs)
    , m_soundFormat(soundFormat)
    , m_rateCode(rateCode)
    , m_sampleSize(sampleSize)
    , m_stereo(stereo)
    , m_dwFrameLength(frameLength)
{
}

void CFlvAudioTagHeader::Write(std::ostream& out) const
{
    // The flag byte counts as tag data, so a 417-byte frame gives a data size of 418. The video
    // header adds nothing, because its size already includes that byte.
    PutTagHeader(out, TagAudio, m_dwFrameLength + 1, m_dwTime);
    // Format takes the top four bits, then two bits of rate, one of sample size and one of stereo:
    // 2, 3, 1 and 1 give 0x2F.
    PutU8(out, (m_soundFormat << 4) | ((m_rateCode & 3) << 2) | ((m_sampleSize & 1) << 1) | (m_stereo & 1));
}

CFlvVideoTagHeader::CFlvVideoTagHeader(DWORD dataSize, DWORD timeMs, BYTE codec, BYTE frameType)
    : m_dwDataSize(dataSize)
    , m_dwTime(timeMs)
    , m_codec(codec)
    , m_frameType(frameType)
{
}

void CFlvVideoTagHeader::Write(std::ostream& out) const
{
    PutTagHeader(out, TagVideo, m_dwDataSize, m_dwTime);
    // Frame type 1 with codec 3 gives 0x13.
    PutU8(out, (m_frameType << 4) | (m_codec & 0x0F));
}

CFlvScriptTagHeader::CFlvScriptTagHeader(DWORD timeMs, DWORD dataSize)
    : m_dwTime(timeMs)
    , m_dwDataSize(dataSize)
{
}

void CFlvScriptTagHeader::Write(std::ostream& out) const
{
    PutTagHeader(out, TagScript, m_dwDataSize, m_dwTime);
}

CScreenVideoBlock::CScreenVideoBlock(int width, int height, std::vector<BYTE> data)
    : m_iWidth(width)
    , m_iHeight(height)
    , m_data(std::move(data))
{
}

void CScreenVideoBlock::Write(std::ostream& out) const
{
    // An unchanged block is written as a zero length and nothing more, which still holds its place
    // in the grid.
    PutU16(out, Length());
    if (!m_data.empty())
        out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size()));
}

// The divisions round up so that a partial block gets its own column or row: a width of 100 with
// blocks of 32 gives 4 columns, the last 4 pixels wide. A block size of 0 would divide by zero.
CScreenVideoPacket::CScreenVideoPacket(int imageWidth, int imageHeight, int blockWidth, int blockHeight)
    : m_iImageWidth(imageWidth)
    , m_iImageHeight(imageHeight)
    , m_iBlockWidth(blockWidth)
    , m_iBlockHeight(blockHeight)
    , m_iColumns((imageWidth + blockWidth - 1) / blockWidth)
    , m_iRows((imageHeight + blockHeight - 1) / blockHeight)
{
}

namespace {

bool Meets(const RECT& a, LONG left, LONG top, LONG right, LONG bottom)
{
    // Edges are half-open: a rectangle from 16 to 32 does not meet a block from 0 to 16, as 16 <
    // 16 is false.
    return std::max(a.left, left) < std::min(a.right, right) && std::max(a.top, top) < std::min(a.bottom, bottom);
}

} // namespace

bool CScreenVideoPacket::Encode(const BYTE* bits, const std::vector<RECT>& changedRows, bool keyFrame)
{
    m_blocks.clear();
    m_blocks.reserve(static_cast<std::size_t>(m_iColumns) * m_iRows);
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes but a stride of 16.
    const std::size_t stride = ((static_cast<std::size_t>(m_iImageWidth) * 24 + 31) / 32) * 4;
    // Sized for a full block and reused; smaller edge blocks fill only its start.
    std::vector<BYTE> raw(static_cast<std::size_t>(m_iBlockWidth) * m_iBlockHeight * 3);
    for (int row = 0; row < m_iRows; ++row) {
        const int y0 = row * m_iBlockHeight;
        const int y1 = std::min(y0 + m_iBlockHeight, m_iImageHeight);
        for (int column = 0; column < m_iColumns; ++column) {
            const int x0 = column * m_iBlockWidth;
            const int x1 = std::min(x0 + m_iBlockWidth, m_iImageWidth);
            const bool write = keyFrame || std::any_of(changedRows.begin(), changedRows.end(), [&](const RECT& r) {
                                   return Meets(r, x0, y0, x1, y1);
                               });
            if (!write) {
                // The entry is added even without data, since a block's position in the list is
                // all that tells where it belongs.
                m_blocks.emplace_back(x1 - x0, y1 - y0);
                continue;
            }
            // The block's rows from its bottom one up, without padding.
            const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 3;
            for (int y = y0; y < y1; ++y)
                std::memcpy(raw.data() + (y - y0) * rowBytes, bits + y * stride + static_cast<std::size_t>(x0) * 3,
                            rowBytes);
            const uLong rawSize = static_cast<uLong>(rowBytes * (y1 - y0));
            // On input this is the buffer's capacity, the worst case for this size; compress2
            // replaces it with the bytes used, hence the resize below.
            uLongf packed = compressBound(rawSize);
            std::vector<BYTE> data(packed);
            if (compress2(data.data(), &packed, raw.data(), rawSize, 9) != Z_OK || packed > MaxBlockData) {
                // Blocks already encoded are dropped too, so a partial grid is not left behind.
                m_blocks.clear();
                return false;
            }
            data.resize(packed);
            m_blocks.emplace_back(x1 - x0, y1 - y0, std::move(data));
        }
    }
    return true;
}

DWORD CScreenVideoPacket::Length() const
{
    // Each block adds a 2-byte length to its data: one block of 100 bytes and one unchanged give 4
    // + 102 + 2 = 108.
    DWORD length = 4;
    for (const CScreenVideoBlock& block : m_blocks)
        length += 2 + block.Length();
    return length;
}

void CScreenVideoPacket::Write(std::ostream& out) const
{
    // Each side packs into 16 bits: block size in steps less one (4 bits), then picture size (12
    // bits). A 320 by 240 picture with blocks of 32 gives 0x114010F0.
    PutU32(out,
           (static_cast<std::uint32_t>(m_iBlockWidth / BlockSizeStep - 1) << 28)
               | (static_cast<std::uint32_t>(m_iImageWidth & 0xFFF) << 16)
               | (static_cast<std::uint32_t>(m_iBlockHeight / BlockSizeStep - 1) << 12)
               | static_cast<std::uint32_t>(m_iImageHeight & 0xFFF));
    for (const CScreenVideoBlock& block : m_blocks)
        block.Write(out);
}

std::ostream& operator<<(std::ostream& out, const CFlvFileHeader& record)
{
    record.Write(out);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CFlvAudioTagHeader& record)
{
    record.Write(out);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CFlvVideoTagHeader& record)
{
    record.Write(out);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CFlvScriptTagHeader& record)
{
    record.Write(out);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CScreenVideoBlock& record)
{
    record.Write(out);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CScreenVideoPacket& record)
{
    record.Write(out);
    return out;
}
