#include "recorder/model/AudioStream.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest cache one read may build.
constexpr long long kMaxCacheBytes = 1LL << 30;

} // namespace

CAudioStream::~CAudioStream()
{
    CAudioStream::Close();
}

BOOL CAudioStream::Open(const char* name, LONG begin, LONG count, BOOL extendLast)
{
    Close();
    if (!CAviStream::Open(name, streamtypeAUDIO))
        return FALSE;
    auto fail = [this] {
        Close();
        return FALSE;
    };
    if (begin < 0 || count < -1 || !stream_rules::RunFits(begin, count))
        return fail();
    std::vector<BYTE> format = ReadFileFormat(CAviStream::GetStart());
    // A format block shorter than its own header, or than the extra bytes
    // it declares, is damaged.
    if (format.size() < 16)
        return fail();
    if (format.size() >= 18) {
        WORD extra;
        std::memcpy(&extra, format.data() + 16, 2);
        if (format.size() < 18u + extra)
            return fail();
    } else {
        format.resize(18, 0);
    }
    auto* source = reinterpret_cast<WAVEFORMATEX*>(format.data());
    if (source->nBlockAlign == 0 || source->nChannels == 0)
        return fail();
    m_outputFormat = {};
    m_outputFormat.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, source, &m_outputFormat, sizeof m_outputFormat, ACM_FORMATSUGGESTF_WFORMATTAG) != 0
        || acmStreamOpen(&m_hAcmStream, nullptr, source, &m_outputFormat, nullptr, 0, 0, 0) != 0) {
        m_hAcmStream = nullptr;
        return fail();
    }
    m_lOutputBlockAlign = m_outputFormat.nChannels * (m_outputFormat.wBitsPerSample / 8);
    m_lSourceBlockAlign = source->nBlockAlign;
    m_lSamplesPerSecond = static_cast<LONG>(m_outputFormat.nSamplesPerSec);
    DWORD destination = 0;
    if (m_lOutputBlockAlign <= 0 || m_lSamplesPerSecond <= 0
        || acmStreamSize(m_hAcmStream, m_lSourceBlockAlign, &destination, ACM_STREAMSIZEF_SOURCE) != 0)
        return fail();
    m_lSamplesPerBlock = static_cast<LONG>(destination / m_lOutputBlockAlign);
    long long total = static_cast<long long>(CAviStream::GetEnd()) * m_lSamplesPerBlock;
    if (m_lSamplesPerBlock <= 0 || total > 0x7FFFFFFF)
        return fail();
    m_lTotalSamples = static_cast<LONG>(total);
    if (static_cast<long long>(begin) < static_cast<long long>(CAviStream::GetStart()) * m_lSamplesPerBlock)
        return fail();
    LONG available = m_lTotalSamples - begin;
    if (count == -1)
        count = available;
    else if (count > available && !extendLast)
        return fail();
    if (count < 0)
        return fail();
    m_lSampleBegin = begin;
    m_lSampleCount = count;
    m_bExtendLastSample = extendLast ? TRUE : FALSE;
    return TRUE;
}

void CAudioStream::DropCache()
{
    m_cache.clear();
    m_cache.shrink_to_fit();
    m_lCacheFirstSample = m_lCacheSamples = m_lCacheFirstBlock = m_lCacheEndBlock = 0;
}

void CAudioStream::Close()
{
    DropCache();
    m_outputFormat = {};
    if (m_hAcmStream)
        acmStreamClose(m_hAcmStream, 0);
    m_hAcmStream = nullptr;
    m_lTotalSamples = m_lOutputBlockAlign = m_lSourceBlockAlign = m_lSamplesPerBlock = 0;
    m_lSamplesPerSecond = 0;
    m_lSampleBegin = m_lSampleCount = 0;
    m_bExtendLastSample = FALSE;
    m_lConvertedBlocks = 0;
    CAviStream::Close();
}

BYTE* CAudioStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    if (!IsValidSample(pos) || !m_hAcmStream)
        return nullptr;
    if (size)
        *size = sizeof m_outputFormat;
    return stream_rules::CopyBlock(&m_outputFormat, sizeof m_outputFormat);
}

