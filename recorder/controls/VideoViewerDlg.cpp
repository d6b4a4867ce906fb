/*
 * Plays a movie in a modal dialog, with pictures decoded on demand and the sound held whole in
 * memory. CMovieFile reads the file once on opening to count the pictures and collect the sound,
 * then decodes pictures in file order. After construction a new picture reaches m_picture through
 * ShowFrame, and painting just copies that buffer. During playback a timer calls OnTick, which
 * derives the picture from the time since m_startTick, so m_startFrame and m_startTick must be set
 * together. The wave device reads straight from the movie's sound buffer, so the sound must be
 * closed before the movie goes.
 */
#include "recorder/controls/VideoViewerDlg.h"

#include <commctrl.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 60, kButtonHeight = 22, kSliderHeight = 26;
// How often the position is checked, not the speed: OnTick goes by elapsed time, so late ticks
// skip pictures instead of slowing the movie.
constexpr UINT kTickMs = 20;

// Bytes in one 24-bit row, padded to the four-byte boundary that a DIB needs: width 5 gives 15
// bytes, stored as 16.
LONG Stride(int width)
{
    return (width * 3 + 3) / 4 * 4;
}

void Put16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

void PutText(std::vector<BYTE>& out, const char* text)
{
    // The BYTE cast keeps characters above 127 from being sign-extended into words such as 0xFFE9;
    // each becomes the word of the same value.
    for (; *text; ++text)
        Put16(out, WORD(BYTE(*text)));
    Put16(out, 0);
}

} // namespace

// The movie's pictures, decoded in order on demand (a frame behind the last
// one decoded starts again from the beginning), and its whole sound as
// 16-bit PCM of at most two channels.
class CVideoViewerDlg::CMovieFile {
public:
    ~CMovieFile()
    {
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        sws_freeContext(m_scaler);
        avcodec_free_context(&m_video);
        avformat_close_input(&m_format);
    }

