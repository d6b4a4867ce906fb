// Persistent classes for the tests: a set with the keys of the project's
// frame set, an item with a property of every kind and a reference, and an
// owner with children.
#pragma once

#include "persist/Ormet.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ormet_test {

// Supplies persistent classes whose Save and Load write and read their fields by name through a
// CStorage, so a test can send objects through a store and compare what comes back.
// RegisterTestTypes lets a factory create them by type name, and SequentialId gives ids that are
// easy to predict and sort. Snapshot turns the objects of a CPOM into bytes by saving them with a
// binary manager, while Bytes builds the expected records by hand. The property names and their
// kinds in a Save must match those in the Load of the same class.
class CPersistentSet : public CPersistentObject {
    ORMET_TYPE(CPersistentSet)

    bool Save(CStorage* storage, bool) override
    {
        bool ok = storage->Save("lItemCount", static_cast<LONG>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            CString name;
            name.Format("item_%d", static_cast<int>(i));
            // The save stands before "&& ok" so that it still runs after an earlier item has
            // failed.
            ok = storage->Save(name, items[i]) && ok;
        }
        return ok;
    }
    bool Load(CStorage* storage) override
    {
        LONG count = 0;
        if (!storage->Load("lItemCount", count))
            return false;
        // Cleared only after the count was read: a storage without "lItemCount" leaves the old
        // items alone, while a missing item further on leaves the set partly filled.
        items.clear();
        for (LONG i = 0; i < count; ++i) {
            CString name;
            name.Format("item_%d", static_cast<int>(i));
            LONG value = 0;
            if (!storage->Load(name, value))
                return false;
            items.push_back(value);
        }
        return true;
    }

    std::vector<LONG> items;
};

class CTestItem : public CPersistentObject {
    ORMET_TYPE(CTestItem)

    bool Save(CStorage* storage, bool saveReferenced) override
    {
        storage->Save("number", number);
        storage->Save("real", real);
        storage->Save("flag", flag);
        storage->Save("text", text.c_str());
        storage->SaveBinary("bytes", bytes.data(), static_cast<int>(bytes.size()));
        storage->Save("area", area);
        storage->SaveObjectRef("ref", ref, saveReferenced);
        return true;
    }
    bool Load(CStorage* storage) override
    {
        // Counted before the first read, so a load that fails is counted too.
        loads++;
        CString loaded;
        if (!storage->Load("number", number) || !storage->Load("real", real) || !storage->Load("flag", flag)
            || !storage->Load("text", loaded) || !storage->Load("area", area))
            return false;
        text = loaded.GetString();
        // A size of 0 empties the vector and skips the read below, so a missing "bytes" property
        // does not fail the load.
        bytes.assign(storage->LoadBinarySize("bytes"), 0);
        if (!bytes.empty() && !storage->LoadBinary("bytes", bytes.data(), static_cast<int>(bytes.size())))
            return false;
        // A null result does not fail the load: an object without a reference is valid.
        ref = storage->LoadObjectRef("ref");
        return true;
    }

    LONG number { 0 };
    double real { 0 };
    bool flag { false };
    std::string text;
    std::vector<BYTE> bytes;
    RECT area {};
    CPersistentObject* ref { nullptr };
    int loads { 0 };
};

// Fails to load, for the "one object fails, the rest load" path.
class CBrokenItem : public CPersistentObject {
    ORMET_TYPE(CBrokenItem)
    bool Save(CStorage* storage, bool) override { return storage->Save("x", 1); }
    bool Load(CStorage*) override { return false; }
};

// A fixed id, as the program's settings object has.
class CFixedItem : public CPersistentObject {
    ORMET_TYPE(CFixedItem)
    static GUID FixedId()
    {
        GUID id {};
        std::memset(&id, 0x5A, sizeof id);
        return id;
    }
    GUID CreateObjectId() override { return FixedId(); }
    bool Save(CStorage* storage, bool) override { return storage->Save("value", value); }
    bool Load(CStorage* storage) override { return storage->Load("value", value); }
    LONG value { 0 };
};

inline void RegisterTestTypes(CFactory& factory)
{
    factory.RegisterType<CPersistentSet>("");
    factory.RegisterType<CTestItem>(nullptr);
    factory.RegisterType<CBrokenItem>("");
    factory.RegisterType<CFixedItem>("");
}

// The 16 bytes count up from first and wrap after 0xFF: 0x10 gives 10 11 ... 1F, and 0xF8 gives F8
// ... FF 00 ... 07. Different first bytes give different ids.
inline GUID SequentialId(BYTE first)
{
    GUID id;
    auto* bytes = reinterpret_cast<BYTE*>(&id);
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<BYTE>(first + i);
    return id;
}

// The binary store of every object a manager holds: two managers hold equal
// objects exactly when these bytes are equal.
inline std::vector<BYTE> Snapshot(CPOM& pom)
{
    CBinStorageManager manager(&pom);
    std::list<CPersistentObject*> all;
    pom.GetAllObjects(all);
    // References are not followed (false), because the list already holds the objects they could
    // lead to in this manager.
    for (auto* object : all)
        object->Save(manager.CreateStorage(object), false);
    void* data = nullptr;
    LONG length = 0;
    manager.Save(data, length);
    // The block belongs to the caller, so its bytes are copied before it is freed.
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + length);
    std::free(data);
    return bytes;
}

// The bytes of a binary store in the order they are written.
struct Bytes {
    // Numbers go in as they lie in memory, low byte first on the target: u32(1) adds 01 00 00 00.
    Bytes& u32(DWORD v) { return raw(&v, 4); }
    Bytes& u16(WORD v) { return raw(&v, 2); }
    Bytes& u8(BYTE v) { return raw(&v, 1); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // The length comes first and no terminator follows: "ab" becomes 02 00 00 00 61 62.
    Bytes& text(const char* s) { return u32(static_cast<DWORD>(std::strlen(s))).raw(s, std::strlen(s)); }
    Bytes& guid(const GUID& id) { return raw(&id, 16); }
    Bytes& raw(const void* p, size_t n)
    {
        data.insert(data.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        return *this;
    }
    std::vector<BYTE> data;
};

}
