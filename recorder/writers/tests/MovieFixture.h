// A small project for the movie writers' tests, made by the test: a
// recording written as an AVI file in a scratch project folder (colour
// patches that change with the frame, a PCM tone, a cursor track with
// presses), opened as the project's edit streams, with a callout on the
// overlay track. It also says what a written frame must show and what the
// written sound must hold, so that a test can compare decoded output.
//
// Picture: a 4 x 3 grid of patches; patch (column, row) of frame i has the
// colour PatchColour(i, column, row). The cursor moves by CursorPoint(i);
// its icon (8 x 8, opaque) is drawn CursorIconOffset pixels right of and
// below the pointer, magenta until kShapeChangeFrame, cyan after it. Frames
// in kEmptyCursorFrames have empty cursor records (the previous one holds).
// The callout is a yellow box at CalloutRect from calloutBegin up to but
// excluding calloutEnd, without fades.
#pragma once

#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorRecord.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "testing/RecordingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace movietest {

// A press: the button goes down at frame `down` and is held up to but
// excluding frame `up`.
struct Press {
    LONG down = 0;
    LONG up = 0;
    bool right = false;
};

struct MoviePlan {
    LONG width = 320;
    LONG height = 240;
    DWORD fps = 8;
    LONG frames = 48;
    bool sound = true;
    DWORD soundRate = 22050;
    WORD soundBits = 16;
    WORD channels = 1;
    // Samples of sound; -1: exactly as long as the frames.
    LONG soundSamples = -1;
    std::vector<Press> presses { { 10, 14, false }, { 30, 32, true } };
    bool callout = true;
    LONG calloutBegin = 8;
    LONG calloutEnd = 24;

    LONG SoundSamples() const { return soundSamples >= 0 ? soundSamples : LONG(int64_t(frames) * soundRate / fps); }
};

inline constexpr int kPatchColumns = 4;
inline constexpr int kPatchRows = 3;
inline constexpr LONG kShapeChangeFrame = 24;
inline constexpr LONG kEmptyCursorFrames[] = { 5, 6, 17 };
inline constexpr int kCursorIconSize = 8;
inline constexpr int kCursorIconOffset = 6;
inline constexpr COLORREF kFirstCursorColour = RGB(255, 0, 255);
inline constexpr COLORREF kSecondCursorColour = RGB(0, 255, 255);
inline constexpr COLORREF kCalloutColour = RGB(255, 255, 0);

inline COLORREF PatchColour(LONG frame, int column, int row)
{
    const int index = row * kPatchColumns + column;
    return RGB((index * 20 + frame * 3) % 200 + 20, (index * 45) % 180 + 30, (240 - index * 15 - frame) % 220 + 10);
}

// The patch grid of a picture of the plan's size: patch (column, row).
inline RECT PatchRect(const MoviePlan& plan, int column, int row)
{
    return { LONG(plan.width * column / kPatchColumns), LONG(plan.height * row / kPatchRows),
             LONG(plan.width * (column + 1) / kPatchColumns), LONG(plan.height * (row + 1) / kPatchRows) };
}

// The pointer of frame i: it walks right and down over the left patches.
inline POINT CursorPoint(const MoviePlan& plan, LONG frame)
{
    return { LONG(20 + frame * 2 % std::max<LONG>(plan.width / 2, 1)),
             LONG(30 + frame % std::max<LONG>(plan.height / 2, 1)) };
}

// Whether the frame's record is empty, and the frame whose record holds then.
inline bool CursorRecordIsEmpty(LONG frame)
{
    return std::find(std::begin(kEmptyCursorFrames), std::end(kEmptyCursorFrames), frame)
        != std::end(kEmptyCursorFrames);
}
inline LONG CursorRecordFrame(LONG frame)
{
    while (frame > 0 && CursorRecordIsEmpty(frame))
        --frame;
    return frame;
}

