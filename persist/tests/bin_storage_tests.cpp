// The storage interface and the binary property store: its bytes, its
// loading with and without new ids, and its refusal of damaged input.
#include "persist/tests/TestObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace ormet_test;

namespace {

// Checks the binary store by comparing the bytes it writes with records built by hand, and by
// loading such records into a CPOM and looking at the objects that appear. The fixture gives a
// test its own factory and object manager; SaveRoots files objects into storages and SaveManager
// takes the finished buffer. The rows of StoreRows go through the writer and the reader alike, so
// one table pins the format in both directions. The other tests cover loading with new ids,
// restoring, damaged input, typed and variant reads, references, and records that have property
// names in common.
struct Fixture : ::testing::Test {
    Fixture() { RegisterTestTypes(factory); }

    // The bytes that a manager over pom writes for these objects as roots.
    std::vector<BYTE> SaveRoots(std::initializer_list<CPersistentObject*> roots)
    {
        // The manager lives for one call, so the buffer holds just these roots and what they refer
        // to: Save is called with true, which files referenced objects as well.
        CBinStorageManager manager(&pom);
        for (auto* root : roots)
            root->Save(manager.CreateStorage(root), true);
        return SaveManager(manager);
    }
    static std::vector<BYTE> SaveManager(CStorageManager& manager)
    {
        void* data = nullptr;
        // Starts at -1 so that Save has to set the length itself, even when there is nothing to
        // write and the length is 0.
        LONG length = -1;
        EXPECT_TRUE(manager.Save(data, length));
        // Copied before the free, since the caller owns the block that Save hands out.
        std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + length);
        std::free(data);
        return bytes;
    }

    // Declared before pom, which is given its address; members are destroyed in reverse order, so
    // the factory also outlives the object manager.
    CFactory factory;
    CPOM pom { &factory };
};

// An object record of a type that no factory knows: its storage is kept
// (DeleteStorageIfNotCreated off) and written out again unchanged, which
// lets the reader be checked against the same rows as the writer.
struct StoreRow {
    const char* name;
    // Saves the row's properties in an order of its own; the expected bytes hold them in name
    // order.
    std::function<void(CStorage&)> fill;
    std::vector<BYTE> properties; // the count and the property records
};

// Puts a store of one object in front of the properties, which bring their own count. For
// "CUnknown" that is 4 bytes of object count, 4 + 8 of type name and 16 of id, so the properties
// start at byte 32.
std::vector<BYTE> Record(const char* type, const GUID& id, const std::vector<BYTE>& properties)
{
    Bytes bytes;
    bytes.u32(1).text(type).guid(id);
    bytes.raw(properties.data(), properties.size());
    return bytes.data;
}

// A property is its name, a 16-bit type code and the value. The rows fix the codes: 0 long, 1
// double, 2 bool in one byte, 3 string, 5 bytes after their length. A string's length counts
// UTF-16 units with the terminator: "abc" gives 4 units, so 8 bytes. In the non-ASCII row C3 A9
// becomes the one unit E9 and the four bytes after it the pair D83D DE00, again 4 units with the
// terminator.
const std::vector<StoreRow>& StoreRows()
{
    static const std::vector<StoreRow> rows = {
        { "abc as UTF-16", [](CStorage& s) { s.Save("s", "abc"); },
          Bytes().u32(1).text("s").u16(3).u32(4).raw("a\0b\0c\0\0\0", 8).data },
        { "empty string", [](CStorage& s) { s.Save("s", ""); }, Bytes().u32(1).text("s").u16(3).u32(1).u16(0).data },
        { "non-ASCII text", [](CStorage& s) { s.Save("s", "\xC3\xA9\xF0\x9F\x98\x80"); },
          Bytes().u32(1).text("s").u16(3).u32(4).u16(0xE9).u16(0xD83D).u16(0xDE00).u16(0).data },
        { "names ordered B, a, b",
          [](CStorage& s) {
              // The order is by byte value and not by alphabet: "B" (0x42) comes before "a"
              // (0x61), whatever the order of the saves.
              s.Save("b", 1);
              s.Save("B", 2);
              s.Save("a", 3);
          },
          Bytes().u32(3).text("B").u16(0).u32(2).text("a").u16(0).u32(3).text("b").u16(0).u32(1).data },
        { "prefix first",
          [](CStorage& s) {
              // Saved longer name first, so the order in the output must come from the comparison,
              // where a name precedes the longer names that begin with it.
              s.Save("ab", true);
              s.Save("a", false);
          },
          Bytes().u32(2).text("a").u16(2).u8(0).text("ab").u16(2).u8(1).data },
        { "double", [](CStorage& s) { s.Save("d", 0.5); }, Bytes().u32(1).text("d").u16(1).f64(0.5).data },
        { "narrow integers widen",
          [](CStorage& s) {
              // Signed values are sign-extended and unsigned ones zero-extended: short -1 becomes
              // FFFFFFFF but 0xFFFF becomes 65535. The ULONG keeps its 32 bits and so is stored
              // like -1.
              s.Save("i", static_cast<short>(-1));
              s.Save("u", static_cast<unsigned short>(0xFFFF));
              s.Save("c", static_cast<unsigned char>(0xFF));
              s.Save("l", static_cast<ULONG>(0xFFFFFFFF));
          },
          Bytes()
              .u32(4)
              .text("c")
              .u16(0)
              .u32(255)
              .text("i")
              .u16(0)
              .u32(0xFFFFFFFF)
              .text("l")
              .u16(0)
              .u32(0xFFFFFFFF)
              .text("u")
              .u16(0)
              .u32(65535)
              .data },
        { "structures as bytes",
          [](CStorage& s) {
              // Structures share code 5 with binary data, so a reader can tell them apart by
              // length only: a POINT and a SIZE both take 8 bytes, a RECT 16.
              s.Save("p", POINT { 1, -2 });
              s.Save("r", RECT { 1, 2, 3, 4 });
              s.Save("z", SIZE { 7, 8 });
          },
          Bytes()
              .u32(3)
              .text("p")
              .u16(5)
              .u32(8)
              .u32(1)
              .u32(0xFFFFFFFE)
              .text("r")
              .u16(5)
              .u32(16)
              .u32(1)
              .u32(2)
              .u32(3)
              .u32(4)
              .text("z")
              .u16(5)
              .u32(8)
              .u32(7)
              .u32(8)
              .data },
        { "binary and empty binary",
          [](CStorage& s) {
              s.SaveBinary("x", "\x01\x02\x03", 3);
              // A null pointer counts as no data whatever the length says: the property exists,
              // with length 0 instead of 5.
              s.SaveBinary("y", nullptr, 5);
          },
          Bytes().u32(2).text("x").u16(5).u32(3).raw("\x01\x02\x03", 3).text("y").u16(5).u32(0).data },
        { "binary of 16 and 17 bytes, a long one replaced by a short one",
          [](CStorage& s) {
              s.SaveBinary("a", "0123456789abcdef", 16);
              s.SaveBinary("b", "0123456789abcdefg", 17);
              // The 20 bytes give way to 2, and nothing of the longer value may remain: the record
              // ends after "xy".
              s.SaveBinary("c", "0123456789abcdefghij", 20);
              s.SaveBinary("c", "xy", 2);
          },
          Bytes()
              .u32(3)
              .text("a")
              .u16(5)
              .u32(16)
              .raw("0123456789abcdef", 16)
              .text("b")
              .u16(5)
              .u32(17)
              .raw("0123456789abcdefg", 17)
              .text("c")
              .u16(5)
              .u32(2)
              .raw("xy", 2)
              .data },
        { "second save replaces the first",
          [](CStorage& s) {
              // The replacement changes the type as well: one property is left, with the string's
              // code 3 instead of the long's 0.
              s.Save("v", 1);
              s.Save("v", "one");
          },
          Bytes().u32(1).text("v").u16(3).u32(4).raw("o\0n\0e\0\0\0", 8).data },
    };
    return rows;
}

}

