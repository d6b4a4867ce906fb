// Provoked failures of the file layer, for tests.
//
// Tests run as root, where permission bits stop nothing, so a failure of a
// write, a rename or an unlink is arranged here instead: the n-th such
// operation (counting from 1, from the call that arranges it) on a path
// fails with the given errno value, once. Who asks, before each operation:
//   - AtomicFileWriter and WriteFileAtomically: the write and the rename
//     onto the target (the target's path is the one counted);
//   - WriteFile on a handle from CreateFileA: one write per call, counted on
//     the path the handle was opened with;
//   - MoveFileA/MoveFileExA: one rename, counted on the new name, else on
//     the existing one; DeleteFileA: one unlink;
//   - the media layer's AVI writer: one write per block it puts into the
//     file, counted on the path the file was opened with.
// The failing call reports the error as that operation's own failure would
// (WriteFile FALSE with the error's Win32 code, an AVI write AVIERR_FILEWRITE).
// Paths compare after '\' became '/'.
#pragma once

#include <win32/types.h>

namespace lintavo::win32 {

enum class FileOperation {
    Write,
    Rename,
    Unlink,
};

void InjectFileFault(const char* path, FileOperation operation, int nth, int error_number);
void ClearFileFaults();

// The errno value this operation on this path is to fail with, or 0. Each
// call counts one operation.
int TakeFileFault(const char* native_path, FileOperation operation);

} // namespace lintavo::win32
