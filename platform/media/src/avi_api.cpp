// The AVIFile entry points over the reader and writer objects, the
// compressing stream that sits between a caller and a written stream, and the
// frame decoder that turns any stored frame into a packed plain-RGB DIB.
#include "media_internal.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace lintavo::media;

namespace {

// Guards the two counters below, which are shared by every open frame decoder; they are read and
// changed only while this lock is held.
std::mutex g_decoder_mutex;
// Zero means no limit: AVIStreamGetFrameOpen compares against the count only when this is above
// zero.
int g_decoder_limit = 0;
// Raised in AVIStreamGetFrameOpen once a decoder has begun, and lowered in the IGetFrame
// destructor, so each opened object must be closed to give its place back.
int g_decoders_open = 0;

// Backslashes become slashes, so "clips\a.avi" opens clips/a.avi; nothing else in the name
// changes. The name must not be null, as a std::string is built from it; AVIFileOpenA checks that
// first.
std::string native_path(LPCSTR name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Copies a record into a caller's buffer of lSize bytes, as much as fits.
template <typename T>
HRESULT copy_out(const T& from, void* to, LONG size)
{
    if (!to || size < 0)
        return AVIERR_BADPARAM;
    // The whole buffer is cleared first, so a caller with a larger record than T gets zeros behind
    // the copied part. A smaller buffer gets the leading bytes and the call still succeeds.
    std::memset(to, 0, size_t(size));
    std::memcpy(to, &from, std::min(size_t(size), sizeof(T)));
    return AVIERR_OK;
}

// The information record of a file or stream, copied out as far as it fits.
template <typename Info, typename Object>
HRESULT info_out(Object* object, void* to, LONG size)
{
    if (!object)
        return AVIERR_BADHANDLE;
    // The record is filled locally and copied out at the end, so a failing info call leaves the
    // caller's buffer as it was.
    Info info {};
    HRESULT hr = object->info(info);
    if (hr != AVIERR_OK)
        return hr;
    return copy_out(info, to, size);
}

// Asks for the size first, then for the bytes. A failure at either step gives an empty vector,
// which callers catch with their test for fewer than 40 bytes.
std::vector<uint8_t> stream_format(PAVISTREAM s, LONG pos)
{
    LONG size = 0;
    if (s->read_format(pos, nullptr, &size) != AVIERR_OK || size <= 0)
        return {};
    std::vector<uint8_t> fmt(static_cast<size_t>(size));
    if (s->read_format(pos, fmt.data(), &size) != AVIERR_OK)
        return {};
    // The second call may report another size than the first; the minimum lets the vector shrink
    // to it but not grow past the bytes fetched.
    fmt.resize(size_t(std::min<LONG>(size, LONG(fmt.size()))));
    return fmt;
}

// A stream that compresses each frame written to it and hands the result to
// the stream it was made over. Reading goes to that stream unchanged.
class CompressedStream : public IAVIStream {
public:
    // Takes a reference of its own on the target, so the caller may release its pointer at once;
    // the destructor gives the reference back.
    CompressedStream(PAVISTREAM target, std::unique_ptr<Codec> codec, const AVICOMPRESSOPTIONS& options)
        : m_target(target)
        , m_codec(std::move(codec))
        , m_options(options)
    {
        AVIStreamAddRef(m_target);
    }
    ~CompressedStream() override { AVIStreamRelease(m_target); }

    HRESULT info(AVISTREAMINFOA& out) override
    {
        HRESULT hr = m_target->info(out);
        // The target receives the handler only in set_format, so it is filled in here to be right
        // before that too.
        out.fccHandler = m_options.fccHandler;
        return hr;
    }
    LONG start() override { return m_target->start(); }
    LONG length() override { return m_target->length(); }
    LONG find_sample(LONG pos, LONG flags) override { return m_target->find_sample(pos, flags); }
    HRESULT read_format(LONG pos, void* buf, LONG* size) override { return m_target->read_format(pos, buf, size); }
    HRESULT read(LONG start, LONG count, void* buf, LONG cb, LONG* bytes, LONG* samples) override
    {
        return m_target->read(start, count, buf, cb, bytes, samples);
    }
    void set_handler(DWORD handler) override { m_target->set_handler(handler); }

    // Must succeed once before write is accepted. It starts the compressor for the input format,
    // derives the compressed format from it and sets that one on the target.
    HRESULT set_format(LONG pos, const void* fmt, LONG size) override
    {
        // 40 bytes is the size of a BITMAPINFOHEADER, which is copied out below.
        if (!fmt || size < 40)
            return AVIERR_BADPARAM;
        const auto* bytes = static_cast<const uint8_t*>(fmt);
        std::vector<uint8_t> input(bytes, bytes + size);
        // Setting the same format again changes nothing. Without this test a caller that sets the
        // format before each frame would restart the compressor each time. The comparison covers
        // the colour table as well as the header.
        if (m_begun && input == m_input)
            return AVIERR_OK;
        if (!m_codec->can_compress(bytes, size_t(size)))
            return AVIERR_BADFORMAT;
        std::vector<uint8_t> output = m_codec->compress_format(bytes, size_t(size));
        if (output.empty())
            return AVIERR_BADFORMAT;
        LONG key_every = (m_options.dwFlags & AVICOMPRESSF_KEYFRAMES) ? LONG(m_options.dwKeyFrameEvery) : 0;
        DWORD rate = (m_options.dwFlags & AVICOMPRESSF_DATARATE) ? m_options.dwBytesPerSecond : 0;
        // The quality scale ends at 10000 and the field is unsigned, so a stored -1 reads as
        // 4294967295 and selects the codec's default, while 7500 is passed on as it is.
        LONG quality = m_options.dwQuality > 10000 ? ICQUALITY_DEFAULT : LONG(m_options.dwQuality);
        // A new format (a palette change) restarts the compressor, so the next
        // frame is a key frame that does not depend on the old colours.
        if (m_begun)
            m_codec->compress_end();
        if (m_codec->compress_begin(bytes, size_t(size), quality, key_every, rate) != ICERR_OK) {
            // The old compression has been ended and no new one runs, so write must refuse frames
            // until a later set_format succeeds.
            m_begun = false;
            return AVIERR_COMPRESSOR;
        }
        HRESULT hr = m_target->set_format(pos, output.data(), LONG(output.size()));
        if (hr != AVIERR_OK)
            return hr;
        m_target->set_handler(m_options.fccHandler);
        // The header is kept for write, which works out from it how many bytes one input frame
        // takes.
        std::memcpy(&m_header, bytes, 40);
        m_input = std::move(input);
        m_begun = true;
        return AVIERR_OK;
    }

    // Compresses one frame and writes the result to the target under the same position. Both
    // counts are zeroed first, so a failed call reports nothing written; on success the byte count
    // is the one the target gives for the compressed data.
    HRESULT write(LONG start, LONG count, const void* buf, LONG cb, DWORD flags, LONG* written, LONG* bytes) override
    {
        if (written)
            *written = 0;
        if (bytes)
            *bytes = 0;
        if (!m_begun)
            return AVIERR_BADFORMAT;
        if (count != 1 || !buf)
            return AVIERR_BADPARAM;
        // Bytes of one uncompressed frame: 100 x 50 at 24 bits has rows of 300 bytes and needs
        // 15000. The height is widened before its sign is turned, because the negative of the
        // lowest LONG does not fit in a LONG.
        uint64_t frame = uint64_t(dib_stride(m_header.biWidth, m_header.biBitCount))
            * uint64_t(m_header.biHeight < 0 ? -int64_t(m_header.biHeight) : m_header.biHeight);
        if (cb < 0 || uint64_t(cb) < frame)
            return AVIERR_BADSIZE;
        // The caller's key flag is handed to the codec, but the flag stored with the frame is the
        // codec's own answer.
        bool key = false;
        if (m_codec->compress(static_cast<const uint8_t*>(buf), (flags & AVIIF_KEYFRAME) != 0, m_out, key)
            != ICERR_OK) {
            return AVIERR_COMPRESSOR;
        }
        LONG done = 0, done_bytes = 0;
        HRESULT hr
            = m_target->write(start, 1, m_out.data(), LONG(m_out.size()), key ? AVIIF_KEYFRAME : 0, &done, &done_bytes);
        if (hr == AVIERR_OK) {
            if (written)
                *written = done;
            if (bytes)
                *bytes = done_bytes;
        }
        return hr;
    }

private:
    PAVISTREAM m_target;
    std::unique_ptr<Codec> m_codec;
    AVICOMPRESSOPTIONS m_options;
    // The last format accepted, colour table included, for telling a repeated set_format from a
    // real change.
    std::vector<uint8_t> m_input;
    std::vector<uint8_t> m_out;
    BITMAPINFOHEADER m_header {};
    bool m_begun = false;
};

// Converts one decoded row to 24 or 32 bits per pixel.
void convert_row(const uint8_t* in, int in_bits, const RGBQUAD* palette, uint32_t palette_size, uint8_t* out,
                 int out_bits, LONG width)
{
    int step = out_bits / 8;
    for (LONG x = 0; x < width; ++x) {
        uint8_t b = 0, g = 0, r = 0;
        switch (in_bits) {
        case 8: {
            // An index beyond the colour table leaves the pixel black instead of reading past the
            // table.
            uint8_t i = in[x];
            if (i < palette_size)
                b = palette[i].rgbBlue, g = palette[i].rgbGreen, r = palette[i].rgbRed;
            break;
        }
        case 16: {
            // Five bits per colour with the top bit ignored. The upper bits of each value are
            // repeated in the low ones so that the full range is reached: 31 becomes 248 | 7 =
            // 255, and 16 becomes 128 | 4 = 132.
            unsigned v = get16(in + 2 * x);
            b = uint8_t((v & 31) << 3 | (v & 31) >> 2);
            g = uint8_t(((v >> 5) & 31) << 3 | ((v >> 5) & 31) >> 2);
            r = uint8_t(((v >> 10) & 31) << 3 | ((v >> 10) & 31) >> 2);
            break;
        }
        default: {
            // Stored as blue, green, red; with 32 bits the fourth byte is stepped over.
            const uint8_t* p = in + x * (in_bits / 8);
            b = p[0], g = p[1], r = p[2];
        }
        }
        uint8_t* o = out + x * step;
        o[0] = b, o[1] = g, o[2] = r;
        if (step == 4)
            o[3] = 0;
    }
}

} // namespace

// Decodes frames of one stream. Temporal codecs need every frame since the
// last key frame, so a request decodes forward from the key frame at or
// before it, or from the frame decoded last when that is closer. An empty
// sample shows the frame before it.
struct IGetFrame {
    PAVISTREAM stream = nullptr;
    std::unique_ptr<Codec> codec;
    std::vector<uint8_t> in_format;
    BITMAPINFOHEADER decoded {}; // what the codec produces
    // The codec's picture, carried from one decode call to the next because a delta frame builds
    // on it. pack reads it and must not alter it.
    std::vector<uint8_t> decoded_bits;
    int out_bits = 0;           // 0: the decoded bits as they are
    // The pointer returned by get points into this vector, so it holds until the next get or until
    // the object is closed.
    std::vector<uint8_t> frame; // the packed DIB handed out
    std::vector<uint8_t> sample;
    // The sample whose picture is in decoded_bits; -1 when there is none to build on.
    LONG last = -1;

