// The undo manager: recorded steps rolled back and forward, checked against
// snapshots of the whole manager, and the limits of its queues.
#include "persist/tests/TestObjects.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

using namespace ormet_test;
namespace fs = std::filesystem;

namespace {

// gtest builds a fresh fixture for each test, with undo already on, so no recorded step carries
// over. A step collects creations, changes and deletions and stays pending until SaveState closes
// it.
struct Fixture : ::testing::Test {
    Fixture()
    {
        RegisterTestTypes(factory);
        undo.EnableUndo(true);
    }
    CTestItem* Create(LONG number)
    {
        auto* item = static_cast<CTestItem*>(undo.CreateObject("CTestItem", ID_NULL_OBJECT));
        item->number = number;
        return item;
    }
    // SetDirty comes first, while the object still holds the old value, as that is the value Undo
    // has to bring back. Create needs no such call: values set before the next SaveState belong to
    // the creation.
    static void Change(CTestItem* item, LONG number)
    {
        item->SetDirty();
        item->number = number;
    }
    // Copies the list into a vector so that tests can compare it whole. A pending step is listed
    // first, with an empty description, and the saved steps follow with the oldest in front.
    std::vector<CString> UndoDescriptions()
    {
        CStringArray list;
        undo.GetUndoDescription(list);
        std::vector<CString> out;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            out.push_back(list[i]);
        return out;
    }

    CFactory factory;
    // Declared after the factory it points to, so it is destroyed first, while the factory still
    // exists.
    CUndoManager undo { &factory };
};

}

using UndoTest = Fixture;

TEST_F(UndoTest, RandomStepsUndoAndRedoToTheirSnapshots)
{
    undo.SetQueueSize(100);
    std::mt19937 random(20261231);
    // Entry n is the state before step n and entry n + 1 the state after it: 30 steps give 31
    // entries.
    std::vector<std::vector<BYTE>> snapshots { Snapshot(undo) };
    auto pick = [&]() -> CTestItem* {
        std::list<CPersistentObject*> all;
        undo.GetAllObjects(all);
        if (all.empty())
            return nullptr;
        auto it = all.begin();
        std::advance(it, random() % all.size());
        return static_cast<CTestItem*>(*it);
    };
    for (int step = 0; step < 30; ++step) {
        CTestItem* target = pick();
        // Without a target there is nothing to change or delete, so the step creates. Otherwise 0
        // creates, 1 changes and 2 deletes.
        unsigned kind = target ? random() % 3 : 0;
        if (kind == 0) {
            CTestItem* item = Create(static_cast<LONG>(random()));
            item->text = "item " + std::to_string(step);
            item->ref = pick();
        } else if (kind == 1) {
            Change(target, static_cast<LONG>(random()));
            target->real = step / 3.0;
            target->bytes.assign(step, static_cast<BYTE>(step));
            CTestItem* other = pick();
            target->ref = other == target ? nullptr : other;
            Change(target, target->number + 1); // a second change in the step
        } else {
            // References to the object go with it, in the same step.
            std::list<CPersistentObject*> all;
            undo.GetAllObjects(all);
            // The target is in this list as well, so a reference to itself is cleared the same
            // way. Delete waits until the loop is done with the target.
            for (auto* object : all) {
                auto* item = static_cast<CTestItem*>(object);
                if (item->ref == target) {
                    item->SetDirty();
                    item->ref = nullptr;
                }
            }
            target->Delete();
        }
        CString description;
        description.Format("step %d", step);
        undo.SaveState(description);
        snapshots.push_back(Snapshot(undo));
    }
    ASSERT_EQ(undo.GetUndoCount(), 30);

    for (int step = 29; step >= 0; --step) {
        CString expected;
        expected.Format("step %d", step);
        EXPECT_EQ(undo.Undo(1), expected);
        // Undoing step 29 must give entry 29, the state that step 28 left. ASSERT stops at the
        // first mismatch, as the states after it build on it.
        ASSERT_EQ(Snapshot(undo), snapshots[step]) << "after undoing " << step;
    }
    EXPECT_EQ(undo.GetUndoCount(), 0);
    EXPECT_EQ(undo.GetRedoCount(), 30);
    for (int step = 0; step < 30; ++step) {
        undo.Redo(1);
        ASSERT_EQ(Snapshot(undo), snapshots[step + 1]) << "after redoing " << step;
    }
    EXPECT_EQ(undo.GetRedoCount(), 0);
    EXPECT_EQ(undo.Undo(30), "step 0");
    EXPECT_EQ(Snapshot(undo), snapshots[0]);
}

