// Persistent objects, the object manager, the factory and the owner/child
// mix-ins.
#include "persist/tests/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace ormet_test;

namespace {

// Checks who holds an object and under which id, as objects are created, moved, cloned and
// deleted. Most tests create items through a manager that then holds and deletes them, while
// others register local objects to watch them join and leave. The factory tests work without a
// manager, and the owner and child tests at the end have a fixture of their own.
struct Fixture : ::testing::Test {
    Fixture() { RegisterTestTypes(factory); }
    CFactory factory;
    // Keeps a pointer to the factory, so it must be declared after it and destroyed before it.
    CPOM pom { &factory };

    // A null id asks for a fresh one. An id that is already held returns the held object whatever
    // its type, so the cast is right only if that object is a CTestItem.
    CTestItem* NewItem(GUID id = ID_NULL_OBJECT) { return static_cast<CTestItem*>(pom.CreateObject("CTestItem", id)); }
};

// Counts its deletions, so that a test sees what the manager deletes.
class CCountedItem : public CPersistentObject {
    ORMET_TYPE(CCountedItem)
    explicit CCountedItem(int* deleted = nullptr)
        : m_deleted(deleted)
    {
    }
    ~CCountedItem() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
    // Not owned, and may be null when nobody counts. The counter must outlive the item, because
    // the destructor writes to it.
    int* m_deleted;
};

// A creatable object that is not persistent.
class CPlainCreatable : public CCreatableObject {
    ORMET_TYPE(CPlainCreatable)
};

}

using ObjectTest = Fixture;

TEST_F(ObjectTest, InitializeGivesFreshIdAndClassName)
{
    CCountedItem item;
    // The empty type name and the null id are both filled in by Initialize: the class name and a
    // new id.
    item.Initialize(&pom, "", ID_NULL_OBJECT);
    EXPECT_NE(item.GetObjectId(), ID_NULL_OBJECT);
    EXPECT_EQ(pom.GetObject(item.GetObjectId()), &item);
    EXPECT_EQ(item.GetType(), "CCountedItem");
    EXPECT_EQ(item.GetPOM(), &pom);
    // Copied first, so that the lookup after the item has left uses the id it was held under.
    GUID id = item.GetObjectId();
    item.SetPOM(nullptr, ID_NULL_OBJECT);
    EXPECT_EQ(pom.GetObject(id), nullptr);
    EXPECT_EQ(item.GetPOM(), nullptr);
}

TEST_F(ObjectTest, CollidingIdNeitherJoinsNorEvicts)
{
    CTestItem* held = NewItem(SequentialId(1));
    {
        CCountedItem stray;
        stray.Initialize(&pom, "", SequentialId(1));
        // The stray keeps the id it asked for although the manager refused it. Removal by id alone
        // in its destructor would therefore evict the held object.
        EXPECT_EQ(stray.GetObjectId(), SequentialId(1));
        EXPECT_EQ(pom.GetObject(SequentialId(1)), held);
        // The stray does not point at a manager that does not hold it.
        EXPECT_EQ(stray.GetPOM(), nullptr);

        CCountedItem mover;
        mover.Initialize(&pom, "", ID_NULL_OBJECT);
        // The mover has already joined under a fresh id. Asking for a taken one costs it that
        // place too: the manager goes from two objects back to one.
        mover.SetPOM(&pom, SequentialId(1));
        EXPECT_EQ(mover.GetPOM(), nullptr);
        EXPECT_EQ(pom.Size(), 1);
    }
    // Neither stray's destruction took the held object's entry.
    EXPECT_EQ(pom.GetObject(SequentialId(1)), held);
}

TEST_F(ObjectTest, CreateObjectReusesHeldIdsAndRefusesWhatItCannotBind)
{
    CTestItem* held = NewItem(SequentialId(1));
    // The id decides before the type does: a set is asked for, and the held CTestItem comes back.
    EXPECT_EQ(pom.CreateObject("CPersistentSet", SequentialId(1)), held);
    EXPECT_EQ(pom.Size(), 1);

    // Registered under its class name, so the refusal below comes from its not being persistent
    // and not from an unknown name.
    factory.RegisterType<CPlainCreatable>("");
    struct Row {
        const char* type;
    } rows[] = { { "CNoSuchType" }, { "CPlainCreatable" }, { "" }, { nullptr } };
    for (auto& row : rows) {
        SCOPED_TRACE(row.type ? row.type : "(null)");
        EXPECT_EQ(pom.CreateObject(row.type, ID_NULL_OBJECT), nullptr);
    }
    EXPECT_EQ(pom.Size(), 1);

    // A class with a fixed id whose id is taken gives nothing rather than an
    // object that no manager holds.
    ASSERT_NE(pom.CreateObject("CFixedItem", ID_NULL_OBJECT), nullptr);
    EXPECT_EQ(pom.CreateObject("CFixedItem", ID_NULL_OBJECT), nullptr);
    // The held item and the first CFixedItem; the refused second one left no entry.
    EXPECT_EQ(pom.Size(), 2);
}

