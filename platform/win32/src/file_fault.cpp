// The table of provoked file failures.
#include <win32/file_fault.h>

#include "path.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace lintavo::win32 {

namespace {

// Lets file operations fail on request: InjectFileFault queues an entry, and the file calls ask
// TakeFileFault for an error number before they act. Entries are removed when they fire. The
// atomic flag says whether the list holds anything and is written only under the lock.
struct Fault {
    std::string path;
    FileOperation operation;
    int remaining; // operations still to pass before the failing one
    int error_number;
};

std::mutex g_lock;
std::vector<Fault> g_faults;
std::atomic<bool> g_any { false }; // spares the lock when no test arranged anything

} // namespace

void InjectFileFault(const char* path, FileOperation operation, int nth, int error_number)
{
    std::lock_guard lock(g_lock);
    // Counts from one: nth 3 stores 2, so two matching operations pass and the third fails. Zero
    // or less fails the next one.
    g_faults.push_back({ NativePath(path), operation, nth > 0 ? nth - 1 : 0, error_number });
    g_any = true;
}

void ClearFileFaults()
{
    std::lock_guard lock(g_lock);
    g_faults.clear();
    g_any = false;
}

int TakeFileFault(const char* native_path, FileOperation operation)
{
    if (!g_any)
        return 0;
    std::lock_guard lock(g_lock);
    for (auto it = g_faults.begin(); it != g_faults.end(); ++it) {
        if (it->operation != operation || it->path != native_path)
            continue;
        // Only the first match counts down. Entries with nth 1 and then 2 for the same path fail
        // the first and third operations.
        if (it->remaining > 0) {
            --it->remaining;
            return 0;
        }
        int error_number = it->error_number;
        g_faults.erase(it);
        g_any = !g_faults.empty();
        return error_number;
    }
    return 0;
}

} // namespace lintavo::win32
