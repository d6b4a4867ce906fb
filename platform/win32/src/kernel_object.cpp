// The process-wide handle table.
#include "kernel_object.h"

#include <mutex>
#include <vector>

namespace lintavo::win32 {
namespace {

// Handles are multiples of four starting at four, as the original's are, so
// that zero and -1 never denote an object.
constexpr uintptr_t kHandleStep = 4;

struct HandleTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<KernelObject>> entries;
    std::vector<size_t> free_slots;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable; // lives until exit, for handles closed late
    return *table;
}

bool IndexOf(HANDLE handle, size_t* index)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0 || value % kHandleStep != 0 || handle == INVALID_HANDLE_VALUE)
        return false;
    *index = value / kHandleStep - 1;
    return true;
}

} // namespace

HANDLE InsertObject(std::shared_ptr<KernelObject> object)
{
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    size_t index;
    if (!table.free_slots.empty()) {
        index = table.free_slots.back();
        table.free_slots.pop_back();
        table.entries[index] = std::move(object);
    } else {
        index = table.entries.size();
        table.entries.push_back(std::move(object));
    }
    return reinterpret_cast<HANDLE>((index + 1) * kHandleStep);
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle)
{
    HandleTable& table = Table();
    size_t index;
    std::lock_guard lock(table.mutex);
    if (!IndexOf(handle, &index) || index >= table.entries.size() || !table.entries[index]) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return table.entries[index];
}

BOOL RemoveObject(HANDLE handle, bool (*accept)(ObjectKind))
{
    HandleTable& table = Table();
    size_t index;
    std::shared_ptr<KernelObject> removed;
    {
        std::lock_guard lock(table.mutex);
        if (!IndexOf(handle, &index) || index >= table.entries.size() || !table.entries[index]
            || !accept(table.entries[index]->kind())) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        removed = std::move(table.entries[index]);
        table.free_slots.push_back(index);
    }
    // The object is released outside the lock: its destructor may block
    // (closing a file) or touch the table.
    removed.reset();
    return TRUE;
}

} // namespace lintavo::win32

#include <win32/file.h>
#include <win32/sync.h>

BOOL CloseHandle(HANDLE object)
{
    if (object == GetCurrentThread())
        return TRUE; // a pseudo-handle: nothing to close
    return lintavo::win32::RemoveObject(
        object, [](lintavo::win32::ObjectKind kind) { return kind != lintavo::win32::ObjectKind::Find; });
}