    bool Open(const char* path, int width, int height)
    {
        m_width = width, m_height = height;
        if (avformat_open_input(&m_format, path, nullptr, nullptr) < 0) {
            m_format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return false;
        m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_videoIndex < 0)
            return false;
        AVStream* stream = m_format->streams[m_videoIndex];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!codec || !m_packet || !m_frame || !(m_video = avcodec_alloc_context3(codec))
            || avcodec_parameters_to_context(m_video, stream->codecpar) < 0
            || avcodec_open2(m_video, codec, nullptr) < 0)
            return false;
        AVRational rate = av_guess_frame_rate(m_format, stream, nullptr);
        // Without a usable rate, 25 pictures a second are assumed, which also keeps the rate
        // positive for the division in StartSound.
        m_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
        // The pass leaves the file at its end, so the rewind has to follow before a picture can be
        // read.
        ReadSoundAndCount();
        return Rewind();
    }

    LONG Frames() const { return m_frames; }
    double Rate() const { return m_rate; }
    const std::vector<BYTE>& Sound() const { return m_sound; }
    const WAVEFORMATEX& SoundFormat() const { return m_soundFormat; }

    // Picture `index` into out (bottom-up 24-bit rows of the viewer's size).
    bool Picture(LONG index, std::vector<BYTE>& out)
    {
        // m_next is the number of the picture the decoder gives next. After picture 5 it is 6, so
        // asking for 8 decodes and drops 6 and 7, while asking for 5 again rewinds and decodes
        // from 0.
        if (index < m_next && !Rewind())
            return false;
        while (true) {
            while (avcodec_receive_frame(m_video, m_frame) == 0) {
                const LONG number = m_next++;
                if (number == index) {
                    Convert(out);
                    av_frame_unref(m_frame);
                    return true;
                }
                av_frame_unref(m_frame);
            }
            // Tested only after the decoder has been emptied, so pictures released by the null
            // packet at the end are still delivered. On false, out is unchanged.
            if (m_ended)
                return false;
            const int read = av_read_frame(m_format, m_packet);
            if (read < 0) {
                m_ended = true;
                avcodec_send_packet(m_video, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_videoIndex)
                avcodec_send_packet(m_video, m_packet);
            av_packet_unref(m_packet);
        }
    }

private:
    bool Rewind()
    {
        if (av_seek_frame(m_format, m_videoIndex, 0, AVSEEK_FLAG_BACKWARD) < 0
            && avformat_seek_file(m_format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
            return false;
        // The flush drops pictures from the old position and ends the draining state, without
        // which the decoder would accept no packets once the end had been reached.
        avcodec_flush_buffers(m_video);
        m_next = 0;
        m_ended = false;
        return true;
    }

    void Convert(std::vector<BYTE>& out)
    {
        m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                        m_width, m_height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        const LONG stride = Stride(m_width);
        out.assign(size_t(stride) * m_height, 0);
        if (!m_scaler)
            return;
        // The scaler's packed-pixel writers may store past a row's last pixel
        // (at widths no multiple of 8), so it fills rows with room to spare,
        // which go into the picture last row first.
        const size_t width = size_t(m_width) * 3;
        // At least 33 bytes more than the row needs, rounded down to a multiple of 32: width 100
        // has 300 bytes and gets 352.
        const int spare = int(width + 64) & ~31;
        m_rows.resize(size_t(spare) * size_t(m_height) + 64);
        uint8_t* rows[4] = { m_rows.data(), nullptr, nullptr, nullptr };
        int strides[4] = { spare, 0, 0, 0 };
        sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, rows, strides);
        // The scaler's row 0 is the top one and goes into the last stride of out; the padding
        // bytes stay zero.
        for (int y = 0; y < m_height; ++y)
            std::memcpy(out.data() + size_t(stride) * size_t(m_height - 1 - y),
                        m_rows.data() + size_t(spare) * size_t(y), width);
    }

    // One pass over the file: the pictures counted, the sound decoded.
    void ReadSoundAndCount()
    {
        const int audioIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        AVCodecContext* audio = nullptr;
        SwrContext* resampler = nullptr;
        if (audioIndex >= 0) {
            AVStream* stream = m_format->streams[audioIndex];
            const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
            audio = codec ? avcodec_alloc_context3(codec) : nullptr;
            if (audio
                && (avcodec_parameters_to_context(audio, stream->codecpar) < 0
                    || avcodec_open2(audio, codec, nullptr) < 0))
                avcodec_free_context(&audio);
        }
        AVChannelLayout layout {};
        if (audio) {
            // Mono stays mono and anything wider is mixed to stereo at the same sample rate. Six
            // channels at 48000 Hz become two, with 4 bytes a block and 192000 bytes a second.
            const int channels = std::clamp(audio->ch_layout.nb_channels, 1, 2);
            av_channel_layout_default(&layout, channels);
            if (swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, audio->sample_rate, &audio->ch_layout,
                                    audio->sample_fmt, audio->sample_rate, 0, nullptr)
                    < 0
                || swr_init(resampler) < 0) {
                swr_free(&resampler);
                avcodec_free_context(&audio);
            } else {
                m_soundFormat
                    = { WAVE_FORMAT_PCM, WORD(channels), DWORD(audio->sample_rate), 0, WORD(2 * channels), 16, 0 };
                m_soundFormat.nAvgBytesPerSec = m_soundFormat.nSamplesPerSec * m_soundFormat.nBlockAlign;
            }
        }
        // Moves the frames the decoder has ready into m_sound. It can borrow m_frame because no
        // picture is decoded during this pass.
        auto drain = [&] {
            while (avcodec_receive_frame(audio, m_frame) == 0) {
                const int most = swr_get_out_samples(resampler, m_frame->nb_samples);
                std::vector<BYTE> out(size_t(std::max(most, 0)) * m_soundFormat.nBlockAlign);
                uint8_t* target = out.data();
                const int got = swr_convert(resampler, &target, most,
                                            const_cast<const uint8_t**>(m_frame->extended_data), m_frame->nb_samples);
                if (got > 0)
                    m_sound.insert(m_sound.end(), out.begin(), out.begin() + size_t(got) * m_soundFormat.nBlockAlign);
                av_frame_unref(m_frame);
            }
        };
        while (av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_videoIndex)
                ++m_frames;
            else if (audio && m_packet->stream_index == audioIndex && avcodec_send_packet(audio, m_packet) == 0)
                drain();
            av_packet_unref(m_packet);
        }
        if (audio) {
            avcodec_send_packet(audio, nullptr);
            drain();
        }
        swr_free(&resampler);
        avcodec_free_context(&audio);
        av_channel_layout_uninit(&layout);
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    std::vector<uint8_t> m_rows; // the scaler's output, rows with room to spare
    int m_videoIndex = -1;
    int m_width = 0, m_height = 0;
    double m_rate = 25.0;
    LONG m_frames = 0;
    LONG m_next = 0;
    bool m_ended = false;
    std::vector<BYTE> m_sound;
    WAVEFORMATEX m_soundFormat {};
};

