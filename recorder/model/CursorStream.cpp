/*
 * Presents a run of the file's cursor records as samples numbered from 0. Open fixes the run,
 * FilePosition maps a sample to the file, and the reading and searching methods go through that
 * mapping. Read hands out one checked record at a time from m_record, so its result lasts until
 * the next Read or Close. CreateCopyFrom splits the run by opening a second stream on the same
 * file and shortening this one.
 */
#include "recorder/model/CursorStream.h"

#include "recorder/model/CursorRecord.h"

#include <cstring>

CCursorStream::~CCursorStream()
{
    CCursorStream::Close();
}

BOOL CCursorStream::Open(const char* name, LONG begin, LONG count, BOOL extendLast)
{
    Close();
    if (!CAviStream::Open(name, kCursorStreamType))
        return FALSE;
    // The base class's test is named explicitly: this class's own IsValidSample would refuse any
    // position, as m_lSampleCount is still 0 after Close.
    if (!CAviStream::IsValidSample(begin) || count < -1 || !stream_rules::RunFits(begin, count)) {
        Close();
        return FALSE;
    }
    LONG available = CAviStream::GetEnd() - begin;
    // With 100 records in the file and begin 40, a count of -1 becomes 60; a count of 80 fails
    // unless extendLast is set.
    if (count == -1)
        count = available;
    else if (count > available && !extendLast) {
        Close();
        return FALSE;
    }
    m_lSampleBegin = begin;
    m_lSampleCount = count;
    m_bExtendLastSample = extendLast ? TRUE : FALSE;
    return TRUE;
}

void CCursorStream::Close()
{
    m_record.clear();
    m_record.shrink_to_fit();
    m_lSampleBegin = m_lSampleCount = 0;
    m_bExtendLastSample = FALSE;
    CAviStream::Close();
}

LONG CCursorStream::FilePosition(LONG pos)
{
    if (!IsValidSample(pos))
        return -1;
    LONG filePos = pos + m_lSampleBegin;
    // Samples past the file's end repeat its last record: with begin 40 and 100 records, sample 70
    // maps to 110 and becomes 99.
    return filePos < CAviStream::GetEnd() ? filePos : CAviStream::GetEnd() - 1;
}

BYTE* CCursorStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    LONG filePos = FilePosition(pos);
    return filePos < 0 ? nullptr : CAviStream::GetFormat(filePos, size);
}

bool CCursorStream::ReadRecord(LONG filePos, std::vector<BYTE>& record, LONG* samples)
{
    LONG size = FileSampleSize(filePos);
    if (size < 0 || size > kMaxCursorRecordSize)
        return false;
    record.assign(static_cast<size_t>(size), 0);
    LONG bytes = 0, read = 0;
    if (size > 0 && AVIStreamRead(m_pAviStream, filePos, 1, record.data(), size, &bytes, &read) != AVIERR_OK)
        return false;
    // An empty record is valid and counts as one sample delivered, though nothing is read from the
    // file for it.
    if (samples)
        *samples = size > 0 ? read : 1;
    CursorRecordHead head;
    return size == 0 || ParseCursorRecord(record.data(), size, head);
}

BYTE* CCursorStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count <= 0)
        return nullptr;
    m_record.clear();
    LONG filePos = FilePosition(first);
    if (filePos < 0)
        return nullptr;
    LONG delivered = 0;
    if (!ReadRecord(filePos, m_record, &delivered))
        return nullptr;
    if (first == 0) {
        // The first sample always carries the picture in force there.
        if (m_record.empty()) {
            LONG earlier = AVIStreamFindSample(m_pAviStream, filePos, FIND_ANY | FIND_PREV);
            if (earlier < 0 || !ReadRecord(earlier, m_record, &delivered))
                return nullptr;
            filePos = earlier;
        }
        CursorRecordHead head;
        // A run can begin between two records with pictures; its first record then relies on a
        // picture that lies before the run.
        if (ParseCursorRecord(m_record.data(), static_cast<LONG>(m_record.size()), head) && head.blockLengths[0] == 0) {
            LONG key = AVIStreamFindSample(m_pAviStream, filePos, FIND_KEY | FIND_PREV);
            std::vector<BYTE> keyRecord;
            if (key >= 0 && ReadRecord(key, keyRecord, &delivered) && keyRecord.size() >= kCursorRecordHeadSize) {
                // The key record's picture with this record's buttons and positions.
                keyRecord[0] = m_record[0];
                // Bytes 2 to 9 hold the four 16-bit coordinates. Lengths and blocks stay those of
                // the key record, so the result is still consistent.
                std::memcpy(keyRecord.data() + 2, m_record.data() + 2, 8);
                m_record.swap(keyRecord);
            }
        }
    }
    if (samples)
        *samples = delivered;
    if (bytes)
        *bytes = static_cast<LONG>(m_record.size());
    // An empty record still hands out a (zero-length) buffer.
    if (m_record.empty())
        m_record.reserve(1);
    return m_record.data();
}

