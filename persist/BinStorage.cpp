#include "persist/BinStorage.h"

#include "persist/POM.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <sys/mman.h>

namespace {

// The smallest records: a property is a name length, a type code and at
// least one value byte; an object a type name length, an id and a count.
constexpr LONG kMinPropertyRecord = 4 + 2 + 1;
constexpr LONG kMinObjectRecord = 4 + 16 + 4;
// The largest block of the pool, a large page of its own; larger requests
// get a heap block of their own.
constexpr size_t kMaxBlock = 2 << 20;
constexpr size_t kLargePage = 2 << 20;

// A block of kLargePage bytes aligned to it, which the system is asked to
// back with one large page; null when no mapping can be made.
void* map_large_page()
{
    size_t span = 2 * kLargePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (aligned + kLargePage < start + span)
        munmap(reinterpret_cast<void*>(aligned + kLargePage), start + span - aligned - kLargePage);
    madvise(reinterpret_cast<void*>(aligned), kLargePage, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// Asks for large pages inside a large heap block (the store's output).
void advise_large_pages(void* block, size_t size)
{
    auto start = (reinterpret_cast<std::uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kLargePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

uint32_t load32(const BYTE* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

WORD load16(const BYTE* at)
{
    WORD value;
    std::memcpy(&value, at, 2);
    return value;
}

// A key's parts: its name and type code.
uint32_t key_length(const BYTE* key)
{
    return load32(key);
}

const char* key_name(const BYTE* key)
{
    return reinterpret_cast<const char*>(key + 4);
}

WORD key_type(const BYTE* key)
{
    return load16(key + 4 + key_length(key));
}

size_t key_size(const BYTE* key)
{
    return 4 + size_t(key_length(key)) + 2;
}

// A block's parts: its length and bytes.
uint32_t block_size(const BYTE* block)
{
    return block ? load32(block) : 0;
}

const BYTE* block_data(const BYTE* block)
{
    return block + 4;
}

// A block of 16 bytes (an id, as a reference holds) has room behind them
// for its place among the ids its manager's load looks up, or kNoReference.
constexpr uint32_t kNoReference = UINT32_MAX;

BYTE* reference_slot(const BYTE* block)
{
    return const_cast<BYTE*>(block) + 4 + sizeof(GUID);
}

// Names in the store's order: by their bytes, a prefix first. Names are
// short, so a loop beats a call.
int compare_names(const char* a, size_t aLength, const char* b, size_t bLength)
{
    size_t common = std::min(aLength, bLength);
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

uint64_t load64(const BYTE* at)
{
    uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

// Whether the key's name is the text name, without measuring name first:
// a key's name holds no zero byte, so a shorter name differs at its
// terminator and no byte past it is read.
bool key_names(const BYTE* key, const char* name)
{
    uint32_t length = key_length(key);
    const char* own = key_name(key);
    for (uint32_t i = 0; i < length; ++i) {
        if (own[i] != name[i])
            return false;
    }
    return name[length] == 0;
}

// Property headers are 8 to 16 bytes as a rule: two overlapping words.
bool same_bytes(const BYTE* a, const BYTE* b, size_t size)
{
    if (size >= 8 && size <= 16)
        return load64(a) == load64(b) && load64(a + size - 8) == load64(b + size - 8);
    return std::memcmp(a, b, size) == 0;
}

// The length of the UTF-16 text at units up to its terminator (at most
// count units), and whether all of it is ASCII; four units at a time.
size_t utf16_length(const BYTE* units, size_t count, bool& ascii)
{
    constexpr uint64_t kLow = 0x0001000100010001ULL, kHigh = 0x8000800080008000ULL;
    size_t length = 0;
    uint64_t high = 0;
    for (; length + 4 <= count; length += 4) {
        uint64_t word = load64(units + 2 * length);
        // A zero unit among the four ends the text here.
        if ((word - kLow) & ~word & kHigh)
            break;
        high |= word;
    }
    for (; length < count; ++length) {
        WORD unit = load16(units + 2 * length);
        if (!unit)
            break;
        high |= unit;
    }
    ascii = (high & 0xFF80FF80FF80FF80ULL) == 0;
    return length;
}

bool is_ascii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

std::u16string to_utf16(const char* text, size_t length)
{
    std::u16string units;
    if (length == 0)
        return units;
    // Most stored texts are ASCII, whose units are its bytes.
    if (is_ascii(text, length))
        return std::u16string(text, text + length);
    int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (count <= 0)
        return units;
    units.resize(count);
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), units.data(), count);
    return units;
}

std::string from_utf16(const char16_t* units, int count)
{
    if (count <= 0)
        return std::string();
    bool ascii = true;
    for (int i = 0; i < count && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii)
        return std::string(units, units + count);
    int length = WideCharToMultiByte(CP_ACP, 0, units, count, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string text(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, units, count, text.data(), length, nullptr, nullptr);
    return text;
}

// Writes a string value: a 32-bit unit count with the terminator, then the
// UTF-16 units.
bool write_string(CBinStorageManager& manager, const BYTE* block)
{
    const char* text = reinterpret_cast<const char*>(block ? block_data(block) : nullptr);
    size_t length = block_size(block);
    if (length >= static_cast<size_t>(INT_MAX / 2 - 4))
        return false;
    // ASCII is widened straight into the output, one unit per byte.
    DWORD count = static_cast<DWORD>(length + 1);
    LONG size = static_cast<LONG>(4 + count * 2);
    BYTE* out = manager.Extend(size);
    if (!out)
        return false;
    std::memcpy(out, &count, 4);
    BYTE* units = out + 4;
    unsigned char high = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        high |= c;
        units[2 * i] = c;
        units[2 * i + 1] = 0;
    }
    units[2 * length] = units[2 * length + 1] = 0;
    if (high < 0x80)
        return true;
    // Not ASCII: taken back and converted.
    manager.Unextend(size);
    std::u16string wide = to_utf16(text, length);
    wide.push_back(u'\0');
    if (wide.size() > static_cast<size_t>(INT_MAX / 2))
        return false;
    count = static_cast<DWORD>(wide.size());
    return manager.Write(&count, 4) && manager.Write(wide.data(), static_cast<LONG>(count * 2));
}

}

// ---- CBinStoragePool ----

void* CBinStoragePool::AllocateInNewBlock(size_t size, size_t align)
{
    constexpr size_t header = 16;
    if (size > SIZE_MAX / 2)
        return nullptr;
    // A request larger than a quarter of the block size gets a block of its
    // own, and the present block stays in use.
    bool own = size + align > m_blockSize / 4;
    size_t total = header + (own ? size + align : m_blockSize);
    Block* block = nullptr;
    size_t mapped = 0;
    if (!own && m_blockSize == kLargePage) {
        block = static_cast<Block*>(map_large_page());
        mapped = block ? kLargePage : 0;
        total = kLargePage;
    }
    if (!block)
        block = static_cast<Block*>(std::malloc(total));
    if (!block)
        return nullptr;
    block->next = m_blocks;
    block->mapped = mapped;
    m_blocks = block;
    BYTE* start = reinterpret_cast<BYTE*>(block) + header;
    BYTE* end = reinterpret_cast<BYTE*>(block) + total;
    std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(start) + align - 1) & ~(align - 1);
    if (!own) {
        m_next = reinterpret_cast<BYTE*>(at + size);
        m_end = end;
        m_blockSize = std::min(m_blockSize * 2, kMaxBlock);
    }
    return reinterpret_cast<void*>(at);
}

void CBinStoragePool::Reset()
{
    while (m_blocks) {
        Block* next = m_blocks->next;
        if (m_blocks->mapped)
            munmap(m_blocks, m_blocks->mapped);
        else
            std::free(m_blocks);
        m_blocks = next;
    }
    m_next = m_end = nullptr;
    m_blockSize = 512;
    m_lastKeys = nullptr;
    m_lastCount = 0;
    m_lastType = nullptr;
    std::fill(std::begin(m_savedKeys), std::end(m_savedKeys), SavedKey {});
    std::fill(std::begin(m_lookupPositions), std::end(m_lookupPositions), UINT32_MAX);
}

// ---- CBinStorage ----

CBinStorage::CBinStorage(CStorageManager* manager)
    : CStorage(manager)
    , m_ownPool(std::make_unique<CBinStoragePool>())
{
    m_pool = m_ownPool.get();
}

CBinStorage::CBinStorage(CStorageManager* manager, const char* type, GUID id)
    : CBinStorage(manager)
{
    m_id = id;
    if (type)
        SetType(type, std::strlen(type));
}

CBinStorage::CBinStorage(CStorageManager* manager, CBinStoragePool* pool, Placement)
    : CStorage(manager)
    , m_pool(pool)
    , m_placed(true)
{
}

// The names, values and list lie in the pool, which frees them.
CBinStorage::~CBinStorage() = default;

CString CBinStorage::GetType() const
{
    return m_typeKey ? CString(key_name(m_typeKey), static_cast<int>(key_length(m_typeKey))) : CString();
}

const char* CBinStorage::TypeName() const
{
    return m_typeKey ? key_name(m_typeKey) : "";
}

bool CBinStorage::IsType(const char* type) const
{
    size_t length = std::strlen(type);
    size_t own = m_typeKey ? key_length(m_typeKey) : 0;
    return own == length && std::memcmp(TypeName(), type, length) == 0;
}

bool CBinStorage::SetType(const char* type, size_t length)
{
    if (length > static_cast<size_t>(INT_MAX))
        return false;
    const BYTE* last = m_pool->m_lastType;
    if (last && key_length(last) == length && std::memcmp(key_name(last), type, length) == 0) {
        m_typeKey = last;
        return true;
    }
    auto* key = static_cast<BYTE*>(m_pool->Allocate(4 + length + 1, 4));
    if (!key)
        return false;
    uint32_t size = static_cast<uint32_t>(length);
    std::memcpy(key, &size, 4);
    std::memcpy(key + 4, type, length);
    key[4 + length] = 0;
    m_typeKey = m_pool->m_lastType = key;
    return true;
}

const BYTE* CBinStorage::MakeKey(const char* name, size_t length, WORD type)
{
    if (length > static_cast<size_t>(INT_MAX - 6))
        return nullptr;
    auto* key = static_cast<BYTE*>(m_pool->Allocate(4 + length + 2, 4));
    if (!key)
        return nullptr;
    uint32_t size = static_cast<uint32_t>(length);
    std::memcpy(key, &size, 4);
    std::memcpy(key + 4, name, length);
    std::memcpy(key + 4 + length, &type, 2);
    return key;
}

const BYTE* CBinStorage::MakeBlock(const void* data, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX))
        return nullptr;
    bool id = size == sizeof(GUID);
    auto* block = static_cast<BYTE*>(m_pool->Allocate(4 + size + (id ? 4 : 0), 4));
    if (!block)
        return nullptr;
    uint32_t length = static_cast<uint32_t>(size);
    std::memcpy(block, &length, 4);
    if (size)
        std::memcpy(block + 4, data, size);
    if (id)
        std::memcpy(reference_slot(block), &kNoReference, 4);
    return block;
}

uint32_t CBinStorage::Position(const char* name, size_t length, bool& found) const
{
    // Names are ordered by their bytes, a prefix first.
    uint32_t low = 0, high = m_count;
    while (low < high) {
        uint32_t middle = (low + high) / 2;
        const BYTE* key = m_keys[middle];
        int order = compare_names(key_name(key), key_length(key), name, length);
        if (order == 0) {
            found = true;
            return middle;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    found = false;
    return low;
}

bool CBinStorage::OwnKeys()
{
    if (!m_sharedKeys)
        return true;
    auto* keys = static_cast<const BYTE**>(m_pool->Allocate(m_capacity * sizeof(BYTE*), alignof(BYTE*)));
    if (!keys)
        return false;
    if (m_count)
        std::memcpy(keys, m_keys, m_count * sizeof(BYTE*));
    m_keys = keys;
    m_sharedKeys = false;
    return true;
}

CBinStorage::Value* CBinStorage::Insert(uint32_t position, const BYTE* key)
{
    if (m_count == m_capacity) {
        uint32_t capacity = m_capacity ? m_capacity * 2 : std::max<uint32_t>(m_pool->m_listHint, 4);
        if (m_capacity > UINT32_MAX / 4)
            return nullptr;
        // Both lists in one piece, the values behind the keys.
        size_t keyBytes = (size_t(capacity) * sizeof(BYTE*) + alignof(Value) - 1) & ~(alignof(Value) - 1);
        auto* piece = static_cast<BYTE*>(m_pool->Allocate(keyBytes + size_t(capacity) * sizeof(Value), alignof(Value)));
        if (!piece)
            return nullptr;
        auto* keys = reinterpret_cast<const BYTE**>(piece);
        auto* values = reinterpret_cast<Value*>(piece + keyBytes);
        if (m_count) {
            std::memcpy(keys, m_keys, m_count * sizeof(BYTE*));
            std::memcpy(values, m_values, m_count * sizeof(Value));
        }
        m_keys = keys;
        m_values = values;
        m_capacity = capacity;
        m_sharedKeys = false;
    } else if (!OwnKeys()) {
        return nullptr;
    }
    // Lists are short as a rule: a loop moves both at once, cheaper than
    // two calls.
    for (uint32_t i = m_count; i > position; --i) {
        m_keys[i] = m_keys[i - 1];
        m_values[i] = m_values[i - 1];
    }
    ++m_count;
    m_pool->m_listHint = std::max(m_pool->m_listHint, m_count);
    m_keys[position] = key;
    m_values[position].m_double = 0;
    return m_values + position;
}

uint64_t CBinStorage::WrittenSize(const BYTE* key, const Value& value)
{
    uint64_t size = key_size(key);
    switch (key_type(key)) {
    case kLong:
        return size + 4;
    case kDouble:
        return size + 8;
    case kBool:
        return size + 1;
    case kString:
        // A UTF-16 unit per byte at most, and the terminator.
        return size + 4 + 2 * (uint64_t(block_size(value.m_block)) + 1);
    default:
        return size + 4 + block_size(value.m_block);
    }
}

CBinStorage::Value* CBinStorage::SaveProperty(const char* name, WORD type)
{
    if (!name)
        return nullptr;
    size_t length = std::strlen(name);
    bool found;
    uint32_t position = Position(name, length, found);
    if (found) {
        Value* value = m_values + position;
        const BYTE* key = m_keys[position];
        if (key_type(key) != type && (!(key = SavedKey(name, length, type)) || !OwnKeys()))
            return nullptr;
        // The old value's bytes leave the record's size; the caller's
        // Commit adds the new one's.
        Uncommit(value);
        if (m_keys[position] != key)
            m_keys[position] = key;
        value->m_double = 0;
        return value;
    }
    const BYTE* key = SavedKey(name, length, type);
    return key ? Insert(position, key) : nullptr;
}

const BYTE* CBinStorage::SavedKey(const char* name, size_t length, WORD type)
{
    auto& cached = m_pool->m_savedKeys[(reinterpret_cast<std::uintptr_t>(name) >> 3) % 16];
    if (cached.name == name && key_type(cached.key) == type
        && compare_names(key_name(cached.key), key_length(cached.key), name, length) == 0)
        return cached.key;
    const BYTE* key = MakeKey(name, length, type);
    if (key)
        cached = { name, key };
    return key;
}

bool CBinStorage::Save(const char* name, LONG value)
{
    Value* entry = SaveProperty(name, kLong);
    if (entry) {
        entry->m_long = value;
        Commit(entry);
    }
    return entry;
}

bool CBinStorage::Save(const char* name, double value)
{
    Value* entry = SaveProperty(name, kDouble);
    if (entry) {
        entry->m_double = value;
        Commit(entry);
    }
    return entry;
}

bool CBinStorage::Save(const char* name, bool value)
{
    Value* entry = SaveProperty(name, kBool);
    if (entry) {
        entry->m_bool = value;
        Commit(entry);
    }
    return entry;
}

bool CBinStorage::Save(const char* name, const char* value)
{
    // The block first: a failed one leaves the property as it was.
    const BYTE* block = MakeBlock(value, value ? std::strlen(value) : 0);
    Value* entry = block ? SaveProperty(name, kString) : nullptr;
    if (entry) {
        entry->m_block = block;
        Commit(entry);
    }
    return entry;
}

bool CBinStorage::SaveBinary(const char* name, const void* data, int length)
{
    const BYTE* block = MakeBlock(data, data && length > 0 ? static_cast<size_t>(length) : 0);
    Value* entry = block ? SaveProperty(name, kBinary) : nullptr;
    if (entry) {
        entry->m_block = block;
        Commit(entry);
    }
    return entry;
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
        std::string text = from_utf16(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
        const BYTE* block = MakeBlock(text.data(), text.size());
        Value* entry = block ? SaveProperty(name, kString) : nullptr;
        if (entry) {
            entry->m_block = block;
            Commit(entry);
        }
        return entry;
    }
    default:
        return false;
    }
}

const CBinStorage::Value* CBinStorage::Find(const char* name, WORD type) const
{
    if (!name)
        return nullptr;
    // An object loads its properties in the same order as the object
    // loaded before it: the n-th look-up of a storage is tried first where
    // the n-th look-up of the last storage found its name.
    uint32_t turn = m_lookups < CBinStoragePool::kLookupTurns ? m_lookups++ : CBinStoragePool::kLookupTurns;
    uint32_t position = turn < CBinStoragePool::kLookupTurns ? m_pool->m_lookupPositions[turn] : UINT32_MAX;
    if (position >= m_count || !key_names(m_keys[position], name)) {
        bool found;
        position = Position(name, std::strlen(name), found);
        if (!found)
            return nullptr;
        if (turn < CBinStoragePool::kLookupTurns)
            m_pool->m_lookupPositions[turn] = position;
    }
    if (key_type(m_keys[position]) != type)
        return nullptr;
    return m_values + position;
}

bool CBinStorage::Load(const char* name, LONG& value)
{
    const Value* entry = Find(name, kLong);
    if (entry)
        value = entry->m_long;
    return entry;
}

bool CBinStorage::Load(const char* name, double& value)
{
    const Value* entry = Find(name, kDouble);
    if (entry)
        value = entry->m_double;
    return entry;
}

bool CBinStorage::Load(const char* name, bool& value)
{
    const Value* entry = Find(name, kBool);
    if (entry)
        value = entry->m_bool;
    return entry;
}

bool CBinStorage::Load(const char* name, CString& value)
{
    const Value* entry = Find(name, kString);
    if (entry)
        value.SetString(reinterpret_cast<const char*>(block_data(entry->m_block)),
                        static_cast<int>(block_size(entry->m_block)));
    return entry;
}

bool CBinStorage::Load(const char* name, GUID& value)
{
    // One search instead of the size and then the bytes.
    const Value* entry = Find(name, kBinary);
    if (!entry || block_size(entry->m_block) != sizeof(GUID))
        return false;
    std::memcpy(&value, block_data(entry->m_block), sizeof(GUID));
    return true;
}

CPersistentObject* CBinStorage::LoadObjectRef(const char* name)
{
    // A storage its manager placed is a plain binary storage: while the
    // manager's load has looked up the ids read, and no object has left
    // the object manager since, the object found then is the one held now.
    if (m_placed) {
        auto* manager = static_cast<CBinStorageManager*>(m_pManager);
        if (manager->m_refsResolved && manager->GetPOM()->RemovalCount() == manager->m_resolvedRemovals) {
            const Value* entry = Find(name, kBinary);
            if (!entry || block_size(entry->m_block) != sizeof(GUID))
                return nullptr;
            GUID id;
            std::memcpy(&id, block_data(entry->m_block), sizeof id);
            // The block may have been read by an earlier load: its place
            // counts when this load read the same id there.
            uint32_t index = load32(reference_slot(entry->m_block));
            if (index < manager->m_refObjects.size() && manager->m_refObjects[index]
                && std::memcmp(&manager->m_refIds[index], &id, sizeof id) == 0)
                return manager->m_refObjects[index];
            // Missing then, or not looked up: an object loaded since may
            // have made it.
            return manager->GetObjectById(id);
        }
    }
    GUID id;
    if (!Load(name, id))
        return nullptr;
    return m_pManager->GetObjectById(m_pManager->GetRemappedId(id));
}

bool CBinStorage::Load(const char* name, VARIANT& value)
{
    if (!name)
        return false;
    bool found;
    uint32_t position = Position(name, std::strlen(name), found);
    if (!found)
        return false;
    const Value& entry = m_values[position];
    switch (key_type(m_keys[position])) {
    case kLong:
        value.vt = VT_I4;
        value.lVal = entry.m_long;
        return true;
    case kDouble:
        value.vt = VT_R8;
        value.dblVal = entry.m_double;
        return true;
    case kBool:
        value.vt = VT_BOOL;
        value.boolVal = entry.m_bool ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case kString: {
        std::u16string units
            = to_utf16(reinterpret_cast<const char*>(block_data(entry.m_block)), block_size(entry.m_block));
        BSTR text = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
        if (!text)
            return false;
        value.vt = VT_BSTR;
        value.bstrVal = text;
        return true;
    }
    default:
        return false;
    }
}

int CBinStorage::LoadBinarySize(const char* name)
{
    const Value* entry = Find(name, kBinary);
    return entry ? static_cast<int>(block_size(entry->m_block)) : 0;
}

bool CBinStorage::LoadBinary(const char* name, void* data, int size)
{
    const Value* entry = Find(name, kBinary);
    if (!entry || !data || size < 0 || static_cast<uint32_t>(size) < block_size(entry->m_block))
        return false;
    if (block_size(entry->m_block) > 0)
        std::memcpy(data, block_data(entry->m_block), block_size(entry->m_block));
    return true;
}

bool CBinStorage::HasProperty(const char* name)
{
    if (!name)
        return false;
    bool found;
    Position(name, std::strlen(name), found);
    return found;
}

bool CBinStorage::Write(CBinStorageManager& manager)
{
    size_t typeLength = m_typeKey ? key_length(m_typeKey) : 0;
    if (typeLength > static_cast<size_t>(INT_MAX - 24))
        return false;
    // The type name, the id and the count in one piece.
    BYTE* out = manager.Extend(static_cast<LONG>(4 + typeLength + 16 + 4));
    if (!out)
        return false;
    uint32_t length = static_cast<uint32_t>(typeLength);
    std::memcpy(out, &length, 4);
    if (typeLength)
        std::memcpy(out + 4, key_name(m_typeKey), typeLength);
    std::memcpy(out + 4 + typeLength, &m_id, 16);
    std::memcpy(out + 4 + typeLength + 16, &m_count, 4);
    // The list orders names by their bytes, as the format wants.
    for (uint32_t i = 0; i < m_count; ++i) {
        const BYTE* key = m_keys[i];
        const Value& entry = m_values[i];
        size_t keySize = key_size(key);
        WORD type = key_type(key);
        if (keySize > static_cast<size_t>(INT_MAX - 8))
            return false;
        // The key, and a fixed-size value with it.
        LONG fixed = type == kLong ? 4 : type == kDouble ? 8 : type == kBool ? 1 : 0;
        out = manager.Extend(static_cast<LONG>(keySize) + fixed);
        if (!out)
            return false;
        std::memcpy(out, key, keySize);
        out += keySize;
        switch (type) {
        case kLong:
            std::memcpy(out, &entry.m_long, 4);
            break;
        case kDouble:
            std::memcpy(out, &entry.m_double, 8);
            break;
        case kBool:
            *out = entry.m_bool ? 1 : 0;
            break;
        case kString:
            if (!write_string(manager, entry.m_block))
                return false;
            break;
        case kBinary: {
            uint32_t size = block_size(entry.m_block);
            if (size > static_cast<uint32_t>(INT_MAX - 4))
                return false;
            out = manager.Extend(static_cast<LONG>(4 + size));
            if (!out)
                return false;
            std::memcpy(out, entry.m_block, 4 + size);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool CBinStorage::Read(CBinStorageManager& manager)
{
    if (!manager.m_pInput)
        return false;
    const BYTE* at = manager.m_pInput + manager.m_lInputPos;
    const BYTE* end = manager.m_pInput + manager.m_lInputLength;
    if (end - at < 4)
        return false;
    uint32_t typeLength = load32(at);
    if (typeLength > static_cast<size_t>(end - at - 4) || end - at - 4 - typeLength < 20)
        return false;
    if (!SetType(reinterpret_cast<const char*>(at + 4), typeLength))
        return false;
    at += 4 + typeLength;
    std::memcpy(&m_id, at, 16);
    uint32_t count = load32(at + 16);
    at += 20;
    if (count > static_cast<size_t>(end - at) / kMinPropertyRecord)
        return false;
    bool read = ReadProperties(at, end, count, m_placed && m_pool == &manager.m_pool ? &manager : nullptr);
    manager.m_lInputPos = static_cast<LONG>(at - manager.m_pInput);
    return read;
}

bool CBinStorage::ReadProperties(const BYTE*& at, const BYTE* end, uint32_t count, CBinStorageManager* references)
{
    if (count == 0)
        return true;
    // The count is bounded by the bytes there: room for all at once.
    m_values = static_cast<Value*>(m_pool->Allocate(count * sizeof(Value), alignof(Value)));
    if (!m_values)
        return false;
    m_capacity = count;
    // The storage read before this one, whose keys this one shares where
    // they are the same bytes at the same place (objects of one class).
    // While all of them are, read in order, this storage takes that one's
    // list of keys as its own; its own list starts at the first that is not.
    const BYTE* const* previous = m_pool->m_lastKeys;
    uint32_t previousCount = previous ? m_pool->m_lastCount : 0;
    bool sharing = previousCount > 0;
    if (sharing) {
        m_keys = const_cast<const BYTE**>(previous);
    } else {
        m_keys = static_cast<const BYTE**>(m_pool->Allocate(count * sizeof(BYTE*), alignof(BYTE*)));
        if (!m_keys)
            return false;
    }
    uint64_t written = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (end - at < 6)
            return false;
        uint32_t length = load32(at);
        if (length > static_cast<size_t>(end - at - 6))
            return false;
        const BYTE* header = at;
        const char* name = reinterpret_cast<const char*>(at + 4);
        WORD type = load16(at + 4 + length);
        at += 4 + size_t(length) + 2;
        size_t headerSize = 4 + size_t(length) + 2;

        // The value, checked against the bytes there, and the most bytes a
        // save writes for it.
        Value value {};
        uint64_t valueSize;
        switch (type) {
        case kLong:
            if (end - at < 4)
                return false;
            std::memcpy(&value.m_long, at, 4);
            at += 4;
            valueSize = 4;
            break;
        case kDouble:
            if (end - at < 8)
                return false;
            std::memcpy(&value.m_double, at, 8);
            at += 8;
            valueSize = 8;
            break;
        case kBool:
            // Read as a byte: a bool may only hold 0 or 1, a file byte anything.
            if (end - at < 1)
                return false;
            value.m_bool = *at != 0;
            at += 1;
            valueSize = 1;
            break;
        case kString: {
            if (end - at < 4)
                return false;
            uint32_t units = load32(at);
            if (units > static_cast<size_t>(end - at - 4) / 2)
                return false;
            const BYTE* text = at + 4;
            at += 4 + size_t(units) * 2;
            // The text ends at its terminator (a well-formed value has it last).
            bool ascii;
            size_t textLength = utf16_length(text, units, ascii);
            if (ascii) {
                auto* block = static_cast<BYTE*>(m_pool->Allocate(4 + textLength, 4));
                if (!block)
                    return false;
                uint32_t size = static_cast<uint32_t>(textLength);
                std::memcpy(block, &size, 4);
                for (size_t k = 0; k < textLength; ++k)
                    block[4 + k] = text[2 * k];
                value.m_block = block;
            } else {
                std::u16string wide(textLength, u'\0');
                std::memcpy(wide.data(), text, textLength * 2);
                std::string narrow = from_utf16(wide.data(), static_cast<int>(textLength));
                value.m_block = MakeBlock(narrow.data(), narrow.size());
                if (!value.m_block)
                    return false;
            }
            // A UTF-16 unit per byte at most, and the terminator.
            valueSize = 4 + 2 * (uint64_t(block_size(value.m_block)) + 1);
            break;
        }
        case kBinary: {
            if (end - at < 4)
                return false;
            uint32_t size = load32(at);
            if (size > static_cast<size_t>(end - at - 4))
                return false;
            value.m_block = MakeBlock(at + 4, size);
            if (!value.m_block)
                return false;
            if (size == sizeof(GUID) && references && references->m_refIds.size() < kNoReference) {
                auto index = static_cast<uint32_t>(references->m_refIds.size());
                GUID id;
                std::memcpy(&id, at + 4, sizeof id);
                references->m_refIds.push_back(id);
                std::memcpy(reference_slot(value.m_block), &index, 4);
            }
            at += 4 + size_t(size);
            valueSize = 4 + uint64_t(size);
            break;
        }
        default:
            return false;
        }

        // A name with a zero byte ends there, as it always has. A key holds
        // no zero byte in its name, so a name equal to the previous
        // storage's is whole.
        bool same
            = i < previousCount && key_size(previous[i]) == headerSize && same_bytes(previous[i], header, headerSize);
        if (sharing) {
            // The previous list is in order without repeats: its next key
            // goes last.
            if (same && m_count == i) {
                m_values[m_count++] = value;
                written += headerSize + valueSize;
                continue;
            }
            auto* keys = static_cast<const BYTE**>(m_pool->Allocate(count * sizeof(BYTE*), alignof(BYTE*)));
            if (!keys)
                return false;
            std::memcpy(keys, m_keys, m_count * sizeof(BYTE*));
            m_keys = keys;
            sharing = false;
        }
        size_t nameLength = length;
        const BYTE* key;
        if (same)
            key = previous[i];
        else if (!(key = MakeKey(name, nameLength = ::strnlen(name, length), type)))
            return false;

        Value* entry;
        if (m_count == 0) {
            entry = m_values;
            m_keys[0] = key;
            m_count = 1;
        } else {
            // Written in order: the common case goes last without a search.
            const BYTE* last = m_keys[m_count - 1];
            if (compare_names(key_name(last), key_length(last), name, nameLength) < 0) {
                entry = m_values + m_count;
                m_keys[m_count++] = key;
            } else {
                // A later property under a name read before replaces it.
                bool found;
                uint32_t position = Position(name, nameLength, found);
                if (found) {
                    written -= WrittenSize(m_keys[position], m_values[position]);
                    m_keys[position] = key;
                    entry = m_values + position;
                } else if (!(entry = Insert(position, key))) {
                    return false;
                }
            }
        }
        *entry = value;
        written += 4 + nameLength + 2 + valueSize;
    }
    m_valueBytes += written;
    // Later storages may share this list: it is copied before it changes.
    m_sharedKeys = true;
    m_pool->m_lastKeys = m_keys;
    m_pool->m_lastCount = m_count;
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

void CBinStorageManager::DestroyStorage(CStorage* storage)
{
    // Every storage this manager holds is one of its own.
    auto* binary = static_cast<CBinStorage*>(storage);
    if (binary->m_placed && binary->m_pool == &m_pool)
        binary->~CBinStorage();
    else
        delete storage;
}

bool CBinStorageManager::CleanUp()
{
    // A storage placed in the pool holds nothing outside it: the pool goes
    // with all of them at once. Others (a derived manager's) are deleted.
    for (auto& entry : m_storages.Entries()) {
        auto* binary = static_cast<CBinStorage*>(entry.value);
        if (!binary->m_placed || binary->m_pool != &m_pool)
            delete binary;
    }
    m_storages.Clear();
    bool cleaned = CStorageManager::CleanUp();
    m_pool.Reset();
    std::vector<GUID>().swap(m_refIds);
    std::vector<CPersistentObject*>().swap(m_refObjects);
    m_refsResolved = false;
    ForgetInput();
    FreeOutput();
    return cleaned;
}

BYTE* CBinStorageManager::Extend(LONG length)
{
    if (length <= 0 || length > LONG_MAX - m_lOutputLength)
        return nullptr;
    if (length > m_lOutputCapacity - m_lOutputLength) {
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
        if (capacity >= static_cast<LONG>(2 * kLargePage))
            advise_large_pages(m_pOutput, static_cast<size_t>(capacity));
    }
    BYTE* place = m_pOutput + m_lOutputLength;
    m_lOutputLength += length;
    return place;
}

void CBinStorageManager::Unextend(LONG length)
{
    m_lOutputLength -= std::min(length, m_lOutputLength);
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

CBinStorage* CBinStorageManager::PlaceStorage()
{
    void* place = m_pool.Allocate(sizeof(CBinStorage), alignof(CBinStorage));
    return place ? new (place) CBinStorage(this, &m_pool, CBinStorage::Placement::Pool) : nullptr;
}

CStorage* CBinStorageManager::CreateStorage(CPersistentObject* object)
{
    if (!object)
        return nullptr;
    GUID id = object->GetObjectId();
    // One search finds the held storage or the place of a new one.
    auto [held, inserted] = m_storages.Insert(id, nullptr);
    if (!inserted)
        return *held;
    CBinStorage* storage = PlaceStorage();
    const CString& type = object->GetType();
    if (!storage || !storage->SetType(type.GetString(), static_cast<size_t>(type.GetLength()))) {
        if (storage)
            storage->~CBinStorage();
        m_storages.Erase(id);
        return nullptr;
    }
    storage->m_id = id;
    *held = storage;
    return storage;
}

CStorage* CBinStorageManager::GetStorage(GUID id)
{
    CStorage** held = m_storages.Find(id);
    return held ? *held : nullptr;
}

bool CBinStorageManager::Save(void*& data, LONG& length)
{
    data = nullptr;
    length = 0;
    if (m_storages.Empty())
        return true;
    FreeOutput();
    auto& entries = m_storages.InOrder();
    // The whole buffer at once: the records' sizes are known but for texts
    // that are not ASCII, which come out shorter. A buffer grown step by
    // step would be copied again and again.
    uint64_t bound = 4;
    for (const auto& entry : entries)
        bound += static_cast<CBinStorage*>(entry.value)->WrittenSizeBound();
    if (bound <= static_cast<uint64_t>(LONG_MAX)) {
        m_pOutput = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bound)));
        if (m_pOutput) {
            m_lOutputCapacity = static_cast<LONG>(bound);
            if (bound >= 2 * kLargePage)
                advise_large_pages(m_pOutput, static_cast<size_t>(bound));
        }
    }
    DWORD count = static_cast<DWORD>(m_storages.Size());
    bool written = Write(&count, 4);
    for (size_t i = 0; written && i < entries.size(); ++i)
        written = static_cast<CBinStorage*>(entries[i].value)->Write(*this);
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
    m_remap.Clear();
    ForgetInput();
    if (!data || length <= 0)
        return false;
    m_pInput = static_cast<const BYTE*>(data);
    m_lInputLength = length;
    m_refIds.clear();
    // One hold of the object manager's lock for all the look-ups below.
    auto guard = m_pPOM->LockForLoad(0);
    if (!ParseInputAndCreateObjects()) {
        ForgetInput();
        return false;
    }
    ForgetInput();
    ResolveReferences();
    // The looked-up references serve this load only.
    struct Resolved {
        CBinStorageManager& manager;
        ~Resolved()
        {
            manager.m_refsResolved = false;
            std::vector<GUID>().swap(manager.m_refIds);
            std::vector<CPersistentObject*>().swap(manager.m_refObjects);
        }
    } resolved { *this };
    bool loaded = true;
    auto& entries = m_storages.InOrder();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The object made for the storage, as long as no object has left
        // the object manager since (a Load may delete others).
        auto* storage = static_cast<CBinStorage*>(entries[i].value);
        CPersistentObject* object = storage->m_loaded && m_pPOM->RemovalCount() == m_parsedRemovals
            ? storage->m_loaded
            : m_pPOM->GetObject(entries[i].key);
        if (object)
            loaded = object->Load(storage) && loaded;
    }
    return loaded;
}

void CBinStorageManager::ResolveReferences()
{
    m_refsResolved = false;
    // Remapped ids are translated one by one, on the ordinary path.
    if (!m_remap.Empty() || m_refIds.empty())
        return;
    m_refObjects.resize(m_refIds.size());
    m_pPOM->GetObjects(m_refIds.data(), m_refIds.size(), m_refObjects.data());
    m_resolvedRemovals = m_pPOM->RemovalCount();
    m_refsResolved = true;
}

bool CBinStorageManager::ParseInputAndCreateObjects()
{
    DWORD count;
    if (!Read(&count, 4) || count > static_cast<DWORD>(RemainingInput() / kMinObjectRecord)) {
        CleanUp();
        return false;
    }
    // The count is bounded by the bytes there: room for all at once.
    auto guard = m_pPOM->LockForLoad(count);
    m_parsedRemovals = m_pPOM->RemovalCount();
    m_storages.Reserve(m_storages.Size() + count);
    if (m_bRemapIds)
        m_remap.Reserve(count);
    // One reference an object, as a rule.
    m_refIds.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        CBinStorage* storage = PlaceStorage();
        if (!storage || !storage->Read(*this)) {
            if (storage)
                storage->~CBinStorage();
            CleanUp();
            return false;
        }
        GUID stored = storage->GetObjectId();
        GUID id = stored;
        if (m_bRemapIds) {
            CPersistentObject* held = m_pPOM->GetObject(stored);
            id = held ? held->CreateObjectId() : ID_NULL_OBJECT;
        }
        CPersistentObject* object = m_pPOM->CreateObject(storage->TypeName(), id);
        if (!object) {
            if (m_bDeleteStorageIfNotCreated)
                storage->~CBinStorage();
            else
                HoldStorage(id, storage);
            continue;
        }
        // The object is held under the key the storage is filed under, unless
        // its manager turned it away (or a stored null id gave it a new one).
        if (object->GetPOM() == m_pPOM && (m_bRemapIds || object->GetObjectId() == stored))
            storage->m_loaded = object;
        if (m_bRemapIds) {
            auto [mapped, inserted] = m_remap.Insert(stored, object->GetObjectId());
            if (!inserted)
                *mapped = object->GetObjectId();
            HoldStorage(object->GetObjectId(), storage);
        } else {
            HoldStorage(stored, storage);
        }
    }
    return true;
}

bool CBinStorageManager::Restore()
{
    auto& entries = m_storages.InOrder();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!m_pPOM->GetObject(entries[i].key))
            m_pPOM->CreateObject(static_cast<CBinStorage*>(entries[i].value)->TypeName(), entries[i].key);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (CPersistentObject* object = m_pPOM->GetObject(entries[i].key))
            object->Load(entries[i].value);
    }
    return true;
}

bool CBinStorageManager::GetObjectsByType(const char* type, std::list<CPersistentObject*>& out)
{
    // The storage's own id is the one read from the buffer, which the id map
    // translates; the map key is already the translated one.
    for (auto& entry : m_storages.InOrder()) {
        auto* stored = static_cast<CBinStorage*>(entry.value);
        if (type && stored->IsType(type))
            out.push_back(m_pPOM->GetObject(GetRemappedId(stored->GetObjectId())));
    }
    return true;
}
