/*
 * Keeps the properties of objects as attributes of XML elements in a DOM document: an object is a
 * child element of the root, named after its type and carrying its id. A storage reads and writes
 * one such element, plain values as text and binary ones as Base64, while the manager holds the
 * document and files the storages by id. Loading parses a buffer, creates the objects in a first
 * pass and lets them read their properties in a second. Saving hands out the text of the whole
 * document, and restoring recreates missing objects from the storages still held.
 */
#include "persist/XMLStorage.h"

#include "persist/POM.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kProgId = "Msxml2.DOMDocument.4.0";
constexpr const char* kRootName = "Document";
// Properties are attributes of the same element, so one saved under this name would replace the
// object's id.
constexpr const char* kIdAttribute = "OId";
constexpr const char* kBase64 = "bin.base64";

// The registry form, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, into text (38
// characters, no terminator).
void format_guid(const GUID& id, char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    // Fills from the right, so leading zeros are kept: 0x2A with a count of 4 gives 002A.
    auto hex = [&](unsigned value, int count, char* out) {
        for (int i = count - 1; i >= 0; --i, value >>= 4)
            out[i] = digits[value & 15];
    };
    text[0] = '{';
    hex(id.Data1, 8, text + 1);
    text[9] = '-';
    hex(id.Data2, 4, text + 10);
    text[14] = '-';
    hex(id.Data3, 4, text + 15);
    text[19] = '-';
    hex(id.Data4[0], 2, text + 20);
    hex(id.Data4[1], 2, text + 22);
    text[24] = '-';
    // The last six bytes make up the final group: i = 2 lands at offset 25, i = 7 at 35 and 36,
    // just before the closing brace.
    for (int i = 2; i < 8; ++i)
        hex(id.Data4[i], 2, text + 25 + 2 * (i - 2));
    text[37] = '}';
}

// The leading integer of the text, as atol reads it (0 when there is none),
// held to the 32-bit range.
LONG text_to_long(const std::string& text)
{
    errno = 0;
    // Read in 64 bits so that a value too large for a LONG can be seen and clamped: 3000000000
    // becomes 2147483647 instead of wrapping to a negative number.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<LONG>(value);
}

// The leading number of the text, as atof reads it (0 when there is none),
// independent of the process's locale.
double text_to_double(const std::string& text)
{
    const char* p = text.c_str();
    // std::from_chars accepts neither leading white space nor a plus sign, so both are skipped by
    // hand.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // The plus stays in front of a minus: "+-5" then fails to parse and gives 0, as with atof,
    // instead of -5.
    if (*p == '+' && p[1] != '-')
        ++p;
    double value = 0;
    auto [end, error] = std::from_chars(p, text.c_str() + text.size(), value);
    // from_chars leaves value unchanged when the number does not fit, so strtod supplies the
    // result: infinity for "1e999".
    if (error == std::errc::result_out_of_range)
        return std::strtod(p, nullptr);
    return error == std::errc() ? value : 0.0;
}

bool is_element(const IXMLDOMNodePtr& node)
{
    DOMNodeType type = NODE_INVALID;
    return node && node->get_nodeType(&type) == S_OK && type == NODE_ELEMENT;
}

std::string name_of(const IXMLDOMNodePtr& node)
{
    std::string name;
    node->get_nodeName(name);
    return name;
}

