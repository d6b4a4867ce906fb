// Writing ZIP archives.
//
// CreateZip opens a new archive at a path (an existing file there is
// replaced when the archive is closed), ZipAdd puts one file into it under
// the name given (deflated, with the file's modification time) and CloseZip
// writes the archive and releases the handle. Nothing reaches the disk
// before CloseZip: a file added is read then, so an error in reading or
// writing is reported by CloseZip, and a failed close leaves no archive
// behind (nor touches a file that was at the path before). Backslashes in
// paths are taken as "/"; names inside the archive are kept as given.
#pragma once

#include <win32/types.h>

struct ZipArchive;
typedef ZipArchive* HZIP;
typedef DWORD ZRESULT;

#define ZR_OK 0x00000000u
// A null handle, an empty name or path, or a password (archives here are
// never encrypted).
#define ZR_ARGS 0x00010000u
// The file to add does not exist or is not a regular file.
#define ZR_NOFILE 0x00000200u
// An entry of that name is in the archive already.
#define ZR_DUPNAME 0x00000100u
// Reading a source or writing the archive failed.
#define ZR_WRITE 0x00000400u
// Anything else the archive library refused.
#define ZR_FAILED 0x00020000u

// A null handle when the archive cannot be started (its folder missing, the
// path empty, a password given).
HZIP CreateZip(LPCSTR zipPath, LPCSTR password);
ZRESULT ZipAdd(HZIP zip, LPCSTR nameInZip, LPCSTR sourcePath);
// Writes the archive and frees the handle in every case.
ZRESULT CloseZip(HZIP zip);

namespace lintavo::zip {

// Provoked failures, for tests: the n-th call (counting from 1, from the
// arrangement) of one kind fails as a real failure of it would (CreateZip
// null, ZipAdd ZR_WRITE, CloseZip ZR_WRITE with no archive written), once.
enum class ZipCall {
    Create,
    Add,
    Close,
};
void InjectZipFault(ZipCall call, int nth);
void ClearZipFaults();

} // namespace lintavo::zip
