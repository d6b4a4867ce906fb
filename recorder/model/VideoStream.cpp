#include "recorder/model/VideoStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

namespace {

// The streams that hold a decoder, oldest first.
std::list<CVideoStream*> g_frameGetterHolders;

} // namespace

bool IsSaneFrameHeader(const BITMAPINFOHEADER& header)
{
    static constexpr WORD kBitCounts[] = { 1, 4, 8, 16, 24, 32 };
    if (header.biSize < 40 || header.biCompression != BI_RGB)
        return false;
    if (header.biWidth <= 0 || header.biWidth > kMaxFrameDimension || header.biHeight == 0
        || header.biHeight > kMaxFrameDimension || header.biHeight < -kMaxFrameDimension)
        return false;
    return std::find(std::begin(kBitCounts), std::end(kBitCounts), header.biBitCount) != std::end(kBitCounts);
}

CVideoStream::~CVideoStream()
{
    CVideoStream::Close();
}

DWORD CVideoStream::ColourCount(const BITMAPINFOHEADER& header)
{
    return header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount;
}

double CVideoStream::Ratio() const
{
    return Converting() ? m_dRate / m_lConvertToSamplesPerSecond : 1.0;
}

LONG CVideoStream::ToFileAbsolute(LONG n) const
{
    double frame = std::trunc(static_cast<double>(n) * Ratio());
    return static_cast<LONG>(std::clamp(frame, -2147483648.0, 2147483647.0));
}

LONG CVideoStream::ToFile(LONG pos) const
{
    LONG offset = ToFileAbsolute(m_lConvSampleBegin + pos) - m_lSampleBegin;
    return std::clamp<LONG>(offset, 0, std::max<LONG>(m_lSampleCount - 1, 0));
}

LONG CVideoStream::FromFile(LONG offset) const
{
    LONG target = m_lSampleBegin + offset;
    LONG n = static_cast<LONG>(std::clamp(std::trunc(target / Ratio()), -2147483648.0, 2147483647.0));
    while (n > 0 && ToFileAbsolute(n - 1) >= target)
        --n;
    while (ToFileAbsolute(n) < target && n < 0x7FFFFFFF)
        ++n;
    return std::clamp<LONG>(n - m_lConvSampleBegin, 0, std::max<LONG>(m_lConvSampleCount - 1, 0));
}

LONG CVideoStream::FileFrameOf(LONG pos)
{
    return std::min(m_lSampleBegin + ToFile(pos), LastFileFrame());
}

BOOL CVideoStream::Open(const char* name, LONG convBegin, LONG convCount, BOOL extendLast, LONG convertToRate)
{
    Close();
    if (!CAviStream::Open(name, streamtypeVIDEO))
        return FALSE;
    if ((convertToRate != -1 && convertToRate <= 0) || convBegin < 0 || convCount < -1
        || !stream_rules::RunFits(convBegin, convCount)) {
        Close();
        return FALSE;
    }
    m_lConvertToSamplesPerSecond = convertToRate;
    m_lConvSampleBegin = convBegin;
    LONG fileBegin = ToFileAbsolute(convBegin);
    LONG fileEnd = CAviStream::GetEnd();
    if (!CAviStream::IsValidSample(fileBegin)) {
        Close();
        return FALSE;
    }
    LONG fileCount = 0;
    if (convCount >= 0) {
        m_lConvSampleCount = convCount;
        long long files
            = convCount > 0 ? static_cast<long long>(ToFileAbsolute(convBegin + convCount - 1)) - fileBegin + 1 : 0;
        if (files > 0x7FFFFFFF) {
            Close();
            return FALSE;
        }
        fileCount = static_cast<LONG>(files);
        if (static_cast<long long>(fileBegin) + fileCount > fileEnd && !extendLast) {
            Close();
            return FALSE;
        }
    } else {
        // As many converted frames as show a frame of the file.
        LONG n = static_cast<LONG>(std::min(std::trunc(fileEnd / Ratio()), 2147483647.0));
        while (n > convBegin && ToFileAbsolute(n - 1) >= fileEnd)
            --n;
        while (ToFileAbsolute(n) < fileEnd && n < 0x7FFFFFFF)
            ++n;
        m_lConvSampleCount = std::max<LONG>(n - convBegin, 0);
        fileCount = m_lConvSampleCount > 0 ? ToFileAbsolute(n - 1) - fileBegin + 1 : 0;
    }
    m_lSampleBegin = fileBegin;
    m_lSampleCount = fileCount;
    m_bExtendLastSample = extendLast ? TRUE : FALSE;
    if (!OpenFrameGetter()) {
        Close();
        return FALSE;
    }
    auto* frame = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(m_pGetFrame, m_lSampleBegin));
    if (!frame || !IsSaneFrameHeader(*frame)) {
        Close();
        return FALSE;
    }
    m_frameHeader = *frame;
    m_frameHeader.biSize = 40;
    if (m_frameHeader.biHeight < 0)
        m_frameHeader.biHeight = -m_frameHeader.biHeight;
    m_frameHeader.biSizeImage
        = static_cast<DWORD>(DibRowSize(m_frameHeader.biWidth, m_frameHeader.biBitCount) * m_frameHeader.biHeight);
    return TRUE;
}

