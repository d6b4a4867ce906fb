/*
 * Carries a storage manager's buffer to disk and back. Saving has the manager produce the buffer,
 * then replaces the file with it. Loading reads the file into memory and offers the same bytes to
 * an XML manager first, then to a new binary one if that refuses.
 */
#include "persist/FileHandler.h"

#include "persist/BinStorage.h"
#include "persist/XMLStorage.h"

#include <win32/atomic_file.h>

#include <climits>
#include <vector>

CFileHandler::~CFileHandler() = default;

int CFileHandler::SaveFile(CString path, CStorageManager* manager)
{
    if (!manager)
        return -1;
    try {
        void* buffer = nullptr;
        LONG length = 0;
        if (!manager->Save(buffer, length))
            return -1;
        BOOL written = WriteFileAtomically(path, buffer, static_cast<size_t>(length));
        // The buffer belongs to this method once Save succeeds, so it is freed whether or not the
        // write worked.
        std::free(buffer);
        return written ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

namespace {

// The whole file, or nothing when it cannot be opened or read in full (or
// is too large for a buffer with a 32-bit length).
bool read_whole_file(const char* path, std::vector<BYTE>& bytes)
{
    HANDLE file
        = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size {};
    // A file of 2147483648 bytes is refused, one byte fewer passes, so the later casts to DWORD
    // and LONG lose nothing.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= LONG_MAX;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            // One call may deliver less than asked, so the loop resumes at done. Success with 0
            // bytes means the file ended early; without that test the loop would never finish.
            ok = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(file);
    return ok;
}

}

int CFileHandler::LoadFile(CString path, CPOM* pom, CStorageManager** manager, bool remapIds,
                           bool deleteStorageIfNotCreated)
{
    if (!manager)
        return -1;
    *manager = nullptr;
    try {
        std::vector<BYTE> bytes;
        if (!read_whole_file(path, bytes))
            return -1;
        LONG length = static_cast<LONG>(bytes.size());

        // The XML form first; it turns down anything that is not its document.
        auto* xml = new CXMLStorageManager(pom);
        *manager = xml;
        xml->DeleteStorageIfNotCreated(deleteStorageIfNotCreated);
        if (xml->Load(bytes.data(), length, remapIds))
            return 0;
        delete xml;
        *manager = nullptr;

        auto* binary = new CBinStorageManager(pom);
        *manager = binary;
        binary->DeleteStorageIfNotCreated(deleteStorageIfNotCreated);
        return binary->Load(bytes.data(), length, remapIds) ? 0 : -2;
    } catch (...) {
        // Null when the exception came before a manager was stored, and then the delete does
        // nothing.
        delete *manager;
        *manager = nullptr;
        return -1;
    }
}
