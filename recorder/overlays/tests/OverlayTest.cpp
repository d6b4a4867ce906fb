// The overlay interface: name, geometry defaults, action lists with their
// storage, emission and preview, clones and the reference count.
#include "recorder/overlays/tests/TestOverlay.h"

#include "testing/RecordingFixture.h"
#include <gtest/gtest.h>

#include "recorder/swf/ActionSequence.h"

#include <sstream>

namespace {

// A single manager takes all the overlays, so an action listed by several of them is referred to
// within one store. The bytes can then be loaded into another project.
std::vector<BYTE> SaveOverlays(CPOM& pom, const std::vector<IOverlay*>& overlays)
{
    CBinStorageManager manager(&pom);
    for (IOverlay* overlay : overlays)
        EXPECT_TRUE(overlay->Save(manager.CreateStorage(overlay), true));
    return testkit::ManagerBytes(manager);
}

// ASSERT needs a function that returns void, and on failure it leaves only this helper. The tests
// therefore check the objects they look up before using them.
void LoadInto(CPOM& pom, const std::vector<BYTE>& bytes)
{
    CBinStorageManager reader(&pom);
    ASSERT_TRUE(reader.Load(bytes.data(), static_cast<LONG>(bytes.size()), false));
}

// Runs the emitter on an empty sequence and returns its bytes, so scripts can be compared or
// joined as strings.
std::string Script(std::function<void(CActionSequence&)> emit)
{
    CActionSequence seq;
    emit(seq);
    std::ostringstream out;
    seq.Write(out);
    return out.str();
}

TEST(Overlay, NameIsTheGuidDigitsInRegistryOrder)
{
    OverlayProject project;
    CTestOverlay overlay(&project.pom);
    GUID id = overlay.GetObjectId();
    char expected[64];
    // The GUID's fields are printed as numbers with leading zeros: 8, 4 and 4 digits, then two for
    // each of the last 8 bytes, 32 in all. With the 8 characters of "overlay_" that is 40, which
    // fits the buffer along with its terminator.
    std::snprintf(expected, sizeof expected, "overlay_%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    EXPECT_EQ(overlay.GetName(), expected);
    EXPECT_EQ(overlay.GetName().GetLength(), 8 + 32);
}

TEST(Overlay, GeometryDefaults)
{
    CTestOverlay overlay;
    overlay.SetPosition(10, 20);
    overlay.SetSize(30, 40);
    // The rectangle covers 10 to 39 across and 20 to 59 down; its right and bottom edges are
    // outside. The corner points below still give those edges, 40 and 60.
    struct {
        POINT point;
        BOOL hit;
    } hits[] = {
        { { 10, 20 }, TRUE }, { { 39, 59 }, TRUE }, { { 40, 30 }, FALSE }, { { 20, 60 }, FALSE }, { { 9, 30 }, FALSE }
    };
    for (auto& row : hits) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        EXPECT_EQ(overlay.HitTest(row.point), row.hit);
    }
    POINT tl, tr, bl, br;
    overlay.GetCornerPoints(tl, tr, bl, br);
    EXPECT_TRUE(tl.x == 10 && tl.y == 20 && tr.x == 40 && tr.y == 20 && bl.x == 10 && bl.y == 60 && br.x == 40
                && br.y == 60);
    // A still overlay changes its area on its first frame alone, so later frames give no
    // rectangle.
    EXPECT_EQ(overlay.GetChangedRects(0).size(), 1u);
    EXPECT_TRUE(overlay.GetChangedRects(1).empty());
    // Both start at a value other than 0, so the sum below shows that the call clears them even
    // when it returns no audio.
    LONG bytes = 5, samples = 5;
    EXPECT_EQ(overlay.GetFrameAudio(0, &bytes, &samples), nullptr);
    EXPECT_EQ(bytes + samples, 0);
    EXPECT_EQ(overlay.GetPointerTipPos().x, -9999);
    EXPECT_EQ(overlay.GetPointerTipPos().y, -9999);
    std::ostringstream out;
    // The result -1 goes with an untouched stream, so a caller can tell that no character was
    // defined.
    EXPECT_EQ(overlay.WriteFlashShape(out, 1.0, 1.0, 0), -1);
    EXPECT_TRUE(out.str().empty());
}

TEST(Overlay, ActionsStoredInOrderAndReloaded)
{
    OverlayProject source;
    auto* overlay = new CTestOverlay(&source.pom);
    overlay->AddRef();
    for (const char* name : { "one", "two", "three" }) {
        // The actions belong to the same POM as the overlay, because the store refers to them as
        // objects of that project.
        auto* go = new CActionGotoMarker(&source.pom);
        go->SetMarkerName(name);
        overlay->GetOnShowActions().push_back(go);
    }
    overlay->GetOnClickActions().push_back(new CActionPause(&source.pom));
    // This value and the one below are set so that the reloaded overlay has something to show: the
    // flag would be TRUE if its key were missing.
    overlay->SetUserMovableAndSizable(FALSE);
    overlay->SetFrameCountTemp(17);
    CBinStorageManager manager(&source.pom);
    CStorage* storage = manager.CreateStorage(overlay);
    ASSERT_TRUE(overlay->Save(storage, true));
    LONG count = 0;
    ASSERT_TRUE(storage->Load("lOnShowActionCount", count));
    EXPECT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        CString key;
        key.Format("onShowAction_%d", i);
        // The number in the key is the place in the list, which is what keeps the order when the
        // actions are loaded again.
        EXPECT_EQ(storage->LoadObjectRef(key), overlay->GetOnShowActions()[i]);
    }
    std::vector<BYTE> bytes = SaveOverlays(source.pom, { overlay });

