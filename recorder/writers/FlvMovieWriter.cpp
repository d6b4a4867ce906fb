// The FLV export: the project's frames with the recorded cursor, the click
// marks and the overlays in screen video, the sound in MP3 through LAME,
// and cue points for the markers, the overlays' on-show actions and the key
// frames, through CFlvWriter.
//
// For the movie of a Flash export (forFlashMovie) the frames carry the
// picture, the cursor and the video-clip overlays only, without gray-out:
// the player movie draws the other overlays and the darkening itself. The
// quiz pauses are prepared first in that case (PrepareFlvQuizPauses).
//
// MP3: LAME with the source's rate in (44100 Hz out for a 48000 Hz source,
// the source's rate otherwise, since FLV carries 11025, 22050 and 44100 Hz
// only and LAME's own choice could pick another), quality 5, mono or stereo
// by the channel setting, the compression ratio given, and the bit reservoir
// off: every MP3 frame then decodes on its own, so that playback started or
// resumed at any sound tag of the stream (after a seek) is clean.
#include "recorder/writers/FlvQuizPauses.h"
#include "recorder/writers/FlvRecords.h"
#include "recorder/writers/FlvScriptObject.h"
#include "recorder/writers/FlvWriter.h"
#include "recorder/writers/MovieWriters.h"

#include "recorder/capture/DibScalers.h"
#include "recorder/model/CursorPainter.h"
#include "recorder/model/CursorRecord.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/OverlayStream.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kBlockSize = 32;
constexpr UINT kProgressMessage = 0x8006;

bool SupportedSoundRate(DWORD rate)
{
    return rate == 11025 || rate == 22050 || rate == 44100 || rate == 48000;
}

// A 24-bit bottom-up picture held by a memory DC, drawn on through a CDC.
class Canvas {
public:
    Canvas(LONG width, LONG height)
    {
        std::memset(&m_info, 0, sizeof m_info);
        m_info.biSize = sizeof m_info;
        m_info.biWidth = width;
        m_info.biHeight = height;
        m_info.biPlanes = 1;
        m_info.biBitCount = 24;
        m_info.biSizeImage = static_cast<DWORD>((width * 3 + 3) / 4 * 4 * height);
        m_dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, reinterpret_cast<BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<BYTE*>(bits);
        if (m_bitmap)
            m_old = SelectObject(m_dc, m_bitmap);
        m_cdc.Attach(m_dc);
    }
    ~Canvas()
    {
        m_cdc.Detach();
        if (m_old)
            SelectObject(m_dc, m_old);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ok() const { return m_dc && m_bitmap && m_bits; }
    HDC Dc() const { return m_dc; }
    CDC* Cdc() { return &m_cdc; }
    const BITMAPINFOHEADER& Info() const { return m_info; }
    BYTE* Bits() const { return m_bits; }

private:
    BITMAPINFOHEADER m_info;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    BYTE* m_bits = nullptr;
    CDC m_cdc;
};

// Draws a packed DIB (header, palette, bits) over the whole canvas.
bool DrawPackedDib(Canvas& canvas, const BYTE* data, LONG size)
{
    if (!data || size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > static_cast<DWORD>(size))
        return false;
    DWORD colours = header->biClrUsed;
    if (colours == 0 && header->biBitCount <= 8)
        colours = 1u << header->biBitCount;
    if (header->biCompression == BI_BITFIELDS)
        colours = 3;
    const std::size_t offset = header->biSize + std::size_t(colours) * 4;
    if (offset > static_cast<std::size_t>(size))
        return false;
    const LONG width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const std::size_t stride = (std::size_t(width) * header->biBitCount + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || offset + stride * height > static_cast<std::size_t>(size))
        return false;
    const LONG w = canvas.Info().biWidth, h = canvas.Info().biHeight;
    return StretchDIBits(canvas.Dc(), 0, 0, w, h, 0, 0, width, height, data + offset,
                         reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS, SRCCOPY)
        != 0;
}

// The rectangles (screen coordinates) of the blocks that differ between two
// pictures of one size, or every block when there is no previous picture.
std::vector<RECT> ChangedBlocks(const BITMAPINFOHEADER& info, const BYTE* bits, const std::vector<BYTE>& previous)
{
    std::vector<RECT> rects;
    const LONG width = info.biWidth, height = info.biHeight;
    const std::size_t stride = std::size_t(width * 3 + 3) / 4 * 4;
    for (LONG top = 0; top < height; top += kBlockSize) {
        const LONG bottom = std::min(height, top + kBlockSize);
        for (LONG left = 0; left < width; left += kBlockSize) {
            const LONG right = std::min(width, left + kBlockSize);
            bool changed = previous.empty();
            for (LONG y = top; y < bottom && !changed; ++y) {
                const std::size_t row = std::size_t(height - 1 - y) * stride + std::size_t(left) * 3;
                changed = std::memcmp(bits + row, previous.data() + row, std::size_t(right - left) * 3) != 0;
            }
            if (changed)
                rects.push_back({ left, top, right, bottom });
        }
    }
    return rects;
}

// The sound side of the export: PCM of the project as 16-bit values with the
// click mixed in at each new press, encoded by LAME.
class SoundEncoder {
public:
    ~SoundEncoder()
    {
        if (m_lame)
            lame_close(m_lame);
    }