bool CVideoStream::OpenFrameGetter()
{
    m_pGetFrame = AVIStreamGetFrameOpen(m_pAviStream, nullptr);
    if (!m_pGetFrame && !g_frameGetterHolders.empty()) {
        // Out of decoders: the oldest holder gives its own up, once.
        CVideoStream* oldest = g_frameGetterHolders.front();
        if (oldest && oldest != this) {
            oldest->CloseFrameGetter();
            m_pGetFrame = AVIStreamGetFrameOpen(m_pAviStream, nullptr);
        }
    }
    if (!m_pGetFrame)
        return false;
    if (std::find(g_frameGetterHolders.begin(), g_frameGetterHolders.end(), this) == g_frameGetterHolders.end())
        g_frameGetterHolders.push_back(this);
    return true;
}

void CVideoStream::LeaveHolderList()
{
    g_frameGetterHolders.remove(this);
}

BOOL CVideoStream::CloseFrameGetter()
{
    if (!m_pGetFrame || AVIStreamGetFrameClose(m_pGetFrame) != AVIERR_OK)
        return FALSE;
    m_pGetFrame = nullptr;
    LeaveHolderList();
    return TRUE;
}

void CVideoStream::CloseAllFrameGetters()
{
    std::list<CVideoStream*> holders;
    holders.swap(g_frameGetterHolders);
    for (CVideoStream* stream : holders) {
        if (stream->m_pGetFrame)
            AVIStreamGetFrameClose(stream->m_pGetFrame);
        stream->m_pGetFrame = nullptr;
    }
}

std::vector<CVideoStream*> CVideoStream::GetFrameGetterHolders()
{
    return { g_frameGetterHolders.begin(), g_frameGetterHolders.end() };
}

void CVideoStream::Close()
{
    m_frameHeader = {};
    m_frame.clear();
    m_frame.shrink_to_fit();
    if (m_pGetFrame)
        AVIStreamGetFrameClose(m_pGetFrame);
    m_pGetFrame = nullptr;
    LeaveHolderList();
    m_lSampleBegin = m_lSampleCount = 0;
    m_bExtendLastSample = FALSE;
    m_lConvertToSamplesPerSecond = -1;
    m_lConvSampleBegin = m_lConvSampleCount = 0;
    CAviStream::Close();
}

LONG CVideoStream::GetRate()
{
    return Converting() ? m_lConvertToSamplesPerSecond : m_lRate;
}

LONG CVideoStream::SampleToTime(LONG sample)
{
    return Converting() ? MulDiv(sample, 1000, m_lConvertToSamplesPerSecond) : CAviStream::SampleToTime(sample);
}

LONG CVideoStream::TimeToSample(LONG milliseconds)
{
    return Converting() ? MulDiv(milliseconds, m_lConvertToSamplesPerSecond, 1000)
                        : CAviStream::TimeToSample(milliseconds);
}

LONG CVideoStream::GetMaxSampleSize()
{
    const BITMAPINFOHEADER& h = m_frameHeader;
    return static_cast<LONG>(h.biSize + (h.biBitCount < 9 ? 1024 : 0)
                             + h.biHeight * DibRowSize(h.biWidth, h.biBitCount));
}

