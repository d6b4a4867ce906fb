// waveIn and waveOut over the backends: each open device has a thread that
// moves the queued buffers through its stream and delivers the
// notifications in order (CALLBACK_FUNCTION on that thread, CALLBACK_WINDOW
// posted through the window system). No lock is held while a callback runs.
#include "audio_backend.h"

#include <media/fake_audio.h>

#include <win32/poster.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace lintavo::media::audio {

namespace {

// Guards the three variables below. CurrentBackend makes the backend while holding it, so two
// threads that ask at the same time get the same one.
std::mutex g_backend_lock;
std::shared_ptr<Backend> g_chosen;
// Kept apart from g_chosen because a failed choice is remembered too: g_chosen then stays null,
// the message is printed once and the device is not tried again.
bool g_chose = false;
std::shared_ptr<Backend> g_installed; // a test's fake device

} // namespace

// Turns a device name into a backend, or returns null with *error set. The prefix tests use rfind
// at position 0, and the size tests demand something after the colon: "alsa:hw:0" opens "hw:0",
// while a bare "alsa:" falls through to the unknown device error.
std::shared_ptr<Backend> MakeBackend(const std::string& device, std::string* error)
{
    if (device.empty() || device == "alsa")
        return MakeAlsaBackend("default", error);
    if (device.rfind("alsa:", 0) == 0 && device.size() > 5)
        return MakeAlsaBackend(device.substr(5), error);
    if (device == "null")
        return MakeNullBackend();
    if (device == "fake")
        return FakeBackend();
    if (device.rfind("wav:", 0) == 0 && device.size() > 4) {
        // Only the first comma splits. "wav:a.wav,b.wav" gives "a.wav" and "b.wav"; with no comma,
        // substr(0, npos) takes the whole text and the second name is empty.
        std::string files = device.substr(4);
        size_t comma = files.find(',');
        return MakeWavBackend(files.substr(0, comma), comma == std::string::npos ? "" : files.substr(comma + 1), error);
    }
    *error = "unknown sound device \"" + device + "\"";
    return nullptr;
}

// Takes precedence over the chosen backend from the next CurrentBackend call on; installing null
// brings the chosen one back. Devices already open keep the backend they were opened with.
void InstallBackend(std::shared_ptr<Backend> backend)
{
    std::lock_guard lock(g_backend_lock);
    g_installed = std::move(backend);
}

std::shared_ptr<Backend> CurrentBackend()
{
    std::lock_guard lock(g_backend_lock);
    // Tested before the environment is read, so a test that installs its backend first never
    // causes a real device to be chosen.
    if (g_installed)
        return g_installed;
    if (!g_chose) {
        g_chose = true;
        const char* device = std::getenv("LINTAVO_AUDIO");
        std::string error;
        g_chosen = MakeBackend(device ? device : "", &error);
        if (!g_chosen)
            std::fprintf(stderr, "sound: no devices: %s\n", error.c_str());
    }
    return g_chosen;
}

namespace {

// A callback message waiting for the device's thread; header is null for the open and close
// messages.
struct Notification {
    UINT message;
    WAVEHDR* header;
};

// One open device; its address is the handle callers hold. Queue appends a header to queue, and
// Run fills or writes the front one. A full input buffer is finished at once, while an output
// buffer waits in playing until it has been heard. Finish turns either into an entry of
// notifications, which Run delivers. Calls that take buffers back go through WithStreamIdle.
struct Device {
    bool input = false;
    WAVEFORMATEX format {};
    DWORD callbackType = CALLBACK_NULL;
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    // Shared, so the backend outlives a later InstallBackend. Declared before the streams, which
    // are therefore destroyed first.
    std::shared_ptr<Backend> backend;
    std::unique_ptr<CaptureStream> capture;
    std::unique_ptr<PlaybackStream> playback;

