// The records of an FLV file: the file header, the three tag headers and the
// screen-video packet with its blocks. Each record appends its bytes to a
// stream with Write (or `out << record`); none of them checks the stream,
// whose owner does.
#pragma once

#include <win32/types.h>

#include <ostream>
#include <vector>

// Writes the file header: "FLV", the version, the flags (4 for sound plus 1
// for video) and, for version 1, the header length 9.
void write_flv_header(std::ostream& out, BYTE version, bool hasSound, bool hasVideo);

class CFlvFileHeader {
public:
    CFlvFileHeader(bool hasSound, bool hasVideo, BYTE version = 1);
    virtual ~CFlvFileHeader() = default;
    virtual void Write(std::ostream& out) const;

    BYTE m_version;
    bool m_bHasSound;
    bool m_bHasVideo;
};

// A sound tag's header and flag byte; one MP3 frame of `frameLength` bytes
// follows.
class CFlvAudioTagHeader {
public:
    CFlvAudioTagHeader(DWORD timeMs, BYTE soundFormat, BYTE rateCode, BYTE sampleSize, BYTE stereo, DWORD frameLength);
    virtual ~CFlvAudioTagHeader() = default;
    virtual void Write(std::ostream& out) const;

    DWORD m_dwTime;
    BYTE m_soundFormat;
    BYTE m_rateCode;
    BYTE m_sampleSize;
    BYTE m_stereo;
    DWORD m_dwFrameLength;
};

// A video tag's header and the byte of frame type and codec; `dataSize`
// counts that byte and the packet after it.
class CFlvVideoTagHeader {
public:
    CFlvVideoTagHeader(DWORD dataSize, DWORD timeMs, BYTE codec, BYTE frameType);
    virtual ~CFlvVideoTagHeader() = default;
    virtual void Write(std::ostream& out) const;

    DWORD m_dwDataSize;
    DWORD m_dwTime;
    BYTE m_codec;
    BYTE m_frameType;
};

class CFlvScriptTagHeader {
public:
    CFlvScriptTagHeader(DWORD timeMs, DWORD dataSize);
    virtual ~CFlvScriptTagHeader() = default;
    virtual void Write(std::ostream& out) const;

    DWORD m_dwTime;
    DWORD m_dwDataSize;
};

// One block of a screen-video packet: its zlib data, or none for a block
// that did not change.
class CScreenVideoBlock {
public:
    CScreenVideoBlock(int width, int height, std::vector<BYTE> data = {});
    virtual ~CScreenVideoBlock() = default;
    virtual void Write(std::ostream& out) const;

    DWORD Length() const { return static_cast<DWORD>(m_data.size()); }
    bool IsUnchanged() const { return m_data.empty(); }

    int m_iWidth;
    int m_iHeight;
    std::vector<BYTE> m_data;
};

// A screen-video packet: the picture cut into a grid of blocks, from the
// bottom row of the bitmap up and left to right in each row; the last column
// and the top row are narrower or lower where the picture's size is not a
// multiple of the block size.
class CScreenVideoPacket {
public:
    // The sizes must already be valid: 1 to 4095 pixels, blocks of 16 to
    // 256 in steps of 16.
    CScreenVideoPacket(int imageWidth, int imageHeight, int blockWidth, int blockHeight);
    virtual ~CScreenVideoPacket() = default;
    virtual void Write(std::ostream& out) const;

    // Fills the blocks from a 24-bit bottom-up bitmap. A key frame writes
    // every block; an inter frame writes the blocks that meet one of
    // `changedRows` (bitmap coordinates, row 0 at the bottom, clipped to the
    // picture) and marks the others unchanged. Fails, keeping no blocks, when
    // zlib fails or a block's data does not fit its 16-bit length.
    bool Encode(const BYTE* bits, const std::vector<RECT>& changedRows, bool keyFrame);

    // The packet's bytes: its 4-byte header and each block.
    DWORD Length() const;

    int m_iImageWidth;
    int m_iImageHeight;
    int m_iBlockWidth;
    int m_iBlockHeight;
    int m_iColumns;
    int m_iRows;
    std::vector<CScreenVideoBlock> m_blocks;
};

std::ostream& operator<<(std::ostream& out, const CFlvFileHeader& record);
std::ostream& operator<<(std::ostream& out, const CFlvAudioTagHeader& record);
std::ostream& operator<<(std::ostream& out, const CFlvVideoTagHeader& record);
std::ostream& operator<<(std::ostream& out, const CFlvScriptTagHeader& record);
std::ostream& operator<<(std::ostream& out, const CScreenVideoBlock& record);
std::ostream& operator<<(std::ostream& out, const CScreenVideoPacket& record);
