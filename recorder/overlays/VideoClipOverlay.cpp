// The video clip overlay: opening the clip with picture and sound cut to the
// same length, drawing the frame of each offset, its sound, the SWF mask,
// clones sharing the streams, and the project keys.
#include "recorder/overlays/VideoClipOverlay.h"

#include "recorder/model/AudioStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/swf/FlashStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Bytes of colour table in front of a frame's pixels.
size_t ColourTableBytes(const BITMAPINFOHEADER& header)
{
    // A picture of more than 8 bits a pixel counts as having no table: Draw takes its pixels from
    // right behind the biSize bytes of header.
    if (header.biBitCount > 8)
        return 0;
    // An entry takes 4 bytes, and biClrUsed 0 stands for the full table: 8 bits a pixel give 256
    // entries, so 1024 bytes.
    return 4 * size_t(header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount);
}

} // namespace

CVideoClipOverlay::CVideoClipOverlay() = default;

// Load builds its scratch overlay with the default constructor instead, which joins no project
// manager.
CVideoClipOverlay::CVideoClipOverlay(CPOM* pom)
{
    JoinProjectManager(*this, pom);
}

// Gives back the stream references through Reset. Load relies on this: whatever its scratch
// overlay holds when it goes out of scope is released here.
CVideoClipOverlay::~CVideoClipOverlay()
{
    Reset();
}

IMediaStream* CVideoClipOverlay::GetAudioStream()
{
    return m_pAudioStream;
}

// Drops the overlay's one reference on each stream. The pointers are cleared as well, so a second
// call, such as the destructor's after a failed LoadClip, releases nothing twice.
void CVideoClipOverlay::ReleaseStreams()
{
    if (m_pVideoStream)
        m_pVideoStream->Release();
    if (m_pAudioStream)
        m_pAudioStream->Release();
    m_pVideoStream = nullptr;
    m_pAudioStream = nullptr;
}

// Clears clip, place, switches and text, but not the natural size, which LoadClip sets itself.
void CVideoClipOverlay::Reset()
{
    m_lVideoFrameCount = 0;
    m_bFadeInOut = 0;
    m_lTransparencyPercent = 0;
    m_bGrayOutBackground = 0;
    m_lForcedVideoSamplesPerSecond = -1;
    ReleaseStreams();
    m_text.Reset();
    m_imageRect = RECT {};
    m_iXpos = m_iYpos = m_iWidth = m_iHeight = 0;
    m_lAVSyncOffsetFrames = 0;
}