    // Guards the queues, the flags and the header fields of queued buffers. Run releases it around
    // stream reads and writes as well as around callbacks.
    std::mutex lock;
    std::condition_variable changed;
    // Headers belong to the caller. The front one stays here while the thread works on it and is
    // popped only when it is full or handed back.
    std::deque<WAVEHDR*> queue;
    // Output buffers wholly in the device, with the stream position at
    // which their last frame is heard: done only then.
    struct Playing {
        WAVEHDR* header;
        uint64_t end;
    };
    std::deque<Playing> playing;
    std::deque<Notification> notifications;
    bool running = false; // input started / output not paused
    bool closing = false;
    bool busy = false;   // the thread is inside the stream
    // Never cleared: from then on Queue, Position and waveInStart answer MMSYSERR_NODRIVER, and
    // the device can only be closed.
    bool failed = false; // the device went away
    // Atomic because the stream gets it in Read and Write, which run without the lock.
    std::atomic<bool> interrupt { false };
    // Position subtracts this from the stream's own count, which does not begin again when the
    // caller's does.
    uint64_t positionBase = 0; // stream frames at the last start or reset
    std::thread thread;

    // Needs the lock and only queues the message. It does not wake the thread, so a caller on
    // another thread must signal changed as well, as WithStreamIdle does.
    void Notify(UINT message, WAVEHDR* header) { notifications.push_back({ message, header }); }

    // Called without the lock, so the callback may call back into this API. With CALLBACK_NULL or
    // a zero callback the message is dropped.
    void Deliver(const Notification& n)
    {
        if (callbackType == CALLBACK_FUNCTION && callback) {
            auto function = reinterpret_cast<LPWAVECALLBACK>(callback);
            function(reinterpret_cast<HANDLE>(this), n.message, instance, reinterpret_cast<DWORD_PTR>(n.header), 0);
        } else if (callbackType == CALLBACK_WINDOW && callback) {
            HWND window = reinterpret_cast<HWND>(callback);
            lintavo::win32::PostToWindow(window, n.message, reinterpret_cast<WPARAM>(this),
                                         reinterpret_cast<LPARAM>(n.header));
        }
    }

    // Hands a buffer back: done, out of the queue, notified.
    void Finish(WAVEHDR* header)
    {
        // The flags change before the message goes out, so a callback can queue the same header
        // again at once; Queue would refuse it while WHDR_INQUEUE is set. Taking the header out of
        // its queue is left to the caller.
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        Notify(input ? MM_WIM_DATA : MM_WOM_DONE, header);
    }

    // Stops the thread's work on the stream and keeps it out while `work`
    // runs under the lock.
    template <typename Work>
    void WithStreamIdle(Work work)
    {
        // Setting interrupt under the lock does two things: it asks a running Read or Write to
        // return early, and it makes ready() in Run false so that no new one begins. The wait ends
        // when Run clears busy. It also works from a callback, because busy is false during
        // Deliver. The work must not take the lock again, as the mutex is not recursive.
        std::unique_lock guard(lock);
        interrupt = true;
        changed.wait(guard, [&] { return !busy; });
        work();
        // Cleared before the lock is released, so the woken thread sees the new state and no
        // leftover interrupt.
        interrupt = false;
        changed.notify_all();
    }

    // Finishes the buffers in the order they were written, heard or not. Needs the lock.
    void ReturnPlaying()
    {
        while (!playing.empty()) {
            Finish(playing.front().header);
            playing.pop_front();
        }
    }

