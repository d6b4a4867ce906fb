#include "recorder/writers/FlvWriter.h"

#include "recorder/writers/Flv.h"
#include "recorder/writers/FlvRecords.h"
#include "recorder/writers/FlvScriptObject.h"

#include <windows.h>

#include <algorithm>

using namespace lintavo::flv;

namespace {

// The buffer goes to the file once it holds this much, after a video frame:
// the file's bytes are the same as with one write at the end, and memory no
// longer grows with the movie.
constexpr std::size_t WriteOutThreshold = 1 << 20;

bool IsBlockSize(int size)
{
    return size >= BlockSizeStep && size <= MaxBlockSize && size % BlockSizeStep == 0;
}

// A rectangle in screen coordinates (row 0 at the top) as bitmap rows (row
// 0 at the bottom), normalised and clipped to the picture; false when
// nothing of it is left.
bool ToBitmapRows(const RECT& screen, int width, int height, RECT& rows)
{
    long long left = std::min<long long>(screen.left, screen.right);
    long long right = std::max<long long>(screen.left, screen.right);
    long long top = std::min<long long>(height - static_cast<long long>(screen.top),
                                        height - static_cast<long long>(screen.bottom));
    long long bottom = std::max<long long>(height - static_cast<long long>(screen.top),
                                           height - static_cast<long long>(screen.bottom));
    left = std::max<long long>(left, 0);
    top = std::max<long long>(top, 0);
    right = std::min<long long>(right, width);
    bottom = std::min<long long>(bottom, height);
    if (left >= right || top >= bottom)
        return false;
    rows = { static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom) };
    return true;
}

void PutChunk(std::ostream& out, const std::string& chunk)
{
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

} // namespace

CFlvWriter::CFlvWriter()
    : m_file(INVALID_HANDLE_VALUE)
{
}

CFlvWriter::~CFlvWriter()
{
    Close();
}

bool CFlvWriter::Open(LPCSTR path, bool hasSound, bool hasVideo)
{
    if (m_file != INVALID_HANDLE_VALUE)
        return false;
    ResetSound();
    m_dwFrameCount = 0;
    m_iImageWidth = m_iImageHeight = m_iBlockWidth = m_iBlockHeight = 0;
    m_bWriteFailed = false;

    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    m_file = file;
    m_output = std::make_unique<std::ostringstream>();
    std::ostream& out = *m_output;

    out << CFlvFileHeader(hasSound, hasVideo);
    PutU32(out, 0); // previous-tag size of the first tag
    if (!m_bHasDuration && !m_bHasSize)
        return true;

    CFlvScriptObject metadata("onMetaData");
    if (m_bHasDuration)
        metadata.AddEntry("duration", m_dDuration * 0.001);
    if (m_bHasSize) {
        metadata.AddEntry("width", m_iWidth);
        metadata.AddEntry("height", m_iHeight);
    }
    out << CFlvScriptTagHeader(0, metadata.Length()) << metadata;
    PutU32(out, metadata.Length() + TagHeaderSize);
    return true;
}

bool CFlvWriter::AddCuePoint(const CFlvCuePoint& cuePoint)
{
    std::unique_ptr<CFlvScriptObject> object = cuePoint.BuildScriptObject();
    std::ostringstream chunk;
    chunk << CFlvScriptTagHeader(cuePoint.Time(), object->Length()) << *object;
    PutU32(chunk, object->Length() + TagHeaderSize);
    m_cueChunks.emplace(cuePoint.Time(), std::move(chunk).str());
    return true;
}