// Sets the natural size but not the drawn one: after a reset the rectangle is 0 x 0 until SetSize
// or ResetSize is called. A failure ends in Reset even with keepStreams, so a caller that wants
// place and text back has to save them first, as SetVideoFrameCount does.
BOOL CVideoClipOverlay::LoadClip(const char* path, LONG frameCount, LONG forcedRate, BOOL keepStreams)
{
    if (keepStreams) {
        if (m_pVideoStream)
            m_pVideoStream->Close();
        if (m_pAudioStream)
            m_pAudioStream->Close();
    } else {
        Reset();
    }
    // Streams that were kept are used again; a missing one, such as the sound stream dropped for a
    // silent clip, is made anew.
    if (!m_pVideoStream) {
        m_pVideoStream = new CVideoStream(GetPOM());
        m_pVideoStream->AddRef();
    }
    if (!m_pAudioStream) {
        m_pAudioStream = new CAudioStream(GetPOM());
        m_pAudioStream->AddRef();
    }
    m_lVideoFrameCount = frameCount;
    m_lForcedVideoSamplesPerSecond = forcedRate;
    // Opening puts the sync offset back to 0, so it has to be set after LoadClip or
    // SetVideoFrameCount, not before.
    m_lAVSyncOffsetFrames = 0;
    // A placeholder of 100 x 100 stands in for the picture size, so that an overlay without clip
    // still has a natural size and an aspect ratio.
    m_imageRect = RECT { 0, 0, 100, 100 };
    m_iDefaultWidth = m_iDefaultHeight = 100;
    if (!path || !*path)
        return TRUE;

    if (!m_pVideoStream->Open(path, 0, frameCount, TRUE, forcedRate)) {
        Reset();
        return FALSE;
    }
    // The sound is first opened in full, because its length decides which of the two gets cut.
    if (!m_pAudioStream->Open(path, 0, -1, FALSE)) {
        m_pAudioStream->Release(); // a clip without sound
        m_pAudioStream = nullptr;
    } else {
        // Lengths are compared in sound samples. With 250 frames at 25 a second and 12 seconds of
        // sound at 44100 Hz, the picture needs 441000 of 529200 samples, so the sound is opened
        // again with 441000.
        const LONG audioForVideo = m_pAudioStream->ConvertSampleFrom(m_pVideoStream, m_pVideoStream->GetLength());
        bool ok;
        if (audioForVideo < m_pAudioStream->GetLength()) {
            ok = m_pAudioStream->Open(path, 0, audioForVideo, TRUE);
        } else {
            // The sound is the shorter one or just as long: 8 seconds of it in the same example
            // cut the picture to 200 frames. The sound is then opened again to the length of the
            // frames really kept, so that both end together.
            const LONG videoForAudio = m_pVideoStream->ConvertSampleFrom(m_pAudioStream, m_pAudioStream->GetLength());
            ok = m_pVideoStream->Open(path, 0, videoForAudio, TRUE, forcedRate)
                && m_pAudioStream->Open(
                    path, 0, m_pAudioStream->ConvertSampleFrom(m_pVideoStream, m_pVideoStream->GetLength()), TRUE);
        }
        if (!ok) {
            Reset();
            return FALSE;
        }
    }
    // Read after the cutting, so that -1 turns into the shortened length and not the file's.
    if (m_lVideoFrameCount == -1)
        m_lVideoFrameCount = m_pVideoStream->GetLength();
    LONG size = 0;
    // The format comes in a new[] block that is freed here on both paths. It has to hold a whole
    // BITMAPINFOHEADER before the copy below may read it.
    BYTE* format = m_pVideoStream->GetFormat(0, &size);
    if (!format || size < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) {
        delete[] format;
        Reset();
        return FALSE;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, format, sizeof header);
    delete[] format;
    // A bottom-up height is negated: -2^31 has no positive twin.
    if (header.biHeight == INT32_MIN) {
        Reset();
        return FALSE;
    }
    m_imageRect = RECT { 0, 0, header.biWidth, std::abs(header.biHeight) };
    // The sign of biHeight only tells the row order: -480 is a top-down picture 480 rows high.
    m_iDefaultWidth = header.biWidth;
    m_iDefaultHeight = std::abs(header.biHeight);
    return TRUE;
}