using BinStoreTest = Fixture;

TEST_F(BinStoreTest, EmptySetIsTheSixtyTwoByteRecord)
{
    static constexpr BYTE expected[] = {
        0x01, 0x00, 0x00, 0x00, // object count
        0x0E, 0x00, 0x00, 0x00, 'C', 'P', 'e', 'r', 's', 'i', 's', 't', 'e', 'n', 't', 'S', 'e', 't', 0x00, 0x01, 0x02,
        0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,         // id
        0x01, 0x00, 0x00, 0x00,                                                               // property count
        0x0A, 0x00, 0x00, 0x00, 'l', 'I', 't', 'e', 'm', 'C', 'o', 'u', 'n', 't', 0x00, 0x00, // type code:
                                                                                              // long
        0x00, 0x00, 0x00, 0x00,                                                               // 0
    };
    // The parts add up as 4 for the count, 4 + 14 for the type name, 16 for the id, 4 for the
    // property count, 4 + 10 for the property name, 2 for the type code and 4 for the value.
    static_assert(sizeof expected == 62);
    auto* set = pom.CreateObject("CPersistentSet", SequentialId(0));
    EXPECT_EQ(SaveRoots({ set }), std::vector<BYTE>(std::begin(expected), std::end(expected)));

    // A second object manager that holds nothing yet, so the set found below can only have been
    // made from the record.
    CPOM other(&factory);
    CBinStorageManager manager(&other);
    EXPECT_TRUE(manager.Load(expected, sizeof expected, false));
    // The cast yields null both for a missing object and for one of another class, and the
    // assertion stops the test before the pointer is used.
    auto* loaded = dynamic_cast<CPersistentSet*>(other.GetObject(SequentialId(0)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->items.empty());
}

// A save measures its records first and writes them into one buffer of
// that size: the last bytes filling it exactly must not grow it (a copy of
// the whole store, and twice its memory).
TEST_F(BinStoreTest, SaveFillsOneBufferOfItsSize)
{
    std::vector<CPersistentObject*> sets;
    for (int i = 0; i < 200; ++i)
        sets.push_back(pom.CreateObject("CPersistentSet", SequentialId(i)));
    // One record and many: the single one shows the exact size, and the 200 make a buffer that has
    // grown stand out from allocator rounding.
    for (size_t count : { size_t(1), sets.size() }) {
        SCOPED_TRACE(count);
        CBinStorageManager manager(&pom);
        for (size_t i = 0; i < count; ++i)
            sets[i]->Save(manager.CreateStorage(sets[i]), false);
        void* data = nullptr;
        LONG length = 0;
        ASSERT_TRUE(manager.Save(data, length));
        // An empty set's record is the 62 bytes of the test above less the 4 of the object count,
        // so 200 sets take 4 + 58 * 200 = 11604 bytes.
        EXPECT_EQ(static_cast<size_t>(length), 4 + 58 * count);
        // The allocator may round a block up, which the 64 bytes allow for. A buffer doubled for
        // the 200 sets would have about 23208 bytes and fail here.
        EXPECT_LT(malloc_usable_size(data), static_cast<size_t>(length) + 64);
        std::free(data);
    }
}

TEST_F(BinStoreTest, PropertyRecordsBothWays)
{
    for (const StoreRow& row : StoreRows()) {
        SCOPED_TRACE(row.name);
        std::vector<BYTE> expected = Record("CUnknown", SequentialId(0x10), row.properties);
        CBinStorageManager writer(&pom);
        // An object in no manager that names the unknown type.
        CTestItem probe;
        // Without an object manager the probe serves only to give CreateStorage a type name and an
        // id.
        probe.Initialize(nullptr, "CUnknown", SequentialId(0x10));
        CStorage* filed = writer.CreateStorage(&probe);
        // Fills the storage directly, not through CTestItem::Save, so the record holds the row's
        // properties and no others.
        row.fill(*filed);
        EXPECT_EQ(SaveManager(writer), expected);

        // The reader starts from the expected bytes and not from the writer's output, so an error
        // made alike by both sides cannot cancel itself out.
        CBinStorageManager reader(&pom);
        reader.DeleteStorageIfNotCreated(false);
        EXPECT_TRUE(reader.Load(expected.data(), static_cast<LONG>(expected.size()), false));
        EXPECT_EQ(SaveManager(reader), expected);
    }
}

// A record whose names come out of order or twice: the later value under a
// name wins and the store is written back in name order.
TEST_F(BinStoreTest, UnorderedAndRepeatedNamesReadIntoOrder)
{
    // The second "b" differs from the first in type as well as in value, so the type code has to
    // change with it. Four records are read and three come back.
    std::vector<BYTE> input = Record("CUnknown", SequentialId(0x10),
                                     Bytes()
                                         .u32(4)
                                         .text("b")
                                         .u16(0)
                                         .u32(1)
                                         .text("a")
                                         .u16(3)
                                         .u32(2)
                                         .raw("x\0\0\0", 4)
                                         .text("b")
                                         .u16(1)
                                         .f64(2.5)
                                         .text("c")
                                         .u16(0)
                                         .u32(7)
                                         .data);
    CBinStorageManager reader(&pom);
    reader.DeleteStorageIfNotCreated(false);
    ASSERT_TRUE(reader.Load(input.data(), static_cast<LONG>(input.size()), false));
    std::vector<BYTE> expected = Record("CUnknown", SequentialId(0x10),
                                        Bytes()
                                            .u32(3)
                                            .text("a")
                                            .u16(3)
                                            .u32(2)
                                            .raw("x\0\0\0", 4)
                                            .text("b")
                                            .u16(1)
                                            .f64(2.5)
                                            .text("c")
                                            .u16(0)
                                            .u32(7)
                                            .data);
    EXPECT_EQ(SaveManager(reader), expected);
}

TEST_F(BinStoreTest, EmptyManagerAndEmptyBuffer)
{
    CBinStorageManager manager(&pom);
    // A manager without storages saves successfully and writes no bytes at all, not even a count
    // of zero.
    EXPECT_TRUE(SaveManager(manager).empty());
    BYTE none = 0;
    // That empty output is not valid input: a load needs at least the four bytes of the object
    // count.
    EXPECT_FALSE(manager.Load(&none, 0, false));
    EXPECT_FALSE(manager.Load(nullptr, 4, false));
}

TEST_F(BinStoreTest, ObjectsInIdOrderAndUnknownTypesSkipped)
{
    // The higher id is created and saved first, so the order in the buffer cannot come from the
    // order of the calls.
    pom.CreateObject("CPersistentSet", SequentialId(0x20));
    pom.CreateObject("CPersistentSet", SequentialId(0x01));
    std::vector<BYTE> saved = SaveRoots({ pom.GetObject(SequentialId(0x20)), pom.GetObject(SequentialId(0x01)) });
    // The first record after the count is the one with the lower id.
    ASSERT_GT(saved.size(), 4u + 18 + 16);
    GUID first;
    // The id follows the 4 bytes of the count and the 18 of the type name (4 for its length, 14
    // for "CPersistentSet"), so it starts at byte 22. The assertion above makes sure that these
    // bytes exist.
    std::memcpy(&first, &saved[4 + 18], sizeof first);
    EXPECT_EQ(first, SequentialId(0x01));

    // A record of an unknown type between two known ones is skipped.
    std::vector<BYTE> set = Bytes().u32(1).text("lItemCount").u16(0).u32(0).data;
    Bytes buffer;
    // The count includes the record that will be skipped.
    buffer.u32(3);
    buffer.text("CPersistentSet").guid(SequentialId(0x40)).raw(set.data(), set.size());
    // A record does not state its total size, so the reader has to go through these properties to
    // find where the third record starts.
    buffer.text("CNotRegistered").guid(SequentialId(0x50)).raw(set.data(), set.size());
    buffer.text("CPersistentSet").guid(SequentialId(0x60)).raw(set.data(), set.size());
    CPOM other(&factory);
    CBinStorageManager manager(&other);
    EXPECT_TRUE(manager.Load(buffer.data.data(), static_cast<LONG>(buffer.data.size()), false));
    EXPECT_EQ(other.Size(), 2);
    std::list<GUID> contained;
    manager.GetContainedObjects(contained);
    // Lists compare in order, so this also checks that the ids come out ascending and that the
    // skipped record left no storage behind.
    EXPECT_EQ(contained, (std::list<GUID> { SequentialId(0x40), SequentialId(0x60) }));
}

TEST_F(BinStoreTest, LoadTwiceWithAndWithoutNewIds)
{
    // With the null id the object manager picks the ids, so nothing below may assume which of a
    // and b sorts first.
    auto* a = static_cast<CTestItem*>(pom.CreateObject("CTestItem", ID_NULL_OBJECT));
    auto* b = static_cast<CTestItem*>(pom.CreateObject("CTestItem", ID_NULL_OBJECT));
    a->ref = b;
    a->number = 11;
    b->text = "bee";
    b->area = { 1, 2, 3, 4 };
    // Only a is named; b gets into the buffer through a->ref.
    std::vector<BYTE> saved = SaveRoots({ a });
    LONG length = static_cast<LONG>(saved.size());

    CBinStorageManager manager(&pom);
    // Without new ids the load finds the objects that already hold the stored ids and loads into
    // them: the object manager still has 2, and the reference still leads to b.
    EXPECT_TRUE(manager.Load(saved.data(), length, false));
    EXPECT_EQ(pom.Size(), 2);
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(a->ref, b);
    // Without new ids a loaded id maps to itself.
    EXPECT_EQ(manager.GetRemappedId(a->GetObjectId()), a->GetObjectId());

    CBinStorageManager copier(&pom);
    // With new ids both records become new objects, so 2 turn into 4. The stored ids now serve
    // only as keys for GetRemappedId.
    EXPECT_TRUE(copier.Load(saved.data(), length, true));
    EXPECT_EQ(pom.Size(), 4);
    auto* copyA = static_cast<CTestItem*>(pom.GetObject(copier.GetRemappedId(a->GetObjectId())));
    auto* copyB = static_cast<CTestItem*>(pom.GetObject(copier.GetRemappedId(b->GetObjectId())));
    ASSERT_NE(copyA, nullptr);
    ASSERT_NE(copyB, nullptr);
    EXPECT_NE(copyA, a);
    // The reference was stored as b's old id and has to be translated, or the copy of a would
    // point at the original b.
    EXPECT_EQ(copyA->ref, copyB);
    EXPECT_EQ(copyA->number, 11);
    EXPECT_EQ(copyB->text, "bee");
    EXPECT_EQ(copyB->area.right, 3);
    // An id that was not in the buffer maps to the null id and not to itself.
    EXPECT_EQ(copier.GetRemappedId(SequentialId(0x77)), ID_NULL_OBJECT);
    std::list<CPersistentObject*> copies;
    copier.GetObjectsByType("CTestItem", copies);
    // The copies are listed in id order, but their ids are not known beforehand, so the expected
    // list is built from the smaller and the larger of the two.
    EXPECT_EQ(copies,
              (std::list<CPersistentObject*> {
                  pom.GetObject(std::min(copyA->GetObjectId(), copyB->GetObjectId(), GuidLess())),
                  pom.GetObject(std::max(copyA->GetObjectId(), copyB->GetObjectId(), GuidLess())) }));
}

TEST_F(BinStoreTest, FailingObjectLoadFailsTheLoadAfterTheRest)
{
    // The failing object has the lower id and so comes first in the store; a load that stopped at
    // the first failure would never reach the item.
    auto* broken = pom.CreateObject("CBrokenItem", SequentialId(0x01));
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(0x02)));
    std::vector<BYTE> saved = SaveRoots({ broken, item });
    CBinStorageManager manager(&pom);
    EXPECT_FALSE(manager.Load(saved.data(), static_cast<LONG>(saved.size()), false));
    // The load reports failure, yet the item was loaded once.
    EXPECT_EQ(item->loads, 1);
}

