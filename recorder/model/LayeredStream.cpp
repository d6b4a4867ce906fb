/*
 * Stacks streams on one timeline: each layer holds a referenced stream and the position where that
 * stream's sample 0 falls, and where layers overlap the one later in the list hides those below.
 * Queries about a position find the topmost layer covering it, subtract its begin position and
 * pass the call on in the layer's own numbering; results that are positions are shifted back. A
 * read that runs across a change of visible layer is put together in the stream's own buffer.
 * Stream info, the sample rate and ReadData come from the bottom layer instead. Adding, loading
 * and copying take one reference per layer, which removal, cutting and Clear give back.
 */
#include "recorder/model/LayeredStream.h"

#include "recorder/model/EditStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The cap also keeps byte counts within a LONG, since Read adds them up in one.
constexpr long long kMaxReadBytes = 1LL << 30;

// A layered position in a layer's numbering, held to the 32-bit range.
LONG Local(LONG pos, LONG begin)
{
    // The subtraction is done in 64 bits because a far positive pos with a far negative begin
    // would overflow 32.
    long long local = static_cast<long long>(pos) - begin;
    return static_cast<LONG>(std::clamp<long long>(local, -0x7FFFFFFFLL - 1, 0x7FFFFFFF));
}

} // namespace

CLayeredStream::~CLayeredStream()
{
    CLayeredStream::Clear();
}

// The list is swapped out before the first Release, so anything a Release sets off already finds
// this stream empty.
void CLayeredStream::Clear()
{
    std::vector<Layer> layers;
    layers.swap(m_layers);
    for (Layer& layer : layers)
        layer.pStream->Release();
    m_bCanGetMultipleSamples = FALSE;
    m_samplesPerSecond = 0;
    m_readBuffer.clear();
    m_readBuffer.shrink_to_fit();
}

// Layers above the index move down one place, so a loop that removes while walking must look at
// the same index again.
void CLayeredStream::ReleaseLayer(size_t index)
{
    IMediaStream* stream = m_layers[index].pStream;
    m_layers.erase(m_layers.begin() + static_cast<long>(index));
    stream->Release();
}

bool CLayeredStream::Covers(const Layer& layer, LONG pos)
{
    long long local = static_cast<long long>(pos) - layer.lBeginPos;
    // Comparing with the clamped value rejects a difference that doesn't fit a LONG: pos
    // 2000000000 with begin -2000000000 gives 4000000000, clamped to 2147483647, so the layer
    // doesn't cover it.
    return local == Local(pos, layer.lBeginPos) && layer.pStream->IsValidSample(static_cast<LONG>(local));
}

BOOL CLayeredStream::IsValidSample(LONG pos)
{
    return std::any_of(m_layers.begin(), m_layers.end(), [&](const Layer& layer) { return Covers(layer, pos); });
}

LONG CLayeredStream::GetStart()
{
    if (m_layers.empty())
        return 0;
    LONG start = std::numeric_limits<LONG>::max();
    for (const Layer& layer : m_layers)
        start = std::min(start, stream_rules::SaturatingAdd(layer.lBeginPos, layer.pStream->GetStart()));
    return start;
}

LONG CLayeredStream::GetEnd()
{
    if (m_layers.empty())
        return 0;
    LONG end = std::numeric_limits<LONG>::min();
    for (const Layer& layer : m_layers)
        end = std::max(end, stream_rules::SaturatingAdd(layer.lBeginPos, layer.pStream->GetEnd()));
    return end;
}

// The span from the first start to the last end, gaps included: layers at 0..10 and 20..30 give
// 30, although IsValidSample refuses 10 to 19.
LONG CLayeredStream::GetLength()
{
    if (m_layers.empty())
        return 0;
    long long length = static_cast<long long>(GetEnd()) - GetStart();
    return length > 0 ? static_cast<LONG>(std::min<long long>(length, 0x7FFFFFFF)) : 0;
}

LONG CLayeredStream::GetRate()
{
    // Asks the bottom layer while the stored rate is still 0; after that the stored value is used.
    if (m_samplesPerSecond == 0 && !m_layers.empty())
        m_samplesPerSecond = m_layers.front().pStream->GetRate();
    return m_samplesPerSecond;
}

LONG CLayeredStream::SampleToTime(LONG sample)
{
    LONG rate = GetRate();
    // MulDiv multiplies in 64 bits and rounds: sample 48000 at 16000 per second gives 3000 ms.
    return rate ? MulDiv(sample, 1000, rate) : 0;
}

