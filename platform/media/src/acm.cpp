// The Audio Compression Manager: conversion streams over the sound codecs,
// with a linear resampler and channel mixing between decoder and encoder,
// format suggestion and the lists a format chooser shows.
//
// A conversion consumes whole source units (a PCM frame, an ADPCM block)
// and keeps what does not fit in the caller's destination for the next call,
// so a run of conversions loses no sound whatever the buffer sizes. The
// start flag resets every stage; the end flag drains the resampler and the
// encoder (a short last block, the encoder's delayed frames).
#include "audio_codecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace lintavo::media::audio;

namespace {

// Mixes to the target channel count and changes the rate by linear
// interpolation; the position between calls is carried, so converting in
// pieces gives the same sound as converting at once.
class Resampler {
public:
    // The rates form the divisor of the step, so both must be non-zero. The step is how many
    // source frames one output frame advances: 44100 Hz to 22050 Hz gives 2.0, and 22050 Hz to
    // 44100 Hz gives 0.5.
    Resampler(WORD in_channels, WORD out_channels, DWORD in_rate, DWORD out_rate)
        : m_in_channels(in_channels)
        , m_out_channels(out_channels)
        , m_in_rate(in_rate)
        , m_out_rate(out_rate)
        , m_step(double(in_rate) / double(out_rate))
    {
    }
    bool same_rate() const { return m_in_rate == m_out_rate; }
    void reset()
    {
        m_buffer.clear();
        m_position = 0;
    }
    // Appends to out without clearing it; run() empties it beforehand. With equal rates the mixed
    // frames go straight to out and the carried state is untouched. Otherwise they join m_buffer,
    // whose first frames may be left over from the previous call, and are interpolated from there.
    void process(const std::vector<int16_t>& in, bool last, std::vector<int16_t>& out)
    {
        size_t frames = in.size() / m_in_channels;
        std::vector<int16_t>& target = same_rate() ? out : m_buffer;
        for (size_t i = 0; i < frames; ++i) {
            // Mixing comes before interpolation, so m_buffer holds frames of the target channel
            // count. Stereo to mono averages in int, where the sum of two 16-bit samples cannot
            // overflow; mono to stereo writes the sample twice.
            const int16_t* f = &in[i * m_in_channels];
            if (m_in_channels == m_out_channels)
                target.insert(target.end(), f, f + m_in_channels);
            else if (m_out_channels == 1)
                target.push_back(int16_t((f[0] + f[1]) / 2));
            else
                target.insert(target.end(), { f[0], f[0] });
        }
        if (same_rate())
            return;
        size_t have = m_buffer.size() / m_out_channels;
        // An output frame needs the source frame after its position, so without last the loop
        // stops one frame short and waits for the next call. With 3 frames at step 0.5, positions
        // 0, 0.5, 1 and 1.5 are written; last adds 2 and 2.5, where the missing neighbour is
        // replaced by the final frame itself.
        while (have > 0 && (m_position + 1 < double(have) || (last && m_position < double(have)))) {
            size_t i = size_t(m_position);
            double fraction = m_position - double(i);
            for (WORD c = 0; c < m_out_channels; ++c) {
                double a = m_buffer[i * m_out_channels + c];
                double b = i + 1 < have ? m_buffer[(i + 1) * m_out_channels + c] : a;
                // The result lies between two 16-bit samples, so the rounded value fits int16_t
                // without clamping.
                out.push_back(int16_t(std::lround(a + (b - a) * fraction)));
            }
            m_position += m_step;
        }
        // The end of the sound forgets the carried frames and position, so that the next sound
        // starts at its own first frame.
        if (last) {
            reset();
            return;
        }
        // At least one frame is kept, because it may be the left neighbour of the next output.
        // When a large step has carried the position past the buffer, the excess stays in
        // m_position: 2 frames at step 2 leave the position at 2, one frame is dropped, and the
        // next call starts at position 1 with one frame held.
        size_t drop = std::min(size_t(m_position), have > 0 ? have - 1 : 0);
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + ptrdiff_t(drop * m_out_channels));
        m_position -= double(drop);
    }
    // Errs on the high side, since it is used to size a destination: the quotient is rounded up
    // and one more frame is added. 1000 frames from 44100 Hz to 48000 Hz come to 1089 after
    // rounding up, so 1090 is returned.
    uint64_t frames_out(uint64_t frames_in) const
    {
        if (same_rate())
            return frames_in;
        return (frames_in * m_out_rate + m_in_rate - 1) / m_in_rate + 1;
    }
    // The opposite estimate, rounded down so that the source does not produce more than was asked:
    // 1000 output frames at 48000 Hz from a 44100 Hz source give 918, not 918.75.
    uint64_t frames_in(uint64_t frames_out) const
    {
        if (same_rate())
            return frames_out;
        return frames_out * m_in_rate / m_out_rate;
    }

private:
    WORD m_in_channels, m_out_channels;
    DWORD m_in_rate, m_out_rate;
    double m_step;
    std::vector<int16_t> m_buffer;
    // Position of the next output frame, counted in source frames from the start of m_buffer. It
    // has to be lowered by whatever is erased from the front of the buffer.
    double m_position = 0;
};

