// The XML DOM of the platform layer, in the shape of the MSXML document
// object model: a document made by program id, element and attribute nodes,
// live child lists, attribute maps, typed values ("bin.base64") and the text
// form of a node. Strings are 8-bit text in the ANSI code page (UTF-8 here)
// where MSXML takes BSTRs, and nodes are shared pointers where MSXML hands
// out COM references; calls answer HRESULTs as MSXML does (S_FALSE for "no
// such node").
//
// Nodes made by createElement or createAttribute, or removed from their
// parent, stay valid and belong to their document until they are inserted
// again. Loading a new text into a document does not invalidate nodes taken
// from the old tree; they keep it alive.
//
// Document type declarations are refused when text is loaded: no entity is
// ever declared or expanded, so neither external nor recursive entities can
// be smuggled in.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}

typedef enum tagDOMNodeType {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12
} DOMNodeType;

class IXMLDOMNode;
class IXMLDOMDocument;
class IXMLDOMNodeList;
class IXMLDOMNamedNodeMap;
using IXMLDOMNodePtr = std::shared_ptr<IXMLDOMNode>;
using IXMLDOMDocumentPtr = std::shared_ptr<IXMLDOMDocument>;
using IXMLDOMNodeListPtr = std::shared_ptr<IXMLDOMNodeList>;
using IXMLDOMNamedNodeMapPtr = std::shared_ptr<IXMLDOMNamedNodeMap>;
// Elements and attributes are nodes with the element and attribute calls.
using IXMLDOMElement = IXMLDOMNode;
using IXMLDOMAttribute = IXMLDOMNode;
using IXMLDOMElementPtr = IXMLDOMNodePtr;
using IXMLDOMAttributePtr = IXMLDOMNodePtr;

// A typed node value: text, or the bytes of a "bin.base64" node.
using XMLTypedValue = std::variant<std::string, std::vector<BYTE>>;

namespace xmldom {
struct DocumentState;
}

class IXMLDOMNode {
public:
    virtual ~IXMLDOMNode();

    HRESULT get_nodeType(DOMNodeType* type) const;
    HRESULT get_nodeName(std::string& name) const;
    // The value of an attribute, text, comment or instruction; S_FALSE and
    // an empty text for elements and documents.
    HRESULT get_nodeValue(std::string& value) const;
    HRESULT put_nodeValue(const std::string& value);
    // The concatenated text of the node and its descendants.
    HRESULT get_text(std::string& text) const;
    HRESULT put_text(const std::string& text);
    // The node in its text form.
    HRESULT get_xml(std::string& text) const;

    HRESULT get_parentNode(IXMLDOMNodePtr& parent) const;
    HRESULT get_firstChild(IXMLDOMNodePtr& child) const;
    HRESULT get_childNodes(IXMLDOMNodeListPtr& children) const;
    HRESULT get_attributes(IXMLDOMNamedNodeMapPtr& attributes) const;
    HRESULT get_ownerDocument(IXMLDOMDocumentPtr& document) const;
    HRESULT hasChildNodes(bool* has) const;

    HRESULT appendChild(const IXMLDOMNodePtr& child, IXMLDOMNodePtr* added);
    HRESULT removeChild(const IXMLDOMNodePtr& child, IXMLDOMNodePtr* removed);
    HRESULT replaceChild(const IXMLDOMNodePtr& child, const IXMLDOMNodePtr& old, IXMLDOMNodePtr* replaced);

    // Data types: "string" (or an empty name: untyped) and "bin.base64".
    // Setting a type checks that the present text is of it.
    HRESULT put_dataType(const char* type);
    HRESULT get_dataType(std::string& type) const;
    // The value in its data type: bytes for "bin.base64", text otherwise.
    HRESULT get_nodeTypedValue(XMLTypedValue& value) const;
    HRESULT put_nodeTypedValue(const XMLTypedValue& value);

    // Element calls: E_FAIL on other nodes.
    HRESULT getAttribute(const char* name, std::string& value) const;
    HRESULT setAttribute(const char* name, const std::string& value);
    HRESULT getElementsByTagName(const char* name, IXMLDOMNodeListPtr& list) const;

    bool IsSameNode(const IXMLDOMNode& other) const;

protected:
    friend class IXMLDOMDocument;
    friend class IXMLDOMNodeList;
    friend class IXMLDOMNamedNodeMap;
    friend struct xmldom::DocumentState;

