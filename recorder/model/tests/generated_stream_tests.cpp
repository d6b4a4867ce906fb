// Project objects and the generated streams: detaching instead of deleting,
// the reference count, the set of frame numbers, silence of both kinds and
// still streams, and their round trip through the binary store.
#include "recorder/model/Action.h"
#include "recorder/model/PersistentSet.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/VideoStream.h"
#include "testing/RecordingFixture.h"

#include <memory>

using namespace testkit;

namespace {

// Checks project objects and the streams that make their own data, mostly without a recording.
// Objects register with a project's object manager when they are built with it, can be detached
// while they live on, and are found by id after a save into bytes and a load into a second
// project. The silence and still stream tests set up a stream, read it, split it and store it, and
// then check that damaged storage leaves an empty stream. Streams are reference counted and mostly
// left to held, while sets are deleted directly.
AVISTREAMINFOA SoundInfo(DWORD rate)
{
    AVISTREAMINFOA info {};
    info.fccType = streamtypeAUDIO;
    // The rate is dwRate over dwScale, so with a scale of 1 it is simply dwRate. The cursor kind
    // of silence takes its rate from the same structure, as with SoundInfo(15).
    info.dwScale = 1;
    info.dwRate = rate;
    return info;
}

TEST(ProjectObjects, DeleteOnlyDetaches)
{
    Project project;
    auto* set = new CPersistentSet(&project.pom);
    auto* silence = new CSilenceStream(&project.pom);
    GUID id = set->GetObjectId();
    ASSERT_NE(id, ID_NULL_OBJECT);
    EXPECT_EQ(set->GetType(), "CPersistentSet");
    // Delete takes the object out of the manager and frees nothing. The id and type stay readable,
    // and the insert below still works on live memory.
    set->Delete();
    EXPECT_EQ(project.pom.GetObject(id), nullptr);
    EXPECT_EQ(set->GetPOM(), nullptr);
    EXPECT_EQ(set->GetObjectId(), id);
    EXPECT_EQ(set->GetType(), "CPersistentSet");
    set->insert(5);
    // Clear detaches the stream that is still registered, so its manager pointer is null
    // afterwards.
    EXPECT_EQ(project.pom.Clear(), 0);
    EXPECT_EQ(project.pom.Size(), 0);
    // Both still live: the stream goes with its last reference.
    EXPECT_EQ(silence->GetPOM(), nullptr);
    // A new stream starts with a count of 0, so a single AddRef and Release pair ends it. The set
    // has no such count and needs the delete.
    EXPECT_EQ(silence->AddRef(), 1);
    EXPECT_EQ(silence->Release(), 0);
    delete set;
}

TEST(ProjectObjects, RegisteredClassesAreCreatedByName)
{
    Project project;
    for (const char* name : { "CVideoStream", "CAudioStream", "CCursorStream", "CEditStream", "CStillStream",
                              "CSolidBackgroundStream", "CSilenceStream", "CLayeredStream", "CActionGotoMarker",
                              "CActionOpenURL", "CActionPause", "CActionPlay", "CActionEmail", "CPersistentSet" }) {
        SCOPED_TRACE(name);
        // The factory hands over ownership of the object.
        std::unique_ptr<CCreatableObject> object(project.factory.CreateObject(name));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetType(), name);
    }
    // The seek action class exists but is not registered, so asking for it by name gives null.
    EXPECT_EQ(project.factory.CreateObject("CActionSeek"), nullptr);
    // The cast turns the factory's address into that of its CCreator base, the type GetCreator
    // returns.
    EXPECT_EQ(GetGlobalPOM().GetCreator(), static_cast<CCreator*>(&GetGlobalFactory()));
}