BYTE* CCursorStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count > 0 && samples)
        *samples = 1;
    return nullptr;
}

LONG CCursorStream::GetPrevSample(LONG pos)
{
    LONG filePos = FilePosition(pos);
    if (filePos >= 0) {
        LONG found = AVIStreamFindSample(m_pAviStream, filePos - 1, FIND_ANY | FIND_PREV);
        if (found >= 0 && IsValidSample(found - m_lSampleBegin) && found - m_lSampleBegin < pos)
            return found - m_lSampleBegin;
    }
    // Sample 0 counts as a predecessor of later samples even when its own file record is empty,
    // because Read fills it in.
    return pos < 1 ? -1 : 0;
}

LONG CCursorStream::GetNextSample(LONG pos)
{
    // CEditStream passes -1 to include a clip's first sample in its search.
    if (pos < 0)
        return 0;
    LONG filePos = FilePosition(pos);
    if (filePos < 0)
        return -1;
    LONG found = AVIStreamFindSample(m_pAviStream, filePos + 1, FIND_ANY | FIND_NEXT);
    return found >= 0 && IsValidSample(found - m_lSampleBegin) ? found - m_lSampleBegin : -1;
}

BOOL CCursorStream::GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                                        LONG* otherCount)
{
    IMediaStream::GetSampleStatistics(first, count, keyBytes, otherBytes, keyCount, otherCount);
    if (count < 1 || !IsValidSample(first))
        return FALSE;
    CountFileSamples(m_lSampleBegin + first, count, keyBytes, otherBytes, keyCount, otherCount);
    return TRUE;
}

IMediaStream* CCursorStream::CreateCopyFrom(LONG pos)
{
    if (!IsValidSample(pos))
        return nullptr;
    // A split inside the repeated part starts the tail on the last record: begin 40, 100 records
    // and pos 70 give min(110, 99) = 99.
    LONG begin = std::min(m_lSampleBegin + pos, CAviStream::GetEnd() - 1);
    LONG remaining = m_lSampleCount - pos;
    BOOL extend = m_bExtendLastSample;
    auto* tail = OpenSibling<CCursorStream>(
        [&](CCursorStream& s, const CString& name) { return s.Open(name, begin, remaining, extend); });
    // This stream is shortened only once the tail is open, so a failed split leaves it whole.
    if (tail)
        m_lSampleCount = pos;
    return tail;
}

IMediaStream* CCursorStream::CreateCopy()
{
    LONG begin = m_lSampleBegin, count = m_lSampleCount;
    BOOL extend = m_bExtendLastSample;
    return OpenSibling<CCursorStream>(
        [&](CCursorStream& s, const CString& name) { return s.Open(name, begin, count, extend); });
}

bool CCursorStream::Save(CStorage* storage, bool)
{
    return SaveFileRun(storage, m_lSampleBegin, m_lSampleCount, m_bExtendLastSample);
}

bool CCursorStream::Load(CStorage* storage)
{
    Close();
    CString name;
    LONG begin = 0, count = 0, extend = 0;
    // Open checks the stored run against the file again, so a file that has become shorter can
    // make Load fail.
    return LoadFileRun(storage, name, begin, count, extend) && Open(name, begin, count, extend);
}