bool CFlvWriter::AddVideoFrame(const BITMAPINFOHEADER* format, const BYTE* bits, std::vector<RECT> changedRects,
                               DWORD timeMs, bool keyFrame, int blockWidth, int blockHeight)
{
    // Everything is checked before a byte is written.
    if (!IsOpen() || !format || !bits)
        return false;
    if (format->biCompression != BI_RGB || format->biBitCount != 24)
        return false;
    const int width = format->biWidth;
    const int height = format->biHeight;
    if (width <= 0 || height <= 0 || width > MaxImageSize || height > MaxImageSize)
        return false;
    const bool first = m_dwFrameCount == 0;
    if (!first && (width != m_iImageWidth || height != m_iImageHeight))
        return false;
    const bool key = keyFrame || first;
    if (key && (!IsBlockSize(blockWidth) || !IsBlockSize(blockHeight)))
        return false;
    if (!key) {
        blockWidth = m_iBlockWidth;
        blockHeight = m_iBlockHeight;
    }

    std::vector<RECT> changedRows;
    changedRows.reserve(changedRects.size());
    for (const RECT& screen : changedRects) {
        RECT rows;
        if (ToBitmapRows(screen, width, height, rows))
            changedRows.push_back(rows);
    }
    CScreenVideoPacket packet(width, height, blockWidth, blockHeight);
    if (!packet.Encode(bits, changedRows, key))
        return false;
    const DWORD dataSize = 1 + packet.Length();
    if (dataSize > MaxTagDataSize)
        return false;

    WriteWaitingChunks(Until::Due, timeMs);
    std::ostream& out = *m_output;
    out << CFlvVideoTagHeader(dataSize, timeMs, CodecScreenVideo, key ? FrameKey : FrameInter) << packet;
    PutU32(out, dataSize + TagHeaderSize);

    m_iImageWidth = width;
    m_iImageHeight = height;
    m_iBlockWidth = blockWidth;
    m_iBlockHeight = blockHeight;
    ++m_dwFrameCount;
    if (m_output->view().size() >= WriteOutThreshold)
        WriteOut();
    return !m_bWriteFailed;
}

// Moves waiting sound and cue chunks into the output in time order, a cue
// chunk before a sound chunk of the same time. Until::Due stops at the first
// chunk not yet due before a video frame at `timeMs`: sound is due up to and
// including that time, cue points strictly before it.
void CFlvWriter::WriteWaitingChunks(Until until, DWORD timeMs)
{
    for (;;) {
        auto sound = m_soundChunks.begin();
        auto cue = m_cueChunks.begin();
        const bool hasSound = sound != m_soundChunks.end();
        const bool hasCue = cue != m_cueChunks.end();
        if (until == Until::Due) {
            const bool soundDue = hasSound && sound->first <= timeMs;
            const bool cueDue = hasCue && cue->first < timeMs;
            if (!soundDue && !cueDue)
                return;
        } else if (!hasSound && !hasCue) {
            return;
        }
        if (hasCue && (!hasSound || cue->first <= sound->first)) {
            PutChunk(*m_output, cue->second);
            m_cueChunks.erase(cue);
        } else {
            PutChunk(*m_output, sound->second);
            m_soundChunks.erase(sound);
        }
    }
}

// Writes the output buffer to the file and empties it. After a failed write
// the rest of the file is dropped as it comes: the file is lost, and Flush
// and Close say so.
void CFlvWriter::WriteOut()
{
    std::string_view bytes = m_output->view();
    while (!m_bWriteFailed && !bytes.empty()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(m_file, bytes.data(), part, &written, nullptr) || written != part)
            m_bWriteFailed = true;
        bytes.remove_prefix(part);
    }
    m_output->str(std::string());
}

bool CFlvWriter::Flush()
{
    if (!IsOpen())
        return false;
    WriteWaitingChunks(Until::End);
    WriteOut();
    return !m_bWriteFailed;
}

bool CFlvWriter::Close()
{
    bool ok = true;
    if (m_file != INVALID_HANDLE_VALUE) {
        ok = Flush();
        if (!CloseHandle(m_file))
            ok = false;
        m_file = INVALID_HANDLE_VALUE;
    }
    ResetSound();
    m_output.reset();
    m_soundChunks.clear();
    m_cueChunks.clear();
    m_dwFrameCount = 0;
    return ok;
}