    ~IGetFrame()
    {
        if (codec)
            codec->decompress_end();
        if (stream)
            AVIStreamRelease(stream);
        // Taken after the stream is released, so that the lock is not held while a stream, and
        // perhaps its file, is being closed.
        std::lock_guard lock(g_decoder_mutex);
        --g_decoders_open;
    }

    bool decode(LONG pos)
    {
        LONG bytes = 0, samples = 0;
        // Without a buffer the read only reports the sample's size, which then sets the size of
        // the buffer for the second read.
        if (stream->read(pos, 1, nullptr, 0, &bytes, &samples) != AVIERR_OK || bytes < 0)
            return false;
        sample.resize(size_t(bytes));
        if (bytes > 0 && stream->read(pos, 1, sample.data(), bytes, &bytes, &samples) != AVIERR_OK)
            return false;
        return codec->decompress(sample.data(), size_t(bytes), decoded_bits.data(), 0) == ICERR_OK;
    }

    LPVOID get(LONG pos)
    {
        // Maps the position to the nearest sample with data at or before it. Asking again for the
        // same sample skips decoding and packs the existing picture anew.
        LONG target = stream->find_sample(pos, FIND_ANY | FIND_PREV);
        if (target < 0)
            return nullptr;
        if (target != last) {
            LONG key = stream->find_sample(target, FIND_KEY | FIND_PREV);
            // With no key frame at or before the target, decoding starts at the stream's first
            // sample with data.
            if (key < 0)
                key = stream->find_sample(stream->start(), FIND_ANY | FIND_NEXT);
            // With the last frame 12 and target 15, a key frame at 10 lets decoding go on at 13,
            // while one at 14 makes 14 the start. A target before the last frame goes back to its
            // key frame.
            LONG from = (last >= 0 && last < target && last >= key) ? last + 1 : key;
            // Cleared before decoding, so that a failure halfway makes the next request start from
            // a key frame rather than from a half-updated picture.
            last = -1;
            for (LONG p = from; p >= 0 && p <= target; ++p) {
                // Steps over empty samples; the loop ends when the next sample with data lies past
                // the target.
                p = stream->find_sample(p, FIND_ANY | FIND_NEXT);
                if (p < 0 || p > target)
                    break;
                if (!decode(p))
                    return nullptr;
            }
            last = target;
        }
        // Packs for the position asked for, not for the sample found, since a palette change may
        // come into force at an empty sample between the two.
        return pack(pos);
    }

