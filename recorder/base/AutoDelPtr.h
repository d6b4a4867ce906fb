#pragma once
// The owning pointer and the auto-delete bank.
//
// Code that builds many small heap objects while it assembles something (the
// SWF writer's records, tags, nested action sequences, glyph shapes, text
// buffers) hands each new object to a bank instead of freeing it where it is
// used. The bank keeps one holder per object and deletes them all, in the
// order in which they were registered, when the bank itself is destroyed.
// There is no way to take an object back out: register each object once.

#include <list>
#include <type_traits>

class CAutoDelPtrBase {
public:
    CAutoDelPtrBase() = default;
    virtual ~CAutoDelPtrBase() = default;

    CAutoDelPtrBase(const CAutoDelPtrBase&) = delete;
    CAutoDelPtrBase& operator=(const CAutoDelPtrBase&) = delete;
};

// Holds one object of type T (or, for T = char, one text buffer made with
// new char[]) and deletes it when the holder is deleted. A class object is
// deleted through its own virtual destructor, so a derived record held through
// a holder of its base is deleted whole.
template <typename T>
class CAutoDelPtr : public CAutoDelPtrBase {
public:
    explicit CAutoDelPtr(T* p)
        : m_p(p)
    {
    }
    ~CAutoDelPtr() override
    {
        // Text buffers are arrays; deleting them as a single object would be
        // undefined behaviour.
        if constexpr (std::is_same_v<std::remove_cv_t<T>, char>)
            delete[] m_p;
        else
            delete m_p;
    }

    T* Get() const { return m_p; }

private:
    T* m_p;
};

class CBank {
public:
    CBank() = default;
    virtual ~CBank();

    CBank(const CBank&) = delete;
    CBank& operator=(const CBank&) = delete;

    // Appends a holder; the bank owns it from then on.
    void Add(CAutoDelPtrBase* pHolder);

    // Registers a newly made object (or a text buffer made with new char[])
    // and returns the same pointer, so that creation and registration fit in
    // one expression: `auto* rec = Hold(new FlashActionPop());`.
    template <typename T>
    T* Hold(T* p)
    {
        Add(new CAutoDelPtr<T>(p));
        return p;
    }

private:
    std::list<CAutoDelPtrBase*> m_holders;
};

// The same registration as a free function, and its form for text buffers.
template <typename T>
T* AddAutoDelete(CBank& bank, T* p)
{
    return bank.Hold(p);
}
inline char* AddAutoDeleteBuffer(CBank& bank, char* p)
{
    return bank.Hold(p);
}
