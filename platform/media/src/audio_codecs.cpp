// The sound codecs: PCM of 8 and 16 bits, IMA ADPCM, Microsoft ADPCM,
// A-law and mu-law by our own code; MPEG layer 3 decoded by FFmpeg and
// encoded by LAME.
#include "audio_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <lame/lame.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lintavo::media::audio {

namespace {

// Saturates instead of wrapping, so an overshoot such as 40000 becomes 32767 and not a large
// negative sample.
int16_t clamp16(int v)
{
    return int16_t(std::clamp(v, -32768, 32767));
}
// The result is unsigned; callers that read signed fields cast it to int16_t, which turns bytes 00
// FF into -256 instead of 65280.
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
// Writes the low 16 bits of x, low byte first. The shift goes through unsigned so that a negative
// value yields its two's complement bytes: -256 is stored as 00 FF.
void put_le16(std::vector<uint8_t>& v, int x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(unsigned(x) >> 8));
}

// ------------------------------------------------------------------ PCM

class PcmDecoder : public Decoder {
public:
    explicit PcmDecoder(const WAVEFORMATEX& f)
        : m_channels(f.nChannels)
        , m_bits(f.wBitsPerSample)
    {
    }
    size_t unit() const override { return size_t(m_channels) * m_bits / 8; }
    bool decode(const uint8_t* data, size_t size, bool, std::vector<int16_t>& out) override
    {
        // Rounds down to whole frames, so the bytes of an incomplete last frame are ignored. With
        // 16 bit stereo, 10 bytes give 10 / 4 * 2 = 4 samples.
        size_t samples = size / unit() * m_channels;
        for (size_t i = 0; i < samples; ++i) {
            // 8 bit PCM is unsigned with its middle at 128, while 16 bit PCM is signed. Thus 128
            // becomes 0, 0 becomes -32768 and 255 becomes 32512.
            out.push_back(m_bits == 8 ? int16_t((int(data[i]) - 128) * 256) : int16_t(le16(data + 2 * i)));
        }
        return true;
    }
    uint64_t frames_for(uint64_t bytes) const override { return bytes / unit(); }
    uint64_t bytes_for(uint64_t frames) const override { return frames * unit(); }

private:
    WORD m_channels, m_bits;
};

class PcmEncoder : public Encoder {
public:
    explicit PcmEncoder(const WAVEFORMATEX& f)
        : m_channels(f.nChannels)
        , m_bits(f.wBitsPerSample)
    {
    }
    size_t unit() const override { return size_t(m_channels) * m_bits / 8; }
    bool encode(const int16_t* frames, size_t count, std::vector<uint8_t>& out) override
    {
        // count is in frames, so the loop runs over count * m_channels interleaved samples.
        for (size_t i = 0; i < count * m_channels; ++i) {
            // Keeps the high byte and moves it back to the unsigned range: -32768 gives 0, 0 gives
            // 128 and 32767 gives 255. The low eight bits are dropped without rounding.
            if (m_bits == 8)
                out.push_back(uint8_t((frames[i] >> 8) + 128));
            else
                put_le16(out, frames[i]);
        }
        return true;
    }
    uint64_t bytes_for(uint64_t frames) const override { return frames * unit(); }
    uint64_t frames_for(uint64_t bytes) const override { return bytes / unit(); }

private:
    WORD m_channels, m_bits;
};

// ------------------------------------------------------------------ G.711

class G711Decoder : public Decoder {
public:
    G711Decoder(const WAVEFORMATEX& f, bool alaw)
        : m_channels(f.nChannels)
        , m_alaw(alaw)
    {
    }
    size_t unit() const override { return m_channels; }
    bool decode(const uint8_t* data, size_t size, bool, std::vector<int16_t>& out) override
    {
        // Cuts off an incomplete last frame, so out grows by whole frames and its channels stay in
        // step.
        size_t n = size / m_channels * m_channels;
        for (size_t i = 0; i < n; ++i)
            out.push_back(m_alaw ? alaw_to_linear(data[i]) : mulaw_to_linear(data[i]));
        return true;
    }
    uint64_t frames_for(uint64_t bytes) const override { return bytes / m_channels; }
    uint64_t bytes_for(uint64_t frames) const override { return frames * m_channels; }

private:
    WORD m_channels;
    bool m_alaw;
};

// The mirror of G711Decoder: each sample turns into one byte on its own, so there is nothing to
// buffer or flush.
class G711Encoder : public Encoder {
public:
    G711Encoder(const WAVEFORMATEX& f, bool alaw)
        : m_channels(f.nChannels)
        , m_alaw(alaw)
    {
    }
    size_t unit() const override { return m_channels; }
    bool encode(const int16_t* frames, size_t count, std::vector<uint8_t>& out) override
    {
        for (size_t i = 0; i < count * m_channels; ++i) {
            out.push_back(m_alaw ? linear_to_alaw(frames[i]) : linear_to_mulaw(frames[i]));
        }
        return true;
    }
    uint64_t bytes_for(uint64_t frames) const override { return frames * m_channels; }
    uint64_t frames_for(uint64_t bytes) const override { return bytes / m_channels; }

private:
    WORD m_channels;
    bool m_alaw;
};

// ------------------------------------------------------------------ block codecs

