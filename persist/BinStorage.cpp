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

}

// ---- property values ----

template <typename T, DWORD Code>
bool CBinStorage::CPropertyT<T, Code>::Read(CBinStorageManager& manager)
{
    return manager.Read(&m_value, sizeof(T));
}

template <typename T, DWORD Code>
bool CBinStorage::CPropertyT<T, Code>::Write(CBinStorageManager& manager)
{
    return manager.Write(&m_value, sizeof(T));
}

template class CBinStorage::CPropertyT<LONG, CBinStorage::kLong>;
template class CBinStorage::CPropertyT<double, CBinStorage::kDouble>;
template class CBinStorage::CPropertyT<bool, CBinStorage::kBool>;

bool CBinStorage::CPropertyBool::Read(CBinStorageManager& manager)
{
    // Read as a byte: a bool may only hold 0 or 1, a file byte anything.
    BYTE byte;
    if (!manager.Read(&byte, 1))
        return false;
    m_value = byte != 0;
    return true;
}

bool CBinStorage::CPropertyString::Write(CBinStorageManager& manager)
{
    const char* text = m_value.GetString();
    size_t length = static_cast<size_t>(m_value.GetLength());
    if (is_ascii(text, length)) {
        // One unit per byte, written straight into the output.
        if (length >= static_cast<size_t>(INT_MAX / 2))
            return false;
        DWORD count = static_cast<DWORD>(length + 1);
        BYTE* out = nullptr;
        if (!manager.Write(&count, 4) || !(out = manager.Extend(static_cast<LONG>(count * 2))))
            return false;
        for (size_t i = 0; i < length; ++i) {
            out[2 * i] = static_cast<BYTE>(text[i]);
            out[2 * i + 1] = 0;
        }
        out[2 * length] = out[2 * length + 1] = 0;
        return true;
    }
    std::u16string units = to_utf16(m_value);
    units.push_back(u'\0');
    if (units.size() > static_cast<size_t>(INT_MAX / 2))
        return false;
    DWORD count = static_cast<DWORD>(units.size());
    return manager.Write(&count, 4) && manager.Write(units.data(), static_cast<LONG>(count * 2));
}

bool CBinStorage::CPropertyString::Read(CBinStorageManager& manager)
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
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(bytes[2 * i]);
        m_value = CString(std::move(text));
        return true;
    }
    std::u16string units(length, u'\0');
    std::memcpy(units.data(), bytes, length * 2);
    m_value = from_utf16(units.data(), static_cast<int>(length));
    return true;
}

CBinStorage::CPropertyBin::CPropertyBin(const void* data, int length)
    : CProperty(kBinary)
{
    if (data && length > 0)
        m_data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
}

bool CBinStorage::CPropertyBin::Write(CBinStorageManager& manager)
{
    DWORD length = static_cast<DWORD>(m_data.size());
    return manager.Write(&length, 4) && manager.Write(m_data.data(), static_cast<LONG>(length));
}

