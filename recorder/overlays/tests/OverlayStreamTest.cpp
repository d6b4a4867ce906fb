// The overlay track: the examples of its editing operations, fades and
// gray-out, queries, storage and copies.
#include "recorder/overlays/tests/TestOverlay.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Overlays named by their tag, held by the test for its whole length.
struct Overlays {
    explicit Overlays(CPOM* pom = nullptr)
        : m_pom(pom)
    {
    }
    ~Overlays()
    {
        // Gives back only the test's own references. A Track declared after this holder is
        // destroyed before it, so by then its entries have given back theirs.
        for (CTestOverlay* overlay : m_all)
            overlay->Release();
    }
    CTestOverlay* Make(const char* tag)
    {
        auto* overlay = new CTestOverlay(m_pom);
        overlay->tag = tag;
        // The test's reference keeps an overlay alive after a track drops its last entry for it,
        // so its pointer and count can still be checked. Every expected count includes this one.
        overlay->AddRef();
        m_all.push_back(overlay);
        return overlay;
    }
    CPOM* m_pom;
    std::vector<CTestOverlay*> m_all;
};

// The map as "key:[A,B] key:[]".
std::string Describe(const COverlayStream& track)
{
    // A key holds the list shown from that frame up to the next key, bottom overlay first. "10:[A]
    // 50:[]" thus means A on frames 10 to 49, ended by the empty list at 50.
    std::ostringstream out;
    for (auto& [key, list] : track.GetFrameMap()) {
        // Nothing has been written before the first key, so only later keys get a space in front.
        if (out.tellp() > 0)
            out << ' ';
        out << key << ":[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out << (i ? "," : "") << static_cast<CTestOverlay*>(list[i])->tag;
        out << ']';
    }
    return out.str();
}

// Holds one reference to a new stream for the length of a scope, so a failed ASSERT that leaves
// the test early still releases it.
struct Track {
    Track() { track->AddRef(); }
    ~Track() { track->Release(); }
    COverlayStream* operator->() { return track; }
    COverlayStream& operator*() { return *track; }
    // The initializer runs before the constructor's body, so AddRef there already has a stream to
    // act on.
    COverlayStream* track = new COverlayStream;
};