    OverlayProject target;
    LoadInto(target.pom, bytes);
    // The loaded overlay keeps its object ID, so it is found in the new project by the ID of the
    // original.
    auto* loaded = dynamic_cast<CTestOverlay*>(target.pom.GetObject(overlay->GetObjectId()));
    ASSERT_TRUE(loaded);
    loaded->AddRef();
    ASSERT_EQ(loaded->GetOnShowActions().size(), 3u);
    const char* names[] = { "one", "two", "three" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<CActionGotoMarker*>(loaded->GetOnShowActions()[i])->GetMarkerName(), names[i]);
    ASSERT_EQ(loaded->GetOnClickActions().size(), 1u);
    EXPECT_TRUE(dynamic_cast<CActionPause*>(loaded->GetOnClickActions()[0]));
    EXPECT_FALSE(loaded->IsUserMovableAndSizable());
    EXPECT_EQ(loaded->GetFrameCountTemp(), 17);
    loaded->Release();
    overlay->Release();
    EXPECT_FALSE(CTestOverlay().Save(nullptr, true));
    EXPECT_FALSE(CTestOverlay().Load(nullptr));
}

TEST(Overlay, MissingKeysLoadDefaults)
{
    OverlayProject project;
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    // The count promises actions, but no key names one, so loading must end with an empty list.
    storage.Save("lOnShowActionCount", LONG(0x7FFFFFFF));
    CTestOverlay overlay;
    // Set against the default first, so the TRUE found afterwards comes from Load and not from the
    // constructor.
    overlay.SetUserMovableAndSizable(FALSE);
    ASSERT_TRUE(overlay.Load(&storage));
    EXPECT_TRUE(overlay.IsUserMovableAndSizable());
    EXPECT_FALSE(overlay.HasOnShowActions());
}

TEST(Overlay, ActionSharedByTwoStoredOverlaysBelongsToTheFirst)
{
    // A project in which two overlays list one action: only the first keeps
    // it, so it is deleted once.
    OverlayProject source;
    auto* first = new CTestOverlay(&source.pom);
    auto* second = new CTestOverlay(&source.pom);
    first->tag = "first", second->tag = "second";
    first->AddRef(), second->AddRef();
    auto* shared = new CActionPlay(&source.pom);
    first->GetOnClickActions().push_back(shared);
    second->GetOnShowActions().push_back(shared);
    second->GetOnClickActions().push_back(shared);
    std::vector<BYTE> bytes = SaveOverlays(source.pom, { first, second });
    // Each overlay deletes the actions in its lists. The second must let go of the shared one
    // before its release, or the action would be deleted more than once.
    second->GetOnShowActions().clear();
    second->GetOnClickActions().clear();

    OverlayProject target;
    LoadInto(target.pom, bytes);
    auto* a = dynamic_cast<CTestOverlay*>(target.pom.GetObject(first->GetObjectId()));
    auto* b = dynamic_cast<CTestOverlay*>(target.pom.GetObject(second->GetObjectId()));
    ASSERT_TRUE(a && b);
    a->AddRef(), b->AddRef();
    // The same action was stored in three lists, and the sum over all four lists shows that a
    // single one still holds it.
    std::size_t total = a->GetOnClickActions().size() + a->GetOnShowActions().size() + b->GetOnClickActions().size()
        + b->GetOnShowActions().size();
    EXPECT_EQ(total, 1u);
    a->Release(), b->Release();
    first->Release(), second->Release();
}

