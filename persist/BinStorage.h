// The binary storage: the project file format. A buffer holds a 32-bit object
// count and one record per object (type name, GUID, properties); property
// values are typed (long, double, bool, UTF-16 string, bytes). All integers
// are little-endian; every count and length read is checked against the
// bytes that remain, so a damaged buffer fails the load cleanly.
#pragma once

#include "persist/Storage.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the binary store is written as it lies in memory");

class CBinStorageManager;

class CBinStorage : public CStorage {
public:
    enum PropertyType : WORD {
        kLong = 0,
        kDouble = 1,
        kBool = 2,
        kString = 3,
        kBinary = 5,
    };

    // One named value, held in place: a store of many objects holds
    // hundreds of thousands of them, so no value gets a heap object of its
    // own. Strings (in the ANSI code page) go in m_bytes; bytes too, unless
    // they are few enough (an id, a rectangle) to be held in m_small.
    struct Property {
        static constexpr size_t kSmall = 16;

        std::string m_name;
        WORD m_type { kLong };
        BYTE m_smallSize { 0 };
        union {
            LONG m_long;
            double m_double;
            bool m_bool;
            BYTE m_small[kSmall];
        };
        std::string m_bytes;

        Property()
            : m_small {}
        {
        }
        void SetBinary(const void* data, size_t size)
        {
            m_bytes.clear();
            m_smallSize = 0;
            if (size == 0)
                return;
            if (size <= kSmall) {
                std::memcpy(m_small, data, size);
                m_smallSize = static_cast<BYTE>(size);
            } else {
                m_bytes.assign(static_cast<const char*>(data), size);
            }
        }
        const BYTE* BinaryData() const { return m_smallSize ? m_small : reinterpret_cast<const BYTE*>(m_bytes.data()); }
        size_t BinarySize() const { return m_smallSize ? m_smallSize : m_bytes.size(); }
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

    bool Load(const char* name, VARIANT& value) override;
    bool Load(const char* name, CString& value) override;
    bool Load(const char* name, bool& value) override;
    bool Load(const char* name, double& value) override;
    bool Load(const char* name, LONG& value) override;
    int LoadBinarySize(const char* name) override;
    // Copies the stored bytes into data when size holds them.
    bool LoadBinary(const char* name, void* data, int size) override;
    bool HasProperty(const char* name) override;

    // Reads one object record into this empty storage.
    virtual bool Read(CBinStorageManager& manager);
    // Writes the object record.
    virtual bool Write(CBinStorageManager& manager);

    GUID GetObjectId() const { return m_id; }
    const CString& GetType() const { return m_type; }

protected:
    // The property under name, emptied and given type; a new one when name
    // holds none. Null for a null name.
    Property* SaveProperty(const char* name, WORD type);

private:
    // The property of exactly type under name, or null.
    Property* Find(const char* name, WORD type);

    CString m_type;
    GUID m_id {};
    using PropertyList = std::vector<Property>;
    // The position of name, or where it would go.
    PropertyList::iterator Position(std::string_view name);

    // Kept sorted by the names' bytes, as the store wants. An object has a
    // few dozen properties at most, so a sorted vector beats a tree.
    PropertyList m_properties;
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

private:
    void ForgetInput();
    void FreeOutput();

    const BYTE* m_pInput { nullptr };
    LONG m_lInputPos { 0 };
    LONG m_lInputLength { 0 };
    BYTE* m_pOutput { nullptr };
    LONG m_lOutputLength { 0 };
    LONG m_lOutputCapacity { 0 };
};