TEST(OverlayTrack, EditingExamples)
{
    Overlays o;
    CTestOverlay *a = o.Make("A"), *b = o.Make("B");
    // A count of -1 means to the end of the track, so B gets no closing empty entry and 50 lists
    // it alone. Equal neighbouring entries are not merged: deleting [20, 30) moves A's end from 50
    // to 40 but leaves a key at 20 with the same list. Moving A to [0, 5) likewise leaves the
    // empty entry at 50.
    struct Row {
        const char* name;
        std::function<void(COverlayStream&)> edit;
        const char* map;
    } rows[] = {
        { "add A over [10, 50)", [&](COverlayStream& t) { EXPECT_TRUE(t.AddOverlay(a, 10, 40, FALSE)); },
          "10:[A] 50:[]" },
        { "add B from 20 to the end", [&](COverlayStream& t) { EXPECT_TRUE(t.AddOverlay(b, 20, -1, FALSE)); },
          "10:[A] 20:[A,B] 50:[B]" },
        { "add B at the bottom", [&](COverlayStream& t) { EXPECT_TRUE(t.AddOverlay(b, 20, -1, TRUE)); },
          "10:[A] 20:[B,A] 50:[B]" },
        { "remove A", [&](COverlayStream& t) { t.AddOverlay(b, 20, -1, FALSE), t.RemoveOverlay(a); }, "20:[B] 50:[B]" },
        { "delete frames [20, 30)", [&](COverlayStream& t) { EXPECT_TRUE(t.DeleteFrames(20, 10, FALSE, FALSE)); },
          "10:[A] 20:[A] 40:[]" },
        { "delete frames to the end", [&](COverlayStream& t) { EXPECT_TRUE(t.DeleteFrames(20, -1, FALSE, FALSE)); },
          "10:[A] 20:[]" },
        { "insert 5 frames at 20", [&](COverlayStream& t) { EXPECT_TRUE(t.InsertFrames(20, 5)); }, "10:[A] 55:[]" },
        { "insert 5 frames at 10", [&](COverlayStream& t) { EXPECT_TRUE(t.InsertFrames(10, 5)); }, "15:[A] 55:[]" },
        { "shift from 10 by 3", [&](COverlayStream& t) { EXPECT_TRUE(t.ShiftOverlaysFrom(10, 3)); },
          "13:[A] 50:[A] 53:[]" },
        { "move A to [0, 5)", [&](COverlayStream& t) { EXPECT_TRUE(t.SetOverlayFrameRange(a, 0, 5)); },
          "0:[A] 5:[] 50:[]" },
        { "move B, which is not on the track",
          [&](COverlayStream& t) { EXPECT_FALSE(t.SetOverlayFrameRange(b, 0, 5)); }, "10:[A] 50:[]" },
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        Track t;
        // Every row but the first starts with A over [10, 50). The first is told by its name, so
        // this text must change along with the row's name, or A would be added twice there.
        if (std::string(row.name) != "add A over [10, 50)")
            t->AddOverlay(a, 10, 40, FALSE);
        row.edit(*t);
        EXPECT_EQ(Describe(*t), row.map);
    }

    Track t;
    t->AddOverlay(a, 10, 40, FALSE);
    t->AddOverlay(b, 20, -1, FALSE);
    EXPECT_FALSE(t->HasOverlaysAtFrame(9));
    // Before the first key there is no list at all, so the result is null. After an overlay's end
    // there is a list, and it is empty.
    EXPECT_EQ(t->GetOverlaysAtFrame(9), nullptr);
    EXPECT_TRUE(t->HasOverlaysAtFrame(10));
    LONG begin = 0, count = 0, key = 0;
    ASSERT_TRUE(t->GetOverlayFrameRange(b, &begin, &count));
    EXPECT_EQ(begin, 20);
    EXPECT_EQ(count, -1);
    ASSERT_TRUE(t->GetOverlayFrameRange(a, &begin, &count));
    EXPECT_EQ(count, 40);
    ASSERT_TRUE(t->GetKeyFrameAt(49, &key));
    // The key in force at a frame is the greatest one not above it: of 10, 20 and 50, frame 49
    // falls under 20. Frame 5 lies before them all, so the next call fails.
    EXPECT_EQ(key, 20);
    EXPECT_FALSE(t->GetKeyFrameAt(5, &key));
    // One reference for every entry that lists an overlay, and the test's.
    EXPECT_EQ(a->GetRefCount(), 3);
    EXPECT_EQ(b->GetRefCount(), 3);
}

TEST(OverlayTrack, RefusesBadArguments)
{
    Overlays o;
    CTestOverlay* a = o.Make("A");
    Track t;
    t->AddOverlay(a, 10, 40, FALSE);
    EXPECT_FALSE(t->AddOverlay(nullptr, 0, 5, FALSE));
    // A length must be positive or exactly -1, so 0 and -2 are both refused.
    EXPECT_FALSE(t->AddOverlay(a, 0, 0, FALSE));
    EXPECT_FALSE(t->AddOverlay(a, 0, -2, FALSE));
    EXPECT_FALSE(t->SetOverlayFrameRange(a, 0, 0));
    EXPECT_FALSE(t->DeleteFrames(5, 0, FALSE, FALSE));
    EXPECT_FALSE(t->InsertFrames(-1, 5));
    EXPECT_FALSE(t->ShiftOverlaysFrom(0, -5));
    EXPECT_FALSE(t->InsertTrackAt(nullptr, 0));
    // One look at the map covers all the calls above, since a refused call must leave the track as
    // it was.
    EXPECT_EQ(Describe(*t), "10:[A] 50:[]");
}