CVideoViewerDlg::CVideoViewerDlg(LPCSTR path, int width, int height, LPCSTR caption, CWnd* parent)
    : m_caption(caption ? caption : "")
    , m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
{
    m_pParentWnd = parent;
    // A movie is kept only if it opened and has a picture, so a non-null m_movie means
    // GetFrameCount() is at least 1; the clamp in ShowFrame depends on this.
    auto movie = std::make_unique<CMovieFile>();
    if (path && movie->Open(path, m_width, m_height) && movie->Frames() > 0)
        m_movie = std::move(movie);
    m_picture.assign(size_t(Stride(m_width)) * m_height, 0);
    if (m_movie)
        m_movie->Picture(0, m_picture);
}

CVideoViewerDlg::~CVideoViewerDlg()
{
    // The device may still be playing from the movie's buffer, and the destructor's body runs
    // before m_movie is released.
    CloseSound();
}

BOOL CVideoViewerDlg::CanCreatePlayerControl() const
{
    return m_movie != nullptr;
}

LONG CVideoViewerDlg::GetFrameCount() const
{
    return m_movie ? m_movie->Frames() : 0;
}

// A dialog of the picture's size (in pixels, as the font's units are
// scaled from), with the controls added in OnInitDialog.
std::vector<BYTE> CVideoViewerDlg::Template() const
{
    // The fields follow the order of a DLGTEMPLATE and its trailing arrays; DS_SETFONT is what
    // requires the point size and font name after the title.
    std::vector<BYTE> t;
    auto put32 = [&](DWORD v) {
        Put16(t, WORD(v));
        Put16(t, WORD(v >> 16));
    };
    put32(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    put32(0);
    Put16(t, 0); // no items
    Put16(t, 0);
    Put16(t, 0);
    Put16(t, 10); // resized in OnInitDialog
    Put16(t, 10);
    Put16(t, 0); // no menu
    Put16(t, 0); // the dialog class
    PutText(t, m_caption.c_str());
    Put16(t, 8);
    PutText(t, "MS Sans Serif");
    return t;
}

INT_PTR CVideoViewerDlg::DoModal()
{
    // Kept in a member because the dialog refers to these bytes until CDialog::DoModal has created
    // the window.
    m_template = Template();
    InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CVideoViewerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A 320 x 240 picture puts the slider at y 254 and makes the client area 334 x 316. A picture
    // 100 wide is narrower than the row of buttons, so their 208 pixels decide the width.
    const int controlsTop = kMargin + m_height + kMargin;
    const int clientWidth = std::max(m_width + 2 * kMargin, 3 * kButtonWidth + 4 * kMargin);
    const int clientHeight = controlsTop + kSliderHeight + kMargin + kButtonHeight + kMargin;
    RECT frame { 0, 0, clientWidth, clientHeight };
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER);

    HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ, kMargin,
                                  controlsTop, clientWidth - 2 * kMargin, kSliderHeight, m_hWnd,
                                  reinterpret_cast<HMENU>(INT_PTR(kSliderId)), nullptr, nullptr);
    ::SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, std::max<LONG>(GetFrameCount() - 1, 0)));
    const char* texts[] = { "Play", "Pause", "Stop" };
    for (int i = 0; i < 3; ++i)
        CreateWindowExA(0, "BUTTON", texts[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        kMargin + i * (kButtonWidth + kMargin), controlsTop + kSliderHeight + kMargin, kButtonWidth,
                        kButtonHeight, m_hWnd, reinterpret_cast<HMENU>(INT_PTR(kPlayId + i)), nullptr, nullptr);
    const BOOL playable = CanCreatePlayerControl();
    for (int id : { kPlayId, kPauseId, kStopId, kSliderId })
        ::EnableWindow(::GetDlgItem(m_hWnd, id), playable);
    return TRUE;
}