// Shared by both ADPCM encoders: frames wait until a block is full; the last
// block of a stream is padded with silence.
class BlockEncoder : public Encoder {
public:
    // samples_per_block counts frames, that is samples per channel. The derived class computes it
    // from the block size, and it must not be zero, because encode and the size estimates step or
    // divide by it.
    BlockEncoder(const WAVEFORMATEX& f, size_t samples_per_block)
        : m_channels(f.nChannels)
        , m_block(f.nBlockAlign)
        , m_samples_per_block(samples_per_block)
    {
    }
    size_t unit() const override { return m_block; }
    // Appends the input to what earlier calls left over, then encodes every full block. Input of
    // any length is accepted; out may receive nothing, and the remainder waits for the next call
    // or for flush.
    bool encode(const int16_t* frames, size_t count, std::vector<uint8_t>& out) override
    {
        m_pending.insert(m_pending.end(), frames, frames + count * m_channels);
        // done counts the samples already encoded. The used part is erased once after the loop, so
        // the remaining samples are not moved for every block.
        size_t per_block = m_samples_per_block * m_channels, done = 0;
        while (m_pending.size() - done >= per_block) {
            encode_block(m_pending.data() + done, out);
            done += per_block;
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(done));
        return true;
    }
    bool flush(std::vector<uint8_t>& out) override
    {
        // With nothing waiting no block is written, so a stream that ends exactly on a block
        // boundary gets no extra block of silence.
        if (m_pending.empty())
            return true;
        // The block size is fixed, so missing samples are filled with zeros. At 505 frames per
        // block, 100 waiting mono frames are followed by 405 zeros, which a decoder will return as
        // sound.
        m_pending.resize(m_samples_per_block * m_channels, 0);
        encode_block(m_pending.data(), out);
        m_pending.clear();
        return true;
    }
    void reset() override { m_pending.clear(); }
    uint64_t bytes_for(uint64_t frames) const override
    {
        // Rounds up, since a started block is written whole: at 505 frames and 256 bytes per
        // block, 506 frames need 512 bytes. Frames already waiting in m_pending are not counted.
        return (frames + m_samples_per_block - 1) / m_samples_per_block * m_block;
    }
    uint64_t frames_for(uint64_t bytes) const override { return bytes / m_block * m_samples_per_block; }

protected:
    // Receives exactly m_samples_per_block frames of interleaved samples and must append one block
    // of m_block bytes, the size on which bytes_for and frames_for are based.
    virtual void encode_block(const int16_t* samples, std::vector<uint8_t>& out) = 0;
    WORD m_channels;
    size_t m_block, m_samples_per_block;

private:
    // Interleaved samples not yet encoded; less than one block of them remains after encode
    // returns.
    std::vector<int16_t> m_pending;
};

// Cuts the input into blocks and leaves their content to the derived class. No bytes are carried
// between calls, so data must begin at a block boundary and a partial block is taken as a short
// one.
class BlockDecoder : public Decoder {
public:
    BlockDecoder(const WAVEFORMATEX& f, size_t samples_per_block)
        : m_channels(f.nChannels)
        , m_block(f.nBlockAlign)
        , m_samples_per_block(samples_per_block)
    {
    }
    size_t unit() const override { return m_block; }
    bool decode(const uint8_t* data, size_t size, bool, std::vector<int16_t>& out) override
    {
        // A short final block holds fewer samples; what it holds is decoded.
        for (size_t at = 0; at < size; at += m_block) {
            size_t n = std::min(m_block, size - at);
            // Without a complete header there is no starting state to decode from, so such a tail
            // is dropped. This check also keeps size - header_size() in decode_block from wrapping
            // below zero.
            if (n < header_size())
                break;
            decode_block(data + at, n, out);
        }
        return true;
    }
    // Counts a short last block as a full one, so the result is an upper bound for what decode
    // appends.
    uint64_t frames_for(uint64_t bytes) const override { return (bytes + m_block - 1) / m_block * m_samples_per_block; }
    uint64_t bytes_for(uint64_t frames) const override
    {
        return (frames + m_samples_per_block - 1) / m_samples_per_block * m_block;
    }

protected:
    virtual size_t header_size() const = 0;
    // size lies between header_size() and m_block; the number of samples must be worked out from
    // it and not from m_samples_per_block.
    virtual void decode_block(const uint8_t* block, size_t size, std::vector<int16_t>& out) = 0;
    WORD m_channels;
    size_t m_block, m_samples_per_block;
};

// ------------------------------------------------------------------ IMA ADPCM

const int kImaSteps[89]
    = { 7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767 };
// Change of the step index, looked up by the low three bits of a nibble: small differences move to
// a finer step, large ones jump up to eight entries to a coarser one.
const int kImaIndex[8] = { -1, -1, -1, -1, 2, 4, 6, 8 };

// Predictor and step index of one channel. The decoder calls step, the encoder calls encode, which
// itself ends in step, so both sides pass through the same states.
struct ImaState {
    int predictor = 0;
    int index = 0;
    // Rebuilds the difference as s/8 plus s/4, s/2 and s for bits 0, 1 and 2, with bit 3 as the
    // sign. From predictor 0 and index 0 (step 7), nibble 6 gives 0 + 3 + 7 = 10, so the predictor
    // becomes 10 and the index 6.
    int16_t step(unsigned nibble)
    {
        int s = kImaSteps[index];
        int diff = s >> 3;
        if (nibble & 1)
            diff += s >> 2;
        if (nibble & 2)
            diff += s >> 1;
        if (nibble & 4)
            diff += s;
        predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        // The clamp keeps index within the 89 entries of kImaSteps for the next call.
        index = std::clamp(index + kImaIndex[nibble & 7], 0, 88);
        return int16_t(predictor);
    }
    // Finds the nibble by successive comparison with s, s/2 and s/4. From predictor 0 and step 7,
    // sample 10 passes 7 (3 left), passes 3 (0 left) and fails 1, which gives nibble 6.
    unsigned encode(int sample)
    {
        int delta = sample - predictor;
        unsigned nibble = 0;
        if (delta < 0) {
            nibble = 8;
            delta = -delta;
        }
        int s = kImaSteps[index];
        for (unsigned mask = 4; mask; mask >>= 1) {
            if (delta >= s) {
                nibble |= mask;
                delta -= s;
            }
            s >>= 1;
        }
        step(nibble); // the encoder follows the decoder's state exactly
        return nibble;
    }
};

