/*
 * Plays a row of streams, the clips, as one stream and edits it by splitting, cutting and moving
 * clips. The clips lie end to end from 0 to m_lSampleCount; FindClip turns a position into a clip,
 * and the reading and searching methods then ask that clip's stream with a position counted from
 * the clip's start. The editing methods must restore that order, the clip flags and the marker
 * positions after a change. Each clip holds one reference on its stream. Ordinary markers are kept
 * by position in a map, while the begin and end markers follow the stream's ends.
 */
#include "recorder/model/EditStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// The largest buffer a read across clips assembles.
constexpr long long kMaxReadBytes = 1LL << 30;

CString g_startDisplayName = "[Start]";
CString g_endDisplayName = "[End]";

// Drops a stream that nobody holds yet (a split's unwanted tail).
void Discard(IMediaStream* stream)
{
    // A new stream starts without a reference, so the pair takes its count to 1 and back to 0,
    // which destroys it.
    stream->AddRef();
    stream->Release();
}

CString Trimmed(const char* name)
{
    CString text = name ? name : "";
    text.Trim();
    return text;
}

} // namespace

void CEditStream::SetSpecialMarkerDisplayNames(const char* start, const char* end)
{
    g_startDisplayName = start ? start : "";
    g_endDisplayName = end ? end : "";
}

CEditStream::~CEditStream()
{
    CEditStream::Clear();
}

// ---------------------------------------------------------------- clips

void CEditStream::DropClips()
{
    ReleaseClips(0, m_clips.size());
}

void CEditStream::Clear()
{
    DropClips();
    m_lSampleCount = 0;
    m_bCanGetMultipleSamples = TRUE;
    m_lMaxSampleSize = 0;
    m_samplesPerSecond = 0;
    m_readBuffer.clear();
    m_readBuffer.shrink_to_fit();
    m_markers.clear();
}

// Binary search over the begin positions, so the clips must be sorted. With clips 0 to 100 and 100
// to 250, position 100 finds no later begin and steps back from the end to the second clip; 99
// stops at the second and steps back to the first. A position outside the stream gives -1, and so
// does m_lSampleCount itself, which the editing methods take as the end.
int CEditStream::FindClip(LONG pos) const
{
    if (pos < 0 || pos >= m_lSampleCount)
        return -1;
    auto it = std::upper_bound(m_clips.begin(), m_clips.end(), pos,
                               [](LONG value, const Clip& clip) { return value < clip.m_lBeginPos; });
    if (it == m_clips.begin())
        return -1;
    --it;
    return pos < it->m_lEndPos ? static_cast<int>(it - m_clips.begin()) : -1;
}

// Works out whether the clip's first sample has another format than the sample before it, and
// whether its stream reports a key sample from 0 on. The sample before is looked up through
// FindClip, so positions and m_lSampleCount must be right before the call. An index past the last
// clip does nothing, which lets callers pass a neighbour without a check.
void CEditStream::UpdateClipFlags(size_t index)
{
    if (index >= m_clips.size())
        return;
    Clip& clip = m_clips[index];
    if (clip.m_lBeginPos < 1) {
        clip.m_bHasNewFormat = TRUE;
    } else {
        LONG ownSize = 0, beforeSize = 0;
        std::unique_ptr<BYTE[]> own(clip.m_pStream->GetFormat(0, &ownSize));
        std::unique_ptr<BYTE[]> before(GetFormat(clip.m_lBeginPos - 1, &beforeSize));
        // Sizes are compared first, so memcmp runs only over blocks of equal length. Two missing
        // formats of size 0 count as the same.
        clip.m_bHasNewFormat
            = ownSize != beforeSize || (own && before && std::memcmp(own.get(), before.get(), ownSize)) ? TRUE : FALSE;
    }
    clip.m_bHasFormatChanges = clip.m_pStream->FindKeySample(0, FALSE) != -1 ? TRUE : FALSE;
}

// Removes the clips from first up to but not including last. Neither the positions of the clips
// behind nor m_lSampleCount are adjusted; that is left to the caller.
void CEditStream::ReleaseClips(size_t first, size_t last)
{
    last = std::min(last, m_clips.size());
    if (first >= last)
        return;
    // The clips leave the list before any Release, since a last Release can run a stream's
    // destructor and the list should be consistent by then.
    std::vector<IMediaStream*> released;
    for (size_t i = first; i < last; ++i)
        released.push_back(m_clips[i].m_pStream);
    m_clips.erase(m_clips.begin() + static_cast<long>(first), m_clips.begin() + static_cast<long>(last));
    for (IMediaStream* stream : released)
        stream->Release();
}

bool CEditStream::MakeClipStreamPrivate(size_t index)
{
    // Splitting shortens the stream itself: a stream that another clip or
    // another holder also plays is split on a copy of its own instead.
    IMediaStream* shared = m_clips[index].m_pStream;
    if (shared->GetRefCount() <= 1)
        return true;
    IMediaStream* copy = shared->CreateCopy();
    if (!copy)
        return false;
    copy->AddRef();
    m_clips[index].m_pStream = copy;
    shared->Release();
    return true;
}