    // The thread's loop. Each round finishes the output buffers that have been heard, then
    // delivers one notification, or ends, or moves data for the front buffer. The lock is held
    // except while waiting, in Deliver and in the stream.
    void Run()
    {
        std::unique_lock guard(lock);
        for (;;) {
            auto ready = [&] {
                // While a call holds the stream idle, no new work starts.
                return closing || !notifications.empty() || (running && !queue.empty() && !failed && !interrupt.load());
            };
            // Nothing signals that a buffer has been heard, so the position is polled every 2 ms
            // while output is playing. Otherwise the thread sleeps until changed is signalled.
            if (playing.empty())
                changed.wait(guard, ready);
            else
                changed.wait_for(guard, std::chrono::milliseconds(2), ready);
            if (!playing.empty()) {
                uint64_t heard = 0;
                bool known = playback->Position(&heard);
                // The ends ascend, so the first one not reached stops the loop: with ends 4410 and
                // 8820 and 5000 frames heard, only the first buffer is done. When the position is
                // unknown all are finished, or they would never come back.
                while (!playing.empty() && (!known || heard >= playing.front().end)) {
                    Finish(playing.front().header);
                    playing.pop_front();
                }
            }
            // Comes before the closing test, so everything pending is delivered before the thread
            // ends. One message is taken per round because the callback may change any state while
            // the lock is free.
            if (!notifications.empty()) {
                Notification n = notifications.front();
                notifications.pop_front();
                guard.unlock();
                Deliver(n);
                guard.lock();
                continue;
            }
            if (closing)
                return;
            // The timed wait may have run out with nothing to do.
            if (!ready())
                continue;
            WAVEHDR* header = queue.front();
            // Set before the lock is released; otherwise WithStreamIdle could find the stream idle
            // just as this thread enters it.
            busy = true;
            guard.unlock();
            size_t moved = 0;
            bool ended = false;
            if (input) {
                // Reading continues behind what an interrupted read left in the buffer. Only whole
                // frames are asked for: 1002 free bytes with a block of 4 give 1000.
                DWORD have = header->dwBytesRecorded;
                size_t want = header->dwBufferLength - have;
                want -= want % format.nBlockAlign;
                moved = want ? capture->Read(reinterpret_cast<BYTE*>(header->lpData) + have, want, interrupt) : 0;
                // A read of nothing that was neither interrupted nor asked for zero bytes means
                // the device has ended. A short read is normal and the loop comes round again.
                ended = moved == 0 && want && !interrupt.load();
            } else {
                // The header's reserved field counts the bytes already written, so a write cut
                // short by a pause goes on where it stopped.
                size_t from = size_t(header->reserved);
                size_t left = header->dwBufferLength - from;
                left -= left % format.nBlockAlign;
                moved
                    = left ? playback->Write(reinterpret_cast<const BYTE*>(header->lpData) + from, left, interrupt) : 0;
                // Stricter than input: any write that falls short without an interrupt counts as
                // the end of the device.
                ended = moved < left && !interrupt.load();
            }
            guard.lock();
            busy = false;
            // Wakes a WithStreamIdle call waiting for busy to clear; it gets its turn once this
            // thread next releases the lock.
            changed.notify_all();
            if (queue.empty() || queue.front() != header)
                continue; // handed back meanwhile
            bool full;
            if (input) {
                header->dwBytesRecorded += DWORD(moved);
                DWORD room = header->dwBufferLength - header->dwBytesRecorded;
                // Less than one frame of room counts as full. A buffer of 1002 bytes with a block
                // of 4 is full at 1000, since the last 2 bytes could never be filled.
                full = room < format.nBlockAlign;
            } else {
                header->reserved += moved;
                full = header->dwBufferLength - header->reserved < format.nBlockAlign;
            }
            if (full) {
                // Popped first, so that a header is never in queue after Finish has marked it
                // done.
                queue.pop_front();
                if (input)
                    Finish(header);
                else
                    playing.push_back({ header, playback->Written() });
            }
            if (ended) {
                // The device went away: every queued buffer comes back, and
                // the next call reports the error.
                failed = true;
                // These were written before the ones still queued, so finishing them first keeps
                // the notifications in the order of the writes. For input the list is empty.
                ReturnPlaying();
                while (!queue.empty()) {
                    Finish(queue.front());
                    queue.pop_front();
                }
            }
        }
    }
};

// Guards g_devices, the set of handles that are open.
std::mutex g_devices_lock;
std::set<Device*> g_devices;

// Returns the device, or null when the handle is not open or belongs to the other direction. The
// set is searched before the pointer is followed, so an unknown or closed handle is never
// dereferenced.
Device* Find(HANDLE handle, bool input)
{
    std::lock_guard guard(g_devices_lock);
    auto* device = reinterpret_cast<Device*>(handle);
    return g_devices.count(device) && device->input == input ? device : nullptr;
}

MMRESULT CapsOf(bool input, UINT_PTR id, Caps* out)
{
    std::shared_ptr<Backend> backend = CurrentBackend();
    bool has = backend && (input ? backend->HasCapture() : backend->HasPlayback());
    // There is one device in each direction, reached as 0 or as the mapper. id is pointer-sized
    // here, so the mapper value is also accepted when it was widened from 32 bits.
    if (!has || (id != 0 && id != WAVE_MAPPER && id != UINT_PTR(UINT(WAVE_MAPPER))))
        return MMSYSERR_BADDEVICEID;
    *out = input ? backend->CaptureCaps() : backend->PlaybackCaps();
    return MMSYSERR_NOERROR;
}

// Checks the arguments, opens the stream, then registers the device and starts its thread. With
// WAVE_FORMAT_QUERY it stops after a trial opening and creates no device.
MMRESULT Open(bool input, HANDLE* handle, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
              DWORD flags)
{
    std::shared_ptr<Backend> backend = CurrentBackend();
    bool has = backend && (input ? backend->HasCapture() : backend->HasPlayback());
    if (!has || (id != 0 && id != WAVE_MAPPER))
        return MMSYSERR_BADDEVICEID;
    if (!format)
        return MMSYSERR_INVALPARAM;
    if (!IsPlainPcm(*format))
        return WAVERR_BADFORMAT;
    DWORD type = flags & CALLBACK_TYPEMASK;
    if (type != CALLBACK_NULL && type != CALLBACK_FUNCTION && type != CALLBACK_WINDOW)
        return MMSYSERR_INVALFLAG;
    // Refused at opening, since without a poster no window message could be sent later.
    if (type == CALLBACK_WINDOW && callback && !lintavo::win32::HasWindowMessagePoster())
        return MMSYSERR_INVALPARAM;
    Caps caps = input ? backend->CaptureCaps() : backend->PlaybackCaps();
    DWORD flag = FormatFlag(*format);
    // Only a query insists on a listed format. A real opening tries any plain PCM format and uses
    // this to choose the error code.
    bool listed = flag && (caps.formats & flag) && format->nChannels <= caps.channels;
    if (flags & WAVE_FORMAT_QUERY) {
        if (!listed)
            return WAVERR_BADFORMAT;
        // A trial opening: the device must really take it.
        std::string error;
        // The trial stream is a temporary and is closed again at the end of this expression. The
        // handle is checked further down, so a query may pass none.
        bool opens = input ? backend->OpenCapture(*format, &error) != nullptr
                           : backend->OpenPlayback(*format, &error) != nullptr;
        return opens ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
    }
    if (!handle)
        return MMSYSERR_INVALPARAM;
    auto device = std::make_unique<Device>();
    device->input = input;
    device->format = *format;
    // Only the fixed part of the structure was copied, so the copy must not claim extra bytes
    // after it.
    device->format.cbSize = 0;
    device->callbackType = type;
    device->callback = callback;
    device->instance = instance;
    device->backend = backend;
    std::string error;
    if (input)
        device->capture = backend->OpenCapture(device->format, &error);
    else
        device->playback = backend->OpenPlayback(device->format, &error);
    // A listed format should open, so its failure is reported as a device in use; for any other
    // format, the format is blamed.
    if (!device->capture && !device->playback)
        return listed ? MMSYSERR_ALLOCATED : WAVERR_BADFORMAT;
    device->running = !input; // output plays as soon as buffers come
    Device* raw = device.get();
    {
        // Registered before the thread starts, so a callback that gets the open message can
        // already use the handle it is passed.
        std::lock_guard guard(g_devices_lock);
        g_devices.insert(raw);
    }
    {
        // Queued before the thread exists, which makes the open message the first one delivered.
        std::lock_guard guard(raw->lock);
        raw->Notify(input ? MM_WIM_OPEN : MM_WOM_OPEN, nullptr);
    }
    // From here the handle owns the device, and Close deletes it.
    raw->thread = std::thread([raw] { raw->Run(); });
    *handle = reinterpret_cast<HANDLE>(device.release());
    return MMSYSERR_NOERROR;
}

MMRESULT Close(bool input, HANDLE handle)
{
    Device* d = Find(handle, input);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    {
        // Buffers still queued or playing block the close; the caller has to reset the device or
        // wait for them first.
        std::lock_guard guard(d->lock);
        if (!d->queue.empty() || !d->playing.empty())
            return WAVERR_STILLPLAYING;
    }
    {
        // Taken out of the set first, so any later call with this handle fails in Find.
        std::lock_guard guard(g_devices_lock);
        g_devices.erase(d);
    }
    d->WithStreamIdle([&] {
        // The message and the flag are set under one lock, so the thread cannot see closing before
        // the close message is queued.
        d->Notify(input ? MM_WIM_CLOSE : MM_WOM_CLOSE, nullptr);
        d->closing = true;
    });
    // The thread delivers what is pending, the close last, then ends. A
    // close from the device's own callback cannot wait for it.
    if (d->thread.get_id() == std::this_thread::get_id()) {
        d->thread.detach();
        return MMSYSERR_NOERROR;
    }
    // Run uses the device's members until it returns, so the join has to come before the delete.
    d->thread.join();
    delete d;
    return MMSYSERR_NOERROR;
}

// Serves both prepare and unprepare, and only sets or clears WHDR_PREPARED. A header without data
// can be unprepared but not prepared.
MMRESULT Prepare(bool input, HANDLE handle, LPWAVEHDR header, UINT size, bool prepare)
{
    Device* d = Find(handle, input);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || (prepare && !header->lpData))
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(d->lock);
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    if (prepare)
        header->dwFlags |= WHDR_PREPARED;
    else
        header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Hands a prepared buffer to the thread, which uses the header and its data until Finish; the
// caller must keep both alive until then.
MMRESULT Queue(bool input, HANDLE handle, LPWAVEHDR header, UINT size)
{
    Device* d = Find(handle, input);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || !header->lpData)
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(d->lock);
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    if (d->failed)
        return MMSYSERR_NODRIVER;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->lpNext = nullptr;
    // Run counts written bytes in this field, so a buffer that is queued again must start from
    // zero.
    header->reserved = 0;
    if (input)
        header->dwBytesRecorded = 0;
    d->queue.push_back(header);
    d->changed.notify_all();
    return MMSYSERR_NOERROR;
}