// Frames per block: one from the header, then eight for each group of four bytes per channel. A
// mono block of 256 bytes holds 252 * 8 / 4 + 1 = 505. A block too small for its header gives 0,
// which the factories refuse.
size_t ima_samples_per_block(WORD channels, size_t block)
{
    return block < 4u * channels ? 0 : (block - 4u * channels) * 8 / (4u * channels) + 1;
}

// Block layout: per channel a header (first sample, step index, zero), then
// groups of four bytes per channel in turn, two samples a byte, low nibble first.
class ImaDecoder : public BlockDecoder {
public:
    explicit ImaDecoder(const WAVEFORMATEX& f)
        : BlockDecoder(f, ima_samples_per_block(f.nChannels, f.nBlockAlign))
    {
    }

protected:
    size_t header_size() const override { return 4u * m_channels; }
    void decode_block(const uint8_t* block, size_t size, std::vector<int16_t>& out) override
    {
        // Two entries suffice because pcm_shape_ok admits one or two channels.
        ImaState state[2];
        // Worked out from the actual size, so a short block yields the groups it fully contains;
        // bytes of an incomplete group are left out.
        size_t groups = (size - header_size()) / (4u * m_channels);
        size_t frames = 1 + groups * 8;
        size_t base = out.size();
        // The output is sized in advance because the block holds eight samples of one channel
        // before those of the next, so samples are not produced in interleaved order.
        out.resize(base + frames * m_channels);
        for (WORD c = 0; c < m_channels; ++c) {
            state[c].predictor = int16_t(le16(block + 4 * c));
            // The index comes from the data and may be as high as 255; it is limited to 88 before
            // step uses it to look up kImaSteps.
            state[c].index = std::min<int>(block[4 * c + 2], 88);
            // The header sample is itself the first frame of the block, which is why the nibbles
            // below start at frame 1.
            out[base + c] = int16_t(state[c].predictor);
        }
        const uint8_t* p = block + header_size();
        for (size_t g = 0; g < groups; ++g) {
            for (WORD c = 0; c < m_channels; ++c, p += 4) {
                for (int k = 0; k < 8; ++k) {
                    // Even k takes the low nibble and odd k the high one of byte k / 2.
                    unsigned nibble = (p[k / 2] >> (4 * (k & 1))) & 15;
                    out[base + (1 + g * 8 + size_t(k)) * m_channels + c] = state[c].step(nibble);
                }
            }
        }
    }
};

class ImaEncoder : public BlockEncoder {
public:
    explicit ImaEncoder(const WAVEFORMATEX& f)
        : BlockEncoder(f, ima_samples_per_block(f.nChannels, f.nBlockAlign))
    {
    }
    // Both parts must be cleared: the waiting samples in the base class and the step indexes
    // carried from the last block. Otherwise a new stream would start with the step size of the
    // old one.
    void reset() override
    {
        BlockEncoder::reset();
        m_index[0] = m_index[1] = 0;
    }

protected:
    void encode_block(const int16_t* s, std::vector<uint8_t>& out) override
    {
        ImaState state[2];
        for (WORD c = 0; c < m_channels; ++c) {
            // The first sample is stored exactly, so prediction errors of the previous block end
            // here and each block can be decoded alone.
            state[c].predictor = s[c];
            state[c].index = m_index[c]; // the step size carries over between blocks
            put_le16(out, s[c]);
            out.push_back(uint8_t(state[c].index));
            out.push_back(0);
        }
        // Exact, because make_encoder accepts block sizes whose frame count is a multiple of eight
        // plus the header frame: 505 gives 63 groups.
        size_t groups = (m_samples_per_block - 1) / 8;
        for (size_t g = 0; g < groups; ++g) {
            for (WORD c = 0; c < m_channels; ++c) {
                uint8_t bytes[4] = {};
                for (int k = 0; k < 8; ++k) {
                    unsigned nibble = state[c].encode(s[(1 + g * 8 + size_t(k)) * m_channels + c]);
                    bytes[k / 2] |= uint8_t(nibble << (4 * (k & 1)));
                }
                out.insert(out.end(), bytes, bytes + 4);
            }
        }
        for (WORD c = 0; c < m_channels; ++c)
            m_index[c] = state[c].index;
    }

private:
    // Step index per channel at the end of the last block, the starting index of the next.
    int m_index[2] = { 0, 0 };
};

// ------------------------------------------------------------------ Microsoft ADPCM

const int kMsCoef[7][2]
    = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };
// Step size factors in units of 1/256, looked up by the raw nibble. Entries 8 to 15 stand for -8
// to -1, so 230 shrinks the step after a small error and 768 triples it after -8.
const int kMsAdapt[16] = { 230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230 };

// Two frames come from the header of seven bytes per channel, the others from one nibble per
// sample. A mono block of 256 bytes holds 249 * 2 + 2 = 500 frames.
size_t ms_samples_per_block(WORD channels, size_t block)
{
    return block < 7u * channels ? 0 : (block - 7u * channels) * 2 / channels + 2;
}