// Makes two clips out of one at offset, counted from the clip's start. CreateCopyFrom returns the
// part from offset on and shortens the clip's own stream, so both lengths are read back from the
// streams. A clip from 100 to 250 split at offset 50 becomes 100 to 150 and 150 to 250, and
// m_lSampleCount stays right.
bool CEditStream::SplitClip(size_t index, LONG offset)
{
    if (!MakeClipStreamPrivate(index))
        return false;
    IMediaStream* tail = m_clips[index].m_pStream->CreateCopyFrom(offset);
    if (!tail)
        return false;
    tail->AddRef();
    Clip& clip = m_clips[index];
    clip.m_lEndPos = clip.m_lBeginPos + clip.m_pStream->GetLength();
    Clip after;
    after.m_pStream = tail;
    after.m_lBeginPos = clip.m_lEndPos;
    after.m_lEndPos = after.m_lBeginPos + tail->GetLength();
    after.m_bHasNewFormat = FALSE;
    after.m_bHasFormatChanges = clip.m_bHasFormatChanges;
    // The insertion can move the clips in memory, so the reference named clip must not be used
    // after it.
    m_clips.insert(m_clips.begin() + static_cast<long>(index) + 1, after);
    UpdateClipFlags(index + 1);
    return true;
}

// Like SplitClip, but the part from offset on is thrown away. That leaves a gap behind the clip,
// which the caller must fill or close.
bool CEditStream::CutClip(size_t index, LONG offset)
{
    if (!MakeClipStreamPrivate(index))
        return false;
    IMediaStream* tail = m_clips[index].m_pStream->CreateCopyFrom(offset);
    if (!tail)
        return false;
    Discard(tail);
    Clip& clip = m_clips[index];
    clip.m_lEndPos = clip.m_lBeginPos + clip.m_pStream->GetLength();
    return true;
}

// Until Clear or Load the size only grows and the flag only falls to FALSE, so after a deletion
// both can be stricter than the remaining clips need.
void CEditStream::NoteClipStream(IMediaStream* stream)
{
    if (!stream->CanGetMultipleSamples())
        m_bCanGetMultipleSamples = FALSE;
    m_lMaxSampleSize = std::max(m_lMaxSampleSize, stream->GetMaxSampleSize());
}

// Copies the ordinary markers of an edit stream, moved by the offset at which the stream is
// placed; other kinds of stream are passed over. Its begin and end markers are not taken.
void CEditStream::TakeMarkersOf(IMediaStream* stream, LONG offset)
{
    auto* edit = dynamic_cast<CEditStream*>(stream);
    if (!edit)
        return;
    for (const auto& [pos, entry] : edit->m_markers) {
        // A name already in use here stays with its own marker.
        if (FindMarker(entry.m_strName) == -1 && !IsPresentSpecialName(entry.m_strName))
            m_markers.emplace(stream_rules::SaturatingAdd(offset, pos), entry);
    }
}

BOOL CEditStream::Append(IMediaStream* stream)
{
    // IsSame also looks into nested streams, so a stream that contains this one is refused and the
    // clips cannot form a circle.
    if (!stream || stream->IsSame(this))
        return FALSE;
    if (m_clips.empty())
        m_samplesPerSecond = stream->GetRate();
    LONG length = stream->GetLength();
    // An empty stream counts as success but is not held, so no reference is taken on it.
    if (length <= 0)
        return TRUE;
    if (length > 0x7FFFFFFF - m_lSampleCount)
        return FALSE; // positions are 32-bit
    LONG oldEnd = GetEnd();
    Clip clip;
    clip.m_pStream = stream;
    clip.m_lBeginPos = m_lSampleCount;
    clip.m_lEndPos = m_lSampleCount + length;
    m_clips.push_back(clip);
    m_lSampleCount += length;
    stream->AddRef();
    UpdateClipFlags(m_clips.size() - 1);
    NoteClipStream(stream);
    TakeMarkersOf(stream, oldEnd);
    return TRUE;
}