LONG CLayeredStream::GetMaxSampleSize()
{
    LONG size = 0;
    for (const Layer& layer : m_layers)
        size = std::max(size, layer.pStream->GetMaxSampleSize());
    return size;
}

// Walks from the back of the list, where the topmost layer is; -1 means a gap or a position
// outside the layers.
int CLayeredStream::TopLayerIndexAt(LONG pos)
{
    for (int i = static_cast<int>(m_layers.size()) - 1; i >= 0; --i)
        if (Covers(m_layers[size_t(i)], pos))
            return i;
    return -1;
}

const CLayeredStream::Layer* CLayeredStream::GetTopLayerAt(LONG pos)
{
    int index = TopLayerIndexAt(pos);
    return index < 0 ? nullptr : &m_layers[size_t(index)];
}

// Starts at index 1, so the bottom layer stays where it is even when its begin position is at or
// after pos. Returns how many layers moved.
LONG CLayeredStream::ShiftLayersFrom(LONG pos, LONG delta)
{
    LONG moved = 0;
    for (size_t i = 1; i < m_layers.size(); ++i) {
        if (m_layers[i].lBeginPos >= pos) {
            m_layers[i].lBeginPos = stream_rules::SaturatingAdd(m_layers[i].lBeginPos, delta);
            ++moved;
        }
    }
    return moved;
}

// Finds where the visible layer changes. Each layer's two edges are candidates, and one counts
// only if the top layer differs on its two sides, so edges hidden under a higher layer drop out. A
// bottom layer 0..100 under a top layer 40..60 gives 40 and 60.
std::set<LONG> CLayeredStream::GetLayerBoundaries()
{
    std::set<LONG> candidates;
    for (const Layer& layer : m_layers) {
        candidates.insert(stream_rules::SaturatingAdd(layer.lBeginPos, layer.pStream->GetStart()));
        candidates.insert(stream_rules::SaturatingAdd(layer.lBeginPos, layer.pStream->GetEnd()));
    }
    // The stream's own start and end are not changes inside it.
    LONG start = GetStart(), end = GetEnd();
    std::set<LONG> boundaries;
    for (LONG pos : candidates)
        if (pos > start && pos < end && TopLayerIndexAt(pos) != TopLayerIndexAt(pos - 1))
            boundaries.insert(pos);
    return boundaries;
}

// Searches from the bottom up. Because IsSame also looks inside nested layered streams, a layer
// that merely contains the stream matches too.
int CLayeredStream::FindLayer(IMediaStream* stream)
{
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].pStream == stream || m_layers[i].pStream->IsSame(stream))
            return static_cast<int>(i);
    return -1;
}

BOOL CLayeredStream::AddLayer(IMediaStream* stream, LONG beginPos, int index)
{
    // IsSame on a layered stream searches its layers, so this refuses this stream itself and a
    // layered stream already holding it; either would make calls run in a circle.
    if (!stream || index < -1 || index > static_cast<int>(m_layers.size()) || stream->IsSame(this))
        return FALSE;
    if (!m_layers.empty()) {
        if (stream->GetRate() != GetRate())
            return FALSE;
        // While layers are present this flag can only fall: one layer limited to single samples
        // limits the whole stream, and RemoveLayer doesn't raise it again.
        if (!stream->CanGetMultipleSamples())
            m_bCanGetMultipleSamples = FALSE;
    } else {
        m_samplesPerSecond = stream->GetRate();
        m_bCanGetMultipleSamples = stream->CanGetMultipleSamples();
    }
    Layer layer { beginPos, stream };
    if (index == -1)
        m_layers.push_back(layer);
    else
        m_layers.insert(m_layers.begin() + index, layer);
    // This reference belongs to the layer entry and is given back by ReleaseLayer or Clear.
    stream->AddRef();
    return TRUE;
}

BOOL CLayeredStream::RemoveLayer(int index)
{
    if (index == -1)
        index = static_cast<int>(m_layers.size()) - 1;
    if (index < 0 || index >= static_cast<int>(m_layers.size()))
        return FALSE;
    ReleaseLayer(size_t(index));
    return TRUE;
}

