// The XML storage: its text, its attribute values, loading with and without
// new ids, its refusal of foreign and hostile documents, and its agreement
// with the binary form.
#include "persist/tests/TestObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace ormet_test;

namespace {

// Save hands back a malloc buffer that the caller frees, so the text is copied out first. EXPECT
// is used because ASSERT would return without a value, which a function returning a string does
// not allow.
std::string SaveText(CStorageManager& manager)
{
    void* data = nullptr;
    LONG length = 0;
    EXPECT_TRUE(manager.Save(data, length));
    std::string text(static_cast<const char*>(data), static_cast<size_t>(length));
    std::free(data);
    return text;
}

std::string IdText(const GUID& id)
{
    char text[40];
    GuidToStringA(id, text, sizeof text);
    return text;
}

// gtest builds a fresh one for each test, so pom starts empty. The types are registered first
// because objects are made by type name.
struct Fixture : ::testing::Test {
    Fixture() { RegisterTestTypes(factory); }
    CFactory factory;
    CPOM pom { &factory };
};

}

using XmlStoreTest = Fixture;

TEST_F(XmlStoreTest, EmptyManagerIsAnEmptyDocument)
{
    CXMLStorageManager manager(&pom);
    EXPECT_EQ(SaveText(manager), "<Document/>");
}

TEST_F(XmlStoreTest, ObjectElementsAndAttributeTexts)
{
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    item->number = -12;
    item->flag = true;
    item->text = "a<b & \"c\"";
    item->bytes = { 'a', 'b', 'c' };
    item->area = { 1, 2, 3, 4 };
    CXMLStorageManager manager(&pom);
    CStorage* storage = manager.CreateStorage(item);
    // Asking again for the same object gives its existing storage, so the document gets no second
    // element for it.
    EXPECT_EQ(manager.CreateStorage(item), storage);
    item->Save(storage, true);
    storage->Save("number", 5); // a second save replaces the attribute
    std::string text = SaveText(manager);
    // True is written as -1, and bytes go out as base64: a, b, c become YWJj, and area is its four
    // 32-bit numbers, low byte first. The replaced number keeps its place ahead of real, and the
    // unset ref has no attribute.
    EXPECT_EQ(text,
              "<Document><CTestItem OId=\"" + IdText(SequentialId(1))
                  + "\" number=\"5\" real=\"0\" flag=\"-1\" text=\"a&lt;b &amp; &quot;c&quot;\" bytes=\"YWJj\" "
                    "area=\"AQAAAAIAAAADAAAABAAAAA==\"/></Document>");
}

