// The compressor manager: a registry of video codecs by FourCC and the IC*
// calls over it. Only codecs that really work here are listed: the two of
// our own and the FFmpeg-backed ones whose encoder this FFmpeg build has.
#include "media_internal.h"

#include <media/codec_registry.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace lintavo::media {

const std::vector<CodecInfo>& codec_list()
{
    static const std::vector<CodecInfo> list = [] {
        // Process-wide FFmpeg setting, made once by the static initialiser and before the first
        // encoder probe. The make_ functions call codec_list just to be sure this has run.
        av_log_set_level(AV_LOG_ERROR);
        std::vector<CodecInfo> l;
        l.push_back({ fourcc("DIB "), "DIB", "Full frames (uncompressed)", true, false });
        l.push_back({ fourcc("qvlt"), "qvlt", "Lossless screen codec", true, true });
        // The order here is the order in which ICInfo enumerates. A codec without an encoder is
        // left out, so later entries move up by one index.
        for (const char* h : { "MSVC", "CRAM", "MJPG", "ZMBV", "XVID", "FMP4" }) {
            DWORD fcc = mmioFOURCC(h[0], h[1], h[2], h[3]);
            if (ffmpeg_can_encode(fcc)) {
                // h is a string literal, so the name pointer stays valid for the life of the
                // table. MJPG alone is not temporal, since each of its frames stands by itself.
                l.push_back({ fcc, h, ffmpeg_codec_description(fcc), true, std::strcmp(h, "MJPG") != 0 });
            }
        }
        return l;
    }();
    return list;
}

namespace {

std::mutex g_hidden_lock;
std::vector<DWORD> g_hidden; // upper-case handlers a test hid

// Compressors a test registered under FourCCs of their own, each working as
// the registered one it names.
struct StandIn {
    // info.description points into the description string of the same object, so an entry must not
    // be copied or moved once filled.
    CodecInfo info;
    DWORD like;
    std::string description;
};
std::mutex g_stand_in_lock;
// A list, not a vector: its nodes keep their address while others come and go, which the pointers
// from stand_in and the one inside each entry depend on.
std::list<StandIn> g_stand_ins;

// Compares codes without case. The lock covers just the search; the returned pointer lasts until
// SetCodecStandIn removes or replaces that handler's entry.
const StandIn* stand_in(DWORD handler)
{
    std::lock_guard guard(g_stand_in_lock);
    for (const auto& s : g_stand_ins)
        if (fourcc_upper(s.info.handler) == fourcc_upper(handler))
            return &s;
    return nullptr;
}

// g_hidden holds upper-case codes, so only the argument has to be folded before the comparison.
bool is_hidden(DWORD handler)
{
    std::lock_guard guard(g_hidden_lock);
    return std::find(g_hidden.begin(), g_hidden.end(), fourcc_upper(handler)) != g_hidden.end();
}

} // namespace

void SetCodecHidden(DWORD handler, bool hidden)
{
    std::lock_guard guard(g_hidden_lock);
    DWORD up = fourcc_upper(handler);
    // Erasing first keeps at most one entry per code, so hiding twice is undone by a single call
    // with hidden false.
    g_hidden.erase(std::remove(g_hidden.begin(), g_hidden.end(), up), g_hidden.end());
    if (hidden)
        g_hidden.push_back(up);
}

// Replaces any earlier entry for the handler; a `like` of 0 only removes it.
void SetCodecStandIn(DWORD handler, DWORD like, const char* description)
{
    // Looked up before the lock: codec_info takes it for a `like` that is no
    // built-in codec.
    const CodecInfo* original = like ? codec_info(like) : nullptr;
    // A `like` that codec_info does not find counts as temporal.
    const bool temporal = original ? original->temporal : true;
    std::lock_guard guard(g_stand_in_lock);
    g_stand_ins.remove_if([&](const StandIn& s) { return fourcc_upper(s.info.handler) == fourcc_upper(handler); });
    if (!like)
        return;
    StandIn& s = g_stand_ins.emplace_back();
    s.like = like;
    // The text must be in the list node before info takes its c_str; a later assignment could move
    // the characters.
    s.description = description ? description : "";
    s.info = { handler, "stand-in", s.description.c_str(), true, temporal };
}