// Accepts a larger cbStruct than the structure known here and rejects a smaller one before other
// fields are read.
bool valid_header(const ACMSTREAMHEADER* h)
{
    return h && h->cbStruct >= sizeof(ACMSTREAMHEADER);
}

// The remainder is padded to three digits, so 11025 reads "11,025" and 8000 reads "8,000".
std::string thousands(DWORD v)
{
    char buf[32];
    if (v >= 1000)
        std::snprintf(buf, sizeof buf, "%u,%03u", v / 1000, v % 1000);
    else
        std::snprintf(buf, sizeof buf, "%u", v);
    return buf;
}

// MP3 is described by its bit rate instead of a sample width: 16000 bytes per second at 44100 Hz
// in two channels gives "128 kBit/s, 44,100 Hz, Stereo". 16-bit PCM at the same rate gives "44,100
// Hz, 16 Bit, Stereo".
std::string describe(const WAVEFORMATEX& w)
{
    std::string text;
    if (w.wFormatTag == WAVE_FORMAT_MPEGLAYER3)
        text = std::to_string(w.nAvgBytesPerSec * 8 / 1000) + " kBit/s, ";
    text += thousands(w.nSamplesPerSec) + " Hz, ";
    if (w.wFormatTag != WAVE_FORMAT_MPEGLAYER3)
        text += std::to_string(w.wBitsPerSample) + " Bit, ";
    text += w.nChannels == 1 ? "Mono" : "Stereo";
    return text;
}

// The standard formats of a tag offered to a chooser.
std::vector<Format> standard_formats(WORD tag)
{
    std::vector<Format> list;
    for (DWORD rate : { 8000u, 11025u, 16000u, 22050u, 32000u, 44100u, 48000u }) {
        for (WORD channels : { WORD(1), WORD(2) }) {
            for (WORD bits : { WORD(8), WORD(16) }) {
                // The sample width is a choice for PCM alone; trying both widths for another tag
                // would offer the same format twice.
                if (tag != WAVE_FORMAT_PCM && bits == 8)
                    continue;
                Format f;
                // The encoder is created merely as a test and destroyed at once, so a listed
                // format is one that an encoder could be made for. The loop order of rate,
                // channels and bits is the order callers see.
                if (standard_format(tag, channels, rate, bits, f) && make_encoder(f))
                    list.push_back(f);
            }
        }
    }
    return list;
}

// Cuts the text to fit and always ends it with a zero. The capacity must be at least 1, as cap - 1
// would wrap round for 0.
void copy_text(char* to, size_t cap, const std::string& text)
{
    size_t n = std::min(cap - 1, text.size());
    std::memcpy(to, text.data(), n);
    to[n] = 0;
}

} // namespace

