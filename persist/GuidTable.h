// A table keyed by GUID that is walked in id order (the unsigned byte order
// of GuidOrder) but found by hash: the object manager's objects, a storage
// manager's storages and its id map.
//
// The entries lie in one vector in the order they were added, beside an
// open-addressed index of their positions. A walk in id order sorts the
// vector first when an addition came out of order, and only then: a load
// adds its records in the order they were written, which is id order, so it
// never sorts, and look-ups never chase tree nodes. Removing an entry moves
// the last one into its place.
//
// While the entries are in id order, the ones added last stay out of the
// index: an id above the last one is found missing, and added, without a
// look at the index, and the rest is indexed at once when a look-up needs
// it. A load of many records thus builds the index in one pass instead of
// one scattered insertion per record.
#pragma once

#include "persist/PersistentObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

template <typename V>
class GuidTable {
public:
    struct Entry {
        GUID key;
        V value;
    };

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    // Room for count entries without growing the index again.
    void Reserve(size_t count)
    {
        m_entries.reserve(count);
        if (IndexCapacityFor(count) > m_index.size())
            Rehash(IndexCapacityFor(count));
    }

    void Clear()
    {
        m_entries.clear();
        std::fill(m_index.begin(), m_index.end(), 0u);
        m_indexed = 0;
        m_sorted = true;
    }

    // The value under key, or null. The pointer lasts until the next change.
    V* Find(const GUID& key)
    {
        if (m_indexed < m_entries.size()) {
            // All in order: nothing lies above the last id.
            if (GuidOrder()(m_entries.back().key, key))
                return nullptr;
            IndexAll();
        }
        if (m_entries.empty())
            return nullptr;
        size_t mask = m_index.size() - 1;
        for (size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
            std::uint32_t position = m_index[slot];
            if (!position)
                return nullptr;
            if (Same(m_entries[position - 1].key, key))
                return &m_entries[position - 1].value;
        }
    }

    // The value under each of count keys into out, or missing: what Find
    // gives for each, in one pass that brings the slots and entries of the
    // look-ups ahead into the cache while the present one is made, so that
    // the misses of many random ids overlap instead of following each other.
    void FindEach(const GUID* keys, size_t count, V* out, const V& missing)
    {
        if (m_entries.empty()) {
            std::fill(out, out + count, missing);
            return;
        }
        IndexAll();
        constexpr size_t kSlotAhead = 16, kEntryAhead = 8;
        size_t mask = m_index.size() - 1;
        for (size_t i = 0; i < count && i < kSlotAhead; ++i)
            Prefetch(&m_index[Hash(keys[i]) & mask]);
        for (size_t i = 0; i < count; ++i) {
            if (i + kSlotAhead < count)
                Prefetch(&m_index[Hash(keys[i + kSlotAhead]) & mask]);
            if (i + kEntryAhead < count) {
                if (std::uint32_t position = m_index[Hash(keys[i + kEntryAhead]) & mask])
                    Prefetch(&m_entries[position - 1]);
            }
            out[i] = missing;
            for (size_t slot = Hash(keys[i]) & mask;; slot = (slot + 1) & mask) {
                std::uint32_t position = m_index[slot];
                if (!position)
                    break;
                if (Same(m_entries[position - 1].key, keys[i])) {
                    out[i] = m_entries[position - 1].value;
                    break;
                }
            }
        }
    }

    // Adds value under key; when key is held already, nothing changes. The
    // entry's value and whether it was added.
    std::pair<V*, bool> Insert(const GUID& key, const V& value)
    {
        if (m_sorted && (m_entries.empty() || GuidOrder()(m_entries.back().key, key))) {
            m_entries.push_back({ key, value });
            return { &m_entries.back().value, true };
        }
        IndexAll();
        if (IndexCapacityFor(m_entries.size() + 1) > m_index.size())
            Rehash(IndexCapacityFor(m_entries.size() + 1));
        size_t mask = m_index.size() - 1;
        size_t slot = Hash(key) & mask;
        for (; m_index[slot]; slot = (slot + 1) & mask) {
            Entry& entry = m_entries[m_index[slot] - 1];
            if (Same(entry.key, key))
                return { &entry.value, false };
        }
        m_sorted = false;
        m_entries.push_back({ key, value });
        m_index[slot] = static_cast<std::uint32_t>(m_entries.size());
        m_indexed = m_entries.size();
        return { &m_entries.back().value, true };
    }

