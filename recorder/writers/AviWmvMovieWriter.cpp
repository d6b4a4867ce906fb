// The AVI and Windows Media movie writer: every frame of the project drawn
// with its cursor, click marks and overlays, scaled to the output size, and
// written with the project's sound (converted, with the click sounds mixed
// in) through AVIFile or the Windows Media writer.
#include "recorder/writers/AviWmvMovieWriter.h"

#include "recorder/capture/DibScalers.h"
#include "recorder/model/CursorPainter.h"
#include "recorder/model/CursorRecord.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/WmProfiles.h"

#include <afxwin.h>
#include <msacm.h>
#include <vfw.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace avi_wmv_messages;

// Posted after each written frame, with the frame's position in wParam and the video's end in
// lParam.
constexpr UINT kProgressMessage = 0x8006;
constexpr int kMovieTypeWmv = 0;
constexpr int kMovieTypeAvi = 3;
// Applies to the source and the output. At 32 bits a row is then at most 65536 bytes and a picture
// 2^30 bytes, which still fits in a LONG.
constexpr LONG kMaxSourceDimension = 16384;
// The program's string "Error", the caption of the writer's messages.
constexpr UINT kErrorCaptionString = 106;

// Filled by position, so the order must match the members of WmvMovieSteps.
const WmvMovieSteps kDefaultSteps {
    AddAcelpAudioStream, AddWmaVoiceAudioStream, AddWma7AudioStream, AddMss1VideoStream,
    AddMss2VideoStream,  AddWmv3VideoStream,     IndexWmvFile,       EmbedWmvMarkers,
};

