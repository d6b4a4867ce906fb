#include "recorder/model/AviStream.h"

#include <algorithm>
#include <cstring>

namespace {

CString g_streamFolder;
CString g_streamFilePrefix;
std::map<CString, CString> g_streamFileRenames;

} // namespace

void SetStreamFolder(const char* folder)
{
    g_streamFolder = folder ? folder : "";
    if (!g_streamFolder.IsEmpty() && g_streamFolder[g_streamFolder.GetLength() - 1] != '\\')
        g_streamFolder += "\\";
}

CString GetStreamFolder()
{
    return g_streamFolder;
}

void SetStreamFilePrefix(const char* prefix)
{
    g_streamFilePrefix = prefix ? prefix : "";
}

void SetStreamFileRenames(const std::map<CString, CString>& renames)
{
    g_streamFileRenames = renames;
}

CString GetStreamFilePrefix()
{
    return g_streamFilePrefix;
}

bool SanitizeStoredMediaName(const CString& stored, CString& name)
{
    int slash = stored.ReverseFind('\\');
    name = slash >= 0 ? stored.Mid(slash + 1) : stored;
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

CString StoredMediaName(const CString& fileName)
{
    int cut = std::max(fileName.ReverseFind('\\'), fileName.ReverseFind('/'));
    return cut >= 0 ? fileName.Mid(cut + 1) : fileName;
}

CString ApplyStreamFilePrefix(const CString& name, const CString& prefix)
{
    if (prefix.IsEmpty())
        return name;
    int at = -1;
    for (int from = name.Find("_camclip_"); from >= 0; from = name.Find("_camclip_", from + 1))
        at = from;
    if (at < 0)
        at = name.ReverseFind('_');
    if (at < 0)
        return name;
    return prefix + name.Mid(at);
}

CAviStream::~CAviStream()
{
    CAviStream::Close();
}

BOOL CAviStream::Open(const char* name, DWORD fccType)
{
    Close();
    CString path = g_streamFolder + (name ? name : "");
    if (AVIFileOpenA(&m_pFile, path, OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK) {
        m_pFile = nullptr;
        Close();
        return FALSE;
    }
    m_fccType = fccType;
    m_strFileName = name ? name : "";
    m_strFullPath = path;
    if (AVIFileGetStream(m_pFile, &m_pAviStream, fccType, 0) != AVIERR_OK) {
        m_pAviStream = nullptr;
        Close();
        return FALSE;
    }
    m_lStart = AVIStreamStart(m_pAviStream);
    LONG length = AVIStreamLength(m_pAviStream);
    if (m_lStart < 0 || length < 0) {
        Close();
        return FALSE;
    }
    m_lLength = length;
    AVISTREAMINFOA info {};
    if (AVIStreamInfoA(m_pAviStream, &info, sizeof info) == AVIERR_OK) {
        // A stream without a usable rate cannot be timed or converted.
        if (info.dwScale == 0 || info.dwRate / info.dwScale == 0 || info.dwRate / info.dwScale > 0x7FFFFFFF) {
            Close();
            return FALSE;
        }
        m_lRate = static_cast<LONG>(info.dwRate / info.dwScale);
        m_dRate = static_cast<double>(info.dwRate) / info.dwScale;
    }
    return TRUE;
}

void CAviStream::Close()
{
    if (m_pAviStream)
        AVIStreamRelease(m_pAviStream);
    if (m_pFile)
        AVIFileRelease(m_pFile);
    m_pAviStream = nullptr;
    m_pFile = nullptr;
    m_fccType = 0;
    m_strFileName.Empty();
    m_strFullPath.Empty();
    m_lStart = m_lLength = m_lRate = 0;
    m_dRate = 0;
}

CString CAviStream::GetFileName()
{
    return m_strFileName;
}

BOOL CAviStream::IsValidSample(LONG pos)
{
    return m_pAviStream && pos >= m_lStart && pos < m_lStart + m_lLength;
}

std::vector<BYTE> CAviStream::ReadFileFormat(LONG filePos)
{
    std::vector<BYTE> format;
    LONG size = 0;
    if (!m_pAviStream || AVIStreamReadFormat(m_pAviStream, filePos, nullptr, &size) != AVIERR_OK || size <= 0)
        return format;
    format.resize(static_cast<size_t>(size));
    if (AVIStreamReadFormat(m_pAviStream, filePos, format.data(), &size) != AVIERR_OK || size <= 0)
        format.clear();
    else
        format.resize(std::min(format.size(), static_cast<size_t>(size)));
    return format;
}

BYTE* CAviStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    if (!CAviStream::IsValidSample(pos))
        return nullptr;
    std::vector<BYTE> format = ReadFileFormat(pos);
    if (format.empty())
        return nullptr;
    if (size)
        *size = static_cast<LONG>(format.size());
    return stream_rules::CopyBlock(format.data(), static_cast<LONG>(format.size()));
}

AVISTREAMINFOA* CAviStream::GetStreamInfo(LONG* size)
{
    if (size)
        *size = 0;
    if (!m_pAviStream)
        return nullptr;
    auto* info = new AVISTREAMINFOA {};
    if (AVIStreamInfoA(m_pAviStream, info, sizeof *info) != AVIERR_OK) {
        delete info;
        return nullptr;
    }
    if (size)
        *size = sizeof *info;
    return info;
}

LONG CAviStream::SampleToTime(LONG sample)
{
    return AVIStreamSampleToTime(m_pAviStream, sample);
}

LONG CAviStream::TimeToSample(LONG milliseconds)
{
    return AVIStreamTimeToSample(m_pAviStream, milliseconds);
}

LONG CAviStream::ConvertSampleFrom(IMediaStream* other, LONG pos)
{
    return stream_rules::ConvertByRates(this, other, pos);
}

std::set<CString> CAviStream::GetSourceFileNames()
{
    std::set<CString> names;
    if (!m_strFileName.IsEmpty())
        names.insert(m_strFileName);
    return names;
}

LONG CAviStream::FileSampleSize(LONG filePos)
{
    LONG bytes = 0, samples = 0;
    if (!m_pAviStream || AVIStreamRead(m_pAviStream, filePos, 1, nullptr, 0, &bytes, &samples) != AVIERR_OK)
        return -1;
    return bytes;
}

void CAviStream::CountFileSamples(LONG fileFirst, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                                  LONG* otherCount)
{
    long long totals[4] {};
    LONG fileEnd = CAviStream::GetEnd();
    LONG first = std::max(fileFirst, m_lStart);
    LONG end = static_cast<LONG>(std::min<long long>(static_cast<long long>(fileFirst) + count, fileEnd));
    AVISTREAMINFOA info {};
    if (first < end && AVIStreamInfoA(m_pAviStream, &info, sizeof info) == AVIERR_OK && info.dwSampleSize > 0) {
        // Samples of one size (sound): every one is a key sample.
        totals[0] = static_cast<long long>(end - first) * info.dwSampleSize;
        totals[2] = end - first;
    } else {
        for (LONG i = first; i < end; ++i) {
            LONG size = FileSampleSize(i);
            if (size < 0)
                continue;
            bool key = AVIStreamFindSample(m_pAviStream, i, FIND_KEY | FIND_PREV) == i;
            totals[key ? 0 : 1] += size;
            totals[key ? 2 : 3] += 1;
        }
    }
    LONG* outputs[4] = { keyBytes, otherBytes, keyCount, otherCount };
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = static_cast<LONG>(std::min<long long>(totals[i], 0x7FFFFFFF));
}

BOOL CAviStream::GetSampleStatistics(LONG first, LONG count, LONG* keyBytes, LONG* otherBytes, LONG* keyCount,
                                     LONG* otherCount)
{
    IMediaStream::GetSampleStatistics(first, count, keyBytes, otherBytes, keyCount, otherCount);
    if (count < 1 || !IsValidSample(first))
        return FALSE;
    CountFileSamples(first, count, keyBytes, otherBytes, keyCount, otherCount);
    return TRUE;
}

bool CAviStream::LoadFileName(CStorage* storage, CString& name)
{
    CString stored;
    if (!storage || !storage->Load("aviFile", stored))
        return false;
    CString safe;
    if (!SanitizeStoredMediaName(stored, safe))
        return false;
    const auto renamed = g_streamFileRenames.find(safe);
    if (renamed != g_streamFileRenames.end())
        return SanitizeStoredMediaName(renamed->second, name);
    return SanitizeStoredMediaName(ApplyStreamFilePrefix(safe, g_streamFilePrefix), name);
}

bool CAviStream::SaveFileRun(CStorage* storage, LONG begin, LONG count, BOOL extendLast)
{
    if (!storage)
        return false;
    storage->Save("aviFile", StoredMediaName(m_strFileName));
    storage->Save("lSampleBegin", begin);
    storage->Save("lSampleCount", count);
    storage->Save("bExtendLastSample", static_cast<LONG>(extendLast));
    return true;
}

bool CAviStream::LoadFileRun(CStorage* storage, CString& name, LONG& begin, LONG& count, LONG& extendLast)
{
    return LoadFileName(storage, name) && storage->Load("lSampleBegin", begin) && storage->Load("lSampleCount", count)
        && storage->Load("bExtendLastSample", extendLast);
}
