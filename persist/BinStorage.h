// The binary storage: the project file format. A buffer holds a 32-bit object
// count and one record per object (type name, GUID, properties); property
// values are typed (long, double, bool, UTF-16 string, bytes). All integers
// are little-endian; every count and length read is checked against the
// bytes that remain, so a damaged buffer fails the load cleanly.
#pragma once

#include "persist/Storage.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the binary store is written as it lies in memory");

class CBinStorageManager;

// The memory behind binary storages: their names, values and property lists
// (and, for those a manager makes, the storages themselves) are carved out
// of a few large blocks, freed together. A store of a hundred thousand
// objects holds a million properties; one heap block each would cost more
// than the values. The blocks start small (an undo state holds one object)
// and double up to 2 MB; those are mapped on their own and asked to be one
// large page each, since faulting in the tens of megabytes of a large store
// 4 KB at a time costs more than filling them.
class CBinStoragePool {
public:
    CBinStoragePool(const CBinStoragePool&) = delete;
    CBinStoragePool& operator=(const CBinStoragePool&) = delete;
    ~CBinStoragePool() { Reset(); }

    // size bytes aligned to align (a power of two up to 16); null when no
    // memory is left.
    void* Allocate(size_t size, size_t align)
    {
        std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(m_next) + align - 1) & ~(align - 1);
        if (m_next && at + size <= reinterpret_cast<std::uintptr_t>(m_end)) {
            m_next = reinterpret_cast<BYTE*>(at + size);
            return reinterpret_cast<void*>(at);
        }
        return AllocateInNewBlock(size, align);
    }
    // Frees every block.
    void Reset();

    // The keys of the storage read last, whose names the next storage read
    // shares where they are the same; the whole list when all are.
    const BYTE* const* m_lastKeys { nullptr };
    uint32_t m_lastCount { 0 };
    // The type name read or written last, shared likewise.
    const BYTE* m_lastType { nullptr };
    // The room a new property list starts with: the most properties a
    // storage of this pool has had.
    uint32_t m_listHint { 4 };
    // Keys made by saves, by the address of the name they were made from:
    // objects of one class save under the same literal names, so their
    // storages share one key for each (the name's bytes are compared, the
    // address only finds the candidate).
    struct SavedKey {
        const char* name;
        const BYTE* key;
    };
    SavedKey m_savedKeys[16] {};
    // Where the first look-ups into the storage loaded last found their
    // names, by turn.
    static constexpr uint32_t kLookupTurns = 24;
    uint32_t m_lookupPositions[kLookupTurns];

    CBinStoragePool() { std::fill(std::begin(m_lookupPositions), std::end(m_lookupPositions), UINT32_MAX); }

private:
    void* AllocateInNewBlock(size_t size, size_t align);

    struct Block {
        Block* next;
        // The size of the block's own mapping; 0 for a heap block.
        size_t mapped;
    };
    Block* m_blocks { nullptr };
    BYTE* m_next { nullptr };
    BYTE* m_end { nullptr };
    size_t m_blockSize { 512 };
};

class CBinStorage : public CStorage {
public:
    enum PropertyType : WORD {
        kLong = 0,
        kDouble = 1,
        kBool = 2,
        kString = 3,
        kBinary = 5,
    };

    // A property is a key and a value, held in two lists side by side. The
    // key is the property's header as the store writes it (32-bit name
    // length, the name, 16-bit type code), so that writing it is one copy;
    // storages read one after the other share the keys they have in common,
    // and a storage whose keys are all those of the one read before shares
    // that one's list of keys (the objects of one class). Numbers are held
    // in place; texts (in the ANSI code page) and bytes in a block of a
    // 32-bit length and the bytes.
    union Value {
        LONG m_long;
        double m_double;
        bool m_bool;
        const BYTE* m_block;
    };

    explicit CBinStorage(CStorageManager* manager);
    CBinStorage(CStorageManager* manager, const char* type, GUID id);
    ~CBinStorage() override;

    using CStorage::Load;
    using CStorage::Save;

    bool Save(const char* name, const VARIANT& value) override;
    bool Save(const char* name, const char* value) override;
    bool Save(const char* name, bool value) override;
    bool Save(const char* name, double value) override;
    bool Save(const char* name, LONG value) override;
    bool SaveBinary(const char* name, const void* data, int length) override;

    bool Load(const char* name, GUID& value) override;
    bool Load(const char* name, VARIANT& value) override;
    bool Load(const char* name, CString& value) override;
    bool Load(const char* name, bool& value) override;
    bool Load(const char* name, double& value) override;
    bool Load(const char* name, LONG& value) override;
    int LoadBinarySize(const char* name) override;
    // Copies the stored bytes into data when size holds them.
    bool LoadBinary(const char* name, void* data, int size) override;
    CPersistentObject* LoadObjectRef(const char* name) override;
    bool HasProperty(const char* name) override;

    // Reads one object record into this empty storage.
    virtual bool Read(CBinStorageManager& manager);
    // Writes the object record.
    virtual bool Write(CBinStorageManager& manager);

    GUID GetObjectId() const { return m_id; }
    CString GetType() const;
    // The type name, ended by a zero.
    const char* TypeName() const;
    // The most bytes Write writes for this record.
    uint64_t WrittenSizeBound() const
    {
        return 4 + (m_typeKey ? uint64_t(load_length(m_typeKey)) : 0) + 16 + 4 + m_valueBytes;
    }
    bool IsType(const char* type) const;

protected:
    // The value of the property under name, given type (the value is to be
    // set); a new one when name holds none. Null for a null name or without
    // memory.
    Value* SaveProperty(const char* name, WORD type);

private:
    friend class CBinStorageManager;
    enum class Placement { Pool };
    // A storage that the manager places in its pool, which also holds its
    // properties.
    CBinStorage(CStorageManager* manager, CBinStoragePool* pool, Placement);