BYTE* CVideoStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (!IsValidSample(first) || count <= 0)
        return nullptr;
    if (!m_pGetFrame && !OpenFrameGetter())
        return nullptr;
    auto* frame = static_cast<BYTE*>(AVIStreamGetFrame(m_pGetFrame, FileFrameOf(first)));
    if (!frame)
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, frame, sizeof header);
    if (!IsSaneFrameHeader(header) || header.biWidth != m_frameHeader.biWidth
        || header.biBitCount != m_frameHeader.biBitCount || std::abs(header.biHeight) != m_frameHeader.biHeight)
        return nullptr;
    LONG pixels = m_frameHeader.biHeight * DibRowSize(header.biWidth, header.biBitCount);
    if (header.biBitCount > 8) {
        if (samples)
            *samples = 1;
        if (bytes)
            *bytes = static_cast<LONG>(header.biSize) + pixels;
        return frame;
    }
    // The frame goes out with exactly the colours of the stream's format in
    // its table, so that every reader finds the pixels at biSize + 4 x
    // biClrUsed.
    DWORD frameColours = ColourCount(header);
    LONG formatSize = 0;
    BYTE* format = GetFormat(first, &formatSize);
    if (!format)
        return nullptr;
    BITMAPINFOHEADER formatHeader;
    std::memcpy(&formatHeader, format, sizeof formatHeader);
    DWORD colours = formatHeader.biClrUsed;
    if (colours > frameColours) {
        delete[] format;
        return nullptr;
    }
    header.biSize = 40;
    header.biClrUsed = colours;
    header.biClrImportant = formatHeader.biClrImportant;
    m_frame.resize(40 + 4 * static_cast<size_t>(colours) + static_cast<size_t>(pixels));
    std::memcpy(m_frame.data(), &header, 40);
    std::memcpy(m_frame.data() + 40, format + 40, 4 * static_cast<size_t>(colours));
    delete[] format;
    const BYTE* framePixels = frame + 40 + 4 * static_cast<size_t>(frameColours);
    std::memcpy(m_frame.data() + 40 + 4 * static_cast<size_t>(colours), framePixels, static_cast<size_t>(pixels));
    if (samples)
        *samples = 1;
    if (bytes)
        *bytes = static_cast<LONG>(m_frame.size());
    return m_frame.data();
}

BYTE* CVideoStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count > 0 && samples)
        *samples = 1;
    return nullptr;
}

BYTE* CVideoStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    if (!IsValidSample(pos))
        return nullptr;
    if (m_frameHeader.biBitCount > 8) {
        BYTE* block = new BYTE[44] {};
        std::memcpy(block, &m_frameHeader, 40);
        if (size)
            *size = 44;
        return block;
    }
    std::vector<BYTE> file = ReadFileFormat(FileFrameOf(pos));
    if (file.size() < 40)
        return nullptr;
    BITMAPINFOHEADER fileHeader;
    std::memcpy(&fileHeader, file.data(), 40);
    DWORD colours = fileHeader.biClrUsed ? fileHeader.biClrUsed : 1u << m_frameHeader.biBitCount;
    if (colours > (1u << m_frameHeader.biBitCount))
        return nullptr;
    // The table begins after the file header's own size; entries the block
    // does not hold stay black.
    size_t tableAt = std::clamp<size_t>(fileHeader.biSize, 40, file.size());
    LONG blockSize = 40 + 4 * static_cast<LONG>(colours);
    BYTE* block = new BYTE[blockSize] {};
    BITMAPINFOHEADER header = m_frameHeader;
    header.biClrUsed = colours;
    header.biClrImportant = fileHeader.biClrImportant;
    std::memcpy(block, &header, 40);
    std::memcpy(block + 40, file.data() + tableAt, std::min(file.size() - tableAt, 4 * static_cast<size_t>(colours)));
    for (DWORD i = 0; i < colours; ++i)
        block[40 + 4 * i + 3] = 0;
    if (size)
        *size = blockSize;
    return block;
}

LONG CVideoStream::FindKeySample(LONG pos, BOOL backward)
{
    if (pos == 0)
        return 0;
    if (pos < 0)
        return backward ? -1 : 0;
    if (pos >= m_lConvSampleCount && !backward)
        return -1;
    LONG c = ToFile(std::min(pos, m_lConvSampleCount - 1));
    if (c == 0)
        return 0;
    LONG from = std::min(m_lSampleBegin + c, LastFileFrame());
    LONG found;
    if (backward) {
        found = AVIStreamFindSample(m_pAviStream, from, FIND_FORMAT | FIND_PREV);
        if (found < 0)
            return 0;
    } else {
        LONG start = AVIStreamFindSample(m_pAviStream, from - 1, FIND_ANY | FIND_PREV);
        found = AVIStreamFindSample(m_pAviStream, start < 0 ? from : start, FIND_FORMAT | FIND_NEXT);
        if (found < 0)
            return -1;
    }
    LONG offset = found - m_lSampleBegin;
    if (offset >= m_lSampleCount)
        return -1;
    offset = std::max<LONG>(offset, 0);
    if (backward ? offset > c : offset < c)
        return -1;
    return FromFile(offset);
}