    IXMLDOMNode(std::shared_ptr<xmldom::DocumentState> state, pugi::xml_node_struct* node);
    IXMLDOMNode(std::shared_ptr<xmldom::DocumentState> state, pugi::xml_node_struct* owner,
                pugi::xml_attribute_struct* attribute);
    IXMLDOMNode(std::shared_ptr<xmldom::DocumentState> state, std::string name);

    bool is_attribute() const { return m_kind != Kind::Node; }
    const void* type_key() const;

    enum class Kind { Node, Attribute, DetachedAttribute };
    std::shared_ptr<xmldom::DocumentState> m_state;
    Kind m_kind { Kind::Node };
    pugi::xml_node_struct* m_node { nullptr };           // the node, or an attribute's element
    pugi::xml_attribute_struct* m_attribute { nullptr }; // an attached attribute
    std::string m_detachedName;                          // an attribute in no element
    std::string m_detachedValue;
    std::string m_detachedType;
};

class IXMLDOMDocument : public IXMLDOMNode {
public:
    ~IXMLDOMDocument() override;

    // Replaces the content by the parsed text. *ok is VARIANT_FALSE-like
    // (false) and S_FALSE is returned when the text is not well-formed or
    // holds a document type declaration; the document is then empty.
    HRESULT loadXML(const char* text, size_t length, bool* ok);
    HRESULT loadXML(const std::string& text, bool* ok) { return loadXML(text.data(), text.size(), ok); }
    // The text form of the whole document.
    HRESULT get_xml(std::string& text) const;

    HRESULT get_documentElement(IXMLDOMElementPtr& element) const;
    HRESULT createElement(const char* name, IXMLDOMElementPtr& element);
    HRESULT createAttribute(const char* name, IXMLDOMAttributePtr& attribute);
    // NODE_ELEMENT or NODE_ATTRIBUTE in the empty namespace.
    HRESULT createNode(DOMNodeType type, const char* name, const char* namespaceURI, IXMLDOMNodePtr& node);

private:
    friend HRESULT CreateXMLDOMDocument(const char*, IXMLDOMDocumentPtr&);
    friend class IXMLDOMNode;
    explicit IXMLDOMDocument(std::shared_ptr<xmldom::DocumentState> state);
};

// A live list: it follows the changes of the tree it was taken from.
class IXMLDOMNodeList {
public:
    HRESULT get_length(LONG* length);
    // S_FALSE and no node past the end.
    HRESULT get_item(LONG index, IXMLDOMNodePtr& node);
    HRESULT nextNode(IXMLDOMNodePtr& node);
    HRESULT reset();

private:
    friend class IXMLDOMNode;
    enum class Source { Children, ElementsByName };
    IXMLDOMNodeList(std::shared_ptr<xmldom::DocumentState> state, pugi::xml_node_struct* root, Source source,
                    std::string name);
    void refresh();

    std::shared_ptr<xmldom::DocumentState> m_state;
    pugi::xml_node_struct* m_root;
    Source m_source;
    std::string m_name;
    uint64_t m_version { UINT64_MAX };
    std::vector<pugi::xml_node_struct*> m_nodes;
    size_t m_cursor { 0 };
};

class IXMLDOMNamedNodeMap {
public:
    HRESULT get_length(LONG* length);
    HRESULT get_item(LONG index, IXMLDOMNodePtr& attribute);
    // S_FALSE and no node when the element has no such attribute.
    HRESULT getNamedItem(const char* name, IXMLDOMNodePtr& attribute);
    // Puts an attribute made by createAttribute into the element; an attribute
    // of the same name is replaced (its old node is given back in *replaced).
    HRESULT setNamedItem(const IXMLDOMNodePtr& attribute, IXMLDOMNodePtr* replaced);
    HRESULT removeNamedItem(const char* name, IXMLDOMNodePtr* removed);

private:
    friend class IXMLDOMNode;
    IXMLDOMNamedNodeMap(std::shared_ptr<xmldom::DocumentState> state, pugi::xml_node_struct* element);
    std::shared_ptr<xmldom::DocumentState> m_state;
    pugi::xml_node_struct* m_element;
};

// Creates an empty document by program id ("Msxml2.DOMDocument", with or
// without a version such as ".4.0"); REGDB_E_CLASSNOTREG for any other id.
HRESULT CreateXMLDOMDocument(const char* progId, IXMLDOMDocumentPtr& document);

#ifndef REGDB_E_CLASSNOTREG
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#endif
