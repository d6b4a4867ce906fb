/*
 * Two streams that make their samples on demand instead of storing them. The silence stream keeps
 * only a format, a length and the stream information, and builds blank PCM data in its buffer on
 * each read; its cursor form delivers no data at all. The still stream holds a copy of another
 * stream and repeats one sample of it. Both are set up by an Init method that clears the old state
 * first, and copying, splitting and, for silence, loading go through the same Init checks.
 */
#include "recorder/model/SilenceStream.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest buffer one read of silence or of a repeated sample may build.
constexpr long long kMaxReadBytes = 1LL << 30;

} // namespace

// ---------------------------------------------------------------- silence

CSilenceStream::~CSilenceStream()
{
    CSilenceStream::Clear();
}

void CSilenceStream::Clear()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_outputFormat.clear();
    m_streamInfo = {};
    m_lSampleCount = m_lBytesPerSample = m_lRate = 0;
    m_formatType = kEmpty;
}

// The rate is a whole number, so 30000 / 1001 becomes 29. A zero scale is refused before the
// division, and so is a quotient too large for a LONG. The stream is unchanged on failure.
bool CSilenceStream::TakeInfo(const AVISTREAMINFOA& info)
{
    if (info.dwScale == 0 || info.dwRate / info.dwScale > 0x7FFFFFFF)
        return false;
    m_streamInfo = info;
    m_lRate = static_cast<LONG>(info.dwRate / info.dwScale);
    return true;
}

// A formatSize of -1 means the caller vouches for the block. Otherwise the block must hold the
// header plus its cbSize extra bytes: 18 bytes with cbSize 4 are refused, as 22 would be copied.
// On failure the stream is left empty, not in its former state.
BOOL CSilenceStream::InitSound(LONG count, const WAVEFORMATEX* format, const AVISTREAMINFOA& info, LONG formatSize)
{
    Clear();
    if (count <= 0 || !format || format->wFormatTag != WAVE_FORMAT_PCM)
        return FALSE;
    size_t size = sizeof(WAVEFORMATEX) + format->cbSize;
    if (formatSize != -1
        && (formatSize < static_cast<LONG>(sizeof(WAVEFORMATEX)) || static_cast<size_t>(formatSize) < size))
        return FALSE;
    // 16-bit stereo gives 2 * (16 / 8) = 4 bytes. Below 8 bits the division gives 0, which is
    // refused next.
    LONG bytesPerSample = format->nChannels * (format->wBitsPerSample / 8);
    if (bytesPerSample <= 0 || !TakeInfo(info)) {
        Clear();
        return FALSE;
    }
    m_formatType = kSound;
    m_lSampleCount = count;
    m_outputFormat.assign(reinterpret_cast<const BYTE*>(format), reinterpret_cast<const BYTE*>(format) + size);
    m_lBytesPerSample = bytesPerSample;
    return TRUE;
}

// The format word is kept as four raw bytes, so that GetFormat and Save treat it like a sound
// format. Zero bytes per sample go with ReadData delivering no block for this form.
BOOL CSilenceStream::InitCursor(LONG count, DWORD formatWord, const AVISTREAMINFOA& info)
{
    Clear();
    if (count < 1 || !TakeInfo(info))
        return FALSE;
    m_formatType = kCursor;
    m_lSampleCount = count;
    m_outputFormat.resize(4);
    std::memcpy(m_outputFormat.data(), &formatWord, 4);
    m_lBytesPerSample = 0;
    return TRUE;
}

BYTE* CSilenceStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    if (!IsValidSample(pos) || m_outputFormat.empty())
        return nullptr;
    if (size)
        *size = static_cast<LONG>(m_outputFormat.size());
    return stream_rules::CopyBlock(m_outputFormat.data(), static_cast<LONG>(m_outputFormat.size()));
}

AVISTREAMINFOA* CSilenceStream::GetStreamInfo(LONG* size)
{
    if (size)
        *size = sizeof m_streamInfo;
    return new AVISTREAMINFOA(m_streamInfo);
}