// The id of an object element, when its "OId" is a well-formed id.
// The registry form back into an id: exactly the braced 38 characters, hex
// digits in either case.
bool parse_guid(const std::string& text, GUID& id)
{
    // The length is tested first, which keeps the fixed offsets here and in the digit table inside
    // the text.
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-'
        || text[37] != '}')
        return false;
    // Built once, on the first call. -1 marks a character that is no hex digit; the look-ups cast
    // to unsigned char so that bytes above 127 do not give a negative index.
    static const int8_t* values = [] {
        static int8_t table[256];
        std::fill(std::begin(table), std::end(table), int8_t(-1));
        for (int c = 0; c < 10; ++c)
            table['0' + c] = static_cast<int8_t>(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = table['A' + c] = static_cast<int8_t>(10 + c);
        return table;
    }();
    // Offsets of the 32 digits in the text, stepping over the braces and the dashes at 9, 14, 19
    // and 24.
    static const uint8_t digitsAt[32] = { 1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 15, 16, 17, 18,
                                          20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36 };
    BYTE bytes[16];
    for (int i = 0; i < 16; ++i) {
        int high = values[static_cast<unsigned char>(text[digitsAt[2 * i]])];
        int low = values[static_cast<unsigned char>(text[digitsAt[2 * i + 1]])];
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<BYTE>(high << 4 | low);
    }
    // The text has the highest byte first, so the fields are put together by shifts and do not
    // depend on the machine's byte order: "{01020304-" gives Data1 = 0x01020304. id is written
    // only after every digit has proved valid.
    id.Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
    id.Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    id.Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    std::memcpy(id.Data4, bytes + 8, 8);
    return true;
}

bool element_id(const IXMLDOMNodePtr& element, GUID& id)
{
    std::string text;
    return element->getAttribute(kIdAttribute, text) == S_OK && parse_guid(text, id);
}

}

// ---- CXMLStorage ----

CXMLStorage::CXMLStorage(CXMLStorageManager* manager, IXMLDOMNodePtr node)
    : CStorage(manager)
    , m_node(std::move(node))
{
}

// Fetched on first use and kept until SetData swaps the element; null without a node or when the
// fetch fails.
const IXMLDOMNamedNodeMapPtr& CXMLStorage::Attributes()
{
    if (!m_attributes && m_node)
        m_node->get_attributes(m_attributes);
    return m_attributes;
}

CXMLStorage::~CXMLStorage() = default;

// Puts node in the place of the present element in the document. The members change only after the
// tree has accepted the swap, so a failure leaves the storage on its old element.
bool CXMLStorage::SetData(IXMLDOMNodePtr node)
{
    if (!node || !m_node)
        return false;
    IXMLDOMNodePtr parent;
    if (m_node->get_parentNode(parent) != S_OK || !parent || parent->replaceChild(node, m_node, nullptr) != S_OK)
        return false;
    m_node = std::move(node);
    // The new element may bring attributes that already have a data type, and the cached map still
    // belongs to the old element.
    m_typed = true;
    m_attributes.reset();
    return true;
}

bool CXMLStorage::SaveText(const char* name, const std::string& text)
{
    if (!name || !m_node)
        return false;
    // Plain text straight into the element; an attribute that may carry a
    // data type goes through a new attribute node, which drops the type.
    if (!m_typed)
        return m_node->setAttribute(name, text) == S_OK;
    IXMLDOMDocumentPtr document;
    IXMLDOMNodePtr attribute;
    if (m_node->get_ownerDocument(document) != S_OK || !document || !Attributes()
        || document->createNode(NODE_ATTRIBUTE, name, "", attribute) != S_OK || attribute->put_nodeValue(text) != S_OK)
        return false;
    // setNamedItem replaces an attribute of the same name, so saving a property twice keeps the
    // last value.
    return m_attributes->setNamedItem(attribute, nullptr) == S_OK;
}

bool CXMLStorage::LoadText(const char* name, std::string& text)
{
    // In MSXML a missing attribute is reported with S_FALSE, which is a success code, so the test
    // is for S_OK exactly.
    return name && m_node && m_node->getAttribute(name, text) == S_OK;
}

bool CXMLStorage::Save(const char* name, LONG value)
{
    char text[16];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator; the end pointer bounds the text. The longest value,
    // -2147483648, takes 11 of the 16 characters.
    m_text.assign(text, end);
    return SaveText(name, m_text);
}

bool CXMLStorage::Save(const char* name, double value)
{
    // The shortest text that reads back to the same double.
    char text[40];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc())
        return false;
    m_text.assign(text, end);
    return SaveText(name, m_text);
}

