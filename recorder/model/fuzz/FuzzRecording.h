// A small recording written once per fuzzing process into a private folder
// that is the stream folder, so that loaded file streams have a file to open.
#pragma once

#include "recorder/model/AviStream.h"
#include "recorder/model/CursorRecord.h"
#include "testing/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace model_fuzz {

// Writes a five-frame recording (8x8 24-bit video at 5 fps, 8-bit mono
// sound, a cursor track) to path; false when the writer fails.
inline bool WriteSmallRecording(const std::string& path)
{
    PAVIFILE file = nullptr;
    if (AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK)
        return false;
    BITMAPINFOHEADER h { 40, 8, 8, 1, 24, BI_RGB, 8 * 8 * 3, 0, 0, 0, 0 };
    AVISTREAMINFOA vi {};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
    vi.dwScale = 1;
    vi.dwRate = 5;
    AVISTREAMINFOA ai {};
    ai.fccType = streamtypeAUDIO;
    ai.dwScale = 1;
    ai.dwRate = 8000;
    ai.dwSampleSize = 1;
    AVISTREAMINFOA ci {};
    ci.fccType = mmioFOURCC('q', 'v', 'v', 'd');
    ci.fccHandler = mmioFOURCC('c', 'u', 'r', 's');
    ci.dwScale = 1;
    ci.dwRate = 5;
    PAVISTREAM video = nullptr, sound = nullptr, cursor = nullptr;
    WAVEFORMATEX wf { WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0 };
    DWORD zero = 0;
    bool ok = AVIFileCreateStreamA(file, &video, &vi) == AVIERR_OK
        && AVIFileCreateStreamA(file, &sound, &ai) == AVIERR_OK && AVIFileCreateStreamA(file, &cursor, &ci) == AVIERR_OK
        && AVIStreamSetFormat(video, 0, &h, 40) == AVIERR_OK && AVIStreamSetFormat(sound, 0, &wf, 18) == AVIERR_OK
        && AVIStreamSetFormat(cursor, 0, &zero, 4) == AVIERR_OK;
    std::vector<BYTE> bits(h.biSizeImage), pcm(4000, 0x90);
    for (LONG i = 0; ok && i < 5; ++i) {
        bits.assign(bits.size(), BYTE(i * 40));
        CursorRecordHead head;
        head.x = SHORT(i);
        std::vector<BYTE> record
            = i == 2 ? std::vector<BYTE> {} : BuildCursorRecord(head, { std::vector<BYTE>(i == 0 ? 8 : 0, 1) });
        ok = AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr, nullptr) == AVIERR_OK
            && AVIStreamWrite(cursor, i, 1, record.empty() ? nullptr : record.data(), LONG(record.size()),
                              i == 0 ? AVIIF_KEYFRAME : 0, nullptr, nullptr)
                == AVIERR_OK;
    }
    ok = ok
        && AVIStreamWrite(sound, 0, LONG(pcm.size()), pcm.data(), LONG(pcm.size()), 0, nullptr, nullptr) == AVIERR_OK;
    for (PAVISTREAM s : { video, sound, cursor })
        if (s)
            AVIStreamRelease(s);
    AVIFileRelease(file);
    return ok;
}

// The private folder holding "rec.avi", made on first use and removed when
// the run ends.
inline const std::string& FuzzFolder()
{
    static ScratchFolder folder("model-fuzz");
    static bool written = [] {
        if (folder.path().empty() || !WriteSmallRecording(folder / "rec.avi"))
            std::abort();
        return true;
    }();
    (void)written;
    return folder.path();
}

// Reads what a stream offers at a few places; the answers do not matter,
// only that they are found without a fault.
inline void Exercise(IMediaStream& stream)
{
    LONG length = stream.GetLength();
    LONG samples = 0, bytes = 0;
    for (LONG pos : { stream.GetStart(), stream.GetStart() + length / 2, stream.GetEnd() - 1 }) {
        BYTE* data = stream.Read(pos, length > 3 ? 3 : 1, &samples, &bytes);
        if (data && bytes > 0) {
            volatile BYTE sink = data[0];
            sink = data[bytes - 1];
            (void)sink;
        }
        LONG size = 0;
        delete[] stream.GetFormat(pos, &size);
        stream.FindKeySample(pos, TRUE);
        stream.FindKeySample(pos, FALSE);
        stream.GetPrevSample(pos);
        stream.GetNextSample(pos);
        LONG source = pos;
        stream.GetSourceStream(source);
    }
    LONG size = 0;
    delete stream.GetStreamInfo(&size);
    stream.GetSourceFileNames();
    LONG a, b, c, d;
    stream.GetSampleStatistics(0, length, &a, &b, &c, &d);
}

} // namespace model_fuzz