TEST_F(BinStoreTest, RestoreRecreatesUnderStoredIds)
{
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(0x30)));
    item->number = 42;
    CBinStorageManager manager(&pom);
    item->Save(manager.CreateStorage(item), true);
    // The object leaves the object manager, but the storage filled above stays in the storage
    // manager and is all that Restore has to work from.
    item->Delete();
    EXPECT_EQ(pom.Size(), 0);
    EXPECT_TRUE(manager.Restore());
    // Looked up again by id, since the old pointer stands for the deleted object.
    auto* back = static_cast<CTestItem*>(pom.GetObject(SequentialId(0x30)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->number, 42);
}

TEST_F(BinStoreTest, DamagedInputFailsCleanly)
{
    // Enough bytes after a bad length that no earlier count check fails first.
    static constexpr char kPadding[32] = {};
    // Each length or count but the last row's promises more than the input holds or follows a type
    // code that has no meaning. Some also test the arithmetic: 0x80000000 string units are
    // 0x100000000 bytes, which is 0 in 32 bits, so a check on a product cut to 32 bits would let
    // the row through.
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
    } rows[] = {
        { "type code 4", Record("CPersistentSet", SequentialId(1), Bytes().u32(1).text("x").u16(4).u32(0).data) },
        { "type code 6", Record("CPersistentSet", SequentialId(1), Bytes().u32(1).text("x").u16(6).u32(0).data) },
        { "object count past the input", Bytes().u32(0xFFFFFFFF).text("CPersistentSet").guid(SequentialId(1)).data },
        { "type name length past the input", Bytes().u32(1).u32(0x7FFFFFFF).raw(kPadding, 32).data },
        { "property count past the input", Record("CPersistentSet", SequentialId(1), Bytes().u32(0x10000000).data) },
        { "property name length past the input",
          Record("CPersistentSet", SequentialId(1), Bytes().u32(1).u32(0xFFFFFFF0).raw(kPadding, 32).data) },
        { "string unit count past the input",
          Record("CPersistentSet", SequentialId(1), Bytes().u32(1).text("s").u16(3).u32(0x80000000).u16(0).data) },
        { "binary length past the input",
          Record("CPersistentSet", SequentialId(1), Bytes().u32(1).text("b").u16(5).u32(0xFFFFFFFF).u8(0).data) },
        { "count of 0 and trailing nothing", Bytes().u32(0).data },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object manager for each row, so its size counts only what that row made.
        CPOM other(&factory);
        CBinStorageManager manager(&other);
        // The zero count is the one row of exactly four bytes, so the size tells which result to
        // expect.
        bool loaded = manager.Load(row.bytes.data(), static_cast<LONG>(row.bytes.size()), false);
        // A count of zero is a well-formed, empty store.
        EXPECT_EQ(loaded, row.bytes.size() == 4);
        // No object may appear, although "CPersistentSet" is registered: a record has to be read
        // to its end before its object is made.
        EXPECT_EQ(other.Size(), 0);
    }

    // Every proper prefix of a real store fails; the objects made before the
    // cut stay in the manager.
    auto* a = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(0x01)));
    // Two objects, so that a cut can fall after a complete record as well as inside one. The ids
    // put a first.
    a->ref = pom.CreateObject("CTestItem", SequentialId(0x02));
    a->text = "text";
    a->bytes = { 1, 2, 3 };
    std::vector<BYTE> saved = SaveRoots({ a });
    // Runs from no input to one byte short of the whole, so each length, name, id and value is cut
    // at each of its bytes.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        CPOM other(&factory);
        CBinStorageManager manager(&other);
        EXPECT_FALSE(manager.Load(saved.data(), static_cast<LONG>(cut), false)) << "cut at " << cut;
        // At most the first object can exist, because the second record is incomplete in every one
        // of these prefixes.
        EXPECT_LE(other.Size(), 1);
    }
}

