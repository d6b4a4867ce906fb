// The session thread of a camera: the preview, and the capture into an AVI
// file with the sound input.
//
// A capture places each frame at a position of the video stream: the
// position its time asks for, by the sound clock (what the wave input has
// taken in so far) when sound is the master, else by the device's frame
// time. A frame that arrives late leaves the positions before it filled
// with the frame before; a frame early for a position already written is
// dropped. When the capture ends with sound as the master, the last frame
// is repeated until picture and sound end together.
#include "media_internal.h"

#include <media/camera.h>
#include <media/wave.h>
#include <win32/file.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <optional>

namespace lintavo::media::camera {

namespace {

// The stream rate of a frame period: n frames a second when the period is
// one second divided by n (as 66,666 us is for 15), else a million over
// the period.
void StreamRate(uint32_t periodUs, DWORD* rate, DWORD* scale)
{
    uint32_t n = uint32_t(std::lround(1e6 / periodUs));
    if (n > 0 && 1000000 / n == periodUs) {
        *rate = n;
        *scale = 1;
    } else {
        *rate = 1000000;
        *scale = periodUs;
    }
}

// The bytes of one sample frame (the record is packed: no reference to it).
WORD BlockAlign(const WAVEFORMATEX& format)
{
    WORD align = format.nBlockAlign;
    return align ? align : 1;
}

// The sound input of a capture: buffers of a tenth of a second, handed back
// by the wave layer's thread and written by the capture thread.
class SoundInput {
public:
    ~SoundInput() { Close(); }

    bool Open(const WAVEFORMATEX& format, std::string* error)
    {
        m_format = format;
        MMRESULT r = waveInOpen(&m_wave, WAVE_MAPPER, &m_format, DWORD_PTR(&SoundInput::Done), DWORD_PTR(this),
                                CALLBACK_FUNCTION);
        if (r != MMSYSERR_NOERROR) {
            m_wave = nullptr;
            *error = "the sound input cannot be opened in this format (error " + std::to_string(r) + ")";
            return false;
        }
        DWORD bytes = std::max<DWORD>(format.nAvgBytesPerSec / 10, format.nBlockAlign);
        bytes -= bytes % BlockAlign(format);
        m_data.assign(8, std::vector<char>(bytes));
        m_headers.assign(8, WAVEHDR {});
        for (size_t i = 0; i < m_headers.size(); ++i) {
            m_headers[i].lpData = m_data[i].data();
            m_headers[i].dwBufferLength = bytes;
            waveInPrepareHeader(m_wave, &m_headers[i], sizeof(WAVEHDR));
            Queue(&m_headers[i]);
        }
        return true;
    }
    bool Start() { return waveInStart(m_wave) == MMSYSERR_NOERROR; }

    // Samples taken in since the start; false when the device cannot tell.
    bool Position(uint64_t* samples)
    {
        MMTIME time {};
        time.wType = TIME_SAMPLES;
        if (waveInGetPosition(m_wave, &time, sizeof time) != MMSYSERR_NOERROR)
            return false;
        if (time.wType == TIME_SAMPLES)
            *samples = time.u.sample;
        else if (time.wType == TIME_BYTES)
            *samples = time.u.cb / BlockAlign(m_format);
        else
            return false;
        return true;
    }

    // Calls `write` with each buffer handed back so far and queues it again
    // (unless the input is being stopped).
    template <typename Write>
    bool Drain(Write write, bool requeue = true)
    {
        for (;;) {
            WAVEHDR* header = nullptr;
            {
                std::lock_guard guard(m_lock);
                if (m_done.empty())
                    return true;
                header = m_done.front();
                m_done.pop_front();
            }
            if (header->dwBytesRecorded && !write(header->lpData, header->dwBytesRecorded))
                return false;
            header->dwBytesRecorded = 0;
            if (requeue)
                Queue(header);
        }
    }

