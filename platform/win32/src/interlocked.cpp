// Critical sections and the interlocked operations.
#include <win32/sync.h>

#include <mutex>

namespace {

// Maps critical sections onto recursive mutexes and the interlocked calls onto the compiler's
// atomic builtins. A section holds a pointer to a mutex on the heap, so it must be initialized
// before it is entered and deleted once no thread uses it. The interlocked calls need no setup and
// work directly on the caller's variable.
std::recursive_mutex& SectionLock(LPCRITICAL_SECTION section)
{
    return *static_cast<std::recursive_mutex*>(section->implementation);
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->implementation = new std::recursive_mutex;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    // The spin count is ignored; waiting is left to the mutex.
    InitializeCriticalSection(section);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    // The owning thread may enter again without blocking, and has to leave as many times as it
    // entered.
    SectionLock(section).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return SectionLock(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    // Only the thread that owns the section may call this.
    SectionLock(section).unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete static_cast<std::recursive_mutex*>(section->implementation);
    // Deleting a null pointer does nothing, so a repeated delete of the same section has no
    // effect.
    section->implementation = nullptr;
}

// Every operation is a full barrier, as the originals are.
LONG InterlockedIncrement(LONG volatile* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* value)
{
    // Answers the new value, so the caller that takes a count from 1 to 0 is the one that sees 0.
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand)
{
    // On a mismatch the builtin writes the value it found into comparand; on a match comparand
    // already equals it. With 5 stored, comparand 5 and exchange 9, it stores 9 and answers 5;
    // with 7 stored, it leaves 7 and answers 7.
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand; // the value found, whether or not it was replaced
}

LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value)
{
    // Answers the value before the addition, unlike InterlockedIncrement: adding 5 to 10 stores 15
    // and answers 10.
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}

PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // The exchange took place exactly when the answer equals the comparand passed in.
    return comparand;
}
