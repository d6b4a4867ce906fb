#include "persist/BinStorage.h"

#include "persist/POM.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The smallest records: a property is a name length, a type code and at
// least one value byte; an object a type name length, an id and a count.
constexpr LONG kMinPropertyRecord = 4 + 2 + 1;
constexpr LONG kMinObjectRecord = 4 + 16 + 4;

bool is_ascii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

std::u16string to_utf16(const CString& text)
{
    std::u16string units;
    if (text.IsEmpty())
        return units;
    // Most stored texts are ASCII, whose units are its bytes.
    if (is_ascii(text.GetString(), static_cast<size_t>(text.GetLength())))
        return std::u16string(text.GetString(), text.GetString() + text.GetLength());
    int count = MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0);
    if (count <= 0)
        return units;
    units.resize(count);
    MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), units.data(), count);
    return units;
}

CString from_utf16(const char16_t* units, int count)
{
    if (count <= 0)
        return CString();
    bool ascii = true;
    for (int i = 0; i < count && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii)
        return CString(std::string(units, units + count));
    int length = WideCharToMultiByte(CP_ACP, 0, units, count, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return CString();
    std::string text(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, units, count, text.data(), length, nullptr, nullptr);
    return CString(std::move(text));
}

// ---- property values ----

// Writes a string value: a 32-bit unit count with the terminator, then the
// UTF-16 units.
bool write_string(CBinStorageManager& manager, const std::string& value)
{
    const char* text = value.data();
    size_t length = value.size();
    if (is_ascii(text, length)) {
        // One unit per byte, written straight into the output.
        if (length >= static_cast<size_t>(INT_MAX / 2 - 4))
            return false;
        DWORD count = static_cast<DWORD>(length + 1);
        BYTE* out = manager.Extend(static_cast<LONG>(4 + count * 2));
        if (!out)
            return false;
        std::memcpy(out, &count, 4);
        out += 4;
        for (size_t i = 0; i < length; ++i) {
            out[2 * i] = static_cast<BYTE>(text[i]);
            out[2 * i + 1] = 0;
        }
        out[2 * length] = out[2 * length + 1] = 0;
        return true;
    }
    std::u16string units = to_utf16(CString(value));
    units.push_back(u'\0');
    if (units.size() > static_cast<size_t>(INT_MAX / 2))
        return false;
    DWORD count = static_cast<DWORD>(units.size());
    return manager.Write(&count, 4) && manager.Write(units.data(), static_cast<LONG>(count * 2));
}

bool read_string(CBinStorageManager& manager, std::string& value)
{
    DWORD count;
    if (!manager.Read(&count, 4))
        return false;
    if (count > static_cast<DWORD>(manager.RemainingInput() / 2))
        return false;
    const BYTE* bytes = manager.Take(static_cast<LONG>(count * 2));
    if (!bytes)
        return false;
    // The text ends at its terminator (a well-formed value has it last).
    size_t length = 0;
    bool ascii = true;
    while (length < count && (bytes[2 * length] | bytes[2 * length + 1]) != 0) {
        ascii = ascii && bytes[2 * length + 1] == 0 && bytes[2 * length] < 0x80;
        ++length;
    }
    if (ascii) {
        value.resize(length);
        for (size_t i = 0; i < length; ++i)
            value[i] = static_cast<char>(bytes[2 * i]);
        return true;
    }
    std::u16string units(length, u'\0');
    std::memcpy(units.data(), bytes, length * 2);
    CString text = from_utf16(units.data(), static_cast<int>(length));
    value.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
    return true;
}

bool write_value(CBinStorageManager& manager, const CBinStorage::Property& property)
{
    switch (property.m_type) {
    case CBinStorage::kLong:
        return manager.Write(&property.m_long, sizeof property.m_long);
    case CBinStorage::kDouble:
        return manager.Write(&property.m_double, sizeof property.m_double);
    case CBinStorage::kBool: {
        BYTE byte = property.m_bool ? 1 : 0;
        return manager.Write(&byte, 1);
    }
    case CBinStorage::kString:
        return write_string(manager, property.m_bytes);
    case CBinStorage::kBinary: {
        DWORD length = static_cast<DWORD>(property.BinarySize());
        return manager.Write(&length, 4) && manager.Write(property.BinaryData(), static_cast<LONG>(length));
    }
    default:
        return false;
    }
}

// Reads the value of property.m_type; false for an unknown type.
bool read_value(CBinStorageManager& manager, CBinStorage::Property& property)
{
    switch (property.m_type) {
    case CBinStorage::kLong:
        return manager.Read(&property.m_long, sizeof property.m_long);
    case CBinStorage::kDouble:
        return manager.Read(&property.m_double, sizeof property.m_double);
    case CBinStorage::kBool: {
        // Read as a byte: a bool may only hold 0 or 1, a file byte anything.
        BYTE byte;
        if (!manager.Read(&byte, 1))
            return false;
        property.m_bool = byte != 0;
        return true;
    }
    case CBinStorage::kString:
        return read_string(manager, property.m_bytes);
    case CBinStorage::kBinary: {
        DWORD length;
        if (!manager.Read(&length, 4))
            return false;
        if (length > static_cast<DWORD>(manager.RemainingInput()))
            return false;
        const BYTE* bytes = manager.Take(static_cast<LONG>(length));
        if (!bytes)
            return false;
        property.SetBinary(bytes, length);
        return true;
    }
    default:
        return false;
    }
}

}