TEST(ProjectObjects, StoredSeekActionIsDropped)
{
    Project project;
    CActionSeek seek(&project.pom);
    CPersistentSet set(&project.pom);
    set.insert(4);
    std::vector<BYTE> bytes = SaveObjects(project.pom, { &seek, &set });
    Project other;
    // The result is not checked: what matters is that the object the factory cannot create is left
    // out and the set saved after it still arrives.
    LoadObjects(other.pom, bytes);
    EXPECT_EQ(other.pom.GetObject(seek.GetObjectId()), nullptr);
    std::unique_ptr<CPersistentSet> loaded(Loaded<CPersistentSet>(other.pom, set.GetObjectId()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, (std::set<LONG> { 4 }));
}

TEST(ProjectObjects, PersistentSetStoresItsItemsInOrder)
{
    Project project;
    CPersistentSet set(&project.pom);
    set.insert({ 30, 10, 20 });
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    ASSERT_TRUE(set.Save(&storage, true));
    LONG count = 0, item = 0;
    ASSERT_TRUE(storage.Load("lItemCount", count));
    EXPECT_EQ(count, 3);
    // The set is sorted, so items are numbered by value and not in the order they were inserted:
    // 10 becomes item_0 although 30 was listed first.
    for (auto [index, value] : { std::pair { 0, 10 }, std::pair { 1, 20 }, std::pair { 2, 30 } }) {
        CString name;
        name.Format("item_%d", index);
        ASSERT_TRUE(storage.Load(name, item));
        EXPECT_EQ(item, value);
    }
    CPersistentSet other;
    other.insert({ 1, 2 });
    // Load replaces the contents; the 1 and 2 put in before are gone.
    ASSERT_TRUE(other.Load(&storage));
    EXPECT_EQ(other, (std::set<LONG> { 10, 20, 30 }));
    EXPECT_FALSE(other.Save(nullptr, true));

    // A missing count loads an empty set; a count far beyond the items does
    // not walk two billion names.
    CBinStorage damaged(&manager);
    EXPECT_TRUE(other.Load(&damaged));
    EXPECT_TRUE(other.empty());
    damaged.Save("lItemCount", LONG(0x7FFFFFFF));
    // There is no item_0, so a gap in the numbers must not end the load. Item 7 is found although
    // the count is out of all proportion.
    damaged.Save("item_1", LONG(7));
    EXPECT_TRUE(other.Load(&damaged));
    EXPECT_EQ(other, (std::set<LONG> { 7 }));
}

TEST(SilenceStream, SoundAndCursorKinds)
{
    struct Row {
        const char* name;
        WORD channels, bits;
        LONG bytesPerSample;
        BYTE silence;
    };
    for (Row row : { Row { "8-bit mono", 1, 8, 1, 0x80 }, Row { "16-bit stereo", 2, 16, 4, 0x00 } }) {
        SCOPED_TRACE(row.name);
        CSilenceStream silence;
        // The average byte rate is left at 0, and InitSound accepts that. The block size is what
        // turns ten samples into 10 or 40 bytes.
        WAVEFORMATEX format { WAVE_FORMAT_PCM, row.channels, 11025, 0, WORD(row.bytesPerSample), row.bits, 0 };
        ASSERT_TRUE(silence.InitSound(100, &format, SoundInfo(11025)));
        EXPECT_EQ(silence.GetRate(), 11025);
        EXPECT_TRUE(silence.CanGetMultipleSamples());
        LONG samples = 0, bytes = 0;
        // This range ends exactly at the length of 100. The one below would reach 105 and is
        // refused as a whole, not shortened to the five samples left.
        BYTE* data = silence.Read(90, 10, &samples, &bytes);
        ASSERT_TRUE(data);
        EXPECT_EQ(samples, 10);
        EXPECT_EQ(std::vector<BYTE>(data, data + bytes),
                  std::vector<BYTE>(size_t(10 * row.bytesPerSample), row.silence));
        EXPECT_EQ(silence.Read(95, 10, &samples, &bytes), nullptr);
    }
    CSilenceStream silence;
    WAVEFORMATEX adpcm { WAVE_FORMAT_IMA_ADPCM, 1, 11025, 0, 256, 4, 0 };
    // Silence can be made only for formats whose silent value is known, and a compressed format is
    // turned down. The same object is then set up as the cursor kind.
    EXPECT_FALSE(silence.InitSound(100, &adpcm, SoundInfo(11025)));
    ASSERT_TRUE(silence.InitCursor(30, 0, SoundInfo(15)));
    LONG samples = 0, bytes = 0;
    // A silent cursor sample is an empty record: the pointer is null, but the sample count of 1
    // tells it from a failed read.
    EXPECT_EQ(silence.Read(0, 1, &samples, &bytes), nullptr);
    EXPECT_EQ(samples, 1);
    LONG size = 0;
    std::unique_ptr<BYTE[]> format(silence.GetFormat(0, &size));
    EXPECT_EQ(size, 4);
    EXPECT_FALSE(silence.InitCursor(0, 0, SoundInfo(15)));
}

TEST(SilenceStream, SplitCopyAndStore)
{
    Project project;
    Held held;
    auto* silence = held(new CSilenceStream(&project.pom));
    WAVEFORMATEX format { WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0 };
    ASSERT_TRUE(silence->InitSound(100, &format, SoundInfo(22050)));
    // The stream keeps its first 30 samples and the returned one has the other 70, registered with
    // the same manager.
    auto* tail = held(silence->CreateCopyFrom(30));
    ASSERT_TRUE(tail);
    EXPECT_EQ(silence->GetLength(), 30);
    EXPECT_EQ(tail->GetLength(), 70);
    EXPECT_EQ(tail->GetPOM(), &project.pom);
    auto* cursorKind = held(new CSilenceStream(&project.pom));
    ASSERT_TRUE(cursorKind->InitCursor(40, 0, SoundInfo(15)));
    // One stream of either kind is saved, the sound one being the product of a split, so the
    // length stored must be the shortened 70.
    std::vector<BYTE> bytes = SaveObjects(project.pom, { tail, cursorKind });

    Project other;
    ASSERT_TRUE(LoadObjects(other.pom, bytes));
    auto* tail2 = held(Loaded<CSilenceStream>(other.pom, tail->GetObjectId()));
    auto* cursor2 = held(Loaded<CSilenceStream>(other.pom, cursorKind->GetObjectId()));
    ASSERT_TRUE(tail2 && cursor2);
    EXPECT_EQ(tail2->GetLength(), 70);
    EXPECT_EQ(tail2->GetFormatType(), CSilenceStream::kSound);
    EXPECT_EQ(tail2->GetMaxSampleSize(), 4);
    EXPECT_EQ(cursor2->GetFormatType(), CSilenceStream::kCursor);
    EXPECT_EQ(cursor2->GetLength(), 40);
    EXPECT_EQ(cursor2->GetRate(), 15);
}

TEST(SilenceStream, StoredFormatMustHoldWhatItDeclares)
{
    Project project;
    CBinStorageManager manager(&project.pom);
    struct Row {
        const char* name;
        std::vector<BYTE> format;
        bool loads;
    };
    WAVEFORMATEX pcm { WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0 };
    // A WAVEFORMATEX is 18 bytes, of which cbSize is the last two. It tells how many more bytes
    // follow, here none.
    std::vector<BYTE> good(reinterpret_cast<BYTE*>(&pcm), reinterpret_cast<BYTE*>(&pcm) + 18);
    std::vector<BYTE> declaresMore = good;
    // The format would now need 18 + 200 bytes, and the stored block has 18. Trusting the field
    // would read past its end.
    declaresMore[16] = 200; // cbSize beyond the block
    std::vector<BYTE> noBits = good;
    noBits[14] = 0; // wBitsPerSample 0
    const Row rows[] = {
        { "whole", good, true },
        { "shorter than its header", std::vector<BYTE>(good.begin(), good.begin() + 12), false },
        { "extra bytes not there", declaresMore, false },
        { "no sample size", noBits, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CBinStorage storage(&manager);
        AVISTREAMINFOA info = SoundInfo(8000);
        storage.Save("formatType", LONG(1));
        storage.Save("lSampleCount", LONG(50));
        storage.SaveBinary("outputFormat", row.format.data(), int(row.format.size()));
        storage.SaveBinary("streamInfo", &info, sizeof info);
        CSilenceStream silence;
        EXPECT_EQ(silence.Load(&storage), row.loads);
        // The sample count is valid in all the rows, so a length of 0 shows that a refused format
        // leaves nothing half loaded.
        EXPECT_EQ(silence.GetLength(), row.loads ? 50 : 0);
    }
}

// Puts a default recording on disk for the tests of still streams. The member order matters as the
// members are destroyed from the bottom up, held before project and project before folder.
class StillStreams : public ::testing::Test {
protected:
    void SetUp() override { WriteRecording(folder / "rec.avi", RecordingPlan {}); }
    ProjectFolder folder;
    Project project;
    Held held;
};

TEST_F(StillStreams, RepeatsOneFrame)
{
    auto* video = held(new CVideoStream(&project.pom));
    ASSERT_TRUE(video->Open("rec.avi", 0, -1, FALSE, -1));
    auto* still = held(new CStillStream(&project.pom));
    // The recording's frames end at 99, so 100 cannot be held. The failed Init does not spoil the
    // object for the next one.
    EXPECT_FALSE(still->Init(video, 100, 5));
    ASSERT_TRUE(still->Init(video, 12, 5));
    // The still stream holds a stream of its own, not the one passed in, so it does not share that
    // object's position range.
    EXPECT_NE(still->GetHeldStream(), video);
    EXPECT_EQ(still->GetSourceSample(), 12);
    EXPECT_EQ(still->GetRate(), 15);
    EXPECT_TRUE(still->IsSame(still->GetHeldStream()));
    EXPECT_EQ(still->GetSourceFileNames(), (std::set<CString> { "rec.avi" }));
    LONG samples = 0, bytes = 0;
    BYTE* frame = still->Read(0, 5, &samples, &bytes);
    ASSERT_TRUE(frame);
    // Five samples are asked for and one comes back, since a video read gives a single frame.
    EXPECT_EQ(samples, 1);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(frame);
    EXPECT_EQ(frame[h->biSize + 2], FrameRed(12));
    // Positions 1 to 5 reach past the length of 5, so the read fails, while the one from 0 just
    // fits.
    EXPECT_EQ(still->Read(1, 5, &samples, &bytes), nullptr);

    // Only the still stream is passed in, yet its held stream must be there again after loading.
    std::vector<BYTE> saved = SaveObjects(project.pom, { still });
    Project other;
    ASSERT_TRUE(LoadObjects(other.pom, saved));
    auto* still2 = held(Loaded<CStillStream>(other.pom, still->GetObjectId()));
    ASSERT_TRUE(still2 && still2->GetHeldStream());
    EXPECT_EQ(still2->GetLength(), 5);
    EXPECT_EQ(still2->GetRate(), 15);
    // The last position shows the same source frame, 12, as the first.
    frame = still2->Read(4, 1, &samples, &bytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame[40 + 2], FrameRed(12));
}

TEST_F(StillStreams, BlankSampleOfSound)
{
    auto* silence = held(new CSilenceStream(&project.pom));
    WAVEFORMATEX format { WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0 };
    ASSERT_TRUE(silence->InitSound(10, &format, SoundInfo(8000)));
    auto* still = held(new CStillStream(&project.pom));
    // A source sample of -1 asks for a blank sample instead of a position in the source. The
    // length is free of the source's: 20 here against 10.
    ASSERT_TRUE(still->Init(silence, -1, 20));
    LONG samples = 0, bytes = 0;
    BYTE* data = still->Read(0, 20, &samples, &bytes);
    ASSERT_TRUE(data);
    // Sound comes in one read of all 20 samples, unlike the single frame of a video source.
    EXPECT_EQ(samples, 20);
    EXPECT_EQ(std::vector<BYTE>(data, data + bytes), std::vector<BYTE>(20, 0x80));
    auto* tail = held(still->CreateCopyFrom(15));
    ASSERT_TRUE(tail);
    EXPECT_EQ(still->GetLength(), 15);
    EXPECT_EQ(tail->GetLength(), 5);
}

TEST_F(StillStreams, ASourceThatIsNoLeafFailsTheLoad)
{
    // Two still streams stored as each other's source, as only a damaged
    // file holds them.
    CBinStorageManager writer(&project.pom);
    auto* a = held(new CStillStream(&project.pom));
    auto* b = held(new CStillStream(&project.pom));
    // The storages are written by hand because Init is not used to build such a ring. Each refers
    // to the other as its source, so a load that followed the references would never come to an
    // end.
    for (auto [self, source] : { std::pair { a, b }, std::pair { b, a } }) {
        CStorage* storage = writer.CreateStorage(self);
        storage->Save("lSourceSample", LONG(0));
        storage->Save("lSampleCount", LONG(3));
        storage->SaveObjectRef("pSourceStream", source, false);
    }
    std::vector<BYTE> bytes = ManagerBytes(writer);
    Project other;
    LoadObjects(other.pom, bytes);
    // Both objects are created and registered all the same; only their sources are refused.
    EXPECT_EQ(other.pom.Size(), 2);
    auto* a2 = held(Loaded<CStillStream>(other.pom, a->GetObjectId()));
    auto* b2 = held(Loaded<CStillStream>(other.pom, b->GetObjectId()));
    ASSERT_TRUE(a2 && b2);
    EXPECT_FALSE(a2->GetHeldStream());
    EXPECT_FALSE(b2->GetHeldStream());
    // The stored count was 3, but without a source the stream has no samples to offer and stays at
    // length 0.
    EXPECT_EQ(a2->GetLength(), 0);
}

} // namespace