TEST_F(BinStoreTest, TypedReadersCheckKindAndSize)
{
    // A storage without a manager still saves and loads plain values.
    CBinStorage storage(nullptr, "CTestItem", SequentialId(1));
    storage.Save("l", -5);
    storage.Save("d", 2.5);
    storage.Save("s", "text");
    storage.Save("g", SequentialId(3));
    storage.SaveBinary("three", "abc", 3);

    LONG l = 0;
    double d = 0;
    bool b = true;
    // The kinds are not converted into each other: a double is not read as a long, nor a long as a
    // double or a bool.
    EXPECT_FALSE(storage.Load("d", l));
    EXPECT_FALSE(storage.Load("l", d));
    EXPECT_FALSE(storage.Load("l", b));
    EXPECT_FALSE(storage.Load("missing", l));
    // A failed load leaves the caller's variable as it was.
    EXPECT_EQ(l, 0);
    unsigned short narrow = 0;
    unsigned char byte = 0;
    // The narrow readers accept a stored long and keep its low bits without a range check: -5 is
    // FFFFFFFB, which gives FFFB and FB.
    EXPECT_TRUE(storage.Load("l", narrow));
    EXPECT_TRUE(storage.Load("l", byte));
    EXPECT_EQ(narrow, 0xFFFB);
    EXPECT_EQ(byte, 0xFB);

    GUID id {};
    // An id is stored as its 16 bytes, so the size check is what keeps it from being read as a
    // smaller structure below.
    EXPECT_TRUE(storage.Load("g", id));
    EXPECT_EQ(id, SequentialId(3));
    POINT point { 9, 9 };
    EXPECT_FALSE(storage.Load("g", point)); // 16 bytes are not a POINT
    EXPECT_EQ(point.x, 9);

    // The last byte is a marker: it must survive a read into a buffer larger than the value.
    BYTE buffer[4] = { 0, 0, 0, 0x77 };
    EXPECT_EQ(storage.LoadBinarySize("three"), 3);
    // A property of another kind has binary size 0, just as if it held no bytes.
    EXPECT_EQ(storage.LoadBinarySize("l"), 0);
    // A buffer that is too small is refused, while the larger one below is accepted and gets only
    // the 3 bytes there are. The XML storage, in contrast, wants the exact size.
    EXPECT_FALSE(storage.LoadBinary("three", buffer, 2));
    EXPECT_FALSE(storage.LoadBinary("three", nullptr, 3));
    EXPECT_TRUE(storage.LoadBinary("three", buffer, 4));
    EXPECT_EQ(std::memcmp(buffer, "abc\x77", 4), 0);
}