TEST(OverlayTrack, VideoClipsStayOnTop)
{
    Overlays o;
    CTestOverlay *image = o.Make("I"), *clip = o.Make("V"), *later = o.Make("J");
    clip->videoClip = TRUE;
    Track t;
    t->AddOverlay(image, 0, 100, FALSE);
    t->AddOverlay(clip, 0, 100, FALSE);
    // J is added after the clip and still goes beneath it, because an ordinary overlay is put
    // below the video clips already there. The last place in a list is the top.
    t->AddOverlay(later, 0, 100, FALSE);
    EXPECT_EQ(Describe(*t), "0:[I,J,V] 100:[]");
    // Moving the overlays must keep that order too, so the clip is looked for at the back of the
    // list again.
    t->ShiftOverlaysFrom(0, 10);
    EXPECT_EQ(t->GetOverlaysAtFrame(50)->back(), clip);
}

TEST(OverlayTrack, DeleteFramesFlags)
{
    Overlays o;
    CTestOverlay *clip = o.Make("S"), *inside = o.Make("N"), *plain = o.Make("P");
    CSolidBackgroundStream sound;
    // The address only makes the overlay count as one with sound; nothing is played from it.
    clip->audio = &sound;
    Track t;
    t->AddOverlay(clip, 0, 50, FALSE);
    t->AddOverlay(plain, 0, 50, FALSE);
    t->AddOverlay(inside, 30, 5, FALSE);
    // The cut covers frames 20 to 39. The plain overlay loses all 20 of them, 50 - 20 = 30, and
    // the one on [30, 35) lies wholly inside. With both flags FALSE, as in the editing examples, a
    // cut shortens what it crosses.
    ASSERT_TRUE(t->DeleteFrames(20, 20, TRUE, TRUE));
    LONG begin = 0, count = 0;
    // The clip with sound keeps its 50 frames; the other is cut to 30; the
    // overlay that began inside the cut is gone.
    ASSERT_TRUE(t->GetOverlayFrameRange(clip, &begin, &count));
    EXPECT_EQ(count, 50);
    ASSERT_TRUE(t->GetOverlayFrameRange(plain, &begin, &count));
    EXPECT_EQ(count, 30);
    EXPECT_FALSE(t->GetOverlayFrameRange(inside, &begin, &count));
    // Only the test's reference is left, so the track has given back one for every entry it
    // removed.
    EXPECT_EQ(inside->GetRefCount(), 1);
}

// The fade length is left at its default of 30 frames. Alpha rises as 255 * frame / 30, rounded
// down: frame 15 gives 127. At the end the frames left are counted: at 71 there are 29, which
// gives 246, and at 99 there is one, which gives 8.
TEST(OverlayTrack, FadeAlphas)
{
    Overlays o;
    CTestOverlay *a = o.Make("A"), *shorter = o.Make("S"), *still = o.Make("T");
    a->SetFadeInOut(TRUE);
    shorter->SetFadeInOut(TRUE);
    Track t;
    t->AddOverlay(a, 0, 100, FALSE);
    t->AddOverlay(shorter, 200, 40, FALSE);
    t->AddOverlay(still, 300, 10, FALSE);
    struct {
        LONG frame;
        BYTE alpha;
    } alphas[] = { { 0, 0 }, { 15, 127 }, { 30, 255 }, { 70, 255 }, { 71, 246 }, { 99, 8 } };
    for (auto& row : alphas) {
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(t->GetFadeAlpha(a, row.frame), row.alpha);
    }
    EXPECT_EQ(t->GetFadeFrameCount(a), 30);
    // An overlay too short for two full fades splits its length between them: 40 frames give 20
    // each. Frame 210 is 10 frames in, 255 * 10 / 20, so 127.
    EXPECT_EQ(t->GetFadeFrameCount(shorter), 20);
    EXPECT_EQ(t->GetFadeAlpha(shorter, 210), 127);
    EXPECT_EQ(t->GetFadeFrameCount(still), 0);
    // Without a fade the count is 0, and the overlay must come out opaque without a division by
    // that count.
    EXPECT_EQ(t->GetFadeAlpha(still, 300), 255);
}

