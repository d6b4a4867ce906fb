/*
 * Drives an XML document tree through COM-style interfaces, checking both the HRESULT and what
 * arrives in the out parameters. The cases after the first start from an empty or a parsed
 * document, change or query its nodes, and in many places compare the text written back from the
 * tree. Each case makes its own documents, so the cases share no state. Within a case the order of
 * calls matters, because pointers and strings are reused and later checks build on the tree left
 * by earlier ones.
 */
#include "xml/msxml.h"

#include <gtest/gtest.h>

namespace {

IXMLDOMDocumentPtr new_document()
{
    IXMLDOMDocumentPtr document;
    // EXPECT is used in these helpers because the ASSERT macros return without a value and so
    // compile only in functions returning void.
    EXPECT_EQ(CreateXMLDOMDocument("Msxml2.DOMDocument.4.0", document), S_OK);
    return document;
}

IXMLDOMDocumentPtr parse(const std::string& text, bool expectOk = true)
{
    auto document = new_document();
    bool ok = false;
    document->loadXML(text, &ok);
    // The message is cut to 200 characters because one caller passes more than a million.
    EXPECT_EQ(ok, expectOk) << text.substr(0, 200);
    return document;
}

std::string xml_of(const IXMLDOMDocumentPtr& document)
{
    std::string text;
    EXPECT_EQ(document->get_xml(text), S_OK);
    return text;
}

std::string name_of(const IXMLDOMNodePtr& node)
{
    std::string name;
    node->get_nodeName(name);
    return name;
}

}

TEST(XmlDom, ProgramIds)
{
    IXMLDOMDocumentPtr document;
    EXPECT_EQ(CreateXMLDOMDocument("Msxml2.DOMDocument", document), S_OK);
    EXPECT_EQ(CreateXMLDOMDocument("Msxml2.DOMDocument.6.0", document), S_OK);
    EXPECT_EQ(CreateXMLDOMDocument("Msxml2.DOMDocumentX", document), REGDB_E_CLASSNOTREG);
    // The pointer still held the document from the call before, so this shows that a refused
    // identifier clears it.
    EXPECT_FALSE(document);
    EXPECT_EQ(CreateXMLDOMDocument(nullptr, document), REGDB_E_CLASSNOTREG);
}

TEST(XmlDom, BuildsAndWritesElementsAndAttributes)
{
    auto document = new_document();
    IXMLDOMNodePtr root, child, attribute;
    ASSERT_EQ(document->createNode(NODE_ELEMENT, "Document", "", root), S_OK);
    ASSERT_EQ(document->appendChild(root, nullptr), S_OK);
    EXPECT_EQ(xml_of(document), "<Document/>");

    ASSERT_EQ(document->createElement("Item", child), S_OK);
    ASSERT_EQ(root->appendChild(child, nullptr), S_OK);
    IXMLDOMNamedNodeMapPtr attributes;
    ASSERT_EQ(child->get_attributes(attributes), S_OK);
    ASSERT_EQ(document->createAttribute("text", attribute), S_OK);
    // Holds the characters that need care inside a quoted attribute value: markup, the quote
    // itself, and a line feed, tab and carriage return.
    attribute->put_nodeValue("a<b & \"c\"\n\td\r");
    ASSERT_EQ(attributes->setNamedItem(attribute, nullptr), S_OK);

    // A second attribute of one name replaces the first.
    IXMLDOMNodePtr second, replaced;
    document->createAttribute("n", attribute);
    attribute->put_nodeValue("1");
    attributes->setNamedItem(attribute, nullptr);
    document->createAttribute("n", second);
    second->put_nodeValue("2");
    // The out parameter receives the attribute that was pushed out, still readable with its value
    // "1". The map then counts two entries, "text" and "n".
    ASSERT_EQ(attributes->setNamedItem(second, &replaced), S_OK);
    std::string value;
    replaced->get_nodeValue(value);
    EXPECT_EQ(value, "1");
    LONG count = 0;
    attributes->get_length(&count);
    EXPECT_EQ(count, 2);

    std::string text = xml_of(document);
    // Line feed, tab and carriage return must be written as character references, since an XML
    // parser turns the literal characters in an attribute value into spaces.
    EXPECT_EQ(text, "<Document><Item text=\"a&lt;b &amp; &quot;c&quot;&#10;&#09;d&#13;\" n=\"2\"/></Document>");

    // The text reads back to the same values, white space included.
    auto again = parse(text);
    IXMLDOMNodePtr item;
    IXMLDOMElementPtr element;
    again->get_documentElement(element);
    element->get_firstChild(item);
    item->getAttribute("text", value);
    EXPECT_EQ(value, "a<b & \"c\"\n\td\r");
}