const CodecInfo* codec_info(DWORD handler)
{
    DWORD up = fourcc_upper(handler);
    for (const auto& c : codec_list()) {
        if (fourcc_upper(c.handler) == up)
            return is_hidden(up) ? nullptr : &c;
    }
    if (const StandIn* s = stand_in(handler))
        return &s->info;
    return nullptr;
}

std::unique_ptr<Codec> make_compressor(DWORD handler)
{
    codec_list();
    if (const StandIn* s = stand_in(handler))
        return make_compressor(s->like);
    if (handler == fourcc("DIB ") || fourcc_upper(handler) == fourcc("DIB ") || handler == 0)
        return make_dib_codec();
    if (handler == fourcc("qvlt") || fourcc_upper(handler) == fourcc_upper(fourcc("qvlt")))
        return make_qvlt_codec();
    return make_ffmpeg_compressor(handler);
}

// The choice rests on the format's biCompression alone; the handler argument is ignored.
std::unique_ptr<Codec> make_decompressor(DWORD, const uint8_t* fmt, size_t n)
{
    codec_list();
    // A BITMAPINFOHEADER takes 40 bytes, and biCompression lies at offset 16 (4 + 4 + 4 + 2 + 2),
    // so a shorter block is refused before it is read.
    if (n < 40)
        return nullptr;
    DWORD comp = get32(fmt + 16);
    std::unique_ptr<Codec> c;
    if (comp == BI_RGB)
        c = make_dib_codec();
    else if (comp == fourcc("qvlt"))
        c = make_qvlt_codec();
    else
        c = make_ffmpeg_decompressor(comp);
    // The compression code may match while the codec refuses the rest of the format; callers then
    // get null, just as for an unknown code.
    if (c && !c->can_decompress(fmt, n))
        c.reset();
    return c;
}

bool sample_is_key(DWORD type, DWORD compression, const uint8_t* data, size_t size, bool first)
{
    if (type == fourcc("qvvd"))
        return size >= 16 && get32(data + 12) != 0; // records with a cursor image
    if (type != streamtypeVIDEO)
        return true;
    // Frames in these formats do not depend on earlier ones, so each can start decoding.
    if (compression == BI_RGB || compression == fourcc("MJPG") || compression == fourcc("mjpg"))
        return true;
    if (compression == fourcc("qvlt"))
        return size >= 1 && data[0] == 1;
    // For other codecs the bytes are not parsed: only a non-empty sample that the caller marks as
    // first is taken as a key.
    return first && size > 0;
}

} // namespace lintavo::media

using namespace lintavo::media;

namespace {

void fill_info(const CodecInfo& c, ICINFO* info)
{
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof(ICINFO);
    info->fccType = ICTYPE_VIDEO;
    info->fccHandler = c.handler;
    // MJPG reports VIDCF_QUALITY alone, while a temporal codec such as MSVC reports all three
    // flags.
    info->dwFlags = VIDCF_QUALITY | (c.temporal ? VIDCF_TEMPORAL | VIDCF_FASTTEMPORALC : 0);
    info->dwVersion = 1;
    info->dwVersionICM = 0x104;
    // Widens byte by byte and cuts what does not fit. cap counts the terminator, so the 16 places
    // of szName hold at most 15 characters.
    auto copy = [](WCHAR* dst, size_t cap, const char* src) {
        size_t i = 0;
        for (; src[i] && i + 1 < cap; ++i)
            dst[i] = WCHAR(static_cast<unsigned char>(src[i]));
        dst[i] = 0;
    };
    copy(info->szName, 16, c.name);
    copy(info->szDescription, 128, c.description);
    copy(info->szDriver, 128, "lintavo_media");
}

size_t header_bytes(LPBITMAPINFOHEADER h)
{
    return h ? dib_format_size(*h) : 0;
}

} // namespace

BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* info)
{
    if (!info)
        return FALSE;
    if (fccType != ICTYPE_VIDEO && fccType != 0 && fccType != streamtypeVIDEO)
        return FALSE;
    const auto& list = codec_list();
    size_t stand_ins = 0;
    {
        // Scoped so that the mutex is free again below, where both the index walk and codec_info
        // lock it; a std::mutex must not be locked twice by one thread.
        std::lock_guard guard(g_stand_in_lock);
        stand_ins = g_stand_ins.size();
    }
    if (fccHandler < list.size() + stand_ins) {
        // By index, counting only the handlers that are not hidden.
        DWORD index = fccHandler;
        for (const auto& c : list) {
            if (is_hidden(c.handler))
                continue;
            if (index-- == 0) {
                fill_info(c, info);
                return TRUE;
            }
        }
        std::lock_guard guard(g_stand_in_lock);
        for (const auto& s : g_stand_ins) {
            if (index-- == 0) {
                fill_info(s.info, info);
                return TRUE;
            }
        }
        // Reached when hidden codecs leave fewer visible entries than the total tested above.
        return FALSE;
    }
    if (const CodecInfo* c = codec_info(fccHandler)) {
        fill_info(*c, info);
        return TRUE;
    }
    return FALSE;
}

HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode)
{
    if (fccType != ICTYPE_VIDEO && fccType != streamtypeVIDEO && fccType != 0)
        return nullptr;
    auto* ic = new ic_instance;
    ic->type = ICTYPE_VIDEO;
    ic->handler = fccHandler;
    ic->mode = wMode;
    if (wMode == ICMODE_DECOMPRESS || wMode == ICMODE_FASTDECOMPRESS) {
        // The decoder is picked from the input format at ICDecompressBegin;
        // the handler must be one that some decoder here knows.
        BITMAPINFOHEADER probe { 40, 16, 16, 1, 24, fccHandler, 0, 0, 0, 0, 0 };
        // Uncompressed video has BI_RGB in its header, not the handler code.
        if (fccHandler == fourcc("DIB ") || fccHandler == 0)
            probe.biCompression = BI_RGB;
        ic->codec = make_decompressor(fccHandler, reinterpret_cast<const uint8_t*>(&probe), 40);
        if (!ic->codec) {
            // The code is tried as given first because qvlt is matched in lower case; the
            // upper-case form then serves handlers such as "xvid".
            probe.biCompression = fourcc_upper(fccHandler);
            ic->codec = make_decompressor(fccHandler, reinterpret_cast<const uint8_t*>(&probe), 40);
        }
    } else {
        // Every mode other than the two decompress modes lands here. Handler 0 is not in the table
        // but means the uncompressed codec.
        if (!codec_info(fccHandler) && fccHandler != 0) {
            delete ic;
            return nullptr;
        }
        ic->codec = make_compressor(fccHandler);
    }
    // A handle that leaves here holds a codec, which is why the other calls use hic->codec without
    // testing it.
    if (!ic->codec) {
        delete ic;
        return nullptr;
    }
    return ic;
}

LRESULT ICClose(HIC hic)
{
    if (!hic)
        return ICERR_BADHANDLE;
    delete hic;
    return ICERR_OK;
}

// Returns the bytes filled in, or 0 on failure, and not an ICERR code.
LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD cb)
{
    if (!hic || !info || cb < sizeof(ICINFO))
        return 0;
    const CodecInfo* c = codec_info(hic->handler);
    // A handle opened for decoding may have a code the table does not list, so a generic
    // description is given.
    if (!c) {
        CodecInfo d { hic->handler, "decoder", "Video decoder", false, true };
        fill_info(d, info);
    } else {
        fill_info(*c, info);
    }
    return sizeof(ICINFO);
}

