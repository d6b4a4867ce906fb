// The framework's collection templates: CArray, CList and CMap, and the typed
// pointer wrappers CTypedPtrArray, CTypedPtrList and CTypedPtrMap.
//
// Arrays keep their elements in one block (GetData), lists and maps keep one
// node per element, and a POSITION is the node itself, so a position stays
// valid while other elements come and go. An index or position outside the
// collection throws CInvalidArgException rather than touching memory.
#pragma once

#include <afx/exception.h>
#include <afx/object.h>
#include <afxstr.h>

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef LINTAVO_POSITION_DEFINED
#define LINTAVO_POSITION_DEFINED
// Keeps elements behind the framework's collection interface: the array hands its work to a
// std::vector, while the list and the map link nodes they allocate and delete themselves. A
// POSITION is a node pointer cast up to this empty struct, so the node types derive from it and
// the methods cast it back down. The map picks a bucket with HashKey and confirms the key with
// CompareElements, so keys that compare equal must also hash alike. The typed wrappers add no
// storage and cast what their base class holds.
struct __POSITION { };
typedef __POSITION* POSITION;
#endif

// A marker that is neither null nor a node; the methods that follow a position reject it as they
// reject null.
#define BEFORE_START_POSITION ((POSITION)-1L)

// Element equality of Find and Lookup; a collection of a type without == can
// specialise it.
template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2)
{
    // The two types may differ: a stored CString against a const char* argument uses CString's own
    // operator== and compares text, while two plain pointers compare addresses.
    return *element1 == *element2;
}

// The hash of a map key. Keys that are integers, pointers or strings hash as
// they are; plain value records (GUIDs) hash their bytes. Other key types
// specialise it.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        // Folds the upper half into the lower, so wide keys that differ only above bit 31 still
        // hash apart: 0x100000002 gives 2 ^ 1 = 3. A negative key is sign-extended first, so an
        // int of -1 gives 0.
        auto v = static_cast<unsigned long long>(key);
        return static_cast<UINT>(v ^ (v >> 32));
    } else if constexpr (std::is_pointer_v<K> && !std::is_convertible_v<K, const char*>) {
        // Drops the low four bits, which are equal in 16-byte aligned addresses and would crowd
        // the buckets: 0x1000 and 0x1010 hash to 0x100 and 0x101. Character pointers are kept out
        // of this branch so that they hash by text.
        auto v = reinterpret_cast<uintptr_t>(key);
        return static_cast<UINT>((v >> 4) ^ (v >> 36));
    } else if constexpr (std::is_convertible_v<const K&, const char*>) {
        // Hashes the characters, not the address, so equal text in two different buffers finds the
        // same entry.
        return HashString(static_cast<const char*>(key));
    } else {
        // Refuses types with padding or with several byte patterns for one value, such as
        // floating-point members: equal keys could then hash differently and a lookup would miss
        // them.
        static_assert(std::has_unique_object_representations_v<K>, "specialise HashKey for this key type");
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        UINT hash = 2166136261u;
        for (size_t i = 0; i < sizeof(K); ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
        return hash;
    }
}

// An array over one std::vector. Anything that changes the size may move the block, so pointers
// from GetData and references to elements must not be kept across such a call.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // Grows or shrinks to newSize elements; new ones are value-initialised.
    // growBy is kept as the framework keeps it; the block grows by itself.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        // Must come before the cast to size_t, which would turn a negative size into a huge one.
        if (newSize < 0)
            AfxThrowInvalidArgException();
        if (growBy >= 0)
            m_growBy = growBy;
        m_data.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Destroys the elements but leaves the vector's capacity; FreeExtra afterwards asks for the
    // memory back.
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_data[checked(index)] = element; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_data[checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_data[checked(index)]; }
    // An empty vector may still have a non-null data pointer, so the empty case is answered
    // explicitly with null.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Sets the element, growing the array to reach it.
    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        TYPE copy(element); // element may live in this array
        // With two elements, SetAtGrow(5, x) resizes to 6: indexes 2 to 4 become value-initialised
        // and x lands at 5.
        if (index >= GetSize())
            SetSize(index + 1);
        m_data[static_cast<size_t>(index)] = std::move(copy);
    }
    INT_PTR Add(ARG_TYPE element)
    {
        m_data.push_back(element);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other)
    {
        // The old size is also the index of the first appended element, which is what the caller
        // gets back.
        INT_PTR old = GetSize();
        if (&other == this) {
            // A vector may not insert a range of its own elements, so appending an array to itself
            // goes through a copy.
            std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& other)
    {
        if (&other != this)
            m_data = other.m_data;
    }
    // Inserts count copies at index; past the end the array grows to reach it.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        // Copied first because SetSize may move the block that element refers into.
        TYPE copy(element);
        // At index == size nothing is added and the insert appends. With two elements, InsertAt(5,
        // x, 2) first fills up to size 5, then puts x at 5 and 6, for a final size of 7.
        if (index >= GetSize())
            SetSize(index);
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR startIndex, const CArray* other)
    {
        if (!other || startIndex < 0)
            AfxThrowInvalidArgException();
        // The copy lets an array be inserted into itself, and is taken before SetSize can change
        // the source.
        std::vector<TYPE> copy(other->m_data);
        if (startIndex >= GetSize())
            SetSize(startIndex);
        m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        // Checks the whole range before erasing, so a bad call removes nothing: with four
        // elements, RemoveAt(3, 2) throws, while a count of 0 at index 4 is accepted.
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

protected:
    size_t checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_data;
    INT_PTR m_growBy = -1;
};