TEST(XmlDom, RefusesNamesThatAreNotXmlNames)
{
    auto document = new_document();
    IXMLDOMNodePtr node;
    // These fail in turn for being empty, starting with a digit, holding a space, holding markup
    // and starting with a hyphen. Digits, dots and hyphens are fine after the first character, as
    // the accepted name below shows.
    for (const char* bad : { "", "1abc", "a b", "a<b", "-x" }) {
        EXPECT_NE(document->createElement(bad, node), S_OK) << bad;
        EXPECT_NE(document->createAttribute(bad, node), S_OK) << bad;
    }
    EXPECT_NE(document->createElement(nullptr, node), S_OK);
    EXPECT_EQ(document->createElement("item_1.x-y", node), S_OK);
}

TEST(XmlDom, KeepsDeclarationCommentsAndInstructionsAsChildren)
{
    auto document = parse("<?xml version=\"1.0\"?><!-- note --><?pi data?><Document><A/></Document>");
    IXMLDOMNodeListPtr children;
    document->get_childNodes(children);
    LONG length = 0;
    children->get_length(&length);
    // The XML declaration counts as a child and reports itself as a processing instruction. A is
    // not counted, being a child of Document.
    ASSERT_EQ(length, 4);
    std::vector<DOMNodeType> types;
    IXMLDOMNodePtr node;
    // nextNode moves a position kept by the list and returns something other than S_OK once the
    // children run out, which ends the loop.
    while (children->nextNode(node) == S_OK) {
        DOMNodeType type;
        node->get_nodeType(&type);
        types.push_back(type);
    }
    EXPECT_EQ(types,
              (std::vector<DOMNodeType> { NODE_PROCESSING_INSTRUCTION, NODE_COMMENT, NODE_PROCESSING_INSTRUCTION,
                                          NODE_ELEMENT }));
    IXMLDOMElementPtr element;
    ASSERT_EQ(document->get_documentElement(element), S_OK);
    EXPECT_EQ(name_of(element), "Document");
}

TEST(XmlDom, RefusesBadTextAndDocumentTypes)
{
    // Fully expanded, lol3 would be 8 x 10 x 3 = 240 characters, so the text is tiny and still has
    // to be refused.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                               "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                               "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                               "<Document a=\"&lol3;\"/>";
    const std::string external = "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Document a=\"&x;\"/>";
    for (const std::string& bad : { laughs, external, std::string("<Document>"), std::string(""), std::string("no xml"),
                                    std::string("<a/><b/>"), std::string("<!-- only -->") }) {
        auto document = parse(bad, false);
        IXMLDOMElementPtr element;
        // A failed load leaves an empty document: there is no root element, and get_xml still
        // succeeds but gives an empty string.
        EXPECT_EQ(document->get_documentElement(element), S_FALSE) << bad;
        EXPECT_EQ(xml_of(document), "");
    }
}

