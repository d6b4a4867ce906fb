// PlaySound: a WAV file read through mmio, turned into PCM by the sound
// converter when it holds another format, and played on a thread of its own
// through the current output device.
#include "audio_backend.h"

#include <msacm.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lintavo::media::audio {
namespace {

// The format and data chunks of a WAV file; false for anything that is not
// one, or whose chunks lie past its end.
bool ReadWav(const char* path, std::vector<BYTE>* format, std::vector<BYTE>* data)
{
    HMMIO file = mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_READ);
    if (!file)
        return false;
    bool ok = false;
    MMCKINFO riff {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // Fills riff with the file's outer chunk, which then serves as the parent that bounds both
    // searches below.
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
        MMCKINFO chunk {};
        chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
        // 16 bytes is the shortest format accepted, one that ends before cbSize. The upper limit
        // keeps a damaged size from driving the allocation.
        if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR && chunk.cksize >= 16
            && chunk.cksize <= 4096) {
            // The buffer is at least a whole WAVEFORMATEX even when the chunk is shorter, because
            // ToPcm reads it through that type.
            format->resize(std::max<size_t>(chunk.cksize, sizeof(WAVEFORMATEX)));
            if (mmioRead(file, reinterpret_cast<char*>(format->data()), LONG(chunk.cksize)) == LONG(chunk.cksize)) {
                if (chunk.cksize < sizeof(WAVEFORMATEX))
                    reinterpret_cast<WAVEFORMATEX*>(format->data())->cbSize = 0;
                // Skips the pad byte of an odd-sized format chunk. The data search starts here, so
                // a data chunk placed before the format is not found.
                mmioAscend(file, &chunk, 0);
                MMCKINFO body {};
                body.ckid = mmioFOURCC('d', 'a', 't', 'a');
                if (mmioDescend(file, &body, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR
                    && body.cksize <= 512u * 1024 * 1024) {
                    // The limit just tested bounds this allocation and also keeps the size within
                    // a LONG for mmioRead.
                    data->resize(body.cksize);
                    ok = mmioRead(file, reinterpret_cast<char*>(data->data()), LONG(body.cksize)) == LONG(body.cksize);
                }
            }
        }
    }
    mmioClose(file, 0);
    return ok;
}

// Turns the sound into PCM through the converter; false when it cannot.
bool ToPcm(std::vector<BYTE>& format, std::vector<BYTE>& data, WAVEFORMATEX* pcm)
{
    auto* source = reinterpret_cast<WAVEFORMATEX*>(format.data());
    if (source->wFormatTag == WAVE_FORMAT_PCM) {
        *pcm = *source;
        pcm->cbSize = 0;
        return IsPlainPcm(*pcm);
    }
    WAVEFORMATEX target {};
    target.wFormatTag = WAVE_FORMAT_PCM;
    // Only the tag of the target is fixed; the converter picks the rate, channels and sample size.
    if (acmFormatSuggest(nullptr, source, &target, sizeof target, ACM_FORMATSUGGESTF_WFORMATTAG) != MMSYSERR_NOERROR)
        return false;
    HACMSTREAM stream = nullptr;
    if (acmStreamOpen(&stream, nullptr, source, &target, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME)
        != MMSYSERR_NOERROR)
        return false;
    DWORD size = 0;
    bool ok = acmStreamSize(stream, DWORD(data.size()), &size, ACM_STREAMSIZEF_SOURCE) == MMSYSERR_NOERROR;
    std::vector<BYTE> out(ok ? size : 0);
    ACMSTREAMHEADER header {};
    header.cbStruct = sizeof header;
    header.pbSrc = data.data();
    header.cbSrcLength = DWORD(data.size());
    header.pbDst = out.data();
    header.cbDstLength = DWORD(out.size());
    // The && chain skips preparing when the size query failed, since out is then empty.
    ok = ok && acmStreamPrepareHeader(stream, &header, 0) == MMSYSERR_NOERROR;
    if (ok) {
        // Start and end are given together because the whole sound goes through in a single call.
        ok = acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END) == MMSYSERR_NOERROR;
        // Runs whether or not the conversion worked: a prepared header must be released before its
        // stream is closed.
        acmStreamUnprepareHeader(stream, &header, 0);
    }
    acmStreamClose(stream, 0);
    if (!ok)
        return false;
    // The size asked for beforehand is an estimate, so the buffer is cut to the bytes really
    // produced; otherwise its tail would be played too.
    out.resize(header.cbDstLengthUsed);
    data.swap(out);
    *pcm = target;
    return IsPlainPcm(*pcm);
}

