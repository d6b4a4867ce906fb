// The overlay track against a reference that keeps one list per frame:
// random edits, then every frame's list, the reference counts and the
// stacking order are compared.
#include "recorder/overlays/tests/TestOverlay.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using List = std::vector<IOverlay*>;

// Frames 0 .. frames.size() - 1 have their own list; every later frame
// shows the tail.
class Reference {
public:
    // LONG(frames.size()) keeps the comparison signed. With five lists, At(4) is the last list of
    // its own and At(5) the tail. The result refers into the vector, so it must not be kept across
    // a call that grows or cuts frames.
    const List& At(LONG frame) const { return frame < LONG(frames.size()) ? frames[frame] : tail; }
    // Growing copies the tail, so what a frame shows does not change; a size already reached
    // leaves the lists alone.
    void Reach(std::size_t size)
    {
        while (frames.size() < size)
            frames.push_back(tail);
    }
    void Add(IOverlay* overlay, LONG begin, LONG count, bool atBottom)
    {
        // An open range needs lists only up to begin, as the tail takes the rest. A closed one
        // needs them up to its end: begin 10 and count 5 give 15 lists, so the tail stays
        // untouched.
        Reach(count == -1 ? begin : begin + count);
        auto place = [&](List& list) { list.insert(atBottom ? list.begin() : list.end(), overlay); };
        for (LONG f = begin; f < LONG(frames.size()) && (count == -1 || f < begin + count); ++f)
            place(frames[f]);
        if (count == -1)
            place(tail);
        // Done after the insertion, so a video clip added at the bottom still ends above the plain
        // overlays.
        VideoClipsOnTop();
    }
    void Remove(IOverlay* overlay)
    {
        for (List& list : frames)
            TakeOut(list, overlay);
        TakeOut(tail, overlay);
    }
    // The first run of the overlay: begin and count, -1 when it reaches the
    // tail; false when it is nowhere.
    bool Range(IOverlay* overlay, LONG& begin, LONG& count) const
    {
        LONG f = 0;
        while (f < LONG(frames.size()) && !Holds(frames[f], overlay))
            ++f;
        // An overlay held by the tail alone passes this check with f at frames.size(), which
        // becomes its begin; the count below is then -1.
        if (f == LONG(frames.size()) && !Holds(tail, overlay))
            return false;
        begin = f;
        while (f < LONG(frames.size()) && Holds(frames[f], overlay))
            ++f;
        count = f == LONG(frames.size()) && Holds(tail, overlay) ? -1 : f - begin;
        return true;
    }
    // Adding again with atBottom false means that a moved overlay comes out on top of its kind,
    // even when its range stays the same.
    void Move(IOverlay* overlay, LONG begin, LONG count)
    {
        Remove(overlay);
        Add(overlay, begin, count, false);
    }
    void InsertFrames(LONG frame, LONG count)
    {
        // Makes frames.begin() + frame a valid place to insert, also when the frame lies in the
        // tail.
        Reach(frame);
        // The new frames repeat the frame before them, or are empty at frame 0. Inserting 3 at 10
        // gives frames 10 to 12 the list of frame 9, and the old frame 10 becomes 13. It is a copy
        // because the insertion can move the vector's storage.
        List before = frame > 0 ? At(frame - 1) : List();
        frames.insert(frames.begin() + frame, count, before);
        VideoClipsOnTop();
    }
    // lastEntry: whether the frame after the cut lies in the track's last
    // entry, where the list that follows keeps only what ran on from before.
    void DeleteFrames(LONG begin, LONG count, bool lastEntry)
    {
        // Secures a list for the frame after the cut as well: begin 10 and count 5 need 16 lists,
        // the last one being frame 15.
        Reach(begin + (count == -1 ? 1 : count + 1));
        List before = begin > 0 ? At(begin - 1) : List();
        if (count == -1 || lastEntry) {
            // This refers into frames or to the tail, so next has to be complete before either is
            // changed below.
            const List& after = count == -1 ? tail : At(begin + count);
            List next;
            for (IOverlay* overlay : after)
                if (Holds(before, overlay))
                    next.push_back(overlay);
            frames.resize(begin);
            // Overlays that were not shown just before the cut are gone from here on. If frame 9
            // lists A and the list after the cut is A, B, the tail becomes A.
            tail = next;
        } else {
            frames.erase(frames.begin() + begin, frames.begin() + begin + count);
        }
    }
    std::vector<List> frames;
    List tail;

private:
    static bool Holds(const List& list, IOverlay* overlay)
    {
        return std::find(list.begin(), list.end(), overlay) != list.end();
    }
    static void TakeOut(List& list, IOverlay* overlay)
    {
        // Taking out the first match is enough: the test adds an overlay only when it is nowhere
        // on the track, so a list holds it once at most.
        auto it = std::find(list.begin(), list.end(), overlay);
        if (it != list.end())
            list.erase(it);
    }
    // The partition is stable, so plain overlays and clips each keep their own order: A, F, B with
    // F as the clip becomes A, B, F.
    void VideoClipsOnTop()
    {
        auto clipsLast = [](List& list) {
            std::stable_partition(list.begin(), list.end(), [](IOverlay* o) { return !o->IsVideoClip(); });
        };
        for (List& list : frames)
            clipsLast(list);
        clipsLast(tail);
    }
};

