// Damaged stores for the load tests: a stored object seen through a storage
// that hides some keys (as a damaged or older file lacks them) or answers
// other values for them, and the saved form of an object, to tell whether
// a load that failed left it as it was.
#pragma once

#include "persist/Ormet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace damage {

// What a damaged key answers: nothing (hidden), another number or another
// text.
struct Key {
    std::string name;
    std::optional<LONG> number;
    std::optional<std::string> text;
};
inline Key Hidden(std::string name)
{
    return { std::move(name), std::nullopt, std::nullopt };
}
inline Key Number(std::string name, LONG value)
{
    return { std::move(name), value, std::nullopt };
}
inline Key Text(std::string name, std::string value)
{
    return { std::move(name), std::nullopt, std::move(value) };
}

class DamagedStorage : public CStorage {
public:
    DamagedStorage(CStorage& inner, std::vector<Key> keys)
        : CStorage(inner.GetStorageManager())
        , m_inner(inner)
    {
        for (Key& key : keys)
            m_keys[key.name] = std::move(key);
    }

    bool Save(const char* name, const VARIANT& v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, const char* v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, bool v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, double v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, LONG v) override { return m_inner.Save(name, v); }
    bool SaveBinary(const char* name, const void* data, int length) override
    {
        return m_inner.SaveBinary(name, data, length);
    }

    bool Load(const char* name, VARIANT& v) override { return !Damaged(name) && m_inner.Load(name, v); }
    bool Load(const char* name, CString& v) override
    {
        if (const Key* key = Find(name)) {
            if (key->text)
                v = key->text->c_str();
            return key->text.has_value();
        }
        return m_inner.Load(name, v);
    }
    bool Load(const char* name, bool& v) override { return !Damaged(name) && m_inner.Load(name, v); }
    bool Load(const char* name, double& v) override { return !Damaged(name) && m_inner.Load(name, v); }
    bool Load(const char* name, LONG& v) override
    {
        if (const Key* key = Find(name)) {
            if (key->number)
                v = *key->number;
            return key->number.has_value();
        }
        return m_inner.Load(name, v);
    }
    int LoadBinarySize(const char* name) override { return Damaged(name) ? -1 : m_inner.LoadBinarySize(name); }
    bool LoadBinary(const char* name, void* data, int size) override
    {
        return !Damaged(name) && m_inner.LoadBinary(name, data, size);
    }
    CPersistentObject* LoadObjectRef(const char* name) override
    {
        return Damaged(name) ? nullptr : m_inner.LoadObjectRef(name);
    }
    bool HasProperty(const char* name) override
    {
        const Key* key = Find(name);
        return key ? key->number || key->text : m_inner.HasProperty(name);
    }

    using CStorage::Load;
    using CStorage::Save;

private:
    const Key* Find(const char* name) const
    {
        auto it = m_keys.find(name);
        return it == m_keys.end() ? nullptr : &it->second;
    }
    bool Damaged(const char* name) const { return Find(name) != nullptr; }

    CStorage& m_inner;
    std::map<std::string, Key> m_keys;
};

// The bytes of the object saved alone, with what it stores with itself.
inline std::vector<BYTE> SavedForm(CPersistentObject& object)
{
    CBinStorageManager manager(object.GetPOM());
    CStorage* storage = manager.CreateStorage(&object);
    EXPECT_TRUE(storage && object.Save(storage, true));
    void* data = nullptr;
    LONG length = 0;
    EXPECT_TRUE(manager.Save(data, length));
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + length);
    std::free(data);
    return bytes;
}

// One damaged store: a name for the row and its keys.
struct Row {
    const char* name;
    std::vector<Key> keys;
};

// Every row's store makes `target.Load` fail and leaves the target's
// saved form as it was; the undamaged store then loads.
template <typename T>
void ExpectFailedLoadsLeaveTarget(T& target, CStorage& stored, const std::vector<Row>& rows)
{
    const std::vector<BYTE> before = SavedForm(target);
    EXPECT_FALSE(target.Load(nullptr));
    EXPECT_EQ(SavedForm(target), before) << "no storage";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DamagedStorage damaged(stored, row.keys);
        EXPECT_FALSE(target.Load(&damaged));
        EXPECT_EQ(SavedForm(target), before);
    }
    // The damage, not the store, made the loads fail.
    ASSERT_TRUE(target.Load(&stored));
    EXPECT_NE(SavedForm(target), before);
}

} // namespace damage