    // Header, colour table of the format in force at pos, bits.
    LPVOID pack(LONG pos)
    {
        BITMAPINFOHEADER h = decoded;
        uint32_t entries = 0;
        std::vector<uint8_t> palette;
        if (decoded.biBitCount <= 8) {
            std::vector<uint8_t> fmt = stream_format(stream, pos);
            if (fmt.size() < 40)
                fmt = in_format;
            BITMAPINFOHEADER fh;
            std::memcpy(&fh, fmt.data(), 40);
            entries = dib_palette_entries(decoded);
            // The stored header size is held between 40 and the bytes present, so the subtraction
            // below cannot wrap.
            size_t header = std::clamp<size_t>(fh.biSize, 40, fmt.size());
            palette.assign(size_t(entries) * 4, 0);
            // Whole 4-byte entries only: with 102 bytes stored behind the header 100 are copied,
            // which is 25 colours. The others stay black from the fill above.
            size_t have = std::min(palette.size(), fmt.size() - header) / 4 * 4;
            std::memcpy(palette.data(), fmt.data() + header, have);
        }
        // Frames are handed out bottom-up whatever the stored order.
        bool top_down = h.biHeight < 0;
        LONG height = top_down ? -h.biHeight : h.biHeight;
        int bits = out_bits ? out_bits : decoded.biBitCount;
        // Rows are padded to 4 bytes on both sides: 5 pixels take 8 bytes at 8 bits and 16 bytes
        // at 24 bits.
        uint32_t in_stride = dib_stride(h.biWidth, decoded.biBitCount);
        uint32_t out_stride = dib_stride(h.biWidth, bits);
        // Converted frames carry no colour table, so their bits start at 40. An unconverted 8-bit
        // frame with 256 colours has them at 40 + 1024 = 1064.
        size_t head = 40 + (out_bits ? 0 : palette.size());
        frame.resize(head + size_t(out_stride) * size_t(height));
        h.biHeight = height;
        h.biBitCount = WORD(bits);
        h.biClrUsed = out_bits ? 0 : entries;
        h.biClrImportant = out_bits ? 0 : std::min(h.biClrImportant, entries);
        h.biSizeImage = out_stride * uint32_t(height);
        std::memcpy(frame.data(), &h, 40);
        if (head > 40)
            std::memcpy(frame.data() + 40, palette.data(), palette.size());
        const auto* pal = reinterpret_cast<const RGBQUAD*>(palette.data());
        for (LONG y = 0; y < height; ++y) {
            // Output row 0 is the bottom of the picture, which is the last row of a top-down
            // source.
            const uint8_t* in = decoded_bits.data() + size_t(top_down ? height - 1 - y : y) * in_stride;
            uint8_t* out = frame.data() + head + size_t(y) * out_stride;
            if (out_bits)
                convert_row(in, decoded.biBitCount, pal, entries, out, out_bits, h.biWidth);
            else
                std::memcpy(out, in, out_stride);
        }
        return frame.data();
    }
};

void AVIFileInit(void)
{
}
void AVIFileExit(void)
{
}

HRESULT AVIFileOpenA(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID)
{
    // The result pointer is cleared before anything else can fail, so a caller finds null after an
    // error. The other calls here that hand out an object do the same.
    if (!ppfile)
        return AVIERR_BADPARAM;
    *ppfile = nullptr;
    if (!szFile)
        return AVIERR_BADPARAM;
    if (uMode & (OF_WRITE | OF_READWRITE)) {
        // Only new files are written; changing a stored file in place is not offered.
        if (!(uMode & OF_CREATE))
            return AVIERR_READONLY;
        return open_avi_writer(native_path(szFile), ppfile);
    }
    return open_avi_reader(native_path(szFile), ppfile);
}

namespace {

template <typename T>
ULONG add_ref(T* object)
{
    return object ? ULONG(++object->refs) : 0;
}

// The count is kept in a local because the object is gone after the delete. A return of 0 for a
// live object means that the pointer must not be used again.
template <typename T>
ULONG release(T* object)
{
    if (!object)
        return 0;
    int left = --object->refs;
    if (left == 0)
        delete object;
    return ULONG(left);
}

} // namespace

ULONG AVIFileAddRef(PAVIFILE pfile)
{
    return add_ref(pfile);
}
ULONG AVIFileRelease(PAVIFILE pfile)
{
    return release(pfile);
}

HRESULT AVIFileInfoA(PAVIFILE pfile, LPAVIFILEINFOA pfi, LONG lSize)
{
    return info_out<AVIFILEINFOA>(pfile, pfi, lSize);
}

HRESULT AVIFileGetStream(PAVIFILE pfile, PAVISTREAM* ppavi, DWORD fccType, LONG lParam)
{
    if (!ppavi)
        return AVIERR_BADPARAM;
    *ppavi = nullptr;
    if (!pfile)
        return AVIERR_BADHANDLE;
    return pfile->get_stream(ppavi, fccType, lParam);
}

HRESULT AVIFileCreateStreamA(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFOA* psi)
{
    if (!ppavi)
        return AVIERR_BADPARAM;
    *ppavi = nullptr;
    if (!pfile)
        return AVIERR_BADHANDLE;
    if (!psi)
        return AVIERR_BADPARAM;
    return pfile->create_stream(ppavi, *psi);
}

HRESULT AVIFileEndRecord(PAVIFILE pfile)
{
    return pfile ? pfile->end_record() : AVIERR_BADHANDLE;
}

ULONG AVIStreamAddRef(PAVISTREAM pavi)
{
    return add_ref(pavi);
}
ULONG AVIStreamRelease(PAVISTREAM pavi)
{
    return release(pavi);
}

HRESULT AVIStreamInfoA(PAVISTREAM pavi, LPAVISTREAMINFOA psi, LONG lSize)
{
    return info_out<AVISTREAMINFOA>(pavi, psi, lSize);
}

LONG AVIStreamStart(PAVISTREAM pavi)
{
    return pavi ? pavi->start() : -1;
}

LONG AVIStreamLength(PAVISTREAM pavi)
{
    return pavi ? pavi->length() : -1;
}

LONG AVIStreamFindSample(PAVISTREAM pavi, LONG lPos, LONG lFlags)
{
    return pavi ? pavi->find_sample(lPos, lFlags) : -1;
}

HRESULT AVIStreamReadFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG* lpcbFormat)
{
    if (!pavi)
        return AVIERR_BADHANDLE;
    return pavi->read_format(lPos, lpFormat, lpcbFormat);
}