TEST_F(ObjectTest, SetPomMovesBetweenManagers)
{
    CPOM other(&factory);
    CTestItem* item = NewItem();
    GUID id = item->GetObjectId();
    // A null id keeps the current one, so the item is found in the other manager under the same
    // id.
    item->SetPOM(&other, ID_NULL_OBJECT);
    EXPECT_EQ(pom.GetObject(id), nullptr);
    EXPECT_EQ(other.GetObject(id), item);
    // A given id replaces the current one during the move.
    item->SetPOM(&pom, SequentialId(7));
    EXPECT_EQ(other.Size(), 0);
    EXPECT_EQ(pom.GetObject(SequentialId(7)), item);
}

TEST_F(ObjectTest, DirtyFlagNeedsAManager)
{
    CCountedItem free;
    // Without a manager the call has no effect, so the flag stays false.
    free.SetDirty();
    EXPECT_FALSE(free.IsDirty());
    CTestItem* item = NewItem();
    item->SetDirty();
    EXPECT_TRUE(item->IsDirty());
    item->ClearDirty();
    EXPECT_FALSE(item->IsDirty());
}

TEST_F(ObjectTest, GetObjectsByTypeIsCaseSensitiveAndAppends)
{
    NewItem();
    NewItem();
    pom.CreateObject("CPersistentSet", ID_NULL_OBJECT);
    // The list starts with one null entry to show that results are appended and that the answer is
    // the length of the whole list, not the number of matches: 1 + 2 items = 3, a name in the
    // wrong case adds none, and all three objects make 6.
    std::list<CPersistentObject*> out { nullptr };
    EXPECT_EQ(pom.GetObjectsByType("CTestItem", out), 3);
    EXPECT_EQ(pom.GetObjectsByType("ctestitem", out), 3);
    EXPECT_EQ(pom.GetAllObjects(out), 6);
}

TEST_F(ObjectTest, ClearDeletesEveryObject)
{
    EXPECT_EQ(pom.Clear(), 0);
    // The items are allocated with new because Clear deletes what the manager holds; the counter
    // shows that each was deleted once.
    int deleted = 0;
    for (int i = 0; i < 3; ++i)
        (new CCountedItem(&deleted))->Initialize(&pom, "", ID_NULL_OBJECT);
    EXPECT_EQ(pom.Clear(), 0);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(pom.Size(), 0);
}

// Objects added out of order, removed in between and added again after the
// highest id: the table is walked in id order and finds every held object.
TEST_F(ObjectTest, TableKeepsIdOrderThroughShuffledAddsAndRemovals)
{
    // Puts n into the first two bytes, high byte first, so 300 becomes 0x01 0x2C. The largest n
    // used is 1299, which fits. Byte 15 keeps the id for 0 from being all zeros.
    auto id_of = [](int n) {
        GUID id {};
        auto* bytes = reinterpret_cast<BYTE*>(&id);
        bytes[0] = static_cast<BYTE>(n >> 8);
        bytes[1] = static_cast<BYTE>(n);
        bytes[15] = 1;
        return id;
    };
    std::vector<int> numbers;
    // 337 and 600 share no factor, so the products run through each number from 0 to 599 once, in
    // a scattered order: 0, 337, 74, 411 and so on.
    for (int n = 0; n < 600; ++n)
        numbers.push_back((n * 337) % 600);
    // Only even numbers become ids here, which leaves a free odd one between each pair of
    // neighbours.
    for (int n : numbers)
        ASSERT_TRUE(pom.CreateObject("CTestItem", id_of(2 * n)));
    // Removes n = 0, 3, 6 up to 597, which is 200 objects, and leaves 400.
    for (int n = 0; n < 600; n += 3)
        pom.GetObject(id_of(2 * n))->Delete();
    // Above the highest id, then one between the others.
    for (int n = 600; n < 650; ++n)
        ASSERT_TRUE(pom.CreateObject("CTestItem", id_of(2 * n)));
    // 7 is 2 * 3 + 1. Its neighbour 6 was removed above, so it lands between the held 4 and 8.
    ASSERT_TRUE(pom.CreateObject("CTestItem", id_of(7)));

    std::list<CPersistentObject*> all;
    pom.GetAllObjects(all);
    EXPECT_EQ(all.size(), 400u + 50u + 1u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](CPersistentObject* a, CPersistentObject* b) {
        return GuidOrder()(a->GetObjectId(), b->GetObjectId());
    }));
    for (int n = 0; n < 650; ++n) {
        CPersistentObject* held = pom.GetObject(id_of(2 * n));
        // Numbers from 600 on were added after the removals, so they are held even when divisible
        // by 3.
        EXPECT_EQ(held != nullptr, n >= 600 || n % 3 != 0) << n;
        // Odd ids must be absent, except the single 7, reached at n = 3.
        EXPECT_EQ(pom.GetObject(id_of(2 * n + 1)) != nullptr, n == 3) << n;
    }
}

