/*
 * Checks the CArray, CList and CMap families, in their template, typed-pointer and fixed-element
 * forms, by running edits on them and comparing the results with literal values. items() and
 * walk() flatten an array or a list into a vector, so one comparison covers order, contents and
 * length together. Calls that must be rejected go through expect_invalid_arg. Each test builds its
 * own collections, so the tests share no state and can run in any order.
 */
#include <afx.h>

#include "expect_throw.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Converts each element to int, so byte, int and unsigned arrays can all be compared with a
// std::vector<int>; values outside int's range would not survive the cast.
template <class A>
std::vector<int> items(const A& a)
{
    std::vector<int> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        out.push_back(static_cast<int>(a[i]));
    return out;
}

// GetNext and GetPrev return the element at p and move p on by reference, which is why the loop
// has no step of its own. It ends when p becomes null, at once for an empty list.
template <class L>
std::vector<CString> walk(L& list, bool backward = false)
{
    std::vector<CString> out;
    for (POSITION p = backward ? list.GetTailPosition() : list.GetHeadPosition(); p;)
        out.push_back(backward ? list.GetPrev(p) : list.GetNext(p));
    return out;
}

TEST(CArray, GrowInsertRemove)
{
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(20), 1);
    a.InsertAt(1, 15);
    // The third argument is a repeat count: two 5s go in front of 10, 15, 20.
    a.InsertAt(0, 5, 2);
    EXPECT_EQ(items(a), (std::vector<int> { 5, 5, 10, 15, 20 }));
    a.InsertAt(7, 99); // past the end: grows with value-initialised gaps
    EXPECT_EQ(items(a), (std::vector<int> { 5, 5, 10, 15, 20, 0, 0, 99 }));
    // Drops the two gap zeros at 5 and 6; removing the first 5 then slides 99 down to index 4.
    a.RemoveAt(5, 2);
    a.RemoveAt(0);
    EXPECT_EQ(items(a), (std::vector<int> { 5, 10, 15, 20, 99 }));
    a.SetAt(4, 25);
    a.ElementAt(0) = 1;
    a[1] = 2;
    EXPECT_EQ(a.GetAt(1), 2);
    EXPECT_EQ(a.GetData()[4], 25);
    a.SetAtGrow(6, 7);
    EXPECT_EQ(a.GetCount(), 7);
    EXPECT_EQ(a.GetUpperBound(), 6);
    // The second argument is a growth step, not a size: the array is cut to its first two
    // elements.
    a.SetSize(2, 16);
    EXPECT_EQ(items(a), (std::vector<int> { 1, 2 }));

    CArray<int, int> b;
    b.Copy(a);
    // Append returns the index of the first element it added, which is the old size: 2 here, then
    // 4.
    EXPECT_EQ(b.Append(a), 2);
    EXPECT_EQ(b.Append(b), 4); // appending itself doubles it
    EXPECT_EQ(items(b), (std::vector<int> { 1, 2, 1, 2, 1, 2, 1, 2 }));
    // This overload inserts a whole array: 1, 2 goes in after the first 1, so b[2] turns from 1
    // into 2.
    b.InsertAt(1, &a);
    EXPECT_EQ(b.GetSize(), 10);
    EXPECT_EQ(b[2], 2);
    b.RemoveAll();
    EXPECT_EQ(b.GetSize(), 0);
}

// The array holds one element, so index 1 is already past the end. The final size check shows that
// no rejected call changed the array.
TEST(CArray, OutOfRangeThrows)
{
    CArray<int, int> a;
    a.Add(1);
    expect_invalid_arg([&] { a.GetAt(1); });
    expect_invalid_arg([&] { a[-1] = 0; });
    expect_invalid_arg([&] { a.RemoveAt(0, 2); });
    expect_invalid_arg([&] { a.SetSize(-1); });
    expect_invalid_arg([&] { a.InsertAt(-1, 0); });
    EXPECT_EQ(a.GetSize(), 1);
}

// Add, InsertAt and SetAtGrow are given references into the array itself. The value has to be
// secured before the old block is released or its elements shifted, or the new element would be
// copied from a dead or moved string.
TEST(CArray, SelfReferencesSurviveGrowth)
{
    CStringArray a;
    a.Add("first");
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]); // the argument lives in the block being grown
    a.InsertAt(0, a[50]);
    a.SetAtGrow(300, a[0]);
    EXPECT_STREQ(a[300], "first");
    EXPECT_STREQ(a[0], "first");
    // There were 102 elements before SetAtGrow(300), so index 200 lies in the filled gap.
    EXPECT_TRUE(a[200].IsEmpty());
}