// Place, font name, size, colour and text are saved first and put back whatever LoadClip returns,
// since a failed opening resets the overlay.
void CVideoClipOverlay::SetVideoFrameCount(LONG count)
{
    const RECT rect = GetRect();
    const CString name = m_text.m_fontName, text = m_text.m_textString;
    const LONG size = m_text.m_iFontSize;
    const COLORREF colour = m_text.m_fontColor;
    // Copied before LoadClip closes or releases the stream it comes from. Without a stream the
    // path is empty, and LoadClip then gives an overlay without clip.
    const CString file = m_pVideoStream ? m_pVideoStream->GetFileName() : CString();
    LoadClip(file, count, m_lForcedVideoSamplesPerSecond, TRUE);
    m_text.SetFont(name, size);
    m_text.m_fontColor = colour;
    m_text.SetText(text);
    SetPosition(rect.left, rect.top);
    SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

// The sync offset plays no part here: Draw shifts the picture against the sound instead.
BYTE* CVideoClipOverlay::GetFrameAudio(LONG frameOffset, LONG* bytes, LONG* samples)
{
    if (bytes)
        *bytes = 0;
    if (samples)
        *samples = 0;
    if (!m_pVideoStream || !m_pAudioStream)
        return nullptr;
    // The block runs from the first sample of this frame to the first of the next, not over a
    // fixed count. At 44100 Hz and 24 frames a second a frame lasts 1837.5 samples, so block
    // lengths differ, but neighbours meet without gap or overlap. At INT32_MAX both ends are equal
    // and the range is empty.
    const LONG first = m_pAudioStream->ConvertSampleFrom(m_pVideoStream, frameOffset);
    const LONG next
        = m_pAudioStream->ConvertSampleFrom(m_pVideoStream, frameOffset < INT32_MAX ? frameOffset + 1 : frameOffset);
    LONG readBytes = 0, readSamples = 0;
    const BYTE* sound = m_pAudioStream->Read(first, next - first, &readSamples, &readBytes);
    if (!sound || readBytes <= 0)
        return nullptr;
    // What the stream hands out is its own cache: the caller gets a copy.
    BYTE* copy = new BYTE[readBytes];
    std::memcpy(copy, sound, readBytes);
    if (bytes)
        *bytes = readBytes;
    if (samples)
        *samples = readSamples;
    return copy;
}

BOOL CVideoClipOverlay::Draw(CDC* cdc, BYTE alpha, LONG frameOffset)
{
    // Text alone is enough to draw: without a video stream the picture is skipped and the text
    // appears at the plain track alpha.
    if (!cdc || (!m_pVideoStream && m_text.m_textString.IsEmpty()))
        return FALSE;
    HDC dc = cdc->GetSafeHdc();
    LONG offset = frameOffset;
    // The sync offset is stored: their sum may leave 32 bits.
    if (m_pAudioStream)
        offset = static_cast<LONG>(std::clamp<int64_t>(int64_t(offset) + m_lAVSyncOffsetFrames, 0, INT32_MAX));
    BYTE textAlpha = alpha;
    if (m_pVideoStream) {
        // Track alpha 200 at 40 percent transparency gives 120, for picture and text alike.
        const BYTE effective = EffectiveAlpha(alpha);
        textAlpha = effective;
        // GetEnd is one past the last frame: with end 100, offset 120 shows frame 99.
        const LONG end = m_pVideoStream->GetEnd();
        if (offset >= end)
            offset = end - 1;
        LONG bytes = 0;
        // The frame belongs to the stream's decoder; it is not freed here.
        const BYTE* frame = m_pVideoStream->Read(offset, 1, nullptr, &bytes);
        if (!frame || bytes < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
            return FALSE;
        BITMAPINFOHEADER header;
        std::memcpy(&header, frame, sizeof header);
        // The frame is one block of header, colour table and pixels. With a 40-byte header the
        // pixels start at 40 for 24 bits and at 1064 for 8 bits with a full table. The test below
        // refuses a header size under 40 and a block that ends before its pixels.
        const size_t start = header.biSize + ColourTableBytes(header);
        if (header.biSize < sizeof header || start >= static_cast<size_t>(bytes))
            return FALSE;
        const auto* info = reinterpret_cast<const BITMAPINFO*>(frame);
        const int sourceWidth = m_imageRect.right - m_imageRect.left,
                  sourceHeight = m_imageRect.bottom - m_imageRect.top;
        // An opaque picture is stretched straight onto the target. The caller's stretch mode is
        // put back afterwards, as the device context is not the overlay's.
        if (effective == 255) {
            const int mode = SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight, 0, 0, sourceWidth, sourceHeight, frame + start,
                          info, DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, mode);
        } else if (FitsInMemory(m_iWidth, m_iHeight)) {
            // StretchDIBits cannot blend, so the frame is stretched to its final size in memory
            // and then blended with one constant alpha. A rectangle that FitsInMemory refuses gets
            // no picture, but its text is still drawn.
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, m_iWidth, m_iHeight);
            HGDIOBJ old = SelectObject(memory, bitmap);
            SetStretchBltMode(memory, COLORONCOLOR);
            StretchDIBits(memory, 0, 0, m_iWidth, m_iHeight, 0, 0, sourceWidth, sourceHeight, frame + start, info,
                          DIB_RGB_COLORS, SRCCOPY);
            const BLENDFUNCTION blend { AC_SRC_OVER, 0, effective, 0 };
            AlphaBlend(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight, memory, 0, 0, m_iWidth, m_iHeight, blend);
            // The bitmap has to leave the memory context before it can be deleted.
            SelectObject(memory, old);
            DeleteObject(bitmap);
            DeleteDC(memory);
        }
    }
    m_text.Draw(dc, m_iXpos, m_iYpos, m_iWidth, m_iHeight, textAlpha);
    return TRUE;
}