// Removes a stretch of time from all layers and closes the gap. Edit and layered streams are cut
// inside; a stream of another kind is dropped when its begin position lies in the cut, moved back
// when it begins after it, and left as it is when it begins before it.
BOOL CLayeredStream::Delete(LONG pos, LONG count)
{
    if (count == 0)
        return TRUE;
    if (count == -1)
        count = GetEnd() - pos;
    if (count < -1)
        return FALSE;
    if (count <= 0)
        return TRUE;
    if (!stream_rules::RunFits(pos, count))
        return FALSE;
    LONG end = pos + count;
    for (size_t i = 0; i < m_layers.size();) {
        Layer& layer = m_layers[i];
        IMediaStream* stream = layer.pStream;
        auto* edit = dynamic_cast<CEditStream*>(stream);
        auto* layered = dynamic_cast<CLayeredStream*>(stream);
        if (edit || layered) {
            // The cut in the layer's own numbering, held to what the layer has. With the layer at
            // 100 and a cut of 80 to 130, c is 0 and d is 30, so its first 30 samples go.
            LONG c = std::max(Local(pos, layer.lBeginPos), stream->GetStart());
            LONG d = std::min(Local(end, layer.lBeginPos), stream->GetEnd());
            if (d > c && !(edit ? edit->Delete(c, d - c) : layered->Delete(c, d - c)))
                return FALSE;
            // The part of the cut that lay before the layer's start moves
            // the layer back with the material after the cut.
            if (layer.lBeginPos > pos)
                layer.lBeginPos -= std::min(layer.lBeginPos, end) - pos;
            if (stream->GetLength() == 0) {
                // The next layer slides into slot i, so the loop continues without advancing; the
                // layer reference is invalid from here on.
                ReleaseLayer(i);
                continue;
            }
        } else if (layer.lBeginPos >= pos && layer.lBeginPos < end) {
            ReleaseLayer(i);
            continue;
        } else if (layer.lBeginPos >= end) {
            layer.lBeginPos -= count;
        }
        ++i;
    }
    return TRUE;
}

BYTE* CLayeredStream::GetFormat(LONG pos, LONG* size)
{
    if (size)
        *size = 0;
    const Layer* top = GetTopLayerAt(pos);
    // The plain subtraction can't overflow, because Covers accepted this layer only after checking
    // that the difference fits.
    return top ? top->pStream->GetFormat(pos - top->lBeginPos, size) : nullptr;
}

AVISTREAMINFOA* CLayeredStream::GetStreamInfo(LONG* size)
{
    if (size)
        *size = 0;
    return m_layers.empty() ? nullptr : m_layers.front().pStream->GetStreamInfo(size);
}

BYTE* CLayeredStream::ReadData(LONG count, LONG* samples, LONG* bytes)
{
    stream_rules::ClearOutputs(samples, bytes);
    if (m_layers.empty() || count <= 0)
        return nullptr;
    return m_layers.front().pStream->ReadData(count, samples, bytes);
}

// Data comes either straight from one layer's stream or, when the run crosses a boundary, from
// m_readBuffer, which the next Read or Clear empties. The caller must therefore use or copy the
// result before then.
BYTE* CLayeredStream::Read(LONG first, LONG count, LONG* samples, LONG* bytes)
{
    m_readBuffer.clear();
    stream_rules::ClearOutputs(samples, bytes);
    if (count < 1 || !stream_rules::RunFits(first, count))
        return nullptr;
    const Layer* top = GetTopLayerAt(first);
    if (!top)
        return nullptr;
    bool several = top->pStream->CanGetMultipleSamples() && count != 1;
    if (several) {
        LONG last = first + count - 1;
        if (!GetTopLayerAt(last) || !IsValidSample(first) || !IsValidSample(last))
            return nullptr;
        std::set<LONG> boundaries = GetLayerBoundaries();
        auto next = boundaries.upper_bound(first);
        // No boundary inside the run means one layer supplies all of it, and the call falls
        // through to the direct read below.
        if (next != boundaries.end() && *next < first + count) {
            long long capacity = static_cast<long long>(GetMaxSampleSize()) * count;
            if (capacity <= 0 || capacity > kMaxReadBytes)
                return nullptr;
            m_readBuffer.resize(static_cast<size_t>(capacity));
            LONG filled = 0;
            // Each pass reads up to the next boundary. With boundaries 40 and 60, reading 40
            // samples from 30 takes 30..40, 40..60 and 60..70, each from the layer visible there.
            for (LONG pos = first; pos < first + count;) {
                auto boundary = boundaries.upper_bound(pos);
                LONG partEnd = boundary == boundaries.end() ? first + count : std::min(*boundary, first + count);
                const Layer* layer = GetTopLayerAt(pos);
                LONG wanted = partEnd - pos, got = 0, gotBytes = 0;
                BYTE* data = layer ? layer->pStream->Read(pos - layer->lBeginPos, wanted, &got, &gotBytes) : nullptr;
                // A gap between layers, a short part or one larger than the space left fails the
                // whole read, so the caller doesn't get a partly filled run.
                if (!data || got != wanted || gotBytes < 0 || gotBytes > capacity - filled) {
                    m_readBuffer.clear();
                    return nullptr;
                }
                std::memcpy(m_readBuffer.data() + filled, data, static_cast<size_t>(gotBytes));
                filled += gotBytes;
                pos = partEnd;
            }
            if (samples)
                *samples = count;
            if (bytes)
                *bytes = filled;
            return m_readBuffer.data();
        }
    }
    // If the top layer can't deliver several samples at once, one sample is read whatever count
    // was, so callers must go by the samples output.
    return top->pStream->Read(first - top->lBeginPos, several ? count : 1, samples, bytes);
}

