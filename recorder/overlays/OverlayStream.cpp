/*
 * Keeps which overlays lie over which frames, as a map from a frame number to a list ordered
 * bottom to top; a list is in force from its key until the next key. Ranges are not stored but
 * derived from the run of entries that list an overlay, and fades, gray-out and drawing build on
 * them. Each appearance in a list holds one reference, so edits that copy, drop or move entries
 * must keep the counts in step. Edits that rebuild entries take new references before they release
 * old ones, as a last Release deletes the overlay.
 */
#include "recorder/overlays/OverlayStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

using OverlayList = COverlayStream::OverlayList;

// A frame count of -1 (to the end) as a number of frames.
std::int64_t Length(LONG count)
{
    return count == -1 ? INT32_MAX : count;
}

bool Holds(const OverlayList& list, IOverlay* overlay)
{
    return std::find(list.begin(), list.end(), overlay) != list.end();
}

void Place(OverlayList& list, IOverlay* overlay, BOOL atBottom)
{
    // The front of a list is drawn first, so it lies at the bottom.
    if (atBottom)
        list.insert(list.begin(), overlay);
    else
        list.push_back(overlay);
}

// Removes the first appearance; true when there was one.
bool TakeOut(OverlayList& list, IOverlay* overlay)
{
    auto it = std::find(list.begin(), list.end(), overlay);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

COverlayStream::~COverlayStream()
{
    Clear();
}

void COverlayStream::AddRefAll(const OverlayList& list)
{
    for (IOverlay* overlay : list)
        overlay->AddRef();
}

void COverlayStream::ReleaseAll(const OverlayList& list)
{
    for (IOverlay* overlay : list)
        overlay->Release();
}

void COverlayStream::EraseEntry(FrameMap::iterator entry)
{
    // The entry leaves the map before its overlays are released, so an overlay's destruction never
    // meets a map that still has this entry.
    OverlayList list = std::move(entry->second);
    m_frameMap.erase(entry);
    ReleaseAll(list);
}

void COverlayStream::Clear()
{
    FrameMap map = std::move(m_frameMap);
    m_frameMap.clear();
    for (auto& [key, list] : map)
        ReleaseAll(list);
}

std::set<CString> COverlayStream::GetSourceFileNames()
{
    std::set<CString> names;
    for (IOverlay* overlay : GetOverlaySet())
        names.merge(overlay->GetSourceFileNames());
    return names;
}

COverlayStream* COverlayStream::CreateCopy()
{
    auto* copy = new COverlayStream(GetPOM());
    copy->m_lOverlayFadeInOutFrameCount = m_lOverlayFadeInOutFrameCount;
    std::map<IOverlay*, IOverlay*> clones;
    for (auto& [key, list] : m_frameMap) {
        OverlayList& target = copy->m_frameMap[key];
        for (IOverlay* overlay : list) {
            // The reference into `clones` is null at an overlay's first appearance and filled
            // then, so an overlay listed in ten entries gets one clone with ten references.
            IOverlay*& clone = clones[overlay];
            if (!clone)
                clone = overlay->Clone();
            clone->AddRef();
            target.push_back(clone);
        }
    }
    return copy;
}

LONG COverlayStream::AddRef()
{
    return InterlockedIncrement(&m_lRefCount);
}

LONG COverlayStream::Release()
{
    LONG count = InterlockedDecrement(&m_lRefCount);
    if (count == 0)
        delete this;
    return count;
}

LONG COverlayStream::GetRefCount()
{
    return m_lRefCount;
}

// ---- Editing --------------------------------------------------------------

COverlayStream::OverlayList* COverlayStream::ListAt(LONG frame)
{
    // upper_bound finds the first key after the frame; the one before it is in force. With keys 5
    // and 10, frame 9 gives the list of 5, frame 10 that of 10, and frame 4 gives null.
    auto it = m_frameMap.upper_bound(frame);
    if (it == m_frameMap.begin())
        return nullptr;
    return &std::prev(it)->second;
}

BOOL COverlayStream::AddOverlay(IOverlay* overlay, LONG begin, LONG count, BOOL atBottom)
{
    if (!overlay || count == 0 || count < -1)
        return FALSE;
    // A range that reaches past the last frame number runs to the end.
    std::int64_t end64 = count == -1 ? -1 : std::int64_t(begin) + count;
    if (end64 > INT32_MAX)
        count = -1, end64 = -1;
    LONG end = static_cast<LONG>(end64);

    // An entry at `begin` gains one overlay and one reference. Otherwise the list in force there
    // is copied into a new entry, and every overlay of the copy needs its own reference.
    auto entry = m_frameMap.find(begin);
    if (entry != m_frameMap.end()) {
        Place(entry->second, overlay, atBottom);
        overlay->AddRef();
    } else {
        const OverlayList* before = ListAt(begin);
        OverlayList list = before ? *before : OverlayList();
        Place(list, overlay, atBottom);
        entry = m_frameMap.emplace(begin, std::move(list)).first;
        AddRefAll(entry->second);
    }
    // Entries already inside the range must list the overlay too, or its run would break off at
    // the next key.
    for (auto it = std::next(entry); it != m_frameMap.end() && (count == -1 || it->first < end); ++it) {
        Place(it->second, overlay, atBottom);
        overlay->AddRef();
    }
    // An entry at `end` restores what was shown before the addition. With 0:{A}, adding B at 10
    // for 5 frames gives 0:{A}, 10:{A, B}, 15:{A}; if a key already stands at 15, its list is left
    // as it is.
    if (count != -1 && !m_frameMap.contains(end)) {
        OverlayList list = *ListAt(end);
        if (atBottom) {
            TakeOut(list, overlay);
        } else {
            // An overlay may have been listed before this call; searching from the back drops the
            // appearance just added on top, not the older one.
            auto last = std::find(list.rbegin(), list.rend(), overlay);
            if (last != list.rend())
                list.erase(std::next(last).base());
        }
        auto inserted = m_frameMap.emplace(end, std::move(list)).first;
        AddRefAll(inserted->second);
    }
    MoveVideoClipsToTop();
    return TRUE;
}

BOOL COverlayStream::RemoveOverlay(IOverlay* overlay)
{
    if (!overlay)
        return FALSE;
    // Held for the walk: the last appearance may be the last reference.
    overlay->AddRef();
    BOOL removed = FALSE;
    for (auto it = m_frameMap.begin(); it != m_frameMap.end();) {
        if (!TakeOut(it->second, overlay)) {
            ++it;
            continue;
        }
        removed = TRUE;
        overlay->Release();
        // An emptied entry that follows another empty one, or comes first,
        // marks nothing; other empty entries end the overlays before them.
        if (it->second.empty() && (it == m_frameMap.begin() || std::prev(it)->second.empty()))
            it = m_frameMap.erase(it);
        else
            ++it;
    }
    overlay->Release();
    return removed;
}

BOOL COverlayStream::SetOverlayFrameRange(IOverlay* overlay, LONG begin, LONG count)
{
    if (!overlay || count == 0 || count < -1)
        return FALSE;
    // The arguments and the present range are checked before anything is removed, so a refused
    // call leaves the track as it was.
    LONG oldBegin = 0, oldCount = 0;
    if (!GetOverlayFrameRange(overlay, &oldBegin, &oldCount))
        return FALSE;
    overlay->AddRef();
    RemoveOverlay(overlay);
    // Added at the top, so a moved overlay ends above the other non-clips of its entries.
    BOOL added = AddOverlay(overlay, begin, count, FALSE);
    overlay->Release();
    return added;
}

BOOL COverlayStream::DeleteFrames(LONG begin, LONG count, BOOL removeOverlaysStartingInside, BOOL keepClipsWithSound)
{
    if (count <= 0 && count != -1)
        return FALSE;
    if (m_frameMap.empty())
        return TRUE;
    // Frames from `begin` up to but not including `end` go, and `end` becomes the new `begin`; a
    // range past the last frame number is treated as running to the end.
    std::int64_t end64 = count == -1 ? -1 : std::int64_t(begin) + count;
    if (end64 > INT32_MAX)
        count = -1, end64 = -1;
    const bool toEnd = count == -1;
    const LONG end = static_cast<LONG>(end64);

    if (keepClipsWithSound && !toEnd) {
        for (IOverlay* overlay : GetOverlaySet()) {
            LONG b = 0, c = 0;
            // A clip with sound playing at `begin` is lengthened first by what the cut will take:
            // a clip at 0 for 100 frames, with 20 deleted at 50, becomes 120 long and ends at 100
            // again. A clip without an end needs no lengthening.
            if (GetOverlayFrameRange(overlay, &b, &c) && c != -1 && b <= begin && begin < std::int64_t(b) + c
                && overlay->GetAudioStream()) {
                std::int64_t longer = std::int64_t(c) + count;
                SetOverlayFrameRange(overlay, b, longer > INT32_MAX ? -1 : static_cast<LONG>(longer));
            }
        }
    }
    if (removeOverlaysStartingInside) {
        // The set is a copy, so the map may change during the walk; an overlay that starts inside
        // the cut goes entirely, including its frames after the cut.
        for (IOverlay* overlay : GetOverlaySet()) {
            LONG b = 0, c = 0;
            if (GetOverlayFrameRange(overlay, &b, &c) && b >= begin && (toEnd || b < end))
                RemoveOverlay(overlay);
        }
    }
    if (m_frameMap.empty())
        return TRUE;

    const OverlayList* before = begin > INT32_MIN ? ListAt(begin - 1) : nullptr;
    const OverlayList* at = toEnd ? &std::prev(m_frameMap.end())->second : ListAt(end);
    OverlayList next;
    if (toEnd || at == &std::prev(m_frameMap.end())->second) {
        if (before && at)
            for (IOverlay* overlay : *at)
                if (Holds(*before, overlay))
                    next.push_back(overlay);
    } else if (at) {
        next = *at;
    }
    // `before` and `at` point into the map, so `next` is filled and its references taken before
    // entries are erased; otherwise an overlay held just by those entries would be deleted while
    // still needed.
    AddRefAll(next);

    // The entry at `end` goes as well, because `next` takes its place at `begin`. Deleting 7
    // frames at 5 from 0:{A}, 10:{B}, 20:{} gives 0:{A}, 5:{B}, 13:{}, so the last 8 of B's 10
    // frames remain.
    for (auto it = m_frameMap.lower_bound(begin); it != m_frameMap.end() && (toEnd || it->first <= end);)
        EraseEntry(it++);
    if (!toEnd) {
        FrameMap later;
        // Nodes are moved rather than lists copied, so reference counts are unaffected; shifted
        // keys wait in a map of their own until no unshifted key can collide with them.
        while (!m_frameMap.empty() && std::prev(m_frameMap.end())->first > end) {
            auto node = m_frameMap.extract(std::prev(m_frameMap.end()));
            node.key() -= count;
            later.insert(std::move(node));
        }
        m_frameMap.merge(later);
    }
    m_frameMap.emplace(begin, std::move(next));
    return TRUE;
}

BOOL COverlayStream::InsertFrames(LONG frame, LONG count)
{
    if (frame < 0 || count < 0)
        return FALSE;
    if (count == 0)
        return TRUE;
    if (!m_frameMap.empty() && std::int64_t(std::prev(m_frameMap.end())->first) + count > INT32_MAX)
        return FALSE;
    FrameMap moved;
    // Entries before `frame` stay, so an overlay in force across it grows: with 0:{A}, 10:{},
    // inserting 5 frames at 4 gives 0:{A}, 15:{}, and A lasts 15 frames instead of 10.
    while (!m_frameMap.empty() && std::prev(m_frameMap.end())->first >= frame) {
        auto node = m_frameMap.extract(std::prev(m_frameMap.end()));
        node.key() += count;
        moved.insert(std::move(node));
    }
    m_frameMap.merge(moved);
    MoveVideoClipsToTop();
    return TRUE;
}

BOOL COverlayStream::ShiftOverlaysFrom(LONG frame, LONG count)
{
    if (frame < 0 || count < 0)
        return FALSE;
    if (count == 0)
        return TRUE;
    for (IOverlay* overlay : GetOverlaySet()) {
        LONG b = 0, c = 0;
        // Unlike with InsertFrames, an overlay already running before `frame` keeps its range.
        // Shifting by 10 from frame 5 leaves alone one that begins at 0 and lasts 20 frames, and
        // moves one that begins at 10 to 20 with the same length; an overlay whose new begin would
        // overflow stays.
        if (GetOverlayFrameRange(overlay, &b, &c) && b >= frame && std::int64_t(b) + count <= INT32_MAX)
            SetOverlayFrameRange(overlay, b + count, c);
    }
    MoveVideoClipsToTop();
    return TRUE;
}

BOOL COverlayStream::InsertTrackAt(COverlayStream* other, LONG frame)
{
    if (!other || frame < 0)
        return FALSE;
    // A snapshot, held while this track changes (the other track may be
    // this one).
    FrameMap source = other->m_frameMap;
    for (auto& [key, list] : source)
        AddRefAll(list);

    DeleteFrames(frame, -1, TRUE, FALSE);
    // DeleteFrames may leave an entry of carried-over overlays at `frame`; it goes, as the
    // inserted track decides what is shown from there.
    if (auto it = m_frameMap.find(frame); it != m_frameMap.end())
        EraseEntry(it);
    // Without this empty entry, this track's earlier overlays would run on until the first key of
    // the other track.
    if (!source.empty() && source.begin()->first != 0)
        m_frameMap.emplace(frame, OverlayList());
    BOOL result = TRUE;
    for (auto& [key, list] : source) {
        std::int64_t target = std::int64_t(key) + frame;
        // Keys come in rising order, so after the first one out of range the rest are too; entries
        // placed so far stay and the call reports FALSE.
        if (target > INT32_MAX) {
            result = FALSE;
            break;
        }
        if (auto it = m_frameMap.find(static_cast<LONG>(target)); it != m_frameMap.end())
            EraseEntry(it);
        AddRefAll(list);
        m_frameMap.emplace(static_cast<LONG>(target), list);
    }
    for (auto& [key, list] : source)
        ReleaseAll(list);
    MoveVideoClipsToTop();
    return result;
}

LONG COverlayStream::RenameGotoMarkerActions(const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return 0;
    LONG renamed = 0;
    auto rename = [&](std::vector<IAction*>& actions) {
        for (IAction* action : actions) {
            auto* go = dynamic_cast<CActionGotoMarker*>(action);
            if (go && go->GetMarkerName() == oldName) {
                go->SetMarkerName(newName);
                ++renamed;
            }
        }
    };
    // Walking the set visits an overlay once however many entries list it, so the count is of
    // actions, not of appearances.
    for (IOverlay* overlay : GetOverlaySet()) {
        // Both lists: a go-to action may run when the overlay shows as well
        // as when it is clicked.
        rename(overlay->GetOnShowActions());
        rename(overlay->GetOnClickActions());
        for (std::vector<IAction*>* own : overlay->GetOwnActionLists())
            rename(*own);
    }
    return renamed;
}

void COverlayStream::MoveVideoClipsToTop()
{
    // The partition is stable, so the depth order within clips and within the others survives:
    // {clip, A, B} becomes {A, B, clip}.
    for (auto& [key, list] : m_frameMap)
        std::stable_partition(list.begin(), list.end(), [](IOverlay* overlay) { return !overlay->IsVideoClip(); });
}

// ---- Queries --------------------------------------------------------------

const COverlayStream::OverlayList* COverlayStream::GetOverlaysAtFrame(LONG frame) const
{
    return const_cast<COverlayStream*>(this)->ListAt(frame);
}

BOOL COverlayStream::GetKeyFrameAt(LONG frame, LONG* key) const
{
    auto it = m_frameMap.upper_bound(frame);
    if (!key || it == m_frameMap.begin())
        return FALSE;
    *key = std::prev(it)->first;
    return TRUE;
}

BOOL COverlayStream::HasOverlaysAtFrame(LONG frame) const
{
    const OverlayList* list = GetOverlaysAtFrame(frame);
    return list && !list->empty();
}

BOOL COverlayStream::GetOverlayFrameRange(IOverlay* overlay, LONG* begin, LONG* count) const
{
    // The range is the first unbroken run of entries that list the overlay; a later reappearance
    // is not reported. With 0:{A}, 10:{A, B}, 25:{B}, A gives 0 and 25, while B gives 10 and -1,
    // as no entry ends it.
    bool found = false;
    LONG first = 0, length = -1;
    for (auto& [key, list] : m_frameMap) {
        bool holds = Holds(list, overlay);
        if (!found && holds) {
            found = true;
            first = key;
        } else if (found && !holds) {
            length = key - first;
            break;
        }
    }
    if (!found)
        return FALSE;
    if (begin)
        *begin = first;
    if (count)
        *count = length;
    return TRUE;
}

LONG COverlayStream::GetFadeFrameCount(IOverlay* overlay) const
{
    LONG begin = 0, count = 0;
    if (!overlay || !GetOverlayFrameRange(overlay, &begin, &count) || !overlay->GetFadeInOut())
        return 0;
    // Half the length is the limit, so that fading in and fading out do not overlap: with a fade
    // length of 10, an overlay of 12 frames fades over 6.
    return count == -1 ? m_lOverlayFadeInOutFrameCount : std::min(m_lOverlayFadeInOutFrameCount, count / 2);
}

BYTE COverlayStream::GetFadeAlpha(IOverlay* overlay, LONG frame) const
{
    LONG begin = 0, count = 0;
    if (!overlay || !GetOverlayFrameRange(overlay, &begin, &count))
        return 255;
    std::int64_t length = Length(count);
    std::int64_t fade = overlay->GetFadeInOut() ? std::min<std::int64_t>(m_lOverlayFadeInOutFrameCount, length / 2) : 0;
    // With a fade length of 10 on 100 frames, offset 0 gives 0, offset 5 gives 127, offsets 10 to
    // 90 give 255 and offset 95 gives 127 again. The clamps below bring frames outside the range
    // to 0.
    std::int64_t offset = std::int64_t(frame) - begin;
    if (fade <= 0)
        return 255;
    if (offset < fade)
        return static_cast<BYTE>(std::clamp(double(offset) / double(fade) * 255.0, 0.0, 255.0));
    if (offset > length - fade)
        return static_cast<BYTE>(std::clamp(double(length - offset) / double(fade) * 255.0, 0.0, 255.0));
    return 255;
}

std::set<IOverlay*> COverlayStream::GetOverlaySet() const
{
    std::set<IOverlay*> overlays;
    for (auto& [key, list] : m_frameMap)
        overlays.insert(list.begin(), list.end());
    return overlays;
}

COverlayStream::OverlayList COverlayStream::GetOverlaysInDepthOrder() const
{
    // Lists are peeled from the bottom: an overlay may go once it is first in every list that
    // still has it. From {A, C} and {B, C}, A and B go in the first round, in address order, and C
    // in the second.
    std::vector<OverlayList> lists;
    for (auto& [key, list] : m_frameMap)
        if (!list.empty())
            lists.push_back(list);
    OverlayList order;
    while (!lists.empty()) {
        std::set<IOverlay*> candidates;
        for (const OverlayList& list : lists)
            candidates.insert(list.front());
        std::set<IOverlay*> kept;
        for (IOverlay* candidate : candidates) {
            bool above = std::any_of(lists.begin(), lists.end(), [&](const OverlayList& list) {
                auto it = std::find(list.begin(), list.end(), candidate);
                return it != list.end() && it != list.begin();
            });
            if (!above)
                kept.insert(candidate);
        }
        // Lists that contradict each other leave no candidate free: the
        // first one goes next, so that the walk always ends.
        if (kept.empty())
            kept.insert(*candidates.begin());
        for (IOverlay* overlay : kept) {
            order.push_back(overlay);
            for (OverlayList& list : lists)
                TakeOut(list, overlay);
        }
        std::erase_if(lists, [](const OverlayList& list) { return list.empty(); });
    }
    return order;
}

COverlayStream::OverlayList COverlayStream::GetOverlaysFullyShownAt(LONG frame) const
{
    OverlayList shown;
    if (const OverlayList* list = GetOverlaysAtFrame(frame)) {
        for (IOverlay* overlay : *list) {
            LONG begin = 0;
            // Equality picks the single frame on which fading in is complete: begin 20 with a fade
            // of 10 gives frame 30, and an overlay without fade counts on its first frame.
            if (GetOverlayFrameRange(overlay, &begin, nullptr)
                && std::int64_t(frame) - begin == GetFadeFrameCount(overlay))
                shown.push_back(overlay);
        }
    }
    return shown;
}

std::set<IOverlay*> COverlayStream::GetChangedOverlays(LONG frame, BOOL ignoreFades, BOOL ignoreAnimation) const
{
    std::set<IOverlay*> changed;
    const OverlayList* now = GetOverlaysAtFrame(frame);
    if (frame <= 0) {
        if (now)
            changed.insert(now->begin(), now->end());
        return changed;
    }
    // The set starts with the overlays of the frame before; the loop adds newcomers and takes out
    // those that look the same, so overlays that have just ended stay in it.
    const OverlayList* before = GetOverlaysAtFrame(frame - 1);
    if (before)
        changed.insert(before->begin(), before->end());
    if (!now)
        return changed;
    for (IOverlay* overlay : *now) {
        if (!before || !Holds(*before, overlay)) {
            changed.insert(overlay);
            continue;
        }
        LONG begin = 0, count = 0;
        GetOverlayFrameRange(overlay, &begin, &count);
        LONG offset = frame - begin;
        bool keep;
        // With a fade length of 10 on 100 frames, offsets 11 to 89 count as steady unless
        // animated. Offset 10 is still a change, since its alpha differs from that of offset 9.
        if (!ignoreAnimation && overlay->IsAnimatedAt(offset))
            keep = true;
        else if (ignoreFades || !overlay->GetFadeInOut())
            keep = false;
        else
            keep = !(m_lOverlayFadeInOutFrameCount < offset
                     && m_lOverlayFadeInOutFrameCount < std::int64_t(begin) + Length(count) - frame);
        if (!keep)
            changed.erase(overlay);
    }
    return changed;
}

IOverlay* COverlayStream::OverlayFromPoint(LONG x, LONG y, LONG frame, BOOL skipFadingIn) const
{
    const OverlayList* list = GetOverlaysAtFrame(frame);
    if (!list)
        return nullptr;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        IOverlay* overlay = *it;
        if (skipFadingIn) {
            LONG begin = 0;
            GetOverlayFrameRange(overlay, &begin, nullptr);
            if (std::int64_t(frame) - begin < GetFadeFrameCount(overlay))
                continue;
        }
        if (overlay->HitTest(POINT { x, y }))
            return overlay;
    }
    return nullptr;
}