// The state behind an HACMSTREAM. Sound passes from decoder to resampler to encoder, and the
// encoded bytes collect in pending until acmStreamConvert hands them out. The two sample vectors
// are scratch space that run() empties on each call; the stages themselves carry sound from one
// call to the next.
struct acm_stream {
    Format source, target;
    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<Encoder> encoder;
    std::unique_ptr<Resampler> resampler;
    std::vector<uint8_t> pending; // encoded bytes not yet handed out
    std::vector<int16_t> decoded, converted;
    // True when the latest run() was a final one. It keeps repeated end calls without source from
    // flushing the encoder again, and a later run() that is not final clears it.
    bool drained = false;

    void reset()
    {
        decoder->reset();
        encoder->reset();
        resampler->reset();
        pending.clear();
        drained = false;
    }
    // Sends one piece of source through the three stages and appends the result to pending. With
    // last, the decoder and resampler give up what they hold first, and the encoder is flushed
    // after it has received those frames; flushing earlier would cut off the tail. The mark in
    // drained is set before the work, so it also stands when a stage fails.
    bool run(const uint8_t* data, size_t size, bool last)
    {
        drained = last;
        decoded.clear();
        converted.clear();
        if (!decoder->decode(data, size, last, decoded))
            return false;
        resampler->process(decoded, last, converted);
        // The resampler has already mixed to the target's channels, so its sample count is divided
        // by the target's count to get frames.
        size_t channels = target.wfx.nChannels;
        if (!encoder->encode(converted.data(), converted.size() / channels, pending))
            return false;
        return !last || encoder->flush(pending);
    }
};

MMRESULT acmMetrics(HACMOBJ, UINT uMetric, LPVOID pMetric)
{
    if (!pMetric)
        return MMSYSERR_INVALPARAM;
    DWORD value = 0;
    switch (uMetric) {
    case ACM_METRIC_MAX_SIZE_FORMAT:
        value = sizeof(ADPCMWAVEFORMAT);
        break;
    case ACM_METRIC_COUNT_DRIVERS:
    case ACM_METRIC_COUNT_CODECS:
        // One tag is left out of the codec count because PCM is reported as a converter, which has
        // its own metric below.
        value = DWORD(format_tags().size() - 1);
        break;
    case ACM_METRIC_COUNT_CONVERTERS:
        value = 1;
        break;
    case ACM_METRIC_COUNT_FILTERS:
    case ACM_METRIC_COUNT_DISABLED:
    case ACM_METRIC_COUNT_HARDWARE:
        value = 0;
        break;
    default:
        return MMSYSERR_NOTSUPPORTED;
    }
    *static_cast<DWORD*>(pMetric) = value;
    return MMSYSERR_NOERROR;
}