// The one sound playing: its thread and its stop flag.
struct Player {
    std::mutex lock;
    std::condition_variable ended;
    std::thread thread;
    // Shared with the playing thread. Each sound gets its own flag, and comparing the pointers
    // tells whether a sound is still the current one.
    std::shared_ptr<std::atomic<bool>> stop;
    bool playing = false;
};

Player& ThePlayer()
{
    // Never deleted: destroying a std::thread that is still joinable at exit would end the process
    // through std::terminate.
    static auto* player = new Player;
    return *player;
}

// Stops the sound playing, if any, and waits for its thread.
void StopPlaying(Player& p, std::unique_lock<std::mutex>& guard)
{
    if (p.stop)
        p.stop->store(true);
    // A sound that ended by itself also leaves a joinable thread, which is joined here at the next
    // call.
    if (p.thread.joinable()) {
        std::thread thread = std::move(p.thread);
        // The thread takes this lock on its way out, so joining with the lock held would deadlock.
        guard.unlock();
        thread.join();
        guard.lock();
    }
}

} // namespace
} // namespace lintavo::media::audio

using namespace lintavo::media::audio;

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags)
{
    Player& p = ThePlayer();
    std::unique_lock guard(p.lock);
    if (!sound || (flags & SND_PURGE)) {
        StopPlaying(p, guard);
        return TRUE;
    }
    if ((flags & SND_NOSTOP) && p.playing)
        return FALSE;
    // Only files: resources and aliases have no sounds here.
    if (flags & (SND_MEMORY | SND_RESOURCE | SND_ALIAS) && !(flags & SND_FILENAME))
        return FALSE;
    std::vector<BYTE> format, data;
    WAVEFORMATEX pcm {};
    // Loading, converting and opening the device all come before StopPlaying, so a request that
    // fails leaves the current sound running.
    if (!ReadWav(sound, &format, &data) || !ToPcm(format, data, &pcm))
        return FALSE;
    std::shared_ptr<Backend> backend = CurrentBackend();
    if (!backend || !backend->HasPlayback())
        return FALSE;
    std::string error;
    std::unique_ptr<PlaybackStream> stream = backend->OpenPlayback(pcm, &error);
    if (!stream)
        return FALSE;
    StopPlaying(p, guard);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    p.stop = stop;
    p.playing = true;
    // The extra shared_ptr lets the thread's lambda, whose captures are const, still reset the
    // stream it points to.
    auto shared = std::make_shared<std::unique_ptr<PlaybackStream>>(std::move(stream));
    p.thread = std::thread([&p, stop, shared, data = std::move(data)] {
        (*shared)->Write(data.data(), data.size(), *stop);
        if (!stop->load())
            (*shared)->Drain();
        else
            (*shared)->Drop();
        // The stream is destroyed before playing is cleared, so a waiting caller does not return
        // while it is still open.
        shared->reset();
        std::lock_guard done(p.lock);
        if (p.stop == stop) {
            p.playing = false;
            p.ended.notify_all();
        }
    });
    // Waiting releases the lock, so another call may stop this sound or start the next one
    // meanwhile. The first test covers a waiter that wakes only after a newer sound has set
    // playing again.
    if (!(flags & SND_ASYNC))
        p.ended.wait(guard, [&] { return p.stop != stop || !p.playing; });
    return TRUE;
}