TEST_F(ObjectTest, CopiedManagerSharesObjects)
{
    int deleted = 0;
    auto* item = new CCountedItem(&deleted);
    item->Initialize(&pom, "", ID_NULL_OBJECT);
    {
        // The copy holds the same pointers, not copies of the objects. Its destructor at the end
        // of this block deletes them, so item must not be used afterwards.
        CPOM copy(pom);
        EXPECT_EQ(copy.GetObject(item->GetObjectId()), item);
        EXPECT_EQ(copy.GetCreator(), &factory);
    }
    // The copy deleted the shared object once, and the original no longer
    // holds it.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(pom.Size(), 0);
}

TEST_F(ObjectTest, CloneCopiesTheSavedGraphUnderNewIds)
{
    CCountedItem free;
    // A clone is made through the object's manager, so an object without one gives null.
    EXPECT_EQ(free.CloneObject(), nullptr);

    CTestItem* a = NewItem();
    CTestItem* b = NewItem();
    a->number = 5;
    a->text = "alpha";
    a->ref = b;
    b->number = 6;
    b->ref = a; // a cycle: a is written once, b's reference to it as an id
    auto* copy = static_cast<CTestItem*>(a->CloneObject());
    ASSERT_NE(copy, nullptr);
    // Both a and b were copied, because the clone follows references: two originals and two
    // copies.
    EXPECT_EQ(pom.Size(), 4);
    EXPECT_NE(copy->GetObjectId(), a->GetObjectId());
    EXPECT_EQ(copy->GetType(), "CTestItem");
    EXPECT_EQ(copy->number, 5);
    EXPECT_EQ(copy->text, "alpha");
    auto* copyB = static_cast<CTestItem*>(copy->ref);
    ASSERT_NE(copyB, nullptr);
    EXPECT_NE(copyB, b);
    EXPECT_EQ(copyB->number, 6);
    // The cycle closes among the copies. References are moved to the new ids along with the
    // objects, so nothing in the clone leads back to a or b.
    EXPECT_EQ(copyB->ref, copy);
}

// ---- factory ----

TEST(FactoryTest, LooksUpByLowerCaseNameFirstRegistrationWins)
{
    CFactory factory;
    EXPECT_EQ(factory.CreateObject("CTestItem"), nullptr);
    factory.RegisterType<CTestItem>("CEditStream");
    // Differs from the name above only in case, so it is the same entry and the first registration
    // stays.
    factory.RegisterType<CPersistentSet>("ceditstream");
    // A null name registers the class under its own name, which the lookups of CPersistentSet
    // below rely on.
    factory.RegisterType<CPersistentSet>(nullptr);
    for (const char* name : { "CEditStream", "ceditstream", "CEDITSTREAM" }) {
        SCOPED_TRACE(name);
        // Each call makes a new object that belongs to the caller.
        std::unique_ptr<CCreatableObject> made(factory.CreateObject(name));
        ASSERT_NE(dynamic_cast<CTestItem*>(made.get()), nullptr);
    }
    std::unique_ptr<CCreatableObject> first(factory.CreateObject("cpersistentset"));
    std::unique_ptr<CCreatableObject> second(factory.CreateObject("CPersistentSet"));
    ASSERT_NE(dynamic_cast<CPersistentSet*>(first.get()), nullptr);
    EXPECT_NE(first.get(), second.get());
    // The factory only constructs. Manager and id stay null until the object is initialized for a
    // manager.
    auto* object = static_cast<CPersistentObject*>(first.get());
    EXPECT_EQ(object->GetPOM(), nullptr);
    EXPECT_EQ(object->GetObjectId(), ID_NULL_OBJECT);
    EXPECT_EQ(factory.CreateObject(nullptr), nullptr);
}

// ---- owners and children ----