    // The source's format and the encoder's settings; false when LAME
    // refuses them.
    bool Start(const WAVEFORMATEX& format, bool mono, double ratio, const BYTE* click, DWORD clickBytes)
    {
        m_channels = format.nChannels;
        m_bits = format.wBitsPerSample;
        m_lame = lame_init();
        if (!m_lame)
            return false;
        lame_set_in_samplerate(m_lame, static_cast<int>(format.nSamplesPerSec));
        lame_set_out_samplerate(m_lame,
                                format.nSamplesPerSec == 48000 ? 44100 : static_cast<int>(format.nSamplesPerSec));
        lame_set_num_channels(m_lame, m_channels);
        lame_set_quality(m_lame, 5);
        lame_set_mode(m_lame, mono ? MONO : STEREO);
        if (ratio > 0)
            lame_set_compression_ratio(m_lame, static_cast<float>(ratio));
        lame_set_disable_reservoir(m_lame, 1);
        if (lame_init_params(m_lame) < 0)
            return false;
        if (click && clickBytes)
            m_click = ToValues(click, clickBytes);
        return true;
    }

    // Encodes the frame's sound; `pressed` restarts the click at its start.
    bool Encode(const BYTE* data, LONG bytes, bool pressed, std::vector<BYTE>& mp3)
    {
        std::vector<short> values = ToValues(data, bytes > 0 ? static_cast<DWORD>(bytes) : 0);
        if (pressed && !m_click.empty())
            m_clickPos = 0;
        for (std::size_t i = 0; i < values.size() && m_clickPos < m_click.size(); ++i, ++m_clickPos)
            values[i] = static_cast<short>(std::clamp(int(values[i]) + m_click[m_clickPos], -32768, 32767));
        const int samples = static_cast<int>(values.size() / m_channels);
        if (samples == 0)
            return true;
        mp3.resize(std::size_t(samples) * 5 / 4 + 7200);
        int n = m_channels == 1
            ? lame_encode_buffer(m_lame, values.data(), values.data(), samples, mp3.data(),
                                 static_cast<int>(mp3.size()))
            : lame_encode_buffer_interleaved(m_lame, values.data(), samples, mp3.data(), static_cast<int>(mp3.size()));
        if (n < 0)
            return false;
        mp3.resize(static_cast<std::size_t>(n));
        return true;
    }

    bool Flush(std::vector<BYTE>& mp3)
    {
        mp3.resize(7200);
        int n = lame_encode_flush(m_lame, mp3.data(), static_cast<int>(mp3.size()));
        if (n < 0)
            return false;
        mp3.resize(static_cast<std::size_t>(n));
        return true;
    }

private:
    std::vector<short> ToValues(const BYTE* data, DWORD bytes) const
    {
        std::vector<short> values;
        if (!data)
            return values;
        if (m_bits == 8) {
            values.reserve(bytes);
            for (DWORD i = 0; i < bytes; ++i)
                values.push_back(static_cast<short>((int(data[i]) - 128) << 8));
        } else {
            values.resize(bytes / 2);
            std::memcpy(values.data(), data, values.size() * 2);
        }
        // Whole sample frames only.
        values.resize(values.size() / m_channels * m_channels);
        return values;
    }

