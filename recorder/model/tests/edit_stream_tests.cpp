// Edit streams (clips, reads across clips, splits, markers, storage) and
// layered streams, over in-memory streams whose samples say where they came
// from; and a seeded random run of edits checked against a plain model.
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/tests/TagStream.h"
#include "testing/RecordingFixture.h"

#include <limits>
#include <map>
#include <random>
#include <string>

using namespace testkit;

namespace {

// Bundles a project with the references a test holds. held is declared after project, so it is
// destroyed first, while the object manager that the streams were built with still exists.
struct Workspace {
    // Registered in the constructor, so a second Workspace that only loads saved bytes can also
    // create tag streams.
    Workspace() { project.factory.RegisterType<CTagStream>(""); }
    // Makes a stream of count samples numbered from 0. The result is not held here: the caller
    // hands it to another stream or wraps it in held. With multiple FALSE the stream delivers one
    // sample per read.
    CTagStream* Tags(LONG source, LONG count, LONG rate = 10, BOOL multiple = TRUE)
    {
        return new CTagStream(&project.pom, source, 0, count, rate, multiple);
    }
    // Builds a held edit stream by appending the clips in order. The same pointer may be given
    // twice, which is how the tests set up shared streams.
    CEditStream* Edit(std::initializer_list<IMediaStream*> clips = {})
    {
        auto* edit = held(new CEditStream(&project.pom));
        for (IMediaStream* clip : clips)
            EXPECT_TRUE(edit->Append(clip));
        return edit;
    }
    Project project;
    Held held;
};

// Reads [first, end) one sample at a time, so it checks how each position maps to a source without
// relying on runs that cross clips. A failed read still adds an entry, so entry i belongs to
// position first + i.
std::vector<std::uint32_t> Samples(IMediaStream& stream, LONG first, LONG end)
{
    std::vector<std::uint32_t> tags;
    for (LONG pos = first; pos < end; ++pos) {
        LONG samples = 0, bytes = 0;
        BYTE* data = stream.Read(pos, 1, &samples, &bytes);
        // data is tested before it is dereferenced. 0xFFFFFFFF stands for "nothing here", and
        // Model::Layered fills its gaps with the same value so that the two compare equal.
        tags.push_back(data && samples == 1 ? *reinterpret_cast<std::uint32_t*>(data) : 0xFFFFFFFF);
    }
    return tags;
}
std::vector<std::uint32_t> Samples(IMediaStream& stream)
{
    return Samples(stream, stream.GetStart(), stream.GetEnd());
}

// The expected counterpart of Samples: the tags of one source's samples, end excluded. Origins(1,
// 5, 8) is Tag(1, 5), Tag(1, 6), Tag(1, 7).
std::vector<std::uint32_t> Origins(LONG source, LONG first, LONG end)
{
    std::vector<std::uint32_t> tags;
    for (LONG i = first; i < end; ++i)
        tags.push_back(Tag(source, i));
    return tags;
}

// Concatenates runs in the order given, so an expected stream can be written as the list of its
// pieces.
std::vector<std::uint32_t> Join(std::initializer_list<std::vector<std::uint32_t>> parts)
{
    std::vector<std::uint32_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

using Spans = std::vector<std::pair<LONG, LONG>>;
// The clips as begin and end positions, end excluded; neighbouring clips share a number, as in {
// 0, 5 }, { 5, 15 }.
Spans Clips(const CEditStream& edit)
{
    Spans spans;
    for (const auto& clip : edit.GetClips())
        spans.emplace_back(clip.m_lBeginPos, clip.m_lEndPos);
    return spans;
}

using MarkerList = std::multimap<LONG, std::string>;
// Copies the markers into plain strings for comparison. It is a multimap because markers may share
// a position, and comparing two of them also compares the order of entries at one position. The
// begin and end markers do not show up here, which the marker tests rely on.
MarkerList Markers(const CEditStream& edit)
{
    MarkerList list;
    for (const auto& [pos, entry] : edit.GetMarkers())
        list.emplace(pos, entry.m_strName.GetString());
    return list;
}

// Every row starts afresh from one 20-sample clip with markers a at 2, b at 5 and c at 7, then
// makes one edit and compares clips, samples and markers.
TEST(EditStream, InsertOverwriteAndDeleteExamples)
{
    struct Row {
        const char* name;
        LONG pos, count; // count < 0: delete; else a 10-sample stream goes in
        bool replace;
        Spans clips;
        std::vector<std::uint32_t> samples;
        MarkerList markers;
    };
    // An insert at 5 moves the markers at or after 5, so b goes to 15 and c to 17, while an insert
    // at the end moves none. Overwriting 5 to 15 drops b and c and leaves the clip's last five
    // samples at 15. Deleting 5 to 10 drops the same two markers and closes the gap.
    const Row rows[] = {
        { "insert 10 at 5",
          5,
          10,
          false,
          { { 0, 5 }, { 5, 15 }, { 15, 30 } },
          Join({ Origins(1, 0, 5), Origins(2, 0, 10), Origins(1, 5, 20) }),
          { { 2, "a" }, { 15, "b" }, { 17, "c" } } },
        { "insert at the end",
          20,
          10,
          false,
          { { 0, 20 }, { 20, 30 } },
          Join({ Origins(1, 0, 20), Origins(2, 0, 10) }),
          { { 2, "a" }, { 5, "b" }, { 7, "c" } } },
        { "overwrite 10 at 5",
          5,
          10,
          true,
          { { 0, 5 }, { 5, 15 }, { 15, 20 } },
          Join({ Origins(1, 0, 5), Origins(2, 0, 10), Origins(1, 15, 20) }),
          { { 2, "a" } } },
        { "overwrite past the end",
          15,
          10,
          true,
          { { 0, 15 }, { 15, 25 } },
          Join({ Origins(1, 0, 15), Origins(2, 0, 10) }),
          { { 2, "a" }, { 5, "b" }, { 7, "c" } } },
        { "delete 5 at 5",
          5,
          -5,
          false,
          { { 0, 5 }, { 5, 15 } },
          Join({ Origins(1, 0, 5), Origins(1, 10, 20) }),
          { { 2, "a" } } },
        { "delete to the end", 4, -1, false, { { 0, 4 } }, Origins(1, 0, 4), { { 2, "a" } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workspace ws;
        CEditStream* edit = ws.Edit({ ws.Tags(1, 20) });
        for (auto [pos, name] : { std::pair { 2, "a" }, std::pair { 5, "b" }, std::pair { 7, "c" } })
            ASSERT_TRUE(edit->AddMarker(pos, name));
        // The sign picks the call: 10 inserts ten samples, -5 deletes five. -1 is passed on
        // unchanged and means "to the end", so a row cannot ask for the deletion of a single
        // sample.
        if (row.count > 0)
            ASSERT_TRUE(edit->Insert(ws.Tags(2, row.count), row.pos, row.replace));
        else
            ASSERT_TRUE(edit->Delete(row.pos, row.count == -1 ? -1 : -row.count));
        // The clips show where the cuts fell and the samples show which source each position
        // reads; either could be right while the other is wrong.
        EXPECT_EQ(Clips(*edit), row.clips);
        EXPECT_EQ(Samples(*edit), row.samples);
        EXPECT_EQ(Markers(*edit), row.markers);
        EXPECT_EQ(edit->GetLength(), LONG(row.samples.size()));
    }
    Workspace ws;
    CEditStream* edit = ws.Edit({ ws.Tags(1, 20) });
    // Deleting nothing succeeds and changes nothing. -1 is the one negative count accepted, so -2
    // is refused, and so is an insert at 22, beyond the end at 20.
    EXPECT_TRUE(edit->Delete(3, 0));
    EXPECT_EQ(edit->GetLength(), 20);
    EXPECT_FALSE(edit->Delete(3, -2));
    EXPECT_FALSE(edit->Insert(ws.held(ws.Tags(2, 5)), 22, FALSE));
}

// One stream serves as two clips. Cutting one use must neither shorten the stream itself nor
// change what the other use shows.
TEST(EditStream, CutsLeaveSharedStreamsWhole)
{
    Workspace ws;
    CTagStream* shared = ws.held(ws.Tags(1, 10));
    CEditStream* edit = ws.Edit({ shared, shared });
    ASSERT_TRUE(edit->Delete(5, 2));
    EXPECT_EQ(Samples(*edit), Join({ Origins(1, 0, 5), Origins(1, 7, 10), Origins(1, 0, 10) }));
    EXPECT_EQ(shared->GetLength(), 10);
    // After the delete the first use takes 5 + 3 = 8 positions, so the second begins at 8 and
    // position 15 is its sample 7. That one sample is replaced, and samples 8 and 9 follow it.
    ASSERT_TRUE(edit->Insert(ws.Tags(2, 1), 15, TRUE));
    EXPECT_EQ(Samples(*edit),
              Join({ Origins(1, 0, 5), Origins(1, 7, 10), Origins(1, 0, 7), Origins(2, 0, 1), Origins(1, 8, 10) }));
    EXPECT_EQ(shared->GetLength(), 10);
}

// A stream that held itself, directly or through another, would send any walk over its clips round
// without end, so append and insert both have to refuse it.
TEST(EditStream, RefusesStreamsThatHoldIt)
{
    Workspace ws;
    CEditStream* inner = ws.Edit({ ws.Tags(1, 5) });
    CEditStream* outer = ws.Edit({ inner });
    EXPECT_FALSE(outer->Append(outer));
    EXPECT_FALSE(inner->Append(outer));
    EXPECT_FALSE(inner->Insert(outer, 0, FALSE));
    // IsSame goes one way: it asks whether the argument is this stream or something inside it.
    // outer contains inner, not the reverse.
    EXPECT_TRUE(outer->IsSame(inner));
    EXPECT_FALSE(inner->IsSame(outer));
}

TEST(EditStream, ReadsAcrossClips)
{
    Workspace ws;
    CTagStream* first = ws.held(ws.Tags(1, 5));
    CEditStream* edit = ws.Edit({ first, ws.Tags(2, 5) });
    LONG samples = 0, bytes = 0;
    // Positions 3 to 5 take samples 3 and 4 of the first clip and sample 0 of the second: 3
    // samples of 4 bytes each, 12 bytes, delivered as one contiguous run.
    auto* tags = reinterpret_cast<std::uint32_t*>(edit->Read(3, 3, &samples, &bytes));
    ASSERT_TRUE(tags);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(bytes, 12);
    EXPECT_EQ(std::vector<std::uint32_t>(tags, tags + 3), Join({ Origins(1, 3, 5), Origins(2, 0, 1) }));
    // One sample, or a run inside one clip, is the clip's own buffer.
    BYTE* own = edit->Read(1, 1, &samples, &bytes);
    EXPECT_EQ(own, first->Read(1, 1, nullptr, nullptr));
    // 8 + 3 is 11, past the end at 10. The read fails as a whole instead of returning the two
    // samples that exist, and it sets the sample count to 0.
    EXPECT_EQ(edit->Read(8, 3, &samples, &bytes), nullptr);
    EXPECT_EQ(samples, 0);

    // Clips that deliver one sample per read make the whole stream do so.
    CEditStream* single = ws.Edit({ ws.Tags(3, 5, 10, FALSE), ws.Tags(4, 5) });
    EXPECT_FALSE(single->CanGetMultipleSamples());
    ASSERT_TRUE(single->Read(3, 4, &samples, &bytes));
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(edit->GetMaxSampleSize(), 4);
}

// A clip whose file holds 1.25 GiB of key frames and 1 GiB of others.
class CLargeClip : public CTagStream {
public:
    using CTagStream::CTagStream;
    // Ignores the range asked for and always answers the same numbers, so the totals depend only
    // on how many such clips the edit stream holds.
    BOOL GetSampleStatistics(LONG, LONG, LONG* keyBytes, LONG* otherBytes, LONG* keyCount, LONG* otherCount) override
    {
        *keyBytes = 0x50000000, *otherBytes = 0x40000000, *keyCount = 10, *otherCount = 90;
        return TRUE;
    }
};

// The clips' totals add up wide: past what a LONG holds the bytes stop at
// its largest value (summed as LONGs they went negative).
TEST(EditStream, SampleStatisticsAddTheClipsAndStopAtTheLargestValue)
{
    Workspace ws;
    CEditStream* edit = ws.Edit({ new CLargeClip(&ws.project.pom, 1, 0, 100) });
    LONG keyBytes = 0, otherBytes = 0, keyCount = 0, otherCount = 0;
    ASSERT_TRUE(edit->GetSampleStatistics(0, edit->GetLength(), &keyBytes, &otherBytes, &keyCount, &otherCount));
    // With a single clip the numbers come through unchanged, which shows that the limit does not
    // touch values that fit.
    EXPECT_EQ(keyBytes, 0x50000000);
    EXPECT_EQ(otherBytes, 0x40000000);
    EXPECT_TRUE(edit->Append(new CLargeClip(&ws.project.pom, 2, 0, 100)));
    ASSERT_TRUE(edit->GetSampleStatistics(0, edit->GetLength(), &keyBytes, &otherBytes, &keyCount, &otherCount));
    // The key bytes add up to 2.5 GiB, well past the limit. The others make 0x80000000, exactly
    // one more than a 32-bit LONG can hold, so the smallest possible overflow is covered too. The
    // counts fit and are added exactly.
    EXPECT_EQ(keyBytes, std::numeric_limits<LONG>::max());
    EXPECT_EQ(otherBytes, std::numeric_limits<LONG>::max());
    EXPECT_EQ(keyCount, 20);
    EXPECT_EQ(otherCount, 180);
}

// Two clips of five samples each, with the border at 5, to check that queries by position cross
// that border and stop at both ends with -1.
TEST(EditStream, NeighboursKeysAndSources)
{
    Workspace ws;
    CTagStream* second = ws.held(ws.Tags(2, 5, 10));
    CEditStream* edit = ws.Edit({ ws.Tags(1, 5), second });
    EXPECT_EQ(edit->GetNextSample(4), 5);
    EXPECT_EQ(edit->GetPrevSample(5), 4);
    EXPECT_EQ(edit->GetPrevSample(0), -1);
    EXPECT_EQ(edit->GetNextSample(9), -1);
    // The search from 7 goes past the start of its own clip at 5 and finds 0; in the other
    // direction there is no key sample before the end, hence -1.
    EXPECT_EQ(edit->FindKeySample(7, TRUE), 0);
    EXPECT_EQ(edit->FindKeySample(7, FALSE), -1);
    // Any position inside a clip gives the length of that clip, here the one from 5 to 10.
    EXPECT_EQ(edit->GetClipLength(6), 5);
    // pos is passed by reference and is rewritten from a position in the edit stream to one in the
    // source: 7 - 5 = 2.
    LONG pos = 7;
    EXPECT_EQ(edit->GetSourceStream(pos), second);
    EXPECT_EQ(pos, 2);
    // At 10 samples per second, sample 10 lies at 1000 ms. A stream without clips has no rate to
    // work with and must answer 0.
    EXPECT_EQ(edit->SampleToTime(10), 1000);
    CEditStream empty;
    EXPECT_EQ(empty.SampleToTime(10), 0);
}

// CreateCopyFrom changes the stream it is called on: everything from the split on moves to the
// returned stream, and the original keeps only what lies before.
TEST(EditStream, SplitMovesTheTailAndItsMarkers)
{
    Workspace ws;
    CEditStream* edit = ws.Edit({ ws.Tags(1, 10), ws.Tags(2, 20) });
    edit->SetBeginMarker(TRUE, kBeginMarkerName);
    edit->AddMarker(3, "early");
    edit->AddMarker(12, "at split");
    edit->AddMarker(20, "late");
    // The split at 12 falls on sample 2 of the second clip. Two of its samples stay and 18 go, so
    // 30 becomes 12 + 18.
    auto* tail = ws.held(static_cast<CEditStream*>(edit->CreateCopyFrom(12)));
    ASSERT_TRUE(tail);
    EXPECT_EQ(edit->GetLength(), 12);
    EXPECT_EQ(tail->GetLength(), 18);
    EXPECT_EQ(Samples(*edit), Join({ Origins(1, 0, 10), Origins(2, 0, 2) }));
    EXPECT_EQ(Samples(*tail), Origins(2, 2, 20));
    // A marker exactly at the split belongs to the tail. Positions there count from the split, so
    // 12 becomes 0 and 20 becomes 8.
    EXPECT_EQ(Markers(*edit), (MarkerList { { 3, "early" } }));
    EXPECT_EQ(Markers(*tail), (MarkerList { { 0, "at split" }, { 8, "late" } }));
    // The begin marker was set on the original before the split, and the tail has one as well.
    EXPECT_TRUE(tail->HasBeginMarker());
    EXPECT_EQ(tail->GetPOM(), &ws.project.pom);

    // CreateCopy leaves the original as it is and copies the clips' streams too: the samples and
    // markers are equal, but the first clip's stream is a different object.
    auto* copy = ws.held(static_cast<CEditStream*>(edit->CreateCopy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Samples(*copy), Samples(*edit));
    EXPECT_EQ(Markers(*copy), Markers(*edit));
    EXPECT_NE(copy->GetClips()[0].m_pStream, edit->GetClips()[0].m_pStream);
}

TEST(EditStream, MarkerNamesAndPositions)
{
    Workspace ws;
    CEditStream* edit = ws.Edit({ ws.Tags(1, 30) });
    ASSERT_TRUE(edit->SetBeginMarker(TRUE, kBeginMarkerName));
    ASSERT_TRUE(edit->SetEndMarker(TRUE, kEndMarkerName));
    ASSERT_TRUE(edit->AddMarker(9, "nine"));
    struct Row {
        const char* name;
        LONG pos;
        BOOL ok;
        MarkerError error;
    };
    // The rows run in order on the same stream, so later ones see the markers of earlier ones.
    // Names must be unique, positions need not be: "also ten" is accepted at 10 beside "ten".
    const Row rows[] = {
        { "   ", 3, FALSE, MarkerError::EmptyName },
        { "", 3, FALSE, MarkerError::EmptyName },
        { "nine", 20, FALSE, MarkerError::DuplicateName },
        { kBeginMarkerName, 4, FALSE, MarkerError::ReservedName },
        { kEndMarkerName, 4, FALSE, MarkerError::ReservedName },
        { "[Start]", 4, FALSE, MarkerError::ReservedName },
        { "ten", 10, TRUE, MarkerError::None },
        { "twelve", 12, TRUE, MarkerError::None },
        { "also ten", 10, TRUE, MarkerError::None },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(edit->AddMarker(row.pos, row.name), row.ok);
        EXPECT_EQ(edit->GetLastMarkerError(), row.error);
    }
    // The begin marker is found at 0 and the end marker at the stream's length, 30. They answer to
    // the bracketed names although they were set under the constants, and the stored name stays
    // the constant.
    EXPECT_EQ(edit->FindMarker("[Start]"), 0);
    EXPECT_EQ(edit->FindMarker("[End]"), 30);
    EXPECT_EQ(edit->FindMarker("twelve"), 12);
    EXPECT_EQ(edit->GetMarkersAt(10).size(), 2u);
    EXPECT_EQ(edit->GetMarkersAt(0).front().m_strName, kBeginMarkerName);

    // Each refusal is followed by the reason it must leave behind, read before another marker call
    // can change it.
    EXPECT_FALSE(edit->RenameMarker("ten", "twelve"));
    EXPECT_EQ(edit->GetLastMarkerError(), MarkerError::DuplicateName);
    EXPECT_FALSE(edit->RenameMarker("missing", "new"));
    EXPECT_EQ(edit->GetLastMarkerError(), MarkerError::NotFound);
    EXPECT_FALSE(edit->RenameMarker(kEndMarkerName, "new"));
    EXPECT_EQ(edit->GetLastMarkerError(), MarkerError::ReservedName);
    EXPECT_FALSE(edit->RenameMarker("ten", " "));
    // A marker's own name in different case does not count as a duplicate, so a change of case
    // alone goes through.
    EXPECT_TRUE(edit->RenameMarker("ten", "TEN"));
    // The begin and end markers follow the stream's bounds, so they can be neither removed nor
    // moved by name. They can be selected, as the calls below show.
    EXPECT_FALSE(edit->RemoveMarker(kBeginMarkerName));
    EXPECT_FALSE(edit->MoveMarker(kEndMarkerName, 3));
    EXPECT_TRUE(edit->RemoveMarker("also ten"));
    EXPECT_EQ(Markers(*edit), (MarkerList { { 9, "nine" }, { 10, "TEN" }, { 12, "twelve" } }));
    EXPECT_TRUE(edit->MoveMarker("TEN", 25));
    EXPECT_TRUE(edit->SetMarkerSelected("twelve", TRUE));
    EXPECT_TRUE(edit->SetMarkerSelected("[__End__]", TRUE));
    EXPECT_TRUE(edit->GetEndMarker().m_bSelected);
    EXPECT_FALSE(edit->SetMarkerSelected("missing", TRUE));
    // Deselecting all reaches the end marker as well, not only those in the marker list.
    edit->SelectAllMarkers(FALSE);
    EXPECT_FALSE(edit->GetEndMarker().m_bSelected);

    // Shifts and removals by range.
    EXPECT_EQ(edit->ShiftMarkers(10, -1, 5), 2);
    EXPECT_EQ(Markers(*edit), (MarkerList { { 9, "nine" }, { 17, "twelve" }, { 30, "TEN" } }));
    // The end of the range is excluded: nine is removed, while twelve, exactly at 17, stays.
    EXPECT_EQ(edit->RemoveMarkers(5, 17), 1);
    EXPECT_EQ(Markers(*edit), (MarkerList { { 17, "twelve" }, { 30, "TEN" } }));
    // Two ordinary markers plus the begin and end markers. The removal without bounds then counts
    // only the two ordinary ones.
    EXPECT_EQ(edit->GetAllMarkers().size(), 4u);
    EXPECT_EQ(edit->RemoveMarkers(-1, -1), 2);
    ASSERT_TRUE(edit->SetBeginMarker(FALSE, ""));
    EXPECT_EQ(edit->FindMarker("[Start]"), -1);
    EXPECT_FALSE(edit->SetEndMarker(TRUE, "  "));
}

// The names are gathered through nested edit streams into a set, so source 1, used both directly
// in outer and inside inner, is listed once.
TEST(EditStream, NestedFileNamesAreFound)
{
    Workspace ws;
    CEditStream* inner = ws.Edit({ ws.Tags(1, 5), ws.Tags(2, 5) });
    CEditStream* outer = ws.Edit({ ws.Tags(3, 5), inner, ws.Tags(1, 2) });
    EXPECT_EQ(outer->GetSourceFileNames(), (std::set<CString> { "tag1.avi", "tag2.avi", "tag3.avi" }));
    EXPECT_EQ(inner->GetSourceFileNames(), (std::set<CString> { "tag1.avi", "tag2.avi" }));
}

TEST(EditStream, SharedStreamsAreWalkedOnce)
{
    // Twenty-nine levels, each holding the next level twice: a walk that
    // visited every path would take 2^29 steps.
    Workspace ws;
    // Two samples doubled 29 times make 2^30, the largest power of two that still fits a 32-bit
    // LONG.
    CTagStream* leaf = ws.held(ws.Tags(7, 2));
    CEditStream* level = ws.Edit({ leaf });
    for (int i = 0; i < 29; ++i)
        level = ws.Edit({ level, level });
    ASSERT_EQ(level->GetLength(), 1 << 30);
    // One more doubling would not fit 32-bit positions.
    CEditStream* full = ws.Edit({ level });
    EXPECT_FALSE(full->Append(level));
    EXPECT_FALSE(full->Insert(level, 0, FALSE));
    EXPECT_EQ(full->GetLength(), 1 << 30);
    auto* layered = ws.held(new CLayeredStream(&ws.project.pom));
    ASSERT_TRUE(layered->AddLayer(level, 0, -1));
    EXPECT_TRUE(layered->IsSame(leaf));
    // A miss is the harder case: a hit may end the walk early, but a "no" needs every stream that
    // can be reached to be looked at.
    EXPECT_FALSE(layered->IsSame(ws.held(ws.Tags(8, 2))));
    // layered holds level, so this would close a circle through a different kind of stream. Its
    // length would not fit either.
    EXPECT_FALSE(level->Append(layered));
    EXPECT_EQ(layered->GetSourceFileNames(), (std::set<CString> { "tag7.avi" }));
}

TEST(EditStream, StoreAndLoad)
{
    Workspace ws;
    CEditStream* edit = ws.Edit({ ws.Tags(1, 10), ws.Tags(2, 5) });
    edit->SetBeginMarker(TRUE, kBeginMarkerName);
    edit->SetEndMarker(TRUE, kEndMarkerName);
    // A stored marker is its position, an underscore and its name, so a name with underscores
    // checks that only the first one separates.
    edit->AddMarker(4, "with_under_scores");
    edit->AddMarker(11, "plain");
    std::vector<BYTE> bytes = SaveObjects(ws.project.pom, { edit });

    Workspace other;
    ASSERT_TRUE(LoadObjects(other.project.pom, bytes));
    // The loaded stream is found in another project by the id it had when saved, so ids have to
    // survive the round trip.
    auto* loaded = other.held(Loaded<CEditStream>(other.project.pom, edit->GetObjectId()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Samples(*loaded), Samples(*edit));
    EXPECT_EQ(Clips(*loaded), Clips(*edit));
    EXPECT_EQ(Markers(*loaded), Markers(*edit));
    EXPECT_EQ(loaded->GetRate(), 10);
    EXPECT_EQ(loaded->GetBeginMarker().m_strName, kBeginMarkerName);
    // 10 + 5 samples: the end marker is again at the length of the loaded stream.
    EXPECT_EQ(loaded->FindMarker("[End]"), 15);

    // The project file's other form, read back through the file handler.
    {
        CXMLStorageManager xml(&ws.project.pom);
        ASSERT_TRUE(edit->Save(xml.CreateStorage(edit), true));
        ScratchFolder folder;
        CFileHandler files;
        ASSERT_EQ(files.SaveFile((folder / "project.ltpr").c_str(), &xml), 0);
        Workspace third;
        // LoadFile hands back the storage manager it used through this pointer, and the caller has
        // to delete it.
        CStorageManager* used = nullptr;
        ASSERT_EQ(files.LoadFile((folder / "project.ltpr").c_str(), &third.project.pom, &used, false, true), 0);
        delete used;
        auto* fromXml = third.held(Loaded<CEditStream>(third.project.pom, edit->GetObjectId()));
        ASSERT_TRUE(fromXml);
        EXPECT_EQ(Samples(*fromXml), Samples(*edit));
        EXPECT_EQ(Markers(*fromXml), Markers(*edit));
    }

    // Stored begins that leave gaps are rebuilt contiguous; a clip without a
    // stream fails the load and leaves the stream empty.
    CBinStorageManager manager(&ws.project.pom);
    CBinStorage storage(&manager);
    CTagStream* a = ws.held(ws.Tags(5, 4));
    CTagStream* b = ws.held(ws.Tags(6, 4));
    // Written by hand to hold positions that no edit produces: the first clip claims one sample
    // although its stream has four, and the second ends before it begins. Loading takes the
    // lengths from the streams instead, giving 0 to 4 and 4 to 8.
    storage.Save("clipVector_size", LONG(2));
    storage.Save("clip0_m_lBeginPos", LONG(3));
    storage.Save("clip0_m_lEndPos", LONG(4));
    storage.SaveObjectRef("clip0_m_pStream", a, false);
    storage.Save("clip1_m_lBeginPos", LONG(9));
    storage.Save("clip1_m_lEndPos", LONG(8));
    storage.SaveObjectRef("clip1_m_pStream", b, false);
    // Only the first entry can be read, as position 2 and name "a_b". One without an underscore
    // and one whose position is not a number are skipped, and the load still succeeds.
    storage.Save("markerMap_size", LONG(3));
    storage.Save("marker0", "2_a_b");
    storage.Save("marker1", "nounderscore");
    storage.Save("marker2", "x_bad position");
    CEditStream rebuilt;
    ASSERT_TRUE(rebuilt.Load(&storage));
    EXPECT_EQ(Clips(rebuilt), (Spans { { 0, 4 }, { 4, 8 } }));
    EXPECT_EQ(Samples(rebuilt), Join({ Origins(5, 0, 4), Origins(6, 0, 4) }));
    EXPECT_EQ(Markers(rebuilt), (MarkerList { { 2, "a_b" } }));
    // The count now promises a third clip that has no entries. The failed load must also drop the
    // two clips from the load before, so that no half-filled stream remains.
    storage.Save("clipVector_size", LONG(3));
    EXPECT_FALSE(rebuilt.Load(&storage));
    EXPECT_EQ(rebuilt.GetLength(), 0);
    EXPECT_TRUE(rebuilt.GetClips().empty());
}

// Position 12 is sample 2 of the second clip. The still takes a copy of that clip's stream, so the
// held pointer differs from second while its source number is the same.
TEST(EditStream, StillFrameHoldsACopyOfTheClipStream)
{
    Workspace ws;
    CTagStream* second = ws.held(ws.Tags(2, 10, 10, FALSE));
    CEditStream* edit = ws.Edit({ ws.Tags(1, 10, 10, FALSE), second });
    auto* still = ws.held(new CStillStream(&ws.project.pom));
    ASSERT_TRUE(still->Init(edit, 12, 5));
    auto* held = dynamic_cast<CTagStream*>(still->GetHeldStream());
    ASSERT_TRUE(held);
    EXPECT_NE(held, second);
    EXPECT_EQ(held->Source(), 2);
    EXPECT_EQ(still->GetSourceSample(), 2);
    LONG samples = 0, bytes = 0;
    // Five positions are asked for, but the answer is the one held sample.
    auto* tag = reinterpret_cast<std::uint32_t*>(still->Read(0, 5, &samples, &bytes));
    ASSERT_TRUE(tag);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(*tag, Tag(2, 2));
}

// ---------------------------------------------------------------- layered

TEST(LayeredStream, TopLayerBoundariesAndReads)
{
    Workspace ws;
    CEditStream* bottom = ws.Edit({ ws.Tags(1, 100) });
    auto* layered = ws.held(new CLayeredStream(&ws.project.pom));
    ASSERT_TRUE(layered->AddLayer(bottom, 0, -1));
    ASSERT_TRUE(layered->AddLayer(ws.Tags(2, 20), 50, -1));
    // All layers must run at one rate, so 15 is refused beside 10. A layered stream cannot be a
    // layer of itself either.
    EXPECT_FALSE(layered->AddLayer(ws.held(ws.Tags(3, 20, 15)), 0, -1));
    EXPECT_FALSE(layered->AddLayer(layered, 0, -1));
    EXPECT_EQ(layered->GetLength(), 100);
    // Boundaries are where the visible layer changes. The stream's own start at 0 and end at 100
    // are not among them.
    EXPECT_EQ(layered->GetLayerBoundaries(), (std::set<LONG> { 50, 70 }));
    EXPECT_EQ(Samples(*layered), Join({ Origins(1, 0, 50), Origins(2, 0, 20), Origins(1, 70, 100) }));
    LONG samples = 0, bytes = 0;
    // The run crosses from the bottom layer to the top one at 50, yet it is delivered whole: ten
    // samples of source 1, then twenty of source 2.
    auto* tags = reinterpret_cast<std::uint32_t*>(layered->Read(40, 30, &samples, &bytes));
    ASSERT_TRUE(tags);
    EXPECT_EQ(samples, 30);
    EXPECT_EQ(std::vector<std::uint32_t>(tags, tags + 30), Join({ Origins(1, 40, 50), Origins(2, 0, 20) }));
    EXPECT_EQ(layered->GetNextSample(49), 50);
    EXPECT_EQ(layered->GetPrevSample(70), 69);
    // The argument is not a layer itself but a clip's stream inside the bottom one, so the search
    // has to look into the layers.
    EXPECT_EQ(layered->FindLayer(bottom->GetClips()[0].m_pStream), 0);
    // -1 means the topmost layer. With it gone one layer is left and no boundaries; index 3 names
    // nothing and is refused.
    EXPECT_TRUE(layered->RemoveLayer(-1));
    EXPECT_TRUE(layered->GetLayerBoundaries().empty());
    EXPECT_FALSE(layered->RemoveLayer(3));
}

TEST(LayeredStream, DeleteCutsEveryLayer)
{
    // The state expected after the delete. A begin of -1 means that the layer is gone.
    struct Row {
        const char* name;
        LONG pos, count;
        LONG bottomLength, plainBegin, editBegin;
        std::vector<std::uint32_t> editLayer;
    };
    // Layers: bottom edit stream of 100, a plain stream of 20 at 50, and an
    // edit stream of 10 at 80.
    const Row rows[] = {
        { "10 at 30", 30, 10, 90, 40, 70, Origins(3, 0, 10) },
        { "through the plain layer's start", 45, 10, 90, -1, 70, Origins(3, 0, 10) },
        { "into the edit layer", 75, 10, 90, 50, 75, Origins(3, 5, 10) },
        { "to the end", 60, -1, 60, 50, -1, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workspace ws;
        CEditStream* bottom = ws.Edit({ ws.Tags(1, 100) });
        CEditStream* top = ws.Edit({ ws.Tags(3, 10) });
        auto* layered = ws.held(new CLayeredStream(&ws.project.pom));
        ASSERT_TRUE(layered->AddLayer(bottom, 0, -1));
        ASSERT_TRUE(layered->AddLayer(ws.Tags(2, 20), 50, -1));
        ASSERT_TRUE(layered->AddLayer(top, 80, -1));
        ASSERT_TRUE(layered->Delete(row.pos, row.count));
        EXPECT_EQ(bottom->GetLength(), row.bottomLength);
        // Both start at -1, so a layer that the loop does not meet counts as removed. Layers are
        // told apart by pointer, the plain one being neither top nor bottom.
        LONG plainBegin = -1, editBegin = -1;
        for (const auto& layer : layered->GetLayers()) {
            if (layer.pStream == top)
                editBegin = layer.lBeginPos;
            else if (layer.pStream != bottom)
                plainBegin = layer.lBeginPos;
        }
        EXPECT_EQ(plainBegin, row.plainBegin);
        EXPECT_EQ(editBegin, row.editBegin);
        if (editBegin >= 0) {
            EXPECT_EQ(Samples(*top), row.editLayer);
        }
    }
}

TEST(LayeredStream, CopiesHaveIdsOfTheirOwnAndReload)
{
    Workspace ws;
    auto* layered = ws.held(new CLayeredStream(&ws.project.pom));
    ASSERT_TRUE(layered->AddLayer(ws.Edit({ ws.Tags(1, 40) }), 0, -1));
    ASSERT_TRUE(layered->AddLayer(ws.Tags(2, 10), 20, -1));
    // Taken before CreateCopyFrom, which cuts the original.
    auto* copy = ws.held(layered->CreateCopy());
    auto* tail = ws.held(static_cast<CLayeredStream*>(layered->CreateCopyFrom(25)));
    ASSERT_TRUE(copy && tail);
    // Each copy needs an id of its own, under which the object manager finds that very object;
    // otherwise a project could not store a reference to it.
    for (IMediaStream* stream : { copy, (IMediaStream*)tail }) {
        EXPECT_NE(stream->GetObjectId(), ID_NULL_OBJECT);
        EXPECT_EQ(ws.project.pom.GetObject(stream->GetObjectId()), stream);
    }
    EXPECT_NE(copy->GetObjectId(), tail->GetObjectId());
    // A plain layer is not cut: the one across the split stays here whole,
    // and the copy loses it with the run before the split.
    EXPECT_EQ(layered->GetEnd(), 30);
    EXPECT_EQ(Samples(*layered), Join({ Origins(1, 0, 20), Origins(2, 0, 10) }));
    EXPECT_EQ(tail->GetStart(), 0);
    EXPECT_EQ(Samples(*tail), Origins(1, 25, 40));

    // A project holding the copy by reference loads it back.
    auto* project = ws.Edit({ tail });
    std::vector<BYTE> bytes = SaveObjects(ws.project.pom, { project });
    Workspace other;
    ASSERT_TRUE(LoadObjects(other.project.pom, bytes));
    auto* loaded = other.held(Loaded<CEditStream>(other.project.pom, project->GetObjectId()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Samples(*loaded), Samples(*tail));
    // The clip comes back as a layered stream, not flattened into something that merely shows the
    // same samples.
    EXPECT_TRUE(dynamic_cast<CLayeredStream*>(loaded->GetClips().at(0).m_pStream));

    // Clearing and loading again leaves nothing of the old layers.
    auto* again = other.held(Loaded<CLayeredStream>(other.project.pom, tail->GetObjectId()));
    ASSERT_TRUE(again);
    again->Clear();
    EXPECT_EQ(again->GetLength(), 0);
    EXPECT_EQ(again->GetLayerBoundaries().size(), 0u);
}

// ---------------------------------------------------------------- random edits

// The plain model: the sample tags of the edit stream, its markers, and one
// plain stream laid over it (begin -1: none).
struct Model {
    std::vector<std::uint32_t> samples;
    MarkerList markers;
    LONG overBegin = -1;
    std::vector<std::uint32_t> over;

    // Moves the markers at or after from. A multimap's keys cannot be changed in place, so a new
    // map is filled in order, which keeps the order of markers that share a position.
    void ShiftFrom(LONG from, LONG delta)
    {
        MarkerList shifted;
        for (auto& [pos, name] : markers)
            shifted.emplace(pos >= from ? pos + delta : pos, name);
        markers.swap(shifted);
    }
    // Drops the markers in [from, to). For a delete this must come before ShiftFrom: deleting 3 at
    // 5 moves a marker from 9 to 6, and removing afterwards would take it by mistake.
    void RemoveRange(LONG from, LONG to)
    {
        for (auto it = markers.begin(); it != markers.end();)
            it = it->first >= from && it->first < to ? markers.erase(it) : std::next(it);
    }
    // What the layered stream should show: the edit stream's samples with the overlay written over
    // them. The overlay may begin past the end of the samples, since deletes from the edit stream
    // alone do not move it; the gap keeps 0xFFFFFFFF.
    std::vector<std::uint32_t> Layered() const
    {
        LONG end = std::max<LONG>(LONG(samples.size()), overBegin >= 0 ? overBegin + LONG(over.size()) : 0);
        std::vector<std::uint32_t> all(size_t(end), 0xFFFFFFFF);
        std::copy(samples.begin(), samples.end(), all.begin());
        if (overBegin >= 0)
            std::copy(over.begin(), over.end(), all.begin() + overBegin);
        return all;
    }
};

// Each step makes the same random edit on the real streams and on the model, then compares them. A
// step whose condition does not hold, or op 9, changes nothing but is still compared.
TEST(EditStream, SeededRandomEditsMatchThePlainModel)
{
    Workspace ws;
    std::mt19937 random(20261231);
    // Both bounds are included, so pick(0, length) can also choose the very end.
    auto pick = [&](LONG low, LONG high) { return std::uniform_int_distribution<LONG>(low, high)(random); };
    CEditStream* edit = ws.Edit({ ws.Tags(1, 40) });
    auto* layered = ws.held(new CLayeredStream(&ws.project.pom));
    ASSERT_TRUE(layered->AddLayer(edit, 0, -1));
    Model model;
    model.samples = Origins(1, 0, 40);
    // Each new stream gets a source number of its own, so a tag names one origin without doubt.
    // Source 1 is already in use.
    LONG nextSource = 2, nextMarker = 0;
    // Outlives the loop body, because from step 100 on edit and layered point to streams that
    // belong to it.
    std::unique_ptr<Workspace> reloaded;

    for (int step = 0; step < 200; ++step) {
        LONG length = LONG(model.samples.size());
        int op = int(pick(0, 9));
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        if (op <= 1) { // insert new material
            LONG pos = pick(0, length), n = pick(1, 8), source = nextSource++;
            ASSERT_TRUE(edit->Insert(ws.Tags(source, n), pos, FALSE));
            if (pos < length) // at the end it is an append, which moves no marker
                model.ShiftFrom(pos, n);
            auto run = Origins(source, 0, n);
            model.samples.insert(model.samples.begin() + pos, run.begin(), run.end());
        } else if (op == 2) { // overwrite
            LONG pos = pick(0, length), n = pick(1, 8), source = nextSource++;
            ASSERT_TRUE(edit->Insert(ws.Tags(source, n), pos, TRUE));
            if (pos < length)
                model.RemoveRange(pos, pos + n);
            // Grows before the copy writes: with length 20, pos 18 and n 5 the run reaches to 23.
            // Inside the stream the size stays as it was.
            model.samples.resize(size_t(std::max(length, pos + n)));
            auto run = Origins(source, 0, n);
            std::copy(run.begin(), run.end(), model.samples.begin() + pos);
        } else if (op == 3 && length > 10) { // delete from the edit stream alone
            // n never reaches past the end, and at most 6 of at least 11 samples go, so the stream
            // never runs empty. The overlay is not touched, as this delete does not pass through
            // the layered stream.
            LONG pos = pick(0, length - 1), n = pick(1, std::min<LONG>(6, length - pos));
            ASSERT_TRUE(edit->Delete(pos, n));
            model.RemoveRange(pos, pos + n);
            model.ShiftFrom(pos + n, -n);
            model.samples.erase(model.samples.begin() + pos, model.samples.begin() + pos + n);
        } else if (op == 4 && length > 2) { // copy a run of itself in
            LONG a = pick(0, length - 2), b = pick(a + 1, std::min<LONG>(length, a + 10)), pos = pick(0, length);
            IMediaStream* copy = edit->CreateCopy();
            ASSERT_TRUE(copy);
            // The split cuts the stream it is called on, so it is made on a copy and edit stays
            // whole. run then starts at sample a.
            IMediaStream* run = copy->CreateCopyFrom(a);
            ASSERT_TRUE(run);
            copy->AddRef(), copy->Release();
            // Trims the run to [a, b). When b is the end of the stream this deletes from the run's
            // very end, where nothing is left to remove, and must still succeed.
            ASSERT_TRUE(static_cast<CEditStream*>(run)->Delete(b - a, -1));
            ASSERT_TRUE(edit->Insert(run, pos, FALSE));
            // The run may carry markers from the copy. The model adds none, so the insert must
            // bring in samples only.
            std::vector<std::uint32_t> part(model.samples.begin() + a, model.samples.begin() + b);
            if (pos < length)
                model.ShiftFrom(pos, b - a);
            model.samples.insert(model.samples.begin() + pos, part.begin(), part.end());
        } else if (op == 5) { // marker added, some names refused
            // One time in five the name of an existing marker is tried again, if there is one;
            // AddMarker must then refuse and leave the markers as they are.
            std::string name = pick(0, 4) == 0 && !model.markers.empty() ? model.markers.begin()->second
                                                                         : "m" + std::to_string(nextMarker++);
            LONG pos = pick(0, length);
            bool fresh
                = std::none_of(model.markers.begin(), model.markers.end(), [&](auto& m) { return m.second == name; });
            EXPECT_EQ(edit->AddMarker(pos, name.c_str()), fresh);
            if (fresh)
                model.markers.emplace(pos, name);
        } else if (op == 6 && !model.markers.empty()) { // marker renamed, moved or removed
            auto it = std::next(model.markers.begin(), pick(0, LONG(model.markers.size()) - 1));
            // A copy, because the entry is erased below before the name is used again.
            std::string name = it->second;
            LONG kind = pick(0, 2);
            if (kind == 0) {
                std::string renamed = "r" + std::to_string(nextMarker++);
                ASSERT_TRUE(edit->RenameMarker(name.c_str(), renamed.c_str()));
                it->second = renamed;
            } else if (kind == 1) {
                LONG pos = pick(0, length);
                ASSERT_TRUE(edit->MoveMarker(name.c_str(), pos));
                // Erased and added anew, so the marker comes last among those at its new position;
                // the stream has to order them alike for the comparison to hold.
                model.markers.erase(it);
                model.markers.emplace(pos, name);
            } else {
                ASSERT_TRUE(edit->RemoveMarker(name.c_str()));
                model.markers.erase(it);
            }
        } else if (op == 7 && length > 10) { // delete through the layered stream
            LONG pos = pick(0, length - 1), n = pick(1, std::min<LONG>(6, length - pos));
            ASSERT_TRUE(layered->Delete(pos, n));
            model.RemoveRange(pos, pos + n);
            model.ShiftFrom(pos + n, -n);
            model.samples.erase(model.samples.begin() + pos, model.samples.begin() + pos + n);
            // The overlay is a plain layer, so only its begin matters: inside the cut it goes
            // whole, after the cut it moves back by n, and before the cut it stays uncut even if
            // the range runs through it.
            if (model.overBegin >= pos && model.overBegin < pos + n)
                model.overBegin = -1;
            else if (model.overBegin >= pos + n)
                model.overBegin -= n;
        } else if (op == 8 && model.overBegin < 0) { // lay a stream over it
            LONG begin = pick(0, length), n = pick(1, 6), source = nextSource++;
            ASSERT_TRUE(layered->AddLayer(ws.Tags(source, n), begin, -1));
            model.overBegin = begin;
            model.over = Origins(source, 0, n);
        }

        // After every step the streams show what the model holds.
        ASSERT_EQ(edit->GetLength(), LONG(model.samples.size()));
        ASSERT_EQ(Samples(*edit), model.samples);
        ASSERT_EQ(Markers(*edit), model.markers);
        ASSERT_EQ(Samples(*layered, 0, layered->GetEnd()), model.Layered());
        // The comparisons above read sample by sample. This reads everything at once, across all
        // clips, and a short read fails because the vectors differ in length.
        if (edit->GetLength() > 1) {
            LONG samples = 0, bytes = 0;
            auto* all = reinterpret_cast<std::uint32_t*>(edit->Read(0, edit->GetLength(), &samples, &bytes));
            ASSERT_TRUE(all);
            ASSERT_EQ(std::vector<std::uint32_t>(all, all + samples), model.samples);
        }

        if (step == 100) { // saved and loaded again halfway
            // Only the layered stream is named; the edit stream is saved as one of its layers and
            // must be found again under its own id.
            std::vector<BYTE> bytes = SaveObjects(ws.project.pom, { layered });
            reloaded = std::make_unique<Workspace>();
            ASSERT_TRUE(LoadObjects(reloaded->project.pom, bytes));
            auto* newLayered = reloaded->held(Loaded<CLayeredStream>(reloaded->project.pom, layered->GetObjectId()));
            auto* newEdit = reloaded->held(Loaded<CEditStream>(reloaded->project.pom, edit->GetObjectId()));
            ASSERT_TRUE(newLayered && newEdit);
            // The remaining steps edit the loaded streams against the same model. They also show
            // that the loaded layer and the loaded edit stream are one object, since edits made
            // through one must appear in the other.
            edit = newEdit, layered = newLayered;
            ASSERT_EQ(Samples(*edit), model.samples);
        }
    }
}

} // namespace