HRESULT AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat)
{
    if (!pavi)
        return AVIERR_BADHANDLE;
    return pavi->set_format(lPos, lpFormat, cbFormat);
}

HRESULT AVIStreamRead(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, LONG* plBytes,
                      LONG* plSamples)
{
    if (!pavi)
        return AVIERR_BADHANDLE;
    return pavi->read(lStart, lSamples, lpBuffer, cbBuffer, plBytes, plSamples);
}

HRESULT AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, DWORD dwFlags,
                       LONG* plSampWritten, LONG* plBytesWritten)
{
    if (!pavi)
        return AVIERR_BADHANDLE;
    return pavi->write(lStart, lSamples, lpBuffer, cbBuffer, dwFlags, plSampWritten, plBytesWritten);
}

// Times in milliseconds: sample x scale x 1000 / rate, rounded as MulDiv
// rounds. sample x scale always fits in 64 bits, sample x scale x 1000 not
// (a stored scale may be near 2^32), so the thousand is applied to the
// quotient and to the remainder apart.
LONG AVIStreamSampleToTime(PAVISTREAM pavi, LONG lSample)
{
    AVISTREAMINFOA info {};
    if (!pavi || pavi->info(info) != AVIERR_OK || info.dwRate == 0)
        return -1;
    int64_t rate = info.dwRate;
    int64_t product = int64_t(lSample) * int64_t(info.dwScale);
    int64_t whole = product / rate, part = product % rate;
    // Beyond this bound the result in milliseconds cannot fit in a LONG, so it is refused before
    // the multiplication.
    if (whole > INT32_MAX / 1000 + 1 || whole < INT32_MIN / 1000 - 1)
        return -1;
    // At rate 30000 and scale 1001, sample 100 gives the product 100100, so whole is 3 and part
    // 10100. That makes 3336 with remainder 20000, which rounds up to 3337 ms.
    int64_t q = whole * 1000 + part * 1000 / rate, r = part * 1000 % rate;
    // Division cuts toward zero, so a remainder of half the divisor or more moves the result one
    // away from zero, in the direction of the product's sign.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= rate)
        q += product < 0 ? -1 : 1;
    return q > INT32_MAX || q < INT32_MIN ? -1 : LONG(q);
}