TEST(OverlayTrack, GrayOutAlphas)
{
    Overlays o;
    CTestOverlay *steady = o.Make("G"), *fading = o.Make("F"), *late = o.Make("L");
    steady->SetGrayOutBackground(TRUE);
    fading->SetGrayOutBackground(TRUE);
    fading->SetFadeInOut(TRUE);
    late->SetGrayOutBackground(TRUE);
    late->SetFadeInOut(TRUE);
    Track t;
    t->AddOverlay(steady, 0, 100, FALSE);
    t->AddOverlay(fading, 1000, 100, FALSE);
    // To the end from far on: its end lies past the 32-bit frame numbers.
    t->AddOverlay(late, 2000000000, -1, FALSE);
    struct {
        LONG frame;
        BYTE alpha;
    } rows[] = { { 0, 70 },    { 50, 70 },  { 100, 0 },         { 1000, 0 },       { 1015, 35 },
                 { 1050, 70 }, { 1099, 2 }, { 2000000015, 35 }, { 2100000000, 70 } };
    for (auto& row : rows) {
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(t->GetGrayOutAlpha(row.frame), row.alpha);
    }
}

TEST(OverlayTrack, Queries)
{
    Overlays o;
    CTestOverlay *bottom = o.Make("B"), *top = o.Make("T"), *animated = o.Make("A");
    top->SetFadeInOut(TRUE);
    bottom->SetPosition(0, 0), bottom->SetSize(100, 100);
    top->SetPosition(0, 0), top->SetSize(50, 50);
    Track t;
    t->AddOverlay(bottom, 0, 200, FALSE);
    t->AddOverlay(top, 10, 100, FALSE);
    EXPECT_EQ(t->OverlayFromPoint(10, 10, 20, FALSE), top);
    // TRUE passes over overlays that are still fading. The top one starts at 10 and fades in for
    // 30 frames, so at 20 the point falls through to the bottom one, and at 40 it hits the top
    // one.
    EXPECT_EQ(t->OverlayFromPoint(10, 10, 20, TRUE), bottom);
    EXPECT_EQ(t->OverlayFromPoint(10, 10, 40, TRUE), top);
    EXPECT_EQ(t->OverlayFromPoint(150, 10, 40, FALSE), nullptr);
    // An overlay is reported just on the frame where it becomes fully shown: the bottom one at its
    // start, since it has no fade, and the top one at 10 + 30 = 40. At 41 nothing is new.
    EXPECT_EQ(t->GetOverlaysFullyShownAt(0), (COverlayStream::OverlayList { bottom }));
    EXPECT_EQ(t->GetOverlaysFullyShownAt(40), (COverlayStream::OverlayList { top }));
    EXPECT_TRUE(t->GetOverlaysFullyShownAt(41).empty());

    using Set = std::set<IOverlay*>;
    EXPECT_EQ(t->GetChangedOverlays(0, FALSE, FALSE), (Set { bottom }));
    EXPECT_EQ(t->GetChangedOverlays(10, FALSE, FALSE), (Set { top }));
    // A fading overlay changes on each frame of its fade, unless the first flag leaves fades out,
    // as in the next call. At 60 both overlays stand still, and at 110 the top one has just ended.
    EXPECT_EQ(t->GetChangedOverlays(20, FALSE, FALSE), (Set { top }));
    EXPECT_EQ(t->GetChangedOverlays(20, TRUE, FALSE), Set {});
    EXPECT_EQ(t->GetChangedOverlays(60, FALSE, FALSE), Set {});
    EXPECT_EQ(t->GetChangedOverlays(110, FALSE, FALSE), (Set { top }));
    EXPECT_EQ(t->GetOverlaysInDepthOrder(), (COverlayStream::OverlayList { bottom, top }));
    t->AddOverlay(animated, 0, 10, TRUE);
    // The animated overlay ends at 10, where the top one begins, so they never share a list. Their
    // order follows through the bottom one, which lies above the first and below the second.
    EXPECT_EQ(t->GetOverlaysInDepthOrder(), (COverlayStream::OverlayList { animated, bottom, top }));
}