LONG CLayeredStream::FindKeySample(LONG pos, BOOL backward)
{
    const Layer* top = GetTopLayerAt(pos);
    if (!top)
        return -1;
    LONG found = top->pStream->FindKeySample(pos - top->lBeginPos, backward);
    if (found == -1)
        return -1;
    LONG candidate = stream_rules::SaturatingAdd(found, top->lBeginPos);
    std::set<LONG> boundaries = GetLayerBoundaries();
    if (backward) {
        auto it = boundaries.upper_bound(pos);
        // The last boundary at or before pos is where the visible stretch begins, and a key sample
        // before it is hidden or belongs to other material. With a boundary at 60 and pos 70, a
        // key found at 55 gives -1.
        if (it != boundaries.begin() && candidate < *std::prev(it))
            return -1;
    } else {
        auto it = boundaries.upper_bound(pos);
        if (it != boundaries.end() && candidate > *it)
            return -1;
    }
    return candidate;
}

// Takes the largest answer among the layers that start before pos. Which layer is on top doesn't
// matter, as only the position is returned.
LONG CLayeredStream::GetPrevSample(LONG pos)
{
    LONG best = -1;
    for (int i = static_cast<int>(m_layers.size()) - 1; i >= 0; --i) {
        const Layer& layer = m_layers[size_t(i)];
        if (layer.pStream->GetLength() <= 0
            || stream_rules::SaturatingAdd(layer.lBeginPos, layer.pStream->GetStart()) >= pos)
            continue;
        LONG found = layer.pStream->GetPrevSample(Local(pos, layer.lBeginPos));
        if (found == -1)
            continue;
        best = std::max(best, stream_rules::SaturatingAdd(found, layer.lBeginPos));
        // No earlier sample can be closer than pos - 1, so the remaining layers needn't be asked.
        if (best == stream_rules::SaturatingAdd(pos, -1))
            break;
    }
    return best;
}

LONG CLayeredStream::GetNextSample(LONG pos)
{
    LONG best = -1;
    for (int i = static_cast<int>(m_layers.size()) - 1; i >= 0; --i) {
        const Layer& layer = m_layers[size_t(i)];
        // A layer ending at or before pos + 1 has no sample after pos, ends being exclusive.
        if (layer.pStream->GetLength() <= 0
            || stream_rules::SaturatingAdd(layer.lBeginPos, layer.pStream->GetEnd())
                <= stream_rules::SaturatingAdd(pos, 1))
            continue;
        LONG found = layer.pStream->GetNextSample(Local(pos, layer.lBeginPos));
        if (found == -1)
            continue;
        found = stream_rules::SaturatingAdd(found, layer.lBeginPos);
        if (best == -1 || found < best)
            best = found;
        if (best == stream_rules::SaturatingAdd(pos, 1))
            break;
    }
    return best;
}

// On success pos is rewritten into the numbering of the source stream found, through each nested
// level in turn; when no layer covers it, pos is unchanged.
IMediaStream* CLayeredStream::GetSourceStream(LONG& pos)
{
    const Layer* top = GetTopLayerAt(pos);
    if (!top)
        return nullptr;
    pos -= top->lBeginPos;
    return top->pStream->GetSourceStream(pos);
}