TEST_F(UndoTest, CreateUndoRedoKeepsTheId)
{
    CTestItem* item = Create(0);
    item->number = 17;
    item->text = "kept";
    // The id is kept because Undo takes the object out of the manager; after Redo it is looked up
    // again instead of reached through the old pointer.
    GUID id = item->GetObjectId();
    undo.SaveState("create");
    EXPECT_FALSE(item->IsDirty());

    EXPECT_EQ(undo.Undo(1), "create");
    EXPECT_EQ(undo.GetObject(id), nullptr);
    EXPECT_EQ(undo.Redo(1), "create");
    auto* back = static_cast<CTestItem*>(undo.GetObject(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->number, 17);
    EXPECT_EQ(back->text, "kept");
    EXPECT_FALSE(back->IsDirty());
}

TEST_F(UndoTest, DoubleChangeRestoresTheFirstState)
{
    CTestItem* item = Create(1);
    undo.SaveState("create");
    Change(item, 2);
    Change(item, 3);
    undo.SaveState("change");
    EXPECT_EQ(undo.Undo(1), "change");
    // Both changes fall into one step, so Undo goes back past 2 to 1. The pointer stays in use
    // because undoing a change works on the existing object, unlike undoing a creation.
    EXPECT_EQ(item->number, 1);
    EXPECT_EQ(undo.Redo(1), "change");
    EXPECT_EQ(item->number, 3);
}

TEST_F(UndoTest, QueueLimitsAndEmptyQueues)
{
    EXPECT_EQ(undo.Undo(1), "");
    EXPECT_EQ(undo.Redo(1), "");
    undo.SaveState("nothing recorded");
    EXPECT_EQ(undo.GetUndoCount(), 0);

    GUID id = Create(0)->GetObjectId();
    undo.SaveState("first");
    // Asking for three steps when one exists takes that one and answers its description.
    EXPECT_EQ(undo.Undo(3), "first");
    EXPECT_EQ(undo.Redo(3), "first");
    auto* item = static_cast<CTestItem*>(undo.GetObject(id));
    ASSERT_NE(item, nullptr);

    for (int i = 0; i < 10; ++i) {
        Change(item, i);
        undo.SaveState(CString(std::to_string(i)));
    }
    EXPECT_EQ(undo.GetUndoCount(), 10);
    EXPECT_EQ(UndoDescriptions().front(), "0"); // "first" was dropped by the eleventh
    // A lower limit drops one state per later step.
    undo.SetQueueSize(8);
    // Lowering the limit trims nothing by itself. Saving "10" then adds one step and drops "0", so
    // the count stays at 10, above the limit of 8.
    EXPECT_EQ(undo.GetUndoCount(), 10);
    Change(item, 10);
    undo.SaveState("10");
    EXPECT_EQ(undo.GetUndoCount(), 10);
    EXPECT_EQ(UndoDescriptions().front(), "1");

    undo.Undo(2);
    EXPECT_EQ(undo.GetRedoCount(), 2);
    Change(item, 12);
    undo.SaveState("12"); // a new step outside Redo drops the redo queue
    EXPECT_EQ(undo.GetRedoCount(), 0);

    undo.Undo(1);
    undo.EnableUndo(false);
    EXPECT_EQ(undo.GetUndoCount(), 0);
    EXPECT_EQ(undo.GetRedoCount(), 0);
    item->SetDirty();
    EXPECT_FALSE(item->IsDirty());
}

TEST_F(UndoTest, PendingStepIsRolledBackDeletionsIncluded)
{
    CTestItem* kept = Create(1);
    CTestItem* doomed = Create(2);
    undo.SaveState("two");
    GUID doomedId = doomed->GetObjectId();
    Change(kept, 5);
    doomed->Delete();
    CTestItem* extra = Create(3);
    GUID extraId = extra->GetObjectId();
    EXPECT_EQ(UndoDescriptions(), (std::vector<CString> { "", "two" }));

    // The pending step goes back without counting: the change is undone,
    // the deleted object returns and the new one goes.
    EXPECT_EQ(undo.Undo(0), "");
    EXPECT_EQ(kept->number, 1);
    auto* returned = static_cast<CTestItem*>(undo.GetObject(doomedId));
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->number, 2);
    EXPECT_EQ(undo.GetObject(extraId), nullptr);
    EXPECT_EQ(undo.GetUndoCount(), 1);
    // A rolled-back pending step is not kept for Redo, and the saved step "two" stays in place.
    EXPECT_EQ(undo.GetRedoCount(), 0);

    // The rolled-back objects record their next change again.
    Change(kept, 9);
    undo.SaveState("change");
    undo.Undo(1);
    EXPECT_EQ(kept->number, 1);
}

TEST_F(UndoTest, DebugDumpWritesEachStateIntoTheCallersFolder)
{
    ScratchFolder scratch("ormet-undo");
    fs::path folder = scratch.path();
    CTestItem* item = Create(1);
    undo.SaveState("one");
    Change(item, 2);
    // The slashes must not act as folders in the file name: the expected name has underscores for
    // them, so the dump stays in the given folder.
    undo.SaveState("two/../escape");
    undo.Undo(1);
    Change(item, 3);
    undo.DebugDump(CString((folder / "dump_").string()));

    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string> { "dump_AS_.xml", "dump_Redo1_two_.._escape_.xml", "dump_Undo1_one_.xml" }));

    // Each file holds a binary store.
    CFactory other;
    RegisterTestTypes(other);
    CPOM pom(&other);
    CStorageManager* manager = nullptr;
    EXPECT_EQ(CFileHandler().LoadFile((folder / "dump_AS_.xml").c_str(), &pom, &manager, false, true), 0);
    EXPECT_NE(dynamic_cast<CBinStorageManager*>(manager), nullptr);
    // LoadFile hands the manager to the caller. It can go before the lookup below because the
    // objects belong to pom.
    delete manager;
    // The item itself now holds 3, but this dump holds the 1 from before the pending change.
    EXPECT_EQ(static_cast<CTestItem*>(pom.GetObject(item->GetObjectId()))->number, 1);
}