// Puts a stream in at pos, either pushing later samples back or replacing as many samples as the
// stream is long. At the end of the row both ways become an Append.
BOOL CEditStream::Insert(IMediaStream* stream, LONG pos, BOOL replace)
{
    if (!stream || stream->IsSame(this))
        return FALSE;
    if (m_clips.empty())
        m_samplesPerSecond = stream->TimeToSample(1000);
    LONG n = stream->GetLength();
    if (n < 1)
        return TRUE;
    if (pos < 0 || pos > m_lSampleCount + 1 || n > 0x7FFFFFFF - m_lSampleCount)
        return FALSE;
    if (!replace) {
        int c = FindClip(pos);
        if (c < 0)
            return Append(stream);
        // A split is needed only when pos lies inside a clip. Inserting 20 samples at 30 into a
        // clip from 0 to 100 gives clips 0 to 30, 30 to 50 and 50 to 120.
        if (m_clips[size_t(c)].m_lBeginPos < pos) {
            if (!SplitClip(size_t(c), pos - m_clips[size_t(c)].m_lBeginPos))
                return FALSE;
            UpdateClipFlags(size_t(c));
            ++c;
        }
        Clip clip;
        clip.m_pStream = stream;
        clip.m_lBeginPos = pos;
        clip.m_lEndPos = pos + n;
        m_clips.insert(m_clips.begin() + c, clip);
        stream->AddRef();
        for (size_t i = size_t(c) + 1; i < m_clips.size(); ++i) {
            m_clips[i].m_lBeginPos += n;
            m_clips[i].m_lEndPos += n;
        }
        m_lSampleCount += n;
        UpdateClipFlags(size_t(c));
        // The clip behind has a new predecessor, so its format must be compared again.
        UpdateClipFlags(size_t(c) + 1);
        ShiftMarkers(pos, -1, n);
    } else {
        // The end is split before the start is cut: CutClip throws away the rest of its clip, and
        // when both positions lie in one clip that rest holds samples to keep. Replacing 20
        // samples at 30 in a clip from 0 to 100 first gives 0 to 50 and 50 to 100, then shortens
        // the first to 0 to 30, and the new clip fills 30 to 50.
        LONG e = pos + n;
        int d = FindClip(e);
        if (d >= 0 && m_clips[size_t(d)].m_lBeginPos < e) {
            if (!SplitClip(size_t(d), e - m_clips[size_t(d)].m_lBeginPos))
                return FALSE;
            ++d;
        }
        // From here on d is the first clip to keep, or the clip count when the range reaches the
        // end.
        if (d < 0)
            d = static_cast<int>(m_clips.size());
        int c = FindClip(pos);
        if (c < 0)
            return Append(stream);
        size_t at;
        if (m_clips[size_t(c)].m_lBeginPos < pos) {
            if (!CutClip(size_t(c), pos - m_clips[size_t(c)].m_lBeginPos))
                return FALSE;
            UpdateClipFlags(size_t(c));
            ReleaseClips(size_t(c) + 1, size_t(d));
            at = size_t(c) + 1;
        } else {
            ReleaseClips(size_t(c), size_t(d));
            at = size_t(c);
        }
        Clip clip;
        clip.m_pStream = stream;
        clip.m_lBeginPos = pos;
        clip.m_lEndPos = e;
        m_clips.insert(m_clips.begin() + static_cast<long>(at), clip);
        stream->AddRef();
        m_lSampleCount = m_clips.back().m_lEndPos;
        UpdateClipFlags(at);
        UpdateClipFlags(at + 1);
        // Old markers in the range go first, so that their names are free for the markers the new
        // stream brings.
        RemoveMarkers(pos, e);
        TakeMarkersOf(stream, pos);
    }
    NoteClipStream(stream);
    return TRUE;
}

// Removes count samples from pos, or all up to the end for -1, and closes the gap. Deleting 80
// samples at 60 from clips 0 to 100 and 100 to 250 splits the second at 140, shortens the first to
// 0 to 60, drops 100 to 140 and moves the rest to 60 to 170. As in Insert, the far end is split
// before the near one is cut.
BOOL CEditStream::Delete(LONG pos, LONG count)
{
    LONG oldEnd = GetEnd();
    if (count == 0)
        return TRUE;
    if (count == -1)
        count = GetEnd() - pos;
    if (count < -1 || pos < 0)
        return FALSE;
    if (count <= 0)
        return TRUE;
    LONG e = pos + count;
    int d = FindClip(e);
    if (d >= 0 && m_clips[size_t(d)].m_lBeginPos < e) {
        if (!SplitClip(size_t(d), e - m_clips[size_t(d)].m_lBeginPos))
            return FALSE;
        ++d;
    }
    if (d < 0)
        d = static_cast<int>(m_clips.size());
    int c = FindClip(pos);
    if (c < 0) {
        RemoveMarkers(pos, oldEnd);
        return TRUE;
    }
    size_t gap;
    if (m_clips[size_t(c)].m_lBeginPos < pos) {
        if (!CutClip(size_t(c), pos - m_clips[size_t(c)].m_lBeginPos))
            return FALSE;
        ReleaseClips(size_t(c) + 1, size_t(d));
        gap = size_t(c) + 1;
    } else {
        ReleaseClips(size_t(c), size_t(d));
        gap = size_t(c);
    }
    for (size_t i = gap; i < m_clips.size(); ++i) {
        m_clips[i].m_lBeginPos -= count;
        m_clips[i].m_lEndPos -= count;
    }
    m_lSampleCount = m_clips.empty() ? 0 : m_clips.back().m_lEndPos;
    // The clip before the gap may have been shortened, and the one after it has a new predecessor.
    if (gap > 0)
        UpdateClipFlags(gap - 1);
    UpdateClipFlags(gap);
    RemoveMarkers(pos, e);
    // Must follow RemoveMarkers: markers moved back first would land inside the range and be
    // removed with it.
    ShiftMarkers(e, -1, -count);
    return TRUE;
}

LONG CEditStream::GetClipLength(LONG pos)
{
    int c = FindClip(pos);
    return c < 0 ? 0 : m_clips[size_t(c)].m_lEndPos - m_clips[size_t(c)].m_lBeginPos;
}

// ---------------------------------------------------------------- reading

LONG CEditStream::SampleToTime(LONG sample)
{
    // MulDiv multiplies in 64 bits and rounds to the nearest value: sample 7 at 15 per second
    // gives 467 ms.
    return m_samplesPerSecond ? MulDiv(sample, 1000, m_samplesPerSecond) : 0;
}

BYTE* CEditStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    int c = FindClip(pos);
    return c < 0 ? nullptr : m_clips[size_t(c)].m_pStream->GetFormat(pos - m_clips[size_t(c)].m_lBeginPos, size);
}

AVISTREAMINFOA* CEditStream::GetStreamInfo(LONG* size)
{
    if (size)
        *size = 0;
    return m_clips.empty() ? nullptr : m_clips.front().m_pStream->GetStreamInfo(size);
}

