// The cursor track of a recording file: a stream after video and sound with
// one cursor record per frame index the capture timer took.
#include "recorder/app/RavloDlg.h"

#include "recorder/model/CursorRecord.h"
#include "recorder/model/CursorStream.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kCursorHandler = mmioFOURCC('c', 'u', 'r', 's');
// A bitmap's description as a record stores it: the 32-bit layout of
// BITMAP (type, width, height, bytes a line, planes, bits a pixel, and a
// bits pointer stored as 0).
constexpr size_t kStoredBitmapSize = 24;

std::vector<BYTE> StoredBitmap(const BITMAP& info)
{
    std::vector<BYTE> out(kStoredBitmapSize, 0);
    LONG longs[4] = { info.bmType, info.bmWidth, info.bmHeight, info.bmWidthBytes };
    WORD words[2] = { info.bmPlanes, info.bmBitsPixel };
    std::memcpy(out.data(), longs, sizeof longs);
    std::memcpy(out.data() + 16, words, sizeof words);
    return out;
}

} // namespace

int CRavloDlg::CreateCursorStream()
{
    if (!m_pAviFile)
        return 0;
    AVISTREAMINFOA info {};
    info.fccType = kCursorStreamType;
    info.fccHandler = kCursorHandler;
    info.dwScale = 1;
    info.dwRate = static_cast<DWORD>(1000.0 / m_dFramePeriod + 0.5);
    info.dwSuggestedBufferSize = kCursorRecordHeadSize;
    if (AVIFileCreateStreamA(m_pAviFile, &m_pCursorStream, &info) != AVIERR_OK) {
        m_pCursorStream = nullptr;
        return 0;
    }
    DWORD format = 0;
    if (AVIStreamSetFormat(m_pCursorStream, 0, &format, sizeof format) != AVIERR_OK) {
        ReleaseCursorStream();
        return 0;
    }
    return 1;
}

void CRavloDlg::ReleaseCursorStream()
{
    if (m_pCursorStream)
        AVIStreamRelease(m_pCursorStream);
    m_pCursorStream = nullptr;
}

int CRavloDlg::WriteCursorSample(int frame, CPoint position, CPoint drawnPosition, BOOL left, BOOL right,
                                 const BITMAP* maskInfo, const BYTE* maskBits, int maskLength, const BITMAP* colourInfo,
                                 const BYTE* colourBits, int colourLength)
{
    if (!m_pCursorStream)
        return 0;
    CursorRecordHead head;
    head.flags = static_cast<BYTE>((left ? kCursorFirstDown : 0) | (right ? kCursorSecondDown : 0)
                                   | (left && !m_bPrevLeft ? kCursorFirstPressed : 0)
                                   | (right && !m_bPrevRight ? kCursorSecondPressed : 0));
    m_bPrevLeft = left;
    m_bPrevRight = right;
    head.x = static_cast<SHORT>(position.x);
    head.y = static_cast<SHORT>(position.y);
    head.imageX = static_cast<SHORT>(drawnPosition.x);
    head.imageY = static_cast<SHORT>(drawnPosition.y);
    std::vector<std::vector<BYTE>> blocks;
    if (maskInfo && maskBits && maskLength > 0) {
        blocks.push_back(StoredBitmap(*maskInfo));
        blocks.emplace_back(maskBits, maskBits + maskLength);
        if (colourInfo && colourBits && colourLength > 0) {
            blocks.push_back(StoredBitmap(*colourInfo));
            blocks.emplace_back(colourBits, colourBits + colourLength);
        }
    }
    std::vector<BYTE> record = BuildCursorRecord(head, blocks);
    if (record.empty()) // a picture too large for a record: the head alone
        record = BuildCursorRecord(head, {});
    const bool key = !blocks.empty() && record.size() > static_cast<size_t>(kCursorRecordHeadSize);
    return AVIStreamWrite(m_pCursorStream, frame, 1, record.data(), static_cast<LONG>(record.size()),
                          key ? AVIIF_KEYFRAME : 0, nullptr, nullptr)
            == AVIERR_OK
        ? 1
        : 0;
}