BYTE COverlayStream::GrayOutAlpha(LONG frame, BOOL onlyVideoClips) const
{
    const OverlayList* list = GetOverlaysAtFrame(frame);
    if (!list)
        return 0;
    bool grayOut = false, fading = false;
    // Begins and ends are 64-bit: an overlay to the end ends past the last
    // frame number.
    std::int64_t minBegin = INT64_MAX, maxEnd = INT64_MIN;
    for (IOverlay* overlay : *list) {
        if (!overlay->GetGrayOutBackground() || (onlyVideoClips && !overlay->IsVideoClip()))
            continue;
        grayOut = true;
        if (!overlay->GetFadeInOut())
            continue;
        LONG begin = 0, count = 0;
        GetOverlayFrameRange(overlay, &begin, &count);
        fading = true;
        // Fading overlays listed at this frame share one span from the earliest begin to the
        // latest end, so the darkening follows that span rather than each overlay.
        minBegin = std::min<std::int64_t>(minBegin, begin);
        maxEnd = std::max<std::int64_t>(maxEnd, std::int64_t(begin) + Length(count));
    }
    if (!grayOut)
        return 0;
    if (!fading)
        return kGrayOutAlpha;
    std::int64_t fade = std::min<std::int64_t>(m_lOverlayFadeInOutFrameCount, (maxEnd - minBegin) / 2);
    if (fade <= 0)
        return kGrayOutAlpha;
    if (frame - minBegin < fade)
        return static_cast<BYTE>(double(frame - minBegin) / double(fade) * kGrayOutAlpha);
    if (maxEnd - frame < fade)
        return static_cast<BYTE>(double(maxEnd - frame) / double(fade) * kGrayOutAlpha);
    return kGrayOutAlpha;
}