// State of one channel; sample1 is the latest sample and sample2 the one before. MsEncoder fills
// the members by position, so their order must not change.
struct MsState {
    int coef1 = 256, coef2 = 0, delta = 16, sample1 = 0, sample2 = 0;
    int16_t step(unsigned nibble)
    {
        // Division, unlike a right shift, rounds negative sums towards zero. encode uses the same
        // expression, and the two must agree or the encoder would correct a different prediction.
        int predicted = (sample1 * coef1 + sample2 * coef2) / 256;
        int signed_nibble = nibble & 8 ? int(nibble) - 16 : int(nibble);
        int16_t sample = clamp16(predicted + signed_nibble * delta);
        sample2 = sample1;
        sample1 = sample;
        // The floor of 16 keeps the step from shrinking to zero, where it could not grow again and
        // encode would divide by it.
        delta = std::max(16, kMsAdapt[nibble] * delta / 256);
        return sample;
    }
    // Rounds the prediction error to the nearest multiple of delta and limits it to four signed
    // bits. With a prediction of 0 and delta 16, sample 100 gives (100 + 8) / 16 = 6; step then
    // rebuilds 96 and raises delta to 32.
    unsigned encode(int sample)
    {
        int predicted = (sample1 * coef1 + sample2 * coef2) / 256;
        int e = sample - predicted;
        int q = (e >= 0 ? e + delta / 2 : e - delta / 2) / delta;
        unsigned nibble = unsigned(std::clamp(q, -8, 7)) & 15;
        // Moves on with the rebuilt sample and not the original one, because the decoder will have
        // only the former to predict from.
        step(nibble);
        return nibble;
    }
};

// Block layout: predictor numbers, deltas, second and first samples (each
// field for every channel in turn), then one nibble per sample, high first.
class MsDecoder : public BlockDecoder {
public:
    // coefs must not be empty, since decode_block subtracts one from its size; make_decoder puts
    // in the standard table when the format brings none.
    MsDecoder(const WAVEFORMATEX& f, std::vector<std::array<int, 2>> coefs)
        : BlockDecoder(f, ms_samples_per_block(f.nChannels, f.nBlockAlign))
        , m_coefs(std::move(coefs))
    {
    }

protected:
    size_t header_size() const override { return 7u * m_channels; }
    void decode_block(const uint8_t* block, size_t size, std::vector<int16_t>& out) override
    {
        MsState state[2];
        WORD ch = m_channels;
        for (WORD c = 0; c < ch; ++c) {
            // A predictor number beyond the table takes its last entry instead of reading past the
            // end.
            size_t predictor = std::min<size_t>(block[c], m_coefs.size() - 1);
            state[c].coef1 = m_coefs[predictor][0];
            state[c].coef2 = m_coefs[predictor][1];
            state[c].delta = int16_t(le16(block + ch + 2 * c));
            state[c].sample1 = int16_t(le16(block + 3 * ch + 2 * c));
            state[c].sample2 = int16_t(le16(block + 5 * ch + 2 * c));
        }
        // The second-last sample is the older one, so it goes out first although the header stores
        // it last.
        for (WORD c = 0; c < ch; ++c)
            out.push_back(int16_t(state[c].sample2));
        for (WORD c = 0; c < ch; ++c)
            out.push_back(int16_t(state[c].sample1));
        size_t nibbles = (size - header_size()) * 2;
        for (size_t k = 0; k < nibbles; ++k) {
            uint8_t byte = block[header_size() + k / 2];
            unsigned nibble = k & 1 ? byte & 15 : byte >> 4;
            // Nibbles alternate between the channels, so k % ch selects the state and the output
            // is already interleaved.
            out.push_back(state[k % ch].step(nibble));
        }
    }

private:
    std::vector<std::array<int, 2>> m_coefs;
};

class MsEncoder : public BlockEncoder {
public:
    explicit MsEncoder(const WAVEFORMATEX& f)
        : BlockEncoder(f, ms_samples_per_block(f.nChannels, f.nBlockAlign))
    {
    }

protected:
    // Each channel takes the predictor whose trial run errs least.
    void encode_block(const int16_t* s, std::vector<uint8_t>& out) override
    {
        WORD ch = m_channels;
        size_t frames = m_samples_per_block;
        MsState start[2];
        int chosen[2] = { 0, 0 };
        for (WORD c = 0; c < ch; ++c) {
            // The first step size is the jump from the second frame to the third, the first one
            // that has to be coded. Reading the third frame needs at least three frames per block,
            // which make_encoder checks.
            int d = std::abs(s[2 * ch + c] - s[ch + c]);
            int initial = std::max(16, d);
            // A negative value means that no predictor has been tried yet, since a sum of squares
            // cannot be below zero.
            double best = -1;
            for (int p = 0; p < 7; ++p) {
                // The trial starts with the second frame as the latest sample and the first frame
                // as the older one, just as the decoder will after reading the header.
                MsState trial { kMsCoef[p][0], kMsCoef[p][1], initial, s[ch + c], s[c] };
                double error = 0;
                for (size_t i = 2; i < frames; ++i) {
                    int v = s[i * ch + c];
                    trial.encode(v);
                    // After encode, sample1 holds what a decoder would output, so this measures
                    // the real error of the block, including rounding and clamping.
                    double e = double(v - trial.sample1);
                    error += e * e;
                }
                // The strict comparison keeps the lowest predictor number when several err
                // equally.
                if (best < 0 || error < best) {
                    best = error;
                    chosen[c] = p;
                }
            }
            // A fresh state is built because the trials have used theirs up. It supplies the
            // header fields first and then codes the nibbles, so the header must be written before
            // the loop below changes it.
            start[c] = MsState { kMsCoef[chosen[c]][0], kMsCoef[chosen[c]][1], initial, s[ch + c], s[c] };
        }
        for (WORD c = 0; c < ch; ++c)
            out.push_back(uint8_t(chosen[c]));
        for (WORD c = 0; c < ch; ++c)
            put_le16(out, start[c].delta);
        for (WORD c = 0; c < ch; ++c)
            put_le16(out, start[c].sample1);
        for (WORD c = 0; c < ch; ++c)
            put_le16(out, start[c].sample2);
        size_t nibbles = (frames - 2) * ch;
        for (size_t k = 0; k < nibbles; k += 2) {
            unsigned high = start[k % ch].encode(s[2 * ch + k]);
            unsigned low = k + 1 < nibbles ? start[(k + 1) % ch].encode(s[2 * ch + k + 1]) : 0;
            out.push_back(uint8_t(high << 4 | low));
        }
    }
};