TEST(FixedArrays, ElementTypes)
{
    CByteArray bytes;
    bytes.Add(255);
    // 256 wraps to 0 in a BYTE.
    bytes.Add(static_cast<BYTE>(256));
    EXPECT_EQ(items(bytes), (std::vector<int> { 255, 0 }));
    CWordArray words;
    words.Add(0xFFFF);
    CDWordArray dwords;
    dwords.Add(0xFFFFFFFF);
    CUIntArray uints;
    uints.SetSize(3);
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
    EXPECT_EQ(items(uints), (std::vector<int> { 0, 0, 0 }));

    CPtrArray ptrs;
    int x = 0;
    ptrs.Add(&x);
    ptrs.Add(nullptr);
    EXPECT_EQ(ptrs[0], &x);
    EXPECT_TRUE(ptrs.IsKindOf(RUNTIME_CLASS(CPtrArray)));
    EXPECT_STREQ(ptrs.GetRuntimeClass()->m_lpszClassName, "CPtrArray");
}

struct Item : CObject {
    explicit Item(int v)
        : value(v)
    {
    }
    int value;
};

// The wrappers return Item* or int* where the base class deals in CObject* or void*, so ->value
// needs no cast. They hold plain pointers to locals and never delete them.
TEST(TypedPtrCollections, HandOutTheirType)
{
    Item a(1), b(2), c(3);
    CTypedPtrArray<CObArray, Item*> array;
    array.Add(&a);
    array.Add(&b);
    array.InsertAt(0, &c);
    EXPECT_EQ(array[0]->value, 3);
    EXPECT_EQ(array.GetAt(2)->value, 2);
    array.ElementAt(1) = &b;
    EXPECT_EQ(array.GetData()[1], &b);

    CTypedPtrArray<CPtrArray, int*> ints;
    int n = 4;
    // Growing from empty to index 2 leaves null pointers in slots 0 and 1.
    ints.SetAtGrow(2, &n);
    EXPECT_EQ(*ints[2], 4);
    EXPECT_EQ(ints[0], nullptr);

    CTypedPtrList<CObList, Item*> list;
    list.AddTail(&a);
    list.AddHead(&b);
    POSITION p = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(p)->value, 2);
    EXPECT_EQ(list.GetNext(p)->value, 1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(list.RemoveTail(), &a);
    EXPECT_EQ(list.GetHead(), &b);

    CTypedPtrMap<CMapStringToPtr, CString, Item*> map;
    map.SetAt("c", &c);
    map["a"] = &a;
    Item* found = nullptr;
    EXPECT_TRUE(map.Lookup("c", found));
    EXPECT_EQ(found, &c);
    EXPECT_FALSE(map.Lookup("b", found));
    // A map's iteration order is not fixed, so the pairs are gathered in a sorted std::map before
    // comparing.
    std::map<CString, int> seen;
    for (POSITION q = map.GetStartPosition(); q;) {
        CString key;
        Item* value;
        map.GetNextAssoc(q, key, value);
        seen[key] = value->value;
    }
    EXPECT_EQ(seen, (std::map<CString, int> { { "a", 1 }, { "c", 3 } }));
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(CList, PositionsAndEditing)
{
    CStringList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    // b and d are kept across the later insertions: a position stays valid until its own element
    // is removed.
    POSITION b = list.AddTail("b");
    list.AddHead("a");
    POSITION d = list.AddTail("d");
    list.InsertBefore(d, "c");
    list.InsertAfter(d, "e");
    // A null position means the end of the list: InsertBefore then adds at the head, InsertAfter
    // at the tail.
    list.InsertBefore(nullptr, "head");
    list.InsertAfter(nullptr, "tail");
    EXPECT_EQ(walk(list), (std::vector<CString> { "head", "a", "b", "c", "d", "e", "tail" }));
    EXPECT_EQ(walk(list, true), (std::vector<CString> { "tail", "e", "d", "c", "b", "a", "head" }));
    EXPECT_EQ(list.GetCount(), 7);

    EXPECT_EQ(list.Find("c"), list.FindIndex(3));
    EXPECT_EQ(list.Find("b", b), nullptr); // searching starts after b
    EXPECT_EQ(list.Find("zzz"), nullptr);
    EXPECT_EQ(list.FindIndex(7), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    list.SetAt(b, "B");
    EXPECT_STREQ(list.GetAt(b), "B");
    list.RemoveAt(b);
    list.RemoveAt(d);
    EXPECT_STREQ(list.RemoveHead(), "head");
    EXPECT_STREQ(list.RemoveTail(), "tail");
    EXPECT_STREQ(list.GetHead(), "a");
    EXPECT_STREQ(list.GetTail(), "e");
    EXPECT_EQ(walk(list), (std::vector<CString> { "a", "c", "e" }));

    CStringList other;
    other.AddTail("x");
    other.AddTail("y");
    // The added list keeps its own order, so x comes before y at the head too.
    list.AddHead(&other);
    list.AddTail(&other);
    list.AddTail(&list); // a list appended to itself is copied first
    EXPECT_EQ(walk(list),
              (std::vector<CString> { "x", "y", "a", "c", "e", "x", "y", "x", "y", "a", "c", "e", "x", "y" }));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    expect_invalid_arg([&] { list.RemoveHead(); });
    expect_invalid_arg([&] { list.GetTail(); });
}

TEST(CList, RemovingWhileWalking)
{
    CList<int, int> list;
    for (int i = 0; i < 10; ++i)
        list.AddTail(i);
    for (POSITION p = list.GetHeadPosition(); p;) {
        // GetNext moves p past the element before it is removed, so p never refers to a deleted
        // node; at remembers the one to remove.
        POSITION at = p;
        if (list.GetNext(p) % 2)
            list.RemoveAt(at);
    }
    std::vector<int> left;
    for (POSITION p = list.GetHeadPosition(); p;)
        left.push_back(list.GetNext(p));
    EXPECT_EQ(left, (std::vector<int> { 0, 2, 4, 6, 8 }));
}

TEST(CMap, LookupSetRemoveAndIterate)
{
    CMap<int, int, CString, const CString&> map;
    int value_count = 1000;
    // Keys are multiples of 7 and values are 0 to 4 x's: key 14 comes from i = 2 and holds "xx",
    // while 15 is absent.
    for (int i = 0; i < value_count; ++i)
        map.SetAt(i * 7, CString('x', i % 5));
    EXPECT_EQ(map.GetCount(), value_count);
    CString found;
    EXPECT_TRUE(map.Lookup(14, found));
    EXPECT_STREQ(found, "xx");
    EXPECT_FALSE(map.Lookup(15, found));
    EXPECT_STREQ(found, "xx"); // unchanged on a miss
    map[14] = "changed";
    EXPECT_EQ(map.GetCount(), value_count);
    EXPECT_STREQ(map[14], "changed");
    EXPECT_TRUE(map[-1].IsEmpty()); // operator[] adds
    EXPECT_EQ(map.GetCount(), value_count + 1);

    // Every key is visited once, and the key just visited can be removed.
    std::set<int> seen;
    for (POSITION p = map.GetStartPosition(); p;) {
        int key;
        CString value;
        map.GetNextAssoc(p, key, value);
        // insert().second is false for a key already seen, so a repeated visit fails here.
        EXPECT_TRUE(seen.insert(key).second);
        // -1 % 2 is -1, not 1, so the test is for non-zero.
        if (key % 2) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(value_count + 1));
    // Of 1001 keys, 501 are odd: 500 from odd i, plus -1.
    EXPECT_EQ(map.GetCount(), 500); // the odd keys, -1 among them, are gone
    EXPECT_FALSE(map.RemoveKey(7));
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_FALSE(map.RemoveKey(0));
}

TEST(FixedMaps, KeysOfEachKind)
{
    CMapStringToString strings;
    strings.SetAt("Language", "English");
    strings["Path"] = "/tmp";
    CString value;
    // The key is assembled at run time, so it must match by its characters and not by its address.
    EXPECT_TRUE(strings.Lookup(CString("Lang") + "uage", value));
    EXPECT_STREQ(value, "English");
    EXPECT_FALSE(strings.Lookup("language", value)); // keys are case-sensitive

    CMapPtrToPtr ptrs(10);
    int a = 0, b = 0;
    // Keys are addresses: a and b both hold 0, yet looking up &b finds nothing.
    ptrs.SetAt(&a, &b);
    void* out = nullptr;
    EXPECT_TRUE(ptrs.Lookup(&a, out));
    EXPECT_EQ(out, &b);
    EXPECT_FALSE(ptrs.Lookup(&b, out));

    CMapWordToPtr words;
    words.SetAt(7, &a);
    EXPECT_TRUE(words.Lookup(7, out));
    EXPECT_EQ(out, &a);

    Item item(5);
    CMapStringToOb objects;
    objects.SetAt("five", &item);
    CObject* object = nullptr;
    EXPECT_TRUE(objects.Lookup("five", object));
    EXPECT_EQ(static_cast<Item*>(object)->value, 5);

    CMap<GUID, const GUID&, int, int> guids;
    GUID g1 = { 1, 2, 3, { 4, 5, 6, 7, 8, 9, 10, 11 } };
    GUID g2 = g1;
    // The two keys differ in their last byte only; a comparison that stopped short of it would
    // merge them and leave a count of 1.
    g2.Data4[7] = 12;
    guids[g1] = 1;
    guids[g2] = 2;
    int n = 0;
    EXPECT_TRUE(guids.Lookup(g2, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(guids.GetCount(), 2);
}

} // namespace
