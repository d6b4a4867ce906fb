// Provoked failures of the file layer, for tests.
//
// Tests run as root, where permission bits stop nothing, so a failure of a
// write or a rename is arranged here instead: the n-th such
// operation (counting from 1, from the call that arranges it) on a path
// fails with the given errno value, once. The file layer asks before each
// of these operations on a file it replaces or removes (AtomicFileWriter
// and WriteFileAtomically: the write and the rename onto the target; the
// target's path is the one counted). Paths compare after '\' became '/'.
#pragma once

#include <win32/types.h>

namespace lintavo::win32 {

enum class FileOperation {
    Write,
    Rename,
};

void InjectFileFault(const char* path, FileOperation operation, int nth, int error_number);
void ClearFileFaults();

// The errno value this operation on this path is to fail with, or 0. Each
// call counts one operation.
int TakeFileFault(const char* native_path, FileOperation operation);

} // namespace lintavo::win32