TEST(OverlayTrack, InsertTrackSharesItsOverlays)
{
    Overlays o;
    CTestOverlay *a = o.Make("A"), *b = o.Make("B"), *c = o.Make("C");
    Track t, other;
    t->AddOverlay(a, 0, 100, FALSE);
    t->AddOverlay(c, 60, 10, FALSE);
    other->AddOverlay(b, 5, 10, FALSE);
    ASSERT_TRUE(t->InsertTrackAt(other.track, 50));
    // The inserted track replaces everything from 50 on: A is cut there and C, which began at 60,
    // is gone. B's keys 5 and 15 move by 50 to 55 and 65.
    EXPECT_EQ(Describe(*t), "0:[A] 50:[] 55:[B] 65:[]");
    // The test's reference and one entry in each track.
    EXPECT_EQ(b->GetRefCount(), 3);
}

TEST(OverlayTrack, RenamesGotoMarkerActionsOfBothLists)
{
    Overlays o;
    CTestOverlay *a = o.Make("A"), *b = o.Make("B");
    // The action is left to the list it is pushed into, as the overlay deletes its actions with
    // itself.
    auto go = [](const char* name) {
        auto* action = new CActionGotoMarker;
        action->SetMarkerName(name);
        return action;
    };
    a->GetOnShowActions().push_back(go("Intro"));
    a->GetOnClickActions().push_back(go("Intro"));
    a->GetOnClickActions().push_back(go("Other"));
    b->GetOnClickActions().push_back(go("Intro"));
    Track t;
    t->AddOverlay(a, 0, 10, FALSE);
    t->AddOverlay(b, 5, 10, FALSE);
    // The three "Intro" actions are counted, two of A and one of B. A is listed under both keys, 0
    // and 5, yet its actions count once.
    EXPECT_EQ(t->RenameGotoMarkerActions("Intro", "Start"), 3);
    EXPECT_EQ(static_cast<CActionGotoMarker*>(a->GetOnShowActions()[0])->GetMarkerName(), "Start");
    EXPECT_EQ(static_cast<CActionGotoMarker*>(a->GetOnClickActions()[1])->GetMarkerName(), "Other");
}

TEST(OverlayTrack, CopyClonesEachOverlayOnce)
{
    OverlayProject project;
    Overlays o(&project.pom);
    CTestOverlay *a = o.Make("A"), *b = o.Make("B");
    Track t;
    t->SetFadeInOutFrameCount(12);
    t->AddOverlay(a, 0, 100, FALSE);
    t->AddOverlay(b, 20, 10, FALSE);
    ASSERT_EQ(Describe(*t), "0:[A] 20:[A,B] 30:[A] 100:[]");
    COverlayStream* copy = t->CreateCopy();
    copy->AddRef();
    EXPECT_EQ(copy->GetFadeInOutFrameCount(), 12);
    EXPECT_EQ(Describe(*copy), "0:[A] 20:[A,B] 30:[A] 100:[]");
    // A stands in three entries of the copy, yet the set holds two overlays, so each original was
    // cloned once and its clone used wherever the original was listed.
    std::set<IOverlay*> overlays = copy->GetOverlaySet();
    ASSERT_EQ(overlays.size(), 2u);
    for (IOverlay* clone : overlays) {
        EXPECT_TRUE(clone != a && clone != b);
        LONG begin = 0, count = 0;
        ASSERT_TRUE(copy->GetOverlayFrameRange(clone, &begin, &count));
        EXPECT_EQ(count, static_cast<CTestOverlay*>(clone)->tag == "A" ? 100 : 10);
    }
    // The clone of A is held by its three entries alone. The test has no reference of its own to
    // it, unlike the originals.
    EXPECT_EQ(copy->GetOverlaysAtFrame(0)->front()->GetRefCount(), 3);
    copy->Release();
}