BYTE* CEditStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    return m_clips.empty() ? nullptr : m_clips.front().m_pStream->ReadData(count, samples, bytes);
}

// Reads samples that must all lie inside the stream. Within one clip the clip's stream answers
// directly; across clips the parts are joined in m_readBuffer, which the next Read clears. Once a
// clip that cannot give several samples has been noted, one sample is read whatever the count, so
// callers must look at the number returned.
BYTE* CEditStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    m_readBuffer.clear();
    stream_rules::ClearOutputs(samples, bytes);
    if (count <= 0 || !IsValidSample(first) || !stream_rules::RunFits(first, count)
        || !IsValidSample(first + count - 1))
        return nullptr;
    int c = FindClip(first);
    if (c < 0)
        return nullptr;
    LONG local = first - m_clips[size_t(c)].m_lBeginPos;
    if (!m_bCanGetMultipleSamples || count == 1)
        return m_clips[size_t(c)].m_pStream->Read(local, 1, samples, bytes);
    int d = FindClip(first + count - 1);
    if (d == c)
        return m_clips[size_t(c)].m_pStream->Read(local, count, samples, bytes);
    // Room for each sample at the largest size noted, computed in 64 bits so that the limit is
    // tested on the true product.
    long long capacity = static_cast<long long>(count) * m_lMaxSampleSize;
    if (d < 0 || m_lMaxSampleSize <= 0 || capacity > kMaxReadBytes)
        return nullptr;
    m_readBuffer.resize(static_cast<size_t>(capacity));
    LONG total = 0, filled = 0;
    size_t index = size_t(c);
    LONG offset = local;
    // Reading 10 samples at 95 from clips 0 to 100 and 100 to 250 takes 5 at offset 95 of the
    // first, then 5 at offset 0 of the second. When a stream returns fewer than wanted, the loop
    // stays on that clip and goes on behind them.
    while (total < count && index < m_clips.size() && index <= size_t(d)) {
        const Clip& clip = m_clips[index];
        LONG clipEnd = index == size_t(d) ? first + count - clip.m_lBeginPos : clip.m_pStream->GetEnd();
        LONG wanted = std::min(clipEnd - offset, count - total);
        LONG got = 0, gotBytes = 0;
        BYTE* data = wanted > 0 ? clip.m_pStream->Read(offset, wanted, &got, &gotBytes) : nullptr;
        // One failed part fails the whole read. Refusing a part without samples also makes sure
        // that each round gets further.
        if (!data || got <= 0 || gotBytes < 0 || gotBytes > capacity - filled) {
            m_readBuffer.clear();
            stream_rules::ClearOutputs(samples, bytes);
            return nullptr;
        }
        std::memcpy(m_readBuffer.data() + filled, data, static_cast<size_t>(gotBytes));
        filled += gotBytes;
        total += got;
        if (got >= wanted) {
            ++index;
            offset = 0;
        } else {
            offset += got;
        }
    }
    if (total < count) {
        m_readBuffer.clear();
        return nullptr;
    }
    if (samples)
        *samples = total;
    if (bytes)
        *bytes = filled;
    return m_readBuffer.data();
}

LONG CEditStream::FindKeySample(LONG pos, BOOL backward)
{
    if (pos == 0)
        return 0;
    if (pos < 0)
        return backward ? -1 : 0;
    if (pos >= m_lSampleCount) {
        if (!backward)
            return -1;
        pos = m_lSampleCount - 1;
    }
    int c = FindClip(pos);
    if (c < 0)
        return backward ? 0 : -1;
    LONG offset = pos - m_clips[size_t(c)].m_lBeginPos;
    if (!backward) {
        // Later clips are searched from -1, in front of their first sample, so that the test below
        // can accept their start. In the first clip an offset above 0 means that its start has
        // been passed.
        for (size_t i = size_t(c); i < m_clips.size(); ++i, offset = -1) {
            const Clip& clip = m_clips[i];
            if (offset <= 0 && clip.m_bHasNewFormat)
                return clip.m_lBeginPos;
            if (clip.m_bHasFormatChanges) {
                LONG found = clip.m_pStream->FindKeySample(offset, FALSE);
                if (found != -1)
                    return clip.m_lBeginPos + found;
            }
        }
        return -1;
    }
    // A result of 0 is the clip's own start, which counts only when m_bHasNewFormat is set;
    // otherwise the format continues from the clip before and the search goes on there. From 180
    // in clips 0 to 100 and 100 to 250, all in one unchanging format, the answer is 0; if the
    // second clip brings a new format, it is 100.
    for (int i = c; i >= 0; --i) {
        const Clip& clip = m_clips[size_t(i)];
        if (i != c)
            offset = clip.m_lEndPos - clip.m_lBeginPos - 1;
        LONG found = clip.m_bHasFormatChanges ? clip.m_pStream->FindKeySample(offset, TRUE) : 0;
        if (found > 0)
            return clip.m_lBeginPos + found;
        if (clip.m_bHasNewFormat)
            return clip.m_lBeginPos + std::max<LONG>(found, 0);
    }
    return 0;
}