// Fields named by a flag are taken from pwfxDst and the rest are chosen here: PCM as the tag, the
// source's channels and rate, and the source's width if it is PCM or else 16 bits. An ADPCM source
// at 22050 Hz mono with no flags therefore suggests 16-bit PCM at 22050 Hz mono. The caller's
// record is read before the answer overwrites it.
MMRESULT acmFormatSuggest(HACMDRIVER, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst, DWORD fdwSuggest)
{
    Format source;
    if (!pwfxDst || !Format::from(pwfxSrc, source))
        return MMSYSERR_INVALPARAM;
    if (fdwSuggest & ~ACM_FORMATSUGGESTF_TYPEMASK)
        return MMSYSERR_INVALFLAG;
    if (!make_decoder(source))
        return ACMERR_NOTPOSSIBLE;
    const WAVEFORMATEX& s = source.wfx;
    WORD tag = fdwSuggest & ACM_FORMATSUGGESTF_WFORMATTAG ? pwfxDst->wFormatTag : WORD(WAVE_FORMAT_PCM);
    WORD channels = fdwSuggest & ACM_FORMATSUGGESTF_NCHANNELS ? pwfxDst->nChannels : s.nChannels;
    DWORD rate = fdwSuggest & ACM_FORMATSUGGESTF_NSAMPLESPERSEC ? pwfxDst->nSamplesPerSec : s.nSamplesPerSec;
    WORD bits = s.wFormatTag == WAVE_FORMAT_PCM ? s.wBitsPerSample : WORD(16);
    Format target;
    if (!standard_format(tag, channels, rate, bits, target))
        return ACMERR_NOTPOSSIBLE;
    // A requested width can shape a PCM format, which is built again with it. Another tag has its
    // width set by the format, so there the request must match it.
    if (fdwSuggest & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) {
        if (tag == WAVE_FORMAT_PCM && !standard_format(tag, channels, rate, pwfxDst->wBitsPerSample, target)) {
            return ACMERR_NOTPOSSIBLE;
        }
        if (pwfxDst->wBitsPerSample != target.wfx.wBitsPerSample)
            return ACMERR_NOTPOSSIBLE;
    }
    if (!make_encoder(target))
        return ACMERR_NOTPOSSIBLE;
    std::vector<uint8_t> bytes = target.bytes();
    // A PCM format may be given in a 16-byte record without cbSize.
    size_t needed = tag == WAVE_FORMAT_PCM ? sizeof(PCMWAVEFORMAT) : bytes.size();
    if (cbwfxDst < needed)
        return MMSYSERR_INVALPARAM;
    std::memcpy(pwfxDst, bytes.data(), std::min<size_t>(bytes.size(), cbwfxDst));
    return MMSYSERR_NOERROR;
}

// The stream is built in full even for a query, which makes a query's answer the same as that of a
// real open; the unique_ptr then discards it. A query may pass a null phas. When phas is given it
// is nulled first, so a failed open or a query leaves no stale handle in it.
MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst,
                       LPWAVEFILTER pwfltr, DWORD_PTR, DWORD_PTR, DWORD fdwOpen)
{
    bool query = (fdwOpen & ACM_STREAMOPENF_QUERY) != 0;
    if (phas)
        *phas = nullptr;
    if ((!phas && !query) || pwfltr)
        return MMSYSERR_INVALPARAM;
    // Conversions run synchronously; there is no callback to report to.
    if (fdwOpen & ACM_STREAMOPENF_ASYNC)
        return MMSYSERR_NOTSUPPORTED;
    auto stream = std::make_unique<acm_stream>();
    if (!Format::from(pwfxSrc, stream->source) || !Format::from(pwfxDst, stream->target))
        return MMSYSERR_INVALPARAM;
    stream->decoder = make_decoder(stream->source);
    stream->encoder = make_encoder(stream->target);
    if (!stream->decoder || !stream->encoder)
        return ACMERR_NOTPOSSIBLE;
    const WAVEFORMATEX &s = stream->source.wfx, &t = stream->target.wfx;
    stream->resampler = std::make_unique<Resampler>(s.nChannels, t.nChannels, s.nSamplesPerSec, t.nSamplesPerSec);
    if (query)
        return MMSYSERR_NOERROR;
    *phas = stream.release();
    return MMSYSERR_NOERROR;
}

// Ends the ownership that acmStreamOpen passed to the caller. Bytes still in pending are lost, so
// output must be collected with end calls before closing.
MMRESULT acmStreamClose(HACMSTREAM has, DWORD)
{
    if (!has)
        return MMSYSERR_INVALHANDLE;
    delete has;
    return MMSYSERR_NOERROR;
}