inline bool Held(const MoviePlan& plan, LONG frame, bool right)
{
    for (const Press& p : plan.presses)
        if (p.right == right && frame >= p.down && frame < p.up)
            return true;
    return false;
}
inline bool Pressed(const MoviePlan& plan, LONG frame, bool right)
{
    for (const Press& p : plan.presses)
        if (p.right == right && frame == p.down)
            return true;
    return false;
}

inline COLORREF CursorColour(LONG frame)
{
    return CursorRecordFrame(frame) < kShapeChangeFrame ? kFirstCursorColour : kSecondCursorColour;
}

// The callout box in picture pixels.
inline RECT CalloutRect(const MoviePlan& plan)
{
    return { plan.width * 9 / 16, plan.height / 12, plan.width * 13 / 16, plan.height / 3 };
}

// Sample s of the tone, as a 16-bit value (8-bit sound keeps the high byte
// + 128), the same in every channel.
inline short ToneValue(LONG s)
{
    return short(std::lround(9000.0 * std::sin(2 * M_PI * 441.0 * s / 22050.0)));
}

// A stored bitmap header (the 32-bit BITMAP record).
inline std::vector<BYTE> StoredBitmapHeaderBytes(LONG width, LONG height, LONG widthBytes, WORD bits)
{
    std::vector<BYTE> header(24, 0);
    LONG fields[4] = { 0, width, height, widthBytes };
    WORD planesAndBits[2] = { 1, bits };
    std::memcpy(header.data(), fields, 16);
    std::memcpy(header.data() + 16, planesAndBits, 4);
    return header;
}

inline std::vector<BYTE> CursorRecordOfFrame(const MoviePlan& plan, LONG frame)
{
    if (CursorRecordIsEmpty(frame))
        return {};
    CursorRecordHead head;
    head.flags
        = BYTE((Held(plan, frame, false) ? kCursorFirstDown : 0) | (Held(plan, frame, true) ? kCursorSecondDown : 0)
               | (Pressed(plan, frame, false) ? kCursorFirstPressed : 0)
               | (Pressed(plan, frame, true) ? kCursorSecondPressed : 0));
    const POINT p = CursorPoint(plan, frame);
    head.x = SHORT(p.x), head.y = SHORT(p.y);
    head.imageX = SHORT(p.x + kCursorIconOffset), head.imageY = SHORT(p.y + kCursorIconOffset);
    if (frame != 0 && frame != kShapeChangeFrame)
        return BuildCursorRecord(head, {});
    const COLORREF c = frame == 0 ? kFirstCursorColour : kSecondCursorColour;
    std::vector<BYTE> mask(2 * kCursorIconSize, 0); // AND mask 0: opaque everywhere
    std::vector<BYTE> colour;
    for (int i = 0; i < kCursorIconSize * kCursorIconSize; ++i)
        colour.insert(colour.end(), { GetBValue(c), GetGValue(c), GetRValue(c) });
    return BuildCursorRecord(head,
                             { StoredBitmapHeaderBytes(kCursorIconSize, kCursorIconSize, 2, 1), mask,
                               StoredBitmapHeaderBytes(kCursorIconSize, kCursorIconSize, 3 * kCursorIconSize, 24),
                               colour });
}

// The source picture of frame i: 24-bit rows bottom-up, padded to 4 bytes.
inline std::vector<BYTE> SourcePixels(const MoviePlan& plan, LONG frame)
{
    const LONG stride = (plan.width * 3 + 3) / 4 * 4;
    std::vector<BYTE> bits(size_t(stride) * plan.height, 0);
    for (int row = 0; row < kPatchRows; ++row)
        for (int column = 0; column < kPatchColumns; ++column) {
            const RECT r = PatchRect(plan, column, row);
            const COLORREF c = PatchColour(frame, column, row);
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x) {
                    BYTE* p = bits.data() + size_t(plan.height - 1 - y) * stride + x * 3;
                    p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
                }
        }
    return bits;
}