// Blocks until the user closes the message. Callers show one and then return failure, so a failed
// step is reported once.
void ShowError(const char* text)
{
    CString caption;
    if (!caption.LoadString(kErrorCaptionString) || caption.IsEmpty())
        caption = "Error";
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

// Rows of a DIB are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which gives 8
// units or 32 bytes. The product is formed in 64 bits so that it cannot overflow.
LONG RowBytes(LONG width, WORD bits)
{
    return static_cast<LONG>((static_cast<long long>(width) * bits + 31) / 32 * 4);
}

// Takes the pointer by reference and clears it, so a second call does nothing. The destructor
// relies on this after Finish has released the writer.
template <typename T>
void ReleaseCom(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

std::vector<WCHAR> Wide(const char* text)
{
    // The length includes the terminator because of the -1. If the conversion fails it is 0, and
    // the result is an empty string that is still terminated.
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(std::max(length, 1)), 0);
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

// One call of the writer: its arguments and everything it creates, released
// on every way out.
class CMovieWriter {
public:
    // Plain pointers to what the caller owns; nothing here is freed by the writer, and all of it
    // must stay valid until Run returns.
    struct Arguments {
        LPCSTR path;
        const COMPVARS* aviVideo;
        const WAVEFORMATEX* aviAudio;
        int wmAudioSetting;
        GUID wmVideoCodec;
        int wmMaxKeyFrameDistance, wmQuality, wmVideoKbps;
        int width, height;
        int addClickSound;
        const BYTE* click;
        DWORD clickBytes;
        int markRightButton, markLeftButton, embedMarkers, movieType;
        IMediaStream *video, *audio, *cursor;
        COverlayStream* overlays;
        HWND progress;
        // May be null; read once after each frame, and the value 1 stops the movie.
        volatile LONG* cancel;
    };

    explicit CMovieWriter(const Arguments& a)
        : m_a(a)
        , m_wmv(a.movieType == kMovieTypeWmv)
    {
    }
    ~CMovieWriter();
    CMovieWriter(const CMovieWriter&) = delete;
    CMovieWriter& operator=(const CMovieWriter&) = delete;

    int Run();

private:
    bool SetUpCommon();
    bool SetUpWmv();
    bool SetUpAvi();
    bool SetUpSoundConversion();
    // The frame's sound, converted and written; false after a failure the
    // user was told of.
    bool WriteFrameSound(LONG frame, bool lastFrame);
    void MixClick(LONG frame);
    bool Convert(bool last);
    bool WriteConverted(const BYTE* data, DWORD bytes);
    bool WriteFramePicture(LONG frame);
    bool Finish();

    Arguments m_a;
    bool m_wmv;
    bool m_hasSound = false;

    // The picture.
    std::vector<BYTE> m_sourceInfo; // frame 0's header, room for a palette behind it
    BITMAPINFOHEADER m_source {};
    // Rows as a positive number; m_source keeps the sign, which tells a top-down frame from a
    // bottom-up one.
    LONG m_sourceHeight = 0;
    // Bytes from the start of a frame to its pixels: the header and the colour table.
    LONG m_pixelOffset = 0;
    LONG m_sourceImageSize = 0;
    BITMAPINFOHEADER m_output {};
    HDC m_dc = nullptr;
    HBITMAP m_dib = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    BYTE* m_dibBits = nullptr;
    // Empty when source and output have the same size; WriteFramePicture takes that as the sign
    // not to scale.
    std::vector<BYTE> m_scaled;
    CCursorPainter m_painter;

    // The sound.
    std::vector<BYTE> m_sourceFormat;
    std::vector<BYTE> m_targetFormat;
    HACMSTREAM m_acm = nullptr;
    // Points into m_sourceBuffer and m_targetBuffer, which must not be resized once it is
    // prepared.
    ACMSTREAMHEADER m_acmHeader {};
    bool m_prepared = false;
    std::vector<BYTE> m_sourceBuffer, m_targetBuffer, m_frameSound;
    // Bytes waiting at the front of m_sourceBuffer, not yet taken by the conversion.
    DWORD m_sourceFill = 0;
    // The next value of the click sound to mix in, or -1 while none is sounding. It carries a
    // click over from one frame to the next.
    LONG m_clickPosition = -1;
    LONG m_aviSoundPosition = 0;
    // 64 bits wide, since it is multiplied by 10000000 to get a time.
    unsigned long long m_wmSoundSamples = 0;

    // AVI.
    PAVIFILE m_file = nullptr;
    // Pictures are written to m_videoStream, which compresses them into m_rawVideo. m_soundStream
    // is set only for an AVI with sound, which also decides whether records are ended.
    PAVISTREAM m_rawVideo = nullptr, m_videoStream = nullptr, m_soundStream = nullptr;

    // Windows Media.
    IWMProfileManager* m_manager = nullptr;
    IWMProfile* m_profile = nullptr;
    IWMWriter* m_writer = nullptr;
    // True from BeginWriting until Finish takes over the end.
    bool m_writing = false;
    // In units of 100 ns, as the Windows Media writer counts time.
    LONGLONG m_frameDuration = 0;
};

CMovieWriter::~CMovieWriter()
{
    // Reached with m_writing set when a step failed half way; the writer must end before it is
    // released.
    if (m_writer && m_writing)
        m_writer->EndWriting();
    ReleaseCom(m_writer);
    ReleaseCom(m_profile);
    ReleaseCom(m_manager);
    // The header can only be unprepared while its conversion stream is open, so this comes before
    // the close.
    if (m_prepared)
        acmStreamUnprepareHeader(m_acm, &m_acmHeader, 0);
    if (m_acm)
        acmStreamClose(m_acm, 0);
    // Streams go before the file that holds them, and the compressing stream before the raw one it
    // writes to.
    if (m_soundStream)
        AVIStreamRelease(m_soundStream);
    if (m_videoStream)
        AVIStreamRelease(m_videoStream);
    if (m_rawVideo)
        AVIStreamRelease(m_rawVideo);
    if (m_file)
        AVIFileRelease(m_file);
    if (m_dc) {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    if (m_dib)
        DeleteObject(m_dib);
}

// Takes the layout of the whole movie from the first frame: its size, depth and colour table
// length fix the offsets and buffers that the later frames are read with.
bool CMovieWriter::SetUpCommon()
{
    IMediaStream* video = m_a.video;
    if (!video || m_a.width <= 0 || m_a.height <= 0 || m_a.width > kMaxSourceDimension
        || m_a.height > kMaxSourceDimension) {
        ShowError(kProjectReadFailed);
        return false;
    }
    LONG samples = 0, bytes = 0;
    const BYTE* frame = video->Read(video->GetStart(), 1, &samples, &bytes);
    if (!frame || bytes < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) {
        ShowError(kProjectReadFailed);
        return false;
    }
    std::memcpy(&m_source, frame, sizeof m_source);
    const WORD bits = m_source.biBitCount;
    // A negative height marks rows stored top-down.
    m_sourceHeight = m_source.biHeight < 0 ? -m_source.biHeight : m_source.biHeight;
    // These checks come before the size calculations below, which depend on the limits to stay in
    // range.
    if (m_source.biWidth <= 0 || m_source.biWidth > kMaxSourceDimension || m_sourceHeight == 0
        || m_sourceHeight > kMaxSourceDimension || m_source.biPlanes != 1
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        || m_source.biCompression != BI_RGB) {
        ShowError(kProjectReadFailed);
        return false;
    }
    // The colour table behind the header, as the video streams hand it out:
    // biClrUsed entries, or all 2^bits when it is 0.
    const DWORD colours = bits <= 8
        ? (m_source.biClrUsed != 0 && m_source.biClrUsed < (1u << bits) ? m_source.biClrUsed : 1u << bits)
        : 0;
    // An 8-bit frame with biClrUsed 0 has 256 entries, so its pixels start at 40 + 1024 = 1064;
    // with 16 colours used they start at 40 + 64 = 104. Frames above 8 bits have no table.
    const LONG paletteBytes = static_cast<LONG>(4 * colours);
    m_pixelOffset = static_cast<LONG>(sizeof(BITMAPINFOHEADER)) + paletteBytes;
    m_sourceImageSize = RowBytes(m_source.biWidth, bits) * m_sourceHeight;
    // The colour entries stay zero for now; WriteFramePicture copies them in from the frame it
    // draws.
    m_sourceInfo.assign(static_cast<size_t>(m_pixelOffset), 0);
    std::memcpy(m_sourceInfo.data(), &m_source, sizeof m_source);

    m_output.biSize = sizeof(BITMAPINFOHEADER);
    m_output.biWidth = m_a.width;
    m_output.biHeight = m_a.height;
    m_output.biPlanes = 1;
    m_output.biBitCount = 24;
    m_output.biCompression = BI_RGB;
    m_output.biSizeImage = static_cast<DWORD>(RowBytes(m_a.width, 24)) * static_cast<DWORD>(m_a.height);

    // The working picture: 24 bits of the source size, rows bottom-up like
    // the frames it is written as.
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info {};
    info.bmiHeader = m_output;
    info.bmiHeader.biWidth = m_source.biWidth;
    info.bmiHeader.biHeight = m_sourceHeight;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(RowBytes(m_source.biWidth, 24) * m_sourceHeight);
    void* pixels = nullptr;
    // A DIB section lets GDI draw into the same memory that is later scaled or written through
    // m_dibBits.
    m_dib = m_dc ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0) : nullptr;
    if (!m_dib || !pixels) {
        ShowError(kProjectReadFailed);
        return false;
    }
    m_dibBits = static_cast<BYTE*>(pixels);
    m_oldBitmap = SelectObject(m_dc, m_dib);
    if (m_a.width != m_source.biWidth || m_a.height != m_sourceHeight)
        m_scaled.assign(m_output.biSizeImage, 0);

    // A sound stream with an empty range counts as no sound.
    m_hasSound = m_a.audio != nullptr && m_a.audio->GetEnd() > m_a.audio->GetStart();
    // For an AVI the caller chooses the sound format; for Windows Media SetUpWmv builds it.
    if (!m_wmv && m_hasSound) {
        if (!m_a.aviAudio) {
            ShowError(kAudioConversionFailed);
            return false;
        }
        const BYTE* format = reinterpret_cast<const BYTE*>(m_a.aviAudio);
        // cbSize has no meaning for PCM, so it is ignored and stored as 0. Other formats carry
        // that many bytes behind the 18 of WAVEFORMATEX.
        const size_t extra = m_a.aviAudio->wFormatTag == WAVE_FORMAT_PCM ? 0 : m_a.aviAudio->cbSize;
        m_targetFormat.assign(format, format + 18 + extra);
        reinterpret_cast<WAVEFORMATEX*>(m_targetFormat.data())->cbSize = static_cast<WORD>(extra);
    }
    return true;
}

// Builds the profile with sound as stream 1 and picture as stream 2, gives it to a writer,
// describes the inputs and begins writing. The inputs are counted from 0 instead: 0 is the sound
// and 1 the picture.
bool CMovieWriter::SetUpWmv()
{
    const WmvMovieSteps& steps = CurrentWmvMovieSteps();
    // Reports a failure and returns true for it, so a chain of || stops at the first failed call
    // with a single message.
    auto failed = [](HRESULT hr) {
        if (FAILED(hr))
            ShowError(kWmInitFailed);
        return FAILED(hr);
    };
    if (failed(WMCreateProfileManager(&m_manager)) || failed(m_manager->CreateEmptyProfile(WMT_VER_7_0, &m_profile))
        || failed(m_profile->SetName(Wide("Screen capture profile").data()))
        || failed(m_profile->SetDescription(Wide("Profile for compressing video using MSS1 and ACELP").data())))
        return false;

    const int setting = m_a.wmAudioSetting;
    HRESULT hr = S_OK;
    // The setting is one running number over three codecs: 0 to 3, 4 to 10 and 11 to 37. The step
    // gets it unchanged, not counted from the start of its range.
    if (setting >= 0 && setting <= 3)
        hr = steps.addAcelpAudio(m_profile, 1, setting);
    else if (setting >= 4 && setting <= 10)
        hr = steps.addVoiceAudio(m_profile, 1, setting);
    else if (setting >= 11 && setting <= 37)
        hr = steps.addWma7Audio(m_profile, 1, setting);
    if (failed(hr))
        return false;

    AVISTREAMINFOA* info = m_a.video->GetStreamInfo(nullptr);
    const DWORD rate = info ? info->dwRate : 0, scale = info ? info->dwScale : 0;
    delete info;
    // failed shows the message and returns true, so this returns false.
    if (rate == 0 || scale == 0)
        return !failed(E_INVALIDARG);
    // For a rate of 15 and a scale of 1 this is 666666. Picture times, silent samples and markers
    // are all multiples of this one value, so they agree with each other.
    m_frameDuration = static_cast<LONGLONG>(10000000 / rate) * scale;

    WmvMovieSteps::VideoBuilder video = nullptr;
    if (m_a.wmVideoCodec == WMMEDIASUBTYPE_MSS1)
        video = steps.addMss1Video;
    else if (m_a.wmVideoCodec == WMMEDIASUBTYPE_MSS2)
        video = steps.addMss2Video;
    else if (m_a.wmVideoCodec == WMMEDIASUBTYPE_WMV3)
        video = steps.addWmv3Video;
    // A codec other than the three leaves video null and takes the same way out as a failed step.
    // The rate is passed in bits per second.
    if (failed(video ? video(m_profile, 2, &m_output, m_frameDuration, static_cast<DWORD>(m_a.wmMaxKeyFrameDistance),
                             static_cast<DWORD>(m_a.wmQuality), static_cast<DWORD>(m_a.wmVideoKbps) * 1000)
                     : E_INVALIDARG))
        return false;

    // The profile defines the inputs, so it has to be set before their properties are asked for
    // below.
    if (failed(WMCreateWriter(nullptr, &m_writer)) || failed(m_writer->SetProfile(m_profile))
        || failed(m_writer->SetOutputFilename(Wide(m_a.path).data())))
        return false;

    // Sound input: the project's rate in mono 16 bits, or a silent 11025 Hz.
    WAVEFORMATEX sound { WAVE_FORMAT_PCM, 1, 11025, 0, 2, 16, 0 };
    // Only the rate is taken from the project; the change to mono and 16 bits is left to the sound
    // conversion.
    if (m_hasSound) {
        LONG size = 0;
        BYTE* format = m_a.audio->GetFormat(m_a.audio->GetStart(), &size);
        // 16 bytes are the shortest wave format record, one without cbSize.
        if (format && size >= 16)
            sound.nSamplesPerSec = reinterpret_cast<const WAVEFORMATEX*>(format)->nSamplesPerSec;
        delete[] format;
        if (size < 16 || sound.nSamplesPerSec == 0)
            return !failed(E_FAIL);
    }
    sound.nAvgBytesPerSec = 2 * sound.nSamplesPerSec;
    // Kept as a member because the sound conversion later uses the same bytes as its target
    // format.
    m_targetFormat.assign(reinterpret_cast<const BYTE*>(&sound), reinterpret_cast<const BYTE*>(&sound) + 18);

    // Reads an input's properties, replaces the media type and hands them back; without the last
    // call the change would not reach the writer. props is released on failure too.
    auto setInput = [&](DWORD input, WM_MEDIA_TYPE& type) {
        IWMInputMediaProps* props = nullptr;
        HRESULT result = m_writer->GetInputProps(input, &props);
        if (SUCCEEDED(result))
            result = props->SetMediaType(&type);
        if (SUCCEEDED(result))
            result = m_writer->SetInputProps(input, props);
        ReleaseCom(props);
        return result;
    };
    WM_MEDIA_TYPE audioType {};
    audioType.majortype = WMMEDIATYPE_Audio;
    audioType.subtype = WMMEDIASUBTYPE_PCM;
    audioType.bFixedSizeSamples = TRUE;
    audioType.bTemporalCompression = FALSE;
    audioType.lSampleSize = sound.nBlockAlign;
    audioType.formattype = WMFORMAT_WaveFormatEx;
    audioType.cbFormat = static_cast<ULONG>(m_targetFormat.size());
    audioType.pbFormat = m_targetFormat.data();
    if (failed(setInput(0, audioType)))
        return false;

    WMVIDEOINFOHEADER videoInfo {};
    videoInfo.rcSource = { 0, 0, m_a.width, m_a.height };
    videoInfo.rcTarget = videoInfo.rcSource;
    videoInfo.dwBitRate = static_cast<DWORD>(m_a.wmVideoKbps) * 1000;
    videoInfo.dwBitErrorRate = 0;
    videoInfo.AvgTimePerFrame = m_frameDuration;
    videoInfo.bmiHeader = m_output;
    WM_MEDIA_TYPE videoType {};
    videoType.majortype = WMMEDIATYPE_Video;
    videoType.subtype = WMMEDIASUBTYPE_RGB24;
    videoType.bFixedSizeSamples = TRUE;
    videoType.bTemporalCompression = FALSE;
    videoType.lSampleSize = m_output.biSizeImage;
    videoType.formattype = WMFORMAT_VideoInfo;
    videoType.cbFormat = sizeof videoInfo;
    videoType.pbFormat = reinterpret_cast<BYTE*>(&videoInfo);
    // Writing can begin only after both inputs have been described.
    if (failed(setInput(1, videoType)) || failed(m_writer->BeginWriting()))
        return false;
    // From here on the destructor has to end the writing if a later step fails.
    m_writing = true;
    return true;
}

// Creates the file and its compressed picture stream. The sound stream is added by
// SetUpSoundConversion, which therefore has to run after this.
bool CMovieWriter::SetUpAvi()
{
    AVISTREAMINFOA* source = m_a.video->GetStreamInfo(nullptr);
    AVISTREAMINFOA header {};
    header.fccType = streamtypeVIDEO;
    header.fccHandler = m_a.aviVideo ? m_a.aviVideo->fccHandler : 0;
    header.dwScale = source ? source->dwScale : 0;
    header.dwRate = source ? source->dwRate : 0;
    header.rcFrame = { 0, 0, m_a.width, m_a.height };
    delete source;

    if (AVIFileOpenA(&m_file, m_a.path, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        // Cleared so that the destructor does not release a file that was never opened.
        m_file = nullptr;
        ShowError(kAviOpenFailed);
        return false;
    }
    AVICOMPRESSOPTIONS options {};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = header.fccHandler;
    options.dwKeyFrameEvery = m_a.aviVideo ? static_cast<DWORD>(m_a.aviVideo->lKey) : 0;
    options.dwQuality = m_a.aviVideo ? static_cast<DWORD>(m_a.aviVideo->lQ) : 0;
    // COMPVARS states the data rate in kilobytes per second, the options want bytes.
    options.dwBytesPerSecond = m_a.aviVideo ? static_cast<DWORD>(m_a.aviVideo->lDataRate) * 1024 : 0;
    options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE;
    // Missing stream information has left rate and scale at 0, which is refused here. The format
    // is set on the compressing stream, so it describes the 24-bit pictures handed in and not the
    // compressed result.
    if (header.dwRate == 0 || header.dwScale == 0 || AVIFileCreateStreamA(m_file, &m_rawVideo, &header) != AVIERR_OK
        || AVIMakeCompressedStream(&m_videoStream, m_rawVideo, &options, nullptr) != AVIERR_OK
        || AVIStreamSetFormat(m_videoStream, 0, &m_output, sizeof m_output) != AVIERR_OK) {
        ShowError(kAviVideoFailed);
        return false;
    }
    return true;
}

// Opens the conversion from the project's sound to m_targetFormat and sizes its buffers for about
// one frame. Needs the target format from the set-up before it and, for an AVI, the open file.
bool CMovieWriter::SetUpSoundConversion()
{
    LONG size = 0;
    BYTE* format = m_a.audio->GetFormat(m_a.audio->GetStart(), &size);
    if (format && size >= 16)
        m_sourceFormat.assign(format, format + size);
    delete[] format;
    if (m_sourceFormat.size() < 18)
        m_sourceFormat.resize(18, 0); // a 16-byte PCM record without cbSize
    auto* source = reinterpret_cast<WAVEFORMATEX*>(m_sourceFormat.data());
    auto* target = reinterpret_cast<WAVEFORMATEX*>(m_targetFormat.data());
    // These values are divisors or factors later on: a target block size of 0 would divide by zero
    // in WriteConverted.
    if (size < 16 || source->nBlockAlign == 0 || source->nSamplesPerSec == 0 || target->nBlockAlign == 0) {
        ShowError(kAudioConversionFailed);
        return false;
    }
    if (!m_wmv) {
        AVISTREAMINFOA* info = m_a.audio->GetStreamInfo(nullptr);
        AVISTREAMINFOA header = info ? *info : AVISTREAMINFOA {};
        delete info;
        header.fccType = streamtypeAUDIO;
        header.fccHandler = 0;
        // Rate over scale gives blocks per second: 176400 / 4 = 44100 for 16-bit stereo. Positions
        // in this stream therefore count blocks.
        header.dwScale = target->nBlockAlign;
        header.dwRate = target->nAvgBytesPerSec;
        header.dwSampleSize = target->nBlockAlign;
        header.dwStart = 0;
        header.dwLength = 0;
        if (AVIFileCreateStreamA(m_file, &m_soundStream, &header) != AVIERR_OK
            || AVIStreamSetFormat(m_soundStream, 0, m_targetFormat.data(), static_cast<LONG>(m_targetFormat.size()))
                != AVIERR_OK) {
            ShowError(kAudioConversionFailed);
            return false;
        }
    }
    // Not tied to real time, so converters that are slower than playback are accepted too.
    if (acmStreamOpen(&m_acm, nullptr, source, target, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME)
        != MMSYSERR_NOERROR) {
        m_acm = nullptr;
        ShowError(kAudioConversionFailed);
        return false;
    }
    // At least 1 ms, so that a very short frame does not make the size 0.
    const unsigned long long frameMs = static_cast<unsigned long long>(std::max<LONG>(m_a.video->SampleToTime(1), 1));
    // Bytes of one frame: 4-byte blocks at 44100 Hz and 66 ms give 176400 * 66 / 1000 = 11642. The
    // 64-bit product cannot overflow before the division.
    unsigned long long perFrame
        = source->nBlockAlign * static_cast<unsigned long long>(source->nSamplesPerSec) * frameMs / 1000;
    // At least one block, at most 64 MiB.
    perFrame = std::clamp<unsigned long long>(perFrame, source->nBlockAlign, 1u << 26);
    DWORD targetBytes = 0, sourceBytes = 0;
    // Asks twice: first how much a frame's sound can become, then how much source fits that
    // target. Using the second answer keeps the two buffers matched.
    if (acmStreamSize(m_acm, static_cast<DWORD>(perFrame), &targetBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR
        || acmStreamSize(m_acm, targetBytes, &sourceBytes, ACM_STREAMSIZEF_DESTINATION) != MMSYSERR_NOERROR
        || sourceBytes == 0 || targetBytes == 0) {
        ShowError(kAudioConversionFailed);
        return false;
    }
    m_sourceBuffer.assign(sourceBytes, 0);
    m_targetBuffer.assign(targetBytes, 0);
    // The header is prepared for the full buffers; Convert later sets the lengths of what is
    // really there.
    m_acmHeader.cbStruct = sizeof m_acmHeader;
    m_acmHeader.pbSrc = m_sourceBuffer.data();
    m_acmHeader.cbSrcLength = sourceBytes;
    m_acmHeader.pbDst = m_targetBuffer.data();
    m_acmHeader.cbDstLength = targetBytes;
    if (acmStreamPrepareHeader(m_acm, &m_acmHeader, 0) != MMSYSERR_NOERROR) {
        ShowError(kAudioConversionFailed);
        return false;
    }
    m_prepared = true;
    return true;
}

// Adds the click sound from its position to the frame's samples. A new
// press in the frame's own record restarts it.
void CMovieWriter::MixClick(LONG frame)
{
    const auto* source = reinterpret_cast<const WAVEFORMATEX*>(m_sourceFormat.data());
    const WORD bits = source->wBitsPerSample;
    // Samples can be added only in plain 8 or 16-bit PCM; other formats stay as they are. The
    // click is read with the project's sample width, so it must come in the same format.
    if (source->wFormatTag != WAVE_FORMAT_PCM || (bits != 8 && bits != 16) || !m_a.click || m_a.clickBytes == 0)
        return;
    LONG samples = 0, size = 0;
    const BYTE* record = m_a.cursor ? m_a.cursor->Read(frame, 1, &samples, &size) : nullptr;
    CursorRecordHead head;
    if (record && size > 0 && ParseCursorRecord(record, size, head)
        && (head.flags & (kCursorFirstPressed | kCursorSecondPressed)))
        m_clickPosition = 0;
    if (m_clickPosition < 0)
        return;
    // Counts single values, not blocks, so in stereo left and right count separately and the click
    // needs the project's channel layout.
    const size_t valueBytes = bits / 8;
    const size_t clickValues = m_a.clickBytes / valueBytes, frameValues = m_frameSound.size() / valueBytes;
    size_t at = static_cast<size_t>(m_clickPosition);
    // Ends with the frame or with the click, whichever is shorter.
    for (size_t v = 0; v < frameValues && at < clickValues; ++v, ++at) {
        if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128, which would be counted twice: 200 +
            // 180 - 128 = 252. A sum of 322 is held at 255.
            const int sum = m_frameSound[v] + m_a.click[at] - 128;
            m_frameSound[v] = static_cast<BYTE>(std::clamp(sum, 0, 255));
        } else {
            // Copied out and back, because the byte buffers need not be aligned for SHORT.
            SHORT a, b;
            std::memcpy(&a, m_frameSound.data() + 2 * v, 2);
            std::memcpy(&b, m_a.click + 2 * at, 2);
            // Added as int and then limited: 30000 + 10000 gives 32767 and does not wrap to a
            // negative value.
            const SHORT sum = static_cast<SHORT>(std::clamp(a + b, -32768, 32767));
            std::memcpy(m_frameSound.data() + 2 * v, &sum, 2);
        }
    }
    // A click longer than the frame goes on in the next one from here.
    m_clickPosition = at >= clickValues ? -1 : static_cast<LONG>(at);
}

// Sends converted sound to the writer or the AVI stream and moves the position on, but only after
// the write has succeeded.
bool CMovieWriter::WriteConverted(const BYTE* data, DWORD bytes)
{
    const auto* target = reinterpret_cast<const WAVEFORMATEX*>(m_targetFormat.data());
    // Whole blocks only. Less than one block writes nothing and is not an error.
    const DWORD samples = bytes / target->nBlockAlign;
    if (samples == 0)
        return true;
    if (m_wmv) {
        const DWORD size = target->wBitsPerSample * samples / 8;
        INSSBuffer* sample = nullptr;
        BYTE* buffer = nullptr;
        // Worked out from the total so far, so rounding does not add up over the movie: 11025
        // samples at 11025 Hz give 10000000, one second.
        const QWORD time = m_wmSoundSamples * 10000000ULL / target->nSamplesPerSec;
        HRESULT hr = m_writer->AllocateSample(size, &sample);
        if (SUCCEEDED(hr))
            hr = sample->GetBuffer(&buffer);
        if (SUCCEEDED(hr)) {
            std::memcpy(buffer, data, std::min(size, bytes));
            hr = m_writer->WriteSample(0, time, 0, sample);
        }
        // Released before the result is looked at, so a failed write does not keep it.
        ReleaseCom(sample);
        if (FAILED(hr)) {
            ShowError(kWmvWriteFailed);
            return false;
        }
        m_wmSoundSamples += samples;
        return true;
    }
    if (AVIStreamWrite(m_soundStream, m_aviSoundPosition, static_cast<LONG>(samples), const_cast<BYTE*>(data),
                       static_cast<LONG>(samples * target->nBlockAlign), 0, nullptr, nullptr)
        != AVIERR_OK) {
        AVIFileEndRecord(m_file);
        ShowError(kAviWriteFailed);
        return false;
    }
    m_aviSoundPosition += static_cast<LONG>(samples);
    return true;
}

// Converts what the source buffer holds: whole blocks, or with last all of
// it and whatever the conversion still holds back.
bool CMovieWriter::Convert(bool last)
{
    for (;;) {
        // Set again on each round, because the last call consumed part of the source.
        m_acmHeader.cbSrcLength = m_sourceFill;
        m_acmHeader.cbDstLength = static_cast<DWORD>(m_targetBuffer.size());
        if (acmStreamConvert(m_acm, &m_acmHeader, last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN)
            != MMSYSERR_NOERROR) {
            ShowError(kAudioConversionFailed);
            return false;
        }
        // The reported amounts are limited to the buffers; a larger one would make the remainder
        // below wrap to a huge size.
        const DWORD used = std::min(m_acmHeader.cbSrcLengthUsed, m_sourceFill);
        const DWORD produced = std::min(m_acmHeader.cbDstLengthUsed, static_cast<DWORD>(m_targetBuffer.size()));
        if (produced > 0 && !WriteConverted(m_targetBuffer.data(), produced))
            return false;
        // The unused rest moves to the front, where the next sound is appended. The ranges may
        // overlap, hence memmove.
        std::memmove(m_sourceBuffer.data(), m_sourceBuffer.data() + used, m_sourceFill - used);
        m_sourceFill -= used;
        // Only the end keeps going, until the conversion has given all.
        if (!last || (used == 0 && produced == 0))
            return true;
    }
}

// Collects the sound between this frame's start and the next one's, mixes in the click and feeds
// it to the conversion one buffer at a time.
bool CMovieWriter::WriteFrameSound(LONG frame, bool lastFrame)
{
    IMediaStream* audio = m_a.audio;
    const LONG start = audio->GetStart(), end = audio->GetEnd();
    LONG from = std::clamp(audio->ConvertSampleFrom(m_a.video, frame), start, end);
    // The same conversion gives the next frame its start, so frames join without gap or overlap.
    // Clamping to from keeps the range from going negative.
    const LONG to = std::clamp(audio->ConvertSampleFrom(m_a.video, frame + 1), from, end);
    m_frameSound.clear();
    // A read may return less than was asked for; the check for samples <= 0 keeps the loop from
    // standing still.
    while (from < to) {
        LONG samples = 0, bytes = 0;
        const BYTE* data = audio->Read(from, to - from, &samples, &bytes);
        if (!data || samples <= 0 || bytes < 0) {
            ShowError(kProjectReadFailed);
            return false;
        }
        m_frameSound.insert(m_frameSound.end(), data, data + bytes);
        from += samples;
    }
    if (m_a.addClickSound == 1)
        MixClick(frame);

    size_t at = 0;
    // Runs once even for a frame without sound, so the last frame always gets to flush the
    // conversion.
    do {
        const size_t n = std::min(m_sourceBuffer.size() - m_sourceFill, m_frameSound.size() - at);
        std::memcpy(m_sourceBuffer.data() + m_sourceFill, m_frameSound.data() + at, n);
        m_sourceFill += static_cast<DWORD>(n);
        at += n;
        // The end is announced only when the frame's last byte is in the buffer; earlier it would
        // cut off what is still to come.
        if (!Convert(lastFrame && at == m_frameSound.size()))
            return false;
        if (n == 0 && m_sourceFill == m_sourceBuffer.size()) {
            ShowError(kAudioConversionFailed); // a full buffer the conversion takes nothing from
            return false;
        }
    } while (at < m_frameSound.size());
    return true;
}

// Draws the frame, cursor and overlays at source size, scales the result if needed and writes it
// at its place in the movie.
bool CMovieWriter::WriteFramePicture(LONG frame)
{
    LONG samples = 0, bytes = 0;
    const BYTE* data = m_a.video->Read(frame, 1, &samples, &bytes);
    // The frame must be at least as large as the first frame's layout demands, since the code
    // below reads that many bytes.
    if (!data || bytes < m_pixelOffset + m_sourceImageSize) {
        ShowError(kProjectReadFailed);
        return false;
    }
    // The colour table is taken from each frame anew, as it may change during the recording.
    if (m_pixelOffset > static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        std::memcpy(m_sourceInfo.data() + sizeof(BITMAPINFOHEADER), data + sizeof(BITMAPINFOHEADER),
                    static_cast<size_t>(m_pixelOffset) - sizeof(BITMAPINFOHEADER));
    // Drawn at its own size; the call is there to turn any depth and row order into the 24-bit
    // bottom-up working picture.
    const int lines = StretchDIBits(m_dc, 0, 0, m_source.biWidth, m_sourceHeight, 0, 0, m_source.biWidth,
                                    m_sourceHeight, data + m_pixelOffset,
                                    reinterpret_cast<const BITMAPINFO*>(m_sourceInfo.data()), DIB_RGB_COLORS, SRCCOPY);
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) {
        ShowError(kProjectReadFailed);
        return false;
    }
    // Before scaling, so cursor, marks and overlays shrink or grow with the picture. Overlays come
    // last and cover the cursor.
    m_painter.PaintFrame(m_dc, m_a.cursor, frame, m_a.markRightButton != 0, m_a.markLeftButton != 0);
    if (m_a.overlays)
        m_a.overlays->DrawFrameOverlays(CDC::FromHandle(m_dc), frame, FALSE, FALSE, FALSE);

    const BYTE* bits = m_dibBits;
    if (!m_scaled.empty()) {
        // The output header with the working picture's size, because that is what m_dibBits holds.
        BITMAPINFOHEADER source = m_output;
        source.biWidth = m_source.biWidth;
        source.biHeight = m_sourceHeight;
        source.biSizeImage = static_cast<DWORD>(RowBytes(m_source.biWidth, 24) * m_sourceHeight);
        // By area: averaging when the picture gets smaller, interpolation
        // when it grows (each takes any pair of sizes).
        const long long sourceArea = static_cast<long long>(source.biWidth) * source.biHeight;
        // 800 x 600 to 640 x 480 is 307200 against 480000, so it averages. Equal areas of
        // different shape, such as 800 x 600 and 600 x 800, interpolate.
        const long long outputArea = static_cast<long long>(m_output.biWidth) * m_output.biHeight;
        const int scaled = outputArea < sourceArea
            ? ShrinkDib24AreaAverage(&source, m_dibBits, &m_output, m_scaled.data())
            : StretchDib24Bilinear(&source, m_dibBits, &m_output, m_scaled.data());
        if (!scaled) {
            ShowError(kProjectReadFailed);
            return false;
        }
        bits = m_scaled.data();
    }
    if (m_wmv) {
        INSSBuffer* sample = nullptr;
        BYTE* buffer = nullptr;
        HRESULT hr = m_writer->AllocateSample(m_output.biSizeImage, &sample);
        if (SUCCEEDED(hr))
            hr = sample->GetBuffer(&buffer);
        if (SUCCEEDED(hr)) {
            std::memcpy(buffer, bits, m_output.biSizeImage);
            // Input 1 is the picture. Times count from the first frame, also when the video does
            // not start at 0.
            hr = m_writer->WriteSample(1, static_cast<QWORD>(frame - m_a.video->GetStart()) * m_frameDuration, 0,
                                       sample);
        }
        ReleaseCom(sample);
        if (FAILED(hr)) {
            ShowError(kWmvWriteFailed);
            return false;
        }
        return true;
    }
    if (AVIStreamWrite(m_videoStream, frame - m_a.video->GetStart(), 1, const_cast<BYTE*>(bits),
                       static_cast<LONG>(m_output.biSizeImage), 0, nullptr, nullptr)
        != AVIERR_OK) {
        if (m_soundStream)
            AVIFileEndRecord(m_file);
        ShowError(kAviWriteFailed);
        return false;
    }
    // Closes the record that holds this frame's sound and picture, which interleaves the two in
    // the file. Without sound there is nothing to interleave.
    if (m_soundStream && AVIFileEndRecord(m_file) != AVIERR_OK) {
        ShowError(kAviWriteFailed);
        return false;
    }
    return true;
}

bool CMovieWriter::Finish()
{
    // The AVI is completed when the destructor releases its streams and the file.
    if (!m_wmv)
        return true;
    // Cleared before the calls, so the destructor does not end the writing a second time whatever
    // they return.
    m_writing = false;
    const HRESULT flushed = m_writer->Flush();
    const HRESULT ended = m_writer->EndWriting();
    // The writer has to let go of the file before the index and marker steps open it by its path.
    ReleaseCom(m_writer);
    if (FAILED(flushed) || FAILED(ended)) {
        ShowError(kWmvWriteFailed);
        return false;
    }
    const WmvMovieSteps& steps = CurrentWmvMovieSteps();
    // An unindexed file still plays from the start; seeking is what it loses.
    steps.indexFile(m_a.path);
    // Markers exist only on an edit stream; for another kind of video the cast gives null and the
    // step is left out.
    auto* edit = dynamic_cast<CEditStream*>(m_a.video);
    if (m_a.embedMarkers && edit && !edit->GetMarkers().empty()) {
        // Marker positions are frames: the time is the frame's start.
        std::vector<WmvMarker> markers;
        for (const auto& [position, entry] : edit->GetMarkers())
            markers.push_back(
                { std::string(entry.m_strName.GetString()),
                  static_cast<QWORD>(std::max<LONG>(position, 0)) * static_cast<QWORD>(m_frameDuration) });
        // Unlike a failed index, this fails the whole call, although the movie itself is already
        // written.
        if (FAILED(steps.embedMarkers(m_a.path, markers))) {
            ShowError(kMarkersFailed);
            return false;
        }
    }
    return true;
}

// Returns 1 for a finished movie and 0 after a failure. Whatever was opened is closed by the
// destructor on either way.
int CMovieWriter::Run()
{
    // Turned down without a message, before anything has been created.
    if (m_a.movieType != kMovieTypeWmv && m_a.movieType != kMovieTypeAvi)
        return 0;
    if (!SetUpCommon())
        return 0;
    if (m_wmv ? !SetUpWmv() : !SetUpAvi())
        return 0;
    // Comes after the format's own set-up, which provides the target format and the AVI file.
    if (m_hasSound && !SetUpSoundConversion())
        return 0;

    IMediaStream* video = m_a.video;
    const LONG start = video->GetStart(), end = video->GetEnd();
    for (LONG i = start; i < end; ++i) {
        // Sound before picture, because for an AVI the picture step ends the record that both
        // belong to. The last frame also flushes the conversion.
        if (m_hasSound && !WriteFrameSound(i, i == end - 1))
            return 0;
        if (m_wmv && !m_hasSound) {
            // A silent sample per frame keeps the sound input going.
            INSSBuffer* sample = nullptr;
            BYTE* buffer = nullptr;
            // Two bytes: one mono 16-bit sample of value 0.
            HRESULT hr = m_writer->AllocateSample(2, &sample);
            if (SUCCEEDED(hr))
                hr = sample->GetBuffer(&buffer);
            if (SUCCEEDED(hr)) {
                buffer[0] = buffer[1] = 0;
                hr = m_writer->WriteSample(0, static_cast<QWORD>(i - start) * m_frameDuration,
                                           i == start ? WM_SF_DISCONTINUITY | WM_SF_DATALOSS : 0, sample);
            }
            ReleaseCom(sample);
            if (FAILED(hr)) {
                ShowError(kWmvWriteFailed);
                return 0;
            }
        }
        if (!WriteFramePicture(i))
            return 0;
        // Posted and not sent, so a busy progress window does not hold up the writing.
        if (m_a.progress)
            PostMessageA(m_a.progress, kProgressMessage, static_cast<WPARAM>(i), static_cast<LPARAM>(end));
        MSG message;
        // At most one waiting message per frame; this keeps the program's windows alive, and a
        // handler may set the cancel flag here.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Checked after the frame is written. A cancelled movie is still finished with the frames
        // so far, and the result is 1 if that succeeds.
        if (m_a.cancel && *m_a.cancel == 1)
            break;
    }
    return Finish() ? 1 : 0;
}

} // namespace

// One changeable copy for the whole program, made on first use. An assignment through the
// reference holds for later movies until it is undone.
WmvMovieSteps& CurrentWmvMovieSteps()
{
    static WmvMovieSteps steps = kDefaultSteps;
    return steps;
}

// The fixed table, from which the current steps can be restored.
const WmvMovieSteps& DefaultWmvMovieSteps()
{
    return kDefaultSteps;
}

int WriteAviWmvMovie(LPCSTR path, const COMPVARS* aviVideo, const WAVEFORMATEX* aviAudio, int wmAudioSetting,
                     const GUID& wmVideoCodec, int wmMaxKeyFrameDistance, int wmQuality, int wmVideoKbps, int width,
                     int height, int addClickSound, const BYTE* click, DWORD clickBytes, int markRightButton,
                     int markLeftButton, int embedMarkers, int movieType, IMediaStream* video, IMediaStream* audio,
                     IMediaStream* cursor, COverlayStream* overlays, HWND progress, volatile LONG* cancel)
{
    // Returns without a message, before a writer exists.
    if (!path)
        return 0;
    // Filled by position: the order must match the members of Arguments, and several neighbours
    // have the same type, so a swap would still compile. The writer is destroyed on return, which
    // is when an AVI file is closed.
    CMovieWriter writer(
        { path,       aviVideo,        aviAudio,       wmAudioSetting, wmVideoCodec,  wmMaxKeyFrameDistance,
          wmQuality,  wmVideoKbps,     width,          height,         addClickSound, click,
          clickBytes, markRightButton, markLeftButton, embedMarkers,   movieType,     video,
          audio,      cursor,          overlays,       progress,       cancel });
    return writer.Run();
}