// ---- CBinStorage ----

CBinStorage::CBinStorage(CStorageManager* manager)
    : CStorage(manager)
{
}

CBinStorage::CBinStorage(CStorageManager* manager, const char* type, GUID id)
    : CStorage(manager)
    , m_type(type ? type : "")
    , m_id(id)
{
}

CBinStorage::~CBinStorage() = default;

CBinStorage::Property* CBinStorage::SaveProperty(const char* name, WORD type)
{
    if (!name)
        return nullptr;
    std::string_view key(name);
    auto it = Position(key);
    if (it == m_properties.end() || it->m_name != key) {
        if (m_properties.capacity() == 0) {
            // Room for a typical object's properties at once, not grown one by one.
            m_properties.reserve(8);
            it = m_properties.begin();
        }
        it = m_properties.emplace(it);
        it->m_name.assign(key);
    }
    it->m_type = type;
    it->m_double = 0;
    it->m_smallSize = 0;
    it->m_bytes.clear();
    return &*it;
}

bool CBinStorage::Save(const char* name, LONG value)
{
    Property* property = SaveProperty(name, kLong);
    if (property)
        property->m_long = value;
    return property;
}

bool CBinStorage::Save(const char* name, double value)
{
    Property* property = SaveProperty(name, kDouble);
    if (property)
        property->m_double = value;
    return property;
}

bool CBinStorage::Save(const char* name, bool value)
{
    Property* property = SaveProperty(name, kBool);
    if (property)
        property->m_bool = value;
    return property;
}

bool CBinStorage::Save(const char* name, const char* value)
{
    Property* property = SaveProperty(name, kString);
    if (property && value)
        property->m_bytes.assign(value);
    return property;
}

bool CBinStorage::SaveBinary(const char* name, const void* data, int length)
{
    Property* property = SaveProperty(name, kBinary);
    if (property && data && length > 0)
        property->SetBinary(data, static_cast<size_t>(length));
    return property;
}

bool CBinStorage::Save(const char* name, const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        return Save(name, static_cast<LONG>(value.iVal));
    case VT_UI2:
        return Save(name, static_cast<LONG>(value.uiVal));
    case VT_I4:
        return Save(name, value.lVal);
    case VT_UI4:
        return Save(name, static_cast<LONG>(value.ulVal));
    case VT_R4:
        return Save(name, static_cast<double>(value.fltVal));
    case VT_R8:
        return Save(name, value.dblVal);
    case VT_BOOL:
        return Save(name, value.boolVal != 0);
    case VT_BSTR: {
        CString text = from_utf16(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
        Property* property = SaveProperty(name, kString);
        if (property)
            property->m_bytes.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
        return property;
    }
    default:
        return false;
    }
}