TEST_F(XmlStoreTest, ValuesReadBackAsTheirTextSays)
{
    CXMLStorageManager manager(&pom);
    auto* item = pom.CreateObject("CTestItem", SequentialId(1));
    CStorage* storage = manager.CreateStorage(item);
    // Of these texts just "0" reads as false. "00", the empty text and even "False" read as true,
    // so the value is not taken as a number or a word.
    struct BoolRow {
        const char* text;
        bool expected;
    } bools[] = { { "0", false }, { "-1", true }, { "False", true }, { "", true }, { "00", true } };
    for (auto& row : bools) {
        SCOPED_TRACE(row.text);
        storage->Save("b", row.text);
        bool value = !row.expected;
        EXPECT_TRUE(storage->Load("b", value));
        EXPECT_EQ(value, row.expected);
    }
    storage->Save("b", false);
    bool value = true;
    EXPECT_TRUE(storage->Load("b", value));
    EXPECT_FALSE(value);

    // Reading skips leading space and stops at the first character that does not fit: " -7x" gives
    // -7. Text without digits gives 0, and a number too large is held at the largest LONG; Load
    // still succeeds.
    struct LongRow {
        const char* text;
        LONG expected;
    } longs[] = { { "42", 42 }, { " -7x", -7 }, { "abc", 0 }, { "99999999999", 2147483647 } };
    for (auto& row : longs) {
        SCOPED_TRACE(row.text);
        storage->Save("l", row.text);
        LONG number = 1;
        EXPECT_TRUE(storage->Load("l", number));
        EXPECT_EQ(number, row.expected);
    }

    // Compared for exact equality, so the text must carry enough digits for the same double to
    // come back: 0.1 and 1/3 have no exact binary form, and 5e-324 is the smallest double above
    // zero.
    for (double d : { 0.1, -1e300, 1.0 / 3.0, 5e-324 }) {
        storage->Save("d", d);
        double back = 0;
        EXPECT_TRUE(storage->Load("d", back));
        EXPECT_EQ(back, d);
    }
    struct DoubleRow {
        const char* text;
        double expected;
    } doubles[] = { { " 2.5e1x", 25 }, { "+4", 4 }, { "-.5", -0.5 }, { "abc", 0 }, { "", 0 } };
    for (auto& row : doubles) {
        SCOPED_TRACE(row.text);
        storage->Save("d", row.text);
        double number = 1;
        EXPECT_TRUE(storage->Load("d", number));
        EXPECT_EQ(number, row.expected);
    }

    // Unlike the numbers, an id must be well formed: for "12345" Load fails and leaves the earlier
    // value in place.
    GUID id = SequentialId(9);
    storage->Save("g", "12345");
    EXPECT_FALSE(storage->Load("g", id));
    EXPECT_EQ(id, SequentialId(9));
    storage->Save("g", SequentialId(3));
    EXPECT_TRUE(storage->Load("g", id));
    EXPECT_EQ(id, SequentialId(3));

    VARIANT number {};
    number.vt = VT_I4;
    number.lVal = 77;
    EXPECT_TRUE(storage->Save("v", number));
    VARIANT back {};
    EXPECT_TRUE(storage->Load("v", back));
    // The document keeps the text without its type, so the number 77 comes back as a string, which
    // VariantClear then frees.
    EXPECT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(back.bstrVal, SysStringLen(back.bstrVal)), u"77");
    VariantClear(&back);
}

TEST_F(XmlStoreTest, BinaryNeedsItsExactSize)
{
    CXMLStorageManager manager(&pom);
    CStorage* storage = manager.CreateStorage(pom.CreateObject("CTestItem", SequentialId(1)));
    storage->SaveBinary("x", "\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(storage->LoadBinarySize("x"), 5);
    // Sizes 4 and 6 both fail for the 5 stored bytes and leave the buffer alone. The sixth 9 shows
    // that the exact load writes nothing past its end.
    BYTE buffer[6] = { 9, 9, 9, 9, 9, 9 };
    EXPECT_FALSE(storage->LoadBinary("x", buffer, 4));
    EXPECT_FALSE(storage->LoadBinary("x", buffer, 6));
    EXPECT_EQ(buffer[0], 9);
    EXPECT_TRUE(storage->LoadBinary("x", buffer, 5));
    EXPECT_EQ(std::memcmp(buffer, "\x01\x02\x03\x04\x05\x09", 6), 0);
    storage->Save("t", "not base64!");
    EXPECT_EQ(storage->LoadBinarySize("t"), 0);
    EXPECT_FALSE(storage->LoadBinary("t", buffer, 1));
    EXPECT_FALSE(storage->LoadBinary("missing", buffer, 0));
}

TEST_F(XmlStoreTest, DocumentsThatLoad)
{
    std::string id = IdText(SequentialId(1));
    // The %s marks where each base64 spelling goes. The base64 of area has a line break inside it
    // too, so bottom, its last number, comes out as 4 if the decoder gets past the break.
    std::string element = "<CTestItem OId=\"" + id
        + "\" number=\"3\" real=\"2.5\" flag=\"0\" text=\"t\" area=\"AQAAAAIAAAAD\nAAAABAAAAA==\" bytes=\"%s\"/>";
    struct Row {
        const char* name;
        std::string text;
        std::vector<BYTE> bytes;
    } rows[] = {
        { "plain", "<Document>" + element + "</Document>", { 'a', 'b', 'c', 'd', 'e', 'f' } },
        { "declaration, comment and instruction first",
          "<?xml version=\"1.0\"?><!-- saved --><?app x?>\n<Document>\n  " + element + "\n</Document>\n",
          { 'a', 'b', 'c', 'd', 'e', 'f' } },
        { "byte order mark", "\xEF\xBB\xBF<Document>" + element + "</Document>", { 'a', 'b', 'c', 'd', 'e', 'f' } },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The three spellings all hold abcdef. An XML parser turns the raw line break in an
        // attribute into a space but keeps the character references as CR and LF, so the decoder
        // meets both kinds of white space.
        for (const char* base64 : { "YWJjZGVm", "YWJj\nZGVm", "YWJj&#13;&#10;ZGVm" }) {
            SCOPED_TRACE(base64);
            std::string text = row.text;
            text.replace(text.find("%s"), 2, base64);
            CPOM other(&factory);
            CXMLStorageManager manager(&other);
            ASSERT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), false));
            auto* item = static_cast<CTestItem*>(other.GetObject(SequentialId(1)));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->number, 3);
            EXPECT_EQ(item->real, 2.5);
            EXPECT_EQ(item->area.bottom, 4);
            EXPECT_EQ(item->bytes, row.bytes);
        }
    }
}