// Needs the device's lock. *ok is false when the stream cannot tell its position, and the frames
// then mean nothing.
uint64_t StreamFrames(Device* d, bool* ok)
{
    uint64_t frames = 0;
    *ok = d->input ? d->capture->Position(&frames) : d->playback->Position(&frames);
    return frames;
}

MMRESULT Position(bool input, HANDLE handle, LPMMTIME time, UINT size)
{
    Device* d = Find(handle, input);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!time || size < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(d->lock);
    if (d->failed)
        return MMSYSERR_NODRIVER;
    bool ok = false;
    uint64_t frames = StreamFrames(d, &ok);
    if (!ok)
        return MMSYSERR_ERROR;
    // Input counts from its start; output from the first write after an
    // open or a reset.
    uint64_t since = frames >= d->positionBase ? frames - d->positionBase : 0;
    // Samples are given only when asked for and when a capture stream does not count in bytes.
    // Every other request is answered in bytes, with wType changed to say so, so the caller has to
    // look at wType afterwards.
    bool bytes = (d->input ? d->capture->PositionInBytes() : false) || time->wType != TIME_SAMPLES;
    if (bytes) {
        time->wType = TIME_BYTES;
        // The field has 32 bits and wraps: 16-bit stereo at 44100 Hz makes 176400 bytes a second
        // and wraps after about 6.8 hours.
        time->u.cb = DWORD(since * d->format.nBlockAlign);
    } else {
        time->u.sample = DWORD(since);
    }
    return MMSYSERR_NOERROR;
}

} // namespace

} // namespace lintavo::media::audio