    lame_global_flags* m_lame = nullptr;
    int m_channels = 1;
    int m_bits = 16;
    std::vector<short> m_click;
    std::size_t m_clickPos = SIZE_MAX;
};

// Whether the frame's own cursor record holds a new press of either button.
bool NewPressAt(IMediaStream* cursor, LONG frame)
{
    if (!cursor)
        return false;
    LONG bytes = 0;
    const BYTE* record = cursor->Read(frame, 1, nullptr, &bytes);
    CursorRecordHead head;
    return record && bytes > 0 && ParseCursorRecord(record, bytes, head)
        && (head.flags & (kCursorFirstPressed | kCursorSecondPressed)) != 0;
}

void PumpOneMessage()
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

int WriteFlvMovie(LPCSTR path, int audioChannels, double audioCompressionRatio, int width, int height,
                  int addClickSound, const BYTE* click, DWORD clickBytes, int keyFrameMs, int markRightButton,
                  int markLeftButton, int reserved, IMediaStream* video, IMediaStream* audio, IMediaStream* cursor,
                  BOOL forFlashMovie, COverlayStream* overlays, HWND progress, volatile LONG* cancel)
{
    if (!path || !video || video->GetRate() <= 0 || width <= 0 || height <= 0)
        return -1;
    QuizPauseMarks pauseMarks;
    if (forFlashMovie)
        PrepareFlvQuizPauses(video, audio, cursor, overlays, reserved, &pauseMarks);

    // The sound's rate is checked before the file is touched.
    SoundEncoder encoder;
    bool hasSound = false;
    if (audio && audio->GetLength() > 0) {
        LONG formatSize = 0;
        std::unique_ptr<BYTE[]> format(audio->GetFormat(audio->GetStart(), &formatSize));
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(format.get());
        if (!wave || formatSize < 16 || !SupportedSoundRate(wave->nSamplesPerSec)) {
            MessageBoxA(nullptr, "Source audio samplerate unsupported for FLV export.", "Internal Error",
                        MB_OK | MB_ICONERROR);
            return -1;
        }
        if (wave->wFormatTag != WAVE_FORMAT_PCM || (wave->wBitsPerSample != 8 && wave->wBitsPerSample != 16)
            || wave->nChannels < 1 || wave->nChannels > 2
            || !encoder.Start(*wave, audioChannels == 1, audioCompressionRatio, addClickSound ? click : nullptr,
                              addClickSound ? clickBytes : 0))
            return -2;
        hasSound = true;
    }

    const LONG start = video->GetStart(), end = video->GetEnd();
    const double rate = video->GetRate();
    CFlvWriter writer;
    writer.m_bHasDuration = true;
    writer.m_dDuration = (end - start) * 1000.0 / rate;
    writer.m_bHasSize = true;
    writer.m_iWidth = width;
    writer.m_iHeight = height;
    if (!writer.Open(path, hasSound, true))
        return -1;

    // Cue points: the markers, the overlays' on-show actions.
    if (auto* edit = dynamic_cast<CEditStream*>(video)) {
        for (const auto& [frame, entry] : edit->GetMarkers()) {
            if (frame < start)
                continue;
            CFlvCuePoint cue(entry.m_strName, static_cast<DWORD>((frame - start) / rate * 1000), false);
            writer.AddCuePoint(cue);
        }
    }
    if (overlays) {
        for (IOverlay* overlay : overlays->GetOverlaysInDepthOrder()) {
            LONG begin = 0, count = 0;
            if (!overlay->HasOnShowActions() || !overlays->GetOverlayFrameRange(overlay, &begin, &count))
                continue;
            const LONG frame = begin - start;
            const DWORD time = frame <= 0 ? 0 : static_cast<DWORD>((frame + 0.5) / rate * 1000);
            CFlvCuePoint cue(overlay->GetName(), time, true);
            cue.AddParameter("overlayFunction", "onShow");
            writer.AddCuePoint(cue);
        }
    }

    LONG sourceWidth = 0, sourceHeight = 0;
    {
        LONG size = 0;
        std::unique_ptr<BYTE[]> format(video->GetFormat(start, &size));
        if (!format || size < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) {
            writer.Close();
            return -2;
        }
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(format.get());
        sourceWidth = header->biWidth;
        sourceHeight = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    }
    Canvas source(sourceWidth, sourceHeight);
    const bool scaled = sourceWidth != width || sourceHeight != height;
    BITMAPINFOHEADER outInfo = source.Info();
    outInfo.biWidth = width;
    outInfo.biHeight = height;
    outInfo.biSizeImage = static_cast<DWORD>((width * 3 + 3) / 4 * 4 * height);
    std::vector<BYTE> outBits(scaled ? outInfo.biSizeImage : 0);
    std::vector<BYTE> previous;
    if (!source.Ok()) {
        writer.Close();
        return -2;
    }

    CCursorPainter painter;
    std::vector<BYTE> mp3;
    double lastKeyMs = -1;
    int result = 0;
    for (LONG frame = start; frame < end; ++frame) {
        if (hasSound) {
            const LONG first = audio->ConvertSampleFrom(video, frame);
            const LONG next = frame + 1 < end ? audio->ConvertSampleFrom(video, frame + 1) : audio->GetEnd();
            LONG bytes = 0;
            const BYTE* data = next > first ? audio->Read(first, next - first, nullptr, &bytes) : nullptr;
            if (!encoder.Encode(data, data ? bytes : 0, addClickSound && NewPressAt(cursor, frame), mp3)) {
                result = -2;
                break;
            }
            if (!mp3.empty())
                writer.AddAudioData(static_cast<DWORD>(mp3.size()), mp3.data());
        }

        LONG bytes = 0;
        const BYTE* picture = video->Read(frame, 1, nullptr, &bytes);
        if (!DrawPackedDib(source, picture, bytes))
            PatBlt(source.Dc(), 0, 0, sourceWidth, sourceHeight, BLACKNESS);
        if (cursor)
            painter.PaintFrame(source.Dc(), cursor, frame, markRightButton != 0, markLeftButton != 0);
        if (overlays)
            overlays->DrawFrameOverlays(source.Cdc(), frame, forFlashMovie, forFlashMovie, FALSE);
        const BYTE* bits = source.Bits();
        if (scaled) {
            // By area, as the AVI and WMV writer scales: averaging when the
            // picture gets smaller, interpolation otherwise.
            const bool shrinks
                = static_cast<long long>(width) * height < static_cast<long long>(sourceWidth) * sourceHeight;
            const int ok = shrinks ? ShrinkDib24AreaAverage(&source.Info(), source.Bits(), &outInfo, outBits.data())
                                   : StretchDib24Bilinear(&source.Info(), source.Bits(), &outInfo, outBits.data());
            if (!ok) {
                result = -2;
                break;
            }
            bits = outBits.data();
        }

        const LONG index = frame - start;
        const double timeMs = index * 1000.0 / rate;
        const bool key = lastKeyMs < 0 || (keyFrameMs > 0 && timeMs - lastKeyMs >= keyFrameMs)
            || pauseMarks.keyFrames.count(frame) != 0;
        const DWORD frameTime = static_cast<DWORD>(timeMs + 0.5);
        if (key) {
            lastKeyMs = timeMs;
            writer.AddCuePoint(CFlvCuePoint("", frameTime, false));
        }
        std::vector<RECT> changed = key ? std::vector<RECT> {} : ChangedBlocks(outInfo, bits, previous);
        if (!writer.AddVideoFrame(&outInfo, bits, std::move(changed), frameTime, key, kBlockSize, kBlockSize)) {
            result = -2;
            break;
        }
        previous.assign(bits, bits + outInfo.biSizeImage);
        ++result;

        if (progress) {
            PostMessageA(progress, kProgressMessage, static_cast<WPARAM>(frame), static_cast<LPARAM>(end));
            PumpOneMessage();
        }
        if (cancel && *cancel == 1)
            break;
    }
    if (result >= 0 && hasSound) {
        if (encoder.Flush(mp3) && !mp3.empty())
            writer.AddAudioData(static_cast<DWORD>(mp3.size()), mp3.data());
    }
    if (!writer.Close())
        return -2;
    return result;
}