TEST_F(BinStoreTest, VariantsByType)
{
    CBinStorage storage(nullptr, "CTestItem", SequentialId(1));
    // The variant to save, the type it must have when read back, and its value, which is compared
    // for the integer rows only.
    struct Row {
        const char* name;
        VARIANT in;
        VARTYPE out;
        LONG asLong;
    };
    VARIANT i2 {}, ui2 {}, i4 {}, r4 {}, boolean {}, unknown {};
    i2.vt = VT_I2, i2.iVal = -2;
    // 0xFFFE is -2 as a signed 16-bit value; it has to come back as 65534, so the unsigned type
    // must be widened without a sign.
    ui2.vt = VT_UI2, ui2.uiVal = 0xFFFE;
    i4.vt = VT_I4, i4.lVal = 123456;
    r4.vt = VT_R4, r4.fltVal = 1.5f;
    boolean.vt = VT_BOOL, boolean.boolVal = VARIANT_TRUE;
    unknown.vt = VT_NULL;
    Row rows[] = {
        { "VT_I2", i2, VT_I4, -2 }, { "VT_UI2", ui2, VT_I4, 0xFFFE },   { "VT_I4", i4, VT_I4, 123456 },
        { "VT_R4", r4, VT_R8, 0 },  { "VT_BOOL", boolean, VT_BOOL, 0 },
    };
    // The store keeps fewer types than VARIANT has: the 16-bit integers come back as VT_I4 and a
    // float as VT_R8. The row's name doubles as the property name.
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(storage.Save(row.name, row.in));
        VARIANT out {};
        ASSERT_TRUE(storage.Load(row.name, out));
        EXPECT_EQ(out.vt, row.out);
        if (row.out == VT_I4) {
            EXPECT_EQ(out.lVal, row.asLong);
        }
    }
    VARIANT text {};
    text.vt = VT_BSTR;
    // The variant owns this string until the VariantClear at the end of the block.
    text.bstrVal = SysAllocString(u"h\u00e9");
    EXPECT_TRUE(storage.Save("bstr", text));
    CString narrow;
    // A string variant is stored like any other text, so it can also be read as a CString, in
    // UTF-8: the unit E9 becomes C3 A9.
    EXPECT_TRUE(storage.Load("bstr", narrow));
    EXPECT_EQ(narrow, "h\xC3\xA9");
    VARIANT back {};
    // This load allocates a new string, which the caller has to release with VariantClear.
    EXPECT_TRUE(storage.Load("bstr", back));
    EXPECT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(back.bstrVal, SysStringLen(back.bstrVal)), u"h\u00e9");
    VariantClear(&back);
    VariantClear(&text);

    // A variant type without a stored form is refused, and no property is left under the name.
    EXPECT_FALSE(storage.Save("null", unknown));
    EXPECT_FALSE(storage.HasProperty("null"));
    storage.SaveBinary("bin", "x", 1);
    VARIANT none {};
    // Binary data exists in the store but has no variant form, so it cannot be read this way.
    EXPECT_FALSE(storage.Load("bin", none));
}