HIC ICLocate(DWORD fccType, DWORD fccHandler, LPBITMAPINFOHEADER lpbiIn, LPBITMAPINFOHEADER lpbiOut, WORD wFlags)
{
    HIC hic = ICOpen(fccType, fccHandler, wFlags);
    // Without an input format there is nothing to test, so the opened handle is returned as it is.
    if (!hic || !lpbiIn)
        return hic;
    bool ok = (wFlags == ICMODE_COMPRESS || wFlags == ICMODE_FASTCOMPRESS)
        ? hic->codec->can_compress(reinterpret_cast<uint8_t*>(lpbiIn), header_bytes(lpbiIn))
        : hic->codec->can_decompress(reinterpret_cast<uint8_t*>(lpbiIn), header_bytes(lpbiIn));
    if (!ok) {
        // The caller never sees this handle, so it has to be closed here.
        ICClose(hic);
        return nullptr;
    }
    return hic;
}

LRESULT ICGetDefaultQuality(HIC hic)
{
    // The same value ICSeqCompressFrameStart puts in place of ICQUALITY_DEFAULT.
    return hic ? 7500 : ICERR_BADHANDLE;
}
LRESULT ICGetDefaultKeyFrameRate(HIC hic)
{
    return hic ? 15 : ICERR_BADHANDLE;
}

LRESULT ICCompressQuery(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    return hic->codec->can_compress(reinterpret_cast<uint8_t*>(in), header_bytes(in)) ? ICERR_OK : ICERR_BADFORMAT;
}

LRESULT ICCompressGetFormatSize(HIC hic, LPBITMAPINFOHEADER in)
{
    return ICCompressGetFormat(hic, in, nullptr);
}

LRESULT ICCompressGetFormat(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER out)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    auto f = hic->codec->compress_format(reinterpret_cast<uint8_t*>(in), header_bytes(in));
    if (f.empty())
        return ICERR_BADFORMAT;
    // A null out asks for the size. Sizes are positive and the error codes negative, so one return
    // value serves both. Otherwise out must have room for the whole block, colour table or codec
    // data included.
    if (!out)
        return LRESULT(f.size());
    std::memcpy(out, f.data(), f.size());
    return ICERR_OK;
}

LRESULT ICCompressGetSize(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    return LRESULT(hic->codec->max_compressed_size(*in));
}

LRESULT ICCompressBegin(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    // Default quality, with 0 for both key interval and data rate; callers who want to set these
    // go through ICSeqCompressFrameStart.
    LRESULT r = hic->codec->compress_begin(reinterpret_cast<uint8_t*>(in), header_bytes(in), ICQUALITY_DEFAULT, 0, 0);
    if (r == ICERR_OK) {
        hic->in_format.assign(reinterpret_cast<uint8_t*>(in), reinterpret_cast<uint8_t*>(in) + header_bytes(in));
        hic->compress_begun = true;
    }
    return r;
}

LRESULT ICCompressEnd(HIC hic)
{
    if (!hic)
        return ICERR_BADHANDLE;
    hic->codec->compress_end();
    hic->compress_begun = false;
    return ICERR_OK;
}

DWORD ICCompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER out, LPVOID data, LPBITMAPINFOHEADER in, LPVOID bits,
                 LPDWORD ckid, LPDWORD flags, LONG, DWORD frame_size, DWORD, LPBITMAPINFOHEADER, LPVOID)
{
    if (!hic || !out || !data || !in || !bits)
        return DWORD(ICERR_BADPARAM);
    if (!hic->compress_begun && ICCompressBegin(hic, in, out) != ICERR_OK)
        return DWORD(ICERR_BADFORMAT);
    std::vector<uint8_t> result;
    bool key = false;
    LRESULT r
        = hic->codec->compress(static_cast<const uint8_t*>(bits), (dwFlags & ICCOMPRESS_KEYFRAME) != 0, result, key);
    if (r != ICERR_OK)
        return DWORD(r);
    // The caller's buffer holds at least ICCompressGetSize bytes; a frame
    // limit given by the caller is honoured too.
    DWORD cap = hic->codec->max_compressed_size(*in);
    // The smaller limit wins and 0 means none: a codec bound of 6000 with a frame_size of 4000
    // gives 4000.
    if (frame_size && frame_size < cap)
        cap = frame_size;
    // Tested before the copy, so an oversized result writes nothing to the caller's buffer.
    if (result.size() > cap)
        return DWORD(ICERR_BADSIZE);
    std::memcpy(data, result.data(), result.size());
    // This is how the caller learns the compressed length, and ICDecompress reads its input size
    // from the same field.
    out->biSizeImage = DWORD(result.size());
    if (flags)
        *flags = key ? AVIIF_KEYFRAME : 0;
    if (ckid)
        *ckid = 0;
    return ICERR_OK;
}