using namespace lintavo::media::audio;

namespace {

void CopyName(char* to, const std::string& name)
{
    // Cuts a longer name to MAXPNAMELEN - 1 characters and still ends it with a null.
    std::snprintf(to, MAXPNAMELEN, "%s", name.c_str());
}

} // namespace

UINT waveInGetNumDevs()
{
    std::shared_ptr<Backend> backend = CurrentBackend();
    return backend && backend->HasCapture() ? 1 : 0;
}

UINT waveOutGetNumDevs()
{
    std::shared_ptr<Backend> backend = CurrentBackend();
    return backend && backend->HasPlayback() ? 1 : 0;
}

namespace {

// The capabilities of the input (WAVEINCAPSA) or output (WAVEOUTCAPSA)
// device, whose first fields are the same.
template <typename DeviceCaps>
MMRESULT FillCaps(bool input, UINT_PTR id, DeviceCaps* caps, UINT size)
{
    if (!caps || size < sizeof(DeviceCaps))
        return MMSYSERR_INVALPARAM;
    lintavo::media::audio::Caps found;
    MMRESULT result = CapsOf(input, id, &found);
    if (result != MMSYSERR_NOERROR)
        return result;
    // Clears the fields not set below, such as dwSupport of an output device, which
    // waveOutGetDevCapsA fills in afterwards.
    std::memset(caps, 0, sizeof *caps);
    caps->vDriverVersion = 0x0100;
    CopyName(caps->szPname, found.name);
    caps->dwFormats = found.formats;
    caps->wChannels = found.channels;
    return MMSYSERR_NOERROR;
}

} // namespace