LONG CEditStream::GetPrevSample(LONG pos)
{
    if (m_clips.empty() || pos <= 0)
        return -1;
    int c = FindClip(pos);
    LONG offset;
    // Positions of 0 and below are already ruled out, so this one lies past the end, and the
    // search starts behind the last sample of the last clip.
    if (c < 0) {
        c = static_cast<int>(m_clips.size()) - 1;
        offset = m_clips[size_t(c)].m_lEndPos - m_clips[size_t(c)].m_lBeginPos;
    } else {
        offset = pos - m_clips[size_t(c)].m_lBeginPos;
    }
    for (int i = c; i >= 0; --i) {
        const Clip& clip = m_clips[size_t(i)];
        // The length is one past the clip's last sample, so that sample can still be found as an
        // earlier one.
        if (i != c)
            offset = clip.m_lEndPos - clip.m_lBeginPos;
        LONG found = clip.m_pStream->GetPrevSample(offset);
        if (found != -1)
            return clip.m_lBeginPos + found;
        if (i == 0)
            return -1;
    }
    return -1;
}

LONG CEditStream::GetNextSample(LONG pos)
{
    int c = FindClip(pos);
    if (c < 0)
        return -1;
    LONG offset = pos - m_clips[size_t(c)].m_lBeginPos;
    // For later clips -1 stands before their first sample; CCursorStream, for one, answers 0 to
    // it.
    for (size_t i = size_t(c); i < m_clips.size(); ++i, offset = -1) {
        LONG found = m_clips[i].m_pStream->GetNextSample(offset);
        if (found != -1)
            return m_clips[i].m_lBeginPos + found;
    }
    return -1;
}

// Follows nested edit streams down to the source, rewriting pos on the way: position 130 in a clip
// that begins at 100 becomes 30 before the clip's stream is asked. Outside this stream the result
// is null and pos is unchanged.
IMediaStream* CEditStream::GetSourceStream(LONG& pos)
{
    int c = FindClip(pos);
    if (c < 0)
        return nullptr;
    pos -= m_clips[size_t(c)].m_lBeginPos;
    return m_clips[size_t(c)].m_pStream->GetSourceStream(pos);
}

// True when other is this stream or is found at some depth in its clips. Append, Insert and Load
// use it to keep a stream out of itself.
BOOL CEditStream::IsSame(IMediaStream* other)
{
    CStreamWalk walk;
    if (other == this)
        return TRUE;
    // Met before in this walk: the other stream was not found in it then.
    if (!walk.FirstVisit(m_sameWalkMark))
        return FALSE;
    for (const Clip& clip : m_clips)
        if (clip.m_pStream->IsSame(other))
            return TRUE;
    return FALSE;
}

std::set<CString> CEditStream::GetSourceFileNames()
{
    std::set<CString> names;
    // A stream met before in this walk has given its names already; every
    // other edit stream nested inside still gives its own.
    CStreamWalk walk;
    if (!walk.FirstVisit(m_namesWalkMark))
        return names;
    for (const Clip& clip : m_clips) {
        std::set<CString> clipNames = clip.m_pStream->GetSourceFileNames();
        names.insert(clipNames.begin(), clipNames.end());
    }
    return names;
}

BOOL CEditStream::GetSampleStatistics(LONG, LONG, LONG* keyBytes, LONG* otherBytes, LONG* keyCount, LONG* otherCount)
{
    // Summed wide: the clips' byte totals together can pass what a LONG
    // holds, and the totals stop at its largest value as each file's do.
    long long totals[4] {};
    for (const Clip& clip : m_clips) {
        LONG part[4] {};
        if (!clip.m_pStream->GetSampleStatistics(0, clip.m_lEndPos - clip.m_lBeginPos, &part[0], &part[1], &part[2],
                                                 &part[3]))
            break;
        for (int i = 0; i < 4; ++i)
            totals[i] += part[i];
    }
    LONG* outputs[4] = { keyBytes, otherBytes, keyCount, otherCount };
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = static_cast<LONG>(std::min<long long>(totals[i], std::numeric_limits<LONG>::max()));
    return TRUE;
}

// ---------------------------------------------------------------- split, copy

IMediaStream* CEditStream::CreateCopyFrom(LONG pos)
{
    // Splits the stream at pos: this one keeps the samples before it, and the new one, returned
    // without a reference, holds the rest. A position outside the stream gives null.
    if (pos >= GetEnd())
        return nullptr;
    int c = FindClip(pos);
    if (c < 0)
        return nullptr;
    if (m_clips[size_t(c)].m_lBeginPos < pos) {
        if (!SplitClip(size_t(c), pos - m_clips[size_t(c)].m_lBeginPos))
            return nullptr;
        UpdateClipFlags(size_t(c));
        ++c;
    }
    auto* tail = new CEditStream(GetPOM());
    tail->m_bHasBeginMarker = m_bHasBeginMarker;
    tail->m_beginMarker = m_beginMarker;
    tail->m_bHasEndMarker = m_bHasEndMarker;
    tail->m_endMarker = m_endMarker;
    // The tail takes its references before this stream gives its own up, so
    // that a failure leaves every clip here as it was.
    for (size_t i = size_t(c); i < m_clips.size(); ++i) {
        if (!tail->Append(m_clips[i].m_pStream)) {
            // Nobody holds the tail yet, so it is deleted directly; its destructor releases the
            // clips it has taken.
            delete tail;
            return nullptr;
        }
    }
    ReleaseClips(size_t(c), m_clips.size());
    m_lSampleCount = m_clips.empty() ? 0 : m_clips.back().m_lEndPos;
    for (auto it = m_markers.lower_bound(pos); it != m_markers.end();) {
        // Markers from pos on move over and are counted from the tail's start: with pos 60, one at
        // 75 becomes 15.
        tail->AddMarker(it->first - pos, it->second.m_strName);
        it = m_markers.erase(it);
    }
    return tail;
}