bool CBinStorage::CPropertyBin::Read(CBinStorageManager& manager)
{
    DWORD length;
    if (!manager.Read(&length, 4))
        return false;
    if (length > static_cast<DWORD>(manager.RemainingInput()))
        return false;
    m_data.resize(length);
    return manager.Read(m_data.data(), static_cast<LONG>(length));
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

CBinStorage::~CBinStorage()
{
    for (auto& [name, property] : m_properties)
        delete property;
}

bool CBinStorage::SaveProperty(const char* name, CProperty* property)
{
    if (!name) {
        delete property;
        return false;
    }
    std::string_view key(name);
    auto it = Position(key);
    if (it != m_properties.end() && it->first == key) {
        delete it->second;
        it->second = property;
    } else {
        m_properties.emplace(it, std::string(key), property);
    }
    return true;
}

bool CBinStorage::Save(const char* name, LONG value)
{
    return SaveProperty(name, new CPropertyLong(value));
}

bool CBinStorage::Save(const char* name, double value)
{
    return SaveProperty(name, new CPropertyDouble(value));
}

bool CBinStorage::Save(const char* name, bool value)
{
    return SaveProperty(name, new CPropertyBool(value));
}

bool CBinStorage::Save(const char* name, const char* value)
{
    return SaveProperty(name, new CPropertyString(CString(value ? value : "")));
}

bool CBinStorage::SaveBinary(const char* name, const void* data, int length)
{
    return SaveProperty(name, new CPropertyBin(data, length));
}

bool CBinStorage::Save(const char* name, const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2: return Save(name, static_cast<LONG>(value.iVal));
    case VT_UI2: return Save(name, static_cast<LONG>(value.uiVal));
    case VT_I4: return Save(name, value.lVal);
    case VT_UI4: return Save(name, static_cast<LONG>(value.ulVal));
    case VT_R4: return Save(name, static_cast<double>(value.fltVal));
    case VT_R8: return Save(name, value.dblVal);
    case VT_BOOL: return Save(name, value.boolVal != 0);
    case VT_BSTR: {
        CString text = from_utf16(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
        return SaveProperty(name, new CPropertyString(text));
    }
    default: return false;
    }
}

CBinStorage::PropertyList::iterator CBinStorage::Position(std::string_view name)
{
    return std::lower_bound(m_properties.begin(), m_properties.end(), name,
        [](const auto& entry, std::string_view key) { return std::string_view(entry.first) < key; });
}

template <typename P>
P* CBinStorage::Find(const char* name)
{
    if (!name)
        return nullptr;
    std::string_view key(name);
    auto it = Position(key);
    if (it == m_properties.end() || it->first != key || it->second->GetPropertyType() != P::kTypeCode)
        return nullptr;
    return static_cast<P*>(it->second);
}

template <typename P, typename V>
bool CBinStorage::LoadValue(const char* name, V& value)
{
    auto* property = Find<P>(name);
    if (!property)
        return false;
    value = property->m_value;
    return true;
}

bool CBinStorage::Load(const char* name, LONG& value)
{
    return LoadValue<CPropertyLong>(name, value);
}

bool CBinStorage::Load(const char* name, double& value)
{
    return LoadValue<CPropertyDouble>(name, value);
}

bool CBinStorage::Load(const char* name, bool& value)
{
    return LoadValue<CPropertyBool>(name, value);
}

bool CBinStorage::Load(const char* name, CString& value)
{
    return LoadValue<CPropertyString>(name, value);
}

bool CBinStorage::Load(const char* name, VARIANT& value)
{
    if (auto* p = Find<CPropertyLong>(name)) {
        value.vt = VT_I4;
        value.lVal = p->m_value;
    } else if (auto* p = Find<CPropertyDouble>(name)) {
        value.vt = VT_R8;
        value.dblVal = p->m_value;
    } else if (auto* p = Find<CPropertyBool>(name)) {
        value.vt = VT_BOOL;
        value.boolVal = p->m_value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (auto* p = Find<CPropertyString>(name)) {
        std::u16string units = to_utf16(p->m_value);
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
    auto* property = Find<CPropertyBin>(name);
    return property ? static_cast<int>(property->m_data.size()) : 0;
}

bool CBinStorage::LoadBinary(const char* name, void* data, int size)
{
    auto* property = Find<CPropertyBin>(name);
    if (!property || !data || size < 0 || static_cast<size_t>(size) < property->m_data.size())
        return false;
    if (!property->m_data.empty())
        std::memcpy(data, property->m_data.data(), property->m_data.size());
    return true;
}

bool CBinStorage::HasProperty(const char* name)
{
    if (!name)
        return false;
    auto it = Position(name);
    return it != m_properties.end() && it->first == name;
}

bool CBinStorage::Write(CBinStorageManager& manager)
{
    DWORD count = static_cast<DWORD>(m_properties.size());
    if (!manager.WriteASCII(m_type) || !manager.Write(&m_id, sizeof m_id) || !manager.Write(&count, 4))
        return false;
    // The map orders names by their bytes, as the format wants.
    for (auto& [name, property] : m_properties) {
        WORD code = static_cast<WORD>(property->GetPropertyType());
        if (!manager.WriteASCII(name.c_str()) || !manager.Write(&code, 2) || !property->Write(manager))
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
        CString name;
        WORD code;
        if (!manager.ReadASCII(name) || !manager.Read(&code, 2))
            return false;
        CProperty* property = nullptr;
        switch (code) {
        case kLong: property = new CPropertyLong; break;
        case kDouble: property = new CPropertyDouble; break;
        case kBool: property = new CPropertyBool; break;
        case kString: property = new CPropertyString; break;
        case kBinary: property = new CPropertyBin; break;
        default: return false;
        }
        if (!property->Read(manager)) {
            delete property;
            return false;
        }
        SaveProperty(name, property);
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
    if (CStorage* held = GetStorage(id))
        return held;
    auto* storage = new CBinStorage(this, object->GetType(), id);
    m_storages.emplace(id, storage);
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
        if (CPersistentObject* object = m_pPOM->GetObjectA(id))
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
            CPersistentObject* held = m_pPOM->GetObjectA(stored);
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
        if (!m_pPOM->GetObjectA(id))
            m_pPOM->CreateObject(static_cast<CBinStorage*>(storage)->GetType(), id);
    }
    for (auto& [id, storage] : m_storages) {
        if (CPersistentObject* object = m_pPOM->GetObjectA(id))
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
            out.push_back(m_pPOM->GetObjectA(GetRemappedId(stored->GetObjectId())));
    }
    return true;
}