TEST_F(XmlStoreTest, ForeignAndHostileDocumentsAreRefused)
{
    // The object's element opens before the nesting, so a loader that made objects while parsing
    // would leave one behind when the end is missing. The depth also strains a parser that
    // recurses.
    std::string deep = "<Document><CTestItem OId=\"" + IdText(SequentialId(1)) + "\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    struct Row {
        const char* name;
        std::string text;
    } rows[] = {
        { "another root", "<Project><CTestItem/></Project>" },
        { "root in another case", "<document/>" },
        { "not XML", "\x01\x00\x00\x00 binary" },
        { "two roots", "<Document/><Document/>" },
        { "unclosed", deep },
        { "entity expansion",
          "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
          "<Document><CTestItem text=\"&b;\"/></Document>" },
        { "external entity",
          "<!DOCTYPE Document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Document><CTestItem "
          "text=\"&x;\"/></Document>" },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        CPOM other(&factory);
        CXMLStorageManager manager(&other);
        EXPECT_FALSE(manager.Load(row.text.data(), static_cast<LONG>(row.text.size()), false));
        EXPECT_EQ(other.Size(), 0);
    }

    // Deep nesting that closes is well-formed: the object loads, its
    // content is not looked at.
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    deep += "</CTestItem></Document>";
    CPOM other(&factory);
    CXMLStorageManager manager(&other);
    EXPECT_TRUE(manager.Load(deep.data(), static_cast<LONG>(deep.size()), false));
    EXPECT_NE(other.GetObject(SequentialId(1)), nullptr);
}

TEST_F(XmlStoreTest, ElementsWithoutObjects)
{
    // Three elements that give no object: an unknown type, an id that does not parse and one
    // without an id. Load still succeeds, and by default their storages are dropped.
    std::string text = "<Document><CUnknownType OId=\"" + IdText(SequentialId(2))
        + "\" kept=\"yes\"/><CTestItem OId=\"not an id\"/><CFixedItem value=\"1\"/>text<!-- c --></Document>";
    CPOM other(&factory);
    {
        CXMLStorageManager manager(&other);
        EXPECT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), false));
        EXPECT_EQ(other.Size(), 0);
        std::list<GUID> ids;
        manager.GetContainedObjects(ids);
        EXPECT_TRUE(ids.empty());
    }
    // Kept storages are written out again unchanged.
    CXMLStorageManager manager(&other);
    // Has to be set before Load, which otherwise drops the storages that got no object.
    manager.DeleteStorageIfNotCreated(false);
    EXPECT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), false));
    CStorage* kept = manager.GetStorage(SequentialId(2));
    ASSERT_NE(kept, nullptr);
    CString value;
    EXPECT_TRUE(kept->Load("kept", value));
    EXPECT_EQ(SaveText(manager), text);
}