    // Stops the input: what the buffers hold comes back for a last Drain.
    // The device may have taken in more than the wave layer has handed over
    // yet; that much is waited for first (a second at most), so the sound
    // reaches the moment of the stop.
    void Stop(uint64_t written)
    {
        if (!m_wave)
            return;
        uint64_t captured = 0;
        if (Position(&captured)) {
            const WORD align = BlockAlign(m_format);
            for (int i = 0; i < 500; ++i) {
                uint64_t have = written;
                {
                    std::lock_guard guard(m_lock);
                    for (const WAVEHDR& h : m_headers)
                        have += h.dwBytesRecorded / align;
                }
                if (have >= captured)
                    break;
                Sleep(2);
            }
        }
        waveInStop(m_wave);
        waveInReset(m_wave);
        // The wave layer hands the buffers back on its own thread.
        std::unique_lock guard(m_lock);
        m_returned.wait_for(guard, std::chrono::seconds(2), [&] { return m_outstanding == 0; });
    }

    void Close()
    {
        if (!m_wave)
            return;
        waveInReset(m_wave);
        for (WAVEHDR& h : m_headers)
            waveInUnprepareHeader(m_wave, &h, sizeof h);
        waveInClose(m_wave);
        m_wave = nullptr;
    }

private:
    void Queue(WAVEHDR* header)
    {
        {
            std::lock_guard guard(m_lock);
            ++m_outstanding;
        }
        if (waveInAddBuffer(m_wave, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            std::lock_guard guard(m_lock);
            --m_outstanding;
        }
    }

    static void CALLBACK Done(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
    {
        if (message != WIM_DATA)
            return;
        auto* self = reinterpret_cast<SoundInput*>(instance);
        std::lock_guard guard(self->m_lock);
        self->m_done.push_back(reinterpret_cast<WAVEHDR*>(param1));
        --self->m_outstanding;
        self->m_returned.notify_all();
    }

    WAVEFORMATEX m_format {};
    HWAVEIN m_wave = nullptr;
    std::vector<std::vector<char>> m_data;
    std::vector<WAVEHDR> m_headers;
    std::mutex m_lock;
    std::deque<WAVEHDR*> m_done;
    int m_outstanding = 0; // buffers in the wave layer
    std::condition_variable m_returned;
};

} // namespace

// The open capture file and its streams.
struct CaptureFile {
    PAVIFILE file = nullptr;
    PAVISTREAM video = nullptr;
    PAVISTREAM audio = nullptr;
    std::unique_ptr<SoundInput> sound;
    bool mjpeg = false;
    int width = 0;
    int height = 0;