bool CXMLStorage::Save(const char* name, bool value)
{
    return SaveText(name, value ? "-1" : "0");
}

bool CXMLStorage::Save(const char* name, const char* value)
{
    // A null pointer is stored as empty text, so the property exists and loads back as an empty
    // string.
    m_text.assign(value ? value : "");
    return SaveText(name, m_text);
}

// Ids are stored as readable text in the form parse_guid expects; CreateStorage writes the id of a
// new element through here as well.
bool CXMLStorage::Save(const char* name, const GUID& value)
{
    char text[38];
    format_guid(value, text);
    m_text.assign(text, sizeof text);
    return SaveText(name, m_text);
}

bool CXMLStorage::Save(const char* name, const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    // The value is stored as a string and its type is not kept: an integer 5 comes back from Load
    // as the string "5".
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return false;
    UINT units = SysStringLen(text.bstrVal);
    std::string narrow;
    // WideCharToMultiByte takes a length of 0 as an error, so an empty string skips the
    // conversion. Otherwise the first call measures and the second fills.
    if (units > 0) {
        int length
            = WideCharToMultiByte(CP_ACP, 0, text.bstrVal, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
        narrow.resize(length > 0 ? length : 0);
        if (length > 0)
            WideCharToMultiByte(CP_ACP, 0, text.bstrVal, static_cast<int>(units), narrow.data(), length, nullptr,
                                nullptr);
    }
    VariantClear(&text);
    return SaveText(name, narrow);
}

bool CXMLStorage::SaveBinary(const char* name, const void* data, int length)
{
    if (!name || !m_node || !Attributes() || length < 0)
        return false;
    // Set before the attribute gets its type, so that a later text value under this name replaces
    // the attribute instead of being written into a Base64 one.
    m_typed = true;
    std::vector<BYTE> bytes;
    if (data && length > 0)
        bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
    IXMLDOMDocumentPtr document;
    IXMLDOMNodePtr attribute;
    // The data type has to be in place before the value, as it decides how the bytes are encoded
    // into text.
    if (m_node->get_ownerDocument(document) != S_OK || !document
        || document->createNode(NODE_ATTRIBUTE, name, "", attribute) != S_OK || attribute->put_dataType(kBase64) != S_OK
        || attribute->put_nodeTypedValue(XMLTypedValue(std::move(bytes))) != S_OK)
        return false;
    return m_attributes->setNamedItem(attribute, nullptr) == S_OK;
}

bool CXMLStorage::Load(const char* name, LONG& value)
{
    if (!LoadText(name, m_text))
        return false;
    // Text that is no number still counts as loaded: "abc" gives 0 and "12abc" gives 12. Only a
    // missing property fails.
    value = text_to_long(m_text);
    return true;
}

bool CXMLStorage::Load(const char* name, double& value)
{
    if (!LoadText(name, m_text))
        return false;
    value = text_to_double(m_text);
    return true;
}

bool CXMLStorage::Load(const char* name, bool& value)
{
    if (!LoadText(name, m_text))
        return false;
    // Only the exact text "0" is false; "-1" as written by Save, but also "1" or empty text, reads
    // as true.
    value = m_text != "0";
    return true;
}

bool CXMLStorage::Load(const char* name, CString& value)
{
    // A local string, because it is moved into value; m_text stays behind as the reusable buffer
    // of the simpler readers.
    std::string text;
    if (!LoadText(name, text))
        return false;
    value = CString(std::move(text));
    return true;
}

bool CXMLStorage::Load(const char* name, GUID& value)
{
    GUID id;
    if (!LoadText(name, m_text) || !parse_guid(m_text, id))
        return false;
    value = id;
    return true;
}

bool CXMLStorage::Load(const char* name, VARIANT& value)
{
    std::string text;
    if (!LoadText(name, text))
        return false;
    int units
        = text.empty() ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(units > 0 ? units : 0, u'\0');
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    BSTR string = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!string)
        return false;
    // value is overwritten without being cleared, so it must come in holding nothing that needs
    // freeing. The caller then owns the string and releases it with VariantClear.
    value.vt = VT_BSTR;
    value.bstrVal = string;
    return true;
}