// Copies the clips' streams too instead of sharing them, so both edit streams can later be split
// independently.
IMediaStream* CEditStream::CreateCopy()
{
    auto* copy = new CEditStream(GetPOM());
    for (const Clip& clip : m_clips) {
        IMediaStream* part = clip.m_pStream->CreateCopy();
        if (!part) {
            delete copy;
            return nullptr;
        }
        if (!copy->Append(part)) {
            Discard(part);
            delete copy;
            return nullptr;
        }
    }
    // Set after the clips, because Append takes the rate from the first clip and collects the
    // markers of nested edit streams; this stream's own values replace both.
    copy->m_samplesPerSecond = m_samplesPerSecond;
    copy->m_bHasBeginMarker = m_bHasBeginMarker;
    copy->m_beginMarker = m_beginMarker;
    copy->m_bHasEndMarker = m_bHasEndMarker;
    copy->m_endMarker = m_endMarker;
    copy->m_markers = m_markers;
    return copy;
}

// ---------------------------------------------------------------- storage

bool CEditStream::Save(CStorage* storage, bool)
{
    // Clips are stored under keys made from their index, such as clip0_m_lEndPos, and Load must
    // use the same names. It takes each begin from the end of the clip before, so the stored
    // m_lBeginPos is not read back.
    if (!storage)
        return false;
    storage->Save("m_lSampleCount", m_lSampleCount);
    storage->Save("m_bCanGetMultipleSamples", static_cast<LONG>(m_bCanGetMultipleSamples));
    storage->Save("m_lMaxSampleSize", m_lMaxSampleSize);
    storage->Save("m_samplesPerSecond", m_samplesPerSecond);
    storage->Save("clipVector_size", static_cast<LONG>(m_clips.size()));
    for (size_t i = 0; i < m_clips.size(); ++i) {
        const Clip& clip = m_clips[i];
        CString key;
        int n = static_cast<int>(i);
        key.Format("clip%d_m_lBeginPos", n);
        storage->Save(key, clip.m_lBeginPos);
        key.Format("clip%d_m_lEndPos", n);
        storage->Save(key, clip.m_lEndPos);
        key.Format("clip%d_m_bHasNewFormat", n);
        storage->Save(key, static_cast<LONG>(clip.m_bHasNewFormat));
        key.Format("clip%d_m_bHasFormatChanges", n);
        storage->Save(key, static_cast<LONG>(clip.m_bHasFormatChanges));
        key.Format("clip%d_m_pStream", n);
        storage->SaveObjectRef(key, clip.m_pStream, true);
    }
    storage->Save("markerMap_size", static_cast<LONG>(m_markers.size()));
    int index = 0;
    for (const auto& [pos, entry] : m_markers) {
        CString key, text;
        key.Format("marker%d", index++);
        // The position goes in front of the name: a marker called Intro at 75 is stored as
        // 75_Intro.
        text.Format("%d_", static_cast<int>(pos));
        storage->Save(key, text + entry.m_strName);
    }
    storage->Save("m_bHasBeginMarker", static_cast<LONG>(m_bHasBeginMarker));
    storage->Save("m_bHasEndMarker", static_cast<LONG>(m_bHasEndMarker));
    return true;
}