// ---- Drawing --------------------------------------------------------------

void COverlayStream::GrayOut(CDC* dc, BYTE alpha)
{
    CRect clip;
    dc->GetClipBox(&clip);
    if (alpha == 0 || clip.IsRectEmpty())
        return;
    CDC black;
    CBitmap bitmap;
    if (!black.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, clip.Width(), clip.Height()))
        return;
    CBitmap* old = black.SelectObject(&bitmap);
    black.FillSolidRect(0, 0, clip.Width(), clip.Height(), RGB(0, 0, 0));
    // The source is plain black at one constant alpha, so each colour channel is scaled down: at
    // alpha 51, a value of 200 becomes 160.
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, alpha, 0 };
    dc->AlphaBlend(clip.left, clip.top, clip.Width(), clip.Height(), &black, 0, 0, clip.Width(), clip.Height(), blend);
    black.SelectObject(old);
}

BOOL COverlayStream::DrawFrameOverlays(CDC* dc, LONG frame, BOOL onlyVideoClips, BOOL noGrayOut, BOOL editMode)
{
    const OverlayList* found = GetOverlaysAtFrame(frame);
    if (!found)
        return TRUE;
    if (!dc)
        return FALSE;
    // A copy: an overlay's drawing must not see the list change under it.
    OverlayList list = *found;
    // Gray-out comes first, so that it darkens the frame and not the overlays drawn after it.
    if (!noGrayOut)
        GrayOut(dc, GrayOutAlpha(frame, onlyVideoClips));
    for (IOverlay* overlay : list) {
        if (onlyVideoClips && !overlay->IsVideoClip())
            continue;
        LONG begin = 0;
        GetOverlayFrameRange(overlay, &begin, nullptr);
        BYTE alpha = GetFadeAlpha(overlay, frame);
        if (editMode) {
            // While editing, an overlay drawn in steps shows its last step faintly under the
            // current one, and any other that fades is raised to a minimum alpha, so it can be
            // seen at offset 0, where its alpha would be 0.
            LONG steps = overlay->GetDrawingStepCount();
            if (steps > 1)
                overlay->Draw(dc, kEditModeMinimumAlpha, steps - 1);
            else if (overlay->GetFadeInOut())
                alpha = std::max(alpha, kEditModeMinimumAlpha);
        }
        if (!overlay->Draw(dc, alpha, frame - begin))
            return FALSE;
    }
    return TRUE;
}