    ~CaptureFile() { Close(); }
    // The last release writes the headers and the index.
    void Close()
    {
        if (video)
            AVIStreamRelease(video);
        if (audio)
            AVIStreamRelease(audio);
        if (file)
            AVIFileRelease(file);
        video = audio = nullptr;
        file = nullptr;
    }
};

Session::Session(std::unique_ptr<Device> device)
    : m_device(std::move(device))
{
    m_done = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    m_waiter = [](HANDLE event) { WaitForSingleObject(event, INFINITE); };
}

Session::~Session()
{
    StopPreview();
    if (m_mode == Mode::Capture)
        StopCapture();
    CloseHandle(m_done);
}

void Session::SetWaiter(Waiter waiter)
{
    m_waiter = std::move(waiter);
}

void Session::Join()
{
    m_waiter(m_done);
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
}

bool Session::StartPreview(uint32_t rateMs, FrameSink sink, std::string* error)
{
    if (m_mode == Mode::Capture) {
        *error = "the camera is capturing";
        return false;
    }
    StopPreview();
    if (!m_device->Start(error))
        return false;
    ResetEvent(m_done);
    m_mode = Mode::Preview;
    m_thread = std::thread([this, rateMs, sink = std::move(sink)] {
        PreviewLoop(std::max<uint32_t>(rateMs, 1), sink);
        m_device->Stop();
        SetEvent(m_done);
    });
    return true;
}

void Session::StopPreview()
{
    if (m_mode != Mode::Preview)
        return;
    m_stop = true;
    Join();
    m_mode = Mode::Idle;
}

void Session::PreviewLoop(uint32_t rateMs, FrameSink sink)
{
    FrameConverter converter;
    Frame frame;
    std::vector<uint8_t> dib;
    std::string error;
    uint64_t start = m_device->NowMs();
    uint64_t due = 0;
    for (;;) {
        ReadResult r = m_device->Read(frame, m_stop, &error);
        if (r != ReadResult::Frame)
            return;
        // Times from the start of the preview (a camera may stamp its first
        // frames a moment before).
        frame.timeMs = frame.timeMs > start ? frame.timeMs - start : 0;
        if (frame.timeMs < due)
            continue;
        while (due <= frame.timeMs)
            due += rateMs;
        if (!converter.Convert(frame, dib, &error))
            continue;
        if (sink)
            sink({ dib.data(), dib.size(), frame.width, frame.height, uint32_t(frame.timeMs) });
    }
}

bool Session::StartCapture(const CaptureSettings& settings, std::string* error, int* code)
{
    int ignored = 0;
    if (!code)
        code = &ignored;
    *code = kErrorFileOpen;
    if (m_mode == Mode::Capture) {
        *error = "the camera is capturing";
        return false;
    }
    StopPreview();
    if (settings.periodUs == 0) {
        *error = "a frame period of 0 microseconds";
        return false;
    }
    auto file = std::make_unique<CaptureFile>();
    Format format = m_device->Current();
    file->mjpeg = format.pixel == Pixel::Mjpeg;
    file->width = format.width;
    file->height = format.height;
    HRESULT hr = AVIFileOpenA(&file->file, settings.path.c_str(), OF_WRITE | OF_CREATE, nullptr);
    if (hr != AVIERR_OK) {
        file->file = nullptr;
        *error = "the capture file \"" + settings.path + "\" cannot be created";
        return false;
    }
    BITMAPINFOHEADER picture = Dib24Header(format.width, format.height);
    if (file->mjpeg)
        picture.biCompression = fourcc("MJPG");
    AVISTREAMINFOA video {};
    video.fccType = streamtypeVIDEO;
    video.fccHandler = file->mjpeg ? fourcc("MJPG") : fourcc("DIB ");
    StreamRate(settings.periodUs, &video.dwRate, &video.dwScale);
    video.dwSuggestedBufferSize = picture.biSizeImage;
    video.dwQuality = DWORD(-1);
    video.rcFrame = { 0, 0, format.width, format.height };
    std::strcpy(video.szName, "Video");
    if (AVIFileCreateStreamA(file->file, &file->video, &video) != AVIERR_OK
        || AVIStreamSetFormat(file->video, 0, &picture, sizeof picture) != AVIERR_OK) {
        *error = "the capture file's video stream cannot be made";
        return false;
    }
    std::string soundError;
    if (settings.captureAudio) {
        file->sound = std::make_unique<SoundInput>();
        // Without a sound input the picture is captured alone (placed by
        // the frames' times), and the error sink hears why.
        if (!file->sound->Open(settings.audioFormat, &soundError))
            file->sound.reset();
    }
    if (file->sound) {
        const WAVEFORMATEX& wave = settings.audioFormat;
        AVISTREAMINFOA audio {};
        audio.fccType = streamtypeAUDIO;
        audio.dwScale = wave.nBlockAlign;
        audio.dwRate = wave.nAvgBytesPerSec;
        audio.dwSampleSize = wave.nBlockAlign;
        audio.dwSuggestedBufferSize = wave.nAvgBytesPerSec / 10;
        audio.dwQuality = DWORD(-1);
        std::strcpy(audio.szName, "Audio");
        WAVEFORMATEX stored = wave;
        stored.cbSize = 0;
        if (AVIFileCreateStreamA(file->file, &file->audio, &audio) != AVIERR_OK
            || AVIStreamSetFormat(file->audio, 0, &stored, sizeof stored) != AVIERR_OK) {
            *error = "the capture file's sound stream cannot be made";
            return false;
        }
    }
    if (file->sound && !file->sound->Start()) {
        *error = "the sound input does not start";
        *code = kErrorAudio;
        return false;
    }
    if (!m_device->Start(error)) {
        *code = kErrorDevice;
        return false;
    }
    if (!soundError.empty() && settings.onError)
        settings.onError(kErrorAudio, "The capture goes on without sound: " + soundError + ".");
    {
        std::lock_guard guard(m_lock);
        m_result = {};
    }
    ResetEvent(m_done);
    m_mode = Mode::Capture;
    m_thread = std::thread([this, settings, file = file.release()] {
        CaptureLoop(settings, file);
        delete file;
        m_device->Stop();
        SetEvent(m_done);
    });
    return true;
}

bool Session::CaptureEnded() const
{
    return m_mode == Mode::Capture && WaitForSingleObject(m_done, 0) == WAIT_OBJECT_0;
}

CaptureResult Session::StopCapture()
{
    if (m_mode != Mode::Capture)
        return {};
    m_stop = true;
    Join();
    m_mode = Mode::Idle;
    std::lock_guard guard(m_lock);
    return m_result;
}

void Session::CaptureLoop(CaptureSettings settings, CaptureFile* file)
{
    FrameConverter converter;
    Frame frame;
    std::vector<uint8_t> dib;
    std::vector<uint8_t> last; // the bytes of the frame written last
    std::string error;
    CaptureResult result;
    const WAVEFORMATEX& wave = settings.audioFormat;
    const bool byAudio = file->sound && settings.audioMaster && wave.nSamplesPerSec > 0;
    std::optional<uint64_t> start; // the first frame's time
    uint64_t audioSamples = 0;
    int failure = 0;
    std::string failureText;

    auto fail = [&](int code, const std::string& text) {
        if (!failure) {
            failure = code;
            failureText = text;
        }
    };
    auto writeVideo = [&](const std::vector<uint8_t>& bytes) {
        if (AVIStreamWrite(file->video, LONG(result.framesWritten), 1, const_cast<uint8_t*>(bytes.data()),
                           LONG(bytes.size()), AVIIF_KEYFRAME, nullptr, nullptr)
            != AVIERR_OK) {
            fail(kErrorFileWrite, "The capture file \"" + settings.path + "\" could not be written.");
            return false;
        }
        ++result.framesWritten;
        return true;
    };
    auto writeAudio = [&](const char* data, DWORD bytes) {
        LONG samples = LONG(bytes / BlockAlign(wave));
        if (AVIStreamWrite(file->audio, LONG(audioSamples), samples, const_cast<char*>(data), LONG(bytes), 0, nullptr,
                           nullptr)
            != AVIERR_OK) {
            fail(kErrorFileWrite, "The capture file \"" + settings.path + "\" could not be written.");
            return false;
        }
        audioSamples += uint64_t(samples);
        result.audioBytes += bytes;
        return true;
    };
    // The position of the video stream the sound clock has reached, or
    // the one the frame's time asks for.
    auto positionFor = [&](const Frame& f) -> int64_t {
        if (byAudio) {
            uint64_t samples = 0;
            if (file->sound->Position(&samples))
                return std::llround(double(samples) * 1e6 / (double(wave.nSamplesPerSec) * settings.periodUs));
        }
        return std::llround(double(f.timeMs) * 1000.0 / settings.periodUs);
    };

    while (!failure) {
        ReadResult r = m_device->Read(frame, m_stop, &error);
        if (file->sound && !file->sound->Drain(writeAudio))
            break;
        if (r == ReadResult::Stopped)
            break;
        if (r == ReadResult::Failed) {
            fail(kErrorDevice, "The camera failed: " + error + ".");
            break;
        }
        // Times from the first frame on.
        if (!start)
            start = frame.timeMs;
        frame.timeMs = frame.timeMs > *start ? frame.timeMs - *start : 0;
        // The sound clock as the frame arrives, before the callback runs.
        int64_t position = positionFor(frame);
        bool converted = converter.Convert(frame, dib, &error);
        if (converted && settings.onFrame)
            settings.onFrame({ dib.data(), dib.size(), frame.width, frame.height, uint32_t(frame.timeMs) });
        if (!converted)
            continue; // a damaged frame is left out; its position is filled later
        if (position < int64_t(result.framesWritten)) {
            ++result.framesDropped;
            continue;
        }
        const std::vector<uint8_t>& bytes = file->mjpeg ? frame.bytes : dib;
        while (int64_t(result.framesWritten) < position && !failure) {
            writeVideo(last.empty() ? bytes : last);
            ++result.framesRepeated;
        }
        if (failure || !writeVideo(bytes))
            break;
        last = bytes;
    }
    if (file->sound) {
        file->sound->Stop(audioSamples);
        if (!failure)
            file->sound->Drain(writeAudio, false);
        file->sound->Close();
        if (byAudio && !failure && !last.empty()) {
            int64_t end = std::llround(double(audioSamples) * 1e6 / (double(wave.nSamplesPerSec) * settings.periodUs));
            while (int64_t(result.framesWritten) < end && writeVideo(last))
                ++result.framesRepeated;
        }
    }
    file->Close();
    result.failed = failure != 0;
    {
        std::lock_guard guard(m_lock);
        m_result = result;
    }
    if (failure && settings.onError)
        settings.onError(failure, failureText);
}

} // namespace lintavo::media::camera