// Deletes the object under its stored "drop" id and makes one under its
// "make" id when it loads, as a load that tidies up a project may.
class CActor : public CPersistentObject {
    ORMET_TYPE(CActor)
    bool Save(CStorage* storage, bool) override { return storage->Save("drop", drop) && storage->Save("make", make); }
    bool Load(CStorage* storage) override
    {
        // Both ids are read before anything is changed, so an incomplete record neither deletes
        // nor makes an object.
        if (!storage->Load("drop", drop) || !storage->Load("make", make))
            return false;
        // Nobody may hold the id, for example when an earlier load has already deleted the object.
        if (CPersistentObject* held = GetPOM()->GetObject(drop))
            held->Delete();
        // The null id means that there is nothing to make; passed on, it would create an object
        // under a new id.
        if (make != ID_NULL_OBJECT)
            GetPOM()->CreateObject("CTestItem", make);
        return true;
    }
    GUID drop {}, make {};
};

// A load looks up every stored reference before its objects load; each still
// reads what the object manager holds when the referring object loads: an
// object an earlier object's load made or deleted, one held before the load,
// an id nobody holds, and the storages of an earlier load into the same
// manager, loaded again.
TEST_F(BinStoreTest, ReferencesReadWhatIsHeldWhenTheirObjectLoads)
{
    factory.RegisterType<CActor>("");
    // Makes the referenced object as well, so that the reference has an id to store. That object
    // gets a record only where a list below names it.
    auto item = [&](BYTE id, BYTE ref) -> CPersistentObject* {
        auto* made = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(id)));
        made->ref = pom.CreateObject("CTestItem", SequentialId(ref));
        return made;
    };
    auto actor = [&](BYTE id, BYTE drop, BYTE make) -> CPersistentObject* {
        auto* made = static_cast<CActor*>(pom.CreateObject("CActor", SequentialId(id)));
        // 0 stands for no id here, since SequentialId(0) would be a real one.
        made->drop = drop ? SequentialId(drop) : ID_NULL_OBJECT;
        made->make = make ? SequentialId(make) : ID_NULL_OBJECT;
        return made;
    };
    // Each object saves only itself.
    auto save = [&](std::initializer_list<CPersistentObject*> objects) {
        CBinStorageManager manager(&pom);
        for (auto* object : objects)
            object->Save(manager.CreateStorage(object), false);
        return SaveManager(manager);
    };
    // The elements of a braced list are evaluated from left to right, so item(0x14, 0x15) has made
    // 0x15 before GetObject asks for it. The load goes by id: actor 0x10 makes 0x16 before 0x11
    // reads its reference. 0x16, 0x17 and 0x18 have no record of their own.
    std::vector<BYTE> first = save({ actor(0x10, 0, 0x16), item(0x11, 0x16), item(0x12, 0x17), item(0x13, 0x18),
                                     item(0x14, 0x15), pom.GetObject(SequentialId(0x15)) });
    // Actor 0x20 comes first and deletes 0x25, although 0x25 has a record in this same buffer and
    // 0x21 refers to it.
    std::vector<BYTE> second
        = save({ actor(0x20, 0x25, 0), item(0x21, 0x25), item(0x22, 0x11), pom.GetObject(SequentialId(0x25)) });

    CPOM other(&factory);
    // Held before the load and not in the buffer, so the reference of 0x12 can only be met from
    // the object manager.
    CPersistentObject* heldBefore = other.CreateObject("CTestItem", SequentialId(0x17));
    // Looks the object up anew at each call; an object must be held under the id, because its ref
    // is read without a check.
    auto ref = [&](BYTE id) { return static_cast<CTestItem*>(other.GetObject(SequentialId(id)))->ref; };
    CBinStorageManager manager(&other);
    ASSERT_TRUE(manager.Load(first.data(), static_cast<LONG>(first.size()), false));
    // Checked on its own, because the comparison after it would also hold if both sides were null.
    EXPECT_NE(ref(0x11), nullptr);
    EXPECT_EQ(ref(0x11), other.GetObject(SequentialId(0x16)));
    EXPECT_EQ(ref(0x12), heldBefore);
    // 0x18 exists in pom only, so here the reference reads as null and the load still succeeds.
    EXPECT_EQ(ref(0x13), nullptr);
    EXPECT_EQ(ref(0x14), other.GetObject(SequentialId(0x15)));

    // The same manager still has the storages of the first load, so its objects load again, and
    // actor 0x10 runs with 0x16 already held.
    ASSERT_TRUE(manager.Load(second.data(), static_cast<LONG>(second.size()), false));
    // An object deleted during the load stays deleted; its storage does not bring it back.
    EXPECT_EQ(other.GetObject(SequentialId(0x25)), nullptr);
    EXPECT_EQ(ref(0x21), nullptr);
    // This reference leads from the second buffer to an object that only the first one contains.
    EXPECT_EQ(ref(0x22), other.GetObject(SequentialId(0x11)));
    EXPECT_EQ(ref(0x11), other.GetObject(SequentialId(0x16)));
    EXPECT_EQ(ref(0x12), heldBefore);
    EXPECT_EQ(ref(0x14), other.GetObject(SequentialId(0x15)));
}