// Reading puts the Base64 type on the attribute, so even a load changes the node and makes later
// text writes take the attribute-node path of SaveText.
bool CXMLStorage::LoadBytes(const char* name, std::vector<BYTE>& bytes)
{
    IXMLDOMNodePtr attribute;
    if (!name || !Attributes() || m_attributes->getNamedItem(name, attribute) != S_OK || !attribute)
        return false;
    // Typing the attribute checks that its text is Base64.
    m_typed = true;
    XMLTypedValue value;
    if (attribute->put_dataType(kBase64) != S_OK || attribute->get_nodeTypedValue(value) != S_OK)
        return false;
    auto* decoded = std::get_if<std::vector<BYTE>>(&value);
    // LoadBinarySize reports the size as an int, which sets the upper limit.
    if (!decoded || decoded->size() > static_cast<size_t>(INT_MAX))
        return false;
    bytes = std::move(*decoded);
    return true;
}

// 0 stands for a missing property, text that is not Base64 and an empty value alike. The whole
// value is decoded just to be measured.
int CXMLStorage::LoadBinarySize(const char* name)
{
    std::vector<BYTE> bytes;
    return LoadBytes(name, bytes) ? static_cast<int>(bytes.size()) : 0;
}

bool CXMLStorage::LoadBinary(const char* name, void* data, int size)
{
    std::vector<BYTE> bytes;
    // The size must match exactly: 12 stored bytes are not read into a 16-byte structure, and
    // nothing is copied then.
    if (size <= 0 || !data || !LoadBytes(name, bytes) || bytes.size() != static_cast<size_t>(size))
        return false;
    std::memcpy(data, bytes.data(), bytes.size());
    return true;
}

bool CXMLStorage::HasProperty(const char* name)
{
    return name && m_node && m_node->getAttribute(name, m_text) == S_OK;
}

// ---- CXMLStorageManager ----

CXMLStorageManager::CXMLStorageManager(CPOM* pom)
    : CStorageManager(pom)
{
    IXMLDOMDocumentPtr document;
    IXMLDOMNodePtr root;
    if (CreateXMLDOMDocument(kProgId, document) != S_OK
        || document->createNode(NODE_ELEMENT, kRootName, "", root) != S_OK
        || document->appendChild(root, nullptr) != S_OK || root->get_childNodes(m_children) != S_OK)
        return;
    // Set only when every step has worked. A null m_document marks a manager without a usable DOM,
    // and the loading and saving methods test for it.
    m_document = std::move(document);
    m_root = std::move(root);
}

CXMLStorageManager::~CXMLStorageManager()
{
    // Done while this class is still whole: virtual calls from the base destructor would no longer
    // reach its overrides.
    CleanUp();
}