LONG AVIStreamTimeToSample(PAVISTREAM pavi, LONG lTime)
{
    AVISTREAMINFOA info {};
    if (!pavi || pavi->info(info) != AVIERR_OK || info.dwScale == 0)
        return -1;
    // Here the thousand goes into the divisor, and a 32-bit time by a 32-bit rate fits in 64 bits,
    // so no splitting is needed. At 30000/1001, 3337 ms gives 100110000 / 1001000, which rounds to
    // sample 100.
    int64_t product = int64_t(lTime) * int64_t(info.dwRate);
    int64_t divisor = int64_t(info.dwScale) * 1000;
    int64_t q = product / divisor, r = product % divisor;
    if (r != 0 && 2 * (r < 0 ? -r : r) >= divisor)
        q += product < 0 ? -1 : 1;
    return q > INT32_MAX || q < INT32_MIN ? -1 : LONG(q);
}

HRESULT AVIStreamOpenFromFileA(PAVISTREAM* ppavi, LPCSTR szFile, DWORD fccType, LONG lParam, UINT mode,
                               LPCLSID pclsidHandler)
{
    if (!ppavi)
        return AVIERR_BADPARAM;
    *ppavi = nullptr;
    PAVIFILE file = nullptr;
    HRESULT hr = AVIFileOpenA(&file, szFile, mode, pclsidHandler);
    if (hr != AVIERR_OK)
        return hr;
    hr = AVIFileGetStream(file, ppavi, fccType, lParam);
    AVIFileRelease(file); // the stream keeps the file open
    return hr;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM ppsSource, AVICOMPRESSOPTIONS* lpOptions, LPCLSID)
{
    if (!ppsCompressed)
        return AVIERR_BADPARAM;
    *ppsCompressed = nullptr;
    if (!ppsSource || !lpOptions)
        return AVIERR_BADPARAM;
    AVISTREAMINFOA info {};
    if (ppsSource->info(info) != AVIERR_OK)
        return AVIERR_BADHANDLE;
    // A stream type of 0 in the options counts as not given; anything else must be video.
    if (info.fccType != streamtypeVIDEO || (lpOptions->fccType != 0 && lpOptions->fccType != streamtypeVIDEO)) {
        return AVIERR_UNSUPPORTED;
    }
    if (!codec_info(lpOptions->fccHandler))
        return AVIERR_NOCOMPRESSOR;
    // The codec's ownership passes to the new stream, which needs AVIStreamSetFormat with the
    // uncompressed format before its first write.
    std::unique_ptr<Codec> codec = make_compressor(lpOptions->fccHandler);
    if (!codec)
        return AVIERR_NOCOMPRESSOR;
    *ppsCompressed = new CompressedStream(ppsSource, std::move(codec), *lpOptions);
    return AVIERR_OK;
}