TEST_F(BinStoreTest, ReferencesAndIdentities)
{
    CBinStorageManager manager(&pom);
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    CStorage* storage = manager.CreateStorage(item);
    // Asking twice for one object gives the same storage, so an object reached by several
    // references gets one record.
    EXPECT_EQ(manager.CreateStorage(item), storage);
    // A null reference saves successfully but writes no property, and a missing property reads
    // back as null.
    EXPECT_TRUE(storage->SaveObjectRef("x", nullptr, true));
    EXPECT_FALSE(storage->HasProperty("x"));
    EXPECT_EQ(storage->LoadObjectRef("x"), nullptr);

    CTestItem loose;
    // Without a stored id the object stays as it was, outside any object manager.
    EXPECT_FALSE(storage->LoadObject("x", loose));
    EXPECT_EQ(loose.GetObjectId(), ID_NULL_OBJECT);
    EXPECT_EQ(loose.GetPOM(), nullptr);
    storage->Save("x", SequentialId(9));
    // With an id stored, the object takes that id and joins pom, even though the manager has no
    // storage for id 9.
    EXPECT_TRUE(storage->LoadObject("x", loose));
    EXPECT_EQ(pom.GetObject(SequentialId(9)), &loose);
    // The object lives on the stack, so it has to leave pom before the test ends, or pom would
    // keep a pointer to it.
    loose.SetPOM(nullptr, ID_NULL_OBJECT);

    // Removing an id without a storage reports false.
    EXPECT_FALSE(manager.RemoveStorageObject(SequentialId(2)));
    EXPECT_EQ(manager.GetContainedObject(SequentialId(2)), nullptr);
    EXPECT_EQ(manager.GetContainedObject(SequentialId(1)), item);
    EXPECT_TRUE(manager.RemoveStorageObject(SequentialId(1)));
    EXPECT_EQ(manager.GetStorage(SequentialId(1)), nullptr);
}

// Records read one after another share the keys they have in common; a key
// of the same length with other bytes, or the same name with another type,
// is a key of its own. The buffer saves back byte for byte.
TEST_F(BinStoreTest, RecordsReadInARowKeepTheirOwnNamesAndTypes)
{
    // Kept apart from the third record because these two must come back unchanged and so also
    // begin the expected output.
    Bytes head;
    head.u32(3);
    head.text("CUnknown").guid(SequentialId(1)).u32(2);
    head.text("aa").u16(0).u32(1).text("bb").u16(0).u32(2);
    head.text("CUnknown").guid(SequentialId(2)).u32(2);
    // "aa" has the name from the first record with another type, and "bc" has the length of "bb"
    // with other bytes: the two cases where taking over the previous record's key would be wrong.
    head.text("aa").u16(1).f64(0.5).text("bc").u16(0).u32(3);
    Bytes bytes = head;
    bytes.text("CUnknown").guid(SequentialId(3)).u32(3);
    // "bb" comes as a long and then as the string "x", whose 2 units are the letter and the
    // terminator.
    bytes.text("aa").u16(0).u32(4).text("bb").u16(0).u32(5).text("bb").u16(3).u32(2).u16('x').u16(0);
    CBinStorageManager manager(&pom);
    manager.DeleteStorageIfNotCreated(false);
    ASSERT_TRUE(manager.Load(bytes.data.data(), static_cast<LONG>(bytes.data.size()), false));

    LONG number = 0;
    double real = 0;
    CString text;
    CStorage* first = manager.GetStorage(SequentialId(1));
    CStorage* second = manager.GetStorage(SequentialId(2));
    CStorage* third = manager.GetStorage(SequentialId(3));
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(first->Load("bb", number));
    EXPECT_EQ(number, 2);
    // Were the first record's key reused by name alone, "aa" would count as a long here.
    EXPECT_FALSE(second->Load("aa", number));
    EXPECT_TRUE(second->Load("aa", real));
    EXPECT_EQ(real, 0.5);
    EXPECT_FALSE(second->HasProperty("bb"));
    EXPECT_TRUE(second->Load("bc", number));
    EXPECT_EQ(number, 3);
    // The repeated name's later value, of another type, replaced the first.
    EXPECT_TRUE(third->Load("aa", number));
    EXPECT_EQ(number, 4);
    EXPECT_FALSE(third->Load("bb", number));
    EXPECT_TRUE(third->Load("bb", text));
    EXPECT_EQ(text, "x");

    Bytes expected = head;
    // The count drops from 3 to 2, since the repeated "bb" takes up one property.
    expected.text("CUnknown").guid(SequentialId(3)).u32(2);
    expected.text("aa").u16(0).u32(4).text("bb").u16(3).u32(2).u16('x').u16(0);
    EXPECT_EQ(SaveManager(manager), expected.data);
}

