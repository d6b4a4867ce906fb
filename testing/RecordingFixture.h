// Recording-like AVI files for the stream tests, written through the AVI
// writer the way the recorder writes them: screen video in which frame i has
// a known colour, PCM sound with known samples, and a cursor track with key,
// plain and empty records. Also a scratch project folder set as the stream
// folder, and the round trip of objects through the binary store.
#pragma once

#include "recorder/model/AviStream.h"
#include "recorder/model/CursorRecord.h"
#include "recorder/model/Registration.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace testkit {

struct RecordingPlan {
    LONG frames = 100;
    DWORD fps = 15;
    LONG width = 32;
    LONG height = 16;
    WORD bits = 24;
    // Colours in the format of an 8-bit file (its biClrUsed).
    DWORD colours = 0;
    bool compress = true;
    LONG soundSamples = 22050 * 2;
    DWORD soundRate = 22050;
    WORD channels = 2;
    WORD soundBits = 16;
    bool sound = true;
    bool cursor = true;
    LONG cursorRecords = 100;
};

// The colour (blue, green, red) of frame i.
inline BYTE FrameBlue(LONG i)
{
    return BYTE(i);
}
inline BYTE FrameGreen(LONG i)
{
    return BYTE(200 - i);
}
inline BYTE FrameRed(LONG i)
{
    return BYTE(7 * i);
}
// The palette index that fills 8-bit frame i.
inline BYTE FrameIndex(LONG i, DWORD colours)
{
    return BYTE(i % colours);
}

// Sound sample s of channel c, as a 16-bit value (8-bit files keep the high byte + 128).
inline short SoundValue(LONG s, int c)
{
    return short(c == 0 ? s * 3 : -s * 5);
}

// Cursor record i: a key record with a picture every 10 records, an empty
// record at 3, 13, 23, ..., and a head-only record otherwise.
inline bool CursorIsKey(LONG i)
{
    return i % 10 == 0;
}
inline bool CursorIsEmpty(LONG i)
{
    return i % 10 == 3;
}
inline std::vector<BYTE> CursorRecordOf(LONG i)
{
    if (CursorIsEmpty(i))
        return {};
    CursorRecordHead head;
    head.flags = BYTE(i & 0x0F);
    head.x = SHORT(i);
    head.y = SHORT(2 * i);
    head.imageX = SHORT(i - 1);
    head.imageY = SHORT(2 * i - 1);
    if (!CursorIsKey(i))
        return BuildCursorRecord(head, {});
    std::vector<BYTE> mask(16, BYTE(i)), colour(8, BYTE(i + 1));
    return BuildCursorRecord(head, { mask, {}, {}, colour });
}

inline std::vector<BYTE> FramePixels(const RecordingPlan& plan, LONG i)
{
    LONG row = ((plan.width * plan.bits + 31) / 32) * 4;
    std::vector<BYTE> bits(size_t(row * plan.height), 0);
    for (LONG y = 0; y < plan.height; ++y) {
        for (LONG x = 0; x < plan.width; ++x) {
            BYTE* p = bits.data() + y * row + x * (plan.bits / 8);
            if (plan.bits == 8) {
                p[0] = FrameIndex(i, plan.colours);
            } else {
                p[0] = FrameBlue(i), p[1] = FrameGreen(i), p[2] = FrameRed(i);
            }
        }
    }
    return bits;
}