LRESULT ICDecompressQuery(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    return hic->codec->can_decompress(reinterpret_cast<uint8_t*>(in), header_bytes(in)) ? ICERR_OK : ICERR_BADFORMAT;
}

LRESULT ICDecompressGetFormatSize(HIC hic, LPBITMAPINFOHEADER in)
{
    return ICDecompressGetFormat(hic, in, nullptr);
}

LRESULT ICDecompressGetFormat(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER out)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    auto f = hic->codec->decompress_format(reinterpret_cast<uint8_t*>(in), header_bytes(in));
    if (f.empty())
        return ICERR_BADFORMAT;
    if (!out)
        return LRESULT(f.size());
    std::memcpy(out, f.data(), f.size());
    return ICERR_OK;
}

LRESULT ICDecompressBegin(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER out)
{
    if (!hic || !in)
        return ICERR_BADPARAM;
    size_t n = header_bytes(in);
    auto* p = reinterpret_cast<uint8_t*>(in);
    // The decoder follows the input format, whatever handler opened it.
    if (!hic->codec->can_decompress(p, n)) {
        auto c = make_decompressor(hic->handler, p, n);
        if (!c)
            return ICERR_BADFORMAT;
        hic->codec = std::move(c);
    }
    auto f = hic->codec->decompress_format(p, n);
    if (f.empty())
        return ICERR_BADFORMAT;
    // The decoder is begun with its own output header; the caller's out is only compared with it,
    // and null accepts whatever the decoder produces.
    BITMAPINFOHEADER o;
    std::memcpy(&o, f.data(), 40);
    if (out && (out->biWidth != o.biWidth || out->biBitCount != o.biBitCount || out->biCompression != BI_RGB)) {
        return ICERR_BADFORMAT;
    }
    LRESULT r = hic->codec->decompress_begin(p, n, o);
    if (r == ICERR_OK) {
        // f is moved only after success, so a failed begin leaves the stored out_format as it was.
        hic->out_format = std::move(f);
        hic->decompress_begun = true;
    }
    return r;
}

LRESULT ICDecompressEnd(HIC hic)
{
    if (!hic)
        return ICERR_BADHANDLE;
    hic->codec->decompress_end();
    hic->decompress_begun = false;
    return ICERR_OK;
}

DWORD ICDecompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER fmt, LPVOID data, LPBITMAPINFOHEADER out, LPVOID bits)
{
    if (!hic || !fmt || !bits)
        return DWORD(ICERR_BADPARAM);
    if (!hic->decompress_begun && ICDecompressBegin(hic, fmt, out) != ICERR_OK)
        return DWORD(ICERR_BADFORMAT);
    // Null data means an empty frame, whatever size the header claims.
    size_t n = data ? fmt->biSizeImage : 0;
    return DWORD(hic->codec->decompress(static_cast<const uint8_t*>(data), n, static_cast<uint8_t*>(bits), dwFlags));
}

// ------------------------------------------------------------ sequences

namespace {
// Owns the memory that lpbiIn, lpbiOut and lpBitsOut of a COMPVARS point into while a sequence
// runs.
struct SeqState {
    std::vector<uint8_t> out;
    std::vector<uint8_t> in_format;
    std::vector<uint8_t> out_format;
};
} // namespace