BOOL CVideoViewerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kPlayId:
        Play();
        return TRUE;
    case kPauseId:
        Pause();
        return TRUE;
    case kStopId:
        Stop();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CVideoViewerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        PaintPicture(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kPictureTimer) {
            OnTick();
            return 0;
        }
        break;
    case WM_HSCROLL:
        // The position is asked of the slider, as wParam holds it only for thumb movements, not
        // for arrow keys or clicks on the channel. TBM_SETPOS in ShowFrame sends no WM_HSCROLL, so
        // the two do not loop.
        if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, kSliderId)) {
            SeekToFrame(LONG(::SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
            return 0;
        }
        break;
    case WM_DESTROY:
        ::KillTimer(m_hWnd, kPictureTimer);
        CloseSound();
        m_playing = false;
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CVideoViewerDlg::PaintPicture(HDC dc)
{
    // The positive height tells the GDI that rows run bottom-up, as Convert stores them. The
    // picture already has its final size.
    BITMAPINFO info {};
    info.bmiHeader
        = { sizeof(BITMAPINFOHEADER), m_width, m_height, 1, 24, BI_RGB, DWORD(m_picture.size()), 0, 0, 0, 0 };
    SetDIBitsToDevice(dc, kMargin, kMargin, DWORD(m_width), DWORD(m_height), 0, 0, 0, UINT(m_height), m_picture.data(),
                      &info, DIB_RGB_COLORS);
}

void CVideoViewerDlg::ShowFrame(LONG frame)
{
    if (!m_movie)
        return;
    frame = std::clamp<LONG>(frame, 0, GetFrameCount() - 1);
    // The decoder is already past the picture on view, so fetching it again would mean a rewind;
    // repeated slider messages would each cost one.
    if (frame != m_frame)
        m_movie->Picture(frame, m_picture);
    m_frame = frame;
    if (m_hWnd) {
        ::SendMessageA(::GetDlgItem(m_hWnd, kSliderId), TBM_SETPOS, TRUE, frame);
        RECT area { kMargin, kMargin, kMargin + m_width, kMargin + m_height };
        ::InvalidateRect(m_hWnd, &area, FALSE);
    }
}

void CVideoViewerDlg::OpenSound()
{
    if (m_waveOut || !m_movie || m_movie->Sound().empty())
        return;
    WAVEFORMATEX format = m_movie->SoundFormat();
    if (waveOutOpen(&m_waveOut, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        m_waveOut = nullptr; // no device: the pictures play on the clock alone
}

void CVideoViewerDlg::CloseSound()
{
    if (!m_waveOut)
        return;
    // The order matters: the reset returns the block being played, a block still queued cannot be
    // unprepared, and a device with queued blocks cannot be closed.
    waveOutReset(m_waveOut);
    if (m_headerPrepared)
        waveOutUnprepareHeader(m_waveOut, &m_waveHeader, sizeof m_waveHeader);
    m_headerPrepared = false;
    waveOutClose(m_waveOut);
    m_waveOut = nullptr;
}

// The sound from the current picture's time on, in one block.
void CVideoViewerDlg::StartSound()
{
    OpenSound();
    if (!m_waveOut)
        return;
    // The old block must be off the device and unprepared before its header is overwritten below.
    waveOutReset(m_waveOut);
    if (m_headerPrepared)
        waveOutUnprepareHeader(m_waveOut, &m_waveHeader, sizeof m_waveHeader);
    m_headerPrepared = false;
    const std::vector<BYTE>& sound = m_movie->Sound();
    const WAVEFORMATEX& format = m_movie->SoundFormat();
    // Picture 50 at 25 a second is 2 seconds in; at 44100 Hz with 4-byte blocks the offset is
    // 88200 * 4 = 352800. Counting whole blocks keeps the two channels in step.
    const size_t sample = size_t(double(m_frame) / m_movie->Rate() * format.nSamplesPerSec);
    const size_t offset = std::min(sound.size(), sample * format.nBlockAlign);
    if (offset >= sound.size())
        return;
    m_waveHeader = {};
    m_waveHeader.lpData = reinterpret_cast<LPSTR>(const_cast<BYTE*>(sound.data() + offset));
    m_waveHeader.dwBufferLength = DWORD(sound.size() - offset);
    if (waveOutPrepareHeader(m_waveOut, &m_waveHeader, sizeof m_waveHeader) == MMSYSERR_NOERROR) {
        m_headerPrepared = true;
        waveOutWrite(m_waveOut, &m_waveHeader, sizeof m_waveHeader);
    }
}

void CVideoViewerDlg::Play()
{
    if (!m_movie || m_playing)
        return;
    if (m_frame >= GetFrameCount() - 1)
        ShowFrame(0);
    m_playing = true;
    m_startFrame = m_frame;
    m_startTick = GetTickCount64();
    StartSound();
    if (m_hWnd)
        ::SetTimer(m_hWnd, kPictureTimer, kTickMs, nullptr);
}

void CVideoViewerDlg::Pause()
{
    if (!m_playing)
        return;
    // Brings the picture up to the present moment, so the next Play resumes where the clock stood;
    // this call may itself reach the end and stop.
    OnTick();
    m_playing = false;
    if (m_hWnd)
        ::KillTimer(m_hWnd, kPictureTimer);
    if (m_waveOut)
        waveOutReset(m_waveOut);
}

void CVideoViewerDlg::Stop()
{
    // Playback must end first, or the next tick would move on from picture 0.
    Pause();
    ShowFrame(0);
}

void CVideoViewerDlg::SeekToFrame(LONG frame)
{
    ShowFrame(frame);
    if (m_playing) {
        // m_frame is used because ShowFrame may have clamped the request. Without this new
        // starting point the next tick would jump back to the old course.
        m_startFrame = m_frame;
        m_startTick = GetTickCount64();
        StartSound();
    }
}

void CVideoViewerDlg::OnTick()
{
    if (!m_playing || !m_movie)
        return;
    const double seconds = double(GetTickCount64() - m_startTick) / 1000.0;
    // Starting at picture 10 with 25 a second, 500 ms later 12.5 is cut to 12 and picture 22 is
    // due.
    const LONG frame = m_startFrame + LONG(seconds * m_movie->Rate());
    if (frame >= GetFrameCount()) {
        ShowFrame(GetFrameCount() - 1);
        m_playing = false;
        if (m_hWnd)
            ::KillTimer(m_hWnd, kPictureTimer);
        return;
    }
    if (frame != m_frame)
        ShowFrame(frame);
}
