/*
 * Turns the sound tags into their SWF bytes and back. The header goes in front of the body, so the
 * writers either compute the body length or buffer the body first, while the readers start after
 * the header and use m_length to size the sound data. Both DefineSound classes go through
 * WriteSound and ReadSound, where a flag adds the seek field. A start-sound tag nests a
 * FlashSoundInfo, whose flags byte decides which fields follow. Input that ends too early leaves
 * failbit on the stream.
 */
#include "recorder/swf/FlashSoundTags.h"

#include <sstream>

using namespace swfio;

std::ostream& FlashTagSoundStreamHeadBase::Write(std::ostream& out)
{
    out << FlashTagHeader(m_code, 4);
    // Rate takes bits 2-3, size bit 1 and type bit 0. Rate 3, size 1 and type 1 give 12 + 2 + 1 =
    // 0x0F; the masks keep an oversized value out of its neighbours' bits.
    PutU8(out, static_cast<std::uint8_t>((playbackRate & 3) << 2 | (playbackSize & 1) << 1 | (playbackType & 1)));
    // The same layout with the compression in the high four bits: compression 2 over 0x0F gives
    // 0x2F.
    PutU8(out,
          static_cast<std::uint8_t>((compression & 0x0F) << 4 | (streamRate & 3) << 2 | (streamSize & 1) << 1
                                    | (streamType & 1)));
    PutU16(out, sampleCount);
    return out;
}

std::istream& FlashTagSoundStreamHeadBase::Read(std::istream& in)
{
    std::uint8_t a, b;
    if (!GetU8(in, a) || !GetU8(in, b) || !GetU16(in, sampleCount))
        return in;
    // Unpacking waits until both bytes and the count have arrived, so a short body leaves these
    // seven fields as they were.
    playbackRate = (a >> 2) & 3;
    playbackSize = (a >> 1) & 1;
    playbackType = a & 1;
    compression = b >> 4;
    streamRate = (b >> 2) & 3;
    streamSize = (b >> 1) & 1;
    streamType = b & 1;
    return in;
}

std::ostream& FlashTagSoundStreamBlock::Write(std::ostream& out)
{
    out << FlashTagHeader(19, m_block.GetLength());
    m_block.Put(out);
    return out;
}

std::istream& FlashTagSoundStreamBlock::Read(std::istream& in)
{
    m_block.Get(in, m_length);
    return in;
}

std::ostream& FlashTagSoundStreamBlockMP3::Write(std::ostream& out)
{
    // The 4 covers the two 16-bit fields ahead of the MP3 data.
    out << FlashTagHeader(19, m_block.GetLength() + 4);
    PutU16(out, sampleCount);
    PutU16(out, static_cast<std::uint16_t>(seekSamples));
    m_block.Put(out);
    return out;
}

std::istream& FlashTagSoundStreamBlockMP3::Read(std::istream& in)
{
    // The length test comes first, because m_length - 4 below must not go under zero.
    if (m_length < 4 || !GetU16(in, sampleCount) || !GetS16(in, seekSamples)) {
        Fail(in);
        return in;
    }
    m_block.Get(in, m_length - 4);
    return in;
}

void FlashTagDefineSound::WriteSound(std::ostream& out, bool mp3, std::uint16_t seek)
{
    if (!CheckID(out))
        return;
    // The fixed part is id 2, format 1 and sample count 4 bytes, so 7, or 9 with the 16-bit seek
    // value.
    out << FlashTagHeader(14, m_sound.GetLength() + (mp3 ? 9 : 7));
    PutU16(out, GetID());
    PutU8(out, m_format);
    PutU32(out, m_sampleCount);
    if (mp3)
        PutU16(out, seek);
    m_sound.Put(out);
}

bool FlashTagDefineSound::ReadSound(std::istream& in, bool mp3, std::uint16_t& seek)
{
    std::uint32_t head = mp3 ? 9 : 7;
    std::uint16_t id;
    // The operands run left to right in file order, and the first short field stops the rest. An
    // MP3 tag with m_length 107 leaves 98 bytes of sound.
    if (m_length < head || !GetU16(in, id) || !GetU8(in, m_format) || !GetU32(in, m_sampleCount)
        || (mp3 && !GetU16(in, seek)))
        return Fail(in);
    SetID(id);
    return m_sound.Get(in, m_length - head);
}

std::ostream& FlashTagDefineSound::Write(std::ostream& out)
{
    WriteSound(out, false, 0);
    return out;
}

std::istream& FlashTagDefineSound::Read(std::istream& in)
{
    std::uint16_t unused;
    ReadSound(in, false, unused);
    return in;
}

std::ostream& FlashTagDefineSoundMP3::Write(std::ostream& out)
{
    WriteSound(out, true, m_seek);
    return out;
}

std::istream& FlashTagDefineSoundMP3::Read(std::istream& in)
{
    ReadSound(in, true, m_seek);
    return in;
}

// The flags alone decide what is written: a value whose flag is clear is dropped. Flags 0x05 give
// 1 + 4 + 2 = 7 bytes, for the flags, in point and loop count.
std::ostream& operator<<(std::ostream& out, const FlashSoundInfo& i)
{
    PutU8(out, i.flags);
    if (i.flags & FlashSoundInfo::HasInPoint)
        PutU32(out, i.inPoint);
    if (i.flags & FlashSoundInfo::HasOutPoint)
        PutU32(out, i.outPoint);
    if (i.flags & FlashSoundInfo::HasLoops)
        PutU16(out, i.loopCount);
    if (i.flags & FlashSoundInfo::HasEnvelope) {
        if (i.envelope.size() > 255) {
            out.setstate(std::ios::failbit);
            return out;
        }
        PutU8(out, static_cast<std::uint8_t>(i.envelope.size()));
        for (const FlashSoundEnvelope& e : i.envelope) {
            PutU32(out, e.position);
            PutU16(out, e.left);
            PutU16(out, e.right);
        }
    }
    return out;
}

std::istream& operator>>(std::istream& in, FlashSoundInfo& i)
{
    if (!GetU8(in, i.flags))
        return in;
    if ((i.flags & FlashSoundInfo::HasInPoint) && !GetU32(in, i.inPoint))
        return in;
    if ((i.flags & FlashSoundInfo::HasOutPoint) && !GetU32(in, i.outPoint))
        return in;
    if ((i.flags & FlashSoundInfo::HasLoops) && !GetU16(in, i.loopCount))
        return in;
    if (i.flags & FlashSoundInfo::HasEnvelope) {
        std::uint8_t count;
        if (!GetU8(in, count))
            return in;
        // A point takes 8 bytes, so a count of 10 needs 80 bytes left; a false count is refused
        // before the old envelope is cleared.
        if (count * 8ull > Remaining(in)) {
            Fail(in);
            return in;
        }
        i.envelope.clear();
        for (int k = 0; k < count; ++k) {
            FlashSoundEnvelope e;
            if (!GetU32(in, e.position) || !GetU16(in, e.left) || !GetU16(in, e.right))
                return in;
            i.envelope.push_back(e);
        }
    }
    return in;
}

std::ostream& FlashTagStartSound::Write(std::ostream& out)
{
    // The body length depends on the optional fields, so the body is built in memory first.
    std::ostringstream body;
    PutU16(body, m_soundId);
    body << m_info;
    // The buffer has its own state; without this copy, an envelope of more than 255 points would
    // fail unnoticed by the caller.
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, 15, body.str());
    return out;
}

std::istream& FlashTagStartSound::Read(std::istream& in)
{
    if (GetU16(in, m_soundId))
        in >> m_info;
    return in;
}