// Returns the former limit, so that a caller can put it back. Negative values count as 0, no
// limit. Decoders already open stay open even when the new limit is lower than their number.
int LintavoSetFrameDecoderLimit(int limit)
{
    std::lock_guard lock(g_decoder_mutex);
    int old = g_decoder_limit;
    g_decoder_limit = limit < 0 ? 0 : limit;
    return old;
}

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM pavi, LPBITMAPINFOHEADER lpbiWanted)
{
    if (!pavi)
        return nullptr;
    // The decoder is set up from the format at the stream's start; later palette changes are
    // picked up in IGetFrame::pack.
    std::vector<uint8_t> fmt = stream_format(pavi, pavi->start());
    AVISTREAMINFOA info {};
    if (fmt.size() < 40 || pavi->info(info) != AVIERR_OK || info.fccType != streamtypeVIDEO)
        return nullptr;
    std::unique_ptr<Codec> codec = make_decompressor(info.fccHandler, fmt.data(), fmt.size());
    if (!codec)
        return nullptr;
    std::vector<uint8_t> out = codec->decompress_format(fmt.data(), fmt.size());
    if (out.size() < 40)
        return nullptr;
    BITMAPINFOHEADER decoded;
    std::memcpy(&decoded, out.data(), 40);
    int out_bits = 0;
    // The best-display value is a marker rather than a record, so it must be ruled out before a
    // field is read through the pointer.
    if (lpbiWanted && lpbiWanted != AVIGETFRAMEF_BESTDISPLAYFMT) {
        if (lpbiWanted->biCompression != BI_RGB)
            return nullptr;
        // A depth of 0 or the codec's own depth leaves the frames unconverted. Any other wish must
        // be 24 or 32 bits: an 8-bit stream can be had as 24, but not as 16. The wanted width and
        // height are not looked at.
        if (lpbiWanted->biBitCount != 0 && lpbiWanted->biBitCount != decoded.biBitCount) {
            if (lpbiWanted->biBitCount != 24 && lpbiWanted->biBitCount != 32)
                return nullptr;
            out_bits = lpbiWanted->biBitCount;
        }
    }
    if (codec->decompress_begin(fmt.data(), fmt.size(), decoded) != ICERR_OK)
        return nullptr;
    {
        // Test and increment happen under one lock, so two threads cannot both take the last
        // place.
        std::lock_guard lock(g_decoder_mutex);
        if (g_decoder_limit > 0 && g_decoders_open >= g_decoder_limit) {
            // The codec has begun but belongs to no IGetFrame yet, whose destructor would
            // otherwise end it.
            codec->decompress_end();
            return nullptr;
        }
        ++g_decoders_open;
    }
    auto* g = new IGetFrame;
    g->stream = pavi;
    AVIStreamAddRef(pavi);
    g->codec = std::move(codec);
    g->in_format = std::move(fmt);
    g->decoded = decoded;
    uint64_t size = uint64_t(dib_stride(decoded.biWidth, decoded.biBitCount))
        * uint64_t(decoded.biHeight < 0 ? -int64_t(decoded.biHeight) : decoded.biHeight);
    g->decoded.biSizeImage = uint32_t(size);
    // Zeroed, so that a first frame which leaves pixels untouched shows defined contents there.
    g->decoded_bits.assign(size_t(size), 0);
    g->out_bits = out_bits;
    return g;
}

LPVOID AVIStreamGetFrame(PGETFRAME pg, LONG lPos)
{
    return pg ? pg->get(lPos) : nullptr;
}

HRESULT AVIStreamGetFrameClose(PGETFRAME pg)
{
    if (!pg)
        return AVIERR_BADHANDLE;
    delete pg;
    return AVIERR_OK;
}
