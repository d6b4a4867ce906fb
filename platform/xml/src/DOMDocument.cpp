/*
 * Implements the node, document, list and attribute map classes over a pugixml tree. The objects
 * of one tree share a DocumentState and hold raw pugixml addresses into it, so the tree lives as
 * long as one of them does. Nodes that leave their place are moved under the hidden element and
 * keep their addresses, while removed attributes are deleted and their handles must look
 * themselves up again. A change to a visible child list has to raise the version, from which node
 * lists learn to rebuild. Loading text gives the document object a new state and leaves the old
 * one to its other holders.
 */
#include "xml/msxml.h"

#include "xml/base64.h"

#include <pugixml.hpp>

#include <cstring>
#include <unordered_map>

namespace xmldom {

// One parsed tree. Nodes that are in no place of the tree (made and not yet
// inserted, or removed) are kept as children of a hidden element, so that
// every node handed out stays valid while the tree lives; the hidden element
// is never shown as a child of the document nor written out.
struct DocumentState {
    // document is constructed before this body runs and is still empty, so the holder becomes its
    // first child. get_firstChild depends on that position.
    DocumentState() { detached = document.append_child(pugi::node_element); }

    // pugixml compares nodes by address, so an ordinary element that also has no name is not taken
    // for the holder.
    bool is_detached_holder(pugi::xml_node node) const { return node == detached; }

    pugi::xml_document document;
    pugi::xml_node detached;
    // Data types of nodes, by element or attribute.
    std::unordered_map<const void*, std::string> dataTypes;
    // Raised by every change of a child list, so that live lists know when
    // to look again.
    uint64_t version { 0 };
};

}

using xmldom::DocumentState;