TEST(OverlayTrack, SaveAndLoad)
{
    OverlayProject source;
    Overlays o(&source.pom);
    CTestOverlay *a = o.Make("A"), *b = o.Make("B");
    // The stream is made with the project's POM, unlike the one in Track, because it is looked up
    // by its object ID after loading.
    auto* track = new COverlayStream(&source.pom);
    track->AddRef();
    track->SetFadeInOutFrameCount(7);
    track->AddOverlay(a, 10, 40, FALSE);
    track->AddOverlay(b, 20, -1, FALSE);
    CBinStorageManager manager(&source.pom);
    CStorage* storage = manager.CreateStorage(track);
    ASSERT_TRUE(track->Save(storage, true));
    // Overlays are numbered once for the whole track, A as 0 and B as 1, and the entries refer to
    // those numbers. Frame numbers are stored by the entry's position, but counts and lists by the
    // frame itself: the second entry is frame 20, whose keys end in _20.
    struct {
        const char* key;
        LONG value;
    } keys[]
        = { { "m_lOverlayFadeInOutFrameCount", 7 }, { "iOverlayObjectCount", 2 },     { "iFrame2OverlayMapSize", 3 },
            { "iFrame2OverlayFrameNumber_1", 20 },  { "iOverlayCountInFrame_20", 2 }, { "iOverlay_0_InFrame_20", 0 },
            { "iOverlay_1_InFrame_20", 1 },         { "iOverlay_0_InFrame_50", 1 } };
    for (auto& row : keys) {
        SCOPED_TRACE(row.key);
        LONG value = -1;
        EXPECT_TRUE(storage->Load(row.key, value));
        EXPECT_EQ(value, row.value);
    }
    EXPECT_EQ(storage->LoadObjectRef("Overlay_0"), a);
    EXPECT_FALSE(storage->HasProperty("Overlay_2"));
    void* data = nullptr;
    LONG length = 0;
    ASSERT_TRUE(manager.Save(data, length));

    OverlayProject target;
    {
        CBinStorageManager reader(&target.pom);
        ASSERT_TRUE(reader.Load(data, length, false));
    }
    std::free(data);
    auto* loaded = dynamic_cast<COverlayStream*>(target.pom.GetObject(track->GetObjectId()));
    ASSERT_TRUE(loaded);
    loaded->AddRef();
    EXPECT_EQ(loaded->GetFadeInOutFrameCount(), 7);
    // The open end of B survives storage: 50 still lists it, and no closing entry has appeared.
    EXPECT_EQ(Describe(*loaded), "10:[A] 20:[A,B] 50:[B]");
    loaded->Release();
    track->Release();
    EXPECT_FALSE(COverlayStream().Save(nullptr, true));
}

TEST(OverlayTrack, DamagedStoreLoadsWhatItNames)
{
    OverlayProject project;
    Overlays o(&project.pom);
    CTestOverlay* a = o.Make("A");
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    // Each stored count is far beyond what is there, so loading has to go by the names it finds
    // and not trust a count for its loops or allocations.
    storage.Save("iOverlayObjectCount", LONG(0x7FFFFFFF));
    storage.SaveObjectRef("Overlay_0", a, false);
    storage.Save("iFrame2OverlayMapSize", LONG(0x7FFFFFFF));
    storage.Save("iFrame2OverlayFrameNumber_0", LONG(5));
    storage.Save("iOverlayCountInFrame_5", LONG(0x7FFFFFFF));
    storage.Save("iOverlay_0_InFrame_5", LONG(0));
    // Number 0 is listed twice and must give A one place in the list. Number 9 names no stored
    // overlay and is passed over.
    storage.Save("iOverlay_1_InFrame_5", LONG(0));
    storage.Save("iOverlay_2_InFrame_5", LONG(9));
    Track t;
    ASSERT_TRUE(t->Load(&storage));
    EXPECT_EQ(Describe(*t), "5:[A]");
    // One entry and the test's own reference: loading keeps no further hold on the overlay it
    // resolved.
    EXPECT_EQ(a->GetRefCount(), 2);
}

} // namespace