// Follows the stages forwards for a source size and backwards for a destination size. Bytes
// already in pending are not counted; a destination that proves too small just leaves more of them
// for the next call.
MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize)
{
    if (!has)
        return MMSYSERR_INVALHANDLE;
    if (!pdwOutputBytes)
        return MMSYSERR_INVALPARAM;
    *pdwOutputBytes = 0;
    uint64_t result = 0;
    switch (fdwSize & ACM_STREAMSIZEF_QUERYMASK) {
    case ACM_STREAMSIZEF_SOURCE: {
        uint64_t frames = has->resampler->frames_out(has->decoder->frames_for(cbInput));
        result = has->encoder->bytes_for(frames);
        break;
    }
    case ACM_STREAMSIZEF_DESTINATION: {
        uint64_t frames = has->resampler->frames_in(has->encoder->frames_for(cbInput));
        // The most source bytes whose sound fits.
        uint64_t unit = has->decoder->unit();
        // Rounds down to whole source units: with a unit of 4 bytes, 1003 becomes 1000.
        result = has->decoder->bytes_for(frames) / unit * unit;
        // Steps back a unit at a time while the decoded sound would exceed the frames that fit.
        // Testing against unit first keeps the unsigned result from wrapping below zero; if no
        // unit fits, it ends at 0 and is refused below.
        while (result >= unit && has->decoder->frames_for(result) > frames)
            result -= unit;
        break;
    }
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (result == 0 || result > 0xFFFFFFFFu)
        return ACMERR_NOTPOSSIBLE;
    *pdwOutputBytes = DWORD(result);
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamReset(HACMSTREAM has, DWORD)
{
    if (!has)
        return MMSYSERR_INVALHANDLE;
    has->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD)
{
    if (!has)
        return MMSYSERR_INVALHANDLE;
    if (!valid_header(pash) || !pash->pbSrc || !pash->pbDst)
        return MMSYSERR_INVALPARAM;
    // Assigns rather than adds the flag, so a done mark from earlier use of the header is cleared
    // too.
    pash->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
    // What was prepared, so that conversion can tell a header changed under it.
    pash->dwReservedDriver[0] = pash->cbSrcLength;
    pash->dwReservedDriver[1] = pash->cbDstLength;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD)
{
    if (!has)
        return MMSYSERR_INVALHANDLE;
    if (!valid_header(pash))
        return MMSYSERR_INVALPARAM;
    if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
        return ACMERR_UNPREPARED;
    // Conversion tests this flag before it looks at the recorded lengths, so those can stay in the
    // header.
    pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert)
{
    if (!has)
        return MMSYSERR_INVALHANDLE;
    if (!valid_header(pash))
        return MMSYSERR_INVALPARAM;
    if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
        return ACMERR_UNPREPARED;
    // Lengths may shrink after preparation, for instance for a shorter final read, but may not
    // grow.
    if (pash->cbSrcLength > pash->dwReservedDriver[0] || pash->cbDstLength > pash->dwReservedDriver[1]) {
        return MMSYSERR_INVALPARAM; // larger than the buffers prepared
    }
    // The results are cleared before any work, so after a failed conversion the header shows
    // nothing used and is not marked done.
    pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
    pash->cbSrcLengthUsed = 0;
    pash->cbDstLengthUsed = 0;
    bool end = (fdwConvert & ACM_STREAMCONVERTF_END) != 0;
    bool block_align = (fdwConvert & ACM_STREAMCONVERTF_BLOCKALIGN) != 0;
    // This must come before the loop, as it also discards pending output that would otherwise be
    // handed out ahead of the new sound.
    if (fdwConvert & ACM_STREAMCONVERTF_START)
        has->reset();

    size_t unit = has->decoder->unit();
    // The bytes after the last whole unit are not taken; cbSrcLengthUsed tells the caller to offer
    // them again. With a unit of 1024, a source of 2500 bytes has 2048 usable and 452 left over.
    size_t usable = pash->cbSrcLength / unit * unit;
    if (end && !block_align)
        usable = pash->cbSrcLength; // a short last block is decoded too
    size_t capacity = pash->cbDstLength;
    // Work goes in pieces of about 64 KiB in whole units: a unit of 1000 gives 65 units, or 65000
    // bytes. A unit above 65536 would divide to 0, so at least one unit is taken.
    size_t piece = std::max<size_t>(1, 65536 / unit) * unit;
    size_t used = 0;
    // Stops as soon as pending can fill the destination, which limits how far it grows beyond what
    // the caller can take. If earlier output already fills it, no source is consumed in this call.
    while (used < usable && has->pending.size() < capacity) {
        size_t n = std::min(piece, usable - used);
        // Only the piece that reaches the end of the usable source is final. When the destination
        // fills before that, the stages are not drained, and the caller has to pass the rest with
        // the end flag again.
        bool last = end && used + n == usable;
        if (!has->run(pash->pbSrc + used, n, last))
            return ACMERR_NOTPOSSIBLE;
        used += n;
    }
    // An end call after the last source drains the stages once; later end
    // calls only hand out what is still pending.
    if (end && usable == 0 && !has->drained && !has->run(nullptr, 0, true))
        return ACMERR_NOTPOSSIBLE;
    size_t out = std::min(capacity, has->pending.size());
    // What rounding to whole encoder blocks cuts off stays in pending: with a block of 512, 1300
    // bytes ready give 1024 now and keep 276.
    if (block_align)
        out = out / has->encoder->unit() * has->encoder->unit();
    if (out > 0)
        std::memcpy(pash->pbDst, has->pending.data(), out);
    has->pending.erase(has->pending.begin(), has->pending.begin() + ptrdiff_t(out));
    pash->cbSrcLengthUsed = DWORD(used);
    pash->cbDstLengthUsed = DWORD(out);
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}

// Answers lookups by tag alone. The standard formats are worked out anew on each call, creating an
// encoder for each candidate, and the format size is that of the first one; a tag with none
// reports the plain WAVEFORMATEX size.
MMRESULT acmFormatTagDetailsA(HACMDRIVER, LPACMFORMATTAGDETAILSA paftd, DWORD fdwDetails)
{
    if (!paftd || paftd->cbStruct < sizeof(ACMFORMATTAGDETAILSA))
        return MMSYSERR_INVALPARAM;
    if (fdwDetails != ACM_FORMATTAGDETAILSF_FORMATTAG)
        return MMSYSERR_NOTSUPPORTED;
    const auto& tags = format_tags();
    auto it = std::find(tags.begin(), tags.end(), WORD(paftd->dwFormatTag));
    if (it == tags.end())
        return ACMERR_NOTPOSSIBLE;
    std::vector<Format> formats = standard_formats(*it);
    paftd->dwFormatTagIndex = DWORD(it - tags.begin());
    paftd->cbFormatSize = formats.empty() ? DWORD(sizeof(WAVEFORMATEX)) : DWORD(formats.front().bytes().size());
    paftd->fdwSupport = *it == WAVE_FORMAT_PCM ? ACMDRIVERDETAILS_SUPPORTF_CONVERTER : ACMDRIVERDETAILS_SUPPORTF_CODEC;
    paftd->cStandardFormats = DWORD(formats.size());
    copy_text(paftd->szFormatTag, sizeof paftd->szFormatTag, tag_name(*it));
    return MMSYSERR_NOERROR;
}

// The caller's single record is refilled for each tag, so a callback must copy what it wants to
// keep. A callback that returns zero ends the listing, which still counts as success.
MMRESULT acmFormatTagEnumA(HACMDRIVER had, LPACMFORMATTAGDETAILSA paftd, ACMFORMATTAGENUMCBA fnCallback,
                           DWORD_PTR dwInstance, DWORD fdwEnum)
{
    if (!paftd || !fnCallback || paftd->cbStruct < sizeof(ACMFORMATTAGDETAILSA))
        return MMSYSERR_INVALPARAM;
    if (fdwEnum != 0)
        return MMSYSERR_INVALFLAG;
    for (WORD tag : format_tags()) {
        paftd->dwFormatTag = tag;
        if (acmFormatTagDetailsA(had, paftd, ACM_FORMATTAGDETAILSF_FORMATTAG) != MMSYSERR_NOERROR)
            continue;
        if (!fnCallback(nullptr, paftd, dwInstance, paftd->fdwSupport))
            break;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT acmFormatDetailsA(HACMDRIVER, LPACMFORMATDETAILSA pafd, DWORD fdwDetails)
{
    if (!pafd || pafd->cbStruct < sizeof(ACMFORMATDETAILSA) || !pafd->pwfx)
        return MMSYSERR_INVALPARAM;
    if (fdwDetails != ACM_FORMATDETAILSF_FORMAT)
        return MMSYSERR_NOTSUPPORTED;
    Format f;
    // Asks for a decoder, whereas the enumeration asks for an encoder, so a format that can be
    // read but not written is still described.
    if (!Format::from(pafd->pwfx, f) || !make_decoder(f))
        return ACMERR_NOTPOSSIBLE;
    pafd->dwFormatTag = f.wfx.wFormatTag;
    pafd->fdwSupport
        = f.wfx.wFormatTag == WAVE_FORMAT_PCM ? ACMDRIVERDETAILS_SUPPORTF_CONVERTER : ACMDRIVERDETAILS_SUPPORTF_CODEC;
    copy_text(pafd->szFormat, sizeof pafd->szFormat, describe(f.wfx));
    return MMSYSERR_NOERROR;
}

MMRESULT acmFormatEnumA(HACMDRIVER, LPACMFORMATDETAILSA pafd, ACMFORMATENUMCBA fnCallback, DWORD_PTR dwInstance,
                        DWORD fdwEnum)
{
    if (!pafd || !fnCallback || pafd->cbStruct < sizeof(ACMFORMATDETAILSA) || !pafd->pwfx)
        return MMSYSERR_INVALPARAM;
    const DWORD known = ACM_FORMATENUMF_WFORMATTAG | ACM_FORMATENUMF_NCHANNELS | ACM_FORMATENUMF_NSAMPLESPERSEC
        | ACM_FORMATENUMF_WBITSPERSAMPLE;
    if (fdwEnum & ~known)
        return MMSYSERR_INVALFLAG;
    // The callback record doubles as filter and output buffer, and the first match overwrites it;
    // later formats must be compared with this copy.
    WAVEFORMATEX wanted = *pafd->pwfx; // the caller's filter, before it is overwritten
    std::vector<WORD> tags = format_tags();
    // The flag takes the tag from the wave format; without it, a non-zero dwFormatTag still
    // narrows the list. The choice is made before the loop, which writes to that field.
    if (fdwEnum & ACM_FORMATENUMF_WFORMATTAG)
        tags = { wanted.wFormatTag };
    else if (pafd->dwFormatTag != 0)
        tags = { WORD(pafd->dwFormatTag) };
    DWORD index = 0;
    for (WORD tag : tags) {
        for (const Format& f : standard_formats(tag)) {
            if ((fdwEnum & ACM_FORMATENUMF_NCHANNELS) && f.wfx.nChannels != wanted.nChannels)
                continue;
            if ((fdwEnum & ACM_FORMATENUMF_NSAMPLESPERSEC) && f.wfx.nSamplesPerSec != wanted.nSamplesPerSec)
                continue;
            if ((fdwEnum & ACM_FORMATENUMF_WBITSPERSAMPLE) && f.wfx.wBitsPerSample != wanted.wBitsPerSample)
                continue;
            std::vector<uint8_t> bytes = f.bytes();
            // The size is checked for each match, since formats differ in length. The call can
            // therefore fail after some formats have already been reported.
            if (pafd->cbwfx < bytes.size())
                return MMSYSERR_INVALPARAM;
            std::memcpy(pafd->pwfx, bytes.data(), bytes.size());
            // Counts the formats that passed the filters, across tags, so the index is a place in
            // this listing and changes with the filter.
            pafd->dwFormatIndex = index++;
            pafd->dwFormatTag = tag;
            pafd->fdwSupport
                = tag == WAVE_FORMAT_PCM ? ACMDRIVERDETAILS_SUPPORTF_CONVERTER : ACMDRIVERDETAILS_SUPPORTF_CODEC;
            copy_text(pafd->szFormat, sizeof pafd->szFormat, describe(f.wfx));
            if (!fnCallback(nullptr, pafd, dwInstance, pafd->fdwSupport))
                return MMSYSERR_NOERROR;
        }
    }
    return MMSYSERR_NOERROR;
}