inline void WriteRecording(const std::string& path, const RecordingPlan& plan)
{
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    BITMAPINFOHEADER h {};
    h.biSize = 40;
    h.biWidth = plan.width;
    h.biHeight = plan.height;
    h.biPlanes = 1;
    h.biBitCount = plan.bits;
    h.biSizeImage = DWORD(((plan.width * plan.bits + 31) / 32) * 4 * plan.height);
    h.biClrUsed = plan.bits == 8 ? plan.colours : 0;
    std::vector<BYTE> format(40 + 4 * size_t(h.biClrUsed));
    std::memcpy(format.data(), &h, 40);
    for (DWORD c = 0; c < h.biClrUsed; ++c) {
        format[40 + 4 * c] = BYTE(c * 10), format[41 + 4 * c] = BYTE(c * 5), format[42 + 4 * c] = BYTE(255 - c);
        format[43 + 4 * c] = 0x77; // a reserved byte the stream clears
    }

    AVISTREAMINFOA vi {};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = plan.compress ? mmioFOURCC('q', 'v', 'l', 't') : mmioFOURCC('D', 'I', 'B', ' ');
    vi.dwScale = 1;
    vi.dwRate = plan.fps;
    vi.dwSuggestedBufferSize = h.biSizeImage;
    vi.rcFrame = { 0, 0, plan.width, plan.height };
    PAVISTREAM raw = nullptr, video = nullptr, sound = nullptr, cursor = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &raw, &vi), AVIERR_OK);
    if (plan.compress) {
        AVICOMPRESSOPTIONS opts {};
        opts.fccType = streamtypeVIDEO;
        opts.fccHandler = vi.fccHandler;
        opts.dwKeyFrameEvery = 10;
        opts.dwQuality = 10000;
        opts.dwFlags = AVICOMPRESSF_KEYFRAMES;
        ASSERT_EQ(AVIMakeCompressedStream(&video, raw, &opts, nullptr), AVIERR_OK);
    } else {
        video = raw;
        AVIStreamAddRef(video);
    }

    WAVEFORMATEX wf {
        WAVE_FORMAT_PCM, plan.channels, plan.soundRate, 0, WORD(plan.channels * plan.soundBits / 8), plan.soundBits, 0
    };
    wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
    if (plan.sound) {
        AVISTREAMINFOA ai {};
        ai.fccType = streamtypeAUDIO;
        ai.dwScale = wf.nBlockAlign;
        ai.dwRate = wf.nAvgBytesPerSec;
        ai.dwSampleSize = wf.nBlockAlign;
        ASSERT_EQ(AVIFileCreateStreamA(file, &sound, &ai), AVIERR_OK);
        ASSERT_EQ(AVIStreamSetFormat(sound, 0, &wf, sizeof wf), AVIERR_OK);
    }
    if (plan.cursor) {
        AVISTREAMINFOA ci {};
        ci.fccType = mmioFOURCC('q', 'v', 'v', 'd');
        ci.fccHandler = mmioFOURCC('c', 'u', 'r', 's');
        ci.dwScale = 1;
        ci.dwRate = plan.fps;
        ASSERT_EQ(AVIFileCreateStreamA(file, &cursor, &ci), AVIERR_OK);
        DWORD zero = 0;
        ASSERT_EQ(AVIStreamSetFormat(cursor, 0, &zero, 4), AVIERR_OK);
    }
    ASSERT_EQ(AVIStreamSetFormat(video, 0, format.data(), LONG(format.size())), AVIERR_OK);
    for (LONG i = 0; i < plan.frames; ++i) {
        std::vector<BYTE> bits = FramePixels(plan, i);
        ASSERT_EQ(AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), plan.compress ? 0 : AVIIF_KEYFRAME,
                                 nullptr, nullptr),
                  AVIERR_OK);
    }
    if (sound) {
        std::vector<BYTE> data;
        for (LONG s = 0; s < plan.soundSamples; ++s) {
            for (int c = 0; c < plan.channels; ++c) {
                short v = SoundValue(s, c);
                if (plan.soundBits == 8)
                    data.push_back(BYTE((v >> 8) + 128));
                else
                    data.push_back(BYTE(v)), data.push_back(BYTE(v >> 8));
            }
        }
        ASSERT_EQ(AVIStreamWrite(sound, 0, plan.soundSamples, data.data(), LONG(data.size()), 0, nullptr, nullptr),
                  AVIERR_OK);
    }
    for (LONG i = 0; cursor && i < plan.cursorRecords; ++i) {
        std::vector<BYTE> r = CursorRecordOf(i);
        ASSERT_EQ(AVIStreamWrite(cursor, i, 1, r.empty() ? nullptr : r.data(), LONG(r.size()),
                                 CursorIsKey(i) ? AVIIF_KEYFRAME : 0, nullptr, nullptr),
                  AVIERR_OK);
    }
    if (cursor)
        AVIStreamRelease(cursor);
    if (sound)
        AVIStreamRelease(sound);
    AVIStreamRelease(video);
    AVIStreamRelease(raw);
    AVIFileRelease(file);
}

// A scratch folder that is the stream folder while the test runs.
class ProjectFolder : public ScratchFolder {
public:
    ProjectFolder() { SetStreamFolder(path().c_str()); }
    ~ProjectFolder()
    {
        SetStreamFolder("");
        SetStreamFilePrefix("");
    }
};

// A factory with the project classes and a manager on it.
struct Project {
    Project() { RegisterProjectClasses(factory); }
    CFactory factory;
    CPOM pom { &factory };
};

// The buffer of what a storage manager holds.
inline std::vector<BYTE> ManagerBytes(CStorageManager& manager)
{
    void* data = nullptr;
    LONG length = 0;
    EXPECT_TRUE(manager.Save(data, length));
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + length);
    std::free(data);
    return bytes;
}

// Saves the roots (and what they reference) into one buffer.
inline std::vector<BYTE> SaveObjects(CPOM& pom, const std::vector<CPersistentObject*>& roots)
{
    CBinStorageManager manager(&pom);
    for (CPersistentObject* root : roots) {
        CStorage* storage = manager.CreateStorage(root);
        EXPECT_TRUE(storage && root->Save(storage, true));
    }
    return ManagerBytes(manager);
}

inline bool LoadObjects(CPOM& pom, const std::vector<BYTE>& bytes)
{
    CBinStorageManager manager(&pom);
    return manager.Load(bytes.data(), LONG(bytes.size()), false);
}

// An object of class T that a manager holds under id, or null.
template <typename T>
T* Loaded(CPOM& pom, GUID id)
{
    return dynamic_cast<T*>(pom.GetObject(id));
}

// Releases every stream still held by the manager's table at the end of a
// test, each once for the reference a test took.
struct Held {
    std::vector<IMediaStream*> streams;
    template <typename T>
    T* operator()(T* stream)
    {
        if (stream) {
            stream->AddRef();
            streams.push_back(stream);
        }
        return stream;
    }
    ~Held()
    {
        for (auto it = streams.rbegin(); it != streams.rend(); ++it)
            (*it)->Release();
    }
};

} // namespace testkit