BYTE* CAudioStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count <= 0 || !IsValidSample(first) || !stream_rules::RunFits(first, count) || !IsValidSample(first + count - 1)
        || !m_hAcmStream)
        return nullptr;
    LONG firstBlock = FileBlockOf(first);
    LONG endBlock = FileBlockOf(first + count - 1) + 1;
    long long needed = static_cast<long long>(endBlock - firstBlock) * m_lSamplesPerBlock * m_lOutputBlockAlign;
    if (needed > kMaxCacheBytes)
        return nullptr;
    LONG convertFrom;
    if (!m_cache.empty() && m_lCacheFirstBlock <= firstBlock && firstBlock < m_lCacheEndBlock) {
        if (endBlock <= m_lCacheEndBlock) {
            LONG offset = (first - m_lCacheFirstSample) * m_lOutputBlockAlign;
            if (samples)
                *samples = count;
            if (bytes)
                *bytes = count * m_lOutputBlockAlign;
            return m_cache.data() + offset;
        }
        // Carry the converted samples from firstBlock on into a new cache.
        LONG dropped = std::min((firstBlock - m_lCacheFirstBlock) * m_lSamplesPerBlock, m_lCacheSamples);
        std::vector<BYTE> cache(static_cast<size_t>(needed), 0);
        size_t keep = std::min(static_cast<size_t>(m_lCacheSamples - dropped) * m_lOutputBlockAlign, cache.size());
        std::memcpy(cache.data(), m_cache.data() + static_cast<size_t>(dropped) * m_lOutputBlockAlign, keep);
        m_cache.swap(cache);
        m_lCacheFirstBlock = firstBlock;
        m_lCacheFirstSample += dropped;
        m_lCacheSamples = static_cast<LONG>(keep / m_lOutputBlockAlign);
        convertFrom = m_lCacheEndBlock;
    } else {
        m_cache.assign(static_cast<size_t>(needed), 0);
        m_lCacheFirstBlock = m_lCacheEndBlock = firstBlock;
        m_lCacheFirstSample = firstBlock * m_lSamplesPerBlock - m_lSampleBegin;
        m_lCacheSamples = 0;
        convertFrom = firstBlock;
    }

    LONG fileEnd = CAviStream::GetEnd();
    LONG asked = endBlock - convertFrom;
    LONG blocks = std::max<LONG>(std::min(endBlock, fileEnd) - convertFrom, 0);
    if (blocks > 0) {
        std::vector<BYTE> source(static_cast<size_t>(blocks) * m_lSourceBlockAlign);
        LONG readBytes = 0, readSamples = 0;
        if (AVIStreamRead(m_pAviStream, convertFrom, blocks, source.data(), static_cast<LONG>(source.size()),
                          &readBytes, &readSamples)
            != AVIERR_OK) {
            DropCache();
            return nullptr;
        }
        size_t filled = static_cast<size_t>(m_lCacheSamples) * m_lOutputBlockAlign;
        ACMSTREAMHEADER header {};
        header.cbStruct = sizeof header;
        header.pbSrc = source.data();
        header.cbSrcLength = static_cast<DWORD>(std::clamp<LONG>(readBytes, 0, static_cast<LONG>(source.size())));
        header.pbDst = m_cache.data() + filled;
        header.cbDstLength = static_cast<DWORD>(m_cache.size() - filled);
        DWORD flags = 0;
        if (m_lCacheSamples == 0)
            flags |= ACM_STREAMCONVERTF_START;
        if (readSamples < asked)
            flags |= ACM_STREAMCONVERTF_END;
        bool converted = acmStreamPrepareHeader(m_hAcmStream, &header, 0) == 0;
        if (converted) {
            converted = acmStreamConvert(m_hAcmStream, &header, flags) == 0
                && (header.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
            acmStreamUnprepareHeader(m_hAcmStream, &header, 0);
        }
        if (!converted || header.cbDstLengthUsed > header.cbDstLength) {
            DropCache();
            return nullptr;
        }
        m_lCacheEndBlock += static_cast<LONG>(header.cbSrcLengthUsed / m_lSourceBlockAlign);
        m_lCacheSamples += static_cast<LONG>(header.cbDstLengthUsed / m_lOutputBlockAlign);
        m_lConvertedBlocks += static_cast<LONG>(header.cbSrcLengthUsed / m_lSourceBlockAlign);
    }
    if (endBlock >= fileEnd && m_bExtendLastSample) {
        size_t filled = static_cast<size_t>(m_lCacheSamples) * m_lOutputBlockAlign;
        std::fill(m_cache.begin() + std::min(filled, m_cache.size()), m_cache.end(), SilenceByte());
    }
    long long offset = static_cast<long long>(first - m_lCacheFirstSample) * m_lOutputBlockAlign;
    long long available = (m_bExtendLastSample ? static_cast<long long>(m_cache.size())
                                               : static_cast<long long>(m_lCacheSamples) * m_lOutputBlockAlign)
        - offset;
    LONG delivered = static_cast<LONG>(std::min<long long>(count, available / m_lOutputBlockAlign));
    if (offset < 0 || delivered <= 0)
        return nullptr;
    if (samples)
        *samples = delivered;
    if (bytes)
        *bytes = delivered * m_lOutputBlockAlign;
    return m_cache.data() + offset;
}

BYTE* CAudioStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count <= 0 || m_lOutputBlockAlign <= 0 || static_cast<long long>(count) * m_lOutputBlockAlign > kMaxCacheBytes)
        return nullptr;
    // The silence replaces the cache; its bookkeeping is zero, so that the
    // next read does not take it for converted sound.
    DropCache();
    m_cache.assign(static_cast<size_t>(count) * m_lOutputBlockAlign, SilenceByte());
    if (samples)
        *samples = count;
    if (bytes)
        *bytes = static_cast<LONG>(m_cache.size());
    return m_cache.data();
}

IMediaStream* CAudioStream::CreateCopyFrom(LONG pos)
{
    if (!IsValidSample(pos))
        return nullptr;
    LONG begin = std::min(m_lSampleBegin + pos, m_lTotalSamples - 1);
    LONG count = m_lSampleCount - pos;
    BOOL extend = m_bExtendLastSample;
    auto* tail = OpenSibling<CAudioStream>(
        [&](CAudioStream& s, const CString& name) { return s.Open(name, begin, count, extend); });
    if (tail) {
        m_lSampleCount = pos;
        DropCache();
    }
    return tail;
}

IMediaStream* CAudioStream::CreateCopy()
{
    LONG begin = m_lSampleBegin, count = m_lSampleCount;
    BOOL extend = m_bExtendLastSample;
    return OpenSibling<CAudioStream>(
        [&](CAudioStream& s, const CString& name) { return s.Open(name, begin, count, extend); });
}

bool CAudioStream::Save(CStorage* storage, bool)
{
    return SaveFileRun(storage, m_lSampleBegin, m_lSampleCount, m_bExtendLastSample);
}

bool CAudioStream::Load(CStorage* storage)
{
    Close();
    CString name;
    LONG begin = 0, count = 0, extend = 0;
    return LoadFileRun(storage, name, begin, count, extend) && Open(name, begin, count, extend);
}