// ---- Storage --------------------------------------------------------------

bool COverlayStream::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    storage->Save("m_lOverlayFadeInOutFrameCount", m_lOverlayFadeInOutFrameCount);
    std::map<IOverlay*, int> numbers;
    OverlayList ordered;
    // Overlays are numbered by first appearance, so that one listed in several entries is stored
    // once. 0:{A}, 10:{A, B} numbers A 0 and B 1, and entry 10 stores 0 and 1.
    for (auto& [key, list] : m_frameMap)
        for (IOverlay* overlay : list)
            if (numbers.emplace(overlay, static_cast<int>(ordered.size())).second)
                ordered.push_back(overlay);
    storage->Save("iOverlayObjectCount", static_cast<LONG>(ordered.size()));
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        CString name;
        name.Format("Overlay_%d", static_cast<int>(i));
        storage->SaveObjectRef(name, ordered[i], true);
    }
    storage->Save("iFrame2OverlayMapSize", static_cast<LONG>(m_frameMap.size()));
    int j = 0;
    for (auto& [key, list] : m_frameMap) {
        CString name;
        // Frame numbers are stored by position j but the lists by frame number, so Load must read
        // the frame number before it can name the other keys.
        name.Format("iFrame2OverlayFrameNumber_%d", j++);
        storage->Save(name, key);
        name.Format("iOverlayCountInFrame_%d", static_cast<int>(key));
        storage->Save(name, static_cast<LONG>(list.size()));
        for (std::size_t k = 0; k < list.size(); ++k) {
            name.Format("iOverlay_%d_InFrame_%d", static_cast<int>(k), static_cast<int>(key));
            storage->Save(name, static_cast<LONG>(numbers[list[k]]));
        }
    }
    return true;
}