int CVideoClipOverlay::WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG)
{
    // SWF measures in twips, 20 to a pixel: a width of 320 at scale 0.5 becomes 3200. The position
    // is left out, so the shape has the clip's top left corner as its origin.
    const int64_t w = static_cast<int64_t>(std::trunc(m_iWidth * scaleX * 20));
    const int64_t h = static_cast<int64_t>(std::trunc(m_iHeight * scaleY * 20));
    constexpr int64_t kFar = 32000;
    FlashFillStyleSolid black(FlashRGB(0, 0, 0, 255));
    FlashLineStyle edge(1, FlashRGB(0, 0, 0, 255));
    FlashFillStyleArray fills;
    fills.AddFillStyle(&black);
    FlashLineStyleArray lines;
    lines.AddLineStyle(&edge);
    FlashShapeWithStyle shape;
    shape.SetFillStyleArray(fills);
    shape.SetLineStyleArray(lines);
    // Above, below, left and right of the clip rectangle (0, 0)-(w, h).
    const int64_t bands[4][4] = {
        { -kFar, -kFar, kFar, 0 },
        { -kFar, h, kFar, h + kFar },
        { -kFar, 0, 0, h },
        { w, 0, w + kFar, h },
    };
    for (const auto& band : bands) {
        const int64_t left = band[0], top = band[1], right = band[2], bottom = band[3];
        // Style numbers count from 1, 0 being no style. The edges are relative steps and run
        // clockwise from the top left corner, which puts the inside of the band on their right,
        // the side that fill style 1 paints.
        shape.AddShapeRecordChange(FlashShapeRecordChange(static_cast<int32_t>(left), static_cast<int32_t>(top))
                                       .ChangeFillStyle1(1)
                                       .ChangeLineStyle(1));
        AddStraightEdge(shape, right - left, 0);
        AddStraightEdge(shape, 0, bottom - top);
        AddStraightEdge(shape, left - right, 0);
        AddStraightEdge(shape, 0, top - bottom);
    }
    FlashTagDefineShape3 tag(shape);
    out << tag;
    return tag.GetID();
}

// The sound is opened from the same path as the picture, so one name covers both.
std::set<CString> CVideoClipOverlay::GetSourceFileNames()
{
    if (!m_pVideoStream)
        return {};
    return { m_pVideoStream->GetFileName() };
}

IOverlay* CVideoClipOverlay::Clone()
{
    auto* clone = new CVideoClipOverlay(GetPOM());
    clone->m_lForcedVideoSamplesPerSecond = m_lForcedVideoSamplesPerSecond;
    clone->m_imageRect = m_imageRect;
    clone->m_pVideoStream = m_pVideoStream;
    clone->m_pAudioStream = m_pAudioStream;
    // The clone's destructor releases both streams, so it needs references of its own.
    if (m_pVideoStream)
        m_pVideoStream->AddRef();
    if (m_pAudioStream)
        m_pAudioStream->AddRef();
    clone->m_lAVSyncOffsetFrames = m_lAVSyncOffsetFrames;
    CopyPlacementTo(*clone);
    clone->m_lVideoFrameCount = m_lVideoFrameCount;
    m_text.CopyTo(clone->m_text);
    CopyBaseTo(*clone);
    return clone;
}