// A doubly linked list. m_head and m_tail are both null exactly when the list is empty, and link
// and unlink keep them and m_count in step. The list owns its nodes, but not what pointer elements
// point to.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode : __POSITION {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
        template <class V>
        CNode(CNode* prev, CNode* next, V&& value)
            : pNext(next)
            , pPrev(prev)
            , data(std::forward<V>(value))
        {
        }
    };

public:
    explicit CList(INT_PTR blockSize = 10)
        : m_blockSize(blockSize)
    {
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return must(m_head)->data; }
    const TYPE& GetHead() const { return must(m_head)->data; }
    TYPE& GetTail() { return must(m_tail)->data; }
    const TYPE& GetTail() const { return must(m_tail)->data; }

    TYPE RemoveHead()
    {
        // Throws on an empty list. The value is moved out before unlink, which deletes the node.
        CNode* node = must(m_head);
        TYPE value(std::move(node->data));
        unlink(node);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* node = must(m_tail);
        TYPE value(std::move(node->data));
        unlink(node);
        return value;
    }

    // The two ends are insertions next to a null neighbour; link then updates m_head or m_tail in
    // place of that neighbour's pointer.
    POSITION AddHead(ARG_TYPE element) { return link(nullptr, m_head, element); }
    POSITION AddTail(ARG_TYPE element) { return link(m_tail, nullptr, element); }
    void AddHead(const CList* other)
    {
        if (!other)
            AfxThrowInvalidArgException();
        // Taken before the first insertion, so that a list can be added to itself.
        std::vector<TYPE> copy;
        for (CNode* n = other->m_head; n; n = n->pNext)
            copy.push_back(n->data);
        // Each AddHead goes in front of the last, so walking backwards keeps the order: adding A,
        // B before C inserts B, then A, and gives A, B, C.
        for (auto it = copy.rbegin(); it != copy.rend(); ++it)
            AddHead(*it);
    }
    void AddTail(const CList* other)
    {
        if (!other)
            AfxThrowInvalidArgException();
        // Without the copy, adding a list to itself would keep reaching the nodes just appended
        // and never end.
        std::vector<TYPE> copy;
        for (CNode* n = other->m_head; n; n = n->pNext)
            copy.push_back(n->data);
        for (auto& v : copy)
            AddTail(v);
    }
    void RemoveAll()
    {
        for (CNode* n = m_head; n;) {
            // Read before the delete, since the node's links go with it.
            CNode* next = n->pNext;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    // The element at position, moving position to the next (or previous) one.
    TYPE& GetNext(POSITION& position) { return step(position, &CNode::pNext)->data; }
    const TYPE& GetNext(POSITION& position) const { return step(position, &CNode::pNext)->data; }
    TYPE& GetPrev(POSITION& position) { return step(position, &CNode::pPrev)->data; }
    const TYPE& GetPrev(POSITION& position) const { return step(position, &CNode::pPrev)->data; }
    TYPE& GetAt(POSITION position) { return must(position)->data; }
    const TYPE& GetAt(POSITION position) const { return must(position)->data; }
    void SetAt(POSITION position, ARG_TYPE element) { must(position)->data = element; }
    void RemoveAt(POSITION position) { unlink(must(position)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE element)
    {
        if (!position)
            return AddHead(element);
        CNode* node = must(position);
        return link(node->pPrev, node, element);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE element)
    {
        if (!position)
            return AddTail(element);
        CNode* node = must(position);
        return link(node, node->pNext, element);
    }

    // The first element equal to value after startAfter (from the head when
    // null), or NULL.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        // The search excludes startAfter itself, so passing the last result back in finds the next
        // match.
        CNode* n = startAfter ? must(startAfter)->pNext : m_head;
        for (; n; n = n->pNext)
            if (CompareElements<TYPE, std::remove_cvref_t<ARG_TYPE>>(&n->data, &value))
                return n;
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        // An index out of range answers null here instead of throwing. A valid one is reached by
        // walking from the head, so the cost grows with the index.
        if (index < 0 || index >= m_count)
            return nullptr;
        CNode* n = m_head;
        while (index-- > 0)
            n = n->pNext;
        return n;
    }

private:
    // The node at position; position moves along link.
    static CNode* step(POSITION& position, CNode* CNode::*link)
    {
        // The member pointer chooses the direction, so GetNext and GetPrev share this code.
        // position has already moved on, to null at the end, when the element is returned, so a
        // caller who saved the old position may remove that node and go on.
        CNode* node = must(position);
        position = node->*link;
        return node;
    }
    static CNode* must(POSITION position)
    {
        // Only these two values can be recognised. Any other position must come from this list,
        // and its node must not have been removed.
        if (!position || position == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        return static_cast<CNode*>(position);
    }
    POSITION link(CNode* prev, CNode* next, ARG_TYPE element)
    {
        // The node is built before any pointer changes, so a failed allocation or element copy
        // leaves the list as it was. In an empty list both neighbours are null, and the node
        // becomes head and tail.
        CNode* node = new CNode(prev, next, element);
        (prev ? prev->pNext : m_head) = node;
        (next ? next->pPrev : m_tail) = node;
        ++m_count;
        return node;
    }
    void unlink(CNode* node)
    {
        (node->pPrev ? node->pPrev->pNext : m_head) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_tail) = node->pPrev;
        // Comes after both neighbours, or m_head and m_tail at the ends, have been joined around
        // the node; its own links are needed until then.
        delete node;
        --m_count;
    }

    CNode* m_head = nullptr;
    CNode* m_tail = nullptr;
    INT_PTR m_count = 0;
    INT_PTR m_blockSize;
};

// A hash table with a singly linked chain per bucket; there are no buckets until the first
// insertion or InitHashTable. Growing relinks the nodes without reallocating them, so references
// to values stay valid, but the iteration order changes: do not add keys while iterating.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc : __POSITION {
        CAssoc* pNext;
        // The full hash, not the bucket number, so that rehash can place the node in a table of
        // another size without hashing the key again.
        UINT nHashValue;
        KEY key;
        VALUE value;
        template <class K>
        CAssoc(CAssoc* next, UINT hash, K&& k)
            : pNext(next)
            , nHashValue(hash)
            , key(std::forward<K>(k))
            , value()
        {
        }
    };