bool CEditStream::Load(CStorage* storage)
{
    // The old clips are given back only after the new ones are held.
    CDeferredRelease previous;
    for (const Clip& clip : m_clips)
        previous.Add(clip.m_pStream);
    // Emptied here so that Clear finds no clips to release; the old streams are now in the hands
    // of previous.
    m_clips.clear();
    Clear();
    if (!storage)
        return false;
    LONG storedLength = 0, multiple = TRUE, clipCount = 0;
    storage->Load("m_lSampleCount", storedLength);
    if (storage->Load("m_bCanGetMultipleSamples", multiple))
        m_bCanGetMultipleSamples = multiple ? TRUE : FALSE;
    storage->Load("m_lMaxSampleSize", m_lMaxSampleSize);
    storage->Load("m_samplesPerSecond", m_samplesPerSecond);
    storage->Load("clipVector_size", clipCount);
    LONG begin = 0;
    for (LONG i = 0; i < clipCount; ++i) {
        CString key;
        int n = static_cast<int>(i);
        Clip clip;
        clip.m_lBeginPos = begin;
        LONG end = 0, newFormat = 0, changes = 0;
        key.Format("clip%d_m_lEndPos", n);
        bool ok = storage->Load(key, end);
        key.Format("clip%d_m_bHasNewFormat", n);
        storage->Load(key, newFormat);
        key.Format("clip%d_m_bHasFormatChanges", n);
        storage->Load(key, changes);
        key.Format("clip%d_m_pStream", n);
        // Without a stored end no stream is loaded and Load fails, so a clip count that is too
        // large stops at the first absent clip.
        IMediaStream* stream = ok ? AsMediaStream(storage->LoadObjectRef(key)) : nullptr;
        // Clips follow each other; a stream that holds this one would make
        // every walk through the clips endless.
        if (!stream || end < begin || stream->IsSame(this)) {
            Clear();
            return false;
        }
        clip.m_lEndPos = end;
        clip.m_bHasNewFormat = newFormat ? TRUE : FALSE;
        clip.m_bHasFormatChanges = changes ? TRUE : FALSE;
        clip.m_pStream = stream;
        stream->AddRef();
        m_clips.push_back(clip);
        begin = end;
    }
    m_lSampleCount = m_clips.empty() ? storedLength : m_clips.back().m_lEndPos;
    if (m_clips.empty())
        m_lSampleCount = 0;

    LONG markerCount = 0, missing = 0;
    storage->Load("markerMap_size", markerCount);
    // Single missing markers are skipped, but kMaxMissingItems misses in a row end the loop, so a
    // huge stored count cannot keep it running.
    for (LONG i = 0; i < markerCount && missing < kMaxMissingItems; ++i) {
        CString key, text;
        key.Format("marker%d", static_cast<int>(i));
        if (!storage->Load(key, text)) {
            ++missing;
            continue;
        }
        missing = 0;
        // The first underscore ends the number, so the name itself may contain others. A text
        // without an underscore, or with nothing before it, is skipped.
        int underscore = text.Find('_');
        if (underscore <= 0)
            continue;
        CString number = text.Left(underscore);
        char* stop = nullptr;
        long pos = std::strtol(number, &stop, 10);
        if (!stop || *stop || pos < -0x7FFFFFFFL - 1 || pos > 0x7FFFFFFFL)
            continue;
        CString name = text.Mid(underscore + 1);
        if (Trimmed(name).IsEmpty() || FindMarker(name) != -1)
            continue;
        m_markers.emplace(static_cast<LONG>(pos), NamedTimeEntry { name, FALSE, TRUE });
    }
    LONG hasBegin = 0, hasEnd = 0;
    storage->Load("m_bHasBeginMarker", hasBegin);
    storage->Load("m_bHasEndMarker", hasEnd);
    m_bHasBeginMarker = hasBegin != 0;
    m_beginMarker = { m_bHasBeginMarker ? kBeginMarkerName : "", FALSE, TRUE };
    m_bHasEndMarker = hasEnd != 0;
    m_endMarker = { m_bHasEndMarker ? kEndMarkerName : "", FALSE, TRUE };
    return true;
}

// ---------------------------------------------------------------- markers

bool CEditStream::IsPresentSpecialName(const CString& name) const
{
    return (m_bHasBeginMarker && name == m_beginMarker.m_strName) || (m_bHasEndMarker && name == m_endMarker.m_strName);
}

// Sets m_lastMarkerError and tells whether the name can be used. Blankness is judged on the
// trimmed text, the comparisons are made on the text as given. The fixed and display names are
// refused even when the stream has no begin or end marker. That test comes before the one for
// duplicates, because FindMarker finds the special markers as well.
bool CEditStream::CheckNewMarkerName(const char* name)
{
    CString text = name ? name : "";
    if (Trimmed(name).IsEmpty())
        m_lastMarkerError = MarkerError::EmptyName;
    else if (text == kBeginMarkerName || text == kEndMarkerName || text == g_startDisplayName
             || text == g_endDisplayName || IsPresentSpecialName(text))
        m_lastMarkerError = MarkerError::ReservedName;
    else if (FindMarker(text) != -1)
        m_lastMarkerError = MarkerError::DuplicateName;
    else
        m_lastMarkerError = MarkerError::None;
    return m_lastMarkerError == MarkerError::None;
}

// A linear search, since the map is ordered by position and not by name.
CEditStream::MarkerMap::iterator CEditStream::FindEntry(const CString& name)
{
    return std::find_if(m_markers.begin(), m_markers.end(),
                        [&](const auto& item) { return item.second.m_strName == name; });
}

namespace {

// Sets a special marker: absent, or present under a name that is not blank.
BOOL SetSpecialMarker(bool& present, NamedTimeEntry& entry, BOOL has, const char* name)
{
    if (has && Trimmed(name).IsEmpty())
        return FALSE;
    present = has != FALSE;
    entry.m_strName = has ? Trimmed(name) : CString(name ? name : "");
    entry.m_bSelected = FALSE;
    return TRUE;
}

} // namespace

BOOL CEditStream::SetBeginMarker(BOOL has, const char* name)
{
    return SetSpecialMarker(m_bHasBeginMarker, m_beginMarker, has, name);
}

BOOL CEditStream::SetEndMarker(BOOL has, const char* name)
{
    return SetSpecialMarker(m_bHasEndMarker, m_endMarker, has, name);
}

BOOL CEditStream::AddMarker(LONG pos, const char* name)
{
    if (!CheckNewMarkerName(name))
        return FALSE;
    // Several markers can share one position, and pos is not checked against the stream's length.
    m_markers.emplace(pos, NamedTimeEntry { name, FALSE, TRUE });
    return TRUE;
}

// Finds a marker that can be removed, renamed or moved. A present begin or end marker is reported
// as ReservedName and an unknown name as NotFound; both give end().
CEditStream::MarkerMap::iterator CEditStream::FindOrdinaryMarker(const char* name)
{
    CString text = name ? name : "";
    m_lastMarkerError = MarkerError::None;
    if (IsPresentSpecialName(text)) {
        m_lastMarkerError = MarkerError::ReservedName;
        return m_markers.end();
    }
    auto it = FindEntry(text);
    if (it == m_markers.end())
        m_lastMarkerError = MarkerError::NotFound;
    return it;
}