// ------------------------------------------------------------------ MPEG layer 3

class Mp3Decoder : public Decoder {
public:
    explicit Mp3Decoder(const WAVEFORMATEX& f)
        : m_channels(f.nChannels)
        , m_rate(f.nSamplesPerSec)
        , m_bytes_per_second(std::max<DWORD>(f.nAvgBytesPerSec, 1000))
    {
    }
    ~Mp3Decoder() override { release(); }
    // Must succeed before decode is called. If a step fails, what was already allocated stays in
    // the members and is freed by release.
    bool open()
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
        if (!codec)
            return false;
        m_ctx = avcodec_alloc_context3(codec);
        m_parser = av_parser_init(AV_CODEC_ID_MP3);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        return m_ctx && m_parser && m_packet && m_frame && avcodec_open2(m_ctx, codec, nullptr) >= 0;
    }
    // Input may be cut at any byte, since the parser finds the frame borders.
    size_t unit() const override { return 1; }
    bool decode(const uint8_t* data, size_t size, bool last, std::vector<int16_t>& out) override
    {
        m_input.assign(data, data + size);
        // FFmpeg may read somewhat past the end of its input, so the data is copied into a buffer
        // with zeroed padding behind it.
        m_input.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        const uint8_t* p = m_input.data();
        size_t left = size;
        while (left > 0 || last) {
            uint8_t* frame_data = nullptr;
            int frame_size = 0;
            int used = av_parser_parse2(m_parser, m_ctx, &frame_data, &frame_size, left ? p : nullptr, int(left),
                                        AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0)
                return false;
            p += used;
            left -= size_t(used);
            // The frame is decoded at once because frame_data points into m_input or the parser's
            // own buffer and does not outlast the next parser call.
            if (frame_size > 0 && !send(frame_data, frame_size, out))
                return false;
            if (left == 0 && (frame_size == 0 || !last))
                break;
        }
        return true;
    }
    void reset() override
    {
        // Building everything anew discards a half-gathered frame as well as what the decoder
        // remembers from earlier frames.
        release();
        open();
    }
    uint64_t frames_for(uint64_t bytes) const override
    {
        // The duration those bytes stand for at the format's bit rate; what a
        // conversion produces beyond it waits for the next call.
        return (bytes * m_rate + m_bytes_per_second - 1) / m_bytes_per_second;
    }
    uint64_t bytes_for(uint64_t frames) const override { return frames * m_bytes_per_second / m_rate + 1; }

private:
    bool send(const uint8_t* data, int size, std::vector<int16_t>& out)
    {
        // The packet borrows the data and has no buffer reference of its own, so freeing the
        // packet does not free these bytes.
        m_packet->data = const_cast<uint8_t*>(data);
        m_packet->size = size;
        if (avcodec_send_packet(m_ctx, m_packet) < 0)
            return true; // a damaged frame is skipped
        // Takes out every finished frame, so the decoder has room for the next packet.
        while (avcodec_receive_frame(m_ctx, m_frame) == 0) {
            int channels = m_frame->ch_layout.nb_channels;
            for (int i = 0; i < m_frame->nb_samples; ++i) {
                for (int c = 0; c < m_channels; ++c) {
                    // Fits the decoded channels to the format: a mono stream is copied to both
                    // outputs, and of a stereo stream a mono format gets the first channel.
                    int from = std::min(c, channels - 1);
                    float v = 0;
                    if (m_frame->format == AV_SAMPLE_FMT_FLTP)
                        v = reinterpret_cast<float*>(m_frame->data[from])[i];
                    else if (m_frame->format == AV_SAMPLE_FMT_S16P)
                        v = reinterpret_cast<int16_t*>(m_frame->data[from])[i] / 32768.0f;
                    else if (m_frame->format == AV_SAMPLE_FMT_FLT)
                        v = reinterpret_cast<float*>(m_frame->data[0])[i * channels + from];
                    else if (m_frame->format == AV_SAMPLE_FMT_S16)
                        v = reinterpret_cast<int16_t*>(m_frame->data[0])[i * channels + from] / 32768.0f;
                    // Float samples may reach or pass 1.0, and 1.0 * 32768 is already one too
                    // many, so the value is clamped to 32767.
                    out.push_back(clamp16(int(v * 32768.0f)));
                }
            }
            av_frame_unref(m_frame);
        }
        return true;
    }
    // Also works on a partly opened or already released decoder. The FFmpeg free functions set
    // their pointers to null; av_parser_close does not, so m_parser is cleared by hand.
    void release()
    {
        avcodec_free_context(&m_ctx);
        if (m_parser)
            av_parser_close(m_parser);
        m_parser = nullptr;
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
    }
    WORD m_channels;
    DWORD m_rate, m_bytes_per_second;
    AVCodecContext* m_ctx = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<uint8_t> m_input;
};