TEST_F(XmlStoreTest, LoadWithNewIdsMakesCopies)
{
    auto* a = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    auto* b = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(2)));
    a->ref = b;
    std::string text;
    {
        CXMLStorageManager writer(&pom);
        // b gets no storage here; the second argument, true, makes Save take along what a refers
        // to, so the text holds both objects.
        a->Save(writer.CreateStorage(a), true);
        text = SaveText(writer);
    }
    CXMLStorageManager manager(&pom);
    // Loading with the old ids finds a and b in pom and adds none; the load with new ids adds two,
    // from 2 to 4.
    EXPECT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), false));
    EXPECT_EQ(pom.Size(), 2);
    EXPECT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), true));
    EXPECT_EQ(pom.Size(), 4);
    std::list<CPersistentObject*> copies;
    EXPECT_TRUE(manager.GetObjectsByType("CTestItem", copies));
    ASSERT_EQ(copies.size(), 2u);
    for (auto* copy : copies) {
        EXPECT_NE(copy, a);
        EXPECT_NE(copy, b);
    }
    auto* copyA = static_cast<CTestItem*>(pom.GetObject(manager.GetRemappedId(SequentialId(1))));
    ASSERT_NE(copyA, nullptr);
    // The reference has to follow the new ids: the copy of a points to the copy of b, not to b
    // itself.
    EXPECT_EQ(copyA->ref, pom.GetObject(manager.GetRemappedId(SequentialId(2))));
}

TEST_F(XmlStoreTest, StorageRemovalAndReplacement)
{
    CXMLStorageManager manager(&pom);
    auto* a = pom.CreateObject("CTestItem", SequentialId(1));
    auto* b = pom.CreateObject("CPersistentSet", SequentialId(2));
    a->Save(manager.CreateStorage(a), false);
    b->Save(manager.CreateStorage(b), false);
    EXPECT_FALSE(manager.RemoveStorageObject(SequentialId(3)));
    EXPECT_TRUE(manager.RemoveStorageObject(SequentialId(1)));
    EXPECT_EQ(SaveText(manager),
              "<Document><CPersistentSet OId=\"" + IdText(SequentialId(2)) + "\" lItemCount=\"0\"/></Document>");

    auto* storage = static_cast<CXMLStorage*>(manager.GetStorage(SequentialId(2)));
    IXMLDOMNodePtr element;
    ASSERT_EQ(manager.GetDocument()->createElement("CPersistentSet", element), S_OK);
    // SetData puts the new element in the old one's place in the document. It was made without an
    // OId, so the id is gone from the text, and the next Save writes to the new element.
    EXPECT_TRUE(storage->SetData(element));
    storage->Save("lItemCount", 1);
    EXPECT_EQ(SaveText(manager), "<Document><CPersistentSet lItemCount=\"1\"/></Document>");
}

TEST_F(XmlStoreTest, BothFormsLoadEqualManagers)
{
    auto* set = static_cast<CPersistentSet*>(pom.CreateObject("CPersistentSet", ID_NULL_OBJECT));
    set->items = { 3, -1, 7 };
    CTestItem* previous = nullptr;
    // Round 0 gives the empty cases: no bytes, no ref and a text of one accented letter. Round 3
    // gives 2998, three x and the letter, nine bytes of 3 and an area of 3, -3, 6, 9, with ref to
    // the item before.
    for (int i = 0; i < 5; ++i) {
        auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", ID_NULL_OBJECT));
        item->number = i * 1000 - 2;
        item->real = i / 7.0;
        item->flag = i % 2;
        item->text = std::string(i, 'x') + "\xC3\xA9";
        item->bytes.assign(i * 3, static_cast<BYTE>(i));
        item->area = { i, -i, 2 * i, 3 * i };
        item->ref = previous;
        previous = item;
    }
    std::vector<BYTE> original = Snapshot(pom);
    std::list<CPersistentObject*> all;
    pom.GetAllObjects(all);

    CBinStorageManager binary(&pom);
    CXMLStorageManager xml(&pom);
    for (auto* object : all) {
        object->Save(binary.CreateStorage(object), false);
        object->Save(xml.CreateStorage(object), false);
    }
    std::string text = SaveText(xml);
    void* data = nullptr;
    LONG length = 0;
    ASSERT_TRUE(binary.Save(data, length));

    CPOM fromBinary(&factory), fromXml(&factory);
    CBinStorageManager binaryReader(&fromBinary);
    CXMLStorageManager xmlReader(&fromXml);
    EXPECT_TRUE(binaryReader.Load(data, length, false));
    EXPECT_TRUE(xmlReader.Load(text.data(), static_cast<LONG>(text.size()), false));
    // Freed before the snapshots, so the loaded objects must hold their own copies of the data.
    std::free(data);
    EXPECT_EQ(Snapshot(fromBinary), original);
    EXPECT_EQ(Snapshot(fromXml), original);
}