BOOL CEditStream::RemoveMarker(const char* name)
{
    auto it = FindOrdinaryMarker(name);
    if (it == m_markers.end())
        return FALSE;
    m_markers.erase(it);
    return TRUE;
}

BOOL CEditStream::RenameMarker(const char* oldName, const char* newName)
{
    auto it = FindOrdinaryMarker(oldName);
    // The marker still has its old name during the check, so renaming it to that same name is
    // refused as a duplicate.
    if (it == m_markers.end() || !CheckNewMarkerName(newName))
        return FALSE;
    it->second.m_strName = newName;
    return TRUE;
}

BOOL CEditStream::SetMarkerSelected(const char* name, BOOL selected)
{
    CString text = name ? name : "";
    if (m_bHasBeginMarker && text == m_beginMarker.m_strName) {
        m_beginMarker.m_bSelected = selected;
        return TRUE;
    }
    if (m_bHasEndMarker && text == m_endMarker.m_strName) {
        m_endMarker.m_bSelected = selected;
        return TRUE;
    }
    auto it = FindEntry(text);
    if (it == m_markers.end())
        return FALSE;
    it->second.m_bSelected = selected;
    return TRUE;
}

void CEditStream::SelectAllMarkers(BOOL selected)
{
    for (auto& item : m_markers)
        item.second.m_bSelected = selected;
    if (m_bHasBeginMarker)
        m_beginMarker.m_bSelected = selected;
    if (m_bHasEndMarker)
        m_endMarker.m_bSelected = selected;
}

BOOL CEditStream::MoveMarker(const char* name, LONG pos)
{
    auto it = FindOrdinaryMarker(name);
    if (it == m_markers.end())
        return FALSE;
    // The position is the map's key and cannot be changed in place, so the entry is copied, erased
    // and added again.
    NamedTimeEntry entry = it->second;
    m_markers.erase(it);
    m_markers.emplace(pos, entry);
    return TRUE;
}

// Gives a marker's position, or -1 for an unknown name. Display names are first turned into the
// fixed names, so a display name finds its special marker only while that marker carries the fixed
// name.
LONG CEditStream::FindMarker(const char* name)
{
    CString text = name ? name : "";
    if (text == g_startDisplayName)
        text = kBeginMarkerName;
    else if (text == g_endDisplayName)
        text = kEndMarkerName;
    if (m_bHasBeginMarker && text == m_beginMarker.m_strName)
        return GetStart();
    if (m_bHasEndMarker && text == m_endMarker.m_strName)
        return GetEnd();
    auto it = FindEntry(text);
    return it == m_markers.end() ? -1 : it->first;
}

std::list<NamedTimeEntry> CEditStream::GetMarkersAt(LONG pos)
{
    std::list<NamedTimeEntry> entries;
    if (m_bHasBeginMarker && pos == GetStart())
        entries.push_back(m_beginMarker);
    auto [first, last] = m_markers.equal_range(pos);
    for (auto it = first; it != last; ++it)
        entries.push_back(it->second);
    if (m_bHasEndMarker && pos == GetEnd())
        entries.push_back(m_endMarker);
    return entries;
}

LONG CEditStream::ShiftMarkers(LONG from, LONG to, LONG delta)
{
    if (from == -1)
        from = GetStart();
    // Moved entries wait in a list: put back at once, a marker going from 30 to 50 would be met
    // again by the loop and moved twice.
    std::vector<std::pair<LONG, NamedTimeEntry>> moved;
    for (auto it = m_markers.lower_bound(from); it != m_markers.end() && (to == -1 || it->first < to);) {
        moved.emplace_back(stream_rules::SaturatingAdd(it->first, delta), it->second);
        it = m_markers.erase(it);
    }
    for (auto& item : moved)
        m_markers.emplace(item.first, std::move(item.second));
    return static_cast<LONG>(moved.size());
}

// Removes the markers from the first position up to but not including the second, so one exactly
// at the second stays. With -1 for both, all ordinary markers go, even those outside the stream.
LONG CEditStream::RemoveMarkers(LONG from, LONG to)
{
    if (from == -1 && to == -1) {
        LONG count = static_cast<LONG>(m_markers.size());
        m_markers.clear();
        return count;
    }
    if (from == -1)
        from = GetStart();
    if (to == -1)
        to = GetEnd();
    if (to <= from)
        return 0;
    auto first = m_markers.lower_bound(from), last = m_markers.lower_bound(to);
    LONG count = static_cast<LONG>(std::distance(first, last));
    m_markers.erase(first, last);
    return count;
}

CEditStream::MarkerMap CEditStream::GetAllMarkers()
{
    MarkerMap all = m_markers;
    // The hint puts the begin marker in front of ordinary ones at the same position, while a plain
    // emplace puts the end marker behind them. GetMarkersAt gives the same order.
    if (m_bHasBeginMarker)
        all.emplace_hint(all.lower_bound(GetStart()), GetStart(), m_beginMarker);
    if (m_bHasEndMarker)
        all.emplace(GetEnd(), m_endMarker);
    return all;
}