TEST(Overlay, OnShowActionsEmittedOnceGuarded)
{
    CTestOverlay overlay;
    CActionSequence empty;
    // With no actions even the guard is left out, so the sequence stays empty.
    EXPECT_EQ(overlay.EmitOnShowActions(empty), 0);
    EXPECT_EQ(empty.GetCount(), 0);

    overlay.GetOnShowActions().push_back(new CActionPause);
    // The click actions are there to show that they do not slip into the on-show script.
    overlay.GetOnClickActions().push_back(new CActionPlay);
    overlay.GetOnClickActions().push_back(new CActionPause);
    std::string guarded = Script([&](CActionSequence& s) { EXPECT_TRUE(overlay.EmitOnShowActions(s)); });
    std::string body = Script([](CActionSequence& s) { CActionPause().EmitFlashActions(s); });
    // The length 0x17 is 23 bytes: the type byte, the 21 characters of the name and the closing
    // zero. The strings are built with explicit lengths because they contain zero bytes, at which
    // a plain literal would end.
    const std::string push = std::string("\x96\x17\x00\x00", 4) + "bShowActionsCompleted" + std::string(1, '\0');
    std::string tail = push + std::string("\x96\x02\x00\x05\x01\x1D", 6);
    // The jump passes over the actions and the part that sets the flag, so a second run lands just
    // behind both. The distance takes two bytes, the low one first.
    std::uint16_t skip = static_cast<std::uint16_t>(body.size() + tail.size());
    std::string head = push + "\x1C" + std::string("\x9D\x02\x00", 3) + char(skip & 0xFF) + char(skip >> 8);
    EXPECT_EQ(guarded, head + body + tail);

    std::string clicks = Script([&](CActionSequence& s) { overlay.EmitOnClickActions(s); });
    // Click actions are emitted in list order with no guard around them, since they must run on
    // every click.
    EXPECT_EQ(clicks, Script([](CActionSequence& s) {
                  CActionPlay().EmitFlashActions(s);
                  CActionPause().EmitFlashActions(s);
              }));
}

TEST(Overlay, PreviewRunsEachListInOrder)
{
    std::vector<UINT> posted;
    SetMainWindowPoster([&](UINT m, WPARAM, LPARAM) {
        posted.push_back(m);
        return true;
    });
    CTestOverlay overlay;
    overlay.GetOnShowActions().push_back(new CActionPlay);
    overlay.GetOnShowActions().push_back(new CActionPause);
    overlay.GetOnClickActions().push_back(new CActionPause);
    overlay.ExecuteOnShowActions();
    // Play posts 0x8009 and pause 0x8008, so the vector shows the order of the list as well as its
    // content.
    EXPECT_EQ(posted, (std::vector<UINT> { 0x8009, 0x8008 }));
    overlay.ExecuteOnClickActions();
    EXPECT_EQ(posted.back(), 0x8008u);
    // The poster refers to the local vector, so it must be taken out before the test ends, or a
    // later post would write to a dead object.
    SetMainWindowPoster(nullptr);
}

TEST(Overlay, CloneAndReferenceCount)
{
    OverlayProject project;
    auto* overlay = new CTestOverlay(&project.pom);
    auto* go = new CActionGotoMarker(&project.pom);
    go->SetMarkerName("M");
    overlay->GetOnClickActions().push_back(go);
    overlay->SetFrameCountTemp(-1);
    overlay->SetUserMovableAndSizable(FALSE);
    CSolidBackgroundStream background;
    overlay->SetOwningSolidBackgroundStream(&background);
    // A new overlay starts at 0 references, and AddRef returns the count after the call.
    EXPECT_EQ(overlay->AddRef(), 1);
    EXPECT_EQ(overlay->AddRef(), 2);

    CTestOverlay* clone = overlay->Clone();
    // The count is not copied: the original has 2 references here, and its clone still waits for a
    // first owner.
    EXPECT_EQ(clone->GetRefCount(), 0);
    EXPECT_EQ(clone->GetPOM(), &project.pom);
    // The original has FALSE, so this flag is not carried over and the clone keeps the default.
    // The background stream and the temporary frame count are carried over.
    EXPECT_TRUE(clone->IsUserMovableAndSizable());
    EXPECT_EQ(clone->GetOwningSolidBackgroundStream(), &background);
    EXPECT_EQ(clone->GetFrameCountTemp(), -1);
    ASSERT_EQ(clone->GetOnClickActions().size(), 1u);
    // The action is cloned with the overlay. Sharing it would have both overlays delete the same
    // object.
    EXPECT_NE(clone->GetOnClickActions()[0], go);
    EXPECT_EQ(dynamic_cast<CActionGotoMarker*>(clone->GetOnClickActions()[0])->GetMarkerName(), "M");
    clone->AddRef();
    EXPECT_EQ(clone->Release(), 0);

    EXPECT_EQ(overlay->Release(), 1);
    // The last release deletes the overlay and its action (the leak checker
    // sees both).
    EXPECT_EQ(overlay->Release(), 0);
}

} // namespace