namespace {

// Declarations, comments and instructions are kept as nodes, as the DOM shows
// them; document types are parsed only to be refused.
constexpr unsigned kParseOptions = pugi::parse_full;
// Raw format adds no indentation or line breaks, which would otherwise come back as text when the
// output is loaded again.
constexpr unsigned kFormat = pugi::format_raw;
constexpr const char* kBase64 = "bin.base64";

// Takes unsigned char because the bytes of multi-byte characters would be negative in a signed
// char and fail the last comparison.
bool is_name_start(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Digits, '-' and '.' may follow but not start a name: "a-1" passes and "1a" does not.
bool is_name_char(unsigned char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The XML Name production; bytes of multi-byte characters are accepted as
// name characters.
bool is_valid_name(const char* name)
{
    // An empty name fails here as well, since its first byte is the terminator. The loop below can
    // therefore start at the second byte.
    if (!name || !is_name_start(static_cast<unsigned char>(name[0])))
        return false;
    for (const char* p = name + 1; *p; ++p) {
        if (!is_name_char(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// pugixml may deliver its output in several pieces, so each write appends.
struct StringWriter : pugi::xml_writer {
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// Used for a single attribute, which get_xml writes itself; whole nodes are printed and escaped by
// pugixml.
void append_escaped_attribute(std::string& out, const char* value)
{
    for (const char* p = value; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Line ends and tabs become character references because an XML parser turns raw ones
        // inside an attribute value into spaces.
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#09;";
            break;
        default:
            out += *p;
        }
    }
}

// Collects the text of a node and its descendants without recursion.
std::string descendant_text(pugi::xml_node root)
{
    std::string text;
    pugi::xml_node node = root.first_child();
    // For <a>x<b>y</b>z</a> with root a, the walk adds x, enters b for y, climbs back to b, goes
    // on to z, then climbs to a and stops: "xyz".
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a following sibling. The test against root keeps the walk from
        // running on into the root's own siblings.
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return text;
}

DOMNodeType node_type_of(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_document:
        return NODE_DOCUMENT;
    case pugi::node_element:
        return NODE_ELEMENT;
    case pugi::node_pcdata:
        return NODE_TEXT;
    case pugi::node_cdata:
        return NODE_CDATA_SECTION;
    case pugi::node_comment:
        return NODE_COMMENT;
    case pugi::node_pi:
        return NODE_PROCESSING_INSTRUCTION;
    // The DOM has no type of its own for the <?xml ...?> line, so it is shown as an instruction;
    // get_nodeName calls it "xml".
    case pugi::node_declaration:
        return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_doctype:
        return NODE_DOCUMENT_TYPE;
    default:
        return NODE_INVALID;
    }
}

}

// ---- IXMLDOMNode ----

IXMLDOMNode::IXMLDOMNode(std::shared_ptr<DocumentState> state, pugi::xml_node_struct* node)
    : m_state(std::move(state))
    , m_kind(Kind::Node)
    , m_node(node)
{
}

IXMLDOMNode::IXMLDOMNode(std::shared_ptr<DocumentState> state, pugi::xml_node_struct* owner,
                         pugi::xml_attribute_struct* attribute)
    : m_state(std::move(state))
    , m_kind(Kind::Attribute)
    , m_node(owner)
    , m_attribute(attribute)
{
}

// Such an attribute keeps its name, value and type in the object itself, as pugixml has no
// attribute without an element. setNamedItem later moves them into the tree.
IXMLDOMNode::IXMLDOMNode(std::shared_ptr<DocumentState> state, std::string name)
    : m_state(std::move(state))
    , m_kind(Kind::DetachedAttribute)
    , m_detachedName(std::move(name))
{
}

IXMLDOMNode::~IXMLDOMNode() = default;

namespace {

pugi::xml_node as_node(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

// An attached attribute, looked up in its element again so that a reference
// to an attribute removed since then finds nothing instead of freed memory.
pugi::xml_attribute attached_attribute(pugi::xml_node_struct* owner, pugi::xml_attribute_struct* attribute)
{
    // The stored address is just compared, not followed, so it may belong to an attribute that is
    // gone.
    for (pugi::xml_attribute a = as_node(owner).first_attribute(); a; a = a.next_attribute()) {
        if (a.internal_object() == attribute)
            return a;
    }
    return pugi::xml_attribute();
}

IXMLDOMNodePtr wrap(const std::shared_ptr<DocumentState>& state, pugi::xml_node node);
IXMLDOMNodePtr make_detached_attribute(const std::shared_ptr<DocumentState>& state, std::string name);

}

// The key into dataTypes is the address inside the tree, so two handles to the same node see the
// same type. A detached attribute has no such address; put_dataType and get_dataType deal with it
// before they ask for a key.
const void* IXMLDOMNode::type_key() const
{
    return m_kind == Kind::Attribute ? static_cast<const void*>(m_attribute) : static_cast<const void*>(m_node);
}

HRESULT IXMLDOMNode::get_nodeType(DOMNodeType* type) const
{
    if (!type)
        return E_POINTER;
    *type = is_attribute() ? NODE_ATTRIBUTE : node_type_of(as_node(m_node));
    return S_OK;
}

HRESULT IXMLDOMNode::get_nodeName(std::string& name) const
{
    switch (m_kind) {
    case Kind::DetachedAttribute:
        name = m_detachedName;
        return S_OK;
    case Kind::Attribute: {
        auto a = attached_attribute(m_node, m_attribute);
        // The attribute was removed from its element after this handle was made.
        if (!a)
            return E_FAIL;
        name = a.name();
        return S_OK;
    }
    case Kind::Node:
        break;
    }
    pugi::xml_node node = as_node(m_node);
    switch (node.type()) {
    case pugi::node_document:
        name = "#document";
        break;
    case pugi::node_pcdata:
        name = "#text";
        break;
    case pugi::node_cdata:
        name = "#cdata-section";
        break;
    case pugi::node_comment:
        name = "#comment";
        break;
    case pugi::node_declaration:
        name = "xml";
        break;
    // Elements answer with their tag name and instructions with their target.
    default:
        name = node.name();
        break;
    }
    return S_OK;
}

HRESULT IXMLDOMNode::get_nodeValue(std::string& value) const
{
    value.clear();
    switch (m_kind) {
    case Kind::DetachedAttribute:
        value = m_detachedValue;
        return S_OK;
    case Kind::Attribute: {
        auto a = attached_attribute(m_node, m_attribute);
        if (!a)
            return E_FAIL;
        value = a.value();
        return S_OK;
    }
    case Kind::Node:
        break;
    }
    pugi::xml_node node = as_node(m_node);
    if (node.type() == pugi::node_element || node.type() == pugi::node_document)
        return S_FALSE;
    value = node.value();
    return S_OK;
}

HRESULT IXMLDOMNode::put_nodeValue(const std::string& value)
{
    switch (m_kind) {
    case Kind::DetachedAttribute:
        m_detachedValue = value;
        return S_OK;
    case Kind::Attribute: {
        auto a = attached_attribute(m_node, m_attribute);
        // A handle to a removed attribute finds nothing and fails before set_value is tried.
        return a && a.set_value(value.c_str()) ? S_OK : E_FAIL;
    }
    case Kind::Node:
        break;
    }
    pugi::xml_node node = as_node(m_node);
    if (node.type() == pugi::node_element || node.type() == pugi::node_document)
        return E_FAIL;
    return node.set_value(value.c_str()) ? S_OK : E_FAIL;
}

// An attribute's text is its value. For elements the text and CDATA pieces below are joined, and
// other nodes give their own value, so a comment yields its content.
HRESULT IXMLDOMNode::get_text(std::string& text) const
{
    if (is_attribute())
        return get_nodeValue(text);
    pugi::xml_node node = as_node(m_node);
    if (node.type() == pugi::node_element || node.type() == pugi::node_document)
        text = descendant_text(node);
    else
        text = node.value();
    return S_OK;
}

// Gives an element a single text child in place of its old children. Other nodes pass to
// put_nodeValue, which refuses a document. The data type is neither checked nor changed here;
// put_nodeTypedValue does the check.
HRESULT IXMLDOMNode::put_text(const std::string& text)
{
    if (is_attribute())
        return put_nodeValue(text);
    pugi::xml_node node = as_node(m_node);
    if (node.type() != pugi::node_element)
        return put_nodeValue(text);
    // The old children go to the detached nodes, so references to them stay valid.
    while (pugi::xml_node child = node.first_child())
        m_state->detached.append_move(child);
    // The children have already moved, so the version must rise even if adding the new text fails
    // below.
    ++m_state->version;
    // An empty text leaves the element with no child rather than with an empty text node.
    if (!text.empty() && !node.append_child(pugi::node_pcdata).set_value(text.c_str()))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT IXMLDOMNode::get_xml(std::string& text) const
{
    text.clear();
    if (is_attribute()) {
        std::string name, value;
        // Both calls fail for an attribute that has been removed from its element.
        if (get_nodeName(name) != S_OK || get_nodeValue(value) != S_OK)
            return E_FAIL;
        text = name + "=\"";
        append_escaped_attribute(text, value.c_str());
        text += '"';
        return S_OK;
    }
    pugi::xml_node node = as_node(m_node);
    StringWriter writer;
    if (node.type() == pugi::node_document) {
        // The document is printed child by child, because printing it as a whole would write out
        // the holder and the nodes kept in it.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (!m_state->is_detached_holder(child))
                child.print(writer, "", kFormat, pugi::encoding_utf8);
        }
    } else {
        node.print(writer, "", kFormat, pugi::encoding_utf8);
    }
    text = std::move(writer.text);
    return S_OK;
}

HRESULT IXMLDOMNode::get_parentNode(IXMLDOMNodePtr& parent) const
{
    parent.reset();
    if (is_attribute())
        return S_FALSE;
    pugi::xml_node up = as_node(m_node).parent();
    // A node directly under the holder counts as having no parent, so a created or removed node
    // looks free-standing to the caller.
    if (!up || m_state->is_detached_holder(up))
        return S_FALSE;
    // A top-level node gets the document back as a plain node; get_ownerDocument is the call that
    // gives an IXMLDOMDocument.
    parent = wrap(m_state, up);
    return S_OK;
}

HRESULT IXMLDOMNode::get_firstChild(IXMLDOMNodePtr& child) const
{
    child.reset();
    if (is_attribute())
        return S_FALSE;
    pugi::xml_node first = as_node(m_node).first_child();
    // One step is enough: the holder is the document's first child, both in a new state and after
    // loadXML, which prepends it.
    if (first && m_state->is_detached_holder(first))
        first = first.next_sibling();
    if (!first)
        return S_FALSE;
    child = wrap(m_state, first);
    return S_OK;
}

// Asks get_firstChild, so a document that contains nothing but the holder answers false.
HRESULT IXMLDOMNode::hasChildNodes(bool* has) const
{
    if (!has)
        return E_POINTER;
    IXMLDOMNodePtr first;
    get_firstChild(first);
    *has = first != nullptr;
    return *has ? S_OK : S_FALSE;
}

// The list gets the address of this node and reads the children when first asked. A text or
// comment node gives an empty list, an attribute an error.
HRESULT IXMLDOMNode::get_childNodes(IXMLDOMNodeListPtr& children) const
{
    if (is_attribute())
        return E_FAIL;
    children.reset(new IXMLDOMNodeList(m_state, m_node, IXMLDOMNodeList::Source::Children, {}));
    return S_OK;
}

// The map stores the element and not its attributes, so later changes to them show through it.
HRESULT IXMLDOMNode::get_attributes(IXMLDOMNamedNodeMapPtr& attributes) const
{
    attributes.reset();
    if (is_attribute() || as_node(m_node).type() != pugi::node_element)
        return S_FALSE;
    attributes.reset(new IXMLDOMNamedNodeMap(m_state, m_node));
    return S_OK;
}

// Makes a new document object on the shared state. Two calls give different pointers, to be
// compared with IsSameNode, and loadXML on one of them does not change the tree the other shows.
HRESULT IXMLDOMNode::get_ownerDocument(IXMLDOMDocumentPtr& document) const
{
    document.reset(new IXMLDOMDocument(m_state));
    return S_OK;
}

namespace {

// Whether a node of this kind may be inserted under the parent.
bool may_insert(const std::shared_ptr<DocumentState>& state, const IXMLDOMNode& parent, pugi::xml_node parentNode,
                const IXMLDOMNodePtr& child)
{
    DOMNodeType type;
    // Stops before type is read if it was not filled in.
    if (!child || child->get_nodeType(&type) != S_OK)
        return false;
    if (type == NODE_ATTRIBUTE || type == NODE_DOCUMENT)
        return false;
    if (parentNode.type() != pugi::node_element && parentNode.type() != pugi::node_document)
        return false;
    // A document has at most one element.
    if (parentNode.type() == pugi::node_document && type == NODE_ELEMENT) {
        // The holder is an element under the document too and must not count as its one element,
        // or no root element could be put in.
        for (pugi::xml_node n = parentNode.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element && !state->is_detached_holder(n))
                return false;
        }
    }
    return true;
}

}

// Moves the child and does not copy it: a node that already has a place leaves it. Its address
// stays the same, so existing handles and its data type remain valid. Nodes of another document
// are refused, because their addresses belong to another tree.
HRESULT IXMLDOMNode::appendChild(const IXMLDOMNodePtr& child, IXMLDOMNodePtr* added)
{
    if (added)
        added->reset();
    if (is_attribute() || !child || child->m_state != m_state)
        return E_INVALIDARG;
    pugi::xml_node parent = as_node(m_node);
    if (!may_insert(m_state, *this, parent, child))
        return E_FAIL;
    // pugixml refuses a move that would put a node under itself.
    if (!parent.append_move(as_node(child->m_node)))
        return E_FAIL;
    // Raised after the move has succeeded, so that lists made earlier show the child in its new
    // place.
    ++m_state->version;
    if (added)
        *added = child;
    return S_OK;
}

// The child is moved to the holder and not deleted, so that the caller's handle can be used again,
// for instance in appendChild.
HRESULT IXMLDOMNode::removeChild(const IXMLDOMNodePtr& child, IXMLDOMNodePtr* removed)
{
    if (removed)
        removed->reset();
    if (is_attribute() || !child || child->m_state != m_state || child->is_attribute())
        return E_INVALIDARG;
    pugi::xml_node node = as_node(child->m_node);
    // The child must be directly under this node; a deeper descendant is refused.
    if (node.parent() != as_node(m_node))
        return E_INVALIDARG;
    if (!m_state->detached.append_move(node))
        return E_FAIL;
    ++m_state->version;
    if (removed)
        *removed = child;
    return S_OK;
}

// Takes the old node out, then inserts the new one at its place, and puts the old one back if that
// fails. *replaced is filled on success and left empty on failure.
HRESULT IXMLDOMNode::replaceChild(const IXMLDOMNodePtr& child, const IXMLDOMNodePtr& old, IXMLDOMNodePtr* replaced)
{
    if (replaced)
        replaced->reset();
    if (is_attribute() || !child || !old || child->m_state != m_state || old->m_state != m_state || old->is_attribute())
        return E_INVALIDARG;
    pugi::xml_node parent = as_node(m_node);
    pugi::xml_node oldNode = as_node(old->m_node);
    if (oldNode.parent() != parent)
        return E_INVALIDARG;
    // Replacing a node by itself must end here, before the node is moved to the holder and its
    // place is lost.
    if (child->IsSameNode(*old)) {
        if (replaced)
            *replaced = old;
        return S_OK;
    }
    // The old node leaves first, so that a document's one element may be replaced.
    pugi::xml_node after = oldNode.previous_sibling();
    if (!m_state->detached.append_move(oldNode))
        return E_FAIL;
    // Raised before the insertion is tried: the tree has changed already, and lists may rebuild
    // even if the old node returns.
    ++m_state->version;
    // With no earlier sibling the new node goes first. In a document after is at least the holder,
    // so the holder keeps its first place. An attribute is refused by may_insert before its
    // m_node, which is not a node to move, would be used.
    bool inserted = may_insert(m_state, *this, parent, child)
        && (after ? parent.insert_move_after(as_node(child->m_node), after)
                  : parent.prepend_move(as_node(child->m_node)));
    if (!inserted) {
        // Put the old node back where it was.
        if (after)
            parent.insert_move_after(oldNode, after);
        else
            parent.prepend_move(oldNode);
        return E_FAIL;
    }
    if (replaced)
        *replaced = old;
    return S_OK;
}

HRESULT IXMLDOMNode::put_dataType(const char* type)
{
    std::string name = type ? type : "";
    // "string" and a null or empty name are the same thing here: no type is stored, and
    // get_dataType then answers S_FALSE.
    if (name == "string")
        name.clear();
    if (!name.empty() && name != kBase64)
        return E_FAIL;
    if (name == kBase64) {
        std::string text;
        // The present text must decode before the type is accepted. An empty element passes, since
        // empty text decodes to no bytes, so the type may be set first and the bytes later.
        if (get_text(text) != S_OK || !xml::Base64Decode(text))
            return E_FAIL;
    }
    // A detached attribute carries its type in the object until setNamedItem enters it in
    // dataTypes.
    if (m_kind == Kind::DetachedAttribute) {
        m_detachedType = name;
    } else if (name.empty()) {
        m_state->dataTypes.erase(type_key());
    } else {
        m_state->dataTypes[type_key()] = name;
    }
    return S_OK;
}

// S_FALSE with an empty text means untyped, and get_nodeTypedValue and put_nodeTypedValue rely on
// the text being emptied.
HRESULT IXMLDOMNode::get_dataType(std::string& type) const
{
    type.clear();
    if (m_kind == Kind::DetachedAttribute) {
        type = m_detachedType;
    } else if (auto it = m_state->dataTypes.find(type_key()); it != m_state->dataTypes.end()) {
        type = it->second;
    }
    return type.empty() ? S_FALSE : S_OK;
}

HRESULT IXMLDOMNode::get_nodeTypedValue(XMLTypedValue& value) const
{
    std::string type, text;
    get_dataType(type);
    if (get_text(text) != S_OK)
        return E_FAIL;
    if (type == kBase64) {
        auto bytes = xml::Base64Decode(text);
        // The text may have changed since the type was set, because put_text and put_nodeValue do
        // not look at the type.
        if (!bytes)
            return E_FAIL;
        value = std::move(*bytes);
    } else {
        value = std::move(text);
    }
    return S_OK;
}

HRESULT IXMLDOMNode::put_nodeTypedValue(const XMLTypedValue& value)
{
    std::string type;
    get_dataType(type);
    if (auto const* bytes = std::get_if<std::vector<BYTE>>(&value)) {
        // Bytes can be stored just in a node typed "bin.base64" beforehand. Then the bytes 4D 61
        // 6E are stored as the text "TWFu".
        if (type != kBase64)
            return E_INVALIDARG;
        return put_text(xml::Base64Encode(bytes->data(), bytes->size()));
    }
    auto const& text = std::get<std::string>(value);
    // Text for a typed node must decode as well, but it is stored as given, with its white space.
    if (type == kBase64 && !xml::Base64Decode(text))
        return E_FAIL;
    return put_text(text);
}

HRESULT IXMLDOMNode::getAttribute(const char* name, std::string& value) const
{
    value.clear();
    if (is_attribute() || !name || as_node(m_node).type() != pugi::node_element)
        return E_FAIL;
    pugi::xml_attribute a = as_node(m_node).attribute(name);
    // S_FALSE tells a missing attribute from one whose value is empty, as value is empty in both
    // cases.
    if (!a)
        return S_FALSE;
    value = a.value();
    return S_OK;
}

// Overwrites the attribute if it exists and otherwise appends it. The version stays as it is,
// because node lists hold no attributes. A null name is refused by is_valid_name.
HRESULT IXMLDOMNode::setAttribute(const char* name, const std::string& value)
{
    if (is_attribute() || as_node(m_node).type() != pugi::node_element || !is_valid_name(name))
        return E_FAIL;
    pugi::xml_node node = as_node(m_node);
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    return a && a.set_value(value.c_str()) ? S_OK : E_OUTOFMEMORY;
}

// The name is copied into the list, and "*" selects elements of whatever name. The search covers
// the descendants and leaves out this node itself.
HRESULT IXMLDOMNode::getElementsByTagName(const char* name, IXMLDOMNodeListPtr& list) const
{
    list.reset();
    if (is_attribute() || !name)
        return E_FAIL;
    list.reset(new IXMLDOMNodeList(m_state, m_node, IXMLDOMNodeList::Source::ElementsByName, name));
    return S_OK;
}

// Handles are made anew by wrap, so equal pointers are not the test for equal nodes; the addresses
// in the tree are compared instead. A detached attribute has no such address, which leaves the
// object itself as its identity.
bool IXMLDOMNode::IsSameNode(const IXMLDOMNode& other) const
{
    if (m_kind == Kind::DetachedAttribute || other.m_kind == Kind::DetachedAttribute)
        return this == &other;
    return m_state == other.m_state && m_kind == other.m_kind && m_node == other.m_node
        && m_attribute == other.m_attribute;
}

namespace {

// The constructors of IXMLDOMNode are protected, and make_shared needs one it can call. The local
// struct adds nothing but a public constructor.
IXMLDOMNodePtr wrap(const std::shared_ptr<DocumentState>& state, pugi::xml_node node)
{
    struct Node : IXMLDOMNode {
        Node(std::shared_ptr<DocumentState> s, pugi::xml_node_struct* n)
            : IXMLDOMNode(std::move(s), n)
        {
        }
    };
    return std::make_shared<Node>(state, node.internal_object());
}

// Keeps the owning element beside the attribute, since attached_attribute searches that element
// whenever the handle is used.
IXMLDOMNodePtr wrap_attribute(const std::shared_ptr<DocumentState>& state, pugi::xml_node owner,
                              pugi::xml_attribute attribute)
{
    struct Attribute : IXMLDOMNode {
        Attribute(std::shared_ptr<DocumentState> s, pugi::xml_node_struct* o, pugi::xml_attribute_struct* a)
            : IXMLDOMNode(std::move(s), o, a)
        {
        }
    };
    return std::make_shared<Attribute>(state, owner.internal_object(), attribute.internal_object());
}

IXMLDOMNodePtr make_detached_attribute(const std::shared_ptr<DocumentState>& state, std::string name)
{
    struct Detached : IXMLDOMNode {
        Detached(std::shared_ptr<DocumentState> s, std::string n)
            : IXMLDOMNode(std::move(s), std::move(n))
        {
        }
    };
    return std::make_shared<Detached>(state, std::move(name));
}

}

// ---- IXMLDOMDocument ----

IXMLDOMDocument::IXMLDOMDocument(std::shared_ptr<DocumentState> state)
    : IXMLDOMNode(state, state->document.internal_object())
{
}

IXMLDOMDocument::~IXMLDOMDocument() = default;

HRESULT CreateXMLDOMDocument(const char* progId, IXMLDOMDocumentPtr& document)
{
    document.reset();
    constexpr const char* kName = "Msxml2.DOMDocument";
    size_t length = std::strlen(kName);
    // The name must end after the prefix or go on with a dot: "Msxml2.DOMDocument.4.0" passes,
    // "Msxml2.DOMDocument40" does not. A shorter id already differs in strncmp, so progId[length]
    // is not read past its end.
    if (!progId || std::strncmp(progId, kName, length) != 0 || (progId[length] != 0 && progId[length] != '.'))
        return REGDB_E_CLASSNOTREG;
    // The constructor is private and this function is a friend, so new is used here where
    // make_shared would have no access.
    document.reset(new IXMLDOMDocument(std::make_shared<DocumentState>()));
    return S_OK;
}

// The text is parsed into a second state that replaces the empty one after the checks have passed.
// The early returns therefore leave an empty but usable document.
HRESULT IXMLDOMDocument::loadXML(const char* text, size_t length, bool* ok)
{
    if (ok)
        *ok = false;
    // Nodes of the old tree keep it alive; this document starts a new one,
    // which stays empty when the text does not parse.
    m_state = std::make_shared<DocumentState>();
    // m_node points into the state, so the two must change together, here and at the end.
    m_node = m_state->document.internal_object();
    if (!text)
        return S_FALSE;
    auto state = std::make_shared<DocumentState>();
    pugi::xml_document& document = state->document;
    if (!document.load_buffer(text, length, kParseOptions, pugi::encoding_utf8))
        return S_FALSE;
    // Well-formed means exactly one element at the top (pugixml takes more).
    int elements = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_doctype)
            return S_FALSE;
        // The comparison adds 1 for an element and 0 otherwise. "<a/><b/>" counts 2 and is
        // refused, as is text with comments alone.
        elements += child.type() == pugi::node_element;
    }
    if (elements != 1)
        return S_FALSE;
    // Loading replaced the hidden holder of detached nodes; it goes first.
    state->detached = document.prepend_child(pugi::node_element);
    if (!state->detached)
        return E_OUTOFMEMORY;
    m_state = std::move(state);
    m_node = m_state->document.internal_object();
    if (ok)
        *ok = true;
    return S_OK;
}

HRESULT IXMLDOMDocument::get_xml(std::string& text) const
{
    return IXMLDOMNode::get_xml(text);
}

HRESULT IXMLDOMDocument::get_documentElement(IXMLDOMElementPtr& element) const
{
    element.reset();
    for (pugi::xml_node child = m_state->document.first_child(); child; child = child.next_sibling()) {
        // The holder is an element as well and comes first, so without the second test it would be
        // taken for the root.
        if (child.type() == pugi::node_element && !m_state->is_detached_holder(child)) {
            element = wrap(m_state, child);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT IXMLDOMDocument::createElement(const char* name, IXMLDOMElementPtr& element)
{
    element.reset();
    if (!is_valid_name(name))
        return E_FAIL;
    // The new element waits under the holder until it is inserted. The version need not rise,
    // because the lists do not show what the holder contains.
    pugi::xml_node node = m_state->detached.append_child(name);
    if (!node)
        return E_OUTOFMEMORY;
    element = wrap(m_state, node);
    return S_OK;
}

// The tree is not touched: the attribute exists in its handle alone until setNamedItem puts it
// into an element.
HRESULT IXMLDOMDocument::createAttribute(const char* name, IXMLDOMAttributePtr& attribute)
{
    attribute.reset();
    if (!is_valid_name(name))
        return E_FAIL;
    attribute = make_detached_attribute(m_state, name);
    return S_OK;
}

HRESULT IXMLDOMDocument::createNode(DOMNodeType type, const char* name, const char* namespaceURI, IXMLDOMNodePtr& node)
{
    node.reset();
    // A null or empty namespace passes; a real one is refused before the type is looked at.
    if (namespaceURI && *namespaceURI)
        return E_NOTIMPL;
    if (type == NODE_ELEMENT)
        return createElement(name, node);
    if (type == NODE_ATTRIBUTE)
        return createAttribute(name, node);
    return E_NOTIMPL;
}

// ---- IXMLDOMNodeList ----

IXMLDOMNodeList::IXMLDOMNodeList(std::shared_ptr<DocumentState> state, pugi::xml_node_struct* root, Source source,
                                 std::string name)
    : m_state(std::move(state))
    , m_root(root)
    , m_source(source)
    , m_name(std::move(name))
{
}

// Rebuilds the stored addresses if the tree has changed since the last walk. They remain valid in
// between, because nodes are moved and not deleted.
void IXMLDOMNodeList::refresh()
{
    // m_version starts at UINT64_MAX and a new state at 0, so the first call does walk the tree.
    if (m_version == m_state->version)
        return;
    m_version = m_state->version;
    m_nodes.clear();
    pugi::xml_node root = as_node(m_root);
    if (m_source == Source::Children) {
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (!m_state->is_detached_holder(child))
                m_nodes.push_back(child.internal_object());
        }
        return;
    }
    // Descendant elements in document order, walked without recursion.
    bool any = m_name == "*";
    pugi::xml_node node = root.first_child();
    while (node) {
        // When the root is the document, the holder is among its children. It is stepped over with
        // everything below it, so that elements not yet inserted or already removed do not match.
        bool descend = !m_state->is_detached_holder(node);
        if (descend && node.type() == pugi::node_element && (any || m_name == node.name()))
            m_nodes.push_back(node.internal_object());
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Returns to the nearest ancestor with a following sibling, and ends the walk at the root
        // so that matches stay inside it.
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
}

HRESULT IXMLDOMNodeList::get_length(LONG* length)
{
    if (!length)
        return E_POINTER;
    refresh();
    *length = static_cast<LONG>(m_nodes.size());
    return S_OK;
}

HRESULT IXMLDOMNodeList::get_item(LONG index, IXMLDOMNodePtr& node)
{
    node.reset();
    refresh();
    // The negative test comes first, as a negative index cast to size_t would be a huge number.
    if (index < 0 || static_cast<size_t>(index) >= m_nodes.size())
        return S_FALSE;
    node = wrap(m_state, as_node(m_nodes[index]));
    return S_OK;
}

// The cursor is an index into the live list, not a node. After the first of a, b, c has been
// returned and then removed, the cursor is 1 in the list b, c and c comes next. At the end it
// stays put, so a node appended later is still found.
HRESULT IXMLDOMNodeList::nextNode(IXMLDOMNodePtr& node)
{
    HRESULT hr = get_item(static_cast<LONG>(m_cursor), node);
    if (hr == S_OK)
        ++m_cursor;
    return hr;
}

HRESULT IXMLDOMNodeList::reset()
{
    m_cursor = 0;
    return S_OK;
}

// ---- IXMLDOMNamedNodeMap ----

IXMLDOMNamedNodeMap::IXMLDOMNamedNodeMap(std::shared_ptr<DocumentState> state, pugi::xml_node_struct* element)
    : m_state(std::move(state))
    , m_element(element)
{
}

HRESULT IXMLDOMNamedNodeMap::get_length(LONG* length)
{
    if (!length)
        return E_POINTER;
    LONG count = 0;
    // Counted afresh on each call, since attribute changes do not raise the version.
    for (pugi::xml_attribute a = as_node(m_element).first_attribute(); a; a = a.next_attribute())
        ++count;
    *length = count;
    return S_OK;
}

HRESULT IXMLDOMNamedNodeMap::get_item(LONG index, IXMLDOMNodePtr& attribute)
{
    attribute.reset();
    LONG i = 0;
    for (pugi::xml_attribute a = as_node(m_element).first_attribute(); a; a = a.next_attribute(), ++i) {
        // A negative index matches no position and ends in S_FALSE, as one past the end does.
        if (i == index) {
            attribute = wrap_attribute(m_state, as_node(m_element), a);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT IXMLDOMNamedNodeMap::getNamedItem(const char* name, IXMLDOMNodePtr& attribute)
{
    attribute.reset();
    if (!name)
        return E_INVALIDARG;
    pugi::xml_attribute a = as_node(m_element).attribute(name);
    if (!a)
        return S_FALSE;
    attribute = wrap_attribute(m_state, as_node(m_element), a);
    return S_OK;
}

namespace {

// A detached copy of an attribute that leaves its element.
IXMLDOMNodePtr detached_copy(const std::shared_ptr<DocumentState>& state, pugi::xml_attribute a)
{
    // The value goes in before the type, because put_dataType checks the text that is present. The
    // copy no longer depends on the pugixml attribute, which may then be overwritten or deleted.
    IXMLDOMNodePtr copy = make_detached_attribute(state, a.name());
    copy->put_nodeValue(a.value());
    if (auto it = state->dataTypes.find(a.internal_object()); it != state->dataTypes.end())
        copy->put_dataType(it->second.c_str());
    return copy;
}

}

// Writes the name, value and type of a detached attribute into the element, then turns the
// caller's handle into an attached one, so that later changes through it reach the tree.
HRESULT IXMLDOMNamedNodeMap::setNamedItem(const IXMLDOMNodePtr& attribute, IXMLDOMNodePtr* replaced)
{
    if (replaced)
        replaced->reset();
    if (!attribute || attribute->m_state != m_state)
        return E_INVALIDARG;
    // An attribute already in this element is left as it is; one held by another element must
    // first be removed there.
    if (attribute->m_kind == IXMLDOMNode::Kind::Attribute)
        return attribute->m_node == m_element ? S_OK : E_FAIL; // already in an element
    if (attribute->m_kind != IXMLDOMNode::Kind::DetachedAttribute)
        return E_INVALIDARG;
    pugi::xml_node element = as_node(m_element);
    pugi::xml_attribute a = element.attribute(attribute->m_detachedName.c_str());
    // An attribute of the same name is reused in place and keeps its position. The copy for the
    // caller has to be taken before its value is overwritten below.
    if (a) {
        if (replaced)
            *replaced = detached_copy(m_state, a);
    } else {
        a = element.append_attribute(attribute->m_detachedName.c_str());
    }
    if (!a || !a.set_value(attribute->m_detachedValue.c_str()))
        return E_OUTOFMEMORY;
    // A reused attribute may have an entry from its former value, so an untyped newcomer must
    // erase it.
    if (attribute->m_detachedType.empty())
        m_state->dataTypes.erase(a.internal_object());
    else
        m_state->dataTypes[a.internal_object()] = attribute->m_detachedType;
    // From here on the element holds the data, and the handle's own name, value and type are
    // emptied.
    attribute->m_kind = IXMLDOMNode::Kind::Attribute;
    attribute->m_node = m_element;
    attribute->m_attribute = a.internal_object();
    attribute->m_detachedName.clear();
    attribute->m_detachedValue.clear();
    attribute->m_detachedType.clear();
    return S_OK;
}

HRESULT IXMLDOMNamedNodeMap::removeNamedItem(const char* name, IXMLDOMNodePtr* removed)
{
    if (removed)
        removed->reset();
    if (!name)
        return E_INVALIDARG;
    pugi::xml_node element = as_node(m_element);
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        return S_FALSE;
    // Copied while the attribute and its type entry still exist; the two lines below destroy both.
    if (removed)
        *removed = detached_copy(m_state, a);
    // The entry is keyed by address, so if it stayed, a later attribute placed at the same address
    // would take over the type.
    m_state->dataTypes.erase(a.internal_object());
    element.remove_attribute(a);
    return S_OK;
}