TEST(XmlDom, DeepNestingNeitherCrashesNorRecurses)
{
    // At this depth, code that used a stack frame per level would be likely to overflow the stack.
    // The case therefore takes the tree through parsing, text collection, name search, writing
    // and, at the end, destruction.
    constexpr int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    auto document = parse(text);
    IXMLDOMElementPtr element;
    document->get_documentElement(element);
    std::string inner;
    element->get_text(inner);
    EXPECT_EQ(inner, "x");
    IXMLDOMNodeListPtr all;
    document->getElementsByTagName("a", all);
    LONG length = 0;
    all->get_length(&length);
    // The search started at the document, so the root element is counted along with its
    // descendants.
    EXPECT_EQ(length, depth);
    EXPECT_EQ(xml_of(document), text);
}

TEST(XmlDom, RemoveAndReplaceKeepNodesValidAndListsLive)
{
    auto document = parse("<Document><A/><B/><C/></Document>");
    IXMLDOMElementPtr root;
    document->get_documentElement(root);
    IXMLDOMNodeListPtr children;
    root->get_childNodes(children);
    IXMLDOMNodePtr a, b, c, removed;
    // The handles are taken while all three children are in place, because the indexes shift after
    // a removal. Indexes start at 0, so 3 is just past the end and gives S_FALSE.
    children->get_item(0, a);
    children->get_item(1, b);
    children->get_item(2, c);
    EXPECT_EQ(children->get_item(3, removed), S_FALSE);

    ASSERT_EQ(root->removeChild(b, &removed), S_OK);
    EXPECT_TRUE(removed->IsSameNode(*b));
    LONG length = 0;
    // The list was fetched before the removal and is not fetched again, so a length of 2 shows
    // that it follows the tree.
    children->get_length(&length);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(xml_of(document), "<Document><A/><C/></Document>");
    // A removed node is in no tree but still usable, and not a child twice.
    IXMLDOMNodePtr parent;
    EXPECT_EQ(b->get_parentNode(parent), S_FALSE);
    EXPECT_EQ(root->removeChild(b, nullptr), E_INVALIDARG);

    IXMLDOMNodePtr d;
    document->createElement("D", d);
    d->setAttribute("k", "v");
    // The new node comes first and the one to replace second. D takes the position of A, ahead of
    // C, and A is detached, so it can be appended again below and lands last.
    ASSERT_EQ(root->replaceChild(d, a, &removed), S_OK);
    EXPECT_TRUE(removed->IsSameNode(*a));
    EXPECT_EQ(xml_of(document), "<Document><D k=\"v\"/><C/></Document>");
    ASSERT_EQ(root->appendChild(a, nullptr), S_OK);
    EXPECT_EQ(xml_of(document), "<Document><D k=\"v\"/><C/><A/></Document>");

    // A node cannot go under itself, and a document keeps one element.
    EXPECT_NE(d->appendChild(root, nullptr), S_OK);
    IXMLDOMNodePtr other;
    document->createElement("Other", other);
    EXPECT_NE(document->appendChild(other, nullptr), S_OK);
    // Nodes of another document are refused.
    auto foreign = new_document();
    IXMLDOMNodePtr stranger;
    foreign->createElement("S", stranger);
    EXPECT_EQ(root->appendChild(stranger, nullptr), E_INVALIDARG);
}

TEST(XmlDom, ElementsByTagNameInDocumentOrder)
{
    auto document = parse("<Document><X i=\"1\"><X i=\"2\"/></X><Y/><X i=\"3\"/></Document>");
    IXMLDOMNodeListPtr list;
    document->getElementsByTagName("X", list);
    std::vector<std::string> order;
    IXMLDOMNodePtr node;
    while (list->nextNode(node) == S_OK) {
        std::string i;
        node->getAttribute("i", i);
        order.push_back(i);
    }
    // Order is that of the start tags: the X with i="2" lies inside the first one and so comes
    // before the later sibling with i="3".
    EXPECT_EQ(order, (std::vector<std::string> { "1", "2", "3" }));
    document->getElementsByTagName("*", list);
    LONG length = 0;
    list->get_length(&length);
    // The wildcard matches Document, Y and the three X elements.
    EXPECT_EQ(length, 5);
}