class Mp3Encoder : public Encoder {
public:
    explicit Mp3Encoder(const WAVEFORMATEX& f)
        : m_format(f)
    {
    }
    ~Mp3Encoder() override
    {
        if (m_lame)
            lame_close(m_lame);
    }
    bool open()
    {
        m_lame = lame_init();
        if (!m_lame)
            return false;
        lame_set_num_channels(m_lame, m_format.nChannels);
        lame_set_in_samplerate(m_lame, int(m_format.nSamplesPerSec));
        // Equal input and output rates keep LAME from choosing a lower rate and resampling.
        lame_set_out_samplerate(m_lame, int(m_format.nSamplesPerSec));
        // LAME expects kilobits per second: 16000 bytes per second become 128.
        lame_set_brate(m_lame, int(m_format.nAvgBytesPerSec * 8 / 1000));
        lame_set_mode(m_lame, m_format.nChannels == 1 ? MONO : JOINT_STEREO);
        // The tag would take up a first frame that has to be filled in after the end, which is not
        // possible once the output has been passed on.
        lame_set_bWriteVbrTag(m_lame, 0);
        lame_set_quality(m_lame, 5);
        // Applies the settings above, so it has to come after them and before the first encode
        // call.
        return lame_init_params(m_lame) >= 0;
    }
    size_t unit() const override { return 1; }
    bool encode(const int16_t* frames, size_t count, std::vector<uint8_t>& out) override
    {
        if (count == 0)
            return true;
        size_t at = out.size();
        // The worst case LAME documents is 1.25 bytes per sample plus 7200. The buffer is sized
        // for that and then cut to the n bytes written, which may be 0 while LAME collects samples
        // for a frame.
        out.resize(at + count * 5 / 4 + 7200);
        // The interleaved call expects two channels. For mono the plain call gets the same pointer
        // twice, as LAME uses the left one there.
        int n = m_format.nChannels == 2
            ? lame_encode_buffer_interleaved(m_lame, const_cast<short*>(frames), int(count), out.data() + at,
                                             int(out.size() - at))
            : lame_encode_buffer(m_lame, frames, frames, int(count), out.data() + at, int(out.size() - at));
        if (n < 0)
            return false;
        out.resize(at + size_t(n));
        return true;
    }
    // Writes the frames LAME still holds; without it the end of the sound would be missing.
    bool flush(std::vector<uint8_t>& out) override
    {
        size_t at = out.size();
        out.resize(at + 7200);
        int n = lame_encode_flush(m_lame, out.data() + at, 7200);
        if (n < 0)
            return false;
        out.resize(at + size_t(n));
        return true;
    }
    void reset() override
    {
        if (m_lame)
            lame_close(m_lame);
        m_lame = nullptr;
        open();
    }
    uint64_t bytes_for(uint64_t frames) const override { return frames * 5 / 4 + 7200; }
    // Inverts bytes_for: 1152 frames need 1440 + 7200 = 8640 bytes, and 8640 bytes lead back to
    // 1152 frames. A buffer of 7200 bytes or less has no room beyond the reserve and gives 0.
    uint64_t frames_for(uint64_t bytes) const override { return bytes > 7200 ? (bytes - 7200) * 4 / 5 : 0; }

private:
    WAVEFORMATEX m_format;
    lame_global_flags* m_lame = nullptr;
};

// Both factories and standard_format check this first. At least one channel makes the divisions by
// nChannels valid, and at most two fits the per-channel arrays of the ADPCM codecs; a higher limit
// would need larger arrays.
bool pcm_shape_ok(const WAVEFORMATEX& f)
{
    return f.nChannels >= 1 && f.nChannels <= 2 && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000;
}

const int kMp3Rates[] = { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };

} // namespace

// ------------------------------------------------------------------ G.711 samples

uint8_t linear_to_alaw(int16_t sample)
{
    // A-law works on 13 bits, so the low three are dropped. Sample 1000 becomes 125, falls in
    // segment 2, takes step (125 >> 2) & 15 = 15 and is stored as 0x2F ^ 0xD5 = 0xFA.
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // Maps -1 to 0 and -4096 to 4095, so both signs share the same segment limits.
        value = -value - 1;
    }
    static const int ends[8] = { 0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF };
    int segment = 0;
    while (segment < 8 && value > ends[segment])
        ++segment;
    if (segment >= 8)
        return uint8_t(0x7F ^ mask);
    int a = segment << 4;
    // Segments 0 and 1 have the same step width, hence the same shift; from there on the width
    // doubles with each segment.
    a |= segment < 2 ? (value >> 1) & 15 : (value >> segment) & 15;
    return uint8_t(a ^ mask);
}

