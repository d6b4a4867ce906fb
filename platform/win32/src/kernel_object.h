// The table of kernel objects behind HANDLE values (internal).
//
// A HANDLE is a small number derived from an index into one process-wide
// table; each entry holds a shared reference to an object and its kind, so a
// file handle passed where an event is expected is refused rather than
// misread, and an object stays alive while a call is using it even if another
// thread closes the handle meanwhile.
#pragma once

#include <win32/base.h>

#include <memory>

namespace lintavo::win32 {

enum class ObjectKind { File, Find, Thread, Event, Mutex, Semaphore, Process };

class KernelObject : public std::enable_shared_from_this<KernelObject> {
public:
    explicit KernelObject(ObjectKind kind)
        : m_kind(kind)
    {
    }
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    ObjectKind kind() const { return m_kind; }

private:
    ObjectKind m_kind;
};

// Enters an object and answers its new handle (never null, never
// INVALID_HANDLE_VALUE).
HANDLE InsertObject(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupObjectAs(HANDLE handle, ObjectKind kind)
{
    auto object = LookupObject(handle);
    if (!object)
        return nullptr;
    if (object->kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

// Removes a handle of one of the given kinds; FALSE with ERROR_INVALID_HANDLE
// when there is no such handle.
BOOL RemoveObject(HANDLE handle, bool (*accept)(ObjectKind));

} // namespace lintavo::win32