public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    explicit CMap(INT_PTR blockSize = 10)
        : m_blockSize(blockSize)
    {
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // Never adds the key, unlike operator[]; on a miss value is left untouched.
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        CAssoc* assoc = find(key);
        if (!assoc)
            return FALSE;
        value = assoc->value;
        return TRUE;
    }
    // The value of key, added value-initialised when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* assoc = find(key))
            return assoc->value;
        // The table must have its final size before the bucket is chosen. It starts with 17
        // buckets and grows at an average of four entries each: the 69th key finds 68 entries and
        // enlarges it to 35.
        if (m_buckets.empty())
            InitHashTable(17);
        else if (static_cast<size_t>(m_count) >= 4 * m_buckets.size())
            rehash(2 * m_buckets.size() + 1);
        UINT hash = HashKey<ARG_KEY>(key);
        CAssoc*& head = m_buckets[hash % m_buckets.size()];
        // The new node goes to the front of its chain. head is a reference into m_buckets, so the
        // assignment updates the table itself.
        head = new CAssoc(head, hash, key);
        ++m_count;
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value)
    {
        // Converted first, so that if this throws, no entry with an empty value is left behind.
        VALUE copy(value);
        (*this)[key] = std::move(copy);
    }
    BOOL RemoveKey(ARG_KEY key)
    {
        // Besides being quick, this keeps the modulo below from dividing by zero.
        if (m_buckets.empty())
            return FALSE;
        UINT hash = HashKey<ARG_KEY>(key);
        // link is the address of the pointer that leads to the current node, either the bucket
        // slot or the previous node's pNext, so the first node of a chain is unlinked like the
        // others.
        for (CAssoc** link = &m_buckets[hash % m_buckets.size()]; *link; link = &(*link)->pNext) {
            CAssoc* assoc = *link;
            if (assoc->nHashValue == hash && CompareElements<KEY, std::remove_cvref_t<ARG_KEY>>(&assoc->key, &key)) {
                *link = assoc->pNext;
                delete assoc;
                --m_count;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        // The buckets themselves stay, so a refilled map keeps its table size.
        for (CAssoc*& head : m_buckets) {
            for (CAssoc* a = head; a;) {
                CAssoc* next = a->pNext;
                delete a;
                a = next;
            }
            head = nullptr;
        }
        m_count = 0;
    }

    // Iteration in no particular order. The key just returned may be removed
    // while iterating.
    POSITION GetStartPosition() const { return m_count == 0 ? nullptr : first_from(0); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        if (!position || position == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        CAssoc* assoc = static_cast<CAssoc*>(position);
        // Moves on before the caller can remove this entry: first along the chain, then to the
        // next filled bucket. With 17 buckets a hash of 20 lies in bucket 3, so the search resumes
        // at 4; after bucket 16 it yields null.
        position = assoc->pNext ? assoc->pNext : first_from(assoc->nHashValue % m_buckets.size() + 1);
        key = assoc->key;
        value = assoc->value;
    }

    void InitHashTable(UINT hashSize, BOOL allocNow = TRUE)
    {
        // Every bucket choice is a modulo by this size. The map need not be empty: existing
        // entries are carried over to the new table.
        if (hashSize == 0)
            AfxThrowInvalidArgException();
        rehash(hashSize);
    }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }

private:
    CAssoc* find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        UINT hash = HashKey<ARG_KEY>(key);
        // Comparing the stored hashes first spares the key comparison for most nodes that merely
        // share the bucket.
        for (CAssoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->pNext)
            if (a->nHashValue == hash && CompareElements<KEY, std::remove_cvref_t<ARG_KEY>>(&a->key, &key))
                return a;
        return nullptr;
    }
    CAssoc* first_from(size_t bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket)
            if (m_buckets[bucket])
                return m_buckets[bucket];
        return nullptr;
    }
    void rehash(size_t size)
    {
        // Allocated before any node is touched, so a failure here leaves the map intact.
        std::vector<CAssoc*> buckets(size, nullptr);
        for (CAssoc* head : m_buckets) {
            for (CAssoc* a = head; a;) {
                // Saved because pNext is about to point into the new chain.
                CAssoc* next = a->pNext;
                CAssoc*& slot = buckets[a->nHashValue % size];
                a->pNext = slot;
                slot = a;
                a = next;
            }
        }
        m_buckets = std::move(buckets);
    }

    std::vector<CAssoc*> m_buckets;
    INT_PTR m_count = 0;
    INT_PTR m_blockSize;
};