BOOL ICSeqCompressFrameStart(PCOMPVARS pc, LPBITMAPINFO lpbiIn)
{
    if (!pc || !lpbiIn)
        return FALSE;
    if (!pc->hic) {
        // The opened handle stays in pc even if a later step fails; ICCompressorFree releases it.
        pc->hic = ICOpen(ICTYPE_VIDEO, pc->fccHandler, ICMODE_COMPRESS);
        if (!pc->hic)
            return FALSE;
    }
    auto* st = new SeqState;
    auto* in = reinterpret_cast<uint8_t*>(&lpbiIn->bmiHeader);
    size_t n = header_bytes(&lpbiIn->bmiHeader);
    st->in_format.assign(in, in + n);
    st->out_format = pc->hic->codec->compress_format(in, n);
    LONG quality = pc->lQ == ICQUALITY_DEFAULT ? 7500 : pc->lQ;
    // The data rate is taken in units of 1024 bytes: an lDataRate of 300 asks for 307200 bytes per
    // second.
    if (st->out_format.empty()
        || pc->hic->codec->compress_begin(in, n, quality, pc->lKey, DWORD(pc->lDataRate) * 1024) != ICERR_OK) {
        delete st;
        return FALSE;
    }
    // The previous state is freed only once the new one is complete, so a failed start leaves
    // pc->lpState and its pointers as they were.
    delete static_cast<SeqState*>(pc->lpState);
    pc->lpState = st;
    pc->cbState = sizeof(SeqState);
    // These point into the vectors of st, which must not be resized while pc refers to them.
    pc->lpbiIn = reinterpret_cast<LPBITMAPINFO>(st->in_format.data());
    pc->lpbiOut = reinterpret_cast<LPBITMAPINFO>(st->out_format.data());
    pc->lFrame = 0;
    pc->lKeyCount = 0;
    return TRUE;
}

LPVOID ICSeqCompressFrame(PCOMPVARS pc, UINT uiFlags, LPVOID lpBits, BOOL* pfKey, LONG* plSize)
{
    if (!pc || !pc->hic || !pc->lpState || !lpBits)
        return nullptr;
    auto* st = static_cast<SeqState*>(pc->lpState);
    bool key = false;
    // pfKey works both ways: a nonzero value on entry forces a key frame, and on return it tells
    // whether the result is one.
    bool force = (uiFlags & ICCOMPRESS_KEYFRAME) != 0 || (pfKey && *pfKey);
    if (pc->hic->codec->compress(static_cast<const uint8_t*>(lpBits), force, st->out, key) != ICERR_OK)
        return nullptr;
    ++pc->lFrame;
    // Counts the frames since the last key frame: a key followed by two others gives 0, 1, 2.
    if (key)
        pc->lKeyCount = 0;
    else
        ++pc->lKeyCount;
    if (pfKey)
        *pfKey = key;
    if (plSize)
        *plSize = LONG(st->out.size());
    // The buffer belongs to the sequence and is used again for the next frame, so the caller must
    // finish with it before the next call or the end call.
    pc->lpBitsOut = st->out.data();
    return st->out.data();
}

void ICSeqCompressFrameEnd(PCOMPVARS pc)
{
    // With no state there is nothing to end, which makes a repeated call harmless.
    if (!pc || !pc->lpState)
        return;
    if (pc->hic)
        pc->hic->codec->compress_end();
    delete static_cast<SeqState*>(pc->lpState);
    pc->lpState = nullptr;
    pc->cbState = 0;
    pc->lpbiIn = pc->lpbiOut = nullptr;
    pc->lpBitsOut = nullptr;
}

void ICCompressorFree(PCOMPVARS pc)
{
    if (!pc)
        return;
    // Must come before ICClose, since ending the sequence still calls the codec that the handle
    // owns.
    ICSeqCompressFrameEnd(pc);
    if (pc->hic)
        ICClose(pc->hic);
    // Cleared so that a second free does nothing and a new sequence start opens a fresh handle.
    pc->hic = nullptr;
}