// The project's sound bytes: the tone in the plan's format.
inline std::vector<BYTE> SourceSound(const MoviePlan& plan)
{
    std::vector<BYTE> data;
    const LONG samples = plan.SoundSamples();
    data.reserve(size_t(samples) * plan.channels * plan.soundBits / 8);
    for (LONG s = 0; s < samples; ++s)
        for (int c = 0; c < plan.channels; ++c) {
            const short v = ToneValue(s);
            if (plan.soundBits == 8)
                data.push_back(BYTE((v >> 8) + 128));
            else
                data.push_back(BYTE(v)), data.push_back(BYTE(v >> 8));
        }
    return data;
}

// A click sound in the plan's format: a decaying square wave of 700 samples.
inline std::vector<BYTE> ClickSound(const MoviePlan& plan)
{
    std::vector<BYTE> data;
    for (LONG s = 0; s < 700; ++s)
        for (int c = 0; c < plan.channels; ++c) {
            const short v = short(((s / 20) % 2 ? 1 : -1) * (12000 - s * 15));
            if (plan.soundBits == 8)
                data.push_back(BYTE((v >> 8) + 128));
            else
                data.push_back(BYTE(v)), data.push_back(BYTE(v >> 8));
        }
    return data;
}

// The project's sound with the click added at each new press, as the
// writers mix it: the click restarts at every press (either button) and
// plays across frame ends; 16-bit sums are clamped to the short range,
// 8-bit sums (unsigned, minus 128) to 0..255. Frame i's sound starts at
// sample FrameSoundStart(i) (the sound position the edit streams give for
// the frame: frame * rate / fps, rounded).
inline LONG FrameSoundStart(const MoviePlan& plan, LONG frame)
{
    return MulDiv(frame, LONG(plan.soundRate), LONG(plan.fps));
}

inline std::vector<BYTE> MixedSound(const MoviePlan& plan)
{
    std::vector<BYTE> sound = SourceSound(plan);
    const std::vector<BYTE> click = ClickSound(plan);
    const size_t bytesPerValue = plan.soundBits / 8;
    const size_t values = sound.size() / bytesPerValue, clickValues = click.size() / bytesPerValue;
    auto valueAt = [&](const std::vector<BYTE>& d, size_t i) {
        return bytesPerValue == 1 ? int(d[i]) : int(short(d[2 * i] | (d[2 * i + 1] << 8)));
    };
    auto put = [&](size_t i, int v) {
        if (bytesPerValue == 1)
            sound[i] = BYTE(std::clamp(v, 0, 255));
        else {
            const short s = short(std::clamp(v, -32768, 32767));
            sound[2 * i] = BYTE(s), sound[2 * i + 1] = BYTE(s >> 8);
        }
    };
    for (const Press& p : plan.presses) {
        size_t start = size_t(FrameSoundStart(plan, p.down)) * plan.channels;
        // A later press restarts the click: this one ends where the next begins.
        size_t end = start + clickValues;
        for (const Press& q : plan.presses)
            if (q.down > p.down)
                end = std::min(end, size_t(FrameSoundStart(plan, q.down)) * plan.channels);
        for (size_t i = start; i < end && i < values; ++i) {
            const int add = valueAt(click, i - start);
            put(i, valueAt(sound, i) + add - (bytesPerValue == 1 ? 128 : 0));
        }
    }
    return sound;
}

// A stream of the file with its header fields and format, or null.
inline PAVISTREAM AddRecordingStream(PAVIFILE file, DWORD type, DWORD handler, DWORD scale, DWORD rate,
                                     DWORD sampleSize, RECT frame, const void* format, LONG formatSize)
{
    AVISTREAMINFOA info {};
    info.fccType = type, info.fccHandler = handler;
    info.dwScale = scale, info.dwRate = rate, info.dwSampleSize = sampleSize;
    info.rcFrame = frame;
    PAVISTREAM stream = nullptr;
    if (AVIFileCreateStreamA(file, &stream, &info) != AVIERR_OK)
        return nullptr;
    if (AVIStreamSetFormat(stream, 0, const_cast<void*>(format), formatSize) != AVIERR_OK) {
        AVIStreamRelease(stream);
        return nullptr;
    }
    return stream;
}