MMRESULT waveInGetDevCapsA(UINT_PTR id, LPWAVEINCAPSA caps, UINT size)
{
    return FillCaps(true, id, caps, size);
}

MMRESULT waveOutGetDevCapsA(UINT_PTR id, LPWAVEOUTCAPSA caps, UINT size)
{
    MMRESULT result = FillCaps(false, id, caps, size);
    if (result == MMSYSERR_NOERROR)
        caps->dwSupport = WAVECAPS_SAMPLEACCURATE;
    return result;
}

MMRESULT waveInOpen(LPHWAVEIN wave, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags)
{
    // Open writes to this local, so the caller's variable is left alone when opening fails or was
    // only a query.
    HANDLE handle = nullptr;
    MMRESULT result = Open(true, &handle, id, format, callback, instance, flags);
    if (result == MMSYSERR_NOERROR && wave && !(flags & WAVE_FORMAT_QUERY))
        *wave = reinterpret_cast<HWAVEIN>(handle);
    return result;
}

MMRESULT waveOutOpen(LPHWAVEOUT wave, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags)
{
    HANDLE handle = nullptr;
    MMRESULT result = Open(false, &handle, id, format, callback, instance, flags);
    if (result == MMSYSERR_NOERROR && wave && !(flags & WAVE_FORMAT_QUERY))
        *wave = reinterpret_cast<HWAVEOUT>(handle);
    return result;
}

MMRESULT waveInClose(HWAVEIN wave)
{
    return Close(true, wave);
}

MMRESULT waveOutClose(HWAVEOUT wave)
{
    return Close(false, wave);
}

MMRESULT waveInPrepareHeader(HWAVEIN wave, LPWAVEHDR header, UINT size)
{
    return Prepare(true, wave, header, size, true);
}