BYTE* CSilenceStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    // RunFits comes before first + count - 1, which could otherwise overflow. A run whose last
    // sample is invalid is refused whole, not shortened.
    if (count <= 0 || !IsValidSample(first) || !stream_rules::RunFits(first, count)
        || !IsValidSample(first + count - 1))
        return nullptr;
    return ReadData(count, samples, bytes);
}

// Does not look at the stream's length, so blanks can be asked for beyond it; Read adds the range
// check. Each call reuses m_buffer, which ends the life of the block returned before.
BYTE* CSilenceStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    m_buffer.clear();
    if (count <= 0)
        return nullptr;
    // A null result with one sample tells the caller that the sample exists but has no data,
    // unlike a failure, which reports 0 samples.
    if (m_formatType == kCursor) {
        if (samples)
            *samples = 1;
        return nullptr;
    }
    // The product is taken in 64 bits, and the limit also keeps the byte count within a LONG.
    if (m_formatType != kSound || static_cast<long long>(count) * m_lBytesPerSample > kMaxReadBytes)
        return nullptr;
    WORD bits = reinterpret_cast<const WAVEFORMATEX*>(m_outputFormat.data())->wBitsPerSample;
    // 8-bit PCM is unsigned with its midpoint at 0x80, while wider PCM is signed and silent at 0.
    // Filling 8-bit data with 0 would give full negative deflection.
    m_buffer.assign(static_cast<size_t>(count) * m_lBytesPerSample, bits == 8 ? 0x80 : 0);
    if (samples)
        *samples = count;
    if (bytes)
        *bytes = static_cast<LONG>(m_buffer.size());
    return m_buffer.data();
}

// Builds a stream of the same kind, format and manager with its own length. An empty stream has no
// kind to pass on, so the result is null.
CSilenceStream* CSilenceStream::MakeSibling(LONG count)
{
    auto* sibling = new CSilenceStream(GetPOM());
    BOOL ok = FALSE;
    if (m_formatType == kSound)
        ok = sibling->InitSound(count, reinterpret_cast<const WAVEFORMATEX*>(m_outputFormat.data()), m_streamInfo,
                                static_cast<LONG>(m_outputFormat.size()));
    else if (m_formatType == kCursor) {
        DWORD word;
        std::memcpy(&word, m_outputFormat.data(), 4);
        ok = sibling->InitCursor(count, word, m_streamInfo);
    }
    if (!ok) {
        // Nobody has taken a reference yet, so the count is 0 and Release would not delete it.
        delete sibling;
        return nullptr;
    }
    return sibling;
}

IMediaStream* CSilenceStream::CreateCopyFrom(LONG pos)
{
    if (!IsValidSample(pos))
        return nullptr;
    // The tail is made before this stream is shortened, so a failed split changes nothing.
    // Splitting 100 samples at 30 leaves 30 here and puts 70 in the tail.
    CSilenceStream* tail = MakeSibling(m_lSampleCount - pos);
    if (tail)
        m_lSampleCount = pos;
    return tail;
}

IMediaStream* CSilenceStream::CreateCopy()
{
    return MakeSibling(m_lSampleCount);
}

bool CSilenceStream::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("formatType", m_formatType);
    storage->Save("lSampleCount", m_lSampleCount);
    storage->SaveBinary("outputFormat", m_outputFormat.data(), static_cast<int>(m_outputFormat.size()));
    storage->SaveBinary("streamInfo", &m_streamInfo, sizeof m_streamInfo);
    return true;
}