// The key names have to match those in Load, which fails without a video stream but accepts a
// store without sound, sync offset or owner.
bool CVideoClipOverlay::Save(CStorage* storage, bool saveReferenced)
{
    if (!storage || !IOverlay::Save(storage, saveReferenced))
        return false;
    storage->Save("m_lForcedVideoSamplesPerSecond", m_lForcedVideoSamplesPerSecond);
    storage->Save("m_imageRect", m_imageRect);
    storage->SaveObjectRef("m_pVideoStream", m_pVideoStream, true);
    storage->SaveObjectRef("m_pAudioStream", m_pAudioStream, true);
    storage->Save("m_lAVSyncOffsetFrames", m_lAVSyncOffsetFrames);
    SavePlacement(storage);
    storage->Save("m_lVideoFrameCount", m_lVideoFrameCount);
    SaveSwitches(storage);
    m_text.Save(storage);
    storage->SaveObjectRef("m_pOwningSolidBackgroundStream", m_pOwningStream, false);
    return true;
}

bool CVideoClipOverlay::Load(CStorage* storage)
{
    if (!storage)
        return false;
    // Every key goes into a scratch overlay first and is checked there, so
    // that a load that fails leaves this one as it was.
    CVideoClipOverlay loaded;
    // A reference, so that the checks in the condition below see the rectangle its earlier term
    // has just loaded. They are made in 64 bits because Draw subtracts these edges in 32.
    const RECT& rect = loaded.m_imageRect;
    LoadedBase base;
    if (!storage->Load("m_lForcedVideoSamplesPerSecond", loaded.m_lForcedVideoSamplesPerSecond)
        || !storage->Load("m_imageRect", loaded.m_imageRect) || !FitsInLong(int64_t(rect.right) - rect.left)
        || !FitsInLong(int64_t(rect.bottom) - rect.top) || !loaded.LoadPlacement(storage)
        || !storage->Load("m_lVideoFrameCount", loaded.m_lVideoFrameCount) || !loaded.LoadSwitches(storage)
        || !loaded.m_text.Load(storage) || !ReadBase(storage, base))
        return false;
    // A reference to an object of another type turns into null through the cast: for the picture
    // the load fails, for the sound the clip is silent.
    CVideoStream* video = dynamic_cast<CVideoStream*>(storage->LoadObjectRef("m_pVideoStream"));
    if (!video)
        return false;
    CAudioStream* audio = storage->HasProperty("m_pAudioStream")
        ? dynamic_cast<CAudioStream*>(storage->LoadObjectRef("m_pAudioStream"))
        : nullptr;
    // The references belong to the scratch overlay from here on, so its destructor accounts for
    // them.
    loaded.m_pVideoStream = video;
    video->AddRef();
    loaded.m_pAudioStream = audio;
    if (audio)
        audio->AddRef();
    if (!storage->Load("m_lAVSyncOffsetFrames", loaded.m_lAVSyncOffsetFrames))
        loaded.m_lAVSyncOffsetFrames = 0;
    if (!loaded.m_text.m_textString.IsEmpty())
        loaded.m_text.SetFont(loaded.m_text.m_fontName, loaded.m_text.m_iFontSize);
    CSolidBackgroundStream* owner = storage->HasProperty("m_pOwningSolidBackgroundStream")
        ? dynamic_cast<CSolidBackgroundStream*>(storage->LoadObjectRef("m_pOwningSolidBackgroundStream"))
        : nullptr;

    // The scratch overlay releases the streams this one held.
    std::swap(m_lForcedVideoSamplesPerSecond, loaded.m_lForcedVideoSamplesPerSecond);
    // No early return follows, so the overlay is exchanged as a whole.
    std::swap(m_imageRect, loaded.m_imageRect);
    std::swap(m_pVideoStream, loaded.m_pVideoStream);
    std::swap(m_pAudioStream, loaded.m_pAudioStream);
    std::swap(m_lVideoFrameCount, loaded.m_lVideoFrameCount);
    std::swap(m_lAVSyncOffsetFrames, loaded.m_lAVSyncOffsetFrames);
    TakePlacedFrom(loaded);
    CommitBase(base);
    // The owner is kept as a plain pointer, without a reference taken here.
    m_pOwningStream = owner;
    return true;
}
