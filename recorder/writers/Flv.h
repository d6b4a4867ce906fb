// Constants of the FLV file format and the big-endian field writers that the
// FLV records, the writer and its tests share.
#pragma once

#include <win32/types.h>

#include <bit>
#include <cstdint>
#include <ostream>

namespace lintavo::flv {

// Tag types.
inline constexpr BYTE TagAudio = 8;
inline constexpr BYTE TagVideo = 9;
inline constexpr BYTE TagScript = 18;

inline constexpr DWORD FileHeaderSize = 9;
inline constexpr DWORD TagHeaderSize = 11;
// The largest data size and lowest 24 bits of a time stamp a tag header holds.
inline constexpr DWORD MaxTagDataSize = 0xFFFFFF;

// Sound: format 2 is MP3; the rate codes FLV has for MP3's rates.
inline constexpr BYTE SoundFormatMp3 = 2;
inline constexpr BYTE SoundRate11025 = 1;
inline constexpr BYTE SoundRate22050 = 2;
inline constexpr BYTE SoundRate44100 = 3;

// Video: codec 3 is screen video.
inline constexpr BYTE CodecScreenVideo = 3;
inline constexpr BYTE FrameKey = 1;
inline constexpr BYTE FrameInter = 2;
// The screen-video packet header holds the image size in 12 bits and the
// block size in 4 bits of sixteenths; a block's data length has 16 bits.
inline constexpr int MaxImageSize = 4095;
inline constexpr int BlockSizeStep = 16;
inline constexpr int MaxBlockSize = 256;
inline constexpr DWORD MaxBlockData = 0xFFFF;

// Script data (AMF0) markers.
inline constexpr BYTE AmfNumber = 0x00;
inline constexpr BYTE AmfBoolean = 0x01;
inline constexpr BYTE AmfString = 0x02;
inline constexpr BYTE AmfEcmaArray = 0x08;
inline constexpr BYTE AmfObjectEnd = 0x09;
// The entry count the writer's script objects announce, whatever they hold;
// readers go by the end-of-object marker.
inline constexpr DWORD ScriptEntryCount = 14;
// The longest key or string (in UTF-8 bytes) a script entry takes.
inline constexpr DWORD MaxScriptString = 65534;

inline void PutU8(std::ostream& out, unsigned value)
{
    out.put(static_cast<char>(value & 0xFF));
}

inline void PutU16(std::ostream& out, unsigned value)
{
    PutU8(out, value >> 8);
    PutU8(out, value);
}

inline void PutU24(std::ostream& out, unsigned value)
{
    PutU8(out, value >> 16);
    PutU16(out, value);
}

inline void PutU32(std::ostream& out, std::uint32_t value)
{
    PutU16(out, value >> 16);
    PutU16(out, value);
}

inline void PutDouble(std::ostream& out, double value)
{
    auto bits = std::bit_cast<std::uint64_t>(value);
    PutU32(out, static_cast<std::uint32_t>(bits >> 32));
    PutU32(out, static_cast<std::uint32_t>(bits));
}

// The 11-byte tag header: type, data size, the time's low 24 bits, its bits
// 24 to 31 in the extended byte, and the stream id 0.
inline void PutTagHeader(std::ostream& out, BYTE type, DWORD dataSize, DWORD timeMs)
{
    PutU8(out, type);
    PutU24(out, dataSize);
    PutU24(out, timeMs & 0xFFFFFF);
    PutU8(out, timeMs >> 24); // extended time stamp
    PutU24(out, 0);           // stream id
}

} // namespace lintavo::flv