BOOL CLayeredStream::IsSame(IMediaStream* other)
{
    CStreamWalk walk;
    if (other == this)
        return TRUE;
    // A stream already visited in this walk has had its layers searched, so it answers no instead
    // of searching them again.
    if (!walk.FirstVisit(m_sameWalkMark))
        return FALSE;
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [&](const Layer& layer) { return layer.pStream->IsSame(other); });
}

std::set<CString> CLayeredStream::GetSourceFileNames()
{
    std::set<CString> names;
    CStreamWalk walk;
    if (!walk.FirstVisit(m_namesWalkMark))
        return names;
    for (const Layer& layer : m_layers) {
        std::set<CString> layerNames = layer.pStream->GetSourceFileNames();
        names.insert(layerNames.begin(), layerNames.end());
    }
    return names;
}

// Splits the stream at pos: this one keeps what lies before, and the returned copy keeps the rest,
// moved back to the old start. Splitting 0..100 at 40 leaves 0..40 here and 60 samples from 0 in
// the copy.
IMediaStream* CLayeredStream::CreateCopyFrom(LONG pos)
{
    if (pos >= GetEnd())
        return nullptr;
    auto* copy = static_cast<CLayeredStream*>(CreateCopy());
    if (!copy)
        return nullptr;
    // Read before the cut, because Delete can remove layers and so change the start.
    LONG start = GetStart();
    Delete(pos, -1);
    copy->Delete(start, pos - start);
    return copy;
}

IMediaStream* CLayeredStream::CreateCopy()
{
    // The copy joins this stream's manager under an id of its own, as every
    // stream's copy does, so that a project can reference it.
    auto* copy = new CLayeredStream(GetPOM());
    // Each layer's stream is copied too, not shared, so that cutting one of the two stacks, as
    // CreateCopyFrom does, leaves the other's layers alone.
    for (const Layer& layer : m_layers) {
        IMediaStream* part = layer.pStream->CreateCopy();
        if (!part) {
            // The destructor releases the parts already taken over, so nothing more needs undoing
            // here.
            delete copy;
            return nullptr;
        }
        part->AddRef();
        copy->m_layers.push_back({ layer.lBeginPos, part });
    }
    copy->m_bCanGetMultipleSamples = m_bCanGetMultipleSamples;
    copy->m_samplesPerSecond = m_samplesPerSecond;
    return copy;
}

bool CLayeredStream::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("m_bCanGetMultipleSamples", static_cast<LONG>(m_bCanGetMultipleSamples));
    storage->Save("m_samplesPerSecond", m_samplesPerSecond);
    storage->Save("layerVector_size", static_cast<LONG>(m_layers.size()));
    // The index in the key records the stacking order, bottom layer first, and Load rebuilds the
    // list in that order.
    for (size_t i = 0; i < m_layers.size(); ++i) {
        CString key;
        key.Format("layer%d_lBeginPos", static_cast<int>(i));
        storage->Save(key, m_layers[i].lBeginPos);
        key.Format("layer%d_pStream", static_cast<int>(i));
        storage->SaveObjectRef(key, m_layers[i].pStream, true);
    }
    return true;
}

bool CLayeredStream::Load(CStorage* storage)
{
    CDeferredRelease previous;
    for (const Layer& layer : m_layers)
        previous.Add(layer.pStream);
    // The old references were handed to previous, so the list is emptied first; otherwise Clear
    // would release them a second time.
    m_layers.clear();
    Clear();
    if (!storage)
        return false;
    LONG multiple = 0, count = 0;
    storage->Load("m_bCanGetMultipleSamples", multiple);
    m_bCanGetMultipleSamples = multiple ? TRUE : FALSE;
    storage->Load("m_samplesPerSecond", m_samplesPerSecond);
    storage->Load("layerVector_size", count);
    for (LONG i = 0; i < count; ++i) {
        CString key;
        LONG begin = 0;
        key.Format("layer%d_lBeginPos", static_cast<int>(i));
        bool ok = storage->Load(key, begin);
        key.Format("layer%d_pStream", static_cast<int>(i));
        IMediaStream* stream = ok ? AsMediaStream(storage->LoadObjectRef(key)) : nullptr;
        // A missing position, an unresolved reference or a stream that contains this one fails the
        // load, and the layers read so far are released so that no partial stack remains.
        if (!stream || stream->IsSame(this)) {
            Clear();
            return false;
        }
        stream->AddRef();
        m_layers.push_back({ begin, stream });
    }
    return true;
}