// Records of the same names and types, read in a row, then changed one by
// one (a name saved with another type, a name added, a record read with a
// repeated name given one more): each change stays in its own record.
TEST_F(BinStoreTest, ChangingOneOfRecordsReadAlikeLeavesTheOthers)
{
    Bytes bytes;
    bytes.u32(4);
    // The values tell the records apart: "aa" holds the record's number and "bb" ten times that,
    // so a 20 read below can only come from the second record.
    for (DWORD i = 1; i <= 3; ++i)
        bytes.text("CUnknown").guid(SequentialId(i)).u32(2).text("aa").u16(0).u32(i).text("bb").u16(0).u32(10 * i);
    bytes.text("CUnknown").guid(SequentialId(4)).u32(3);
    // Names and types match the first three records up to the repeated "bb", whose later value 41
    // must win over 40.
    bytes.text("aa").u16(0).u32(4).text("bb").u16(0).u32(40).text("bb").u16(0).u32(41);
    CBinStorageManager manager(&pom);
    manager.DeleteStorageIfNotCreated(false);
    ASSERT_TRUE(manager.Load(bytes.data.data(), static_cast<LONG>(bytes.data.size()), false));
    CStorage* storages[4];
    // The assignment inside the assertion is meant: it keeps the pointer and tests it for null.
    for (DWORD i = 0; i < 4; ++i)
        ASSERT_TRUE(storages[i] = manager.GetStorage(SequentialId(i + 1)));
    // Changes only the type and value under an existing name, so the property count stays 2.
    EXPECT_TRUE(storages[0]->Save("bb", true));
    // A new name that sorts between "aa" and "bb", so it has to be put between the existing
    // properties and "bb" must keep its value.
    EXPECT_TRUE(storages[1]->Save("ab", LONG(9)));
    // Added to the record that was read with a repeated name: 3 properties read, 2 kept, 3 again
    // after this save.
    EXPECT_TRUE(storages[3]->Save("ba", 0.25));

    LONG number = 0;
    bool flag = false;
    EXPECT_TRUE(storages[0]->Load("bb", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(storages[0]->HasProperty("ab"));
    EXPECT_TRUE(storages[1]->Load("bb", number));
    EXPECT_EQ(number, 20);
    // The third record was not changed, so it must show neither another record's type for "bb" nor
    // the names added elsewhere.
    EXPECT_TRUE(storages[2]->Load("bb", number));
    EXPECT_EQ(number, 30);
    EXPECT_FALSE(storages[2]->HasProperty("ab"));
    EXPECT_FALSE(storages[2]->HasProperty("ba"));

    Bytes expected;
    expected.u32(4);
    expected.text("CUnknown").guid(SequentialId(1)).u32(2).text("aa").u16(0).u32(1).text("bb").u16(2).u8(1);
    expected.text("CUnknown").guid(SequentialId(2)).u32(3).text("aa").u16(0).u32(2);
    expected.text("ab").u16(0).u32(9).text("bb").u16(0).u32(20);
    expected.text("CUnknown").guid(SequentialId(3)).u32(2).text("aa").u16(0).u32(3).text("bb").u16(0).u32(30);
    expected.text("CUnknown").guid(SequentialId(4)).u32(3).text("aa").u16(0).u32(4);
    expected.text("ba").u16(1).f64(0.25).text("bb").u16(0).u32(41);
    EXPECT_EQ(SaveManager(manager), expected.data);
}

// Saves under a name in a buffer that is used again for another name: the
// store keeps the name's bytes as they were at each save.
TEST_F(BinStoreTest, ReusedNameBufferNamesEachPropertyAsItWas)
{
    auto* a = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    auto* b = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(2)));
    CBinStorageManager manager(&pom);
    CStorage* first = manager.CreateStorage(a);
    CStorage* second = manager.CreateStorage(b);
    char name[8] = "ab";
    first->Save(name, LONG(1));
    // The address stays the same while the bytes change, so a store that kept the pointer, or knew
    // names by their address, would now take "ab" for "ac".
    std::strcpy(name, "ac");
    second->Save(name, LONG(2));
    // The same name, but a bool here and a long in the second storage, so the type must not carry
    // over from the save before.
    first->Save(name, true);
    LONG number = 0;
    bool flag = false;
    // The value filed before the buffer changed is still found under the old name.
    EXPECT_TRUE(first->Load("ab", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(first->Load("ac", flag));
    EXPECT_TRUE(second->Load("ac", number));
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(second->HasProperty("ab"));
}