LONG CVideoStream::GetPrevSample(LONG pos)
{
    if (m_pAviStream && IsValidSample(pos)) {
        LONG found = AVIStreamFindSample(m_pAviStream, FileFrameOf(pos) - 1, FIND_ANY | FIND_PREV);
        LONG offset = found - m_lSampleBegin;
        if (found >= 0 && offset >= 0 && offset < m_lSampleCount && FromFile(offset) < pos)
            return FromFile(offset);
    }
    return pos < 1 || ToFile(pos) < 1 ? -1 : 0;
}

LONG CVideoStream::GetNextSample(LONG pos)
{
    if (pos < 0)
        return 0;
    if (!m_pAviStream || !IsValidSample(pos))
        return -1;
    LONG found = AVIStreamFindSample(m_pAviStream, m_lSampleBegin + ToFile(pos) + 1, FIND_ANY | FIND_NEXT);
    LONG offset = found - m_lSampleBegin;
    if (found < 0 || offset < 0 || offset >= m_lSampleCount)
        return -1;
    LONG next = FromFile(offset);
    return next > pos ? next : -1;
}

BOOL CVideoStream::GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                                       LONG* otherCount)
{
    IMediaStream::GetSampleStatistics(first, count, keyBytes, otherBytes, keyCount, otherCount);
    if (count < 1 || !IsValidSample(first))
        return FALSE;
    LONG d = ToFile(first);
    long long endPos = std::min<long long>(static_cast<long long>(first) + count, m_lConvSampleCount);
    LONG e = endPos >= m_lConvSampleCount ? m_lSampleCount : ToFile(static_cast<LONG>(endPos));
    LONG fileFirst = m_lSampleBegin + d;
    LONG fileEnd = std::min(m_lSampleBegin + e, CAviStream::GetEnd());
    if (fileEnd > fileFirst)
        CountFileSamples(fileFirst, fileEnd - fileFirst, keyBytes, otherBytes, keyCount, otherCount);
    return TRUE;
}

IMediaStream* CVideoStream::CreateCopyFrom(LONG pos)
{
    if (!IsValidSample(pos))
        return nullptr;
    LONG begin = m_lConvSampleBegin + pos, count = m_lConvSampleCount - pos;
    LONG rate = m_lConvertToSamplesPerSecond;
    BOOL extend = m_bExtendLastSample;
    auto* tail = OpenSibling<CVideoStream>(
        [&](CVideoStream& s, const CString& name) { return s.Open(name, begin, count, extend, rate); });
    if (tail) {
        m_lConvSampleCount = pos;
        m_lSampleCount = pos > 0 ? ToFileAbsolute(m_lConvSampleBegin + pos - 1) - m_lSampleBegin + 1 : 0;
    }
    return tail;
}

IMediaStream* CVideoStream::CreateCopy()
{
    LONG begin = m_lConvSampleBegin, count = m_lConvSampleCount, rate = m_lConvertToSamplesPerSecond;
    BOOL extend = m_bExtendLastSample;
    return OpenSibling<CVideoStream>(
        [&](CVideoStream& s, const CString& name) { return s.Open(name, begin, count, extend, rate); });
}

bool CVideoStream::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("aviFile", StoredMediaName(m_strFileName));
    storage->Save("lConvSampleBegin", m_lConvSampleBegin);
    storage->Save("lConvSampleCount", m_lConvSampleCount);
    storage->Save("bExtendLastSample", static_cast<LONG>(m_bExtendLastSample));
    storage->Save("lConvertToSamplesPerSecond", m_lConvertToSamplesPerSecond);
    return true;
}

bool CVideoStream::Load(CStorage* storage)
{
    Close();
    CString name;
    LONG begin = 0, count = 0, extend = 0, rate = -1;
    if (!LoadFileName(storage, name) || !storage->Load("lConvSampleBegin", begin)
        || !storage->Load("lConvSampleCount", count) || !storage->Load("bExtendLastSample", extend)
        || !storage->Load("lConvertToSamplesPerSecond", rate))
        return false;
    return Open(name, begin, count, extend, rate);
}