    // The value of the property of exactly type under name, or null.
    const Value* Find(const char* name, WORD type) const;
    // The position of the name of length bytes, or where it would go; found
    // tells which.
    uint32_t Position(const char* name, size_t length, bool& found) const;
    Value* Insert(uint32_t position, const BYTE* key);
    // Makes the list of keys the storage's own before it changes; false
    // without memory.
    bool OwnKeys();
    const BYTE* MakeKey(const char* name, size_t length, WORD type);
    // A key for a save: the one made last from the same name, if any.
    const BYTE* SavedKey(const char* name, size_t length, WORD type);
    const BYTE* MakeBlock(const void* data, size_t size);
    bool SetType(const char* type, size_t length);
    // The most bytes a property's key and value take in the store; the
    // storage keeps the sum for the properties it holds.
    static uint64_t WrittenSize(const BYTE* key, const Value& value);
    void Commit(const Value* value) { m_valueBytes += WrittenSize(m_keys[value - m_values], *value); }
    void Uncommit(const Value* value) { m_valueBytes -= WrittenSize(m_keys[value - m_values], *value); }
    static uint32_t load_length(const BYTE* key)
    {
        uint32_t length;
        std::memcpy(&length, key, 4);
        return length;
    }
    // Reads the properties of a record from the bytes at *at, up to end;
    // the ids of its 16-byte properties go to references (when not null).
    bool ReadProperties(const BYTE*& at, const BYTE* end, uint32_t count, CBinStorageManager* references);

    CBinStoragePool* m_pool;
    std::unique_ptr<CBinStoragePool> m_ownPool;
    // The object a load made or found for this storage.
    CPersistentObject* m_loaded { nullptr };
    // 32-bit length, the type name and a zero.
    const BYTE* m_typeKey { nullptr };
    GUID m_id {};
    // Kept sorted by the names' bytes, as the store wants: the keys and
    // their values, room for m_capacity of each (the keys only while they
    // are the storage's own).
    const BYTE** m_keys { nullptr };
    Value* m_values { nullptr };
    uint32_t m_count { 0 };
    uint32_t m_capacity { 0 };
    uint64_t m_valueBytes { 0 };
    // Look-ups made so far, for the guess of where the next one finds its name.
    mutable uint32_t m_lookups { 0 };
    bool m_placed { false };
    // The keys are a read's, which later storages may share: they are
    // copied before they change.
    bool m_sharedKeys { false };
};

class CBinStorageManager : public CStorageManager {
public:
    explicit CBinStorageManager(CPOM* pom);
    ~CBinStorageManager() override;

    // Reads the buffer (not copied) and creates or finds its objects, then
    // lets each load its properties.
    bool Load(const void* data, LONG length, bool remapIds) override;
    bool Save(void*& data, LONG& length) override;
    // Creates the missing objects of the held storages under their stored
    // ids, then lets every held object load its stored properties.
    bool Restore() override;
    CStorage* CreateStorage(CPersistentObject* object) override;
    CStorage* GetStorage(GUID id) override;
    bool GetObjectsByType(const char* type, std::list<CPersistentObject*>& out) override;
    bool CleanUp() override;

    // Copies the next length input bytes; false (nothing read) when fewer remain.
    bool Read(void* data, LONG length);
    bool Write(const void* data, LONG length);
    // Appends length bytes for the caller to fill; null when the buffer
    // cannot grow.
    BYTE* Extend(LONG length);
    // Takes back the last length bytes appended.
    void Unextend(LONG length);
    // The next length input bytes, read in place; null (nothing read) when
    // fewer remain.
    const BYTE* Take(LONG length);
    // A 32-bit byte length and the bytes; false when the length runs past
    // the input.
    bool ReadASCII(CString& text);
    bool WriteASCII(const char* text);
    // The input bytes not yet read.
    LONG RemainingInput() const { return m_pInput ? m_lInputLength - m_lInputPos : 0; }

protected:
    virtual bool ParseInputAndCreateObjects();
    void DestroyStorage(CStorage* storage) override;

private:
    friend class CBinStorage;
    // A new empty storage in the pool; null without memory.
    CBinStorage* PlaceStorage();
    void ForgetInput();
    void FreeOutput();
    // Looks up the objects of m_refIds, when no ids are remapped.
    void ResolveReferences();

    // The storages this manager makes, and their properties.
    CBinStoragePool m_pool;
    // The object manager's removal count when the last parse began.
    std::uint64_t m_parsedRemovals { 0 };
    // During a load, the ids held by the 16-byte properties (references, as
    // a rule) of the storages it parsed, in the order read; each such
    // property's block notes its place here. The load looks them all up in
    // one pass before its objects load (m_refObjects, valid while
    // m_refsResolved and no object has left the object manager since),
    // instead of one scattered look-up per LoadObjectRef.
    std::vector<GUID> m_refIds;
    std::vector<CPersistentObject*> m_refObjects;
    bool m_refsResolved { false };
    std::uint64_t m_resolvedRemovals { 0 };

    const BYTE* m_pInput { nullptr };
    LONG m_lInputPos { 0 };
    LONG m_lInputLength { 0 };
    BYTE* m_pOutput { nullptr };
    LONG m_lOutputLength { 0 };
    LONG m_lOutputCapacity { 0 };
};