bool COverlayStream::Load(CStorage* storage)
{
    if (!storage)
        return false;
    // The map is built apart and taken only once the whole store has been
    // read, so that a load that fails leaves the track as it was. Missing
    // counts read as none; a negative count, fade length or frame number,
    // or a frame listed twice, is damage and fails the load.
    LONG fade = m_lOverlayFadeInOutFrameCount;
    storage->Load("m_lOverlayFadeInOutFrameCount", fade);
    if (fade < 0)
        return false;
    // Each walk stops after a long run of absent items, so a damaged count
    // cannot make it look up billions of names.
    LONG overlayCount = 0;
    storage->Load("iOverlayObjectCount", overlayCount);
    if (overlayCount < 0)
        return false;
    std::map<LONG, IOverlay*> overlays;
    LONG missing = 0;
    for (LONG i = 0; i < overlayCount && missing < kMaxMissingItems; ++i) {
        CString name;
        name.Format("Overlay_%d", static_cast<int>(i));
        IOverlay* overlay = storage->HasProperty(name) ? AsOverlay(storage->LoadObjectRef(name)) : nullptr;
        missing = overlay ? 0 : missing + 1;
        if (overlay)
            overlays[i] = overlay;
    }
    LONG entryCount = 0;
    storage->Load("iFrame2OverlayMapSize", entryCount);
    if (entryCount < 0)
        return false;
    FrameMap map;
    missing = 0;
    for (LONG j = 0; j < entryCount && missing < kMaxMissingItems; ++j) {
        CString name;
        name.Format("iFrame2OverlayFrameNumber_%d", static_cast<int>(j));
        LONG key = 0;
        if (!storage->Load(name, key)) {
            ++missing;
            continue;
        }
        // Frame ranges are differences of keys: with keys of 0 and more
        // they stay within 32 bits.
        if (key < 0 || map.contains(key))
            return false;
        missing = 0;
        LONG length = 0;
        name.Format("iOverlayCountInFrame_%d", static_cast<int>(key));
        storage->Load(name, length);
        if (length < 0)
            return false;
        OverlayList list;
        LONG absent = 0;
        for (LONG k = 0; k < length && absent < kMaxMissingItems; ++k) {
            name.Format("iOverlay_%d_InFrame_%d", static_cast<int>(k), static_cast<int>(key));
            LONG number = -1;
            auto it = storage->Load(name, number) ? overlays.find(number) : overlays.end();
            if (it == overlays.end()) {
                ++absent;
                continue;
            }
            absent = 0;
            // An overlay listed twice in one entry is listed once.
            if (!Holds(list, it->second))
                list.push_back(it->second);
        }
        map.emplace(key, std::move(list));
    }
    // References are taken here and not while reading, so the early returns above have none to
    // give back.
    for (auto& [key, list] : map)
        AddRefAll(list);
    // The overlays of the new map hold their references already, so that
    // clearing the old one frees none of them.
    Clear();
    m_frameMap = std::move(map);
    m_lOverlayFadeInOutFrameCount = fade;
    return true;
}