bool CXMLStorageManager::Load(const void* data, LONG length, bool remapIds)
{
    if (!m_document)
        return false;
    // Dropped before the input is looked at, so after a refused load there is no root and
    // CreateStorage returns null until a load succeeds.
    m_root.reset();
    m_children.reset();
    m_bRemapIds = remapIds;
    m_remap.Clear();
    if (!data || length <= 0)
        return false;
    // A document starts with markup, after white space or a byte order mark;
    // anything else (a binary store) is turned down without parsing it.
    const auto* text = static_cast<const unsigned char*>(data);
    LONG start = length >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF ? 3 : 0;
    while (start < length && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' || text[start] == '\n'))
        ++start;
    if (start == length || text[start] != '<')
        return false;
    bool parsed = false;
    // The parser gets the whole buffer, byte order mark included; start served only the test
    // above.
    if (m_document->loadXML(static_cast<const char*>(data), static_cast<size_t>(length), &parsed) != S_OK || !parsed)
        return false;
    // The document element, past any declaration, comment or instruction;
    // an XML file of another kind is not a store.
    IXMLDOMNodePtr root;
    if (m_document->get_documentElement(root) != S_OK || !root || name_of(root) != kRootName
        || root->get_childNodes(m_children) != S_OK)
        return false;
    m_root = std::move(root);
    return LoadSectionFromFile();
}

bool CXMLStorageManager::LoadSectionFromFile()
{
    if (!m_document || !m_root || !m_children)
        return false;
    // Storages of an earlier load go first, as their elements belong to the previous content.
    CleanUp();
    LONG count = 0;
    m_children->get_length(&count);
    // One hold of the object manager's lock for all the look-ups below.
    auto guard = m_pPOM->LockForLoad(static_cast<size_t>(std::max<LONG>(count, 0)));
    // Taken before the first object is created, so that any removal from here on shows in the
    // second pass.
    std::uint64_t removals = m_pPOM->RemovalCount();
    m_storages.Reserve(m_storages.Size() + static_cast<size_t>(std::max<LONG>(count, 0)));
    for (LONG i = 0; i < count; ++i) {
        IXMLDOMNodePtr element;
        if (m_children->get_item(i, element) != S_OK || !is_element(element))
            continue;
        // An element without a well-formed id names no object.
        GUID stored;
        if (!element_id(element, stored))
            continue;
        GUID id = stored;
        if (m_bRemapIds) {
            CPersistentObject* held = m_pPOM->GetObject(stored);
            // A new id is asked for only where the stored one is in use; otherwise ID_NULL_OBJECT
            // is passed. The id that counts is read back from the created object below.
            id = held ? held->CreateObjectId() : ID_NULL_OBJECT;
        }
        CPersistentObject* object = m_pPOM->CreateObject(name_of(element).c_str(), id);
        if (!object) {
            // The element stays in the document either way and goes out again with the next Save;
            // the flag decides only whether a storage is filed for it.
            if (!m_bDeleteStorageIfNotCreated)
                HoldStorage(stored, new CXMLStorage(this, element));
            continue;
        }
        auto* storage = new CXMLStorage(this, element);
        // The object is held under the key the storage is filed under, unless
        // its manager turned it away.
        if (object->GetPOM() == m_pPOM && (m_bRemapIds || object->GetObjectId() == stored))
            storage->m_loaded = object;
        if (m_bRemapIds) {
            // When two elements carry the same stored id, the later one wins: the existing entry
            // is redirected to the second object's id.
            auto [mapped, inserted] = m_remap.Insert(stored, object->GetObjectId());
            if (!inserted)
                *mapped = object->GetObjectId();
            HoldStorage(object->GetObjectId(), storage);
        } else {
            HoldStorage(stored, storage);
        }
    }
    // Properties are read only now that all the objects exist, so a reference to an object from a
    // later element can be resolved.
    auto& entries = m_storages.InOrder();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The object made for the storage, as long as no object has left
        // the object manager since (a Load may delete others).
        auto* storage = static_cast<CXMLStorage*>(entries[i].value);
        // Once the counts differ, the kept pointer may be stale, so the object is looked up by its
        // key; one that was deleted comes back as null and is passed over.
        CPersistentObject* object = storage->m_loaded && m_pPOM->RemovalCount() == removals
            ? storage->m_loaded
            : m_pPOM->GetObject(entries[i].key);
        if (object)
            object->Load(storage);
    }
    // Skipped elements do not make the load fail, nor is the result of an object's own Load looked
    // at.
    return true;
}

