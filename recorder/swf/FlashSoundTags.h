/*
 * Declares the sound tags as value holders that write and read themselves through the Write and
 * Read overrides. The stream head and block classes derive from FlashSpriteEnabled, the type
 * CreateSpriteTag returns, while DefineSound and StartSound derive from FlashTag directly.
 * Variants share a base: the two heads differ in tag code alone, and the MP3 forms add seek
 * information to the plain ones. A start-sound tag refers to its sound by id, so that id has to
 * match the one carried by the DefineSound tag.
 */
#pragma once
// Sound tags: the streamed sound of a movie (one head, then one block per
// frame with sound) and the event sounds.

#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashRecords.h"

#include <vector>

// Holds the four settings twice, once for playback and once for the stream itself. Values are not
// checked when set; Write masks each to its bit width, so a rate of 4 would go out as 0.
class FlashTagSoundStreamHeadBase : public FlashSpriteEnabled {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

    // Rate codes: 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz. Size: 1 = 16-bit.
    // Type: 1 = stereo. Compression: 0 uncompressed, 1 ADPCM, 2 MP3.
    std::uint8_t playbackRate = 0;
    std::uint8_t playbackSize = 0;
    std::uint8_t playbackType = 0;
    std::uint8_t compression = 0;
    std::uint8_t streamRate = 0;
    std::uint8_t streamSize = 0;
    std::uint8_t streamType = 0;
    std::uint16_t sampleCount = 0;

protected:
    explicit FlashTagSoundStreamHeadBase(std::uint16_t code)
        : m_code(code)
    {
    }

private:
    // Fixed at construction and used by Write alone; Read takes a body whose code has already been
    // consumed.
    std::uint16_t m_code;
};

class FlashTagSoundStreamHead2 : public FlashTagSoundStreamHeadBase {
public:
    FlashTagSoundStreamHead2()
        : FlashTagSoundStreamHeadBase(45)
    {
    }
};

class FlashTagSoundStreamHead : public FlashTagSoundStreamHeadBase {
public:
    FlashTagSoundStreamHead()
        : FlashTagSoundStreamHeadBase(18)
    {
    }
};

// Keeps the body as raw bytes. An MP3 block read through this class still has its sample count and
// seek value as the first four bytes of GetData().
class FlashTagSoundStreamBlock : public FlashSpriteEnabled {
public:
    FlashTagSoundStreamBlock(const std::uint8_t* data = nullptr, std::uint32_t length = 0)
        : m_block(data, length)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    const FlashByteBlock& GetData() const { return m_block; }

protected:
    FlashByteBlock m_block;
};

// The inherited constructors take the MP3 data without the two leading fields, which stay 0 until
// the caller sets them before Write.
class FlashTagSoundStreamBlockMP3 : public FlashTagSoundStreamBlock {
public:
    using FlashTagSoundStreamBlock::FlashTagSoundStreamBlock;
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

    std::uint16_t sampleCount = 0;
    // Signed, unlike the seek value of FlashTagDefineSoundMP3. A value of -5 is written as 0xFFFB
    // and GetS16 turns it back into -5.
    std::int16_t seekSamples = 0;
};

class FlashTagDefineSound : public FlashTag, public FlashIDEnabled {
public:
    FlashTagDefineSound(std::uint8_t format = 0, std::uint32_t sampleCount = 0, const std::uint8_t* data = nullptr,
                        std::uint32_t length = 0)
        : m_format(format)
        , m_sampleCount(sampleCount)
        , m_sound(data, length)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint8_t GetFormat() const { return m_format; }
    std::uint32_t GetSampleCount() const { return m_sampleCount; }
    const FlashByteBlock& GetData() const { return m_sound; }

protected:
    // The MP3 form has the seek samples after the sample count.
    void WriteSound(std::ostream& out, bool mp3, std::uint16_t seek);
    // The seek argument is left untouched when mp3 is false, which is why the plain Read can pass
    // an uninitialised local.
    bool ReadSound(std::istream& in, bool mp3, std::uint16_t& seek);

private:
    // Written and read as one byte, with no check against the mp3 flag; the caller has to pair an
    // MP3 format with the MP3 class.
    std::uint8_t m_format;
    std::uint32_t m_sampleCount;
    FlashByteBlock m_sound;
};

class FlashTagDefineSoundMP3 : public FlashTagDefineSound {
public:
    FlashTagDefineSoundMP3(std::uint8_t format = 0, std::uint32_t sampleCount = 0, std::uint16_t seekSamples = 0,
                           const std::uint8_t* data = nullptr, std::uint32_t length = 0)
        : FlashTagDefineSound(format, sampleCount, data, length)
        , m_seek(seekSamples)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetSeekSamples() const { return m_seek; }

private:
    std::uint16_t m_seek;
};

struct FlashSoundEnvelope {
    std::uint32_t position = 0; // in 44 kHz samples
    std::uint16_t left = 0;
    std::uint16_t right = 0;
};

// The optional fields follow the flags in the order of their bits: in point 0x01, out point 0x02,
// loops 0x04, envelope 0x08. Setting a field has no effect on the output until its flag is set
// too.
class FlashSoundInfo {
public:
    enum Flags : std::uint8_t {
        // The two sync bits have no field behind them; they travel in the flags byte alone.
        SyncStop = 0x20,
        SyncNoMultiple = 0x10,
        HasEnvelope = 0x08,
        HasLoops = 0x04,
        HasOutPoint = 0x02,
        HasInPoint = 0x01,
    };
    std::uint8_t flags = 0;
    std::uint32_t inPoint = 0;
    std::uint32_t outPoint = 0;
    std::uint16_t loopCount = 0;
    std::vector<FlashSoundEnvelope> envelope;

    friend std::ostream& operator<<(std::ostream& out, const FlashSoundInfo& i);
    friend std::istream& operator>>(std::istream& in, FlashSoundInfo& i);
};

class FlashTagStartSound : public FlashTag {
public:
    FlashTagStartSound(std::uint16_t soundId = 0, const FlashSoundInfo& info = {})
        : m_soundId(soundId)
        , m_info(info)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;
    std::uint16_t GetSoundID() const { return m_soundId; }
    const FlashSoundInfo& GetInfo() const { return m_info; }

private:
    std::uint16_t m_soundId;
    FlashSoundInfo m_info;
};