// Arrays, lists and maps of pointers that hand out TYPE instead of void* or
// CObject*.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    // Views the base's slot as a TYPE, so writing through the reference changes the array. TYPE
    // must be a pointer whose conversion to the base's element type leaves the address unchanged.
    TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { BASE_CLASS::InsertAt(index, element, count); }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR blockSize = 10)
        : BASE_CLASS(blockSize)
    {
    }

    // On a non-const list the accessors hand out the slot itself, which can be assigned; on a
    // const list they return a converted copy of the pointer.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE& GetNext(POSITION& position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(position)); }
    TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetNext(position)); }
    TYPE& GetPrev(POSITION& position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(position)); }
    TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(position)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION position, TYPE element) { BASE_CLASS::SetAt(position, element); }
    POSITION AddHead(TYPE element) { return BASE_CLASS::AddHead(element); }
    POSITION AddTail(TYPE element) { return BASE_CLASS::AddTail(element); }
    // Hides the base's overloads, so the argument must be a list of the same typed class.
    void AddHead(const CTypedPtrList* other) { BASE_CLASS::AddHead(other); }
    void AddTail(const CTypedPtrList* other) { BASE_CLASS::AddTail(other); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
    explicit CTypedPtrMap(INT_PTR blockSize = 10)
        : BASE_CLASS(blockSize)
    {
    }

    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& value) const
    {
        // Receives the base's own value type; the caller's value is written only after a hit.
        typename BASE_CLASS::BASE_VALUE stored;
        if (!BASE_CLASS::Lookup(key, stored))
            return FALSE;
        value = static_cast<VALUE>(stored);
        return TRUE;
    }
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key)
    {
        // Adds a missing key as the base does, so reading an unknown key leaves a null pointer in
        // the map; use Lookup to test for one.
        return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
    }
    void SetAt(KEY key, VALUE value) { BASE_CLASS::SetAt(key, value); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        // The base writes through references to its own types, so the results land in locals and
        // are cast afterwards.
        typename BASE_CLASS::BASE_KEY k;
        typename BASE_CLASS::BASE_VALUE v;
        BASE_CLASS::GetNextAssoc(position, k, v);
        key = static_cast<KEY>(k);
        value = static_cast<VALUE>(v);
    }
};

#include <afxcoll.h>