    bool Erase(const GUID& key)
    {
        IndexAll();
        if (m_entries.empty())
            return false;
        size_t mask = m_index.size() - 1;
        size_t slot = Hash(key) & mask;
        for (;; slot = (slot + 1) & mask) {
            if (!m_index[slot])
                return false;
            if (Same(m_entries[m_index[slot] - 1].key, key))
                break;
        }
        std::uint32_t position = m_index[slot];
        RemoveSlot(slot);
        // The last entry fills the hole; its slot learns the new position.
        std::uint32_t last = static_cast<std::uint32_t>(m_entries.size());
        if (position != last) {
            m_entries[position - 1] = std::move(m_entries.back());
            *SlotOf(m_entries[position - 1].key) = position;
            m_sorted = false;
        }
        m_entries.pop_back();
        m_indexed = m_entries.size();
        return true;
    }

    // The entries in the order they were added (the order after a walk in
    // id order), for walks that need no order.
    std::vector<Entry>& Entries() { return m_entries; }

    // The entries in id order. Entries added during a walk by position come
    // at the end; the vector is only sorted here, never during such a walk
    // unless it asks for the order again.
    std::vector<Entry>& InOrder()
    {
        if (!m_sorted) {
            std::sort(m_entries.begin(), m_entries.end(),
                      [](const Entry& a, const Entry& b) { return GuidOrder()(a.key, b.key); });
            m_indexed = m_entries.size();
            Rehash(m_index.size());
            m_sorted = true;
        }
        return m_entries;
    }

private:
    // GCC 12 drops __builtin_prefetch of these addresses as dead code at
    // -O1 and above; the instruction itself stays.
    static void Prefetch(const void* address)
    {
#if defined(__x86_64__) || defined(__i386__)
        asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
        __builtin_prefetch(address);
#endif
    }

    static bool Same(const GUID& a, const GUID& b)
    {
        return std::memcmp(&a, &b, sizeof(GUID)) == 0;
    }

    static size_t Hash(const GUID& id)
    {
        std::uint64_t low, high;
        std::memcpy(&low, &id, 8);
        std::memcpy(&high, reinterpret_cast<const char*>(&id) + 8, 8);
        // Mixed, so that ids that differ in a few bits spread over the slots.
        std::uint64_t h = (low ^ (high * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
        return static_cast<size_t>(h ^ (h >> 31));
    }

    // At most half the slots in use, so that probes stay short.
    static size_t IndexCapacityFor(size_t count)
    {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }

    std::uint32_t* SlotOf(const GUID& key)
    {
        size_t mask = m_index.size() - 1;
        for (size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
            if (Same(m_entries[m_index[slot] - 1].key, key))
                return &m_index[slot];
        }
    }

    // Empties slot and moves later entries of its run back, so that no
    // probe meets a gap before its entry (linear probing, no tombstones).
    void RemoveSlot(size_t slot)
    {
        size_t mask = m_index.size() - 1;
        size_t hole = slot;
        for (size_t next = (hole + 1) & mask; m_index[next]; next = (next + 1) & mask) {
            size_t home = Hash(m_entries[m_index[next] - 1].key) & mask;
            // The entry may move to the hole when its home does not lie in
            // the cyclic range (hole, next].
            bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!stays) {
                m_index[hole] = m_index[next];
                hole = next;
            }
        }
        m_index[hole] = 0;
    }

    // Indexes the entries [first, m_indexed).
    void IndexRange(size_t first)
    {
        size_t mask = m_index.size() - 1;
        for (size_t i = first; i < m_indexed; ++i) {
            size_t slot = Hash(m_entries[i].key) & mask;
            while (m_index[slot])
                slot = (slot + 1) & mask;
            m_index[slot] = static_cast<std::uint32_t>(i + 1);
        }
    }

    void Rehash(size_t capacity)
    {
        m_index.assign(capacity, 0u);
        IndexRange(0);
    }

    void IndexAll()
    {
        size_t first = m_indexed;
        if (first == m_entries.size())
            return;
        m_indexed = m_entries.size();
        if (IndexCapacityFor(m_indexed) > m_index.size())
            Rehash(IndexCapacityFor(m_indexed));
        else
            IndexRange(first);
    }

    std::vector<Entry> m_entries;
    // Positions in m_entries plus one; 0 is a free slot.
    std::vector<std::uint32_t> m_index;
    // The entries before this one are in the index; the others, added in
    // order, not yet.
    size_t m_indexed { 0 };
    bool m_sorted { true };
};