bool CSilenceStream::Load(CStorage* storage)
{
    Clear();
    if (!storage)
        return false;
    LONG count = 0, type = 0;
    AVISTREAMINFOA info {};
    if (!storage->Load("lSampleCount", count) || storage->LoadBinarySize("streamInfo") != sizeof info
        || !storage->LoadBinary("streamInfo", &info, sizeof info))
        return false;
    // The size comes from the project file, so it is bounded before memory is allocated for it.
    int size = storage->LoadBinarySize("outputFormat");
    if (size < 0 || size > 0x10000)
        return false;
    std::vector<BYTE> format(static_cast<size_t>(size));
    if (size > 0 && !storage->LoadBinary("outputFormat", format.data(), size))
        return false;
    if (!storage->Load("formatType", type))
        return false;
    if (type == kSound) {
        if (format.size() < sizeof(WAVEFORMATEX))
            return false;
        // Passing the stored size lets InitSound refuse a cbSize that claims more bytes than were
        // loaded.
        return InitSound(count, reinterpret_cast<const WAVEFORMATEX*>(format.data()), info, size);
    }
    if (type == kCursor) {
        if (format.size() < 4)
            return false;
        DWORD word;
        std::memcpy(&word, format.data(), 4);
        return InitCursor(count, word, info);
    }
    // With any other type the stream stays as Clear left it, so a saved empty stream loads
    // successfully as an empty one.
    return true;
}

// ---------------------------------------------------------------- still

CStillStream::~CStillStream()
{
    CStillStream::Clear();
}

void CStillStream::Clear()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (m_pSourceStream)
        m_pSourceStream->Release();
    m_pSourceStream = nullptr;
    m_lSourceSample = m_lSampleCount = m_lRate = 0;
}

// GetSourceStream leads through nested streams to the one that holds the sample and renumbers pos
// to match, so a still made from a still refers to the inner source directly. A sourceSample of -1
// stands for a blank sample and skips the position check.
BOOL CStillStream::Init(IMediaStream* source, LONG sourceSample, LONG count)
{
    Clear();
    if (!source || count <= 0 || (sourceSample != -1 && !source->IsValidSample(sourceSample)))
        return FALSE;
    LONG pos = sourceSample;
    IMediaStream* holder = source->GetSourceStream(pos);
    if (!holder)
        return FALSE;
    // GetSourceStream may have overwritten pos; a still does so with its own source sample.
    // Without this reset a blank still would show that sample.
    if (sourceSample == -1)
        pos = -1;
    // The still keeps a copy of its own, so later cuts in the original do not move or remove the
    // sample. The copy arrives with no references, and the AddRef below makes this stream its
    // holder until Clear.
    IMediaStream* copy = holder->CreateCopy();
    if (!copy)
        return FALSE;
    copy->AddRef();
    m_pSourceStream = copy;
    m_lSourceSample = pos;
    m_lSampleCount = count;
    m_lRate = copy->GetRate();
    return TRUE;
}

BYTE* CStillStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    if (!IsValidSample(pos) || !m_pSourceStream)
        return nullptr;
    // A blank still has no sample number to ask with, so it takes the format at the source's
    // position 0.
    return m_pSourceStream->GetFormat(m_lSourceSample == -1 ? 0 : m_lSourceSample, size);
}

AVISTREAMINFOA* CStillStream::GetStreamInfo(LONG* size)
{
    if (size)
        *size = 0;
    return m_pSourceStream ? m_pSourceStream->GetStreamInfo(size) : nullptr;
}

BYTE* CStillStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    return m_pSourceStream ? m_pSourceStream->ReadData(count, samples, bytes) : nullptr;
}