TEST(XmlDom, TypedBase64Values)
{
    auto document = parse("<Document plain=\"Zm9v\" wrapped=\"Zm9v&#10;YmFy\" bad=\"Zm9\"/>");
    IXMLDOMElementPtr root;
    document->get_documentElement(root);
    IXMLDOMNamedNodeMapPtr attributes;
    root->get_attributes(attributes);

    IXMLDOMNodePtr attribute;
    XMLTypedValue value;
    attributes->getNamedItem("plain", attribute);
    ASSERT_TRUE(attribute);
    attribute->get_nodeTypedValue(value);
    // Without a data type the typed value is the plain string. std::get throws if the variant
    // holds the other alternative, so each read also checks the kind of value.
    EXPECT_EQ(std::get<std::string>(value), "Zm9v");
    ASSERT_EQ(attribute->put_dataType("bin.base64"), S_OK);
    ASSERT_EQ(attribute->get_nodeTypedValue(value), S_OK);
    EXPECT_EQ(std::get<std::vector<BYTE>>(value), (std::vector<BYTE> { 'f', 'o', 'o' }));

    attributes->getNamedItem("wrapped", attribute);
    ASSERT_EQ(attribute->put_dataType("bin.base64"), S_OK);
    attribute->get_nodeTypedValue(value);
    // The reference &#10; puts a real line feed between the two groups, and decoding skips it,
    // leaving the six bytes of "foobar".
    EXPECT_EQ(std::get<std::vector<BYTE>>(value).size(), 6u);

    attributes->getNamedItem("bad", attribute);
    // Setting the type checks the value already present: "Zm9" is three digits, not a full group
    // of four, so the call fails.
    EXPECT_EQ(attribute->put_dataType("bin.base64"), E_FAIL);
    EXPECT_EQ(attribute->put_dataType("i4"), E_FAIL);
    EXPECT_EQ(attributes->getNamedItem("missing", attribute), S_FALSE);

    // Bytes set on a new attribute are written as Base64.
    IXMLDOMNodePtr created;
    document->createAttribute("data", created);
    // Bytes are refused until the attribute has a binary data type, so put_dataType has to come
    // first.
    EXPECT_EQ(created->put_nodeTypedValue(std::vector<BYTE> { 1, 2 }), E_INVALIDARG);
    ASSERT_EQ(created->put_dataType("bin.base64"), S_OK);
    ASSERT_EQ(created->put_nodeTypedValue(std::vector<BYTE> { 0, 255, 16 }), S_OK);
    attributes->setNamedItem(created, nullptr);
    std::string type;
    created->get_dataType(type);
    EXPECT_EQ(type, "bin.base64");
    std::string text;
    root->getAttribute("data", text);
    // The bytes 0, 255, 16 split into the six-bit values 0, 15, 60, 16, which are the digits A, P,
    // 8, Q.
    EXPECT_EQ(text, "AP8Q");

    IXMLDOMNodePtr removed;
    ASSERT_EQ(attributes->removeNamedItem("data", &removed), S_OK);
    // The data type goes with the attribute handed back by the removal.
    removed->get_dataType(type);
    EXPECT_EQ(type, "bin.base64");
    // The reference taken before the removal now finds nothing.
    EXPECT_NE(created->get_nodeValue(text), S_OK);
}

TEST(XmlDom, OldNodesSurviveANewLoad)
{
    auto document = parse("<Document><A/></Document>");
    IXMLDOMElementPtr old;
    document->get_documentElement(old);
    bool ok = false;
    document->loadXML("<Other/>", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(name_of(old), "Document");
    IXMLDOMNodePtr child;
    // The old root was taken before the second load, and its child is first asked for after it, so
    // the whole former tree must outlive its replacement, not just the one node held here.
    ASSERT_EQ(old->get_firstChild(child), S_OK);
    EXPECT_EQ(name_of(child), "A");
    EXPECT_EQ(xml_of(document), "<Other/>");
}