bool CXMLStorageManager::Save(void*& data, LONG& length)
{
    data = nullptr;
    length = 0;
    if (!m_document)
        return false;
    std::string text;
    if (m_document->get_xml(text) != S_OK || text.size() > static_cast<size_t>(LONG_MAX))
        return false;
    // The text is already in the ANSI code page (UTF-8 here).
    void* block = std::malloc(text.empty() ? 1 : text.size());
    // Empty text still asks for one byte, since malloc(0) may return null, which would look like a
    // failure here.
    if (!block)
        return false;
    std::memcpy(block, text.data(), text.size());
    data = block;
    // The block has no terminator, so length is the caller's only bound.
    length = static_cast<LONG>(text.size());
    return true;
}

bool CXMLStorageManager::Restore()
{
    if (!m_document)
        return false;
    auto& entries = m_storages.InOrder();
    // Missing objects are created first, under the id in their element and with the element's name
    // as type. The second loop then loads existing and recreated objects alike, when references
    // between them can be found.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (m_pPOM->GetObject(entries[i].key))
            continue;
        auto* xml = static_cast<CXMLStorage*>(entries[i].value);
        GUID stored;
        // Ends the restore before any properties are loaded; objects created up to this point
        // remain.
        if (!element_id(xml->GetNode(), stored))
            return false;
        m_pPOM->CreateObject(name_of(xml->GetNode()).c_str(), stored);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (CPersistentObject* object = m_pPOM->GetObject(entries[i].key))
            object->Load(entries[i].value);
    }
    return true;
}

CStorage* CXMLStorageManager::CreateStorage(CPersistentObject* object)
{
    if (!object || !m_document || !m_root)
        return nullptr;
    GUID id = object->GetObjectId();
    // A second save of an object writes into its existing element. Attributes it does not write
    // this time keep their old values.
    if (CStorage* held = GetStorage(id))
        return held;
    IXMLDOMNodePtr element;
    if (m_document->createElement(object->GetType(), element) != S_OK || m_root->appendChild(element, nullptr) != S_OK)
        return nullptr;
    auto* storage = new CXMLStorage(this, element);
    // Filed before the id is written, because RemoveStorageObject finds the storage through this
    // table when it has to undo the step and take the element out again.
    m_storages.Insert(id, storage);
    if (!storage->Save(kIdAttribute, id)) {
        RemoveStorageObject(id);
        return nullptr;
    }
    return storage;
}

CStorage* CXMLStorageManager::GetStorage(GUID id)
{
    CStorage** held = m_storages.Find(id);
    return held ? *held : nullptr;
}

bool CXMLStorageManager::RemoveStorageObject(GUID id)
{
    auto* storage = static_cast<CXMLStorage*>(GetStorage(id));
    if (!storage)
        return false;
    // The element leaves the document before the storage is given up. If that fails, the storage
    // stays filed and table and document still agree.
    IXMLDOMNodePtr element = storage->GetNode();
    IXMLDOMNodePtr parent;
    if (!element || element->get_parentNode(parent) != S_OK || !parent || parent->removeChild(element, nullptr) != S_OK)
        return false;
    return CStorageManager::RemoveStorageObject(id);
}

bool CXMLStorageManager::GetObjectsByType(const char* type, std::list<CPersistentObject*>& out)
{
    if (!m_document || !type)
        return false;
    IXMLDOMNodeListPtr elements;
    if (m_document->getElementsByTagName(type, elements) != S_OK || !elements)
        return false;
    LONG count = 0;
    elements->get_length(&count);
    for (LONG i = 0; i < count; ++i) {
        IXMLDOMNodePtr element;
        // getElementsByTagName takes "*" as a wildcard for all elements; comparing the name again
        // lets only the exact type through.
        if (elements->get_item(i, element) != S_OK || !element || name_of(element) != type)
            continue;
        GUID id;
        // Unlike the load, which passes over such an element, the search ends here; objects found
        // earlier stay in out.
        if (!element_id(element, id))
            return false;
        // The document keeps the ids it was loaded with, while the objects live under their new
        // ones.
        if (m_bRemapIds)
            id = GetRemappedId(id);
        if (CPersistentObject* object = m_pPOM->GetObject(id))
            out.push_back(object);
    }
    return true;
}