BYTE* CStillStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (count <= 0)
        return nullptr;
    m_buffer.clear();
    if (!m_pSourceStream || !IsValidSample(first) || !stream_rules::RunFits(first, count)
        || !IsValidSample(first + count - 1))
        return nullptr;
    // One sample is fetched whatever the position asked for: a blank one from ReadData or the
    // chosen one from Read. It lies in the source's buffer.
    LONG got = 0, size = 0;
    BYTE* sample = m_lSourceSample == -1 ? m_pSourceStream->ReadData(1, &got, &size)
                                         : m_pSourceStream->Read(m_lSourceSample, 1, &got, &size);
    if (!sample || got < 1 || size < 0)
        return nullptr;
    // For a source that can deliver several samples at once, the sample is repeated in m_buffer: 4
    // bytes and a count of 3 give 12 bytes. Otherwise one sample is returned straight from the
    // source's buffer, whatever the count, and the caller has to go by samples.
    if (m_pSourceStream->CanGetMultipleSamples() && count > 1) {
        if (static_cast<long long>(size) * count > kMaxReadBytes)
            return nullptr;
        m_buffer.resize(static_cast<size_t>(size) * count);
        for (LONG i = 0; i < count; ++i)
            std::memcpy(m_buffer.data() + static_cast<size_t>(i) * size, sample, static_cast<size_t>(size));
        if (samples)
            *samples = count;
        if (bytes)
            *bytes = size * count;
        return m_buffer.data();
    }
    if (samples)
        *samples = 1;
    if (bytes)
        *bytes = size;
    return sample;
}

IMediaStream* CStillStream::CreateCopyFrom(LONG pos)
{
    if (!IsValidSample(pos) || !m_pSourceStream)
        return nullptr;
    auto* tail = new CStillStream(GetPOM());
    // The tail gets another copy of the source, so the two halves share no buffer. This stream is
    // shortened only after that has worked.
    if (!tail->Init(m_pSourceStream, m_lSourceSample, m_lSampleCount - pos)) {
        delete tail;
        return nullptr;
    }
    m_lSampleCount = pos;
    return tail;
}

IMediaStream* CStillStream::CreateCopy()
{
    if (!m_pSourceStream)
        return nullptr;
    auto* copy = new CStillStream(GetPOM());
    if (!copy->Init(m_pSourceStream, m_lSourceSample, m_lSampleCount)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

IMediaStream* CStillStream::GetSourceStream(LONG& pos)
{
    // The incoming pos does not matter, since every position shows the same sample; a blank still
    // answers -1.
    pos = m_lSourceSample;
    return m_pSourceStream;
}

BOOL CStillStream::IsSame(IMediaStream* other)
{
    return other == this || (m_pSourceStream && m_pSourceStream->IsSame(other));
}

std::set<CString> CStillStream::GetSourceFileNames()
{
    return m_pSourceStream ? m_pSourceStream->GetSourceFileNames() : std::set<CString> {};
}

bool CStillStream::Save(CStorage* storage, bool saveReferenced)
{
    if (!storage)
        return false;
    storage->Save("lSourceSample", m_lSourceSample);
    storage->Save("lSampleCount", m_lSampleCount);
    storage->SaveObjectRef("pSourceStream", m_pSourceStream, true);
    return true;
}

bool CStillStream::Load(CStorage* storage)
{
    CDeferredRelease previous;
    // The old source is released when this method returns, on failure too. If the file names the
    // same stream again, its count goes from 1 to 2 and back to 1 instead of reaching 0 and
    // deleting it.
    previous.Add(m_pSourceStream);
    m_pSourceStream = nullptr;
    Clear();
    if (!storage)
        return false;
    IMediaStream* source = AsMediaStream(storage->LoadObjectRef("pSourceStream"));
    // The source is a copy of the stream that really holds the sample, so
    // it answers for itself; a still, edit or layered stream there (a damaged
    // file) could hold this one, and making it load now could recurse.
    LONG probe = 0;
    if (!source || source == this || source->GetSourceStream(probe) != source)
        return false;
    // The source loads its own properties at once, so that its rate is known.
    CStorageManager* manager = storage->GetStorageManager();
    if (CStorage* own = manager ? manager->GetStorage(source->GetObjectId()) : nullptr)
        source->Load(own);
    LONG sample = 0, count = 0;
    if (!storage->Load("lSourceSample", sample) || !storage->Load("lSampleCount", count) || count <= 0)
        return false;
    // The reference is taken only after all checks have passed, so the failure returns above have
    // nothing to give back.
    source->AddRef();
    m_pSourceStream = source;
    m_lSourceSample = sample;
    m_lSampleCount = count;
    m_lRate = source->GetRate();
    return true;
}