// Undoes the bit inversion and returns the middle of the step. 0xFA becomes 0xAF: segment 2 and
// step 15 give (240 + 264) << 1 = 1008, close to the 1000 that was encoded.
int16_t alaw_to_linear(uint8_t value)
{
    int a = value ^ 0x55;
    int t = (a & 15) << 4;
    int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else if (segment == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (segment - 1);
    return int16_t(a & 0x80 ? t : -t);
}

uint8_t linear_to_mulaw(int16_t sample)
{
    // The bias makes every segment begin at a power of two, so the highest set bit gives the
    // exponent. The clip keeps the sum within 15 bits: 32635 + 132 = 32767.
    const int bias = 0x84, clip = 32635;
    int value = sample;
    int sign = 0;
    if (value < 0) {
        sign = 0x80;
        value = -value;
    }
    value = std::min(value, clip) + bias;
    int exponent = 7;
    // Looks for the highest set bit from bit 14 down. Sample 1000 becomes 1132, whose top bit is
    // 10, so the exponent is 3, the mantissa (1132 >> 6) & 15 = 1 and the byte ~0x31 = 0xCE.
    for (int mask = 0x4000; !(value & mask) && exponent > 0; mask >>= 1)
        --exponent;
    int mantissa = (value >> (exponent + 3)) & 15;
    return uint8_t(~(sign | exponent << 4 | mantissa));
}

// Rebuilds the biased value and takes the bias off again after the shift: 0xCE gives (8 + 132) <<
// 3 = 1120, less 132 is 988, for an original of 1000.
int16_t mulaw_to_linear(uint8_t value)
{
    int u = ~value & 0xFF;
    int t = ((u & 15) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return int16_t(u & 0x80 ? 0x84 - t : t - 0x84);
}

// ------------------------------------------------------------------ formats

bool Format::from(const WAVEFORMATEX* f, Format& out)
{
    if (!f)
        return false;
    out.wfx = *f;
    // PCM has no extra data, so whatever cbSize holds is ignored and set to zero.
    if (f->wFormatTag == WAVE_FORMAT_PCM) {
        out.wfx.cbSize = 0;
        out.extra.clear();
        return true;
    }
    if (f->cbSize > 1024)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(f) + sizeof(WAVEFORMATEX);
    out.extra.assign(p, p + f->cbSize);
    return true;
}

std::vector<uint8_t> Format::bytes() const
{
    std::vector<uint8_t> b(sizeof(WAVEFORMATEX));
    WAVEFORMATEX w = wfx;
    // The size is taken from extra itself, because standard_format fills extra without setting
    // cbSize.
    w.cbSize = WORD(extra.size());
    std::memcpy(b.data(), &w, sizeof w);
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

std::unique_ptr<Decoder> make_decoder(const Format& f)
{
    const WAVEFORMATEX& w = f.wfx;
    if (!pcm_shape_ok(w))
        return nullptr;
    switch (w.wFormatTag) {
    case WAVE_FORMAT_PCM:
        // The block size must match the other fields, since the decoder computes its frame size
        // from channels and bits and does not look at nBlockAlign.
        if ((w.wBitsPerSample != 8 && w.wBitsPerSample != 16) || w.nBlockAlign != w.nChannels * w.wBitsPerSample / 8) {
            return nullptr;
        }
        return std::make_unique<PcmDecoder>(w);
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
        if (w.nBlockAlign != w.nChannels)
            return nullptr;
        return std::make_unique<G711Decoder>(w, w.wFormatTag == WAVE_FORMAT_ALAW);
    case WAVE_FORMAT_IMA_ADPCM:
        // The first test demands whole groups of four bytes per channel; the second demands at
        // least one frame beyond the header.
        if (w.wBitsPerSample != 4 || w.nBlockAlign % (4 * w.nChannels) != 0
            || ima_samples_per_block(w.nChannels, w.nBlockAlign) < 2) {
            return nullptr;
        }
        return std::make_unique<ImaDecoder>(w);
    case WAVE_FORMAT_ADPCM: {
        if (w.wBitsPerSample != 4 || ms_samples_per_block(w.nChannels, w.nBlockAlign) < 3)
            return nullptr;
        std::vector<std::array<int, 2>> coefs;
        // The extra data starts with the samples per block and the number of coefficient pairs.
        // The former is not read here, as MsDecoder derives it from the block size.
        if (f.extra.size() >= 4) {
            // The stated count is limited to the pairs really present: 32 extra bytes hold at most
            // (32 - 4) / 4 = 7.
            size_t count = std::min<size_t>(le16(&f.extra[2]), (f.extra.size() - 4) / 4);
            for (size_t i = 0; i < count; ++i) {
                coefs.push_back({ int16_t(le16(&f.extra[4 + 4 * i])), int16_t(le16(&f.extra[6 + 4 * i])) });
            }
        }
        if (coefs.empty()) {
            for (auto& c : kMsCoef)
                coefs.push_back({ c[0], c[1] });
        }
        return std::make_unique<MsDecoder>(w, std::move(coefs));
    }
    case WAVE_FORMAT_MPEGLAYER3: {
        auto d = std::make_unique<Mp3Decoder>(w);
        if (!d->open())
            return nullptr;
        return d;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<Encoder> make_encoder(const Format& f)
{
    const WAVEFORMATEX& w = f.wfx;
    if (!pcm_shape_ok(w))
        return nullptr;
    Format standard;
    switch (w.wFormatTag) {
    case WAVE_FORMAT_PCM:
        if ((w.wBitsPerSample != 8 && w.wBitsPerSample != 16) || w.nBlockAlign != w.nChannels * w.wBitsPerSample / 8) {
            return nullptr;
        }
        return std::make_unique<PcmEncoder>(w);
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
        if (w.nBlockAlign != w.nChannels)
            return nullptr;
        return std::make_unique<G711Encoder>(w, w.wFormatTag == WAVE_FORMAT_ALAW);
    case WAVE_FORMAT_IMA_ADPCM:
        if (w.wBitsPerSample != 4 || w.nBlockAlign % (4 * w.nChannels) != 0
            || (ima_samples_per_block(w.nChannels, w.nBlockAlign) - 1) % 8 != 0) {
            return nullptr;
        }
        return std::make_unique<ImaEncoder>(w);
    case WAVE_FORMAT_ADPCM: {
        // We write the standard coefficient table only.
        standard_format(WAVE_FORMAT_ADPCM, w.nChannels, w.nSamplesPerSec, 16, standard);
        // The first two bytes, the samples per block, are left out because they depend on the
        // block size, which may differ from the standard one. The size comparison comes first so
        // that the iterators moved by two are valid.
        bool standard_table = f.extra.size() == standard.extra.size()
            && std::equal(f.extra.begin() + 2, f.extra.end(), standard.extra.begin() + 2);
        size_t spb = ms_samples_per_block(w.nChannels, w.nBlockAlign);
        // The order matters: reading f.extra is reached only when standard_table has shown that
        // the bytes exist.
        if (w.wBitsPerSample != 4 || !standard_table || spb < 3 || le16(f.extra.data()) != spb)
            return nullptr;
        return std::make_unique<MsEncoder>(w);
    }
    case WAVE_FORMAT_MPEGLAYER3: {
        // LAME gets the same rate for input and output, so the rate must be one that MPEG layer 3
        // has.
        if (std::find(std::begin(kMp3Rates), std::end(kMp3Rates), int(w.nSamplesPerSec)) == std::end(kMp3Rates)) {
            return nullptr;
        }
        auto e = std::make_unique<Mp3Encoder>(w);
        if (!e->open())
            return nullptr;
        return e;
    }
    default:
        return nullptr;
    }
}

// Builds the usual format for a tag, channel count and rate. bits matters for PCM alone; the other
// tags set their own value. When false is returned, out may be partly filled.
bool standard_format(WORD tag, WORD channels, DWORD rate, WORD bits, Format& out)
{
    out = Format {};
    WAVEFORMATEX& w = out.wfx;
    w.wFormatTag = tag;
    w.nChannels = channels;
    w.nSamplesPerSec = rate;
    if (!pcm_shape_ok(w))
        return false;
    // ADPCM blocks grow with the rate: 256 bytes per channel up to 11025 Hz.
    WORD block = WORD(256 * channels * std::max<DWORD>(1, rate / 11025));
    switch (tag) {
    case WAVE_FORMAT_PCM:
        if (bits != 8 && bits != 16)
            return false;
        w.wBitsPerSample = bits;
        w.nBlockAlign = WORD(channels * bits / 8);
        w.nAvgBytesPerSec = rate * w.nBlockAlign;
        return true;
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
        w.wBitsPerSample = 8;
        w.nBlockAlign = channels;
        w.nAvgBytesPerSec = rate * channels;
        return true;
    case WAVE_FORMAT_IMA_ADPCM: {
        w.wBitsPerSample = 4;
        w.nBlockAlign = block;
        size_t spb = ima_samples_per_block(channels, block);
        // Bytes per second follow from blocks per second: stereo at 44100 Hz has 2041 frames in
        // 2048 bytes, so 44100 * 2048 / 2041 = 44251.
        w.nAvgBytesPerSec = DWORD(uint64_t(rate) * block / spb);
        put_le16(out.extra, int(spb));
        return true;
    }
    case WAVE_FORMAT_ADPCM: {
        w.wBitsPerSample = 4;
        w.nBlockAlign = block;
        size_t spb = ms_samples_per_block(channels, block);
        w.nAvgBytesPerSec = DWORD(uint64_t(rate) * block / spb);
        put_le16(out.extra, int(spb));
        // The number of coefficient pairs that follow; it must match the rows of kMsCoef.
        put_le16(out.extra, 7);
        for (auto& c : kMsCoef) {
            put_le16(out.extra, c[0]);
            put_le16(out.extra, c[1]);
        }
        return true;
    }
    case WAVE_FORMAT_MPEGLAYER3: {
        if (std::find(std::begin(kMp3Rates), std::end(kMp3Rates), int(rate)) == std::end(kMp3Rates))
            return false;
        int kbps = rate >= 32000 ? 64 * channels : (rate >= 16000 ? 32 * channels : 16 * channels);
        // One kilobit per second is 125 bytes per second, so 128 kbit/s for stereo at 44100 Hz
        // becomes 16000.
        w.nAvgBytesPerSec = DWORD(kbps * 125);
        w.nBlockAlign = 1;
        w.wBitsPerSample = 0;
        // Layer 3 frames hold 1152 samples at 32000 Hz and above and half as many at the lower
        // rates.
        int samples_per_frame = rate >= 32000 ? 1152 : 576;
        put_le16(out.extra, MPEGLAYER3_ID_MPEG);
        put_le16(out.extra, MPEGLAYER3_FLAG_PADDING_OFF);
        // The flags field is a DWORD, so this zero is its high half after the low half written
        // above.
        put_le16(out.extra, 0);
        // Bytes per frame without padding, rounded down: 1152 * 16000 / 44100 gives 417.
        put_le16(out.extra, int(uint64_t(samples_per_frame) * w.nAvgBytesPerSec / rate)); // nBlockSize
        put_le16(out.extra, 1);                                                           // nFramesPerBlock
        put_le16(out.extra, 1393);                                                        // nCodecDelay
        return true;
    }
    default:
        return false;
    }
}

const std::vector<WORD>& format_tags()
{
    // Built on the first call and kept, so the returned reference stays valid and FFmpeg is asked
    // once. MPEG layer 3 is listed only if the FFmpeg in use has a decoder for it.
    static const std::vector<WORD> tags = [] {
        std::vector<WORD> t { WAVE_FORMAT_PCM, WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                              WAVE_FORMAT_MULAW };
        if (avcodec_find_decoder(AV_CODEC_ID_MP3))
            t.push_back(WAVE_FORMAT_MPEGLAYER3);
        return t;
    }();
    return tags;
}

// Returns a string literal that the caller must not free, or null for an unknown tag.
const char* tag_name(WORD tag)
{
    switch (tag) {
    case WAVE_FORMAT_PCM:
        return "PCM";
    case WAVE_FORMAT_ADPCM:
        return "Microsoft ADPCM";
    case WAVE_FORMAT_IMA_ADPCM:
        return "IMA ADPCM";
    case WAVE_FORMAT_ALAW:
        return "CCITT A-Law";
    case WAVE_FORMAT_MULAW:
        return "CCITT u-Law";
    case WAVE_FORMAT_MPEGLAYER3:
        return "MPEG Layer-3";
    default:
        return nullptr;
    }
}

} // namespace lintavo::media::audio