CBinStorage::PropertyList::iterator CBinStorage::Position(std::string_view name)
{
    return std::lower_bound(
        m_properties.begin(), m_properties.end(), name,
        [](const Property& entry, std::string_view key) { return std::string_view(entry.m_name) < key; });
}

CBinStorage::Property* CBinStorage::Find(const char* name, WORD type)
{
    if (!name)
        return nullptr;
    std::string_view key(name);
    auto it = Position(key);
    if (it == m_properties.end() || it->m_name != key || it->m_type != type)
        return nullptr;
    return &*it;
}

bool CBinStorage::Load(const char* name, LONG& value)
{
    Property* property = Find(name, kLong);
    if (property)
        value = property->m_long;
    return property;
}

bool CBinStorage::Load(const char* name, double& value)
{
    Property* property = Find(name, kDouble);
    if (property)
        value = property->m_double;
    return property;
}

bool CBinStorage::Load(const char* name, bool& value)
{
    Property* property = Find(name, kBool);
    if (property)
        value = property->m_bool;
    return property;
}

bool CBinStorage::Load(const char* name, CString& value)
{
    Property* property = Find(name, kString);
    if (property)
        value = CString(property->m_bytes);
    return property;
}

bool CBinStorage::Load(const char* name, VARIANT& value)
{
    if (auto* p = Find(name, kLong)) {
        value.vt = VT_I4;
        value.lVal = p->m_long;
    } else if (auto* p = Find(name, kDouble)) {
        value.vt = VT_R8;
        value.dblVal = p->m_double;
    } else if (auto* p = Find(name, kBool)) {
        value.vt = VT_BOOL;
        value.boolVal = p->m_bool ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (auto* p = Find(name, kString)) {
        std::u16string units = to_utf16(CString(p->m_bytes));
        BSTR text = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
        if (!text)
            return false;
        value.vt = VT_BSTR;
        value.bstrVal = text;
    } else {
        return false;
    }
    return true;
}

int CBinStorage::LoadBinarySize(const char* name)
{
    Property* property = Find(name, kBinary);
    return property ? static_cast<int>(property->BinarySize()) : 0;
}

bool CBinStorage::LoadBinary(const char* name, void* data, int size)
{
    Property* property = Find(name, kBinary);
    if (!property || !data || size < 0 || static_cast<size_t>(size) < property->BinarySize())
        return false;
    if (property->BinarySize() > 0)
        std::memcpy(data, property->BinaryData(), property->BinarySize());
    return true;
}

bool CBinStorage::HasProperty(const char* name)
{
    if (!name)
        return false;
    std::string_view key(name);
    auto it = Position(key);
    return it != m_properties.end() && it->m_name == key;
}

bool CBinStorage::Write(CBinStorageManager& manager)
{
    DWORD count = static_cast<DWORD>(m_properties.size());
    if (!manager.WriteASCII(m_type) || !manager.Write(&m_id, sizeof m_id) || !manager.Write(&count, 4))
        return false;
    // The list orders names by their bytes, as the format wants.
    for (const Property& property : m_properties) {
        // The name's length, the name and the type code in one piece.
        size_t size = property.m_name.size();
        if (size > static_cast<size_t>(INT_MAX - 6))
            return false;
        BYTE* out = manager.Extend(static_cast<LONG>(4 + size + 2));
        if (!out)
            return false;
        DWORD length = static_cast<DWORD>(size);
        std::memcpy(out, &length, 4);
        std::memcpy(out + 4, property.m_name.data(), size);
        std::memcpy(out + 4 + size, &property.m_type, 2);
        if (!write_value(manager, property))
            return false;
    }
    return true;
}

bool CBinStorage::Read(CBinStorageManager& manager)
{
    DWORD count;
    if (!manager.ReadASCII(m_type) || !manager.Read(&m_id, sizeof m_id) || !manager.Read(&count, 4))
        return false;
    if (count > static_cast<DWORD>(manager.RemainingInput() / kMinPropertyRecord))
        return false;
    m_properties.reserve(std::min<DWORD>(count, 256));
    for (DWORD i = 0; i < count; ++i) {
        DWORD length;
        if (!manager.Read(&length, 4) || length > static_cast<DWORD>(manager.RemainingInput()))
            return false;
        const BYTE* bytes = manager.Take(static_cast<LONG>(length));
        WORD code;
        if (!bytes || !manager.Read(&code, 2))
            return false;
        // A name with a zero byte ends there, as it always has.
        std::string_view name(reinterpret_cast<const char*>(bytes), length);
        name = name.substr(0, std::min(name.size(), name.find('\0')));
        Property* property;
        if (m_properties.empty() || std::string_view(m_properties.back().m_name) < name) {
            // Written in order: the common case goes last without a search.
            property = &m_properties.emplace_back();
            property->m_name.assign(name);
            property->m_type = code;
        } else {
            // A later property under a name read before replaces it.
            property = SaveProperty(std::string(name).c_str(), code);
        }
        if (!read_value(manager, *property))
            return false;
    }
    return true;
}

// ---- CBinStorageManager ----

CBinStorageManager::CBinStorageManager(CPOM* pom)
    : CStorageManager(pom)
{
}

CBinStorageManager::~CBinStorageManager()
{
    CleanUp();
}

void CBinStorageManager::ForgetInput()
{
    m_pInput = nullptr;
    m_lInputPos = 0;
    m_lInputLength = 0;
}

void CBinStorageManager::FreeOutput()
{
    std::free(m_pOutput);
    m_pOutput = nullptr;
    m_lOutputLength = 0;
    m_lOutputCapacity = 0;
}

bool CBinStorageManager::CleanUp()
{
    bool cleaned = CStorageManager::CleanUp();
    ForgetInput();
    FreeOutput();
    return cleaned;
}

BYTE* CBinStorageManager::Extend(LONG length)
{
    if (length <= 0 || length > LONG_MAX - m_lOutputLength)
        return nullptr;
    if (m_lOutputLength + length >= m_lOutputCapacity) {
        // At least the length and 1024 bytes, and at least the present size,
        // so that a large buffer is copied only a few times.
        LONG step = std::max<LONG>({ length, 1024, m_lOutputCapacity });
        LONG capacity = step > LONG_MAX - m_lOutputCapacity ? LONG_MAX : m_lOutputCapacity + step;
        if (capacity < m_lOutputLength + length)
            return nullptr;
        auto* grown = static_cast<BYTE*>(std::realloc(m_pOutput, static_cast<size_t>(capacity)));
        if (!grown)
            return nullptr;
        m_pOutput = grown;
        m_lOutputCapacity = capacity;
    }
    BYTE* place = m_pOutput + m_lOutputLength;
    m_lOutputLength += length;
    return place;
}

bool CBinStorageManager::Write(const void* data, LONG length)
{
    if (length == 0)
        return true;
    if (!data)
        return false;
    BYTE* place = Extend(length);
    if (!place)
        return false;
    std::memcpy(place, data, static_cast<size_t>(length));
    return true;
}

const BYTE* CBinStorageManager::Take(LONG length)
{
    if (!m_pInput || length < 0 || length > m_lInputLength - m_lInputPos)
        return nullptr;
    const BYTE* place = m_pInput + m_lInputPos;
    m_lInputPos += length;
    return place;
}

bool CBinStorageManager::Read(void* data, LONG length)
{
    if (!m_pInput || (!data && length > 0) || length < 0 || length > m_lInputLength - m_lInputPos)
        return false;
    if (length > 0)
        std::memcpy(data, m_pInput + m_lInputPos, static_cast<size_t>(length));
    m_lInputPos += length;
    return true;
}

bool CBinStorageManager::WriteASCII(const char* text)
{
    if (!text)
        return false;
    size_t size = std::strlen(text);
    if (size > static_cast<size_t>(LONG_MAX))
        return false;
    DWORD length = static_cast<DWORD>(size);
    return Write(&length, 4) && Write(text, static_cast<LONG>(length));
}

bool CBinStorageManager::ReadASCII(CString& text)
{
    LONG start = m_lInputPos;
    DWORD length;
    if (!Read(&length, 4))
        return false;
    if (length > static_cast<DWORD>(RemainingInput())) {
        m_lInputPos = start;
        return false;
    }
    text = CString(reinterpret_cast<const char*>(m_pInput + m_lInputPos), static_cast<int>(length));
    m_lInputPos += static_cast<LONG>(length);
    return true;
}

CStorage* CBinStorageManager::CreateStorage(CPersistentObject* object)
{
    if (!object)
        return nullptr;
    GUID id = object->GetObjectId();
    // One search finds the held storage or the place of a new one.
    auto it = m_storages.lower_bound(id);
    if (it != m_storages.end() && it->first == id)
        return it->second;
    auto* storage = new CBinStorage(this, object->GetType(), id);
    m_storages.emplace_hint(it, id, storage);
    return storage;
}

CStorage* CBinStorageManager::GetStorage(GUID id)
{
    auto it = m_storages.find(id);
    return it == m_storages.end() ? nullptr : it->second;
}

bool CBinStorageManager::Save(void*& data, LONG& length)
{
    data = nullptr;
    length = 0;
    if (m_storages.empty())
        return true;
    FreeOutput();
    DWORD count = static_cast<DWORD>(m_storages.size());
    bool written = Write(&count, 4);
    for (auto it = m_storages.begin(); written && it != m_storages.end(); ++it)
        written = static_cast<CBinStorage*>(it->second)->Write(*this);
    if (!written) {
        CleanUp();
        return false;
    }
    data = m_pOutput;
    length = m_lOutputLength;
    m_pOutput = nullptr;
    m_lOutputLength = 0;
    m_lOutputCapacity = 0;
    return true;
}

bool CBinStorageManager::Load(const void* data, LONG length, bool remapIds)
{
    m_bRemapIds = remapIds;
    m_remap.clear();
    ForgetInput();
    if (!data || length <= 0)
        return false;
    m_pInput = static_cast<const BYTE*>(data);
    m_lInputLength = length;
    if (!ParseInputAndCreateObjects()) {
        ForgetInput();
        return false;
    }
    ForgetInput();
    bool loaded = true;
    for (auto& [id, storage] : m_storages) {
        if (CPersistentObject* object = m_pPOM->GetObject(id))
            loaded = object->Load(storage) && loaded;
    }
    return loaded;
}

bool CBinStorageManager::ParseInputAndCreateObjects()
{
    DWORD count;
    if (!Read(&count, 4) || count > static_cast<DWORD>(RemainingInput() / kMinObjectRecord)) {
        CleanUp();
        return false;
    }
    for (DWORD i = 0; i < count; ++i) {
        auto* storage = new CBinStorage(this);
        if (!storage->Read(*this)) {
            delete storage;
            CleanUp();
            return false;
        }
        GUID stored = storage->GetObjectId();
        GUID id = stored;
        if (m_bRemapIds) {
            CPersistentObject* held = m_pPOM->GetObject(stored);
            id = held ? held->CreateObjectId() : ID_NULL_OBJECT;
        }
        CPersistentObject* object = m_pPOM->CreateObject(storage->GetType(), id);
        if (!object) {
            if (m_bDeleteStorageIfNotCreated)
                delete storage;
            else
                HoldStorage(id, storage);
            continue;
        }
        if (m_bRemapIds) {
            m_remap[stored] = object->GetObjectId();
            HoldStorage(object->GetObjectId(), storage);
        } else {
            HoldStorage(stored, storage);
        }
    }
    return true;
}

bool CBinStorageManager::Restore()
{
    for (auto& [id, storage] : m_storages) {
        if (!m_pPOM->GetObject(id))
            m_pPOM->CreateObject(static_cast<CBinStorage*>(storage)->GetType(), id);
    }
    for (auto& [id, storage] : m_storages) {
        if (CPersistentObject* object = m_pPOM->GetObject(id))
            object->Load(storage);
    }
    return true;
}

bool CBinStorageManager::GetObjectsByType(const char* type, std::list<CPersistentObject*>& out)
{
    // The storage's own id is the one read from the buffer, which the id map
    // translates; the map key is already the translated one.
    for (auto& [key, storage] : m_storages) {
        auto* stored = static_cast<CBinStorage*>(storage);
        if (type && stored->GetType() == type)
            out.push_back(m_pPOM->GetObject(GetRemappedId(stored->GetObjectId())));
    }
    return true;
}