// A failed ASSERT leaves only this function, so the caller has to ask HasFatalFailure. A null list
// from the track counts as an empty one.
void ExpectSameTrack(const COverlayStream& track, const Reference& reference, const std::vector<CTestOverlay*>& all)
{
    // Goes past the last list of its own so that the change to the tail is compared too.
    const LONG last = LONG(reference.frames.size()) + 3;
    for (LONG f = 0; f <= last; ++f) {
        const List* list = track.GetOverlaysAtFrame(f);
        const List& expected = reference.At(f);
        ASSERT_EQ(list ? *list : List(), expected) << "frame " << f;
    }
    const List* far = track.GetOverlaysAtFrame(1000000);
    ASSERT_EQ(far ? *far : List(), reference.tail);
    // One reference for each entry that lists an overlay, and the test's own.
    for (CTestOverlay* overlay : all) {
        LONG appearances = 0;
        for (auto& [key, list] : track.GetFrameMap())
            appearances += LONG(std::count(list.begin(), list.end(), overlay));
        ASSERT_EQ(overlay->GetRefCount(), 1 + appearances) << overlay->tag;
    }
    // Every list agrees with the depth order, so any two overlays stack the
    // same way wherever both are shown.
    List depth = track.GetOverlaysInDepthOrder();
    ASSERT_EQ(depth.size(), track.GetOverlaySet().size());
    for (auto& [key, list] : track.GetFrameMap()) {
        std::size_t position = 0;
        for (IOverlay* overlay : list) {
            // Searching from the last position found makes each list a subsequence of the depth
            // order; an overlay listed too early in an entry is no longer found.
            auto found = std::find(depth.begin() + position, depth.end(), overlay);
            ASSERT_TRUE(found != depth.end()) << "entry " << key;
            position = std::size_t(found - depth.begin());
        }
    }
}

TEST(OverlayTrackModel, RandomEditsMatchTheReference)
{
    // The fixed seed repeats the same edits on each run with the same standard library.
    std::mt19937 random(20261231);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<CTestOverlay*> all;
        for (int i = 0; i < 6; ++i) {
            auto* overlay = new CTestOverlay;
            overlay->tag = CString(std::string(1, char('A' + i)));
            overlay->videoClip = i == 5;
            // The test's own reference keeps the overlay alive while it is off the track, so it
            // can be added again later.
            overlay->AddRef();
            all.push_back(overlay);
        }
        auto* track = new COverlayStream;
        track->AddRef();
        Reference reference;
        for (int step = 0; step < 60; ++step) {
            CTestOverlay* overlay = all[pick(0, 5)];
            LONG begin = 0, count = 0;
            bool onTrack = reference.Range(overlay, begin, count);
            // Kinds 0 and 1 both add, which gives adding twice the weight. A kind whose condition
            // fails edits nothing, and the track is compared all the same.
            int kind = pick(0, 6);
            if (kind <= 1 && !onTrack) {
                LONG b = pick(0, 80), c = pick(0, 4) == 0 ? -1 : pick(1, 40);
                bool bottom = pick(0, 1);
                ASSERT_TRUE(track->AddOverlay(overlay, b, c, bottom));
                reference.Add(overlay, b, c, bottom);
            } else if (kind == 2 && onTrack) {
                track->RemoveOverlay(overlay);
                reference.Remove(overlay);
            } else if (kind == 3 && onTrack) {
                LONG b = pick(0, 80), c = pick(0, 4) == 0 ? -1 : pick(1, 40);
                ASSERT_TRUE(track->SetOverlayFrameRange(overlay, b, c));
                reference.Move(overlay, b, c);
            } else if (kind == 4) {
                LONG g = pick(0, 90), n = pick(1, 20);
                ASSERT_TRUE(track->InsertFrames(g, n));
                reference.InsertFrames(g, n);
            } else if (kind == 5 && !track->GetFrameMap().empty()) {
                LONG b = pick(0, 90), n = pick(0, 5) == 0 ? -1 : pick(1, 30);
                LONG key = 0;
                const auto& map = track->GetFrameMap();
                // Has to be read before the deletion changes the map. The cut counts as ending in
                // the last entry when the entry that covers frame b + n has the map's highest key.
                bool lastEntry = n != -1 && track->GetKeyFrameAt(b + n, &key) && key == map.rbegin()->first;
                ASSERT_TRUE(track->DeleteFrames(b, n, FALSE, FALSE));
                reference.DeleteFrames(b, n, lastEntry);
            } else if (kind == 6) {
                LONG g = pick(0, 90), n = pick(1, 20);
                // The overlays move in the order of the set the track yields.
                for (IOverlay* moved : track->GetOverlaySet()) {
                    // Only the begin decides: with g 10 and n 5, an overlay starting at 12 moves
                    // to 17 with its count kept, while one running from 8 past 10 stays.
                    LONG b = 0, c = 0;
                    if (reference.Range(moved, b, c) && b >= g)
                        reference.Move(moved, b + n, c);
                }
                ASSERT_TRUE(track->ShiftOverlaysFrom(g, n));
            }
            SCOPED_TRACE(testing::Message() << "step " << step << " kind " << kind);
            ExpectSameTrack(*track, reference, all);
            // Leaves only the step loop, so the track and the overlays are still released below.
            if (HasFatalFailure())
                break;
        }
        track->Release();
        // With the track gone only the test's reference may be left, so a result other than 0
        // shows a reference the track did not give back.
        for (CTestOverlay* overlay : all)
            EXPECT_EQ(overlay->Release(), 0);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