// Writes the plan's recording to path: video "DIB " (uncompressed 24-bit),
// PCM sound and the cursor track, each sample a key sample but the cursor
// records without pictures.
inline void WriteMovieRecording(const std::string& path, const MoviePlan& plan)
{
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    const BITMAPINFOHEADER picture {
        40, plan.width, plan.height, 1, 24, BI_RGB, DWORD((plan.width * 3 + 3) / 4 * 4 * plan.height), 0, 0, 0, 0
    };
    const WORD align = WORD(plan.channels * plan.soundBits / 8);
    const WAVEFORMATEX wave {
        WAVE_FORMAT_PCM, plan.channels, plan.soundRate, plan.soundRate * align, align, plan.soundBits, 0
    };
    const DWORD noFormat = 0;
    const RECT frame { 0, 0, plan.width, plan.height };
    PAVISTREAM video = AddRecordingStream(file, streamtypeVIDEO, mmioFOURCC('D', 'I', 'B', ' '), 1, plan.fps, 0, frame,
                                          &picture, sizeof picture);
    PAVISTREAM sound = plan.sound
        ? AddRecordingStream(file, streamtypeAUDIO, 0, align, wave.nAvgBytesPerSec, align, {}, &wave, sizeof wave)
        : nullptr;
    PAVISTREAM cursor = AddRecordingStream(file, kCursorStreamType, mmioFOURCC('c', 'u', 'r', 's'), 1, plan.fps, 0, {},
                                           &noFormat, sizeof noFormat);
    EXPECT_TRUE(video && cursor && (sound || !plan.sound));
    for (LONG i = 0; video && i < plan.frames; ++i) {
        std::vector<BYTE> bits = SourcePixels(plan, i);
        EXPECT_EQ(AVIStreamWrite(video, i, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    }
    if (sound) {
        std::vector<BYTE> data = SourceSound(plan);
        EXPECT_EQ(AVIStreamWrite(sound, 0, plan.SoundSamples(), data.data(), LONG(data.size()), 0, nullptr, nullptr),
                  AVIERR_OK);
    }
    for (LONG i = 0; cursor && i < plan.frames; ++i) {
        std::vector<BYTE> r = CursorRecordOfFrame(plan, i);
        EXPECT_EQ(AVIStreamWrite(cursor, i, 1, r.empty() ? nullptr : r.data(), LONG(r.size()),
                                 r.size() > size_t(kCursorRecordHeadSize) ? AVIIF_KEYFRAME : 0, nullptr, nullptr),
                  AVIERR_OK);
    }
    for (PAVISTREAM stream : { cursor, sound, video })
        if (stream)
            AVIStreamRelease(stream);
    AVIFileRelease(file);
}

// The plan's project: the recording in a scratch project folder, the video,
// sound and cursor as edit streams of one clip each, and the overlay track.
class MovieProject {
public:
    explicit MovieProject(MoviePlan plan = {})
        : m_plan(std::move(plan))
    {
        WriteMovieRecording(m_folder / "recording.avi", m_plan);
        auto* video = new CVideoStream(&m_project.pom);
        EXPECT_TRUE(video->Open("recording.avi", 0, -1, FALSE, -1));
        m_video = m_held(new CEditStream(&m_project.pom));
        m_video->Append(video);
        if (m_plan.sound) {
            auto* sound = new CAudioStream(&m_project.pom);
            EXPECT_TRUE(sound->Open("recording.avi", 0, -1, FALSE));
            m_audio = m_held(new CEditStream(&m_project.pom));
            m_audio->Append(sound);
        }
        auto* cursor = new CCursorStream(&m_project.pom);
        EXPECT_TRUE(cursor->Open("recording.avi", 0, -1, FALSE));
        m_cursor = m_held(new CEditStream(&m_project.pom));
        m_cursor->Append(cursor);
        m_overlays = new COverlayStream(&m_project.pom);
        m_overlays->AddRef();
        if (m_plan.callout) {
            auto* callout = new CGraphicsOverlay(&m_project.pom);
            const RECT r = CalloutRect(m_plan);
            callout->m_graphicStyle = GraphicStyleRoundedBox;
            callout->m_iCornerRadius = 4;
            callout->m_fillClr1 = callout->m_fillClr2 = kCalloutColour;
            callout->m_outlineClr = kCalloutColour;
            callout->SetFadeInOut(FALSE);
            callout->SetPosition(r.left, r.top);
            callout->SetSize(r.right - r.left, r.bottom - r.top);
            EXPECT_TRUE(
                m_overlays->AddOverlay(callout, m_plan.calloutBegin, m_plan.calloutEnd - m_plan.calloutBegin, FALSE));
        }
        m_click = ClickSound(m_plan);
    }
    ~MovieProject() { m_overlays->Release(); }
    MovieProject(const MovieProject&) = delete;
    MovieProject& operator=(const MovieProject&) = delete;

    const MoviePlan& plan() const { return m_plan; }
    CEditStream* video() { return m_video; }
    CEditStream* audio() { return m_audio; }
    CEditStream* cursor() { return m_cursor; }
    COverlayStream* overlays() { return m_overlays; }
    const std::vector<BYTE>& click() const { return m_click; }
    // A path in the project folder for the test's output.
    std::string file(const std::string& name) const { return m_folder / name; }

private:
    MoviePlan m_plan;
    testkit::ProjectFolder m_folder;
    testkit::Project m_project;
    testkit::Held m_held;
    CEditStream* m_video = nullptr;
    CEditStream* m_audio = nullptr;
    CEditStream* m_cursor = nullptr;
    COverlayStream* m_overlays = nullptr;
    std::vector<BYTE> m_click;
};

// What output frame k must show at output size (width, height): the colour
// expected at a point given in source pixels, and whether a point is where
// the patch colour alone decides (away from patch edges, the cursor, its
// marks and the callout).
struct ExpectedFrame {
    const MoviePlan& plan;
    LONG frame;
    bool markRight = true;
    bool markLeft = true;

    bool InCallout(LONG x, LONG y) const
    {
        const RECT r = CalloutRect(plan);
        return frame >= plan.calloutBegin && frame < plan.calloutEnd && x >= r.left && x < r.right && y >= r.top
            && y < r.bottom;
    }
    // Within two pixels of the callout (its outline reaches its right and
    // bottom edges).
    bool NearCallout(LONG x, LONG y) const
    {
        const RECT r = CalloutRect(plan);
        return frame >= plan.calloutBegin && frame < plan.calloutEnd && x >= r.left - 2 && x < r.right + 2
            && y >= r.top - 2 && y < r.bottom + 2;
    }
    // The patch colour at a source point.
    COLORREF Patch(LONG x, LONG y) const
    {
        const int column = int(std::min<LONG>(x * kPatchColumns / plan.width, kPatchColumns - 1));
        const int row = int(std::min<LONG>(y * kPatchRows / plan.height, kPatchRows - 1));
        return PatchColour(frame, column, row);
    }
    // The cursor icon's box in source pixels.
    RECT IconRect() const
    {
        const POINT p = CursorPoint(plan, CursorRecordFrame(frame));
        return { p.x + kCursorIconOffset, p.y + kCursorIconOffset, p.x + kCursorIconOffset + kCursorIconSize,
                 p.y + kCursorIconOffset + kCursorIconSize };
    }
    // The star's colour at the frame, or CLR_INVALID when none is drawn.
    COLORREF StarColour() const
    {
        const LONG record = CursorRecordFrame(frame);
        if (markLeft && Held(plan, record, false))
            return RGB(255, 0, 0);
        if (markRight && Held(plan, record, true))
            return RGB(0, 255, 0);
        return CLR_INVALID;
    }
    POINT StarCentre() const { return CursorPoint(plan, CursorRecordFrame(frame)); }
};

} // namespace movietest