namespace {

class CTestOwner;

// Passes Save and Load straight to CChild, so the tests exercise the base class's own handling of
// the stored owner.
class CTestChild : public CChild {
    ORMET_TYPE(CTestChild)
    bool Save(CStorage* storage, bool saveReferenced) override { return CChild::Save(storage, saveReferenced); }
    bool Load(CStorage* storage) override { return CChild::Load(storage); }
};

// Keeps its children in a plain list and records what it is told, so that tests can see which
// calls reach an owner.
class CTestOwner : public COwner {
    ORMET_TYPE(CTestOwner)
    void DestroyChildren() override
    {
        destroyed = true;
        // The loop ends only because deleting a child leads to RemoveChild, which takes it off the
        // list. A listed child that no longer knows this owner would stay at the front after its
        // deletion.
        while (!children.empty())
            children.front()->Delete();
    }
    void RemoveChild(CChild* child) override
    {
        removed++;
        children.remove(child);
    }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
    void Adopt(CChild* child)
    {
        // SetOwner does not add the child to the new owner's list, so that is done here. Adopting
        // the same child twice would list it twice.
        children.push_back(child);
        child->SetOwner(this);
    }
    std::list<CChild*> children;
    int removed { 0 };
    bool destroyed { false };
};

struct OwnerFixture : ::testing::Test {
    OwnerFixture()
    {
        factory.RegisterType<CTestChild>("");
        factory.RegisterType<CTestOwner>("");
        factory.RegisterType<CTestItem>("");
        owner = dynamic_cast<CTestOwner*>(pom.CreateObject("CTestOwner", ID_NULL_OBJECT));
        child = dynamic_cast<CTestChild*>(pom.CreateObject("CTestChild", ID_NULL_OBJECT));
    }
    CFactory factory;
    CPOM pom { &factory };
    // Both objects are held by pom, which deletes them; a test must not delete them a second time.
    CTestOwner* owner;
    CTestChild* child;
};

}

using OwnerChildTest = OwnerFixture;

TEST_F(OwnerChildTest, SetOwnerTellsOnlyTheOwnerLeft)
{
    owner->Adopt(child);
    EXPECT_TRUE(child->IsDirty());
    child->ClearDirty();
    // Setting the same owner again changes nothing: the child stays unmodified and the owner is
    // not told to remove it.
    child->SetOwner(owner);
    EXPECT_FALSE(child->IsDirty());
    EXPECT_EQ(owner->removed, 0);

    auto* second = dynamic_cast<CTestOwner*>(pom.CreateObject("CTestOwner", ID_NULL_OBJECT));
    // The move takes the child off the first owner's list through RemoveChild, while the new owner
    // gets no such call.
    second->Adopt(child);
    EXPECT_EQ(owner->removed, 1);
    EXPECT_EQ(second->removed, 0);
    EXPECT_EQ(child->GetOwner(), second);

    child->ClearDirty();
    // Unlike a move to another owner, this marks the child dirty but does not call RemoveChild.
    child->ClearOwner();
    EXPECT_TRUE(child->IsDirty());
    EXPECT_EQ(child->GetOwner(), nullptr);
    EXPECT_EQ(second->removed, 0);
    // The second owner still lists the child, which has forgotten it. The list is emptied by hand
    // so that a later DestroyChildren does not delete a child that no longer reports back.
    second->children.clear();
}

TEST_F(OwnerChildTest, DeletingAnOwnerDeletesItsChildren)
{
    owner->Adopt(child);
    // Copied now, because the child is gone once its owner is deleted.
    GUID childId = child->GetObjectId();
    owner->Delete();
    EXPECT_EQ(pom.GetObject(childId), nullptr);
    EXPECT_EQ(pom.Size(), 0);
}

TEST_F(OwnerChildTest, OwnerIsStoredAsAnIdOnly)
{
    CBinStorageManager manager(&pom);
    CStorage* alone = manager.CreateStorage(child);
    child->Save(alone, true);
    EXPECT_FALSE(alone->HasProperty("Owner"));
    // A storage without the property loads successfully and leaves the child without an owner.
    EXPECT_TRUE(child->Load(alone));
    EXPECT_EQ(child->GetOwner(), nullptr);

    owner->Adopt(child);
    // Clears the first storage so that the child can be stored afresh; alone must not be used from
    // here on.
    manager.CleanUp();
    CStorage* storage = manager.CreateStorage(child);
    child->Save(storage, true);
    EXPECT_TRUE(storage->HasProperty("Owner"));
    // Although referenced objects are to be saved too, the owner gets no storage of its own, only
    // its id in the child's.
    EXPECT_EQ(manager.GetStorage(owner->GetObjectId()), nullptr);

    // An "Owner" that names an object which is not an owner gives none.
    CPersistentObject* item = pom.CreateObject("CTestItem", ID_NULL_OBJECT);
    storage->Save("Owner", item->GetObjectId());
    child->ClearDirty();
    // The load still succeeds. It replaces the present owner with none, and doing so does not mark
    // the child dirty.
    EXPECT_TRUE(child->Load(storage));
    EXPECT_EQ(child->GetOwner(), nullptr);
    EXPECT_FALSE(child->IsDirty());
    // The child no longer points to this owner, so the list is emptied here before the manager
    // deletes both.
    owner->children.clear();
}
