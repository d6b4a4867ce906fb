// Sound codecs behind the Audio Compression Manager. Every conversion runs
// through 16-bit interleaved PCM: a decoder turns the source format into it,
// a resampler changes rate and channels, an encoder makes the target format.
#pragma once

#include <msacm.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lintavo::media::audio {

// A format record as stored: WAVEFORMATEX and the cbSize bytes behind it.
struct Format {
    WAVEFORMATEX wfx {};
    std::vector<uint8_t> extra;
    static bool from(const WAVEFORMATEX* f, Format& out); // false when the record makes no sense
    std::vector<uint8_t> bytes() const;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // Source bytes that decode on their own (a PCM frame, an ADPCM block).
    virtual size_t unit() const = 0;
    // Decodes whole units (and, with last, a short final piece) into frames.
    virtual bool decode(const uint8_t* data, size_t size, bool last, std::vector<int16_t>& out) = 0;
    virtual void reset() { }
    // At most this many frames come from `bytes` source bytes.
    virtual uint64_t frames_for(uint64_t bytes) const = 0;
    // At least this many source bytes give `frames` frames.
    virtual uint64_t bytes_for(uint64_t frames) const = 0;
};

class Encoder {
public:
    virtual ~Encoder() = default;
    virtual size_t unit() const = 0;
    // Frames are buffered until a whole target unit can be made.
    virtual bool encode(const int16_t* frames, size_t count, std::vector<uint8_t>& out) = 0;
    // Ends the stream: a short final unit, the codec's delayed output.
    virtual bool flush(std::vector<uint8_t>& out) { return true; }
    virtual void reset() { }
    // At most this many bytes come from `frames` frames, flush included.
    virtual uint64_t bytes_for(uint64_t frames) const = 0;
    // At most this many frames fill `bytes` target bytes.
    virtual uint64_t frames_for(uint64_t bytes) const = 0;
};

std::unique_ptr<Decoder> make_decoder(const Format& f);
std::unique_ptr<Encoder> make_encoder(const Format& f);

// The standard target format of a tag for the given PCM shape; false when
// the tag cannot be made here. Bits apply to PCM only.
bool standard_format(WORD tag, WORD channels, DWORD rate, WORD bits, Format& out);

// Tags that convert here, in the order a chooser lists them.
const std::vector<WORD>& format_tags();
const char* tag_name(WORD tag);

// Single-sample G.711 conversions, exposed for the tests' reference values.
uint8_t linear_to_alaw(int16_t sample);
int16_t alaw_to_linear(uint8_t value);
uint8_t linear_to_mulaw(int16_t sample);
int16_t mulaw_to_linear(uint8_t value);

} // namespace lintavo::media::audio
