// Sound conversion through the Audio Compression Manager: PCM shapes
// against references computed here, conversion in pieces, sizes, and the
// compressed formats read back by ffmpeg.
#include "media_test_util.h"

#include <msacm.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace media_test;

namespace {

// Drives the ACM stream, suggest and enumeration calls as a Windows program would. Sound travels
// as raw bytes: Sine and Bytes build the input, Convert pushes it through a stream of its own, and
// Samples turns the result back into numbers. Convert reports trouble with non-fatal expectations
// and still returns what it gathered, so its callers check the output as well. The codec test adds
// an AVI file and ffmpeg as a second decoder, and scores both results with SnrDb.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits)
{
    // Bytes per frame: 2 channels of 16 bits give 4, and at 22050 Hz that makes 88200 bytes per
    // second.
    WORD align = WORD(channels * bits / 8);
    return WAVEFORMATEX { WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0 };
}

// Converts `input` in calls of at most `piece` source bytes, the last one
// with the end flag, checking each call against acmStreamSize.
std::vector<uint8_t> Convert(const WAVEFORMATEX* from, const WAVEFORMATEX* to, const std::vector<uint8_t>& input,
                             size_t piece)
{
    std::vector<uint8_t> output;
    HACMSTREAM stream = nullptr;
    // The formats are passed on as pointers because a compressed format has cbSize extra bytes
    // behind the struct, which a copied WAVEFORMATEX would lose.
    EXPECT_EQ(acmStreamOpen(&stream, nullptr, const_cast<WAVEFORMATEX*>(from), const_cast<WAVEFORMATEX*>(to), nullptr,
                            0, 0, 0),
              MMSYSERR_NOERROR);
    // EXPECT_EQ does not leave the function, so a failed open has to be caught here before the
    // null stream is used.
    if (!stream)
        return output;
    DWORD room = 0;
    // Sized once for a full piece; the same target buffer then serves every call, including
    // shorter ones.
    EXPECT_EQ(acmStreamSize(stream, DWORD(piece), &room, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
    std::vector<uint8_t> source(piece), target(room);
    size_t at = 0;
    bool first = true;
    for (;;) {
        // The inner min keeps the subtraction from wrapping below zero, and n becomes 0 once the
        // input is used up. For 88200 bytes in pieces of 4000, with each piece taken whole, the
        // 23rd call gets the remaining 200.
        size_t n = std::min(piece, input.size() - std::min(at, input.size()));
        bool last = at + n == input.size();
        std::memcpy(source.data(), input.data() + at, n);
        ACMSTREAMHEADER h {};
        h.cbStruct = sizeof h;
        h.pbSrc = source.data();
        h.cbSrcLength = DWORD(n);
        h.pbDst = target.data();
        h.cbDstLength = DWORD(target.size());
        // The header is new in each round because n may change, and a header must be unprepared
        // with the lengths it was prepared with.
        EXPECT_EQ(acmStreamPrepareHeader(stream, &h, 0), MMSYSERR_NOERROR);
        // Start goes with the first call only. End is repeated on each call from the one that
        // reaches the end of the input, including the draining calls with no source left.
        DWORD flags = (first ? ACM_STREAMCONVERTF_START : 0) | (last ? ACM_STREAMCONVERTF_END : 0);
        EXPECT_EQ(acmStreamConvert(stream, &h, flags), MMSYSERR_NOERROR);
        // The stream was not opened as asynchronous, so the conversion must be finished when the
        // call returns.
        EXPECT_TRUE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
        EXPECT_EQ(acmStreamUnprepareHeader(stream, &h, 0), MMSYSERR_NOERROR);
        output.insert(output.end(), target.begin(), target.begin() + h.cbDstLengthUsed);
        // Whole source units are taken; the caller hands in the rest again.
        at += h.cbSrcLengthUsed;
        first = false;
        // After the end, what did not fit comes out in further calls.
        if (last && h.cbDstLengthUsed == 0)
            break;
        // A call that takes nothing would be repeated with the same bytes forever; stopping leaves
        // the output short for the caller to notice.
        if (!last && h.cbSrcLengthUsed == 0)
            break;
    }
    acmStreamClose(stream, 0);
    return output;
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes)
{
    // An odd last byte is dropped, and the copy is measured by the samples so that it cannot run
    // past the vector.
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> b(samples.size() * 2);
    std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

// A 440 Hz tone of `frames` frames, so stereo returns twice as many values. The right channel has
// half the left's amplitude, which lets a test tell the mean of both from either one alone.
std::vector<int16_t> Sine(DWORD rate, size_t frames, WORD channels, double amplitude = 8000)
{
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * M_PI * 440.0 * double(i) / rate);
        s.push_back(int16_t(std::lround(v)));
        if (channels == 2)
            s.push_back(int16_t(std::lround(v / 2)));
    }
    return s;
}

TEST(AcmPcm, RateAndChannelsFollowTheReference)
{
    WAVEFORMATEX from = Pcm(2, 22050, 16), to = Pcm(1, 44100, 16);
    std::vector<int16_t> input = Sine(22050, 22050, 2);
    std::vector<int16_t> out = Samples(Convert(&from, &to, Bytes(input), 4000));
    // Mono is the mean of the channels: 0.75 of the left amplitude, sampled at 44100.
    ASSERT_NEAR(double(out.size()), 44100, 2);
    double worst = 0;
    // Four samples at each end are not held to the limit. Adding to k rather than subtracting from
    // the size avoids wrapping on a very short output.
    for (size_t k = 4; k + 4 < out.size(); ++k) {
        double reference = 0.75 * 8000 * std::sin(2 * M_PI * 440.0 * double(k) / 44100);
        worst = std::max(worst, std::abs(out[k] - reference));
    }
    // The peak is 6000. A straight line between neighbouring input samples misses it by at most
    // about 12, (1 - cos(pi * 440 / 22050)) * 6000, so 25 leaves room for rounding too.
    EXPECT_LT(worst, 25);
}

TEST(AcmPcm, SampleSizesConvertExactly)
{
    // 8-bit PCM is unsigned with silence at 0x80, 16-bit is signed. Widening gives (0xFF - 128) *
    // 256 = 32512, not 32767. Narrowing rounds down rather than towards zero: 255 becomes 0x80,
    // but -1 becomes 0x7F.
    struct Row {
        const char* name;
        WORD from_bits, to_bits;
        std::vector<uint8_t> input, expected;
    } rows[] = {
        { "8 to 16", 8, 16, { 0x00, 0x80, 0xFF, 0x81 }, Bytes({ -32768, 0, 32512, 256 }) },
        { "16 to 8", 16, 8, Bytes({ -32768, 0, 32767, 255, -1 }), { 0x00, 0x80, 0xFF, 0x80, 0x7F } },
        { "16 to 16", 16, 16, Bytes({ 1, -2, 3 }), Bytes({ 1, -2, 3 }) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WAVEFORMATEX from = Pcm(1, 11025, row.from_bits), to = Pcm(1, 11025, row.to_bits);
        EXPECT_EQ(Convert(&from, &to, row.input, row.input.size()), row.expected);
    }
}

TEST(AcmPcm, PiecesGiveTheSameSoundAsOneCall)
{
    struct Row {
        const char* name;
        WAVEFORMATEX from, to;
    } rows[] = {
        { "up and to mono", Pcm(2, 22050, 16), Pcm(1, 44100, 16) },
        { "down", Pcm(1, 44100, 16), Pcm(1, 8000, 8) },
        { "odd ratio, to stereo", Pcm(1, 11025, 8), Pcm(2, 48000, 16) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> input = Bytes(Sine(row.from.nSamplesPerSec, 9000, row.from.nChannels));
        // 9000 samples made 18000 bytes; half of them are 9000 one-byte frames. They no longer
        // form a sine, but every byte is a valid 8-bit sample and only equality matters here.
        if (row.from.wBitsPerSample == 8)
            input.resize(input.size() / 2);
        std::vector<uint8_t> whole = Convert(&row.from, &row.to, input, input.size());
        // 1001 is odd, so with 2-byte or 4-byte frames a piece ends inside a frame and Convert has
        // to offer the tail again.
        std::vector<uint8_t> pieces = Convert(&row.from, &row.to, input, 1001);
        EXPECT_EQ(pieces.size(), whole.size());
        size_t first = 0;
        // Finds the first differing byte, so a failure names one position instead of printing both
        // buffers.
        while (first < std::min(pieces.size(), whole.size()) && pieces[first] == whole[first])
            ++first;
        EXPECT_EQ(first, whole.size());
        // Each row has 9000 source frames: 18000 frames are expected at double the rate, about
        // 1633 going from 44100 to 8000, and about 39184 going from 11025 to 48000.
        double expected = double(input.size() / row.from.nBlockAlign) * row.to.nSamplesPerSec / row.from.nSamplesPerSec;
        EXPECT_NEAR(double(whole.size() / row.to.nBlockAlign), expected, 2);
    }
}

TEST(AcmPcm, SizesAndErrors)
{
    WAVEFORMATEX from = Pcm(2, 22050, 16), to = Pcm(1, 44100, 16), same = Pcm(2, 22050, 16);
    HACMSTREAM stream = nullptr;
    ASSERT_EQ(acmStreamOpen(&stream, nullptr, &from, &same, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    DWORD size = 0;
    EXPECT_EQ(acmStreamSize(stream, 4000, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
    EXPECT_EQ(size, 4000u);
    // Asked from the destination side, the answer is rounded down to whole 4-byte frames: 4002
    // gives 4000.
    EXPECT_EQ(acmStreamSize(stream, 4002, &size, ACM_STREAMSIZEF_DESTINATION), MMSYSERR_NOERROR);
    EXPECT_EQ(size, 4000u);
    uint8_t buf[8] = {};
    ACMSTREAMHEADER h {};
    h.cbStruct = sizeof h;
    h.pbSrc = h.pbDst = buf;
    h.cbSrcLength = h.cbDstLength = 8;
    // The header was never prepared, and the call must refuse it for that reason.
    EXPECT_EQ(acmStreamConvert(stream, &h, 0), ACMERR_UNPREPARED);
    acmStreamClose(stream, 0);
    ASSERT_EQ(acmStreamOpen(&stream, nullptr, &from, &to, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamSize(stream, 4000, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
    // 4000 bytes are 1000 stereo frames, which become 2000 mono samples or 4000 bytes; the upper
    // limit allows two samples more.
    EXPECT_GE(size, 4000u);
    EXPECT_LE(size, 4004u);
    acmStreamClose(stream, 0);
    WAVEFORMATEX bad = Pcm(3, 22050, 16);
    // A query only asks whether the conversion is possible, so it takes no stream pointer and
    // leaves nothing to close. The valid pair on the next line shows that the three channels cause
    // the refusal.
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &bad, &to, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), ACMERR_NOTPOSSIBLE);
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &from, &to, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
}

// Signal to noise ratio of decoded sound against the original, after the
// codec's delay is found by correlation.
double SnrDb(const std::vector<int16_t>& decoded, const std::vector<int16_t>& original)
{
    size_t best_lag = 0;
    double best = -1e300;
    // Tries delays up to 2999 samples, each over the first 4000 of the original, which must be at
    // least that long. A decoded sound of 4000 samples or fewer skips the search and is compared
    // at lag 0.
    for (size_t lag = 0; lag < 3000 && lag + 4000 < decoded.size(); ++lag) {
        double c = 0;
        for (size_t i = 0; i < 4000; ++i)
            c += double(decoded[i + lag]) * original[i];
        if (c > best)
            best = c, best_lag = lag;
    }
    double signal = 0, noise = 0;
    for (size_t i = 0; i + best_lag < decoded.size() && i < original.size(); ++i) {
        signal += double(original[i]) * original[i];
        double e = double(decoded[i + best_lag]) - original[i];
        noise += e * e;
    }
    // The floor of 1 keeps a perfect match from dividing by zero. 10 dB means noise at a tenth of
    // the signal's power, 30 dB at a thousandth.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

// Compressed targets: our encoder's bytes are written to an AVI file and
// decoded by ffmpeg; ffmpeg's samples must match our own decoder's
// (exactly for the codecs we decode ourselves) and the original sound.
TEST(AcmCodecs, EncodedSoundDecodesInFfmpeg)
{
    struct Row {
        const char* name;
        WORD tag;
        WORD block;        // expected nBlockAlign of the suggested format
        double min_snr_db; // against the original
        bool exact;        // our decoder and ffmpeg's agree sample for sample
    } rows[] = {
        // ffmpeg computes the IMA step by multiplication, which rounds
        // differently from the reference bit-by-bit sum we use.
        { "ima adpcm", WAVE_FORMAT_IMA_ADPCM, 512, 25, false },
        { "ms adpcm", WAVE_FORMAT_ADPCM, 512, 25, true },
        { "a-law", WAVE_FORMAT_ALAW, 1, 30, true },
        { "mu-law", WAVE_FORMAT_MULAW, 1, 30, true },
        { "mp3", WAVE_FORMAT_MPEGLAYER3, 1, 10, false },
    };
    ScratchFolder dir;
    WAVEFORMATEX pcm = Pcm(1, 22050, 16);
    // A sweep from 200 Hz up, so that the delay search has one answer.
    std::vector<int16_t> original;
    for (int i = 0; i < 22050; ++i) {
        double t = i / 22050.0;
        // The frequency is the derivative of the phase, 200 + 1500 t, so the sweep reaches 1700 Hz
        // after its one second.
        original.push_back(int16_t(std::lround(8000 * std::sin(2 * M_PI * (200 * t + 750 * t * t)))));
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Room for the codec's extra bytes behind the struct. Only the tag is filled in and fixed
        // by the flag; the other fields are for the suggestion to choose.
        std::vector<uint8_t> format(64, 0);
        auto* target = reinterpret_cast<WAVEFORMATEX*>(format.data());
        target->wFormatTag = row.tag;
        ASSERT_EQ(acmFormatSuggest(nullptr, &pcm, target, DWORD(format.size()), ACM_FORMATSUGGESTF_WFORMATTAG),
                  MMSYSERR_NOERROR);
        EXPECT_EQ(target->nBlockAlign, row.block);
        EXPECT_EQ(target->nSamplesPerSec, 22050u);
        std::vector<uint8_t> encoded = Convert(&pcm, target, Bytes(original), 5000);
        ASSERT_FALSE(encoded.empty());
        EXPECT_EQ(encoded.size() % target->nBlockAlign, 0u);

        std::string path = dir / (std::string(row.name) + ".avi");
        {
            PAVIFILE file = nullptr;
            ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
            AVISTREAMINFOA ai {};
            ai.fccType = streamtypeAUDIO;
            // One AVI sample is one codec block, so rate over scale is blocks per second: 22050 /
            // 1 for A-law.
            ai.dwScale = target->nBlockAlign;
            ai.dwRate = target->nAvgBytesPerSec;
            ai.dwSampleSize = target->nBlockAlign;
            PAVISTREAM sound = nullptr;
            ASSERT_EQ(AVIFileCreateStreamA(file, &sound, &ai), AVIERR_OK);
            // The length includes the extra bytes, which a decoder needs for the block codecs.
            ASSERT_EQ(AVIStreamSetFormat(sound, 0, target, LONG(sizeof(WAVEFORMATEX) + target->cbSize)), AVIERR_OK);
            ASSERT_EQ(AVIStreamWrite(sound, 0, LONG(encoded.size() / target->nBlockAlign), encoded.data(),
                                     LONG(encoded.size()), 0, nullptr, nullptr),
                      AVIERR_OK);
            AVIStreamRelease(sound);
            // The file has to be finished here, before ffmpeg opens it.
            AVIFileRelease(file);
        }
        std::string raw = dir / "decoded.raw";
        // The quotes matter because row names such as "ima adpcm" put spaces into the path.
        RunCommand("ffmpeg -v error -i '" + path + "' -f s16le -ac 1 -y '" + raw + "'");
        std::string text = ScratchFolder::Read(raw);
        std::vector<int16_t> theirs(text.size() / 2);
        std::memcpy(theirs.data(), text.data(), theirs.size() * 2);
        // SnrDb scores only the part where both sounds overlap, so a decode that broke off early
        // could still score well.
        ASSERT_GT(theirs.size(), original.size() / 2);

        // 3000 is no multiple of the 512-byte blocks: five blocks, 2560 bytes, fit in a piece, and
        // the other 440 bytes are offered again.
        std::vector<int16_t> ours = Samples(Convert(target, &pcm, encoded, 3000));
        if (row.exact) {
            ASSERT_GE(ours.size(), original.size());
            ASSERT_GE(theirs.size(), original.size());
            // Only the original's length is compared, since either decoder may return extra
            // samples at the end; the two size checks keep the iterators in range.
            EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + ptrdiff_t(original.size()), theirs.begin()));
        }
        EXPECT_GT(SnrDb(theirs, original), row.min_snr_db);
        EXPECT_GT(SnrDb(ours, original), row.min_snr_db);
    }
}

TEST(AcmChooser, TagsAndFormatsOnOffer)
{
    std::vector<DWORD> tags;
    ACMFORMATTAGDETAILSA tag {};
    tag.cbStruct = sizeof tag;
    // A lambda without captures converts to the plain callback pointer, so the vector travels
    // through the user argument. Returning TRUE keeps the enumeration going.
    auto collect = [](HACMDRIVERID, LPACMFORMATTAGDETAILSA d, DWORD_PTR user, DWORD) -> BOOL {
        reinterpret_cast<std::vector<DWORD>*>(user)->push_back(d->dwFormatTag);
        return TRUE;
    };
    ASSERT_EQ(acmFormatTagEnumA(nullptr, &tag, collect, DWORD_PTR(&tags), 0), MMSYSERR_NOERROR);
    // The order of the tags is checked too, not just the set.
    EXPECT_EQ(tags,
              (std::vector<DWORD> { WAVE_FORMAT_PCM, WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                                    WAVE_FORMAT_MULAW, WAVE_FORMAT_MPEGLAYER3 }));

    std::vector<std::string> names;
    std::vector<uint8_t> buffer(64);
    ACMFORMATDETAILSA details {};
    details.cbStruct = sizeof details;
    details.pwfx = reinterpret_cast<WAVEFORMATEX*>(buffer.data());
    details.cbwfx = DWORD(buffer.size());
    // The flags passed below make these two fields the filter, so they must be set before the
    // call.
    details.pwfx->wFormatTag = WAVE_FORMAT_PCM;
    details.pwfx->nSamplesPerSec = 22050;
    auto names_of = [](HACMDRIVERID, LPACMFORMATDETAILSA d, DWORD_PTR user, DWORD) -> BOOL {
        reinterpret_cast<std::vector<std::string>*>(user)->push_back(d->szFormat);
        return TRUE;
    };
    ASSERT_EQ(acmFormatEnumA(nullptr, &details, names_of, DWORD_PTR(&names),
                             ACM_FORMATENUMF_WFORMATTAG | ACM_FORMATENUMF_NSAMPLESPERSEC),
              MMSYSERR_NOERROR);
    EXPECT_EQ(names,
              (std::vector<std::string> { "22,050 Hz, 8 Bit, Mono", "22,050 Hz, 16 Bit, Mono",
                                          "22,050 Hz, 8 Bit, Stereo", "22,050 Hz, 16 Bit, Stereo" }));
    DWORD largest = 0;
    EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
    // The MS ADPCM format is the largest: the 18-byte struct plus 32 extra bytes. It fits the
    // 64-byte buffers used in these tests.
    EXPECT_EQ(largest, 50u);
}

} // namespace
