// The XML storage: the same object store as one XML document. The root
// element "Document" holds one element per object, named by the object's
// type name and carrying its id as the attribute "OId" in registry form;
// every property is an attribute of that element (numbers in decimal, bools
// as "-1"/"0", ids in registry form, bytes in Base64).
#pragma once

#include "persist/Storage.h"

#include <xml/msxml.h>

class CXMLStorageManager;

class CXMLStorage : public CStorage {
public:
    CXMLStorage(CXMLStorageManager* manager, IXMLDOMNodePtr node);
    ~CXMLStorage() override;

    using CStorage::Load;
    using CStorage::Save;

    // An id in registry form rather than as bytes.
    bool Save(const char* name, const GUID& value) override;
    bool Save(const char* name, const VARIANT& value) override;
    bool Save(const char* name, const char* value) override;
    bool Save(const char* name, bool value) override;
    bool Save(const char* name, double value) override;
    bool Save(const char* name, LONG value) override;
    bool SaveBinary(const char* name, const void* data, int length) override;

    bool Load(const char* name, GUID& value) override;
    // The attribute's text as a string variant.
    bool Load(const char* name, VARIANT& value) override;
    bool Load(const char* name, CString& value) override;
    // False exactly when the text is "0".
    bool Load(const char* name, bool& value) override;
    bool Load(const char* name, double& value) override;
    bool Load(const char* name, LONG& value) override;
    // 0 when absent or not Base64.
    int LoadBinarySize(const char* name) override;
    // Copies the bytes only when size is exactly their number.
    bool LoadBinary(const char* name, void* data, int size) override;
    bool HasProperty(const char* name) override;

    IXMLDOMNodePtr GetNode() const { return m_node; }
    // Puts node in the place of this storage's element and works on it from
    // now on.
    bool SetData(IXMLDOMNodePtr node);

private:
    // The element's attribute map, taken when first needed.
    const IXMLDOMNamedNodeMapPtr& Attributes();
    bool SaveText(const char* name, const std::string& text);
    bool LoadText(const char* name, std::string& text);
    // The attribute's bytes, when it holds Base64.
    bool LoadBytes(const char* name, std::vector<BYTE>& bytes);

    IXMLDOMNodePtr m_node;
    IXMLDOMNamedNodeMapPtr m_attributes;
    friend class CXMLStorageManager;
    // The object a load made or found for this storage.
    CPersistentObject* m_loaded { nullptr };
    // Whether an attribute of the element may carry a data type ("bin.base64").
    bool m_typed { false };
    // The text of the value at hand, kept for its room.
    std::string m_text;
};

class CXMLStorageManager : public CStorageManager {
public:
    // Starts an empty document; without an XML DOM the document stays null
    // and every operation fails.
    explicit CXMLStorageManager(CPOM* pom);
    ~CXMLStorageManager() override;

    // Parses the text and creates or finds its objects, then lets each load
    // its properties. False for text that is not XML or whose document
    // element is not "Document".
    bool Load(const void* data, LONG length, bool remapIds) override;
    // The document's text, in a block allocated with malloc.
    bool Save(void*& data, LONG& length) override;
    bool Restore() override;
    CStorage* CreateStorage(CPersistentObject* object) override;
    CStorage* GetStorage(GUID id) override;
    bool RemoveStorageObject(GUID id) override;
    bool GetObjectsByType(const char* type, std::list<CPersistentObject*>& out) override;

    // Reads the storages of the root's elements and loads their objects.
    bool LoadSectionFromFile();

    IXMLDOMDocumentPtr GetDocument() const { return m_document; }

private:
    IXMLDOMDocumentPtr m_document;
    IXMLDOMNodePtr m_root;
    IXMLDOMNodeListPtr m_children;
};