MMRESULT waveInUnprepareHeader(HWAVEIN wave, LPWAVEHDR header, UINT size)
{
    return Prepare(true, wave, header, size, false);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT wave, LPWAVEHDR header, UINT size)
{
    return Prepare(false, wave, header, size, true);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT wave, LPWAVEHDR header, UINT size)
{
    return Prepare(false, wave, header, size, false);
}

MMRESULT waveInAddBuffer(HWAVEIN wave, LPWAVEHDR header, UINT size)
{
    return Queue(true, wave, header, size);
}

MMRESULT waveOutWrite(HWAVEOUT wave, LPWAVEHDR header, UINT size)
{
    return Queue(false, wave, header, size);
}

MMRESULT waveInStart(HWAVEIN wave)
{
    Device* d = Find(wave, true);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard guard(d->lock);
    if (d->failed)
        return MMSYSERR_NODRIVER;
    // Starting a device that is already running changes nothing, so its position goes on counting.
    if (!d->running) {
        bool ok = false;
        uint64_t frames = StreamFrames(d, &ok);
        // The position counts what is captured from the (re)start on; the
        // stream itself has been taking in sound since it opened.
        d->positionBase = ok ? frames : 0;
        d->running = true;
        d->changed.notify_all();
    }
    return MMSYSERR_NOERROR;
}

// Stops filling buffers and returns the partly filled one. The position base is left alone here;
// the next waveInStart sets it.
MMRESULT waveInStop(HWAVEIN wave)
{
    Device* d = Find(wave, true);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    d->WithStreamIdle([&] {
        d->running = false;
        // The buffer being filled comes back with what it holds; the empty
        // ones stay queued.
        if (!d->queue.empty() && d->queue.front()->dwBytesRecorded > 0) {
            d->Finish(d->queue.front());
            d->queue.pop_front();
        }
    });
    return MMSYSERR_NOERROR;
}

// Unlike waveInStop, returns every queued buffer, the empty ones with dwBytesRecorded 0, and sets
// the position back to zero.
MMRESULT waveInReset(HWAVEIN wave)
{
    Device* d = Find(wave, true);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    d->WithStreamIdle([&] {
        d->running = false;
        while (!d->queue.empty()) {
            d->Finish(d->queue.front());
            d->queue.pop_front();
        }
        bool ok = false;
        uint64_t frames = StreamFrames(d, &ok);
        d->positionBase = ok ? frames : 0;
    });
    return MMSYSERR_NOERROR;
}

// Stops further writes only. Sound already in the device is not dropped, and its buffers are still
// finished once heard. A partly written buffer stays at the front of the queue for waveOutRestart.
MMRESULT waveOutPause(HWAVEOUT wave)
{
    Device* d = Find(wave, false);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    d->WithStreamIdle([&] { d->running = false; });
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT wave)
{
    Device* d = Find(wave, false);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard guard(d->lock);
    d->running = true;
    d->changed.notify_all();
    return MMSYSERR_NOERROR;
}

// Returns all buffers, drops what the device still holds and sets the position back to zero. It
// also ends a pause, as running is set again.
MMRESULT waveOutReset(HWAVEOUT wave)
{
    Device* d = Find(wave, false);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    d->WithStreamIdle([&] {
        // Playing buffers go before queued ones, so the done messages keep the order of the
        // writes.
        d->ReturnPlaying();
        while (!d->queue.empty()) {
            d->Finish(d->queue.front());
            d->queue.pop_front();
        }
        d->playback->Drop();
        bool ok = false;
        // Read after Drop, so the base is the position the stream reports once its pending sound
        // is gone.
        uint64_t frames = StreamFrames(d, &ok);
        d->positionBase = ok ? frames : 0;
        d->running = true;
    });
    return MMSYSERR_NOERROR;
}

MMRESULT waveInGetPosition(HWAVEIN wave, LPMMTIME time, UINT size)
{
    return Position(true, wave, time, size);
}

MMRESULT waveOutGetPosition(HWAVEOUT wave, LPMMTIME time, UINT size)
{
    return Position(false, wave, time, size);
}
